// Number texts shared by every writer and reader of the program's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro {

// Formats `value` by a picture such as "#0.000", "0.###", "##000000.0000" or "000".
//  "0"  a digit that is always written;
//  "#"  a digit written only when significant;
//  "."  the decimal point.
// The value is rounded (half away from zero, on its 15-significant-digit decimal form)
// to the number of placeholders after the point; fraction zeros are dropped back to the
// rightmost "0" placeholder. A picture made only of "#" writes "" for zero.
std::string FormatFloat(std::string_view picture, double value);

// Shortest general decimal form with at most 15 significant digits: fixed notation for
// 1e-4 <= |x| < 1e15, otherwise "2.8E-7" / "1.5E20" (capital E, no plus, no leading zeros).
std::string FloatToStr(double value);

// `s` right-justified to `n` characters by prefixing blanks; longer texts are unchanged.
// A time as messages show it: two decimals and the unit ("48.00 h"); result files keep
// their own pictures.
std::string TimeText(double time, std::string_view unit);

std::string SetLengthRJ(std::string_view s, int n);

// Locale-independent conversions. Leading and trailing blanks (spaces, tabs, CR) are
// ignored; anything else that is not part of the number makes the conversion fail.
// Accepted spellings: "12", "+12", "-1.5", ".5", "5.", "1e-3", "1E+03", "1.5d2" is refused.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt(std::string_view text);

// Round to 5 significant digits, ties to even: the precision in which case files are read.
double RoundTo5Significant(double x);

std::string BoolToStr(bool b);       // "True" / "False"
bool StrToBool(std::string_view s);  // true exactly when s equals "True"

std::string_view Trim(std::string_view s);

}  // namespace tavro
