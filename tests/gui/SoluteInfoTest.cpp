// The solute movement dialog: conditions, files, the transport model and the conversions.
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogTestSupport.h"
#include "dialogs/SoluteInfo.h"

using namespace testing;
using tavro::TSoluteInfo;

// Each slot fills a fresh DialogFixture's case c, builds TSoluteInfo on it, then checks what the
// dialog shows and what a navigation button writes back into c. Each _data slot feeds its rows to
// the slot of the same name through QFETCH.
class SoluteInfoTest : public QObject {
  Q_OBJECT

 private slots:
  // The random walk keeps the case's particle mass; a case without one starts at 0.001.
  void particleMass_data() {
    QTest::addColumn<double>("mpp");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the random-walk example's") << 0.01 << "0.01";
    // An MPP of 0 counts as never set, so the box shows 0.001 and Next stores that value. The case
    // then ends with 0.001, not 0.
    QTest::newRow("never set") << 0.0 << "0.001";
  }
  void particleMass() {
    QFETCH(double, mpp);
    QFETCH(QString, shown);
    DialogFixture fx;
    fx.c->Solute = true;
    fx.c->CRWM = 1;
    fx.c->MPP = mpp;
    TSoluteInfo d(fx.ctx);
    // This is read before show, because the box is filled when the dialog is built.
    QCOMPARE(TextOf(d, "Edit4"), shown);
    d.show();
    QVERIFY(Edit(d, "Edit4")->isVisible());
    // Next stores the mass, moves the wizard to dialog 12 and sets GoAhead.
    d.nextButton()->click();
    QCOMPARE(fx.c->MPP, shown.toDouble());
    QCOMPARE(int(fx.c->DialogBox), 12);
    QVERIFY(fx.c->GoAhead);
  }

  // Rates per time unit in the dialog, per second in the case; a velocity without water
  // flow becomes a flux through the fixed water content 0.3.
  void conversions_data() {
    QTest::addColumn<bool>("water");
    QTest::addColumn<int>("tUnit");
    QTest::newRow("hours, with water flow") << true << 3600;
    QTest::newRow("days, without water flow") << false << 86400;
  }
  void conversions() {
    QFETCH(bool, water);
    QFETCH(int, tUnit);
    DialogFixture fx;
    fx.c->Water = water;
    fx.c->T_unit = tUnit;
    // T_unit is seconds per time unit, so 0.002 per second shows as 7.2 per hour or 172.8 per day.
    fx.c->Alpha_crys = 0.002;
    fx.c->Q_irg = 0.06;
    TSoluteInfo d(fx.ctx);
    d.show();
    QCOMPARE(Edit(d, "edCrystal")->text(), tavro::NumberText(tUnit * 0.002));
    QCOMPARE(Child<QLabel>(d, "lblCrystal")->text(), tUnit == 3600 ? QString("1/h") : QString("1/d"));
    QCOMPARE(Edit(d, "ed_V")->isVisible(), !water);
    QCOMPARE(Child<QComboBox>(d, "CBsolute")->isVisible(), water);
    // The velocity box shows Q_irg over the fixed water content, 0.06 / 0.3 = 0.2, with no
    // time-unit scaling.
    QCOMPARE(TextOf(d, "ed_V"), QString("0.2"));
    Type(d, "edCrystal", "7.2");
    Type(d, "ed_V", "0.5");
    Type(d, "ed_Ds", "1.5");
    Choose(d, "CBsolute", 1);
    // Back still stores every value, but it leads to dialog 9 with GoAhead off.
    d.backButton()->click();
    QCOMPARE(fx.c->Alpha_crys, 7.2 / tUnit);
    // With water flow the hidden velocity is ignored. Without it, 0.5 × 0.3 = 0.15 becomes the
    // flux.
    QCOMPARE(fx.c->Q_irg, water ? 0.06 : 0.15);
    QCOMPARE(fx.c->Ds, water ? 0.0 : 1.5);
    QCOMPARE(int(fx.c->S_type), water ? 2 : 1);
    QCOMPARE(int(fx.c->DialogBox), 9);
    QVERIFY(!fx.c->GoAhead);
  }

  void conditionsAndFiles() {
    QTemporaryDir dir;
    DialogFixture fx;
    fx.c->BaseDir = dir.path().toStdString();
    fx.prompts.dataFiles = {dir.path() + "/irrigation.csv"};
    TSoluteInfo d(fx.ctx);
    Type(d, "Edit1", "2.5");
    // prompts.dataFiles answers the file chooser that this choice opens. The box shows only the
    // file name, while FL_C_irg keeps the full path.
    Choose(d, "CBubc", 1);  // a series without a file: chosen at once
    QCOMPARE(TextOf(d, "Edit2"), QString("irrigation.csv"));
    Choose(d, "CBlbc", 2);
    d.show();
    QVERIFY(!Edit(d, "Edit3")->isVisible());
    Child<QCheckBox>(d, "CheckBox1")->setChecked(true);
    d.executeButton()->click();
    QCOMPARE(fx.c->C_ini, 2.5);
    // List indices are stored one higher: CBubc index 1 gives 2, and CBlbc index 2 gives 3.
    QCOMPARE(int(fx.c->S_U_BC_type), 2);
    QCOMPARE(QString::fromStdString(fx.c->FL_C_irg), dir.path() + "/irrigation.csv");
    QCOMPARE(int(fx.c->S_L_BC_type), 3);
    QCOMPARE(int(fx.c->S_crust), 1);
    QCOMPARE(int(fx.c->DialogBox), 0);
  }

  void anEstimationWithTensiometersFixesTheConditions() {
    DialogFixture fx;
    fx.c->Mode = 2;
    fx.c->IPET_type = 4;
    fx.c->S_IC_type = 2;
    fx.c->S_U_BC_type = 2;
    fx.c->S_L_BC_type = 1;
    TSoluteInfo d(fx.ctx);
    // This is checked before show, because the conditions are fixed when the dialog is built and
    // no choice is offered.
    for (const char* list : {"cbIC", "CBubc", "CBlbc"}) QVERIFY(!Child<QComboBox>(d, list)->isEnabled());
    QCOMPARE(Child<QComboBox>(d, "CBlbc")->currentText(),
             QString("Zero concentration gradient (recommended for drainage-dominated case)"));
    QVERIFY(fx.prompts.offered.isEmpty());
    d.show();
    d.nextButton()->click();
    QCOMPARE(int(fx.c->S_IC_type), 1);
    QCOMPARE(int(fx.c->S_U_BC_type), 1);
    QCOMPARE(int(fx.c->S_L_BC_type), 3);
  }

  void refusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // "0..1" is not a number, and a particle mass of 0 is refused while CRWM is 1.
    QTest::newRow("not a number") << "edUptakeRatio" << "0..1";
    QTest::newRow("no particle mass") << "Edit4" << "0";
  }
  void refusals() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    DialogFixture fx;
    fx.c->CRWM = 1;
    const tavro::CaseSettings before = fx.c->settings();
    TSoluteInfo d(fx.ctx);
    d.show();
    Type(d, qPrintable(field), text);
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(fx.prompts.told.size(), 1);
    // After the refusal the focus returns to the refused box, and the case settings still compare
    // equal to the copy taken before.
    QCOMPARE(d.focusWidget(), Edit(d, qPrintable(field)));
    QVERIFY(fx.c->settings() == before);
  }
};

QTEST_MAIN(SoluteInfoTest)
#include "SoluteInfoTest.moc"
