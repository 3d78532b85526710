// A small column of one soil for the simulator tests: 50 cm in 0.5 cm cells at the top,
// an hourly time unit, a day long, starting at -200 cm, no result files. Each test changes
// what it examines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Simulator.h"
#include "materials/Soil.h"

namespace tavro::test {

inline const std::filesystem::path kSoils = std::filesystem::path(TAVRO_DATA) / "Soils";

struct ColumnRun {
  std::unique_ptr<Case> c = std::make_unique<Case>();
  TSoil soil;
  SilentHost host;
  std::unique_ptr<TSimulator> sim;
  std::filesystem::path dir;

  explicit ColumnRun(const std::string& soilName = "Loam", const std::string& tag = "") {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("tavro_sim_" + std::string(test->test_suite_name()) + "_" + test->name() + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c->BaseDir = dir.string();
    c->SetDefaultValues();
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
    sim = TSimulator::Create(*c, soil, host);
  }
  ~ColumnRun() { std::filesystem::remove_all(dir); }
  RunSummary operator()() { return sim->Simulate(); }
};

}  // namespace tavro::test
