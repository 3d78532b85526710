// The atmospheric-boundary dialog and its climatic table.
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "dialogs/AtmosBC.h"

using namespace testing;
using tavro::TAtmosBC;

namespace {

// Three data rows below one header line. The middle row has "---" for humidity and a quoted eighth
// field, which the other two rows lack. The table tests check that both come back unchanged after
// a save.
const QString Climate =
    "\"time(h)\",\"wind(m/s)\",\"T(C)\",\"RH(%)\",\"rain(mm)\",\"Rs(MJ/m2/h)\",\"date\",\"remark\"\n"
    "0, 1.86, 13.94, 76.9, 0.0, 0.000, 26/06/01\n"
    "1, 1.88, 12.55, ---, 0.5, 1, 26/06/01, \"light rain\"\n"
    "2, 1.26, 12.29, 82.9, 0.0, 0.25, 26/06/01\n";

// Child calls qFatal when no control has the name, so a misspelt name stops the whole run instead
// of failing one row.
bool Enabled(const QWidget& d, const char* name) { return Child<QWidget>(d, name)->isEnabled(); }

}  // namespace

class AtmosBCTest : public QObject {
  Q_OBJECT

 private slots:
  // The temperature field shows the variable it is stored into, to a tenth of a degree
  // (0 degC too), and only the fields the type uses are read.
  void temperatureFieldAndItsVariable_data() {
    // abc is the ABC_type stored before the dialog opens, and shown is the text Edit2 starts with.
    // typed is what the user enters ("" leaves the field alone), and tIni and tAir are the
    // expected kelvin values after Next.
    QTest::addColumn<int>("abc");
    QTest::addColumn<bool>("heat");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("tIni");
    QTest::addColumn<double>("tAir");
    // TIni 273.2 K (0 degC), TAir 283.2 K (10 degC) before.
    QTest::newRow("1: 0 degC, left alone") << 1 << false << "0.0" << "" << 273.2 << 283.2;
    // Type 1 moves both variables: 5 + 273.2 gives 278.2 for TIni and TAir alike.
    QTest::newRow("1: air follows the soil") << 1 << false << "0.0" << "5" << 278.2 << 278.2;
    // Type 2 shows TAir: 283.2 - 273.2 is "10.0". Typing 12 gives 285.2 for TAir, and TIni stays
    // 273.2.
    QTest::newRow("2: the air temperature") << 2 << false << "10.0" << "12" << 273.2 << 285.2;
    // With heat, the typed 12 degC also becomes the starting soil temperature, so TIni becomes
    // 285.2 as well.
    QTest::newRow("2 with heat: the soil starts there") << 2 << true << "10.0" << "12" << 285.2 << 285.2;
    // Nothing is typed, so both variables keep their stored values.
    QTest::newRow("3: the air temperature") << 3 << false << "10.0" << "" << 273.2 << 283.2;
    // Type 4 with heat shows and stores TIni: -2.5 + 273.2 gives 270.7, and TAir stays 283.2.
    QTest::newRow("4 with heat: the soil") << 4 << true << "0.0" << "-2.5" << 270.7 << 283.2;
  }
  void temperatureFieldAndItsVariable() {
    QFETCH(int, abc);
    QFETCH(bool, heat);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, tIni);
    QFETCH(double, tAir);
    DialogFixture fx;
    // ABC_type is stored as std::int8_t, so the int from the data column is narrowed explicitly.
    fx.c->ABC_type = std::int8_t(abc);
    fx.c->Heat = heat;
    fx.c->TIni = 273.2;
    fx.c->TAir = 283.2;
    // A file is already set, so no row makes the dialog prompt for one.
    fx.c->FL_Clmtc_Con = "/cases/weather.csv";
    TAtmosBC d(fx.ctx);
    QCOMPARE(TextOf(d, "Edit2"), shown);
    if (!typed.isEmpty()) Type(d, "Edit2", typed);
    // "not read" is not a number. Had the disabled field been read, Next would refuse it and leave
    // the dialog open, which the QVERIFY2 below reports with the messages.
    if (!heat) Type(d, "Edit5", "not read");  // disabled without heat
    d.show();
    d.nextButton()->click();
    QVERIFY2(!d.isVisible(), qPrintable(fx.prompts.told.join('\n')));
    QCOMPARE(fx.c->TIni, tIni);
    QCOMPARE(fx.c->TAir, tAir);
    // In every row, Next leaves DialogBox at 10.
    QCOMPARE(int(fx.c->DialogBox), 10);
  }

  // Which controls each type uses.
  void enabledControlsPerType_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("enabled");  // RA, humidity, mulch, file, table, start row
    QTest::newRow("non-evaporative") << 0 << "000000";
    QTest::newRow("constant") << 1 << "110000";
    QTest::newRow("cumulative evaporation") << 2 << "000100";
    QTest::newRow("climatic data") << 3 << "001111";
    QTest::newRow("potential transpiration") << 4 << "000101";
  }
  void enabledControlsPerType() {
    QFETCH(int, item);
    QFETCH(QString, enabled);
    DialogFixture fx;
    // Heat is on so that choosing climatic data is not refused. A file is set so that item has one
    // to show.
    fx.c->Heat = true;
    fx.c->FL_Clmtc_Con = "/cases/weather.csv";
    TAtmosBC d(fx.ctx);
    Choose(d, "cbABC", item);
    QString got;
    for (const char* n : {"Edit1", "Edit3", "Edit6", "BitBtn2", "BitBtn3", "seLoadingStart"})
      got += Enabled(d, n) ? '1' : '0';
    QCOMPARE(got, enabled);
    // The combo box still holds the chosen item after any prompt the choice caused.
    QCOMPARE(int(Child<QComboBox>(d, "cbABC")->currentIndex()), item);
  }

  // Stored ABC_type 2 is list item 1, the constant condition.
  void constantConditionStoresItsValues() {
    DialogFixture fx;
    fx.c->ABC_type = 2;
    fx.c->RA = 5;
    fx.c->RHAir = 0.4;
    TAtmosBC d(fx.ctx);
    QCOMPARE(TextOf(d, "Edit1"), QString("5"));
    // RHAir is stored as a fraction and shown as a percentage: 0.4 shows as "40".
    QCOMPARE(TextOf(d, "Edit3"), QString("40"));
    Type(d, "Edit1", "7.5");
    Type(d, "Edit3", "55");
    d.show();
    // Back stores the fields just as Next does, and sets DialogBox to 8.
    d.backButton()->click();
    QCOMPARE(fx.c->RA, 7.5);
    // The typed percentage is stored as a fraction again: "55" becomes 0.55.
    QCOMPARE(fx.c->RHAir, 0.55);
    QCOMPARE(int(fx.c->DialogBox), 8);
  }

  // An estimation: the experiment sets the surface; the two-stage method keeps its
  // evaporation file.
  void theExperimentSetsTheSurface_data() {
    // ipet is the experiment's IPET_type, and abc is the ABC_type the dialog must end with.
    QTest::addColumn<int>("ipet");
    QTest::addColumn<int>("abc");
    QTest::addColumn<bool>("fileKept");
    // A two-stage experiment sets type 2 and keeps the evaporation file; the multistep outflow
    // sets type 1 and drops it.
    QTest::newRow("two-stage") << 1 << 2 << true;
    QTest::newRow("multistep outflow") << 2 << 1 << false;
  }
  void theExperimentSetsTheSurface() {
    QFETCH(int, ipet);
    QFETCH(int, abc);
    QFETCH(bool, fileKept);
    DialogFixture fx;
    // Mode 2 is the inverse estimation: the general dialog stores Mode as the list index plus one.
    fx.c->Mode = 2;
    fx.c->IPET_type = std::int8_t(ipet);
    fx.c->ABC_type = 4;
    fx.c->FL_Clmtc_Con = "/cases/evaporation.csv";
    fx.c->Heat = true;
    TAtmosBC d(fx.ctx);
    QCOMPARE(Child<QComboBox>(d, "cbABC")->currentIndex(), abc - 1);
    // Typing 21 degC in Edit2 also fills Edit5, the lower boundary temperature.
    Type(d, "Edit2", "21");  // the sample's bottom follows the temperature of the rest
    QCOMPARE(TextOf(d, "Edit5"), QString("21"));
    d.show();
    d.executeButton()->click();
    QCOMPARE(int(fx.c->ABC_type), abc);
    QCOMPARE(fx.c->FL_Clmtc_Con.empty(), !fileKept);
    // 21 + 273.2 gives TBot 294.2 kelvin after Execute.
    QCOMPARE(fx.c->TBot, 294.2);
  }

  // Leaving the climatic data forgets the file; coming back asks for one at once. Without
  // heat the climatic type is told to need it.
  void switchingTypesAndTheFile() {
    DialogFixture fx;
    fx.c->Heat = true;
    fx.c->ABC_type = 4;
    fx.c->FL_Clmtc_Con = "/cases/weather.csv";
    // One scripted answer covers the single file prompt that coming back to climatic data causes.
    fx.prompts.dataFiles = {"/cases/other.csv"};
    TAtmosBC d(fx.ctx);
    QCOMPARE(TextOf(d, "Edit4"), QString("weather.csv"));
    Choose(d, "cbABC", 0);
    QCOMPARE(TextOf(d, "Edit4"), QString());
    Choose(d, "cbABC", 3);
    // One prompt is recorded; offered holds the name passed as the current choice.
    QCOMPARE(fx.prompts.offered.size(), 1);
    QCOMPARE(TextOf(d, "Edit4"), QString("other.csv"));
    d.show();
    d.nextButton()->click();
    QCOMPARE(fx.c->FL_Clmtc_Con, std::string("/cases/other.csv"));

    // This second fixture never sets Heat. Choosing climatic data only tells the message, and no
    // file prompt is recorded in told.
    DialogFixture cold;
    cold.c->FL_Clmtc_Con = "/cases/weather.csv";
    TAtmosBC e(cold.ctx);
    Choose(e, "cbABC", 3);
    QCOMPARE(cold.prompts.told, QStringList{"This option is not valid unless heat movement is simulated."});
  }

  void heatLowerBoundary() {
    DialogFixture fx;
    fx.c->Heat = true;
    // H_L_BC_type 1 is list item 0 of CBlbc, whose temperature field shows TBot: 288.2 - 273.2
    // gives "15.0".
    fx.c->H_L_BC_type = 1;
    fx.c->TBot = 288.2;
    TAtmosBC d(fx.ctx);
    QCOMPARE(TextOf(d, "Edit5"), QString("15.0"));
    // Item 1 of the lower boundary list disables the temperature field, and item 0 enables it
    // again.
    Choose(d, "CBlbc", 1);
    QVERIFY(!Enabled(d, "Edit5"));
    Choose(d, "CBlbc", 0);
    Type(d, "Edit5", "0");
    d.show();
    d.nextButton()->click();
    QCOMPARE(int(fx.c->H_L_BC_type), 1);
    // Typing "0" degC is stored as 0 + 273.2, giving 273.2 K.
    QCOMPARE(fx.c->TBot, 273.2);
  }

  // The table shows the file from its start row with each line's number; Save keeps the
  // lines above it and every column, and refuses a bad number with the table open.
  void climaticTableKeepsTheFile() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/weather.csv";
    WriteText(file, Climate);
    DialogFixture fx;
    fx.c->Heat = true;
    fx.c->ABC_type = 4;
    // Start row 2 is the first data line below the header.
    fx.c->LoadingStartRow = 2;
    fx.c->FL_Clmtc_Con = file.toStdString();
    TAtmosBC d(fx.ctx);
    QStringList shown, toldInTable;
    // exec stands in for the modal loop, so the lambda drives the table and its return value is
    // taken as the table's result.
    d.exec = [&](QDialog& dialog) {
      auto& t = static_cast<tavro::TClimaticTable&>(dialog);
      QTableWidget* g = t.grid();
      for (int col = 0; col < g->columnCount(); ++col) shown << g->item(1, col)->text();
      // The grid has 5 rows and 9 columns: the line number plus the eight header fields.
      shown << QString::number(g->rowCount()) << QString::number(g->columnCount());
      // "0.5x" is not a number, so the first Save must refuse it. The message names grid row 2 as
      // "Row 3", and the table stays open.
      g->item(2, 6)->setText("0.5x");
      t.saveButton()->click();
      // told is copied after the refused save, before the second save can add anything.
      toldInTable = fx.prompts.told;
      g->item(2, 6)->setText("0.5");
      g->item(3, 1)->setText("3");  // a row added in a blank one
      for (int col : {2, 3, 4, 5, 6}) g->item(3, col)->setText("1");
      t.saveButton()->click();
      return t.result();
    };
    Child<QPushButton>(d, "BitBtn3")->click();
    QCOMPARE(shown, (QStringList{"   3", "1", "1.88", "12.55", "---", "0.5", "1", "26/06/01",
                                 "light rain", "5", "9"}));
    QCOMPARE(toldInTable.size(), 1);
    QVERIFY(toldInTable[0].startsWith("Row 3"));
    const QStringList lines = ReadText(file).split('\n');
    // The header line is written back as it was.
    QCOMPARE(lines.value(0), Climate.split('\n').value(0));
    // The "---" value and the quoted remark keep their exact text, quotes included.
    QCOMPARE(lines.value(2), QString("1, 1.88, 12.55, ---, 0.5, 1, 26/06/01, \"light rain\""));
    // Only the edited field changes: 0.25 becomes the typed "0.5", and the row stays at seven
    // fields.
    QCOMPARE(lines.value(3), QString("2, 1.26, 12.29, 82.9, 0.0, 0.5, 26/06/01"));
    QCOMPARE(lines.value(4), QString("3, 1, 1, 1, 1, 1"));
  }

  void climaticTableRefusesTheBundledExamples() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/Examples/weather.csv";
    WriteText(file, Climate);
    DialogFixture fx;
    // ExeDir is the temporary folder, so the file under its Examples folder counts as a shipped
    // example and Save must refuse it.
    fx.c->ExeDir = dir.path().toStdString();
    fx.c->Heat = true;
    fx.c->ABC_type = 4;
    fx.c->FL_Clmtc_Con = file.toStdString();
    TAtmosBC d(fx.ctx);
    d.exec = [&](QDialog& dialog) {
      auto& t = static_cast<tavro::TClimaticTable&>(dialog);
      t.grid()->item(0, 2)->setText("9");
      t.saveButton()->click();
      return t.result();
    };
    Child<QPushButton>(d, "BitBtn3")->click();
    QCOMPARE(fx.prompts.told.size(), 1);
    QVERIFY(fx.prompts.told[0].contains("can not be overwritten"));
    // The refused save leaves the file byte for byte as written.
    QCOMPARE(ReadText(file), Climate);
  }

  // A table saved unchanged but for a remark runs exactly as the file it replaced.
  void savingTheTableChangesNoResult() {
    QTemporaryDir dir;
    // The example case, its climate file and the soil files are copied, so the run and the save
    // touch only the temporary folder.
    for (const char* f : {"BareSoilEvaporation.in", "Climate30d.csv"})
      QVERIFY(QFile::copy(TAVRO_DATA "/Examples/" + QString(f), dir.path() + "/" + f));
    for (const QFileInfo& f : QDir(TAVRO_DATA "/Soils").entryInfoList(QDir::Files))
      QFile::copy(f.filePath(), dir.path() + "/" + f.fileName());
    const QString in = dir.path() + "/BareSoilEvaporation.in";
    auto run = [&] {
      QProcess p;
      p.start(TAVRO_CLI, {"run", in});
      if (!p.waitForFinished(120000) || p.exitCode() != 0) qWarning() << p.readAllStandardError();
      return ReadText(dir.path() + "/BareSoilEvaporation_flux.csv") +
             ReadText(dir.path() + "/BareSoilEvaporation_profile.csv");
    };
    const QString before = run();
    // A run that wrote next to nothing could compare equal to an empty second run, so some output
    // is required first.
    QVERIFY(before.size() > 100);

    DialogFixture fx;
    fx.c->Heat = true;
    fx.c->ABC_type = 4;
    fx.c->LoadingStartRow = 2;
    fx.c->FL_Clmtc_Con = (dir.path() + "/Climate30d.csv").toStdString();
    TAtmosBC d(fx.ctx);
    d.exec = [&](QDialog& dialog) {
      auto& t = static_cast<tavro::TClimaticTable&>(dialog);
      // Column 8 is the remark field of grid row 0, the one field the solver is expected to
      // ignore.
      t.grid()->item(0, 8)->setText("edited");
      t.saveButton()->click();
      return t.result();
    };
    Child<QPushButton>(d, "BitBtn3")->click();
    QVERIFY(ReadText(dir.path() + "/Climate30d.csv").contains("26/06/01, edited"));
    // The flux and profile outputs after the save must equal those before it.
    QCOMPARE(run(), before);
  }
};

QTEST_MAIN(AtmosBCTest)
#include "AtmosBCTest.moc"
