/*
 * Checks the plant functions at the start of growth and in their limits, then TPlant's reading and
 * writing of plant files. PlantFileTest points the case's BaseDir and ExeDir at separate
 * subfolders of a temporary folder, so a save that also copies can be seen in both places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TempFolder.h"
#include "case/Case.h"
#include "materials/Plant.h"
#include "util/FileIO.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using test::Fixture;
using test::ReadAll;
using test::TempFolder;
using test::WriteAll;

TEST(PlantFunctions, StartOfGrowth) {
  // At time 0 each function returns its starting value: depth 5, coefficient 0.1, leaf area 0.
  EXPECT_EQ(RootDepth(35, -0.04, 5, 0), 5);
  EXPECT_EQ(CropCoefficient(1, -0.1, 0.1, 0), 0.1);
  EXPECT_EQ(LeafAreaIndex(5, -0.02, 0), 0);
  EXPECT_NEAR(RootDepth(35, -0.04, 5, 1e4), 40, 1e-12);  // towards a_drt + c_drt
}

TEST(PlantFunctions, RootDensityIntegratesToOne) {
  const double drt = 40, zr0 = 2;
  for (double brt : {-0.5, 0.0, 1.0, 2.5}) {
    const int n = 200000;
    double sum = 0;
    // Midpoint rule over 200000 slices of the root zone from zr0 to zr0 + drt.
    for (int i = 0; i < n; ++i) sum += RootDensity(zr0 + (i + 0.5) * drt / n, drt, zr0, brt);
    EXPECT_NEAR(sum * drt / n, 1.0, 2e-3) << "brt " << brt;
    EXPECT_EQ(RootDensity(zr0, drt, zr0, brt), 0);
    EXPECT_EQ(RootDensity(zr0 + drt + 1, drt, zr0, brt), 0);
  }
  // With brt 0 the density is uniform: 1/40 = 0.025 per unit depth.
  EXPECT_DOUBLE_EQ(RootDensity(10, drt, zr0, 0), 1 / drt);
}

TEST(PlantFunctions, StressResponseHalvesAtEitherFiftyPercentHead) {
  EXPECT_DOUBLE_EQ(StressResponse(-5000, 0, -5000, -8000, 3), 0.5);
  EXPECT_DOUBLE_EQ(StressResponse(0, -8000, -5000, -8000, 3), 0.5);
  EXPECT_DOUBLE_EQ(StressResponse(0, 0, -5000, -8000, 3), 1.0);
  // With both heads at their 50% values the two reductions together give less than 0.5.
  EXPECT_LT(StressResponse(-5000, -8000, -5000, -8000, 3), 0.5);
}

class PlantFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.BaseDir = (tmp.path() / "case").string();
    c.ExeDir = (tmp.path() / "exe").string();
  }
  TempFolder tmp;
  Case c;
};

TEST_F(PlantFileTest, ReadsAndWritesBackUnchanged) {
  TPlant::LoadPropertiesFrom(c, Fixture("Maize.dat"));
  EXPECT_EQ(c.PM50, -4000);
  EXPECT_EQ(c.PM_, 3);
  EXPECT_EQ(c.PO50, -12000);
  EXPECT_EQ(c.BRT, 1.5);
  EXPECT_EQ(c.GRT, 25);
  EXPECT_EQ(c.ZR0, 3);
  EXPECT_EQ(c.CKC, 0.15);
  EXPECT_EQ(c.BLAI, -0.025);
  EXPECT_EQ(TPlant::SaveProperties(c, false), ReadAll(Fixture("Maize.dat")));
}

TEST_F(PlantFileTest, OldFilesKeepGrtAndZr0) {
  c.GRT = 33;
  c.ZR0 = 4;
  // The old file leaves GRT and ZR0 untouched, so the values set before loading must survive.
  TPlant::LoadPropertiesFrom(c, Fixture("OldPlant.dat"));
  EXPECT_EQ(c.CDRT, 4);
  EXPECT_EQ(c.GRT, 33);
  EXPECT_EQ(c.ZR0, 4);
  EXPECT_EQ(c.AKC, 0.9);
  EXPECT_EQ(c.ALAI, 3);
}

TEST_F(PlantFileTest, SaveAndLoadRoundTripExactly) {
  c.PlantName = "Trial";
  c.PM50 = -1234.5678901234;
  c.GRT = 1e-7;
  c.BLAI = -0.0217;
  // true also writes the file to the case folder and to the program's PlantProperties folder, as
  // the next two checks show.
  const std::string text = TPlant::SaveProperties(c, true);
  EXPECT_EQ(ReadAll(tmp.path() / "case" / "Trial.dat"), text);
  EXPECT_EQ(ReadAll(tmp.path() / "exe" / "PlantProperties" / "Trial.dat"), text);
  auto back = std::make_unique<Case>();
  back->BaseDir = c.BaseDir;
  back->PlantName = "Trial";
  ASSERT_TRUE(TPlant::LoadProperties(*back));
  // Exact equality: values like −1234.5678901234 and 1e-7 must survive the text and come back
  // unchanged.
  EXPECT_EQ(back->PM50, c.PM50);
  EXPECT_EQ(back->GRT, c.GRT);
  EXPECT_EQ(back->BLAI, c.BLAI);
}

TEST_F(PlantFileTest, MissingPlantChangesNothingAndBadPlantIsAnError) {
  c.PlantName = "Nowhere";
  const CaseSettings before = c.settings();
  EXPECT_FALSE(TPlant::LoadProperties(c));
  EXPECT_TRUE(before == c.settings());

  std::string text = ReadAll(Fixture("Maize.dat"));
  text.replace(text.find("-0.03"), 5, "-0,03");
  WriteAll(tmp.path() / "Bad.dat", text);
  try {
    TPlant::LoadPropertiesFrom(c, tmp.path() / "Bad.dat");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("Bad.dat, line 7:"), std::string::npos) << e.what();
  }
  // Cuts the file before its crop section, which must also throw.
  WriteAll(tmp.path() / "Short.dat", text.substr(0, text.find("====  Crop")));
  EXPECT_THROW(TPlant::LoadPropertiesFrom(c, tmp.path() / "Short.dat"), FileError);
  // Neither failed load may leave partial values in the case.
  EXPECT_TRUE(before == c.settings());
}

}  // namespace
}  // namespace tavro
