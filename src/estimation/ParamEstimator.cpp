// The course of an estimation: its stages, their parameter vectors and data blocks, and
// the report it leaves.
#include "estimation/ParamEstimator.h"

#include <cmath>

#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

// Shorthand for FormatFloat: formats v by the given picture string, as used in the report lines.
std::string F(const char* picture, double v) { return FormatFloat(picture, v); }

}  // namespace

// Takes its own copies of the case and soil into c_ and soil_, so every later change lands on
// those copies while the caller's case and soil stay as they were; input_ still refers to the
// caller's case.
TParamEstimator::TParamEstimator(const Case& c, const TSoil& soil, Host& host,
                                 EstimatorOptions options)
    : input_(c), host_(host), options_(std::move(options)), c_(std::make_unique<Case>(c)),
      soil_(std::make_unique<TSoil>(soil)) {
  SetMessages();
}

TParamEstimator::~TParamEstimator() = default;

// Fills Msg[1..9]: Msg[1] heads the report and Msg[4] is the notice shown before the conductivity
// stage.
void TParamEstimator::SetMessages() {
  Msg[1] = "Trajectory and Results of the Inverse Parameter Estimation";
  Msg[2] = "sine of pressure head at the bottom is opposite.";
  Msg[3] = "Did you use unit of [cm] for cumulative outflow/inflow?";
  Msg[4] = "Please have a coffee break! The inverse parameter estimation may take several minutes.";
  Msg[5] = "---  Standard Deviation of the Parameters ---";
  Msg[6] = "objective function, OF = ";
  Msg[7] = "contribution of 1st term to OF";
  Msg[8] = "contribution of 2nd term to OF";
  Msg[9] = "contribution of 3rd term to OF";
}

EstimationOutcome TParamEstimator::Create() {
  EstimationOutcome out;
  Case& c = *c_;
  // Resets the per-estimation counters and flags before any stage runs, so a second Create starts
  // from the same state as the first.
  c.StopCalc = 0;
  c.AllowRecord = 0;
  c.NumAddHyConData = 0;
  NumDirectKData = 0;
  T_Limit = 0;
  GSM = false;
  // Branch index of the soil arrays used for the fitted curve: -1 for types 3 and 5, 1 otherwise;
  // SetUpStage reads Alpha, Np, Alpha1 and Np1 at this index.
  SN = c.IPET_type == 3 || c.IPET_type == 5 ? -1 : 1;
  ParLB_A = 0;
  StrList1 = {Msg[1]};
  StrList2.clear();
  // Keeps the requested history setting in Rec0 so the recorded run at the end can restore it
  // after the trial runs ran with Rec = 0.
  c.Rec0 = c.Rec == 1 ? 1 : 0;
  c.Rec = 0;  // no history profiles from the trial runs
  soil_->TakeCaseSettings(c);
  // A soil file read for an estimation leaves the wetting exponents of model 2 unset.
  TSoil& s = *soil_;
  if (s.RF[1] == 2) {
    // Worked value: Np1 = 2 gives Mp1 = 1 - 1/2 = 0.5; an unset n (0 or less) leaves m untouched.
    if (s.Mp1[-1] == 0 && s.Np1[-1] > 0) s.Mp1[-1] = 1 - 1 / s.Np1[-1];
    if (s.Mp2[-1] == 0 && s.Np2[-1] > 0) s.Mp2[-1] = 1 - 1 / s.Np2[-1];
  }

  // Ends the estimation early: when not stopped, the iteration lines gathered so far and the
  // failure text are appended to the report before SayGoodbye writes it.
  auto end = [&](bool stopped) -> EstimationOutcome {
    out.stopped = stopped;
    if (!stopped) {  // the trajectory up to the failure, and why
      out.failure = failure_;
      StrList1.insert(StrList1.end(), StrList2.begin(), StrList2.end());
      StrList1.push_back(failure_);
    }
    SayGoodbye(out);
    return std::move(out);
  };
  if (!c.Water) {  // dispersivity from a concentration profile
    LoadMeasuredConcentrationProfile();
    NumPerform = 0;
    FitMode = 3;
    ParamVector a{}, ia{};
    // A stage that ends early returns as stopped when stop_ is set, and otherwise as a failure
    // carrying failure_.
    if (!Marquadt(a, ia)) return end(stop_);
    StrList1.push_back("");
    OutputResults(a, ia);
    final_ = std::make_unique<Case>(c);
  } else {
    LoadMeasuredData();
    // A failure while loading returns before any report is written.
    if (!failure_.empty()) {
      out.failure = failure_;
      return out;
    }
    // The separate retention stage runs only for independent fitting, and never for type 5.
    if (c.Independent == 1 && c.IPET_type != 5) {
      DeriveRetentionPoints();
      RecommendInitialValues();
      StrList1.push_back("");
      StrList1.push_back("=====  Fitting of Water Retention Curve =====");
      NumPerform = 0;
      FitMode = 1;
      ParamVector a{}, ia{};
      if (!Marquadt(a, ia)) return end(stop_);
      OutputResults(a, ia);
      if (c.IPET_type == 4 || (c.IPET_type == 2 && c.Tensio >= 1)) DirectConductivities();
      // showSoil answering false ends the estimation as stopped, after the retention results are
      // already in the report.
      if (options_.showSoil && !options_.showSoil(1, *soil_)) return end(true);
    }
    // Clears the retention stage's iteration lines so the conductivity stage's trajectory starts
    // empty.
    StrList2.clear();
    StrList1.push_back("");
    if (c.IPET_type == 1 && c.OutflowWeight != 1)
      StrList1.push_back("Weight of outflow in the objective function is corrected as" +
                         FloatToStr(c.OutflowWeight) + "times");
    StrList1.push_back("=====  Parameter Estimation of Hydraulic Conductivity =====");
    // Copied before UseLowerTensiometerAsBottom, so the final recorded run sees the whole column
    // rather than the column cut at the tensiometer.
    final_ = std::make_unique<Case>(c);  // the recorded run keeps the whole column
    UseLowerTensiometerAsBottom();
    if (stop_ || host_.stopRequested()) return end(true);
    if (options_.notice)
      options_.notice(Msg[4]);
    else
      host_.message(Msg[4]);
    NumPerform = 0;
    FitMode = 2;
    ParamVector a{}, ia{};
    if (!Marquadt(a, ia)) return end(stop_);
    OutputResults(a, ia);
  }
  out.runs = NumPerform;
  // The report is written before the recorded run; if SayGoodbye returns false, no recorded run is
  // made.
  if (!SayGoodbye(out)) return out;
  // One recorded run with the fitted parameters.
  Case& last = *final_;
  // Restores the history setting saved at the start and turns recording on, so only this run
  // writes its records.
  last.Rec = last.Rec0;
  last.AllowRecord = 1;
  last.Counter = 0;
  RunOptions recorded;
  recorded.seed = options_.seed;
  out.recorded = TSimulator::Create(last, *soil_, host_, recorded);
  const RunSummary r = out.recorded->Simulate();
  if (r.stopped) {
    out.stopped = true;
    return out;
  }
  // A recorded run that ends early leaves completed false, but the fitted soil is still returned.
  if (!r.failure.empty()) out.failure = "the run with the fitted parameters ended early: " + r.failure;
  FitMode = 0;
  out.completed = out.failure.empty();
  if (out.completed && options_.showSoil) options_.showSoil(2, *soil_);
  return out;
}

// Types 2 with two tensiometers and outflow not fitted: the column ends at the lower
// tensiometer, whose readings become the bottom pressure head.
void TParamEstimator::UseLowerTensiometerAsBottom() {
  Case& c = *c_;
  // Applies only to type 2 with two tensiometers, a bottom boundary of type 4 and outflow not
  // fitted; in every other case the column is left unchanged.
  if (!(c.IPET_type == 2 && c.UseOutflowForK == 0 && c.L_BC_type == 4 && c.Tensio == 2)) return;
  c.Tensio = 1;
  // Z_LB0 keeps the original bottom depth before Z_LB moves up to observation point 2.
  c.Z_LB0 = c.Z_LB;
  c.Z_LB = c.Z_obs[2];
  c.NumObs = 1;
  for (int i = 1; i <= c.NumTensioData; ++i) {
    c.T_P_bot[i] = c.T_tensio[i];
    c.PBot[i] = c.PTens2[i];
  }
  // Index 0 starts the bottom series at time 0 with the first reading of tensiometer 2.
  c.T_P_bot[0] = 0;
  c.PBot[0] = c.PTens2[1];
  c.NumPBotData = c.NumTensioData;
  c.HC_filter = 10000;
}

// ---- stages: parameter vectors, bounds and data ----

void TParamEstimator::SetUpStage(int fitMode, ParamVector& a, ParamVector& ia) {
  const Case& c = *c_;
  const TSoil& s = *soil_;
  FitMode = fitMode;
  // Clears the vectors, bounds and names so nothing from the previous stage carries over.
  a.fill(0);
  ia.fill(0);
  A_Min.fill(-1e10);
  A_Max.fill(1e10);
  ParamName.fill("");
  // A flag of 1 holds parameter i at its start value: ia = 0 means not fitted.
  auto fix = [&](int i, int flag) { if (flag == 1) ia[static_cast<size_t>(i)] = 0; };
  if (fitMode == 1 && s.RF[1] == 1) {
    MA = 6;
    a = {0, s.Wsat[1], s.Zeta[1], s.Alpha[SN], s.Np[SN], s.Mp[SN], s.LLambda[1], 0, 0};
    ParamName = {"", "    Wsat  ", "   zeta   ", "   alpha  ", "    n     ", "    m     ",
                 "  Llambda   "};
    for (int i = 1; i <= MA; ++i) ia[static_cast<size_t>(i)] = 1;
    fix(1, c.WsatFix);
    fix(2, c.ZetaFix);
    fix(5, c.Linked_m);
    fix(6, c.LlambdaFix);
    A_Min[3] = 0;  // alpha > 0 and n > 1 keep every power's base positive
    A_Min[4] = 1;
  } else if (fitMode == 1) {
    MA = 7;
    // Alpha1 and Np1 come from branch SN, while Alpha2 and Np2 always come from branch 1.
    a = {0, s.Wsat[1], s.Sp[1], s.Alpha1[SN], s.Np1[SN], s.Alpha2[1], s.Np2[1], s.Wr[1], 0};
    ParamName = {"", "    Wsat  ", "    sp    ", "  alpha1  ", "    np1   ", "  alpha2  ",
                 "    np2   "};
    for (int i = 1; i <= MA; ++i) ia[static_cast<size_t>(i)] = 1;
    fix(1, c.WsatFix);
    fix(2, c.SpFix);
    fix(7, c.WrFix);
    A_Min[3] = A_Min[5] = 0;
    A_Min[4] = A_Min[6] = 1;
  } else if (fitMode == 2 && (c.Independent == 1 || c.IPET_type == 5)) {
    const bool ck = s.KF[1] == 1 || s.KF[1] == 4;
    // With ck the layout is a[1..4] = log10 Ksat, ak, bk, ck and a[5..6] = ParLB_A, ParLB_B;
    // without it, ParLB_A and ParLB_B move to a[4..5].
    MA = ck ? 6 : 5;
    a = {0, std::log10(s.Ksat[1]), s.Ak[1], s.Bk[1], 0, 0, 0, 0, 0};
    if (ck) a[4] = s.Ck[1];
    a[static_cast<size_t>(MA - 1)] = ParLB_A;
    a[static_cast<size_t>(MA)] = ParLB_B;
    ParamName = {"", "log10(Ksat)", "    ak    ", "    bk    ", "    ck    "};
    if (!ck) ParamName[4] = "";
    // Only the first MA-2 entries are fitted; the two ParLB values at the end are always held.
    for (int i = 1; i <= MA - 2; ++i) ia[static_cast<size_t>(i)] = 1;
    fix(1, c.KsatFix);
    fix(2, c.AkFix);
    fix(3, c.BkFix);
    // A log10 bound of -7 to 0 keeps Ksat between 1e-7 and 1 in the data's conductivity units.
    A_Min[1] = -7;
    A_Max[1] = 0;
  } else if (fitMode == 2) {
    MA = 8;
    a = {0, std::log10(s.Ksat[1]), s.Ak[1], s.Wsat[1], s.Alpha1[SN], s.Np1[SN], s.Wr[1],
         ParLB_A, ParLB_B};
    ParamName = {"", "log10(Ksat)", "    ak    ", "   Wsat   ", "  alpha1  ", "    n1    ",
                 "    Wr    ", "  parlb_a  ", "  parlb_b  "};
    // Entries 7 and 8 (ParLB_A and ParLB_B) are never set free here, so they stay held.
    for (int i = 1; i <= 6; ++i) ia[static_cast<size_t>(i)] = 1;
    fix(1, c.KsatFix);
    fix(2, c.AkFix);
    fix(3, c.WsatFix);
    fix(6, c.WrFix);
    A_Min[1] = -7;
    A_Max[1] = 0;
    A_Min[2] = -2;
    A_Max[2] = 10;
    A_Min[4] = 0;
    A_Min[5] = 1;  // n1 > 1, as in the retention stage
  } else {
    MA = 1;
    a[1] = s.Dispersivity[1];
    ia[1] = 1;
    ParamName[1] = "dispersivity";
    // cm: a negative dispersivity makes the dispersion negative, and one beyond the column
    // has no meaning while each run with it takes longer (the step shrinks with it).
    A_Min[1] = 0;
    A_Max[1] = c.Z_LB;
  }
  // Must run after FitMode is set, because BuildData chooses its blocks by FitMode.
  BuildData();
}

template <class A, class B>
void TParamEstimator::AddBlock(const A& xs, const B& ys, int count, int term, Response r) {
  // An empty block adds nothing, not even a Block entry.
  if (count <= 0) return;
  const int first = NDATA + 1;
  for (int i = 1; i <= count; ++i) {
    x.push_back(xs[i]);
    y.push_back(ys[i]);
    sig.push_back(1);
  }
  NDATA += count;
  blocks_.push_back({first, NDATA, term, r});
  // SetSigma treats its first argument as exclusive, hence first - 1.
  SetSigma(first - 1, NDATA);
}

// A single datum with its own given scale; unlike AddBlock, it is never rescaled by SetSigma.
void TParamEstimator::AddDatum(double xv, double yv, double s, int term, Response r) {
  x.push_back(xv);
  y.push_back(yv);
  sig.push_back(s);
  ++NDATA;
  blocks_.push_back({NDATA, NDATA, term, r});
}

// Scale of the block x[first+1..last]: the root of the summed squared deviations.
void TParamEstimator::SetSigma(int first, int last) {
  if (first == last) return;
  double mean = 0;
  for (int i = first + 1; i <= last; ++i) mean += y[static_cast<size_t>(i)];
  // Worked values: for y = 2, 4, 6 the mean is 4, ss = 8 and every sigma becomes sqrt(8), about
  // 2.83.
  mean /= last - first;
  double ss = 0;
  for (int i = first + 1; i <= last; ++i) ss += std::pow(y[static_cast<size_t>(i)] - mean, 2);
  // One datum, or a block of equal values, has no spread to scale by.
  const double s = last - first == 1 || ss == 0 ? 1 : std::sqrt(ss);
  for (int i = first + 1; i <= last; ++i) sig[static_cast<size_t>(i)] = s;
}

void TParamEstimator::BuildData() {
  Case& c = *c_;
  // Index 0 is a placeholder, so the data are numbered 1..NDATA.
  x.assign(1, 0);
  y.assign(1, 0);
  sig.assign(1, 1);
  NDATA = 0;
  blocks_.clear();
  const int t = c.IPET_type;
  if (FitMode == 1) {
    const int first = NDATA;
    AddBlock(c.PRet, c.WRet, c.NumRetData, 1, Response::Retention);
    if (t == 1 || c.AddRetData == 1) AddBlock(c.PRetM, c.WRetM, c.NumAddRetData, 1, Response::Retention);
    // Replaces the two per-block entries with one block and rescales it, so every retention point
    // shares one sigma.
    blocks_ = {{first + 1, NDATA, 1, Response::Retention}};
    SetSigma(first, NDATA);
    return;
  }
  if (FitMode == 3) {
    AddBlock(c.ZMS, c.CM, c.NumSampling, 1, Response::NodeConcentration);
    return;
  }
  // Clears the count in the working case itself, so it stays cleared for later runs.
  if ((t == 1 || t == 2) && c.UseOutflowForK == 0) c.NumOutflowData = 0;
  switch (t) {
    case 1:
      AddBlock(c.T_outflow, c.CumOutflow, c.NumOutflowData, 1, Response::Outflow);
      AddBlock(c.T_evaporation, c.CumEvaporation, c.NumEvapData, 2, Response::Evaporation);
      AddBlock(c.ZM, c.WM, c.NumSampling, 3, Response::Slices);
      AddBlock(c.WKM, c.LogKM, c.NumAddHyConData, 3, Response::Log10K);
      break;
    case 2:
      AddBlock(c.T_outflow, c.CumOutflow, c.NumOutflowData, 1, Response::Outflow);
      if (c.Tensio >= 1) AddBlock(c.T_tensio, c.PTens1, c.NumTensioData, 2, Response::Tensiometer1);
      if (c.Tensio == 2) AddBlock(c.T_tensio, c.PTens2, c.NumTensioData, 2, Response::Tensiometer2);
      if (c.Independent != 1)
        AddBlock(c.PRetM, c.WRetM, c.NumAddRetData + appendedRet_, 3, Response::RetentionDrying);
      break;
    case 3: {
      const int first = NDATA;
      AddBlock(c.T_outflow, c.CumOutflow, c.NumOutflowData, 1, Response::OutflowLimited);
      // Inflow from T_Limit on is not fitted: both sides are 0 there.
      int counted = first;
      // Worked example: times 1, 2, 3 with T_Limit = 2.5 give counted = 2, and y[3] is set to 0.
      for (int i = first + 1; i <= NDATA; ++i)
        if (x[static_cast<size_t>(i)] >= T_Limit)
          y[static_cast<size_t>(i)] = 0;
        else
          counted = i;
      SetSigma(first, counted);
      // The zeroed tail takes the scale of the fitted part, or 1 when no datum lies before
      // T_Limit.
      const double s = counted > first ? sig[static_cast<size_t>(first + 1)] : 1;
      for (int i = counted + 1; i <= NDATA; ++i) sig[static_cast<size_t>(i)] = s;
      // Scale of the slice datum: half its own measured value.
      AddDatum(c.Z_slice, c.W_slice, c.W_slice / 2, 2, Response::SliceAbove);
      break;
    }
    case 4: {
      // Only positive conductivities have a logarithm to fit.
      OffsetArray<double, 0, 2000> w, lnk;
      int n = 0;
      for (int i = 1; i <= NumDirectKData; ++i)
        if (c.K_direct[i] > 0) {
          ++n;
          w[n] = c.W_direct[i];
          lnk[n] = std::log(c.K_direct[i]);
        }
      AddBlock(w, lnk, n, 1, Response::LnK);
      if (c.ABC_type == 2) {
        AddBlock(c.T_evaporation, c.CumEvaporation, c.NumEvapData, 2, Response::Evaporation);
        AddBlock(c.ZM, c.WM, c.NumSampling, 3, Response::Slices);
      }
      // One datum with x = 0 and scale 1 for the column's mean water content at the end.
      AddDatum(0, c.W_end, 1, 3, Response::MeanWater);
      c.NumOutflowData = 0;
      break;
    }
    case 5:
      AddBlock(c.T_outflow, c.CumOutflow, c.NumOutflowData, 1, Response::Outflow);
      AddBlock(c.T_front, c.MeasuredFront, c.NumFrontData, 2, Response::Front);
      AddBlock(c.ZM, c.WM, c.NumSampling, 3, Response::NodeWater);
      break;
    case 6:
      AddBlock(c.T_outflow, c.CumOutflow, c.NumOutflowData, 1, Response::Outflow);
      AddBlock(c.T_tensio, c.PTens1, c.NumTensioData, 2, Response::Tensiometer1);
      break;
    default:
      break;
  }
}

// The fitted values into the soil, layer 1, branch SN; the alphas as magnitudes.
void TParamEstimator::WriteBack(const ParamVector& a) {
  ParamVector fitted = a;
  if (FitMode == 1) {
    // For RF 1, a[5] is m rather than an alpha, so only the other model's a[5] is made positive.
    fitted[3] = std::fabs(a[3]);
    if (soil_->RF[1] != 1) fitted[5] = std::fabs(a[5]);
  }
  ApplyParameters(fitted, *soil_);
}

// ---- the report ----

void TParamEstimator::Report(const ParamVector& a, const ParamVector& ia, double alamda,
                             double chisq) {
  // Number of columns printed: 6 for retention, 5 or 6 for independent conductivity, 8 otherwise.
  // Capped by MA, so a retention fit with MA = 7 does not print its seventh entry (Wr).
  int n = 8;
  if (FitMode == 1)
    n = 6;
  else if (c_->Independent == 1)
    n = soil_->KF[1] == 1 || soil_->KF[1] == 4 ? 6 : 5;
  n = std::min(n, MA);
  std::string line;
  for (int i = 1; i <= n; ++i)
    if (ia[static_cast<size_t>(i)] == 1)
      line += SetLengthRJ(F("#0.####0", a[static_cast<size_t>(i)]), 8) + "  ";
  line += "  " + F("#0.####0", alamda) + "  " + F("0.000000000", chisq);
  StrList2.push_back(line);
  Progress(chisq, alamda);
}

void TParamEstimator::OutputResults(const ParamVector& a, const ParamVector& ia) {
  std::string names, values;
  for (int i = 1; i <= MA; ++i) {
    // Held parameters (ia = 0) are listed here as fixed; the fitted ones appear in the trajectory
    // lines instead.
    if (ia[static_cast<size_t>(i)] != 0) continue;
    names += ParamName[static_cast<size_t>(i)];
    values += "  " + SetLengthRJ(F("#0.####0", a[static_cast<size_t>(i)]), 8);
  }
  if (!names.empty()) {
    StrList1.push_back("----- Fixed Parameters -----");
    StrList1.push_back(names);
  }
  StrList1.push_back(values);
  StrList1.push_back("----- Fitted Parameters -----");
  std::string header;
  for (int i = 1; i <= MA; ++i) header += FittedParamName[static_cast<size_t>(i)];
  StrList1.push_back(header + "  lambda   Obj.Function");
  StrList1.insert(StrList1.end(), StrList2.begin(), StrList2.end());
  StrList1.push_back(" Number of trial = " + std::to_string(NumPerform));
  // Lists only the terms with a positive RMSE.
  for (int t = 1; t <= 3; ++t)
    if (RMSE[static_cast<size_t>(t)] > 0)
      StrList1.push_back("RMSE" + std::to_string(t) + " = " + FloatToStr(RMSE[static_cast<size_t>(t)]));
}

// Writes the report (after a stop only when the user wants it). False when nothing more
// is to be done.
bool TParamEstimator::SayGoodbye(EstimationOutcome& out) {
  out.runs = NumPerform;
  out.report = StrList1;
  // After a stop the report is saved only if the user agrees when asked; with askBeforeSaving
  // false it is saved without asking.
  if (out.stopped && options_.askBeforeSaving &&
      !host_.confirm("Would you like to save current results?"))
    return false;
  const std::string file = c_->CaseName + "_IPE.csv";
  WriteFileAtomic(file, JoinLines(StrList1));
  written_.push_back(file);
  // After a stop or failure, the last unperturbed run also writes its output files.
  if ((out.stopped || !out.failure.empty()) && lastRun_) {
    lastRun_->SetWriteFiles(true);
    lastRun_->RunCase().AllowRecord = 1;
    lastRun_->OutputToFile();
  }
  out.written = written_;
  // True only when the estimation was neither stopped nor failed.
  return !out.stopped && out.failure.empty();
}

}  // namespace tavro
