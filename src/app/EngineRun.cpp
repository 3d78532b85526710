#include "app/EngineRun.h"

#include <memory>

#include "case/CheckCase.h"
#include "engine/IrrigationOptimisation.h"
#include "engine/Simulator.h"
#include "estimation/ParamEstimator.h"
#include "materials/SoilPlantFiles.h"
#include "results/Figure.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {
// A layer of the window's soil is taken when it holds the soil the case names; any other
// layer is read from its file.
void TakeSoils(const Case& c, const TSoil* windowSoil, SoilPlantFiles& materials, Host& host) {
  if (windowSoil) {
    materials.soil() = *windowSoil;
    materials.soil().TakeCaseSettings(c);
    // Tables are rebuilt from the parameters, as after reading the files.
    materials.soil().Prepared.fill(false);
  }
  for (int i = 1; i <= c.NumLayer; ++i)
    if (!windowSoil || c.SoilName[i].empty() || windowSoil->SoilName[i] != c.SoilName[i])
      materials.LoadSoil(i, c, host);
}
}  // namespace

RunResult RunWithEngine(const Case& c, Host& host, const TSoil* windowSoil) {
  // The run has its own soil, so that the window's copy stays untouched meanwhile.
  SoilPlantFiles materials;
  if (c.Water || c.Mode == 2)  // a solute-only case names no soil
    TakeSoils(c, windowSoil, materials, host);
  RefuseCaseProblems(CheckCase(c, materials.soil()));  // the soil as read now
  auto* display = dynamic_cast<RunDisplay*>(&host);
  if (display && c.Water && c.Mode != 2) {
    // Field capacity for the report: θ of layer 1 at K = 1e-6 cm/s.
    try {
      display->fieldCapacity(materials.soil().Water_Content_at_given_K(1e-6 * c.T_unit, 1));
    } catch (const std::exception&) {
    }
  }
  if (c.Mode == 2) {
    EstimatorOptions options;  // asks before saving after Esc
    if (display) {
      options.notice = [display](const std::string& text) { display->status(text); };
      options.showSoil = [display](int stage, const TSoil& fitted) {
        return display->showFittedSoil(stage, fitted);
      };
      options.progress = [display](const EstimationStep& s) {
        display->status("Inverse estimation, stage " + std::to_string(s.stage) + ": " +
                        std::to_string(s.runs) + " model runs, objective " +
                        FormatFloat("0.000000000", s.chi2) + ", lambda " + FloatToStr(s.lambda) +
                        "   Press [ESC] to stop.");
        // Measured against simulated, and the curves; a trial that failed shows nothing.
        if (s.run && !s.run->Summary().nonFinite) display->finalState(*s.run);
      };
    }
    TParamEstimator estimator(c, materials.soil(), host, options);
    const EstimationOutcome e = estimator.Create();
    if (display && e.recorded) display->finalState(*e.recorded);
    if (e.stopped) return {false, "The estimation was stopped."};
    if (!e.failure.empty()) return {false, "The estimation ended early: " + e.failure};
    host.message("The parameters are fitted (" + std::to_string(e.runs) +
                 " model runs); the course and the results are in " + c.CaseName +
                 "_IPE.csv, the run with the fitted parameters in the result files.");
    return {true, {}};
  }
  if (c.Mode == 3) {
    const IrrigationOptimum best = OptimiseIrrigationAmount(c, materials.soil(), host);
    if (best.stopped) return {false, "The optimisation was stopped."};
    if (!best.lastRun.failure.empty())
      return {false, "The run at the best irrigation amount, " + FormatFloat("0.000", best.amount) +
                         " cm, ended early: " + best.lastRun.failure};
    host.message("The best irrigation amount is " + FormatFloat("0.000", best.amount) +
                 " cm; every evaluation is listed in " + c.CaseName + "_Irg.csv.");
    return {true, {}};
  }
  // The engine state is large: keep it off the worker thread's stack.
  const auto simulator = TSimulator::Create(c, materials.soil(), host);
  TSimulator& sim = *simulator;
  const RunSummary r = sim.Simulate();
  if (display) display->finalState(sim);
  const std::string at = TimeText(sim.Time_, c.SMHD);
  if (r.stopped) return {false, "The run was stopped at time " + at + "."};
  if (!r.failure.empty()) return {false, "The run ended early at time " + at + ": " + r.failure};
  return {true, {}};
}

}  // namespace tavro
