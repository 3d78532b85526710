// The irrigation optimisation dialog.
#include <QPushButton>

#include "DialogTestSupport.h"
#include "dialogs/IrrigationInfo.h"

using namespace testing;
using tavro::TIrrigationInfo;

class IrrigationInfoTest : public QObject {
  Q_OBJECT

 private slots:
  // Every way out stores the typed values. Only DialogBox differs: 0 for Next and Execute, 12 for
  // Back, and −1 for Escape.
  void storesOnEveryWayOut_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("dialogBox");
    QTest::newRow("Next runs") << "Next" << 0;
    QTest::newRow("Execute runs") << "Execute" << 0;
    QTest::newRow("Back to the plant") << "Back" << 12;
    QTest::newRow("window close leaves") << "Esc" << -1;
  }
  void storesOnEveryWayOut() {
    QFETCH(QString, button);
    QFETCH(int, dialogBox);
    DialogFixture fx;
    fx.c->Mode = 3;
    // A time unit of 86400 s is what makes the intensity label read cm/d.
    fx.c->T_unit = 86400;
    // The start time shown in edStart comes from T_QL_top[1], and editing it writes back there.
    fx.c->T_QL_top[1] = 5;
    TIrrigationInfo d(fx.ctx);
    QCOMPARE(Child<QLabel>(d, "lblIntensity")->text(), QString("cm/d"));
    QCOMPARE(TextOf(d, "edWUE"), QString("0.001"));
    QCOMPARE(TextOf(d, "edStart"), QString("5"));
    d.show();
    Type(d, "edWUE", "0.002");
    Type(d, "edPC", "2");
    Type(d, "edPW", "0.0003");
    Type(d, "edStart", "6");
    Type(d, "edIntensity", "1.5");
    if (button == "Esc") QTest::keyClick(&d, Qt::Key_Escape);
    else d.findChild<QPushButton*>(button)->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(int(fx.c->DialogBox), dialogBox);
    QCOMPARE(fx.c->WUE, 0.002);
    QCOMPARE(fx.c->PCrop, 2.0);
    QCOMPARE(fx.c->PWater, 0.0003);
    QCOMPARE(fx.c->T_QL_top[1], 6.0);
    QCOMPARE(fx.c->QL_top, 1.5);
    // Shown again, the dialog shows what it stored.
    TIrrigationInfo again(fx.ctx);
    QCOMPARE(TextOf(again, "edIntensity"), QString("1.5"));
  }

  void notANumberKeepsItOpen() {
    DialogFixture fx;
    TIrrigationInfo d(fx.ctx);
    d.show();
    // A non-number in edPW keeps the dialog open, moves focus to that field, and leaves PWater at
    // its default 0.0001.
    Type(d, "edPW", "cheap");
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(d.focusWidget(), Edit(d, "edPW"));
    QCOMPARE(fx.c->PWater, 0.0001);
  }
};

QTEST_MAIN(IrrigationInfoTest)
#include "IrrigationInfoTest.moc"
