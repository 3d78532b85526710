/*
 * Checks that ResultFigure, RetentionCurveFigure and EnhancementCurveFigure turn a Case, a TSoil
 * and ViewerTexts into TKurvex figure descriptions, and that WriteFigure and ReadFigFile carry
 * these through .kvx files. The fixture points HOME at a temporary folder so the plotter's
 * settings file lands there. It also gives soil 1 model-1 parameters under the name Loam and roots
 * the case's file names in that folder with a 30 cm lower boundary. Each test changes case or soil
 * fields, builds a figure by number and checks its axes, time multipliers, read start, legends or
 * formula parameters. A last test reads the shipped language files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "../materials/SoilTestSoils.h"
#include "../materials/TempFolder.h"
#include "case/Case.h"
#include "figures/FigureMakers.h"
#include "materials/Soil.h"
#include "util/TextData.h"

namespace tavro {
namespace {

// A final profile file: two budget lines, the solute budget when `solute`, the node lines.
std::string ProfileText(bool solute, std::initializer_list<double> theta) {
  std::ostringstream s;
  s << ">>>>>>>>>>>>>, Result of the Simulation ,<<<<<<<<<<<<<\n"
    << "time, counter, number of calculation\n      48.000, 48, 1200\n"
    << "W_storage_ini, CumDrain, CumInfilt, CumEvap, CumTr, W_storage\n"
    << "10.0000, 0.0000, 5.0000, 0.0000, 0.0000, 15.0000\n";
  // The solute budget adds two lines, which moves the header and node lines down by two;
  // ProfileSeriesStartsAtTheFirstNodeLine relies on that shift.
  if (solute)
    s << "S_storage_ini, Cum_qs_bot, Cum_qs_top, Crystal, S_storage\n"
      << "1.0000, 0.000, 2.000, 0.000, 3.000\n";
  s << "z(cm), VWC, T(C), c(mg/cm3), VSC(mg/cm3), Wsat, Wr, Drying, ql(cm/d), qv(cm/d)\n";
  // Nodes start at 0.25 cm and step by 0.5 cm; depths under 10 get a leading space, so the first
  // node line begins with " 0.25".
  double z = 0.25;
  for (double w : theta) {
    s << (z < 10 ? " " : "") << z << ", " << w << ", 25.0, 0.000,   0.00, 0.450, 0.000, -1, 0.00, 0.00\n";
    z += 0.5;
  }
  return s.str();
}

class FigureMakersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", tmp.str().c_str(), 1);  // the plotter's settings file goes here
    test::SetModel1(soil, 1);
    soil.SoilName[1] = "Loam";
    // CaseName is a path prefix: run_profile.csv, run_profile.kvx and the other result files are
    // named from it inside the temporary folder.
    c.CaseName = (tmp.path() / "run").string();
    c.BaseDir = tmp.str();
    c.Z_LB = 30;
  }
  // Dereferences ResultFigure's result unchecked, so every figure number used here must yield a
  // figure.
  TKurvex Figure(int n) { return ResultFigure(c, soil, texts, n)->k; }
  test::TempFolder tmp;
  TSoil soil;
  Case c;
  ViewerTexts texts;
};

TEST_F(FigureMakersTest, TimeAxesRunInHoursAndTheSeriesAreScaledToThem) {
  const struct {
    int unit;
    double end, axis, mult;
  } cases[] = {{3600, 50, 54, 1}, {86400, 2, 48, 24}, {60, 90, 6, 1.0 / 60}, {1, 30000, 12, 1.0 / 3600}};
  for (const auto& t : cases) {
    c.T_unit = t.unit;
    c.T_end = t.end;
    for (int figure : {1, 2, 3, 7, 9}) {
      const TKurvex k = Figure(figure);
      EXPECT_EQ(k.Max[1], t.axis) << figure;
      EXPECT_EQ(k.Max[2], t.axis) << figure;
      EXPECT_EQ(k.Division[1], 6);
      for (int i = 1; i <= k.NumDataSeries; ++i) EXPECT_DOUBLE_EQ(k.XMult[i], t.mult) << figure << " " << i;
    }
  }
}

TEST_F(FigureMakersTest, ProfileSeriesStartsAtTheFirstNodeLine) {
  for (bool solute : {false, true}) {
    c.Solute = solute;
    test::WriteAll(c.CaseName + "_profile.csv", ProfileText(solute, {0.3, 0.2}));
    const TKurvex k = Figure(8);
    const auto lines = ReadLines(c.CaseName + "_profile.csv");
    ASSERT_GE(k.ReadStart[1], 2);
    EXPECT_EQ(lines[size_t(k.ReadStart[1] - 2)].substr(0, 5), "z(cm)") << solute;
    EXPECT_EQ(lines[size_t(k.ReadStart[1] - 1)].substr(0, 5), " 0.25") << solute;
  }
}

TEST_F(FigureMakersTest, WaterContentAxisHoldsTheWholeProfile) {
  // Wet at the top, dry at the bottom: the axis follows the wettest node.
  test::WriteAll(c.CaseName + "_profile.csv", ProfileText(false, {0.45, 0.3, 0.12}));
  TKurvex k = Figure(8);
  // The wettest node, 0.45, gives the full 0..1 axis in five divisions.
  EXPECT_EQ(k.Division[1], 5);
  EXPECT_DOUBLE_EQ(k.Max[1], 1.0);
  // Before a run the soil's saturated water content bounds the axis.
  std::filesystem::remove(c.CaseName + "_profile.csv");
  soil.Wsat[1] = 0.52;
  k = Figure(8);
  // With no profile file, Wsat 0.52 sets the axis instead, and only its six divisions are checked.
  EXPECT_EQ(k.Division[1], 6);
}

TEST_F(FigureMakersTest, DepthAxis) {
  const struct {
    double zlb;
    int type;
    double depth;
  } cases[] = {{30, 2, 50}, {12, 2, 15}, {25, 2, 25}, {100, 2, 100}, {30, 1, 5}};
  for (const auto& t : cases) {
    c.Z_LB = t.zlb;
    c.IPET_type = static_cast<std::int8_t>(t.type);
    const TKurvex k = Figure(8);
    EXPECT_EQ(k.Min[3], t.depth) << t.zlb;
    EXPECT_EQ(k.Max[3], 0);
    EXPECT_EQ(k.Min[4], t.depth);
  }
}

TEST_F(FigureMakersTest, WritingAFigureWritesItsMeasuredProfileAndWindowSize) {
  c.IPET_type = 1;
  c.NumSampling = 2;
  c.ZM[1] = 0.5;
  c.WM[1] = 0.31234;
  c.ZM[2] = 1.25;
  c.WM[2] = 0.2;
  MadeFigure f = *ResultFigure(c, soil, texts, 8);
  EXPECT_EQ(WriteFigure(f, c.CaseName + "_profile"), c.CaseName + "_profile.kvx");
  // 0.31234 is written as 0.3123, while 1.25 and 0.2 keep their short form.
  EXPECT_EQ(test::ReadAll(c.CaseName + "_MeasuredProfile.csv"),
            "Measured water content profile\n z(cm)   VWC\n0.5, 0.3123\n1.25, 0.2\n");
  EXPECT_EQ(test::ReadAll(tmp.path() / ".Kurvex.ini"), "[Options]\nHeight=500\nWidth=500\n");
  const TKurvex back = ReadFigFile(c.CaseName + "_profile.kvx");
  EXPECT_EQ(back.NumDataSeries, 2);
  EXPECT_EQ(back.NumLegend, 6);
  EXPECT_EQ(back.Legend[6], "%2 Measured\\n%1 Optimized\\n");

  // Without a home folder the figure is still written.
  std::filesystem::remove(tmp.path() / ".Kurvex.ini");
  // The settings file name sits at the file system root and MyDocDir is empty; the .kvx must still
  // be written, and no settings file may appear in the temporary HOME.
  MadeFigure homeless = *ResultFigure(c, soil, texts, 10);
  homeless.k.MyDocDir.clear();
  homeless.k.IniFileName = "/.Kurvex.ini";
  EXPECT_NO_THROW(WriteFigure(homeless, c.CaseName + "_reduction_function"));
  EXPECT_TRUE(std::filesystem::exists(c.CaseName + "_reduction_function.kvx"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / ".Kurvex.ini"));
}

TEST_F(FigureMakersTest, RetentionFigureAxesAndSeries) {
  const struct {
    double wsat;
    double max;
    int div;
  } axes[] = {{0.45, 0.5, 5}, {0.5, 0.6, 6}};
  for (const auto& a : axes) {
    soil.Wsat[1] = a.wsat;
    soil.Prepared[1] = false;
    const TKurvex k = RetentionCurveFigure(c, soil, 1).k;
    EXPECT_DOUBLE_EQ(k.Max[1], a.max);
    EXPECT_EQ(k.Division[1], a.div);
    EXPECT_EQ(k.NumDataSeries, 2);  // drying and wetting
    EXPECT_EQ(k.YL[1], 3);
    EXPECT_EQ(k.Logarithm[3], 1);
  }
  // Drying only (an estimation from outflow); measured and additional points as markers.
  c.Mode = 2;
  c.IPET_type = 2;
  c.NumRetData = 3;
  c.NumAddRetData = 2;
  c.FL_Retention = (tmp.path() / "ret.csv").string();
  const TKurvex k = RetentionCurveFigure(c, soil, 1).k;
  // The expected series are one drying curve plus two marker series, the measured points from
  // run_RetData.csv and the additional points.
  EXPECT_EQ(k.NumDataSeries, 3);
  EXPECT_EQ(k.YL[1], 2);
  EXPECT_EQ(k.DataSeries[2], c.CaseName + "_RetData.csv");
  EXPECT_EQ(k.MarkStyle[3], 2);
  EXPECT_EQ(k.NumLegend, 6);
  EXPECT_EQ(k.Legend[6], "%3 [1]Additional \\n%2 [1]MSO\\n");
  EXPECT_EQ(k.Legend[1], "[r][b]Fig.2[ ]  Soil water retention curve of Loam\\n");
}

TEST_F(FigureMakersTest, FormulaParametersFollowTheirOrderInTheFormula) {
  soil.Aen[1] = 9.5;
  soil.Ben[1] = 3;
  soil.Cen[1] = 4.6;
  soil.Den[1] = 1;
  soil.Een[1] = 4;
  const TKurvex k = EnhancementCurveFigure(c, soil, 1, texts).k;
  EXPECT_EQ(k.DataSeries[1], "a + b * x - (a - d) * exp(-c * x^e)  <> ?");
  // Parameters are stored in the order they first appear in the formula (a, b, d, c, e), not
  // alphabetically, so P[1][3] holds Den.
  const double want[] = {9.5, 3, 1, 4.6, 4};  // a, b, d, c, e
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(k.P[1][j], want[j - 1]);
  // 128 is the language number ReadViewerTexts reports for the Japanese file; with it, the legend
  // starts with the soil name.
  c.Lang = 128;
  EXPECT_EQ(EnhancementCurveFigure(c, soil, 1, texts).k.Legend[1].substr(0, 4), "Loam");
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

TEST(ViewerTexts, ShippedLanguageFilesHoldEveryFigureText) {
  const ViewerTexts defaults;
  std::int32_t lang = 0;
  const ViewerTexts en = ReadViewerTexts(TAVRO_DATA "/TAVRO_1D.lng", lang);
  EXPECT_EQ(lang, 1);
  // The English file must match the built-in defaults exactly, while the Japanese one only needs a
  // text wherever a default has one.
  for (int i = 1; i <= ViewerTexts::Count; ++i) EXPECT_EQ(en.Msg[i], defaults.Msg[i]) << "Msg" << i;
  const ViewerTexts ja = ReadViewerTexts(TAVRO_DATA "/lang/ja/TAVRO_1D.lng", lang);
  EXPECT_EQ(lang, 128);
  for (int i = 1; i <= ViewerTexts::Count; ++i)
    EXPECT_EQ(ja.Msg[i].empty(), defaults.Msg[i].empty()) << "Msg" << i;

  // "<br>" breaks a figure line; a key that is missing gives an empty text.
  test::TempFolder tmp;
  const auto file = tmp.path() / "x.lng";
  // Only the [OutputResults] section counts, and the first of two Msg1 keys is kept. <BR> in any
  // letter case becomes a backslash-n pair, and lines may end in LF or CRLF.
  test::WriteAll(file, "[Main]\nMsg1=no\r\n[OutputResults]\r\nMsg1=a<BR>b\r\nMsg1=second\r\n");
  const ViewerTexts x = ReadViewerTexts(file.string(), lang);
  EXPECT_EQ(x.Msg[1], "a\\nb");
  EXPECT_EQ(x.Msg[2], "");
}

}  // namespace
}  // namespace tavro
