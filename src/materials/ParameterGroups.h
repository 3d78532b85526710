// The small parameter groups each soil layer carries besides its hydraulic functions:
// thermal conductivity, tortuosity of solute diffusion, vapour enhancement and albedo.
// These are the functions as shown to the user; the engine tabulates and scales them itself.
#pragma once

namespace tavro {

class TSoil;

// Thermal conductivity a + b x - (a - d) exp(-c x^e); x is the relative water content.
double ThermalConductivity(double a, double b, double c, double d, double e, double x);
// Vapour enhancement factor: the same form with d fixed at 1.
double EnhancementFactor(double a, double b, double c, double e, double x);
// Tortuosity factor of solute diffusion a {1 - exp[-(b theta)^c]} + d theta.
double Tortuosity(double a, double b, double c, double d, double theta);
// Surface albedo at the mean water content of the top layer (a negative mean counts as 0).
double Albedo(double albedoMax, double albedoMin, double aal, double bal, double meanTheta);

// Entry rules of the dialogs: d_e is always 1, and the albedo belongs to layer 1 whatever
// layer is shown.
void SetEnhancementParameters(TSoil& soil, int layer, double a, double b, double c, double e);
void SetAlbedoParameters(TSoil& soil, double albedoMax, double albedoMin, double aal, double bal,
                         double thickness);

}  // namespace tavro
