// After a run: the records kept in the case's archive or removed when the window closes,
// and the film of the records played, stepped and saved without touching the case.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <zip.h>

#include <map>

#include "GuiTestSupport.h"
#include "case/History.h"
#include "dialogs/Recent.h"

using namespace testing;
using tavro::MainWindow;
using Answer = tavro::Prompts::Answer;

namespace {

std::map<QString, QByteArray> ArchiveEntries(const QString& archive) {
  std::map<QString, QByteArray> out;
  int err = 0;
  zip_t* z = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    QByteArray bytes(static_cast<int>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    out[QString::fromUtf8(zip_get_name(z, i, 0))] = bytes;
  }
  zip_discard(z);
  return out;
}

std::map<QString, QByteArray> Records(const QString& folder, const QString& prefix) {
  std::map<QString, QByteArray> out;
  for (const QFileInfo& fi : QDir(folder).entryInfoList({prefix + "_*.csv"}, QDir::Files)) {
    QFile f(fi.filePath());
    f.open(QIODevice::ReadOnly);
    out[fi.fileName()] = f.readAll();
  }
  return out;
}

// Infiltration (48 h, a record every hour) in exe/Cases, opened from the recent list
// and run without graphs; `edit` changes the case text first.
struct RunInfiltration {
  Folders f;
  std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
  std::unique_ptr<MainWindow> w;
  QString cases = f.exe + "/Cases", history = cases + "/History";
  QString archive = cases + "/Infiltration_history.zip";

  explicit RunInfiltration(const std::function<void(QByteArray&)>& edit = {}) {
    QDir().mkpath(cases);
    QDir().mkpath(f.exe + "/Soils");
    QFile::copy(TAVRO_DATA "/Soils/Loam.dat", f.exe + "/Soils/Loam.dat");
    QFile in(TAVRO_DATA "/Examples/Infiltration.in");
    in.open(QIODevice::ReadOnly);
    QByteArray text = in.readAll();
    if (edit) edit(text);
    WriteText(cases + "/Infiltration.in", QString::fromUtf8(text));
    WriteText(history + "/Other_001.csv", "another case's record");
    f.writeSettings({"Cases/Infiltration.in"});
    prompts->modal = [](QDialog& d) {
      static_cast<tavro::TRecentFile&>(d).btnOpen()->click();
      return d.result();
    };
    prompts->answers = {Answer::No};  // no graphs
    tavro::MainWindowOptions o = TestOptions(f, prompts, std::make_shared<ScriptedPages>());
    static_cast<ScriptedPages&>(*o.pages).existing = {-1};
    o.materials = nullptr;
    w = std::make_unique<MainWindow>(o);
    QSignalSpy finished(w.get(), &MainWindow::runFinished);
    w->Timer1Timer();
    if (!finished.wait(30000) || !finished.takeFirst().at(0).toBool()) qFatal("the run failed");
    prompts->told.clear();
  }
  tavro::TOutputResults& film() { return w->showResult(); }
  // Plays to the end (or to record 0) tick by tick; the times of the frames shown.
  QList<double> playOut() {
    QList<double> times;
    auto c = QObject::connect(&film(), &tavro::TOutputResults::frameShown,
                              [&](int, double t) { times << t; });
    for (int guard = 0; film().Playing() && guard < 1000; ++guard) film().UpdateClock();
    QObject::disconnect(c);
    return times;
  }
};

}  // namespace

class ResultViewerTest : public QObject {
  Q_OBJECT

 private slots:
  // Yes keeps every record in the archive by bare name with its bytes; No removes them.
  // Either way the loose records of the case go and another case's stay.
  void closingKeepsOrRemovesTheRecords_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void closingKeepsOrRemovesTheRecords() {
    QFETCH(bool, keep);
    RunInfiltration r;
    const auto written = Records(r.history, "Infiltration");
    QCOMPARE(int(written.size()), 49);
    r.prompts->answers = {keep ? Answer::Yes : Answer::No};
    r.w->close();
    QCOMPARE(r.prompts->asked.last(), r.w->messages()[3]);
    QVERIFY(Records(r.history, "Infiltration").empty());
    QVERIFY(QFileInfo::exists(r.history + "/Other_001.csv"));
    QCOMPARE(QFileInfo::exists(r.archive), keep);
    if (keep) QVERIFY(ArchiveEntries(r.archive) == written);
    QVERIFY(r.prompts->told.isEmpty());
  }

  // Watching the archive later fills a History folder that has gone, and the archive goes.
  void watchingRestoresIntoAMissingHistoryFolder() {
    RunInfiltration r;
    const auto written = Records(r.history, "Infiltration");
    QVERIFY(tavro::KeepHistory(r.w->currentCase().CaseName).ok);
    QVERIFY(QDir(r.history).removeRecursively());
    r.w->action("AnimatedFigure1")->trigger();
    QVERIFY2(r.prompts->told.isEmpty(), qPrintable(r.prompts->told.join('\n')));
    QVERIFY(Records(r.history, "Infiltration") == written);
    QVERIFY(!QFileInfo::exists(r.archive));
    QVERIFY(r.film().prepared());
    QCOMPARE(r.w->animeCounter()->text(), QString("0"));
    QVERIFY(r.w->action("Play_or_Stop")->isEnabled());
  }

  // Watch Anime in the recent-cases dialog opens the case straight into its film.
  void watchAnimeFromTheRecentCases() {
    RunInfiltration r;
    QVERIFY(tavro::KeepHistory(r.w->currentCase().CaseName).ok);
    auto prompts = std::make_shared<ScriptedPrompts>();
    prompts->modal = [](QDialog& d) {
      static_cast<tavro::TRecentFile&>(d).btnAnime()->click();
      return d.result();
    };
    tavro::MainWindowOptions o = TestOptions(r.f, prompts, std::make_shared<ScriptedPages>());
    o.materials = nullptr;
    MainWindow w(o);
    w.Timer1Timer();
    QVERIFY2(prompts->told.isEmpty(), qPrintable(prompts->told.join('\n')));
    QVERIFY(prompts->asked.isEmpty());  // no wizard, no run
    QVERIFY(w.showResult().prepared());
    QCOMPARE(w.animeCounter()->text(), QString("0"));
    QVERIFY(!QFileInfo::exists(r.archive));
  }

  // After a new run the loose records are shown; an earlier run's archive stays packed.
  void theLatestRunIsShownBesideAnOlderArchive() {
    RunInfiltration r;
    const QString record = ReadText(r.history + "/Infiltration_003.csv");
    WriteText(r.archive, "");
    {
      int err = 0;
      zip_t* z = zip_open(r.archive.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
      const char old[] = "an earlier run";
      zip_file_add(z, "Infiltration_003.csv", zip_source_buffer(z, old, sizeof old - 1, 0), 0);
      QCOMPARE(zip_close(z), 0);
    }
    r.w->action("AnimatedFigure1")->trigger();
    QVERIFY(r.film().prepared());
    QCOMPARE(ReadText(r.history + "/Infiltration_003.csv"), record);
    QVERIFY(QFileInfo::exists(r.archive));
  }

  void aCorruptArchiveIsKeptWithAMessage() {
    RunInfiltration r;
    tavro::DeleteHistoryFiles(r.w->currentCase().CaseName);
    WriteText(r.archive, QString(200, 'x'));
    r.w->action("AnimatedFigure1")->trigger();
    QCOMPARE(r.prompts->told.size(), 1);
    QVERIFY2(r.prompts->told[0].contains("was kept"), qPrintable(r.prompts->told[0]));
    QCOMPARE(ReadText(r.archive), QString(200, 'x'));
    QVERIFY(!r.film().prepared());
    QVERIFY(!r.w->action("Play_or_Stop")->isEnabled());
  }

  // Frame k shows time k·Int_rec; playing stops on the last record; fast-forward and
  // rewind keep the timer above its floor, and the case keeps its final time.
  void playingStepsThroughTheRecordsAndLeavesTheCase() {
    RunInfiltration r;
    WriteText(r.history + "/Infiltration_049.csv", "a record of an earlier, longer run");
    r.w->action("AnimatedFigure1")->trigger();
    QCOMPARE(r.film().LastFrame(), 48);
    r.w->action("Play_or_Stop")->trigger();
    QCOMPARE(r.w->action("Play_or_Stop")->text(), QString("[]"));
    QVERIFY(!r.w->action("tbStepForward")->isEnabled());
    QList<double> expected;
    for (int k = 1; k <= 48; ++k) expected << k;
    QCOMPARE(r.playOut(), expected);
    QCOMPARE(r.w->action("Play_or_Stop")->text(), QString("|>"));
    QCOMPARE(r.w->animeCounter()->text(), QString("48"));

    r.w->action("Rewind")->trigger();
    QVERIFY(r.playOut().endsWith(0.0));
    QCOMPARE(r.film().Counter(), 0);
    for (int i = 0; i < 12; ++i) r.w->action("FastForward")->trigger();
    QCOMPARE(r.film().Interval(), tavro::TOutputResults::MinInterval);
    QCOMPARE(r.playOut().last(), 48.0);
    for (int i = 0; i < 5; ++i) r.film().UpdateClock();  // past the end: nothing moves
    QCOMPARE(r.film().Counter(), 48);
    QCOMPARE(r.w->currentCase().T_end, 48.0);
    QVERIFY2(!r.w->CheckModified(), "watching changed the case");
  }

  void theSavedFrameEqualsItsRecordAndRatesAreWritten() {
    RunInfiltration r;
    r.w->action("AnimatedFigure1")->trigger();
    for (int i = 0; i < 3; ++i) r.w->action("tbStepForward")->trigger();
    QCOMPARE(r.w->animeCounter()->text(), QString("3"));
    r.w->action("tbSaveProfile")->trigger();
    QCOMPARE(ReadText(r.cases + "/Infiltration_003.csv"),
             ReadText(r.history + "/Infiltration_003.csv"));
    QVERIFY(r.prompts->told.last().startsWith("\"Infiltration_003.csv\" has been copied to \n"));
    r.w->action("ConvertToRate")->trigger();
    QCOMPARE(ReadText(r.cases + "/Infiltration_rates.csv").count('\n'), 2 + 48);
  }

  // A record of another grid (or a damaged one) stops the film with a message; the film
  // never reads past its node limit.
  void aRecordOfAnotherGridIsRefused() {
    RunInfiltration r;
    r.w->action("AnimatedFigure1")->trigger();
    WriteText(r.history + "/Infiltration_002.csv",
              "00000002.0000, 0.5, 1, 0, 0, 0, 0, 0, 0, 0, 0\nz(cm), VWC\n"
              " 5.00, 0.3, -100.0, 20.0, 0, 0, 0, 0\n");
    r.w->action("tbStepForward")->trigger();
    QVERIFY(r.prompts->told.isEmpty());
    r.w->action("tbStepForward")->trigger();
    QCOMPARE(r.prompts->told.size(), 1);
    QVERIFY2(r.prompts->told[0].contains("another grid"), qPrintable(r.prompts->told[0]));
    QCOMPARE(r.w->animeCounter()->text(), QString("1"));  // the frame before stays shown
  }

  // No observation point, no observation file: the film plays with empty series.
  void aCaseWithoutObservationPointsPlays() {
    RunInfiltration r([](QByteArray& text) {
      text.replace("number of observation point = 3", "number of observation point = 0");
    });
    QCOMPARE(r.w->currentCase().NumObs, 0);
    QVERIFY(!QFileInfo::exists(r.cases + "/Infiltration_observation1.csv"));
    QVERIFY(r.film().prepared());  // opened right after the run
    r.w->action("Play_or_Stop")->trigger();
    QCOMPARE(r.playOut().size(), 48);
    QVERIFY2(r.prompts->told.isEmpty(), qPrintable(r.prompts->told.join('\n')));
  }
};

QTEST_MAIN(ResultViewerTest)
#include "ResultViewerTest.moc"
