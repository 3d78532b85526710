// The position dialog: defaults of a new case, layers and borders, observation points.
#include <QPushButton>

#include "DialogTestSupport.h"
#include "dialogs/PositionInfo.h"

using namespace testing;
using tavro::TPositionInfo;

class PositionInfoTest : public QObject {
  Q_OBJECT

 private slots:
  // shown lists the lower boundary, the first element size and the bottom element size that a new
  // case displays in each mode.
  void defaultsOfANewCase_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");  // lower boundary, first and bottom element
    QTest::newRow("prediction") << 1 << QStringList{"40", "0.5", "2"};
    QTest::newRow("estimation") << 2 << QStringList{"5", "0.2", "0.2"};
  }
  void defaultsOfANewCase() {
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    DialogFixture fx;
    fx.c->Mode = std::int8_t(mode);
    // In mode 2 the layer selector is disabled, as checked below.
    fx.c->NumLayer = mode == 2 ? 1 : 2;  // an estimation has one layer
    TPositionInfo d(fx.ctx);
    QCOMPARE((QStringList{TextOf(d, "ed_z_lb"), TextOf(d, "ed_dz_top"), TextOf(d, "ed_dz_bot")}), shown);
    QCOMPARE(TextOf(d, "ed_z_border"), QString("10"));
    QCOMPARE(TextOf(d, "ed_z_obs"), QString("1"));
    // The label carries the ordinal suffix of the selected border, "st" for border 1.
    QCOMPARE(Child<QLabel>(d, "Label5")->text(), QString("st border ="));
    QCOMPARE(Child<QSpinBox>(d, "seNumLayer")->isEnabled(), mode != 2);
    d.show();
    d.nextButton()->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(fx.c->Z_LB, shown[0].toDouble());
    // With one layer in estimation, the single border takes the lower boundary, 5. Prediction
    // keeps the shown border of 10. Border and point arrays start at index 1.
    QCOMPARE(fx.c->Z_border[1], mode == 2 ? 5.0 : 10.0);
    QCOMPARE(fx.c->Z_obs[1], 1.0);
    QCOMPARE(int(fx.c->DialogBox), 3);
    QVERIFY(fx.c->GoAhead);
  }

  void backGoesToTheDialogBefore_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dialogBox");
    // Back leads to dialog 1 in prediction and 11 in estimation. It also clears GoAhead.
    QTest::newRow("prediction") << 1 << 1;
    QTest::newRow("estimation") << 2 << 11;
  }
  void backGoesToTheDialogBefore() {
    QFETCH(int, mode);
    QFETCH(int, dialogBox);
    DialogFixture fx;
    fx.c->Mode = std::int8_t(mode);
    fx.c->GoAhead = true;
    TPositionInfo d(fx.ctx);
    d.show();
    d.backButton()->click();
    QCOMPARE(int(fx.c->DialogBox), dialogBox);
    QVERIFY(!fx.c->GoAhead);
  }

  // With one layer, the border box and its selector are disabled. Any way out stores the lower
  // boundary as the first border, so 120 becomes Z_border[1].
  void oneLayerEndsAtTheLowerBoundary() {
    DialogFixture fx;
    fx.c->NumLayer = 1;
    TPositionInfo d(fx.ctx);
    QVERIFY(!Edit(d, "ed_z_border")->isEnabled());
    QVERIFY(!Child<QSpinBox>(d, "seBorderNumber")->isEnabled());
    Type(d, "ed_z_lb", "120");
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);  // stored on every way out
    QCOMPARE(fx.c->Z_LB, 120.0);
    QCOMPARE(fx.c->Z_border[1], 120.0);
    QCOMPARE(int(fx.c->DialogBox), -1);
  }

  // Each border and point is edited through one field and its selector.
  void layersAndPointsThroughTheSelectors() {
    DialogFixture fx;
    fx.c->Z_LB = 100;
    TPositionInfo d(fx.ctx);
    Child<QSpinBox>(d, "seNumLayer")->setValue(3);
    Type(d, "ed_z_border", "20");
    // Changing the selector moves the one field to border 2 and keeps the 20 already typed for
    // border 1.
    Child<QSpinBox>(d, "seBorderNumber")->setValue(2);
    QCOMPARE(Child<QLabel>(d, "Label5")->text(), QString("nd border ="));
    Type(d, "ed_z_border", "50");
    Child<QSpinBox>(d, "seNumObs")->setValue(2);
    Type(d, "ed_z_obs", "5");
    Child<QSpinBox>(d, "seObsptNo")->setValue(2);
    QCOMPARE(TextOf(d, "ed_z_obs"), QString("1"));  // a point without depth starts at 1 cm
    // Typing a minus sign is no error; the depth is taken when the field is left.
    QTest::keyClicks(Edit(d, "ed_z_obs"), "-");
    QVERIFY(fx.prompts.told.isEmpty());
    Type(d, "ed_z_obs", "30");
    // The point selector's maximum follows the number of points.
    QCOMPARE(Child<QSpinBox>(d, "seObsptNo")->maximum(), 2);
    d.show();
    d.nextButton()->click();
    QVERIFY2(!d.isVisible(), qPrintable(fx.prompts.told.join('\n')));
    QCOMPARE(int(fx.c->NumLayer), 3);
    QCOMPARE(fx.c->Z_border[1], 20.0);
    QCOMPARE(fx.c->Z_border[2], 50.0);
    QCOMPARE(int(fx.c->NumObs), 2);
    QCOMPARE(fx.c->Z_obs[1], 5.0);
    QCOMPARE(fx.c->Z_obs[2], 30.0);
  }

  // Depths the dialog refuses: the messages, the dialog open, nothing stored.
  void refusals_data() {
    // A case with borders.size() + 1 layers is built from these rows.
    QTest::addColumn<QList<double>>("borders");  // NumLayer - 1 borders
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<double>("slice");  // thickness of the sliced layer of an inflow experiment
    // Each row gives the borders and points, the messages expected from one Next, and a slice
    // thickness. A thickness above 0 turns the case into a mode 2, IPET_type 3 experiment.
    QTest::newRow("border left at 0") << QList<double>{0} << QList<double>{1}
                                      << QStringList{"Please input depth of 1st border."} << 0.0;
    QTest::newRow("two points without depth")
        << QList<double>{10} << QList<double>{5, 0, 0}
        << QStringList{"Please input depth of 2nd observation point.",
                       "Please input depth of 3rd observation point."} << 0.0;
    QTest::newRow("borders going up")
        << QList<double>{30, 20} << QList<double>{1}
        << QStringList{"The depth of the 2nd border must be greater than that of the 1st border."} << 0.0;
    // A border equal to the lower boundary of 100 is refused as well.
    QTest::newRow("border below the lower boundary")
        << QList<double>{30, 100} << QList<double>{1}
        << QStringList{"The depth of the 2nd border must be less than the depth of lower boundary."} << 0.0;
    // A 100 cm slice in a 100 cm column is refused, since the column must be longer.
    QTest::newRow("column no longer than the slice")
        << QList<double>{30} << QList<double>{1}
        << QStringList{"The column must be longer than the sliced layer."} << 100.0;
  }
  void refusals() {
    QFETCH(QList<double>, borders);
    QFETCH(QList<double>, points);
    QFETCH(QStringList, messages);
    QFETCH(double, slice);
    DialogFixture fx;
    fx.c->Z_LB = 100;
    if (slice > 0) {
      fx.c->Mode = 2;
      fx.c->IPET_type = 3;
      fx.c->Z_slice = slice;
    }
    fx.c->NumLayer = std::int8_t(borders.size() + 1);
    fx.c->NumObs = std::int8_t(points.size());
    for (int i = 0; i < borders.size(); ++i) fx.c->Z_border[i + 1] = borders[i];
    for (int k = 0; k < points.size(); ++k) fx.c->Z_obs[k + 1] = points[k];
    // The case settings are compared whole afterwards, so no refused value is stored.
    const tavro::CaseSettings before = fx.c->settings();
    TPositionInfo d(fx.ctx);
    // The defaults of an empty case fill a first border left at 0.
    if (borders[0] == 0) Type(d, "ed_z_border", "0");
    d.show();
    d.nextButton()->click();
    QVERIFY(StillOpen(d));
    QCOMPARE(fx.prompts.told, messages);
    QVERIFY(fx.c->settings() == before);
  }

  // In mode 2 with IPET_type 4, Tensio 2 fixes the number of points at 2 and disables its
  // selector. The case's 4 points become 2.
  void tensiometersFixTheNumberOfPoints() {
    DialogFixture fx;
    fx.c->Mode = 2;
    fx.c->IPET_type = 4;
    fx.c->Tensio = 2;
    fx.c->NumObs = 4;
    fx.c->Z_obs[2] = 3;
    TPositionInfo d(fx.ctx);
    QSpinBox* n = Child<QSpinBox>(d, "seNumObs");
    QCOMPARE(n->value(), 2);
    QVERIFY(!n->isEnabled());
    d.show();
    d.nextButton()->click();
    QCOMPARE(int(fx.c->NumObs), 2);
  }

  // With the Japanese language file, both ordinal labels are hidden.
  void japaneseHidesTheOrdinalLabels() {
    DialogFixture fx(TAVRO_DATA "/lang/ja/TAVRO_1D.lng");
    fx.c->Lang = tavro::LangJapanese;
    fx.c->NumLayer = 2;
    TPositionInfo d(fx.ctx);
    d.show();
    QVERIFY(!Child<QLabel>(d, "Label5")->isVisible());
    QVERIFY(!Child<QLabel>(d, "Label10")->isVisible());
  }
};

QTEST_MAIN(PositionInfoTest)
#include "PositionInfoTest.moc"
