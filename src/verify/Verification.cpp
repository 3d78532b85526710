#include "verify/Verification.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "case/Case.h"
#include "case/CaseFile.h"
#include "core/Host.h"
#include "engine/Simulator.h"
#include "materials/SoilPlantFiles.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"
#include "verify/Analytical.h"

namespace tavro::verify {

namespace fs = std::filesystem;

bool Check::Passed() const {
  if (!std::isfinite(got) || !std::isfinite(expected)) return false;
  if (kind == AtLeast) return got >= expected;
  const double allowed = kind == Relative ? tolerance * std::fabs(expected) : tolerance;
  return std::fabs(got - expected) <= allowed;
}

bool Report::AllPassed() const {
  return !checks.empty() && errors.empty() && !stopped &&
         std::all_of(checks.begin(), checks.end(), [](const Check& c) { return c.Passed(); });
}

namespace {

struct Stopped {};

// Answers the engine without a person, passes stop requests on, and lets a benchmark look
// at the column at every recording instant.
class BenchmarkHost : public SilentHost {
 public:
  explicit BenchmarkHost(Host& outer) : outer_(outer) {}
  void message(const std::string& text) override {
    if (text.rfind("Run time = ", 0) != 0) notes.push_back(text);
  }
  bool stopRequested() override { return outer_.stopRequested(); }
  void recorded(const TSimulator& sim) override {
    if (onRecord) onRecord(sim);
  }

  std::function<void(const TSimulator&)> onRecord;
  std::vector<std::string> notes;  // what the run said, for the report

 private:
  Host& outer_;
};

// One case run to its end. The members are declared in the order they must outlive each
// other: the simulator refers to the case, the soil and the host.
struct CaseRun {
  std::unique_ptr<Case> c;
  std::unique_ptr<SoilPlantFiles> materials;
  std::unique_ptr<BenchmarkHost> host;
  std::unique_ptr<TSimulator> sim;
  RunSummary summary;
};

struct Context {
  fs::path folder;
  std::string exeDir;
  Host& outer;
  Report& report;
};

std::unique_ptr<CaseRun> LoadCase(const Context& ctx, const std::string& file) {
  auto run = std::make_unique<CaseRun>();
  run->c = std::make_unique<Case>();
  run->c->ExeDir = ctx.exeDir;
  run->c->BaseDir = ctx.folder.string();
  run->c->SetDefaultValues();
  run->materials = std::make_unique<SoilPlantFiles>();
  run->host = std::make_unique<BenchmarkHost>(ctx.outer);
  LoadInformations(*run->c, (ctx.folder / file).string(), *run->host, *run->materials);
  run->c->AllowRecord = 0;  // a benchmark writes no result files
  run->c->Rec = 0;
  return run;
}

void Simulate(const Context& ctx, CaseRun& run, const std::string& file) {
  run.sim = TSimulator::Create(*run.c, run.materials->soil(), *run.host);
  run.summary = run.sim->Simulate();
  for (const auto& m : run.host->notes) ctx.report.notes.push_back(file + ": " + m);
  if (run.summary.stopped) throw Stopped{};
  if (!run.summary.failure.empty())
    throw std::runtime_error(file + ": the run ended early: " + run.summary.failure);
}

// "key = value" lines of a reference file; '#' starts a comment line.
std::map<std::string, double> ReadReference(const fs::path& file) {
  std::map<std::string, double> values;
  const auto lines = ReadLines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto eq = line.find('=');
    const std::string key(eq == std::string::npos ? "" : Trim(std::string_view(line).substr(0, eq)));
    const auto v = eq == std::string::npos ? std::nullopt : ParseDouble(line.substr(eq + 1));
    if (key.empty() || !v)
      throw FileError(file.string() + ":" + std::to_string(i + 1) +
                      ": expected \"name = number\", found " + Quoted(line));
    values[key] = *v;
  }
  return values;
}

double Need(const std::map<std::string, double>& values, const std::string& key,
            const fs::path& file) {
  const auto it = values.find(key);
  if (it == values.end()) throw FileError(file.string() + ": no value for \"" + key + "\"");
  return it->second;
}

// A profile of the column: node depths and one node value.
struct Profile {
  double time = 0;
  std::vector<double> z, value;
};

Profile TakeProfile(const TSimulator& sim, const NodeArray& values) {
  Profile p;
  p.time = sim.Time_;
  for (int i = 1; i <= sim.N; ++i) {
    p.z.push_back(sim.grid.Z_C[i]);
    p.value.push_back(values[i]);
  }
  return p;
}

// Cell thicknesses from the node depths: the cells are contiguous from the surface and each
// node sits in the middle of its cell.
std::vector<double> CellThicknesses(const std::vector<double>& z) {
  std::vector<double> dz;
  double face = 0;
  for (double centre : z) {
    dz.push_back(2 * (centre - face));
    face += dz.back();
  }
  return dz;
}

// Depth where the profile first falls through `level` going down (linear between nodes);
// NaN when it never does.
double DepthOfLevel(const Profile& p, double level) {
  for (size_t i = 0; i + 1 < p.z.size(); ++i) {
    const double a = p.value[i], b = p.value[i + 1];
    if (a >= level && b < level) return p.z[i] + (a - level) / (a - b) * (p.z[i + 1] - p.z[i]);
  }
  return std::nan("");
}

// Index of the node nearest to depth z.
size_t NearestNode(const Profile& p, double z) {
  size_t best = 0;
  for (size_t i = 1; i < p.z.size(); ++i)
    if (std::fabs(p.z[i] - z) < std::fabs(p.z[best] - z)) best = i;
  return best;
}

std::string Fixed(double x, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// ---- Celia, Bouloutas and Zarba (1990): infiltration at a fixed head ----------------------

void Celia(const Context& ctx) {
  const std::string name = "Celia 1990";
  const fs::path refFile = ctx.folder / "Celia.ref";
  const auto ref = ReadReference(refFile);
  auto run = LoadCase(ctx, "Celia.in");
  Simulate(ctx, *run, "Celia.in");
  const TSimulator& sim = *run->sim;
  const auto soil = VanGenuchtenMualem::FromSoil(run->materials->soil(), 1, run->c->IniDrying,
                                                 run->c->T_unit);
  const double thetaI = soil.Theta(Need(ref, "initial head (cm)", refFile));
  const double thetaTop = soil.Theta(Need(ref, "top head (cm)", refFile));

  const Profile w = TakeProfile(sim, sim.W);
  const auto dz = CellThicknesses(w.z);
  double added = sim.CumDrain;  // what left at the bottom came in at the top
  for (size_t i = 0; i < dz.size(); ++i) added += (w.value[i] - thetaI) * dz[i];
  const double front = DepthOfLevel(w, 0.5 * (thetaI + thetaTop));

  // The reference is the converged solution of an independent solver (Celia.ref). The engine
  // holds the top head through a flux that it nudges by 5 % a step, at the centre of the top
  // cell, and tabulates the retention curve: within 1.5 % and 1 cm of the reference.
  ctx.report.checks.push_back({name, "water added in 24 h (cm)",
                               Need(ref, "water added (cm)", refFile), added, 0.015,
                               Check::Relative});
  ctx.report.checks.push_back({name, "wetting front depth at 24 h (cm)",
                               Need(ref, "front depth (cm)", refFile), front, 1.0});
  // The nudged surface flux keeps the top node within a fraction of a centimetre of its head.
  ctx.report.checks.push_back({name, "head of the top node at 24 h (cm)",
                               Need(ref, "top head (cm)", refFile), sim.P[1], 0.5});
}

// ---- Steady downward flux through a layered column ---------------------------------------

void LayeredSteady(const Context& ctx) {
  const std::string name = "layered steady flux";
  auto run = LoadCase(ctx, "LayeredSteady.in");
  Simulate(ctx, *run, "LayeredSteady.in");
  const Case& c = *run->c;
  const TSimulator& sim = *run->sim;
  const double q = c.QL_top;
  const Profile p = TakeProfile(sim, sim.P);

  // The observation points of the case are the probes, one per layer, far enough above the
  // layer's lower border for the head to have relaxed to K(h) = q.
  for (int k = 1; k <= std::min<int>(c.NumObs, MaxObs); ++k) {
    const double z = c.Z_obs[k];
    int layer = 1;
    for (int b = 1; b < c.NumLayer; ++b)
      if (z >= c.Z_border[b]) layer = b + 1;
    const auto soil =
        VanGenuchtenMualem::FromSoil(run->materials->soil(), layer, c.IniDrying, c.T_unit);
    const size_t node = NearestNode(p, z);
    // 0.5 %: the engine interpolates theta(h) linearly in ln(suction) between table points
    // 0.05 decade apart; for the steep sand curve that moves the head by about 0.25 %.
    ctx.report.checks.push_back({name,
                                 "head in " + c.SoilName[layer] + " at " + Fixed(p.z[node], 2) +
                                     " cm (cm)",
                                 soil.HeadAtConductivity(q), p.value[node], 0.005,
                                 Check::Relative});
  }
  ctx.report.checks.push_back(
      {name, "flux at the bottom (cm/h), steady state", q, sim.QL[sim.N], 1e-4, Check::Relative});
}

// ---- Convection-dispersion of a pulse: van Genuchten and Alves (1982) ----------------------

void SolutePulse(const Context& ctx) {
  const std::string name = "solute pulse";
  const fs::path refFile = ctx.folder / "SolutePulse.ref";
  const auto ref = ReadReference(refFile);
  const double c0 = Need(ref, "pulse concentration (mg/cm3)", refFile);
  const double pulse = Need(ref, "pulse duration (h)", refFile);
  const double early = Need(ref, "first profile (h)", refFile);

  auto run = LoadCase(ctx, "SolutePulse.in");
  std::vector<Profile> profiles;
  run->host->onRecord = [&](const TSimulator& s) {
    if (profiles.empty() && s.Time_ >= early - 1e-9) profiles.push_back(TakeProfile(s, s.C));
  };
  Simulate(ctx, *run, "SolutePulse.in");
  const TSimulator& sim = *run->sim;
  profiles.push_back(TakeProfile(sim, sim.C));

  // Without water flow the engine carries the solute with the fixed flux through a water
  // content it holds at 0.3.
  const double v = run->c->Q_irg / sim.W[1];
  const double D = run->c->Ds;
  for (const Profile& p : profiles) {
    const std::string at = " at " + Fixed(p.time, 0) + " h";
    // Analytical mass centre and peak, by quadrature of the closed form.
    double m0 = 0, m1 = 0, peak = 0, peakZ = 0;
    const double dzq = 0.01;
    for (double z = 0.5 * dzq; z < v * p.time + 30 * std::sqrt(2 * D * p.time); z += dzq) {
      const double cz = PulseConcentration(z, p.time, v, D, pulse);
      m0 += cz * dzq;
      m1 += z * cz * dzq;
      if (cz > peak) peak = cz, peakZ = z;
    }
    const auto dz = CellThicknesses(p.z);
    double n0 = 0, n1 = 0, nPeak = 0;
    for (size_t i = 0; i < p.z.size(); ++i) {
      n0 += p.value[i] * dz[i];
      n1 += p.z[i] * p.value[i] * dz[i];
      nPeak = std::max(nPeak, p.value[i] / c0);
    }
    // The scheme conserves mass and advects with the pore velocity, so the centre of mass
    // may miss by a fraction of a cell (0.1 cm). The peak and the flanks depend on the
    // dispersion, which the time weighting of the scheme (0.6 implicit, steps of up to
    // 0.1 h) enlarges by about 0.1 v^2 dt = 0.01 cm2/h, 2 % of D: 2 % of the peak and
    // 0.01 C0 on the flanks.
    ctx.report.checks.push_back({name, "mass centre" + at + " (cm)", m1 / m0, n1 / n0, 0.1});
    ctx.report.checks.push_back({name, "peak C/C0" + at, peak, nPeak, 0.02, Check::Relative});
    const double sigma = std::sqrt(2 * D * p.time);
    for (double z : {peakZ - sigma, peakZ + sigma}) {
      const size_t node = NearestNode(p, z);
      ctx.report.checks.push_back({name, "C/C0 at " + Fixed(p.z[node], 2) + " cm" + at,
                                   PulseConcentration(p.z[node], p.time, v, D, pulse),
                                   p.value[node] / c0, 0.01});
    }
  }
}

// ---- A freezing column whose energy budget closes ------------------------------------------

void FreezingColumn(const Context& ctx) {
  const std::string name = "freezing column";
  auto run = LoadCase(ctx, "FreezingColumn.in");
  Simulate(ctx, *run, "FreezingColumn.in");
  const TSimulator& s = *run->sim;
  const double change = s.E_Storage - s.E_Storage_Ini;
  const double net = s.CumLHT + s.CumSHT + s.CumCHL - s.CumHLB - s.CumHLS;
  const double exchanged = std::fabs(s.CumLHT) + std::fabs(s.CumSHT) + std::fabs(s.CumCHL) +
                           std::fabs(s.CumHLB) + std::fabs(s.CumHLS);
  double ice = 0;
  const Profile w = TakeProfile(s, s.WIce);
  const auto dz = CellThicknesses(w.z);
  for (size_t i = 0; i < dz.size(); ++i) ice += w.value[i] * dz[i];
  // The budgets close as far as the Picard iteration of each step converges (1e-6 here).
  ctx.report.checks.push_back({name, "energy-balance error / initial energy (ECumRError)", 0,
                               s.ECumRError, 5e-5});
  ctx.report.checks.push_back({name, "energy imbalance / energy exchanged", 0,
                               exchanged > 0 ? (change - net) / exchanged : std::nan(""), 1e-3});
  ctx.report.checks.push_back({name, "water-balance error (WCumRError)", 0, s.WCumRError, 1e-5});
  // Not a closure, but without it the closure would prove little: the column does freeze.
  ctx.report.checks.push_back({name, "ice formed (cm of water)", 1, ice, 0, Check::AtLeast});
}

// ---- Infiltration into sand, loam and clay: the travelling wave ----------------------------

// The soils of the benchmarks of Vanderborght et al. (2005), each infiltrated at a constant
// rate from -400 cm. The cases take the face conductivity from the mean water content: the
// geometric mean of node conductivities lets almost nothing into a dry sand cell, so the
// sand front becomes a one-cell step with water piling up behind it.
void Vanderborght(const Context& ctx) {
  for (const char* soilName : {"Sand", "Loam", "Clay"}) {
    const std::string file = std::string("Vanderborght") + soilName + ".in";
    const std::string name = std::string("infiltration ") + soilName;
    auto run = LoadCase(ctx, file);
    const Case& c = *run->c;
    const double t1 = c.T_end / 2;
    std::vector<Profile> profiles;
    run->host->onRecord = [&](const TSimulator& s) {
      if (profiles.empty() && s.Time_ >= t1 - 1e-9) profiles.push_back(TakeProfile(s, s.W));
    };
    Simulate(ctx, *run, file);
    const TSimulator& sim = *run->sim;
    profiles.push_back(TakeProfile(sim, sim.W));
    if (profiles.size() != 2) throw std::runtime_error(file + ": no profile at half time");

    const auto soil =
        VanGenuchtenMualem::FromSoil(run->materials->soil(), 1, c.IniDrying, c.T_unit);
    const auto wave = ConstantRateWave(soil, c.QL_top, c.P_ini);
    auto level = [&](double f) { return wave.thetaI + f * (wave.theta0 - wave.thetaI); };
    const double z1 = DepthOfLevel(profiles[0], level(0.5));
    const double z2 = DepthOfLevel(profiles[1], level(0.5));
    const double speed = (z2 - z1) / (profiles[1].time - profiles[0].time);
    const double thickness = DepthOfLevel(profiles[1], level(0.2)) -
                             DepthOfLevel(profiles[1], level(0.8));
    // The speed follows from the water balance once the wave has formed: 1 %. The shape
    // is resolved by a few cells of 0.5 cm in the sand (2.5 cm from 80 % to 20 %), which
    // the finite-volume front widens or narrows by a few per cent: 10 %.
    ctx.report.checks.push_back({name, "front speed (cm/h)", wave.speed, speed, 0.01,
                                 Check::Relative});
    ctx.report.checks.push_back({name, "front 80 % -> 20 % (cm)", wave.Distance(0.8, 0.2),
                                 thickness, 0.1, Check::Relative});
  }
}

using Benchmark = void (*)(const Context&);
const std::vector<std::pair<std::string, Benchmark>>& Benchmarks() {
  static const std::vector<std::pair<std::string, Benchmark>> list = {
      {"celia", Celia},
      {"layered", LayeredSteady},
      {"pulse", SolutePulse},
      {"freezing", FreezingColumn},
      {"vanderborght", Vanderborght},
  };
  return list;
}

}  // namespace

const std::vector<std::string>& BenchmarkNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& b : Benchmarks()) n.push_back(b.first);
    return n;
  }();
  return names;
}

Report RunVerification(const fs::path& folder, const std::string& exeDir, Host& host,
                       const std::vector<std::string>& only) {
  for (const auto& o : only)
    if (std::find(BenchmarkNames().begin(), BenchmarkNames().end(), o) == BenchmarkNames().end())
      throw std::invalid_argument("unknown benchmark \"" + o + "\"");
  Report report;
  const auto start = std::chrono::steady_clock::now();
  const Context ctx{folder, exeDir, host, report};
  for (const auto& [key, benchmark] : Benchmarks()) {
    if (!only.empty() && std::find(only.begin(), only.end(), key) == only.end()) continue;
    try {
      benchmark(ctx);
    } catch (const Stopped&) {
      report.stopped = true;
      break;
    } catch (const std::exception& e) {
      report.errors.push_back(key + ": " + e.what());
    }
  }
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

std::string FormatReport(const Report& report) {
  auto number = [](double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", x);
    return std::string(buf);
  };
  std::vector<std::array<std::string, 6>> rows;
  rows.push_back({"benchmark", "quantity", "expected", "got", "tolerance", "ok"});
  int passed = 0;
  for (const auto& c : report.checks) {
    const bool ok = c.Passed();
    passed += ok;
    rows.push_back({c.benchmark, c.quantity, number(c.expected), number(c.got),
                    c.kind == Check::Relative  ? number(100 * c.tolerance) + " %"
                    : c.kind == Check::AtLeast ? "minimum"
                                               : number(c.tolerance),
                    ok ? "yes" : "NO"});
  }
  std::array<size_t, 6> width{};
  for (const auto& r : rows)
    for (size_t k = 0; k < r.size(); ++k) width[k] = std::max(width[k], r[k].size());
  std::string out;
  for (const auto& r : rows) {
    std::string line;
    for (size_t k = 0; k < r.size(); ++k) {
      const bool right = k >= 2 && k <= 4;  // numbers
      const std::string pad(width[k] - r[k].size(), ' ');
      line += right ? pad + r[k] : r[k] + (k + 1 < r.size() ? pad : "");
      if (k + 1 < r.size()) line += "  ";
    }
    out += line + "\n";
  }
  for (const auto& e : report.errors) out += "error: " + e + "\n";
  for (const auto& n : report.notes) out += "note: " + n + "\n";
  if (report.stopped) out += "stopped before all benchmarks ran\n";
  out += std::to_string(passed) + " of " + std::to_string(report.checks.size()) + " checks passed";
  if (!report.errors.empty())
    out += ", " + std::to_string(report.errors.size()) + " benchmark(s) could not run";
  out += ", " + Fixed(report.seconds, 1) + " s\n";
  return out;
}

}  // namespace tavro::verify
