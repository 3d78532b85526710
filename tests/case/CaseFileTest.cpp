/*
 * Tests writing and reading case information files. The round-trip tests build a Case with
 * FreshCase, apply one of kConfigurations, write it with SaveInFile and read it back with
 * LoadInformations. They then require CaseFileLines of the result to equal the written lines.
 * Other tests load fixtures from TAVRO_FIXTURES/case to pin down key lookup, older format
 * versions, fallbacks for missing keys, error texts, and what a host is asked. TempDir gives each
 * test its own scratch folder and removes it afterwards; gNoMaterials stands in for the soil and
 * plant libraries in every load except the last test's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "case/CaseFile.h"
#include "case/MaterialFiles.h"
#include "core/Host.h"
#include "materials/SoilPlantFiles.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// Built from the TAVRO_FIXTURES compile definition, so the fixtures are found wherever the build
// puts them.
const fs::path kFixtures = fs::path(TAVRO_FIXTURES) / "case";

// Needs a running test, because the folder name comes from current_test_info(). The name also
// includes the random seed, so runs with different seeds and different tests never share a folder.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("tavro_case_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything a crashed earlier run left under the same name, so every test starts from an
    // empty folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // Returns a string rather than a path, because the functions under test take file names as
  // strings.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The fixed ExeDir and BaseDir are what the expected paths below rely on:
// "/opt/tavro/Examples/evap.dat" in OldFormatVersions, and the "/home/a/" prefix that the
// round-trip tests move into their scratch folder.
std::unique_ptr<Case> FreshCase() {
  auto c = std::make_unique<Case>();
  c->ExeDir = "/opt/tavro";
  c->BaseDir = "/home/a";
  c->SetDefaultValues();
  return c;
}

// A host that answers every question with fixed values and remembers what it was asked.
class AnsweringHost : public SilentHost {
 public:
  // Each question is recorded as prompt@line, so a test can check both the key and the file line
  // asked about, for example "final time@16".
  std::optional<double> askFloat(const std::string&, const std::string& prompt, double,
                                 const ValueSource& src) override {
    asked.push_back(prompt + "@" + std::to_string(src.line));
    return 42.0;
  }
  // The answer 0 is what leaves Water false when a text flag appears in an integer-flag version.
  std::optional<long long> askInteger(const std::string&, const std::string& prompt, long long,
                                      const ValueSource& src) override {
    asked.push_back(prompt + "@" + std::to_string(src.line));
    return 0;
  }
  std::vector<std::string> asked;
};

// lookup.in loads with this object in KeyLookupRules, but fails at soil "Loam" with SoilPlantFiles
// in the last test.
NoMaterialFiles gNoMaterials;

// Takes a host so a test can inspect the questions or messages the load produced.
std::unique_ptr<Case> Load(const std::string& file, Host& host) {
  auto c = FreshCase();
  LoadInformations(*c, file, host, gNoMaterials);
  return c;
}

// With a SilentHost, a value that cannot be read becomes a thrown error instead of a question, as
// TextFlagInAnIntegerVersionAsksForTheValue shows.
std::unique_ptr<Case> Load(const std::string& file) {
  SilentHost host;
  return Load(file, host);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Returns an empty string when f does not throw. A test that searches the result for its expected
// text then fails instead of passing by accident.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Case configurations that between them write every conditional row.
using Setup = std::function<void(Case&)>;
// The round-trip tests move paths under "/home/a/" into their scratch folder. Other paths, such as
// "/srv/flux.dat", stay absolute. Entry 0 is reused by ExactTextOfKeysAndSections.
const std::vector<std::pair<const char*, Setup>> kConfigurations = {
    {"prediction, all processes, ponded static profile",
     [](Case& c) {
       c.Solute = c.Heat = true;
       c.NumLayer = 3;
       c.Z_border[1] = 12.5;
       c.Z_border[2] = 40;
       c.SoilName[1] = "Sand";
       c.SoilName[2] = "Loam";
       c.SoilName[3] = "Clay";
       c.NumObs = 5;
       // Observation depths come out as 5, 10, 15, 20 and 25 cm, which the exact-text test expects
       // as " depth of 2nd observation point = 10" and so on.
       for (int i = 1; i <= 5; ++i) c.Z_obs[i] = 5.0 * i;
       c.IC_type = 3;
       c.P_top_ini = -150;
       c.U_BC_type = 2;
       c.HPond = 2.5;
       c.L_BC_type = 4;
       // With BaseDir "/home/a", this path is written relative to the case, as "file name for
       // lower pressure head change = data/pbot.dat".
       c.FL_P_bot = "/home/a/data/pbot.dat";
       c.S_IC_type = 2;
       c.FL_IniCProfile = "/home/a/in/c0.csv";
       c.S_U_BC_type = 2;
       c.FL_C_irg = "/home/a/cirg.dat";
       c.S_L_BC_type = 2;
       c.FL_C_bot = "/home/a/cbot.dat";
       c.CDE_surface_modification = true;
       c.H_L_BC_type = 2;
       c.TBot = 280.2;
       c.TIni = 285.2;
       c.Comment = "three layers, everything on";
     }},
    {"atmospheric with automatic irrigation",
     [](Case& c) {
       c.U_BC_type = 4;
       c.ObsPtIrg = 1;
       c.QL_top = 0.25;
       c.AutoIrgDepth = 2;
       c.CriticalValue = 0.15;
       c.ABC_type = 4;
       c.RA = 1.5;
       c.RM = 0.25;
       c.FL_Clmtc_Con = "/home/a/weather.csv";
       c.LoadingStartRow = 3;
       c.PlantName = "Wheat";
       c.CumTr_ini = 2.5;
       c.IC_type = 4;
       c.FL_Profile = "/home/a/w0.csv";
       c.L_BC_type = 5;
       c.FL_Outflow = "/srv/flux.dat";
       c.IniDrying = false;
     }},
    {"solute only",
     [](Case& c) {
       c.Water = false;
       c.Solute = true;
       c.CRWM = 1;
       c.MPP = 0.001;
       c.Ds = 0.5;
       c.Q_irg = 0.1;
       c.S_IC_type = 3;
       c.FL_IniCProfile = "/home/a/c0.csv";
     }},
    {"infiltration estimation",
     [](Case& c) {
       c.Mode = 2;
       c.IPET_type = 5;
       c.FL_Front = "/home/a/front.dat";
       c.FL_Profile = "/home/a/prof.dat";
       c.FL_Outflow = "/home/a/infil.dat";
       c.WFront = 0.12;
       c.W_end = 0.3;
     }},
    {"two-stage estimation, static start",
     [](Case& c) {
       c.Mode = 2;
       c.IPET_type = 1;
       c.UseOutflowForK = 0;
       c.IC_type = 1;
       c.P_top_ini = -20;
       c.UseAdditionalHyConData = 1;
       c.FL_HyConData = "/home/a/k.dat";
       c.FL_Clmtc_Con = "/home/a/evap.dat";
       c.FL_Outflow = "/home/a/out.dat";
       c.FL_Retention = "/home/a/ret.dat";
       c.FL_Profile = "/home/a/prof.dat";
       c.ABC_type = 2;
     }},
    {"multistep inflow with tensiometers",
     [](Case& c) {
       c.Mode = 2;
       c.IPET_type = 3;
       c.Tensio = 2;
       c.FL_Pressure = "/home/a/tens.dat";
       c.T_slicing = 12;
       c.Z_slice = 1.5;
       c.W_slice = 0.31;
       c.AddRetData = 1;
       c.FL_Retention = "/home/a/ret.dat";
       c.FL_Outflow = "/home/a/out.dat";
       c.W_end = 0.25;
     }},
    {"evaporation with tensiometers",
     [](Case& c) {
       c.Mode = 2;
       c.IPET_type = 4;
       c.Tensio = 1;
       c.ABC_type = 2;
       c.FL_Clmtc_Con = "/home/a/evap.dat";
       c.FL_Pressure = "/home/a/tens.dat";
       c.FL_Profile = "/home/a/prof.dat";
       c.Duration_ra = 7200;
     }},
    {"irrigation optimisation",
     [](Case& c) {
       c.Mode = 3;
       c.WUE = 0.002;
       c.PCrop = 1.5;
       c.PWater = 0.0002;
       c.T_QL_top[1] = 48;
       c.QL_top = 0.5;
       c.U_BC_type = 3;
       c.FL_QL_top = "/home/a/ql.dat";
     }},
};

}  // namespace

// A written file must be a fixed point: load it, write the loaded case again, and every line must
// match.
TEST(CaseFileTest, WrittenCasesReadBackLineForLine) {
  for (const auto& [name, setup] : kConfigurations) {
    TempDir dir;
    auto c = FreshCase();
    setup(*c);
    c->CaseName = dir / "case";
    // BaseDir moves with the case, so the paths rewritten below stay relative to it in the written
    // file.
    c->BaseDir = dir.path().string();
    // Paths are kept relative to the case folder, so move them along with it.
    for (std::string* f : {&c->FL_QL_top, &c->FL_P_bot, &c->FL_Clmtc_Con, &c->FL_IniCProfile,
                           &c->FL_C_irg, &c->FL_C_bot, &c->FL_Outflow, &c->FL_Profile,
                           &c->FL_Retention, &c->FL_Pressure, &c->FL_HyConData, &c->FL_Front})
      if (f->starts_with("/home/a/")) *f = dir / f->substr(8);
    // "/home/a/" is 8 characters long, so substr(8) keeps the tail: "/home/a/cirg.dat" becomes
    // dir/"cirg.dat".
    SaveInFile(*c, dir / "case.in");
    const auto written = ReadLines(dir / "case.in");

    auto back = Load(dir / "case.in");
    const auto again = CaseFileLines(*back);
    // On failure, prints the configuration name and the whole reread text.
    EXPECT_EQ(again, written) << name << ":\n" << testing::PrintToString(again);
  }
}

// The writer keeps or cuts digits per key, but the reader always rounds to five significant
// digits. So 123.456789 is written in full and read back as 123.46.
TEST(CaseFileTest, ValuesComeBackRoundedToFiveDigits) {
  TempDir dir;
  auto c = FreshCase();
  c->Z_LB = 123.456789;
  c->HC_filter = 0.0000123456;
  c->RA = 1.23456;
  c->TAir = 12344.5;
  c->QL_top = 2.8e-7;
  SaveInFile(*c, dir / "r.in");
  const auto lines = ReadLines(dir / "r.in");
  EXPECT_TRUE(HasLine(lines, "depth of lower boundary = 123.456789"));
  // This value is already cut when written: 0.0000123456 appears as 0.0000123, with three
  // significant digits.
  EXPECT_TRUE(HasLine(lines, "hydraulic conductance of the filter = 0.0000123"));
  EXPECT_TRUE(HasLine(lines, "aerodynamic resistance = 1.235"));
  // Small values are written in exponent form with a capital E.
  EXPECT_TRUE(HasLine(lines, "solution flux at the top = 2.8E-7"));

  auto back = Load(dir / "r.in");
  EXPECT_EQ(back->Z_LB, 123.46);
  EXPECT_EQ(back->HC_filter, 0.0000123);
  EXPECT_EQ(back->RA, 1.235);
  // 12344.5 has six significant digits. Rounding it to five is an exact tie, which goes to the
  // even neighbour, 12344.
  EXPECT_EQ(back->TAir, 12344);  // ties to even
  EXPECT_EQ(back->QL_top, 2.8e-7);
}

TEST(CaseFileTest, ExactTextOfKeysAndSections) {
  auto c = FreshCase();
  kConfigurations[0].second(*c);
  // With water off, the numerical-detail section is not written, as checked after the loop.
  c->Water = false;  // solute-only rows
  auto lines = CaseFileLines(*c);
  EXPECT_EQ(lines[0], ">>>>>>>>>  Case Information File for TAVRO_1D version 2.21 <<<<<<<<<<<");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "three layers, everything on");
  EXPECT_EQ(lines[3], "");
  // Layer-border and observation keys are written with a leading space, and the comparison
  // includes it.
  for (const char* expected :
       {" depth of 1stborder = 12.5", " depth of 2ndborder = 40",
        " depth of 2nd observation point = 10", " depth of 3rd observation point = 15",
        " depth of 5th observation point = 25", "1st layer = Sand", "3rd layer = Clay",
        "--- time discretization ---- ", "dispersion coefficient =0", "water flux = 0",
        "type of solute = 1", "Apply surface modification for CDE? = True",
        "initial temperature = 285.2", "type of lower boundary condition for heat = 2"})
    EXPECT_TRUE(HasLine(lines, expected)) << expected;
  EXPECT_FALSE(HasLine(lines, "--- numerical detail ---- "));

  // Switching water back on adds the numerical-detail section and the water rows to the same case.
  c->Water = true;
  lines = CaseFileLines(*c);
  for (const char* expected :
       {"--- numerical detail ---- ",
        "target relative error in water budget  at each time step = 0.0001",
        "consider hysteresis = 1", "initial pressure head(cm) at the top = -150",
        "pressure head(cm) at the top = 2.5", "mulch resistance = 0.000",
        "initially drying? = True", "file name for lower pressure head change = data/pbot.dat"})
    EXPECT_TRUE(HasLine(lines, expected)) << expected;
}

// With the default single layer and no observation points, no border rows and no observation-depth
// rows are written at all.
TEST(CaseFileTest, LayerAndObservationCounts) {
  auto c = FreshCase();
  c->NumObs = 0;
  const auto lines = CaseFileLines(*c);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("border") != l.npos; }),
            0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with(" depth of"); }),
            0);
}

// CaseFileLines changes the Case: a named infiltration-front file forces UseFrontForK to 1 and
// UseProfileForK to 0, overriding the values set here.
TEST(CaseFileTest, WriterSetsInfiltrationFlagsFromFileNames) {
  auto c = FreshCase();
  c->Mode = 2;
  c->IPET_type = 5;
  c->FL_Front = "/home/a/front.dat";
  c->UseFrontForK = 0;
  c->UseProfileForK = 1;
  const auto lines = CaseFileLines(*c);
  EXPECT_EQ(c->UseFrontForK, 1);
  EXPECT_EQ(c->UseProfileForK, 0);
  EXPECT_TRUE(HasLine(
      lines, "use of infiltrating front for estimating hydraulic conductivity function = 1"));
}

// The fixture holds both keys, and each must land in its own field: -150 for the static start and
// 3 for the ponding head.
TEST(CaseFileTest, PondingHeadAndStaticTopAreDifferentKeys) {
  auto c = Load((kFixtures / "ponded_static.in").string());
  EXPECT_EQ(c->P_top_ini, -150);
  EXPECT_EQ(c->HPond, 3);
}

TEST(CaseFileTest, KeyLookupRules) {
  auto c = Load((kFixtures / "lookup.in").string());
  EXPECT_EQ(c->Comment, "Mode = 3");  // the description is not a key line
  EXPECT_EQ(c->Mode, 1);
  EXPECT_EQ(c->T_end, 10);            // the first of two matching lines wins
  EXPECT_EQ(c->Int_rec, 1.0);         // a missing real
  EXPECT_EQ(c->Rec, 1);               // a missing integer
  EXPECT_FALSE(c->IniDrying);         // a missing flag written as text
  EXPECT_EQ(c->SoilName[1], "Loam");  // strings are trimmed
  // A relative file name in the fixture is resolved against the folder of the case file.
  EXPECT_EQ(c->FL_QL_top, (kFixtures / "flux.dat").string());
  EXPECT_EQ(c->TIni, c->TAir);        // without heat
  EXPECT_EQ(c->TIni, 293.2);
  EXPECT_EQ(c->SMHD, "min");
}

TEST(CaseFileTest, OldFormatVersions) {
  // 1.96: flags as integers; <= 1.21: estimation types above 2 move up by one, names are
  // relative to the program folder; <= 1.09: ponding means the flux file; <= 1.22 fixes the
  // ln-suction step to 0.693.
  auto c196 = Load((kFixtures / "v196.in").string());
  EXPECT_TRUE(c196->Water);
  EXPECT_TRUE(c196->Solute);
  EXPECT_FALSE(c196->Heat);
  // 1.96 is above 1.22, so the value from the file is kept rather than fixed to 0.693.
  EXPECT_EQ(c196->TargetMaxDiff_logP, 2.5);

  auto c121 = Load((kFixtures / "v121.in").string());
  // A 1.21 file shifts estimation types above 2 up by one, which gives 4 here.
  EXPECT_EQ(c121->IPET_type, 4);
  EXPECT_EQ(c121->TargetMaxDiff_logP, 0.693);
  EXPECT_EQ(c121->Angle, 30);
  // In versions up to 1.21, names are resolved against ExeDir, which FreshCase set to
  // "/opt/tavro", not against the case folder.
  EXPECT_EQ(c121->FL_Clmtc_Con, "/opt/tavro/Examples/evap.dat");

  auto c109 = Load((kFixtures / "v109.in").string());
  EXPECT_EQ(c109->U_BC_type, 3);
  EXPECT_EQ(c109->Angle, 0);  // not read before 1.21
  EXPECT_FALSE(c109->IniDrying);  // "0" is not "True"
}

TEST(CaseFileTest, TextFlagInAnIntegerVersionAsksForTheValue) {
  const std::string file = (kFixtures / "v196_text_flag.in").string();
  AnsweringHost host;
  auto c = Load(file, host);
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0], "water@6");
  EXPECT_FALSE(c->Water);  // answered 0

  const std::string error = ErrorOf([&] { Load(file); });
  EXPECT_NE(error.find("v196_text_flag.in:6"), std::string::npos) << error;
  EXPECT_NE(error.find("\"water\""), std::string::npos) << error;
  EXPECT_NE(error.find("True"), std::string::npos) << error;
}

TEST(CaseFileTest, AnsweredRealsAreNotRounded) {
  AnsweringHost host;
  auto c = Load((kFixtures / "bad_real.in").string(), host);
  EXPECT_EQ(c->T_end, 42.0);
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0], "final time@16");
}

// Each bad file must throw an error containing the listed text. T_end is preset to 777 to show
// that a failed load changes nothing in the case.
TEST(CaseFileTest, BadFilesGiveClearErrorsAndLeaveTheCaseAlone) {
  TempDir dir;
  WriteFileAtomic(dir / "empty.in", "");
  const char garbage[] = "\x00\xff\x13version \x01\x02=\n==\xfe";
  // Subtracting 1 drops only the terminating NUL. Building from the array with an explicit length
  // keeps the embedded NUL, which a plain const char* constructor would stop at.
  WriteFileAtomic(dir / "garbage.in", std::string(garbage, sizeof garbage - 1));
  const struct {
    std::string file;
    std::string mentions;
  } cases[] = {
      {dir / "missing.in", "missing.in"},
      {(kFixtures / "lookup.dat").string(), "You can load setting file(*.in) only. Please retry."},
      {dir / "empty.in", "empty.in: the file is empty"},
      {dir / "garbage.in", "garbage.in:1: the header does not give a format version"},
      {(kFixtures / "bad_real.in").string(), "bad_real.in:16: \"final time\": value \"ten\""},
      {(kFixtures / "too_many_layers.in").string(),
       "too_many_layers.in:10: \"number of layer\": value \"7\" is not an integer from 1 to 5"},
      {(kFixtures / "negative_obs.in").string(), "\"number of observation point\": value \"-1\""},
  };
  for (const auto& bad : cases) {
    auto c = FreshCase();
    c->T_end = 777;
    const std::string error = ErrorOf([&] {
      SilentHost host;
      LoadInformations(*c, bad.file, host, gNoMaterials);
    });
    EXPECT_NE(error.find(bad.mentions), std::string::npos) << error;
    EXPECT_EQ(c->T_end, 777) << bad.file;
  }
}

// The load does not throw: keys before the cut keep their values, and every later key takes its
// fallback.
TEST(CaseFileTest, TruncatedFileFallsBackWithoutFailing) {
  auto c = Load((kFixtures / "truncated.in").string());
  EXPECT_EQ(c->Z_LB, 50);
  EXPECT_EQ(c->NumLayer, 1);  // a missing integer is 1
  EXPECT_EQ(c->T_end, 1.0);   // a missing real is 1.0
}

// SaveRefusal returns the refusal text, or an empty string when saving is allowed. "Examples2"
// beside Examples is allowed, and a name like MyDemo.in elsewhere is refused.
TEST(CaseFileTest, SavingRefusesExamplesAndDemo) {
  const std::string exe = "/opt/tavro";
  EXPECT_EQ(SaveRefusal("/opt/tavro/Examples/x.in", exe),
            "Demo file can not be overwritten. Please save with another name.");
  EXPECT_FALSE(SaveRefusal("/home/a/MyDemo.in", exe).empty());
  EXPECT_TRUE(SaveRefusal("/home/a/x.in", exe).empty());
  EXPECT_TRUE(SaveRefusal("/opt/tavro/Examples2/x.in", exe).empty());
}

// Recorder logs every library save. When readOnlyLibrary is set, the soil save throws
// LibraryCopyError, so the test can check that the case save continues past it.
TEST(CaseFileTest, SaveAsWritesCaseAndMaterialsAndSnapshots) {
  struct Recorder : NoMaterialFiles {
    std::vector<std::string> calls;
    bool readOnlyLibrary = false;
    void SaveSoil(int layer, const Case&, Host&) override {
      calls.push_back("soil" + std::to_string(layer));
      if (readOnlyLibrary) throw LibraryCopyError("Soils/x.dat: library is read-only");
    }
    void SavePlant(const Case&, Host&) override { calls.push_back("plant"); }
    std::string SoilText(int layer, const Case&) override { return "S" + std::to_string(layer); }
    std::string PlantText(const Case&) override { return "P"; }
  } materials;
  TempDir dir;
  auto c = FreshCase();
  c->NumLayer = 2;
  c->ABC_type = 4;
  // With two layers and ABC_type 4, one soil save happens per layer and then one plant save.
  // CaseName drops the extension, and BaseDir becomes the target folder.
  SaveCaseAs(*c, dir / "new", materials);
  EXPECT_EQ(c->CaseName, dir / "new");
  EXPECT_EQ(c->BaseDir, dir.path().string());
  EXPECT_TRUE(fs::exists(dir / "new.in"));
  EXPECT_EQ(materials.calls, (std::vector<std::string>{"soil1", "soil2", "plant"}));
  // VirtualFile is the case file text followed by the soil texts in layer order and then the plant
  // text.
  EXPECT_TRUE(c->VirtualFile.ends_with("S1S2P"));
  EXPECT_TRUE(c->VirtualFile.starts_with(ReadTextFile(dir / "new.in")));

  // A library that cannot be written does not stop the save: every file beside the case is
  // still written, and the caller learns which library copies failed.
  materials.calls.clear();
  materials.readOnlyLibrary = true;
  // Library failures come back in the returned warnings text instead of stopping the save.
  const std::string warnings = SaveCaseAs(*c, dir / "again.in", materials);
  EXPECT_EQ(materials.calls, (std::vector<std::string>{"soil1", "soil2", "plant"}));
  EXPECT_NE(warnings.find("read-only"), std::string::npos);
  EXPECT_EQ(c->CaseName, dir / "again");
  materials.readOnlyLibrary = false;

  materials.calls.clear();
  // With ABC_type 1, no plant is saved, as the call list without "plant" shows.
  c->ABC_type = 1;
  SaveCaseAs(*c, dir / "plain.txt", materials);
  EXPECT_EQ(c->CaseName, dir / "plain");  // the extension is replaced
  EXPECT_EQ(materials.calls, (std::vector<std::string>{"soil1", "soil2"}));
}

namespace {

// Writes `c` as `dir/name.in` with its paths moved into `dir`.
std::string WriteCase(Case& c, const TempDir& dir, const std::string& name) {
  c.CaseName = dir / name;
  c.BaseDir = dir.path().string();
  // These are the same twelve file fields the round-trip test moves, so both tests place their
  // data files alike.
  for (std::string* f : {&c.FL_QL_top, &c.FL_P_bot, &c.FL_Clmtc_Con, &c.FL_IniCProfile,
                         &c.FL_C_irg, &c.FL_C_bot, &c.FL_Outflow, &c.FL_Profile,
                         &c.FL_Retention, &c.FL_Pressure, &c.FL_HyConData, &c.FL_Front})
    if (f->starts_with("/home/a/")) *f = dir / f->substr(8);
  SaveInFile(c, dir / (name + ".in"));
  return dir / (name + ".in");
}

// Takes the trimmed text before the first '='. For a line with no '=', find gives npos and substr
// keeps the whole line, but callers skip such lines.
std::string KeyOfLine(const std::string& line) {
  return std::string(Trim(std::string_view(line).substr(0, line.find('='))));
}

}  // namespace

// A file this program wrote reads back without a word; a key deleted from it either does
// not matter (the case reads back the same) or is reported with the fallback taken.
TEST(CaseFileTest, MissingEntriesOfACurrentFileAreReported) {
  // Entries the writer itself leaves out when a file name is empty, or writes under other
  // conditions than the reader reads them: their absence is no damage.
  const std::vector<std::string> quiet = {
      "file name for initial VWC profile", "file name for climatic condition",
      "file name for measured evaporation rate", "row number at which loading starts",
      "file name for additional retention data", "file name for measured water content profile",
      "file name for lower pressure head change"};
  for (const auto& [name, setup] : kConfigurations) {
    TempDir dir;
    auto c = FreshCase();
    setup(*c);
    const std::string file = WriteCase(*c, dir, "case");
    SilentHost host;
    auto back = Load(file, host);
    // A file just written by SaveInFile must load without a single message.
    EXPECT_EQ(host.messages, "") << name;
    const auto lines = ReadLines(file);
    const auto expected = CaseFileLines(*back);
    // Index 4 skips the header, the description and their blank lines. The description may itself
    // contain '=', as lookup.in shows.
    for (size_t i = 4; i < lines.size(); ++i) {
      if (lines[i].find('=') == std::string::npos || lines[i].starts_with("=")) continue;
      const std::string key = KeyOfLine(lines[i]);
      auto cut = lines;
      // The cast turns the size_t index into a signed iterator offset for erase.
      cut.erase(cut.begin() + static_cast<long>(i));
      WriteFileAtomic(dir / "cut.in", JoinLines(cut));
      SilentHost h;
      std::unique_ptr<Case> r;
      ASSERT_NO_THROW(r = Load(dir / "cut.in", h)) << name << ": " << key;
      // The reloaded case is named after cut.in; copying the name back makes only the content
      // count in the comparison.
      r->CaseName = back->CaseName;
      const bool same = CaseFileLines(*r) == expected;
      // A deletion counts as reported only if the messages quote the key and also name the file
      // cut.in.
      const bool reported = h.messages.find("\"" + key + "\"") != std::string::npos &&
                            h.messages.find("cut.in") != std::string::npos;
      const bool isQuiet = std::find(quiet.begin(), quiet.end(), key) != quiet.end();
      EXPECT_TRUE(same || reported || isQuiet) << name << ": deleted \"" << key << "\"";
    }
  }
}

// Deleted keys must fall back to 1 and be reported. They must not be filled from a longer key that
// contains them, such as "Convective Random Walk Model" for "Mode".
TEST(CaseFileTest, ADeletedKeyDoesNotTakeAnotherEntrysValue) {
  TempDir dir;
  auto c = FreshCase();
  c->Mode = 3;
  c->Solute = true;
  c->CRWM = 0;  // "Convective Random Walk Model = 0" contains "Mode"
  c->S_U_BC_type = 2;
  c->FL_C_irg = "/home/a/cirg.csv";  // "file name for concentration of irrigation water"
  c->S_L_BC_type = 2;
  c->FL_C_bot = "/home/a/cbot.csv";
  // C_irg 5 and C_bot 7 differ from the fallback 1, so a value borrowed from a neighbouring line
  // would show up.
  c->C_irg = 5;
  c->C_bot = 7;
  const std::string file = WriteCase(*c, dir, "case");
  const struct {
    const char* deleted;
    std::function<double(const Case&)> value;
  } cases[] = {
      {"Mode", [](const Case& r) { return double(r.Mode); }},
      {"concentration of irrigation water", [](const Case& r) { return r.C_irg; }},
      {"concentration at the lower boundary", [](const Case& r) { return r.C_bot; }},
  };
  for (const auto& k : cases) {
    auto lines = ReadLines(file);
    std::erase_if(lines, [&](const std::string& l) {
      // Only a line beginning with exactly the key and " = " is removed. The longer "file name for
      // concentration ..." lines stay, to tempt a loose lookup.
      return l.starts_with(std::string(k.deleted) + " = ");
    });
    WriteFileAtomic(dir / "cut.in", JoinLines(lines));
    SilentHost host;
    auto r = Load(dir / "cut.in", host);
    EXPECT_EQ(k.value(*r), 1.0) << k.deleted;  // the written fallback, not a neighbour's value
    EXPECT_NE(host.messages.find("\"" + std::string(k.deleted) + "\" = 1"), std::string::npos)
        << host.messages;
  }
}

TEST(CaseFileTest, MissingTemperaturesTakeTheDefaultInEveryVersion) {
  TempDir dir;
  auto c = FreshCase();
  c->Heat = true;
  c->TIni = 280.2;
  c->TBot = 281.2;
  const std::string file = WriteCase(*c, dir, "heat");
  auto lines = ReadLines(file);
  // Both temperature keys are removed. The lower-boundary temperature stays, to show that it is
  // still read.
  std::erase_if(lines, [](const std::string& l) {
    return l.starts_with("initial temperature") || l.starts_with("temperature of air");
  });
  const struct {
    const char* header;
  } versions[] = {{"2.21"}, {"1.96"}, {"1.21"}};
  for (const auto& v : versions) {
    auto text = lines;
    text[0] = std::string(">>>>>>>>>  Case Information File for TAVRO_1D version ") + v.header +
              " <<<<<<<<<<<";
    // The last 4 characters of " = True" are "True" and the last 5 of " = False" are "False", so
    // "heat = True" becomes "heat = 1".
    if (std::string(v.header) != "2.21")  // 1.96 and older: flags as integers
      for (auto& l : text)
        if (l.ends_with(" = True")) l.replace(l.size() - 4, 4, "1");
        else if (l.ends_with(" = False")) l.replace(l.size() - 5, 5, "0");
    WriteFileAtomic(dir / "cut.in", JoinLines(text));
    SilentHost host;
    auto r = Load(dir / "cut.in", host);
    // Both missing temperatures take 298.2 K in each version, while TBot keeps the 281.2 read from
    // the file.
    EXPECT_EQ(r->TIni, 298.2) << v.header;
    EXPECT_EQ(r->TAir, 298.2) << v.header;
    EXPECT_EQ(r->TBot, 281.2) << v.header;
    EXPECT_NE(host.messages.find("cut.in: temperatures missing"), std::string::npos)
        << host.messages;
    EXPECT_NE(host.messages.find("\"initial temperature\" = 298.2 K"), std::string::npos);
  }
  // Without heat the soil starts at the air temperature, never at 1 K.
  auto v196 = Load((kFixtures / "v196.in").string());
  EXPECT_EQ(v196->TIni, 298.2);
}

// Each fixture is loaded once with LF line ends and once with every '\n' turned into a lone '\r'.
// Both must produce the same case text.
TEST(CaseFileTest, CarriageReturnsAloneEndLines) {
  for (const char* name : {"ponded_static.in", "v196.in", "lookup.in"}) {
    TempDir dir;
    std::string text = ReadTextFile(kFixtures / name);
    WriteFileAtomic(dir / "lf.in", text);
    std::replace(text.begin(), text.end(), '\n', '\r');
    WriteFileAtomic(dir / "cr.in", text);
    auto lf = Load(dir / "lf.in");
    auto cr = Load(dir / "cr.in");
    EXPECT_EQ(CaseFileText(*cr), CaseFileText(*lf)) << name;
  }
}

TEST(CaseFileTest, ErrorsNameTheFileAndQuoteShortly) {
  TempDir dir;
  auto lines = ReadLines(kFixtures / "bad_real.in");
  // 10 << 20 is 10,485,760, so the value is about ten million characters long. The error may quote
  // only its start.
  for (auto& l : lines)
    if (l.starts_with("final time")) l = "final time = x" + std::string(10 << 20, '9');
  WriteFileAtomic(dir / "huge.in", JoinLines(lines));
  WriteFileAtomic(dir / "words.in", "just some\ntext\n\nthat is not\na case\n");
  // Only the header line of a valid file, with nothing after it, still counts as not a case file.
  WriteFileAtomic(dir / "header.in", ReadLines(kFixtures / "bad_real.in")[0] + "\n");
  const struct {
    std::string file;
    std::string mentions;
  } cases[] = {
      {dir / "huge.in", "huge.in:16: \"final time\": value \"x9999"},
      {dir / "words.in", "words.in: is not a case information file"},
      {dir / "header.in", "header.in: is not a case information file"},
  };
  for (const auto& bad : cases) {
    SilentHost host;
    auto c = FreshCase();
    const std::string error = ErrorOf([&] { LoadInformations(*c, bad.file, host, gNoMaterials); });
    EXPECT_NE(error.find(bad.mentions), std::string::npos) << error.substr(0, 300);
    // Every message stays under 300 characters, whatever the size of the offending value.
    EXPECT_LT(error.size(), 300u);
  }
  // A soil that cannot be loaded names the case that asked for it.
  SoilPlantFiles materials;
  SilentHost host;
  auto c = FreshCase();
  const std::string file = (kFixtures / "lookup.in").string();
  const std::string error = ErrorOf([&] { LoadInformations(*c, file, host, materials); });
  // rfind(..., 0) == 0 is a starts-with test: the error must begin with the case file's path and
  // then name the soil.
  EXPECT_EQ(error.rfind(file + ": soil \"Loam\"", 0), 0u) << error;
}
