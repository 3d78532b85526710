// Input that slips past the checks must still end a run with a failure that says what
// went wrong, never hang, and never leave numbers that mean nothing in result files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "case/CaseFile.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// Each row names a bundled example case, a change that spoils it after loading, and a phrase the
// failure text must contain.
struct Guard {
  const char* example;
  std::function<void(Case&, const fs::path& folder)> spoil;
  const char* failure;  // part of RunSummary::failure, or of the EngineError thrown
};

// Copies the bundled examples into a fresh folder, loads the named case from there, applies the
// spoiling change and runs it. It returns the failure text whether that comes back in the summary
// or in a thrown EngineError.
std::string RunSpoiled(const Guard& g, const fs::path& folder) {
  fs::remove_all(folder);
  fs::copy(fs::path(TAVRO_DATA) / "Examples", folder, fs::copy_options::recursive);
  auto c = std::make_unique<Case>();
  c->ExeDir = TAVRO_DATA;
  c->SetDefaultValues();
  SilentHost host;
  SoilPlantFiles materials;
  LoadInformations(*c, (folder / (std::string(g.example) + ".in")).string(), host, materials);
  // The change comes after loading, so loading never sees the spoiled values, and before the
  // simulator is created, so the run does.
  g.spoil(*c, folder);
  const auto simRun = TSimulator::Create(*c, materials.soil(), host);
  TSimulator& sim = *simRun;
  try {
    const RunSummary r = sim.Simulate();
    EXPECT_FALSE(r.completed);
    // A run that ended on a non-finite number must not have left a profile file behind.
    if (r.nonFinite) EXPECT_FALSE(fs::exists(c->CaseName + "_profile.csv"));
    return r.failure;
  } catch (const EngineError& e) {
    return e.what();
  }
}

}  // namespace

TEST(RunGuards, BadInputEndsTheRunWithAReason) {
  const Guard guards[] = {
      {"RainSeries",
       [](Case&, const fs::path& folder) {
         // Replaces the rain series with one whose middle value, 1e308, lies near the largest
         // double.
         std::ofstream(folder / "RainSeries.csv") << "0, 0\n2, 1e308\n100, 0\n";
       },
       "node heads of the water step fall outside -1e10..100 cm even at the shortest time "
       "increment"},
      {"Infiltration", [](Case& c, const fs::path&) { c.Z_obs[1] = 1e20; },
       "observation point 1 is not a finite number"},
      {"SoluteOnly",
       [](Case& c, const fs::path&) {
         c.DT_ini = 4.9e-324;  // a denormal never grows by 1.2
       },
       "no longer advances the time"},
      {"SoluteLeachingRandomWalk", [](Case& c, const fs::path&) { c.MPP = 1e-300; },
       "solute particles are needed"},
  };
  // The process id and the running counter keep every folder name distinct, across rows and across
  // test processes that share the temp directory.
  static std::atomic<int> n{0};
  for (const auto& g : guards) {
    const fs::path folder = fs::temp_directory_path() /
                            ("tavro_guard_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    const std::string failure = RunSpoiled(g, folder);
    // Passes when the expected phrase occurs anywhere in the failure text; otherwise the message
    // shows the example name and the whole text.
    EXPECT_NE(failure.find(g.failure), std::string::npos) << g.example << ": " << failure;
    fs::remove_all(folder);
  }
}
