// The value-to-pixel mapping of the charts, the run-time figure and the report layout.
#include <QtTest>
#include <cmath>
#include <memory>

#include "case/Case.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "results/Charts.h"
#include "results/Figure.h"

using namespace tavro;

namespace {

// A small column: 5 nodes down to 10 cm, fluxes in cm/h positive downward.
FigureSnapshot SmallSnapshot() {
  FigureSnapshot f;
  f.S.Z_LB = 10;
  f.S.N = 5;
  f.S.T_unit = 3600;
  f.S.Time_ = 3;
  f.S.Counter = 3;
  f.Zc = {0, 1, 3, 5, 7, 9};
  f.W = {0, 0.35, 0.3, 0.25, 0.2, 0.2};
  f.Swp = f.Swr = f.WIce = f.C = std::vector<double>(6, 0);
  f.T = std::vector<double>(6, 293.2);
  f.P = {0, -20, -40, -60, -80, -100};
  f.QL = {0.1, 0.05, 0.0333333333333, -0.0123456789, 0.2, 0.3};
  f.QV = {-1e-5, 3.3e-6, 0, 7.1e-7, 1e-9, 0};
  f.Time = {0, 1, 2, 3};
  f.WTime1 = {0.2, 0.25, 0.3, 0.35};
  f.CTime1 = f.TTime1 = std::vector<double>(4, 0);
  f.PTime1 = {-100, -80, -60, -40};
  f.QL_bot = {0, -1, -2, -3};
  f.Evap = {0, 1, 2, 3};
  return f;
}

bool IsColour(const QImage& img, int x, int y, int bgr) {
  return img.pixelColor(x, y) == Bgr(bgr);
}

bool HasColour(const QImage& img, TCharts::Frame fr, int bgr) {
  for (int x = fr.x0 + 1; x < fr.x0 + fr.w; ++x)
    for (int y = fr.y0 + 1; y < fr.y0 + fr.h; ++y)
      if (IsColour(img, x, y, bgr)) return true;
  return false;
}

// Leftmost non-white pixel in rows [y1, y2) and columns [x1, x2); -1 when none.
int LeftmostInk(const QImage& img, int x1, int x2, int y1, int y2) {
  for (int x = x1; x < x2; ++x)
    for (int y = y1; y < y2; ++y)
      if (img.pixelColor(x, y) != QColor(Qt::white)) return x;
  return -1;
}

}  // namespace

class ChartsTest : public QObject {
  Q_OBJECT

 private slots:
  void mappingAtTheAxisEnds_data() {
    QTest::addColumn<int>("got");
    QTest::addColumn<int>("expected");
    // Frame x0 = 50, width 300; y0 = 315, height 225.
    QTest::newRow("x at xmin") << ValueToX(0, 0, 0.6, 50, 300) << 50;
    QTest::newRow("x at xmax") << ValueToX(0.6, 0, 0.6, 50, 300) << 350;
    QTest::newRow("x of a negative axis") << ValueToX(-150, -150, 0, 50, 300) << 50;
    QTest::newRow("far left, clamped") << ValueToX(-1e9, 0, 0.6, 50, 300, true) << -50;
    QTest::newRow("far left, not clamped") << ValueToX(-0.6, 0, 0.6, 50, 300) << -250;
    QTest::newRow("y at ymin") << ValueToY(-60, -60, 40, 15, 200) << 215;
    QTest::newRow("y at ymax") << ValueToY(40, -60, 40, 15, 200) << 15;
    QTest::newRow("depth 0") << DepthToY(0, 30, 315, 225) << 315;
    QTest::newRow("depth at the range") << DepthToY(30, 30, 315, 225) << 540;
    QTest::newRow("scaled layout length") << Scaled(225, 1.25) << 281;
  }
  void mappingAtTheAxisEnds() {
    QFETCH(int, got);
    QFETCH(int, expected);
    QCOMPARE(got, expected);
  }

  void depthRange_data() {
    QTest::addColumn<double>("zLB");
    QTest::addColumn<double>("zMax");
    QTest::newRow("24 cm: 10-cm steps") << 24.0 << 30.0;
    QTest::newRow("12 cm") << 12.0 << 20.0;
    QTest::newRow("30 cm: 25-cm steps") << 30.0 << 50.0;
    QTest::newRow("100 cm") << 100.0 << 100.0;
  }
  void depthRange() {
    QFETCH(double, zLB);
    QFETCH(double, zMax);
    QCOMPARE(DepthRange(zLB), zMax);
  }

  void concentrationAxis_data() {
    QTest::addColumn<double>("cIni");
    QTest::addColumn<double>("cIrg");
    QTest::addColumn<double>("top");
    QTest::newRow("initial 10") << 10.0 << 0.0 << 30.0;
    QTest::newRow("up to 2.4") << 2.4 << 1.0 << 15.0;
    QTest::newRow("irrigation 2.4") << 0.0 << 2.4 << 15.0;
    QTest::newRow("none") << 0.0 << 0.0 << 6.0;
  }
  void concentrationAxis() {
    QFETCH(double, cIni);
    QFETCH(double, cIrg);
    QFETCH(double, top);
    QCOMPARE(ConcentrationAxisMax(cIni, cIrg), top);
  }

  void historyWindow_data() {
    QTest::addColumn<int>("got");
    QTest::addColumn<int>("expected");
    QTest::newRow("half a day shows one day") << HistoryDays(3600, 12) << 1;
    QTest::newRow("a whole day still one") << HistoryDays(3600, 24) << 1;
    QTest::newRow("into the second day") << HistoryDays(3600, 25) << 2;
    QTest::newRow("time 0") << HistoryDays(86400, 0) << 1;
    QTest::newRow("before day 9 from the start") << FirstDrawnRecord(8, 3600, 1, 300) << 0;
    QTest::newRow("day 9") << FirstDrawnRecord(9, 3600, 1, 300) << 1;
    QTest::newRow("day 10, hourly records") << FirstDrawnRecord(10, 3600, 1, 300) << 25;
    QTest::newRow("never past the last record") << FirstDrawnRecord(10, 3600, 1, 20) << 20;
  }
  void historyWindow() {
    QFETCH(int, got);
    QFETCH(int, expected);
    QCOMPARE(got, expected);
  }

  void startDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ISO") << "2026-12-13" << QDate(2026, 12, 13);
    QTest::newRow("climate file, two-digit year") << "26/06/01" << QDate(2026, 6, 1);
    QTest::newRow("not a date") << "June" << QDate();
  }
  void startDate() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(StartDate(text), date);
  }

  void threeFigures() {
    QCOMPARE(ThreeFigures(0.0594321), 0.0594);
    QCOMPARE(ThreeFigures(-1234.5), -1230.0);
    QCOMPARE(ThreeFigures(0.0), 0.0);
  }

  // A value far left of xmin stops 100 px left of the frame; the deepest node is exact.
  void profileClampsOnlyTheUpperNodes() {
    TCharts ch(QSize(2500, 1700));  // room left of the frame
    ch.Adjuster = 2.5;
    ch.S.Z_LB = 100;
    ch.Profile();
    const auto fr = ch.depthFrame();
    const double values[] = {0, -5, -5, 0.3};
    const double depths[] = {0, 0, 50, 100};
    ch.DrawProfile(values, depths, 3, 0, 0.6, 0x0000FF);
    const QImage& img = ch.image();
    QVERIFY(IsColour(img, fr.x0 - 100, fr.y0 + 20, 0x0000FF));
    QCOMPARE(LeftmostInk(img, 0, fr.x0 - 100, fr.y0 + 10, fr.y0 + 100), -1);
  }

  // The flux display units are undone exactly, whatever the rounding.
  void drawingLeavesTheFluxesUnchanged() {
    for (bool heat : {false, true}) {
      FigureSnapshot f = SmallSnapshot();
      f.S.Heat = heat;
      f.S.ABC_type = heat ? 4 : 1;
      const std::vector<double> ql = f.QL, qv = f.QV;
      TCharts ch;
      DrawFigure(ch, f);
      QCOMPARE(f.QL, ql);
      QCOMPARE(f.QV, qv);
      // The liquid flux curve (navy) is in the flux frame.
      const auto fr = ch.fluxFrame();
      bool navy = false;
      for (int x = fr.x0; x <= fr.x0 + fr.w && !navy; ++x)
        for (int y = fr.y0; y <= fr.y0 + fr.h && !navy; ++y)
          navy = IsColour(ch.image(), x, y, 0x800000);
      QVERIFY(navy);
    }
  }

  // Concentration (olive) and temperature (orange) profiles only with their transport.
  void profilesFollowTheProcesses_data() {
    QTest::addColumn<bool>("solute");
    QTest::addColumn<bool>("heat");
    QTest::newRow("water only") << false << false;
    QTest::newRow("solute") << true << false;
    QTest::newRow("heat") << false << true;
  }
  void profilesFollowTheProcesses() {
    QFETCH(bool, solute);
    QFETCH(bool, heat);
    FigureSnapshot f = SmallSnapshot();
    f.S.Solute = solute;
    f.S.Heat = heat;
    f.S.C_ini = 6;
    f.C = {0, 5, 10, 15, 20, 25};
    TCharts ch;
    DrawFigure(ch, f);
    QCOMPARE(HasColour(ch.image(), ch.depthFrame(), 0x009090), solute);
    QCOMPARE(HasColour(ch.image(), ch.depthFrame(), 0x0080FF), heat);
    QVERIFY(HasColour(ch.image(), ch.depthFrame(), 0xFF0000));  // θ always
  }

  // The snapshot: capacity to field capacity (negative when wetter), the average time
  // increment since the last figure, and the history window.
  void snapshotOfTheEngine() {
    tavro::Case c;
    tavro::TSoil soil;
    tavro::SilentHost host;
    const auto simRun = tavro::TSimulator::Create(c, soil, host);
    tavro::TSimulator& sim = *simRun;
    sim.N = 2;
    c.DZ[1] = 1;
    c.DZ[2] = 3;
    sim.W[1] = sim.W[2] = 0.4;
    sim.AvDt = 10;
    c.NAvDT = 20;
    c.Counter = 300;
    c.T_unit = 3600;
    c.Int_rec = 1;
    sim.DayCounter = 10;
    for (int k = 0; k <= 300; ++k) c.Time[k] = k;
    const FigureSnapshot f = TakeSnapshot(sim, c, 0.3, 4, 8);
    QCOMPARE(f.R.IrgCapacity, (0.3 - 0.4) * 4);
    QCOMPARE(f.R.AvDt, 6.0);
    QCOMPARE(f.R.NAvDT, 12);
    QCOMPARE(f.first, 25);
    QCOMPARE(f.Time.front(), 25.0);
    QCOMPARE(f.Time.size(), size_t(276));
    QVERIFY(!TakeSnapshot(sim, c, std::nan("")).R.HasCapacity);
  }

  // An estimation's figure: the measured outflow beside the simulated one in the history,
  // and the property chart where a prediction has its fluxes.
  void anEstimationShowsMeasuredAgainstSimulated() {
    auto c = std::make_unique<tavro::Case>();
    c->Mode = 2;
    c->IPET_type = 2;
    c->Water = true;
    c->FL_Outflow = "outflow.csv";
    c->NumOutflowData = 3;
    for (int i = 1; i <= 3; ++i) {
      c->T_outflow[i] = 8.0 * i;
      c->CumOutflow[i] = 0.3 * i;
    }
    c->Counter = 3;
    c->T_unit = 3600;
    c->Int_rec = 8;
    for (int k = 0; k <= 3; ++k) {
      c->Time[k] = 8.0 * k;
      c->CumD[k] = 0.25 * k;
    }
    tavro::TSoil soil;
    soil.TakeCaseSettings(*c);
    tavro::SilentHost host;
    const auto simRun = tavro::TSimulator::Create(*c, soil, host);
    tavro::TSimulator& sim = *simRun;
    sim.N = 2;
    sim.W[1] = sim.W[2] = 0.3;
    FigureSnapshot f = TakeSnapshot(sim, *c, std::nan(""));
    QVERIFY(f.estimation);
    QCOMPARE(f.estimation->out, (std::vector<double>{0.3, 0.6, 0.3 * 3}));
    QCOMPARE(f.estimation->cumD.size(), size_t(3));
    // The report lists what is fitted: Ks is held; a, b and (model 1) c of the conductivity
    // on its own.
    QCOMPARE(f.R.estimation.size(), 3);
    QVERIFY(f.R.estimation[2].contains("c[_]k"));
    QVERIFY(f.R.estimation[0].startsWith("[3][i][r]a[_]k[-][2][a][ ] = "));
    TCharts ch;
    DrawFigure(ch, f);
    QVERIFY(HasColour(ch.image(), ch.historyFrame(), 0x008080));  // measured
    QVERIFY(HasColour(ch.image(), ch.historyFrame(), 0x800000));  // simulated
    QVERIFY(HasColour(ch.image(), ch.propertyFrame(), 0x000000));  // the curves
  }

  // A value beyond ten times the axis limits breaks the history curve.
  void historyGapAtOutOfScaleValues() {
    TCharts ch;
    ch.S.T_unit = 3600;
    ch.S.Time_ = 24;
    ch.History();
    const double t[] = {0, 12, 24};
    const double v[] = {0, 1e6, 0};
    ch.HistoryDraw(t, v, 0, 2, -60, 40, 0x0000FF);
    const auto fr = ch.historyFrame();
    const int yZero = ValueToY(0, -60, 40, fr.y0, fr.h);
    for (int x = fr.x0 + 5; x < fr.x0 + fr.w - 5; x += 10)
      QVERIFY2(!IsColour(ch.image(), x, yZero, 0x0000FF), qPrintable(QString::number(x)));
  }

  // The θ value sits at x = 150, or 90 in the Japanese interface; at time 0 the line of
  // the average time increment is missing and θ stays on row 2.
  void reportValueColumn_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("x");
    QTest::newRow("English") << 1 << 150;
    QTest::newRow("Japanese") << 128 << 90;
  }
  void reportValueColumn() {
    QFETCH(int, lang);
    QFETCH(int, x);
    TCharts ch;
    ch.S.Lang = lang;
    ReportState r;
    r.NAvDT = 5;
    r.AvDt = 1;
    ch.Report(r);
    const QImage& img = ch.image();
    const int left = LeftmostInk(img, 60, 300, ch.Row(2), ch.Row(3));
    QVERIFY2(left >= x && left < x + 6, qPrintable(QString::number(left)));
    QCOMPARE(LeftmostInk(img, 0, 400, ch.Row(1), ch.Row(2)), -1);
  }

  void propertyChartCurvesAndPoints() {
    TSoil soil;  // the initial soil of layer 1
    auto c = std::make_unique<Case>();
    c->IPET_type = 2;
    c->WRetM[1] = 0.3;
    c->PRetM[1] = 100;  // pF 2
    c->WKM[1] = 0.2;
    c->LogKM[1] = -6;
    c->NumAddHyConData = 1;
    auto silverIn = [](const QImage& img, const TCharts::Frame& f) {
      int n = 0;
      for (int x = f.x0 + 1; x < f.x0 + f.w; ++x)
        for (int y = f.y0 + 1; y < f.y0 + f.h; ++y) n += img.pixelColor(x, y) == Bgr(0xC0C0C0);
      return n;
    };
    TCharts wet, dry;
    const auto f = wet.propertyFrame();
    wet.DrawProperty(soil, *c, true, 1.0);  // every point is drier than the top node
    dry.DrawProperty(soil, *c, true, 0.0);
    QVERIFY(silverIn(wet.image(), f) > silverIn(dry.image(), f) + 100);
    const int xRet = f.x0 + static_cast<int>(std::trunc(0.3 / 0.7 * f.w));
    const int yRet = f.y0 + f.h - static_cast<int>(std::trunc(2.0 / 7 * f.h));
    QVERIFY(IsColour(dry.image(), xRet, yRet, 0x000000));
    const int xK = f.x0 + static_cast<int>(std::trunc(0.2 / 0.7 * f.w));
    const int yK = f.y0 + f.h - static_cast<int>(std::trunc(8.0 / 14 * f.h));
    QVERIFY(IsColour(dry.image(), xK, yK, 0xFF0000));
  }

  // An axis keeps its written range while the data fit (with half a percent to spare) and
  // otherwise grows in round steps to hold them.
  void axisGrowsForTheData_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("dmin");
    QTest::addColumn<double>("dmax");
    QTest::addColumn<int>("divisions");
    QTest::addColumn<double>("newLo");
    QTest::addColumn<double>("newHi");
    const double nan = std::nan("");
    QTest::newRow("inside") << -100.0 << 0.0 << -50.0 << -1.0 << 10 << -100.0 << 0.0;
    QTest::newRow("just past an end") << -100.0 << 0.0 << -100.3 << 0.4 << 10 << -100.0 << 0.0;
    QTest::newRow("rain of 120 mm/d") << -100.0 << 0.0 << -120.0 << 0.0 << 10 << -150.0 << 0.0;
    QTest::newRow("upward flow") << -100.0 << 0.0 << -30.0 << 12.0 << 10 << -105.0 << 45.0;
    QTest::newRow("frozen column (degC)") << -10.0 << 50.0 << -12.0 << 5.0 << 6 << -30.0 << 60.0;
    QTest::newRow("dry soil (cm)") << -900.0 << 0.0 << -2000.0 << -100.0 << 6 << -2400.0 << 0.0;
    QTest::newRow("salt crust (mg/cm3)") << 0.0 << 255.0 << 100.0 << 310.0 << 6 << 0.0 << 360.0;
    QTest::newRow("no data") << -150.0 << 0.0 << nan << nan << 6 << -150.0 << 0.0;
  }
  void axisGrowsForTheData() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, dmin);
    QFETCH(double, dmax);
    QFETCH(int, divisions);
    QFETCH(double, newLo);
    QFETCH(double, newHi);
    const AxisRange r = ExtendRange(lo, hi, dmin, dmax, divisions);
    QCOMPARE(r.lo, newLo);
    QCOMPARE(r.hi, newHi);
  }

  void historyScaleFactor_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("dmin");
    QTest::addColumn<double>("dmax");
    QTest::addColumn<double>("factor");
    QTest::newRow("fits") << 40.0 << -10.0 << 30.0 << 1.0;
    QTest::newRow("bottom flux of -120 mm/d") << 40.0 << -120.0 << 0.0 << 2.0;
    QTest::newRow("saturated loam") << 0.4 << 0.0 << 0.4255 << 1.5;
    QTest::newRow("dry soil") << 400.0 << -700.0 << -10.0 << 1.5;
  }
  void historyScaleFactor() {
    QFETCH(double, top);
    QFETCH(double, dmin);
    QFETCH(double, dmax);
    QFETCH(double, factor);
    QCOMPARE(HistoryFactor(top, dmin, dmax), factor);
  }

  // A crop's root uptake (a few hundredths per day) gets an axis of its own and shows.
  void rootUptakeShows() {
    FigureSnapshot f = SmallSnapshot();
    f.S.Plant = true;
    f.Swr = {0, 0.02 / 24, 0.01 / 24, 0, 0, 0};  // per hour
    TCharts ch;
    DrawFigure(ch, f);
    QCOMPARE(ch.S.UptakeAxis.hi, 0.06);
    QVERIFY(HasColour(ch.image(), ch.depthFrame(), 0x008000));
  }

  // Past day nine the history shows about the last nine days; each day's line sits where
  // the curves put that time.
  void historyDaysFollowTheCurves() {
    FigureSnapshot f = SmallSnapshot();
    f.S.Time_ = 432;  // 18 days of hours
    f.S.Counter = 432;
    f.Time.clear();
    for (int k = 217; k <= 432; ++k) f.Time.push_back(k);
    f.WTime1 = f.CTime1 = f.TTime1 = f.PTime1 = f.QL_bot = f.Evap =
        std::vector<double>(f.Time.size(), 0);
    TCharts ch;
    DrawFigure(ch, f);
    const auto fr = ch.historyFrame();
    auto silverAt = [&](int x) {
      for (int y = fr.y0 + 2; y < fr.y0 + fr.h / 10 - 2; ++y)
        if (IsColour(ch.image(), x, y, 0xC0C0C0)) return true;
      return false;
    };
    QVERIFY(silverAt(ValueToX(240, 217, 432, fr.x0, fr.w)));  // day 10
    QVERIFY(!silverAt(fr.x0 + fr.w / 10));
  }

  // A prescribed bottom head is drawn (teal, dashed) in the history with ψ's scale.
  void bottomHeadInTheHistory() {
    for (bool bottomHead : {false, true}) {
      FigureSnapshot f = SmallSnapshot();
      f.PTime1.clear();
      f.S.BottomHead = bottomHead;
      if (bottomHead) f.PBot = {-100, -90, -80, -70};
      TCharts ch;
      DrawFigure(ch, f);
      QCOMPARE(HasColour(ch.image(), ch.historyFrame(), 0x808000), bottomHead);
    }
  }

  // However many curves a run draws, their legend keeps to its two rows below the history:
  // beneath them the figure is the same as with the fewest entries (the flux chart's title
  // sits there). In English and in the wider Japanese labels.
  void legendKeepsToItsRows_data() {
    QTest::addColumn<int>("lang");
    QTest::newRow("English") << 0;
    QTest::newRow("Japanese") << 128;
  }
  void legendKeepsToItsRows() {
    QFETCH(int, lang);
    auto draw = [&](bool all) {
      FigureSnapshot f = SmallSnapshot();
      f.S.Lang = lang;
      f.S.Solute = f.S.Heat = f.S.Plant = f.S.BottomHead = all;
      if (all) f.PBot = {-100, -90, -80, -70};
      auto ch = std::make_unique<TCharts>();
      DrawFigure(*ch, f);
      return ch;
    };
    const auto full = draw(true), few = draw(false);
    const auto history = full->historyFrame();
    for (int y = full->historyLegendBottom(); y < full->fluxFrame().y0; ++y)
      for (int x = history.x0; x <= history.x0 + history.w; ++x)
        QVERIFY2(full->image().pixel(x, y) == few->image().pixel(x, y),
                 qPrintable(QString("%1,%2").arg(x).arg(y)));
  }

  // Off-scale data widen the axes: the rain's flux and a very dry head are drawn inside
  // their frames, and no curve leaves its frame.
  void curvesStayInsideTheirFrames() {
    FigureSnapshot f = SmallSnapshot();
    f.S.Z_LB = 10;
    f.QL = std::vector<double>(6, 0.5);  // cm/h downward: -120 mm/d on the chart
    f.P = {0, -5000, -4000, -3000, -2000, -1000};
    TCharts ch;
    DrawFigure(ch, f);
    const QImage& img = ch.image();
    QCOMPARE(ch.fluxMin(), -150.0);
    const auto flux = ch.fluxFrame();
    const int x120 = ValueToX(-120, ch.fluxMin(), ch.fluxMax(), flux.x0, flux.w);
    bool navy = false;
    for (int y = flux.y0 + 1; y < flux.y0 + flux.h; ++y) navy |= IsColour(img, x120, y, 0x800000);
    QVERIFY(navy);
    const auto depth = ch.depthFrame();
    QVERIFY(HasColour(img, depth, 0x808080));
    // Beside the frames the figure looks exactly like the empty axes.
    TCharts empty;
    empty.S = ch.S;
    empty.Profile();
    empty.History();
    empty.FluxProfile();
    auto inside = [](TCharts::Frame fr, int x) { return x >= fr.x0 && x <= fr.x0 + fr.w; };
    for (int y = depth.y0 + 1; y < depth.y0 + depth.h; ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!inside(depth, x) && !inside(flux, x))
          QVERIFY2(img.pixel(x, y) == empty.image().pixel(x, y),
                   qPrintable(QString("%1,%2").arg(x).arg(y)));
  }
};

QTEST_MAIN(ChartsTest)
#include "ChartsTest.moc"
