/*
 * Formats and parses numbers without the locale. Both formatters start from ToDecimal15, which
 * turns |value| into 15 significant digits and a decimal exponent. FormatFloat rounds those digits
 * to a picture's number of decimals and lays out its integer and fraction placeholders; FloatToStr
 * drops trailing zeros and chooses fixed or E notation. Parsing trims blanks, handles a leading
 * "+" itself and requires from_chars to consume the whole text.
 */
#include "util/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tavro {

namespace {

// |value| as 15 significant decimal digits: value = 0.DDD... x 10^(exp10 + 1).
struct Decimal15 {
  std::string digits;  // exactly 15 digits
  int exp10 = 0;       // exponent of the first digit
};

// Example: 123.456 gives the text 1.23456000000000e+02, so digits "123456000000000" and exp10 2;
// the point at buf[1] is skipped.
Decimal15 ToDecimal15(double a) {
  // The same text as printf's "%.14e" (correctly rounded), without printf's slow path.
  char buf[40];
  const auto end =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(a), std::chars_format::scientific, 14).ptr;
  *end = '\0';
  Decimal15 d;
  d.digits.reserve(15);
  d.digits.push_back(buf[0]);
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') d.digits.push_back(*p++);
  d.exp10 = std::atoi(p + 1);  // after 'e'
  return d;
}

bool AllZero(std::string_view digits) {
  return digits.find_first_not_of('0') == std::string_view::npos;
}

// Keeps `keep` leading digits, rounding half away from zero; a carry may add a digit.
void RoundDigits(Decimal15& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // A negative count clears every digit, which later reads as zero: 0.0004 with "0.00" has exp10
  // -4, so keep is -1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  // Example with keep 0: 0.006 for "0.00" has digits "6…", rounds up from nothing, and the carry
  // below makes "1" with exp10 -2, that is 0.01.
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0; --i) {
    if (d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
    } else {
      ++d.digits[static_cast<size_t>(i)];
      break;
    }
  }
  if (i < 0) {
    d.digits.insert(d.digits.begin(), '1');
    ++d.exp10;
  }
}

// Positions outside the digits read as '0': digits "15" with exp10 3 are written as 1500.
char DigitAt(const Decimal15& d, int pos) {  // pos 0 = first digit
  if (pos < 0 || pos >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(pos)];
}

}  // namespace

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string FormatFloat(std::string_view picture, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";

  // Text before the first and after the last placeholder is copied as it is: "Q=#0.00 m" has
  // prefix "Q=", body "#0.00" and suffix " m".
  const size_t first = picture.find_first_of("0#.");
  const size_t last = picture.find_last_of("0#.");
  if (first == std::string_view::npos) return std::string(picture);
  const std::string_view prefix = picture.substr(0, first);
  const std::string_view suffix = picture.substr(last + 1);
  const std::string_view body = picture.substr(first, last - first + 1);

  const size_t point = body.find('.');
  const std::string_view intPic = body.substr(0, point);
  const std::string_view fracPic =
      point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
  int intMin = 0, decMax = 0, decMin = 0;
  for (char c : intPic) intMin += c == '0';
  // decMin is the position of the rightmost '0' after the point: "0.0#0#" gives decMax 4 and
  // decMin 3.
  for (size_t i = 0; i < fracPic.size(); ++i) {
    if (fracPic[i] == '0' || fracPic[i] == '#') ++decMax;
    if (fracPic[i] == '0') decMin = decMax;
  }
  const bool hashOnly = body.find('0') == std::string_view::npos;

  Decimal15 d = ToDecimal15(value);
  // Rounds to exp10+1 integer digits plus decMax decimals: 2.345 with "0.00" keeps three digits of
  // "2345…" and, its 15-digit form being exact, gives 2.35.
  RoundDigits(d, d.exp10 + 1 + decMax);
  const bool zero = AllZero(d.digits);
  if (zero && hashOnly) return std::string(prefix) + std::string(suffix);

  std::string intText;
  const int intDigits = zero ? 0 : d.exp10 + 1;
  for (int i = 0; i < intDigits; ++i) intText.push_back(DigitAt(d, i));
  // "#.##" has no integer minimum, so 0.5 becomes ".5"; "#0.00" pads it to "0.50".
  if (static_cast<int>(intText.size()) < intMin)
    intText.insert(0, static_cast<size_t>(intMin) - intText.size(), '0');

  std::string frac;
  // A negative intDigits starts the fraction before the first digit: 0.05 with "0.00" has
  // intDigits -1 and reads "05".
  for (int j = 0; j < decMax; ++j) frac.push_back(zero ? '0' : DigitAt(d, intDigits + j));
  while (static_cast<int>(frac.size()) > decMin && frac.back() == '0') frac.pop_back();

  std::string out(prefix);
  // The sign is written only when the rounded value is not zero, so -0.001 with "0.00" becomes
  // "0.00".
  if (value < 0 && !zero) out.push_back('-');
  out += intText;
  if (!frac.empty()) out += "." + frac;
  out += suffix;
  return out;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  Decimal15 d = ToDecimal15(value);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (AllZero(d.digits)) return "0";

  std::string out = value < 0 ? "-" : "";
  const int e = d.exp10;
  const int n = static_cast<int>(d.digits.size());
  // Examples: 0.00012 has e -4 and becomes "0.00012"; 1e-5 becomes "1E-5"; 1.5e20 becomes
  // "1.5E20".
  if (e >= -4 && e < 15) {
    if (e >= 0) {
      for (int i = 0; i <= e; ++i) out.push_back(DigitAt(d, i));
      if (n > e + 1) out += "." + d.digits.substr(static_cast<size_t>(e) + 1);
    } else {
      out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (n > 1) out += "." + d.digits.substr(1);
  out += "E" + std::to_string(e);
  return out;
}

std::string TimeText(double time, std::string_view unit) {
  std::string t = FormatFloat("0.00", time);
  if (t == "-0.00") t = "0.00";
  if (!unit.empty()) t += " " + std::string(unit);
  return t;
}

std::string SetLengthRJ(std::string_view s, int n) {
  std::string out;
  if (static_cast<int>(s.size()) < n) out.assign(static_cast<size_t>(n) - s.size(), ' ');
  out += s;
  return out;
}

std::optional<double> ParseDouble(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    // from_chars accepts a leading '-' but not '+', so "+" is removed here and "+-1" is refused on
    // its own.
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Any text left over fails, and isfinite refuses "inf", "nan" and out-of-range results; "1.5d2"
  // stops at 'd'.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> ParseInt(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A value beyond long long gives an error code and no result.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

double RoundTo5Significant(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  // d is the number of decimals that leaves five significant digits: 123.456 gives d 2 and 123.46;
  // 1234567 gives d -2 and 1234600. nearbyint follows the current rounding mode.
  const int d = 5 - static_cast<int>(std::ceil(std::log10(std::fabs(x))));
  // Multiply or divide by an exactly representable power of ten.
  if (d > 300) return x;  // beyond any stored value; 10^d would overflow
  if (d >= 0) {
    const double f = std::pow(10.0, d);
    return std::nearbyint(x * f) / f;
  }
  const double f = std::pow(10.0, -d);
  return std::nearbyint(x / f) * f;
}

std::string BoolToStr(bool b) { return b ? "True" : "False"; }

// Only the exact text "True" counts; "true" is false.
bool StrToBool(std::string_view s) { return s == "True"; }

}  // namespace tavro
