// What the model says at each datum for a trial parameter vector: the retention function in
// the retention stage, a whole run of the case otherwise. Runs of one objective evaluation
// are independent (each has its own soil and simulator), so they run on worker threads.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "estimation/ParamEstimator.h"

namespace tavro {

namespace {

size_t U(int i) { return static_cast<size_t>(i); }

// The host of a trial run: it asks nobody and shows nothing; it only learns of a stop.
class TrialHost : public Host {
 public:
  // A single flag serves as both stop and useless.
  TrialHost(const std::atomic<bool>& stop, Host* caller) : TrialHost(stop, stop, caller) {}
  TrialHost(const std::atomic<bool>& stop, const std::atomic<bool>& useless, Host* caller)
      : stop_(stop), useless_(useless), caller_(caller) {}
  std::optional<double> askFloat(const std::string&, const std::string&, double,
                                 const ValueSource&) override { return std::nullopt; }
  std::optional<long long> askInteger(const std::string&, const std::string&, long long,
                                      const ValueSource&) override { return std::nullopt; }
  void message(const std::string&) override {}
  // Only the thread of the caller may ask the caller's host.
  bool stopRequested() override {
    // Returns true when the estimation is stopped, when the run is no longer wanted, or when the
    // caller's host asks to stop; worker threads pass no caller.
    return stop_ || useless_ || (caller_ && caller_->stopRequested());
  }

 private:
  const std::atomic<bool>& stop_;
  const std::atomic<bool>& useless_;  // the run's result is no longer wanted
  Host* caller_;
};

// Linear interpolation between the records around time t.
template <class Series>
double AtTime(const Series& s, double t, int counter, double intRec) {
  // Record k is taken at time k * intRec, and k is chosen so that t lies in (k * intRec, (k+1) *
  // intRec], kept within 0..counter-1. Example: intRec 10 and t 25 give k 2 and (s[2] + s[3]) / 2.
  // A later t is extrapolated from records counter-1 and counter.
  int k = std::max(0, static_cast<int>(std::ceil(t / intRec)) - 1);
  k = std::min(k, std::max(counter - 1, 0));
  const double t1 = k * intRec, t2 = (k + 1) * intRec;
  return ((t2 - t) * s[k] + (t - t1) * s[k + 1]) / (t2 - t1);
}

int NodeOfDepth(const TSimulator& sim, double z) {
  const double dz1 = sim.RunCase().DZ[1];
  const double r = sim.grid.Com_ratio;
  const double k = r == 1 || r == 0 ? std::trunc(z / dz1) + 1
                                    : std::ceil(std::log(1 + (r - 1) * z / dz1) / std::log(r));
  if (!std::isfinite(k)) return 1;
  return std::clamp(static_cast<int>(k), 1, sim.N);
}

}  // namespace

// Copies the trial vector into the soil for the stage. In stage 2, a[1] is log10 Ksat, so a[1] =
// -3 gives 1e-3; with dependent conductivity, the retention parameters are refitted with it.
// Exponents m follow from n as 1 - 1/n (n 2 gives m 0.5), except in stage 1 with RF 1 when
// Linked_m is not 1. Any other stage fits only the dispersivity.
void TParamEstimator::ApplyParameters(const ParamVector& a, TSoil& s) const {
  const Case& c = *c_;
  if (FitMode == 1 && s.RF[1] == 1) {
    s.Wsat[1] = a[1];
    s.Zeta[1] = a[2];
    s.Alpha[SN] = a[3];
    s.Np[SN] = a[4];
    s.Mp[SN] = c.Linked_m == 1 ? 1 - 1 / a[4] : a[5];
    s.LLambda[1] = a[6];
  } else if (FitMode == 1) {
    s.Wsat[1] = a[1];
    s.Sp[1] = a[2];
    s.Alpha1[SN] = a[3];
    s.Np1[SN] = a[4];
    s.Alpha2[1] = a[5];
    s.Np2[1] = a[6];
    s.Wr[1] = a[7];
    s.Mp1[SN] = 1 - 1 / s.Np1[SN];
    s.Mp2[1] = 1 - 1 / s.Np2[1];
  } else if (FitMode == 2) {
    s.Ksat[1] = std::pow(10.0, a[1]);
    s.Ak[1] = a[2];
    if (c.Independent == 1 || c.IPET_type == 5) {
      s.Bk[1] = a[3];
      if (s.KF[1] == 1 || s.KF[1] == 4) s.Ck[1] = a[4];
    } else {
      s.Wsat[1] = a[3];
      s.Alpha1[SN] = a[4];
      s.Np1[SN] = a[5];
      s.Wr[1] = a[6];
      s.Mp1[SN] = 1 - 1 / s.Np1[SN];
      if (s.KF[1] == 3) s.Bk[1] = s.Mp1[SN];
      s.Mp2[1] = 1 - 1 / s.Np2[1];
    }
  } else {
    s.Dispersivity[1] = a[1];
  }
  s.Prepared.fill(false);  // the tables belong to the parameters they were built with
}

// Stage 1 needs no simulation: a copy of the soil has its retention function evaluated at each
// datum's x. ymod is 1-based, and entry 0 stays 0.
std::vector<double> TParamEstimator::RetentionFunction(const ParamVector& a) const {
  TSoil s = *soil_;
  s.Segments = false;
  ApplyParameters(a, s);
  std::vector<double> ymod(U(NDATA + 1), 0);
  for (int i = 1; i <= NDATA; ++i)
    ymod[U(i)] = s.Water_Content(x[U(i)], s.Tref[1], s.Wsat[1], s.Zeta[1], s.Wr[1], 1, SN > 0);
  return ymod;
}

// Each run gets its own soil copy and its own simulator, so runs on different threads do not write
// to the same ones; output files are off. A stopped run keeps no simulator and no responses. A run
// that fails, or yields any non-finite response, is marked failed but keeps both.
TParamEstimator::ModelRun TParamEstimator::GetSimulationResults(const ParamVector& a,
                                                                Host& host) const {
  ModelRun r;
  auto soil = std::make_unique<TSoil>(*soil_);
  ApplyParameters(a, *soil);
  RunOptions options;
  options.seed = options_.seed;
  options.writeFiles = false;
  r.sim = TSimulator::Create(*c_, *soil, host, options);
  const RunSummary summary = r.sim->Simulate();
  if (summary.stopped) {
    r.stopped = true;
    r.sim.reset();
    return r;
  }
  r.failed = !summary.failure.empty() || summary.nonFinite;
  r.ymod.assign(U(NDATA + 1), 0);
  Responses(*r.sim, *soil, r.ymod);
  for (double v : r.ymod) r.failed = r.failed || !std::isfinite(v);
  r.soil = std::move(soil);
  return r;
}

// Fills ymod block by block. Time series are interpolated at each datum's time x, node and slice
// responses read the state at the end of the run, and conductivity and retention are evaluated
// from the run's soil at x.
void TParamEstimator::Responses(TSimulator& sim, TSoil& soil, std::vector<double>& ymod) const {
  const ResultSeries& rs = sim.Results();
  const Case& rc = sim.RunCase();
  const int counter = rs.Counter;
  const double dt = rc.Int_rec;
  const double tref = soil.Tref[1];
  auto conductivity = [&](double w) { return soil.HydraulicConductivity(w, tref, 1) / rc.T_unit; };
  for (const Block& b : blocks_) {
    if (b.response == Response::Slices) {
      EvaporationMethodWithoutTensiometers(sim, b, ymod);
      continue;
    }
    for (int i = b.first; i <= b.last; ++i) {
      double t = x[U(i)];
      if (i == b.first && t == 0) t = 1e-14;  // the initial state, record 0
      double& v = ymod[U(i)];
      switch (b.response) {
        case Response::Outflow: v = AtTime(rs.CumD, t, counter, dt); break;
        case Response::OutflowLimited:
          // Data at or after T_Limit are compared with 0 instead of the simulated outflow.
          v = x[U(i)] >= T_Limit ? 0 : AtTime(rs.CumD, t, counter, dt);
          break;
        case Response::Tensiometer1: v = AtTime(rs.PTime[1], t, counter, dt); break;
        case Response::Tensiometer2: v = AtTime(rs.PTime[2], t, counter, dt); break;
        case Response::Evaporation: v = AtTime(rs.CumE, t, counter, dt); break;
        case Response::Front: v = AtTime(rs.Front, t, counter, dt); break;
        case Response::NodeWater: v = sim.W[NodeOfDepth(sim, x[U(i)])]; break;
        case Response::NodeConcentration: v = sim.C[NodeOfDepth(sim, x[U(i)])]; break;
        // Conductivity at water content x, divided by T_unit.
        case Response::Log10K: v = std::log10(conductivity(x[U(i)])); break;
        case Response::LnK: v = std::log(conductivity(x[U(i)])); break;
        case Response::RetentionDrying:
          v = soil.Water_Content(x[U(i)], tref, soil.Wsat[1], soil.Zeta[1], soil.Wr[1], 1, true);
          break;
        case Response::SliceAbove: v = sim.GetAvgWaterContentAbove(rc.Z_slice); break;
        case Response::MeanWater: v = sim.W_Storage_New / rc.Z_LB; break;
        default: break;
      }
    }
  }
}

// Mean simulated water content of each sampled slice at the end of the run.
void TParamEstimator::EvaporationMethodWithoutTensiometers(const TSimulator& sim, const Block& b,
                                                           std::vector<double>& ymod) const {
  const Case& c = *c_;
  double stored = 0;
  for (int i = b.first, j = 1; i <= b.last; ++i, ++j) {
    // The water stored above ZMB[j], less that above the previous boundary, is the slice's water,
    // and dividing by the thickness gives its mean content. Example: boundaries 0, 2, 5 with mean
    // contents 0.3 above 2 and 0.25 above 5 give 0.6 cm, then (1.25 - 0.6) / 3 ≈ 0.217.
    const double thickness = c.ZMB[j] - c.ZMB[j - 1];
    const double above = sim.GetAvgWaterContentAbove(c.ZMB[j]) * c.ZMB[j];
    ymod[U(i)] = (above - stored) / thickness;
    stored += thickness * ymod[U(i)];
  }
}

int TParamEstimator::Threads() const {
  if (options_.threads > 0) return options_.threads;
  // hardware_concurrency may report 0, so at least one thread is used.
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<TParamEstimator::ModelRun> TParamEstimator::RunModels(
    const std::vector<ParamVector>& vectors, const std::function<bool(const ModelRun&)>& needRest) {
  std::vector<ModelRun> runs(vectors.size());
  if (FitMode == 1) {  // a formula: no run, no thread
    for (size_t k = 0; k < vectors.size(); ++k) runs[k].ymod = RetentionFunction(vectors[k]);
    return runs;
  }
  const int threads = std::min<int>(Threads(), static_cast<int>(vectors.size()));
  // Resets every run after the first to an empty record, so none of their results are used.
  auto skipRest = [&] {
    for (size_t k = 1; k < runs.size(); ++k) runs[k] = {{}, false, false, true, {}, {}};
  };
  // Run serially, the caller's host is asked directly, on this thread.
  if (threads <= 1) {
    TrialHost host(stop_, &host_);
    for (size_t k = 0; k < vectors.size() && !stop_; ++k) {
      runs[k] = GetSimulationResults(vectors[k], host);
      if (runs[k].stopped) stop_ = true;
      // Once run 0 shows the others are not needed, they are not run at all.
      if (k == 0 && !stop_ && needRest && !needRest(runs[0])) {
        skipRest();
        break;
      }
    }
    // Marking run 0 stopped is enough for MrqCof, which gives up on any stopped run.
    if (stop_) runs[0].stopped = true;
    return runs;
  }
  // Workers take the next vector; this thread listens for a stop meanwhile. When the first
  // run says the others are not needed, those under way stop at their next step.
  std::atomic<bool> useless{false};
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int running = threads;
  std::exception_ptr error;
  auto work = [&] {
    TrialHost host(stop_, useless, nullptr);
    // next++ hands each index to exactly one worker, and index 0, the run that needRest looks at,
    // goes to the first taker.
    for (size_t k; !stop_ && !useless && (k = next++) < vectors.size();) {
      try {
        runs[k] = GetSimulationResults(vectors[k], host);
        if (k == 0 && !runs[0].stopped && needRest && !needRest(runs[0])) useless = true;
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
        stop_ = true;
      }
    }
    std::lock_guard lock(mutex);
    --running;
    finished.notify_one();
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      // The wait wakes at least every 50 ms, so that this thread can ask the caller's host for a
      // stop; the lock is released while asking.
      finished.wait_for(lock, std::chrono::milliseconds(50));
      lock.unlock();
      if (host_.stopRequested()) stop_ = true;
      lock.lock();
    }
  }
  for (auto& t : pool) t.join();
  if (error) {
    // stop_ was raised to halt the other workers, so it is cleared before the exception is passed
    // on.
    stop_ = false;
    std::rethrow_exception(error);
  }
  // Runs cut short by becoming useless report themselves stopped. They are reset here, so they are
  // not read as a stop of the estimation.
  if (useless && !stop_) {
    skipRest();
    return runs;
  }
  for (const auto& r : runs)
    if (r.stopped) stop_ = true;
  if (stop_) runs[0].stopped = true;
  return runs;
}

// Returns chisq of stage fitMode at a without derivative runs, and leaves GSM as it was. start is
// unused; ia comes from the stage set-up.
double TParamEstimator::Objective(const ParamVector& a, int fitMode) {
  ParamVector start{}, ia{};
  SetUpStage(fitMode, start, ia);
  const bool gsm = GSM;
  GSM = true;  // no derivatives
  Matrix alpha{};
  ParamVector beta{}, trial = a;
  double chisq = 0;
  MrqCof(trial, ia, alpha, beta, chisq);
  GSM = gsm;
  return chisq;
}

}  // namespace tavro
