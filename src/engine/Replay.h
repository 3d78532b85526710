// Results read back after a run: the record files of the history, the observation and flux
// files, the rates derived from the cumulative amounts, and the water content averaged
// over depth rings of the final profile.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavro {

// One record file (History/NAME_kkk.csv). Node arrays are 1-based (index 0 unused) and
// hold the file's values: fluxes in mm/d as written, T in degC, the sinks per time unit.
struct RecordFrame {
  double Time_ = 0, AvDt = 0;
  int NAvDT = 0;
  double WCumRError = 0, SCumRError = 0, ECumRError = 0, HPond = 0, CumEvap = 0, CumTr = 0,
         CumInfilt = 0, TrRatio = 0;
  std::vector<double> Zc{0}, W{0}, P{0}, T{0}, C{0}, QL{0}, QV{0}, SWP{0}, SWR{0};
  int N() const { return static_cast<int>(Zc.size()) - 1; }
};

// Reads a record file; at most `maxNodes` node lines are taken, and a file with more is
// refused. `tUnit` (s per time unit) converts the sink columns back. Throws FileError.
RecordFrame ReadRecordFile(const std::filesystem::path& file, int tUnit, int maxNodes);

// Rows of a data file whose first `columns` fields convert, at most `maxRows` of them.
// A missing file gives no rows; an unreadable one throws FileError.
std::vector<std::vector<double>> ReadNumberRows(const std::filesystem::path& file, int columns,
                                                int maxRows);

// Rates of the cumulative amounts of NAME_flux.csv, index 0 the start of the run (time 0,
// nothing yet): evaporation and bottom outflow (mm/d, outflow positive upward as drawn)
// and the inflow at the surface (mm/d).
struct RateSeries {
  std::vector<double> Time{0}, CumE{0}, CumT{0}, CumD{0}, CumI{0}, Front{0}, CumQS{0};
  std::vector<double> Evap{0}, QL_bot{0}, Inflow{0};
  std::vector<bool> defined{true};  // false where the interval has no length
  int count() const { return static_cast<int>(Time.size()) - 1; }
};

// Reads NAME_flux.csv (at most `maxRecords` records) and converts every interval.
// An interval of zero (or negative) length has no rate: 0 and defined = false.
RateSeries ConvertToRate(const std::filesystem::path& fluxFile, int tUnit, int maxRecords);

// The text of NAME_rates.csv: one line per interval with a rate.
std::string RatesFileText(const RateSeries& r);

// Border depths (cm, one per line, lines that are no number skipped). Throws FileError
// naming the file and line when a border is not deeper than the one above (the surface,
// 0, is the first).
std::vector<double> ReadBorderDepths(const std::filesystem::path& file);

// The sliced profile: for each ring the trapezoidal mean (10 intervals) of the water
// content interpolated on the node boundaries Z[0..n] from the node values W[0..n].
std::string SlicedProfileText(const std::vector<double>& borders, const double* Z,
                              const double* W, int n);

}  // namespace tavro
