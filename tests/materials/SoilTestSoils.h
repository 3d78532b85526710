// Soils of known parameters for the tests: a bimodal (model 2) soil and a model-1 soil.
#pragma once

#include <cmath>

#include "materials/Soil.h"

namespace tavro::test {

inline void SetBimodal(TSoil& s, int j, double sp = 0.8) {
  s.RF[j] = 2;
  s.Tref[j] = 293.2;
  s.Wsat[j] = 0.43;
  s.Wr[j] = 0.078;
  for (int b : {j, -j}) {
    const double f = b > 0 ? 1 : 2;  // wetting alpha twice the drying one
    s.Sp[b] = sp;
    s.Alpha1[b] = 0.036 * f;
    s.Np1[b] = 1.56;
    s.Mp1[b] = 1 - 1 / 1.56;
    s.Alpha2[b] = 0.002 * f;
    s.Np2[b] = 1.3;
    s.Mp2[b] = 1 - 1 / 1.3;
  }
  s.KF[j] = 3;
  s.Ksat[j] = 2.89e-4;
  s.Ak[j] = 0.5;
  s.Bk[j] = 1 - 1 / 1.56;
  s.Prepared[j] = false;
}

inline void SetModel1(TSoil& s, int j) {
  s.RF[j] = 1;
  s.Tref[j] = 298.2;
  s.Wsat[j] = 0.41;
  s.Zeta[j] = 0.05;
  s.Wr[j] = 0;
  s.LLambda[j] = 1e7;
  s.LogOfLLambda[j] = std::log(1e7);
  for (int b : {j, -j}) {
    s.Alpha[b] = b > 0 ? 0.02 : 0.04;
    s.Np[b] = 1.8;
    s.Mp[b] = 0.4444;
  }
  s.KF[j] = 1;
  s.Ksat[j] = 1e-3;
  s.Ak[j] = 0;
  s.Bk[j] = 0;
  s.Ck[j] = 12;
  s.Prepared[j] = false;
}

}  // namespace tavro::test
