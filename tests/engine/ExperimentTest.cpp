// The numerical experiment: a stepped bottom head and hypothetical measurement files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ColumnRun.h"
#include "util/TextData.h"

using namespace tavro;
using tavro::test::ColumnRun;
namespace fs = std::filesystem;

TEST(SimulatorExperimentTest, NumericalExperimentStepsTheBottomHead) {
  ColumnRun run("SandyLoam");
  auto& c = *run.c;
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
  c.NumExp = 1;
  c.Multistep = 1;
  c.LowestPBot = -160;
  c.ChgCriteria = 0.5;
  run.sim->SetSeed(7);
  run();
  const auto log = ReadLines(c.CaseName + "_Pbot.dat");
  ASSERT_GE(log.size(), 8u);
  EXPECT_EQ(log[2], "           0  -10");
  // Each change is logged twice at one time: the old head, then the new one.
  std::vector<std::string> heads;
  for (size_t i = 2; i < log.size(); ++i) heads.push_back(SplitDataLine(log[i])[1]);
  EXPECT_EQ(std::vector<std::string>(heads.begin(), heads.begin() + 6),
            (std::vector<std::string>{"-10", "-10", "-40", "-40", "-160", "-160"}));
  EXPECT_EQ(SplitDataLine(log[3])[0], SplitDataLine(log[4])[0]);
  EXPECT_EQ(ReadLines(c.CaseName + "_outflow.csv")[1], "time, CumOutflow");
  EXPECT_EQ(ReadLines(c.CaseName + "_pressure.csv").size(), 2u + run.sim->Results().Counter);
  EXPECT_FALSE(fs::exists(c.CaseName + "_psychro.csv"));  // multistep writes no more
}
