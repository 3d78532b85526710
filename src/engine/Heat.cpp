// Heat: conduction, advection with the liquid flux (upwind), latent heat of the vapour
// divergence and of freezing, heat removed with root uptake. Solved for the heat content
// H = C T (J/cm3); C in J cm-3 K-1, conductivity in J cm-1 K-1 per time unit.
#include <algorithm>
#include <cmath>

#include "engine/Simulator.h"
#include "materials/Soil.h"

namespace tavro {

double TSimulator::ThermalConductivity(double s, int l) {
  return KHTable[l].At(s, [&](double x) {
    return c_.T_unit * (soil_.Akh[l] + soil_.Bkh[l] * x -
                        (soil_.Akh[l] - soil_.Dkh[l]) *
                            std::exp(-soil_.Ckh[l] * std::pow(x, soil_.Ekh[l])));
  });
}

void TSimulator::CalculateHeatMovement() {
  HeatRows();
  Eliminate(Shared());
  BackSubstitute(Shared(), [&](int i, double h) { HeatSolved(i, h); });
  HeatBudget();
}

void TSimulator::HeatRows() {
  const int n = N;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  const auto& L = c_.L;

  for (int i = 1; i <= n + 1; ++i) {
    const double wsat = soil_.Wsat[L[i]];
    CHNew[i] = 2.0 * WIce[i] + 4.18 * W[i] + 2.13 * (1 - wsat);
    const double s = static_cast<float>(std::max(0.0, (WIce[i] + WIce[i + 1] + WB[i]) / wsat));
    KH[i] = ThermalConductivity(s, L[i]);
  }
  const bool zeroGradient = c_.H_L_BC_type == 2;
  if (zeroGradient) {
    KH[n] = 0;
    T[n + 1] = T[n];  // the ghost node follows the bottom node in every term
  }
  QH[n] = LHF * QL[n] - KH[n] * (T[n + 1] - T[n]) / ((Z[n + 1] - Z[n - 1]) / 2) +
          4.18 * QL[n] * (PI[n] * T[n] + (1 - PI[n]) * T[n + 1]);

  for (int i = 1; i <= n; ++i) {
    SWI[i] = 0;
    IceFormed[i] = 0;
    if (!(T[i] < 278.0)) continue;
    const double tf = AbsoluteZero + KFPD * PW[i];
    const bool freezes = T[i] < tf && W[i] > 0.01;
    const bool thaws = T[i] > tf && WIce[i] > 0;
    if (!freezes && !thaws) continue;
    SWI[i] = 0.001 * (tf - T[i]);
    // Near saturation there is no room to freeze; thawing goes on.
    if (SWI[i] > 0 && W[i] + WIce[i] > soil_.Wsat[L[i]] - 0.02) SWI[i] = 0;
    const double before = WIce[i];
    if (DT * SWI[i] + WIce[i] < 0) {
      SWI[i] = -WIce[i] / DT;
      WIce[i] = 0;
    } else {
      if (W[i] - DT * SWI[i] < 0.01) SWI[i] = (W[i] - 0.01) / DT;
      WIce[i] += DT * SWI[i];
    }
    IceFormed[i] = WIce[i] - before;
  }

  for (int i = 1; i <= n; ++i) {
    LH[i] = 4.18 * (597 - 0.6 * (T[i] - AbsoluteZero));
    SH[i] = LHF * SWI[i] - (QV[i] - QV[i - 1]) * LH[i] / DZ[i] - 4.18 * Swr[i] * T[i];
  }
  if (c_.ABC_type == 1) SurfacePull();
  SH[1] += QH[0] / DZ[1];
  for (int i = 0; i <= n; ++i) PI[i] = QL[i] > 0 ? 1 : 0;
  CH[0] = CH[1];
  CH[n + 1] = CHNew[n + 1];
  H[0] = 0;  // surface input enters only through QH[0]
  H[n + 1] = (zeroGradient ? T[n] : c_.TBot) * CHNew[n + 1];

  // Row 1 reads H[0] = 0: nothing is conducted or carried across the surface node.
  // Conductance of the face below each node (J/cm2/K per time unit).
  auto& g = FaceConductance;
  for (int i = 0; i <= n; ++i) g[i] = 2 * KH[i] / (Z[i + 1] - Z[i - 1]);
  for (int i = 1; i <= n; ++i) {
    const double gm = g[i - 1], gp = g[i];
    const double ai = gp + 4.18 * QL[i] * PI[i];
    const double ci = gp - 4.18 * QL[i] * (1 - PI[i]);
    const double bi = 4.18 * QL[i] * PI[i] + gm + gp - 4.18 * QL[i - 1] * (1 - PI[i - 1]);
    const double am = gm + 4.18 * QL[i - 1] * PI[i - 1];
    ATH[i + 1] = 0.6 * ai / (CHNew[i] * DZ[i + 1]);
    BTH[i] = -0.6 * bi / (DZ[i] * CHNew[i]) - 1 / DT;
    CTH[i] = 0.6 * ci / (DZ[i] * CHNew[i + 1]);
    DTH[i] = (0.4 * bi / (DZ[i] * CH[i]) - 1 / DT) * H[i] - 0.4 * am / (DZ[i] * CH[i - 1]) * H[i - 1] -
             0.4 * ci / (DZ[i] * CH[i + 1]) * H[i + 1] - SH[i];
  }
  // The ghost node is known: the bottom temperature, or under a zero gradient node N's own
  // temperature, so that upward flow brings no foreign heat.
  DTH[n] -= CTH[n] * H[n + 1];
}

// Without an energy balance the surface node is pulled towards the initial temperature at a
// rate of 200 per time unit. Taken as the exact relaxation over the step, the pull never
// carries the node past that temperature, however long the step; for short steps it is
// 200 (TIni - T1) C1 DZ1 (J/cm2 per time unit), and the budget counts the flux applied.
void TSimulator::SurfacePull() {
  const double rate = -std::expm1(-200 * DT) / DT;
  QH[0] = rate * (c_.TIni - T[1]) * CH[1] * c_.DZ[1];
}

void TSimulator::HeatBudget() {
  const int n = N;
  const auto& DZ = c_.DZ;
  const bool zeroGradient = c_.H_L_BC_type == 2;
  if (zeroGradient) T[n + 1] = T[n];
  for (int i = 1; i <= n; ++i)
    TB[i] = (DZ[i] * T[i + 1] + T[i] * DZ[i + 1]) / (DZ[i] + DZ[i + 1]);
  TB[0] = TB[1];

  E_Storage = 0;
  for (int i = 1; i <= n; ++i) E_Storage += (LHF * W[i] + H[i]) * DZ[i];
  TotalLoss = 0;
  for (int i = 1; i <= n; ++i) CumSHT += -4.18 * Swr[i] * T[i] * DZ[i] * DT;
  CumSHT += (QH[0] - 4.18 * QV[0] * T[1] - 4.18 * QL[0] * (c_.TAir - 1)) * DT;
  CumLHT += LH[1] * QV[0] * DT;
  CumHLB += DT * QH[n];
  CumHLS += DT * TotalLoss;
  CumCHL += ((QV[0] + QL[0] - Tr) * LHF + 4.18 * QL[0] * (c_.TAir - 1) + 4.18 * QV[0] * T[1]) * DT;
  ECumRError = std::fabs((E_Storage - E_Storage_Ini) - (CumLHT + CumSHT + CumCHL - CumHLB - CumHLS)) /
               E_Storage_Ini;
}

}  // namespace tavro
