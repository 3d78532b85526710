// `tavro1d converge CASE.in`: one prediction run again and again in-process with its time
// step (and, asked for, its grid) refined level by level, writing nothing, and a verdict on
// whether its budgets and outputs have settled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/Case.h"

namespace tavro {

// When a case has settled. The convergence tier of the tests runs this command, so the
// command and the tests keep to these same limits.
struct SettledLimits {
  static constexpr double waterBalancePercent = 0.1;  // cumulative error at every level, %
  static constexpr double relativeChange = 0.01;      // of the finest level's value
  static constexpr double absoluteChangeCm = 0.02;    // added to the relative part, cm
};

struct ConvergeOptions {
  std::vector<double> levels{1, 5, 25};  // divisors of the maximum time increment
  bool grid = false;  // each level after the first also halves the space increments once more
  int jobs = 0;       // levels run at once; 0: the number of cores
  std::uint64_t seed = 0;
};

// Why a list of levels cannot be used ("" when it can): it needs two or more distinct,
// positive, finite numbers.
std::string LevelsProblem(const std::vector<double>& levels);

// The case at `level`, the `index`-th level of the (ascending) list: the maximum time
// increment divided by the level, the initial one no larger, and with `grid` the top and
// bottom space increments halved `index` times.
std::unique_ptr<Case> LevelCase(const Case& c, double level, int index, bool grid);

// Runs the command; returns its exit code (0 settled, 1 not settled, failed or refused).
int Converge(const std::string& file, ConvergeOptions options);

}  // namespace tavro
