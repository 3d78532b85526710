/*
 * Reads the whole file into lines at construction and walks them with a line index and a column.
 * ReadLine takes the rest of a line, NextWord skips blanks across line ends, and SkipLines drops
 * lines by count. Every failure throws a FileError with the file and a 1-based line number.
 */
#include "materials/WordReader.h"

#include <algorithm>

#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace {
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v'; }
}  // namespace

WordReader::WordReader(const std::filesystem::path& file) : file_(file), lines_(ReadLines(file)) {}

void WordReader::Fail(const std::string& text) const {
  // Past the end, the last line is the one that ended too early.
  const std::size_t shown =
      line_ < lines_.size() ? line_ + 1 : std::max<std::size_t>(lines_.size(), 1);
  FailAtLine(shown, text);
}

void WordReader::FailAtLine(std::size_t line, const std::string& text) const {
  throw FileError(file_.string() + ", line " + std::to_string(line) + ": " + text);
}

std::string WordReader::ReadLine() {
  if (line_ >= lines_.size()) Fail("the file ends early");
  // The column is clipped so a position beyond a short line yields an empty rest instead of
  // throwing.
  std::string rest = lines_[line_].substr(std::min(pos_, lines_[line_].size()));
  ++line_;
  pos_ = 0;
  return rest;
}

void WordReader::SkipLines(int n) {
  // Moving past the last line is not checked here; the next read then fails with an "ends early"
  // message.
  line_ += static_cast<std::size_t>(n);
  pos_ = 0;
}

std::string WordReader::NextWord(const char* what) {
  while (line_ < lines_.size()) {
    const std::string& s = lines_[line_];
    while (pos_ < s.size() && IsBlank(s[pos_])) ++pos_;
    if (pos_ < s.size()) {
      const std::size_t start = pos_;
      while (pos_ < s.size() && !IsBlank(s[pos_])) ++pos_;
      return s.substr(start, pos_ - start);
    }
    ++line_;
    pos_ = 0;
  }
  Fail(std::string("the file ends before ") + what);
}

double WordReader::ReadDouble(const char* what) {
  const std::string w = NextWord(what);
  const auto v = ParseDouble(w);
  if (!v) Fail(Quoted(w) + " is not a number (" + what + ")");
  return *v;
}

long long WordReader::ReadInt(const char* what) {
  const std::string w = NextWord(what);
  const auto v = ParseInt(w);
  if (!v) Fail(Quoted(w) + " is not a whole number (" + what + ")");
  return *v;
}

std::optional<float> VersionAfterWord(const std::string& line, std::size_t width) {
  const std::size_t at = line.find("version");
  // No "version" word means the oldest layout, read as 0.
  if (at == std::string::npos) return 0.0f;
  // Seven characters skip the word itself; substr accepts a line that ends before width
  // characters.
  const auto v = ParseDouble(line.substr(at + 7, width));
  if (!v) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace tavro
