#include "app/EngineRun.h"

#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"
#include "util/NumberFormat.h"

namespace tavro {

RunResult RunWithEngine(Case& c, Host& host) {
  if (c.Mode != 1)
    return {false,
            "Only predictions can be run in this version of TAVRO_1D; the inverse "
            "parameter estimation and the optimisation of the irrigation amount are "
            "not built yet."};
  // The run has its own soil, so that the window's copy stays untouched meanwhile.
  SoilPlantFiles materials;
  for (int i = 1; i <= c.NumLayer; ++i) materials.LoadSoil(i, c, host);
  TSimulator sim(c, materials.soil(), host);
  const RunSummary r = sim.Simulate();
  const std::string at = FloatToStr(sim.Time_) + " " + c.SMHD;
  if (r.stopped) return {false, "The run was stopped at time " + at + "."};
  if (!r.failure.empty()) return {false, "The run ended early at time " + at + ": " + r.failure};
  return {true, {}};
}

}  // namespace tavro
