/*
 * Builds plot descriptions for result and material curves and saves them as figure files. Every
 * maker starts from Blank and appends series with Put; the append order fixes the %n numbers its
 * legends refer to. Each maker then sets the frame and axes and wraps the result, with a form
 * size, in a MadeFigure. ResultFigure picks a maker by figure number, and ResultFigureSuffix and
 * ObservationFigure use the same numbering. ReadViewerTexts supplies legend strings from a
 * language file, and WriteFigure writes any side file before the figure itself.
 */
#include "figures/FigureMakers.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "case/Case.h"
#include "materials/CurveDataFiles.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

// When c.Lang equals this value, names are placed before the text in titles, and no line break is
// added after them.
constexpr int Japanese = 128;

std::string Titled(const Case& c, const std::string& text, const std::string& name) {
  return c.Lang == Japanese ? name + text : text + name;
}

// xb, yl and yr are column numbers in the series' file, with 0 meaning none; each series here
// fills either yl or yr. For a formula series the file is the formula text.
struct Series {
  std::string file;
  int xb = 1, yl = 0, yr = 0;
  int lineStyle = 0;
  double lineWidth = 0;
  int lineColor = 0;
  int markStyle = 0;
  double markSize = 0;
  int markColor = 0;
  double xMult = 1, yMult = 1;
  int readStart = 0;
};

// Appends after NumDataSeries, so after Blank the first Put becomes series 1, the number a
// legend's %1 refers to. XT, ReadEnd and both offsets are always set to 0.
void Put(TKurvex& k, const Series& s) {
  const int i = ++k.NumDataSeries;
  k.DataSeries[i] = s.file;
  k.XB[i] = s.xb;
  k.XT[i] = 0;
  k.YL[i] = s.yl;
  k.YR[i] = s.yr;
  k.ReadStart[i] = s.readStart;
  k.ReadEnd[i] = 0;
  k.LineStyle[i] = s.lineStyle;
  k.LineWidth[i] = s.lineWidth;
  k.LineColor[i] = s.lineColor;
  k.MarkStyle[i] = s.markStyle;
  k.MarkSize[i] = s.markSize;
  k.MarkColor[i] = s.markColor;
  k.XMult[i] = s.xMult;
  k.XOffset[i] = 0;
  k.YMult[i] = s.yMult;
  k.YOffset[i] = 0;
}

// Line leaves the mark fields at 0, and Marks leaves the line fields at 0.
Series Line(std::string file, int xb, int yl, int yr, int style, double width, int colour,
            double xMult = 1) {
  Series s;
  s.file = std::move(file);
  s.xb = xb;
  s.yl = yl;
  s.yr = yr;
  s.lineStyle = style;
  s.lineWidth = width;
  s.lineColor = colour;
  s.xMult = xMult;
  return s;
}

Series Marks(std::string file, int xb, int yl, int yr, int style, double size, int colour,
             double xMult = 1) {
  Series s;
  s.file = std::move(file);
  s.xb = xb;
  s.yl = yl;
  s.yr = yr;
  s.markStyle = style;
  s.markSize = size;
  s.markColor = colour;
  s.xMult = xMult;
  return s;
}

// In every maker here, axes 1 and 2 hold x values and axes 3 and 4 hold y values. Min may exceed
// Max, as on the depth axes.
void Axis(TKurvex& k, int a, double min, double max, int div, int minor = 2, bool log = false) {
  k.Min[a] = min;
  k.Max[a] = max;
  k.Division[a] = static_cast<std::int8_t>(div);
  k.MinorDivision[a] = static_cast<std::int8_t>(minor);
  k.Logarithm[a] = log ? 1 : 0;
}

void Frame(TKurvex& k, int height, int width, double lineWidth = 0.4, int fontSize = 9) {
  k.Height = height;
  k.Width = width;
  k.LMargin = 30;
  k.TMargin = 20;
  k.FLineWidth = lineWidth;
  k.NumFontSize = static_cast<std::int8_t>(fontSize);
  k.NumFontName = "Arial";
}

// A fresh figure without the default series 1 and legends.
TKurvex Blank() {
  TKurvex k;
  k.NumDataSeries = 0;
  k.XB[1] = k.YL[1] = k.ReadStart[1] = k.LineStyle[1] = k.LineColor[1] = 0;
  k.LineWidth[1] = 0;
  // Every legend slot is emptied, so slots a maker leaves unset, such as Legend[3], stay blank.
  for (int i = 1; i <= KvxMaxLegend; ++i) k.Legend[i].clear();
  k.LegendLSpacing[1] = 4;
  return k;
}

// Time axes run in hours; series in the case's time unit are scaled to hours.
double Hours(const Case& c) { return c.T_unit / 3600.0; }
// Rounds the end time up to whole 6 h. T_unit 60 and T_end 500 give 30000 s, 1.39 units of 21600
// s, rounded up to 2, so the axis is 12 h in six steps.
double TimeAxisHours(const Case& c) { return 6 * std::ceil(c.T_unit * c.T_end / 21600.0); }

void TimeAxes(TKurvex& k, const Case& c) {
  Axis(k, 1, 0, TimeAxisHours(c), 6);
  Axis(k, 2, 0, TimeAxisHours(c), 6);
}

// Sets Legend[i] = Msg[first + i - 1]. Mso's first = 1 takes Msg[1..6]; Msi's first = 7 takes
// Msg[7..12].
void Texts(TKurvex& k, const ViewerTexts& t, int first, int count) {
  k.NumLegend = count;
  for (int i = 1; i <= count; ++i) k.Legend[i] = t.Msg[first + i - 1];
}

MadeFigure Made(TKurvex k, int h, int w) {
  MadeFigure f;
  f.k = std::move(k);
  f.formHeight = h;
  f.formWidth = w;
  return f;
}

std::string Flux(const Case& c) { return c.CaseName + "_flux.csv"; }
std::string Obs(const Case& c, int j) { return c.CaseName + "_observation" + std::to_string(j) + ".csv"; }

MadeFigure Mso(const Case& c, const ViewerTexts& t) {
  TKurvex k = Blank();
  const double h = Hours(c);
  Put(k, Line(c.FL_Outflow, 1, 2, 0, 1, 0.25, 0x808040, h));
  Put(k, Line(Flux(c), 1, 4, 0, 1, 0.25, 0xFF0000, h));
  Put(k, Line(c.FL_P_bot, 1, 0, 2, 2, 0.2, 0xC08000, h));
  Put(k, Line(Obs(c, 1), 1, 0, 3, 1, 0.25, 0xFF0000, h));
  // The tensiometer file is added only when readings exist.
  if (c.Tensio != 0) Put(k, Line(c.FL_Pressure, 1, 0, 2, 1, 0.25, 0x808040, h));
  Frame(k, 60, 120);
  TimeAxes(k, c);
  Axis(k, 3, 0, 1.5, 5);
  Axis(k, 4, -800, 0, 4);
  Texts(k, t, 1, 6);
  k.LegendLSpacing[1] = 4.5f;
  k.LegendYShift[2] = 0.3f;
  k.LegendLSpacing[6] = 5;
  k.LegendXShift[6] = -20;
  k.LegendYShift[6] = 10;
  return Made(std::move(k), 600, 750);
}

MadeFigure Msi(const Case& c, const ViewerTexts& t) {
  TKurvex k = Blank();
  const double h = Hours(c);
  Put(k, Line(c.FL_Outflow, 1, 2, 0, 1, 0.25, 0x808040, h));
  Series d = Line(Flux(c), 1, 4, 0, 1, 0.25, 0xFF0000, h);
  // Column 4 of the flux file is negated for inflow.
  d.yMult = -1;
  Put(k, d);
  Put(k, Line(c.FL_P_bot, 1, 0, 2, 2, 0.2, 0xC08000, h));
  Frame(k, 60, 120);
  TimeAxes(k, c);
  Axis(k, 3, 0, 1.25, 5);
  Axis(k, 4, -250, 0, 5);
  Texts(k, t, 7, 6);
  k.LegendYShift[2] = 0.3f;
  k.LegendLSpacing[6] = 5;
  k.LegendXShift[6] = -20;
  k.LegendYShift[6] = 10;
  return Made(std::move(k), 600, 750);
}

MadeFigure Uim(const Case& c, const ViewerTexts& t) {
  TKurvex k = Blank();
  const double h = Hours(c);
  Put(k, Line(c.FL_Outflow, 1, 2, 0, 1, 0.25, 0x808040, h));
  Series d = Line(Flux(c), 1, 4, 0, 2, 0.25, 0x808040, h);
  d.yMult = -1;
  Put(k, d);
  // The flux file is added twice: column 4 negated as yl, and column 6 as yr. Axis 4 runs from 30
  // down to 0.
  Put(k, Line(Flux(c), 1, 0, 6, 2, 0.2, 0xC08000, h));
  if (!c.FL_Front.empty()) Put(k, Line(c.FL_Front, 1, 0, 2, 1, 0.2, 0xC08000, h));
  Frame(k, 60, 120);
  TimeAxes(k, c);
  Axis(k, 3, 0, 24, 6);
  Axis(k, 4, 30, 0, 6);
  Texts(k, t, 13, 6);
  k.LegendLSpacing[1] = 4.5f;
  k.LegendYShift[2] = 0.3f;
  k.LegendLSpacing[6] = 5;
  k.LegendXShift[6] = -20;
  k.LegendYShift[6] = 10;
  return Made(std::move(k), 600, 750);
}

MadeFigure Tsm(const Case& c, const TSoil& soil) {
  TKurvex k = Blank();
  const double h = Hours(c);
  Put(k, Marks(c.FL_Outflow, 1, 2, 0, 1, 1.5, 0xFFFF00, h));
  Put(k, Marks(c.FL_Clmtc_Con, 1, 2, 0, 5, 1.5, 0xFF0000, h));
  Put(k, Line(c.FL_P_bot, 1, 0, 2, 2, 0.2, 0xFF8080, h));
  Put(k, Line(Flux(c), 1, 4, 0, 1, 0.25, 0x808040, h));
  Put(k, Line(Flux(c), 1, 2, 0, 1, 0.25, 0x808040, h));
  Frame(k, 60, 120, 0.3, 10);
  TimeAxes(k, c);
  Axis(k, 3, 0, 1.5, 6);
  Axis(k, 4, -200, 0, 4);
  // The legends here are fixed English text, and Legend[3] stays empty from Blank.
  k.NumLegend = 7;
  k.Legend[1] = "[r][b][4]Fig.1[ ] Comparison of observed and optimized amounts of outflow and "
                "evaporation for " + soil.SoilName[1] + ". \\n";
  k.Legend[2] = "Time(h)\\n";
  k.Legend[4] = "Cumulative outflow or evaporation (cm)\\n";
  k.Legend[5] = "Pressure head [s]y[a](cm)\\n";
  k.Legend[6] = "[b]Measured[ ]\\n%1 Outflow \\n%2 Evaporation\\n%3 [i][r]h[a][ ] at the bottom\\n";
  k.Legend[7] = "%4 Optimized\\n";
  k.LegendYShift[1] = -1.4f;
  k.LegendXShift[2] = 1.1f;
  k.LegendYShift[2] = 0.3f;
  k.LegendLSpacing[6] = k.LegendLSpacing[7] = 5;
  return Made(std::move(k), 600, 750);
}

MadeFigure Em(const Case& c) {
  TKurvex k = Blank();
  const double h = Hours(c);
  Put(k, Marks(c.FL_Pressure, 1, 2, 0, 11, 1, 0x008080, h));
  Put(k, Marks(c.FL_Pressure, 1, 3, 0, 13, 1, 0x008080, h));
  Put(k, Line(Obs(c, 1), 1, 3, 0, 1, 0.2, 0x808040, h));
  Put(k, Line(Obs(c, 2), 1, 3, 0, 2, 0.2, 0x808040, h));
  Put(k, Line(c.FL_Clmtc_Con, 1, 0, 2, 1, 0.2, 0xFFFF00, h));
  Frame(k, 70, 100, 0.3, 10);
  TimeAxes(k, c);
  Axis(k, 3, -800, 0, 4);
  Axis(k, 4, 0, 2, 4);
  // The two observation depths label both the measured and the optimized series.
  const std::string d1 = FloatToStr(c.Z_obs[1]), d2 = FloatToStr(c.Z_obs[2]);
  k.NumLegend = 7;
  k.Legend[1] = "[r] Fig. Comparison of measured and optimized pressure head during evaporation "
                "experiment.\\n";
  k.Legend[2] = "Time(h)\\n";
  k.Legend[4] = "Pressure head [s]y[a](cm)\\n";
  k.Legend[5] = "Cumulative evaporation  [s]S[r]E[a](cm)\\n";
  k.Legend[6] = "Measured\\n%1 [r][i]z[/i] = " + d1 + "cm\\n%2 [i]z[/i] = " + d2 +
                "cm\\nOptimized\\n%3 [r][i]z[/i] = " + d1 + "cm\\n%4 [i]z[/i] = " + d2 + "cm\\n";
  k.Legend[7] = "%5 Evaporation\\n";
  k.LegendLSpacing[6] = 5;
  k.LegendYShift[6] = -22;
  k.LegendYShift[7] = 22;
  return Made(std::move(k), 600, 750);
}

// The largest value of column `col` in the node lines of a profile file; nullopt when the
// file cannot be read or holds none.
std::optional<double> ProfileMax(const std::string& file, int firstLine, int col) {
  std::error_code ec;
  // The error_code overload keeps a missing path from throwing.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::optional<double> best;
  try {
    const auto lines = ReadLines(file);
    // firstLine is 1-based, and values below 1 start from the first line; firstLine 7 starts at
    // index 6.
    for (size_t i = size_t(std::max(firstLine, 1)) - 1; i < lines.size(); ++i) {
      const auto fields = SplitDataLine(lines[i]);
      if (int(fields.size()) < col) continue;
      const auto v = ParseDouble(fields[size_t(col - 1)]);
      // Lines with too few fields, and fields that don't parse or aren't finite, are skipped.
      if (v && std::isfinite(*v) && (!best || *v > *best)) best = *v;
    }
  } catch (const FileError&) {
    return std::nullopt;
  }
  return best;
}

MadeFigure Profile(const Case& c, const TSoil& soil, const ViewerTexts& t) {
  TKurvex k = Blank();
  const int type = c.IPET_type;
  // Measured samples exist for types 1, 4, 5 and 11; type 11 plots concentrations.
  const bool measured = type == 1 || type == 4 || type == 5 || type == 11;
  const bool conc = type == 11;
  // Node lines follow the water budget, and the solute budget when there is one.
  const int firstNode = c.Solute ? 9 : 7;
  const int col = c.Water ? 2 : 4;
  const int colour = c.Water ? 0xFFFF00 : 0x00AAFF;
  Series s = Line(c.CaseName + "_profile.csv", col, 1, 0, 1, 0.2, colour);
  s.readStart = firstNode;
  s.markSize = 1.5;
  s.markColor = colour;
  Put(k, s);
  MadeFigure f;
  if (measured) {
    Put(k, Marks(c.CaseName + "_MeasuredProfile.csv", 2, 1, 0, 11, 1.5, conc ? 0x00AAFF : 0xFFFF00));
    std::vector<std::string> L;
    if (conc) {
      L = {"Measured relative concentration profile", " z(cm)   C/Ci"};
      // At most 100 samples go into the side text, which WriteFigure writes out before the figure.
      for (int i = 1; i <= std::min(c.NumSampling, 100); ++i)
        L.push_back(FormatFloat("#0.##", c.ZMS[i]) + ", " + FormatFloat("0.####", c.CM[i]));
    } else {
      L = {"Measured water content profile", " z(cm)   VWC"};
      for (int i = 1; i <= std::min(c.NumSampling, 100); ++i)
        L.push_back(FormatFloat("#0.##", c.ZM[i]) + ", " + FormatFloat("0.####", c.WM[i]));
    }
    f.sideFile = c.CaseName + "_MeasuredProfile.csv";
    f.sideText = JoinLines(L);
  }
  // The axis holds the whole plotted profile, not only its last node.
  double top = 0;
  if (const auto m = ProfileMax(c.CaseName + "_profile.csv", firstNode, col)) {
    top = *m;
  } else {
    // Without a readable profile, the largest saturated content over the layers bounds the axis,
    // with NumLayer clamped to 1..MaxLayer.
    for (int j = 1; j <= std::clamp<int>(c.NumLayer, 1, MaxLayer); ++j) top = std::max(top, soil.Wsat[j]);
  }
  // n steps of 0.2. A top of 0.43 gives trunc(4.3) + 1 = 5, an axis from 0 to 1.0; concentrations
  // always get 5 steps.
  const int n = conc ? 5 : std::clamp(int(std::trunc(10 * top)) + 1, 1, 50);
  Frame(k, 65, 65, 0.3, 10);
  Axis(k, 1, 0, 0.2 * n, n);
  Axis(k, 2, 0, 0.2 * n, n);
  const double step = c.Z_LB < 25 ? 5 : 25;
  // Type 1 uses a fixed 5 cm. Other types round Z_LB up to a multiple of 5 or 25: 12 gives 15, 10
  // stays 10 because of the 0.001 taken off, and 40 gives 50.
  const double d = type == 1 ? 5 : step * std::ceil((c.Z_LB - 0.001) / step);
  Axis(k, 3, d, 0, 4, 0);
  Axis(k, 4, d, 0, 4, 0);
  // Only type 1 fills slot 6 with the measured and optimized legend.
  k.NumLegend = type == 1 ? 6 : 5;
  k.Legend[1] = (conc ? t.Text("ProfileTitleConcentration",
                                "[b]Fig.1[ ] Concentration profile at [i]t[ ] = ")
                       : t.Text("ProfileTitle", "[b]Fig.1[ ] Water content profile at [i]t[ ] = ")) +
                FloatToStr(c.T_end) + TimeUnitLabel(c.T_unit) + t.Text("ProfileTitleEnd", ". \\n");
  k.Legend[2] = conc ? t.Text("ProfileConcentration",
                              "Relative concentration [r][i]C / C[_]i[-][/i][a]\\n")
                     : t.Text("ProfileWaterContent",
                              "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n");
  k.Legend[4] = t.Text("ProfileDepth", "Depth  [i]z[ ](cm)\\n");
  if (type == 1) k.Legend[6] = t.Text("ProfileLegend", "%2 Measured\\n%1 Optimized\\n");
  f.k = std::move(k);
  f.formHeight = 500;
  f.formWidth = 500;
  return f;
}

// The formula text is the series' file, and the values fill P[1][1], P[1][2] and so on in the
// order passed.
MadeFigure OneFormula(const std::string& formula, int colour, std::initializer_list<double> p) {
  TKurvex k = Blank();
  Series s = Line(formula, 1, 2, 0, 1, 0.25, colour);
  s.readStart = 6;
  Put(k, s);
  int j = 1;
  for (double v : p) k.P[1][j++] = v;
  return Made(std::move(k), 550, 500);
}

MadeFigure ThermalConductivity(const Case& c, const TSoil& soil, const ViewerTexts& t, int j) {
  MadeFigure f = OneFormula("a  + b * x - (a - d) * exp(-c * x^e)  <> ?", 0x0080FF,
                            {soil.Akh[j], soil.Bkh[j], soil.Dkh[j], soil.Ckh[j], soil.Ekh[j]});
  TKurvex& k = f.k;
  Frame(k, 65, 65);
  Axis(k, 1, 0, 1, 5);
  Axis(k, 2, 0, 1, 5);
  Axis(k, 3, 0, 0.01, 5);
  Axis(k, 4, 0, 0.01, 5);
  Texts(k, t, 21, 5);
  // Texts filled Legend[1..5] from Msg[21..25]; the title is then rebuilt around the soil name.
  k.Legend[1] = Titled(c, t.Msg[21], soil.SoilName[j]) + (c.Lang == Japanese ? "" : "\\n");
  k.LegendLSpacing[1] = 4;
  f.formHeight = 600;
  f.formWidth = 750;
  return f;
}

MadeFigure Albedo(const Case& c, const TSoil& soil, const ViewerTexts& t, int j) {
  MadeFigure f = OneFormula("aMin + (aMax - aMin) / (1 + (Aal * x) ^ Bal) <> ?", 0x008080,
                            {soil.AlbedoMin[j], soil.AlbedoMax[j], soil.Aal[j], soil.Bal[j]});
  TKurvex& k = f.k;
  // n steps of 0.1 cover Wsat; for example, Wsat 0.45 gives five steps, 0 to 0.5.
  const int n = std::clamp(int(std::trunc(10 * soil.Wsat[j])) + 1, 1, 50);
  Frame(k, 65, 65);
  Axis(k, 1, 0, 0.1 * n, n);
  Axis(k, 2, 0, 0.1 * n, n);
  Axis(k, 3, 0, 0.5, 5, 0);
  Axis(k, 4, 0, 0.5, 5, 0);
  Texts(k, t, 28, 5);
  // Legend[2..5] keep Msg[29..32] from Texts, while the title comes from Msg[26].
  k.Legend[1] = Titled(c, t.Msg[26], soil.SoilName[j]) + (c.Lang == Japanese ? "" : "\\n");
  k.LegendLSpacing[1] = 4;
  f.formHeight = 550;
  f.formWidth = 550;
  return f;
}

MadeFigure Reduction(const Case& c) {
  // PM50 is passed negated, and the x axis is logarithmic from 1 to 1e7.
  MadeFigure f = OneFormula("1 / [1 + (x / pm50)^pm]  <> ?", 0x0080FF, {-c.PM50, c.PM_});
  TKurvex& k = f.k;
  Frame(k, 65, 65);
  Axis(k, 1, 1, 1e7, 7, 2, true);
  Axis(k, 2, 0, 1, 5);
  Axis(k, 3, 0, 1, 5, 0);
  Axis(k, 4, 0, 1, 5, 0);
  k.Legend[1] = "Water (drought) stress response function\\n";
  k.Legend[2] = "Suction  [s]-y[a](cm)\\n";
  k.Legend[4] = "Reduction coefficient  [s]a[r][_][i]m[/i][-]\\n";
  return f;
}

MadeFigure RootDensityFigure(const Case& c) {
  // The depth at the initial cumulative transpiration is passed as dr, and CXMin names that
  // parameter.
  const double drt = RootDepth(c.ADRT, c.BDRT, c.CDRT, c.CumTr_ini);
  MadeFigure f = OneFormula("x = (b + 1) * dr^(-b-1) * (dr - y)^b  <> ?", 0x808040, {c.BRT, drt});
  TKurvex& k = f.k;
  // The columns are swapped against OneFormula's defaults, and ReadStart goes back to 0.
  k.XB[1] = 2;
  k.YL[1] = 1;
  k.ReadStart[1] = 0;
  k.CXMin[1] = "dr";
  k.CXMax[1] = "0";
  Frame(k, 65, 65);
  Axis(k, 1, 0, 0.15, 3);
  Axis(k, 2, 0, 0.15, 3);
  Axis(k, 3, 50, 0, 5, 0);
  Axis(k, 4, 50, 0, 5, 0);
  k.Legend[1] = "Normalized root density profile\\n";
  k.Legend[2] = "Normalized root density  [s]b\\n";
  k.Legend[4] = "Depth  [i][r]z[a][/i] (cm)\\n";
  return f;
}

MadeFigure RootDepthAndLai(const Case& c) {
  TKurvex k = Blank();
  Put(k, Line("a * [1 - exp(b * x)] + c<> ?", 1, 2, 0, 1, 0.25, 0x808040));
  Put(k, Line("a * [1 - exp(b * x)]<> ?", 1, 0, 2, 1, 0.25, 0xFFFF00));
  k.P[1][1] = c.ADRT;
  k.P[1][2] = c.BDRT;
  k.P[1][3] = c.CDRT;
  // P[1] holds the first formula's parameters and P[2] the second's.
  k.P[2][1] = c.ALAI;
  k.P[2][2] = c.BLAI;
  Frame(k, 60, 80);
  Axis(k, 1, 0, 30, 3);
  Axis(k, 2, 0, 30, 3);
  Axis(k, 3, 50, 0, 5, 0);
  Axis(k, 4, 0, 5, 5, 0);
  k.Legend[1] = "Rooting depth and leaf area index as functions of cumulative transpiration amount\\n";
  k.Legend[2] = "Cumulative transpiration amount [s][/i]S[i][r]T[_]r[-] (cm)\\n";
  k.Legend[4] = "[T]Rooting depth  [i][r]d[_]rt[-][a][/i] (cm)\\n";
  k.Legend[5] = "[A]Leaf Area Index\\n";
  return Made(std::move(k), 550, 500);
}

MadeFigure CropCoefficientFigure(const Case& c) {
  TKurvex k = Blank();
  Put(k, Line("a * [1 - exp(b * x)] + c<> ?", 1, 2, 0, 1, 0.25, 0x808040));
  k.P[1][1] = c.AKC;
  k.P[1][2] = c.BKC;
  k.P[1][3] = c.CKC;
  Frame(k, 60, 80);
  Axis(k, 1, 0, 30, 3);
  Axis(k, 2, 0, 30, 3);
  Axis(k, 3, 0, 1.2, 6, 0);
  Axis(k, 4, 0, 1.2, 6, 0);
  k.Legend[1] = "Crop coefficient as a function of cumulative transpiration amount\\n";
  k.Legend[2] = "Cumulative transpiration amount [s][/i]S[i][r]T[_]r[-] (cm)\\n";
  k.Legend[4] = "[T]Crop coefficient  [i][r]K[_]c[-][a][/i]\\n";
  return Made(std::move(k), 550, 500);
}

void CurveFrameAndTheta(TKurvex& k, double wsat) {
  Frame(k, 65, 65);
  const int n = std::clamp(int(std::trunc(10 * wsat)) + 1, 1, 50);
  Axis(k, 1, 0, 0.1 * n, n);
  Axis(k, 2, 0, 0.1 * n, n);
}

// "<br>" in any letter case becomes the figure's line break "\n".
std::string BrToLineBreak(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // | 0x20 folds letters to lower case, so <BR>, <Br> and <br> all match. The output is a
    // backslash followed by n, two characters.
    if (i + 4 <= text.size() && text[i] == '<' && (text[i + 1] | 0x20) == 'b' &&
        (text[i + 2] | 0x20) == 'r' && text[i + 3] == '>') {
      out += "\\n";
      // Together with the loop's ++, this skips all four characters of the tag, so a<BR>b becomes
      // a\nb.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

ViewerTexts::ViewerTexts() {
  const char* const english[Count + 1] = {
      "",
      "[r][b]Fig.1[ ] Comparison of observed and optimized\\n         [r]outflow and pressure head\\n",
      "Time(h)\\n",
      "",
      "Cumulative outflow  [r][i]Q[ ][a](cm)\\n",
      "Pressure head [s]y[a](cm)\\n",
      "%1 [1]Observed\\n%2 [1]Optimized\\n%3 [1][s]y[a] at the bottom\\n",
      "[r][b]Fig.1[ ] Comparison of observed and optimized inflow\\n",
      "Time(h)\\n",
      "",
      "Cumulative inflow  [r][i]Q[ ][a](cm)\\n",
      "Pressure head [s]y[a](cm)\\n",
      "%1 [1]Observed\\n%2 [1]Optimized\\n%3 [1][s]y[a] at the bottom\\n",
      "[r][b]Fig.1[ ] Comparison of observed and optimized inflow amount\\n",
      "Time(h)\\n",
      "",
      "Cumulative inflow  [r][i]Q[ ][a](cm)\\n",
      "Depth of infiltrating front (cm)\\n",
      "%1 [1]Observed\\n%2 [1]Optimized\\n%3 Depth of front\\n",
      "Thermal conductivity of ",
      "  V.W.C.     Thermal Cond.(W/cm/K) ",
      "[r][b]Fig._[ ]  Thermal conductivity of ",
      "Degree of saturation [s]q/q[a][_]s[-][a]\\n",
      "",
      "Thermal conductivity [r][i]K[_]h[-][ ][a](W/cm/K)\\n",
      "",
      "Dependence of albedo on water content of ",
      "  V.W.C.     Albedo",
      "",
      "Volumetric water content [s]q[a] (cm[^]3[-]/cm[^]3[-])\\n",
      "",
      "Albedo  [s]a\\n",
      "",
      "[r][b]Fig._[ ]  Dependence of enhancement factor for thermal vapor diffusion\\n[r]          of ",
      "Degree of saturation [s]q/q[a][_][i]sat\\n",
      "",
      "Enhancement factor  [s]h\\n",
      "",
  };
  for (int i = 0; i <= Count; ++i) Msg[i] = english[i];
}

ViewerTexts ReadViewerTexts(const std::string& languageFile, std::int32_t& lang) {
  ViewerTexts t;
  // The defaults are cleared, so a key missing from the file leaves an empty text rather than
  // English; Msg[0] is kept.
  for (int i = 1; i <= ViewerTexts::Count; ++i) t.Msg[i].clear();
  std::string section;
  for (std::string line : ReadLines(languageFile)) {
    // A line that starts with these three bytes has them removed before parsing.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      section = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
      continue;
    }
    // Key and value are split at the first = of the untrimmed line, and the value keeps its
    // spaces.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key(Trim(std::string_view(line).substr(0, eq)));
    std::string value = line.substr(eq + 1);
    // lang changes only when LANG in [RecentFile] parses; otherwise the caller's value stands.
    if (section == "RecentFile" && key == "LANG") {
      if (const auto v = ParseInt(value)) lang = static_cast<std::int32_t>(*v);
    }
    if (section != "OutputResults" || key.rfind("Msg", 0) != 0) continue;
    const auto n = ParseInt(key.substr(3));
    // Only keys of the form Msg plus a number in 1..Count are used.
    if (!n || *n < 1 || *n > ViewerTexts::Count) continue;
    value = BrToLineBreak(value);
    std::string& slot = t.Msg[int(*n)];
    if (slot.empty()) slot = value;  // the first occurrence wins, as in the window
  }
  return t;
}

std::string ResultFigureSuffix(int figure) {
  // Figure 6 and any unknown number give an empty suffix.
  switch (figure) {
    case 1: return "_Outflow&Pressure";
    case 2: case 3: return "_Inflow";
    case 4: return "_THC_Curve";
    case 5: return "_AlbedoCurve";
    case 7: case 9: return "_observation";
    case 8: return "_profile";
    case 10: return "_reduction_function";
    case 11: return "_root_density_distribution";
    case 12: return "_root_depth&LAI";
    case 13: return "_crop_coefficient";
    default: return "";
  }
}

// Uses ResultFigure's numbering. Types without an observation figure give 0, which ResultFigure
// rejects.
int ObservationFigure(int ipetType) {
  switch (ipetType) {
    case 1: return 7;
    case 2: return 1;
    case 3: return 2;
    case 4: return 9;
    case 5: return 3;
    default: return 0;
  }
}

std::optional<MadeFigure> ResultFigure(const Case& c, const TSoil& soil, const ViewerTexts& t,
                                       int figure, int layer) {
  layer = std::clamp(layer, 1, MaxLayer);
  switch (figure) {
    case 1: return Mso(c, t);
    case 2: return Msi(c, t);
    case 3: return Uim(c, t);
    case 4: return ThermalConductivity(c, soil, t, layer);
    case 5: return Albedo(c, soil, t, layer);
    case 7: return Tsm(c, soil);
    case 8: return Profile(c, soil, t);
    case 9: return Em(c);
    case 10: return Reduction(c);
    case 11: return RootDensityFigure(c);
    case 12: return RootDepthAndLai(c);
    case 13: return CropCoefficientFigure(c);
    default: return std::nullopt;
  }
}

MadeFigure RetentionCurveFigure(const Case& c, TSoil& soil, int j, const CurveFigureTexts& t) {
  const auto files = WriteCurveDataFiles(c, soil, j);
  // Two branches are drawn unless Mode is 2 and the type is neither 3 nor 5. With two branches,
  // both share y column 3 and take x from columns 1 and 2.
  const bool twoBranch = !(c.Mode == 2 && c.IPET_type != 3 && c.IPET_type != 5);
  TKurvex k = Blank();
  Series dry = Line(files[0].string(), 1, twoBranch ? 3 : 2, 0, 1, 0.25, 0xC08000);
  dry.readStart = 6;
  // The y values are negated because the log axes only span 1 to 1e7.
  dry.yMult = -1;
  Put(k, dry);
  if (twoBranch) {
    Series wet = dry;
    wet.xb = 2;
    wet.yl = 3;
    wet.lineColor = 0xFF0000;
    Put(k, wet);
  }
  const bool ret = c.NumRetData >= 1, add = c.NumAddRetData >= 1;
  auto marker = [&](const std::string& file, int style) {
    Series m = Marks(file, 1, 2, 0, style, 1.5, 0xFFFFFF);
    m.lineColor = 1;
    m.yMult = -1;
    Put(k, m);
  };
  if (ret) marker(c.CaseName + "_RetData.csv", 1);
  if (add) marker(c.FL_Retention, 2);
  CurveFrameAndTheta(k, soil.Wsat[j]);
  Axis(k, 3, 1, 1e7, 7, 0, true);
  Axis(k, 4, 1, 1e7, 7, 0, true);
  k.NumLegend = ret || add ? 6 : 5;
  k.Legend[1] = t.retentionTitle + soil.SoilName[j] + t.retentionEnd;
  k.Legend[2] = t.retentionX;
  k.Legend[4] = t.retentionY;
  const std::string s = c.IPET_type == 3 ? "MSI" : "MSO";
  // n counts every series, so with both marker sets the additional data are series n and the
  // derived points n - 1. With two curves that gives %4 and %3.
  const int n = k.NumDataSeries;
  if (ret && add)
    k.Legend[6] = "%" + std::to_string(n) + " [1]" + t.additional + "%" + std::to_string(n - 1) +
                  " [1]" + s + "\\n";
  else if (ret)
    k.Legend[6] = "%2 [1]" + s + "\\n";
  else if (add)
    k.Legend[6] = "%2 [1]" + t.additional;
  k.LegendLSpacing[1] = 4;
  k.LegendLSpacing[6] = 5;
  k.LegendXShift[6] = 10;
  k.LegendYShift[6] = -25;
  return Made(std::move(k), 550, 500);
}

MadeFigure ConductivityCurveFigure(const Case& c, TSoil& soil, int j, const CurveFigureTexts& t) {
  const auto files = WriteCurveDataFiles(c, soil, j);
  TKurvex k = Blank();
  Series s = Line(files[1].string(), 1, 2, 0, 1, 0.25, 0xC08000);
  s.readStart = 6;
  Put(k, s);
  CurveFrameAndTheta(k, soil.Wsat[j]);
  // Both y axes are logarithmic from 1e-12 to 0.01, with their numerals shifted by -2.
  for (int a : {3, 4}) {
    Axis(k, a, 1e-12, 0.01, 5, 0, true);
    k.NumeralsXShift[a] = -2;
  }
  k.NumLegend = 5;
  k.Legend[1] = t.conductivityTitle + soil.SoilName[j] + t.conductivityEnd;
  k.Legend[2] = t.conductivityX;
  k.Legend[4] = t.conductivityY;
  k.LegendLSpacing[1] = 4.5f;
  return Made(std::move(k), 550, 500);
}

MadeFigure EnhancementCurveFigure(const Case& c, const TSoil& soil, int j, const ViewerTexts& t) {
  MadeFigure f = OneFormula("a + b * x - (a - d) * exp(-c * x^e)  <> ?", 0x808040,
                            {soil.Aen[j], soil.Ben[j], soil.Den[j], soil.Cen[j], soil.Een[j]});
  TKurvex& k = f.k;
  k.ReadStart[1] = 0;
  Frame(k, 65, 65);
  Axis(k, 1, 0, 1, 5);
  Axis(k, 2, 0, 1, 5);
  Axis(k, 3, 0, 25, 5, 0);
  Axis(k, 4, 0, 25, 5, 0);
  // The viewer's enhancement-factor texts (33..37) name this figure's axes.
  Texts(k, t, 33, 5);
  k.Legend[1] = c.Lang == Japanese ? soil.SoilName[j] + t.Msg[33] : t.Msg[33] + soil.SoilName[j] + "\\n";
  k.LegendLSpacing[1] = 4;
  return f;
}

std::string WriteFigure(MadeFigure& f, const std::string& name) {
  // Without a home folder there is no plotter settings file to keep the size in.
  if (!f.k.MyDocDir.empty()) f.k.SetFormSize(f.formHeight, f.formWidth);
  // Only Profile sets sideFile.
  if (!f.sideFile.empty()) WriteFileAtomic(f.sideFile, f.sideText);
  f.k.SaveFigFile(name);
  // The returned name is the given name with .kvx appended.
  return name + ".kvx";
}

}  // namespace tavro
