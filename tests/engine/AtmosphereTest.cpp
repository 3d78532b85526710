// The atmospheric boundary: reading climatic data and the limits of cold surfaces and air.
#include <gtest/gtest.h>

#include <filesystem>

#include "ColumnRun.h"

using namespace tavro;
using tavro::test::ColumnRun;
namespace fs = std::filesystem;

TEST(SimulatorAtmosphereTest, ClimaticDataFile) {
  ColumnRun run;
  auto& c = run.sim->RunCase();  // the steps below work on the run's own case
  c.ABC_type = 4;
  c.FL_Clmtc_Con = (fs::path(TAVRO_FIXTURES) / "engine" / "climate.csv").string();
  c.LoadingStartRow = 2;
  c.T_end = 10;
  c.DT_max = 0.5;
  run.sim->LoadClimaticData();
  EXPECT_EQ(run.sim->NumClmRows, 3);  // three rows and the closing row
  EXPECT_EQ(c.T_Clm_Con[0], 0);      // times count from the first row
  EXPECT_EQ(c.T_Clm_Con[2], 3);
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

TEST(SimulatorAtmosphereTest, ColdSurfaceAndColdAirLimits) {
  ColumnRun run;
  auto& c = run.sim->RunCase();  // the steps below work on the run's own case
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
  for (const auto& k : cases) {
    for (int j = 0; j <= 3; ++j) c.TA[j] = k.air;
    s.T[1] = k.surface;
    s.CV[1] = 1e-5;
    s.Time_ = 0.5;
    s.ABC_Done = 0;
    ASSERT_TRUE(s.CalculateAtmos_BC());
    EXPECT_EQ(s.QV[0] != 0, k.evaporates) << k.surface;
    EXPECT_EQ(s.TrP > 0, k.transpires) << k.air;
  }
  c.TA[0] = c.TA[1] = 200;  // air colder than 250 K counts as 250 K
  s.CalculateAtmos_BC();
  EXPECT_FLOAT_EQ(c.TAir, 250);
}
