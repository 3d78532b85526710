/*
 * Checks a case before it runs and collects every problem rather than stopping at the first.
 * Checker::Run calls the checks in a fixed order: Grid must come before RandomWalk, which reuses
 * the grid it built, and the file checks in Plant and Series must come before NamedFiles, which
 * skips files already reported and the plant once Plant has checked it. Each problem records its
 * file and, where there is one, a key and value. CaseProblemsText joins the problems into lines,
 * and RefuseCaseProblems throws them all as one EngineError. Data files are read with the same
 * readers and under the same conditions as the run.
 */
#include "case/CheckCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "case/CaseKeys.h"
#include "case/CaseSummary.h"
#include "core/Host.h"
#include "engine/Grid.h"
#include "engine/SeriesFile.h"
#include "engine/Simulator.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"
#include "util/TextData.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

constexpr int MaxClimaticRows = 5998;   // the rows a run reads from a climatic file
constexpr double ShortestStep = 1e-6;   // s: a smaller step hardly advances the time
constexpr double SaturatedSolution = 310;  // mg/cm3, the solubility the engine uses
constexpr double MaxCountable = 1e15;      // particles: far below the overflow of a count

// "final time = " -> "final time", as messages name a key.
std::string KeyName(std::string k) {
  while (!k.empty() && (k.back() == ' ' || k.back() == '=')) k.pop_back();
  return std::string(Trim(k));
}

class Checker {
 public:
  // Problems about keys are reported against the case's ".in" file.
  Checker(const Case& c, const TSoil& soil) : c_(c), soil_(soil), caseFile_(c.CaseName + ".in") {}

  std::vector<CaseProblem> Run();

 private:
  void Refuse(const char* key, const std::string& value, const std::string& why) {
    problems_.push_back({caseFile_, KeyName(key), value, why});
  }
  void Refuse(const char* key, double value, const std::string& why) {
    Refuse(key, FloatToStr(value), why);
  }
  // A problem with no key prints as "file: why" (see CaseProblem::Text).
  void RefuseIn(const std::string& file, const std::string& why) {
    problems_.push_back({file, "", "", why});
  }

  void Optimisation();
  void Driver();
  void Grid();
  void Increments();
  void Numerics();
  void Observations();
  void Soil();
  void Plant();
  void RandomWalk();
  void Series();
  void NamedFiles();

  std::optional<std::vector<std::string>> DataFile(const char* key, const std::string& name);
  void TimeValueSeries(const char* key, const std::string& name, int first, int hi,
                       bool stopOnDecrease);
  void Profile(const char* key, const std::string& name, std::initializer_list<int> columns);
  void CumulativeEvaporation();
  void ClimaticData();

  const Case& c_;
  const TSoil& soil_;
  const std::string caseFile_;
  // Null after a failed grid build; RandomWalk then skips its particle count.
  std::unique_ptr<Case> grid_;  // a scratch copy holding the grid, when it can be built
  SpatialGrid cells_;
  std::set<std::string> reported_;  // data files already named in a problem
  // Set by Plant so that NamedFiles does not report the plant file a second time.
  bool plantChecked_ = false;
  std::vector<CaseProblem> problems_;
};

std::vector<CaseProblem> Checker::Run() {
  if (c_.Mode == 3) Optimisation();
  Driver();
  Increments();
  Grid();
  Observations();
  if (c_.Water) {
    Numerics();
    Soil();
    Plant();
  }
  RandomWalk();
  Series();
  NamedFiles();
  // The list is moved out, so each Checker serves one Run; CheckCase builds a new one per call.
  return std::move(problems_);
}

void Checker::Optimisation() {
  // The negated form !(x > 0) also refuses NaN, as do the other negated tests below.
  if (!(c_.QL_top > 0))
    Refuse(key::IrgIntensity, c_.QL_top,
           "The irrigation intensity must be positive (now " + FloatToStr(c_.QL_top) +
               " cm per time unit).");
  if (c_.U_BC_type != 3 && c_.U_BC_type != 4)
    Refuse(key::U_BC_type, std::to_string(c_.U_BC_type),
           "The irrigation is applied as a surface-flux series: choose a variable flux or the "
           "atmospheric upper boundary (type 3 or 4).");
}

void Checker::Driver() {
  if (c_.Water && (c_.ABC_type < 1 || c_.ABC_type > 5))
    Refuse(key::ABC_type, std::to_string(c_.ABC_type),
           "Unknown type of the atmospheric boundary: " + std::to_string(c_.ABC_type) + ".");
  // Only the sum must be positive, so one of the two resistances may be 0.
  if (c_.Water && c_.ABC_type == 2 && !(c_.RA + c_.RM > 0))
    Refuse(key::RA, c_.RA,
           "Evaporation under a constant condition needs a positive resistance: aerodynamic "
           "resistance " + FloatToStr(c_.RA) + " s/cm + mulch resistance " + FloatToStr(c_.RM) +
               " s/cm is not above 0.");
  if (c_.Water && c_.ABC_type == 2 && !(c_.RHAir >= 0 && c_.RHAir <= 1))
    Refuse(key::RHAir, c_.RHAir, "The relative humidity of air is a fraction from 0 to 1.");
  if (c_.Heat && !c_.Water)
    Refuse(key::Heat, BoolToStr(c_.Heat),
           "Heat movement is simulated together with water flow; switch water on.");
  const std::string positive = "The final time and the interval of report must be positive.";
  if (!(c_.T_end > 0)) Refuse(key::T_end, c_.T_end, positive);
  if (!(c_.Int_rec > 0)) Refuse(key::Int_rec, c_.Int_rec, positive);
  // This runs only when both values are positive, so it never divides by zero. T_end 3000 with
  // Int_rec 1 gives 3000 and is refused.
  if (c_.T_end > 0 && c_.Int_rec > 0 && c_.T_end / c_.Int_rec >= 3000)
    Refuse(key::Int_rec, c_.Int_rec,
           "The run would record " + FloatToStr(c_.T_end / c_.Int_rec) +
               " times; keep final time / interval of report below 3000.");
  // The T_unit <= 0 test comes first so the modulo never divides by zero. Any positive divisor of
  // 86400 passes: 60 passes, 7 fails.
  if (c_.T_unit <= 0 || 86400 % c_.T_unit != 0)
    Refuse(key::T_unit, std::to_string(c_.T_unit),
           "The unit of time must be 1, 60, 3600 or 86400 s, not " + std::to_string(c_.T_unit) +
               ".");
}

// 0 leaves an increment to its default; anything else must move the clock on.
void Checker::Increments() {
  auto check = [&](const char* key, double dt) {
    if (dt < 0) {
      Refuse(key, dt, "A time increment cannot be negative (0 takes the default).");
    } else if (dt > 0 && ((c_.T_unit > 0 && dt * c_.T_unit < ShortestStep) ||
                          (c_.T_end > 0 && c_.T_end + dt == c_.T_end))) {
      Refuse(key, dt,
             "The time increment is too small to advance the time to the final time " +
                 FloatToStr(c_.T_end) + "; use at least " + FloatToStr(ShortestStep) +
                 " s (or 0 for the default).");
    }
  };
  check(key::DT_ini, c_.DT_ini);
  if (c_.Water) check(key::DT_max, c_.DT_max);  // without water flow it does not apply
}

void Checker::Grid() {
  // The grid is built on a copy, so DetermineSpaceIncrements can change it without touching the
  // checked case.
  grid_ = std::make_unique<Case>(c_);
  try {
    DetermineSpaceIncrements(*grid_, cells_, soil_.ThickAlb[1]);
  } catch (const EngineError& e) {
    grid_.reset();
    // The error is attributed to the most likely key: a first element that is not positive, then a
    // bottom element that is not positive, then a "too many cells" message, which points at the
    // top element; anything else is put on the column depth.
    if (!(c_.Z[1] > 0)) Refuse(key::DZ_top, c_.Z[1], e.what());
    else if (!(c_.DZ_bot > 0)) Refuse(key::DZ_bot, c_.DZ_bot, e.what());
    else if (Contains(e.what(), "cells, more than")) Refuse(key::DZ_top, c_.Z[1], e.what());
    else Refuse(key::Z_LB, c_.Z_LB, e.what());
  }
}

void Checker::Observations() {
  // Only the first MaxObs points are checked, the same points the summary lists.
  for (int k = 1; k <= std::min<int>(c_.NumObs, MaxObs); ++k) {
    const double z = c_.Z_obs[k];
    // Both ends are allowed; NaN fails both comparisons and is refused.
    if (z >= 0 && z <= c_.Z_LB) continue;
    const std::string key =
        "depth of " + std::to_string(k) + OrdinalSuffix(k) + " observation point";
    Refuse(key.c_str(), z,
           "An observation point must lie in the column, from 0 to " + FloatToStr(c_.Z_LB) +
               " cm deep.");
  }
}

void Checker::Numerics() {
  // Below 1e-12 a target is finer than a double resolves a water content or a budget: it is
  // never met, and every step shrinks to the smallest.
  constexpr double finest = 1e-12;
  const std::string why = "A numerical target must be at least " + FloatToStr(finest) +
                          ", or the time step stays at its smallest.";
  auto target = [&](const char* key, double v) {
    if (!(v >= finest)) Refuse(key, v, why);
  };
  target(key::TargetMaxDiff_logP, c_.TargetMaxDiff_logP);
  // Scheme 2 is judged by its own criterion and its iteration bounds; every other scheme uses the
  // ESR error target.
  if (c_.IterationScheme == 2) {
    target(key::CriteriaForCeliasIteration, c_.CriteriaForCeliasIteration);
    if (c_.LowerTargetIteration < 1)
      Refuse(key::LowerTargetIteration, std::to_string(c_.LowerTargetIteration), why);
    if (c_.UpperTargetIteration < 1)
      Refuse(key::UpperTargetIteration, std::to_string(c_.UpperTargetIteration), why);
  } else {
    target(key::TargetESRErrorW, c_.TargetESRErrorW);
  }
}

// Parameters outside their physical range give NaN or no water at all.
void Checker::Soil() {
  for (int j = 1; j <= std::min<int>(c_.NumLayer, MaxLayer); ++j) {
    // A layer added after the soils were chosen has none: its parameters were never set.
    if (c_.SoilName[j].empty()) {
      // This is recorded directly, with no value, since the layer has no parameters to show.
      problems_.push_back({c_.CaseName + ".in", std::to_string(j) + OrdinalSuffix(j) + " layer", "",
                           "The layer names no soil; choose its soil file in the retention "
                           "dialog."});
      continue;
    }
    std::string file;
    // The problem goes against the soil file the run would use: the case-folder file if it exists,
    // otherwise the library file. If resolving either path throws, it goes against the case file.
    try {
      std::error_code ec;
      file = soil_.CaseFolderFile(j).string();
      if (!fs::is_regular_file(file, ec)) file = soil_.LibraryFile(j).string();
    } catch (const FileError&) {
      file = c_.CaseName + ".in";
    }
    auto refuse = [&](const char* name, double v, std::string why) {
      // The final period is dropped so the layer suffix ends the sentence: "… at most 1 (layer
      // 2)."
      if (why.ends_with('.')) why.pop_back();
      problems_.push_back({file, name, FloatToStr(v), why + " (layer " + std::to_string(j) + ")."});
    };
    const double ws = soil_.Wsat[j], wr = soil_.Wr[j];
    if (!(ws > 0 && ws <= 1))
      refuse("Wsat", ws, "The saturated water content is a fraction above 0 and at most 1.");
    if (!(wr >= 0)) refuse("Wr", wr, "The residual water content cannot be negative.");
    else if (!(ws > wr))
      refuse("Wr", wr,
             "The residual water content must be below the saturated one, " + FloatToStr(ws) + ".");
    std::vector<int> branches{j};
    // Parameter arrays are indexed by b: j is the drying curve, and −j the wetting curve, which is
    // checked only with hysteresis on.
    if (c_.ConsiderHysteresis != 0) branches.push_back(-j);
    for (int b : branches) {
      const std::string curve = b > 0 ? " on the drying curve" : " on the wetting curve";
      auto alpha = [&](const char* name, double v) {
        if (!(v > 0)) refuse(name, v, std::string(name) + " must be above 0 1/cm" + curve + ".");
      };
      auto n = [&](const char* name, double v) {
        if (!(v > 1)) refuse(name, v, std::string(name) + " must be above 1" + curve + ".");
      };
      // RF 1 needs alpha, n and m. RF 2 needs the weight s and the first pore system; the second
      // system is checked only when s < 1, because at s = 1 its weight 1 − s is 0. Other RF values
      // are not checked.
      if (soil_.RF[j] == 1) {
        alpha("alpha", soil_.Alpha[b]);
        n("n", soil_.Np[b]);
        if (!(soil_.Mp[b] > 0)) refuse("m", soil_.Mp[b], "m must be above 0" + curve + ".");
      } else if (soil_.RF[j] == 2) {
        const double s = soil_.Sp[b];
        if (!(s >= 0 && s <= 1))
          refuse("s", s,
                 "The weight s of the first pore system is a fraction from 0 to 1" + curve + ".");
        alpha("alpha1", soil_.Alpha1[b]);
        n("n1", soil_.Np1[b]);
        if (s < 1) {
          alpha("alpha2", soil_.Alpha2[b]);
          n("n2", soil_.Np2[b]);
        }
      }
    }
    const double ks = soil_.Ksat[j];
    if (!(ks > 0)) refuse("Ksat", ks, "The saturated hydraulic conductivity must be above 0.");
    if (soil_.KF[j] == 3 && !(soil_.Bk[j] > 0))
      refuse("bk", soil_.Bk[j], "\"bk\" value must be larger than 0.");
  }
}

// The crop transpires only under climatic data or a prescribed transpiration; a missing
// plant file would silently give it default properties.
void Checker::Plant() {
  if (c_.PlantName.empty() || (c_.ABC_type != 4 && c_.ABC_type != 5)) return;
  // Set before the file test, so NamedFiles stays silent about the plant whether or not it was
  // found.
  plantChecked_ = true;
  try {
    std::error_code ec;
    const fs::path here = TPlant::CaseFolderFile(c_), library = TPlant::LibraryFile(c_);
    if (fs::is_regular_file(here, ec) || fs::is_regular_file(library, ec)) return;
    Refuse(key::PlantName, c_.PlantName,
           "No plant file " + here.string() + " nor " + library.string() +
               "; choose a plant that exists, or name none for bare soil.");
  } catch (const FileError& e) {
    Refuse(key::PlantName, c_.PlantName, e.what());
  }
}

void Checker::RandomWalk() {
  // Only the random-walk model (CRWM 1) uses particles.
  if (!c_.Solute || c_.CRWM != 1) return;
  if (!(c_.MPP > 0)) {
    Refuse(key::MPP, c_.MPP,
           "The random-walk model needs a positive mass simulated by a particle.");
    return;
  }
  // Particle counts are whole numbers: a column of saturated solution must stay countable,
  // or the solute entering during the run is lost without a word.
  const double saturatedColumn = c_.Z_LB * SaturatedSolution / c_.MPP;
  if (saturatedColumn > MaxCountable) {
    Refuse(key::MPP, c_.MPP,
           "The mass simulated by a particle is too small: a column of saturated solution would "
           "be " + FloatToStr(saturatedColumn) + " particles, and the random walk holds " +
               std::to_string(TSimulator::MaxParticles) + ".");
    return;
  }
  // A flux of 0 or NaN is refused.
  if (!c_.Water && !(c_.Q_irg != 0))
    Refuse(key::Q_irg, c_.Q_irg,
           "The random walk without water flow needs a water flux other than 0.");
  // Particles of the initial solute, counted as the run places them; profiles from files
  // are read by the engine's own reader on a scratch simulator.
  if (!grid_) return;
  const int type = c_.S_IC_type;
  // This is the same condition Series uses for reading the water profile file.
  const bool water = c_.Water || c_.IPET_type == 11;
  auto soil = std::make_unique<TSoil>(soil_);
  soil->TakeCaseSettings(c_);
  soil->Prepared.fill(false);
  SilentHost host;
  // A scratch simulator on the copied grid, so the profile files are read exactly as the run reads
  // them.
  auto sim = TSimulator::Create(*grid_, *soil, host);
  sim->grid = cells_;
  try {
    if (water && c_.IC_type == 4) sim->LoadMeasuredProfile(c_.FL_Profile, sim->W, 1);
    if (type == 2) sim->LoadMeasuredProfile(c_.FL_IniCProfile, sim->C, 3);
    if (type == 3) sim->LoadMeasuredProfile(c_.FL_IniCProfile, sim->M, 4);
  } catch (const std::exception&) {
    // A read failure ends the count silently; Series reports the same file.
    return;  // said with the files the run reads
  }
  const double t = c_.Heat ? c_.TIni : c_.TAir;
  double particles = 0, crystal = 0;
  for (int i = 1; i <= cells_.N; ++i) {
    const int l = grid_->L[i];
    const double dz = grid_->DZ[i];
    double w = 0.3;  // the solute-only column
    // A measured water content has a floor of 0.005 and is raised to saturation when its pressure
    // head is above −0.2. Without a measured profile, IC 1 is uniform W_ini, IC 3 uses the head at
    // the cell midpoint plus P_top_ini, and any other type uses P_ini.
    if (water && c_.IC_type == 4) {
      w = std::max(sim->W[i], 0.005);
      const double h = soil->Pressure_Head(w, t, soil->Wsat[l], soil->Zeta[l], soil->Wr[l], l,
                                           c_.IniDrying);
      if (h > -0.2) w = soil->Wsat[l];
    } else if (water) {
      double h = c_.P_ini;
      if (c_.IC_type == 3) h = (grid_->Z[i - 1] + grid_->Z[i]) / 2 + c_.P_top_ini;
      w = c_.IC_type == 1 ? c_.W_ini
                          : soil->Water_Content(h, t, soil->Wsat[l], soil->Zeta[l], soil->Wr[l], l,
                                                c_.IniDrying);
    }
    // Ponding adds the pond's water to the top cell.
    if (i == 1 && c_.HPond > 0) w = c_.HPond * soil->CWsat + soil->Wsat[1];
    // Solute per cm3 is water content × concentration. Type 3 reads the mass directly, and any
    // mass above the solubility in that water is gathered as crystal and counted once after the
    // loop.
    double m = w * (type == 2 ? sim->C[i] : c_.C_ini);
    if (type == 3) {
      m = sim->M[i];
      if (m / w >= SaturatedSolution) crystal += dz * (m - SaturatedSolution * w);
    }
    // Each cell is truncated to whole particles, as the run places them: dz 1, m 0.25, MPP 0.1
    // give 2.
    particles += std::trunc(dz * m / c_.MPP);
  }
  particles += std::trunc(crystal / c_.MPP);
  if (particles > TSimulator::MaxParticles)
    Refuse(key::MPP, c_.MPP,
           "The initial solute needs " + FloatToStr(particles) + " particles, more than " +
               std::to_string(TSimulator::MaxParticles) +
               "; raise the mass simulated by a particle (now " + FloatToStr(c_.MPP) +
               " mg/cm2).");
}

// The lines of a data file the run reads, or nothing after saying why there are none.
std::optional<std::vector<std::string>> Checker::DataFile(const char* key,
                                                          const std::string& name) {
  if (name.empty()) {
    Refuse(key, "", "No file is named, and the run reads one.");
    return std::nullopt;
  }
  // The name is recorded before any test, so NamedFiles repeats nothing this function has looked
  // at, whatever the outcome.
  reported_.insert(name);
  std::error_code ec;
  // With an error_code, a failing status call reads as "does not exist" instead of throwing.
  const auto status = fs::status(name, ec);
  if (!fs::exists(status)) {
    Refuse(key, name, "The file does not exist.");
  } else if (!fs::is_regular_file(status)) {
    Refuse(key, name, "This is not a regular file.");
  } else {
    try {
      return ReadLines(name);
    } catch (const std::exception& e) {
      Refuse(key, name, std::string("The file cannot be read: ") + e.what());
    }
  }
  return std::nullopt;
}

// (time, value) rows from index `first`, read as the run reads them, into a scratch series
// as long as the case's (`hi` + 1 entries).
void Checker::TimeValueSeries(const char* key, const std::string& name, int first, int hi,
                              bool stopOnDecrease) {
  const auto lines = DataFile(key, name);
  if (!lines) return;
  // hi + 1 entries give indexes 0…hi, the same as the case's own series.
  std::vector<double> t(static_cast<size_t>(hi) + 1), v(t.size());
  try {
    ReadSeriesRows(name, *lines, t, v, first, stopOnDecrease);
  } catch (const FileError& e) {
    // "NAME:LINE: why" or "NAME: why": the place goes where a problem keeps its file.
    const std::string_view m = e.what();
    // The search starts after the name, so a colon inside the name is not taken. "rain.dat:12: bad
    // number" becomes file "rain.dat:12" and reason "bad number".
    const size_t cut = m.starts_with(name) ? m.find(": ", name.size()) : std::string_view::npos;
    if (cut == std::string_view::npos)
      RefuseIn(name, std::string(m));
    else
      RefuseIn(std::string(m.substr(0, cut)), std::string(m.substr(cut + 2)));
  }
}

// (depth, value) rows; an earlier run's "_profile.csv" gives several columns.
void Checker::Profile(const char* key, const std::string& name,
                      std::initializer_list<int> columns) {
  const auto lines = DataFile(key, name);
  if (!lines) return;
  const bool resultFile = Contains(name, "_profile.csv");
  // An earlier run's result file skips its header lines (8 with solute, otherwise 6) and reads
  // `column` as the field index; any other file checks only field 1, once.
  const size_t firstLine = resultFile ? (c_.Solute ? 8 : 6) : 0;
  for (int column : columns) {
    const size_t field = resultFile ? static_cast<size_t>(column) : 1;
    bool any = false;
    for (size_t ln = firstLine; ln < lines->size() && !any; ++ln) {
      const auto fields = SplitDataLine((*lines)[ln]);
      std::array<double, 1> depth{}, value{};
      // A row counts only when both the depth and the chosen field parse as numbers.
      any = fields.size() > field && FieldsToNumbers({fields[0]}, depth) &&
            FieldsToNumbers({fields[field]}, value);
    }
    if (!any) {
      RefuseIn(name, "no profile data (depth, value) found");
      return;
    }
    if (!resultFile) return;
  }
}

void Checker::CumulativeEvaporation() {
  const auto lines = DataFile(key::FL_EvapRate, c_.FL_Clmtc_Con);
  if (!lines) return;
  int k = 0;
  std::array<double, 2> v{};
  for (size_t ln = 0; ln < lines->size(); ++ln) {
    if (!FieldsToNumbers(SplitDataLine((*lines)[ln]), v)) continue;
    // At most hi − 1 rows fit: with hi 10, the tenth row has k = 9, so k + 2 = 11 exceeds 10 and
    // is refused.
    if (k + 2 > c_.CumEvaporation.hi) {
      RefuseIn(c_.FL_Clmtc_Con + ":" + std::to_string(ln + 1),
               "more rows than the evaporation series holds");
      return;
    }
    ++k;
  }
  if (k == 0) RefuseIn(c_.FL_Clmtc_Con, "no (time, cumulative evaporation) rows");
}

// Rows as the run reads them; the run reads only the first MaxClimaticRows, so a later row
// that falls within the run would be lost.
void Checker::ClimaticData() {
  const std::string& name = c_.FL_Clmtc_Con;
  const auto lines = DataFile(key::FL_Climate, name);
  if (!lines) return;
  const bool type4 = c_.ABC_type == 4;
  // LoadingStartRow is 1-based; values below 1 mean the first line.
  const size_t first = static_cast<size_t>(std::max(c_.LoadingStartRow, 1) - 1);
  int rows = 0;
  double t0 = 0;
  for (size_t ln = first; ln < lines->size(); ++ln) {
    auto f = SplitDataLine((*lines)[ln]);
    std::array<double, 6> v{};
    if (type4) {
      if (f.size() < 6) continue;
      // Type 4 needs six fields and reads a "---" in the fourth field as 80; other types need only
      // time and value.
      if (f[3] == "---") f[3] = "80";
      if (!FieldsToNumbers(f, v)) continue;
    } else if (!FieldsToNumbers(f, std::span<double>(v.data(), 2))) {
      continue;
    }
    if (rows == 0) t0 = v[0];
    // Times are measured from the first row read. A row beyond the limit is refused only if it
    // falls within the final time.
    if (rows >= MaxClimaticRows && v[0] - t0 <= c_.T_end) {
      RefuseIn(name + ":" + std::to_string(ln + 1),
               "only the first " + std::to_string(MaxClimaticRows) +
                   " climatic rows are read, and the run needs this one (time " +
                   FloatToStr(v[0] - t0) + " is within the final time " + FloatToStr(c_.T_end) +
                   "); shorten the run, or start loading at a later row");
      return;
    }
    ++rows;
  }
  if (rows == 0)
    RefuseIn(name, "no climatic data rows from line " + std::to_string(first + 1));
}

// The files the run reads, under the same conditions as the run.
void Checker::Series() {
  const bool fluxSeries = (c_.U_BC_type == 3 || c_.U_BC_type == 4) && c_.Mode < 3;
  // The run passes over a missing flux file in silence and lets nothing in: say so.
  if (fluxSeries && !c_.FL_QL_top.empty())
    TimeValueSeries(key::FL_QL_top, c_.FL_QL_top, c_.ObsPtIrg > 0 ? 3 : 0, c_.T_QL_top.hi, false);
  if (c_.ABC_type == 3) CumulativeEvaporation();
  if (c_.ABC_type == 4 || c_.ABC_type == 5) ClimaticData();
  if (c_.Mode == 1 && c_.L_BC_type == 4)
    TimeValueSeries(key::FL_P_bot, c_.FL_P_bot, 0, c_.T_P_bot.hi, false);
  if (c_.Solute && c_.S_U_BC_type == 2)
    TimeValueSeries(key::FL_C_irg, c_.FL_C_irg, 0, c_.T_C_irg.hi, false);
  if (c_.Solute && c_.S_L_BC_type == 2)
    TimeValueSeries(key::FL_C_bot, c_.FL_C_bot, 0, c_.T_C_bot.hi, false);
  if (c_.Mode == 1 && c_.L_BC_type == 5)
    TimeValueSeries(key::FL_Outflow, c_.FL_Outflow, 1, c_.T_outflow.hi, true);
  if ((c_.Water || c_.IPET_type == 11) && c_.IC_type == 4)
    Profile(key::FL_ProfileIni, c_.FL_Profile, {1, 5, 7, 6});
  if (c_.Solute && (c_.S_IC_type == 2 || c_.S_IC_type == 3))
    Profile(key::FL_IniCProfile, c_.FL_IniCProfile, {c_.S_IC_type == 2 ? 3 : 4});
}

// Any other file the case names must exist, as `tavro1d check` has always required.
void Checker::NamedFiles() {
  for (const auto& f : FilesNamedBy(c_))
    if (!f.exists && !reported_.count(f.path) && !(plantChecked_ && f.role == "plant"))
      RefuseIn(caseFile_, "names a missing file (" + f.role + "): " + f.path);
}

}  // namespace

std::string CaseProblem::Text() const {
  if (key.empty()) return file + ": " + why;
  // "file: "key": value "v": why"; a problem without a key drops the key and value parts.
  return file + ": \"" + key + "\": value \"" + value + "\": " + why;
}

std::vector<CaseProblem> CheckCase(const Case& c, const TSoil& soil) {
  return Checker(c, soil).Run();
}

std::string CaseProblemsText(const std::vector<CaseProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += p.Text() + "\n";
  return text;
}

void RefuseCaseProblems(const std::vector<CaseProblem>& problems) {
  if (problems.empty()) return;
  std::string text = CaseProblemsText(problems);
  // Drops the trailing newline; the text is not empty because the problems list was checked above.
  text.pop_back();
  throw EngineError(text);
}

}  // namespace tavro
