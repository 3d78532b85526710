// Water vapour: isothermal flow down the gradient of total head and thermal flow down the
// gradient of saturated vapour density (with the enhancement factor).
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/Power.h"

namespace tavro {

double TSimulator::EnhancementFactor(double s, int l) {
  return EnTable[l].At(s, [&](double x) {
    return soil_.Aen[l] + soil_.Ben[l] * x -
           (soil_.Aen[l] - 1) * std::exp(-soil_.Cen[l] * std::pow(x, soil_.Een[l]));
  });
}

void TSimulator::CalculateVaporMovement(int n) {
  const auto& DZ = c_.DZ;
  const bool salt = c_.Solute;  // without salt the osmotic head is -0 cm, and PW is P
  for (int i = 1; i <= n; ++i) {
    const double ci = C[i];
    PW[i] = salt ? P[i] + -10.2 * 8.314 * (NumIon * ci / MWeight) *
                              (A_OC * ci * ci + B_OC * ci + C_OC) * T[i]
                 : P[i];
    // A node whose head and temperature did not change keeps its humidity.
    if (PW[i] != RHMemo[i].pw || T[i] != RHMemo[i].t) {
      RH[i] = PW[i] >= -10000 ? std::exp(PW[i] / (4697 * T[i])) : 1 + PW[i] / (4697 * T[i]);
      RHMemo[i] = {PW[i], T[i]};
    }
    if (c_.Heat || Time_ == 0) CVSat[i] = 0.0020093 + 2.704e-8 * T[i] * T[i] - 1.4722e-5 * T[i];
    CV[i] = RH[i] * CVSat[i];
  }
  // The temperature factor (T / 273.2 K)^1.75 only changes when heat moves; its powers are
  // taken together.
  if (c_.Heat || Time_ == 0) {
    for (int i = 1; i <= n; ++i) DVTemperature[i] = T[i] / 273.2;
    PowEach(n, &DVTemperature[1], 1.75, &DVTemperature[1]);
  }
  // Every node 1..n, since the face average at face n-1 reads node n.
  for (int i = 1; i <= n; ++i) {
    const int l = c_.L[i];
    const double wsat = soil_.Wsat[l];
    EN[i] = c_.Heat ? EnhancementFactor(static_cast<float>(std::max(0.0, W[i] / wsat)), l) : 1.0;
    DV[i] = 0.66 * (wsat - W[i]) * 0.229 * c_.T_unit * DVTemperature[i];
    if (wsat > 0.85 && c_.Z[i] < 0.2) DV[i] *= 2;
    if (c_.Mode == 2 && c_.IPET_type == 3 && Time_ > c_.T_slicing &&
        std::fabs(c_.Z[i] - c_.Z_slice) < 0.05)
      DV[i] = 0;
  }
  // Without heat the enhancement factor is 1 at every node, and so exactly at every face.
  auto faceFluxes = [&](auto enhanced) {
    for (int i = 1; i <= n - 1; ++i) {
      const double a = DZ[i], b = DZ[i + 1];
      auto face = [&](const NodeArray& f) { return (a * f[i + 1] + f[i] * b) / (a + b); };
      QV[i] = -face(DV) *
              ((PW[i + 1] - PW[i]) * face(CV) / (4712 * TB[i]) +
               face(RH) * (enhanced ? face(EN) : 1.0) * (CVSat[i + 1] - CVSat[i])) /
              (grid.Z_C[i + 1] - grid.Z_C[i]);
    }
  };
  if (c_.Heat)
    faceFluxes(std::true_type{});
  else
    faceFluxes(std::false_type{});
  QV[n] = 0;
  for (int i = 1; i <= n; ++i) SW[i] = -(QV[i] - QV[i - 1]) / DZ[i];
}

}  // namespace tavro
