/*
 * Copies the engine and case state at a recording instant into a FigureSnapshot (TakeSnapshot) and
 * draws such a snapshot on TCharts (DrawFigure). TakeSnapshot takes node arrays 0..N, the records
 * from FirstDrawnRecord to Counter and, in an estimation, the measured series and the fitted
 * parameters. DrawFigure first grows each axis and history scale to the data and stores them in
 * the chart state. It then draws the profiles, then the flux or property chart, then the histories
 * and last the report. A snapshot carrying a failure message holds no engine numbers and gets only
 * the empty charts and the report.
 */
#include "results/Figure.h"

#include <algorithm>
#include <cmath>

#include "case/Case.h"
#include "engine/SeriesInterpolation.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

// Copies indexes 0..n, so a must hold at least n + 1 values.
template <class A>
std::vector<double> Nodes(const A& a, int n) {
  std::vector<double> v(n + 1);
  for (int i = 0; i <= n; ++i) v[i] = a[i];
  return v;
}

// Inclusive range first..last; empty when last is first − 1.
template <class A>
std::vector<double> Records(const A& a, int first, int last) {
  std::vector<double> v;
  v.reserve(last - first + 1);
  for (int k = first; k <= last; ++k) v.push_back(a[k]);
  return v;
}

}  // namespace

// Worked example: dayCounter 12, tUnit 3600, intRec 1 gives trunc(3·86400/3600) + 1 = 73. The
// first 72 records, the first three days, are left out, and the nine days after them are drawn.
// Before day 9 every record is drawn.
int FirstDrawnRecord(int dayCounter, int tUnit, double intRec, int counter) {
  // A zero or negative unit or interval would divide by zero, so all records are kept.
  if (dayCounter < 9 || tUnit <= 0 || intRec <= 0) return 0;
  const int k = static_cast<int>(std::trunc((dayCounter - 9) * 86400.0 / (tUnit * intRec))) + 1;
  return std::clamp(k, 0, std::max(counter, 0));
}

ChartState CaseChartState(const Case& c) {
  ChartState s;
  s.Mode = c.Mode;
  s.IPET_type = c.IPET_type;
  s.ABC_type = c.ABC_type;
  s.Tensio = c.Tensio;
  s.Lang = c.Lang;
  s.Solute = c.Solute;
  s.Heat = c.Heat;
  s.C_ini = c.C_ini;
  s.C_irg = c.C_irg;
  s.Z_LB = c.Z_LB;
  // Z_obs is 1-based; without an observation point the depth is 0.
  s.Z_obs1 = c.NumObs >= 1 ? c.Z_obs[1] : 0;
  s.T_unit = c.T_unit;
  s.Plant = c.ABC_type >= 4;
  s.BottomHead = c.Mode == 1 && c.L_BC_type == 4;
  return s;
}

namespace {

// Smallest and largest finite value of v[from..to].
std::pair<double, double> Extent(const std::vector<double>& v, size_t from, size_t to,
                                 double scale = 1, double shift = 0) {
  // Both ends start as NaN and every comparison with NaN is false, so the first finite value sets
  // both. With no finite value both stay NaN.
  double lo = std::nan(""), hi = std::nan("");
  for (size_t k = from; k <= to && k < v.size(); ++k) {
    const double x = v[k] * scale + shift;
    if (!std::isfinite(x)) continue;
    if (!(x >= lo)) lo = x;
    if (!(x <= hi)) hi = x;
  }
  return {lo, hi};
}

// lo and hi start at 0, so the zero line always lies inside the range passed to HistoryFactor.
double Factor(double top, const std::vector<const std::vector<double>*>& series) {
  double lo = 0, hi = 0;
  for (const auto* v : series) {
    // Passing size() as the end is bounded by Extent's k < size test.
    const auto [a, b] = Extent(*v, 0, v->size());
    if (std::isfinite(a)) lo = std::min(lo, a), hi = std::max(hi, b);
  }
  return HistoryFactor(top, lo, hi);
}

}  // namespace

void DrawEmptyFigure(TCharts& ch, const Case& c) { DrawEmptyFigure(ch, CaseChartState(c)); }

// In Mode 2 the flux chart is not drawn; that area is left to the property chart.
void DrawEmptyFigure(TCharts& ch, const ChartState& s) {
  ch.S = s;
  ch.Profile();
  ch.History();
  if (s.Mode != 2) ch.FluxProfile();
}

// The measured series of an estimation and what its property chart needs.
std::shared_ptr<FigureSnapshot::Estimation> EstimationSnapshot(const TSimulator& sim,
                                                               const Case& c) {
  auto e = std::make_shared<FigureSnapshot::Estimation>();
  // A negative Counter is taken as 0, which leaves the record series empty.
  const int counter = std::max(c.Counter, 0);
  e->recTime = Records(c.Time, 1, counter);
  e->cumD = Records(c.CumD, 1, counter);
  e->cumE = Records(c.CumE, 1, counter);
  // The outflow of a column cut at its lower tensiometer, scaled to the whole column.
  const double f = c.IPET_type == 2 && c.UseOutflowForK == 0 && c.L_BC_type == 4 && c.Tensio > 0 &&
                           c.Z_LB0 > 0
                       ? c.Z_LB / c.Z_LB0
                       : 1;
  if (!c.FL_Outflow.empty()) {
    // Each count is bounded by the array's upper index so that Records reads no further than the
    // array.
    const int no = std::min(c.NumOutflowData, c.T_outflow.hi);
    e->tOut = Records(c.T_outflow, 1, no);
    e->out = Records(c.CumOutflow, 1, no);
    for (double& v : e->out) v *= f;
  }
  if (c.IPET_type == 1 || c.IPET_type == 4) {
    e->tEvap = Records(c.T_evaporation, 1, std::min(c.NumEvapData, c.T_evaporation.hi));
    e->evap = Records(c.CumEvaporation, 1, std::min(c.NumEvapData, c.CumEvaporation.hi));
  }
  if (c.IPET_type == 2 || c.IPET_type == 4 || c.IPET_type == 6) {
    e->tTens = Records(c.T_tensio, 1, std::min(c.NumTensioData, c.T_tensio.hi));
    e->tens = Records(c.PTens1, 1, std::min(c.NumTensioData, c.PTens1.hi));
  }
  if (!(c.IPET_type == 1 && c.UseOutflowForK != 1)) {
    // Skipped only when IPET_type is 1 without outflow used for K. The bottom head series starts
    // at entry 0, unlike the others.
    e->tBot = Records(c.T_P_bot, 0, std::min(c.NumPBotData, c.T_P_bot.hi));
    e->bot = Records(c.PBot, 0, std::min(c.NumPBotData, c.PBot.hi));
  }
  // One count bounds both the water and the solute samples, and it is bounded by ZM alone.
  const int ns = std::min(c.NumSampling, c.ZM.hi);
  if (c.IPET_type == 1 || c.IPET_type == 4 || c.IPET_type == 5) {
    e->zm = Records(c.ZM, 1, ns);
    e->wm = Records(c.WM, 1, ns);
  }
  if (c.Solute) {
    e->zms = Records(c.ZMS, 1, ns);
    e->cm = Records(c.CM, 1, ns);
  }
  if (c.Water) {
    e->soil = std::make_shared<TSoil>(sim.RunSoil());
    // A partial Case holding only the fields the property chart reads, so the snapshot does not
    // carry the whole case.
    auto p = std::make_shared<Case>();
    p->IPET_type = c.IPET_type;
    p->Tensio = c.Tensio;
    p->Independent = c.Independent;
    p->T_unit = c.T_unit;
    p->NumAddRetData = c.NumAddRetData;
    p->WRetM = c.WRetM;
    p->PRetM = c.PRetM;
    p->W_direct = c.W_direct;
    p->K_direct = c.K_direct;
    p->NumAddHyConData = c.NumAddHyConData;
    p->WKM = c.WKM;
    p->LogKM = c.LogKM;
    e->property = std::move(p);
    e->topDrying = sim.Drying[1];
  }
  return e;
}

// The parameters an estimation fits, as the report panel shows them.
QStringList EstimationReport(const TSoil& soil, const Case& c) {
  // Size tags of the report markup: A is "[3]", B is "[2]". A parameter is listed only when its
  // Fix flag is not 1. Dispersivity takes the place of the hydraulic parameters when there is no
  // water flow.
  const QString A = "[3]", B = "[2]";
  auto F = [](const char* picture, double v) { return QString::fromStdString(FormatFloat(picture, v)); };
  QStringList l;
  if (c.KsatFix != 1)
    l << A + "[i][r]K[_]sat[-]" + B + "[a][ ] = " + F("0.######", soil.Ksat[1]) + " cm/s";
  if (!c.Water) {
    l << A + "λ[~][~][a]" + B + "[ ] = " + F("0.000", soil.Dispersivity[1]);
  } else if (c.Independent == 1 || c.IPET_type == 5) {  // the conductivity on its own
    l << A + "[i][r]a[_]k[-]" + B + "[a][ ] = " + F("#0.000", soil.Ak[1]);
    l << A + "[i][r]b[_]k[-]" + B + "[a][ ] = " + F("#0.000", soil.Bk[1]);
    // The third conductivity parameter only applies when KF of layer 1 is 1 or 4.
    if (soil.KF[1] == 1 || soil.KF[1] == 4)
      l << A + "[i][r]c[_]k[-]" + B + "[a][ ] = " + F("#0.000", soil.Ck[1]);
  } else {  // together with the retention curve
    if (c.AkFix != 1) l << A + "[i][r]a[_][_]k[-][a]" + B + "[ ] = " + F("0.000", soil.Ak[1]);
    if (c.BkFix != 1) l << A + "[i][r]b[_][_]k[-][a]" + B + "[ ] = " + F("0.000", soil.Bk[1]);
    if (c.WsatFix != 1)
      l << B + "[r]θ" + A + "[i][_] sat[-]" + B + "[ ][a] = " + F("0.######", soil.Wsat[1]);
    l << B + "α[a][_]1[-]" + B + " = " + F("0.000", soil.Alpha1[1]);
    l << A + "[r][i]n[a]" + B + "[ ][_][_][_]1[-]" + B + " = " + F("0.000", soil.Np1[1]);
    if (c.WrFix != 1)
      l << B + "[r]θ" + B + "[_][i] r[a][-][ ]" + B + " = " + F("0.######", soil.Wr[1]);
  }
  return l;
}

FigureSnapshot TakeSnapshot(const TSimulator& sim, const Case& c, double wfc,
                            double sumBefore, int stepsBefore) {
  FigureSnapshot f;
  f.S = CaseChartState(c);
  f.T_end = c.T_end;
  f.Int_rec = c.Int_rec;
  // A run that ended on a non-finite value returns here with only the case state and its end and
  // interval. DrawFigure then draws the empty charts and the failure message.
  if (sim.Summary().nonFinite) {
    f.R.failure = QString::fromStdString(sim.Summary().failure);
    return f;
  }
  const int n = sim.N;
  ChartState& s = f.S;
  s.Time_ = sim.Time_;
  s.Counter = c.Counter;
  s.N = n;
  s.PBottom = sim.P[n];

  f.Zc = Nodes(sim.grid.Z_C, n);
  f.W = Nodes(sim.W, n);
  f.Swp = Nodes(sim.Swp, n);
  f.Swr = Nodes(sim.Swr, n);
  f.WIce = Nodes(sim.WIce, n);
  f.C = Nodes(sim.C, n);
  f.T = Nodes(sim.T, n);
  f.P = Nodes(sim.P, n);
  f.QL = Nodes(sim.QL, n);
  f.QV = Nodes(sim.QV, n);

  const int last = std::max(c.Counter, 0);
  f.first = FirstDrawnRecord(sim.DayCounter, c.T_unit, c.Int_rec, last);
  f.Time = Records(c.Time, f.first, last);
  f.WTime1 = Records(c.WTime[1], f.first, last);
  f.CTime1 = Records(c.CTime[1], f.first, last);
  f.TTime1 = Records(c.TTime[1], f.first, last);
  f.PTime1 = Records(c.PTime[1], f.first, last);
  f.QL_bot = Records(c.QL_bot, f.first, last);
  f.Evap = Records(c.Evap, f.first, last);
  // Converts cm per time unit to mm/d: 10 mm per cm times 86400/T_unit seconds. With T_unit 3600
  // this is 240.
  const double perDay = 864000.0 / c.T_unit;
  for (int k = f.first; k <= last; ++k) {
    // Record 0 and zero-length intervals give a rate of 0 instead of dividing by zero.
    const double dt = k > 0 ? c.Time[k] - c.Time[k - 1] : 0;
    f.Transp.push_back(dt > 0 ? (c.CumT[k] - c.CumT[k - 1]) / dt * perDay : 0);
  }
  if (s.BottomHead && c.NumPBotData > 0) {
    // One pointer is passed through every call while the record times increase.
    int pointer = 0;
    for (int k = f.first; k <= last; ++k)
      f.PBot.push_back(
          InterpolateSeries(c.T_P_bot, c.PBot, c.NumPBotData, pointer, c.Time[k], c.PBot[0]));
  }

  if (c.Mode == 2) {
    f.estimation = EstimationSnapshot(sim, c);
    f.R.estimation = EstimationReport(sim.RunSoil(), c);
    f.R.soluteOnly = !c.Water;
  }

  ReportState& r = f.R;
  r.Time_in_a_day = sim.Time_in_a_day;
  r.DayCounter = sim.DayCounter;
  r.IniDay = QString::fromStdString(c.IniDay);
  // Sums since the earlier point, so the report averages only the steps after it.
  r.AvDt = sim.AvDt - sumBefore;
  r.NAvDT = c.NAvDT - stepsBefore;
  r.W1 = sim.W[1];
  r.C1 = sim.C[1];
  r.T1 = sim.T[1];
  r.HPond = c.HPond;
  r.WCumRError = sim.WCumRError;
  r.SCumRError = sim.SCumRError;
  r.ECumRError = sim.ECumRError;
  r.QL_top = c.QL_top;
  r.IrrigationEnd = c.T_QL_top[3];
  r.IrrigationStart = c.T_QL_top[2];
  r.CumEvap = sim.CumEvap;
  r.CumTr = sim.CumTr;
  r.CumTrP = sim.CumTrP;
  r.CumInfilt = sim.CumInfilt;
  // A NaN wfc means the field capacity is unknown and no capacity is reported.
  r.HasCapacity = std::isfinite(wfc);
  if (r.HasCapacity)
    for (int i = 1; i <= n; ++i) r.IrgCapacity += (wfc - sim.W[i]) * c.DZ[i];
  return f;
}

void DrawFigure(TCharts& ch, FigureSnapshot& f) {
  if (!f.R.failure.isEmpty()) {
    DrawEmptyFigure(ch, f.S);
    ch.Report(f.R);
    return;
  }
  ChartState& s = f.S;
  // n is limited by the depths actually copied. With fewer than one node nothing is drawn, not
  // even the report.
  const int n = std::min<int>(s.N, static_cast<int>(f.Zc.size()) - 1);
  if (n < 1) return;
  s.N = n;
  const double* zc = f.Zc.data();

  // The written ranges are the least an axis shows; data beyond them widen it.
  const double toDisplay = -10 * 86400.0 / s.T_unit;
  {
    auto [pLo, pHi] = Extent(f.P, 1, n);
    // Written pressure range −150..0 cm, widened to −900..0 when the bottom node is below −150.
    s.PressureAxis = ExtendRange(f.P[n] < -150 ? -900 : -150, 0, pLo, pHi, 6);
    // Node temperatures are shifted by −AbsoluteZero onto the degree scale of the axis.
    auto [tLo, tHi] = Extent(f.T, 1, n, 1, -AbsoluteZero);
    s.TemperatureAxis = ExtendRange(-10, 50, tLo, tHi, 6);
    auto [cLo, cHi] = Extent(f.C, 1, n);
    s.ConcentrationAxis = ExtendRange(0, ConcentrationAxisMax(s.C_ini, s.C_irg), cLo, cHi, 6);
    auto [lLo, lHi] = Extent(f.QL, 1, n, toDisplay);
    auto [vLo, vHi] = Extent(f.QV, 1, n, toDisplay);
    const double written[2] = {s.ABC_type == 1 ? -100.0 : -60.0, s.ABC_type == 1 ? 0.0 : 40.0};
    // fmin and fmax ignore a NaN operand, so a flux without finite values does not hide the other.
    // The flux axis has ten divisions.
    s.FluxAxis = ExtendRange(written[0], written[1], std::fmin(lLo, vLo), std::fmax(lHi, vHi), 10);
    // Without a crop, Evap stands in for transpiration and adds nothing to the range.
    s.HFlux = Factor(40, {&f.QL_bot, &f.Evap, s.Plant ? &f.Transp : &f.Evap});
    // Root uptake in 1/d on its own axis (the sinks are per time unit).
    const double perDay = 86400.0 / s.T_unit;
    auto [u1, u2] = Extent(f.Swp, 1, n, perDay);
    auto [r1, r2] = Extent(f.Swr, 1, n, perDay);
    // The largest magnitude of either sign, from both sink terms.
    const double uMax = std::fmax(std::fmax(u2, r2), std::fmax(-u1, -r1));
    // Only a transpiring crop with positive uptake gets its own axis; {0, 0} selects the fixed
    // range below.
    s.UptakeAxis = s.Plant && uMax > 0 ? ExtendRange(0, 0.06, 0, uMax, 6) : AxisRange{0, 0};
    s.HWater = Factor(0.4, {&f.WTime1});
    s.HConc = s.Solute ? Factor(8, {&f.CTime1}) : 1;
    s.HTemp = s.Heat ? Factor(40, {&f.TTime1}) : 1;
    // The lowest temperature shown never rises above 0.
    s.HTempMin = s.Heat ? std::fmin(0, Extent(f.TTime1, 0, f.TTime1.size()).first) : 0;
    s.HPsi = Factor(400, {&f.PTime1, &f.PBot});
    s.Extended = true;
    if (!f.Time.empty()) s.HistoryStart = f.Time.front();
  }
  ch.S = s;
  ch.ClipCurves = true;
  ch.Profile();
  ch.DrawProfile(f.W.data(), zc, n, 0, 0.6, 0xFF0000);
  if (s.UptakeAxis.hi > s.UptakeAxis.lo) {
    // The axis is in 1/d while Swp and Swr are per time unit; with T_unit 3600 an upper end of
    // 0.06 becomes 0.0025.
    const double toUnit = s.T_unit / 86400.0;
    ch.DrawProfile(f.Swp.data(), zc, n, s.UptakeAxis.lo * toUnit, s.UptakeAxis.hi * toUnit,
                   0x808000);
    ch.DrawProfile(f.Swr.data(), zc, n, s.UptakeAxis.lo * toUnit, s.UptakeAxis.hi * toUnit,
                   0x008000);
  } else {
    ch.DrawProfile(f.Swp.data(), zc, n, 0, s.T_unit / 10.0, 0x808000);
    ch.DrawProfile(f.Swr.data(), zc, n, 0, s.T_unit / 10.0, 0x008000);
  }
  // Ice is looked for at three nodes only: the top, the middle and the bottom.
  if (f.WIce[1] > 0 || f.WIce[n / 2] > 0 || f.WIce[n] > 0)
    ch.DrawProfile(f.WIce.data(), zc, n, 0, 0.6, 0x800000);
  if (s.Solute)
    ch.DrawProfile(f.C.data(), zc, n, s.ConcentrationAxis.lo, s.ConcentrationAxis.hi, 0x009090);
  // With heat the temperature profile takes the place of the pressure head.
  if (s.Heat)
    ch.DrawProfile(f.T.data(), zc, n, s.TemperatureAxis.lo + AbsoluteZero,
                   s.TemperatureAxis.hi + AbsoluteZero, 0x0080FF);
  else
    ch.DrawProfile(f.P.data(), zc, n, s.PressureAxis.lo, s.PressureAxis.hi, 0x808080);

  // Display units for the flux chart (mm/d, positive upward); the copies put them back.
  const std::vector<double> qlKept = f.QL, qvKept = f.QV;
  for (double& q : f.QL) q *= toDisplay;
  for (double& q : f.QV) q *= toDisplay;
  // Read after the conversion, so the chart gets mm/d positive upward.
  ch.S.QLTop = f.QL[1];
  ch.S.QLBottom = f.QL[n];
  ch.S.EvapNow = f.Evap.empty() ? 0 : f.Evap.back();
  ch.History();
  const FigureSnapshot::Estimation* e = f.estimation.get();
  if (e) {  // measured profiles, and the property chart instead of the fluxes
    auto marks = [&](const std::vector<double>& v, const std::vector<double>& z, double hi,
                     int colour) {
      const int m = static_cast<int>(std::min(v.size(), z.size()));
      if (m < 1) return;
      // A leading 0 makes the measured vectors 1-based like the node arrays. m is the shorter of
      // value and depth counts.
      std::vector<double> vv{0}, zz{0};  // 1-based, as the profiles are
      vv.insert(vv.end(), v.begin(), v.begin() + m);
      zz.insert(zz.end(), z.begin(), z.begin() + m);
      ch.DrawProfile(vv.data(), zz.data(), m, 0, hi, colour);
    };
    // Concentration marks use a fixed 0..6 range, not the grown concentration axis.
    marks(e->cm, e->zms, 6, 0x0000FF);
    marks(e->wm, e->zm, 0.6, 0x008080);
    if (e->soil && e->property) ch.DrawProperty(*e->soil, *e->property, e->topDrying, f.W[1]);
  } else if (s.Mode != 2) {
    ch.FluxProfile();
    ch.DrawFluxProfile(f.QL.data(), zc, 0x800000);
    ch.DrawFluxProfile(f.QV.data(), zc, 0xFFFF00);
  }
  // Restores the engine's units and sign so that the snapshot can be drawn again.
  f.QL = qlKept;
  f.QV = qvKept;

  // A series may be shorter than the times (a replay without observation points).
  const double* t = f.Time.data();
  auto series = [&](const std::vector<double>& v, double ymin, double ymax, int colour,
                    Qt::PenStyle style = Qt::SolidLine) {
    // Each curve is drawn over the common length of the times and the series.
    const int last = static_cast<int>(std::min(f.Time.size(), v.size())) - 1;
    ch.HistoryDraw(t, v.data(), 0, last, ymin, ymax, colour, style);
  };
  series(f.WTime1, -0.6 * s.HWater, 0.4 * s.HWater, 0xFF0000);
  if (s.Solute) series(f.CTime1, -12 * s.HConc, 8 * s.HConc, 0x009090);
  if (s.Heat) series(f.TTime1, -60 * s.HTemp, 40 * s.HTemp, 0x0080FF);
  if (e) {  // measured (teal) against simulated cumulative amounts, cm
    // Cumulative scales by IPET_type: 5 gives −12..8, 6 gives −30..20, the others −3..2. Each has
    // the −1.5 : 1 ratio of the other history scales, so the zero lines coincide.
    const double lo = s.IPET_type == 5 ? -12 : s.IPET_type == 6 ? -30 : -3;
    const double hi = s.IPET_type == 5 ? 8 : s.IPET_type == 6 ? 20 : 2;
    auto measured = [&](const std::vector<double>& tv, const std::vector<double>& v, double a,
                        double b, int colour, Qt::PenStyle style = Qt::SolidLine) {
      const int last = static_cast<int>(std::min(tv.size(), v.size())) - 1;
      // Measured series that are absent are skipped.
      if (last >= 0) ch.HistoryDraw(tv.data(), v.data(), 0, last, a, b, colour, style);
    };
    measured(e->tOut, e->out, lo, hi, 0x008080);
    measured(e->recTime, e->cumD, lo, hi, 0x800000);
    measured(e->tEvap, e->evap, -3, 2, 0x008080);
    measured(e->tTens, e->tens, -600, 400, 0x008080);
    measured(e->tBot, e->bot, -600, 400, 0x808000, Qt::DashLine);
    measured(e->recTime, e->cumE, -3, 2, 0xFFFF00);
  } else {
    // Outside an estimation, the bottom flux and evaporation share the flux history scale.
    series(f.QL_bot, -60 * s.HFlux, 40 * s.HFlux, 0x800000);
    series(f.Evap, -60 * s.HFlux, 40 * s.HFlux, 0xFFFF00);
  }
  if (s.Plant) series(f.Transp, -60 * s.HFlux, 40 * s.HFlux, 0x008000);
  series(f.PTime1, -600 * s.HPsi, 400 * s.HPsi, 0x808000);
  // PBot is empty unless the bottom head follows a series.
  series(f.PBot, -600 * s.HPsi, 400 * s.HPsi, 0x808000, Qt::DashLine);
  // The report is drawn last, after all the curves.
  ch.Report(f.R);
}

}  // namespace tavro
