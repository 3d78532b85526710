// Optimisation of the amount of one irrigation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ColumnRun.h"
#include "engine/IrrigationOptimisation.h"
#include "util/TextData.h"

using namespace tavro;
using tavro::test::ColumnRun;
namespace fs = std::filesystem;

TEST(SimulatorIrrigationTest, IrrigationAmountSearch) {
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
  EXPECT_DOUBLE_EQ(c.T_QL_top[3], 6.5);
  EXPECT_DOUBLE_EQ(c.T_QL_top[4], 6.5);

  c.PWater = 1;  // nothing transpires here, so every centimetre only costs
  const IrrigationOptimum best = OptimiseIrrigationAmount(c, run.soil, run.host);
  const auto log = ReadLines(c.CaseName + "_Irg.csv");
  EXPECT_EQ(log, best.log);
  // Both ends, the two inner points, one point per narrowing of [0, 2] below 0.1 cm, and
  // the final run: 2 + 2 + 7 + 1.
  EXPECT_EQ(log.size(), 12u);
  EXPECT_LT(best.amount, 0.1);
  EXPECT_EQ(SplitDataLine(log[1]), (std::vector<std::string>{"2", "0", "-2"}));
  EXPECT_TRUE(fs::exists(c.CaseName + "_profile.csv"));  // the final run is recorded
}
