#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/Host.h"
#include "verify/Analytical.h"
#include "verify/Verification.h"

using namespace tavro;
using namespace tavro::verify;
namespace fs = std::filesystem;

namespace {

// The loam of the soil library, written out by hand.
VanGenuchtenMualem Loam() {
  VanGenuchtenMualem s;
  s.thetaR = 0.078;
  s.thetaS = 0.43;
  s.alpha = 0.036;
  s.n = 1.56;
  s.m = 1 - 1 / s.n;
  s.Ks = 1.0404;  // cm/h
  s.tau = 0.5;
  s.mK = s.m;
  return s;
}

TEST(VerifyAnalytical, HeadAndSaturationAreInverse) {
  const auto s = Loam();
  for (double h : {-0.5, -10.0, -150.0, -15000.0}) {
    EXPECT_NEAR(s.HeadOfSe(s.Se(h)) / h, 1, 1e-12) << h;
    EXPECT_NEAR(s.HeadOfTheta(s.Theta(h)) / h, 1, 1e-10) << h;
  }
  EXPECT_EQ(s.Theta(0), s.thetaS);
}

TEST(VerifyAnalytical, HeadAtConductivityGivesThatConductivity) {
  const auto s = Loam();
  for (double k : {1e-9, 1e-4, 0.02, 1.0}) {
    const double h = s.HeadAtConductivity(k);
    EXPECT_LT(h, 0);
    EXPECT_NEAR(s.Conductivity(h) / k, 1, 1e-9) << k;
  }
  EXPECT_THROW(s.HeadAtConductivity(2 * s.Ks), std::invalid_argument);
}

TEST(VerifyAnalytical, ScaledErfcIsContinuousWhereItsFormChanges) {
  EXPECT_NEAR(ScaledErfc(0), 1, 1e-15);
  // Across the switch to the asymptotic series only the slope, -1/x, moves the value.
  EXPECT_NEAR(ScaledErfc(25 - 1e-9) / ScaledErfc(25), 1 + 1e-9 / 25, 5e-13);
  EXPECT_NEAR(ScaledErfc(30) * 30 * std::sqrt(M_PI), 1 - 1 / 1800.0, 2e-6);
}

// All of a pulse that entered a semi-infinite column is still in it: integral of theta C dz
// equals q C0 pulse, and a step input has entered q C0 t.
TEST(VerifyAnalytical, PulseConservesMass) {
  const double v = 1, D = 0.5, pulse = 5;
  for (double t : {2.0, 20.0, 40.0}) {
    double mass = 0;
    for (double z = 0.0005; z < 150; z += 0.001)
      mass += PulseConcentration(z, t, v, D, pulse) * 0.001;
    EXPECT_NEAR(mass, v * std::min(t, pulse), 1e-4) << t;  // q/theta = v
  }
  // The flux inlet: v C0 = v C - D dC/dz at the surface while the pulse lasts.
  const double t = 3, e = 1e-5;
  const double c = PulseConcentration(0, t, v, D, pulse);
  const double dcdz = (PulseConcentration(e, t, v, D, pulse) - c) / e;
  EXPECT_NEAR(v * c - D * dcdz, v, 1e-4);
}

TEST(VerifyAnalytical, TravellingWaveMovesAtTheChordSpeed) {
  const auto s = Loam();
  const double q = 0.2;
  const auto w = ConstantRateWave(s, q, -400);
  EXPECT_NEAR(s.Conductivity(w.h0) / q, 1, 1e-9);
  EXPECT_NEAR(w.speed * (w.theta0 - w.thetaI), q - s.Conductivity(-400), 1e-12);
  // The profile is steeper the faster the soil conducts: twice the rate, a thinner front.
  const double d = w.Distance(0.8, 0.2);
  EXPECT_GT(d, 0);
  EXPECT_LT(ConstantRateWave(s, 2 * q, -400).Distance(0.8, 0.2), d);
  // Distances add up.
  EXPECT_NEAR(w.Distance(0.8, 0.5) + w.Distance(0.5, 0.2), d, 1e-6 * d);
}

TEST(VerifyChecks, ToleranceKinds) {
  EXPECT_TRUE((Check{"b", "q", 10, 10.4, 0.05, Check::Relative}.Passed()));
  EXPECT_FALSE((Check{"b", "q", -10, -10.6, 0.05, Check::Relative}.Passed()));
  EXPECT_TRUE((Check{"b", "q", 0, 1e-6, 1e-5}.Passed()));
  EXPECT_FALSE((Check{"b", "q", 0, std::nan(""), 1e-5}.Passed()));
  EXPECT_TRUE((Check{"b", "q", 1, 3, 0, Check::AtLeast}.Passed()));
  EXPECT_FALSE((Check{"b", "q", 1, 0.5, 0, Check::AtLeast}.Passed()));
}

// The quick benchmarks run from the source data; `tavro1d verify` (CTest cli.verify) runs all.
TEST(Verification, SteadyFluxAndSolutePulsePass) {
  SilentHost host;
  const auto report = RunVerification(fs::path(TAVRO_DATA) / "Verification", TAVRO_DATA, host,
                                       {"layered", "pulse"});
  EXPECT_TRUE(report.AllPassed()) << FormatReport(report);
  EXPECT_GE(report.checks.size(), 8u);
}

TEST(Verification, MissingFolderIsAnErrorNotAPass) {
  SilentHost host;
  const auto report = RunVerification(fs::temp_directory_path() / "no-such-verification-folder",
                                      TAVRO_DATA, host, {"celia"});
  EXPECT_FALSE(report.AllPassed());
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("celia"), std::string::npos);
  EXPECT_THROW(RunVerification(TAVRO_DATA, TAVRO_DATA, host, {"nonsense"}), std::invalid_argument);
}

}  // namespace
