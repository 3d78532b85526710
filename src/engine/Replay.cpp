/*
 * Reads back what a run wrote and derives figures from it; no state is shared between calls, and
 * bad files are reported with FileError. ReadRecordFile turns one record file into a RecordFrame:
 * a header line of eleven totals, then one line per node. ConvertToRate reads the cumulative flux
 * file through ReadNumberRows and differences it into rates, which RatesFileText lays out as text.
 * ReadBorderDepths gives the ring borders over which SlicedProfileText averages the water content.
 */
#include "engine/Replay.h"

#include <array>
#include <cmath>
#include <system_error>

#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

std::string F(const char* picture, double v) { return FormatFloat(picture, v); }
std::string RJ(const std::string& s, int n) { return SetLengthRJ(s, n); }

}  // namespace

RecordFrame ReadRecordFile(const fs::path& file, int tUnit, int maxNodes) {
  const std::vector<std::string> lines = ReadLines(file);
  RecordFrame f;
  std::array<double, 11> head{};
  if (lines.empty() || !FieldsToNumbers(SplitDataLine(lines[0]), head))
    throw FileError(file.string() + ":1: not a record file (its first line holds no time)");
  f.Time_ = head[0];
  f.AvDt = head[1];
  f.NAvDT = static_cast<int>(head[2]);
  f.WCumRError = head[3];
  f.SCumRError = head[4];
  f.ECumRError = head[5];
  f.HPond = head[6];
  f.CumEvap = head[7];
  f.CumTr = head[8];
  f.CumInfilt = head[9];
  f.TrRatio = head[10];
  // With tUnit 3600, 10 mm/d becomes 10·3600/864000 ≈ 0.0417 cm per hour.
  const double toPerUnit = tUnit / 864000.0;  // mm/d -> cm per time unit
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> fields = SplitDataLine(lines[k]);
    std::array<double, 8> v{};
    // Lines that do not convert to eight numbers, such as headings, are skipped.
    if (!FieldsToNumbers(fields, v)) continue;
    // The count is checked before adding, so exactly maxNodes node lines are accepted, and the
    // error names the 1-based line.
    if (f.N() >= maxNodes)
      throw FileError(file.string() + ":" + std::to_string(k + 1) + ": more than " +
                      std::to_string(maxNodes) + " nodes");
    f.Zc.push_back(v[0]);
    f.W.push_back(v[1]);
    f.P.push_back(v[2]);
    f.T.push_back(v[3]);
    f.C.push_back(v[4]);
    f.QL.push_back(v[6]);
    f.QV.push_back(v[7]);
    std::array<double, 10> s{};
    // Sink columns 9 and 10 count only when the line has more than eight fields and ten convert;
    // otherwise the sinks are 0.
    const bool sinks = fields.size() > 8 && FieldsToNumbers(fields, s);
    f.SWP.push_back(sinks ? -s[8] * toPerUnit : 0);
    f.SWR.push_back(sinks ? -s[9] * toPerUnit : 0);
  }
  if (f.N() < 1) throw FileError(file.string() + ": a record file without node lines");
  return f;
}

std::vector<std::vector<double>> ReadNumberRows(const fs::path& file, int columns, int maxRows) {
  std::vector<std::vector<double>> rows;
  std::error_code ec;
  // With the error_code form, a path that cannot be checked counts as missing instead of throwing.
  if (!fs::exists(file, ec)) return rows;
  for (const std::string& line : ReadLines(file)) {
    // maxRows counts the rows kept, not the lines read.
    if (static_cast<int>(rows.size()) >= maxRows) break;
    std::vector<double> v(columns);
    if (FieldsToNumbers(SplitDataLine(line), v)) rows.push_back(std::move(v));
  }
  return rows;
}

RateSeries ConvertToRate(const fs::path& fluxFile, int tUnit, int maxRecords) {
  RateSeries r;
  for (const auto& row : ReadNumberRows(fluxFile, 7, maxRecords)) {
    r.Time.push_back(row[0]);
    r.CumE.push_back(row[1]);
    r.CumT.push_back(row[2]);
    r.CumD.push_back(row[3]);
    r.CumI.push_back(row[4]);
    r.Front.push_back(row[5]);
    r.CumQS.push_back(row[6]);
  }
  const double factor = 864000.0 / tUnit;  // cm per time unit -> mm/d
  // Interval i runs from Time[i-1] to Time[i], and index 0 is the start the defaults provide. With
  // tUnit 86400, CumE going from 0 to 0.2 cm over 0.5 d gives 0.2/0.5·10 = 4 mm/d.
  for (int i = 1; i <= r.count(); ++i) {
    const double dt = r.Time[i] - r.Time[i - 1];
    const bool ok = dt > 0;
    r.defined.push_back(ok);
    r.Evap.push_back(ok ? (r.CumE[i] - r.CumE[i - 1]) / dt * factor : 0);
    r.QL_bot.push_back(ok ? -(r.CumD[i] - r.CumD[i - 1]) / dt * factor : 0);
    r.Inflow.push_back(ok ? -(r.CumI[i] - r.CumI[i - 1]) / dt * factor : 0);
  }
  return r;
}

std::string RatesFileText(const RateSeries& r) {
  std::vector<std::string> lines;
  lines.push_back(">>>>>>>>>> Time Change of Fluxes <<<<<<<<<<<");
  lines.push_back("time, Evaporation rate, Outflow rate");
  for (int i = 1; i <= r.count(); ++i) {
    if (!r.defined[i]) continue;
    // Each rate is written at the midpoint of its interval.
    lines.push_back(RJ(F("######0.000", (r.Time[i] + r.Time[i - 1]) / 2), 11) + ", " +
                    RJ(F("#0.00", r.Evap[i]), 6) + ", " + RJ(F("###0.00", r.QL_bot[i]), 8) +
                    ", " + RJ(F("####0.00", r.Inflow[i]), 8));
  }
  return JoinLines(lines);
}

std::vector<double> ReadBorderDepths(const fs::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  std::vector<double> borders;
  // Starting at 0 forces the first border below the surface; a NaN depth fails the test and is
  // refused too.
  double above = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    std::array<double, 1> d{};
    if (!FieldsToNumbers(SplitDataLine(lines[k]), d)) continue;
    if (!(d[0] > above))
      throw FileError(file.string() + ":" + std::to_string(k + 1) + ": the border depth " +
                      FloatToStr(d[0]) + " cm is not below the border above it (" +
                      FloatToStr(above) + " cm)");
    borders.push_back(d[0]);
    above = d[0];
  }
  if (borders.empty()) throw FileError(file.string() + ": no border depth");
  return borders;
}

std::string SlicedProfileText(const std::vector<double>& borders, const double* Z,
                              const double* W, int n) {
  std::vector<std::string> lines;
  if (n < 2) return {};
  int i = 1;  // the search goes on from the node found last: depths come in increasing order
  auto theta = [&](double z) {
    // Above the first node, the line through nodes 1 and 2 is extended; below the last node, the
    // line through n-1 and n.
    if (z < Z[1]) return W[1] + (W[2] - W[1]) / (Z[2] - Z[1]) * (z - Z[1]);
    if (z > Z[n]) return W[n - 1] + (W[n] - W[n - 1]) / (Z[n] - Z[n - 1]) * (z - Z[n - 1]);
    while (i < n && Z[i] < z) ++i;
    return W[i - 1] + (W[i] - W[i - 1]) / (Z[i] - Z[i - 1]) * (z - Z[i - 1]);
  };
  double top = 0;
  for (double bottom : borders) {
    // The trapezoidal rule over ten parts, divided by the thickness, gives the mean: a ring from 0
    // to 10 cm with theta rising linearly from 0.2 to 0.3 yields 0.25.
    const double h = (bottom - top) / 10;
    double sum = theta(top);
    for (int j = 1; j <= 9; ++j) sum += 2 * theta(top + j * h);
    sum += theta(bottom);
    lines.push_back(F("#0.00", bottom) + "  " + F("0.000", sum * h / 2 / (bottom - top)));
    top = bottom;
  }
  return JoinLines(lines);
}

}  // namespace tavro
