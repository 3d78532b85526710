/*
 * Tests how TSoil reads and writes soil property files. Each test gets a fresh temporary folder,
 * with BaseDir set to its "case" subfolder and ExeDir to its "exe" subfolder. Fixture files are
 * loaded into numbered layers and checked field by field. They are then written back through
 * SaveProperties, which returns the file text and, when asked, also writes it beside the case and
 * into the Soils library under the program folder. Lookup by name tries the case folder, then the
 * library, then an optional chooser callback. A bad file must raise a FileError that names the
 * file and the line, and must leave the layer as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SoilTestSoils.h"
#include "TempFolder.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using test::Fixture;
using test::ReadAll;
using test::TempFolder;
using test::WriteAll;

class SoilFileTest : public ::testing::Test {
 protected:
  // Both folders are only named here, not created, so a test can check that nothing on disk is
  // touched until a save writes to files.
  void SetUp() override {
    soil.BaseDir = (tmp.path() / "case").string();
    soil.ExeDir = (tmp.path() / "exe").string();
  }
  // Saves layer j under `name` (replacing an earlier library copy) and reads it back into
  // layer k.
  void RoundTrip(int j, int k, const std::string& name) {
    soil.SoilName[j] = name;
    // The lambda answers yes to any question it is given, which is how an existing library copy
    // under the same name gets overwritten.
    soil.SaveProperties(j, true, [](const std::string&) { return true; });
    // LoadProperties finds the file by the layer's own SoilName, so layer k must carry the name
    // before it is read.
    soil.SoilName[k] = name;
    ASSERT_TRUE(soil.LoadProperties(k));
  }
  // Declared before soil, so soil is destroyed first and the folder is removed last.
  TempFolder tmp;
  TSoil soil;
};

// SaveProperties(3, false) must reproduce the fixture byte for byte, so the writer's number
// formats have to match the file exactly. Mp1 and Mp2 are checked with DOUBLE_EQ against 1 - 1/n,
// for example 1 - 1/1.56 ≈ 0.359.
TEST_F(SoilFileTest, CurrentFileReadsAndWritesBackUnchanged) {
  soil.LoadPropertiesFrom(3, Fixture("Bimodal.dat"));
  EXPECT_EQ(soil.SoilName[3], "Bimodal");
  EXPECT_EQ(soil.SoilComment[3], "Loam, bimodal test soil");
  EXPECT_EQ(soil.RF[3], 2);
  EXPECT_EQ(soil.Wr[3], 0.078);
  // A negative layer index holds the wetting branch, the same way SetBimodal fills index -j.
  EXPECT_EQ(soil.Alpha2[-3], 0.004);
  EXPECT_DOUBLE_EQ(soil.Mp1[3], 1 - 1 / 1.56);
  EXPECT_DOUBLE_EQ(soil.Mp2[-3], 1 - 1 / 1.3);
  EXPECT_EQ(soil.KF[3], 3);
  EXPECT_EQ(soil.Ksat[3], 0.000289);
  EXPECT_EQ(soil.C_Tau[3], 2.5);
  EXPECT_EQ(soil.Dispersivity[3], 1.5);
  EXPECT_EQ(soil.Bal[3], 4);
  EXPECT_EQ(soil.Een[3], 4);
  EXPECT_EQ(soil.SaveProperties(3, false), ReadAll(Fixture("Bimodal.dat")));
}

// The fixture is converted to CRLF line endings, and a copy with edited header text is also
// loaded. Both must give the same parameters as the plain file.
TEST_F(SoilFileTest, HeaderLinesAreSkippedByCountAndLineEndsDoNotMatter) {
  soil.LoadPropertiesFrom(1, Fixture("Bimodal.dat"));
  std::string crlf;
  for (char ch : ReadAll(Fixture("Bimodal.dat")))
    crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  WriteAll(tmp.path() / "Bimodal.dat", crlf);
  for (const fs::path& file : {Fixture("EditedHeaders.dat"), tmp.path() / "Bimodal.dat"}) {
    TSoil other;
    other.LoadPropertiesFrom(1, file);
    // The name is taken over from the reference load so that the comparison covers only the other
    // parameters.
    other.SoilName[1] = soil.SoilName[1];
    // The cast compares through SoilLayerParameters' operator==, leaving out any state that
    // belongs only to TSoil.
    EXPECT_TRUE(static_cast<SoilLayerParameters&>(other) == soil) << file;
  }
}

// Fields that an old format lacks keep whatever value the layer held before, which is why they are
// preset to 7 here.
TEST_F(SoilFileTest, OldVersions) {
  soil.C_Tau[1] = soil.D_Tau[1] = soil.Bal[1] = 7;  // not in old files: kept
  soil.LoadPropertiesFrom(1, Fixture("NoVersion.dat"));
  EXPECT_EQ(soil.RF[1], 1);
  EXPECT_EQ(soil.Alpha[-1], 0.04);  // no wetting line: doubled alpha, same n and m
  EXPECT_EQ(soil.Np[-1], 1.8);
  EXPECT_EQ(soil.Mp[-1], 0.4444);
  EXPECT_EQ(soil.LLambda[1], 1e7);  // 5000 is below the 10^4 cm floor
  // The logarithm must follow the raised value, log(1e7), not log(5000).
  EXPECT_EQ(soil.LogOfLLambda[1], std::log(1e7));
  EXPECT_EQ(soil.Ksat[1], 2.8e-7);
  EXPECT_EQ(soil.A_Tau[1], 0.8);
  EXPECT_EQ(soil.B_Tau[1], 6);
  EXPECT_EQ(soil.Dispersivity[1], 2);
  EXPECT_EQ(soil.C_Tau[1], 7);
  EXPECT_EQ(soil.D_Tau[1], 7);
  EXPECT_EQ(soil.AlbedoMax[1], 0.35);
  EXPECT_EQ(soil.Aal[1], 12);
  EXPECT_EQ(soil.ThickAlb[1], 1);
  EXPECT_EQ(soil.Bal[1], 7);
  EXPECT_EQ(soil.Aen[1], 9.5);

  soil.LoadPropertiesFrom(2, Fixture("Version12.dat"));
  EXPECT_EQ(soil.Alpha1[-2], 0.05);  // wetting line read
  EXPECT_EQ(soil.Np1[-2], 1.5);
  EXPECT_EQ(soil.Dispersivity[2], 1);  // three solute values
  EXPECT_EQ(soil.C_Tau[2], 0);
  EXPECT_EQ(soil.Bal[2], 4);  // five albedo values

  soil.LoadPropertiesFrom(3, Fixture("Version1001.dat"));  // reads as version 1.00
  EXPECT_EQ(soil.Alpha1[-3], 0.054);
  EXPECT_EQ(soil.Alpha2[-3], 0.002);
  EXPECT_EQ(soil.Sp[-3], 1);
  EXPECT_EQ(soil.Np1[-3], 1.23);
  EXPECT_EQ(soil.Ksat[3], 0.000033);
  EXPECT_EQ(soil.Bal[3], 4);
}

TEST_F(SoilFileTest, ALoadedSoilDoesNotDependOnTheSoilBeforeIt) {
  TSoil fresh;
  fresh.LoadPropertiesFrom(1, Fixture("NoVersion.dat"));
  soil.LoadPropertiesFrom(1, Fixture("Bimodal.dat"));        // theta_r = 0.078
  soil.Water_Content(-100, 293.2, 0.43, 0, 0.078, 1, true);  // builds its tables
  soil.LoadPropertiesFrom(1, Fixture("NoVersion.dat"));
  EXPECT_EQ(soil.Wr[1], 0);
  for (double h : {-10.0, -1000.0})
    EXPECT_EQ(soil.Water_Content(h, 298.2, 0.41, 0.05, 0, 1, true),
              fresh.Water_Content(h, 298.2, 0.41, 0.05, 0, 1, true));
}

// A save and load round trip may change only what the format writes with limited precision. Mp is
// written to three decimals (0.3333 becomes 0.333), model-1 Ksat survives in general format, and
// C_Tau and Een come back exactly.
TEST_F(SoilFileTest, RoundTripsRoundOnlyWhatTheFormatRounds) {
  test::SetModel1(soil, 1);
  soil.Mp[1] = soil.Mp[-1] = 0.3333;
  soil.Ksat[1] = 2.8e-7;  // general format with model 1
  soil.C_Tau[1] = 0.123456789012345;
  soil.Een[1] = 1.5e-9;
  const SoilLayerParameters before = soil;
  RoundTrip(1, 2, "ModelOne");
  EXPECT_EQ(soil.Mp[2], 0.333);
  EXPECT_EQ(soil.Mp[-2], 0.333);
  EXPECT_EQ(soil.Ksat[2], 2.8e-7);
  EXPECT_EQ(soil.Alpha[-2], before.Alpha[-1]);
  EXPECT_EQ(soil.C_Tau[2], before.C_Tau[1]);
  EXPECT_EQ(soil.Een[2], before.Een[1]);

  // With conductivity models 2 and 3, Ksat has six fixed decimals: 2.8e-7 reads back as 0, and
  // 1.23456789e-3 rounds to 0.001235.
  for (int kf : {2, 3}) {
    test::SetBimodal(soil, 1);
    soil.KF[1] = static_cast<std::int8_t>(kf);
    soil.Ksat[1] = 2.8e-7;
    RoundTrip(1, 4, "Fixed" + std::to_string(kf));
    EXPECT_EQ(soil.Ksat[4], 0.0) << "model " << kf;  // written "0.000000"
    soil.Ksat[1] = 1.23456789e-3;
    RoundTrip(1, 4, "Fixed" + std::to_string(kf));
    EXPECT_EQ(soil.Ksat[4], 0.001235);
    EXPECT_EQ(soil.Np2[-4], soil.Np2[-1]);
  }
}

TEST_F(SoilFileTest, SavingWritesBesideTheCaseAndToTheLibrary) {
  soil.SoilName[1] = "Saved";
  // With the second argument false, the text is only returned and kept in VirtualFile.
  const std::string text = soil.SaveProperties(1, false);
  EXPECT_EQ(soil.VirtualFile, text);
  EXPECT_FALSE(fs::exists(tmp.path() / "case"));  // nothing touched without ToFile

  EXPECT_EQ(soil.SaveProperties(1, true), text);
  EXPECT_EQ(ReadAll(tmp.path() / "case" / "Saved.dat"), text);
  EXPECT_EQ(ReadAll(tmp.path() / "exe" / "Soils" / "Saved.dat"), text);

  // An empty name must throw before any ".dat" file appears in the case folder.
  soil.SoilName[2] = "";
  EXPECT_THROW(soil.SaveProperties(2, true), FileError);
  EXPECT_FALSE(fs::exists(tmp.path() / "case" / ".dat"));
}

// A plain file sitting where the program folder should be makes the library write fail. The case
// copy must already be written when LibraryCopyError is thrown.
TEST_F(SoilFileTest, AnUnwritableLibraryStillSavesTheCaseCopy) {
  WriteAll(tmp.path() / "exe", "a file where the program folder should be");
  soil.SoilName[1] = "Saved";
  EXPECT_THROW(soil.SaveProperties(1, true), LibraryCopyError);
  EXPECT_EQ(ReadAll(tmp.path() / "case" / "Saved.dat"), soil.SaveProperties(1, false));
}

// At first only the library copy exists and is read. Once a case copy of the same name appears, it
// wins, and the layer keeps the name "Loam".
TEST_F(SoilFileTest, LookupPrefersTheCaseFolderThenTheLibrary) {
  fs::create_directories(tmp.path() / "case");
  fs::create_directories(tmp.path() / "exe" / "Soils");
  fs::copy_file(Fixture("Version12.dat"), tmp.path() / "exe" / "Soils" / "Loam.dat");
  soil.SoilName[1] = "Loam";
  ASSERT_TRUE(soil.LoadProperties(1));
  EXPECT_EQ(soil.SoilComment[1], "version 1.2 model-2 soil");
  fs::copy_file(Fixture("Bimodal.dat"), tmp.path() / "case" / "Loam.dat");
  ASSERT_TRUE(soil.LoadProperties(1));
  EXPECT_EQ(soil.SoilComment[1], "Loam, bimodal test soil");
  EXPECT_EQ(soil.SoilName[1], "Loam");
}

// When the soil is in neither place, the error names the soil and both paths tried. A chooser that
// returns no path makes LoadProperties return false and leaves the layer unchanged.
TEST_F(SoilFileTest, AMissingSoilNamesBothPlacesOrGoesToTheChooser) {
  soil.SoilName[2] = "Nowhere";
  const SoilLayerParameters before = soil;
  try {
    soil.LoadProperties(2);
    FAIL() << "no error";
  } catch (const FileError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Nowhere"), std::string::npos);
    EXPECT_NE(what.find((tmp.path() / "case" / "Nowhere.dat").string()), std::string::npos);
    EXPECT_NE(what.find((tmp.path() / "exe" / "Soils" / "Nowhere.dat").string()),
              std::string::npos);
  }
  EXPECT_FALSE(soil.LoadProperties(2, [] { return std::optional<fs::path>(); }));
  EXPECT_TRUE(before == soil);

  // A chosen file is read from the library under its own name.
  fs::create_directories(tmp.path() / "exe" / "Soils");
  fs::copy_file(Fixture("Bimodal.dat"), tmp.path() / "exe" / "Soils" / "Chosen.dat");
  // The chosen path does not exist, so its file name is looked up in the library, and the layer
  // takes that name.
  EXPECT_TRUE(
      soil.LoadProperties(2, [] { return std::optional<fs::path>("/elsewhere/Chosen.dat"); }));
  EXPECT_EQ(soil.SoilName[2], "Chosen");
  EXPECT_EQ(soil.Wsat[2], 0.43);

  // A chosen file that exists is the one read, not a library soil of the same name.
  const fs::path mine = tmp.path() / "mine" / "Chosen.dat";
  fs::create_directories(mine.parent_path());
  fs::copy_file(Fixture("NoVersion.dat"), mine);  // model 1; the library one is bimodal
  soil.SoilName[3] = "Elsewhere";
  EXPECT_TRUE(soil.LoadProperties(3, [&] { return std::optional<fs::path>(mine); }));
  EXPECT_EQ(soil.SoilName[3], "Chosen");
  EXPECT_EQ(int(soil.RF[3]), 1);
}

// One way of spoiling a good file: a label for the trace, an edit applied to its lines (0-based),
// and the 1-based line number the error must report.
struct BadFile {
  const char* name;
  std::function<void(std::vector<std::string>&)> edit;
  int line;
};

TEST_F(SoilFileTest, BadFilesNameFileAndLineAndLeaveTheLayerUnchanged) {
  const BadFile cases[] = {
      {"truncated", [](auto& L) { L.resize(14); }, 14},
      {"truncated in a line",
       [](auto& L) {
         L.resize(9);
         L[8] = "  3    0.000289";
       },
       9},
      {"non-numeric", [](auto& L) { L[4] = "  2   293.2  0.43   0.8   x0.036   1.56"; }, 5},
      {"comma separated", [](auto& L) { L[14] = "  0.0084,0.0068,3.1,0.0026,4"; }, 15},
      {"retention model", [](auto& L) { L[4][2] = '3'; }, 5},
      {"conductivity model", [](auto& L) { L[8][2] = '9'; }, 9},
      {"model code not whole", [](auto& L) { L[8] = "  3.0    0.000289    0.5    0.36"; }, 9},
      {"version", [](auto& L) { L[0] = ">>>   Properties of Soil (version x.40 format)"; }, 1},
      {"empty", [](auto& L) { L.clear(); }, 1},
  };
  std::vector<std::string> good;
  {
    std::string text = ReadAll(Fixture("Bimodal.dat"));
    // Each line is kept without its '\n'. Text after the last newline is not kept.
    for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1))
      good.push_back(text.substr(0, at));
  }
  // Layer 1 starts as a model-1 soil named Before, so any partial read of a bad file would show up
  // in the comparison at the end of the loop.
  test::SetModel1(soil, 1);
  soil.SoilName[1] = "Before";
  const SoilLayerParameters before = soil;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = good;
    c.edit(lines);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    const fs::path file = tmp.path() / "Bad.dat";
    WriteAll(file, text);
    try {
      soil.LoadPropertiesFrom(1, file);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      // The message must contain "<path>, line N:" for the line that broke.
      EXPECT_NE(
          std::string(e.what()).find(file.string() + ", line " + std::to_string(c.line) + ":"),
          std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(before == soil);
  }
}

// With mode 1 and IPET 2, or mode 2 and IPET 4, loading resets the wetting exponents to 1 - 1/n
// from the file. With mode 2 and IPET 2, they keep the 0.5 set just before loading.
TEST_F(SoilFileTest, WettingExponentsFollowTheirNExceptInMostEstimations) {
  for (auto [mode, ipet, follows] : {std::tuple{1, 2, true}, {2, 4, true}, {2, 2, false}}) {
    soil.Mode = static_cast<std::int8_t>(mode);
    soil.IPET_type = static_cast<std::int8_t>(ipet);
    soil.Mp1[-1] = soil.Mp2[-1] = 0.5;
    soil.LoadPropertiesFrom(1, Fixture("Bimodal.dat"));
    EXPECT_EQ(soil.Mp1[-1], follows ? 1 - 1 / 1.56 : 0.5) << mode << " " << ipet;
    EXPECT_EQ(soil.Mp2[-1], follows ? 1 - 1 / 1.3 : 0.5);
  }
}

}  // namespace
}  // namespace tavro
