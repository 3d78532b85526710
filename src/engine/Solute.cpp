// Solute: one salt moving by convection and dispersion, taken up by roots, crystallising
// above its solubility and dissolving again.
#include <algorithm>
#include <cmath>

#include "engine/SeriesInterpolation.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"

namespace tavro {


double TSimulator::TortuosityFactor(double s, int l) {
  return DrTable[l].At(s, [&](double x) {
    const double ws = soil_.Wsat[l];
    return soil_.A_Tau[l] *
               (1 - std::exp(-std::pow((x + 0.001) * soil_.B_Tau[l] * ws, soil_.C_Tau[l]))) +
           soil_.D_Tau[l] * x * ws;
  });
}

void TSimulator::SoluteCoefficients() {
  const int n = N;
  const auto& Z = c_.Z;
  VMax = 0;
  for (int i = 1; i <= n; ++i) {
    const int l = c_.L[i];
    if (!c_.Water && c_.Mode != 2) {
      DM[i] = c_.Ds;
      V[i] = c_.Q_irg / 0.3;
    } else {
      V[i] = QL[i] / WB[i];
      DI[i] = TortuosityFactor(static_cast<float>(std::max(0.0, WB[i]) / soil_.Wsat[l]), l) * DIW0;
      double lambda = soil_.Dispersivity[l];
      if (c_.CDE_surface_modification && Z[i] < 2.0) lambda /= 2;
      DM[i] = std::fabs(V[i]) * lambda;
    }
    VMax = std::max(VMax, std::fabs(V[i]));
    const double d = (Z[i + 1] - Z[i - 1]) / 2;
    // The numerical dispersion of the upwind, weighted scheme is taken off in advance.
    DC[i] = DI[i] + DM[i] - std::fabs(V[i]) * d / 2 -
            (WB[i] - WBOld[i]) * V[i] * V[i] * DT / (8 * WB[i]);
    if (c_.CRWM == 0 && DC[i] < 0) DC[i] = 1e-6;
    WBOld[i] = WB[i];
  }
}

void TSimulator::CalculateSoluteMovement() {
  if (!SoluteBeforeTransport()) return;
  if (c_.CRWM == 1) {
    SoluteRandomWalk();
  } else {
    SoluteRows(Shared());
    Eliminate(Shared());
    BackSubstitute(Shared(), [&](int i, double c) { SoluteSolved(i, c); });
    SoluteAfterCDE();
  }
  SoluteBudget();
}

// Salt and heat in one step: their systems are solved side by side.
void TSimulator::CalculateSoluteAndHeatMovement() {
  SoluteBeforeTransport();  // true without particles
  SoluteRows(Beside());
  HeatRows();
  EliminateBoth(Shared(), Beside());
  BackSubstituteBoth(
      Shared(), [&](int i, double h) { HeatSolved(i, h); }, Beside(),
      [&](int i, double c) { SoluteSolved(i, c); });
  SoluteAfterCDE();
  SoluteBudget();
  HeatBudget();
}

bool TSimulator::SoluteBeforeTransport() {
  const int n = N;
  const bool walk = c_.CRWM == 1;
  if (walk) {
    if (!c_.Water) QL[0] = QL[n] = Q_irg;
    const double d = (c_.Z[n + 1] - c_.Z[n - 1]) / 2;
    QS[n] = QL[n] <= 0 ? QL[n] * C[n + 1] : C[n] * QL[n] - WB[n] * DM[n] * (C[n + 1] - C[n]) / d;
    QS[0] = QL[0] > 0 ? c_.C_irg * Q_irg : 0;
    if (!RecordingCall) {
      Cum_qs_bot += DT * QS[n];
      Cum_qs_top += DT * QS[0];
    }
    RecordingCall = false;
    DT_CRWM = Time_ - Time_CRWM;
    if (DT_CRWM < DT_CRWM_Next) return false;  // particles move once enough time has passed
    Time_CRWM = Time_;
  }
  if (c_.S_U_BC_type == 2)
    c_.C_irg = InterpolateSeries(c_.T_C_irg, c_.CIrg, c_.NumCIrgData, CIrg_Done, Time_, c_.C_irg);
  // Salt enters only with water (rain carries none).
  QS[0] = SurfaceInputBlocked ? 0 : c_.C_irg * Q_irg;
  if (c_.S_L_BC_type == 2)
    c_.C_bot = InterpolateSeries(c_.T_C_bot, c_.CBot, c_.NumCBotData, CBot_Done, Time_, c_.C_bot);
  C[n + 1] = c_.S_L_BC_type == 3 ? C[n] : c_.C_bot;

  WB[0] = W[1];
  WB[n + 1] = W[n];
  TB[0] = TB[1];
  QL[n + 1] = QL[n];
  // Without water flow the coefficients never change: once per run is enough.
  if (c_.Water || !SoluteCoefficientsReady) {
    SoluteCoefficients();
    SoluteCoefficientsReady = true;
  }
  return true;
}

void TSimulator::SoluteBudget() {
  const int n = N;
  const bool walk = c_.CRWM == 1;
  S_Storage = 0;
  for (int i = 1; i <= n; ++i) S_Storage += c_.DZ[i] * M[i];
  if (!walk) {
    Cum_qs_bot += DT * QS[n];
    Cum_qs_top += DT * QS[0];
  }
  const double b = std::max(std::fabs(Cum_qs_bot), std::max(S_Storage, S_Storage_Ini));
  SCumRError = b > 0 ? std::fabs((S_Storage - S_Storage_Ini) -
                                 (Cum_qs_top - Cum_qs_bot - Cum_S_Uptake)) / b
                     : 0;
}

// Convection (upwind by the flux direction PI) and dispersion, weighted 0.6 new / 0.4 old.
void TSimulator::SoluteRows(System s) {
  const int n = N;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  const double capacity = c_.T_unit * c_.Alpha_crys;
  for (int i = 1; i <= n; ++i) {
    if (c_.Alpha_crys >= 0.01 || CRYSTL[i] <= 0 || !c_.Water) {
      SS[i] = -c_.KPU * C[i] * Swr[i];
      Cum_S_Uptake -= DZ[i] * SS[i] * DT;
    } else {
      // Slow kinetics: crystals dissolve with the undersaturation, never more than exist.
      SS[i] = std::min((CMax - C[i]) * capacity * W[i], CRYSTL[i] / DT);
      CRYSTL[i] -= DT * SS[i];
    }
  }
  SS[1] += QS[0] / DZ[1];
  for (int i = 0; i <= n; ++i) PI[i] = QL[i] > 0 ? 1 : 0;

  // Dispersive conductance of the face below each node.
  auto& e = FaceConductance;
  for (int i = 0; i <= n; ++i) e[i] = 2 * WB[i] * DC[i] / (Z[i + 1] - Z[i - 1]);
  for (int i = 1; i <= n; ++i) {
    const double em = e[i - 1], ep = e[i];
    const double a = (PI[i - 1] * QL[i - 1] + em) / DZ[i];
    const double b = (PI[i] * QL[i] + em + ep - (1 - PI[i - 1]) * QL[i - 1]) / DZ[i];
    const double cc = (ep - (1 - PI[i]) * QL[i]) / DZ[i];
    s.a[i] = 0.6 * a;
    s.b[i] = -0.6 * b - W[i] / DT;
    s.c[i] = 0.6 * cc;
    s.d[i] = (0.4 * b - WOldS[i] / DT) * C[i] - 0.4 * a * C[i - 1] - 0.4 * cc * C[i + 1] - SS[i];
  }
  s.d[n] -= s.c[n] * C[n + 1];
}

void TSimulator::SoluteAfterCDE() {
  const int n = N;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  Crystal = 0;
  for (int i = 1; i <= n; ++i) Crystal += DZ[i] * CRYSTL[i];
  const double d = (Z[n + 1] - Z[n - 1]) / 2;
  QS[n] = (QL[n] <= 0 ? QL[n] * C[n + 1] : C[n] * QL[n]) - WB[n] * DC[n] * (C[n + 1] - C[n]) / d;
}

}  // namespace tavro
