// The general information dialog: what it shows, what it stores on each way out, and the
// values it refuses.
#include <QPushButton>

#include "DialogTestSupport.h"
#include "dialogs/GeneralInfo.h"
#include "dialogs/MyMsgDlg.h"

using namespace testing;
using tavro::TGeneralInfo;

class GeneralInfoTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheCase_data() {
    QTest::addColumn<int>("tUnit");
    QTest::addColumn<double>("dtIni");
    QTest::addColumn<double>("dtMax");
    QTest::addColumn<QString>("shownIni");
    QTest::addColumn<QString>("shownMax");
    // A zero increment is replaced on display: one second in hours is 1/3600, shown as
    // "0.0002778", and 600 s is 600/3600, shown with every digit.
    QTest::newRow("no increments in hours: one second and 600 s")
        << 3600 << 0.0 << 0.0 << "0.0002778" << "0.16666666666666666";
    // A stored increment keeps every digit, however small in the unit.
    QTest::newRow("a tiny increment in days") << 86400 << 1e-7 << 0.01 << "1E-7" << "0.01";
    QTest::newRow("a third of a second") << 1 << 1.0 / 3 << 60.0 << "0.3333333333333333" << "60";
  }
  void showsTheCase() {
    QFETCH(int, tUnit);
    QFETCH(double, dtIni);
    QFETCH(double, dtMax);
    QFETCH(QString, shownIni);
    QFETCH(QString, shownMax);
    DialogFixture fx;
    fx.c->T_unit = tUnit;
    fx.c->DT_ini = dtIni;
    fx.c->DT_max = dtMax;
    TGeneralInfo d(fx.ctx);
    QCOMPARE(TextOf(d, "ed_dt_ini"), shownIni);
    QCOMPARE(TextOf(d, "ed_dt_max"), shownMax);
    d.show();
    d.nextButton()->click();
    // What was shown is what is stored: the exact value comes back.
    if (dtIni != 0) QCOMPARE(fx.c->DT_ini, dtIni);
    if (dtIni != 0) QCOMPARE(fx.c->DT_max, dtMax);
    // Whatever the field showed, DT_max is the number parsed from that text.
    QCOMPARE(fx.c->DT_max, ParseNumber(shownMax).value());
    QCOMPARE(int(fx.c->DialogBox), 2);
  }

  // Each way out stores the fields and says where the wizard goes.
  void buttonsStoreAndMoveOn_data() {
    // button is an object name ("Next", "Execute") or "Esc" for the key, and mode is the objective
    // list index.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dialogBox");
    QTest::addColumn<bool>("goAhead");
    QTest::newRow("Next, prediction") << "Next" << 0 << 2 << true;
    QTest::newRow("Next, inverse estimation") << "Next" << 1 << 11 << true;
    QTest::newRow("Execute") << "Execute" << 0 << 0 << false;
    QTest::newRow("Esc") << "Esc" << 2 << -1 << false;
  }
  void buttonsStoreAndMoveOn() {
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(int, dialogBox);
    QFETCH(bool, goAhead);
    DialogFixture fx;
    // GoAhead starts false, so a true value can only come from Next.
    fx.c->GoAhead = false;
    TGeneralInfo d(fx.ctx);
    QCOMPARE(int(fx.c->DialogBox), -1);
    d.show();
    Type(d, "edComment", "my column");
    Choose(d, "CBobjective", mode);
    // Time unit item 3 is days: T_unit 86400 and SMHD "d".
    Choose(d, "cbTimeUnit", 3);
    Type(d, "ed_dt_max", "0.01");
    Child<QCheckBox>(d, "chkSolute")->setChecked(true);
    Child<QCheckBox>(d, "chkRec")->setChecked(true);
    if (button == "Esc") QTest::keyClick(&d, Qt::Key_Escape);
    else d.findChild<QPushButton*>(button)->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(int(fx.c->DialogBox), dialogBox);
    QCOMPARE(fx.c->GoAhead, goAhead);
    QCOMPARE(fx.c->Comment, std::string("my column"));
    // Mode is stored as the list index plus one.
    QCOMPARE(int(fx.c->Mode), mode + 1);
    QCOMPARE(fx.c->T_unit, 86400);
    QCOMPARE(fx.c->SMHD, std::string("d"));
    QCOMPARE(fx.c->DT_max, 0.01);
    QVERIFY(fx.c->Solute);
    QCOMPARE(int(fx.c->Rec), 1);
  }

  void inverseEstimationHasAnAutomaticFinalTime() {
    DialogFixture fx;
    fx.c->Heat = true;
    fx.c->T_end = 77;
    TGeneralInfo d(fx.ctx);
    QLineEdit* end = Edit(d, "ed_t_end");
    QCheckBox* heat = Child<QCheckBox>(d, "chkHeat");
    // Choosing the estimation shows "Auto" in the final time and unchecks and disables heat.
    Choose(d, "CBobjective", 1);
    QCOMPARE(end->text(), QString("Auto"));
    QVERIFY(!end->isEnabled());
    QVERIFY(!heat->isChecked() && !heat->isEnabled());
    Choose(d, "CBobjective", 0);
    // Going back to the prediction restores the stored final time of 77.
    QCOMPARE(end->text(), QString("77"));
    QVERIFY(end->isEnabled() && heat->isEnabled());
    // In an estimation the final time is not read, nor the number of records checked.
    Choose(d, "CBobjective", 1);
    // With a final time of 77, an interval of 0.001 would mean 77000 records. The estimation skips
    // that check, so Next still closes the dialog.
    Type(d, "ed_int_rec", "0.001");
    d.show();
    d.nextButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.c->T_end, 77.0);
    QVERIFY(!fx.c->Heat);
  }

  void aNewCaseSimulatesWaterFlow() {
    DialogFixture fx;
    // SetDefaultValues is called again, turning the fixture's opened case back into a new one, so
    // the dialog ticks water flow despite Water being false.
    fx.c->SetDefaultValues();  // a new case: "Untitled" in the case folder
    fx.c->Water = false;
    TGeneralInfo d(fx.ctx);
    QVERIFY(Child<QCheckBox>(d, "chkWater")->isChecked());
  }

  void leavingTheFinalTimeFillsAMissingInterval() {
    DialogFixture fx;
    fx.c->Int_rec = 0;
    TGeneralInfo d(fx.ctx);
    Type(d, "ed_t_end", "240");
    // With no interval stored, leaving the final time fills one: 240 / 100 gives "2.4".
    QCOMPARE(TextOf(d, "ed_int_rec"), QString("2.4"));
    Type(d, "ed_int_rec", "5");
    Type(d, "ed_t_end", "300");
    // An interval already in the field is kept when the final time changes.
    QCOMPARE(TextOf(d, "ed_int_rec"), QString("5"));  // what the user typed stays
  }

  // Values the dialog refuses: a message, the field focused, the dialog open and the case
  // as it was.
  void refusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // 3000 / 1 gives 3000 records, which is refused with focus on the interval.
    QTest::newRow("3000 records") << "ed_t_end" << "3000" << "1" << "Number of record must be within 3000"
                                  << "ed_int_rec";
    // A comma is not taken as a decimal separator.
    QTest::newRow("not a number") << "ed_dt_ini" << "1,5" << "1" << "\"1,5\" is not a valid number"
                                  << "ed_dt_ini";
    QTest::newRow("final time 0") << "ed_t_end" << "0" << "1" << "final time must be greater than 0"
                                  << "ed_t_end";
    QTest::newRow("negative interval") << "ed_t_end" << "24" << "-1"
                                       << "interval of report must be greater than 0" << "ed_int_rec";
  }
  void refusals() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, interval);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    DialogFixture fx;
    const tavro::CaseSettings before = fx.c->settings();
    TGeneralInfo d(fx.ctx);
    d.show();
    Type(d, "edComment", "changed");
    // The interval is typed before the tested field, so each row's total number of records is
    // known when that field is read.
    Type(d, "ed_int_rec", interval);
    Type(d, qPrintable(field), text);
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(fx.prompts.told.size(), 1);
    QVERIFY2(fx.prompts.told[0].contains(message), qPrintable(fx.prompts.told[0]));
    QCOMPARE(d.focusWidget(), Edit(d, qPrintable(focus)));
    // The changed comment was not stored either: nothing reaches the case until every field
    // passes.
    QVERIFY(fx.c->settings() == before);  // nothing stored
    QCOMPARE(int(fx.c->DialogBox), -1);
    // Put right, the same button goes on.
    Type(d, "ed_t_end", "2999.7");
    Type(d, "ed_int_rec", "1");
    Type(d, "ed_dt_ini", "0.5");
    d.nextButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.c->T_end, 2999.7);
    QCOMPARE(int(fx.c->DialogBox), 2);
  }

  void heatNeedsWaterFlow() {
    DialogFixture fx;
    fx.c->Water = false;
    TGeneralInfo d(fx.ctx);
    d.show();
    Child<QCheckBox>(d, "chkWater")->setChecked(false);
    Child<QCheckBox>(d, "chkHeat")->setChecked(true);
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(fx.prompts.told,
             QStringList{"Water flow must be simulated whenever heat movement is simulated in "
                         "this software."});
    // The refusal ticks water flow itself, so the second Next stores both.
    QVERIFY(Child<QCheckBox>(d, "chkWater")->isChecked());
    d.nextButton()->click();
    QVERIFY(fx.c->Water && fx.c->Heat);
  }

  void theHiddenButtonSetsUpANumericalExperiment() {
    DialogFixture fx;
    tavro::TMyMessageDlg values;
    QStringList prompts;
    // The value dialog is scripted. Each prompt label is recorded, only the first field is changed
    // to -200, and every prompt is accepted with its field's text.
    values.exec = [&](tavro::TMyMessageDlg& v) {
      prompts << v.promptLabel()->text();
      if (prompts.size() == 1) v.field()->setText("-200");
      return int(QDialog::Accepted);
    };
    fx.ctx.valueDialog = &values;
    // The three questions are answered Yes, No and Yes in order.
    fx.prompts.answers = {tavro::Prompts::Answer::Yes, tavro::Prompts::Answer::No,
                          tavro::Prompts::Answer::Yes};
    TGeneralInfo d(fx.ctx);
    Child<QAbstractButton>(d, "SpeedButton2")->click();
    QCOMPARE(fx.prompts.asked.size(), 3);
    QCOMPARE(prompts.size(), 2);
    d.show();
    // Escape still stores the experiment's settings, checked below.
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(int(fx.c->NumExp), 1);
    QCOMPARE(fx.c->LowestPBot, -200.0);
    QCOMPARE(fx.c->ChgCriteria, 0.5);
    QCOMPARE(int(fx.c->Multistep), 1);
  }

 private:
  // This forwards to tavro::ParseNumber, so the expected DT_max is read from the shown text the
  // same way the dialog reads it.
  static std::optional<double> ParseNumber(const QString& s) { return tavro::ParseNumber(s); }
};

QTEST_MAIN(GeneralInfoTest)
#include "GeneralInfoTest.moc"
