// A run is a function of its input: the same loaded case run again, by the same or a new
// simulator, in turn or beside another run on a second thread, gives the same numbers and
// the same files, and leaves the case as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "case/CaseFile.h"
#include "engine/IrrigationOptimisation.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"

using namespace tavro;
namespace fs = std::filesystem;

namespace {

// The bundled examples, copied to a fresh folder so that their results land there.
class ExampleFolder {
 public:
  // The process id and a static counter keep each folder distinct between tests in one process and
  // between processes. Leftovers are removed before all examples are copied in.
  explicit ExampleFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("tavro_repeat_" + tag + "_" + std::to_string(::getpid()) + "_" +
            std::to_string(counter++));
    fs::remove_all(dir_);
    fs::copy(fs::path(TAVRO_DATA) / "Examples", dir_, fs::copy_options::recursive);
  }
  // The error_code overload keeps a failed removal from throwing in the destructor.
  ~ExampleFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file(const std::string& example) const { return dir_ / (example + ".in"); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// ExeDir points at the data folder so the soil and plant libraries named in the .in file are
// found. materials keeps the loaded soil that the simulators are then given.
struct LoadedCase {
  std::unique_ptr<Case> c = std::make_unique<Case>();
  SilentHost host;
  SoilPlantFiles materials;
  explicit LoadedCase(const fs::path& file) {
    c->ExeDir = TAVRO_DATA;  // the soil and plant libraries
    c->SetDefaultValues();
    LoadInformations(*c, file.string(), host, materials);
  }
};

// The file is read in binary, so every byte, line endings included, takes part in comparisons.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file a run of `name` wrote in `dir` (results and history), by relative name.
std::map<std::string, std::string> ResultFiles(const fs::path& dir, const std::string& name) {
  // Any regular file below dir whose name starts with name_ is collected, including History files,
  // keyed by relative path. A file such as Infiltration_notes.csv matches as well.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    if (e.is_regular_file() && f.starts_with(name + "_"))
      files[fs::relative(e.path(), dir).string()] = Text(e.path());
  }
  return files;
}

// Clearing these before a run means the files collected afterwards are only the ones that run
// wrote.
void RemoveResultFiles(const fs::path& dir, const std::string& name) {
  for (const auto& [rel, text] : ResultFiles(dir, name)) fs::remove(dir / rel);
}

// What a caller reads after a run, compared bit for bit.
struct Outcome {
  // Figures are final totals and first-node values. The defaulted == compares every member, so
  // doubles must match exactly and files byte for byte.
  std::vector<double> figures;
  long steps = 0, solutions = 0;
  std::string failure;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

// This function deletes earlier results, runs once, then gathers the figures, step and solution
// counts, failure text and written files.
Outcome RunAndRead(TSimulator& sim, const fs::path& dir, const std::string& name) {
  RemoveResultFiles(dir, name);
  const RunSummary r = sim.Simulate();
  Outcome o;
  o.figures = {sim.Time_,    sim.W_Storage_Ini, sim.W_Storage_Old, sim.CumInfilt,
               sim.CumDrain, sim.CumEvap,       sim.CumTr,         sim.WCumRError,
               sim.S_Storage, sim.Cum_qs_top,   sim.Crystal,       sim.E_Storage,
               sim.ECumRError, sim.W[1],        sim.T[1],          sim.C[1]};
  o.steps = r.steps;
  o.solutions = r.solutions;
  o.failure = r.failure;
  o.files = ResultFiles(dir, name);
  return o;
}

// Example names are sorted so the instances keep a fixed order. Three are dropped because they are
// tested elsewhere.
std::vector<std::string> Predictions() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(TAVRO_DATA) / "Examples"))
    if (e.path().extension() == ".in") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  std::erase(names, "IrrigationOptimisation");  // its own test below
  std::erase(names, "MultistepOutflow");        // estimations: tests/estimation
  std::erase(names, "EvaporationTensiometers");
  return names;
}

}  // namespace

class EveryExample : public ::testing::TestWithParam<std::string> {};

// Each example is run by one simulator, run again by the same simulator, and run by a fresh
// simulator on the same case. All three outcomes must agree and the case settings must be
// unchanged.
TEST_P(EveryExample, RunsTheSameTwiceAndLeavesItsCaseAlone) {
  const std::string name = GetParam();
  ExampleFolder folder(name);
  LoadedCase lc(folder.file(name));
  const CaseSettings before = lc.c->settings();

  const auto firstRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host);
  TSimulator& first = *firstRun;
  const Outcome a = RunAndRead(first, folder.dir(), name);
  EXPECT_TRUE(a.failure.empty()) << a.failure;
  EXPECT_FALSE(a.files.empty());
  const Outcome again = RunAndRead(first, folder.dir(), name);  // the same simulator once more
  const auto secondRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host);
  TSimulator& second = *secondRun;
  const Outcome b = RunAndRead(second, folder.dir(), name);
  EXPECT_TRUE(a == again) << name << ": a second run of one simulator differs";
  EXPECT_TRUE(a == b) << name << ": a new simulator on the same case differs";
  // This per-file loop names the file that differs. at throws if the second run lacks a file the
  // first one wrote.
  for (const auto& [file, text] : a.files)
    EXPECT_EQ(text, b.files.at(file)) << file;
  EXPECT_TRUE(lc.c->settings() == before) << name << ": the run changed its case";
}

// Each example's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Examples, EveryExample, ::testing::ValuesIn(Predictions()),
                         [](const auto& info) { return info.param; });

// Optimising twice must give the same log and amount. It must also leave the settings and the
// irrigation series equal to the snapshot taken before. The run at the optimum records, giving one
// history file per recording interval plus one more.
TEST(Repeatability, IrrigationOptimisationIsAFunctionOfTheAmount) {
  ExampleFolder folder("irrigation");
  LoadedCase lc(folder.file("IrrigationOptimisation"));
  const CaseSettings before = lc.c->settings();
  // This snapshot of the input series is taken before any optimisation, so changes to T_QL_top or
  // QLtop would show.
  const auto series = std::make_unique<InputSeries>(*lc.c);
  const IrrigationOptimum a = OptimiseIrrigationAmount(*lc.c, lc.materials.soil(), lc.host);
  const IrrigationOptimum b = OptimiseIrrigationAmount(*lc.c, lc.materials.soil(), lc.host);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.amount, b.amount);
  EXPECT_TRUE(lc.c->settings() == before);
  EXPECT_TRUE(lc.c->T_QL_top == series->T_QL_top && lc.c->QLtop == series->QLtop);
  // The run at the optimum leaves its results and the profiles of its records.
  EXPECT_TRUE(fs::exists(folder.dir() / "IrrigationOptimisation_profile.csv"));
  const auto history = ResultFiles(folder.dir() / "History", "IrrigationOptimisation");
  EXPECT_EQ(history.size(), static_cast<size_t>(std::ceil(lc.c->T_end / lc.c->Int_rec)) + 1);
}

// Two examples run one after the other, then at the same time on two threads, each with its own
// folder, case and simulator. Matching outcomes show neither run's numbers depend on another run.
TEST(Repeatability, TwoRunsOnTwoThreadsMatchTheSerialRuns) {
  const std::string names[2] = {"SoluteLeachingRandomWalk", "CropIrrigation"};
  ExampleFolder serialFolder("serial"), threadFolder("threads");
  Outcome serial[2], threaded[2];
  for (int k = 0; k < 2; ++k) {
    LoadedCase lc(serialFolder.file(names[k]));
    const auto simRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host);
    TSimulator& sim = *simRun;
    serial[k] = RunAndRead(sim, serialFolder.dir(), names[k]);
  }
  std::vector<std::thread> threads;
  for (int k = 0; k < 2; ++k)
    threads.emplace_back([&, k] {
      LoadedCase lc(threadFolder.file(names[k]));
      const auto simRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host);
      TSimulator& sim = *simRun;
      threaded[k] = RunAndRead(sim, threadFolder.dir(), names[k]);
    });
  for (auto& t : threads) t.join();
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(serial[k] == threaded[k]) << names[k];
}

// A stale numbered history file must go while an unnumbered one stays. A run stopped at once must
// leave no history of its own. A run with writeFiles off must write no result or history file.
TEST(Repeatability, HistoryBelongsToTheLatestRun) {
  ExampleFolder folder("history");
  LoadedCase lc(folder.file("Infiltration"));
  lc.c->Rec = 1;
  const fs::path history = folder.dir() / "History";
  fs::create_directories(history);
  std::ofstream(history / "Infiltration_999.csv") << "from an older, longer run\n";
  std::ofstream(history / "Infiltration_notes.csv") << "not a history file\n";
  {
    const auto simRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host);
    TSimulator& sim = *simRun;
    ASSERT_TRUE(sim.Simulate().completed);
    EXPECT_FALSE(fs::exists(history / "Infiltration_999.csv"));
    EXPECT_TRUE(fs::exists(history / "Infiltration_001.csv"));
    EXPECT_TRUE(fs::exists(history / "Infiltration_notes.csv"));
  }
  struct StopAtOnce : SilentHost {
    bool stopRequested() override { return true; }
  } stop;
  const auto stoppedRun = TSimulator::Create(*lc.c, lc.materials.soil(), stop);
  TSimulator& stopped = *stoppedRun;
  ASSERT_TRUE(stopped.Simulate().stopped);
  EXPECT_FALSE(fs::exists(history / "Infiltration_000.csv"));
  EXPECT_FALSE(fs::exists(history / "Infiltration_001.csv"));
  // Earlier results are cleared so the final emptiness check reflects only the quiet run.
  RemoveResultFiles(folder.dir(), "Infiltration");
  RunOptions quiet;
  quiet.writeFiles = false;
  const auto trialRun = TSimulator::Create(*lc.c, lc.materials.soil(), lc.host, quiet);
  TSimulator& trial = *trialRun;
  ASSERT_TRUE(trial.Simulate().completed);
  EXPECT_FALSE(fs::exists(history / "Infiltration_001.csv"));
  EXPECT_TRUE(ResultFiles(folder.dir(), "Infiltration").empty());
}
