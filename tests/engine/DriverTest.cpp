// Starting, stopping and restarting a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "ColumnRun.h"
#include "util/FileIO.h"

using namespace tavro;
using tavro::test::ColumnRun;
namespace fs = std::filesystem;

// A run whose host asks to stop at once must report stopped and leave no profile file. A run
// started from another run's profile must begin with that run's final curves, drying flags and
// storage.
TEST(SimulatorDriverTest, StopWritesNothingAndRestartFromAProfile) {
  struct StoppingHost : SilentHost {
    bool stopRequested() override { return true; }
  };
  ColumnRun stopped;
  StoppingHost host;
  stopped.c->AllowRecord = 1;
  // AllowRecord is raised before this simulator is created, so a missing profile shows that the
  // stop prevented it, not that recording was off. The ColumnRun's own simulator is never run
  // here.
  const auto simRun = TSimulator::Create(*stopped.c, stopped.soil, host);
  TSimulator& sim = *simRun;
  EXPECT_TRUE(sim.Simulate().stopped);
  EXPECT_FALSE(fs::exists(stopped.c->CaseName + "_profile.csv"));

  // A run's final profile starts the next run where it ended.
  ColumnRun first("Loam", "1");
  // The first run records so that its final profile file exists for the second run to read.
  first.c->AllowRecord = 1;
  first.c->QL_top = 0.4;
  first();
  ColumnRun second("Loam", "2");
  // With IC_type 4 the initial state comes from the file named in FL_Profile.
  second.c->IC_type = 4;
  second.c->FL_Profile = first.c->CaseName + "_profile.csv";
  second.c->T_end = 1;
  second.c->QL_top = 0;
  second.c->L_BC_type = 3;
  second.c->ConsiderHysteresis = 0;  // keep the restored curves as they were read
  second();
  // Every seventh node is compared. Wsat_A may differ by up to 6e-4, not exactly.
  for (int i = 1; i <= first.sim->N; i += 7) {
    EXPECT_NEAR(second.sim->Wsat_A[i], first.sim->Wsat_A[i], 6e-4) << i;
    EXPECT_EQ(second.sim->Drying[i], first.sim->Drying[i]) << i;
  }
  // The restored initial storage must lie within 1 % of the first run's final storage.
  EXPECT_NEAR(second.sim->W_Storage_Ini, first.sim->W_Storage_Old, 0.01 * first.sim->W_Storage_Old);
}

// A 5000 cm column of 1 cm cells needs 5000 cells and is refused with EngineError. A lower
// boundary of type 4 whose file does not exist gives FileError.
TEST(SimulatorDriverTest, CasesThatCannotStart) {
  ColumnRun run;
  run.c->Z_LB = 5000;
  run.c->Z[1] = run.c->DZ_bot = 1;
  EXPECT_THROW(run(), EngineError);
  ColumnRun missing;
  missing.c->L_BC_type = 4;
  missing.c->FL_P_bot = (missing.dir / "nothing.dat").string();
  EXPECT_THROW(missing(), FileError);
}
