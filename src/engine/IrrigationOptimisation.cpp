/*
 * Finds the depth of one irrigation that maximises crop value minus water cost.
 * OptimiseIrrigationAmount checks the intensity and boundary type and gives a copy of the case a
 * single block of flux QL_top. It then runs a golden-section search in which each evaluation sets
 * the block's length with SetIrrigationAmount, runs a whole simulation without files and logs x,
 * CumTr and the value. A stopped run ends the search with no amount. Otherwise one recorded run at
 * the optimum follows, and then the log is written.
 */
#include "engine/IrrigationOptimisation.h"

#include <memory>

#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

void SetIrrigationAmount(Case& c, double x) {
  // The block lasts x / QL_top: x = 1 cm at 0.5 cm per time unit takes 2 time units.
  c.T_QL_top[3] = c.T_QL_top[2] + x / c.QL_top;
  c.T_QL_top[4] = c.T_QL_top[3];
}

IrrigationOptimum OptimiseIrrigationAmount(const Case& input, const TSoil& soil, Host& host) {
  if (!(input.QL_top > 0))
    throw EngineError("The irrigation intensity must be positive (now " +
                      FloatToStr(input.QL_top) + " cm per time unit).");
  if (input.U_BC_type != 3 && input.U_BC_type != 4)
    throw EngineError("The irrigation is applied as a surface-flux series: choose a variable "
                      "flux or the atmospheric upper boundary (type 3 or 4).");
  // The trials change the irrigation block of a copy; the case itself stays as given.
  const auto trial = std::make_unique<Case>(input);
  Case& c = *trial;
  c.T_QL_top[2] = c.T_QL_top[1];
  // The series reaches past the end of the run.
  c.T_QL_top[5] = c.T_end + 1;
  const double q[6] = {0, 0, c.QL_top, c.QL_top, 0, 0};
  for (int i = 0; i <= 5; ++i) c.QLtop[i] = q[i];
  c.Num_QLtop_Data = 5;

  IrrigationOptimum result;
  auto value = [&](double x, bool writeFiles) {
    SetIrrigationAmount(c, x);
    RunOptions options;
    options.writeFiles = writeFiles;
    const auto sim = TSimulator::Create(c, soil, host, options);
    result.lastRun = sim->Simulate();
    if (result.lastRun.stopped) result.stopped = true;
    const double cumTr = sim->CumTr;
    const double v = c.WUE * c.PCrop * cumTr - x * c.PWater;
    result.log.push_back(FloatToStr(x) + ", " + FloatToStr(cumTr) + ", " + FloatToStr(v));
    return v;
  };

  double a = 0, b = 2.0;
  // The two end points are run only for the log; their values are not used.
  value(a, false);
  value(b, false);
  double x1 = a + 0.382 * (b - a), x2 = a + 0.618 * (b - a);
  double f1 = value(x1, false), f2 = value(x2, false);
  // Each pass keeps 0.618 of the interval, so 2 cm falls below 0.1 cm after 7 passes.
  while (b - a >= 0.1 && !result.stopped) {
    // A lower value at x1 puts the maximum to the right of x1, so the left part is dropped.
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + 0.618 * (b - a);
      f2 = value(x2, false);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = a + 0.382 * (b - a);
      f1 = value(x1, false);
    }
  }
  if (result.stopped) return result;
  c.AllowRecord = 1;  // the run at the optimum leaves its result files
  result.amount = (a + b) / 2;
  value(result.amount, true);
  WriteFileAtomic(c.CaseName + "_Irg.csv", JoinLines(result.log));
  return result;
}

}  // namespace tavro
