// Benchmarks with known answers: runs the cases of the Verification folder (beside the
// executables, source data/Verification) and compares what the engine computes with
// closed-form solutions or with stored reference numbers. docs/verification.md describes
// every benchmark, its source and why each tolerance is what it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavro {

class Host;

namespace verify {

// One compared number.
struct Check {
  enum Kind { Absolute, Relative, AtLeast };
  std::string benchmark, quantity;
  double expected = 0, got = 0;
  double tolerance = 0;  // Absolute: allowed |got - expected|; Relative: as a fraction of
                         // |expected|; AtLeast: unused, got must not be below expected
  Kind kind = Absolute;
  bool Passed() const;   // false for a number that is not finite
};

struct Report {
  std::vector<Check> checks;
  std::vector<std::string> errors;  // a benchmark that could not run: file, engine failure
  std::vector<std::string> notes;   // what the engine said while running (warnings)
  bool stopped = false;             // the host asked to stop
  double seconds = 0;
  bool AllPassed() const;  // some checks, all passed, no errors, not stopped
};

// Names of the benchmarks, in the order they run.
const std::vector<std::string>& BenchmarkNames();

// Runs the benchmarks named in `only` (all when empty) from the case files in `folder`.
// `exeDir` is where the soil and plant libraries are (the folder of the executables). The
// host is asked whether to stop between steps; its messages and questions are not used.
// Throws std::invalid_argument for an unknown benchmark name.
Report RunVerification(const std::filesystem::path& folder, const std::string& exeDir, Host& host,
                       const std::vector<std::string>& only = {});

// The table: benchmark, quantity, expected, got, tolerance, ok; then errors, notes and a
// summary line.
std::string FormatReport(const Report& report);

}  // namespace verify
}  // namespace tavro
