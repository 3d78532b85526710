#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "util/Power.h"

using namespace tavro;

namespace {

struct Family {
  const char* name;
  std::function<double(std::mt19937_64&)> x, y;
};

double Uniform(std::mt19937_64& g) { return std::uniform_real_distribution<double>(0, 1)(g); }
double AnyBits(std::mt19937_64& g) {
  const std::uint64_t b = g();
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Number of results that differ from std::pow in any bit.
int Differences(const std::vector<double>& x, const std::vector<double>& y,
                const std::vector<double>& got) {
  int bad = 0;
  for (size_t q = 0; q < x.size(); ++q) {
    const double want = std::pow(x[q], y[q]);
    if (std::memcmp(&want, &got[q], sizeof want) != 0 && ++bad <= 5)
      ADD_FAILURE() << std::hexfloat << "pow(" << x[q] << ", " << y[q] << ") = " << want
                    << ", PowEach gave " << got[q];
  }
  return bad;
}

}  // namespace

// The simulator's time steps depend on the last bit of every power, so PowEach must give
// std::pow's very bits: for the arguments the soil functions use, near the limits of the
// fast path, and for any bit pattern at all (zeros, negatives, subnormals, infinities, NaN).
TEST(PowEachTest, EqualsStdPowBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> odd{0.0,     -0.0,   1.0,     -1.0,    -2.0,     2.0,    DBL_MIN,
                                DBL_MAX, 4e-320, -4e-320, inf,     -inf,     NAN,    1 + DBL_EPSILON,
                                1e-300,  1e300,  0.5,     -0.5,    1 - 1e-17};
  const std::vector<double> oddY{0.0,  -0.0,   1.0,  -1.0,   2.0,   3.0,   -3.0,   0.5,
                                 1e-70, -1e-70, 1e20, -1e20, 1023.9, 1024.5, -1074.5, -1022.5,
                                 inf,   -inf,   NAN,  1.75,  600,    -600,   0x1p-54, 0x1p63};
  const std::vector<Family> families{
      {"Se^(1/b)", Uniform, [](auto& g) { return 1 / (0.05 + 3 * Uniform(g)); }},
      {"(1 - x)^b", [](auto& g) { return 1 - std::pow(Uniform(g), 1 + 6 * Uniform(g)); },
       [](auto& g) { return 0.05 + 3 * Uniform(g); }},
      {"Se^l, l of any sign", Uniform, [](auto& g) { return 10 * Uniform(g) - 5; }},
      {"(T / 273.2)^1.75", [](auto& g) { return (240 + 80 * Uniform(g)) / 273.2; },
       [](auto&) { return 1.75; }},
      {"(C / 10)^1.77", [](auto& g) { return 0.1 + 50 * Uniform(g); }, [](auto&) { return 1.77; }},
      {"wide range", [](auto& g) { return std::exp(1400 * Uniform(g) - 700); },
       [](auto& g) { return 4 * Uniform(g) - 2; }},
      {"near 1", [](auto& g) { return 1 + (Uniform(g) - 0.5) * 1e-12; },
       [](auto& g) { return 100 * Uniform(g); }},
      {"any bits", AnyBits, AnyBits},
      {"special values", [&](auto& g) { return odd[g() % odd.size()]; },
       [&](auto& g) { return oddY[g() % oddY.size()]; }},
  };
  std::mt19937_64 g(20261213);
  for (const auto& f : families) {
    const int n = 100003;  // not a multiple of the lane count
    std::vector<double> x(n), y(n), out(n);
    for (int q = 0; q < n; ++q) {
      x[q] = f.x(g);
      y[q] = f.y(g);
    }
    PowEach(n, x.data(), y.data(), out.data());
    EXPECT_EQ(Differences(x, y, out), 0) << f.name;
    // One exponent for all, worked out in place.
    std::vector<double> inPlace = x;
    PowEach(n, inPlace.data(), y[0], inPlace.data());
    EXPECT_EQ(Differences(x, std::vector<double>(n, y[0]), inPlace), 0) << f.name << ", in place";
    // Two exponents sharing each logarithm, the first result in place.
    const std::vector<double> y2(y.rbegin(), y.rend());
    std::vector<double> first = x, second(n);
    PowEachTwice(n, first.data(), y.data(), y2.data(), first.data(), second.data());
    EXPECT_EQ(Differences(x, y, first), 0) << f.name << ", first of two";
    EXPECT_EQ(Differences(x, y2, second), 0) << f.name << ", second of two";
  }
}

// Every length, so that whole groups, the short last group and an empty call are all taken.
TEST(PowEachTest, AnyLength) {
  for (int n = 0; n <= 9; ++n) {
    std::vector<double> x(n), y(n), out(n + 1, -7.0);
    for (int q = 0; q < n; ++q) {
      x[q] = 0.1 + 0.07 * q;
      y[q] = 0.3 + q;
    }
    PowEach(n, x.data(), y.data(), out.data());
    EXPECT_EQ(Differences(x, y, std::vector<double>(out.begin(), out.begin() + n)), 0) << n;
    EXPECT_EQ(out[n], -7.0) << "wrote beyond " << n;
    std::vector<double> out1(n + 1, -7.0), out2(n + 1, -7.0);
    PowEachTwice(n, x.data(), y.data(), x.data(), out1.data(), out2.data());
    EXPECT_EQ(Differences(x, y, std::vector<double>(out1.begin(), out1.begin() + n)), 0) << n;
    EXPECT_EQ(Differences(x, x, std::vector<double>(out2.begin(), out2.begin() + n)), 0) << n;
    EXPECT_TRUE(out1[n] == -7.0 && out2[n] == -7.0) << "wrote beyond " << n;
  }
}

#if defined(__x86_64__) && defined(__GLIBC__)
// Where the C library's pow is the table-driven one built for FMA, the fast kernel must be
// the one in use: it switches itself off at start-up if it disagrees with std::pow, and the
// tests above would then pass without having tried it.
TEST(PowEachTest, FastKernelIsUsedWhereTheProcessorAllowsIt) {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
    GTEST_SKIP() << "no AVX2 and FMA here";
  EXPECT_TRUE(PowEachIsVectorised());
}
#endif
