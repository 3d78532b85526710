// Many cases in one process: each case on its own, on a few threads, with one summary line
// per case printed as it finishes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/Host.h"

namespace tavro {

// What one case of a batch came to: its exit code (0 ok, 1 problems), the summary line, and
// the warnings and errors that belong to it (one per line, may be empty).
struct CaseOutcome {
  int exit = 0;
  std::string line;
  std::string errors;
};

// Threads to use when none are asked for: the cores of the machine.
int DefaultJobs();

// Runs work(k) for k = 0..count-1 on at most `jobs` threads. report(k, outcome) is called
// once per case, one call at a time, as each case finishes. An exception from work(k)
// becomes that case's failure. Returns 1 when any case failed, else 0.
int ForEachCase(std::size_t count, int jobs, const std::function<CaseOutcome(std::size_t)>& work,
                const std::function<void(std::size_t, const CaseOutcome&)>& report);

// A host for one case of a batch: nobody answers, messages are kept for the case's report,
// and a stop (Ctrl-C) reaches every case.
class BatchHost : public SilentHost {
 public:
  explicit BatchHost(Host& stop) : stop_(stop) {}
  void message(const std::string& text) override;
  bool stopRequested() override { return stop_.stopRequested(); }

 private:
  Host& stop_;
};

}  // namespace tavro
