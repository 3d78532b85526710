/*
 * Evaluates the thermal conductivity, vapour enhancement, tortuosity and albedo curves in closed
 * form, and stores the enhancement and albedo parameters into TSoil.
 */
#include "materials/ParameterGroups.h"

#include <algorithm>
#include <cmath>

#include "materials/Soil.h"

namespace tavro {

double ThermalConductivity(double a, double b, double c, double d, double e, double x) {
  // At x = 0 the result is d, since a - (a - d) leaves d.
  return a + b * x - (a - d) * std::exp(-c * std::pow(x, e));
}

double EnhancementFactor(double a, double b, double c, double e, double x) {
  return ThermalConductivity(a, b, c, 1.0, e, x);
}

double Tortuosity(double a, double b, double c, double d, double theta) {
  return a * (1 - std::exp(-std::pow(b * theta, c))) + d * theta;
}

double Albedo(double albedoMax, double albedoMin, double aal, double bal, double meanTheta) {
  const double w = std::max(0.0, meanTheta);
  // With bal > 0 a dry surface gives albedoMax, and the albedo falls toward albedoMin as the water
  // content grows.
  return albedoMin + (albedoMax - albedoMin) / (1 + std::pow(aal * w, bal));
}

void SetEnhancementParameters(TSoil& soil, int layer, double a, double b, double c, double e) {
  soil.Aen[layer] = a;
  soil.Ben[layer] = b;
  soil.Cen[layer] = c;
  soil.Den[layer] = 1;
  soil.Een[layer] = e;
}

void SetAlbedoParameters(TSoil& soil, double albedoMax, double albedoMin, double aal, double bal,
                         double thickness) {
  soil.AlbedoMax[1] = albedoMax;
  soil.AlbedoMin[1] = albedoMin;
  soil.Aal[1] = aal;
  soil.Bal[1] = bal;
  soil.ThickAlb[1] = thickness;
}

}  // namespace tavro
