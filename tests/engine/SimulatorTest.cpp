/*
 * Tests the simulator on small soil columns built in code: steady flux, water balance across
 * boundary types and iteration schemes, hysteresis, observation interpolation, the layout of
 * result files, stopping and restarting, cases that cannot start, a bottom-head experiment,
 * climate data, atmospheric limits, freezing, solute transport by both methods, and the irrigation
 * amount search. Most tests build a ColumnRun, change its case through run.c, and then call it.
 * Tests that drive single steps, such as Observate or CalculateAtmos_BC, work on RunCase() and the
 * simulator's own arrays instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "case/CaseFile.h"
#include "engine/IrrigationOptimisation.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/TextData.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

const fs::path kSoils = fs::path(TAVRO_DATA) / "Soils";

// A 50 cm single-soil column read from the soil library, run for 24 time units with recording off,
// in a temporary folder that the destructor deletes.
struct ColumnRun {
  std::unique_ptr<Case> c = std::make_unique<Case>();
  TSoil soil;
  SilentHost host;
  std::unique_ptr<TSimulator> sim;
  fs::path dir;

  explicit ColumnRun(const std::string& soilName = "Loam", const std::string& tag = "") {
    dir = fs::temp_directory_path() /
          ("tavro_sim_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c->BaseDir = dir.string();
    c->SetDefaultValues();
    // Result files land in the temporary folder as run_profile.csv, run_flux.csv and so on.
    c->CaseName = (dir / "run").string();
    c->Z_LB = 50;
    c->Z[1] = 0.5;
    c->DZ_bot = 2;
    c->NumObs = 0;
    c->T_unit = 3600;
    c->T_end = 24;
    c->Int_rec = 1;
    c->DT_ini = 1e-4;
    c->DT_max = 0.1;
    c->IC_type = 2;
    c->P_ini = -200;
    c->SoilName[1] = soilName;
    c->AllowRecord = 0;
    soil.LoadPropertiesFrom(1, kSoils / (soilName + ".dat"));
    // The simulator is built once here; the tests change run.c afterwards and before calling
    // run().
    sim = std::make_unique<TSimulator>(*c, soil, host);
  }
  ~ColumnRun() { fs::remove_all(dir); }
  RunSummary operator()() { return sim->Simulate(); }
};

}  // namespace

TEST(SimulatorTest, ConstantFluxReachesTheSteadyStateWhereKEqualsTheFlux) {
  ColumnRun run("Loam");
  const double q = 0.2;  // cm/h, about a fifth of Ksat
  run.c->QL_top = q;
  run.c->Z_LB = 60;
  run.c->T_end = 600;
  run.c->Int_rec = 10;
  run.c->DT_max = 0.5;
  run.c->ConsiderHysteresis = 0;
  const auto r = run();
  ASSERT_TRUE(r.completed);
  const auto& s = *run.sim;
  // At steady state, the flux at the bottom node N equals the applied flux to within 0.1%.
  EXPECT_NEAR(s.QL[s.N], q, 1e-3 * q);
  const int mid = s.N / 2;
  // Conductivity is evaluated from the simulated water content and temperature at mid-column, and
  // it must match q within 1%.
  const double k = run.soil.HydraulicConductivity(s.W[mid], s.T[mid], 1);
  EXPECT_NEAR(k, q, 0.01 * q);
  EXPECT_LT(s.WCumRError, 1e-5);
}

TEST(SimulatorTest, WaterBalanceClosesForEveryBoundaryAndScheme) {
  const struct {
    int scheme, upper, lower;
    double pBot;
  } cases[] = {{2, 1, 2, 0},    {2, 1, 1, -50}, {2, 1, 3, 0},   {2, 2, 2, 0},
               {2, 1, 6, 0},    {1, 1, 2, 0},   {0, 1, 1, -50}, {0, 2, 3, 0},
               {1, 1, 6, 0},    {2, 1, 1, 0}};
  // Each row gives the iteration scheme, the upper and lower boundary types, and the bottom head;
  // each row runs in a fresh column.
  for (const auto& k : cases) {
    ColumnRun run("SandyLoam");
    run.c->IterationScheme = static_cast<std::int8_t>(k.scheme);
    run.c->U_BC_type = static_cast<std::int8_t>(k.upper);
    run.c->L_BC_type = static_cast<std::int8_t>(k.lower);
    run.c->P_bot = k.pBot;
    // Only upper type 2 gets a 1 cm ponding depth; the other rows get none.
    run.c->HPond = k.upper == 2 ? 1.0 : 0.0;
    run.c->QL_top = 0.3;
    const auto r = run();
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.refusedHeads, 0);
    // Only the mass-conservative scheme closes the cumulative balance; the others are
    // judged by their step error alone.
    if (k.scheme == 2)
      EXPECT_LT(run.sim->WCumRError, 1e-3) << "top " << k.upper << " bottom " << k.lower;
    // Scheme 0 must solve exactly once per step, and scheme 1 at most twice per step.
    if (k.scheme == 0) EXPECT_EQ(r.solutions, r.steps);
    if (k.scheme == 1) EXPECT_LE(r.solutions, 2 * r.steps);
  }
}

TEST(SimulatorTest, ImpermeableBaseKeepsAllWater) {
  ColumnRun run("Sand");
  run.c->L_BC_type = 3;
  run.c->QL_top = 0.5;
  run();
  EXPECT_EQ(run.sim->CumDrain, 0);
  // With a closed base, 0.5 cm/h for 24 h gives 12 cm of infiltration, and the gain in storage
  // must equal it to within 1e-4.
  EXPECT_NEAR(run.sim->CumInfilt, 0.5 * 24, 1e-5);
  EXPECT_NEAR(run.sim->W_Storage_Old - run.sim->W_Storage_Ini, run.sim->CumInfilt, 1e-4);
}

TEST(SimulatorTest, HysteresisSwitchesToScanningCurves) {
  ColumnRun run("Loam");
  run.c->IniDrying = false;  // start on the wetting branch ...
  run.c->QL_top = 0;
  run.c->L_BC_type = 1;      // ... and drain to a water table
  run.c->P_bot = -100;
  run.c->P_ini = -10;
  run();
  const auto& s = *run.sim;
  // Draining from -10 toward a -100 water table moves the first node onto the drying branch;
  // Drying and Drying_ must both show this.
  EXPECT_TRUE(s.Drying[1]);
  EXPECT_TRUE(s.Drying_[1]);
  // The drying scanning curve gets its own saturated content below the main Wsat, while its
  // residual stays at the main curve's Wr.
  EXPECT_LT(s.Wsat_A[1], run.soil.Wsat[1]);  // drying scanning curve through the wet state
  EXPECT_EQ(s.Wr_A[1], run.soil.Wr[1]);
}

TEST(SimulatorTest, ObservationInterpolationAndAverages) {
  ColumnRun run;
  auto& c = run.sim->RunCase();  // the steps below work on the run's own case
  auto& s = *run.sim;
  c.Z_LB = 10;
  c.Z[1] = c.DZ_bot = 1;
  c.NumObs = 2;
  c.Z_obs[1] = 5;   // midway between the centres 4.5 and 5.5
  c.Z_obs[2] = 2;
  // Rebuilds the grid after the geometry change: ten 1 cm cells, so depth 5 lies exactly between
  // the centres of cells 5 and 6, each with weight one half.
  DetermineSpaceIncrements(c, s.grid, 0);
  // Fills nodes 0 to N+1, the boundary nodes included, so that every interpolation neighbour has a
  // value.
  for (int i = 0; i <= s.N + 1; ++i) {
    s.P[i] = -1;
    s.W[i] = 0.2;
  }
  s.P[5] = -100;
  s.P[6] = -10;
  s.Observate();
  // With equal weights, heads -100 and -10 give -sqrt(100 × 10) = -sqrt(1000) ≈ -31.6.
  EXPECT_NEAR(c.PTime[1][0], -std::sqrt(1000.0), 1e-9);  // geometric mean of suctions
  s.P[6] = 0;
  s.Observate();
  // With P[6] at zero, a geometric mean would give zero; the expected -50 is the arithmetic mean
  // (-100 + 0) / 2.
  EXPECT_NEAR(c.PTime[1][0], -50, 1e-9);
  EXPECT_DOUBLE_EQ(c.AvgWaterContentAbove[2][0], 0.2);
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(1), 0.2);
  // With a uniform water content, the average above any depth is 0.2, whether the depth lies
  // inside the first cell or far below the 10 cm base.
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(0.3), 0.2);
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(500), 0.2);
}

TEST(SimulatorTest, ResultFilesAndHistory) {
  ColumnRun run;
  auto& c = *run.c;
  c.AllowRecord = 1;
  c.Rec = 1;
  c.NumObs = 2;
  c.Z_obs[1] = 5;
  c.Z_obs[2] = 20;
  c.T_end = 3;
  c.QL_top = 0.5;
  run();
  const auto profile = ReadLines(c.CaseName + "_profile.csv");
  EXPECT_EQ(profile[0], ">>>>>>>>>>>>>, Result of the Simulation ,<<<<<<<<<<<<<");
  EXPECT_TRUE(profile[2].starts_with("3.000, 3, ")) << profile[2];
  EXPECT_EQ(profile[5], "z(cm), VWC, T(C), c(mg/cm3), VSC(mg/cm3), Wsat, Wr, Drying, ql(cm/d), qv(cm/d)");
  // The first profile row is the top cell centre at 0.25 cm, half of Z[1] = 0.5, and it has ten
  // fields to match the header.
  EXPECT_TRUE(profile[6].starts_with(" 0.250, ")) << profile[6];
  EXPECT_EQ(SplitDataLine(profile[6]).size(), 10u);
  const auto flux = ReadLines(c.CaseName + "_flux.csv");
  ASSERT_EQ(flux.size(), 5u);  // record 0 is not written
  // flux[2] is the 1 h record, so two heading lines come before the three records at 1, 2 and 3 h.
  EXPECT_TRUE(flux[2].starts_with("      1.000,   0.0000,   0.0000, ")) << flux[2];
  EXPECT_EQ(SplitDataLine(flux[2]).size(), 7u);
  const auto obs = ReadLines(c.CaseName + "_observation2.csv");
  EXPECT_EQ(obs[1], "depth = 20.0cm");
  EXPECT_EQ(obs.size(), 6u);
  // History files are written into a History folder beside the case, one numbered file per record.
  const auto history = ReadLines((run.dir / "History" / "run_002.csv").string());
  EXPECT_EQ(history[1], "z(cm), VWC, psi(cm), T(C), c(mg/cm3), VWC*c(mg/cm3), ql(mm/d), qv(mm/d), -Swp, -Swr");
}

TEST(SimulatorTest, StopWritesNothingAndRestartFromAProfile) {
  struct StoppingHost : SilentHost {
    // Every stop check says yes, so the run ends at once.
    bool stopRequested() override { return true; }
  };
  ColumnRun stopped;
  StoppingHost host;
  stopped.c->AllowRecord = 1;
  // A second simulator is built on the same case with the stopping host; even with recording on,
  // it must report stopped and leave no profile file.
  TSimulator sim(*stopped.c, stopped.soil, host);
  EXPECT_TRUE(sim.Simulate().stopped);
  EXPECT_FALSE(fs::exists(stopped.c->CaseName + "_profile.csv"));

  // A run's final profile starts the next run where it ended.
  ColumnRun first("Loam", "1");
  first.c->AllowRecord = 1;
  first.c->QL_top = 0.4;
  first();
  ColumnRun second("Loam", "2");
  // IC_type 4 takes the initial state from the first run's profile file.
  second.c->IC_type = 4;
  second.c->FL_Profile = first.c->CaseName + "_profile.csv";
  second.c->T_end = 1;
  second.c->QL_top = 0;
  second.c->L_BC_type = 3;
  second.c->ConsiderHysteresis = 0;  // keep the restored curves as they were read
  second();
  for (int i = 1; i <= first.sim->N; i += 7) {
    EXPECT_NEAR(second.sim->Wsat_A[i], first.sim->Wsat_A[i], 6e-4) << i;
    EXPECT_EQ(second.sim->Drying[i], first.sim->Drying[i]) << i;
  }
  // The second run's initial storage must be within 1% of the first run's final storage.
  EXPECT_NEAR(second.sim->W_Storage_Ini, first.sim->W_Storage_Old, 0.01 * first.sim->W_Storage_Old);
}

TEST(SimulatorTest, CasesThatCannotStart) {
  ColumnRun run;
  // A 5000 cm column in 1 cm cells must be refused with an EngineError instead of being run.
  run.c->Z_LB = 5000;
  run.c->Z[1] = run.c->DZ_bot = 1;
  EXPECT_THROW(run(), EngineError);
  ColumnRun missing;
  // Lower boundary type 4 reads its heads from FL_P_bot; a file that does not exist gives a
  // FileError.
  missing.c->L_BC_type = 4;
  missing.c->FL_P_bot = (missing.dir / "nothing.dat").string();
  EXPECT_THROW(missing(), FileError);
}

TEST(SimulatorTest, NumericalExperimentStepsTheBottomHead) {
  ColumnRun run("SandyLoam");
  auto& c = *run.c;
  // A 5.2 cm column in 0.05 cm cells, with its single observation point at mid-depth.
  c.Z_LB = 5.2;
  c.Z[1] = c.DZ_bot = 0.05;
  c.NumObs = 1;
  c.Z_obs[1] = 2.6;
  c.T_end = 60;
  c.Int_rec = 0.5;
  c.QL_top = 0;
  c.L_BC_type = 1;
  c.P_bot = -10;
  c.HC_filter = 0.0001;
  c.P_ini = -5;
  c.ConsiderHysteresis = 0;
  c.AllowRecord = 1;
  // In this multistep experiment, the log below expects the bottom head to go from -10 to -40 to
  // -160, down to LowestPBot.
  c.NumExp = 1;
  c.Multistep = 1;
  c.LowestPBot = -160;
  c.ChgCriteria = 0.5;
  // A fixed seed makes the run repeatable.
  run.sim->SetSeed(7);
  run();
  const auto log = ReadLines(c.CaseName + "_Pbot.dat");
  ASSERT_GE(log.size(), 8u);
  // The first data line is time 0 at the starting head of -10.
  EXPECT_EQ(log[2], "           0  -10");
  // Each change is logged twice at one time: the old head, then the new one.
  std::vector<std::string> heads;
  for (size_t i = 2; i < log.size(); ++i) heads.push_back(SplitDataLine(log[i])[1]);
  EXPECT_EQ(std::vector<std::string>(heads.begin(), heads.begin() + 6),
            (std::vector<std::string>{"-10", "-10", "-40", "-40", "-160", "-160"}));
  EXPECT_EQ(SplitDataLine(log[3])[0], SplitDataLine(log[4])[0]);
  EXPECT_EQ(ReadLines(c.CaseName + "_outflow.csv")[1], "time, CumOutflow");
  // The pressure file holds two heading lines plus one line for each record counted in
  // Results().Counter.
  EXPECT_EQ(ReadLines(c.CaseName + "_pressure.csv").size(), 2u + run.sim->Results().Counter);
  EXPECT_FALSE(fs::exists(c.CaseName + "_psychro.csv"));  // multistep writes no more
}

TEST(SimulatorTest, ClimaticDataFile) {
  ColumnRun run;
  auto& c = run.sim->RunCase();
  c.ABC_type = 4;
  c.FL_Clmtc_Con = (fs::path(TAVRO_FIXTURES) / "engine" / "climate.csv").string();
  c.LoadingStartRow = 2;
  c.T_end = 10;
  c.DT_max = 0.5;
  // Reads the fixture from LoadingStartRow 2 and adds a closing row after the data.
  run.sim->LoadClimaticData();
  EXPECT_EQ(run.sim->NumClmRows, 3);  // three rows and the closing row
  EXPECT_EQ(c.T_Clm_Con[0], 0);      // times count from the first row
  EXPECT_EQ(c.T_Clm_Con[2], 3);
  // The closing row's time is T_end 10 plus DT_max 0.5, which gives 10.5.
  EXPECT_EQ(c.T_Clm_Con[3], 10.5);   // closing row at T_end + DT_max
  EXPECT_DOUBLE_EQ(c.RHA[0], 0.8);   // "---"
  EXPECT_DOUBLE_EQ(c.TA[0], 243.2);
  EXPECT_DOUBLE_EQ(c.PRCP[1], 1.0);  // 1 cm in 1 h
  EXPECT_DOUBLE_EQ(c.PRCP[2], 0.5);  // 1 cm in 2 h
  EXPECT_DOUBLE_EQ(c.RS[1], 3600 * 100 * 1.8 / 3600);
  EXPECT_EQ(c.IniDay, "26/06/01");
  EXPECT_EQ(c.S2[0], "first");
  EXPECT_EQ(c.NumMetData, 5);
}

TEST(SimulatorTest, ColdSurfaceAndColdAirLimits) {
  ColumnRun run;
  auto& c = run.sim->RunCase();
  c.ABC_type = 4;
  c.FL_Clmtc_Con = (fs::path(TAVRO_FIXTURES) / "engine" / "climate.csv").string();
  c.LoadingStartRow = 2;
  c.PlantName = "Default";
  run.sim->LoadClimaticData();
  auto& s = *run.sim;
  s.Kc = 1;
  const struct {
    double surface, air;  // K
    bool evaporates, transpires;
  } cases[] = {{269.9, 300, false, true}, {270.1, 300, true, true}, {290, 278.2, true, false}};
  // The rows bracket an evaporation limit for the surface between 269.9 and 270.1 K; with the air
  // at 278.2 K, nothing transpires.
  for (const auto& k : cases) {
    for (int j = 0; j <= 3; ++j) c.TA[j] = k.air;
    s.T[1] = k.surface;
    s.CV[1] = 1e-5;
    s.Time_ = 0.5;
    s.ABC_Done = 0;
    // A failed boundary calculation stops the row here, before the flux checks.
    ASSERT_TRUE(s.CalculateAtmos_BC());
    EXPECT_EQ(s.QV[0] != 0, k.evaporates) << k.surface;
    EXPECT_EQ(s.TrP > 0, k.transpires) << k.air;
  }
  c.TA[0] = c.TA[1] = 200;  // air colder than 250 K counts as 250 K
  s.CalculateAtmos_BC();
  EXPECT_FLOAT_EQ(c.TAir, 250);
}

TEST(SimulatorTest, FreezingKeepsWaterAndIceWithinLimitsAndEnergyBalanced) {
  auto c = std::make_unique<Case>();
  c->ExeDir = TAVRO_DATA;  // the soil library
  c->SetDefaultValues();
  SilentHost host;
  SoilPlantFiles materials;
  const fs::path dir = fs::temp_directory_path() / "tavro_sim_freezing";
  fs::create_directories(dir);
  // The example is copied into its own temporary folder and loaded from that copy.
  fs::copy_file(fs::path(TAVRO_DATA) / "Examples" / "FreezingColumn.in", dir / "f.in",
                fs::copy_options::overwrite_existing);
  LoadInformations(*c, (dir / "f.in").string(), host, materials);
  c->T_end = 24;
  c->AllowRecord = 0;
  TSimulator sim(*c, materials.soil(), host);
  ASSERT_TRUE(sim.Simulate().completed);
  double ice = 0;
  for (int i = 1; i <= sim.N; ++i) {
    // Liquid water content never drops below 0.01, allowing for rounding, and ice content is never
    // negative.
    EXPECT_GE(sim.W[i], 0.01 - 1e-12) << i;
    EXPECT_GE(sim.WIce[i], 0) << i;
    // Sums ice content times cell thickness, which gives an ice depth in cm that is compared with
    // 0.1.
    ice += sim.WIce[i] * sim.RunCase().DZ[i];
  }
  EXPECT_GT(ice, 0.1);                      // the top has frozen ...
  EXPECT_GT(sim.T[sim.N], AbsoluteZero);    // ... over a base that has not
  EXPECT_LT(sim.ECumRError, 1e-3);
  EXPECT_LT(sim.WCumRError, 1e-2);
  fs::remove_all(dir);
}

namespace {

// Resident concentration of a step input C0 = 1 through a flux-type inlet into a
// semi-infinite column (van Genuchten and Alves 1982, solution A2).
double StepResponse(double x, double t, double v, double d) {
  // Before the step starts, no solute has entered.
  if (t <= 0) return 0;
  const double s = 2 * std::sqrt(d * t);
  return 0.5 * std::erfc((x - v * t) / s) +
         std::sqrt(v * v * t / (M_PI * d)) * std::exp(-(x - v * t) * (x - v * t) / (4 * d * t)) -
         0.5 * (1 + v * x / d + v * v * t / d) * std::exp(v * x / d) * std::erfc((x + v * t) / s);
}

}  // namespace

TEST(SimulatorTest, SolutePulseMatchesTheAnalyticalSolution) {
  ColumnRun run;
  auto& c = *run.c;
  c.Water = false;
  c.Solute = true;
  c.Z_LB = 100;
  c.Z[1] = c.DZ_bot = 0.5;
  c.Q_irg = 0.3;  // cm/h at a water content of 0.3: 1 cm/h
  c.Ds = 0.5;     // cm2/h
  c.S_U_BC_type = 2;
  c.FL_C_irg = (fs::path(TAVRO_FIXTURES) / "engine" / "pulse.csv").string();
  c.S_L_BC_type = 3;
  c.T_end = 40;
  c.Int_rec = 0.5;
  run();
  const auto& s = *run.sim;
  double worst = 0;
  for (int i = 1; i <= s.N; ++i) {
    const double x = s.grid.Z_C[i];
    // A 10 h pulse is a step at 0 minus a step at 10 h, so at 40 h it equals the step response at
    // 40 h less that at 30 h, with v = 1 cm/h and D = 0.5 cm2/h.
    const double exact = StepResponse(x, 40, 1, 0.5) - StepResponse(x, 30, 1, 0.5);
    worst = std::max(worst, std::fabs(s.C[i] - exact));
  }
  EXPECT_LT(worst, 0.03);  // peak about 0.6 at 35 cm
  // 0.3 cm/h x 1 mg/cm3 x 10 h, give or take the step that straddles the pulse's end
  EXPECT_NEAR(s.S_Storage, 3.0, 0.05);
  // The stored mass must equal the cumulative inflow at the top to within 1e-9, so none has left
  // through the base.
  EXPECT_NEAR(s.S_Storage, s.Cum_qs_top, 1e-9);
  EXPECT_LT(s.SCumRError, 1e-6);
}

TEST(SimulatorTest, RandomWalkParticlesTravelAtThePoreVelocity) {
  ColumnRun run;
  auto& c = *run.c;
  c.Water = false;
  c.Solute = true;
  c.CRWM = 1;
  c.MPP = 0.001;   // mg/cm2: 600 particles for the pulse below
  c.Z_LB = 100;
  c.Z[1] = c.DZ_bot = 0.5;
  c.Q_irg = 0.3;   // cm/h at a water content of 0.3: 1 cm/h
  c.Ds = 0.5;
  c.S_U_BC_type = 2;
  c.FL_C_irg = (fs::path(TAVRO_FIXTURES) / "engine" / "pulse2h.csv").string();
  c.S_L_BC_type = 3;
  c.T_end = 30;
  c.Int_rec = 1;
  run.sim->SetSeed(42);
  run();
  const auto& s = *run.sim;
  double sum = 0;
  int inside = 0;
  for (int p = 1; p <= s.NumP; ++p)
    if (s.ZP[p] >= 0) {
      sum += s.ZP[p];
      ++inside;
    }
  ASSERT_GT(inside, 400);
  // Entered on average at 1 h, so they have travelled about 29 h at 1 cm/h.
  EXPECT_NEAR(sum / inside, 29, 1.5);
  // Each counted particle carries MPP of solute.
  EXPECT_NEAR(s.S_Storage, inside * c.MPP, 1e-9);
}

TEST(SimulatorTest, TooManyParticlesStopTheRunWithAMessage) {
  ColumnRun run;
  auto& c = *run.c;
  c.Solute = true;
  c.CRWM = 1;
  c.MPP = 1e-6;
  c.C_ini = 10;  // far more than 40000 particles
  try {
    run();
    ADD_FAILURE() << "started";
  } catch (const EngineError& e) {
    // The message must mention the mass a particle simulates.
    EXPECT_NE(std::string(e.what()).find("mass simulated by a particle"), std::string::npos);
  }
}

TEST(SimulatorTest, IrrigationAmountSearch) {
  ColumnRun run;
  auto& c = *run.c;
  c.Mode = 3;
  c.U_BC_type = 3;
  c.QL_top = 1;
  c.T_QL_top[1] = 5;
  c.T_end = 12;
  c.Z_LB = 20;
  SetIrrigationAmount(c, 0);  // the block must be prepared before its end is set
  c.T_QL_top[2] = c.T_QL_top[1];
  SetIrrigationAmount(c, 1.5);
  // A block ending at 5 h, at rate QL_top = 1, needs 1.5 h for 1.5 cm, so both later entries hold
  // 6.5.
  EXPECT_DOUBLE_EQ(c.T_QL_top[3], 6.5);
  EXPECT_DOUBLE_EQ(c.T_QL_top[4], 6.5);

  c.PWater = 1;  // nothing transpires here, so every centimetre only costs
  // The search writes its log to _Irg.csv; the log it returns must match that file line by line.
  const IrrigationOptimum best = OptimiseIrrigationAmount(c, run.soil, run.host);
  const auto log = ReadLines(c.CaseName + "_Irg.csv");
  EXPECT_EQ(log, best.log);
  // Both ends, the two inner points, one point per narrowing of [0, 2] below 0.1 cm, and
  // the final run: 2 + 2 + 7 + 1.
  EXPECT_EQ(log.size(), 12u);
  EXPECT_LT(best.amount, 0.1);
  // The row for the 2 cm trial reads 2, 0, -2: with PWater 1 and nothing transpired, the objective
  // is minus the amount.
  EXPECT_EQ(SplitDataLine(log[1]), (std::vector<std::string>{"2", "0", "-2"}));
  EXPECT_TRUE(fs::exists(c.CaseName + "_profile.csv"));  // the final run is recorded
}
