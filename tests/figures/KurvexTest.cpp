/*
 * Checks the figure file that TKurvex writes, field by field, and that parsing it back reproduces
 * the same text. Damaged figure files must be refused with a FileError naming the file and the
 * line. Form-size settings must merge into an ini text without touching other keys or sections.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "../materials/TempFolder.h"
#include "figures/Kurvex.h"
#include "util/FileIO.h"

namespace tavro {
namespace {

// A small figure: a data series from an existing file and a formula with an unset range.
TKurvex SmallFigure(const std::string& dataFile) {
  TKurvex k;
  k.NumDataSeries = 2;
  k.DataSeries[1] = dataFile;
  // This text is not an existing file, so it is taken as a formula; P[2][1] is its first
  // parameter.
  k.DataSeries[2] = "a * x  <> ?";
  k.P[2][1] = 2.5;
  k.LineColor[2] = 0x808040;
  k.LineStyle[2] = 2;
  k.LineWidth[2] = 0.2;
  k.XMult[2] = 24;
  // Axis arrays run 1 to 4 for the X, U, Y and R sections of the file, as the expected text shows.
  k.Max[1] = 54;
  k.Division[1] = 6;
  k.Min[3] = -800;
  k.Logarithm[4] = 1;
  k.Max[4] = 1e7;
  k.Min[4] = 1;
  k.NumeralsXShift[4] = -2;
  k.LegendLSpacing[1] = 4.5f;
  k.LegendXShift[2] = -20;
  k.LegendYShift[2] = 0.3f;
  // Line breaks in a legend are written as the two characters backslash and n.
  k.Legend[3] = "two\r\nlines";
  return k;
}

TEST(Kurvex, FigureFileLayout) {
  test::TempFolder tmp;
  const std::string data = (tmp.path() / "run_flux.csv").string();
  test::WriteAll(data, "");  // an existing file is a data series, even when empty
  TKurvex k = SmallFigure(data);
  // SaveFigFile appends the .kvx extension to the given path.
  k.SaveFigFile((tmp.path() / "fig").string());
  // Each series has a source line, a flag row, and a style, width and colour row (0x808040 is
  // written as 8421440 in decimal). A multiplier row follows, and a formula adds its range row "0
  // 54" and its parameters. Each legend is a text line followed by its spacing and shift row; 5 is
  // the default legend count.
  const std::string expected =
      "Information file for Kurvex ver.1\n"
      "\n"
      "2\n"
      "\n" +
      data +
      "\n"
      "1 0 2 0 1 0\n"
      "1  0.25  33023 0  0  0\n"
      "1   0   1   0\n"
      "\n"
      "a * x  <> ?\n"
      "0 0 0 0 0 0\n"
      "2  0.2  8421440 0  0  0\n"
      "24   0   1   0\n"
      "0  0  100\n"
      "0  54\n"
      "2.5  0  0  0  0  0  0  0  \n"
      "0 0 0 0 0 0 0 0\n"
      "\n"
      "[Frame]\n"
      "65 65 30 20 0.4 9\n"
      "Arial\n"
      "\n"
      "[X-axis]\n"
      "54  0  6  2  0  0  0  0\n"
      "[U-axis]\n"
      "1  0  5  2  0  0  0  0\n"
      "[Y-axis]\n"
      "1  -800  5  2  0  0  0  0\n"
      "[R-axis]\n"
      "10000000  1  5  2  1  -2  0  0\n"
      "\n"
      "[Titles & legends]\n"
      "5\n"
      "\n"
      "Xb-axis\\n\n"
      "4.5  0.0  0.0\n"
      "\n"
      "0  -20.0  0.3\n"
      "two\\nlines\n"
      "0  0.0  0.0\n"
      "Yl-axis\\n\n"
      "0  0.0  0.0\n"
      "\n"
      "0  0.0  0.0\n";
  EXPECT_EQ(test::ReadAll(tmp.path() / "fig.kvx"), expected);
  // The unset range took the bottom axis range, and the object keeps it.
  EXPECT_EQ(k.CXMin[2], "0");
  EXPECT_EQ(k.CXMax[2], "54");
  EXPECT_EQ(k.CXMin[1], KvxUnset);  // a data series has no range
}

TEST(Kurvex, ReadBackGivesTheSameFile) {
  test::TempFolder tmp;
  const std::string data = (tmp.path() / "d.csv").string();
  test::WriteAll(data, "1, 2\n");
  TKurvex k = SmallFigure(data);
  // Seven legends exceed the default five. A legend holding a literal backslash-n must survive the
  // round trip unchanged.
  k.NumLegend = 7;
  k.Legend[6] = "%1 Observed\\n%2 Optimized";
  k.LegendYShift[7] = -22;
  const std::string text = k.FigFileText();
  TKurvex back = ParseFigFile(text, "fig.kvx");
  EXPECT_EQ(back.FigFileText(), text);
  EXPECT_EQ(back.CXMax[2], "54");
  EXPECT_EQ(back.P[2][1], 2.5);
  EXPECT_EQ(back.LineColor[2], 0x808040);
  EXPECT_EQ(back.Legend[6], "%1 Observed\\n%2 Optimized");
}

TEST(Kurvex, DamagedFilesAreRefusedWithTheirLine) {
  test::TempFolder tmp;
  const std::string data = (tmp.path() / "d.csv").string();
  test::WriteAll(data, "");
  const std::string good = SmallFigure(data).FigFileText();
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "fig.kvx:0: ends before"},
      {"other file", "Information file for something else\n", "fig.kvx:1:"},
      {"too many series", replace("\n2\n", "\n11\n"), "fig.kvx:3: series count must be a whole number"},
      {"cut short", good.substr(0, good.find("[Frame]")), "ends before"},
      {"column not a number", replace("0 0 0 0 0 0\n", "0 0 x 0 0 0\n"), "fig.kvx:11: columns"},
      {"negative column", replace("0 0 0 0 0 0\n", "0 -1 0 0 0 0\n"), "fig.kvx:11: column must be"},
      {"too many legends", replace("[Titles & legends]\n5", "[Titles & legends]\n11"), "legend count"},
      {"log flag", replace("1  5  2  1  -2", "1  5  2  7  -2"), "logarithm"},
  };
  for (const auto& c : cases) {
    try {
      ParseFigFile(c.text, "fig.kvx");
      ADD_FAILURE() << c.name << ": read without complaint";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(Kurvex, FormSizeKeepsTheOtherSettings) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[Options]\nHeight=600\nWidth=750\n"},
      {"[Options]\nWidth=1\nFont=Arial\nHeight=2\n", "[Options]\nWidth=750\nFont=Arial\nHeight=600\n"},
      {"[Paths]\nHeight=5\n\n[Options]\nFont=Arial\n\n[Last]\nX=1\n",
       "[Paths]\nHeight=5\n\n[Options]\nFont=Arial\nHeight=600\nWidth=750\n\n[Last]\nX=1\n"},
      {"[Paths]\nDir=/x\r\n", "[Paths]\nDir=/x\n\n[Options]\nHeight=600\nWidth=750\n"},
  };
  // WithFormSize overwrites Height and Width where they stand in [Options] and appends missing
  // ones at the end of that section. It adds the section when absent, leaves same-named keys in
  // other sections alone, and turns CRLF into LF.
  for (const auto& c : cases) EXPECT_EQ(WithFormSize(c.before, 600, 750), c.after) << c.before;

  test::TempFolder tmp;
  TKurvex k;
  k.IniFileName = (tmp.path() / ".Kurvex.ini").string();
  test::WriteAll(k.IniFileName, "[Options]\nZoom=2\n");
  // SetFormSize rewrites the ini file named by IniFileName the same way, keeping its other keys.
  k.SetFormSize(550, 500);
  EXPECT_EQ(test::ReadAll(k.IniFileName), "[Options]\nZoom=2\nHeight=550\nWidth=500\n");
}

}  // namespace
}  // namespace tavro
