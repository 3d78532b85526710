// Measured-data files of an estimation: rows of numbers, read with their line numbers so
// that every complaint names the file and the line.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tavro {

struct MeasuredRow {
  std::array<double, 3> v{};
  int line = 0;  // 1-based line in the file
};

// Larger than any time, head, length or water amount measured (their squares must stay
// finite in the fit).
inline constexpr double MaxMeasuredMagnitude = 1e15;

// Rows whose first `columns` fields are numbers; titles, headers and empty lines are
// skipped. Throws FileError naming the file (and line) when it cannot be read, holds no
// such row, or a value beyond MaxMeasuredMagnitude.
std::vector<MeasuredRow> ReadMeasuredRows(const std::string& file, int columns);

// Refuses more rows than `capacity` with a message naming the file and the first line
// that does not fit.
void CheckCapacity(const std::string& file, const std::vector<MeasuredRow>& rows,
                   size_t capacity, const std::string& what);

}  // namespace tavro
