#include <gtest/gtest.h>

#include "TempFolder.h"
#include "case/Case.h"
#include "core/Host.h"
#include "materials/SoilPlantFiles.h"
#include "util/FileIO.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

class SoilPlantFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.BaseDir = tmp.str();
    c.ExeDir = (tmp.path() / "exe").string();
    fs::copy_file(test::Fixture("Bimodal.dat"), tmp.path() / "Loam.dat");
    fs::copy_file(test::Fixture("Maize.dat"), tmp.path() / "Maize.dat");
  }
  test::TempFolder tmp;
  Case c;
  SilentHost host;
  SoilPlantFiles files;
};

TEST_F(SoilPlantFilesTest, LoadsAndSavesTheCasesSoilsAndPlant) {
  c.SoilName[2] = "Loam";
  c.PlantName = "Maize";
  files.LoadSoil(2, c, host);
  files.LoadPlant(c, host);
  EXPECT_EQ(files.soil().Wsat[2], 0.43);
  EXPECT_EQ(c.ADRT, 80);

  const std::string soilText = files.SoilText(2, c);
  const std::string plantText = files.PlantText(c);
  EXPECT_EQ(soilText, test::ReadAll(tmp.path() / "Loam.dat"));
  fs::remove(tmp.path() / "Loam.dat");
  fs::remove(tmp.path() / "Maize.dat");
  files.SaveSoil(2, c);
  files.SavePlant(c);
  EXPECT_EQ(test::ReadAll(tmp.path() / "Loam.dat"), soilText);
  EXPECT_EQ(test::ReadAll(tmp.path() / "Maize.dat"), plantText);
  EXPECT_EQ(test::ReadAll(tmp.path() / "exe" / "Soils" / "Loam.dat"), soilText);
}

TEST_F(SoilPlantFilesTest, AFailedLoadKeepsTheLayer) {
  c.SoilName[1] = "Loam";
  files.LoadSoil(1, c, host);
  const SoilLayerParameters before = files.soil();
  c.SoilName[1] = "Missing";
  EXPECT_THROW(files.LoadSoil(1, c, host), FileError);
  EXPECT_TRUE(before == files.soil());
  files.SetSoilChooser([] { return std::optional<fs::path>(); });  // cancelled
  files.LoadSoil(1, c, host);
  EXPECT_TRUE(before == files.soil());
}

TEST_F(SoilPlantFilesTest, NamelessSoilsAndPlantsAreNotWritten) {
  c.PlantName = "";
  files.SaveSoil(3, c);
  files.SavePlant(c);
  EXPECT_FALSE(fs::exists(tmp.path() / ".dat"));
}

}  // namespace
TEST_F(SoilPlantFilesTest, NamesFromTheCaseStayInTheirFolders) {
  fs::create_directories(tmp.path() / "case");
  c.BaseDir = (tmp.path() / "case").string();
  for (const std::string name : {"../Loam", "/etc/passwd", "sub\\x", ".."}) {
    c.SoilName[1] = name;
    c.PlantName = name;
    EXPECT_THROW(files.LoadSoil(1, c, host), FileError) << name;
    EXPECT_THROW(files.SaveSoil(1, c), FileError) << name;
    EXPECT_THROW(files.SavePlant(c), FileError) << name;
  }
  EXPECT_TRUE(fs::is_empty(tmp.path() / "case"));
  c.SoilName[1] = "";
  EXPECT_THROW(files.LoadSoil(1, c, host), FileError);
}

}  // namespace tavro
