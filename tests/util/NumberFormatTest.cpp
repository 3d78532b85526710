/*
 * Tests the program's number and text conversions: picture-driven formatting, the shortest general
 * form and its parse-back, strict parsing of doubles and ints, rounding to five significant
 * digits, padding, bool text and time text. Most tests are tables of input and expected text
 * checked in a loop, with the input streamed into the failure message. The last test compares
 * FloatToStr's digits with printf's fifteen-digit form over 200000 values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "util/NumberFormat.h"

using namespace tavro;

// One row of the picture table: the picture string, the value to format and the exact text
// expected.
struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

class FormatFloatTest : public testing::TestWithParam<PictureCase> {};

// On failure the picture and value are printed, because the parameter index alone would not say
// which row broke.
TEST_P(FormatFloatTest, WritesThePicture) {
  const auto& p = GetParam();
  EXPECT_EQ(FormatFloat(p.picture, p.value), p.expected) << p.picture << " " << p.value;
}

// Pictures used by the program's writers: positive, negative, rounding boundaries, zero.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatFloatTest,
    testing::Values(
        PictureCase{"#0.000", 3.14159, "3.142"}, PictureCase{"#0.000", -3.14159, "-3.142"},
        PictureCase{"#0.000", 0, "0.000"}, PictureCase{"#0.000", 0.0005, "0.001"},
        PictureCase{"#0.000", 2.0005, "2.001"}, PictureCase{"#0.000", -0.0004, "0.000"},
        PictureCase{"#0.000", 1e20, "100000000000000000000.000"},
        PictureCase{"0.000", 1234.5678, "1234.568"}, PictureCase{"0.000", -0.9995, "-1.000"},
        PictureCase{"#0.0", 99.95, "100.0"}, PictureCase{"#0.0", 0.04, "0.0"},
        PictureCase{"##0.0", -0.05, "-0.1"}, PictureCase{"0.0000", 1e-5, "0.0000"},
        PictureCase{"##0.0000", 12.3, "12.3000"}, PictureCase{"#0.00", 1.005, "1.01"},
        PictureCase{"0.00", -7.125, "-7.13"}, PictureCase{"0", 2.5, "3"},
        PictureCase{"0", -2.5, "-3"}, PictureCase{"0", 0.4, "0"},
        PictureCase{"#0.####0", 1.5, "1.50000"}, PictureCase{"#0.####0", 0.123456789, "0.12346"},
        PictureCase{"000", 7, "007"}, PictureCase{"000", 1234, "1234"},
        PictureCase{"000", -5, "-005"}, PictureCase{"0.######", 0.1, "0.1"},
        PictureCase{"0.######", 1.0 / 3.0, "0.333333"}, PictureCase{"0.######", 2, "2"},
        PictureCase{"0.###", 2.0004, "2"}, PictureCase{"0.###", 2.0005, "2.001"},
        PictureCase{"###.#", 0, ""}, PictureCase{"###.#", 0.5, ".5"},
        PictureCase{"###.#", 12.34, "12.3"}, PictureCase{"###.#", 0.04, ""},
        PictureCase{"###.#", -0.06, "-.1"}, PictureCase{"#", 0, ""}, PictureCase{"#", 7.6, "8"},
        PictureCase{"#", -3, "-3"}, PictureCase{"##########", 0, ""},
        PictureCase{"##########", 86400, "86400"}, PictureCase{"###0", 0, "0"},
        PictureCase{"###0", -160, "-160"}, PictureCase{"########.0", 0.25, ".3"},
        PictureCase{"########.0", 0, ".0"}, PictureCase{"##000000.0000", 12.5, "000012.5000"},
        PictureCase{"##000000.0000", -12.5, "-000012.5000"},
        PictureCase{"0.#######", 0.0000123456, "0.0000123"},
        PictureCase{"0.#######", 10, "10"}, PictureCase{"########0.00####", 1.5, "1.50"},
        PictureCase{"########0.00####", 1.23456789, "1.234568"},
        PictureCase{"0.000000000000", 1.23456789012345678, "1.234567890123"},
        PictureCase{"0.0000000000000000", 0.1, "0.1000000000000000"},
        PictureCase{"#######0.0000", 240, "240.0000"}, PictureCase{"####0.00", 0.005, "0.01"},
        PictureCase{"#0", 9.5, "10"}, PictureCase{"##0", 0, "0"}));

// The general form keeps at most fifteen significant digits, writes the exponent with a capital E
// and no plus sign, and switches to it at the edges: 0.0001 stays plain but 0.00009 gives "9E-5",
// and the fifteen-digit 999999999999999 stays plain but 1e15 gives "1E15".
TEST(FloatToStrTest, ShortestGeneralForm) {
  const struct {
    double v;
    const char* s;
  } cases[] = {{0, "0"},
               {1, "1"},
               {-1.5, "-1.5"},
               {0.1, "0.1"},
               {0.1 + 0.2, "0.3"},
               {298.2, "298.2"},
               {2.8e-7, "2.8E-7"},
               {1.5e20, "1.5E20"},
               {1e15, "1E15"},
               {999999999999999, "999999999999999"},
               {0.0001, "0.0001"},
               {0.00009, "9E-5"},
               {-1e-10, "-1E-10"},
               {1e-300, "1E-300"},
               {1.0 / 3.0, "0.333333333333333"},
               {12345678901234567.0, "1.23456789012346E16"},
               {123456.789, "123456.789"},
               {0.0000123, "1.23E-5"}};
  // 0.1 + 0.2 is stored as 0.30000000000000004, so the expected "0.3" holds only because output
  // stops at fifteen digits.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.s) << c.v;
}

// Fifteen digits read back within a relative 1e-14; 5e-324 * 1e10 is a subnormal, which checks the
// bound far below the normal range.
TEST(FloatToStrTest, ReadsBackWithinFifteenDigits) {
  for (double v : {0.1, 2.8e-7, 1.5e20, 1.0 / 3.0, -273.2, 6.02214076e23, 5e-324 * 1e10}) {
    const auto back = ParseDouble(FloatToStr(v));
    // ASSERT stops this test if parsing fails, so the dereference on the next line never touches
    // an empty optional.
    ASSERT_TRUE(back) << FloatToStr(v);
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14);
  }
}

// Accepted: surrounding blanks, tabs and CR, one sign, a leading or trailing point and an exponent
// of either case. Refused: nothing, blanks only, a decimal comma, trailing text, nan, inf, two
// signs, inner blanks, words and an overflowing "1e999".
TEST(ParseTest, AcceptsUsualSpellingsOnly) {
  const struct {
    const char* text;
    std::optional<double> v;
  } cases[] = {{"1e-3", 1e-3},   {" 2.5 ", 2.5},  {"+4", 4.0},         {".5", 0.5},
               {"5.", 5.0},      {"1E+03", 1e3},  {"2.8E-7", 2.8e-7},  {"-0", -0.0},
               {"\t7\r", 7.0},   {"", {}},        {"   ", {}},         {"abc", {}},
               {"1,5", {}},      {"1.5x", {}},    {"nan", {}},         {"inf", {}},
               {"+-1", {}},      {"1 2", {}},     {"True", {}},        {"1e999", {}}};
  // Optionals compare equal when both are empty, and -0.0 equals 0.0, so the "-0" row does not
  // check the sign of zero.
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.text), c.v) << '"' << c.text << '"';

  EXPECT_EQ(ParseInt(" 12 "), 12);
  EXPECT_EQ(ParseInt("-3"), -3);
  EXPECT_EQ(ParseInt("+3"), 3);
  EXPECT_EQ(ParseInt("1.0"), std::nullopt);
  EXPECT_EQ(ParseInt("True"), std::nullopt);
  // A value outside int's range is refused, not wrapped.
  EXPECT_EQ(ParseInt("99999999999999999999"), std::nullopt);
}

// Halves go to the even neighbour: 12344.5 keeps its even 4, while 12345.5 goes up to 12346.
// 99999.5 carries into a sixth digit, giving 100000, and the subnormal 1e-310 passes through
// unchanged.
TEST(RoundTo5SignificantTest, TiesGoToEven) {
  const struct {
    double in, out;
  } cases[] = {{12344.5, 12344},        {12345.5, 12346},       {1.23456, 1.2346},
               {0.0000123456, 1.2346e-5}, {123456, 123460},     {-2.5e-7, -2.5e-7},
               {0, 0},                  {99999.5, 100000},      {0.693147, 0.69315},
               {-298.15, -298.15},      {1e-310, 1e-310},       {1e300, 1e300}};
  for (const auto& c : cases) EXPECT_EQ(RoundTo5Significant(c.in), c.out) << c.in;
}

TEST(TextTest, SetLengthRJAndBools) {
  // Text is padded on the left with spaces to the width; longer text is kept whole, and empty text
  // becomes all spaces.
  EXPECT_EQ(SetLengthRJ("0", 12), "           0");
  EXPECT_EQ(SetLengthRJ("123456", 3), "123456");
  EXPECT_EQ(SetLengthRJ("", 2), "  ");
  EXPECT_EQ(BoolToStr(true), "True");
  EXPECT_EQ(BoolToStr(false), "False");
  // Only the exact spelling "True" is true; other case and a leading blank give false.
  EXPECT_TRUE(StrToBool("True"));
  EXPECT_FALSE(StrToBool("true"));
  EXPECT_FALSE(StrToBool(" True"));
}

// Times in messages: two decimals in the case's time unit, never "-0.00".
TEST(TimeTextTest, TwoDecimalsAndTheUnit) {
  // 47.995001000001 rounds up to "48.00"; -0.001 rounds to zero and is written without a minus
  // sign; an empty unit adds no trailing space.
  const struct {
    double t;
    const char* unit;
    const char* text;
  } cases[] = {{47.995001000001, "h", "48.00 h"}, {0.004, "d", "0.00 d"}, {-0.001, "s", "0.00 s"},
               {1234.5, "min", "1234.50 min"},    {2.0 / 3.0, "", "0.67"}};
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.t, c.unit), c.text) << c.t;
}

// Fifteen-digit output decides every written digit: it must round exactly as printf does,
// ties included (123456789012345.5 and 0.5 steps of large integers are exact ties).
TEST(FloatToStrTest, RoundsAsPrintfDoes) {
  // %.14e gives one digit before the point and fourteen after, fifteen significant digits in all;
  // the absolute value is used because only digits are compared.
  auto printfForm = [](double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    return std::string(buf);
  };
  // The fixed values are exact ties and the extremes: the smallest subnormal, written two ways,
  // and the largest finite double.
  std::vector<double> values = {123456789012345.5, 123456789012344.5, 2.5, 0.125, 1e-300,
                                4.9406564584124654e-324, 1.7976931348623157e308, 5e-324};
  // The fixed seed makes the 200000 values the same on every run; each is a random 64-bit pattern
  // read as a double, and infinities and NaNs are dropped.
  std::mt19937_64 bits(7);
  while (values.size() < 200000) {
    double v;
    const std::uint64_t b = bits();
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (double v : values) {
    // The significant digits of the general form are printf's fifteen, trailing zeros off.
    const std::string s = FloatToStr(v), p = printfForm(v);
    std::string digits;
    // For 0.125, printf gives "1.25000000000000e-01", so the digits are "125000000000000", and
    // trailing zeros are stripped down to "125", always leaving at least one digit.
    for (char c : p.substr(0, p.find('e')))
      if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string got;
    // FloatToStr's "0.125" gives digits "0125"; the leading zero is erased, giving "125". For zero
    // the digits become empty and are reset to "0", which matches printf's zeros stripped down to
    // "0".
    for (char c : s.substr(0, s.find('E')))
      if (c >= '0' && c <= '9') got.push_back(c);
    got.erase(0, got.find_first_not_of('0'));
    while (got.size() > 1 && got.back() == '0') got.pop_back();
    if (got.empty()) got = "0";
    // ASSERT ends the loop at the first mismatch instead of reporting thousands.
    ASSERT_EQ(got, digits) << v << " " << s << " " << p;
  }
}
