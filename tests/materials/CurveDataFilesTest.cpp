/*
 * Checks the retention and conductivity data texts written for a soil layer and where
 * WriteCurveDataFiles puts them. The fixture gives layer 1 a bimodal soil and layer 2 a model 1
 * soil, both named, sets the case's time unit to 3600 and its BaseDir to a temporary folder; the
 * texts are compared line by line and the files with those texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "SoilTestSoils.h"
#include "TempFolder.h"
#include "case/Case.h"
#include "materials/CurveDataFiles.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"

namespace tavro {
namespace {

// Splits on newlines; a trailing newline adds no empty last element, so the counts below are of
// real lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class CurveDataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetBimodal(soil, 1);
    test::SetModel1(soil, 2);
    soil.SoilName[1] = "Bimodal";
    soil.SoilName[2] = "One";
    c.T_unit = 3600;
    c.BaseDir = tmp.str();
  }
  test::TempFolder tmp;
  TSoil soil;
  Case c;
};

TEST_F(CurveDataFilesTest, RetentionFileWithBothBranches) {
  const auto L = Lines(RetentionDataText(c, soil, 2));
  ASSERT_EQ(L.size(), 106u);
  EXPECT_EQ(L[0], "Soil water retension curve of One");
  EXPECT_EQ(L[1], "Shiozawa");
  EXPECT_EQ(L[3], "  298.2000  0.4100   0.0500  0.02  1.8000  0.4444  10000000");
  EXPECT_EQ(L[4], "wetting:            0.0400  1.8000  0.4444");
  EXPECT_EQ(L[5], "  V.W.C.  presure head(cm)     Kdry(cm/s)     Kwet(cm/s)");
  EXPECT_EQ(L[6], "  0.4100,   0.4100, -1.0, 0.001000000000, 0.001000000000");
  // Point 50: h = -10^3.5 cm, through the segment tables and K in cm/s.
  const double h = -std::pow(10.0, 0.07 * 50);
  const double wd = soil.Water_Content(h, 298.2, 0.41, 0.05, 0, 2, true);
  const double ww = soil.Water_Content(h, 298.2, 0.41, 0.05, 0, 2, false);
  // Dividing by 3600, the time unit set in SetUp, gives the per-second values of the file's
  // conductivity columns.
  const double kd = soil.HydraulicConductivity(wd, 298.2, 2) / 3600;
  const double kw = soil.HydraulicConductivity(ww, 298.2, 2) / 3600;
  // 10^3.5 = 3162.28, printed with one decimal as −3162.3; contents are padded to 8 characters and
  // conductivities to 13.
  EXPECT_EQ(L[55], SetLengthRJ(FormatFloat("0.0000", wd), 8) + ", " +
                       SetLengthRJ(FormatFloat("0.0000", ww), 8) + ", -3162.3, " +
                       SetLengthRJ(FormatFloat("0.000000000000", kd), 13) + ", " +
                       SetLengthRJ(FormatFloat("0.000000000000", kw), 13));
  // From point 91 on no conductivity is written.
  EXPECT_NE(L[95].find(", 0.000000000000, 0.000000000000"), std::string::npos) << L[95];
  EXPECT_TRUE(L.back().ends_with(", -10000000.0, 0.000000000000, 0.000000000000")) << L.back();
}

TEST_F(CurveDataFilesTest, DryingOnlyInMostEstimations) {
  c.Mode = 2;
  c.IPET_type = 2;
  c.Lang = 128;
  const auto L = Lines(RetentionDataText(c, soil, 1));
  // Estimation with IPET_type 2 writes only the drying branch: one line fewer and three columns
  // per point; IPET_type 3 restores both branches.
  ASSERT_EQ(L.size(), 105u);
  EXPECT_EQ(L[0], "BimodalSoil water retension curve of ");
  EXPECT_EQ(L[1], "bimodal retention function");
  EXPECT_EQ(L[3], "   293.2  0.43   0.8   0.036   1.56    0.002   1.3   0.078");
  EXPECT_EQ(L[5], "  0.4300, -1.0, 0.000289000000");
  c.IPET_type = 3;
  EXPECT_EQ(Lines(RetentionDataText(c, soil, 1)).size(), 106u);
}

TEST_F(CurveDataFilesTest, ConductivityFileLeavesOutNegligibleValues) {
  const auto L = Lines(ConductivityDataText(c, soil, 1));
  EXPECT_EQ(L[0], "Unsaturated hydraulic conductivity of Bimodal");
  EXPECT_EQ(L[1], "van Genuchten");
  EXPECT_EQ(L[2], "  Ksat       ak       bk");
  EXPECT_EQ(L[3], " 0.000289    0.5    " + FloatToStr(1 - 1 / 1.56));
  EXPECT_EQ(L[4], "  V.W.C.     unsat.H.C.(cm/s) ");
  EXPECT_EQ(L.back(), "  0.4300      0.0002890000000000");
  EXPECT_LE(L.size(), 55u);
  // Each kept value, read from column 12 on, exceeds 1e-16; smaller conductivities are left out,
  // so the file has at most 55 lines.
  for (std::size_t i = 5; i < L.size(); ++i) EXPECT_GT(std::stod(L[i].substr(12)), 1e-16);

  // Varnok with a negative b starts where the model is defined.
  soil.KF[1] = 2;
  soil.Ak[1] = 0.1;
  soil.Bk[1] = -0.2;
  const auto V = Lines(ConductivityDataText(c, soil, 1));
  EXPECT_EQ(V[1], "Varnok");
  ASSERT_EQ(V.size(), 55u);
  // The first point is one fiftieth of the range above 0.2·θs, where θ/θs + b reaches 0: 0.086 +
  // 0.00688 = 0.09288, printed 0.0929.
  EXPECT_EQ(V[5].substr(0, 8), "  " + FormatFloat("0.0000", 0.2 * 0.43 + 0.8 * 0.43 / 50));
}

TEST_F(CurveDataFilesTest, FilesGoIntoTheSoilsFigureFolder) {
  const auto files = WriteCurveDataFiles(c, soil, 1);
  // Both files go into BaseDir/<soil name> and are named after the soil with _swrc and _uhc.
  EXPECT_EQ(files[0], tmp.path() / "Bimodal" / "Bimodal_swrc.txt");
  EXPECT_EQ(files[1], tmp.path() / "Bimodal" / "Bimodal_uhc.txt");
  EXPECT_EQ(test::ReadAll(files[0]), RetentionDataText(c, soil, 1));
  EXPECT_EQ(test::ReadAll(files[1]), ConductivityDataText(c, soil, 1));
}

}  // namespace
}  // namespace tavro
