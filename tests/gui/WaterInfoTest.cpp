// The water-flow dialog, its numerical detail and the table editor of series files.
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "dialogs/Table.h"
#include "dialogs/WaterInfo.h"

using namespace testing;
using tavro::TWaterInfo;

class WaterInfoTest : public QObject {
  Q_OBJECT

 private slots:
  // An estimation: the experiment fixes the conditions.
  void theExperimentFixesTheConditions_data() {
    // The inputs are Mode 2, the given IPET_type, and deliberately conflicting conditions: IC_type
    // 2, upper condition 3 with flux 5, and lower condition 2. After Next, the expected columns
    // give what the experiment type forces.
    QTest::addColumn<int>("ipet");
    QTest::addColumn<int>("icType");
    QTest::addColumn<bool>("drying");
    QTest::addColumn<int>("lbcType");
    QTest::addColumn<bool>("icListEnabled");
    QTest::newRow("upward infiltration") << 5 << 1 << false << 1 << false;
    // Only type 6 leaves the initial-condition list enabled and keeps IC_type 2.
    QTest::newRow("type 6 keeps its initial condition") << 6 << 2 << true << 1 << true;
    QTest::newRow("multistep outflow") << 2 << 3 << true << 2 << false;
    QTest::newRow("evaporation with tensiometers") << 4 << 3 << true << 3 << false;
  }
  void theExperimentFixesTheConditions() {
    QFETCH(int, ipet);
    QFETCH(int, icType);
    QFETCH(bool, drying);
    QFETCH(int, lbcType);
    QFETCH(bool, icListEnabled);
    DialogFixture fx;
    fx.c->Mode = 2;
    fx.c->IPET_type = std::int8_t(ipet);
    fx.c->IC_type = 2;
    fx.c->U_BC_type = 3;
    fx.c->QL_top = 5;
    fx.c->L_BC_type = 2;
    TWaterInfo d(fx.ctx);
    // The upper and lower condition lists and RadioButton1 are locked for every experiment type.
    // The upper flux field is reset to 0.
    QCOMPARE(Child<QComboBox>(d, "cbIC")->isEnabled(), icListEnabled);
    QVERIFY(!Child<QComboBox>(d, "CBubc")->isEnabled());
    QVERIFY(!Child<QComboBox>(d, "CBlbc")->isEnabled());
    QVERIFY(!Child<QRadioButton>(d, "RadioButton1")->isEnabled());
    QCOMPARE(TextOf(d, "edUBflux"), QString("0"));
    if (ipet == 5) QCOMPARE(TextOf(d, "Edit3"), QString("0.1"));
    d.show();
    d.nextButton()->click();
    // If the dialog stays open, the messages it told the user are printed to explain why.
    QVERIFY2(!d.isVisible(), qPrintable(fx.prompts.told.join('\n')));
    QCOMPARE(int(fx.c->IC_type), icType);
    QCOMPARE(fx.c->IniDrying, drying);
    QCOMPARE(int(fx.c->U_BC_type), 1);
    QCOMPARE(fx.c->QL_top, 0.0);
    QCOMPARE(int(fx.c->L_BC_type), lbcType);
    // Proceeding with Next records dialog 9 as the next step. The upper condition is forced to
    // type 1 with zero flux.
    QCOMPARE(int(fx.c->DialogBox), 9);
  }

  // What each condition stores, with its unit conversion.
  void conditionsAndTheirValues() {
    DialogFixture fx;
    // T_unit is seconds per time unit, so the filter is shown per hour: 0.001 1/s × 3600 = 3.6
    // 1/h.
    fx.c->T_unit = 3600;
    fx.c->SMHD = "h";
    fx.c->HC_filter = 0.001;  // 1/s
    fx.c->L_BC_type = 1;
    TWaterInfo d(fx.ctx);
    QCOMPARE(TextOf(d, "Edit4"), QString("3.6"));
    QCOMPARE(Child<QLabel>(d, "Label10")->text(), QString("1/h"));
    // List indices are one below the stored types: item 1 of cbIC gives IC_type 2, and item 1 of
    // CBubc gives U_BC_type 2, a ponding head in cm.
    Choose(d, "cbIC", 1);
    QCOMPARE(Child<QLabel>(d, "Label2")->text(), QString("Initial pressure head ="));
    Type(d, "Edit1", "-150");
    Choose(d, "CBubc", 1);
    QCOMPARE(Child<QLabel>(d, "Label5")->text(), QString("cm"));
    Type(d, "edUBflux", "2.5");
    Type(d, "Edit3", "-60");
    Type(d, "Edit4", "7.2");
    Child<QRadioButton>(d, "RadioButton2")->setChecked(true);
    d.show();
    // Back still stores the entries, converting the filter back: 7.2 / 3600 = 0.002 1/s. It
    // records dialog 7 and clears GoAhead.
    d.backButton()->click();
    QCOMPARE(int(fx.c->IC_type), 2);
    QCOMPARE(fx.c->P_ini, -150.0);
    QCOMPARE(int(fx.c->U_BC_type), 2);
    QCOMPARE(fx.c->HPond, 2.5);
    QCOMPARE(fx.c->P_bot, -60.0);
    // The displayed value converted back divides evenly, so an exact compare holds.
    QCOMPARE(fx.c->HC_filter, 0.002);
    QVERIFY(!fx.c->IniDrying);
    QCOMPARE(int(fx.c->DialogBox), 7);
    QVERIFY(!fx.c->GoAhead);
  }

  // With heat transport on, the filter field is hidden. Execute stores a zero filter and records
  // dialog 0.
  void withHeatThereIsNoFilter() {
    DialogFixture fx;
    fx.c->Heat = true;
    fx.c->L_BC_type = 1;
    TWaterInfo d(fx.ctx);
    d.show();
    QVERIFY(!Edit(d, "Edit4")->isVisible());
    d.executeButton()->click();
    QCOMPARE(fx.c->HC_filter, 0.0);
    QCOMPARE(int(fx.c->DialogBox), 0);
  }

  // Automatic irrigation belongs to a surface flux from a series or the weather, and is
  // triggered at an observation point that exists.
  void automaticIrrigation_data() {
    QTest::addColumn<int>("ubcItem");
    QTest::addColumn<int>("obsPtIrg");
    QTest::addColumn<double>("qlTop");
    QTest::newRow("atmospheric") << 3 << 2 << 0.2;
    QTest::newRow("constant flux keeps its own") << 0 << 0 << 0.7;
  }
  void automaticIrrigation() {
    QFETCH(int, ubcItem);
    QFETCH(int, obsPtIrg);
    QFETCH(double, qlTop);
    DialogFixture fx;
    fx.c->NumObs = 2;
    fx.c->U_BC_type = 4;
    fx.c->ObsPtIrg = 1;
    fx.c->QL_top = 0.5;
    TWaterInfo d(fx.ctx);
    QVERIFY(Child<QCheckBox>(d, "chkAutoIrg")->isChecked());
    QCOMPARE(TextOf(d, "edIrgIntensity"), QString("0.5"));
    QCOMPARE(Child<QSpinBox>(d, "seObsPt")->maximum(), 2);
    Child<QSpinBox>(d, "seObsPt")->setValue(2);
    // The suffix follows the chosen observation point, "nd" for 2.
    QCOMPARE(Child<QLabel>(d, "lblSuffix")->text(), QString("nd"));
    Type(d, "edIrgIntensity", "0.2");
    Choose(d, "CBubc", ubcItem);
    // Irrigation can be ticked only for items 2 and up. On a constant flux it is dropped: ObsPtIrg
    // 0, and QL_top takes the typed flux 0.7 instead of the intensity.
    QCOMPARE(Child<QCheckBox>(d, "chkAutoIrg")->isEnabled(), ubcItem >= 2);
    if (ubcItem == 0) Type(d, "edUBflux", "0.7");
    d.show();
    d.nextButton()->click();
    QCOMPARE(int(fx.c->ObsPtIrg), obsPtIrg);
    QCOMPARE(fx.c->QL_top, qlTop);
  }

  void aFluxSeriesWithoutAFileIsChosenAtOnce() {
    QTemporaryDir dir;
    DialogFixture fx;
    fx.c->BaseDir = dir.path().toStdString();
    fx.prompts.dataFiles = {dir.path() + "/data/outflow.csv"};
    TWaterInfo d(fx.ctx);
    // Item 4 of the lower list is a flux series. With no file set, choosing it tells the user once
    // and offers one file choice straight away.
    Choose(d, "CBlbc", 4);
    QCOMPARE(fx.prompts.told, QStringList{"Please select file which contain time evolution of lower boundary flux."});
    QCOMPARE(fx.prompts.offered.size(), 1);
    // The chosen file is shown relative to BaseDir but stored as an absolute path, with L_BC_type
    // 5.
    QCOMPARE(TextOf(d, "Edit3"), QString("data/outflow.csv"));
    d.show();
    d.nextButton()->click();
    QCOMPARE(QString::fromStdString(fx.c->FL_Outflow), dir.path() + "/data/outflow.csv");
    QCOMPARE(int(fx.c->L_BC_type), 5);
  }

  // A non-number leaves the dialog open with focus on the bad field. Nothing is stored, not even
  // the fields that were valid.
  void notANumberKeepsTheDialogOpen() {
    DialogFixture fx;
    const tavro::CaseSettings before = fx.c->settings();
    TWaterInfo d(fx.ctx);
    d.show();
    Type(d, "Edit1", "0.3x");
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(d.focusWidget(), Edit(d, "Edit1"));
    QVERIFY(fx.c->settings() == before);
  }

  void numericalDetail_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << "btnOK" << true;
    QTest::newRow("Cancel") << "btnCancel" << false;
  }
  void numericalDetail() {
    QFETCH(QString, button);
    QFETCH(bool, stored);
    DialogFixture fx;
    fx.c->IterationScheme = 2;
    TWaterInfo d(fx.ctx);
    bool celiaFieldsFollow = false;
    // The exec hook drives the numerical-detail dialog. Choosing RadioGroup1_0 must disable
    // SpinEdit1 and enable Edit2.
    d.exec = [&](QDialog& nd) {
      Child<QRadioButton>(nd, "RadioGroup1_0")->click();
      celiaFieldsFollow = !Child<QSpinBox>(nd, "SpinEdit1")->isEnabled() &&
                          Edit(nd, "Edit2")->isEnabled();
      Child<QRadioButton>(nd, "RadioGroup2_2")->click();
      Edit(nd, "Edit1")->setText("0.5");
      Child<QSpinBox>(nd, "SpinEdit3")->setValue(30);
      Child<QCheckBox>(nd, "CheckBox1")->setChecked(false);
      nd.findChild<QPushButton*>(button)->click();
      return nd.result();
    };
    Child<QPushButton>(d, "btnNumericalDatail")->click();
    QVERIFY(celiaFieldsFollow);
    d.show();
    d.nextButton()->click();
    // OK stores scheme 0, interpolation 2, 0.5, angle 30 and no hysteresis. Cancel leaves the
    // fixture's values 2, 1, 1.0, 0 and 1 as they were.
    QCOMPARE(int(fx.c->IterationScheme), stored ? 0 : 2);
    QCOMPARE(int(fx.c->InterHyCon), stored ? 2 : 1);
    QCOMPARE(fx.c->TargetMaxDiff_logP, stored ? 0.5 : 1.0);
    QCOMPARE(fx.c->Angle, stored ? 30 : 0);
    QCOMPARE(int(fx.c->ConsiderHysteresis), stored ? 0 : 1);
  }

  // The table editor: the file's own rows, every cell checked before anything is written,
  // all digits kept, and a file the run reads back row for row.
  void tableEditorWritesTheSeries() {
    QTemporaryDir dir;
    const QString old = dir.path() + "/old.csv";
    // The file has two header lines and three rows. The editor shows these rows plus two more, and
    // row index 3 is the first of the two added rows.
    WriteText(old, "Time evolution of cumulative outflow\n   time, outflow(cm)\n0, 0\n1.5, 0.04\n3, 0.125\n");
    DialogFixture fx;
    fx.c->BaseDir = dir.path().toStdString();
    fx.c->L_BC_type = 5;
    fx.c->FL_Outflow = old.toStdString();
    fx.prompts.dataFiles = {dir.path() + "/new.txt"};
    TWaterInfo d(fx.ctx);
    int rowsShown = 0;
    QStringList toldInTable;
    d.exec = [&](QDialog& dialog) {
      auto& t = static_cast<tavro::TTable&>(dialog);
      QTableWidget* g = t.grid();
      rowsShown = g->rowCount();
      g->item(3, 0)->setText("4.5");
      g->item(3, 1)->setText("1e-3x");
      // The first save finds "1e-3x" and tells one message naming Row 4, the one-based number of
      // grid row 3. The editor stays open, so the cell can be corrected and saved again.
      t.saveButton()->click();  // refused: the bad cell, the editor open
      toldInTable = fx.prompts.told;
      g->item(3, 1)->setText("0.1875");
      t.saveButton()->click();
      return t.result();
    };
    Child<QPushButton>(d, "TableEdit3")->click();
    QCOMPARE(rowsShown, 3 + 2);
    QCOMPARE(toldInTable.size(), 1);
    QVERIFY(toldInTable[0].contains("Row 4"));
    const QString written = dir.path() + "/new.csv";
    // Although new.txt was chosen, the series is written to new.csv. The headers are kept, and
    // each value is right-aligned in 11 columns with all its digits.
    QCOMPARE(ReadText(written),
             QString("Time evolution of cumulative outflow\n   time, outflow(cm)\n"
                     "          0,          0\n        1.5,       0.04\n          3,      0.125\n"
                     "        4.5,     0.1875\n"));
    QCOMPARE(TextOf(d, "Edit3"), QString("new.csv"));
    // Reading the file back with the 2001-row limit yields the four rows as written.
    const tavro::SeriesRows back = tavro::ReadSeriesTable(written.toStdString(), 2001);
    QCOMPARE(back.size(), size_t(4));
    QCOMPARE(back[1].second, 0.04);
    d.show();
    d.nextButton()->click();
    QCOMPARE(QString::fromStdString(fx.c->FL_Outflow), written);
    // After Next, the fourth value of the cumulative outflow series is the corrected 0.1875.
    QCOMPARE(fx.c->CumOutflow[3], 0.1875);
  }

  void tableEditorRows() {
    DialogFixture fx;
    tavro::TTable t(fx.prompts, 2001);
    t.setRows({}, 22);
    QCOMPARE(t.grid()->rowCount(), 22);
    // Added rows stop at 2001, the limit the editor was built with, and deleting one leaves 2000.
    for (int i = 0; i < 2100; ++i) t.addRowButton()->click();
    QCOMPARE(t.grid()->rowCount(), 2001);  // the series arrays hold no more
    t.delRowButton()->click();
    QCOMPARE(t.grid()->rowCount(), 2000);
    // Down and Enter go down a column, and from its last row to the top of the next one.
    t.grid()->setCurrentCell(1998, 0);
    // Return moves from row 1998 to the last row, 1999. Down from the last row wraps to row 0 of
    // column 1.
    QTest::keyClick(t.grid(), Qt::Key_Return);
    QCOMPARE(t.grid()->currentRow(), 1999);
    QTest::keyClick(t.grid(), Qt::Key_Down);
    QCOMPARE(t.grid()->currentRow(), 0);
    QCOMPARE(t.grid()->currentColumn(), 1);
    // Empty times are passed over; a zero time after the first two rows ends the series.
    const char* cells[][2] = {{"0", "-10"}, {"", ""}, {"2", "-20"}, {"5", "-30"}, {"0", "0"}, {"7", "-1"}};
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 2; ++col) t.grid()->item(r, col)->setText(cells[r][col]);
    t.show();
    t.saveButton()->click();
    QCOMPARE(t.result(), int(QDialog::Accepted));
    // The empty row is skipped. The "0, 0" row after two saved rows ends the series, so the {7,
    // -1} row after it is dropped, leaving three rows.
    QCOMPARE(t.rows(), (tavro::SeriesRows{{0, -10}, {2, -20}, {5, -30}}));
  }
};

QTEST_MAIN(WaterInfoTest)
#include "WaterInfoTest.moc"
