/*
 * Keeps a figure description in TKurvex and moves it to and from the .kvx text layout. A file
 * lists the series first: data file or formula, columns, styles, multipliers and, for formulas,
 * four more lines. The frame, the four axes and the legends follow. FigFileText writes this
 * layout, and ParseFigFile reads it back through LineReader, which checks every count, number and
 * range and throws FileError naming file and line. Series, axes and legends are indexed from 1.
 * WithFormSize and SetFormSize keep a window size in the [Options] section of an ini file.
 */
#include "figures/Kurvex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

// Short writers for real and whole numbers in the file text.
std::string G(double x) { return FloatToStr(x); }
std::string I(long long x) { return std::to_string(x); }

// A legend is one line of the file: a line break typed into a text (a language file's
// "<br>") becomes the plotter's "\n" instead of cutting the file in two.
std::string OneLine(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += "\\n";
    } else if (s[i] == '\n') {
      out += "\\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// The defaults give one series with column 1 against column 2, unit multipliers, axis maxima of 1
// with five divisions each, and legends for the bottom and left axes.
TKurvex::TKurvex() {
  for (int i = 1; i <= KvxMaxSeries; ++i) {
    XMult[i] = YMult[i] = 1;
    // An unset range is filled from the X axis when the file is written.
    CXMin[i] = CXMax[i] = KvxUnset;
  }
  XB[1] = 1;
  YL[1] = 2;
  ReadStart[1] = 1;
  LineStyle[1] = 1;
  LineColor[1] = 0x0080FF;
  LineWidth[1] = 0.25;
  LegendLSpacing[1] = 4;
  for (int k = 1; k <= 4; ++k) {
    Max[k] = 1;
    Division[k] = 5;
    MinorDivision[k] = 2;
  }
  Legend[1] = "Xb-axis\\n";
  Legend[4] = "Yl-axis\\n";
  if (const char* home = std::getenv("HOME")) MyDocDir = home;
  IniFileName = MyDocDir + "/.Kurvex.ini";
}

bool TKurvex::IsFormula(int i) const {
  // The error_code form keeps the query from throwing; an error counts as "not a file".
  std::error_code ec;
  // A series counts as a formula when its name is empty or is not an existing regular file. So a
  // data file that is missing at save time is written as a formula series.
  return DataSeries[i].empty() || !fs::is_regular_file(DataSeries[i], ec);
}

std::string TKurvex::FigFileText() {
  std::vector<std::string> L;
  L.push_back("Information file for Kurvex ver.1");
  L.push_back("");
  // The count line repeats NumDataSeries as it is, but only series 1 to KvxMaxSeries are written.
  const int n = std::clamp<int>(NumDataSeries, 0, KvxMaxSeries);
  L.push_back(I(NumDataSeries));
  for (int i = 1; i <= n; ++i) {
    L.push_back("");
    L.push_back(DataSeries[i]);
    L.push_back(I(XB[i]) + " " + I(XT[i]) + " " + I(YL[i]) + " " + I(YR[i]) + " " +
                I(ReadStart[i]) + " " + I(ReadEnd[i]));
    L.push_back(I(LineStyle[i]) + "  " + G(LineWidth[i]) + "  " + I(LineColor[i]) + " " +
                I(MarkStyle[i]) + "  " + G(MarkSize[i]) + "  " + I(MarkColor[i]));
    L.push_back(G(XMult[i]) + "   " + G(XOffset[i]) + "   " + G(YMult[i]) + "   " + G(YOffset[i]));
    // The four formula lines are fixed settings, the range, KvxParams parameter values and a line
    // of zeros. ParseFigFile recognises them by the non-blank line after the multipliers.
    if (IsFormula(i)) {
      L.push_back("0  0  100");
      // Writing fills in unset range ends, so FigFileText changes the object it writes.
      if (CXMin[i] == KvxUnset) CXMin[i] = G(Min[1]);
      if (CXMax[i] == KvxUnset) CXMax[i] = G(Max[1]);
      L.push_back(CXMin[i] + "  " + CXMax[i]);
      std::string p;
      for (int k = 1; k <= KvxParams; ++k) p += G(P[i][k]) + "  ";
      L.push_back(p);
      L.push_back("0 0 0 0 0 0 0 0");
    }
  }
  L.push_back("");
  L.push_back("[Frame]");
  L.push_back(I(Height) + " " + I(Width) + " " + I(LMargin) + " " + I(TMargin) + " " +
              G(FLineWidth) + " " + I(NumFontSize));
  L.push_back(NumFontName);
  L.push_back("");
  const char* headers[] = {"", "[X-axis]", "[U-axis]", "[Y-axis]", "[R-axis]"};
  for (int k = 1; k <= 4; ++k) {
    L.push_back(headers[k]);
    L.push_back(G(Max[k]) + "  " + G(Min[k]) + "  " + I(Division[k]) + "  " +
                I(MinorDivision[k]) + "  " + I(Logarithm[k]) + "  " + G(NumeralsXShift[k]) +
                "  " + G(NumeralsYShift[k]) + "  " + I(ZeroLine[k]));
  }
  L.push_back("");
  L.push_back("[Titles & legends]");
  L.push_back(I(NumLegend));
  L.push_back("");
  const int m = std::clamp<int>(NumLegend, 0, KvxMaxLegend);
  for (int i = 1; i <= m; ++i) {
    L.push_back(OneLine(Legend[i]));
    // Legend shifts are written with one decimal.
    L.push_back(G(LegendLSpacing[i]) + "  " + FormatFloat("##0.0", LegendXShift[i]) + "  " +
                FormatFloat("##0.0", LegendYShift[i]));
  }
  return JoinLines(L);
}

void TKurvex::SaveFigFile(const std::string& FileName) {
  // ".kvx" is appended here, so FileName comes without it.
  WriteFileAtomic(FileName + ".kvx", FigFileText());
}

// Replaces Height= and Width= inside the first [Options] section and keeps every other line. Keys
// not found are added at the end of that section, and a missing section is appended. For example,
// lines "[Options]", "Height=1", "", "[X]" with 300 and 400 become "[Options]", "Height=300",
// "Width=400", "", "[X]".
std::string WithFormSize(std::string_view iniText, int height, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < iniText.size()) {
    size_t end = iniText.find('\n', start);
    if (end == std::string_view::npos) end = iniText.size();
    std::string line(iniText.substr(start, end - start));
    // The CR is dropped so CRLF files compare keys like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  const std::string values[2] = {"Height=" + I(height), "Width=" + I(width)};
  const char* keys[2] = {"Height", "Width"};
  bool done[2] = {false, false};
  int section = -1;  // index of the [Options] header line
  size_t sectionEnd = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = Trim(lines[i]);
    if (!t.empty() && t.front() == '[') {
      // The first header after [Options] ends that section; later sections stay untouched.
      if (section >= 0 && sectionEnd == lines.size()) sectionEnd = i;
      if (section < 0 && t == "[Options]") section = int(i);
      continue;
    }
    // Lines before [Options] or after its end are kept unchanged.
    if (section < 0 || sectionEnd != lines.size()) continue;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(t.substr(0, eq));
    for (int k = 0; k < 2; ++k)
      if (key == keys[k]) {
        lines[i] = values[k];
        done[k] = true;
      }
  }
  if (section < 0) {
    // A blank line separates the new section from the text before it.
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back("[Options]");
    sectionEnd = lines.size();
  } else {
    // New keys go after the section's last entry, before blank lines that end it.
    while (sectionEnd > size_t(section) + 1 && Trim(lines[sectionEnd - 1]).empty()) --sectionEnd;
  }
  std::vector<std::string> add;
  for (int k = 0; k < 2; ++k)
    if (!done[k]) add.push_back(values[k]);
  lines.insert(lines.begin() + std::ptrdiff_t(sectionEnd), add.begin(), add.end());
  return JoinLines(lines);
}

void TKurvex::SetFormSize(int AHeight, int AWidth) const {
  std::string text;
  std::error_code ec;
  // A plotter's preference: without a home folder to hold it there is nothing to keep.
  if (!fs::is_directory(fs::path(IniFileName).parent_path(), ec)) return;
  // A missing ini file starts from empty text, which yields just the [Options] section.
  if (fs::exists(IniFileName, ec)) text = ReadTextFile(IniFileName);
  WriteFileAtomic(IniFileName, WithFormSize(text, AHeight, AWidth));
}

// ---------------------------------------------------------------- reading

namespace {

// Holds views into `text`, so the text must outlive the reader. next_ counts the lines consumed,
// which makes it the 1-based number of the last line read in fail messages.
class LineReader {
 public:
  LineReader(std::string_view text, const std::string& file) : file_(file) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
      // The count is checked as lines are added, so an oversized file fails before it is fully
      // split.
      if (lines_.size() > MaxTextFileLines) fail("too many lines");
    }
  }
  bool atEnd() const { return next_ >= lines_.size(); }
  std::string_view peek() const { return atEnd() ? std::string_view() : lines_[next_]; }
  // `what` names the line that was expected, for the error when the text ends too early.
  std::string_view line(const char* what) {
    if (atEnd()) fail(std::string("ends before ") + what);
    return lines_[next_++];
  }
  void expect(std::string_view want) {
    const std::string_view got = line(std::string(want).c_str());
    if (Trim(got) != want) fail("\"" + std::string(want) + "\" expected, found " + Quoted(got));
  }
  // The line is refused when FieldsToNumbers reports failure or any value is infinite or NaN.
  std::vector<double> numbers(const char* what, size_t count) {
    const std::string_view l = line(what);
    const auto fields = SplitDataLine(l);
    std::vector<double> v(count);
    if (!FieldsToNumbers(fields, v))
      fail(std::string(what) + ": " + std::to_string(count) + " numbers expected, found " +
           Quoted(l));
    for (double x : v)
      if (!std::isfinite(x)) fail(std::string(what) + ": " + Quoted(l) + " holds a number that is not finite");
    return v;
  }
  // At least `count` fields are required; any extra fields are returned too.
  std::vector<std::string> words(const char* what, size_t count) {
    const std::string_view l = line(what);
    auto fields = SplitDataLine(l);
    if (fields.size() < count) fail(std::string(what) + ": " + std::to_string(count) +
                                    " values expected, found " + Quoted(l));
    return fields;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw FileError(file_ + ":" + std::to_string(next_) + ": " + what);
  }

 private:
  std::string file_;
  std::vector<std::string_view> lines_;
  size_t next_ = 0;
};

// Accepts only whole values from lo to hi. The negated test also refuses NaN, and the range is
// checked before the cast. A column of 3.0 gives 3, while 2.5 or 1001 fails.
int Int(LineReader& r, double v, double lo, double hi, const char* what) {
  if (!(v >= lo && v <= hi) || v != static_cast<double>(static_cast<long long>(v)))
    r.fail(std::string(what) + " must be a whole number from " + FloatToStr(lo) + " to " +
           FloatToStr(hi));
  return static_cast<int>(v);
}

}  // namespace

TKurvex ParseFigFile(std::string_view text, const std::string& fileName) {
  LineReader r(text, fileName);
  TKurvex k;
  r.expect("Information file for Kurvex ver.1");
  // Separator lines like this one are consumed without checking their content.
  r.line("the series count");
  k.NumDataSeries =
      static_cast<std::int8_t>(Int(r, r.numbers("series count", 1)[0], 0, KvxMaxSeries, "series count"));
  // This is the largest int, so the casts in Int stay in range.
  constexpr double big = 2147483647.0;
  // The count was checked against KvxMaxSeries above, so i stays inside the series arrays.
  for (int i = 1; i <= k.NumDataSeries; ++i) {
    r.line("a series");
    k.DataSeries[i] = std::string(r.line("a series"));
    const auto c = r.numbers("columns", 6);
    k.XB[i] = Int(r, c[0], 0, 1000, "column");
    k.XT[i] = Int(r, c[1], 0, 1000, "column");
    k.YL[i] = Int(r, c[2], 0, 1000, "column");
    k.YR[i] = Int(r, c[3], 0, 1000, "column");
    k.ReadStart[i] = Int(r, c[4], 0, big, "first line");
    k.ReadEnd[i] = Int(r, c[5], 0, big, "last line");
    const auto s = r.numbers("styles", 6);
    k.LineStyle[i] = Int(r, s[0], 0, 255, "line style");
    k.LineWidth[i] = s[1];
    // Colours may be negative, so their range is symmetric.
    k.LineColor[i] = Int(r, s[2], -big, big, "line colour");
    k.MarkStyle[i] = Int(r, s[3], 0, 255, "mark style");
    k.MarkSize[i] = s[4];
    k.MarkColor[i] = Int(r, s[5], -big, big, "mark colour");
    const auto m = r.numbers("multipliers", 4);
    k.XMult[i] = m[0];
    k.XOffset[i] = m[1];
    k.YMult[i] = m[2];
    k.YOffset[i] = m[3];
    // A formula series carries four more lines; a data series is followed by a blank.
    if (!Trim(r.peek()).empty()) {
      // The three settings are checked but not kept; FigFileText writes fixed values in their
      // place.
      r.numbers("formula settings", 3);
      const auto range = r.words("formula range", 2);
      // Range ends stay as text, because they may name a parameter rather than give a number.
      k.CXMin[i] = range[0];
      k.CXMax[i] = range[1];
      const auto p = r.numbers("formula parameters", KvxParams);
      for (int j = 1; j <= KvxParams; ++j) k.P[i][j] = p[j - 1];
      // The closing line of a formula series is not checked.
      r.line("formula settings");
    }
  }
  // This consumes the blank line after the last series; the header must follow it.
  r.line("[Frame]");
  r.expect("[Frame]");
  const auto f = r.numbers("frame", 6);
  k.Height = Int(r, f[0], 1, 10000, "frame height");
  k.Width = Int(r, f[1], 1, 10000, "frame width");
  k.LMargin = Int(r, f[2], -10000, 10000, "left margin");
  k.TMargin = Int(r, f[3], -10000, 10000, "top margin");
  k.FLineWidth = f[4];
  k.NumFontSize = static_cast<std::int8_t>(Int(r, f[5], 1, 100, "font size"));
  k.NumFontName = std::string(Trim(r.line("the font")));
  r.line("the axes");
  const char* headers[] = {"", "[X-axis]", "[U-axis]", "[Y-axis]", "[R-axis]"};
  for (int a = 1; a <= 4; ++a) {
    // The axes must come in the order X, U, Y, R. Headers are compared after trimming.
    r.expect(headers[a]);
    const auto v = r.numbers("axis", 8);
    k.Max[a] = v[0];
    k.Min[a] = v[1];
    k.Division[a] = static_cast<std::int8_t>(Int(r, v[2], 0, 100, "divisions"));
    k.MinorDivision[a] = static_cast<std::int8_t>(Int(r, v[3], 0, 100, "minor divisions"));
    // Logarithm and zero line are flags, limited to 0 or 1.
    k.Logarithm[a] = static_cast<std::int8_t>(Int(r, v[4], 0, 1, "logarithm"));
    k.NumeralsXShift[a] = v[5];
    k.NumeralsYShift[a] = v[6];
    k.ZeroLine[a] = static_cast<std::int8_t>(Int(r, v[7], 0, 1, "zero line"));
  }
  r.line("the titles");
  r.expect("[Titles & legends]");
  k.NumLegend = Int(r, r.numbers("legend count", 1)[0], 0, KvxMaxLegend, "legend count");
  r.line("the legends");
  for (int i = 1; i <= k.NumLegend; ++i) {
    k.Legend[i] = std::string(r.line("a legend"));
    const auto v = r.numbers("legend position", 3);
    for (double x : v)
      if (std::abs(x) > 1e6) r.fail("legend position: " + FloatToStr(x) + " mm is beyond any page");
    k.LegendLSpacing[i] = static_cast<float>(v[0]);
    k.LegendXShift[i] = static_cast<float>(v[1]);
    k.LegendYShift[i] = static_cast<float>(v[2]);
  }
  // Legends past the count are cleared, so constructor defaults such as Legend[4] do not remain.
  for (int i = k.NumLegend + 1; i <= KvxMaxLegend; ++i) k.Legend[i].clear();
  return k;
}

TKurvex ReadFigFile(const fs::path& file) {
  // The path's string names the file in FileError messages.
  return ParseFigFile(ReadTextFile(file), file.string());
}

}  // namespace tavro
