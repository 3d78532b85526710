/*
 * Tests CheckCase, which collects every problem in a loaded case and its soil before a run. Loaded
 * reads a bundled example with the real soil and plant libraries under TAVRO_DATA and keeps the
 * loaded soil, so a test can spoil either the case or the soil before checking. Folder writes
 * series files the case can point to. A problem carries the file, key, value and reason.
 * RefuseCaseProblems throws all problems together as one EngineError whose text matches
 * CaseProblemsText.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <memory>

#include "case/CaseFile.h"
#include "case/CheckCase.h"
#include "core/Host.h"
#include "engine/Grid.h"
#include "materials/SoilPlantFiles.h"
#include "util/Paths.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// Built from the TAVRO_DATA compile definition, which also holds the libraries Loaded points
// ExeDir at.
const fs::path kExamples = fs::path(TAVRO_DATA) / "Examples";

// The members are initialised before the constructor body runs, so the body can load straight into
// c and materials.
struct Loaded {
  std::unique_ptr<Case> c = std::make_unique<Case>();
  SoilPlantFiles materials;
  // The soil that the materials loaded; tests change it in place, and Check passes this same
  // object to CheckCase.
  TSoil& soil() { return materials.soil(); }

  explicit Loaded(const fs::path& file) {
    SilentHost host;
    c->ExeDir = TAVRO_DATA;  // the soil and plant libraries
    c->SetDefaultValues();
    LoadInformations(*c, file.string(), host, materials);
  }
  std::vector<CaseProblem> Check() { return CheckCase(*c, soil()); }
};

// A scratch folder removed with the test.
struct Folder {
  // Named only from the test name; the constructor still clears leftovers before use.
  fs::path dir = fs::temp_directory_path() /
                 ("tavro_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  Folder() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  // The temporary ofstream is destroyed at the end of the statement, which flushes and closes the
  // file before its path is returned.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

}  // namespace

// Every .in file among the examples must check clean. Requiring at least 15 keeps an empty or
// wrong folder from passing with no checks at all.
TEST(CheckCaseTest, EveryBundledExamplePasses) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".in") continue;
    ++examples;
    Loaded l(entry.path());
    EXPECT_EQ(CaseProblemsText(l.Check()), "") << entry.path().filename();
  }
  EXPECT_GE(examples, 15);
}

// One wrong value each, on the loam infiltration example (retention model 2, van Genuchten
// conductivity, Celia's iteration, hysteresis on).
TEST(CheckCaseTest, EachBadValueIsOneProblemNamingItsKey) {
  // file is matched as an ending, so ".in" means the case file and "Loam.dat" the soil file. why
  // needs only to appear somewhere in the reason.
  struct Row {
    const char* name;
    std::function<void(Case&, TSoil&)> spoil;
    const char* file;  // end of the file named
    const char* key;
    const char* why;   // part of the reason
  };
  // Each spoil changes one value, or the few values one rule needs. For example, humidity is only
  // checked once ABC_type 2 and a positive resistance are set. 4.9e-324 is the smallest positive
  // subnormal double. Index 1 of a soil array is what the reasons call the drying curve, and -1
  // the wetting curve.
  const Row rows[] = {
      {"report interval", [](Case& c, TSoil&) { c.Int_rec = 0.001; }, ".in", "interval of report", "48000 times"},
      {"no final time", [](Case& c, TSoil&) { c.T_end = 0; }, ".in", "final time", "must be positive"},
      {"time unit", [](Case& c, TSoil&) { c.T_unit = 7; }, ".in", "unit of time", "1, 60, 3600 or 86400"},
      {"heat alone", [](Case& c, TSoil&) { c.Water = false; c.Heat = true; }, ".in", "heat", "switch water on"},
      {"unknown A.B.C.", [](Case& c, TSoil&) { c.ABC_type = 9; }, ".in", "type of A.B.C.", "Unknown type"},
      {"no resistance", [](Case& c, TSoil&) { c.ABC_type = 2; }, ".in", "aerodynamic resistance", "positive resistance"},
      {"humidity above 1", [](Case& c, TSoil&) { c.ABC_type = 2; c.RA = 1; c.RHAir = 1.5; }, ".in", "relative humidity of air", "from 0 to 1"},
      {"humidity below 0", [](Case& c, TSoil&) { c.ABC_type = 2; c.RA = 1; c.RHAir = -0.1; }, ".in", "relative humidity of air", "from 0 to 1"},
      {"no top increment", [](Case& c, TSoil&) { c.Z[1] = 0; }, ".in", "space increment at the top", "grid cannot be built"},
      {"grid too fine", [](Case& c, TSoil&) { c.Z[1] = c.DZ_bot = 0.01; }, ".in", "space increment at the top", "more than 500"},
      {"bottom increment", [](Case& c, TSoil&) { c.DZ_bot = 500; }, ".in", "depth of lower boundary", "grid cannot be built"},
      {"observation far below", [](Case& c, TSoil&) { c.Z_obs[1] = 1e20; }, ".in", "depth of 1st observation point", "from 0 to 100 cm"},
      {"observation above", [](Case& c, TSoil&) { c.Z_obs[3] = -1; }, ".in", "depth of 3rd observation point", "in the column"},
      {"tiny first step", [](Case& c, TSoil&) { c.DT_ini = 4.9e-324; }, ".in", "initial time increment", "too small"},
      {"negative first step", [](Case& c, TSoil&) { c.DT_ini = -1; }, ".in", "initial time increment", "negative"},
      {"tiny largest step", [](Case& c, TSoil&) { c.DT_max = 1e-12; }, ".in", "maximum time increment", "too small"},
      {"head target", [](Case& c, TSoil&) { c.TargetMaxDiff_logP = 0; }, ".in", "maximum permissible difference of pressure head in a time step", "A numerical target must be at least"},
      {"Celia criterion", [](Case& c, TSoil&) { c.CriteriaForCeliasIteration = -1e-4; }, ".in", "criteria for Celia's iteration", "A numerical target must be at least"},
      {"unreachable criterion", [](Case& c, TSoil&) { c.CriteriaForCeliasIteration = 4.9e-324; }, ".in", "criteria for Celia's iteration", "A numerical target must be at least"},
      {"lower iterations", [](Case& c, TSoil&) { c.LowerTargetIteration = 0; }, ".in", "lower boundary of target range for Celia's iteration", "A numerical target must be at least"},
      {"budget target", [](Case& c, TSoil&) { c.IterationScheme = 0; c.TargetESRErrorW = 0; }, ".in", "target relative error in water budget  at each time step", "A numerical target must be at least"},
      {"layer without soil", [](Case& c, TSoil&) { c.SoilName[1].clear(); }, ".in", "1st layer", "names no soil"},
      {"Ks zero", [](Case&, TSoil& s) { s.Ksat[1] = 0; }, "Loam.dat", "Ksat", "conductivity must be above 0"},
      {"n1 at 1", [](Case&, TSoil& s) { s.Np1[1] = 1; }, "Loam.dat", "n1", "above 1 on the drying curve"},
      {"wetting alpha1", [](Case&, TSoil& s) { s.Alpha1[-1] = 0; }, "Loam.dat", "alpha1", "on the wetting curve"},
      {"second pore system", [](Case&, TSoil& s) { s.Sp[1] = 0.5; s.Np2[1] = 0.9; }, "Loam.dat", "n2", "above 1"},
      {"weight above 1", [](Case&, TSoil& s) { s.Sp[1] = 1.5; }, "Loam.dat", "s", "from 0 to 1"},
      {"theta s above 1", [](Case&, TSoil& s) { s.Wsat[1] = 1.2; }, "Loam.dat", "Wsat", "at most 1"},
      {"theta r above theta s", [](Case&, TSoil& s) { s.Wr[1] = 0.5; }, "Loam.dat", "Wr", "below the saturated"},
      {"theta r negative", [](Case&, TSoil& s) { s.Wr[1] = -0.01; }, "Loam.dat", "Wr", "negative"},
      {"Mualem m", [](Case&, TSoil& s) { s.Bk[1] = 0; }, "Loam.dat", "bk", "larger than 0"},
      {"model 1 n", [](Case&, TSoil& s) { s.RF[1] = 1; s.Np[1] = 0.8; }, "Loam.dat", "n", "above 1"},
      {"model 1 alpha", [](Case&, TSoil& s) { s.RF[1] = 1; s.Alpha[1] = -0.01; }, "Loam.dat", "alpha", "above 0"},
      {"optimised intensity", [](Case& c, TSoil&) { c.Mode = 3; c.U_BC_type = 3; c.QL_top = 0; }, ".in", "irrigation intensity", "must be positive"},
      {"optimised flux", [](Case& c, TSoil&) { c.Mode = 3; }, ".in", "type of upper boundary condition for water", "type 3 or 4"},
      {"particle mass", [](Case& c, TSoil&) { c.Solute = true; c.CRWM = 1; c.MPP = 0; }, ".in", "mass simulated by a particle", "positive mass"},
      {"too many particles", [](Case& c, TSoil&) { c.Solute = true; c.CRWM = 1; c.C_ini = 1; c.MPP = 1e-4; }, ".in", "mass simulated by a particle", "particles, more than 40000"},
      {"uncountable particles", [](Case& c, TSoil&) { c.Solute = true; c.CRWM = 1; c.MPP = 1e-300; }, ".in", "mass simulated by a particle", "too small"},
      {"random walk without flux", [](Case& c, TSoil&) { c.Water = false; c.Solute = true; c.CRWM = 1; c.MPP = 0.01; }, ".in", "water flux", "other than 0"},
      {"missing plant", [](Case& c, TSoil&) { c.ABC_type = 5; c.FL_Clmtc_Con = (kExamples / "NoRain.csv").string(); c.PlantName = "NoSuchPlant"; }, ".in", "name of the plant", "No plant file"},
      {"plant elsewhere", [](Case& c, TSoil&) { c.ABC_type = 5; c.FL_Clmtc_Con = (kExamples / "NoRain.csv").string(); c.PlantName = "../Maize"; }, ".in", "name of the plant", "not a plain file name"},
      {"missing flux series", [](Case& c, TSoil&) { c.U_BC_type = 3; c.FL_QL_top = "/nonexistent/rain.csv"; }, ".in", "file name for solution flux at the soil surface", "does not exist"},
      {"head series not a file", [](Case& c, TSoil&) { c.L_BC_type = 4; c.FL_P_bot = "/dev/null"; }, ".in", "file name for lower pressure head change", "not a regular file"},
      {"no head series named", [](Case& c, TSoil&) { c.L_BC_type = 4; c.FL_P_bot = ""; }, ".in", "file name for lower pressure head change", "No file is named"},
      {"missing climate", [](Case& c, TSoil&) { c.ABC_type = 4; c.PlantName = ""; c.FL_Clmtc_Con = "/nonexistent/climate.csv"; }, ".in", "file name for climatic condition", "does not exist"},
  };
  // Each row loads a fresh copy of the example, so earlier spoils never carry into later rows.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Loaded l(kExamples / "Infiltration.in");
    row.spoil(*l.c, l.soil());
    const auto problems = l.Check();
    // Exactly one problem is allowed: a single bad value must not set off follow-on problems.
    ASSERT_EQ(problems.size(), 1u) << CaseProblemsText(problems);
    const CaseProblem& p = problems[0];
    EXPECT_TRUE(p.file.ends_with(row.file)) << p.file;
    EXPECT_EQ(p.key, row.key);
    EXPECT_TRUE(Contains(p.why, row.why)) << p.why;
    // Every problem's text carries the quoted key and value followed by ": " and the reason.
    EXPECT_TRUE(Contains(p.Text(), "\"" + p.key + "\": value \"" + p.value + "\": ")) << p.Text();
  }
}

// Problems inside a data file name that file (and the line where there is one).
TEST(CheckCaseTest, SeriesFilesAreReadAsTheRunReadsThem) {
  Folder f;
  std::string many;
  // Rows for times 0 to 2001 make 2002 rows. Cutting at "2001," keeps the first 2001 rows.
  for (int i = 0; i <= 2001; ++i) many += std::to_string(i) + ", -100\n";
  struct Row {
    const char* name;
    std::string text;
    const char* problem;  // "" when the series is fine
  } rows[] = {
      {"header only", "time, head\n", ": no (time, value) rows"},
      {"2001 rows", many.substr(0, many.rfind("2001,")), ""},
      {"2002 rows", many, ":2002: more than 2001 rows; shorten the series"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Loaded l(kExamples / "Infiltration.in");
    l.c->L_BC_type = 4;
    l.c->FL_P_bot = f.Write("head.csv", row.text);
    const auto problems = l.Check();
    // An empty problem text marks a series that must pass.
    if (*row.problem == 0) {
      EXPECT_EQ(CaseProblemsText(problems), "");
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << CaseProblemsText(problems);
    EXPECT_EQ(problems[0].Text(), l.c->FL_P_bot + row.problem);
  }
}

// Only the first 5998 climatic rows are read: a later row within the run is refused, a
// later row beyond the final time is not needed.
TEST(CheckCaseTest, ClimaticRowsBeyondTheLimitAreRefusedOnlyWhenTheRunNeedsThem) {
  // One header row and 6100 data rows, with times starting at 100.
  Folder f;
  std::string text = "time,wind,T,RH,rain,Rs\n";
  for (int h = 0; h < 6100; ++h) text += std::to_string(100 + h) + ", 1, 15, 70, 0, 0\n";
  const std::string file = f.Write("climate.csv", text);
  for (const double tEnd : {5997.0, 5998.0, 6050.0}) {
    SCOPED_TRACE(tEnd);
    Loaded l(kExamples / "BareSoilEvaporation.in");
    l.c->FL_Clmtc_Con = file;
    l.c->T_end = tEnd;
    l.c->Int_rec = 24;
    const auto problems = l.Check();
    if (tEnd < 5998) {
      EXPECT_EQ(CaseProblemsText(problems), "");
    } else {
      ASSERT_EQ(problems.size(), 1u) << CaseProblemsText(problems);
      EXPECT_EQ(problems[0].file, file + ":6000");  // row 5999 (time 5998) after the header
      EXPECT_TRUE(Contains(problems[0].why, "only the first 5998 climatic rows")) << problems[0].why;
    }
  }
}

// The initial solute of a profile file is counted as the run places it: 5 mg/cm3 in about
// 20 cm of water is about 100 mg/cm2.
TEST(CheckCaseTest, ParticlesOfAnInitialConcentrationProfileAreCounted) {
  // The profile is a constant 5 from 0 to 100 cm. Per the comment above, this places about 100
  // mg/cm2 of solute.
  Folder f;
  const std::string profile = f.Write("c.csv", "depth, C\n0, 5\n100, 5\n");
  for (const double mpp : {0.01, 0.001}) {
    SCOPED_TRACE(mpp);
    Loaded l(kExamples / "Infiltration.in");
    l.c->Solute = true;
    l.c->CRWM = 1;
    l.c->S_IC_type = 2;
    l.c->FL_IniCProfile = profile;
    l.c->MPP = mpp;
    const auto problems = l.Check();
    // About 100 mg/cm2 at 0.01 per particle makes roughly 10,000 particles, which is within 40000.
    // At 0.001 it makes roughly 100,000, which is refused.
    if (mpp == 0.01) {
      EXPECT_EQ(CaseProblemsText(problems), "");
    } else {
      ASSERT_EQ(problems.size(), 1u) << CaseProblemsText(problems);
      EXPECT_TRUE(Contains(problems[0].why, "particles, more than 40000")) << problems[0].why;
    }
  }
}

// Three unrelated spoils give three problems, collected in one pass rather than stopping at the
// first.
TEST(CheckCaseTest, AllProblemsAreCollectedAndRefusedTogether) {
  Loaded l(kExamples / "Infiltration.in");
  l.c->Int_rec = 0;
  l.c->Z_obs[2] = 1e20;
  l.soil().Ksat[1] = -1;
  const auto problems = l.Check();
  ASSERT_EQ(problems.size(), 3u) << CaseProblemsText(problems);
  try {
    RefuseCaseProblems(problems);
    FAIL() << "not refused";
  } catch (const EngineError& e) {
    // The thrown message is the same text as CaseProblemsText without its final newline.
    EXPECT_EQ(std::string(e.what()) + "\n", CaseProblemsText(problems));
  }
  // An empty problem list throws nothing.
  EXPECT_NO_THROW(RefuseCaseProblems({}));
}
