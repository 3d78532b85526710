// Recording: observation points, result files and history profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ColumnRun.h"
#include "util/FileIO.h"
#include "util/TextData.h"

using namespace tavro;
using tavro::test::ColumnRun;

// Observate runs directly on a hand-set profile here, without simulating. The grid is rebuilt as
// ten 1 cm cells, so s.N follows the new case.
TEST(SimulatorOutputTest, ObservationInterpolationAndAverages) {
  ColumnRun run;
  auto& c = run.sim->RunCase();  // the steps below work on the run's own case
  auto& s = *run.sim;
  c.Z_LB = 10;
  c.Z[1] = c.DZ_bot = 1;
  c.NumObs = 2;
  c.Z_obs[1] = 5;   // midway between the centres 4.5 and 5.5
  c.Z_obs[2] = 2;
  DetermineSpaceIncrements(c, s.grid, 0);
  // The range includes the nodes at 0 and N+1.
  for (int i = 0; i <= s.N + 1; ++i) {
    s.P[i] = -1;
    s.W[i] = 0.2;
  }
  s.P[5] = -100;
  s.P[6] = -10;
  s.Observate();
  // At 5 cm the point lies between nodes 5 and 6. With heads -100 and -10, the result is -sqrt(100
  // × 10) = -sqrt(1000), about -31.6.
  EXPECT_NEAR(c.PTime[1][0], -std::sqrt(1000.0), 1e-9);  // geometric mean of suctions
  // With one head at 0 the expected value is -50, the arithmetic mean of -100 and 0.
  s.P[6] = 0;
  s.Observate();
  EXPECT_NEAR(c.PTime[1][0], -50, 1e-9);
  // With a uniform 0.2, any depth gives 0.2: 0.3 cm lies inside the first cell and 500 cm lies
  // below the column.
  EXPECT_DOUBLE_EQ(c.AvgWaterContentAbove[2][0], 0.2);
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(1), 0.2);
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(0.3), 0.2);
  EXPECT_DOUBLE_EQ(s.GetAvgWaterContentAbove(500), 0.2);
}

// This is a three-hour run recording every hour, with two observation points. It checks the
// headers and layouts of the profile, flux, observation and History files.
TEST(SimulatorOutputTest, ResultFilesAndHistory) {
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
  // The line starts with the end time 3.000 and the record count 3.
  EXPECT_TRUE(profile[2].starts_with("3.000, 3, ")) << profile[2];
  EXPECT_EQ(profile[5], "z(cm), VWC, T(C), c(mg/cm3), VSC(mg/cm3), Wsat, Wr, Drying, ql(cm/d), qv(cm/d)");
  EXPECT_TRUE(profile[6].starts_with(" 0.250, ")) << profile[6];
  EXPECT_EQ(SplitDataLine(profile[6]).size(), 10u);
  const auto flux = ReadLines(c.CaseName + "_flux.csv");
  // Two header lines plus records 1 to 3 give 5 lines.
  ASSERT_EQ(flux.size(), 5u);  // record 0 is not written
  EXPECT_TRUE(flux[2].starts_with("      1.000,   0.0000,   0.0000, ")) << flux[2];
  EXPECT_EQ(SplitDataLine(flux[2]).size(), 7u);
  const auto obs = ReadLines(c.CaseName + "_observation2.csv");
  EXPECT_EQ(obs[1], "depth = 20.0cm");
  // Header lines and hourly records give six lines.
  EXPECT_EQ(obs.size(), 6u);
  // With Rec set, history profiles go to a History folder beside the case, one numbered file per
  // record.
  const auto history = ReadLines((run.dir / "History" / "run_002.csv").string());
  EXPECT_EQ(history[1], "z(cm), VWC, psi(cm), T(C), c(mg/cm3), VWC*c(mg/cm3), ql(mm/d), qv(mm/d), -Swp, -Swr");
}

// BorderDepths.txt beside the case makes a run average its final water content over the
// rings; borders out of order give a message instead of a file.
TEST(SimulatorOutputTest, SlicedProfileFromBorderDepths) {
  struct Row {
    const char* borders;
    size_t lines;
  };
  for (const Row& row : {Row{"10\n30\n", 2}, Row{"10\n5\n", 0}}) {
    SCOPED_TRACE(row.borders);
    ColumnRun run;
    auto& c = *run.c;
    c.AllowRecord = 1;
    c.T_end = 1;
    // The file is written after the ColumnRun is built but before the run, which reads it.
    std::ofstream(run.dir / "BorderDepths.txt") << row.borders;
    run();
    const std::filesystem::path sliced =
        c.CaseName + "_numerically_sliced_water_content_profile.csv";
    if (row.lines == 0) {
      EXPECT_FALSE(std::filesystem::exists(sliced));
      EXPECT_NE(run.host.messages.find("BorderDepths.txt:2:"), std::string::npos)
          << run.host.messages;
      continue;
    }
    const auto lines = ReadLines(sliced);
    ASSERT_EQ(lines.size(), row.lines);
    // Each line starts with the border depth at two decimals, then a water content below 1.
    EXPECT_TRUE(lines[0].starts_with("10.00  0.")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("30.00  0.")) << lines[1];
  }
}
