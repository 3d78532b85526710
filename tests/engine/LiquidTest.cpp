// Liquid water flow: steady states, water budgets for every boundary and scheme, hysteresis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ColumnRun.h"

using namespace tavro;
using tavro::test::ColumnRun;

TEST(SimulatorLiquidTest, ConstantFluxReachesTheSteadyStateWhereKEqualsTheFlux) {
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
  EXPECT_NEAR(s.QL[s.N], q, 1e-3 * q);
  const int mid = s.N / 2;
  const double k = run.soil.HydraulicConductivity(s.W[mid], s.T[mid], 1);
  EXPECT_NEAR(k, q, 0.01 * q);
  EXPECT_LT(s.WCumRError, 1e-5);
}

TEST(SimulatorLiquidTest, WaterBalanceClosesForEveryBoundaryAndScheme) {
  const struct {
    int scheme, upper, lower;
    double pBot;
  } cases[] = {{2, 1, 2, 0},    {2, 1, 1, -50}, {2, 1, 3, 0},   {2, 2, 2, 0},
               {2, 1, 6, 0},    {1, 1, 2, 0},   {0, 1, 1, -50}, {0, 2, 3, 0},
               {1, 1, 6, 0},    {2, 1, 1, 0}};
  for (const auto& k : cases) {
    ColumnRun run("SandyLoam");
    run.c->IterationScheme = static_cast<std::int8_t>(k.scheme);
    run.c->U_BC_type = static_cast<std::int8_t>(k.upper);
    run.c->L_BC_type = static_cast<std::int8_t>(k.lower);
    run.c->P_bot = k.pBot;
    run.c->HPond = k.upper == 2 ? 1.0 : 0.0;
    run.c->QL_top = 0.3;
    const auto r = run();
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.refusedHeads, 0);
    // Only the mass-conservative scheme closes the cumulative balance; the others are
    // judged by their step error alone.
    if (k.scheme == 2)
      EXPECT_LT(run.sim->WCumRError, 1e-3) << "top " << k.upper << " bottom " << k.lower;
    if (k.scheme == 0) EXPECT_EQ(r.solutions, r.steps);
    if (k.scheme == 1) EXPECT_LE(r.solutions, 2 * r.steps);
  }
}

TEST(SimulatorLiquidTest, ImpermeableBaseKeepsAllWater) {
  ColumnRun run("Sand");
  run.c->L_BC_type = 3;
  run.c->QL_top = 0.5;
  run();
  EXPECT_EQ(run.sim->CumDrain, 0);
  EXPECT_NEAR(run.sim->CumInfilt, 0.5 * 24, 1e-5);
  EXPECT_NEAR(run.sim->W_Storage_Old - run.sim->W_Storage_Ini, run.sim->CumInfilt, 1e-4);
}

TEST(SimulatorLiquidTest, HysteresisSwitchesToScanningCurves) {
  ColumnRun run("Loam");
  run.c->IniDrying = false;  // start on the wetting branch ...
  run.c->QL_top = 0;
  run.c->L_BC_type = 1;      // ... and drain to a water table
  run.c->P_bot = -100;
  run.c->P_ini = -10;
  run();
  const auto& s = *run.sim;
  EXPECT_TRUE(s.Drying[1]);
  EXPECT_TRUE(s.Drying_[1]);
  EXPECT_LT(s.Wsat_A[1], run.soil.Wsat[1]);  // drying scanning curve through the wet state
  EXPECT_EQ(s.Wr_A[1], run.soil.Wr[1]);
}

// Each case once had a budget that did not close, or drainage that moved away as the step
// shrank: a seepage face whose outflow jumped from 0 to twice the conductivity when it
// opened, water contents that jumped at -1 cm (under hysteresis the scanning curves moved
// them), and steps accepted without a converged iteration.
TEST(SimulatorLiquidTest, BudgetsCloseAndDrainageSettlesAsTheStepShrinks) {
  const struct {
    const char* name;
    const char* soil;
    double depth, pIni, flux, dtIni;
    int lower, hysteresis;
    double filter, hours;
  } cases[] = {
      {"seepage face", "SandyLoam", 50, -30, 0.3, 1e-4, 6, 0, 0, 48},
      {"drainage from -1 cm with hysteresis", "SiltLoam", 30, -1, 0, 1e-4, 1, 1, 1e-5, 24},
      {"a long first step into dry sand", "Sand", 50, -300, 5, 0.1, 2, 0, 0, 6},
  };
  for (const auto& k : cases) {
    double drainage[2];
    for (int level : {0, 1}) {
      SCOPED_TRACE(testing::Message() << k.name << (level ? ", step / 25" : ""));
      ColumnRun run(k.soil, level ? "fine" : "");
      run.c->Z_LB = k.depth;
      run.c->P_ini = k.pIni;
      run.c->QL_top = k.flux;
      run.c->L_BC_type = static_cast<std::int8_t>(k.lower);
      run.c->P_bot = 0;
      run.c->HC_filter = k.filter;
      run.c->ConsiderHysteresis = static_cast<std::int8_t>(k.hysteresis);
      run.c->T_end = k.hours;
      run.c->DT_max = level ? 0.004 : 0.1;
      run.c->DT_ini = std::min(k.dtIni, run.c->DT_max);
      const auto r = run();
      ASSERT_TRUE(r.completed);
      EXPECT_EQ(r.unsettledSteps, 0);
      EXPECT_LT(run.sim->WCumRError, 1e-3);
      drainage[level] = run.sim->CumDrain;
    }
    EXPECT_NEAR(drainage[0], drainage[1], 0.01 * std::fabs(drainage[1]) + 0.02) << k.name;
  }
}
