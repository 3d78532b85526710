// The wizard with its real dialogs: every bundled example walked with Next only, and a new
// case made from nothing, saved, checked by the command line and run.
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

#include "DialogTestSupport.h"
#include "case/CaseFile.h"
#include "dialogs/Recent.h"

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
      shown << d.objectName();
      return PressNext(d);
    };
    MainWindow w(RealDialogs(f, prompts));
    QVERIFY(w.OpenCaseFile(f.exe + "/Examples/" + example + ".in"));
    const QString before = QString::fromStdString(tavro::CaseFileText(w.currentCase()));
    w.Wizard(1);  // unchanged: no save question; Cancel in the graph question
    if (w.currentCase().Mode == 2) {
      // Until its own dialogs exist an estimation goes from the positions to its run, and
      // the run leaves the case as it was.
      QTRY_VERIFY_WITH_TIMEOUT(!w.running(), 60000);
      QCOMPARE(Changed(before, QString::fromStdString(tavro::CaseFileText(w.currentCase()))),
               QStringList{});
      return;
    }
    QVERIFY(!w.running());
    QVERIFY2(shown.mid(0, 2) == (QStringList{"GeneralInfo", "PositionInfo"}), qPrintable(shown.join(" ")));
    const tavro::Case& c = w.currentCase();
    QCOMPARE(shown.contains("WaterInfo"), c.Water);
    QCOMPARE(shown.contains("SoluteInfo"), c.Solute);
    QCOMPARE(shown.contains("IrrigationInfo"), c.Mode == 3);
    QCOMPARE(Changed(before, QString::fromStdString(tavro::CaseFileText(w.currentCase()))),
             QStringList{});
    QVERIFY2(prompts->told.isEmpty(), qPrintable(prompts->told.join('\n')));
    QCOMPARE(prompts->asked.size(), 1);  // only whether to watch graphs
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
    prompts->answers = {Answer::Yes, Answer::No};  // save it; no graphs
    MainWindow w(RealDialogs(f, prompts));
    QSignalSpy finished(&w, &MainWindow::runFinished);
    w.Timer1Timer();
    QCOMPARE(shown, (QStringList{"RecentFile", "GeneralInfo", "PositionInfo", "WaterInfo"}));
    QVERIFY2(finished.wait(60000), qPrintable(prompts->told.join('\n')));
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QVERIFY(ReadText(saved).contains("a new column"));
    QVERIFY(QFileInfo::exists(f.root.path() + "/mine/new_profile.csv"));

    QProcess check;
    check.start(TAVRO_CLI, {"check", saved});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
  }

  // Without a soil chosen for its layer the case cannot run: the wizard ends there.
  void aNewCaseWithoutASoilStopsAtTheSoil() {
    Folders f;
    CopyData(f);
    f.writeSettings({});
    auto prompts = std::make_shared<ScriptedPrompts>();
    QStringList shown;
    prompts->modal = [&](QDialog& d) {
      shown << d.objectName();
      return PressNext(d);
    };
    MainWindow w(RealDialogs(f, prompts));
    w.Wizard(1);  // the window's untitled case
    QCOMPARE(shown, (QStringList{"GeneralInfo", "PositionInfo"}));
    QCOMPARE(prompts->offered.size(), 1);  // the soil files were offered
    QVERIFY(prompts->asked.isEmpty());     // neither saved nor run
    QVERIFY(w.currentCase().SoilName[1].empty());
  }
};

QTEST_MAIN(WizardWalkTest)
#include "WizardWalkTest.moc"
