#include "engine/IrrigationOptimisation.h"

#include <memory>

#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

void SetIrrigationAmount(Case& c, double x) {
  c.T_QL_top[3] = c.T_QL_top[2] + x / c.QL_top;
  c.T_QL_top[4] = c.T_QL_top[3];
}

IrrigationOptimum OptimiseIrrigationAmount(Case& c, TSoil& soil, Host& host) {
  if (!(c.QL_top > 0))
    throw EngineError("The irrigation intensity must be positive (now " + FloatToStr(c.QL_top) +
                      " cm per time unit).");
  if (c.U_BC_type != 3 && c.U_BC_type != 4)
    throw EngineError("The irrigation is applied as a surface-flux series: choose a variable "
                      "flux or the atmospheric upper boundary (type 3 or 4).");
  c.T_QL_top[2] = c.T_QL_top[1];
  c.T_QL_top[5] = c.T_end + 1;
  const double q[6] = {0, 0, c.QL_top, c.QL_top, 0, 0};
  for (int i = 0; i <= 5; ++i) c.QLtop[i] = q[i];
  c.Num_QLtop_Data = 5;

  IrrigationOptimum result;
  auto value = [&](double x) {
    SetIrrigationAmount(c, x);
    const auto sim = std::make_unique<TSimulator>(c, soil, host);  // large: not on the stack
    result.lastRun = sim->Simulate();
    if (result.lastRun.stopped) result.stopped = true;
    const double cumTr = sim->CumTr;
    const double v = c.WUE * c.PCrop * cumTr - x * c.PWater;
    result.log.push_back(FloatToStr(x) + ", " + FloatToStr(cumTr) + ", " + FloatToStr(v));
    return v;
  };

  const std::int8_t allowRecord = c.AllowRecord;
  c.AllowRecord = 0;
  double a = 0, b = 2.0;
  value(a);
  value(b);
  double x1 = a + 0.382 * (b - a), x2 = a + 0.618 * (b - a);
  double f1 = value(x1), f2 = value(x2);
  while (b - a >= 0.1 && !result.stopped) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + 0.618 * (b - a);
      f2 = value(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = a + 0.382 * (b - a);
      f1 = value(x1);
    }
  }
  c.AllowRecord = allowRecord == 0 ? 0 : 1;
  if (result.stopped) return result;
  c.AllowRecord = 1;
  result.amount = (a + b) / 2;
  value(result.amount);
  WriteFileAtomic(c.CaseName + "_Irg.csv", JoinLines(result.log));
  return result;
}

}  // namespace tavro
