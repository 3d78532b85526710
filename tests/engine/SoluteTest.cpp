// Solute transport by the convection-dispersion equation and by the random walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "ColumnRun.h"

using namespace tavro;
using tavro::test::ColumnRun;
namespace fs = std::filesystem;

namespace {

// Resident concentration of a step input C0 = 1 through a flux-type inlet into a
// semi-infinite column (van Genuchten and Alves 1982, solution A2).
double StepResponse(double x, double t, double v, double d) {
  if (t <= 0) return 0;
  const double s = 2 * std::sqrt(d * t);
  return 0.5 * std::erfc((x - v * t) / s) +
         std::sqrt(v * v * t / (M_PI * d)) * std::exp(-(x - v * t) * (x - v * t) / (4 * d * t)) -
         0.5 * (1 + v * x / d + v * v * t / d) * std::exp(v * x / d) * std::erfc((x + v * t) / s);
}

}  // namespace

TEST(SimulatorSoluteTest, SolutePulseMatchesTheAnalyticalSolution) {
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
    const double exact = StepResponse(x, 40, 1, 0.5) - StepResponse(x, 30, 1, 0.5);
    worst = std::max(worst, std::fabs(s.C[i] - exact));
  }
  EXPECT_LT(worst, 0.03);  // peak about 0.6 at 35 cm
  // 0.3 cm/h x 1 mg/cm3 x 10 h, give or take the step that straddles the pulse's end
  EXPECT_NEAR(s.S_Storage, 3.0, 0.05);
  EXPECT_NEAR(s.S_Storage, s.Cum_qs_top, 1e-9);
  EXPECT_LT(s.SCumRError, 1e-6);
}

TEST(SimulatorSoluteTest, RandomWalkParticlesTravelAtThePoreVelocity) {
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
  EXPECT_NEAR(s.S_Storage, inside * c.MPP, 1e-9);
}

TEST(SimulatorSoluteTest, TooManyParticlesStopTheRunWithAMessage) {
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
    EXPECT_NE(std::string(e.what()).find("mass simulated by a particle"), std::string::npos);
  }
}
