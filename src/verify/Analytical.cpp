/*
 * Evaluates the closed forms the benchmarks compare against. It covers van Genuchten–Mualem
 * retention and conductivity for one soil layer, the inverse of conductivity, a pulse solution of
 * the convection-dispersion equation and the constant-rate travelling wave. ConstantRateWave fills
 * the fields that Distance then integrates over.
 */
#include "verify/Analytical.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "materials/Soil.h"

namespace tavro::verify {

VanGenuchtenMualem VanGenuchtenMualem::FromSoil(const TSoil& soil, int layer, bool drying,
                                                int timeUnit) {
  // The branch parameters Sp, Alpha1, Np1 and Mp1 are indexed by +layer on the drying branch and
  // by -layer on the wetting branch.
  const int b = drying ? layer : -layer;
  if (soil.RF[layer] != 2 || soil.Sp[b] < 1 || soil.KF[layer] != 3)
    throw std::invalid_argument("soil \"" + soil.SoilName[layer] + "\" (layer " +
                                std::to_string(layer) +
                                ") is not a single van Genuchten curve with Mualem's conductivity");
  VanGenuchtenMualem s;
  s.thetaR = soil.Wr[layer];
  s.thetaS = soil.Wsat[layer];
  s.alpha = soil.Alpha1[b];
  s.n = soil.Np1[b];
  s.m = soil.Mp1[b];
  // A Ksat of 1e-3 per second with a timeUnit of 3600 gives 3.6 per time unit.
  s.Ks = soil.Ksat[layer] * timeUnit;
  s.tau = soil.Ak[layer];
  s.mK = soil.Bk[layer];
  return s;
}

double VanGenuchtenMualem::Se(double h) const {
  // At zero or positive head the soil is saturated.
  if (h >= 0) return 1;
  return std::pow(1 + std::pow(-alpha * h, n), -m);
}

double VanGenuchtenMualem::Theta(double h) const { return thetaR + (thetaS - thetaR) * Se(h); }

double VanGenuchtenMualem::ConductivityOfSe(double se) const {
  // Clamping keeps the powers below away from the ends of the range, where they are undefined or
  // inexact.
  if (se >= 1) return Ks;
  if (se <= 0) return 0;
  const double t = 1 - std::pow(1 - std::pow(se, 1 / mK), mK);
  return Ks * std::pow(se, tau) * t * t;
}

double VanGenuchtenMualem::HeadOfSe(double se) const {
  if (se >= 1) return 0;
  return -std::pow(std::pow(se, -1 / m) - 1, 1 / n) / alpha;
}

double VanGenuchtenMualem::HeadAtConductivity(double k) const {
  if (!(k > 0) || k >= Ks) throw std::invalid_argument("conductivity outside (0, Ks)");
  // K rises with Se from K(0) = 0 to K(1) = Ks, so any k inside (0, Ks) lies within [0, 1].
  double lo = 0, hi = 1;  // K(lo) < k <= K(hi)
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    // The loop stops once the midpoint equals one of its ends, that is, at machine precision. 200
    // halvings are enough even for Se near 1e-60.
    if (mid <= lo || mid >= hi) break;
    (ConductivityOfSe(mid) < k ? lo : hi) = mid;
  }
  return HeadOfSe(0.5 * (lo + hi));
}

double ScaledErfc(double x) {
  // exp(x^2) overflows beyond x = 26.6; from 25 on, the first omitted term of the asymptotic
  // series is below 3e-15 of the sum.
  if (x < 25) return std::exp(x * x) * std::erfc(x);
  // With r = 1/(2x²) the nested form expands to 1 - r + 3r² - 15r³ + 105r⁴ - 945r⁵. At x = 25, r
  // is 8e-4.
  const double r = 1 / (2 * x * x);
  const double series = 1 - r * (1 - 3 * r * (1 - 5 * r * (1 - 7 * r * (1 - 9 * r))));
  return series / (x * std::sqrt(M_PI));
}

namespace {

// Lindstrom et al. (1967): continuous input of C0 = 1 from t = 0 through a flux inlet.
double StepInput(double z, double t, double v, double D) {
  // StepInput is zero up to t = 0, so the shifted term in PulseConcentration only starts once the
  // pulse has ended.
  if (!(t > 0)) return 0;
  const double s = 2 * std::sqrt(D * t);
  const double gauss = std::exp(-(z - v * t) * (z - v * t) / (4 * D * t));
  // exp(vz/D) erfc((z + vt)/s) = exp(-(z - vt)^2/(4Dt)) * ScaledErfc((z + vt)/s)
  return 0.5 * std::erfc((z - v * t) / s) + std::sqrt(v * v * t / (M_PI * D)) * gauss -
         0.5 * (1 + v * z / D + v * v * t / D) * gauss * ScaledErfc((z + v * t) / s);
}

}  // namespace

double PulseConcentration(double z, double t, double v, double D, double pulse) {
  // Superposition: a step of C0 minus the same step delayed by pulse gives input only during the
  // pulse.
  return StepInput(z, t, v, D) - StepInput(z, t - pulse, v, D);
}

TravellingWave ConstantRateWave(const VanGenuchtenMualem& soil, double q, double hInitial) {
  TravellingWave w;
  w.soil = soil;
  // Throws unless 0 < q < Ks.
  w.h0 = soil.HeadAtConductivity(q);
  w.theta0 = soil.Theta(w.h0);
  w.hI = hInitial;
  w.thetaI = soil.Theta(hInitial);
  w.Ki = soil.Conductivity(hInitial);
  // Water balance: the extra flux fills the rise in water content as the front advances.
  w.speed = (q - w.Ki) / (w.theta0 - w.thetaI);
  return w;
}

double TravellingWave::Distance(double fUpper, double fLower) const {
  const double hU = soil.HeadOfTheta(thetaI + fUpper * (theta0 - thetaI));
  const double hL = soil.HeadOfTheta(thetaI + fLower * (theta0 - thetaI));
  auto slope = [&](double h) {  // dz/dh, negative between the two plateaus
    const double k = soil.Conductivity(h);
    return k / (k - Ki - speed * (soil.Theta(h) - thetaI));
  };
  // Composite Simpson rule; the integrand is smooth away from the plateaus.
  const int n = 4000;
  // The lower level is drier, so hL < hU and the step is negative. Combined with the negative
  // slope, this makes the distance positive. n is even, as Simpson's rule needs.
  const double step = (hL - hU) / n;
  double sum = slope(hU) + slope(hL);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * slope(hU + i * step);
  return sum * step / 3;
}

}  // namespace tavro::verify
