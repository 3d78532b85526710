/*
 * Answers the core from the command line. SIGINT and SIGTERM only set an atomic flag, which
 * stopRequested reads, so a run ends at its own pace. Questions get no answer, run-time lines go
 * to stdout and other messages to stderr, and a progress bar is redrawn in place on stderr when it
 * is a terminal.
 */
#include "cli/CliHost.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "engine/Simulator.h"

namespace tavro {

namespace {
std::atomic<bool> gInterrupted{false};
// The handler only stores into an atomic flag, which is all it may do here.
extern "C" void OnInterrupt(int) { gInterrupted = true; }
}  // namespace

CliHost::CliHost() : progress_(::isatty(STDERR_FILENO) != 0) {}

// Ctrl-C, and the TERM that GNU parallel, scancel and time limits send, stop a run cleanly.
void CliHost::CatchInterrupt() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

std::optional<double> CliHost::askFloat(const std::string&, const std::string&, double,
                                        const ValueSource&) {
  return std::nullopt;
}

std::optional<long long> CliHost::askInteger(const std::string&, const std::string&, long long,
                                             const ValueSource&) {
  return std::nullopt;
}

void CliHost::message(const std::string& text) {
  // A message after a progress bar starts on a new line; resetting lastPercent_ makes the next
  // progress call redraw the bar.
  if (progress_ && lastPercent_ >= 0) std::cerr << "\n";
  lastPercent_ = -1;
  if (text.rfind("Run time = ", 0) == 0)
    std::cout << text << "\n";
  else
    std::cerr << "tavro1d: warning: " << text << "\n";
}

bool CliHost::stopRequested() { return gInterrupted.load(); }

void CliHost::recorded(const TSimulator& sim) {
  if (!progress_) return;
  const double end = sim.EndTime();
  // The percent of the final time reached, e.g. 30 of 120 gives 25; with an end time of 0 or less
  // the bar shows 100.
  const int percent = end > 0 ? static_cast<int>(100 * sim.Time_ / end) : 100;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  // At 25 % the bar is 10 '=' from the 40-character string followed by 30 spaces; values above 100
  // are capped.
  const int width = 40, filled = std::min(width, percent * width / 100);
  std::fprintf(stderr, "\r[%.*s%*s] %3d %%", filled, "========================================",
               width - filled, "", std::min(percent, 100));
  std::fflush(stderr);
}

}  // namespace tavro
