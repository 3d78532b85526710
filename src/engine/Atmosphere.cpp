// The soil surface and the atmosphere: climatic data, evaporation through the aerodynamic,
// mulch and crust resistances, radiation, the heat flux into the surface, and the crop.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Simulator.h"
#include "materials/Plant.h"
#include "materials/Soil.h"
#include "util/FileIO.h"
#include "util/NumberFormat.h"
#include "util/TextData.h"

namespace tavro {

namespace {

// The loader stops before k would reach this count. One more slot may still take the closing row
// appended after the data.
constexpr int MaxClimaticRows = 5998;  // rows 0..5997

// The air temperature is held in single precision; thresholds on it are compared alike,
// so that air at exactly 5 degC does not transpire.
constexpr double kSingle(double x) { return static_cast<float>(x); }

// Quadratic in kelvin. At t = 293.15 it gives 0.0020093 + 0.0023237 − 0.0043157 ≈ 1.73e-5 g/cm3.
double SaturatedVapourDensity(double t) {  // g/cm3, t in K
  return 0.0020093 + 2.704e-8 * t * t - 1.4722e-5 * t;
}

}  // namespace

// Type 4 rows hold time, wind, air temperature, humidity, precipitation, radiation and two
// optional texts. Other types read time and TP. Rows that do not parse, such as headers, are
// skipped.
void TSimulator::LoadClimaticData() {
  const auto lines = ReadLines(c_.FL_Clmtc_Con);
  const bool type4 = c_.ABC_type == 4;
  // LoadingStartRow is 1-based, and values below 1 count as 1. For example, 3 starts at index 2.
  const size_t first = static_cast<size_t>(std::max(c_.LoadingStartRow, 1) - 1);
  int k = -1;
  size_t ln = first;
  for (; ln < lines.size(); ++ln) {
    if (k + 1 >= MaxClimaticRows) break;
    auto f = SplitDataLine(lines[ln]);
    if (type4) {
      if (f.size() < 6) continue;
      if (f[3] == "---") f[3] = "80";  // missing humidity
      std::array<double, 6> v{};
      if (!FieldsToNumbers(f, v)) continue;
      ++k;
      c_.T_Clm_Con[k] = v[0];
      c_.WV[k] = v[1];
      c_.TA[k] = v[2] + AbsoluteZero;
      c_.RHA[k] = v[3] / 100;
      c_.PRCP[k] = v[4] / 10;
      c_.RS[k] = c_.T_unit * 100 * v[5] / 3600;
      c_.S1[k] = f.size() > 6 ? f[6] : std::string{};
      c_.S2[k] = f.size() > 7 ? f[7] : std::string{};
      // Only the first row's date is rewritten, with "-" turned into "/", and it becomes the
      // case's starting day.
      if (k == 0 && !c_.S1[0].empty()) {
        std::string date = c_.S1[0];
        std::replace(date.begin(), date.end(), '-', '/');
        c_.S1[0] = date;
        c_.IniDay = date;
      }
    } else {
      std::array<double, 2> v{};
      if (!FieldsToNumbers(f, v)) continue;
      ++k;
      c_.T_Clm_Con[k] = v[0];
      c_.TP[k] = v[1];
    }
  }
  if (k < 0) throw FileError(c_.FL_Clmtc_Con + ": no climatic data rows from line " +
                             std::to_string(first + 1));
  // This counts file lines, not rows. A file shorter than the start row gives LoadingStartRow; a
  // stop at the row limit gives the 1-based number of the first unread line.
  c_.NumMetData = static_cast<int>(lines.size() < first + 1 ? c_.LoadingStartRow
                                   : (k + 1 >= MaxClimaticRows && ln < lines.size()) ? ln + 1
                                                                                     : lines.size());
  // Times are rebased so that the first row is at 0. For example, 100, 130, 160 become 0, 30, 60.
  const double t0 = c_.T_Clm_Con[0];
  for (int i = 0; i <= k; ++i) c_.T_Clm_Con[i] -= t0;
  // Precipitation is an amount per record: turn it into a rate over the record's interval.
  if (type4) {
    std::array<double, MaxClimaticRows> rate{};
    // Each row uses the interval since the previous row, and the first row uses the interval to
    // the next one. For times 0, 30, 60 with amounts 0.3, 0.6, 0 the rates are 0.01, 0.02, 0. A
    // single row gets rate 0.
    for (int i = 0; i <= k; ++i) {
      const double dt = i > 0 ? c_.T_Clm_Con[i] - c_.T_Clm_Con[i - 1]
                              : (k > 0 ? c_.T_Clm_Con[1] - c_.T_Clm_Con[0] : 0);
      rate[static_cast<size_t>(i)] = dt > 0 ? c_.PRCP[i] / dt : 0;
    }
    for (int i = 0; i <= k; ++i) c_.PRCP[i] = rate[static_cast<size_t>(i)];
  }
  // When the data end by T_end, a row at T_end + DT_max repeats the last values, so interpolation
  // covers the whole run.
  if (c_.T_Clm_Con[k] <= c_.T_end && k + 1 <= c_.T_Clm_Con.hi) {
    const int last = k++;
    c_.T_Clm_Con[k] = c_.T_end + c_.DT_max;
    c_.WV[k] = c_.WV[last];
    c_.TA[k] = c_.TA[last];
    c_.RHA[k] = c_.RHA[last];
    c_.PRCP[k] = c_.PRCP[last];
    c_.RS[k] = c_.RS[last];
    c_.TP[k] = c_.TP[last];
  }
  // This is the index of the last row, not a count.
  NumClmRows = k;
}

// Rows are stored from index 1. The check keeps one slot free for the closing row.
void TSimulator::LoadCumulativeEvaporation() {
  const auto lines = ReadLines(c_.FL_Clmtc_Con);
  int k = 0;
  std::array<double, 2> v{};
  for (size_t ln = 0; ln < lines.size(); ++ln) {
    if (!FieldsToNumbers(SplitDataLine(lines[ln]), v)) continue;
    if (k + 2 > c_.CumEvaporation.hi)
      throw FileError(c_.FL_Clmtc_Con + ":" + std::to_string(ln + 1) +
                      ": more rows than the evaporation series holds");
    ++k;
    c_.T_Clm_Con[k] = v[0];
    c_.CumEvaporation[k] = v[1];
  }
  if (k == 0) throw FileError(c_.FL_Clmtc_Con + ": no (time, cumulative evaporation) rows");
  // A closing row keeps the last value beyond the data.
  c_.T_Clm_Con[k + 1] = 1e17;
  c_.CumEvaporation[k + 1] = c_.CumEvaporation[k];
  NumEvapRows = k + 1;
}

// Every crop quantity follows cumulative transpiration, the initial value plus the amount so far.
void TSimulator::EvaluateDailyScaleParameters() {
  const double x = c_.CumTr_ini + CumTr;
  DRT = RootDepth(c_.ADRT, c_.BDRT, c_.CDRT, x);
  for (int i = 1; i <= N; ++i) NRD[i] = RootDensity(grid.Z_C[i], DRT, c_.ZR0, c_.BRT);
  Lai = LeafAreaIndex(c_.ALAI, c_.BLAI, x);
  Kc = CropCoefficient(c_.AKC, c_.BKC, c_.CKC, x);
  // For Lai 0 both fractions are neutral (1 and 0). For Lai 2 they are exp(−1.64) ≈ 0.194 and
  // 0.2·(1 − e^−1) ≈ 0.126.
  KRShort = std::exp(-0.82 * Lai);
  KRL = 0.2 * (1 - std::exp(-0.5 * Lai));
}

bool TSimulator::CalculateAtmos_BC() {
  const int type = c_.ABC_type;
  int k = ABC_Done;
  double t1 = 0, t2 = 1;
  // Linear interpolation between rows k−1 and k, on t1 and t2 as set below.
  auto at = [&](const OffsetArray<double, 0, 6000>& x) {
    return ((t2 - Time_) * x[k - 1] + (Time_ - t1) * x[k]) / (t2 - t1);
  };
  if (type >= 3 && type <= 5) {
    const int last = type == 3 ? NumEvapRows : NumClmRows;
    while (k < last && c_.T_Clm_Con[k] <= Time_) ++k;
    if (k > ABC_Done) {
      // Once per row passed, the current surface input and short-wave radiation are kept on the
      // row just left.
      c_.PR[k - 1] = QL[0];
      c_.RG[k - 1] = RShort;
      ABC_Done = k;
    }
    // k stays at least 1, so that k−1 is a valid row.
    k = std::max(k, 1);
    t1 = c_.T_Clm_Con[k - 1];
    t2 = c_.T_Clm_Con[k];
    // With t1 = t2 = 30, t2 becomes 31, and at Time_ = 30 the weights give x[k−1] alone.
    if (!(t2 > t1)) t2 = t1 + 1;  // repeated times: take the earlier row
  }
  switch (type) {
    case 1: QV[0] = 0; break;
    case 2:
      // Setting the surface to the air's vapour density makes QV[0] zero.
      if (Time_ < c_.T_evaporation[1] || c_.Multistep == 1) CV[1] = CVA;
      QV[0] = -(CV[1] - CVA) / ((RSC + c_.RA + c_.RM) / c_.T_unit);
      break;
    case 3: {
      // The flux is the slope of the cumulative series. Going from 1.0 to 1.6 over 30 gives −0.02.
      QV[0] = -(c_.CumEvaporation[k] - c_.CumEvaporation[k - 1]) / (t2 - t1);
      // Below −1e6 the step fails. At P[1] = −31623, d is 4.5 and the flux is half QL[1], half the
      // series value. At −1e5 it is all QL[1].
      if (P[1] < -10000) {
        if (P[1] < -1e6) return false;
        // Fade into the flux the column can supply, weights kept within [0, 1].
        const double d = std::clamp(std::log10(-P[1]), 4.0, 5.0);
        QV[0] = (d - 4) * QL[1] + (5 - d) * QV[0];
      }
      break;
    }
    case 4: {
      RShort = at(c_.RS);
      Q_rain = at(c_.PRCP);
      VWind = at(c_.WV);
      c_.TAir = static_cast<float>(std::max(at(c_.TA), 250.0));
      c_.RHAir = at(c_.RHA);
      CVA = SaturatedVapourDensity(c_.TAir) * c_.RHAir;
      VWind = std::max(VWind, 0.4);

      const double ts = T[1];
      // The resistance grows with Lai and falls with wind. With Lai 0 and VWind 1 it is about
      // 3.61.
      c_.RA = 7.600902459542082 * 7.600902459542082 * 0.01 * (1 + 0.2 * Lai) / (0.16 * VWind);
      // A surface warmer than the air gives a negative ri. For ts − TAir = 5, VWind 2 and TAir
      // 290, ri ≈ −0.084, and RA is divided by about 1.84.
      if (ts > c_.TAir) {
        const double ri = 19.5219 * (c_.TAir - ts) / (VWind * VWind * c_.TAir);
        c_.RA /= 1 - 10 * ri;
      }
      // At a surface of 270 K or colder there is no vapour flux.
      QV[0] = T[1] > 270 ? -(CV[1] - CVA) / ((RSC + c_.RA + c_.RM) / c_.T_unit) : 0;

      // 5.67e-12 is the Stefan–Boltzmann constant per cm², scaled by T_unit.
      const double sb = 5.67e-12 * c_.T_unit;
      const double ta4 = std::pow(c_.TAir, 4);
      RLDown = sb * (0.605 + 0.048 * std::sqrt(1370000 * CVA) + KRL) * ta4;
      RLUp = sb * (0.9 + 0.18 * W[1]) * std::pow(ts, 4);
      RL = RLDown - RLUp;

      const double ta = soil_.ThickAlb[1];
      const int n = grid.NCAlb;
      // The top node's W is used when the albedo layer lies within the first depth. Otherwise W is
      // averaged over depth down to ta, with the last part done as a trapezoid up to WB
      // interpolated at ta.
      if (ta <= c_.Z[1] || n < 2) {
        WAlb = W[1];
      } else {
        WAlb_Bot = ((ta - c_.Z[n - 1]) * WB[n] + (c_.Z[n] - ta) * WB[n - 1]) / c_.DZ[n];
        double sum = 0;
        for (int i = 1; i <= n - 1; ++i) sum += c_.DZ[i] * W[i];
        WAlb = (sum + (WAlb_Bot + WB[n - 1]) * (ta - c_.Z[n - 1]) / 2) / ta;
      }
      const double w = static_cast<float>(std::max(0.0, WAlb));
      // With positive Bal, the albedo is AlbedoMax on dry soil and nears AlbedoMin as w grows.
      Albedo = (soil_.AlbedoMax[1] - soil_.AlbedoMin[1]) /
                   (1 + std::pow(soil_.Aal[1] * w, soil_.Bal[1])) +
               soil_.AlbedoMin[1];
      RN = (1 - Albedo) * KRShort * RShort + RL;

      // Compared at single precision, like TAir itself. Freezing air with precipitation sets the
      // flux from TSnow50 instead of the energy balance.
      if (c_.TAir <= kSingle(AbsoluteZero) && Q_rain != 0) {
        QH[0] = 0.2 * KH[1] * (TSnow50 - T[1]);  // freezing precipitation
        QH_Snow50 = QH[0];
      } else {
        QH[0] = 0.0012 * (c_.TAir - T[1]) / (0.5 * c_.RA / c_.T_unit) + RN +
                4.18 * QL[0] * (c_.TAir - 1) + 4.18 * QV[0] * T[1];
      }

      // Reference crop (Penman form); the radiation terms now hold the crop values.
      RLDown = sb * (0.605 + 0.048 * std::sqrt(1370000 * CVA)) * ta4;
      // The radiation terms are overwritten only after QH[0] has used the soil values, so this
      // block must stay after it.
      RLUp = 5.67e-12 * 0.95 * c_.T_unit * ta4;
      RL = RLDown - RLUp;
      RN = 0.75 * RShort + RL;
      const double sv = std::exp(0.0521 * (c_.TAir - AbsoluteZero) - 0.294);
      // The 597 − 0.6·T form (T in degC) is the latent heat of vaporisation in cal/g; the factor
      // 4.18 turns it into J/g.
      const double lambda = 4.18 * (597 - 0.6 * (c_.TAir - AbsoluteZero));
      const double ea = std::exp(6 - 4976 / c_.TAir) * 0.45 * c_.T_unit * (1 - c_.RHAir) *
                        (0.5 + 0.537 * VWind);
      const double e = static_cast<float>(std::max(0.0, (RN * sv / lambda + ea) / (1 + sv)));
      // Air at exactly 278.2 K, compared in single precision, gives no transpiration.
      TrP = c_.TAir > kSingle(278.2) ? Kc * e : 0;
      break;
    }
    case 5:
      TrP = at(c_.TP);
      QV[0] = 0;
      break;
    default: break;
  }
  // The flux above used RSC from the previous call. With Crystal = 0 the formula gives AR·(−BR/AR)
  // + BR = 0, so the resistance starts from zero as crystals grow.
  if (type == 2 || type == 4) {
    // A salt without crust coefficients forms no crust resistance.
    RSC = (c_.S_crust == 1 && Crystal > 0.001 && AR != 0)
              ? std::max(0.0, AR * std::log(std::exp(-BR / AR) + Crystal) + BR)
              : 0;
  }
  // False comes only from the type-3 surface that is drier than −1e6.
  return true;
}

}  // namespace tavro
