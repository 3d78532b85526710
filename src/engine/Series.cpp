// Input series and profiles a run reads from the files its case names.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/SeriesFile.h"
#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/Paths.h"
#include "util/TextData.h"

namespace tavro {

int ReadSeriesRows(const std::string& file, const std::vector<std::string>& lines,
                   std::span<double> t, std::span<double> v, int first, bool stopOnDecrease) {
  // hi is the last index both spans hold; k is the last index filled, so first-1 means none yet.
  const int hi = static_cast<int>(std::min(t.size(), v.size())) - 1;
  int k = first - 1;
  std::array<double, 2> row{};
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    if (!FieldsToNumbers(SplitDataLine(lines[ln]), row)) continue;
    // Each time is compared with the one stored last: from first = 1, times 0, 5, 10, 3 stop
    // before 3 and return 3.
    if (stopOnDecrease && k >= first && row[0] < t[static_cast<size_t>(k)]) break;
    if (k + 1 > hi)
      throw FileError(file + ":" + std::to_string(ln + 1) + ": more than " +
                      std::to_string(hi - first + 1) + " rows; shorten the series");
    ++k;
    t[static_cast<size_t>(k)] = row[0];
    v[static_cast<size_t>(k)] = row[1];
  }
  if (k < first) throw FileError(file + ": no (time, value) rows");
  return k;
}

namespace {

// Reads a series file into a case's series, indexed from 0.
template <class Series>
int LoadSeries(const std::string& file, Series& t, Series& v, int first, bool stopOnDecrease) {
  // A series indexed from 0 is passed whole, as hi+1 values starting at &t[0].
  static_assert(Series::lo == 0);
  constexpr std::size_t size = Series::hi + 1;
  return ReadSeriesRows(file, ReadLines(file), std::span<double>(&t[0], size),
                        std::span<double>(&v[0], size), first, stopOnDecrease);
}

// An empty name is refused without touching the file system, and the error_code form turns file
// system errors into false.
bool IsFile(const std::string& f) {
  std::error_code ec;
  return !f.empty() && std::filesystem::is_regular_file(f, ec);
}

}  // namespace

void TSimulator::ReadSeries() {
  // The surface flux series is read only for boundary types 3 and 4, in modes below 3, and when
  // its file exists; otherwise the flag is cleared.
  QLtopFromFile_ = (c_.U_BC_type == 3 || c_.U_BC_type == 4) && c_.Mode < 3 && IsFile(c_.FL_QL_top);
  if (QLtopFromFile_)
    c_.Num_QLtop_Data =
        LoadSeries(c_.FL_QL_top, c_.T_QL_top, c_.QLtop, c_.ObsPtIrg > 0 ? 3 : 0, false);
  if (c_.ABC_type == 3) LoadCumulativeEvaporation();
  if (c_.ABC_type == 4 || c_.ABC_type == 5) LoadClimaticData();
  if (c_.Mode == 1 && c_.L_BC_type == 4)
    c_.NumPBotData = LoadSeries(c_.FL_P_bot, c_.T_P_bot, c_.PBot, 0, false);
  if (c_.Solute && c_.S_U_BC_type == 2)
    c_.NumCIrgData = LoadSeries(c_.FL_C_irg, c_.T_C_irg, c_.CIrg, 0, false);
  if (c_.Solute && c_.S_L_BC_type == 2)
    c_.NumCBotData = LoadSeries(c_.FL_C_bot, c_.T_C_bot, c_.CBot, 0, false);
  if (c_.Mode == 1 && c_.L_BC_type == 5)
    c_.NumOutflowData_for_DP = LoadSeries(c_.FL_Outflow, c_.T_outflow, c_.CumOutflow, 1, true);
}

void TSimulator::LoadMeasuredProfile(const std::string& file, NodeArray& target, int column) {
  // Result profile files are recognised by name: their leading heading lines are skipped (8 with
  // solute, 6 without) and `column` is read. Other files give depth and value in their first two
  // fields.
  const bool resultFile = Contains(file, "_profile.csv");
  const size_t firstLine = resultFile ? (c_.Solute ? 8 : 6) : 0;
  const size_t field = resultFile ? static_cast<size_t>(column) : 1;
  std::vector<double> d, v;
  const auto lines = ReadLines(file);
  for (size_t ln = firstLine; ln < lines.size(); ++ln) {
    const auto fields = SplitDataLine(lines[ln]);
    if (fields.size() <= field) continue;
    std::array<double, 1> depth{}, value{};
    if (!FieldsToNumbers({fields[0]}, depth) || !FieldsToNumbers({fields[field]}, value)) continue;
    d.push_back(depth[0]);
    v.push_back(value[0]);
  }
  if (d.empty()) throw FileError(file + ": no profile data (depth, value) found");
  const size_t n = d.size();
  auto line = [&](size_t a, size_t b, double z) {  // through points a and b
    // Two points at one depth give the first value instead of dividing by zero.
    if (d[b] == d[a]) return v[a];
    return v[a] + (v[b] - v[a]) / (d[b] - d[a]) * (z - d[a]);
  };
  for (int i = 1; i <= N + 1; ++i) {
    const double z = grid.Z_C[i];
    // A single point gives a constant; outside the measured depths, the end pairs are extended.
    if (n == 1) {
      target[i] = v[0];
    } else if (z < d[0]) {
      target[i] = line(0, 1, z);
    } else if (z > d[n - 1]) {
      target[i] = line(n - 2, n - 1, z);
    } else {
      size_t j = 1;
      while (j < n && !(d[j] > c_.Z[i])) ++j;
      if (j >= n) j = n - 1;  // no deeper point: the last pair, so z = d_n gives v_n
      target[i] = line(j - 1, j, z);
    }
  }
}

void TSimulator::SetInitialProfile() {
  LoadMeasuredProfile(c_.FL_Profile, W, 1);
  if (Contains(c_.FL_Profile, "_profile.csv")) {
    NodeArray drying;
    LoadMeasuredProfile(c_.FL_Profile, Wsat_A, 5);
    LoadMeasuredProfile(c_.FL_Profile, drying, 7);
    // A value in field 7 below -0.9 marks a drying node.
    for (int i = 1; i <= N + 1; ++i) Drying[i] = Drying_[i] = drying[i] < -0.9;
    LoadMeasuredProfile(c_.FL_Profile, Wr_A, 6);
  }
  for (int i = 1; i <= N + 1; ++i) {
    // Water content is floored at 0.005 before its head is computed from the node's own
    // parameters, which SetInitialWater or the loads above have set.
    W[i] = std::max(W[i], 0.005);
    P[i] = soil_.Pressure_Head(W[i], c_.TIni, Wsat_A[i], Zeta_A[i], Wr_A[i], c_.L[i], Drying[i]);
    // Heads above -0.2 cm take the node's saturated content.
    if (P[i] > -0.2) W[i] = Wsat_A[i];
  }
}

}  // namespace tavro
