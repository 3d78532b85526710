/*
 * Runs one simulation. Simulate restores a working case and soil from the input, checks them,
 * builds the grid, clears run state with ResetRun, sets the initial water, heat and solute, then
 * steps in time. Each step solves the atmosphere, vapour and liquid flow when water is on, then
 * solute and heat. It then advances the clock, updates daily parameters, records at each report
 * interval and picks the next increment with NextTimeStep. A failed step or a non-finite total
 * ends the loop, and non-finite results are discarded; a stop request returns at once. The Host
 * receives messages, records and stop requests.
 */
#include "engine/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {
double SaturatedVapourDensity(double t) {  // g/cm3 at t in K
  return 0.0020093 + 2.704e-8 * t * t - 1.4722e-5 * t;
}
}  // namespace

// c_ and soil_ refer to the copies owned by run_ and runSoil_; all run changes go there, and
// Simulate restores them from input_ and inputSoil_.
TSimulator::TSimulator(const Case& c, const TSoil& soil, Host& host, RunOptions options)
    : input_(c),
      inputSoil_(soil),
      run_(std::make_unique<Case>(c)),
      runSoil_(std::make_unique<TSoil>(soil)),
      c_(*run_),
      soil_(*runSoil_),
      host_(host),
      options_(options) {}

TSimulator::~TSimulator() = default;

std::unique_ptr<TSimulator> TSimulator::Create(const Case& c, const TSoil& soil, Host& host,
                                               RunOptions options) {
  return std::unique_ptr<TSimulator>(new TSimulator(c, soil, host, options));
}

// Clears counters, accumulators and memos so a second Simulate starts like the first. It reads
// c_.DT_ini and c_.T_unit, so the defaults Simulate sets must come first.
void TSimulator::ResetRun() {
  Time_ = 0;
  DT = c_.DT_ini;
  Time_in_a_day = 0;
  DayCounter = 0;
  c_.Counter = 0;
  NumCalc = 0;
  QLtop_Done = PBot_Done = Outflow_Done = 1;
  ABC_Done = 0;
  CIrg_Done = CBot_Done = 1;
  S_Storage = Cum_S_Uptake = VMax = 0;
  Time_CRWM = DT_CRWM = 0;
  // The first random-walk step is 20 initial increments.
  DT_CRWM_Next = 20 * c_.DT_ini;
  SurfaceInputBlocked = false;
  PondingRate = 0;
  NumP = 0;
  Integler_UB = Integler_LB = V1Before = VNBefore = 0;
  RecordingCall = false;
  SoluteCoefficientsReady = false;
  DegenerateDraws = 0;
  for (auto* a : {&V, &DI, &DM, &DC, &QS, &SS}) a->fill(0);
  RSC = 0;
  for (auto* a : {&QH, &KH, &PI, &IceFormed, &SH}) a->fill(0);
  for (int l = 0; l <= MaxLayer; ++l)  // the tables are rebuilt in every run
    EnTable[l].prepared = KHTable[l].prepared = DrTable[l].prepared = false;
  E_Storage = CumSHT = CumLHT = CumCHL = CumHLB = CumHLS = TotalLoss = MaxChangeT = 0;
  W_Storage_Ini = W_Storage_Old = W_Storage_New = 0;
  CumInfilt = CumDrain = CumEvap = CumTr = CumTrP = WCumRError = 0;
  E_Storage_Ini = E_Storage_Old = S_Storage_Ini = SCumRError = ECumRError = 0;
  Cum_qs_top = Cum_qs_bot = Crystal = 0;
  Q_irg = Q_rain = TrP = Tr = WStorage_in_Snow = 0;
  AvDt = 0;
  c_.NAvDT = 1;
  MaxDiff_logP = 0.01;
  ESRErrorW = ESErrorW = 0;
  // This is the gravity component along the column: Angle 0 gives 1, and 60 gives 0.5.
  Gravity = std::cos(M_PI * c_.Angle / 180.0);
  Eta = c_.IterationScheme == 2 ? 1.0 : 0.6;
  // These are time units per day: T_unit 3600 gives 24, and DT_min is 0.01 s in those units.
  T_conv = 86400 / c_.T_unit;
  DT_min = 0.01 / c_.T_unit;
  for (auto* a : {&SW, &SWI, &Swp, &Swr, &NRD, &QL, &QV, &K, &CRYSTL, &M, &C})
    a->fill(0);
  RHO.fill(1);
  // NaN is equal to nothing: the first call of a run computes.
  KMemo.fill({std::nan(""), 0, std::nan(""), 1});
  CapacityMemo.fill({std::nan(""), 0, 0, 0, 0, false, 0});
  ContentMemo.fill({std::nan(""), 0, 0, 0, 0, false, 0});
  RHMemo.fill({std::nan(""), 0});
  Alpha_W.fill(1);
  summary_ = RunSummary{};
}

void TSimulator::SetSaltConstants() {
  if (!c_.Solute) {  // no salt: the osmotic head vanishes
    NumIon = 0;
    return;
  }
  switch (c_.S_type) {
    // Each salt type sets the ion count, molar weight, three osmotic coefficients and the
    // diffusion coefficient in water; an unknown type has no ions.
    case 1: NumIon = 2; MWeight = 59; A_OC = 2.8e-6; B_OC = 3e-4; C_OC = 0.92; DIW0 = 1.5e-5; break;
    case 2: NumIon = 3; MWeight = 111.1; A_OC = 2.8e-6; B_OC = 3e-4; C_OC = 0.92; DIW0 = 1.3e-5; break;
    case 3: NumIon = 2; MWeight = 74.5; A_OC = 1.7e-6; B_OC = 2.8e-4; C_OC = 0.92; DIW0 = 1.9e-5; break;
    default: NumIon = 0; DIW0 = 0; break;
  }
  // The coefficient goes from per second to per time unit: type 1 with T_unit 3600 gives
  // 1.5e-5·3600 = 0.054.
  DIW0 *= c_.T_unit;
  // This is the same limit as the random walk's surface solubility.
  CMax = 310;
}

double TSimulator::WaterContentAt(int i, double h) {
  return soil_.Water_Content(h, T[i], Wsat_A[i], Zeta_A[i], Wr_A[i], c_.L[i], Drying[i]);
}

void TSimulator::SetInitialWater() {
  const int n = N;
  for (int i = 1; i <= n + 1; ++i) QV[i] = QL[i] = 0;
  // Without water flow, and with IPET_type other than 11, the nodes hold a fixed 0.3 at zero head;
  // the same 0.3 enters the fixed-flux dispersivity in Simulate.
  if (!c_.Water && c_.IPET_type != 11) {
    for (int i = 1; i <= n + 1; ++i) {
      P[i] = 0;
      W[i] = 0.3;
    }
  } else {
    if (!c_.Heat) c_.TIni = c_.TAir;
    // Node parameters come from the layer before any head is computed, since head and content use
    // them.
    for (int i = 1; i <= n + 1; ++i) {
      const int l = c_.L[i];
      Drying[i] = Drying_[i] = c_.IniDrying;
      Wsat_A[i] = soil_.Wsat[l];
      Zeta_A[i] = soil_.Zeta[l];
      Wr_A[i] = soil_.Wr[l];
      T[i] = c_.TIni;
    }
    auto head = [&](int i, double w) {
      return soil_.Pressure_Head(w, c_.TIni, Wsat_A[i], Zeta_A[i], Wr_A[i], c_.L[i], Drying[i]);
    };
    switch (c_.IC_type) {
      case 1:
        for (int i = 1; i <= n; ++i) {
          W[i] = c_.W_ini;
          P[i] = head(i, W[i]);
        }
        P[n + 1] = P[n];  // the ghost node otherwise enters the first balance with P = 0
        break;
      case 2:
        for (int i = 1; i <= n + 1; ++i) {
          P[i] = c_.P_ini;
          W[i] = WaterContentAt(i, P[i]);
        }
        break;
      case 3:
        for (int i = 1; i <= n + 1; ++i) {
          // This is a hydrostatic start: the head rises one cm per cm of depth from P_top_ini, so
          // a centre at 50 cm with P_top_ini -100 gives -50.
          P[i] = (c_.Z[i - 1] + c_.Z[i]) / 2 + c_.P_top_ini;
          W[i] = WaterContentAt(i, P[i]);
        }
        break;
      case 4:
        SetInitialProfile();
        break;
      default:
        break;
    }
  }
  if (c_.HPond > 0) {
    P[1] = c_.HPond;
    // A ponded surface node holds more than saturated: HPond times CWsat above Wsat.
    W[1] = c_.HPond * soil_.CWsat + soil_.Wsat[1];
  }
  for (int i = 1; i <= n + 1; ++i) WIce[i] = 0;
  W_Storage_Ini = 0;
  // Storage covers nodes 1..n only; the ghost node n+1 is copied below.
  for (int i = 1; i <= n; ++i) W_Storage_Ini += (WIce[i] + W[i]) * c_.DZ[i];
  W_Storage_Old = W_Storage_Ini;
  W[n + 1] = W[n];
  W[0] = W[1];
  for (int i = 1; i <= n + 1; ++i) {
    POld[i] = P[i];
    WTent[i] = WOld[i] = WOldS[i] = W[i];
  }
  // Linear interpolation at the face between nodes i and i+1: DZ 1 and 3 with W 0.2 and 0.4 give
  // (1·0.4 + 0.2·3)/4 = 0.25.
  for (int i = 1; i <= n; ++i)
    WB[i] = (c_.DZ[i] * W[i + 1] + W[i] * c_.DZ[i + 1]) / (c_.DZ[i] + c_.DZ[i + 1]);
  WB[n + 1] = WB[n];
  for (int i = 1; i <= n + 1; ++i) WBOld[i] = WB[i];
}

void TSimulator::SetInitialHeat() {
  const int n = N;
  for (int i = 1; i <= n + 1; ++i) T[i] = c_.Heat ? c_.TIni : c_.TAir;
  E_Storage_Ini = 0;
  for (int i = 1; i <= n; ++i) {
    // Heat capacity comes from the solid fraction 1−Wsat, the water and the ice; energy storage
    // adds latent heat LHF per unit of water.
    CH[i] = 2.13 * (1 - soil_.Wsat[c_.L[i]]) + 4.18 * W[i] + 2.0 * WIce[i];
    H[i] = T[i] * CH[i];
    E_Storage_Ini += (LHF * W[i] + H[i]) * c_.DZ[i];
  }
  // The ghost node holds the bottom temperature when the lower heat boundary type is 1.
  T[n + 1] = c_.H_L_BC_type == 1 ? c_.TBot : c_.TIni;
  for (int i = 1; i <= n; ++i)
    TB[i] = (c_.DZ[i] * T[i + 1] + T[i] * c_.DZ[i + 1]) / (c_.DZ[i] + c_.DZ[i + 1]);
  TB[0] = TB[1];
  E_Storage_Old = E_Storage_Ini;
}

void TSimulator::SetInitialSolute() {
  if (!c_.Solute) c_.C_ini = 0;
  S_Storage_Ini = 0;
  Crystal = 0;
  const int type = c_.Solute ? c_.S_IC_type : 1;
  if (type == 2) LoadMeasuredProfile(c_.FL_IniCProfile, C, 3);
  if (type == 3) LoadMeasuredProfile(c_.FL_IniCProfile, M, 4);
  for (int i = 1; i <= N; ++i) {
    CRYSTL[i] = 0;
    if (type == 3) {
      // Mass beyond CMax in solution becomes crystal: W 0.2 and M 70 give C 310 and CRYSTL 70 − 62
      // = 8.
      if (M[i] / W[i] >= CMax) {
        C[i] = CMax;
        CRYSTL[i] = M[i] - CMax * W[i];
      } else {
        C[i] = M[i] / W[i];
      }
    } else {
      // Type 2 keeps the loaded concentrations; type 1 takes C_ini, which is 0 without solute.
      if (type != 2) C[i] = c_.C_ini;
      M[i] = W[i] * C[i];
    }
    Crystal += c_.DZ[i] * CRYSTL[i];
    S_Storage_Ini += c_.DZ[i] * M[i];
  }
  C[N + 1] = C[N];
}

RunSummary TSimulator::Simulate() {
  // Every run starts from the input as given, whatever an earlier run did.
  c_ = input_;
  soil_ = inputSoil_;
  // Seeding on every run makes the random walk repeat for one seed.
  rng_.seed(options_.seed);
  MaxEvap = 0;
  if (c_.Water && (c_.ABC_type < 1 || c_.ABC_type > 5))
    throw EngineError("Unknown type of the atmospheric boundary: " +
                      std::to_string(c_.ABC_type) + ".");
  if (c_.Water && c_.ABC_type == 2 && !(c_.RA + c_.RM > 0))
    throw EngineError("Evaporation under a constant condition needs a positive resistance: "
                      "aerodynamic resistance " + FloatToStr(c_.RA) + " s/cm + mulch resistance " +
                      FloatToStr(c_.RM) + " s/cm is not above 0.");
  if (c_.Heat && !c_.Water)
    throw EngineError("Heat movement is simulated together with water flow; switch water on.");
  if (!(c_.Int_rec > 0) || !(c_.T_end > 0))
    throw EngineError("The final time and the interval of report must be positive.");
  if (c_.T_end / c_.Int_rec >= 3000)
    throw EngineError("The run would record " + FloatToStr(c_.T_end / c_.Int_rec) +
                      " times; keep final time / interval of report below 3000.");
  // An unset increment takes what the general dialog proposes: 1 s and 600 s.
  if (!(c_.DT_ini > 0)) c_.DT_ini = 1.0 / c_.T_unit;
  if (!(c_.DT_max > 0)) c_.DT_max = 600.0 / c_.T_unit;
  // Any positive divisor of 86400 passes, so a day is a whole number of units.
  if (c_.T_unit <= 0 || 86400 % c_.T_unit != 0)
    throw EngineError("The unit of time must be 1, 60, 3600 or 86400 s, not " +
                      std::to_string(c_.T_unit) + ".");

  soil_.TakeCaseSettings(c_);
  DetermineSpaceIncrements(c_, grid, soil_.ThickAlb[1]);
  for (int i = 1; i <= N; ++i) {
    GridDm[i] = (c_.Z[i] - c_.Z[i - 2]) * c_.DZ[i];
    GridDp[i] = (c_.Z[i + 1] - c_.Z[i - 1]) * c_.DZ[i];
    GridDa[i] = (c_.Z[i + 1] - c_.Z[i - 1]) * c_.DZ[i + 1];
  }
  // ResetRun comes after the DT_ini default and the grid, since it copies DT_ini into DT.
  ResetRun();
  if (c_.TAir == 0) c_.TAir = soil_.Tref[1];
  CV[1] = SaturatedVapourDensity(c_.TAir);
  if (c_.ABC_type == 2) CVA = CV[1] * c_.RHAir;
  if (c_.Mode != 2) c_.IPET_type = 0;
  if (c_.NumExp == 1) c_.T_evaporation[1] = 1e14;
  if (c_.IPET_type == 2) c_.RA = 999;
  // PTime is cleared for at most 6000 records and Front for 3000; the check above keeps the record
  // count below 3000.
  const int records = static_cast<int>(std::ceil(c_.T_end / c_.Int_rec));
  for (int k = 1; k <= std::min<int>(c_.NumObs, MaxObs); ++k)
    for (int r = 1; r <= std::min(records, 6000); ++r) c_.PTime[k][r] = 0;
  for (int r = 1; r <= 3000; ++r) c_.Front[r] = 0;
  SetSaltConstants();
  // Salt-crust coefficients exist only for types 1 and 3; type 1 changes them when layer 1 has RF
  // 1 and Zeta above 0.01.
  switch (c_.S_type) {  // salt-crust coefficients
    case 1:
      AR = 0.5;
      BR = -0.54;
      if (soil_.RF[1] == 1 && soil_.Zeta[1] > 0.01) {
        AR = 0.685;
        BR = -1.04;
      }
      break;
    case 3: AR = 0.62; BR = -0.62; break;
    default: AR = BR = 0; break;
  }
  for (int l = 1; l <= c_.NumLayer; ++l) {
    WHys1[l] = 0.8 * soil_.Wsat[l];
    WHys2[l] = 0.8 * soil_.Zeta[l];
    WHys3[l] = (1 - soil_.Sp[l]) * WHys1[l];
  }
  soil_.Prepared.fill(false);
  // Order matters: heat needs W and WIce from the water step, and solute needs W for M = W·C.
  SetInitialWater();
  SetInitialHeat();
  SetInitialSolute();
  if (!c_.Water) {  // solute moves with a fixed water flux
    Q_irg = c_.Q_irg;
    for (int i = 0; i <= N + 1; ++i) QL[i] = c_.Q_irg;
    // The surface face carries no negative fixed flux.
    if (QL[0] < 0) QL[0] = 0;
  }
  // Particles are placed after SetInitialSolute, because they are counted from its M and Crystal.
  if (c_.Solute && c_.CRWM == 1) PlaceInitialParticles();
  if (WritesHistory()) RemoveHistoryFiles();  // a shorter run leaves no older profiles
  Observate();
  ReadSeries();
  if (c_.Solute && c_.CRWM == 1 && !c_.Water) {
    if (!(c_.Q_irg != 0))
      throw EngineError("The random walk without water flow needs a water flux other than 0.");
    // Layer 1's dispersivity comes from Ds and the pore velocity Q_irg/0.3: Ds 0.5 and Q_irg 0.03
    // give 5.
    soil_.Dispersivity[1] = c_.Ds / (c_.Q_irg / 0.3);
  }
  EvaluateDailyScaleParameters();
  // This is PM50 scaled by (1/99)^(1/PM_); PM_ 3 gives about 0.216·PM50.
  if (!c_.PlantName.empty()) ThresholdPotential = c_.PM50 * std::pow(1.0 / 99.0, 1.0 / c_.PM_);

  // These are the lines of the bottom-head file, written only when NumExp is 1.
  SL = {"Time evolution of pressure head at the bottom", "   time     pressure head(cm)",
        SetLengthRJ("0", 12) + "  " + FormatFloat("###0", c_.P_bot)};
  const auto start = std::chrono::steady_clock::now();
  c_.StopCalc = 0;
  while (Time_ < c_.T_end) {
    // Below a nanosecond a step no longer moves a run towards its end in any useful time.
    if (!(DT * c_.T_unit >= 1e-9) || !(Time_ + DT > Time_)) {
      summary_.failure = "the time increment " + FloatToStr(DT) + " " +
                         TimeUnitLabel(c_.T_unit) + " no longer advances the time at " +
                         TimeText(Time_, TimeUnitLabel(c_.T_unit));
      break;
    }
    try {
      auto clock = std::chrono::steady_clock::now();
      // Wall time of each process, for the run summary; processes solved together share it.
      auto lap = [&](int process, int alongside = -1) {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - clock).count();
        if (alongside < 0) {
          summary_.processSeconds[static_cast<size_t>(process)] += seconds;
        } else {
          summary_.processSeconds[static_cast<size_t>(process)] += seconds / 2;
          summary_.processSeconds[static_cast<size_t>(alongside)] += seconds / 2;
        }
        clock = now;
      };
      // A failed atmosphere or liquid solution ends the loop with its time not advanced.
      if (c_.Water) {
        const bool atmosphereOk = CalculateAtmos_BC();
        lap(0);
        if (!atmosphereOk) break;
        CalculateVaporMovement(N);
        lap(1);
        const bool liquidOk = CalculateLiquidFlow();
        lap(2);
        if (!liquidOk) break;
      }
      // Solute and heat are solved together only when CRWM is 0; otherwise each is solved on its
      // own.
      if (c_.Solute && c_.Heat && c_.CRWM == 0) {
        CalculateSoluteAndHeatMovement();
        CalculateHeatMovementInSnow();
        lap(3, 4);
      } else {
        if (c_.Solute) {
          CalculateSoluteMovement();
          lap(3);
        }
        if (c_.Heat) {
          CalculateHeatMovement();
          CalculateHeatMovementInSnow();
          lap(4);
        }
      }
    } catch (const std::exception& e) {
      // A failed step ends the run, which still writes what it has.
      summary_.failure = std::string("a step failed: ") + e.what();
      break;
    }
    // The water budget adds up every node each step: a NaN anywhere shows here.
    if (!std::isfinite(W_Storage_Old + E_Storage + S_Storage + DT) && NonFiniteFailure()) break;
    Time_ += DT;
    Time_in_a_day += DT;
    // The day's remainder carries over, so daily parameters follow the elapsed time.
    if (Time_in_a_day >= 86400.0 / c_.T_unit) {
      EvaluateDailyScaleParameters();
      Time_in_a_day -= 86400.0 / c_.T_unit;
      ++DayCounter;
    }
    ++summary_.steps;
    // Recording happens on the first step that reaches the next report time, which NextTimeStep
    // aims just past.
    if (Time_ >= (c_.Counter + 1) * c_.Int_rec) {
      ++c_.Counter;
      if (c_.Solute && c_.CRWM == 1) {
        if (!c_.Water)
          for (int i = 0; i <= N + 1; ++i) QL[i] = c_.Q_irg;
        RecordingCall = true;  // the transport of the interval, without counting fluxes twice
        CalculateSoluteMovement();
      }
      Observate();
      // The check runs again after Observate, since the values recorded for this Counter are among
      // those checked.
      if (NonFiniteFailure()) break;
      if (c_.NumExp == 1) NumericalExperiment();
      host_.recorded(*this);
    }
    // A stop returns at once, with no final record and no output files.
    if (host_.stopRequested()) {
      c_.StopCalc = 1;
      summary_.stopped = true;
      summary_.solutions = NumCalc;
      if (WritesHistory()) RemoveHistoryFiles();  // a stopped run leaves nothing behind
      return summary_;
    }
    AvDt += DT;
    ++c_.NAvDT;
    NextTimeStep();
  }
  summary_.completed = Time_ >= c_.T_end && summary_.failure.empty();
  // A non-finite run removes its history and skips the final record and the output.
  if (summary_.nonFinite) {
    summary_.runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary_.solutions = NumCalc;
    if (WritesHistory()) RemoveHistoryFiles();
    return summary_;  // numbers that mean nothing are not written
  }
  Observate();
  if (c_.NumExp == 1 && options_.writeFiles) {
    SL.push_back(SetLengthRJ(FormatFloat("#######0.0000", Time_), 12) + "  " +
                 FormatFloat("###0", c_.P_bot));
    WriteFileAtomic(c_.CaseName + "_Pbot.dat", JoinLines(SL));
  }
  summary_.runSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  summary_.solutions = NumCalc;
  if (c_.Mode == 1)
    host_.message("Run time = " + FormatFloat("####0.00", summary_.runSeconds) + " sec");
  // A single degenerate draw shows only as the "!" that GetOneStepDisp prints.
  if (DegenerateDraws > 1)
    host_.message("! was met " + std::to_string(DegenerateDraws) +
                  " times: particle displacements whose density was too narrow to invert.");
  // 0.001 appears as 0.1 % in the message, which prints 100 times the error.
  if (summary_.unsettledSteps > 0 || WCumRError > 0.001)
    host_.message(UntrustworthyBalance());
  if (c_.AllowRecord == 1 && options_.writeFiles) OutputToFile();
  return summary_;
}

// What was measured, and where to look next: whether the results settle as the step
// shrinks, the convergence check shows.
std::string TSimulator::UntrustworthyBalance() const {
  // The case file is named from the last component of CaseName plus .in.
  const std::string caseFile = std::filesystem::path(c_.CaseName).filename().string() + ".in";
  return "The water balance of this run is not trustworthy: the cumulative water-balance error is " +
         FormatFloat("0.000", 100 * WCumRError) + " % and " +
         std::to_string(summary_.unsettledSteps) +
         " steps did not converge at the shortest time increment. Whether the results settle "
         "as the time increment shrinks shows: tavro1d converge " + caseFile;
}

// Totals come first, then nodes 1..N, then observation values at the current Counter. The first
// non-finite value found is named, and an empty string means all are finite.
std::string TSimulator::NonFiniteState() const {
  const struct {
    const char* name;
    double value;
  } totals[] = {{"the time increment", DT},
                {"the water storage", W_Storage_Old},
                {"the cumulative infiltration", CumInfilt},
                {"the cumulative drainage", CumDrain},
                {"the cumulative evaporation", CumEvap},
                {"the cumulative transpiration", CumTr},
                {"the energy storage", E_Storage},
                {"the salt storage", S_Storage}};
  for (const auto& t : totals)
    if (!std::isfinite(t.value)) return t.name;
  const struct {
    const char* name;
    const NodeArray& a;
  } nodes[] = {{"the water content", W}, {"the pressure head", P}, {"the temperature", T},
               {"the concentration", C}, {"the liquid flux", QL}, {"the vapour flux", QV}};
  for (const auto& a : nodes)
    for (int i = 1; i <= N; ++i)
      if (!std::isfinite(a.a[i]))
        return std::string(a.name) + " at " + FloatToStr(grid.Z_C[i]) + " cm";
  const int k = c_.Counter;
  for (int j = 1; j <= std::min<int>(c_.NumObs, MaxObs); ++j)
    for (const auto* s : {&c_.WTime[j], &c_.PTime[j], &c_.TTime[j], &c_.CTime[j]})
      if (!std::isfinite((*s)[k]))
        return "the value recorded at observation point " + std::to_string(j);
  return {};
}

bool TSimulator::NonFiniteFailure() {
  const std::string what = NonFiniteState();
  if (what.empty()) return false;
  summary_.nonFinite = true;
  summary_.failure = what + " is not a finite number at time " +
                     TimeText(Time_, TimeUnitLabel(c_.T_unit)) + "; no result files were written";
  return true;
}

// Without water, the increment grows 20 % per step with no cap. With water, it grows by 1.3 or
// shrinks by 0.7, following the iteration count under scheme 2 and the ESR error otherwise. It
// halves when log MaxDiff_logP exceeds its target and is clamped to DT_min..DT_max.
void TSimulator::NextTimeStep() {
  if (!c_.Water) {
    DT *= 1.2;
  } else {
    if (c_.IterationScheme == 2) {
      if (Iteration <= c_.LowerTargetIteration) DT *= 1.3;
      else if (Iteration >= c_.UpperTargetIteration) DT *= 0.7;
    } else {
      DT *= ESRErrorW <= c_.TargetESRErrorW ? 1.3 : 0.7;
    }
    if (std::log(MaxDiff_logP) > c_.TargetMaxDiff_logP) DT *= 0.5;
    DT = std::min(DT, c_.DT_max);
    DT = std::max(DT, DT_min);
  }
  // DZ 1 with DC 2 caps DT at 0.5.
  if (c_.Solute && c_.CRWM != 1 && Time_ > 0)  // stability of the solute scheme, even below DT_min
    for (int i = 1; i <= N - 1; ++i)
      if (DC[i] > 0) DT = std::min(DT, c_.DZ[i] * c_.DZ[i] / DC[i]);
  const double nextRecord = (c_.Counter + 1) * c_.Int_rec;
  // Ending 1e-6 past the record time makes the loop's Time_ >= record test hold despite rounding:
  // Time_ 9.7, a record at 10 and DT 0.5 give DT 0.300001.
  if (Time_ + DT > nextRecord) DT = nextRecord - Time_ + 1e-6;
}


}  // namespace tavro
