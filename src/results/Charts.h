// The main window's three charts on one drawing surface: depth profiles (lower left),
// flux profile (lower right) and histories (top), and the running case report (top left).
// Lengths are pixels of the surface, scaled by Adjuster where the layout says so.
// Colours are 24-bit values written blue-green-red (0xFF0000 is blue).
#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <limits>
#include <vector>

#include "components/HyperText.h"
#include "components/TextTable.h"

class QPainter;

namespace tavro {

struct Case;
class TSoil;

// ---- value-to-pixel mapping (pure, so that it can be checked alone)

// A blue-green-red colour value.
QColor Bgr(int colour);

// trunc(length · adjuster): a layout length at the display scaling.
int Scaled(double length, double adjuster);

// Depth range of the profile charts (cm): 10-cm steps below 25 cm of column, else 25 cm.
double DepthRange(double zLB);

// Depth z (cm, positive downward) to the pixel row of a chart with top y0 and height h.
int DepthToY(double z, double zMax, int y0, int h);

// A value on a horizontal axis from xmin (left edge x0) to xmax (right edge x0 + w).
// With `clamp` the point stays at most 100 px left of the frame.
int ValueToX(double v, double xmin, double xmax, int x0, int w, bool clamp = false);

// A value on a vertical axis from ymin (bottom, y0 + h) to ymax (top, y0).
int ValueToY(double v, double ymin, double ymax, int y0, int h);

// Upper end of the concentration axis (mg/cm3): 15·ceil(max(cIni, cIrg)/6), at least 6.
double ConcentrationAxisMax(double cIni, double cIrg);

// Days on the history time axis: ceil(tUnit·time/86400 − 0.01), at least 1.
int HistoryDays(int tUnit, double time);

// The start date as the case or the climate file gives it: year-month-day with "-" or
// "/", the year in 4 digits or in 2 (20yy). Invalid when it is neither.
QDate StartDate(const QString& text);

// x rounded to 3 significant figures (0 stays 0).
double ThreeFigures(double x);

// An axis of `divisions` equal steps that keeps the written range [lo, hi] when the data
// [dmin, dmax] lie inside it, and otherwise grows to the smallest range of round steps
// (1, 2, 2.5 or 5 times a power of ten) that holds both. NaN data are ignored.
struct AxisRange {
  double lo, hi;
  double step(int divisions) const { return (hi - lo) / divisions; }
};
AxisRange ExtendRange(double lo, double hi, double dmin, double dmax, int divisions);

// Factor (1, 2, 5, 10, 20, ...) by which a history scale from -1.5·top to top grows so that
// the data [dmin, dmax] fit; the zero line stays where it is.
double HistoryFactor(double top, double dmin, double dmax);

// What the charts and the report read of the case and of the engine's current state.
struct ChartState {
  int Mode = 1, IPET_type = 2, ABC_type = 1, Tensio = 0, Lang = 1;
  bool Solute = false, Heat = false;
  double C_ini = 0, C_irg = 0, Z_LB = 100, Z_obs1 = 0;
  int T_unit = 3600;
  double Time_ = 0;
  int Counter = 0, N = 0;
  double EvapNow = 0;     // Evap[Counter], mm/d
  double QLTop = 0;       // QL[1] in display units (mm/d, positive upward)
  double QLBottom = 0;    // QL[N] in display units
  double PBottom = 0;     // P[N], cm
  bool Plant = false;     // a crop transpires (ABC_type >= 4)
  bool BottomHead = false;  // the bottom head follows a series (L_BC_type 4)

  // Axes grown to show the data (set from the data by DrawFigure; the written ranges
  // otherwise). Profiles: pressure head (cm), temperature (degC), concentration, flux (mm/d).
  AxisRange PressureAxis{-150, 0}, TemperatureAxis{-10, 50}, ConcentrationAxis{0, 6};
  AxisRange FluxAxis{0, 0};  // {0, 0}: the written flux range
  AxisRange UptakeAxis{0, 0};  // root water uptake (1/d); {0, 0}: no uptake to show
  bool Extended = false;     // the ranges above come from the data
  // History scales: factors of the written scales, and the lowest temperature shown.
  double HFlux = 1, HWater = 1, HConc = 1, HTemp = 1, HPsi = 1;
  double HTempMin = 0;
  // Time of the first record the history draws (NaN: none drawn yet); the day labels
  // follow the curves' mapping from it.
  double HistoryStart = std::numeric_limits<double>::quiet_NaN();
};

// Values of the simulation report beyond ChartState.
struct ReportState {
  double Time_in_a_day = 0;
  int DayCounter = 0;
  QString IniDay;  // yyyy-mm-dd
  double AvDt = 0;
  int NAvDT = 0;
  double W1 = 0, C1 = 0, T1 = 0;  // top node: θ, mg/cm3, K
  double HPond = 0, WCumRError = 0, SCumRError = 0, ECumRError = 0;
  double QL_top = 0, IrrigationEnd = 0, IrrigationStart = 0;  // T_QL_top[3], [2]
  double CumEvap = 0, CumTr = 0, CumTrP = 0, CumInfilt = 0;
  bool HasCapacity = false;
  double IrgCapacity = 0;  // cm, to the field capacity
  bool NegativeDispersion = false;
  // An estimation's report instead: the parameters being fitted, in markup, size tags
  // "[3]" and "[2]" (one size larger each with a font above 10 points).
  QStringList estimation;
  bool soluteOnly = false;  // without water flow: the solute balance is reported
  // Why the run ended on a value that is not finite: shown instead of the numbers.
  QString failure;
};

class TCharts {
 public:
  double Adjuster = 1.0;
  int StdFontSize = 10;
  std::array<QString, 41> MSG;  // the main window's texts, 1-based
  TextTable T;                  // the other texts of the charts (legends, report words)
  THyperText HyperText;
  ChartState S;

  // The surface; the charts sit so that their bottom edge is 150 px above Hwin.
  explicit TCharts(QSize size = {1000, 600});
  QImage& image() { return image_; }
  const QImage& image() const { return image_; }
  void resize(QSize size);
  int Hwin() const { return image_.height() + BelowCharts; }
  static constexpr int BelowCharts = 90;  // Hwin − surface height (px)
  // Room below the profile charts for two rows of axes, or the flux readings (px at a = 1).
  static constexpr int BelowProfiles = 80;

  struct Frame {
    int x0, y0, w, h;
  };
  Frame depthFrame() const;
  Frame fluxFrame() const;
  Frame historyFrame() const;
  // Below the history frame: the time title and two rows of legend, down to this line (px).
  int historyLegendRow() const;  // height of one row
  int historyLegendBottom() const {
    return historyFrame().y0 + historyFrame().h + 2 + 2 * historyLegendRow();
  }
  // Flux axis (mm/d) of the flux chart: the written range, or the one grown for the data.
  double fluxMin() const {
    return S.FluxAxis.hi > S.FluxAxis.lo ? S.FluxAxis.lo : S.ABC_type == 1 ? -100 : -60;
  }
  double fluxMax() const {
    return S.FluxAxis.hi > S.FluxAxis.lo ? S.FluxAxis.hi : S.ABC_type == 1 ? 0 : 40;
  }
  // Curves are cut at the frame of their chart (the run-time and replayed figures).
  bool ClipCurves = false;

  void Profile();
  void DrawProfile(const double* values, const double* depths, int count, double xmin,
                   double xmax, int colour);
  void FluxProfile();
  void DrawFluxProfile(const double* fluxes, const double* depths, int colour);
  void History();
  void HistoryDraw(const double* times, const double* values, int first, int last, double ymin,
                   double ymax, int colour, Qt::PenStyle style = Qt::SolidLine);
  // During an estimation: the current retention (pF) and conductivity (log K) curves of
  // layer 1 with the measured points. `topDrying` and `topW` are the top node's branch and
  // water content: the part of a curve drier than the top node is drawn in silver.
  void DrawProperty(TSoil& soil, const Case& c, bool topDrying, double topW);
  Frame propertyFrame() const;

  // The simulation report (Mode ≠ 2) in the text area at the top left; for a failed run,
  // why it ended.
  void Report(const ReportState& r);

  // Value column of the report: 150 px, 90 in the Japanese interface.
  int reportValueX() const { return a(S.Lang == 128 ? 90 : 150); }
  // Row k of the report: ceil(k·1.6·StdFontSize) + 5.
  int Row(int k) const;

 private:
  int a(double length) const { return Scaled(length, Adjuster); }
  QFont font(double size) const;
  void hyper(QPainter& p, const QString& text, int x, int y, double size, QColor colour);
  int hyperWidth(const QString& text, double size);  // px of a marked-up text
  // A legend entry: a short line in the curve's colour and style, then its label.
  struct LegendEntry {
    QColor colour;
    Qt::PenStyle style;
    QString label;
    QColor ink;
  };
  // Entries left to right from x0, wrapping into the next row at rowEnds[row], at the largest
  // size that keeps them within those rows (the smallest size runs on below if it must).
  void drawLegend(QPainter& p, const std::vector<LegendEntry>& entries, int x0, int y,
                  const std::vector<int>& rowEnds, int rowHeight);
  void text(QPainter& p, int x, int y, const QString& t, QColor colour);
  QImage image_;
  int historyLabelsLeft_ = 400;  // left end of the history chart's label columns (px)
};

}  // namespace tavro
