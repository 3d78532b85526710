// The time loop allocates nothing: every bundled prediction, run without result files, makes
// no heap allocation between its first and its last record. Counted by replacing the global
// operator new of this test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "case/CaseFile.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// Counts from the first record on; the count at the last record is what the steps between
// allocated.
class CountingHost : public SilentHost {
 public:
  void recorded(const TSimulator&) override {
    gCounting = true;
    atLastRecord = gAllocations.load();
    ++records;
  }
  long atLastRecord = 0;
  int records = 0;
};

class TimeLoopAllocation : public testing::TestWithParam<std::string> {};

TEST_P(TimeLoopAllocation, NoneBetweenTheFirstAndTheLastRecord) {
  const fs::path file = fs::path(TAVRO_DATA) / "Examples" / (GetParam() + ".in");
  auto c = std::make_unique<Case>();
  c->ExeDir = TAVRO_DATA;
  c->SetDefaultValues();
  CountingHost host;
  SoilPlantFiles materials;
  LoadInformations(*c, file.string(), host, materials);
  auto sim = TSimulator::Create(*c, materials.soil(), host, RunOptions{1, false});
  gAllocations = 0;
  sim->Simulate();
  gCounting = false;
  ASSERT_GE(host.records, 3) << "too few records to see the loop";
  EXPECT_EQ(host.atLastRecord, 0) << GetParam() << ": allocations within the time loop";
}

std::vector<std::string> Predictions() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(TAVRO_DATA) / "Examples"))
    if (e.path().extension() == ".in") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  // Estimations and the irrigation search run many simulations; each of their runs is one
  // of the kinds below.
  for (const char* other : {"IrrigationOptimisation", "MultistepOutflow", "EvaporationTensiometers",
                            "SoluteDispersivity"})
    std::erase(names, other);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Examples, TimeLoopAllocation, testing::ValuesIn(Predictions()),
                         [](const auto& info) { return info.param; });

}  // namespace
