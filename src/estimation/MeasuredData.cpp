/*
 * Turns a measured-data file into rows. Each line is split into fields, and a line whose first
 * `columns` fields are all numbers becomes a row tagged with its 1-based line number; other lines
 * are passed over. The first value beyond MaxMeasuredMagnitude throws FileError, and so does a
 * file that yields no row. CheckCapacity then reports the first row past a fixed capacity.
 */
#include "estimation/MeasuredData.h"

#include <cmath>
#include <span>

#include "util/NumberFormat.h"

#include "util/FileIO.h"
#include "util/TextData.h"

namespace tavro {

std::vector<MeasuredRow> ReadMeasuredRows(const std::string& file, int columns) {
  if (file.empty()) throw FileError("A measured-data file is needed, but none is named.");
  const auto lines = ReadLines(file);
  std::vector<MeasuredRow> rows;
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    MeasuredRow r;
    // columns may be at most 3, the size of MeasuredRow::v, since the span covers the first
    // `columns` slots of it.
    if (!FieldsToNumbers(SplitDataLine(lines[ln]),
                         std::span<double>(r.v.data(), static_cast<size_t>(columns))))
      continue;
    r.line = static_cast<int>(ln + 1);
    for (int k = 0; k < columns; ++k)  // a damaged digit, not a measurement
      if (std::fabs(r.v[static_cast<size_t>(k)]) > MaxMeasuredMagnitude)
        throw FileError(file + ":" + std::to_string(r.line) + ": value " + FloatToStr(r.v[static_cast<size_t>(k)]) +
                        " in column " + std::to_string(k + 1) + " is out of range");
    rows.push_back(r);
  }
  if (rows.empty())
    throw FileError(file + ": no data rows of " + std::to_string(columns) +
                    " numbers (separated by commas or blanks) found");
  return rows;
}

void CheckCapacity(const std::string& file, const std::vector<MeasuredRow>& rows,
                   size_t capacity, const std::string& what) {
  if (rows.size() > capacity)
    throw FileError(file + ":" + std::to_string(rows[capacity].line) + ": more than " +
                    std::to_string(capacity) + " " + what + "; shorten the file");
}

}  // namespace tavro
