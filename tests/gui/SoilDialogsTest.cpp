// The five soil property dialogs: what an edit does to the soil and its file text, the
// values they refuse, layers never filled, display-only mode, the one-layer layout, the
// estimator's marks and the forced van Genuchten form, and soils loaded or asked for.
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "DialogTestSupport.h"
#include "app/WizardDialogs.h"
#include "dialogs/MyMsgDlg.h"
#include "dialogs/SoilConductivity.h"
#include "dialogs/SoilRetention.h"
#include "materials/SoilPlantFiles.h"

using namespace testing;
using tavro::TSoil;

namespace {

// A case in a folder of its own, the shipped soils as the library, layer 1 loaded.
struct SoilFixture : DialogFixture {
  QTemporaryDir dir;
  tavro::SoilPlantFiles files;
  QString library;

  explicit SoilFixture(const char* soil1 = "Loam", int layers = 1) {
    c->BaseDir = dir.path().toStdString();
    c->CaseName = c->BaseDir + "/case";
    c->ExeDir = (dir.path() + "/exe").toStdString();
    library = dir.path() + "/exe/Soils";
    QDir().mkpath(library);
    for (const QFileInfo& f : QDir(TAVRO_DATA "/Soils").entryInfoList({"*.dat"}))
      QFile::copy(f.filePath(), library + "/" + f.fileName());
    c->NumLayer = static_cast<std::int8_t>(layers);
    c->SoilName[1] = soil1;
    soil().TakeCaseSettings(*c);
    soil().SoilName[1] = soil1;
    soil().LoadProperties(1);
    ctx.soil = &soil();
    ctx.materials = &files;
  }
  TSoil& soil() { return files.soil(); }
  QString text(int layer = 1) { return QString::fromStdString(files.SoilText(layer, *c)); }
  std::unique_ptr<tavro::TWizardDialog> open(int n) {
    auto d = tavro::DialogPages::Create(n, ctx, nullptr);
    d->show();
    return d;
  }
};

}  // namespace

class SoilDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // One typed value: the soil's parameter and the line of its file.
  void anEditReachesTheSoilAndItsFile() {
    struct Row {
      int dialog;
      const char* soil;
      const char* field;
      const char* typed;
      std::function<double(const TSoil&)> value;
      double expected;
      const char* inFile;
    };
    const Row rows[] = {
        {3, "LoamModel1", "Edit3", "1E-7", [](const TSoil& s) { return s.Alpha[1]; }, 1e-7, "1E-7"},
        {3, "LoamModel1", "Edit5", "5000000", [](const TSoil& s) { return s.LLambda[1]; }, 5e6, "5000000"},
        {3, "Loam", "Edit7", "0.05", [](const TSoil& s) { return s.Wr[1]; }, 0.05, "   0.05\n"},
        {3, "Loam", "Edit8", "25", [](const TSoil& s) { return s.Tref[1]; }, 298.2, "   298.2  "},
        {3, "Loam", "Edit13", "1.7", [](const TSoil& s) { return s.Np1[-1]; }, 1.7, "   1.7    "},
        {4, "Loam", "Edit1", "0.36", [](const TSoil& s) { return s.Ksat[1]; }, 0.36 / 3600, "0.000100"},
        {4, "Loam", "Edit3", "0.5", [](const TSoil& s) { return s.Bk[1]; }, 0.5, "    0.5"},
        {5, "Loam", "Edit1", "2.5", [](const TSoil& s) { return s.Dispersivity[1]; }, 2.5, "2.5"},
        {6, "Loam", "Edit1", "0.9", [](const TSoil& s) { return s.Akh[1]; }, 0.9, "  0.9  "},
        {6, "Loam", "Edit6", "0.35", [](const TSoil& s) { return s.AlbedoMax[1]; }, 0.35, " 0.35 "},
        {7, "Loam", "Edit1", "8.5", [](const TSoil& s) { return s.Aen[1]; }, 8.5, "  8.5 "},
    };
    for (const Row& r : rows) {
      const QString what = QString("%1 %2 %3").arg(r.dialog).arg(r.soil, r.field);
      SoilFixture fx(r.soil);
      const QString before = fx.text();
      auto d = fx.open(r.dialog);
      Type(*d, r.field, r.typed);
      d->nextButton()->click();
      QVERIFY2(!StillOpen(*d), qPrintable(what + ": " + fx.prompts.told.join('|')));
      QVERIFY2(fx.soil().Prepared[1] == false, qPrintable(what));
      QVERIFY2(r.value(fx.soil()) == r.expected, qPrintable(what));
      const QString after = fx.text();
      QVERIFY2(after != before && after.contains(r.inFile), qPrintable(what + "\n" + after));
      QCOMPARE(int(fx.c->DialogBox), r.dialog + 1);
    }
    // d_e stays 1 whatever is typed beside it.
    SoilFixture fx;
    fx.soil().Den[1] = 3;
    auto d = fx.open(7);
    QVERIFY(!Edit(*d, "Edit4")->isEnabled());
    Type(*d, "Edit2", "0.5");
    d->nextButton()->click();
    QCOMPARE(fx.soil().Den[1], 1.0);
  }

  // A wrong value is refused with a message naming it; the dialog stays open and neither
  // the soil nor the case changes.
  void wrongValuesKeepTheDialogOpen() {
    struct Row {
      int dialog;
      const char* soil;
      bool linked;
      const char* field;
      const char* typed;
      const char* message;
    };
    const Row rows[] = {
        {3, "LoamModel1", true, "Edit4", "1", "n must be larger than 1"},
        {3, "LoamModel1", true, "Edit4", "0", "n must be larger than 1"},
        {3, "LoamModel1", false, "Edit4", "0", "n must be larger than 0"},
        {3, "LoamModel1", false, "Edit5", "0", "Λ must be larger than 0"},
        {3, "LoamModel1", false, "Edit3", "-0.01", "α must be larger than 0"},
        {3, "Loam", false, "Edit7", "0.5", "θs must be larger than θr"},
        {3, "Loam", false, "Edit1", "0", "θs must be larger than 0 and at most 1"},
        {3, "Loam", false, "Edit4", "0.9", "n1 must be larger than 1"},
        {3, "Loam", false, "Edit1", "abc", "\"abc\" is not a number"},
        {3, "Loam", false, "Edit9", "../x", "file name without a folder"},
        {4, "Loam", false, "Edit1", "-1", "Ks must be larger than 0"},
        {4, "Loam", false, "Edit3", "0", "\"bk\" value must be larger than 0."},
        {4, "Loam", false, "Edit3", "-0.2", "\"bk\" value must be larger than 0."},
    };
    for (const Row& r : rows) {
      const QString what = QString("%1 %2=%3").arg(r.dialog).arg(r.field, r.typed);
      SoilFixture fx(r.soil);
      fx.c->Linked_m = r.linked ? 1 : 0;
      const QString before = fx.text();
      auto d = fx.open(r.dialog);
      Type(*d, r.field, r.typed);
      d->nextButton()->click();
      QVERIFY2(StillOpen(*d), qPrintable(what));
      QVERIFY2(fx.prompts.told.value(0).contains(r.message),
               qPrintable(what + ": " + fx.prompts.told.join('|')));
      QCOMPARE(fx.text(), before);
      QCOMPARE(int(fx.c->DialogBox), -1);
    }
  }

  // Boxes show the whole shortest text of a value: nothing cut, nothing rounded to 0.
  void boxesShowWholeValues() {
    SoilFixture fx("LoamModel1");
    fx.soil().Alpha[1] = 1e-7;
    fx.soil().Ksat[1] = 7.4074068E-5 / 3600;
    auto r = fx.open(3);
    QCOMPARE(TextOf(*r, "Edit3"), tavro::NumberText(1e-7));
    auto k = fx.open(4);
    QCOMPARE(TextOf(*k, "Edit1"), QString("7.4074068E-5"));
    // Shown per hour without the product's last-digit noise, and read back unchanged.
    fx.soil().Ksat[1] = 0.000289;  // cm/s
    auto k2 = fx.open(4);
    QCOMPARE(TextOf(*k2, "Edit1"), QString("1.0404"));
    // An estimation's result, shown for reading: Ks = 10^log10(Ks) is one bit off.
    fx.soil().Ksat[1] = std::pow(10, std::log10(0.000289));
    auto k3 = fx.open(4);
    static_cast<tavro::TKparams&>(*k3).SetFitMode(2);
    QCOMPARE(TextOf(*k3, "Edit1"), QString("1.0404"));
  }

  // A layer never filled (θs below 0.1) is read from its soil file when it is shown; a
  // layer without a soil asks for one; the first layer keeps what was typed into it.
  void aNeverFilledLayerIsLoaded() {
    for (int dialog : {3, 4, 5, 6, 7}) {
      SoilFixture fx("Loam", 3);
      fx.c->SoilName[2] = "Sand";
      fx.prompts.dataFiles = {fx.library + "/Clay.dat"};
      auto d = fx.open(dialog);
      auto* spin = Child<QSpinBox>(*d, "seLayer");
      QVERIFY(spin->isVisible());
      Type(*d, "Edit2", "0.25");
      spin->setValue(2);
      TSoil sand;
      sand.TakeCaseSettings(*fx.c);
      sand.LoadPropertiesFrom(2, (fx.library + "/Sand.dat").toStdString());
      const auto& s = static_cast<tavro::TSoilParamsDialog&>(*d).editedSoil();
      QCOMPARE(s.Wsat[2], sand.Wsat[2]);
      spin->setValue(3);  // no soil name: the file chooser
      QCOMPARE(fx.prompts.dataFiles.size(), size_t(0));
      d->nextButton()->click();
      QVERIFY2(!StillOpen(*d), qPrintable(fx.prompts.told.join('|')));
      QCOMPARE(fx.c->SoilName[3], std::string("Clay"));
      QCOMPARE(fx.c->SoilName[2], std::string("Sand"));
      QCOMPARE(fx.soil().Wsat[2], sand.Wsat[2]);
      QVERIFY(fx.soil().Wsat[3] > 0.1);
      QVERIFY(fx.text(1).contains("0.25"));
    }
  }

  // Display only: nothing can be edited, the layer can still be changed, the soil stays.
  void displayOnly() {
    SoilFixture fx("Loam", 2);
    fx.c->SoilName[2] = "Sand";
    auto d = std::make_unique<tavro::TSoilDialog>(fx.ctx);
    d->SetShowMode(1);
    d->show();
    const QString before = fx.text();
    for (const char* e : {"Edit1", "Edit2", "Edit7", "Edit8", "Edit9", "Edit10", "Edit12"})
      QVERIFY2(!Edit(*d, e)->isEnabled(), e);
    QVERIFY(!Child<QComboBox>(*d, "cbRF")->isEnabled());
    QVERIFY(Child<QStatusBar>(*d, "StatusBar1")->isVisible());
    auto* spin = Child<QSpinBox>(*d, "seLayer");
    QVERIFY(spin->isEnabled());
    spin->setValue(2);
    QCOMPARE(d->layer(), 2);
    d->nextButton()->click();
    QVERIFY(!StillOpen(*d));
    QCOMPARE(fx.text(), before);
  }

  // With one layer the spinner and its label are hidden and the model list moves up.
  void oneLayerLayout() {
    int top[2] = {};
    for (int layers : {1, 2}) {
      SoilFixture fx("Loam", layers);
      fx.c->SoilName[2] = "Sand";
      auto d = fx.open(3);
      QCOMPARE(Child<QSpinBox>(*d, "seLayer")->isVisible(), layers > 1);
      QCOMPARE(Child<QLabel>(*d, "lblLayer")->isVisible(), layers > 1);
      top[layers - 1] = Child<QComboBox>(*d, "cbRF")->y();
    }
    QVERIFY(top[0] < top[1]);
  }

  // "Load properties of other soil" reads the file chosen, wherever it is.
  void otherSoilIsReadFromTheChosenFile() {
    SoilFixture fx;
    const QString other = fx.dir.path() + "/elsewhere/Other.dat";
    QDir().mkpath(fx.dir.path() + "/elsewhere");
    QFile::copy(fx.library + "/Clay.dat", other);
    fx.prompts.dataFiles = {other};
    auto d = fx.open(3);
    Child<QPushButton>(*d, "btnLoad")->click();
    QCOMPARE(TextOf(*d, "Edit9"), QString("Other"));
    d->nextButton()->click();
    QCOMPARE(fx.c->SoilName[1], std::string("Other"));
    TSoil clay;
    clay.LoadPropertiesFrom(1, other.toStdString());
    QCOMPARE(fx.soil().Wsat[1], clay.Wsat[1]);
    QCOMPARE(fx.soil().Ksat[1], clay.Ksat[1]);
  }

  // In an estimation: the "Fixed" marks go to the case; estimating conductivity with the
  // retention curve forces the van Genuchten-Mualem form on layer 1.
  void estimationMarksAndForcedForm() {
    SoilFixture fx("LoamModel1");
    fx.c->Mode = 2;
    fx.c->IPET_type = 2;
    fx.c->Independent = 0;
    fx.c->WsatFix = 1;
    fx.c->SpFix = 0;
    fx.soil().Sp[1] = 0.8;
    auto d = fx.open(3);
    QVERIFY(fx.prompts.told.value(0).contains("Only van Genuchten"));
    QCOMPARE(Child<QComboBox>(*d, "cbRF")->currentIndex(), 1);
    QVERIFY(!Child<QComboBox>(*d, "cbRF")->isEnabled());
    QVERIFY(!Edit(*d, "Edit5")->isEnabled());
    QVERIFY(!Edit(*d, "Edit12")->isEnabled());  // wetting not estimated here
    QCOMPARE(TextOf(*d, "Edit2"), QString("1"));
    Child<QCheckBox>(*d, "CheckBox1")->setChecked(false);
    Child<QCheckBox>(*d, "CheckBox2")->setChecked(true);
    d->nextButton()->click();
    QCOMPARE(int(fx.c->WsatFix), 0);
    QCOMPARE(int(fx.c->SpFix), 1);
    QCOMPARE(int(fx.soil().RF[1]), 2);

    auto k = fx.open(4);
    QCOMPARE(Child<QComboBox>(*k, "cbKF")->currentIndex(), 2);
    QVERIFY(!Edit(*k, "Edit3")->isEnabled());
    QCOMPARE(TextOf(*k, "Edit3"), tavro::NumberText(fx.soil().Mp1[1]));
    Child<QCheckBox>(*k, "CheckBox2")->setChecked(true);
    k->nextButton()->click();
    QCOMPARE(int(fx.c->AkFix), 1);
    QCOMPARE(fx.soil().Bk[1], fx.soil().Mp1[1]);
  }

  // A layer added in the position dialog gets a soil before the wizard moves on.
  void aLayerWithoutSoilIsAskedFor() {
    SoilFixture fx("Loam", 2);
    auto d = fx.open(3);
    d->nextButton()->click();  // the chooser cancelled
    QVERIFY(StillOpen(*d));
    QVERIFY(fx.c->SoilName[2].empty());
    fx.prompts.dataFiles = {fx.library + "/Sand.dat"};
    d->nextButton()->click();
    QVERIFY(!StillOpen(*d));
    QCOMPARE(fx.c->SoilName[2], std::string("Sand"));
    QVERIFY(fx.soil().Wsat[2] > 0.1);
  }

  // Each figure button writes its figure file from the values as typed and shows it in the
  // figure window.
  void figureButtonsWriteTheirFigures() {
    struct Row {
      int dialog;
      const char* button;
      const char* suffix;
    };
    const Row rows[] = {{3, "btnFigure", "_RetCurve"},     {4, "btnFigure", "_K_Curve"},
                        {6, "btnThermalFigure", "_THC_Curve"}, {6, "btnAlbedoFigure", "_AlbedoCurve"},
                        {7, "btnFigure", "_En_Curve"}};
    for (const Row& r : rows) {
      SoilFixture fx;
      auto d = fx.open(r.dialog);
      Type(*d, "Edit1", r.dialog == 4 ? "2" : "0.42");
      Child<QPushButton>(*d, r.button)->click();
      const QString kvx = QString::fromStdString(fx.c->CaseName) + r.suffix + ".kvx";
      QVERIFY2(QFileInfo::exists(kvx), qPrintable(kvx + ": " + fx.prompts.told.join('|')));
      QVERIFY2(fx.prompts.told.isEmpty(), qPrintable(fx.prompts.told.join('|')));
    }
    SoilFixture fx;
    const QString before = fx.text();
    auto d = fx.open(3);
    Type(*d, "Edit1", "0.42");
    Child<QPushButton>(*d, "btnFigure")->click();
    QCOMPARE(fx.text(), before);
    QVERIFY(ReadText(fx.dir.path() + "/Loam/Loam_swrc.txt").contains("0.42"));
  }

  // Opening a case whose soil file is in neither place asks for one with the file chooser,
  // and the file chosen is the one read.
  void aMissingSoilOfAnOpenedCaseIsAskedFor() {
    Folders f;
    f.writeSettings({});
    const QString caseFile = f.root.path() + "/cases/lost.in";
    WriteCase(caseFile, "a case whose soil went missing");  // names the soil "Loam"
    const QString chosen = f.root.path() + "/elsewhere/Found.dat";
    QDir().mkpath(f.root.path() + "/elsewhere");
    QFile::copy(TAVRO_DATA "/Soils/Sand.dat", chosen);
    auto prompts = std::make_shared<ScriptedPrompts>();
    prompts->dataFiles = {chosen};
    tavro::MainWindowOptions o = TestOptions(f, prompts);
    o.materials = nullptr;  // the program's own soil and plant files
    tavro::MainWindow w(o);
    QVERIFY2(w.OpenCaseFile(caseFile), qPrintable(prompts->told.join('|')));
    QVERIFY2(prompts->told.join("|").contains("Please select file which holds properties of the soil"),
             qPrintable(prompts->told.join("|")));
    QVERIFY(prompts->dataFiles.empty());
    TSoil sand;
    sand.LoadPropertiesFrom(1, chosen.toStdString());
    tavro::Case& c = w.currentCase();
    QCOMPARE(w.dialogContext(c).soil->Wsat[1], sand.Wsat[1]);
  }

  // F2 and the calculator panel convert with the parameters as typed.
  void conversions() {
    SoilFixture fx;
    tavro::TMyMessageDlg value;
    QString answer;
    value.exec = [&](tavro::TMyMessageDlg& v) {
      v.field()->setText(answer);
      return int(QDialog::Accepted);
    };
    fx.ctx.valueDialog = &value;
    tavro::TSoilDialog d(fx.ctx);
    d.show();
    answer = "-1000";
    d.WaterContentOfPressureHead();
    TSoil& s = fx.soil();
    const double theta = s.Water_Content(-1000, s.Tref[1], s.Wsat[1], s.Zeta[1], s.Wr[1], 1, true);
    QCOMPARE(fx.prompts.told.value(0), "Water content = " + tavro::NumberText(theta));
    answer = "0.3";
    d.PressureHeadOfWaterContent();
    QVERIFY(fx.prompts.told.value(1).startsWith("Pressure head = -"));
  }
};

QTEST_MAIN(SoilDialogsTest)
#include "SoilDialogsTest.moc"
