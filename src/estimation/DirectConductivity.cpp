// Conductivities straight from the measurements: the rate of outflow (or evaporation) and
// the head gradient between two depths, each paired with a water content.
#include <cmath>
#include <limits>

#include "estimation/ParamEstimator.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

// Shorthand for FormatFloat with a picture string, used for every column written below.
std::string F(const char* picture, double v) { return FormatFloat(picture, v); }

struct Depths {
  double zA, zB, zm;  // upper and lower measuring depth and their mean (cm)
};

// With two tensiometers the conductivity belongs to the mean of their depths. With one, the head
// difference runs from the surface (depth 0) to the lower boundary Z_LB, and the mean depth is
// half of it.
Depths MeasuringDepths(const Case& c) {
  if (c.Tensio >= 2) return {c.Z_obs[1], c.Z_obs[2], (c.Z_obs[1] + c.Z_obs[2]) / 2};
  return {0, c.Z_LB, c.Z_LB / 2};
}

}  // namespace

void TParamEstimator::DirectConductivities() {
  const Case& c = *c_;
  NumDirectKData = 0;
  double q = std::numeric_limits<double>::quiet_NaN();  // no flux before the first interval
  // D is the cumulative outflow at which the column still held WRet[i]: the total outflow less the
  // water still to drain down to W_end. Example: a total of 2 cm, W_end 0.30, WRet 0.35 and Z_LB
  // 10 cm give D = 2 + (0.30 - 0.35) * 10 = 1.5 cm. q is shared across the calls, so a point that
  // cannot form its own rate reuses the last one found.
  for (int i = 1; i <= c.NumRetData; ++i) {
    const double D = std::fabs(c.CumOutflow[c.NumOutflowData]) + (c.W_end - c.WRet[i]) * c.Z_LB;
    GetHydraulicConductivityDirectly_with_the_LinearMethod(D, c.WRet[i], q);
  }
  NumDirectKData_Parabolic = 0;
  // The parabolic profile needs heads at two depths, so it runs only with two tensiometers; its
  // count is reset first, so that the writer sees zero otherwise.
  if (c.Tensio >= 2) GetHydraulicConductivityDirectly_with_the_ParabolicMethod();
  WriteDirectConductivities();
}

void TParamEstimator::GetHydraulicConductivityDirectly_with_the_LinearMethod(double D, double w,
                                                                          double& q) {
  Case& c = *c_;
  const auto [zA, zB, zm] = MeasuringDepths(c);
  const int no = c.NumOutflowData;
  // j ends at the first outflow interval [j, j+1] whose end reaches |D|.
  int j = 1;
  while (j + 1 <= no && std::fabs(c.CumOutflow[j + 1]) < std::fabs(D)) ++j;
  if (j + 1 > no) return;  // D lies beyond the measured outflow
  // From the third record on, the rate is the secant over the two intervals ending at j; at j = 2
  // it is the first interval alone; at j = 1 q keeps its previous value. The factor zm / Z_LB
  // scales the bottom outflow to the flux at the mean depth, and the result is divided by T_unit.
  if (j >= 2) {
    const int a = j >= 3 ? j - 2 : 1, b = j >= 3 ? j : 2;
    q = (c.CumOutflow[a] - c.CumOutflow[b]) / (c.T_outflow[a] - c.T_outflow[b]) * zm / c.Z_LB /
        c.T_unit;
  }
  if (!std::isfinite(q)) return;
  // k becomes the first tensiometer reading at or after T_outflow[j], the start of the bracketing
  // interval.
  int k = 1;
  while (k < c.NumTensioData && c.T_tensio[k] < c.T_outflow[j]) ++k;
  if (c.T_tensio[k] < c.T_outflow[j]) return;  // no reading after that time
  const double PA = c.PTens1[k];
  double PB;
  if (c.Tensio >= 2) {
    PB = c.PTens2[k];
  } else {
    // With one tensiometer, the lower head is the bottom head interpolated linearly in time
    // between the records around the reading, plus q / HC_filter.
    const double t = c.T_tensio[k];
    int i = 1;
    while (i < c.NumPBotData && c.T_P_bot[i] < t) ++i;
    if (c.NumPBotData < 1 || c.T_P_bot[i] < t) return;
    double pb = c.PBot[i];  // a reading at a step: the head after it
    if (c.T_P_bot[i] > c.T_P_bot[i - 1])
      pb = ((c.T_P_bot[i] - t) * c.PBot[i - 1] + (t - c.T_P_bot[i - 1]) * c.PBot[i]) /
           (c.T_P_bot[i] - c.T_P_bot[i - 1]);
    PB = pb + q / c.HC_filter;
  }
  // A point counts only when the heads differ by more than 3 cm, the lower head is below -90 cm,
  // and the flux points down (q < 0), or up in an evaporation case (IPET_type 2).
  const bool flowAccepted = q < 0 || (c.IPET_type == 2 && q > 0);
  if (!(PB - PA > 3.0 && PB < -90 && flowAccepted)) return;
  // g is the gradient of pressure head between the depths. With depth positive downward, the
  // gradient of total head is g - 1, and Darcy's law q = -K (g - 1) gives K.
  const double g = (PB - PA) / (zB - zA);
  if (g == 1) return;  // no gradient of total head to divide by
  const int n = ++NumDirectKData;
  c.T_direct[n] = c.T_outflow[j - 1];
  c.K_direct[n] = -q / (g - 1);
  // Evaporation: the point's own water content; outflow: the same, from the retention point.
  c.W_direct[n] = c.IPET_type == 2 ? w
                                   : c.W_end - (D + c.CumOutflow[c.NumEvapData]) / c.Z_LB;
}

void TParamEstimator::GetHydraulicConductivityDirectly_with_the_ParabolicMethod() {
  Case& c = *c_;
  const auto [zA, zB, zm] = MeasuringDepths(c);
  const int nt = c.NumTensioData, no = c.NumOutflowData;
  int count = 0;
  for (int i = 1; i <= nt; ++i) {
    const double PA = c.PTens1[i], PB = c.PTens2[i];
    // Readings whose heads differ by 4 cm or less are skipped; the negated test skips NaN heads
    // too.
    if (!(std::fabs(PB - PA) > 4.0)) continue;
    // m becomes the first outflow record at or after the reading, and r is the centred secant over
    // records m-1 and m+1.
    int m = 1;
    while (m + 1 < no && c.T_outflow[m] < c.T_tensio[i]) ++m;
    if (m + 1 > no || c.T_outflow[m] < c.T_tensio[i]) continue;  // no rate around the reading
    const double r = (c.CumOutflow[m - 1] - c.CumOutflow[m + 1]) /
                     (c.T_outflow[m - 1] - c.T_outflow[m + 1]) / c.T_unit;
    // The rate is scaled by the share of the column between the boundary without flow and zm: zm /
    // Z_LB from the top in evaporation, (Z_LB - zm) / Z_LB from the bottom otherwise.
    const double q = c.IPET_type == 2 ? r * zm / c.Z_LB : r * (c.Z_LB - zm) / c.Z_LB;
    // h(z) = PA + a (z² - zA²) + b (z - zA) passes through PA at zA. a is solved so that it also
    // passes through PB at zB, and b sets dh/dz = 2az + b to 1 at the boundary without flow.
    double a, b;
    if (c.IPET_type == 2) {  // no flow through the top: dh/dz = 1 at z = 0
      a = ((zA - zB) + PB - PA) / (zB * zB - zA * zA);
      b = 1;
    } else {  // closed bottom: dh/dz = 1 at z = Z_LB
      a = (zB - zA + PA - PB) / (zA * zA - zB * zB + 2 * c.Z_LB * (zB - zA));
      b = 1 - 2 * a * c.Z_LB;
    }
    const double g = 2 * a * zm + b;
    if (g == 1) continue;
    const int n = ++count;
    // The time is the mean of the neighbouring reading times, clamped at the first and the last
    // reading.
    c.T_direct_P[n] = (c.T_tensio[std::max(i - 1, 1)] + c.T_tensio[std::min(i + 1, nt)]) / 2;
    c.K_direct_P[n] = -q / (g - 1);
    const double hm = PA + a * (zm * zm - zA * zA) + b * (zm - zA);
    TSoil& s = *soil_;
    c.W_direct_P[n] = s.Water_Content(hm, s.Tref[1], s.Wsat[1], s.Zeta[1], s.Wr[1], 1, true);
  }
  NumDirectKData_Parabolic = count;
}

void TParamEstimator::WriteDirectConductivities() {
  const Case& c = *c_;
  auto line = [](double w, double k, double t) {
    return SetLengthRJ(F("0.0000", w) + ", " + F("0.000000000", k) + ", " +
                           F("##0.000", std::log10(std::fabs(k))),
                       8) +
           ", " + F("########.000", t);
  };
  const std::string header = "VWC, K(cm/s), log10(K), time";
  std::vector<std::string> lines{
      "Directly estimated hydraulic conductivities with the Linear Method", header};
  for (int n = 1; n <= NumDirectKData; ++n)
    lines.push_back(line(c.W_direct[n], c.K_direct[n], c.T_direct[n]));
  std::string file = c.CaseName + "_direct_K.csv";
  WriteFileAtomic(file, JoinLines(lines));
  written_.push_back(file);
  // The parabolic file is written only with two tensiometers, and it leaves out non-positive
  // conductivities.
  if (c.Tensio < 2) return;
  lines = {"Directly estimated hydraulic conductivities with the Parabolic Interporation Method",
           header};
  for (int n = 1; n <= NumDirectKData_Parabolic; ++n)
    if (c.K_direct_P[n] > 0) lines.push_back(line(c.W_direct_P[n], c.K_direct_P[n], c.T_direct_P[n]));
  file = c.CaseName + "_direct_K_parabolic.csv";
  WriteFileAtomic(file, JoinLines(lines));
  written_.push_back(file);
}

}  // namespace tavro
