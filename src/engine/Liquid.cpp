// Liquid water: the finite-volume form of Richards' equation, one time step.
#include <algorithm>
#include <cmath>

#include "engine/Simulator.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"
#include "util/Power.h"

namespace tavro {

void TSimulator::SetScanningCurve(int l, int i, bool towardDrying) {
  const double ws = soil_.Wsat[l], wr = soil_.Wr[l], zeta = soil_.Zeta[l];
  if (towardDrying) {
    if (P[i] < 0) {
      const double wd = soil_.Water_Content(P[i], T[i], ws, zeta, wr, l, true);
      Wsat_A[i] = wr + (ws - wr) * (W[i] - wr) / (wd - wr);
    } else {
      Wsat_A[i] = ws;
    }
    Zeta_A[i] = zeta;
    Wr_A[i] = wr;
  } else {
    Zeta_A[i] = zeta;
    if (P[i] < 0) {
      const double ww = soil_.Water_Content(P[i], T[i], ws, zeta, wr, l, false);
      const double s = (ww - wr) / (ws - wr);
      Wr_A[i] = (W[i] - s * ws) / (1 - s);
    } else {
      Wr_A[i] = wr;
    }
    Wsat_A[i] = ws;
  }
}

// Most nodes away from a front keep their water content from one iteration to the next, bit
// for bit: their conductivity is then the one already computed. The others are computed
// together. Temperature only changes between steps: its factor is kept as well.
void TSimulator::NodeConductivities(int last) {
  int count = 0;
  for (int i = 1; i <= last; ++i) {
    const double w = (WTent[i] + W[i]) / 2;
    if (w == KMemo[i].w) continue;
    KMemo[i].w = w;
    KBatchNode[count] = i;
    KBatchW[count] = w;
    KBatchLayer[count++] = c_.L[i];
  }
  soil_.IsothermalConductivities(count, KBatchW.data(), KBatchLayer.data(), KBatchK.data());
  for (int j = 0; j < count; ++j) KMemo[KBatchNode[j]].k = KBatchK[j];
  for (int i = 1; i <= last; ++i) {
    auto& m = KMemo[i];
    if (soil_.Mode == 2) {
      NodeK[i] = SaltFactor[i] * m.k;
      continue;
    }
    if (T[i] != m.t) {
      m.t = T[i];
      m.factor = soil_.ConductivityTemperatureFactor(T[i], c_.L[i]);
    }
    NodeK[i] = SaltFactor[i] * (m.k * m.factor);
  }
}

// Salt lowers the conductivity by 1 / (1 + 0.0029 (C / 10)^1.77) above C = 1 (C in g/l); the
// concentration stays put during the water step. The powers are taken together.
void TSimulator::SaltFactors(int last) {
  int count = 0;
  for (int i = 1; i <= last; ++i) {
    SaltFactor[i] = 1.0;
    if (C[i] <= 1) continue;
    KBatchNode[count] = i;
    KBatchW[count++] = 0.1 * C[i];
  }
  PowEach(count, KBatchW.data(), 1.77, KBatchK.data());
  for (int j = 0; j < count; ++j) SaltFactor[KBatchNode[j]] = 1 / (1 + 0.0029 * KBatchK[j]);
}

// The same for the retention curve of node i at head h (cm): its scanning curve, branch and
// temperature decide the value together with h.
bool TSimulator::RetentionKept(const RetentionMemo& m, int i, double h) const {
  return h == m.h && T[i] == m.t && Wsat_A[i] == m.ws && Zeta_A[i] == m.zeta &&
         Wr_A[i] == m.wr && Drying[i] == m.drying;
}

TSimulator::RetentionMemo TSimulator::RetentionKey(int i, double h, double value) const {
  return {h, T[i], Wsat_A[i], Zeta_A[i], Wr_A[i], Drying[i], value};
}

template <TSimulator::RetentionFunction f>
double TSimulator::NodeRetention(int i, double h, RetentionMemo& m) {
  if (!RetentionKept(m, i, h))
    m = RetentionKey(i, h, (soil_.*f)(h, T[i], Wsat_A[i], Zeta_A[i], Wr_A[i], c_.L[i], Drying[i]));
  return m.value;
}

double TSimulator::NodeCapacity(int i, double h) {
  return NodeRetention<&TSoil::Water_Capacity>(i, h, CapacityMemo[i]);
}

// Without heat the next capacity is asked at this same head and temperature (in the next
// iteration, or at the start of the next step), so it is worked out here with the shared
// logarithm and kept for then.
double TSimulator::NodeContent(int i, double h) {
  if (c_.Heat || c_.IterationScheme == 1)
    return NodeRetention<&TSoil::Water_Content>(i, h, ContentMemo[i]);
  return ContentAndCapacity(i, h);
}

// The water content, with the capacity at the same head kept for the next request.
double TSimulator::ContentAndCapacity(int i, double h) {
  RetentionMemo& m = ContentMemo[i];
  if (!RetentionKept(m, i, h)) {
    double content, capacity;
    soil_.Retention(h, T[i], Wsat_A[i], Zeta_A[i], Wr_A[i], c_.L[i], Drying[i], content,
                    capacity);
    m = RetentionKey(i, h, content);
    CapacityMemo[i] = RetentionKey(i, h, capacity);
  }
  return m.value;
}

bool TSimulator::CalculateLiquidFlow() {
  const int n = N;
  const auto& DZ = c_.DZ;
  const int scheme = c_.IterationScheme;

  // Uptake of the last step never lingers in the budgets.
  Tr = 0;
  for (int i = 1; i <= n; ++i) Swp[i] = Swr[i] = 0;
  if (TrP > 0 && !c_.PlantName.empty()) {
    for (int i = 1; i <= n; ++i) {
      if (!(NRD[i] > 0)) continue;
      Alpha_W[i] = P[i] >= ThresholdPotential
                       ? 1.0
                       : StressResponse(P[i], PW[i] - P[i], c_.PM50, c_.PO50, c_.PM_);
      Swp[i] = TrP * NRD[i];
      Swr[i] = Alpha_W[i] * Swp[i];
      SW[i] -= Swr[i];
      Tr += DZ[i] * Swr[i];
    }
  }
  // The ice formed by the last heat step (only that step forms ice) leaves the liquid water
  // exactly, whatever the step length then was.
  if (c_.Heat) IceSink(-1);

  SurfaceFlux();
  if (c_.ObsPtIrg > 0) AutomaticIrrigation();
  SurfaceInput();
  if (!LowerBoundary()) return false;
  if (c_.InterHyCon != 2) SaltFactors(n + 1);

  // An iteration that does not settle, or a node whose solution is refused (it keeps its
  // head, and the water the fluxes brought it is lost), leaves water unaccounted for: the
  // step is taken again, half as long, down to the shortest step. Every source of the step
  // is a rate but the ice, an amount. Schemes 0 and 1 make a fixed number of passes by
  // design: only their refusals shorten a step.
  bool converged = SolveHeads() || scheme != 2;
  while ((!converged || refused > 0) && DT / 2 >= DT_min) {
    if (c_.Heat) IceSink(+1);
    DT /= 2;
    if (c_.Heat) IceSink(-1);
    ++summary_.shortenedSteps;
    converged = SolveHeads() || scheme != 2;
  }
  summary_.refusedHeads += refused;
  if (!converged) ++summary_.unsettledSteps;
  if (Unsolvable()) return false;
  if (c_.Heat)
    for (int i = 1; i <= n; ++i) IceFormed[i] = 0;
  if (TrP > 0 && !c_.PlantName.empty()) {
    CumTr += DT * Tr;
    CumTrP += DT * TrP;
  }
  c_.HPond += PondingRate * DT;
  FinishWaterStep();
  return true;
}

// What the shortest step cannot solve, no step can: the run ends rather than lose water
// (or crawl on at 0.01 s).
bool TSimulator::Unsolvable() {
  if (refused == 0 && summary_.unsettledSteps <= MaxUnsettledSteps) return false;
  summary_.failure = refused > 0 ? std::string("node heads of the water step fall outside "
                                               "-1e10..100 cm")
                                 : "the water iteration did not converge in " +
                                       std::to_string(summary_.unsettledSteps) + " steps";
  summary_.failure += " even at the shortest time increment (0.01 s), at time " +
                      TimeText(Time_, TimeUnitLabel(c_.T_unit)) + "; no result files were written";
  summary_.nonFinite = true;  // a state the water step could not solve means nothing either
  return true;
}

void TSimulator::IceSink(int sign) {
  for (int i = 1; i <= N; ++i) SW[i] += sign * IceFormed[i] / DT;
}

// The heads of the step by the chosen scheme, from the heads at its start; true when the
// water contents of the last two passes agree within the iteration criterion.
bool TSimulator::SolveHeads() {
  const int n = N;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  const auto& L = c_.L;
  const int scheme = c_.IterationScheme;
  // Celia's scheme starts from the water content at the start's heads as the node now holds
  // them: a new temperature, or a node moved onto its main wetting curve, changes it without
  // a flux, and a first pass that converged at once would otherwise leave that change out
  // of the balance.
  const bool celia = scheme == 2;
  for (int i = 1; i <= n; ++i) {
    P[i] = POld[i];
    WTent[i] = celia ? ContentAndCapacity(i, P[i]) : W[i];  // the first pass's capacity too
  }
  WTent[n + 1] = W[n + 1];
  Iteration = scheme == 0 ? 20 : scheme == 1 ? 19 : 0;
  refused = 0;

  double maxDiffW = 0;
  do {
    ++Iteration;
    ++NumCalc;
    if (c_.InterHyCon != 2) NodeConductivities(n + 1);
    for (int i = 1; i <= n; ++i) {
      switch (c_.InterHyCon) {
        case 0:
          K[i] = 0.75 * std::min(NodeK[i], NodeK[i + 1]) + 0.25 * std::max(NodeK[i], NodeK[i + 1]);
          break;
        case 1: K[i] = std::sqrt(NodeK[i] * NodeK[i + 1]); break;
        default:
          K[i] = soil_.HydraulicConductivity((W[i] + W[i + 1] + WTent[i] + WTent[i + 1]) / 4, T[i],
                                             L[i]);
          break;
      }
      K[i] = std::min(K[i], soil_.Ksat[L[i]] * c_.T_unit);
    }
    // Without salt the density ratio stays 1 (cm/cm).
    for (int i = 1; c_.Solute && i <= n + 1; ++i) {
      if (C[i] <= 20) {
        RHO[i] = 1;
      } else {
        RHO[i] = 1 + 0.0006 * C[i];
        if (c_.S_type == 1) {
          const double cc = C[i] + C[i + 1];
          K[i] /= 1 + 0.000159 * cc + 15.2 * (0.0005 * cc) * (0.0005 * cc);
        }
      }
    }
    if (c_.Mode == 2 && c_.IPET_type == 3 && Time_ > c_.T_slicing)
      for (int i = 1; i <= n; ++i)
        if (std::fabs(Z[i] - c_.Z_slice) < 0.05) K[i] = 0;
    BottomConductance();
    if (c_.L_BC_type == 6) SeepageFace();
    GhostWaterContent();
    // The averaged-head scheme takes its capacities before the heads are reset; the others
    // take each node's capacity within its row, where it fills the wait on the divisions.
    const bool capacityInRow = scheme != 1;
    if (!capacityInRow) {
      for (int i = 1; i <= n; ++i) CW[i] = NodeCapacity(i, (POld[i] + P[i]) / 2);
      for (int i = 1; i <= n; ++i) P[i] = POld[i];
    }

    const double m = celia ? 1.0 : 0.0;
    K[0] = 0;
    AssembleAndEliminate(Shared(), [&](int i) {
      if (capacityInRow) CW[i] = NodeCapacity(i, P[i]);
      const double dm = GridDm[i], dp = GridDp[i];
      U[i] = m * (WTent[i] - W[i]) / DT + (K[i] * RHO[i] - K[i - 1] * RHO[i - 1]) * Gravity / DZ[i] -
             SW[i];
      ATH[i + 1] = 2 * Eta * K[i] / GridDa[i];
      const double km = K[i - 1] / dm, kp = K[i] / dp;
      BTH[i] = -2 * Eta * (km + kp) - CW[i] / DT;
      CTH[i] = 2 * Eta * kp;
      DTH[i] = (2 * (1 - Eta) * (km + kp) - CW[i] / DT) * P[i] - 2 * (1 - Eta) * km * P[i - 1] -
               2 * (1 - Eta) * kp * P[i + 1] + U[i];
      if (i == n) DTH[n] -= CTH[n] * P[n + 1];
    });
    maxDiffW = 0;
    // Each node's water content is worked out as soon as its head is known: that work fills
    // the wait on the divisions of the back substitution.
    BackSubstitute(Shared(), [&](int i, double x) {
      if (x > -1e10 && x < 100)
        P[i] = x;
      else
        ++refused;
      const double theta = NodeContent(i, P[i]);
      maxDiffW = std::max(maxDiffW, std::fabs(theta - WTent[i]));
      WTent[i] = theta;
    });
  } while (maxDiffW >= c_.CriteriaForCeliasIteration && Iteration <= 20);
  return maxDiffW < c_.CriteriaForCeliasIteration;
}

// Budgets, fluxes and the hysteresis state once the heads of the step are known.
void TSimulator::FinishWaterStep() {
  const int n = N;
  const auto& Z = c_.Z;
  const auto& DZ = c_.DZ;
  const auto& L = c_.L;

  W_Storage_New = 0;
  for (int i = 1; i <= n; ++i) W_Storage_New += (WIce[i] + WTent[i]) * DZ[i];

  // Bottom flux for the balance, with the same gravity term as the final fluxes.
  if (c_.L_BC_type == 5)
    QL[n] = -SW[n] * DZ[n];
  else
    QL[n] = -K[n] * ((POld[n + 1] - (Eta * P[n] + (1 - Eta) * POld[n])) /
                         ((Z[n + 1] - Z[n - 1]) / 2) -
                     Gravity * RHO[n]);
  const double net = QV[0] + QL[0] - QL[n] - Tr;
  const double change = (W_Storage_New - W_Storage_Old) - net * DT;
  ESRErrorW = std::fabs(change) / W_Storage_New;
  if (net != 0) ESErrorW = change / std::fabs((QV[0] + QL[0] - QL[n]) * DT);

  MaxDiff_logP = 0.01;
  const bool hysteresis = c_.ConsiderHysteresis == 1 && c_.Mode != 2;
  for (int i = 1; i <= n; ++i) {
    // A ratio of suctions: only where both heads are suctions.
    if (POld[i] < 0 && P[i] < 0) {
      const double r = std::max(-P[i], -POld[i]) / std::min(-P[i], -POld[i]);
      MaxDiff_logP = std::max(MaxDiff_logP, r);
    }
    POld[i] = P[i];
    W[i] = WTent[i];
    if (hysteresis) {
      const int l = L[i];
      const double rate = (W[i] - WOld[i]) / DT * T_conv;
      if (Drying_[i]) {
        if (rate > 1e-6) {
          SetScanningCurve(l, i, false);
          Drying_[i] = Drying[i] = false;
        } else if (((Wsat_A[i] < WHys1[l] && soil_.RF[l] == 1 && W[i] < WHys2[l]) ||
                    (soil_.RF[l] == 2 && W[i] < WHys3[l])) &&
                   W[i] < soil_.Water_Content(P[i], T[i], soil_.Wsat[l], soil_.Zeta[l],
                                              soil_.Wr[l], l, false)) {
          Drying[i] = false;
          Wsat_A[i] = soil_.Wsat[l];
          Wr_A[i] = soil_.Wr[l];
        }
      } else if (rate < -1e-6) {
        SetScanningCurve(l, i, true);
        Drying_[i] = Drying[i] = true;
      }
    }
    WOld[i] = W[i];
  }
  POld[n + 1] = P[n + 1];

  for (int i = 1; i <= n; ++i)
    QL[i] = -K[i] * ((P[i + 1] - P[i]) / ((Z[i + 1] - Z[i - 1]) / 2) - Gravity * RHO[i]);
  if (c_.L_BC_type == 5) QL[n] = -SW[n] * DZ[n];

  CumEvap -= QV[0] * DT;
  CumInfilt += DT * QL[0];
  CumDrain += DT * QL[n];
  const double b = CumInfilt - CumDrain - CumEvap - CumTr;
  const double err = std::fabs((W_Storage_New - W_Storage_Ini) - b);
  WCumRError = std::fabs(b) <= W_Storage_Ini ? err / W_Storage_Ini : err / std::fabs(b);
  W_Storage_Old = W_Storage_New;

  W[n + 1] = W[n];
  W[0] = W[1];
  for (int i = 1; i <= n; ++i)
    WB[i] = (DZ[i] * W[i + 1] + W[i] * DZ[i + 1]) / (DZ[i] + DZ[i + 1]);
  WB[n + 1] = WB[n];

  if (c_.Solute && c_.CRWM == 1) {  // the particles' next move
    VMax = 0;
    for (int i = 1; i <= n; ++i) {
      V[i] = QL[i] / WB[i];
      VMax = std::max(VMax, std::fabs(V[i]));
    }
    RandomWalkStepLength();
  }
}

}  // namespace tavro
