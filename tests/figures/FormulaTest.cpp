/*
 * Checks the formula parser and evaluator against hand-computed values, the parameter list and
 * range lookup, and a set of texts that Parse must refuse with std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "figures/Formula.h"

namespace tavro {
namespace {

// Parameters in p are bound in order of first appearance. In the last case b=1 and dr=40, and the
// inverse form is evaluated at y=20: 2 * 40^-2 * (40-20)^1 = 40/1600.
TEST(Formula, Values) {
  const struct {
    const char* text;
    std::vector<double> p;
    double at;
    double want;
  } cases[] = {
      // The enhancement and thermal-conductivity form: parameters a, b, d, c, e by appearance.
      {"a + b * x - (a - d) * exp(-c * x^e)  <> ?", {9.5, 3, 1, 4.6, 4}, 0.5,
       9.5 + 3 * 0.5 - (9.5 - 1) * std::exp(-4.6 * std::pow(0.5, 4))},
      {"1 / [1 + (x / pm50)^pm]  <> ?", {5000, 3}, 5000, 0.5},
      {"aMin + (aMax - aMin) / (1 + (Aal * x) ^ Bal) <> ?", {0.1, 0.3, 10, 2}, 0.1, 0.2},
      {"a * [1 - exp(b * x)] + c<> ?", {35, -0.04, 5}, 0, 5},
      {"-x^2", {}, 3, -9},          // the power binds before the sign
      {"2^3^2", {}, 0, 512},        // and to the right
      {"8 / 4 / 2", {}, 0, 1},      // division to the left
      {"1.5e2 + .5", {}, 0, 150.5},
      {"y = 2 * x", {}, 4, 8},
      {"x = (b + 1) * dr^(-b-1) * (dr - y)^b  <> ?", {1, 40}, 20, 2 * 20 / 1600.0},
  };
  for (const auto& c : cases) {
    const Formula f = Formula::Parse(c.text);
    // The tolerance is 1e-12 times the larger of 1 and |want|, so it is relative for large results
    // and absolute near zero.
    EXPECT_NEAR(f.Evaluate(c.at, c.p), c.want, 1e-12 * std::max(1.0, std::abs(c.want))) << c.text;
  }
}

TEST(Formula, ParametersInOrderOfAppearanceAndRanges) {
  const Formula f = Formula::Parse("x = (b + 1) * dr^(-b-1) * (dr - y)^b  <> ?");
  EXPECT_TRUE(f.InverseForm());
  EXPECT_EQ(f.Parameters(), (std::vector<std::string>{"b", "dr"}));
  // RangeValue gives a parameter's value for its name, and a plain number (surrounding spaces
  // allowed) for itself. An unknown name gives nullopt.
  EXPECT_EQ(f.RangeValue("dr", {1, 40}), 40);
  EXPECT_EQ(f.RangeValue(" 0 ", {1, 40}), 0);
  EXPECT_EQ(f.RangeValue("q", {1, 40}), std::nullopt);
  EXPECT_TRUE(std::isnan(Formula::Parse("x / 0 * 0").Evaluate(0, {})));
}

TEST(Formula, FaultsAreRefused) {
  const char* bad[] = {"", "<> ?", "a +", "(a", "[a)", "exp", "a b", "2 * * x", "z = x",
                       "a+b+c+d+e+f+g+h+i", "x $ 2",
                       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((x))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))"};
  for (const char* t : bad) EXPECT_THROW(Formula::Parse(t), std::invalid_argument) << t;
}

}  // namespace
}  // namespace tavro
