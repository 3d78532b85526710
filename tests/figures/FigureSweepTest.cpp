// A seeded mutation sweep over the figure-file reader and the formula evaluator: figure
// files of every kind the program writes, and the formulas they carry, are damaged the ways
// files get damaged (flipped bytes, lost and doubled lines, absurd numbers, huge tokens,
// other line ends, cut short) and read again. The reader may refuse a file, but only with a
// FileError; what it accepts it writes back so that reading that text gives the same text.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../materials/SoilTestSoils.h"
#include "../materials/TempFolder.h"
#include "case/Case.h"
#include "figures/FigureMakers.h"
#include "figures/Formula.h"
#include "materials/Soil.h"
#include "util/FileIO.h"

namespace tavro {
namespace {

constexpr std::uint64_t kSeed = 20261213;
constexpr int kMutantsPerFigure = 1500;
constexpr int kFormulaMutants = 20000;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l;
  return s;
}

std::string Mutate(std::string text, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
  static const char* const absurd[] = {"1e308", "-1e308", "nan", "inf", "-1", "0", "2147483648",
                                       "-2147483649", "99999999999999999999", "1e-320", "", "x"};
  switch (rng() % 9) {
    case 0:  // flipped byte
      if (!text.empty()) text[pick(text.size())] = static_cast<char>(rng() % 256);
      break;
    case 1: {  // lost line
      auto l = Lines(text);
      if (!l.empty()) l.erase(l.begin() + std::ptrdiff_t(pick(l.size())));
      text = Join(l);
      break;
    }
    case 2: {  // doubled line
      auto l = Lines(text);
      if (!l.empty()) {
        const size_t i = pick(l.size());
        l.insert(l.begin() + std::ptrdiff_t(i), l[i]);
      }
      text = Join(l);
      break;
    }
    case 3: {  // an absurd number in place of a number
      std::vector<size_t> at;
      for (size_t i = 0; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])) &&
            (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))
          at.push_back(i);
      if (at.empty()) break;
      const size_t i = at[pick(at.size())];
      size_t j = i;
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
      text.replace(i, j - i, absurd[pick(std::size(absurd))]);
      break;
    }
    case 4:  // a huge token
      text.insert(pick(text.size() + 1), std::string(100000 + pick(100000), "9(x^"[pick(4)]));
      break;
    case 5: {  // other line ends
      std::string out;
      for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      text = rng() % 2 ? out : out.substr(0, out.size() / 2);
      break;
    }
    case 6:  // cut short
      text.resize(pick(text.size() + 1));
      break;
    case 7: {  // two lines swapped
      auto l = Lines(text);
      if (l.size() > 1) std::swap(l[pick(l.size())], l[pick(l.size())]);
      text = Join(l);
      break;
    }
    default:  // a stray byte of the formula alphabet
      text.insert(pick(text.size() + 1), 1, "()[]^*/+-<>=?exy.%\\\n\0"[pick(21)]);
  }
  return text;
}

// Figure files of every maker for a small case with data files that exist.
std::vector<std::string> SampleFigures(const test::TempFolder& tmp) {
  setenv("HOME", tmp.str().c_str(), 1);
  Case c;
  c.CaseName = (tmp.path() / "run").string();
  c.BaseDir = tmp.str();
  c.Z_LB = 30;
  c.Tensio = 1;
  c.FL_Outflow = (tmp.path() / "out.csv").string();
  c.FL_Front = c.FL_Outflow;
  test::WriteAll(c.FL_Outflow, "t, q\n1, 0.1\n");
  test::WriteAll(c.CaseName + "_flux.csv", "");
  TSoil soil;
  test::SetModel1(soil, 1);
  soil.SoilName[1] = "Loam";
  const ViewerTexts texts;
  std::vector<std::string> out;
  for (int figure = 1; figure <= 13; ++figure)
    if (auto f = ResultFigure(c, soil, texts, figure)) out.push_back(f->k.FigFileText());
  out.push_back(RetentionCurveFigure(c, soil, 1).k.FigFileText());
  out.push_back(ConductivityCurveFigure(c, soil, 1).k.FigFileText());
  return out;
}

TEST(FigureSweep, DamagedFigureFilesAreReadOrRefusedWithAFileError) {
  test::TempFolder tmp;
  const auto figures = SampleFigures(tmp);
  ASSERT_EQ(figures.size(), 14u);
  std::mt19937_64 rng(kSeed);
  int read = 0, refused = 0;
  for (size_t f = 0; f < figures.size(); ++f) {
    for (int m = 0; m < kMutantsPerFigure; ++m) {
      std::string text = figures[f];
      const int rounds = 1 + int(rng() % 3);
      for (int r = 0; r < rounds; ++r) text = Mutate(text, rng);
      try {
        TKurvex k = ParseFigFile(text, "fig.kvx");
        ++read;
        const std::string again = k.FigFileText();
        TKurvex back = ParseFigFile(again, "again.kvx");
        ASSERT_EQ(back.FigFileText(), again) << "figure " << f << " mutant " << m;
      } catch (const FileError& e) {
        ++refused;
        ASSERT_EQ(std::string(e.what()).rfind("fig.kvx:", 0), 0u) << e.what();
      } catch (const std::exception& e) {
        FAIL() << "figure " << f << " mutant " << m << ": " << e.what();
      }
    }
  }
  std::printf("figure files: %d read, %d refused\n", read, refused);
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(FigureSweep, DamagedFormulasParseOrAreRefused) {
  const std::string formulas[] = {
      "a  + b * x - (a - d) * exp(-c * x^e)  <> ?", "aMin + (aMax - aMin) / (1 + (Aal * x) ^ Bal) <> ?",
      "1 / [1 + (x / pm50)^pm]  <> ?", "x = (b + 1) * dr^(-b-1) * (dr - y)^b  <> ?",
      "a * [1 - exp(b * x)] + c<> ?"};
  const std::vector<double> p = {1e308, -2, 0, 0.5, -1e-300, 3, 7, 1};
  std::mt19937_64 rng(kSeed + 1);
  int parsed = 0;
  for (int m = 0; m < kFormulaMutants; ++m) {
    std::string text = formulas[rng() % std::size(formulas)];
    const int rounds = 1 + int(rng() % 4);
    for (int r = 0; r < rounds; ++r) text = Mutate(text, rng);
    try {
      const Formula f = Formula::Parse(text);
      ++parsed;
      for (double v : {0.0, -1.0, 0.5, 1e300, std::nan("")}) (void)f.Evaluate(v, p);
      (void)f.RangeValue(text.substr(0, 8), p);
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
      FAIL() << "mutant " << m << ": " << e.what();
    }
  }
  std::printf("formulas: %d of %d parsed\n", parsed, kFormulaMutants);
  EXPECT_GT(parsed, 0);
}

}  // namespace
}  // namespace tavro
