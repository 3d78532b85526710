// The wizard's visiting order, the save question, the graph question and runs.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>

#include "GuiTestSupport.h"
#include "app/EngineRun.h"
#include "core/Host.h"
#include "materials/SoilPlantFiles.h"
#include "case/CaseFile.h"
#include "dialogs/Recent.h"
#include "dialogs/WizardDialog.h"
#include "materials/Soil.h"
#include "results/ChartView.h"
#include "results/Figure.h"

using namespace testing;
using tavro::MainWindow;
using tavro::MainWindowOptions;
using Answer = tavro::Prompts::Answer;

// Registers the callback type with Qt's meta-type system, which QTest data columns and QFETCH
// need, so that a data row can carry a lambda that edits the case before the wizard starts.
Q_DECLARE_METATYPE(std::function<void(tavro::Case&)>)
using CaseSetup = std::function<void(tavro::Case&)>;

// A window that opens `caseFile` (relative to exe/) from the recent list at start-up,
// with the real soil files and no wizard dialog, and answers "no graphs".
MainWindowOptions OpenedFromTheRecentList(const Folders& f, const QString& caseFile,
                                          const std::shared_ptr<ScriptedPrompts>& prompts) {
  // Makes the case the only entry in the recent list, so the recent dialog shown at start-up has
  // exactly this file to open.
  f.writeSettings({caseFile});
  // Each modal dialog is handled as the recent-file dialog: its Open button is clicked and the
  // dialog's own result is returned. This holds only while no other modal dialog appears, which is
  // why the test that meets wizard dialogs installs its own handler.
  prompts->modal = [](QDialog& d) {
    static_cast<tavro::TRecentFile&>(d).btnOpen()->click();
    return d.result();
  };
  // A single scripted answer, used by the graph question that comes before a run.
  prompts->answers = {tavro::Prompts::Answer::No};
  MainWindowOptions o = TestOptions(f, prompts, std::make_shared<ScriptedPages>());
  // With -1 as the only built dialog, no wizard page exists, and the wizard goes straight to its
  // end.
  static_cast<ScriptedPages&>(*o.pages).existing = {-1};
  // Left null, so the window works with the soil files on disk; each caller copies the files it
  // needs into exe/ first.
  o.materials = nullptr;
  return o;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing result file
// compares as empty instead of stopping the test.
QByteArray ReadAll(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A Qt Test class: each private slot is one test, and a slot ending in _data supplies the rows for
// the slot of the same name, which then runs once per row.
class RunControlTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // A temporary folder tree; exe/ sits directly under root, so root/mine is reached from exe/ as
    // ../mine.
    Folders f;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::shared_ptr<ScriptedPages> pages = std::make_shared<ScriptedPages>();
    // Atomic because runs execute off the GUI thread, as the Esc test shows by pressing keys while
    // a run loops, and the test thread reads the count afterwards.
    std::atomic<int> runs{0};
    // Held by unique_ptr so the tests can hand w.get() to QSignalSpy; it is built last, once the
    // options are complete.
    std::unique_ptr<MainWindow> w;

    // Builds a window that holds Cases/a.in. A run function given by the caller replaces the
    // default one, which counts its calls and reports success with an empty message.
    explicit Fixture(tavro::RunCase run = {}) {
      WriteCase(f.exe + "/Cases/a.in", "a");
      f.writeSettings({"Cases/a.in"});
      pages->existing = {-1};  // no dialog built: the wizard passes straight to the end
      MainWindowOptions o = TestOptions(f, prompts, pages);
      // An empty std::function converts to false, so a default-constructed argument selects the
      // counting lambda. That lambda captures this, so the Fixture must outlive every run; each
      // test keeps fx alive until runFinished has arrived.
      o.run = run ? run : [this](const tavro::Case&, tavro::Host&) {
        ++runs;
        return tavro::RunResult{true, {}};
      };
      w = std::make_unique<MainWindow>(o);
      // qFatal ends the whole test program, because no test here can go on without the case.
      if (!w->OpenCaseFile(f.exe + "/Cases/a.in")) qFatal("the fixture case does not open");
    }
  };

 private slots:
  // Columns: setup edits the case; start is the first dialog number; buttons is a script of
  // presses (N next, B back, C close, X execute, as the row names show); existing lists the built
  // dialogs; visits is the expected order of dialogs shown; runs says whether the wizard should
  // end in a run.
  void wizardVisitOrder_data() {
    QTest::addColumn<CaseSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<QList<int>>("visits");
    QTest::addColumn<bool>("runs");
    // An empty list: in the rows that use it, dialogs such as 5, 6 and 7 are visited, so it stands
    // for every dialog being built.
    const QList<int> all;
    // clang-format off
    QTest::newRow("water-only prediction")
        << CaseSetup([](tavro::Case&) {}) << 1 << "" << all
        << QList<int>{1, 2, 3, 4, 8, 9} << true;
    // Setting ABC_type to 4 adds dialog 12 after 9.
    QTest::newRow("water-only prediction with a plant")
        << CaseSetup([](tavro::Case& c) { c.ABC_type = 4; }) << 1 << "" << all
        << QList<int>{1, 2, 3, 4, 8, 9, 12} << true;
    // Mode 2 with IPET_type 2 puts dialog 11 straight after 1 and leaves out 9.
    QTest::newRow("multistep outflow runs after the water-flow dialog")
        << CaseSetup([](tavro::Case& c) { c.Mode = 2; c.IPET_type = 2; }) << 1 << "" << all
        << QList<int>{1, 11, 2, 3, 4, 8} << true;
    // Mode 3 adds dialog 13 after 12, and the run starts from 13.
    QTest::newRow("irrigation optimisation ends with its dialog")
        << CaseSetup([](tavro::Case& c) { c.Mode = 3; c.ABC_type = 4; }) << 1 << "" << all
        << QList<int>{1, 2, 3, 4, 8, 9, 12, 13} << true;
    QTest::newRow("solute and heat shown on the way")
        << CaseSetup([](tavro::Case& c) { c.Solute = true; c.Heat = true; }) << 1 << "" << all
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << true;
    // Starting at 9 with five Backs and a Close: 9→8→4→3→2→1. Dialogs 5 to 7 are skipped because
    // the case has neither solute nor heat, and the Close ends the wizard without a run.
    QTest::newRow("solute and heat skipped going back")
        << CaseSetup([](tavro::Case&) {}) << 9 << "BBBBBC" << all
        << QList<int>{9, 8, 4, 3, 2, 1} << false;
    // With water off, only dialogs 1, 2 and 10 are shown.
    QTest::newRow("solute only, without water")
        << CaseSetup([](tavro::Case& c) { c.Water = false; c.Solute = true; }) << 1 << "" << all
        << QList<int>{1, 2, 10} << true;
    QTest::newRow("window close leaves without running")
        << CaseSetup([](tavro::Case&) {}) << 1 << "NC" << all
        << QList<int>{1, 2} << false;
    QTest::newRow("execute runs at once")
        << CaseSetup([](tavro::Case&) {}) << 2 << "X" << all
        << QList<int>{2} << true;
    // Only dialogs 1 and 9 exist. N goes from 1 to 9, and B from 9 back to 1. Once the script runs
    // out the presses go forward, 1 then 9, and the wizard ends in a run; that gives four visits.
    QTest::newRow("dialogs not built yet are passed in the current direction")
        << CaseSetup([](tavro::Case&) {}) << 1 << "NB" << QList<int>{1, 9}
        << QList<int>{1, 9, 1, 9} << true;
    // clang-format on
  }
  // Drives RunWizard directly on a fresh case with scripted pages, with no window involved.
  void wizardVisitOrder() {
    QFETCH(CaseSetup, setup);
    QFETCH(int, start);
    QFETCH(QString, buttons);
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, visits);
    QFETCH(bool, runs);
    auto c = std::make_unique<tavro::Case>();
    setup(*c);
    // DialogBox is the dialog the wizard opens first.
    c->DialogBox = std::int8_t(start);
    c->GoAhead = true;
    ScriptedPages pages;
    pages.buttons = buttons;
    pages.existing = existing;
    // RunWizard's result says whether the wizard ended in a run; pages.visits records every dialog
    // shown, repeats included.
    QCOMPARE(tavro::RunWizard(*c, pages), runs);
    QCOMPARE(pages.visits, visits);
  }

  // The save question and the graph question decide whether the wizard's end runs.
  void saveAndGraphQuestions_data() {
    // changed=true edits the case so that it differs from its file, which brings the save question
    // before the graph question.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("runs");
    QTest::newRow("unchanged, graphs wanted") << false << QList<Answer>{Answer::Yes} << 1 << 1;
    QTest::newRow("unchanged, no graphs") << false << QList<Answer>{Answer::No} << 1 << 1;
    QTest::newRow("Cancel in the graph question")
        << false << QList<Answer>{Answer::Cancel} << 1 << 0;
    // With a changed case, a No to the save question is the only question asked, and nothing runs.
    QTest::newRow("No to the save question") << true << QList<Answer>{Answer::No} << 1 << 0;
  }
  void saveAndGraphQuestions() {
    QFETCH(bool, changed);
    QFETCH(QList<Answer>, answers);
    QFETCH(int, questions);
    QFETCH(int, runs);
    Fixture fx;
    tavro::Case& c = fx.w->currentCase();
    // Any edit marks the case as modified; 99 is also the value the save test later looks for in
    // the written file.
    if (changed) c.T_end = 99;
    // Captured before the wizard, so the test can check afterwards that neither the questions nor
    // the run altered the case settings.
    const tavro::CaseSettings before = c.settings();
    fx.prompts->answers.assign(answers.begin(), answers.end());
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->Wizard(1);
    // Waits only when a run is expected; otherwise the spy would wait out the full 5 s and fail.
    if (runs) QVERIFY(finished.wait(5000));
    QCOMPARE(fx.prompts->asked.size(), questions);
    QCOMPARE(fx.runs.load(), runs);
    QVERIFY(!fx.w->running());
    QVERIFY(fx.w->currentCase().settings() == before);
    // For a changed case, the first question asked is message 1 of the window's message table.
    if (changed) QCOMPARE(fx.prompts->asked[0], fx.w->messages()[1]);
    // Graph records the graph answer: Yes gives 1 and No gives 0.
    if (runs) QCOMPARE(int(fx.w->currentCase().Graph), answers[0] == Answer::Yes ? 1 : 0);
  }

  void yesToTheSaveQuestionSavesThenRuns() {
    Fixture fx;
    fx.w->currentCase().T_end = 99;
    // The save prompt returns a name without an extension; the window appends ".in" before
    // writing.
    fx.prompts->saveFile = fx.f.root.path() + "/mine/saved";  // ".in" is added
    QDir().mkpath(fx.f.root.path() + "/mine");
    // Yes answers the save question; No answers the graph question that follows.
    fx.prompts->answers = {Answer::Yes, Answer::No};
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->Wizard(1);
    QVERIFY(finished.wait(5000));
    QCOMPARE(fx.runs.load(), 1);
    QVERIFY(ReadText(fx.prompts->saveFile + ".in").contains("final time = 99"));
    // The title takes the saved file's base name, "saved".
    QCOMPARE(fx.w->windowTitle(), QString("TAVRO_1D - saved"));
    QSettings ini(fx.f.settings, QSettings::IniFormat);
    // The recent entry is stored relative to exe/: root/mine/saved.in becomes ../mine/saved.in.
    QCOMPARE(ini.value("RecentFile/1").toString(), QString("../mine/saved.in"));
  }

  // target is the name the save prompt returns; exists pre-creates that file with "old"; written
  // and refused give the expected outcome, where refused means message 6 was shown.
  void saveAsRefusals_data() {
    QTest::addColumn<QString>("target");  // relative to the test root
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("refused");
    // A file inside exe/Examples is refused without being written, and no overwrite question is
    // asked.
    QTest::newRow("examples folder")
        << "exe/Examples/mine.in" << false << QList<Answer>{} << false << true;
    // A name containing Demo is refused in the same way, even in a folder that can be written.
    QTest::newRow("name with Demo") << "Demo_case.in" << false << QList<Answer>{} << false << true;
    QTest::newRow("new file") << "mine.in" << false << QList<Answer>{} << true << false;
    QTest::newRow("existing, Yes")
        << "mine.in" << true << QList<Answer>{Answer::Yes} << true << false;
    QTest::newRow("existing, No") << "mine.in" << true << QList<Answer>{Answer::No} << false
                                  << false;
    QTest::newRow("existing, Cancel")
        << "mine.in" << true << QList<Answer>{Answer::Cancel} << false << false;
    // A missing folder writes nothing, yet message 6 is not shown either.
    QTest::newRow("folder that does not exist")
        << "no/such/folder/mine.in" << false << QList<Answer>{} << false << false;
    // The overwrite check looks at the name with ".in" added, so typing "mine" next to an existing
    // mine.in still asks the question.
    QTest::newRow("existing without the extension typed")
        << "mine" << true << QList<Answer>{Answer::No} << false << false;
  }
  void saveAsRefusals() {
    QFETCH(QString, target);
    QFETCH(bool, exists);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, written);
    QFETCH(bool, refused);
    Fixture fx;
    const QString file = fx.f.root.path() + "/" + target;
    // The path the save writes to: "mine" becomes root/mine.in, while a name already ending in
    // ".in" stays as it is.
    const QString written_as = file.endsWith(".in") ? file : file + ".in";
    if (exists) WriteText(written_as, "old");
    // The folder is created so that the Examples row is refused because of the folder's role, not
    // because the folder is missing.
    QDir().mkpath(fx.f.exe + "/Examples");
    fx.prompts->saveFile = file;
    fx.prompts->answers.assign(answers.begin(), answers.end());
    QCOMPARE(fx.w->SaveInformations(), written);
    QCOMPARE(fx.prompts->asked.size(), exists ? 1 : 0);
    // A freshly written case file starts with a row of '>' characters, which the pre-written "old"
    // content lacks; this tells a new write apart from the file left as it was.
    QCOMPARE(ReadText(written_as).startsWith(">>>>>>>>>"), written);
    // AllowPerform becomes 1 only after a successful save.
    QCOMPARE(int(fx.w->currentCase().AllowPerform), written ? 1 : 0);
    QCOMPARE(fx.prompts->told.contains(fx.w->messages()[6]), refused);
    QCOMPARE(fx.w->windowTitle(), QString(written ? "TAVRO_1D - mine" : "TAVRO_1D - a"));
    // After a save, CaseName is the written path with ".in" removed (chopped(3)); otherwise it
    // stays the fixture's Cases/a.
    QCOMPARE(QString::fromStdString(fx.w->currentCase().CaseName),
             written ? written_as.chopped(3) : fx.f.exe + "/Cases/a");
  }

  void escStopsARunAndTheWindowStaysResponsive() {
    std::atomic<bool> started{false};
    // The run polls stopRequested every 5 ms and returns a failure with a message only once a stop
    // is asked for.
    Fixture fx([&](const tavro::Case&, tavro::Host& host) {
      started = true;
      while (!host.stopRequested()) QThread::msleep(5);
      return tavro::RunResult{false, "stopped by the user"};
    });
    fx.prompts->answers = {Answer::No};
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->show();
    fx.w->activateWindow();
    // Key clicks reach the window only once it is active, hence the wait before Esc and F2 are
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(fx.w.get()));
    fx.w->Perform();
    QVERIFY(fx.w->running());
    QTRY_VERIFY(started.load());
    // While a run is active, the status panel shows message 2 and the Execute action is disabled.
    QCOMPARE(fx.w->statusPanel()->text(), fx.w->messages()[2]);
    QVERIFY(!fx.w->action("Execute1")->isEnabled());
    fx.w->Perform();                          // a second start is ignored while running
    // The No graph answer left Graph at 0, so seeing 1 afterwards shows that F2 was handled during
    // the run.
    QTest::keyClick(fx.w.get(), Qt::Key_F2);  // the window answers keys during the run
    QCOMPARE(int(fx.w->currentCase().Graph), 1);
    QTest::keyClick(fx.w.get(), Qt::Key_Escape);
    QVERIFY(finished.wait(5000));
    // runFinished's first argument carries the run's success flag, which is false after a stop.
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    QVERIFY(fx.prompts->told.contains("stopped by the user"));
    QVERIFY(fx.prompts->errors.isEmpty());  // stopping is no error
    QCOMPARE(int(fx.w->currentCase().Graph), 1);
    QVERIFY(fx.w->action("Execute1")->isEnabled());
    // After the run, the status panel goes back to the case name with two leading spaces.
    QCOMPARE(fx.w->statusPanel()->text(), QString("  a"));
  }

  // A bundled example opened from the recent list runs with the engine, writes its
  // result files beside the case, and leaves the case unchanged.
  void aBundledPredictionRunsWithTheEngine_data() {
    // Each example lists the data files its case refers to; they are copied to the same relative
    // paths under exe/.
    QTest::addColumn<QString>("example");
    QTest::addColumn<QStringList>("files");  // what the case needs beside it, from data/
    QTest::newRow("water flow") << "Infiltration" << QStringList{"Soils/Loam.dat"};
    QTest::newRow("solute only, no soil") << "SoluteOnly" << QStringList{"Examples/SaltPulse.csv"};
    QTest::newRow("weather and crop")
        << "CropIrrigation"
        << QStringList{"Soils/SiltLoam.dat", "PlantProperties/Maize.dat", "Examples/Climate30d.csv"};
  }
  void aBundledPredictionRunsWithTheEngine() {
    QFETCH(QString, example);
    QFETCH(QStringList, files);
    Folders f;
    QDir().mkpath(f.exe + "/Examples");
    QDir().mkpath(f.exe + "/Soils");
    QDir().mkpath(f.exe + "/PlantProperties");
    const QString caseFile = "Examples/" + example + ".in";
    // QFile::copy neither creates folders nor overwrites, so the folders are made beforehand and
    // each copy must succeed.
    for (const QString& name : files + QStringList{caseFile})
      QVERIFY(QFile::copy(TAVRO_DATA "/" + name, f.exe + "/" + name));
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindow w(OpenedFromTheRecentList(f, caseFile, prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    // Calling the start-up timer slot by hand opens the case through the recent dialog; the test
    // then expects a finished run with no further call.
    w.Timer1Timer();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(QFileInfo::exists(f.exe + "/Examples/" + example + "_profile.csv"));
    // A successful run tells exactly one message, the one with the run time.
    QCOMPARE(prompts->told.size(), 1);
    QVERIFY2(prompts->told[0].contains("Run time = "), qPrintable(prompts->told[0]));
    // CheckModified returning false means there are no unsaved changes.
    QVERIFY2(!w.CheckModified(), "the run changed the case");  // nothing to save
  }

  // The run takes the soil the window holds: an edit not yet saved changes the next run's
  // results and leaves the soil file as it was.
  void anUnsavedSoilEditReachesTheNextRun() {
    Folders f;
    QDir().mkpath(f.exe + "/Examples");
    QDir().mkpath(f.exe + "/Soils");
    for (const QString name : {"Soils/Loam.dat", "Examples/Infiltration.in"})
      QVERIFY(QFile::copy(TAVRO_DATA "/" + name, f.exe + "/" + name));
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindow w(OpenedFromTheRecentList(f, "Examples/Infiltration.in", prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QVERIFY(finished.wait(30000));
    const QString profile = f.exe + "/Examples/Infiltration_profile.csv";
    const QByteArray before = ReadAll(profile);
    const QByteArray soilFile = ReadAll(f.exe + "/Soils/Loam.dat");
    // Only the layer at index 1 is changed, and only in the soil the window holds, not in
    // Loam.dat.
    w.dialogContext(w.currentCase()).soil->Ksat[1] *= 10;  // cm/s
    w.Execute(false);
    QVERIFY(finished.wait(30000));
    QVERIFY2(finished.last().at(0).toBool(), qPrintable(prompts->told.join("\n")));
    // A different profile shows that the edited, unsaved soil reached the engine.
    QVERIFY2(ReadAll(profile) != before, "the run read the soil from its file");
    QCOMPARE(ReadAll(f.exe + "/Soils/Loam.dat"), soilFile);
  }

  // Execute on an estimation case fits it in the background and leaves the case as it was.
  void aBundledEstimationRunsInTheWindow() {
    Folders f;
    QDir().mkpath(f.exe + "/Examples");
    for (const QString name : {"MultistepOutflow.in", "MSOStart.dat", "MSO_outflow.csv",
                               "MSO_tensiometer.csv", "MSO_Pbot.dat"})
      QVERIFY(QFile::copy(TAVRO_DATA "/Examples/" + name, f.exe + "/Examples/" + name));
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindow w(OpenedFromTheRecentList(f, "Examples/MultistepOutflow.in", prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QVERIFY(finished.wait(30000));
    QVERIFY2(finished.takeFirst().at(0).toBool(), qPrintable(prompts->told.join("\n")));
    // The estimation writes its result to <case>_IPE.csv beside the case.
    QVERIFY(QFileInfo::exists(f.exe + "/Examples/MultistepOutflow_IPE.csv"));
    QVERIFY2(prompts->told.last().contains("The parameters are fitted"), qPrintable(prompts->told.last()));
    QVERIFY2(!w.CheckModified(), "the estimation changed the case");
  }

  // An estimation with a separate retention stage shows the fitted curve in the retention
  // dialog (display only) before going on; closing it there stops the estimation. At the
  // end the conductivity dialog shows the fitted conductivity, or, without water flow, the
  // solute transport dialog the fitted dispersivity.
  void theFittedSoilIsShownBetweenTheStages_data() {
    QTest::addColumn<QString>("example");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("told");
    QTest::newRow("next") << "EvaporationTensiometers" << true << QStringList{"Soil", "Kparams"}
                          << "The parameters are fitted";
    QTest::newRow("closed") << "EvaporationTensiometers" << false << QStringList{"Soil"}
                            << "The estimation was stopped.";
    QTest::newRow("dispersivity, water off") << "SoluteDispersivity" << true
                                             << QStringList{"STparams"} << "The parameters are fitted";
  }
  void theFittedSoilIsShownBetweenTheStages() {
    QFETCH(QString, example);
    QFETCH(bool, goOn);
    QFETCH(QStringList, shown);
    QFETCH(QString, told);
    Folders f;
    QDir().mkpath(f.exe + "/Examples");
    for (const QFileInfo& file : QDir(TAVRO_DATA "/Examples").entryInfoList(QDir::Files))
      QVERIFY(QFile::copy(file.filePath(), f.exe + "/Examples/" + file.fileName()));
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindowOptions o = OpenedFromTheRecentList(f, "Examples/" + example + ".in", prompts);
    // The wizard comes round to the experiment again, and Execute runs it there.
    auto& pages = static_cast<ScriptedPages&>(*o.pages);
    // Only the inverse dialog counts as built, so Next leads back to it, and the X that follows
    // starts the run from there.
    pages.existing = {tavro::wdInverse};
    pages.buttons = "NX";
    QStringList seen;
    bool editable = false;
    // The recent dialog is opened as before. Every other dialog is recorded by object name and
    // checked for a visible, enabled line edit, then either advanced or rejected, which stops the
    // estimation.
    prompts->modal = [&](QDialog& d) {
      if (d.objectName() == "RecentFile") {
        static_cast<tavro::TRecentFile&>(d).btnOpen()->click();
        return d.result();
      }
      seen << d.objectName();
      for (QLineEdit* e : d.findChildren<QLineEdit*>()) editable = editable || (e->isVisible() && e->isEnabled());
      auto& wd = static_cast<tavro::TWizardDialog&>(d);
      // Dialogs without a visible Next button are passed with Execute instead.
      if (goOn) (wd.nextButton()->isVisible() ? wd.nextButton() : wd.executeButton())->click();
      else d.reject();
      return d.result();
    };
    MainWindow w(o);
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    // A longer limit than the other runs, since this test walks through dialogs and the estimation
    // in one run.
    QVERIFY(finished.wait(60000));
    QCOMPARE(seen, shown);
    QVERIFY2(!editable, "a fitted value could be edited");
    QVERIFY2(prompts->told.join('\n').contains(told), qPrintable(prompts->told.join('\n')));
    QVERIFY2(!w.CheckModified(), "showing the fitted soil changed the case");
  }

  // A question of the run (after Esc: save what the estimation reached?) reaches the user.
  void aRunsQuestionIsAskedInTheWindow() {
    Fixture fx([](const tavro::Case&, tavro::Host& host) {
      // host.confirm goes through the window's prompts, so the run's result is the scripted answer
      // to its own question.
      return tavro::RunResult{host.confirm("Would you like to save current results?"), {}};
    });
    // The answers are used in order: the graph question first, then the run's question.
    fx.prompts->answers = {Answer::No, Answer::Yes};  // no graphs; yes, save
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->Perform();
    QVERIFY(finished.wait(5000));
    // True because confirm returned the scripted Yes.
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(fx.prompts->asked.contains("Would you like to save current results?"));
  }

  // Execute of a case the run would refuse shows every problem and starts no run.
  void aCaseTheRunWouldRefuseShowsItsProblemsInstead() {
    Folders f;
    QDir().mkpath(f.exe + "/Examples");
    QDir().mkpath(f.exe + "/Soils");
    QVERIFY(QFile::copy(TAVRO_DATA "/Soils/Loam.dat", f.exe + "/Soils/Loam.dat"));
    // A checked-in case that already has a bad report interval; its observation depth is then set
    // to 1e20, so the case has two problems.
    QFile spoilt(TAVRO_FIXTURES "/check/report_interval.in");
    QVERIFY(spoilt.open(QIODevice::ReadOnly));
    QByteArray text = spoilt.readAll();
    // Both problems must appear in a single message, which shows that the check reports all of
    // them and not just the first.
    text.replace(" depth of 1st observation point = 10\n", " depth of 1st observation point = 1e20\n");
    QFile target(f.exe + "/Examples/Spoilt.in");
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write(text);
    target.close();
    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindowOptions o = OpenedFromTheRecentList(f, "Examples/Spoilt.in", prompts);
    std::atomic<int> runs{0};
    o.run = [&](const tavro::Case&, tavro::Host&) {
      ++runs;
      return tavro::RunResult{true, {}};
    };
    MainWindow w(o);
    w.Timer1Timer();
    // QTRY_COMPARE polls while events are processed, until the single message arrives.
    QTRY_COMPARE(prompts->told.size(), 1);
    QCOMPARE(runs.load(), 0);
    QVERIFY(!w.running());
    QVERIFY2(prompts->asked.isEmpty(), "asked about graphs of a run that cannot start");
    // The message quotes values in the check's own format; 1e20 appears as "1E20".
    QVERIFY2(prompts->told[0].contains("\"interval of report\": value \"0.001\""),
             qPrintable(prompts->told[0]));
    QVERIFY2(prompts->told[0].contains("\"depth of 1st observation point\": value \"1E20\""),
             qPrintable(prompts->told[0]));
    // Every message told here was also reported as an error.
    QCOMPARE(prompts->errors, prompts->told);
  }

  void anEstimationGoesToTheEstimator() {
    // Uses the real engine with Mode 2. The fixture's case has no soil file, so the estimation is
    // expected to fail with a message.
    Fixture fx([](const tavro::Case& c, tavro::Host& host) { return tavro::RunWithEngine(c, host); });
    fx.w->currentCase().Mode = 2;
    fx.prompts->answers = {Answer::No};
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->Perform();
    QVERIFY(finished.wait(5000));
    // The short test case has no soil beside it: the estimation says so, as a run would.
    QVERIFY(!fx.prompts->told.isEmpty());
    QVERIFY2(fx.prompts->told.last().contains("no soil file"), qPrintable(fx.prompts->told.last()));
  }

  // The run loops until a stop is asked for and sets stopped just before returning.
  void closingTheWindowStopsARunFirst() {
    std::atomic<bool> started{false}, stopped{false};
    Fixture fx([&](const tavro::Case&, tavro::Host& host) {
      started = true;
      while (!host.stopRequested()) QThread::msleep(5);
      stopped = true;
      return tavro::RunResult{false, {}};
    });
    fx.prompts->answers = {Answer::No};
    fx.w->Perform();
    QTRY_VERIFY(started.load());
    // close() returns only after the run has seen the stop, because stopped is already true with
    // no further waiting.
    QVERIFY(fx.w->close());
    QVERIFY(stopped.load());
  }

  // The time of a stopped run is told to the precision of the time unit.
  void aStoppedRunTellsItsTimeRounded() {
    // A host that asks for a stop at every check, so the engine stops at its first one.
    struct Stopping : tavro::SilentHost {
      bool stopRequested() override { return true; }
    } host;
    auto c = std::make_unique<tavro::Case>();
    c->ExeDir = TAVRO_DATA;
    c->SetDefaultValues();
    tavro::SoilPlantFiles materials;
    QTemporaryDir dir;
    for (const char* f : {"Infiltration.in"})
      QFile::copy(TAVRO_DATA "/Examples/" + QString(f), dir.path() + "/" + f);
    // The case is loaded from a temporary copy, so nothing the run writes ends up in the data
    // folder.
    tavro::LoadInformations(*c, (dir.path() + "/Infiltration.in").toStdString(), host, materials);
    const tavro::RunResult r = tavro::RunWithEngine(*c, host);
    QVERIFY(!r.ok);
    const QString m = QString::fromStdString(r.message);
    // The time must be written with exactly two decimals and the unit h.
    QVERIFY2(QRegularExpression(R"(^The run was stopped at time \d+\.\d\d h\.$)").match(m).hasMatch(),
             qPrintable(m));
  }

  // A case whose state goes non-finite in its first steps (two layers, salt and heat, a
  // constant flux into a column that starts at θ = 0) fails with the engine's words, as the
  // command line says them; no result files are written, and the charts are the case's empty
  // ones with only the reason in the report area: none of the run's numbers are shown.
  void aRunThatGoesNonFiniteFailsAndShowsNoneOfItsNumbers_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<Answer>("graphs");
    QTest::addColumn<QString>("told");  // how the message starts
    // Mode 3 is the optimisation, which expects fewer than 101 red pixels in the report area.
    QTest::addColumn<bool>("reported");  // the report area says why (an optimisation has none)
    QTest::newRow("prediction, graphs")
        << 1 << Answer::Yes << "The run ended early at time " << true;
    QTest::newRow("prediction, no graphs")
        << 1 << Answer::No << "The run ended early at time " << true;
    QTest::newRow("irrigation optimisation")
        << 3 << Answer::No << "The run at the best irrigation amount, " << false;
  }
  void aRunThatGoesNonFiniteFailsAndShowsNoneOfItsNumbers() {
    QFETCH(int, mode);
    QFETCH(Answer, graphs);
    QFETCH(QString, told);
    QFETCH(bool, reported);
    Folders f;
    for (const QString name : {"Soils/SiltLoam.dat", "Soils/Loam.dat",
                               "PlantProperties/Default.dat", "Examples/Climate30d.csv"}) {
      QDir().mkpath(QFileInfo(f.exe + "/" + name).path());
      QVERIFY(QFile::copy(TAVRO_DATA "/" + name, f.exe + "/" + name));
    }
    QString text = ReadText(TAVRO_DATA "/Examples/HeatAndSalt.in");
    const QList<std::pair<QString, QString>> edits = {
        {"Mode = 1\n", "Mode = " + QString::number(mode) + "\n"},
        {"number of layer = 1\n", "number of layer = 2\n depth of 1stborder = 50\n"},
        {"1st layer = SiltLoam\n", "1st layer = SiltLoam\n2nd layer = Loam\n"},
        {"initial condition for water = 3", "initial condition for water = 1"},
        {"initial pressure head(cm) at the top = -60",
         "initial volumetric water content = 0\nsolution flux at the top = 1"},
        // the optimisation irrigates through the atmospheric boundary
        {"upper boundary condition for water = 4",
         "upper boundary condition for water = " + QString(mode == 3 ? "4" : "1")}};
    // Every replacement is checked first; if the bundled example changed, the case would not be
    // the one this test intends.
    for (const auto& [from, to] : edits) {
      QVERIFY2(text.contains(from), qPrintable(from));
      text.replace(from, to);
    }
    WriteText(f.exe + "/Examples/Blowup.in", text);

    auto prompts = std::make_shared<ScriptedPrompts>();
    MainWindow w(OpenedFromTheRecentList(f, "Examples/Blowup.in", prompts));
    // Set after the window is built, replacing the No that OpenedFromTheRecentList scripted.
    prompts->answers = {graphs};
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    QCOMPARE(prompts->errors.size(), 1);
    const QString error = prompts->errors[0];
    QVERIFY2(error.startsWith(told), qPrintable(error));
    // Either a value that is not a number, or a first water step no step length can solve.
    QVERIFY2(QRegularExpression(R"((: the [a-z ]+ is not a finite number|even at the shortest )"
                                R"(time increment \(0\.01 s\),) at time \d+\.\d\d h; )"
                                R"(no result files were written$)")
                 .match(error)
                 .hasMatch(),
             qPrintable(error));
    // The command line writes "<path>: " and then the same message starting with a lower-case t.
    // error.mid(1) drops the leading "T", so "The run ended early…" is expected as "<copy>: the
    // run ended early…".
    if (mode == 1) {  // the command line, on a copy, says the same
      const QString copy = f.exe + "/Examples/BlowupCli.in";
      QVERIFY(QFile::copy(f.exe + "/Examples/Blowup.in", copy));
      QProcess cli;
      cli.setWorkingDirectory(f.exe);
      cli.start(TAVRO_CLI, {"run", copy});
      QVERIFY(cli.waitForFinished(30000));
      // The command line must exit with code 1 for this failed run.
      QCOMPARE(cli.exitCode(), 1);
      const QString said = QString::fromUtf8(cli.readAllStandardError());
      QVERIFY2(said.contains(copy + ": t" + error.mid(1) + "\n"), qPrintable(said + "\n" + error));
    }
    // None of the result files named after the case may exist after the failure.
    for (const QString suffix : {"_profile.csv", "_flux.csv", "_observation1.csv"})
      QVERIFY2(!QFileInfo::exists(f.exe + "/Examples/Blowup" + suffix), qPrintable(suffix));

    // The charts are exactly the case's empty ones; in the report area only the reason, in red.
    tavro::TCharts& shown = w.chartView()->charts();
    // A copy of the shown charts, redrawn as the case's empty figure, serves as the reference for
    // the pixel comparison.
    tavro::TCharts empty = shown;
    tavro::DrawEmptyFigure(empty, w.currentCase());
    const QImage& a = shown.image();
    const QImage& b = empty.image();
    // The report area spans from the image origin to the left edge of the history frame and the
    // top of the depth frame.
    const QRect report(0, 0, shown.historyFrame().x0, shown.depthFrame().y0);
    int red = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QColor c = a.pixelColor(x, y);
        if (c == b.pixelColor(x, y)) continue;
        // Any pixel outside the report area that differs means the run's numbers were drawn.
        QVERIFY2(report.contains(x, y), qPrintable(QString("(%1, %2) differs").arg(x).arg(y)));
        const bool white = c == QColor(Qt::white);
        // Reddish means red is above green with green equal to blue, e.g. (255, 0, 0) or (255,
        // 128, 128); this accepts red text drawn over white.
        const bool reddish = c.red() > c.green() && c.green() == c.blue();
        QVERIFY2(white || reddish,
                 qPrintable(QString("ink %1 at (%2, %3)").arg(c.name()).arg(x).arg(y)));
        red += reddish;
      }
    // More than 100 red pixels counts as a written reason; the optimisation rows expect none.
    QVERIFY2((red > 100) == reported, qPrintable(QString::number(red) + " red pixels"));
  }

  void anEngineExceptionEndsTheRunNotTheProgram() {
    // The run function throws instead of returning; the window must still emit runFinished and
    // show the exception text as an error.
    Fixture fx([](const tavro::Case&, tavro::Host&) -> tavro::RunResult {
      throw std::runtime_error("sand.dat:3: no retention parameters");
    });
    fx.prompts->answers = {Answer::No};
    QSignalSpy finished(fx.w.get(), &MainWindow::runFinished);
    fx.w->Perform();
    QVERIFY(finished.wait(5000));
    QVERIFY(fx.prompts->told.contains("sand.dat:3: no retention parameters"));
    QVERIFY(fx.prompts->errors.contains("sand.dat:3: no retention parameters"));
  }
};

// QTEST_MAIN supplies main() with a QApplication and runs every slot. The .moc include is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RunControlTest)
#include "RunControlTest.moc"
