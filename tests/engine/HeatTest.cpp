// Heat flow with freezing and thawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "case/CaseFile.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"

using namespace tavro;
namespace fs = std::filesystem;

// The column cools, and the water content at a node's head falls with its temperature
// between water steps: that change once left the water budget (0.18 % of the storage after a
// day, whatever the step). Without an energy balance the surface is pulled towards the initial
// temperature; a pull taken explicitly diverged at steps beyond 1/100 h, such as the 1/6 h
// the general dialog proposes.
TEST(SimulatorHeatTest, FreezingKeepsWaterAndIceWithinLimitsAndBudgetsBalanced) {
  for (double dtMax : {0.004, 1.0 / 6}) {
    SCOPED_TRACE(testing::Message() << "maximum step " << dtMax << " h");
    auto c = std::make_unique<Case>();
    c->ExeDir = TAVRO_DATA;  // the soil library
    c->SetDefaultValues();
    SilentHost host;
    SoilPlantFiles materials;
    const fs::path dir = fs::temp_directory_path() / "tavro_sim_freezing";
    fs::create_directories(dir);
    fs::copy_file(fs::path(TAVRO_DATA) / "Examples" / "FreezingColumn.in", dir / "f.in",
                  fs::copy_options::overwrite_existing);
    LoadInformations(*c, (dir / "f.in").string(), host, materials);
    c->T_end = 24;
    c->DT_max = dtMax;
    c->AllowRecord = 0;
    const auto simRun = TSimulator::Create(*c, materials.soil(), host);
    TSimulator& sim = *simRun;
    ASSERT_TRUE(sim.Simulate().completed);
    double ice = 0;
    for (int i = 1; i <= sim.N; ++i) {
      EXPECT_GE(sim.W[i], 0.01 - 1e-12) << i;
      EXPECT_GE(sim.WIce[i], 0) << i;
      ice += sim.WIce[i] * sim.RunCase().DZ[i];
    }
    EXPECT_GT(ice, 0.1);                      // the top has frozen ...
    EXPECT_GT(sim.T[sim.N], AbsoluteZero);    // ... over a base that has not
    EXPECT_LT(sim.ECumRError, 1e-3);
    EXPECT_LT(sim.WCumRError, 1e-4);
    fs::remove_all(dir);
  }
}
