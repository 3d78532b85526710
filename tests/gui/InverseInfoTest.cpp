// The inverse-estimation dialogs: what each experiment and its options store in the case
// file, the rules between the options, and the solute form.
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "app/Wizard.h"
#include "case/CaseFile.h"
#include "case/CaseKeys.h"
#include "dialogs/InverseInfo.h"
#include "dialogs/MyMsgDlg.h"
#include "materials/Soil.h"

using namespace testing;
using tavro::TInverseInfo;
using tavro::TSoluteInverseInfo;
namespace key = tavro::key;

namespace {

// Joins a key constant and its value into one expected case-file line, so the row tables below
// read as key/value pairs; any separator must already be part of the key, because nothing is added
// here.
QString Line(const char* k, const QString& v) { return QString(k) + v; }

// The lines of `expected` that the case file of `c` does not hold.
QStringList Missing(tavro::Case& c, const QStringList& expected) {
  // Each case-file line is trimmed so that indentation or a trailing carriage return cannot hide a
  // match; the later `contains` compares whole lines, so an expected "1" value never matches a
  // line holding "18000".
  QStringList lines;
  for (const QString& l : QString::fromStdString(tavro::CaseFileText(c)).split('\n')) lines << l.trimmed();
  QStringList missing;
  for (const QString& e : expected)
    if (!lines.contains(e.trimmed())) missing << e;
  // An empty result means every expected line is present; returning only the missing ones lets
  // QCOMPARE print exactly which keys were absent.
  return missing;
}

QCheckBox* Box(const QWidget& d, const char* name) { return Child<QCheckBox>(d, name); }

// An estimation case of a 5-cm column with one observation point.
void Estimation(DialogFixture& fx, int type) {
  fx.c->Mode = 2;
  fx.c->IPET_type = std::int8_t(type);
  fx.c->Z_LB = 5;
  fx.c->NumObs = 1;
  fx.c->T_unit = 3600;
}

}  // namespace

class InverseInfoTest : public QObject {
  Q_OBJECT

 private slots:
  // Each experiment with its options, chosen in the dialog, and the keys the case file then holds.
  void typesAndOptionsGiveTheirKeys_data() {
    // The combo index is one less than the stored type: item 0 gives IPET_type 1, and item 6 gives
    // IPET_type 7.
    QTest::addColumn<int>("item");
    // Used only when the dialog leaves SpinEdit1 enabled for the chosen experiment; otherwise this
    // column is ignored.
    QTest::addColumn<int>("tensio");
    QTest::addColumn<QString>("clicks");  // check boxes clicked, in order
    QTest::addColumn<QStringList>("values");  // Edit1, Edit2, Edit7
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("1 two-stage, outflow for K")
        << 0 << 0 << "CheckBox4" << QStringList{}
        << QStringList{Line(key::IPET_type, "1"), Line(key::UseOutflowForK, "1"),
                       Line(key::IC_type, "3"), Line(key::Independent, "1"),
                       Line(key::Solute, "True")};
    // Leaving CheckBox4 unclicked, compared with the row above, flips UseOutflowForK to 0 and
    // IC_type from 3 to 1, and adds KsatFix 1.
    QTest::newRow("1 two-stage, without outflow")
        << 0 << 0 << "" << QStringList{}
        << QStringList{Line(key::UseOutflowForK, "0"), Line(key::IC_type, "1"),
                       Line(key::KsatFix, "1")};
    QTest::newRow("2 without tensiometers")
        << 1 << 0 << "" << QStringList{"0.2"}
        << QStringList{Line(key::IPET_type, "2"), Line(key::L_BC_type, "4"),
                       Line(key::UseOutflowForK, "1"), Line(key::Tensio, "0"),
                       Line(key::NumObs, "1"), Line(key::W_end, "0.2")};
    // Two tensiometers raise NumObs to 2. With CheckBox5 clicked the outflow is no longer used for
    // K, while the lower boundary type stays 4.
    QTest::newRow("2 lower tensiometer as boundary")
        << 1 << 2 << "CheckBox5" << QStringList{"0.2"}
        << QStringList{Line(key::L_BC_type, "4"), Line(key::UseOutflowForK, "0"),
                       Line(key::Tensio, "2"), Line(key::NumObs, "2")};
    // Clicking CheckBox4 instead, with two tensiometers, turns the lower boundary to type 5 and
    // also gives UseOutflowForK 0.
    QTest::newRow("2 neither outflow nor tensiometer")
        << 1 << 2 << "CheckBox4" << QStringList{"0.2"}
        << QStringList{Line(key::L_BC_type, "5"), Line(key::UseOutflowForK, "0")};
    // An empty Edit1 is stored as W_end 0 rather than being refused.
    QTest::newRow("2 retention independent")
        << 1 << 1 << "CheckBox1" << QStringList{""}
        << QStringList{Line(key::Independent, "1"), Line(key::W_end, "0")};
    QTest::newRow("3 slicing")
        << 2 << 0 << "" << QStringList{"36", "1", "0.3"}
        << QStringList{Line(key::IPET_type, "3"), Line(key::T_slicing, "36"),
                       Line(key::Z_slice, "1"), Line(key::W_slice, "0.3"),
                       Line(key::Tensio, "0"), Line(key::Independent, "1")};
    QTest::newRow("4 duration 5 h")
        << 3 << 0 << "" << QStringList{"0.13", "5"}
        << QStringList{Line(key::IPET_type, "4"), Line(key::Duration_ra, "18000"),
                       Line(key::Tensio, "1"), Line(key::W_end, "0.13"),
                       Line(key::Solute, "True")};
    // The fixture sets Independent 0 and a front file. Clicking CheckBox1 here must leave
    // Independent 0 and clear FL_Front to an empty value.
    QTest::newRow("5 without front")
        << 4 << 0 << "CheckBox1" << QStringList{}
        << QStringList{Line(key::IPET_type, "5"), Line(key::Independent, "0"),
                       Line(key::FL_Front, "")};
    QTest::newRow("6 lysimeter")
        << 5 << 0 << "" << QStringList{}
        << QStringList{Line(key::IPET_type, "6"), Line(key::Tensio, "1"), Line(key::NumObs, "1")};
    QTest::newRow("7 steady evaporation") << 6 << 0 << "" << QStringList{}
                                          << QStringList{Line(key::IPET_type, "7")};
  }
  void typesAndOptionsGiveTheirKeys() {
    QFETCH(int, item);
    QFETCH(int, tensio);
    QFETCH(QString, clicks);
    QFETCH(QStringList, values);
    QFETCH(QStringList, keys);
    DialogFixture fx;
    // Starting every row from type 7 means each row must move the stored type. The last row
    // instead checks that re-choosing the current type keeps 7.
    Estimation(fx, 7);
    // These two values are set against what some rows expect, so the test proves the dialog writes
    // Independent and FL_Front rather than merely keeping them.
    fx.c->Independent = 0;
    fx.c->FL_Front = "/cases/front.csv";
    TInverseInfo d(fx.ctx);
    Choose(d, "cbType", item);
    if (QSpinBox* s = Child<QSpinBox>(d, "SpinEdit1"); s->isEnabled()) s->setValue(tensio);
    // Multistep outflow without tensiometers has no reading file to choose.
    QCOMPARE(Child<QPushButton>(d, "Select2")->isEnabled(), !(item == 1 && tensio == 0) && item != 2);
    // The clicks are space-separated object names applied in order. An empty string yields no
    // clicks because of SkipEmptyParts.
    for (const QString& b : clicks.split(' ', Qt::SkipEmptyParts)) Box(d, qPrintable(b))->click();
    const char* boxes[] = {"Edit1", "Edit2", "Edit7"};
    // The values map by position onto Edit1, Edit2 and Edit7, and fields beyond the list stay
    // untouched. For example, the slicing row gives T_slicing 36, Z_slice 1 and W_slice 0.3.
    for (int i = 0; i < values.size(); ++i) Type(d, boxes[i], values[i]);
    d.show();
    d.nextButton()->click();
    // If the dialog refused to close, every message it showed is printed as the failure reason.
    QVERIFY2(!d.isVisible(), qPrintable(fx.prompts.told.join('\n')));
    // Next, unlike Execute, hands on to the positions page.
    QCOMPARE(int(fx.c->DialogBox), int(tavro::wdPositions));
    QCOMPARE(Missing(*fx.c, keys), QStringList{});
  }

  // A type outside the list (0 after a prediction, 11 from the solute form) shows the type
  // that is then stored.
  void aCodeOutsideTheListShowsWhatIsStored_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("prediction") << 0;
    QTest::newRow("solute form") << 11;
    QTest::newRow("unknown") << 42;
  }
  void aCodeOutsideTheListShowsWhatIsStored() {
    QFETCH(int, code);
    DialogFixture fx;
    Estimation(fx, code);
    TInverseInfo d(fx.ctx);
    const int shown = Child<QComboBox>(d, "cbType")->currentIndex() + 1;
    // Codes 0, 11 and 42 all fall back to type 2, the choice a new case shows.
    QCOMPARE(shown, 2);  // as in a new case
    d.show();
    d.executeButton()->click();
    QCOMPARE(int(fx.c->IPET_type), shown);
    // Execute stores the shown type and clears DialogBox to 0, where Next would set wdPositions.
    QCOMPARE(int(fx.c->DialogBox), 0);
  }

  void twoStageNeedsItsRetentionData() {
    DialogFixture fx;
    Estimation(fx, 1);
    // The case claims no retention data, yet the two-stage experiment still shows the box checked.
    fx.c->AddRetData = 0;
    TInverseInfo d(fx.ctx);
    d.show();
    QCheckBox* ret = Box(d, "CheckBox2");
    QVERIFY(ret->isChecked());
    // The attempt to uncheck is refused with a message, the box stays checked, and its Edit6 field
    // remains visible.
    ret->click();
    QCOMPARE(fx.prompts.told, QStringList{"You must include this data."});
    QVERIFY(ret->isChecked());
    QVERIFY(Edit(d, "Edit6")->isVisible());
  }

  // The count of tensiometers stays within what the positions and the reader accept.
  void tensiometersAtMostTwo() {
    DialogFixture fx;
    Estimation(fx, 2);
    // A stored 7 is clamped to the spin box maximum of 2. On Next both Tensio and NumObs become 2.
    fx.c->Tensio = 7;
    TInverseInfo d(fx.ctx);
    QSpinBox* s = Child<QSpinBox>(d, "SpinEdit1");
    QCOMPARE(s->maximum(), 2);
    QCOMPARE(s->value(), 2);
    d.show();
    d.nextButton()->click();
    QCOMPARE(int(fx.c->Tensio), 2);
    QCOMPARE(int(fx.c->NumObs), 2);
  }

  void aSliceAsThickAsTheColumnIsRefused() {
    DialogFixture fx;
    Estimation(fx, 3);
    TInverseInfo d(fx.ctx);
    d.show();
    Type(d, "Edit1", "10");
    // A 5-cm slice equals Z_LB, the whole column, so Next is refused, focus moves to Edit2, and
    // Z_slice stays 0 until a 1-cm slice is accepted.
    Type(d, "Edit2", "5");
    Type(d, "Edit7", "0.3");
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(d.focusWidget(), Edit(d, "Edit2"));
    QCOMPARE(fx.c->Z_slice, 0.0);
    Type(d, "Edit2", "1");
    d.nextButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.c->Z_slice, 1.0);
  }

  // Evaporation: the profile chosen after the evaporation file stands for the end water
  // content; reopening shows the duration in hours again.
  void evaporationProfileAndDuration() {
    QTemporaryDir dir;
    DialogFixture fx;
    Estimation(fx, 4);
    fx.c->Tensio = 2;
    fx.c->BaseDir = dir.path().toStdString();
    fx.c->W_end = 0.2;
    {
      // The dialog lives in its own block, so it is destroyed before the stored values are
      // checked.
      TInverseInfo d(fx.ctx);
      QCOMPARE(TextOf(d, "Edit1"), QString("0.2"));
      Type(d, "Edit2", "5");
      // The second file chosen is taken as the final profile, and choosing it empties Edit1, so
      // W_end is stored as 0 instead of 0.2.
      fx.prompts.dataFiles = {dir.path() + "/evap.csv", dir.path() + "/profile.csv"};
      Child<QPushButton>(d, "Select2")->click();
      // The edit fields show only base names, while the case stores full paths.
      QCOMPARE(TextOf(d, "Edit4"), QString("evap.csv"));
      QCOMPARE(TextOf(d, "Edit5"), QString("profile.csv"));
      QCOMPARE(TextOf(d, "Edit1"), QString());
      d.show();
      d.nextButton()->click();
    }
    QCOMPARE(fx.c->W_end, 0.0);
    QCOMPARE(fx.c->Duration_ra, 18000.0);
    QCOMPARE(QString::fromStdString(fx.c->FL_Clmtc_Con), dir.path() + "/evap.csv");
    QCOMPARE(QString::fromStdString(fx.c->FL_Profile), dir.path() + "/profile.csv");
    TInverseInfo again(fx.ctx);
    // The stored 18000 is shown again as 5 hours.
    QCOMPARE(TextOf(again, "Edit2"), QString("5"));
    QCOMPARE(TextOf(again, "Edit5"), QString("profile.csv"));
  }

  // Choosing an experiment brings what it needs; a case opened with its experiment keeps
  // its settings and its soil.
  void sideEffectsOfAChosenType_data() {
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("solute");
    QTest::addColumn<int>("rf");
    // Switching from type 2 to evaporation or infiltration sets RF[1] from 1 to 2 and
    // RequiredRetentionModel to 2. Only the evaporation and two-stage choices turn Solute on.
    QTest::newRow("evaporation chosen") << 2 << 3 << true << 2;
    QTest::newRow("infiltration chosen") << 2 << 4 << false << 2;
    QTest::newRow("two-stage chosen") << 2 << 0 << true << 1;
    // A case already opened as evaporation keeps Solute false and RF[1] at 1, even though the same
    // item is chosen.
    QTest::newRow("evaporation opened") << 4 << 3 << false << 1;
  }
  void sideEffectsOfAChosenType() {
    QFETCH(int, opened);
    QFETCH(int, item);
    QFETCH(bool, solute);
    QFETCH(int, rf);
    DialogFixture fx;
    Estimation(fx, opened);
    tavro::TSoil soil;
    soil.RF[1] = 1;
    fx.ctx.soil = &soil;
    TInverseInfo d(fx.ctx);
    Choose(d, "cbType", item);
    d.show();
    d.executeButton()->click();
    QCOMPARE(fx.c->Solute, solute);
    QCOMPARE(int(soil.RF[1]), rf);
    QCOMPARE(tavro::RequiredRetentionModel(*fx.c), item == 3 || item == 4 ? 2 : 0);
  }

  void infiltrationRemembersItsProfile() {
    QTemporaryDir dir;
    DialogFixture fx;
    Estimation(fx, 5);
    fx.c->BaseDir = dir.path().toStdString();
    {
      TInverseInfo d(fx.ctx);
      // The profile button is disabled until CheckBox4 is checked.
      QVERIFY(!Child<QPushButton>(d, "Select3")->isEnabled());
      Box(d, "CheckBox4")->click();
      fx.prompts.dataFiles = {dir.path() + "/final.csv"};
      Child<QPushButton>(d, "Select3")->click();
      d.show();
      d.nextButton()->click();
    }
    QCOMPARE(QString::fromStdString(fx.c->FL_Profile), dir.path() + "/final.csv");
    TInverseInfo again(fx.ctx);
    // Reopening rebuilds the checked box from the stored profile path.
    QVERIFY(Box(again, "CheckBox4")->isChecked());
    QCOMPARE(TextOf(again, "Edit5"), QString("final.csv"));
  }

  void f2SetsTheOutflowWeight() {
    DialogFixture fx;
    Estimation(fx, 1);
    tavro::TMyMessageDlg ask;
    ask.exec = [](tavro::TMyMessageDlg& m) {
      m.okButton()->click();
      return int(QDialog::Accepted);
    };
    fx.ctx.valueDialog = &ask;
    TInverseInfo d(fx.ctx);
    d.show();
    QTest::keyClick(&d, Qt::Key_F2);
    d.nextButton()->click();
    QCOMPARE(fx.c->OutflowWeight, 2.0);
  }

  // The solute form: the rate is an evaporation (negative flux); the boundaries follow the
  // water flux of the case.
  void soluteForm_data() {
    QTest::addColumn<double>("qlTop");
    QTest::addColumn<int>("sLbc");
    QTest::addColumn<double>("cIrg");
    QTest::addColumn<double>("cBot");
    // A positive top flux gives solute lower boundary type 3 with concentrations C_irg 1 and C_bot
    // 0. A negative flux gives type 1 with 0 and 1.
    QTest::newRow("infiltration") << 1.0 << 3 << 1.0 << 0.0;
    QTest::newRow("upward") << -1.0 << 1 << 0.0 << 1.0;
  }
  void soluteForm() {
    QFETCH(double, qlTop);
    QFETCH(int, sLbc);
    QFETCH(double, cIrg);
    QFETCH(double, cBot);
    QTemporaryDir dir;
    DialogFixture fx;
    Estimation(fx, 2);
    // With Water false, the case estimates solute transport only.
    fx.c->Water = false;
    fx.c->QL_top = qlTop;
    fx.c->BaseDir = dir.path().toStdString();
    {
      TSoluteInverseInfo d(fx.ctx);
      fx.prompts.dataFiles = {dir.path() + "/conc.csv"};
      Child<QPushButton>(d, "Select1")->click();
      // The rate is typed as positive 0.2 and stored negated as Q_irg −0.2; Edit4's 0.5 becomes
      // C_ini with IC_type 4.
      Type(d, "Edit3", "0.2");
      Type(d, "Edit4", "0.5");
      d.show();
      d.nextButton()->click();
    }
    QCOMPARE(fx.c->Q_irg, -0.2);
    // Type 11 is the same out-of-list code the type dialog shows as 2.
    QCOMPARE(int(fx.c->IPET_type), 11);
    QCOMPARE(fx.c->C_ini, 0.5);
    QCOMPARE(int(fx.c->IC_type), 4);
    QCOMPARE(int(fx.c->S_L_BC_type), sLbc);
    QCOMPARE(fx.c->C_irg, cIrg);
    QCOMPARE(fx.c->C_bot, cBot);
    QCOMPARE(QString::fromStdString(fx.c->SoilName[1]), QString("IPE"));
    TSoluteInverseInfo again(fx.ctx);
    // Reopening shows the rate positive again and the concentration file by its base name.
    QCOMPARE(TextOf(again, "Edit3"), QString("0.2"));
    QCOMPARE(TextOf(again, "Edit1"), QString("conc.csv"));
  }
};

QTEST_MAIN(InverseInfoTest)
#include "InverseInfoTest.moc"
