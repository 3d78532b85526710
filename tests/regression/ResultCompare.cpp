/*
 * Compares a run's result files with stored expected copies, and stores new copies. Files are
 * matched by the prefix "<name>_" in the run folder and its History subfolder. Each line is split
 * at commas, and each field is compared as text, or as a number within a tolerance: the finest
 * unit written in that column of the expected file, plus a relative part and an absolute floor.
 * The run folder's absolute path is replaced by kRunFolder in the run's output before comparing or
 * storing, so stored files don't depend on where the run took place. StoreRun keeps every
 * top-level file, a list of the history files, and three history profiles, which is what
 * CompareRun checks.
 */
#include "ResultCompare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tavro::regression {

namespace fs = std::filesystem;

namespace {

// For example, "1.25" gives unit 0.01, "3e2" gives unit 100, and "1.5e-3" gives unit 1e-4.
struct Number {
  double value = 0;
  double unit = 0;  // of the last written digit; 0 for a whole number written without "." or exponent
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A decimal number as the result files write it: [-]digits[.digits][e[+-]digits].
std::optional<Number> ParseNumber(std::string_view text) {
  const std::string_view s = Trim(text);
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0, decimals = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  const bool point = i < s.size() && s[i] == '.';
  if (point)
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++decimals;
  // A lone "-", "." or "e5" has no digits and is rejected here.
  if (digits + decimals == 0) return std::nullopt;
  int exponent = 0;
  bool hasExponent = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && s[j] == '+') ++j;  // from_chars takes "-" but not "+"
    const auto [end, ec] = std::from_chars(s.data() + j, s.data() + s.size(), exponent);
    // The exponent must run to the end of the field. A trailing character or an empty exponent
    // fails.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    hasExponent = true;
    i = s.size();
  }
  if (i != s.size()) return std::nullopt;
  Number n;
  // The double parse covers the whole trimmed field, exponent included, and must use it all.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n.value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // For "1.5e-3", this gives 10^(-3 - 1) = 1e-4.
  if (point || hasExponent) n.unit = std::pow(10.0, exponent - static_cast<int>(decimals));
  return n;
}

// Empty fields are kept: "a,,b" gives three fields and an empty line gives one. There is no
// quoting.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// Three significant digits are enough for the tolerance message.
std::string Fmt(double x) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 3);
  return std::string(buf, r.ptr);
}

// A missing folder gives an empty set. The set also puts the names in text order.
std::set<std::string> ResultFiles(const fs::path& folder, const std::string& name) {
  std::set<std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string f = e.path().filename().string();
    if (e.is_regular_file() && f.starts_with(name + "_")) files.insert(f);
  }
  return files;
}

// History names in record order (the record number has at least three digits).
std::vector<std::string> InRecordOrder(const std::set<std::string>& names) {
  std::vector<std::string> v(names.begin(), names.end());
  std::stable_sort(v.begin(), v.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  return v;
}

std::string RunFolderText(const fs::path& runDir) {
  // Trailing separators are dropped so that "dir/" and "dir" give the same text. The size check
  // keeps a lone root.
  std::string s = fs::absolute(runDir).lexically_normal().string();
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

std::vector<std::string> ReadNormalised(const fs::path& file, const std::string& runFolder) {
  // Every occurrence on a line is replaced, one by one, starting each search again from the
  // beginning of the line.
  auto lines = ReadTextLines(file);
  for (auto& line : lines)
    for (size_t at; (at = line.find(runFolder)) != std::string::npos;)
      line.replace(at, runFolder.size(), kRunFolder);
  return lines;
}

void WriteTextLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const auto& line : lines) out << line << '\n';
  // The flush checks the stream state, so a file that could not be opened is reported as well.
  if (!out.flush()) throw std::runtime_error(file.string() + ": cannot be written");
}

void CompareFile(const fs::path& expected, const fs::path& got, const std::string& shown,
                 const std::string& runFolder, std::vector<Mismatch>& out) {
  for (auto& m : CompareLines(shown, ReadTextLines(expected), ReadNormalised(got, runFolder)))
    out.push_back(std::move(m));
}

}  // namespace

std::vector<std::string> ReadTextLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Stripping the CR lets CRLF and LF files compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// For example: out.csv:3:2: differs by 0.02, allowed 0.0101; expected "1.25", got "1.27". A line
// or column of 0 is left out.
std::string Describe(const Mismatch& m) {
  std::string s = m.file;
  if (m.line > 0) s += ":" + std::to_string(m.line);
  if (m.column > 0) s += ":" + std::to_string(m.column);
  s += ": " + m.why;
  if (!m.expected.empty() || !m.got.empty())
    s += "; expected \"" + m.expected + "\", got \"" + m.got + "\"";
  return s;
}

std::vector<Mismatch> CompareLines(const std::string& file, const std::vector<std::string>& expected,
                                   const std::vector<std::string>& got) {
  // The finest unit written in each column, keyed by (number of fields, column).
  std::map<std::pair<size_t, size_t>, double> units;
  for (const auto& line : expected) {
    const auto fields = SplitFields(line);
    for (size_t k = 0; k < fields.size(); ++k)
      if (const auto n = ParseNumber(fields[k]); n && n->unit > 0) {
        // The key includes the field count, so lines of different layouts, such as headers and
        // data rows, keep separate units. The smallest unit seen is kept.
        auto [it, fresh] = units.try_emplace({fields.size(), k}, n->unit);
        if (!fresh) it->second = std::min(it->second, n->unit);
      }
  }

  std::vector<Mismatch> out;
  // The walk runs to the longer file, reporting each line that one side lacks.
  const size_t lines = std::max(expected.size(), got.size());
  for (size_t i = 0; i < lines; ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    if (i >= got.size()) {
      out.push_back({file, lineNo, 0, expected[i], "", "missing line"});
      continue;
    }
    if (i >= expected.size()) {
      out.push_back({file, lineNo, 0, "", got[i], "extra line"});
      continue;
    }
    const auto e = SplitFields(expected[i]), g = SplitFields(got[i]);
    if (e.size() != g.size()) {
      out.push_back({file, lineNo, 0, expected[i], got[i],
                     std::to_string(e.size()) + " fields expected, " + std::to_string(g.size()) + " written"});
      continue;
    }
    for (size_t k = 0; k < e.size(); ++k) {
      const int col = static_cast<int>(k) + 1;
      const auto ne = ParseNumber(e[k]);
      const auto ng = ParseNumber(g[k]);
      // A field that is not a number in the expected file must match exactly, spaces included.
      if (!ne) {
        if (e[k] != g[k]) out.push_back({file, lineNo, col, e[k], g[k], "text differs"});
        continue;
      }
      if (!ng) {
        out.push_back({file, lineNo, col, std::string(Trim(e[k])), std::string(Trim(g[k])), "not a number"});
        continue;
      }
      const auto it = units.find({e.size(), k});
      const double unit = it == units.end() ? 0 : it->second;
      // For a column whose finest unit is 0.01, 1.25 against 1.26 differs by 0.01 and passes,
      // because the unit alone already allows that much.
      const double allowed =
          unit + kRelTol * std::max(std::fabs(ne->value), std::fabs(ng->value)) + kAbsFloor;
      const double diff = std::fabs(ng->value - ne->value);
      // The negated comparison makes a NaN difference count as a mismatch.
      if (!(diff <= allowed))
        out.push_back({file, lineNo, col, std::string(Trim(e[k])), std::string(Trim(g[k])),
                       "differs by " + Fmt(diff) + ", allowed " + Fmt(allowed)});
    }
  }
  return out;
}

std::vector<Mismatch> CompareRun(const fs::path& expectedDir, const fs::path& runDir,
                                 const std::string& name) {
  std::vector<Mismatch> out;
  if (!fs::is_directory(expectedDir)) {
    out.push_back({expectedDir.filename().string(), 0, 0, "", "",
                   "no stored result files (store them with tests/regression/update.sh)"});
    return out;
  }
  const std::string runFolder = RunFolderText(runDir);

  std::set<std::string> stored;
  // history.txt is the list of history files, not a result, so it is left out.
  for (const auto& e : fs::directory_iterator(expectedDir))
    if (e.is_regular_file() && e.path().filename() != "history.txt")
      stored.insert(e.path().filename().string());
  const std::set<std::string> written = ResultFiles(runDir, name);
  for (const auto& f : stored)
    if (written.contains(f))
      CompareFile(expectedDir / f, runDir / f, f, runFolder, out);
    else
      out.push_back({f, 0, 0, "", "", "stored but not written by the run"});
  for (const auto& f : written)
    if (!stored.contains(f)) out.push_back({f, 0, 0, "", "", "written by the run but not stored"});

  std::set<std::string> listed;
  // Blank lines are ignored. A missing history.txt means that no history files are expected.
  if (fs::exists(expectedDir / "history.txt"))
    for (const auto& line : ReadTextLines(expectedDir / "history.txt"))
      if (!line.empty()) listed.insert(line);
  const std::set<std::string> history = ResultFiles(runDir / "History", name);
  for (const auto& f : listed)
    if (!history.contains(f))
      out.push_back({"History/" + f, 0, 0, "", "", "listed in history.txt but not written by the run"});
  for (const auto& f : history)
    if (!listed.contains(f))
      out.push_back({"History/" + f, 0, 0, "", "", "written by the run but not listed in history.txt"});
  // Only the profiles that were both stored and written are compared line by line. The others were
  // already reported above.
  for (const auto& f : ResultFiles(expectedDir / "History", name))
    if (history.contains(f))
      CompareFile(expectedDir / "History" / f, runDir / "History" / f, "History/" + f, runFolder, out);
  return out;
}

std::vector<std::string> StoreRun(const fs::path& expectedDir, const fs::path& runDir,
                                  const std::string& name) {
  const std::string runFolder = RunFolderText(runDir);
  // Old copies are cleared first, so files the run no longer writes drop out.
  fs::remove_all(expectedDir);
  fs::create_directories(expectedDir);
  std::vector<std::string> stored;
  for (const auto& f : ResultFiles(runDir, name)) {
    WriteTextLines(expectedDir / f, ReadNormalised(runDir / f, runFolder));
    stored.push_back(f);
  }
  const auto history = InRecordOrder(ResultFiles(runDir / "History", name));
  // Without history, no history.txt is written, and CompareRun then expects no history files.
  if (history.empty()) return stored;
  WriteTextLines(expectedDir / "history.txt", history);
  stored.push_back("history.txt");
  // The first, middle and last profiles: the records between are covered by the flux and
  // observation files, which hold every record.
  fs::create_directories(expectedDir / "History");
  // The set removes repeated indexes. With 1 file there is one profile, with 2 files indexes {0,
  // 1}, and with 10 files indexes {0, 5, 9}.
  for (const size_t k : std::set<size_t>{0, history.size() / 2, history.size() - 1}) {
    WriteTextLines(expectedDir / "History" / history[k],
                   ReadNormalised(runDir / "History" / history[k], runFolder));
    stored.push_back("History/" + history[k]);
  }
  return stored;
}

}  // namespace tavro::regression
