/*
 * Tests SoilPlantFiles, which loads and saves a Case's soil layers and plant by name and sends its
 * questions through a host object. The temporary folder itself is the case folder, with the
 * program folder at "exe" inside it, and SetUp copies a soil and a plant fixture beside the case.
 * A save writes beside the case and also into the Soils and PlantProperties libraries under the
 * program folder. A library copy with different content is replaced only when the host confirms;
 * otherwise a LibraryCopyError is raised.
 */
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
    // The case folder is the temporary root, so the fixture copies below sit beside the case.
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

// Loading fills files.soil() for the layer and the Case's plant fields, such as ADRT from
// Maize.dat.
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
  // The case copies are removed so that the checks below see only what SaveSoil and SavePlant
  // write.
  fs::remove(tmp.path() / "Loam.dat");
  fs::remove(tmp.path() / "Maize.dat");
  files.SaveSoil(2, c, host);
  files.SavePlant(c, host);
  EXPECT_EQ(test::ReadAll(tmp.path() / "Loam.dat"), soilText);
  EXPECT_EQ(test::ReadAll(tmp.path() / "Maize.dat"), plantText);
  EXPECT_EQ(test::ReadAll(tmp.path() / "exe" / "Soils" / "Loam.dat"), soilText);
}

// A missing name throws and a cancelled chooser returns quietly. In both cases layer 1 keeps the
// soil loaded first.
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

// The library beside the program serves every case: saving one case must not change another
// case's soil or plant behind its back. Other content is replaced only on a "yes".
TEST_F(SoilPlantFilesTest, ALibraryCopyWithOtherValuesIsReplacedOnlyWhenConfirmed) {
  // A host that records each question and answers every one with the current value of yes.
  struct Answering : SilentHost {
    bool yes = false;
    std::vector<std::string> asked;
    bool confirm(const std::string& question) override {
      asked.push_back(question);
      return yes;
    }
  } answering;
  c.SoilName[1] = "Loam";
  c.PlantName = "Maize";
  files.LoadSoil(1, c, host);
  files.LoadPlant(c, host);
  const fs::path soilLib = tmp.path() / "exe" / "Soils" / "Loam.dat";
  const fs::path plantLib = tmp.path() / "exe" / "PlantProperties" / "Maize.dat";
  fs::create_directories(soilLib.parent_path());
  fs::create_directories(plantLib.parent_path());
  const std::string otherSoil = test::ReadAll(test::Fixture("NoVersion.dat"));
  const std::string otherPlant = test::ReadAll(test::Fixture("OldPlant.dat"));
  // Puts other fixtures' content into both library files, so each save below meets a copy that
  // differs.
  auto resetLibrary = [&] {
    WriteFileAtomic(soilLib, otherSoil);
    WriteFileAtomic(plantLib, otherPlant);
  };

  resetLibrary();
  EXPECT_THROW(files.SaveSoil(1, c, host), LibraryCopyError);  // nobody to ask: no
  EXPECT_THROW(files.SavePlant(c, host), LibraryCopyError);
  // A refused replacement leaves both library files as they were.
  EXPECT_EQ(test::ReadAll(soilLib), otherSoil);
  EXPECT_EQ(test::ReadAll(plantLib), otherPlant);
  EXPECT_EQ(test::ReadAll(tmp.path() / "Loam.dat"), files.SoilText(1, c));  // beside the case

  try {
    files.SaveSoil(1, c, answering);
    ADD_FAILURE() << "a refused replacement must be reported";
  } catch (const LibraryCopyError& e) {
    EXPECT_NE(std::string(e.what()).find(soilLib.string()), std::string::npos) << e.what();
  }
  // Exactly one question is asked, and it names the soil's library path.
  ASSERT_EQ(answering.asked.size(), 1u);
  EXPECT_NE(answering.asked[0].find(soilLib.string()), std::string::npos);
  EXPECT_EQ(test::ReadAll(soilLib), otherSoil);

  answering.yes = true;
  files.SaveSoil(1, c, answering);
  files.SavePlant(c, answering);
  EXPECT_EQ(test::ReadAll(soilLib), files.SoilText(1, c));
  EXPECT_EQ(test::ReadAll(plantLib), files.PlantText(c));

  // The same content again, or a name new to the library, needs no question.
  answering.asked.clear();
  answering.yes = false;
  files.SaveSoil(1, c, answering);
  // A name that is new to the library is written to Soils/NewName.dat without any question.
  c.SoilName[1] = "NewName";
  files.SaveSoil(1, c, answering);
  EXPECT_TRUE(answering.asked.empty());
  EXPECT_EQ(test::ReadAll(soilLib.parent_path() / "NewName.dat"), files.SoilText(1, c));
}

// Layer 3 was never named and the plant name is empty, so neither save may create a ".dat" file.
TEST_F(SoilPlantFilesTest, NamelessSoilsAndPlantsAreNotWritten) {
  c.PlantName = "";
  files.SaveSoil(3, c, host);
  files.SavePlant(c, host);
  EXPECT_FALSE(fs::exists(tmp.path() / ".dat"));
}

}  // namespace
// Names with parent references, absolute paths, backslashes, or just ".." are rejected for loading
// and for both saves, and the case folder stays empty. An empty soil name fails on load, while on
// save it writes nothing.
TEST_F(SoilPlantFilesTest, NamesFromTheCaseStayInTheirFolders) {
  fs::create_directories(tmp.path() / "case");
  c.BaseDir = (tmp.path() / "case").string();
  for (const std::string name : {"../Loam", "/etc/passwd", "sub\\x", ".."}) {
    c.SoilName[1] = name;
    c.PlantName = name;
    EXPECT_THROW(files.LoadSoil(1, c, host), FileError) << name;
    EXPECT_THROW(files.SaveSoil(1, c, host), FileError) << name;
    EXPECT_THROW(files.SavePlant(c, host), FileError) << name;
  }
  EXPECT_TRUE(fs::is_empty(tmp.path() / "case"));
  c.SoilName[1] = "";
  EXPECT_THROW(files.LoadSoil(1, c, host), FileError);
}

}  // namespace tavro
