// tavro1d: runs and checks TAVRO_1D cases without a window.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "case/Case.h"
#include "case/CaseFile.h"
#include "case/CaseSummary.h"
#include "case/CheckCase.h"
#include "case/History.h"
#include "case/MaterialFiles.h"
#include "cli/Batch.h"
#include "cli/CaseInput.h"
#include "cli/CliHost.h"
#include "cli/Converge.h"
#ifdef TAVRO_FIGURE_RENDER
#include "cli/FigureCommand.h"
#endif
#include "engine/IrrigationOptimisation.h"
#include "estimation/ParamEstimator.h"
#include "engine/Simulator.h"
#include "figures/FigureMakers.h"
#include "materials/CurveDataFiles.h"
#include "materials/SoilPlantFiles.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "verify/Verification.h"

namespace fs = std::filesystem;
using namespace tavro;

namespace {

// One case of `tavro1d check A.in B.in ...`: a line saying whether a run would start.
CaseOutcome CheckInBatch(const std::string& file, Host& stop) {
  // Reading messages collect in host.messages, which are put before the problem text further down,
  // so each case's lines stay together in the batch output.
  BatchHost host(stop);
  CaseOutcome o;
  try {
    auto c = NewCase();
    SoilPlantFiles materials;
    LoadInformations(*c, Absolute(file), host, materials);
    const auto problems = RunRefusals(*c, materials.soil());
    o.exit = problems.empty() ? ExitOk : ExitProblems;
    o.line = problems.empty() ? "ok" : std::to_string(problems.size()) + " problem(s)";
    o.errors = CaseProblemsText(problems);
  } catch (const std::exception& e) {
    // The whole outcome is replaced, but the assignment after the catch still prefixes any
    // messages gathered before the throw.
    o = {ExitProblems, "cannot be read", std::string(e.what()) + "\n"};
  }
  o.errors = host.messages + o.errors;
  return o;
}

// A single case is read twice. The first reading, silent and without materials, lets the summary
// print even when a named file cannot load. The second, with material files and the console host,
// shows each warning once. The exit is ExitOk only when ReportProblems returns true for the
// refusals.
int Check(const std::string& file) {
  auto c = NewCase();
  CliHost host;
  NoMaterialFiles none;  // list the named files first, whether or not they load
  SilentHost quiet;      // its warnings come with the second reading
  LoadInformations(*c, Absolute(file), quiet, none);
  std::cout << CaseSummary(*c) << std::flush;
  SoilPlantFiles materials;  // then read them as a run would
  LoadInformations(*c, Absolute(file), host, materials);
  return ReportProblems(RunRefusals(*c, materials.soil())) ? ExitOk : ExitProblems;
}

int Upgrade(const std::string& from, const std::string& to) {
  auto c = NewCase();
  CliHost host;
  auto materials = std::make_unique<SoilPlantFiles>();
  // The materials loaded with the case are handed to SaveCaseAs along with it.
  LoadInformations(*c, Absolute(from), host, *materials);
  // The library files beside the program are left alone (CliHost answers no).
  const std::string warnings = SaveCaseAs(*c, Absolute(to), *materials, host);
  // Warnings do not change the exit code; the upgrade still returns ExitOk.
  if (!warnings.empty()) std::cerr << "tavro1d: warning: " << warnings;
  std::cout << "Read " << Absolute(from) << " and wrote it as " << c->CaseName << ".in (format "
            << CaseFileVersion << ")\n";
  return ExitOk;
}

int Curves(const std::string& file) {
  auto c = NewCase();
  CliHost host;
  SoilPlantFiles materials;
  LoadInformations(*c, Absolute(file), host, materials);
  // Layers are numbered from 1 to NumLayer inclusive.
  for (int layer = 1; layer <= c->NumLayer; ++layer) {
    if (!(c->Water || c->Mode == 2)) materials.LoadSoil(layer, *c, host);  // not read with the case
    // WriteCurveDataFiles returns the paths it wrote, and each is printed.
    for (const auto& written : WriteCurveDataFiles(*c, materials.soil(), layer))
      std::cout << "Wrote " << written.string() << "\n";
  }
  return ExitOk;
}

// Every figure file of a case: the profile, the observation figure of an estimation, the
// property curves of each layer and the plant's functions. Layers after the first get
// their number after the name.
int Figures(const std::string& file, const std::string& languageFile) {
  auto c = NewCase();
  CliHost host;
  SoilPlantFiles materials;
  LoadInformations(*c, Absolute(file), host, materials);
  TSoil& soil = materials.soil();
  ViewerTexts texts;
  // Without a language file the default ViewerTexts are used.
  if (!languageFile.empty()) texts = ReadViewerTexts(languageFile, c->Lang);
  auto write = [](MadeFigure f, const std::string& name) {
    std::cout << "Wrote " << WriteFigure(f, name) << "\n";
  };
  // ResultFigure returns an empty optional when it makes no figure; such figures are skipped
  // without a message.
  auto result = [&](int figure, int layer, const std::string& name) {
    if (auto f = ResultFigure(*c, soil, texts, figure, layer)) write(std::move(*f), name);
  };
  result(8, 1, c->CaseName + ResultFigureSuffix(8));
  // ObservationFigure returns 0 for an IPET_type without an observation figure, and then nothing
  // is written.
  if (c->Mode == 2)
    if (const int obs = ObservationFigure(c->IPET_type))
      result(obs, 1, c->CaseName + ResultFigureSuffix(obs));
  for (int layer = 1; layer <= c->NumLayer; ++layer) {
    // A layer with no soil name gets no files at all, and its soil is not loaded.
    if (c->SoilName[layer].empty()) {
      std::cout << "Layer " << layer << " names no soil: no property curves\n";
      continue;
    }
    if (!(c->Water || c->Mode == 2)) materials.LoadSoil(layer, *c, host);  // not read with the case
    // The first layer's files carry no number, so layer 2 gives names such as NAME_RetCurve2.
    const std::string n = layer == 1 ? "" : std::to_string(layer);
    write(RetentionCurveFigure(*c, soil, layer), c->CaseName + "_RetCurve" + n);
    write(ConductivityCurveFigure(*c, soil, layer), c->CaseName + "_K_Curve" + n);
    // Only with heat does a layer also get the enhancement curve and result figures 4 and 5.
    if (c->Heat) {
      write(EnhancementCurveFigure(*c, soil, layer, texts), c->CaseName + "_En_Curve" + n);
      result(4, layer, c->CaseName + ResultFigureSuffix(4) + n);
      result(5, layer, c->CaseName + ResultFigureSuffix(5) + n);
    }
  }
  if (c->ABC_type >= 4)
    for (int figure = 10; figure <= 13; ++figure) result(figure, 1, c->CaseName + ResultFigureSuffix(figure));
  return ExitOk;
}

// Settings of the numerical experiment, which case files do not carry.
struct ExperimentOptions {
  // The other fields are copied into the case only when this is set by --experiment.
  bool on = false;
  double lowestPBot = -160, chgCriteria = 0.1;
  int multistep = 1;
  double steOutflow = 0, steEvap = 0, cvVWC = 0, cvPsychro = 0;
  // This stays empty unless --seed was given; readers fall back to 0 with value_or.
  std::optional<std::uint64_t> seed;
};

// A case read for a run, with the experiment settings of the command line.
RunInput ReadForRun(const std::string& file, const ExperimentOptions& x, Host& host) {
  RunInput in = ReadCase(file, host);
  Case& c = *in.c;
  // NumExp is set to 1 here, which also makes Run print the seed.
  if (x.on) {
    c.NumExp = 1;
    c.LowestPBot = x.lowestPBot;
    c.ChgCriteria = x.chgCriteria;
    // The narrowing is safe because the command line limits --multistep to the range 0 to 2.
    c.Multistep = static_cast<std::int8_t>(x.multistep);
    c.ArtSTEOutflow = x.steOutflow;
    c.ArtSTEEvap = x.steEvap;
    c.ArtCEVWC = x.cvVWC;
    c.ArtCEPsychro = x.cvPsychro;
  }
  return in;
}

// An inverse estimation: a line per objective evaluation on stderr, the report at the end
// (after Ctrl-C up to the point reached).
int Estimate(const Case& c, const TSoil& soil, CliHost& host, const ExperimentOptions& x,
             int threads) {
  EstimatorOptions options;
  options.threads = threads;
  options.seed = x.seed.value_or(0);
  options.askBeforeSaving = false;
  // The bar is drawn only on a terminal, so redirected stderr gets plain lines.
  const bool terminal = isatty(fileno(stderr)) != 0;
  options.progress = [terminal](const EstimationStep& s) {
    std::string bar;
    if (terminal) {  // model runs against the limit of a stage
      // Runs are capped at 500 and scaled to 20 characters. For example, 125 runs give 125*20/500
      // = 5 '#' and 15 spaces, and any count of 500 or more fills the bar.
      const int filled = static_cast<int>(std::min<long>(s.runs, 500) * 20 / 500);
      bar = "[" + std::string(static_cast<size_t>(filled), '#') +
            std::string(static_cast<size_t>(20 - filled), ' ') + "] ";
    }
    std::cerr << bar << "stage " << s.stage << ", run " << s.runs << ": chi2 = "
              << FormatFloat("0.000000000", s.chi2) << ", lambda = " << FloatToStr(s.lambda)
              << "\n";
  };
  TParamEstimator estimator(c, soil, host, options);
  // A thread count of 0 shows the core count. That count is raised to at least 1, because
  // hardware_concurrency may report 0.
  std::cout << "Estimating the parameters of " << c.CaseName << ".in on "
            << (threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
            << " thread(s)\n" << std::flush;
  const EstimationOutcome e = estimator.Create();
  for (const auto& f : e.written) std::cout << "Wrote " << f << "\n";
  // A stop is checked before a failure, so an interrupted estimation always reports the partial
  // report file.
  if (e.stopped) {
    std::cerr << "tavro1d: stopped; the report up to this point is in " << c.CaseName
              << "_IPE.csv\n";
    return ExitProblems;
  }
  if (!e.failure.empty()) {
    std::cerr << "tavro1d: " << c.CaseName << ".in: " << e.failure << "\n";
    return ExitProblems;
  }
  TSoil fitted = estimator.Soil();
  // Only layer 1's fitted properties are printed.
  std::cout << "Fitted soil of layer 1 (" << e.runs << " model runs in the last stage):\n"
            << fitted.SaveProperties(1, false) << "Wrote " << c.CaseName
            << "_profile.csv, _flux.csv and the other results of the run with the fitted "
               "parameters\n";
  return ExitOk;
}

// One case of `tavro1d run A.in B.in ...`: the run, and a line with its budget.
CaseOutcome RunInBatch(const std::string& file, const ExperimentOptions& x, Host& stop) {
  BatchHost host(stop);
  // The outcome starts as a problem, and only the successful branches set ExitOk.
  CaseOutcome o{ExitProblems, "", ""};
  try {
    const RunInput in = ReadForRun(file, x, host);
    const Case& c = *in.c;
    const TSoil& soil = in.materials->soil();
    if (const auto problems = RunRefusals(c, soil); !problems.empty()) {
      o.line = "refused, " + std::to_string(problems.size()) + " problem(s)";
      o.errors = CaseProblemsText(problems);
    } else if (c.Mode == 2) {
      EstimatorOptions options;
      options.threads = 1;  // the cases themselves share the cores
      options.seed = x.seed.value_or(0);
      options.askBeforeSaving = false;
      const EstimationOutcome e = TParamEstimator(c, soil, host, options).Create();
      o.exit = e.completed ? ExitOk : ExitProblems;
      // ExtractFileName keeps the report name short when CaseName carries a folder.
      o.line = e.completed ? "estimated, " + std::to_string(e.runs) + " model runs; report in " +
                                 ExtractFileName(c.CaseName) + "_IPE.csv"
               : e.stopped ? "stopped; the report up to then is in " + ExtractFileName(c.CaseName) + "_IPE.csv"
                           : "estimation ended: " + e.failure;
    } else if (c.Mode == 3) {
      const IrrigationOptimum best = OptimiseIrrigationAmount(c, soil, host);
      // A finished optimisation whose last run failed still counts as a problem, although its line
      // shows the amount.
      o.exit = best.stopped || !best.lastRun.failure.empty() ? ExitProblems : ExitOk;
      o.line = best.stopped ? "stopped; no result files were written"
                            : "best irrigation amount " + FormatFloat("0.000", best.amount) + " cm";
    } else {
      RunOptions options;
      options.seed = x.seed.value_or(0);
      const auto sim = TSimulator::Create(c, soil, host, options);
      const RunSummary r = SimulateNamingTheCase(*sim, c);
      // The time is read after the run, so it is the time reached when the run stopped or failed.
      const std::string at = TimeText(sim->Time_, c.SMHD);
      if (r.stopped) {
        o.line = "stopped at time " + at + "; no result files were written";
      } else if (!r.failure.empty()) {
        o.line = "ended early at time " + at + ": " + r.failure;
      } else {
        o.exit = ExitOk;
        o.line = "ok, " + std::to_string(r.steps) + " steps, infiltration " +
                 FormatFloat("0.0000", sim->CumInfilt) + " cm, drainage " +
                 FormatFloat("0.0000", sim->CumDrain) + " cm, water-balance error " +
                 FormatFloat("0.000000", sim->WCumRError) + ", " +
                 FormatFloat("0.00", r.runSeconds) + " s";
      }
    }
  } catch (const std::exception& e) {
    o = {ExitProblems, "failed", std::string(e.what()) + "\n"};
  }
  o.errors = host.messages + o.errors;
  return o;
}

// Every case on `jobs` threads, a line per case as it finishes, and a count at the end.
int Batch(const std::vector<std::string>& files, int jobs,
          const std::function<CaseOutcome(const std::string&, Host&)>& one) {
  // The interrupt handler is installed once before any case starts. The one CliHost is shared by
  // every case as the stop signal its BatchHost is given.
  CliHost::CatchInterrupt();
  CliHost stop;
  int failed = 0;
  // With jobs 0, DefaultJobs is used. The first lambda does one case, and the second reports each
  // case as it finishes.
  const int exit = ForEachCase(
      files.size(), jobs > 0 ? jobs : DefaultJobs(),
      [&](std::size_t k) { return one(files[k], stop); },
      [&](std::size_t k, const CaseOutcome& o) {
        // This count feeds only the summary line; the exit code comes from ForEachCase's result.
        if (o.exit != 0) ++failed;
        std::cout << files[k] << ": " << o.line << "\n" << std::flush;
        std::string line;
        // Each error line is printed separately with the program prefix, so multi-line texts stay
        // attributable.
        for (std::istringstream errors(o.errors); std::getline(errors, line);)
          std::cerr << "tavro1d: " << line << "\n";
      });
  std::cout << files.size() << " cases: " << files.size() - static_cast<std::size_t>(failed)
            << " ok, " << failed << " with problems\n";
  return exit == 0 ? ExitOk : ExitProblems;
}

int Run(const std::string& file, const ExperimentOptions& x, int threads) {
  CliHost host;
  const RunInput in = ReadForRun(file, x, host);
  const Case* c = in.c.get();
  const TSoil& soil = in.materials->soil();
  // Refusals are reported and stop the command before the interrupt handler or any model work.
  if (!ReportProblems(RunRefusals(*c, soil))) return ExitProblems;
  CliHost::CatchInterrupt();
  // Mode 2 estimates and mode 3 optimises irrigation; any other mode falls through to a single
  // prediction.
  if (c->Mode == 2) return Estimate(*c, soil, host, x, threads);
  if (c->Mode == 3) {
    std::cout << "Optimising the irrigation amount of " << c->CaseName << ".in\n" << std::flush;
    const IrrigationOptimum best = OptimiseIrrigationAmount(*c, soil, host);
    if (best.stopped) {
      std::cerr << "\ntavro1d: stopped; no result files were written\n";
      return ExitProblems;
    }
    std::cout << "amount (cm), CumTr (cm), value\n";
    for (const auto& line : best.log) std::cout << line << "\n";
    std::cout << "Best irrigation amount: " << FormatFloat("0.000", best.amount) << " cm (log in "
              << c->CaseName << "_Irg.csv; results of the final run beside the case)\n";
    // The amount is printed even when the final run failed, but the exit is then ExitProblems.
    return best.lastRun.failure.empty() ? ExitOk : ExitProblems;
  }
  // The seed belongs to the run: the same case and seed give the same numbers, here and
  // in the window (which runs with seed 0).
  RunOptions options;
  options.seed = x.seed.value_or(0);
  const std::uint64_t seed = options.seed;
  const auto simulator = TSimulator::Create(*c, soil, host, options);
  TSimulator& sim = *simulator;
  // The seed is printed only when the case uses random numbers: solute with CRWM 1, or an
  // experiment.
  const bool random = (c->Solute && c->CRWM == 1) || c->NumExp == 1;
  std::cout << "Running " << c->CaseName << ".in";
  if (random) std::cout << " (random seed " << seed << ")";
  std::cout << "\n" << std::flush;
  const RunSummary r = SimulateNamingTheCase(sim, *c);
  // A stopped run reports nothing further and has written no result files.
  if (r.stopped) {
    std::cerr << "\ntavro1d: stopped at time " << TimeText(sim.Time_, c->SMHD) << "; no result files were written\n";
    return ExitProblems;
  }
  // Node-iterations are linear solutions times cells; for example, 200 solutions on 50 cells print
  // 10000.
  std::cout << "Cells: " << sim.N << ", steps: " << r.steps << ", linear solutions: "
            << r.solutions << ", node-iterations: " << r.solutions * sim.N
            << ", time loop: " << FormatFloat("0.0000", r.runSeconds) << " s\n"
            << "Water (cm): initial storage " << FormatFloat("0.0000", sim.W_Storage_Ini)
            << ", final " << FormatFloat("0.0000", sim.W_Storage_Old) << ", infiltration "
            << FormatFloat("0.0000", sim.CumInfilt) << ", drainage "
            << FormatFloat("0.0000", sim.CumDrain) << ", evaporation "
            << FormatFloat("0.0000", sim.CumEvap) << ", transpiration "
            << FormatFloat("0.0000", sim.CumTr) << "\n"
            << "Cumulative water-balance error: " << FormatFloat("0.000000", sim.WCumRError)
            << "\n";
  // The solute budget appears only for solute cases and the energy error only for heat cases.
  if (c->Solute)
    std::cout << "Salt (mg/cm2): initial storage " << FormatFloat("0.0000", sim.S_Storage_Ini)
              << ", final " << FormatFloat("0.0000", sim.S_Storage) << ", entered "
              << FormatFloat("0.0000", sim.Cum_qs_top) << ", left at the bottom "
              << FormatFloat("0.0000", sim.Cum_qs_bot) << ", taken up "
              << FormatFloat("0.0000", sim.Cum_S_Uptake) << ", in crystals "
              << FormatFloat("0.0000", sim.Crystal) << "\n"
              << "Cumulative solute-balance error: " << FormatFloat("0.000000", sim.SCumRError)
              << "\n";
  if (c->Heat)
    std::cout << "Cumulative energy-balance error: " << FormatFloat("0.000000", sim.ECumRError)
              << "\n";
  double total = 0;
  for (double t : r.processSeconds) total += t;
  // Shares are printed only when some time was measured, and only for processes with positive
  // time. For example, 3 s of 12 s prints 25.0 %. The names are taken in the order of
  // processSeconds.
  if (total > 0) {
    const char* names[] = {"atmosphere", "vapour", "liquid", "solute", "heat"};
    std::cout << "Share of the time steps:";
    for (size_t k = 0; k < r.processSeconds.size(); ++k)
      if (r.processSeconds[k] > 0)
        std::cout << " " << names[k] << " " << FormatFloat("0.0", 100 * r.processSeconds[k] / total)
                  << " %";
    std::cout << "\n";
  }
  // File names are listed only when recording is on and the run stayed finite.
  if (c->AllowRecord == 1 && !r.nonFinite)
    std::cout << "Wrote " << c->CaseName << "_profile.csv, _flux.csv"
              << (c->NumObs > 0 ? " and _observation1.." + std::to_string(c->NumObs) + ".csv" : "")
              << "\n";
  // A run that ended early still prints its budgets first, then reports the failure with
  // ExitProblems.
  if (!r.failure.empty()) {
    std::cerr << "tavro1d: " << c->CaseName << ".in: the run ended early at time "
              << TimeText(sim.Time_, c->SMHD) << ": " << r.failure << "\n";
    return ExitProblems;
  }
  return ExitOk;
}

// `history keep`: the case's records into NAME_history.zip; `restore`: back into History/.
int HistoryCommand(const std::string& action, const std::string& file) {
  std::string name = Absolute(file);
  // Only a .in case is accepted; the archive and folder names come from the case name without it.
  if (ExtractFileExt(name) != ".in") {
    std::cerr << "tavro1d: error: " << name << ": You can load setting file(*.in) only.\n";
    return ExitProblems;
  }
  // This drops the three characters of ".in", leaving the path and base name.
  name.resize(name.size() - 3);
  // The command line admits only keep or restore, so anything but keep restores.
  const HistoryOutcome o = action == "keep" ? KeepHistory(name) : RestoreHistory(name);
  if (!o.ok) {
    std::cerr << "tavro1d: error: " << o.message << "\n";
    return ExitProblems;
  }
  if (action == "keep")
    std::cout << "Archived " << o.files << " record files in " << HistoryArchive(name).string()
              << " and removed them from " << HistoryFolderOf(name).string() << "\n";
  else if (o.files == 0 && !std::filesystem::exists(HistoryArchive(name)))
    std::cout << "There is no archive " << HistoryArchive(name).string() << "; nothing to restore\n";
  else
    std::cout << "Restored " << o.files << " record files into " << HistoryFolderOf(name).string()
              << " and removed " << HistoryArchive(name).string() << "\n";
  return ExitOk;
}

int Verify(const std::string& folder, const std::vector<std::string>& only) {
  CliHost::CatchInterrupt();
  CliHost host;
  // Without --data, the benchmarks are read from the Verification folder beside the program.
  const fs::path dir =
      folder.empty() ? fs::path(ExecutableDir()) / "Verification" : fs::path(Absolute(folder));
  const verify::Report report = verify::RunVerification(dir, ExecutableDir(), host, only);
  std::cout << verify::FormatReport(report) << std::flush;
  // The exit is ExitOk only when every benchmark in the report passed.
  return report.AllPassed() ? ExitOk : ExitProblems;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tavro1d - coupled water, vapour, heat and solute transport in a soil column"};
  app.set_version_flag("--version", std::string("tavro1d, case file format ") + CaseFileVersion);
  // Exactly one subcommand must be given.
  app.require_subcommand(1);

  std::vector<std::string> checkFiles;
  // A value of 0 means the default, the number of cores.
  int checkJobs = 0;
  auto* check = app.add_subcommand(
      "check", "Read a case and summarise it, with the files it names (several: a line each)");
  check->add_option("CASE", checkFiles, "case information files (.in)")->required();
  check->add_option("--jobs", checkJobs, "cases checked at once (default: the number of cores)")
      ->check(CLI::NonNegativeNumber);

  std::string upFrom, upTo;
  auto* upgrade = app.add_subcommand("upgrade", "Read a case of any format version and write the current format");
  upgrade->add_option("OLD", upFrom, "case file to read (.in)")->required();
  upgrade->add_option("NEW", upTo, "case file to write (.in)")->required();

  std::string curvesFile;
  auto* curves = app.add_subcommand(
      "curves", "Write the retention and conductivity data files of every layer's soil");
  curves->add_option("CASE", curvesFile, "case information file (.in)")->required();

#ifdef TAVRO_FIGURE_RENDER
  std::string figureIn, figureOut;
  auto* figure = app.add_subcommand("figure", "Draw a figure file (.kvx) into a PNG, SVG or PDF file");
  figure->add_option("KVX", figureIn, "figure file (.kvx)")->required();
  figure->add_option("OUT", figureOut, "picture to write (.png, .svg or .pdf)")->required();
#endif

  std::string figuresFile;
  auto* figures = app.add_subcommand(
      "figures", "Write the figure files (.kvx) of a case: profile, observations, property curves, plant");
  figures->add_option("CASE", figuresFile, "case information file (.in)")->required();
  std::string figuresLanguage;
  figures->add_option("--language", figuresLanguage,
                      "language file (TAVRO_1D.lng) whose figure texts and language code to use")
      ->check(CLI::ExistingFile);

  std::vector<std::string> runFiles;
  int runJobs = 0;
  ExperimentOptions x;
  std::uint64_t seed = 0;
  auto* run = app.add_subcommand(
      "run", "Run a prediction and write its result files beside the case (several: a line each)");
  run->add_option("CASE", runFiles, "case information files (.in)")->required();
  run->add_option("--jobs", runJobs, "cases run at once (default: the number of cores)")
      ->check(CLI::NonNegativeNumber);
  run->add_option("--seed", seed, "seed of the random numbers (default 0, printed)");
  int threads = 0;
  run->add_option("--threads", threads,
                  "model runs at once in an estimation (default: the number of cores)")
      ->check(CLI::NonNegativeNumber);
  run->add_flag("--experiment", x.on,
                "numerical experiment: step the bottom head and write hypothetical measurement files");
  // capture_default_str shows these defaults in the help text.
  run->add_option("--lowest-pbot", x.lowestPBot, "lowest (or highest) bottom head, cm")->capture_default_str();
  run->add_option("--change-criteria", x.chgCriteria, "bottom flux below which the head is changed, mm/d")->capture_default_str();
  run->add_option("--multistep", x.multistep, "0 two-stage, 1 multistep outflow, 2 neither")
      ->check(CLI::Range(0, 2))->capture_default_str();
  run->add_option("--outflow-error", x.steOutflow, "standard error added to outflow, cm");
  run->add_option("--evaporation-error", x.steEvap, "standard error added to evaporation, cm");
  run->add_option("--vwc-cv", x.cvVWC, "coefficient of variation of water contents");
  run->add_option("--psychro-cv", x.cvPsychro, "coefficient of variation of psychrometer heads");

  std::string convergeFile;
  ConvergeOptions converging;
  auto* converge = app.add_subcommand(
      "converge", "Run a prediction with its time step divided by each level, writing nothing, "
                  "and say whether its budgets and outputs have settled");
  converge->add_option("CASE", convergeFile, "case information file (.in)")->required();
  // Values are comma separated, e.g. --levels 1,4,16.
  converge->add_option("--levels", converging.levels,
                       "divisors of the maximum time increment, two or more (default 1,5,25)")
      ->delimiter(',');
  converge->add_flag("--grid", converging.grid,
                     "also halve the top and bottom space increments once more at each level");
  converge->add_option("--jobs", converging.jobs, "levels run at once (default: the number of cores)")
      ->check(CLI::NonNegativeNumber);
  converge->add_option("--seed", converging.seed, "seed of the random numbers (default 0)");

  std::string verifyFolder;
  std::vector<std::string> verifyOnly;
  auto* verifyCmd = app.add_subcommand(
      "verify", "Run the bundled benchmarks with known answers; exit 0 only when all pass");
  verifyCmd->add_option("--data", verifyFolder,
                        "folder of the benchmark cases (default: Verification beside the program)");
  verifyCmd->add_option("--only", verifyOnly, "run only these benchmarks")
      ->check(CLI::IsMember(verify::BenchmarkNames()));

  std::string historyAction, historyFile;
  auto* history = app.add_subcommand(
      "history", "keep: pack the case's record files into NAME_history.zip; restore: unpack them");
  history->add_option("ACTION", historyAction, "keep or restore")
      ->required()
      ->check(CLI::IsMember({"keep", "restore"}));
  history->add_option("CASE", historyFile, "case information file (.in)")->required();

  // The level list is checked after parsing and raised as a ValidationError, so a bad list is
  // reported and ends like any other usage error.
  try {
    app.parse(argc, argv);
    if (*converge)
      if (const std::string why = LevelsProblem(converging.levels); !why.empty())
        throw CLI::ValidationError("--levels", why);
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests end through app.exit with its own code.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the parse message, but the command returns ExitUsage instead of its code.
    app.exit(e);
    return ExitUsage;
  }

  try {
    if (*check) {
      // One file gets the detailed single-case output; several go through the batch with a line
      // each.
      if (checkFiles.size() == 1) return Check(checkFiles[0]);
      return Batch(checkFiles, checkJobs, CheckInBatch);
    }
    if (*upgrade) return Upgrade(upFrom, upTo);
    if (*curves) return Curves(curvesFile);
    if (*history) return HistoryCommand(historyAction, historyFile);
    if (*figures) return Figures(figuresFile, figuresLanguage);
#ifdef TAVRO_FIGURE_RENDER
    // argc and argv are passed on for the Qt application object.
    if (*figure) return FigureCommand(argc, argv, figureIn, figureOut);
#endif
    if (*verifyCmd) return Verify(verifyFolder, verifyOnly);
    if (*converge) return Converge(convergeFile, converging);
    if (*run) {
      // x.seed is set only when --seed was given, so it stays empty otherwise.
      if (run->count("--seed") > 0) x.seed = seed;
      if (runFiles.size() == 1) return Run(runFiles[0], x, threads);
      // x is captured by reference; it outlives Batch, which returns before main does.
      return Batch(runFiles, runJobs, [&x](const std::string& file, Host& stop) {
        return RunInBatch(file, x, stop);
      });
    }
  } catch (const std::exception& e) {
    std::cerr << "tavro1d: error: " << e.what() << "\n";
    return ExitProblems;
  }
  // This is reached only when no branch above returned.
  return ExitUsage;
}
