// The built-in figure window and `tavro1d figure`: the figure files of every bundled
// example open and render; series land where their values say; pictures export in three
// formats; a plotter gets the figure file as one argument, never through a shell; the
// Output menu's profile command draws the case's profile.
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiTestSupport.h"
#include "figures/FigurePainter.h"
#include "app/FigureCommands.h"
#include "figures/EquationView.h"
#include "figures/FigureWindow.h"

using namespace testing;
using tavro::TFigureWindow;

namespace {

QString Run(const QStringList& args, int* exitCode) {
  QProcess p;
  p.start(TAVRO_CLI, args);
  p.waitForFinished(120000);
  *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Pixels that are neither white nor grey: the drawn series.
int ColouredPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // A pixel counts when its highest and lowest channels differ by more than 60: white or any
      // grey differs by 0, while pure red differs by 255.
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++n;
    }
  return n;
}

void CopyFiles(const QString& from, const QString& to) {
  QDir().mkpath(to);
  // Only plain files are copied, and QFile::copy does not overwrite. In the caller the examples go
  // first, so an expected-result file of the same name would not replace them.
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files))
    QFile::copy(fi.absoluteFilePath(), to + "/" + fi.fileName());
}

}  // namespace

class FigureWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyExampleDrawsAndRenders_data() {
    QTest::addColumn<QString>("name");
    // One row per folder of expected results, each named after a bundled example.
    for (const QString& n : QDir(TAVRO_EXPECTED).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      QTest::newRow(qPrintable(n)) << n;
  }
  void everyExampleDrawsAndRenders() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The example beside the result files its run wrote.
    CopyFiles(TAVRO_DATA "/Examples", dir.path());
    CopyFiles(QString(TAVRO_EXPECTED) + "/" + name, dir.path());
    int code = 0;
    const QString out = Run({"figures", dir.path() + "/" + name + ".in"}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    static const QRegularExpression wrote("Wrote (.*\\.kvx)");
    QStringList figures;
    // The figures command reports each file it writes as "Wrote <path>.kvx"; the pattern collects
    // all of them.
    for (auto it = wrote.globalMatch(out); it.hasNext();) figures << it.next().captured(1);
    QVERIFY2(figures.contains(dir.path() + "/" + name + "_profile.kvx"), qPrintable(out));
    for (const QString& kvx : figures) {
      TFigureWindow w;
      QVERIFY2(w.Open(kvx), qPrintable(kvx + ": " + w.problems()));
      // Only the profile, retention and conductivity figures must open with no problems and draw
      // at least 10 points; every other figure need only open and render.
      const bool ownData = kvx.endsWith("_profile.kvx") || kvx.contains("_RetCurve") || kvx.contains("_K_Curve");
      if (ownData) {
        QVERIFY2(w.problems().isEmpty(), qPrintable(kvx + ": " + w.problems()));
        QVERIFY2(w.painter()->Points(1).size() >= 10, qPrintable(kvx));
      }
      const QString png = kvx.chopped(4) + ".png";
      // The figure command renders the .kvx to the picture named by the second argument.
      const QString log = Run({"figure", kvx, png}, &code);
      QVERIFY2(code == 0, qPrintable(log));
      const QImage img(png);
      QVERIFY2(!img.isNull() && img.width() > 400, qPrintable(png));
      if (ownData) QVERIFY2(ColouredPixels(img) > 50, qPrintable(png));
    }
  }

  void seriesLandWhereTheirValuesSay() {
    QTemporaryDir dir;
    const QString data = dir.path() + "/d.csv";
    WriteText(data, "title line\nx, y\n0, 0\n0.5, 0.5\n1, 1\n");
    tavro::TKurvex k;
    k.NumDataSeries = 2;
    k.DataSeries[1] = data.toStdString();
    k.ReadStart[1] = 1;
    // Colours keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    k.LineColor[1] = 0x0000FF;  // red
    k.LineWidth[1] = 1;
    // The same diagonal as x = f(y) on the top and right axes, in blue, 0..10 by 0..1.
    k.DataSeries[2] = "x = 10 * y  <> ?";
    // XT 2 and YR 1 put series 2 on the top and right axes; CXMin and CXMax bound y to 0..1, and
    // Max[2] sets the top axis to 0..10, so x = 10y traces the same diagonal as series 1.
    k.XT[2] = 2;
    k.YR[2] = 1;
    k.CXMin[2] = "0";
    k.CXMax[2] = "1";
    k.LineStyle[2] = 1;
    k.LineColor[2] = 0xFF0000;  // blue
    k.LineWidth[2] = 0.6;
    k.Max[2] = 10;
    tavro::FigurePainter f(k);
    QVERIFY2(f.Problems().isEmpty(), qPrintable(f.Problems().join("\n")));
    // The data file has three numeric lines below its title and header, so three points are
    // expected.
    QCOMPARE(f.Points(1).size(), size_t(3));
    const QString png = dir.path() + "/f.png";
    QString error;
    QVERIFY2(tavro::ExportFigure(f, png, &error), qPrintable(error));
    const QImage img(png);
    // s is pixels per millimetre. at() maps a fraction of the plot area to a pixel, and flips y
    // because rows grow downward: fy 0.75 lands a quarter of the height below the top margin.
    const double s = img.width() / f.PageMm().width();
    auto at = [&](double fx, double fy) {
      return img.pixelColor(int((k.LMargin + fx * k.Width) * s), int((k.TMargin + (1 - fy) * k.Height) * s));
    };
    for (double t : {0.25, 0.75}) {
      const QColor c = at(t, t);
      QVERIFY2(c.blue() > 150 || c.red() > 150, qPrintable(c.name()));
      QVERIFY2(c.green() < 100, qPrintable(c.name()));
    }
    // This point lies off both diagonals, so it must be plain background.
    QCOMPARE(at(0.25, 0.75), QColor(Qt::white));  // off the diagonal
  }

  void exportsThreeFormats() {
    QTemporaryDir dir;
    tavro::TKurvex k;
    k.NumDataSeries = 1;
    k.DataSeries[1] = "a * x  <> ?";
    k.P[1][1] = 1;
    tavro::FigurePainter f(k);
    const struct {
      const char* ext;
      QByteArray head;
    } cases[] = {{"png", "\x89PNG"}, {"svg", "<?xml"}, {"pdf", "%PDF"}};
    for (const auto& c : cases) {
      const QString out = dir.path() + "/f." + c.ext;
      QString error;
      QVERIFY2(tavro::ExportFigure(f, out, &error), qPrintable(error));
      QFile file(out);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY2(file.read(5).startsWith(c.head), c.ext);
    }
    QString error;
    QVERIFY(!tavro::ExportFigure(f, dir.path() + "/f.gif", &error));
    QVERIFY(error.contains("unknown picture type"));
    // A folder that does not exist must also make the export fail.
    QVERIFY(!tavro::ExportFigure(f, dir.path() + "/no/such/folder/f.png", &error));
  }

  void plotterGetsTheFileAsOneArgument() {
    QTemporaryDir dir;
    const QString script = dir.path() + "/plotter";
    const QString seen = dir.path() + "/seen.txt";
    WriteText(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen + "'\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The plotter named in the settings file gets the figure file, whatever its name holds.
    const QString settings = dir.path() + "/settings.ini";
    WriteText(settings, "[Options]\nX=1\n\n[Figure]\nPlotter=" + script + "\n");
    // The name holds spaces, a semicolon, $( ) and quotes. Had the command gone through a shell,
    // touch would create pwned or pwned2, and seen.txt would not hold the whole name.
    const QString name = dir.path() + "/a b; touch pwned $(touch pwned2) \"q\"";
    const QString kvx = name + ".kvx";
    tavro::MadeFigure figure;
    figure.k.MyDocDir.clear();
    QString error;
    // Handing the figure to an external plotter is expected to return false while leaving the
    // error empty.
    QVERIFY(!tavro::ShowFigure(nullptr, figure, name.toStdString(), 1, settings, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(seen) && t.elapsed() < 10000) QTest::qWait(50);
    QTest::qWait(100);
    QCOMPARE(ReadText(seen), kvx);
    QVERIFY(!QFile::exists(dir.path() + "/pwned"));
    // Checked in the current directory, where a shell would run the $( ) part.
    QVERIFY(!QFile::exists("pwned2"));
    QVERIFY(!tavro::StartPlotter(dir.path() + "/missing plotter", kvx));
  }

  // Every model's equation is drawn, with one label per value box beside the rows.
  void equationsAndTheirLabels() {
    using E = tavro::PropertyEquation;
    const struct {
      E e;
      bool mFree;
      int labels;
    } cases[] = {{E::Retention1, true, 6}, {E::Retention1, false, 5}, {E::Retention2, true, 7},
                 {E::Conductivity1, true, 4}, {E::Conductivity2, true, 3}, {E::Conductivity3, true, 3},
                 {E::Conductivity4, true, 4}, {E::Thermal, true, 5}, {E::Albedo, true, 5},
                 {E::Solute, true, 5}, {E::Enhancement, true, 5}};
    for (const auto& c : cases) {
      tavro::TEquationView v;
      v.setEquation(c.e, c.mFree);
      QCOMPARE(int(v.text().labels.size()), c.labels);
      v.resize(v.sizeHint());
      const QImage img = v.grab().toImage();
      auto inked = [&](int top, int bottom, int left, int right) {
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x)
            if (qGray(img.pixel(x, y)) < 100) return true;
        return false;
      };
      QVERIFY(inked(0, v.labelTop(), 0, img.width()));  // the equation
      // Label rows are 33 pixels tall from labelTop, and each must be inked left of labelRight.
      for (int r = 0; r < c.labels; ++r)
        QVERIFY2(inked(v.labelTop() + 33 * r, v.labelTop() + 33 * (r + 1), 0, v.labelRight()),
                 qPrintable(QString("row %1").arg(r)));
    }
  }

  void profileCommandDrawsTheCaseProfile() {
    Folders f;
    WriteCase(f.exe + "/Cases/a.in", "a");
    WriteText(f.exe + "/Cases/a_profile.csv",
              ">>>>>>>>>>>>>, Result of the Simulation ,<<<<<<<<<<<<<\n"
              "time, counter, number of calculation\n      24.000, 24, 100\n"
              "W_storage_ini, CumDrain, CumInfilt, CumEvap, CumTr, W_storage\n"
              "10.0000, 0.0000, 0.0000, 0.0000, 0.0000, 10.0000\n"
              "z(cm), VWC, T(C), c(mg/cm3), VSC(mg/cm3), Wsat, Wr, Drying, ql(cm/d), qv(cm/d)\n"
              " 0.250, 0.4000, 25.0, 0.000,   0.00, 0.450, 0.000, -1, 0.00, 0.00\n"
              "50.000, 0.3000, 25.0, 0.000,   0.00, 0.450, 0.000, -1, 0.00, 0.00\n"
              "99.000, 0.2000, 25.0, 0.000,   0.00, 0.450, 0.000, -1, 0.00, 0.00\n");
    auto prompts = std::make_shared<ScriptedPrompts>();
    tavro::MainWindowOptions o = TestOptions(f, prompts);
    // The run is replaced by one that reports success at once, so only the enabling of the Output
    // menu commands is exercised.
    o.run = [](const tavro::Case&, tavro::Host&) { return tavro::RunResult{true, {}}; };
    tavro::MainWindow w(o);
    QVERIFY(w.OpenCaseFile(f.exe + "/Cases/a.in"));
    QAction* profile = w.action("ShowProfileFigure");
    QVERIFY(!profile->isEnabled());  // the figures come with a run
    w.Execute(false);
    w.waitForRun();
    QVERIFY(profile->isEnabled());
    QVERIFY(w.action("OutflowAndPressure")->isEnabled());
    const qsizetype told = prompts->told.size();
    profile->trigger();
    auto* fig = w.findChild<TFigureWindow*>();
    QVERIFY(fig);
    QVERIFY2(fig->file().endsWith("/Cases/a_profile.kvx"), qPrintable(fig->file()));
    // The second point, (0.3, 50), comes from the 50.000 cm node line, with water content as x and
    // depth as y.
    QCOMPARE(fig->painter()->Points(1).size(), size_t(3));
    QCOMPARE(fig->painter()->Points(1)[1], QPointF(0.3, 50));
    // An unchanged count of told messages shows that no prompt reported a problem while the figure
    // opened.
    QCOMPARE(prompts->told.size(), told);  // nothing went wrong
    fig->close();
  }
};

QTEST_MAIN(FigureWindowTest)
#include "FigureWindowTest.moc"
