// The main window shows the figures a run hands over, and steps the progress bar
// instead when drawing is off.
#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

#include "GuiTestSupport.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "results/ChartView.h"

using namespace testing;
using tavro::MainWindow;

namespace {

// A run that records `records` instants of a 4-node column without solving anything.
tavro::RunResult FakeRecords(const tavro::Case& input, tavro::Host& host, int records) {
  tavro::TSoil soil;
  const auto simRun = tavro::TSimulator::Create(input, soil, host);
  tavro::TSimulator& sim = *simRun;
  tavro::Case& c = sim.RunCase();
  sim.N = 4;
  for (int i = 0; i <= 4; ++i) {
    sim.grid.Z_C[i] = 25.0 * i - 12.5;
    sim.W[i] = 0.3;
    sim.P[i] = -100;
    sim.QL[i] = 0.01 * i;
  }
  c.Int_rec = 1;
  c.T_end = records;
  for (int k = 1; k <= records; ++k) {
    sim.Time_ = k;
    c.Counter = k;
    c.Time[k] = k;
    host.recorded(sim);
  }
  if (auto* d = dynamic_cast<tavro::RunDisplay*>(&host)) d->finalState(sim);
  return {true, {}};
}

bool HasInk(const QImage& img, QRect r) {
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (img.pixelColor(x, y) != QColor(Qt::white)) return true;
  return false;
}

}  // namespace

class FigureWindowTest : public QObject {
  Q_OBJECT

  struct Fixture {
    Folders f;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::unique_ptr<MainWindow> w;
    Fixture() {
      WriteCase(f.exe + "/Cases/a.in", "a");
      f.writeSettings({"Cases/a.in"});
      tavro::MainWindowOptions o = TestOptions(f, prompts);
      o.run = [](const tavro::Case& c, tavro::Host& host) { return FakeRecords(c, host, 20); };
      w = std::make_unique<MainWindow>(o);
      if (!w->OpenCaseFile(f.exe + "/Cases/a.in")) qFatal("the fixture case does not open");
    }
  };

 private slots:
  void figuresWhileDrawingIsOn() {
    Fixture fx;
    QSignalSpy drawn(fx.w.get(), &MainWindow::figureDrawn);
    fx.w->Execute(true);
    fx.w->waitForRun();
    QVERIFY(drawn.count() >= 1);
    QCOMPARE(drawn.last().at(0).toDouble(), 20.0);  // the state after the loop comes last
    tavro::TCharts& ch = fx.w->chartView()->charts();
    const auto fr = ch.depthFrame();
    QVERIFY(HasInk(ch.image(), QRect(fr.x0 + 1, fr.y0 + 1, fr.w - 2, fr.h - 2)));
  }

  // A larger window scales the surface up, keeping its shape, and the figure is drawn again
  // at that size.
  void theChartsGrowWithTheWindow() {
    Fixture fx;
    fx.w->show();
    fx.w->Execute(true);
    fx.w->waitForRun();
    fx.w->resize(2200, 1500);
    tavro::TCharts& ch = fx.w->chartView()->charts();
    QTRY_VERIFY(ch.Adjuster >= 1.5);
    QCOMPARE(ch.image().width(), static_cast<int>(1000 * ch.Adjuster));
    QCOMPARE(ch.image().height(), static_cast<int>(600 * ch.Adjuster));
    const auto fr = ch.depthFrame();
    QCOMPARE(fr.h, static_cast<int>(225 * ch.Adjuster));
    QVERIFY(HasInk(ch.image(), QRect(fr.x0 + 1, fr.y0 + 1, fr.w - 2, fr.h - 2)));
  }

  // File ▸ Export Figure writes the figure in the format its name asks for.
  void theFigureIsExported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");  // "" : refused with a message
    QTest::newRow("PNG") << "fig.png" << QByteArray("\x89PNG");
    QTest::newRow("SVG") << "fig.SVG" << QByteArray("<?xml");
    QTest::newRow("PDF") << "fig.pdf" << QByteArray("%PDF");
    QTest::newRow("unknown") << "fig.txt" << QByteArray();
  }
  void theFigureIsExported() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    Fixture fx;
    fx.w->Execute(true);
    fx.w->waitForRun();
    fx.prompts->figureFile = fx.f.root.path() + "/" + name;
    fx.w->action("ExportFigure")->trigger();
    QFile f(fx.prompts->figureFile);
    if (start.isEmpty()) {
      QVERIFY(!f.exists());
      QVERIFY(fx.prompts->told.last().contains(".png, .svg or .pdf"));
      return;
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith(start));
    if (name.endsWith(".png"))
      QCOMPARE(QImage(fx.prompts->figureFile).convertToFormat(QImage::Format_RGB32),
               fx.w->chartView()->charts().image());
  }

  // File ▸ Print: the figure on the first page, the case summary after it.
  void printingGivesTheFigureAndTheSummary() {
    Fixture fx;
    fx.w->Execute(true);
    fx.w->waitForRun();
    const QString pdf = fx.f.root.path() + "/printed.pdf";
    fx.prompts->modal = [&](QDialog& d) {
      QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return int(QDialog::Accepted);
    };
    fx.w->action("Print1")->trigger();
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                bytes.count("/Type /Page ") + bytes.count("/Type /Page/") >= 2);
  }

  void onlyTheFinalFigureWhenDrawingIsOff() {
    Fixture fx;
    QSignalSpy drawn(fx.w.get(), &MainWindow::figureDrawn);
    int highest = 0;
    QObject::connect(fx.w->progressBar(), &QProgressBar::valueChanged,
                     [&](int v) { highest = std::max(highest, v); });
    fx.w->Execute(false);
    fx.w->waitForRun();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(highest, 20);
  }
};

QTEST_MAIN(FigureWindowTest)
#include "FigureWindowTest.moc"
