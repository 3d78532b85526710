// The plant dialog: its boxes and the plant file, loading another plant, the figure buttons
// and a walk with Next over the bundled examples that grow a plant.
#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "case/CaseFile.h"
#include "core/Host.h"
#include "dialogs/Plant.h"
#include "figures/FigureWindow.h"
#include "materials/Plant.h"
#include "materials/SoilPlantFiles.h"

using namespace testing;
using tavro::TPlantDialog;

namespace {

// The plant file as saving the case would write it.
QString PlantText(const tavro::Case& c) {
  // A fresh SoilPlantFiles builds the text from the case fields alone on each call, so the tests
  // can compare it before and after a dialog stores its boxes.
  tavro::SoilPlantFiles files;
  return QString::fromStdString(files.PlantText(c));
}

// "Esc" sends the Escape key to the dialog itself; any other text is the object name of a push
// button inside it, which is clicked.
void Press(QDialog& d, const QString& button) {
  if (button == "Esc") QTest::keyClick(&d, Qt::Key_Escape);
  else d.findChild<QPushButton*>(button)->click();
}

// A complete plant file. After split('\n') its value rows sit at indexes 3, 6, 9 and 12, the
// indexes checked in editsReachCaseAndFile. loadsTheChosenPlant saves it back and expects these
// exact bytes, including the spacing and final newline.
const char* const Wheat =
    ">>>>>>>   Properties of Plant (version 2.1) <<<<<<<\n"
    "====  Stress Response Function  ====\n"
    "  Pm50   pm    Po50   po\n"
    "-6100   2.5   -7200\n"
    "====  Root Density Distribution  ====\n"
    "  brt    adrt    bdrt    cdrt    grt   zr0\n"
    "0.5   80   -0.035   7   21   3\n"
    "====  Crop Coefficient  ====\n"
    "  aKc    bKc    cKc\n"
    "0.95   -0.06   0.2\n"
    "====  Leaf Area Index  ====\n"
    "  aLAI   bLAI\n"
    "4.5   -0.025\n";

}  // namespace

class PlantTest : public QObject {
  Q_OBJECT

 private slots:
  // Each box goes to its case value and its place in the plant file; the buttons lead on.
  void editsReachCaseAndFile_data() {
    // Each row gives the way out, the case mode, and the DialogBox value expected afterwards. For
    // example, Next in mode 3 leads to 13, while Next in mode 1 leads to 0.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dialogBox");
    QTest::newRow("Next runs") << "Next" << 1 << 0;
    QTest::newRow("Next to the irrigation") << "Next" << 3 << 13;
    QTest::newRow("Back to the solute") << "Back" << 1 << 10;
    QTest::newRow("Execute runs") << "Execute" << 3 << 0;
    // Escape gives -1, but the loop below still expects every typed value in the case, so this way
    // out stores the boxes too.
    QTest::newRow("window close leaves") << "Esc" << 1 << -1;
  }
  void editsReachCaseAndFile() {
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(int, dialogBox);
    DialogFixture fx;
    fx.c->Mode = mode;
    fx.c->ABC_type = 4;
    TPlantDialog d(fx.ctx);
    QCOMPARE(TextOf(d, "edPm50"), QString("-5000"));
    QCOMPARE(TextOf(d, "edBdrt"), QString("-0.04"));
    QCOMPARE(TextOf(d, "edPlantName"), QString("Default"));
    d.show();
    // Each entry pairs a box with a pointer to a double member of Case. One loop can type every
    // box, and another can read the matching field back through .*.
    const struct {
      const char* box;
      const char* text;
      double tavro::Case::*value;
    } edits[] = {
        {"edPm50", "-4000", &tavro::Case::PM50}, {"edPm", "2.5", &tavro::Case::PM_},
        {"edPo50", "-4300", &tavro::Case::PO50}, {"edZr0", "1.5", &tavro::Case::ZR0},
        {"edBrt", "0.75", &tavro::Case::BRT},    {"edAdrt", "90", &tavro::Case::ADRT},
        {"edBdrt", "-0.03", &tavro::Case::BDRT}, {"edCdrt", "10", &tavro::Case::CDRT},
        {"edAkc", "0.9", &tavro::Case::AKC},     {"edBkc", "-0.05", &tavro::Case::BKC},
        {"edCkc", "0.3", &tavro::Case::CKC},     {"edAi", "4", &tavro::Case::ALAI},
        {"edBi", "-0.03", &tavro::Case::BLAI},   {"edCumTrIni", "12.5", &tavro::Case::CumTr_ini},
    };
    for (const auto& e : edits) Type(d, e.box, e.text);
    Type(d, "edPlantName", "Maize2");
    Press(d, button);
    QVERIFY(!d.isVisible());
    QCOMPARE(int(fx.c->DialogBox), dialogBox);
    for (const auto& e : edits) QCOMPARE((*fx.c).*e.value, QString(e.text).toDouble());
    QCOMPARE(fx.c->PlantName, std::string("Maize2"));
    const QStringList lines = PlantText(*fx.c).split('\n');
    QCOMPARE(lines.value(3), QString("-4000   2.5   -4300"));
    // The fifth value, 20, has no box and comes from the case as it was. The typed edZr0 value 1.5
    // is written last in this row, after grt.
    QCOMPARE(lines.value(6), QString("0.75   90   -0.03   10   20   1.5"));
    QCOMPARE(lines.value(9), QString("0.9   -0.05   0.3"));
    QCOMPARE(lines.value(12), QString("4   -0.03"));
    // Shown again, the dialog shows what it stored.
    TPlantDialog again(fx.ctx);
    QCOMPARE(TextOf(again, "edCumTrIni"), QString("12.5"));
  }

  // A box without a number, or a name that is no file name, is refused by name and the
  // dialog stays open with the case as it was.
  void badValueKeepsItOpen_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    // Each row gives the box, the bad text, and a piece of the message that must name that box.
    QTest::newRow("matric head") << "edPm50" << "dry" << "ψm50";
    QTest::newRow("initial transpiration") << "edCumTrIni" << "" << "initial ΣTr";
    QTest::newRow("name with a folder") << "edPlantName" << "../Maize" << "Name of this plant";
  }
  void badValueKeepsItOpen() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, named);
    DialogFixture fx;
    fx.c->ABC_type = 4;
    TPlantDialog d(fx.ctx);
    d.show();
    // A valid edit is typed before the bad one. AKC still equal to its default 1.0 afterwards
    // shows that no box is stored while any box is refused.
    Type(d, "edAkc", "0.7");
    Edit(d, qPrintable(box))->setText(text);
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(fx.prompts.told.size(), 1);
    QVERIFY2(fx.prompts.told[0].contains(named), qPrintable(fx.prompts.told[0]));
    // Focus moves to the box that was refused.
    QCOMPARE(d.focusWidget(), Edit(d, qPrintable(box)));
    QCOMPARE(fx.c->AKC, 1.0);
    QCOMPARE(fx.c->PlantName, std::string("Default"));
  }

  // The chosen file itself is read, wherever it is; every box and the name follow it.
  void loadsTheChosenPlant() {
    QTemporaryDir dir;
    // The file lies in a folder that is neither under ExeDir nor BaseDir, so the dialog must read
    // the path the chooser returned.
    WriteText(dir.path() + "/elsewhere/Wheat.dat", Wheat);
    DialogFixture fx;
    fx.c->ABC_type = 4;
    fx.c->ExeDir = (dir.path() + "/exe").toStdString();
    fx.c->BaseDir = (dir.path() + "/case").toStdString();
    // CumTr_ini is not in the plant file, so its box must still show this 8 after loading.
    fx.c->CumTr_ini = 8;
    fx.prompts.dataFiles = {dir.path() + "/elsewhere/Wheat.dat"};
    TPlantDialog d(fx.ctx);
    d.show();
    Type(d, "edPm50", "-1");  // replaced by the file
    Child<QPushButton>(d, "bbOpen")->click();
    QCOMPARE(fx.prompts.told, QStringList{"Please select file containing plant properties."});
    // The chooser is offered the PlantProperties folder under ExeDir as its starting place.
    QCOMPARE(fx.prompts.offered, QStringList{dir.path() + "/exe/PlantProperties"});
    // These values follow the box order, so zr0 (3) comes fourth, although the file writes it last
    // in the root row.
    const QStringList expected = {"-6100", "2.5", "-7200", "3", "0.5", "80", "-0.035",
                                  "7", "0.95", "-0.06", "0.2", "4.5", "-0.025", "8"};
    const char* boxes[] = {"edPm50", "edPm", "edPo50", "edZr0", "edBrt", "edAdrt", "edBdrt",
                           "edCdrt", "edAkc", "edBkc", "edCkc", "edAi", "edBi", "edCumTrIni"};
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(TextOf(d, boxes[i]), expected[i]);
    // The plant name comes from the file name without its folder and extension.
    QCOMPARE(TextOf(d, "edPlantName"), QString("Wheat"));
    d.nextButton()->click();
    QCOMPARE(fx.c->PlantName, std::string("Wheat"));
    // GRT has no box; 21 can only come from the file read through bbOpen.
    QCOMPARE(fx.c->GRT, 21.0);
    QCOMPARE(PlantText(*fx.c), QString(Wheat));
  }

  // Cancelling the chooser, or a file that is no plant file, leaves the plant as it was.
  void failedLoadKeepsThePlant_data() {
    QTest::addColumn<QString>("file");
    // An empty name scripts a cancelled chooser.
    QTest::newRow("cancelled") << "";
    QTest::newRow("not a plant file") << "broken.dat";
  }
  void failedLoadKeepsThePlant() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    WriteText(dir.path() + "/broken.dat", "just a note\n");
    DialogFixture fx;
    fx.c->ABC_type = 4;
    fx.prompts.dataFiles = {file.isEmpty() ? QString() : dir.path() + "/" + file};
    const QString before = PlantText(*fx.c);
    TPlantDialog d(fx.ctx);
    d.show();
    Type(d, "edBrt", "2");
    Child<QPushButton>(d, "bbOpen")->click();
    // A cancel leaves only the request to choose a file. A broken file adds one more message about
    // it.
    QCOMPARE(fx.prompts.told.size(), file.isEmpty() ? 1 : 2);  // the file's fault is told
    QCOMPARE(TextOf(d, "edBrt"), QString("2"));
    QCOMPARE(TextOf(d, "edPlantName"), QString("Default"));
    d.nextButton()->click();
    QCOMPARE(fx.c->PlantName, std::string("Default"));
    // The only change is brt typed as 2. In the written file, the default root row "1   35"
    // becomes "2   35", and everything else matches the text saved before.
    QCOMPARE(PlantText(*fx.c), QString(before).replace("\n1   35", "\n2   35"));
  }

  // A figure button stores the boxes first: the figure file holds the value being edited.
  void figureShowsEditedValues_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("suffix");
    // Each row gives the button, a box that feeds its figure, and the suffix of the .kvx file it
    // writes. Root depth and leaf area share one file.
    QTest::newRow("reduction") << "bbRF" << "edPm50" << "_reduction_function";
    QTest::newRow("root density") << "bbRD" << "edBrt" << "_root_density_distribution";
    QTest::newRow("root depth") << "bbRDvsCumTr" << "edAdrt" << "_root_depth&LAI";
    QTest::newRow("leaf area") << "bbLAI" << "edAi" << "_root_depth&LAI";
    QTest::newRow("crop coefficient") << "bbKc" << "edAkc" << "_crop_coefficient";
  }
  void figureShowsEditedValues() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    DialogFixture fx;
    fx.c->ABC_type = 4;
    fx.c->BaseDir = dir.path().toStdString();
    // The figure file is named CaseName + suffix + ".kvx", so it lands in the temporary folder.
    fx.c->CaseName = (dir.path() + "/crop").toStdString();
    fx.c->IniFileName = (dir.path() + "/settings.ini").toStdString();
    TPlantDialog d(fx.ctx);
    d.show();
    // An unusual value, so finding it in the figure file proves the box was stored before drawing.
    Type(d, qPrintable(box), "3.2109");
    Child<QPushButton>(d, qPrintable(button))->click();
    QVERIFY2(fx.prompts.told.isEmpty(), qPrintable(fx.prompts.told.join('\n')));
    const QString kvx = ReadText(dir.path() + "/crop" + suffix + ".kvx");
    QVERIFY2(kvx.contains("3.2109"), qPrintable(kvx));
    // The figure window is created as a child of the dialog, and the dialog itself stays open.
    QVERIFY(d.findChild<tavro::TFigureWindow*>());
    QVERIFY(StillOpen(d));
    // A box without a number makes no figure.
    QFile::remove(dir.path() + "/crop" + suffix + ".kvx");
    Type(d, qPrintable(box), "x");
    Child<QPushButton>(d, qPrintable(button))->click();
    QCOMPARE(fx.prompts.told.size(), 1);
    QVERIFY(!QFile::exists(dir.path() + "/crop" + suffix + ".kvx"));
  }

  // Next alone leaves the plant of every bundled example that grows one as it was.
  void nextKeepsEveryExamplePlant() {
    // Only the bundled *.in examples in the data folder are walked.
    QDirIterator it(TAVRO_DATA "/Examples", {"*.in"});
    int withPlant = 0;
    while (it.hasNext()) {
      const QString file = it.next();
      auto c = std::make_unique<tavro::Case>();
      c->ExeDir = TAVRO_DATA;
      c->SetDefaultValues();
      tavro::SilentHost host;
      tavro::SoilPlantFiles materials;
      // Each example is loaded into its own case and materials. SilentHost keeps loading from
      // prompting.
      tavro::LoadInformations(*c, file.toStdString(), host, materials);
      // Examples with ABC_type below 4 have no plant and are skipped.
      if (c->ABC_type < 4) continue;
      ++withPlant;
      const std::string before = materials.PlantText(*c);
      const std::string name = c->PlantName;
      ScriptedPrompts prompts;
      tavro::LanguageFile language;
      tavro::DialogContext ctx{*c, prompts, language};
      TPlantDialog d(ctx);
      d.show();
      d.nextButton()->click();
      QVERIFY2(!d.isVisible(), qPrintable(file));
      QCOMPARE(c->PlantName, name);
      QCOMPARE(materials.PlantText(*c), before);
    }
    // At least three examples must grow a plant, so the walk cannot pass by skipping them all.
    QVERIFY(withPlant >= 3);
  }
};

QTEST_MAIN(PlantTest)
#include "PlantTest.moc"
