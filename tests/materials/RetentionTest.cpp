/*
 * Checks TSoil's retention functions on a bimodal layer 1 and a model 1 layer 2: water content,
 * pressure head and capacity, by formula and by the lnP tables switched with Segments. The helpers
 * WC, PH and Cap pass each layer's own reference temperature, Wsat, Zeta and Wr; tests needing a
 * scanning curve or another temperature call TSoil directly. The last test compares SegmentIndex
 * with plain truncation of lnP / SegStep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "SoilTestSoils.h"
#include "materials/Soil.h"

namespace tavro {
namespace {

using test::SetBimodal;
using test::SetModel1;

struct Layer {
  int j;
  double zeta;
};

class RetentionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBimodal(soil, 1);
    SetModel1(soil, 2);
  }
  double WC(double h, int j, bool drying = true) {
    return soil.Water_Content(h, soil.Tref[j], soil.Wsat[j], soil.Zeta[j], soil.Wr[j], j, drying);
  }
  double PH(double w, int j, bool drying = true) {
    return soil.Pressure_Head(w, soil.Tref[j], soil.Wsat[j], soil.Zeta[j], soil.Wr[j], j, drying);
  }
  double Cap(double h, int j, bool drying = true) {
    return soil.Water_Capacity(h, soil.Tref[j], soil.Wsat[j], soil.Zeta[j], soil.Wr[j], j, drying);
  }
  TSoil soil;
};

TEST_F(RetentionTest, WetEndIsLinearInPositiveHeads) {
  for (int j : {1, 2}) {
    const double scanningWsat = 0.35;  // the argument, not the layer's Wsat, sets the wet end
    struct Case {
      double h, expected;
    } cases[] = {{0, scanningWsat}, {10, scanningWsat + 0.01}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "layer " << j << " h " << c.h);
      EXPECT_DOUBLE_EQ(
          soil.Water_Content(c.h, soil.Tref[j], scanningWsat, soil.Zeta[j], soil.Wr[j], j, true),
          c.expected);
      EXPECT_DOUBLE_EQ(Cap(c.h, j), 0.001);
    }
  }
}

// A water content that jumps or falls back as a node crosses -1 cm makes or loses water
// that no flux carries. Between the curve at 1 cm of suction and saturation it must rise
// without a break, with the capacity as its slope, and keep the scaled form of its branch,
// through which scanning curves pass.
TEST_F(RetentionTest, WetEndJoinsTheCurveWithoutABreak) {
  for (bool tables : {true, false}) {
    soil.Segments = tables;
    for (int j : {1, 2})
      for (bool drying : {true, false}) {
        SCOPED_TRACE(testing::Message() << "tables " << tables << " layer " << j << " drying "
                                        << drying);
        // A step of 1e-9 cm across −1 may change the content by no more than 1e-9.
        EXPECT_NEAR(WC(-1 - 1e-9, j, drying), WC(-1, j, drying), 1e-9);
        double last = WC(-3, j, drying);
        // Steps of 0.01 from −3 to 0.5 cm: the content may not fall by more than 1e-15 and the
        // capacity may not be negative.
        for (double h = -3; h <= 0.5; h += 0.01) {
          const double w = WC(h, j, drying);
          EXPECT_GE(w, last - 1e-15) << "h " << h;
          EXPECT_GE(Cap(h, j, drying), 0) << "h " << h;
          last = w;
        }
        for (double h : {-0.9, -0.5, -0.1}) {
          // A central difference over ±1e-6 cm must equal the capacity, also on the wet end.
          EXPECT_NEAR((WC(h + 1e-6, j, drying) - WC(h - 1e-6, j, drying)) / 2e-6, Cap(h, j, drying),
                      1e-9);
          const double wr = soil.Wr[j], ws = soil.Wsat[j], scanning = 0.8 * ws;
          const double scaled =
              drying ? soil.Water_Content(h, soil.Tref[j], scanning, soil.Zeta[j], wr, j, true)
                     : soil.Water_Content(h, soil.Tref[j], ws, soil.Zeta[j], 0.1, j, false);
          const double relative = (WC(h, j, drying) - wr) / (ws - wr);
          // The drying curve with Wsat scaled to 0.8·Wsat, or the wetting curve with Wr raised to
          // 0.1, must sit at the same relative position between its end points as the main curve.
          EXPECT_NEAR(drying ? (scaled - wr) / (scanning - wr) : (scaled - 0.1) / (ws - 0.1),
                      relative, 1e-12) << "h " << h;
        }
      }
  }
}

TEST_F(RetentionTest, PressureHeadInvertsWaterContent) {
  // -10, -100 and -1000 cm are bisection midpoints: the search hits them exactly.
  const double heads[] = {-0.2, -0.5, -1.2, -4, -10, -33, -100, -1000, -15000, -1e5, -9e6};
  for (bool tables : {true, false}) {
    soil.Segments = tables;
    for (int j : {1, 2})
      for (bool drying : {true, false})
        for (double h : heads) {
          SCOPED_TRACE(testing::Message() << "tables " << tables << " layer " << j << " drying "
                                          << drying << " h " << h);
          const double back = PH(WC(h, j, drying), j, drying);
          // Comparing logarithms makes the tolerance relative: 2e-8 of the head at every magnitude
          // from −0.2 to −9e6.
          EXPECT_NEAR(std::log(-back), std::log(-h), 2e-8);
        }
  }
}

TEST_F(RetentionTest, PressureHeadDrierThanTheTableEndIsMinusOneMillion) {
  // −1e7 is the last table point; a content 0.001 drier than there maps to the fixed −1e6.
  for (int j : {1, 2}) EXPECT_EQ(PH(WC(-1e7, j) - 0.001, j), -1000000.0);
}

TEST_F(RetentionTest, TablesAgreeWithTheFormulasAtGridPointsAndInterpolateInLnPsi) {
  for (int j : {1, 2})
    for (bool drying : {true, false}) {
      for (int i = 1; i < TSoil::NumSeg; ++i) {
        // Grid heads are −10^(0.05 i); the tables must match the formulas there to 1e-12.
        const double h = -std::pow(10.0, 0.05 * i);
        soil.Segments = true;
        const double table = WC(h, j, drying);
        soil.Segments = false;
        const double formula = WC(h, j, drying);
        ASSERT_NEAR(table, formula, 1e-12) << "layer " << j << " point " << i;
      }
      soil.Segments = true;
      for (int i : {3, 40, 100}) {
        const double lo = WC(-std::exp(soil.LnPSeg[i]), j, drying);
        const double hi = WC(-std::exp(soil.LnPSeg[i + 1]), j, drying);
        const double mid = WC(-std::exp((soil.LnPSeg[i] + soil.LnPSeg[i + 1]) / 2), j, drying);
        // The midpoint in lnP must give the mean of the two ends' contents.
        EXPECT_NEAR(mid, (lo + hi) / 2, 1e-12);
      }
    }
}

TEST_F(RetentionTest, CapacityIsTheDerivativeOfWaterContent) {
  const double heads[] = {-3, -30, -300, -3000, -30000};
  for (int j : {1, 2})
    for (bool drying : {true, false})
      for (double h : heads) {
        SCOPED_TRACE(testing::Message() << "layer " << j << " drying " << drying << " h " << h);
        soil.Segments = false;
        // A step of 1e-4 of |h| keeps the difference relative at every head, for example 0.3 cm at
        // −3000.
        const double dh = 1e-4 * -h;
        const double numeric = (WC(h + dh, j, drying) - WC(h - dh, j, drying)) / (2 * dh);
        const double formula = Cap(h, j, drying);
        EXPECT_NEAR(formula, numeric, 1e-6 * numeric);
        // The table gives the secant slope of its interval: close to the derivative.
        soil.Segments = true;
        EXPECT_NEAR(Cap(h, j, drying), formula, 0.02 * formula);
      }
}

TEST_F(RetentionTest, TemperatureScalesTheHeadExceptInEstimation) {
  for (bool tables : {true, false}) {
    soil.Segments = tables;
    for (int j : {1, 2}) {
      const double h = -250, T = soil.Tref[j] + 10;
      auto wc = [&](double head, double temp) {
        return soil.Water_Content(head, temp, soil.Wsat[j], soil.Zeta[j], soil.Wr[j], j, true);
      };
      auto cap = [&](double head, double temp) {
        return soil.Water_Capacity(head, temp, soil.Wsat[j], soil.Zeta[j], soil.Wr[j], j, true);
      };
      soil.Mode = 1;
      // In Mode 1 the content at T equals the content at Tref for the head scaled by 1.068; by the
      // chain rule the capacity carries the same factor.
      EXPECT_DOUBLE_EQ(wc(h, T), wc(h * 1.068, soil.Tref[j]));
      EXPECT_NEAR(cap(h, T), 1.068 * cap(h * 1.068, soil.Tref[j]), 1e-15);
      soil.Mode = 2;
      // Mode 2 ignores the temperature.
      EXPECT_DOUBLE_EQ(wc(h, T), wc(h, soil.Tref[j]));
      EXPECT_DOUBLE_EQ(cap(h, T), cap(h, soil.Tref[j]));
    }
  }
}

TEST_F(RetentionTest, ScanningCurvesScaleBetweenTheirEndPoints) {
  for (int j : {1, 2})
    for (double h : {-5.0, -80.0, -4000.0}) {
      const double mainWetting = WC(h, j, false);
      const double scanningWetting = soil.Water_Content(h, soil.Tref[j], soil.Wsat[j], soil.Zeta[j],
                                                        soil.Wr[j] + 0.05, j, false);
      // Raising Wr by 0.05 lifts the wetting curve, and lowering Wsat by 0.05 lowers the drying
      // curve, at each head.
      EXPECT_GT(scanningWetting, mainWetting);
      const double scanningDrying = soil.Water_Content(h, soil.Tref[j], soil.Wsat[j] - 0.05,
                                                       soil.Zeta[j], soil.Wr[j], j, true);
      EXPECT_LT(scanningDrying, WC(h, j, true));
    }
}

TEST_F(RetentionTest, SingleTermModelTwoIsVanGenuchten) {
  // With 1.0 as third argument the test expects the plain van Genuchten curve between 0.078 and
  // 0.43 with m = 1 − 1/n.
  SetBimodal(soil, 1, 1.0);
  soil.Segments = false;
  const double a = soil.Alpha1[1], n = soil.Np1[1], m = 1 - 1 / n;
  for (double psi : {2.0, 50.0, 700.0, 1e5}) {
    const double vg = 0.078 + (0.43 - 0.078) * std::pow(1 + std::pow(a * psi, n), -m);
    EXPECT_NEAR(WC(-psi, 1), vg, 1e-14);
  }
}

TEST_F(RetentionTest, ModelOneFallsFromSaturationToZeroAtLambda) {
  soil.Segments = false;
  soil.LLambda[2] = 1e6;
  // Both LLambda and its logarithm are set, as the soil keeps them as separate fields.
  soil.LogOfLLambda[2] = std::log(1e6);
  EXPECT_NEAR(WC(-1.0001, 2), soil.Wsat[2], 0.005);
  EXPECT_NEAR(WC(-1e6, 2), 0.0, 1e-8);  // ln(1 + psi) / ln(Lambda) is not quite 1
}

TEST_F(RetentionTest, TablesAreBuiltLazilyWithTheFirstCallersZeta) {
  ASSERT_FALSE(soil.Prepared[2]);
  const double h = -std::pow(10.0, 0.05 * 60);  // a grid point
  const double zetaFirst = 0.02;
  // The first call builds layer 2's tables with zeta 0.02 instead of the layer's own.
  soil.Water_Content(h, soil.Tref[2], soil.Wsat[2], zetaFirst, 0, 2, true);
  EXPECT_TRUE(soil.Prepared[2]);
  const double fromTable = WC(h, 2);  // the layer's own zeta no longer matters
  soil.Segments = false;
  EXPECT_NEAR(fromTable, soil.Water_Content(h, soil.Tref[2], soil.Wsat[2], zetaFirst, 0, 2, true),
              1e-12);
  // The layer's own zeta by formula differs by more than 1e-4, so the table holds the first
  // caller's zeta.
  EXPECT_GT(std::fabs(fromTable - WC(h, 2)), 1e-4);
}

TEST_F(RetentionTest, CapacityBuildsMissingTables) {
  ASSERT_FALSE(soil.Prepared[1]);
  const double c = Cap(-100, 1);
  EXPECT_TRUE(soil.Prepared[1]);
  EXPECT_GT(c, 0);
}

TEST_F(RetentionTest, LookUpsAtAndBeyondTheTableEndExtendTheLastInterval) {
  for (int j : {1, 2}) {
    const double w140 = WC(-1e7, j);
    EXPECT_TRUE(std::isfinite(w140));
    soil.Segments = false;
    EXPECT_NEAR(w140, WC(-1e7, j), 1e-9);
    soil.Segments = true;
    const double w139 = WC(-std::exp(soil.LnPSeg[139]), j);
    // ln 2e7 − ln 1e7 = ln 2, so −2e7 lies ln 2 / SegStep intervals past the end along the last
    // interval's slope.
    const double expected = w140 + (w140 - w139) * std::log(2.0) / TSoil::SegStep;
    EXPECT_NEAR(WC(-2e7, j), expected, 1e-9);
    EXPECT_TRUE(std::isfinite(Cap(-2e7, j)));
  }
}

// The shared evaluation gives the single functions' values bit for bit: wet end, table range,
// beyond the table, both branches, both models, a scanning curve, with and without the
// temperature factor.
TEST_F(RetentionTest, SharedEvaluationEqualsTheSingleFunctions) {
  for (int mode : {1, 2}) {
    soil.Mode = mode;
    for (int j : {1, 2})
      for (bool drying : {true, false})
        for (double h : {0.0, -0.5, -1.0, -1.0000001, -3.7, -150.0, -2.2e4, -1e7, -3e9})
          for (double t : {soil.Tref[j], 278.15}) {
            // 97% of Wsat and Wr + 0.01 make a scanning curve; 278.15 differs from both layers'
            // Tref, so Mode 1 applies the temperature factor.
            const double ws = 0.97 * soil.Wsat[j], wr = soil.Wr[j] + 0.01;
            double content = 0, capacity = 0;
            soil.Retention(h, t, ws, soil.Zeta[j], wr, j, drying, content, capacity);
            const double c1 = soil.Water_Content(h, t, ws, soil.Zeta[j], wr, j, drying);
            const double c2 = soil.Water_Capacity(h, t, ws, soil.Zeta[j], wr, j, drying);
            // memcmp compares bits, so even the sign of a zero must agree.
            EXPECT_EQ(std::memcmp(&content, &c1, sizeof c1), 0) << mode << j << drying << h;
            EXPECT_EQ(std::memcmp(&capacity, &c2, sizeof c2), 0) << mode << j << drying << h;
          }
  }
}

}  // namespace
}  // namespace tavro

namespace tavro {
namespace {

// The interval of the tables is the whole part of lnP / SegStep, also at the table points
// themselves and a few units in the last place around them, where a product with the
// reciprocal could round to the other side; and past both ends and for NaN.
TEST(SegmentIndexTest, IsTheWholePartOfTheQuotient) {
  // Reference: truncate the quotient and clamp to NumSeg − 1; NaN fails the comparison and so
  // lands on NumSeg − 1 before any cast.
  auto quotient = [](double lnP) {
    const double q = lnP / TSoil::SegStep;
    return q < TSoil::NumSeg - 1 ? static_cast<int>(q) : TSoil::NumSeg - 1;
  };
  std::vector<double> points{0.0, 1e-300, 1e-12, 16.118, 40.0, 1e300, NAN,
                             std::numeric_limits<double>::infinity()};
  // Both k·SegStep and k·0.05·ln 10 for every table point and two past the end.
  for (int k = 0; k <= TSoil::NumSeg + 1; ++k)
    for (double base : {k * TSoil::SegStep, k * 0.05 * std::log(10.0)}) {
      double below = base, above = base;
      for (int ulp = 0; ulp < 4; ++ulp) {
        points.push_back(below);
        points.push_back(above);
        // Four values on each side, one ulp apart: below steps toward 0, above toward 1e9.
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e9);
      }
    }
  // Fixed seed: the same 100000 random lnP in [0, 17) on every run.
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(0, 17);
  for (int q = 0; q < 100000; ++q) points.push_back(u(g));
  for (double lnP : points) EXPECT_EQ(TSoil::SegmentIndex(lnP), quotient(lnP)) << lnP;
}

}  // namespace
}  // namespace tavro
