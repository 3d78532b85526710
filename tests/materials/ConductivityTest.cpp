/*
 * Checks HydraulicConductivity on a bimodal layer whose conductivity model UseModel switches. Each
 * test sets a model code and three parameters, then compares with closed forms: the saturated
 * value scaled by the time unit, a cut-off, each model's formula, zero where a formula is
 * undefined, a temperature factor that Mode 2 skips, the inverse by water content, and the batch
 * call against single calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SoilTestSoils.h"
#include "materials/Soil.h"

namespace tavro {
namespace {

class ConductivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetBimodal(soil, 1);
    // With 3600 the saturated value comes out as Ksat × 3600, the Ks that ModelFormulas builds its
    // expectations from.
    soil.T_unit = 3600;
  }
  void UseModel(int kf, double a, double b, double c) {
    soil.KF[1] = static_cast<std::int8_t>(kf);
    soil.Ak[1] = a;
    soil.Bk[1] = b;
    soil.Ck[1] = c;
  }
  // Evaluated at the layer's reference temperature, where the Mode 1 factor g(Tref)/g(T) checked
  // below is 1.
  double K(double w) { return soil.HydraulicConductivity(w, soil.Tref[1], 1); }
  TSoil soil;
};

struct ModelCase {
  int kf;
  double a, b, c;
};
// Five entries, so BatchEqualsSingleEvaluations can give layers 1 to 5 one each; code 1 appears
// twice with different parameters.
const ModelCase kModels[] = {
    {1, 0, 0, 12}, {1, -30, 10, 8}, {2, 8, 0.2, 0}, {3, 0.5, 0.359, 0}, {4, 5, 2, 1.5}};

TEST_F(ConductivityTest, SaturatedConductivityInTheCaseTimeUnitForEveryModel) {
  for (const auto& m : kModels) {
    UseModel(m.kf, m.a, m.b, m.c);
    for (double w : {soil.Wsat[1], soil.Wsat[1] + 0.05}) {
      for (int tUnit : {1, 60, 3600, 86400}) {
        soil.T_unit = tUnit;
        EXPECT_DOUBLE_EQ(K(w), soil.Ksat[1] * tUnit) << "model " << m.kf << " w " << w;
      }
    }
  }
}

TEST_F(ConductivityTest, NoConductivityAtOrBelowTheCutOff) {
  UseModel(1, 0, 0, 2);
  // With the power law, 0.008 still gives exactly zero and 0.0081 already a positive value.
  EXPECT_EQ(K(0.008), 0.0);
  EXPECT_GT(K(0.0081), 0.0);
}

TEST_F(ConductivityTest, ModelFormulas) {
  const double Ks = soil.Ksat[1] * 3600, ths = soil.Wsat[1];
  UseModel(1, 0, 0, 12);  // Campbell power law
  EXPECT_NEAR(K(0.2), Ks * std::pow(0.2 / ths, 12), 1e-18);
  UseModel(2, 8, 0.2, 0);
  EXPECT_NEAR(K(0.2), Ks * std::exp(8 * (1 / 1.2 - 1 / (0.2 / ths + 0.2))), 1e-15);
  // van Genuchten-Mualem at Se = 0.5 with a = b = 0.5
  UseModel(3, 0.5, 0.5, 0);
  const double w = soil.Wr[1] + 0.5 * (ths - soil.Wr[1]);
  // With both parameters 0.5, Se² = 0.25 enters, so the expected value is Ks · √0.5 · (1 −
  // √0.75)².
  EXPECT_NEAR(K(w), Ks * std::sqrt(0.5) * std::pow(1 - std::sqrt(0.75), 2), 1e-15);
  UseModel(4, 5, 2, 1.5);
  EXPECT_NEAR(K(0.2), Ks * std::exp(-5 * std::pow(1 - std::pow(0.2 / ths, 2), 1.5)), 1e-15);
}

TEST_F(ConductivityTest, UndefinedRangesGiveNoConductivity) {
  // Varnok with theta/thetas + b <= 0, including b = -1 where 1/(1 + b) is infinite.
  UseModel(2, 8, -0.5, 0);
  EXPECT_EQ(K(0.2), 0.0);                 // 0.2/0.43 - 0.5 < 0
  EXPECT_EQ(K(0.5 * soil.Wsat[1]), 0.0);  // exactly 0
  EXPECT_GT(K(0.3), 0.0);
  UseModel(2, 8, -1, 0);
  // b = −1 makes 1/(1 + b) infinite; at 0.3 the sum 0.3/0.43 − 1 is negative, and the result must
  // be zero rather than NaN or infinity.
  EXPECT_EQ(K(0.3), 0.0);
  // van Genuchten below the residual water content
  UseModel(3, 0.5, 0.359, 0);
  EXPECT_EQ(K(soil.Wr[1] - 0.01), 0.0);
  // An unknown model code
  UseModel(7, 0, 0, 0);
  EXPECT_EQ(K(0.3), 0.0);
}

TEST_F(ConductivityTest, TemperatureCorrectionExceptInEstimation) {
  UseModel(3, 0.5, 0.359, 0);
  const double T = soil.Tref[1] + 10;
  auto g = [](double t) { return 0.022 * t + 4.5; };
  soil.Mode = 1;
  // Mode 1 multiplies by g(Tref)/g(T); g rises with temperature, so 10 above the reference the
  // result falls below K(0.3).
  EXPECT_NEAR(soil.HydraulicConductivity(0.3, T, 1), K(0.3) * g(soil.Tref[1]) / g(T), 1e-15);
  EXPECT_LT(soil.HydraulicConductivity(0.3, T, 1), K(0.3));
  soil.Mode = 2;
  EXPECT_EQ(soil.HydraulicConductivity(0.3, T, 1), K(0.3));
}

TEST_F(ConductivityTest, WaterContentAtGivenKInvertsConductivity) {
  for (const auto& m : kModels) {
    UseModel(m.kf, m.a, m.b, m.c);
    const double ths = soil.Wsat[1];
    // With θs = 0.43: (0.43 − 0.01)/0.001 = 420, log2 ≈ 8.7, N = 8, so the inverse must lie within
    // 0.42/256 ≈ 0.0016 of the content that produced K.
    const int N = static_cast<int>(std::log2((ths - 0.01) / 0.001));
    for (double w : {0.15, 0.25, 0.4}) {
      ASSERT_GT(K(w), 0);
      EXPECT_NEAR(soil.Water_Content_at_given_K(K(w), 1), w, (ths - 0.01) / std::pow(2, N))
          << "model " << m.kf << " w " << w;
    }
  }
}

// A batch over mixed layers and models gives each entry's single value bit for bit: every
// model, the cut-off, below the residual content, above saturation.
TEST_F(ConductivityTest, BatchEqualsSingleEvaluations) {
  for (int l = 2; l <= 5; ++l) test::SetBimodal(soil, l);
  for (int l = 1; l <= 5; ++l) {
    const auto& m = kModels[l - 1];
    soil.KF[l] = static_cast<std::int8_t>(m.kf);
    soil.Ak[l] = m.a;
    soil.Bk[l] = m.b;
    soil.Ck[l] = m.c;
  }
  std::vector<double> w;
  std::vector<int> layer;
  for (int l = 1; l <= 5; ++l)
    for (double x : {0.005, 0.008, 0.05, 0.0781, 0.2, 0.35, 0.43, 0.5}) {
      w.push_back(x);
      layer.push_back(l);
    }
  std::vector<double> k(w.size());
  soil.IsothermalConductivities(static_cast<int>(w.size()), w.data(), layer.data(), k.data());
  for (size_t j = 0; j < w.size(); ++j) {
    const double single = soil.IsothermalConductivity(w[j], layer[j]);
    // memcmp compares the bits, so the batch must match even in the sign of a zero, which == would
    // not notice.
    EXPECT_EQ(std::memcmp(&k[j], &single, sizeof single), 0) << layer[j] << " " << w[j];
  }
}

}  // namespace
}  // namespace tavro
