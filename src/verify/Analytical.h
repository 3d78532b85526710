// Closed-form solutions that the verification benchmarks compare the engine with. They are
// written from the published formulas, apart from the engine and the soil object, so that a
// fault in one does not hide in the other. Units: cm, the case's time unit, volume fractions.
#pragma once

namespace tavro {

class TSoil;

namespace verify {

// Van Genuchten retention with Mualem's conductivity:
//   Se(h) = (1 + (alpha |h|)^n)^-m,  theta = thetaR + (thetaS - thetaR) Se,
//   K(Se) = Ks Se^tau (1 - (1 - Se^(1/mK))^mK)^2,
// where mK is the m of the conductivity function (normally mK = m = 1 - 1/n).
struct VanGenuchtenMualem {
  double thetaR = 0, thetaS = 0, alpha = 0, n = 0, m = 0;
  double Ks = 0;  // cm per time unit
  double tau = 0.5, mK = 0;

  // The parameters of layer `layer` of `soil` on its drying (or wetting) branch, with Ks in cm
  // per time unit of `timeUnit` seconds. Throws std::invalid_argument when the layer is not
  // a single van Genuchten curve (retention model 2 with s = 1) with Mualem's conductivity
  // (model 3).
  static VanGenuchtenMualem FromSoil(const TSoil& soil, int layer, bool drying, int timeUnit);

  double Se(double h) const;
  double Theta(double h) const;
  double ConductivityOfSe(double se) const;
  double Conductivity(double h) const { return ConductivityOfSe(Se(h)); }
  double HeadOfSe(double se) const;  // inverse of Se(h), closed form
  double HeadOfTheta(double theta) const { return HeadOfSe((theta - thetaR) / (thetaS - thetaR)); }
  // The head at which K(h) = k, for 0 < k < Ks: the closed-form K(Se) has no closed-form
  // inverse for tau != 0, so Se is found by bisection to machine precision and the head
  // follows from the closed-form inverse of Se(h).
  double HeadAtConductivity(double k) const;
};

// Relative resident concentration C/C0 of the convection-dispersion equation in a
// semi-infinite column, initially free of solute, fed through a flux-type (third-type) inlet
// with concentration C0 during 0 < t <= pulse and with clean water afterwards: the solution of
// Lindstrom et al. (1967) as given by van Genuchten and Alves (1982), without retardation or
// decay. v pore-water velocity, D dispersion coefficient.
double PulseConcentration(double z, double t, double v, double D, double pulse);

// The travelling wave of infiltration at a constant rate q into a deep, uniform soil at
// initial head hInitial (Philip 1957): far enough from the surface the wetting profile moves
// unchanged at speed v = (q - Ki)/(theta0 - thetaI), with K(theta0) = q, and its shape is
//   dz/dh = K(h) / (K(h) - Ki - v (theta(h) - thetaI)).
struct TravellingWave {
  VanGenuchtenMualem soil;
  double h0 = 0, theta0 = 0, hI = 0, thetaI = 0, Ki = 0, speed = 0;
  // Distance (cm) between the depths where theta = thetaI + fUpper (theta0 - thetaI) and
  // where theta = thetaI + fLower (theta0 - thetaI), for 0 < fLower < fUpper < 1.
  double Distance(double fUpper, double fLower) const;
};
TravellingWave ConstantRateWave(const VanGenuchtenMualem& soil, double q, double hInitial);

// exp(x^2) erfc(x) for x >= 0 without overflow.
double ScaledErfc(double x);

}  // namespace verify
}  // namespace tavro
