/*
 * Checks end values and limits of the free parameter functions, and the rules applied when soil
 * parameter groups are set on a layer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "materials/ParameterGroups.h"
#include "materials/Soil.h"

namespace tavro {
namespace {

TEST(ParameterGroups, ThermalConductivityRunsFromDryValueToItsLinearPart) {
  EXPECT_DOUBLE_EQ(ThermalConductivity(0.9, 0.7, 8, 0.25, 4, 0), 0.25);
  // At 1 a large third coefficient leaves only the linear part, a + b = 1.6.
  EXPECT_NEAR(ThermalConductivity(0.9, 0.7, 800, 0.25, 4, 1), 0.9 + 0.7, 1e-12);
}

TEST(ParameterGroups, EnhancementFactorStartsAtOne) {
  EXPECT_DOUBLE_EQ(EnhancementFactor(9.5, 3, 12, 4, 0), 1);
  for (double x : {0.0, 0.3, 1.0}) EXPECT_DOUBLE_EQ(EnhancementFactor(1, 0, 12, 4, x), 1);
}

TEST(ParameterGroups, TortuosityWithoutShapeExponent) {
  // c_s = 0 (old soil files): a_s (1 - 1/e) + d_s theta
  EXPECT_DOUBLE_EQ(Tortuosity(0.8, 5, 0, 0.2, 0.3), 0.8 * (1 - std::exp(-1.0)) + 0.2 * 0.3);
}

TEST(ParameterGroups, AlbedoFromDryToWet) {
  EXPECT_DOUBLE_EQ(Albedo(0.3, 0.15, 0, 4, 0.25), 0.3);    // a_al = 0
  EXPECT_DOUBLE_EQ(Albedo(0.3, 0.15, 10, 4, 0), 0.3);      // dry surface
  EXPECT_DOUBLE_EQ(Albedo(0.3, 0.15, 10, 4, -0.01), 0.3);  // negative mean counts as 0
  // 0.1 = 1/10 gives 0.3 − 0.5 × (0.3 − 0.15) = 0.225.
  EXPECT_DOUBLE_EQ(Albedo(0.3, 0.15, 10, 4, 0.1), 0.225);  // half way at 1/a_al
  EXPECT_NEAR(Albedo(0.3, 0.15, 10, 4, 1), 0.15, 1e-4);
}

TEST(ParameterGroups, EntryRules) {
  TSoil soil;
  SetEnhancementParameters(soil, 3, 9.5, 3, 12, 4);
  // The test expects Den 1 although 4 is passed, while Cen keeps the given 12.
  EXPECT_EQ(soil.Den[3], 1);
  EXPECT_EQ(soil.Cen[3], 12);
  SetAlbedoParameters(soil, 0.3, 0.15, 10, 4, 1);
  EXPECT_EQ(soil.AlbedoMax[1], 0.3);
  EXPECT_EQ(soil.ThickAlb[1], 1);
}

}  // namespace
}  // namespace tavro
