// Optimisation of the amount of one irrigation: the depth x (cm) that maximises
// WUE * PCrop * CumTr - x * PWater, found by golden-section search over repeated runs.
#pragma once

#include <string>
#include <vector>

#include "engine/Simulator.h"

namespace tavro {

struct IrrigationOptimum {
  double amount = 0;              // cm
  std::vector<std::string> log;   // one line per evaluation: x, CumTr, value
  RunSummary lastRun;             // the final, recorded run
  bool stopped = false;
};

// Prepares the surface-flux series (one block of intensity QL_top from T_QL_top[1]),
// searches [0, 2] cm to 0.1 cm on a copy of the case, runs once more at the optimum with recording on, and writes
// CaseName + "_Irg.csv". Throws EngineError when the case cannot run.
IrrigationOptimum OptimiseIrrigationAmount(const Case& c, const TSoil& soil, Host& host);

// Sets the end of the irrigation block for an amount x (cm).
void SetIrrigationAmount(Case& c, double x);

}  // namespace tavro
