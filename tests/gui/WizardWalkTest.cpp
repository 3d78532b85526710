// The wizard with its real dialogs: every bundled example walked with Next only, and a new
// case made from nothing, saved, checked by the command line and run.
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

#include <QSpinBox>

#include "DialogTestSupport.h"
#include "case/CaseFile.h"
#include "dialogs/Recent.h"
#include "materials/Soil.h"

using namespace testing;
using tavro::MainWindow;
using tavro::MainWindowOptions;
using Answer = tavro::Prompts::Answer;

namespace {

// The program folder with the shipped examples, soils and plants.
void CopyData(const Folders& f) {
  for (const char* dir : {"Examples", "Soils", "PlantProperties"}) {
    QDir().mkpath(f.exe + "/" + dir);
    for (const QFileInfo& file : QDir(TAVRO_DATA "/" + QString(dir)).entryInfoList(QDir::Files))
      QFile::copy(file.filePath(), f.exe + "/" + dir + "/" + file.fileName());
  }
}

// A window with the real dialogs, soils and plants; `press` answers each dialog shown.
MainWindowOptions RealDialogs(const Folders& f, const std::shared_ptr<ScriptedPrompts>& prompts) {
  MainWindowOptions o = TestOptions(f, prompts);
  o.pages = nullptr;
  o.materials = nullptr;
  return o;
}

int PressNext(QDialog& d) {
  if (auto* w = qobject_cast<tavro::TWizardDialog*>(&d)) w->nextButton()->click();
  return d.result();
}

QStringList Changed(const QString& before, const QString& after) {
  const QStringList a = before.split('\n'), b = after.split('\n');
  QStringList out;
  for (int i = 0; i < std::max(a.size(), b.size()); ++i)
    if (a.value(i) != b.value(i)) out << a.value(i) + " -> " + b.value(i);
  return out;
}

}  // namespace

class WizardWalkTest : public QObject {
  Q_OBJECT

 private slots:
  // Next through every dialog leaves a case as it was.
  void nextOnlyKeepsEveryExample_data() {
    QTest::addColumn<QString>("example");
    QDirIterator it(TAVRO_DATA "/Examples", {"*.in"});
    QStringList names;
    while (it.hasNext()) names << QFileInfo(it.next()).completeBaseName();
    names.sort();
    QVERIFY(names.size() >= 10);
    for (const QString& n : names) QTest::newRow(qPrintable(n)) << n;
  }
  void nextOnlyKeepsEveryExample() {
    QFETCH(QString, example);
    Folders f;
    CopyData(f);
    f.writeSettings({});
    auto prompts = std::make_shared<ScriptedPrompts>();
    QStringList shown;
    prompts->modal = [&](QDialog& d) {
      const bool again = shown.contains(d.objectName());
      shown << d.objectName();
      // An estimation's wizard comes round to its experiment again; Execute runs it there.
      auto* wd = qobject_cast<tavro::TWizardDialog*>(&d);
      if (again && wd) {
        wd->executeButton()->click();
        return d.result();
      }
      return PressNext(d);
    };
    // The soil files as they would be written: before the wizard, and once the soil
    // dialogs are behind it (an estimation then changes them by fitting).
    MainWindow* window = nullptr;
    auto soilTexts = [&] {
      tavro::Case& c = window->currentCase();
      QStringList texts;
      tavro::DialogContext ctx = window->dialogContext(c);
      for (int i = 1; i <= c.NumLayer; ++i)
        texts << QString::fromStdString(ctx.materials->SoilText(i, c));
      return texts;
    };
    QStringList soilsAfter;
    prompts->modal = [&, next = prompts->modal](QDialog& d) {
      if (d.objectName() == "WaterInfo" && soilsAfter.isEmpty()) soilsAfter = soilTexts();
      return next(d);
    };
    MainWindow w(RealDialogs(f, prompts));
    window = &w;
    QVERIFY(w.OpenCaseFile(f.exe + "/Examples/" + example + ".in"));
    const QString before = QString::fromStdString(tavro::CaseFileText(w.currentCase()));
    const QStringList soilsBefore = soilTexts();
    w.Wizard(1);  // unchanged: no save question; Cancel in the graph question
    const tavro::Case& c = w.currentCase();
    if (c.Mode == 2) {  // an estimation asks nothing and ends with what it fitted
      QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 60000);
      QTRY_VERIFY_WITH_TIMEOUT(prompts->told.join('\n').contains("The parameters are fitted"), 10000);
    }
    QVERIFY(!w.running());
    QCOMPARE(shown.value(0), QString("GeneralInfo"));
    QVERIFY2(shown.contains("PositionInfo"), qPrintable(shown.join(" ")));
    QCOMPARE(shown.contains("WaterInfo"), c.Water);
    QCOMPARE(shown.contains("Soil"), c.Water);
    QCOMPARE(shown.contains("Kparams"), c.Water);
    QCOMPARE(shown.contains("THCparams"), c.Heat);
    QCOMPARE(shown.contains("EnFactor"), c.Heat);
    if (c.Water) {  // soil texts byte for byte
      QCOMPARE(soilsAfter.size(), soilsBefore.size());
      for (int i = 0; i < soilsBefore.size(); ++i)
        QCOMPARE(Changed(soilsBefore[i], soilsAfter[i]), QStringList{});
    }
    QCOMPARE(shown.contains("AtmosBC"), c.Water && !(c.Mode == 2 && c.IPET_type == 2));
    QCOMPARE(shown.contains("SoluteInfo"), c.Solute);
    QCOMPARE(shown.contains(c.Water ? "InverseInfo" : "SoluteInverseInfo"), c.Mode == 2);
    QCOMPARE(shown.contains("IrrigationInfo"), c.Mode == 3);
    QCOMPARE(Changed(before, QString::fromStdString(tavro::CaseFileText(w.currentCase()))),
             QStringList{});
    QStringList told = prompts->told;
    told.removeIf([](const QString& t) {
      return t.contains("inverse parameter estimation may take") ||
             t.contains("The parameters are fitted");
    });
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QCOMPARE(prompts->asked.size(), c.Mode == 2 ? 0 : 1);  // only whether to watch graphs
  }

  // An estimation made from nothing through the dialogs: a multistep-outflow experiment
  // with one tensiometer, saved, run in the window and by the command line.
  void aNewEstimationIsMadeAndRuns() {
    Folders f;
    CopyData(f);
    QFile::copy(f.exe + "/Examples/MSOStart.dat", f.exe + "/Soils/MSOStart.dat");
    f.writeSettings({"Examples/Infiltration.in"});
    const QString data = f.exe + "/Examples/";
    auto prompts = std::make_shared<ScriptedPrompts>();
    QStringList shown;
    prompts->modal = [&](QDialog& d) {
      shown << d.objectName();
      if (d.objectName() == "RecentFile") {
        static_cast<tavro::TRecentFile&>(d).btnNew()->click();
        return d.result();
      }
      if (d.objectName() == "GeneralInfo") {
        Type(d, "edComment", "a new outflow estimation");
        Choose(d, "CBobjective", 1);
        Choose(d, "cbTimeUnit", 2);
        Type(d, "ed_t_end", "48");
        Type(d, "ed_dt_ini", "0.0002");
        Type(d, "ed_dt_max", "0.1");
        Type(d, "ed_int_rec", "0.5");
      } else if (d.objectName() == "InverseInfo") {
        Choose(d, "cbType", 1);
        Child<QSpinBox>(d, "SpinEdit1")->setValue(1);
        prompts->dataFiles = {data + "MSO_outflow.csv", data + "MSO_tensiometer.csv"};
        Child<QPushButton>(d, "Select1")->click();
        Child<QPushButton>(d, "Select2")->click();
        Type(d, "Edit1", "0.2073");
        if (auto* own = Child<QCheckBox>(d, "CheckBox1"); own->isChecked()) own->click();
        prompts->dataFiles = {f.exe + "/Soils/MSOStart.dat"};  // the soil of the layer
      } else if (d.objectName() == "PositionInfo") {
        Type(d, "ed_z_lb", "5");
        Type(d, "ed_dz_top", "0.1");
        Type(d, "ed_dz_bot", "0.1");
        Type(d, "ed_z_obs", "2.5");
      } else if (d.objectName() == "WaterInfo") {
        Type(d, "Edit1", "-15");
        prompts->dataFiles = {data + "MSO_Pbot.dat"};
        Child<QPushButton>(d, "FileSelect3")->click();
        Type(d, "Edit4", "0.36");
      }
      return PressNext(d);
    };
    const QString saved = f.root.path() + "/mine/mso.in";
    QDir().mkpath(f.root.path() + "/mine");
    prompts->saveFile = saved;
    prompts->answers = {Answer::Yes, Answer::Yes};  // the soil is in a file; save it
    MainWindow w(RealDialogs(f, prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QCOMPARE(shown, (QStringList{"RecentFile", "GeneralInfo", "InverseInfo", "PositionInfo", "Soil",
                                 "Kparams", "WaterInfo"}));
    QVERIFY2(finished.wait(120000), qPrintable(prompts->told.join('\n')));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(QFileInfo::exists(f.root.path() + "/mine/mso_IPE.csv"));
    const QString text = ReadText(saved);
    for (const char* line : {"Mode = 2", "type of I.P.E. = 2", "use of tensiometer = 1",
                             "type of lower boundary condition for water = 4"})
      QVERIFY2(text.contains(line), line);

    QFile::remove(f.root.path() + "/mine/mso_IPE.csv");
    QProcess run;
    run.start(TAVRO_CLI, {"run", saved, "--threads", "1"});
    QVERIFY(run.waitForFinished(120000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(f.root.path() + "/mine/mso_IPE.csv"));
  }

  void aNewCaseIsMadeSavedCheckedAndRun() {
    Folders f;
    CopyData(f);
    f.writeSettings({"Examples/Infiltration.in"});
    auto prompts = std::make_shared<ScriptedPrompts>();
    QStringList shown;
    prompts->modal = [&](QDialog& d) {
      shown << d.objectName();
      if (d.objectName() == "RecentFile") {
        static_cast<tavro::TRecentFile&>(d).btnNew()->click();
      } else if (d.objectName() == "GeneralInfo") {
        Type(d, "edComment", "a new column");
        Choose(d, "cbTimeUnit", 2);
        Type(d, "ed_t_end", "24");
        Type(d, "ed_int_rec", "1");
      } else if (d.objectName() == "PositionInfo") {
        Type(d, "ed_z_lb", "50");
        Type(d, "ed_z_obs", "10");
      } else if (d.objectName() == "WaterInfo") {
        Choose(d, "cbIC", 1);
        Type(d, "Edit1", "-200");
        Choose(d, "CBubc", 0);
        Type(d, "edUBflux", "0.2");
        Choose(d, "CBlbc", 1);
      }
      return PressNext(d);
    };
    prompts->dataFiles = {f.exe + "/Soils/Loam.dat"};
    const QString saved = f.root.path() + "/mine/new.in";
    QDir().mkpath(f.root.path() + "/mine");
    prompts->saveFile = saved;
    prompts->answers = {Answer::Yes, Answer::Yes, Answer::No};  // a soil file; save it; no graphs
    MainWindow w(RealDialogs(f, prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QCOMPARE(shown, (QStringList{"RecentFile", "GeneralInfo", "PositionInfo", "Soil", "Kparams",
                                 "WaterInfo", "AtmosBC"}));
    QCOMPARE(w.currentCase().SoilName[1], std::string("Loam"));
    QVERIFY2(finished.wait(60000), qPrintable(prompts->told.join('\n')));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(ReadText(saved).contains("a new column"));
    QVERIFY(QFileInfo::exists(f.root.path() + "/mine/new_profile.csv"));

    QProcess check;
    check.start(TAVRO_CLI, {"check", saved});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
  }

  // A new case whose soil is in no file: its parameters are typed in the soil dialogs and
  // the soil takes the retention dialog's name, "A_Soil"; the case is then offered for
  // saving like any other.
  void aNewCaseWithoutASoilFileTakesTheTypedSoil() {
    Folders f;
    CopyData(f);
    f.writeSettings({});
    auto prompts = std::make_shared<ScriptedPrompts>();
    QStringList shown;
    prompts->modal = [&](QDialog& d) {
      shown << d.objectName();
      if (d.objectName() == "Soil") Type(d, "Edit1", "0.38");
      return PressNext(d);
    };
    MainWindow w(RealDialogs(f, prompts));
    w.Wizard(1);  // the window's untitled case; No to "already held in a file?"
    QCOMPARE(shown.mid(0, 4), (QStringList{"GeneralInfo", "PositionInfo", "Soil", "Kparams"}));
    QVERIFY(prompts->offered.isEmpty());  // no file chooser
    QVERIFY2(prompts->asked.value(0).contains("already held in a file"), qPrintable(prompts->asked.join('|')));
    QCOMPARE(w.currentCase().SoilName[1], std::string("A_Soil"));
    tavro::Case& c = w.currentCase();
    QVERIFY(w.dialogContext(c).soil->Wsat[1] == 0.38);
  }
};

QTEST_MAIN(WizardWalkTest)
#include "WizardWalkTest.moc"
