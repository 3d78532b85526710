// Boundary conditions of the water step: surface input, ghost node below the column,
// bottom conductance and the seepage face.
#include <cmath>

#include "engine/SeriesInterpolation.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"

namespace tavro {

void TSimulator::SurfaceFlux() {
  switch (c_.U_BC_type) {
    case 1: Q_irg = c_.QL_top; break;
    case 2: Q_irg = P[1] <= c_.HPond ? 1.05 * QL[1] : 0.95 * QL[1]; break;
    case 3:
    case 4:
      if (QLtopFromFile_ || c_.Mode == 3)
        Q_irg = InterpolateSeries(c_.T_QL_top, c_.QLtop, c_.Num_QLtop_Data, QLtop_Done, Time_, Q_irg);
      break;
    default: break;
  }
}

void TSimulator::AutomaticIrrigation() {
  if (c_.U_BC_type == 4) Q_irg = 0;
  const int obs = c_.ObsPtIrg;
  if (Time_ < c_.T_QL_top[2]) {
    Q_irg = c_.QL_top;
  } else if (c_.Counter > 1 && obs >= 1 && obs <= MaxObs &&
             c_.WTime[obs][c_.Counter - 1] < c_.CriticalValue && Time_ > c_.T_QL_top[1]) {
    c_.T_QL_top[2] = Time_ + c_.AutoIrgDepth / c_.QL_top;
    c_.T_QL_top[1] = c_.T_QL_top[2] + 43200.0 / c_.T_unit;  // half a day later
    Q_irg = 0;
  } else {
    if (c_.U_BC_type == 3) QLtop_Done = 3;  // file data start there
    c_.T_QL_top[2] = -1e6;
  }
}

void TSimulator::SurfaceInput() {
  SurfaceInputBlocked = c_.TAir <= static_cast<float>(AbsoluteZero) || WStorage_in_Snow != 0;
  QL[0] = SurfaceInputBlocked ? 0 : Q_rain + Q_irg;
  // Ponded water is recorded once the length of the step is settled.
  PondingRate = P[1] > 0 && c_.U_BC_type != 2 && (c_.HPond > 0 || QL[0] > 0) ? QL[0] - QL[1] : 0;
  SW[1] += QL[0] / c_.DZ[1];
}

void TSimulator::GhostWaterContent() {
  const int g = N + 1;
  W[g] = soil_.Water_Content(P[g], T[g], Wsat_A[g], Zeta_A[g], Wr_A[g], c_.NumLayer, Drying[g]);
}

bool TSimulator::LowerBoundary() {
  const int n = N;
  switch (c_.L_BC_type) {
    case 1: P[n + 1] = c_.P_bot + c_.DZ[n] / 2; break;
    case 2: P[n + 1] = P[n]; break;
    case 4:
      P[n + 1] = InterpolateSeries(c_.T_P_bot, c_.PBot, c_.NumPBotData, PBot_Done, Time_, P[n + 1]);
      break;
    case 5: {
      if (c_.T_outflow[1] == 0 && Outflow_Done == 1) Outflow_Done = 2;
      int k = Outflow_Done;
      while (c_.T_outflow[k] < Time_ && k < c_.NumOutflowData_for_DP) ++k;
      Outflow_Done = k;
      const double dt = c_.T_outflow[k] - c_.T_outflow[k - 1];
      const double rate = dt != 0 ? (c_.CumOutflow[k] - c_.CumOutflow[k - 1]) / dt : 0;
      if (P[n] <= -10000) {
        summary_.failure = "the bottom node became drier than -10000 cm under the prescribed outflow";
        return false;
      }
      QL[n] = rate;
      SW[n] -= QL[n] / c_.DZ[n];
      P[n + 1] = P[n];
      break;
    }
    default: break;
  }
  GhostWaterContent();
  return true;
}

void TSimulator::BottomConductance() {
  const int n = N;
  const int lb = c_.L_BC_type;
  if (lb == 3 || lb == 5) K[n] = 0;
  if ((lb == 1 || lb == 4) && c_.HC_filter > 0 &&
      !(c_.Mode == 2 && c_.IPET_type == 2 && c_.UseOutflowForK != 1 && lb == 4))
    K[n] = c_.T_unit * c_.HC_filter * c_.DZ[n];
  if ((c_.NumExp == 1 || c_.IPET_type == 1) && Time_ >= c_.T_evaporation[1] && c_.Multistep != 1)
    K[n] = 0;
}

// The face is closed while node N is below the head at which water at rest reaches P_bot
// (cm) at the bottom face. Open, the bottom face holds P_bot, half a cell below node N, so
// that the outflow rises from 0 at that threshold; the ghost node, one node distance below,
// carries the face's conductance over half a cell, and its head gives the same gravity term.
void TSimulator::SeepageFace() {
  const int n = N;
  const double half = c_.DZ[n] / 2;
  if (P[n] <= c_.P_bot - Gravity * RHO[n] * half) {
    K[n] = 0;
    P[n + 1] = P[n];
  } else {
    const double distance = (c_.Z[n + 1] - c_.Z[n - 1]) / 2;
    K[n] *= distance / half;
    P[n + 1] = c_.P_bot + Gravity * RHO[n] * (distance - half);
  }
}

}  // namespace tavro
