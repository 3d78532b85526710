// TKurvex: a figure description (series from data files or formulas, four axes, frame,
// titles and legends) and its ".kvx" figure file, which the built-in figure window and an
// external plotter both read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/OffsetArray.h"

namespace tavro {

constexpr int KvxMaxSeries = 10;
constexpr int KvxMaxLegend = 10;
constexpr int KvxParams = 8;
// A formula range that was never set: the bottom axis range takes its place.
inline constexpr const char* KvxUnset = "123456789";

struct TKurvex {
  TKurvex();  // the defaults of a new figure

  template <class T>
  using PerSeries = OffsetArray<T, 1, KvxMaxSeries>;
  template <class T>
  using PerAxis = OffsetArray<T, 1, 4>;  // 1 bottom X, 2 top U, 3 left Y, 4 right R

  std::int32_t NumLegend = 5;
  std::int32_t Height = 65, Width = 65;  // plot frame, mm
  std::int32_t LMargin = 30, TMargin = 20;
  std::int8_t NumFontSize = 9;
  std::int8_t NumDataSeries = 0;
  // Columns (1-based) of a series' x on the bottom/top axis and y on the left/right axis.
  PerSeries<std::int32_t> XB, XT, YL, YR;
  PerSeries<std::int32_t> ReadStart, ReadEnd;  // lines of the data file; 0 = no limit
  // Colours are 24-bit values, red in the lowest byte (0x0080FF is orange).
  PerSeries<std::int32_t> LineStyle, LineColor, MarkStyle, MarkColor;
  PerSeries<double> LineWidth, MarkSize;
  PerSeries<OffsetArray<double, 1, KvxParams>> P;  // formula parameters, in order of appearance
  PerSeries<double> XMult, XOffset, YMult, YOffset;
  PerSeries<std::string> DataSeries;  // a data file, or a formula ending in "<> ?"
  PerSeries<std::string> CXMin, CXMax;  // range of a formula's free variable: number or parameter
  OffsetArray<float, 1, KvxMaxLegend> LegendLSpacing, LegendXShift, LegendYShift;
  PerAxis<double> Max, Min;
  PerAxis<std::int8_t> Division, MinorDivision, Logarithm, ZeroLine;
  PerAxis<double> NumeralsXShift, NumeralsYShift;
  // 1 title, 2 bottom, 3 top, 4 left, 5 right axis title; further entries are legend blocks
  // in which "%k" stands for the line or mark of series k. "\n" (two characters) breaks a line.
  OffsetArray<std::string, 1, KvxMaxLegend> Legend;
  double FLineWidth = 0.4;
  std::string NumFontName = "Arial";
  std::string MyDocDir;     // the home folder
  std::string IniFileName;  // the plotter's settings file, MyDocDir + "/.Kurvex.ini"

  // True when series i is a formula: its DataSeries names no existing file.
  bool IsFormula(int i) const;

  // The figure file text. Fills an unset formula range with the bottom axis range (kept in
  // the object, as the file says).
  std::string FigFileText();
  // Writes FileName + ".kvx". Throws FileError.
  void SaveFigFile(const std::string& FileName);
  // The plotter's window size into IniFileName ([Options] Height, Width); other entries stay.
  // Throws FileError.
  void SetFormSize(int AHeight, int AWidth) const;
};

// A figure file read back. Throws FileError naming the file and line of the first problem.
// Counts beyond the arrays (series, legends) are refused rather than cut.
TKurvex ReadFigFile(const std::filesystem::path& file);
TKurvex ParseFigFile(std::string_view text, const std::string& fileName);

// "[Options]" of an INI text with Height and Width set, every other line kept.
std::string WithFormSize(std::string_view iniText, int height, int width);

}  // namespace tavro
