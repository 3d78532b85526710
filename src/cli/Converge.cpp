/*
 * Checks whether a prediction case's results settle as its time step shrinks. Each level divides
 * the maximum time increment by the level and, with `grid`, halves the top and bottom space
 * increments once per position in the sorted level list. Levels run in parallel, the finest first,
 * each with its own BatchHost collecting warnings while one CliHost carries Ctrl-C to all. A table
 * of budgets and balance errors follows, then a verdict that fails on any failed level or large
 * water-balance error and compares the two finest levels' outputs against a relative plus an
 * absolute limit.
 */
#include "cli/Converge.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>

#include "cli/Batch.h"
#include "cli/CaseInput.h"
#include "cli/CliHost.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

namespace {

// What one level of the case came to. Budgets in cm of water, balance errors as fractions.
struct LevelRun {
  double level = 1;
  RunSummary summary;
  std::string failure;   // why the level did not end normally ("" when it did)
  std::string warnings;  // the engine's messages, a line each
  double infiltration = 0, drainage = 0, evaporation = 0, transpiration = 0, storage = 0;
  double waterError = 0, soluteError = 0, energyError = 0;
};

// A case that leaves an increment at 0 runs with the engine's default: 1 s and 600 s.
double InitialIncrement(const Case& c) { return c.DT_ini > 0 ? c.DT_ini : 1.0 / c.T_unit; }
double MaximumIncrement(const Case& c) { return c.DT_max > 0 ? c.DT_max : 600.0 / c.T_unit; }

// Trailing newlines are dropped and inner ones become ';', so a multi-line error fits one table or
// verdict line.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::replace(text.begin(), text.end(), '\n', ';');
  return text;
}

// Read from the simulator after the run; a non-finite value marks the level failed, so its cells
// show "-" and the case cannot be called settled.
void KeepBudgets(const TSimulator& sim, LevelRun& r) {
  r.infiltration = sim.CumInfilt;
  r.drainage = sim.CumDrain;
  r.evaporation = sim.CumEvap;
  r.transpiration = sim.CumTr;
  r.storage = sim.W_Storage_Old;
  r.waterError = sim.WCumRError;
  r.soluteError = sim.SCumRError;
  r.energyError = sim.ECumRError;
  for (double v : {r.infiltration, r.drainage, r.evaporation, r.transpiration, r.storage,
                   r.waterError, r.soluteError, r.energyError})
    if (!std::isfinite(v)) r.failure = "a budget is not a finite number at the end";
}

LevelRun RunLevel(const Case& base, const TSoil& soil, double level, int index,
                  const ConvergeOptions& o, Host& stop) {
  LevelRun r;
  r.level = level;
  BatchHost host(stop);
  try {
    // A copy of the case; `index`, the level's place in the sorted list, sets how often the space
    // increments are halved.
    const auto c = LevelCase(base, level, index, o.grid);
    if (const auto problems = RunRefusals(*c, soil); !problems.empty()) {
      r.failure = "refused: " + OneLine(CaseProblemsText(problems));
    } else {
      RunOptions options;
      options.seed = o.seed;
      options.writeFiles = false;  // no result files, no History/ profiles
      const auto sim = TSimulator::Create(*c, soil, host, options);
      r.summary = SimulateNamingTheCase(*sim, *c);
      KeepBudgets(*sim, r);
      // A stopped run is not counted as a failure here; Converge checks for stops on its own
      // before printing.
      if (!r.summary.completed && !r.summary.stopped)
        r.failure = "ended early at time " + TimeText(sim->Time_, c->SMHD) + ": " +
                    (r.summary.failure.empty() ? "the final time was not reached"
                                               : r.summary.failure);
    }
  } catch (const std::exception& e) {
    // Errors from building the case, creating the simulator or running become the failure, and the
    // warnings gathered so far are still kept.
    r.failure = OneLine(e.what());
  }
  r.warnings = host.messages;
  return r;
}

// Runs every level on `jobs` threads, the finest (slowest) first.
std::vector<LevelRun> RunLevels(const Case& c, const TSoil& soil, const ConvergeOptions& o) {
  // Serves only as the stop source: every level's BatchHost asks it, and it reads the flag set by
  // CatchInterrupt.
  CliHost stop;
  const std::size_t count = o.levels.size();
  std::vector<LevelRun> runs(count);
  ForEachCase(
      count, o.jobs > 0 ? o.jobs : DefaultJobs(),
      [&](std::size_t k) {
        // k counts up while index counts down, so with three levels k = 0 runs index 2, the
        // finest. Each task writes its own element, so `runs` stays in level order without a lock.
        const std::size_t index = count - 1 - k;
        runs[index] = RunLevel(c, soil, o.levels[index], static_cast<int>(index), o, stop);
        return CaseOutcome{};
      },
      [](std::size_t, const CaseOutcome&) {});
  return runs;
}

struct Column {
  std::string name;
  std::function<std::string(const LevelRun&)> cell;
};

std::vector<Column> TableColumns(const Case& c, const LevelRun& finest) {
  // Four decimals, with the minus of a rounded zero dropped: -0.00001 shows as "0.0000".
  const auto cm = [](double v) {
    const std::string text = FormatFloat("0.0000", v);
    return text == "-0.0000" ? text.substr(1) : text;
  };
  const auto percent = [](double fraction) { return FormatFloat("0.0000", 100 * fraction); };
  const auto budget = [cm](double LevelRun::*field) {
    return [cm, field](const LevelRun& r) { return r.failure.empty() ? cm(r.*field) : "-"; };
  };
  // A process the case does not simulate shows "-", e.g. solute_err_% when c.Solute is false.
  const auto error = [percent](double LevelRun::*field, bool on) {
    return [percent, field, on](const LevelRun& r) {
      return on && r.failure.empty() ? percent(r.*field) : "-";
    };
  };
  const auto change = [cm, &finest](double LevelRun::*field) {
    return [cm, &finest, field](const LevelRun& r) {
      // The finest row is found by address and shows "-", as does any row when it or the finest
      // level failed.
      const bool shown = &r != &finest && r.failure.empty() && finest.failure.empty();
      return shown ? cm(r.*field - finest.*field) : "-";
    };
  };
  return {
      {"level", [](const LevelRun& r) { return FloatToStr(r.level); }},
      {"steps", [](const LevelRun& r) { return std::to_string(r.summary.steps); }},
      {"solutions", [](const LevelRun& r) { return std::to_string(r.summary.solutions); }},
      {"time_s", [](const LevelRun& r) { return FormatFloat("0.00", r.summary.runSeconds); }},
      {"water_err_%", error(&LevelRun::waterError, c.Water)},
      {"solute_err_%", error(&LevelRun::soluteError, c.Solute)},
      {"energy_err_%", error(&LevelRun::energyError, c.Heat)},
      {"infilt_cm", budget(&LevelRun::infiltration)},
      {"drain_cm", budget(&LevelRun::drainage)},
      {"evap_cm", budget(&LevelRun::evaporation)},
      {"transp_cm", budget(&LevelRun::transpiration)},
      {"storage_cm", budget(&LevelRun::storage)},
      {"d_drain_cm", change(&LevelRun::drainage)},
      {"d_evap_cm", change(&LevelRun::evaporation)},
      {"d_transp_cm", change(&LevelRun::transpiration)},
      {"d_storage_cm", change(&LevelRun::storage)},
  };
}

void PrintTable(const Case& c, const std::vector<LevelRun>& runs) {
  // Levels are sorted ascending, so the last run is the finest.
  const auto columns = TableColumns(c, runs.back());
  std::vector<std::vector<std::string>> rows(runs.size() + 1);
  for (const auto& column : columns) rows[0].push_back(column.name);
  for (std::size_t k = 0; k < runs.size(); ++k)
    for (const auto& column : columns) rows[k + 1].push_back(column.cell(runs[k]));
  // Each column is as wide as its widest cell, header included, and cells are right-justified.
  std::vector<std::size_t> width(columns.size());
  for (const auto& row : rows)
    for (std::size_t j = 0; j < row.size(); ++j) width[j] = std::max(width[j], row[j].size());
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t j = 0; j < row.size(); ++j)
      line += (j == 0 ? "" : "  ") + SetLengthRJ(row[j], static_cast<int>(width[j]));
    std::cout << line << "\n";
  }
  std::cout << "err: cumulative balance error; d_: this level's value minus that of level "
            << FloatToStr(runs.back().level) << ", the finest\n";
}

// Why the case has not settled; empty when it has.
std::vector<std::string> Unsettled(const std::vector<LevelRun>& runs) {
  using L = SettledLimits;
  std::vector<std::string> why;
  for (const auto& r : runs) {
    const std::string level = "level " + FloatToStr(r.level);
    if (!r.failure.empty())
      why.push_back(level + ": " + r.failure);
    else if (!(100 * r.waterError <= L::waterBalancePercent))
      why.push_back(level + ": the cumulative water-balance error is " +
                    FormatFloat("0.0000", 100 * r.waterError) + " % (at most " +
                    FloatToStr(L::waterBalancePercent) + " %)");
  }
  // Needs at least two runs, which LevelsProblem demands of the levels.
  const LevelRun& fine = runs[runs.size() - 1];
  const LevelRun& next = runs[runs.size() - 2];
  // Outputs are compared only when both finest levels ended normally; their failures are already
  // listed.
  if (!fine.failure.empty() || !next.failure.empty()) return why;
  const struct {
    const char* name;
    double LevelRun::*field;
  } outputs[] = {{"drainage", &LevelRun::drainage},
                 {"evaporation", &LevelRun::evaporation},
                 {"transpiration", &LevelRun::transpiration},
                 {"final water storage", &LevelRun::storage}};
  for (const auto& q : outputs) {
    const double change = fine.*q.field - next.*q.field;
    // The limit grows with the finest value: with a relative limit of 0.01 and 0.001 cm absolute,
    // a drainage of 2.0 cm may change by 0.021 cm.
    const double allowed = L::relativeChange * std::fabs(fine.*q.field) + L::absoluteChangeCm;
    if (!(std::fabs(change) <= allowed))
      why.push_back(std::string(q.name) + " changes by " + FormatFloat("0.0000", change) +
                    " cm from level " + FloatToStr(next.level) + " to level " +
                    FloatToStr(fine.level) + " (at most " + FormatFloat("0.0000", allowed) +
                    " cm)");
  }
  return why;
}

// Without water flow, for one, the step grows by itself and no level changes the run.
bool SameSteps(const std::vector<LevelRun>& runs) {
  // A failed level makes this false, so the note never covers a failed run.
  return std::all_of(runs.begin(), runs.end(), [&](const LevelRun& r) {
    return r.failure.empty() && r.summary.steps == runs.front().summary.steps;
  });
}

// The verdict, with every reason when the case has not settled; returns the exit code.
int PrintVerdict(const std::vector<LevelRun>& runs) {
  const auto why = Unsettled(runs);
  if (why.empty()) {
    std::cout << "Settled: every level ended normally with a cumulative water-balance error of "
                 "at most "
              << FloatToStr(SettledLimits::waterBalancePercent)
              << " %, and drainage, evaporation, transpiration and final water storage differ by "
                 "at most "
              << FloatToStr(100 * SettledLimits::relativeChange)
              << " % of the finest level's value + "
              << FloatToStr(SettledLimits::absoluteChangeCm) << " cm between levels "
              << FloatToStr(runs[runs.size() - 2].level) << " and " << FloatToStr(runs.back().level)
              << ".\n";
    return ExitOk;
  }
  std::cout << "Not settled:\n";
  for (const auto& w : why) std::cout << "  " << w << "\n";
  return ExitProblems;
}

void PrintHeading(const Case& c, const ConvergeOptions& o) {
  std::cout << "Convergence of " << ExtractFileName(c.CaseName) << ".in: maximum time increment "
            << FloatToStr(MaximumIncrement(c)) << " " << c.SMHD << " divided by each level";
  if (o.grid)
    std::cout << ", space increments " << FloatToStr(c.Z[1]) << " cm at the top and "
              << FloatToStr(c.DZ_bot) << " cm at the bottom halved at each level after the first";
  if (c.Solute && c.CRWM == 1) std::cout << " (random seed " << o.seed << ")";
  std::cout << "\n";
}

const char* ObjectiveName(int mode) {
  // Any mode other than 2 or 3 is named only as not a prediction.
  return mode == 2   ? "an inverse estimation"
         : mode == 3 ? "an irrigation optimisation"
                     : "not a prediction";
}

}  // namespace

std::string LevelsProblem(const std::vector<double>& levels) {
  if (levels.size() < 2) return "give at least two levels, e.g. 1,5,25";
  for (double l : levels)
    if (!(l > 0) || !std::isfinite(l)) return "a level is a positive number, not " + FloatToStr(l);
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal levels sit side by side: 1,5,1 becomes 1,1,5 and is refused.
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    return "each level may be given once";
  return {};
}

std::unique_ptr<Case> LevelCase(const Case& c, double level, int index, bool grid) {
  auto out = std::make_unique<Case>(c);
  // With a maximum increment of 600 and level 5 the level runs with at most 120; the initial
  // increment is capped by it.
  out->DT_max = MaximumIncrement(c) / level;
  out->DT_ini = std::min(InitialIncrement(c), out->DT_max);
  if (grid)
    for (int k = 0; k < index; ++k) {
      out->Z[1] /= 2;
      out->DZ_bot /= 2;
    }
  return out;
}

int Converge(const std::string& file, ConvergeOptions o) {
  // Sorting here makes the list's order run from coarse to fine, which RunLevels, the table and
  // the verdict rely on.
  std::sort(o.levels.begin(), o.levels.end());
  CliHost host;
  const RunInput in = ReadCase(file, host);
  const Case& c = *in.c;
  // Only predictions are checked; the case is refused before its refusals are looked at.
  if (c.Mode != 1) {
    std::cerr << "tavro1d: error: " << c.CaseName << ".in: \"Mode\": value \""
              << static_cast<int>(c.Mode)
              << "\": converge checks predictions (Mode = 1) only; this case is "
              << ObjectiveName(c.Mode) << ".\n";
    return ExitProblems;
  }
  const TSoil& soil = in.materials->soil();
  if (!ReportProblems(RunRefusals(c, soil))) return ExitProblems;
  // Interrupts are caught only once the runs are about to start; before that Ctrl-C ends the
  // process.
  CliHost::CatchInterrupt();
  PrintHeading(c, o);
  // The heading is flushed before the long parallel runs, so it shows while they work.
  std::cout << std::flush;
  const std::vector<LevelRun> runs = RunLevels(c, soil, o);
  // Warnings are printed only after every level has finished, grouped by level.
  for (const auto& r : runs) {
    std::string line;
    for (std::istringstream text(r.warnings); std::getline(text, line);)
      std::cerr << "tavro1d: level " << FloatToStr(r.level) << ": " << line << "\n";
  }
  // A stop in any level ends without a table or verdict.
  if (std::any_of(runs.begin(), runs.end(), [](const LevelRun& r) { return r.summary.stopped; })) {
    std::cerr << "tavro1d: stopped; nothing was written\n";
    return ExitProblems;
  }
  PrintTable(c, runs);
  // When every level took the same number of steps the table compares one run with itself, and the
  // note says so.
  if (SameSteps(runs))
    std::cout << "Note: every level took the same " << runs.back().summary.steps
              << " steps; the maximum time increment does not limit this case's time step, so "
                 "the levels compare one and the same run.\n";
  return PrintVerdict(runs);
}

}  // namespace tavro
