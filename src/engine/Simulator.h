// The simulation engine: one forward run of a case on its finite-volume grid.
// Units: cm, the case's time unit, K, volume fractions; fluxes positive downwards.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "case/Case.h"
#include "core/Host.h"
#include "core/OffsetArray.h"
#include "engine/Grid.h"
#include "engine/RelativeTable.h"

namespace tavro {

class TSoil;

using NodeArray = OffsetArray<double, 0, MaxNode>;
using NodeFlags = OffsetArray<bool, 0, MaxNode>;
using LayerArray = OffsetArray<double, 1, MaxLayer>;

// Water-balance figures a caller reports after a run.
struct RunSummary {
  bool completed = false;  // reached T_end
  bool stopped = false;    // the user stopped it
  std::string failure;     // why the time loop ended early ("" when it did not)
  // It ended because a value became NaN or infinite, or a water step could not be solved
  // even at the shortest step: its state means nothing, and no result files are written.
  bool nonFinite = false;
  long steps = 0;
  long solutions = 0;      // linear solutions of the water equation
  long refusedHeads = 0;   // node solutions outside (-1e10, 100) cm at the shortest step
  long shortenedSteps = 0; // water steps taken again, half as long, for want of convergence
  long unsettledSteps = 0; // water steps whose iteration did not converge even so
  double runSeconds = 0;
  // Wall time per process: atmosphere, vapour, liquid, solute, heat (s).
  std::array<double, 5> processSeconds{};
};

// How one run is carried out, beside its case.
struct RunOptions {
  std::uint64_t seed = 0;   // random-walk particles and measurement errors
  bool writeFiles = true;   // result, history and experiment files; off for trial runs
};

// One forward run. The case and the soil are input only: each Simulate starts from its own
// copy of both, so a run never changes what it was given and the same input always gives
// the same run. What a run produces (the state, the budgets, the recorded series) stays
// here for the caller to read. The state is large (about 1 MB of node and particle arrays,
// kept inline where the inner loops reach them fastest), so a simulator is only ever made
// on the heap.
class TSimulator {
 public:
  static std::unique_ptr<TSimulator> Create(const Case& c, const TSoil& soil, Host& host,
                                            RunOptions options = {});
  ~TSimulator();

  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  // Runs the case. Throws EngineError when the case cannot start.
  RunSummary Simulate();
  double EndTime() const { return c_.T_end; }
  const RunSummary& Summary() const { return summary_; }
  // The series recorded at each recording instant (Counter entries after the first).
  const ResultSeries& Results() const { return c_; }
  // The case as this run used it: defaults filled in, the grid, the weather of the
  // current step, the series read from the files.
  const Case& RunCase() const { return c_; }
  Case& RunCase() { return c_; }  // the next Simulate starts it afresh from the input
  const TSoil& RunSoil() const { return soil_; }  // the soil as this run used it
  void SetSeed(std::uint64_t seed) { options_.seed = seed; }
  void SetWriteFiles(bool on) { options_.writeFiles = on; }

  // ---- engine state, named as the program has always named it ----
  SpatialGrid grid;
  int& N = grid.N;
  double Time_ = 0, DT = 0, DT_min = 0, Time_in_a_day = 0;
  int T_conv = 24, DayCounter = 0, Iteration = 0;
  long NumCalc = 0;
  double AvDt = 0;
  double MaxDiff_logP = 0.01, ESRErrorW = 0, ESErrorW = 0;
  double Gravity = 1, Eta = 1;
  static constexpr double LHF = 335, KFPD = 8.03e-5;

  NodeArray W, WOld, WOldS, WTent, WB, WBOld, WIce, P, POld, PW, CW, K, RHO, QL, QV, SW, Swp, Swr,
      SWI, NRD, Alpha_W, Wsat_A, Zeta_A, Wr_A, T, TB, CH, H, C, M, CRYSTL, CV, CVSat, RH, EN, DV,
      ATH, BTH, CTH, DTH, X, U, NodeK, SaltFactor, DVTemperature;
  NodeArray ATS, BTS, CTS, DTS, XS;  // the salt's system when solved beside the heat's
  NodeArray FaceConductance;         // of the heat or salt rows being filled
  // Products of the grid the water equation divides by, the same in every iteration (cm2).
  NodeArray GridDm, GridDp, GridDa;
  NodeFlags Drying, Drying_;
  struct ConductivityMemo {
    double w, k;       // water content, conductivity at the reference temperature
    double t, factor;  // temperature (K) and its viscosity factor
  };
  OffsetArray<ConductivityMemo, 0, MaxNode> KMemo;
  // Nodes worked out together: those whose conductivity changed, or whose salt factor is taken.
  std::array<int, MaxNode + 1> KBatchNode{}, KBatchLayer{};
  std::array<double, MaxNode + 1> KBatchW{}, KBatchK{};
  struct RetentionMemo {
    double h, t, ws, zeta, wr;  // head (cm), temperature (K), scanning curve
    bool drying;
    double value;
  };
  OffsetArray<RetentionMemo, 0, MaxNode> CapacityMemo, ContentMemo;
  struct HumidityMemo {
    double pw, t;  // total head (cm) and temperature (K) that gave RH
  };
  OffsetArray<HumidityMemo, 0, MaxNode> RHMemo;
  LayerArray WHys1, WHys2, WHys3;

  // Budgets (cm of water)
  double W_Storage_Ini = 0, W_Storage_Old = 0, W_Storage_New = 0;
  double CumInfilt = 0, CumDrain = 0, CumEvap = 0, CumTr = 0, CumTrP = 0, WCumRError = 0;
  double E_Storage_Ini = 0, E_Storage_Old = 0, S_Storage_Ini = 0, SCumRError = 0, ECumRError = 0;
  double Cum_qs_top = 0, Cum_qs_bot = 0, Crystal = 0;

  // Boundary state
  double Q_irg = 0, Q_rain = 0, TrP = 0, Tr = 0, WStorage_in_Snow = 0, ThresholdPotential = 0;
  int QLtop_Done = 1, PBot_Done = 1, Outflow_Done = 1;

  // Atmosphere and crop (radiation in J/cm2 per time unit, resistances in s/cm)
  int ABC_Done = 0, NumClmRows = 0, NumEvapRows = 0;
  double CVA = 0, VWind = 0, RShort = 0, RLDown = 0, RLUp = 0, RL = 0, RN = 0, Albedo = 0,
         WAlb = 0, WAlb_Bot = 0, RSC = 0, AR = 0, BR = 0;
  double DRT = 0, Lai = 0, Kc = 0, KRShort = 1, KRL = 0;
  NodeArray QH, KH, CHNew, LH, SH, PI, IceFormed;
  RelativeTable KHTable[MaxLayer + 1];  // thermal conductivity
  double E_Storage = 0, CumSHT = 0, CumLHT = 0, CumCHL = 0, CumHLB = 0, CumHLS = 0,
         TotalLoss = 0, MaxChangeT = 0;
  double TSnow50 = AbsoluteZero, QH_Snow50 = 0;

  // Salt constants of the chosen salt (0 without solute, which removes the osmotic term)
  double NumIon = 0, MWeight = 1, A_OC = 0, B_OC = 0, C_OC = 0, CMax = 310;
  double DIW0 = 0;  // diffusion coefficient in free water, cm2 per time unit

  // Solute (mg/cm3 of solution, mg/cm2 for totals)
  NodeArray V, DI, DM, DC, QS, SS;
  double S_Storage = 0, Cum_S_Uptake = 0, VMax = 0;
  int CIrg_Done = 1, CBot_Done = 1;
  RelativeTable DrTable[MaxLayer + 1];  // tortuosity of diffusion
  long refused = 0;  // node solutions of the current water step outside (-1e10, 100) cm
  double PondingRate = 0;  // growth of the ponded depth, cm per time unit
  bool SurfaceInputBlocked = false;  // cold air or snow: nothing, salt included, enters
  double Time_CRWM = 0, DT_CRWM = 0, DT_CRWM_Next = 0;

  // Random-walk particles: depth ZP (cm; -1 holds a particle as crystal at the surface)
  static constexpr int MaxParticles = 40000;
  int NumP = 0;
  OffsetArray<double, 0, MaxParticles> ZP;
  OffsetArray<int, 0, MaxParticles> NCP;
  NodeArray Mean_, XMax, YM, Y0, Sign;
  double Integler_UB = 0, Integler_LB = 0, V1Before = 0, VNBefore = 0;
  bool RecordingCall = false;
  bool SoluteCoefficientsReady = false;  // the extra call at a recording instant counts no fluxes
  long DegenerateDraws = 0;    // displacement densities too narrow to invert ("!")

  RelativeTable EnTable[MaxLayer + 1];  // vapour enhancement factor

  // Steps of one time step, in the order the driver calls them.
  void LoadClimaticData();
  void LoadCumulativeEvaporation();
  void EvaluateDailyScaleParameters();
  bool CalculateAtmos_BC();
  void CalculateVaporMovement(int n);
  bool CalculateLiquidFlow();
  void CalculateSoluteMovement();
  void CalculateHeatMovement();
  void CalculateHeatMovementInSnow() {}  // no snow pack is built

  // A tridiagonal system: a below the diagonal b, c above it and d on the right, solved into x
  // by the Thomas algorithm. The water and heat steps share ATH, BTH, CTH, DTH and X; the salt
  // takes them too, unless it is solved beside the heat in ATS, BTS, CTS, DTS and XS.
  struct System {
    NodeArray &a, &b, &c, &d, &x;
  };
  System Shared() { return {ATH, BTH, CTH, DTH, X}; }
  System Beside() { return {ATS, BTS, CTS, DTS, XS}; }
  // row(i) fills row i (it may also fill a[i + 1]); the row is eliminated at once, so that
  // filling the next row overlaps the division chain. The chain's values stay in registers:
  // a store and reload would lengthen every link.
  template <class Row>
  void AssembleAndEliminate(System s, Row&& row) {
    const int n = N;
    row(1);
    double b = s.b[1], d = s.d[1];
    for (int i = 2; i <= n; ++i) {
      const double c = s.c[i - 1];
      row(i);
      const double f = s.a[i] / b;
      s.b[i] = b = s.b[i] - f * c;
      s.d[i] = d = s.d[i] - f * d;
    }
  }
  void Eliminate(System s) {  // rows filled beforehand
    AssembleAndEliminate(s, [](int) {});
  }
  // Back substitution from node N up; solved(i, x[i]) runs as soon as x[i] is known.
  template <class Solved>
  void BackSubstitute(System s, Solved&& solved) {
    const int n = N;
    double x = s.x[n] = s.d[n] / s.b[n];
    solved(n, x);
    for (int i = n - 1; i >= 1; --i) {
      s.x[i] = x = (s.d[i] - s.c[i] * x) / s.b[i];
      solved(i, x);
    }
  }
  // Two independent systems whose rows are filled, solved side by side: each link of one
  // division chain overlaps a link of the other. Each value is worked out as alone.
  void EliminateBoth(System s, System t) {
    const int n = N;
    double bs = s.b[1], ds = s.d[1], bt = t.b[1], dt = t.d[1];
    for (int i = 2; i <= n; ++i) {
      const double fs = s.a[i] / bs, ft = t.a[i] / bt;
      s.b[i] = bs = s.b[i] - fs * s.c[i - 1];
      t.b[i] = bt = t.b[i] - ft * t.c[i - 1];
      s.d[i] = ds = s.d[i] - fs * ds;
      t.d[i] = dt = t.d[i] - ft * dt;
    }
  }
  template <class SolvedS, class SolvedT>
  void BackSubstituteBoth(System s, SolvedS&& solvedS, System t, SolvedT&& solvedT) {
    const int n = N;
    double xs = s.x[n] = s.d[n] / s.b[n], xt = t.x[n] = t.d[n] / t.b[n];
    solvedS(n, xs);
    solvedT(n, xt);
    for (int i = n - 1; i >= 1; --i) {
      s.x[i] = xs = (s.d[i] - s.c[i] * xs) / s.b[i];
      t.x[i] = xt = (t.d[i] - t.c[i] * xt) / t.b[i];
      solvedS(i, xs);
      solvedT(i, xt);
    }
  }

  // Heat and salt, split around their solutions so that the two can be solved side by side
  // (neither reads what the other changes within a step).
  void HeatRows();  // the heat step up to its filled system, in the shared arrays
  void HeatSolved(int i, double h) {
    H[i] = h;
    const double tNew = H[i] / CHNew[i];
    CH[i] = CHNew[i];
    MaxChangeT = std::max(MaxChangeT, std::fabs(tNew - T[i]));
    P[i] *= 1 + 0.0068 * (T[i] - tNew);  // matric head follows temperature
    POld[i] = P[i];
    T[i] = tNew;
  }
  void HeatBudget();  // the rest of the heat step
  bool SoluteBeforeTransport();  // boundaries and coefficients; false while particles wait
  void SoluteRows(System s);     // the salt's system by convection and dispersion
  void SoluteSolved(int i, double c) {
    C[i] = c;
    WOldS[i] = W[i];
    // Slow crystallisation, with water flow only.
    if (c_.Alpha_crys > 0.01 && c_.Water && (C[i] > CMax || CRYSTL[i] > 0)) {
      CRYSTL[i] -= (CMax - C[i]) * W[i];
      if (CRYSTL[i] <= 0) {
        C[i] = CMax + CRYSTL[i] / W[i];
        CRYSTL[i] = 0;
      } else {
        C[i] = CMax;
      }
    }
    M[i] = C[i] * W[i] + CRYSTL[i];
  }
  void SoluteAfterCDE();  // crystal total and bottom flux
  void SoluteBudget();
  void CalculateSoluteAndHeatMovement();

  void SetScanningCurve(int l, int i, bool towardDrying);

  // Fills target[1..N+1] from a measured or earlier-simulated profile (depth, value) file.
  void LoadMeasuredProfile(const std::string& file, NodeArray& target, int column);

  // Numerical experiment: steps the bottom head like a laboratory outflow experiment and
  // writes hypothetical measurement files.
  void NumericalExperiment();
  void WriteHypotheticalFiles();
  double MaxEvap = 0;  // largest evaporation rate of this run (mm/d)

  // Recording
  void Observate();
  void OutputToFile();
  double GetAvgWaterContentAbove(double z) const;
  double GetMassOfSaltAbove(double z) const;

 private:
  void ResetRun();
  void SetSaltConstants();
  void SetInitialWater();
  void SetInitialHeat();
  void SetInitialSolute();
  void ReadSeries();
  void SetInitialProfile();
  void NextTimeStep();
  double EnhancementFactor(double s, int l);
  double ThermalConductivity(double s, int l);
  double TortuosityFactor(double s, int l);
  void SoluteCoefficients();
  void SoluteRandomWalk();
  void PlaceInitialParticles();
  void AddParticle(double z, int node);
  long ParticleCount(double mass) const;  // particles of mass MPP in `mass` (mg/cm2)
  void SetDisplacementShape(int i, double mean, double dispersivity);
  double GetOneStepDisp(int i);
  double Uniform();
  int NodeOfDepth(double z) const;
  void RandomWalkStepLength();

  // Boundary conditions of the water step
  void SurfaceFlux();
  void AutomaticIrrigation();
  void SurfaceInput();
  static constexpr long MaxUnsettledSteps = 100;  // at the shortest step, before a run ends
  void IceSink(int sign);
  bool Unsolvable();  // true, with the failure set, when the step ends the run
  void SurfacePull();  // heat flux into the surface without an energy balance  // adds sign x the ice formed per time unit to the water sources
  bool SolveHeads();
  void FinishWaterStep();
  bool LowerBoundary();
  void NodeConductivities(int last);  // NodeK[1..last]
  void SaltFactors(int last);         // SaltFactor[1..last]
  using RetentionFunction = double (TSoil::*)(double, double, double, double, double, int, bool);
  bool RetentionKept(const RetentionMemo& m, int i, double h) const;
  RetentionMemo RetentionKey(int i, double h, double value) const;
  template <RetentionFunction f>
  double NodeRetention(int i, double h, RetentionMemo& m);
  double NodeCapacity(int i, double h);  // dθ/dh (1/cm)
  double NodeContent(int i, double h);   // θ
  double ContentAndCapacity(int i, double h);
  void BottomConductance();
  void SeepageFace();
  void GhostWaterContent();

  double WaterContentAt(int i, double h);
  void WriteHistoryProfile();
  bool WritesHistory() const;
  std::string HistoryFolder() const;
  void RemoveHistoryFiles() const;
  std::string UntrustworthyBalance() const;  // the warning at the end of a doubtful run
  // "" while every budget and node value is a finite number, else what is not.
  std::string NonFiniteState() const;
  bool NonFiniteFailure();  // true (with the failure set) when the state is not finite
  void WriteOnFile();
  double G(double mean, double sd);

  std::vector<std::string> SL;  // bottom-pressure log of the numerical experiment
  bool QLtopFromFile_ = false;
  std::mt19937_64 rng_{0};

  TSimulator(const Case& c, const TSoil& soil, Host& host, RunOptions options);

  const Case& input_;
  const TSoil& inputSoil_;
  std::unique_ptr<Case> run_;      // this run's copy of the case
  std::unique_ptr<TSoil> runSoil_; // and of the soil, whose tables the run builds
  Case& c_;
  TSoil& soil_;
  Host& host_;
  RunOptions options_;
  RunSummary summary_;
};

}  // namespace tavro
