#include "materials/Soil.h"

#include <algorithm>
#include <cmath>

#include "case/Case.h"
#include "util/Power.h"

namespace tavro {

namespace {

// Temperature function of the conductivity correction (T in K): viscosity-like scaling.
double ConductivityTemperatureFunction(double T) { return 0.022 * T + 4.5; }

}  // namespace

const char* RetentionModelName(int rf) {
  switch (rf) {
    case 1:
      return "Shiozawa";
    case 2:
      return "bimodal retention function";
    default:
      return "";
  }
}

const char* ConductivityModelName(int kf) {
  switch (kf) {
    case 1:
      return "modified Campbell";
    case 2:
      return "Varnok";
    case 3:
      return "van Genuchten";
    case 4:
      return "Shiozawa";
    default:
      return "";
  }
}

TSoil::TSoil() { Initialize(); }

void TSoil::Initialize() {
  static_cast<SoilLayerParameters&>(*this) = SoilLayerParameters{};
  RF.fill(1);
  KF.fill(1);
  // Only layer 1 starts filled: a layer whose Wsat is still below 0.1 has never been loaded.
  Tref[1] = 298.2;
  Wsat[1] = 0.4;
  Zeta[1] = 0.1;
  Wr[1] = 0;
  LLambda[1] = 1e7;
  LogOfLLambda[1] = std::log(LLambda[1]);
  Alpha[1] = 0.01;
  Alpha[-1] = 0.02;
  Alpha1[1] = 0.01;
  Alpha1[-1] = 0.02;
  for (int b : {1, -1}) {
    Np[b] = 1.5;
    Mp[b] = 0.3333;
    Sp[b] = 1;
    Np1[b] = 1.5;
    Mp1[b] = 0.3333;
    Alpha2[b] = 0.001;
    Np2[b] = 1.5;
    Mp2[b] = 0.3333;
  }
  Ksat[1] = 0.00028;
  Ak[1] = 0;
  Bk[1] = 0;
  Ck[1] = 12;
  CWsat = 0.001;
  Segments = true;
  Prepared.fill(false);
}

void TSoil::TakeCaseSettings(const Case& c) {
  Mode = c.Mode;
  IPET_type = c.IPET_type;
  T_unit = c.T_unit;
  BaseDir = c.BaseDir;
  ExeDir = c.ExeDir;
}

// Relative water content S of branch b at suction psi (cm) by the model formulas.
double TSoil::Relative(double psi, int J, int b, double ZETA) const {
  if (RF[J] == 1) {
    const double a = Alpha[b], n = Np[b], m = Mp[b];
    const double D = std::pow(1 + std::pow(a * LLambda[J], n), m);
    const double G = (D * Wsat[J] - ZETA) / (D - 1);
    const double lg = std::log(1 + psi) / LogOfLLambda[J];
    const double thm =
        (G - ZETA) * std::pow(1 + std::pow(a * psi, n), -m) - (G - ZETA) / D + ZETA * (1 - lg * lg);
    return thm / Wsat[J];
  }
  const double s = Sp[b];
  double S = s * std::pow(1 + std::pow(Alpha1[b] * psi, Np1[b]), -Mp1[b]);
  if (s < 1) S += (1 - s) * std::pow(1 + std::pow(Alpha2[b] * psi, Np2[b]), -Mp2[b]);
  return S;
}

// dS/dh of branch b at suction psi by the model formulas (1/cm).
double TSoil::RelativeCapacity(double psi, int J, int b, double ZETA) const {
  auto vgTerm = [psi](double a, double n, double m) {
    const double an = std::pow(a, n);
    return m * n * an * std::pow(psi, n - 1) * std::pow(1 + an * std::pow(psi, n), -m - 1);
  };
  if (RF[J] == 1) {
    const double a = Alpha[b], n = Np[b], m = Mp[b];
    const double D = std::pow(1 + std::pow(a * LLambda[J], n), m);
    const double G = (D * Wsat[J] - ZETA) / (D - 1);
    const double L = LogOfLLambda[J];
    const double dthm =
        (G - ZETA) * vgTerm(a, n, m) + 2 * ZETA * std::log(1 + psi) / ((1 + psi) * L * L);
    return dthm / Wsat[J];
  }
  const double s = Sp[b];
  double dS = s * vgTerm(Alpha1[b], Np1[b], Mp1[b]);
  if (s < 1) dS += (1 - s) * vgTerm(Alpha2[b], Np2[b], Mp2[b]);
  return dS;
}

void TSoil::PrepareSegments(int J, double ZETA) {
  Prepared[J] = true;
  Segments = false;  // the evaluations below use the formulas
  const double wr = Wr[J], ws = Wsat[J];
  for (int i = 0; i <= NumSeg; ++i) {
    const double h = -std::pow(10.0, 0.05 * i);
    double wd = Water_Content(h, Tref[J], ws, ZETA, wr, J, true);
    double ww = Water_Content(h, Tref[J], ws, ZETA, wr, J, false);
    if (RF[J] == 2) {
      wd = (wd - wr) / (ws - wr);
      ww = (ww - wr) / (ws - wr);
    }
    WSeg[J][i] = wd;
    WSeg[-J][i] = ww;
    LnPSeg[i] = i * 0.05 * std::log(10.0);
  }
  for (int b : {J, -J})
    for (int i = 0; i < NumSeg; ++i)
      Slope[b][i] = -(WSeg[b][i + 1] - WSeg[b][i]) / (LnPSeg[i + 1] - LnPSeg[i]);
  Segments = true;
}

// Interval of the tables holding ln psi. Suctions at and beyond 10^7 cm (and NaN) use the
// last interval, extended.
int TSoil::SegmentIndex(double lnP) {
  // The product with the reciprocal is off the quotient by a few units in the last place,
  // so it names the same interval wherever it lies clear of a table point; it spares a
  // division on the way to every water content and capacity.
  constexpr double perStep = 1 / SegStep;
  const double fast = lnP * perStep;
  if (fast >= 0 && fast < NumSeg - 1) {
    const int k = static_cast<int>(fast);
    const double part = fast - k;
    if (part > 1e-9 && part < 1 - 1e-9) return k;
  }
  const double q = lnP / SegStep;
  return q < NumSeg - 1 ? static_cast<int>(q) : NumSeg - 1;
}

// The tables' relative water content and its slope (1/cm) at suction psi = exp(lnP) (cm).
double TSoil::SegmentRelative(int b, int J, double lnP) const {
  const int k = SegmentIndex(lnP);
  const auto& w = WSeg[b];
  const double S = ((LnPSeg[k + 1] - lnP) * w[k] + (lnP - LnPSeg[k]) * w[k + 1]) / SegStep;
  return RF[J] == 1 ? S / Wsat[J] : S;
}

double TSoil::SegmentCapacity(int b, int J, double lnP, double psi) const {
  const double dS = Slope[b][SegmentIndex(lnP)] / psi;
  return RF[J] == 1 ? dS / Wsat[J] : dS;
}

double TSoil::Water_Content(double P, double T, double WSAT_, double ZETA, double WR_, int J,
                            bool DRYING) {
  if (Segments && !Prepared[J]) PrepareSegments(J, ZETA);
  const double h = Mode == 2 ? P : P * (1 + 0.0068 * (T - Tref[J]));
  if (h >= 0) return h * CWsat + WSAT_;
  const int b = DRYING ? J : -J;
  // Between 1 cm of suction and saturation the relative content runs straight from the
  // curve's value at 1 cm to 1: continuous and rising with the head, and of the same scaled
  // form as the curve, so that a scanning curve through a wet node passes through it. From
  // 0 cm on the content grows by CWsat per cm.
  if (h >= -1) {
    const double atOneCm = Segments ? SegmentRelative(b, J, 0.0) : Relative(1.0, J, b, ZETA);
    const double S = 1 + h * (1 - atOneCm);
    return DRYING ? Wr[J] + (WSAT_ - Wr[J]) * S : WR_ + (Wsat[J] - WR_) * S;
  }
  const double psi = -h;
  const double S = Segments ? SegmentRelative(b, J, std::log(psi)) : Relative(psi, J, b, ZETA);
  return DRYING ? Wr[J] + (WSAT_ - Wr[J]) * S : WR_ + (Wsat[J] - WR_) * S;
}

double TSoil::Water_Capacity(double P, double T, double WSAT_, double ZETA, double WR_, int J,
                             bool DRYING) {
  if (Segments && !Prepared[J]) PrepareSegments(J, ZETA);
  const double fT = Mode == 2 ? 1.0 : 1 + 0.0068 * (T - Tref[J]);
  const double h = P * fT;
  if (h >= 0) return CWsat * fT;
  const int b = DRYING ? J : -J;
  if (h >= -1) {  // the straight wet end of Water_Content
    const double atOneCm = Segments ? SegmentRelative(b, J, 0.0) : Relative(1.0, J, b, ZETA);
    const double dS = 1 - atOneCm;
    return (DRYING ? (WSAT_ - Wr[J]) * dS : (Wsat[J] - WR_) * dS) * fT;
  }
  const double psi = -h;
  const double dS =
      Segments ? SegmentCapacity(b, J, std::log(psi), psi) : RelativeCapacity(psi, J, b, ZETA);
  const double C = DRYING ? (WSAT_ - Wr[J]) * dS : (Wsat[J] - WR_) * dS;
  return C * fT;
}

void TSoil::Retention(double P, double T, double WSAT_, double ZETA, double WR_, int J,
                      bool DRYING, double& content, double& capacity) {
  if (Segments && !Prepared[J]) PrepareSegments(J, ZETA);
  const double fT = Mode == 2 ? 1.0 : 1 + 0.0068 * (T - Tref[J]);
  const double h = P * fT;  // P itself when fT is 1
  if (!Segments || h >= -1) {
    content = Water_Content(P, T, WSAT_, ZETA, WR_, J, DRYING);
    capacity = Water_Capacity(P, T, WSAT_, ZETA, WR_, J, DRYING);
    return;
  }
  const int b = DRYING ? J : -J;
  const double psi = -h;
  const double lnP = std::log(psi);
  const double S = SegmentRelative(b, J, lnP), dS = SegmentCapacity(b, J, lnP, psi);
  content = DRYING ? Wr[J] + (WSAT_ - Wr[J]) * S : WR_ + (Wsat[J] - WR_) * S;
  capacity = (DRYING ? (WSAT_ - Wr[J]) * dS : (Wsat[J] - WR_) * dS) * fT;
}

double TSoil::Pressure_Head(double W, double T, double WSAT_, double ZETA, double WR_, int J,
                            bool DRYING) {
  double A = 16.11809565095832;   // ln 10^7
  double B = -2.302585092994046;  // ln 0.1
  const double accuracy = 1e-8;
  double FA = W - Water_Content(-std::exp(A), T, WSAT_, ZETA, WR_, J, DRYING);
  if (FA <= 0) return -1000000.0;
  const int N = static_cast<int>(std::log2(std::fabs(B - A) / accuracy));  // 30 halvings
  double C = 0;
  for (int i = 0; i < N; ++i) {
    C = (A + B) / 2;
    const double FC = W - Water_Content(-std::exp(C), T, WSAT_, ZETA, WR_, J, DRYING);
    if (FC == 0) break;  // an exact hit: going on would walk the search to the wet end
    if (FC * FA >= 0) {
      A = C;
      FA = FC;
    } else {
      B = C;
    }
  }
  return -std::exp(C);
}

double TSoil::HydraulicConductivity(double W, double T, int J) const {
  double K = IsothermalConductivity(W, J);
  if (Mode != 2) K *= ConductivityTemperatureFunction(Tref[J]) / ConductivityTemperatureFunction(T);
  return K;
}

double TSoil::ConductivityTemperatureFactor(double T, int J) const {
  return ConductivityTemperatureFunction(Tref[J]) / ConductivityTemperatureFunction(T);
}

double TSoil::IsothermalConductivity(double W, int J) const {
  const double th = std::min(W, Wsat[J]);
  if (th <= 0.008) return 0;
  const double Ks = Ksat[J], a = Ak[J], b = Bk[J], c = Ck[J], ths = Wsat[J];
  double K = 0;
  switch (KF[J]) {
    case 1:
      K = Ks * std::pow(th / ths, a * th * th + b * th + c);
      break;
    case 2: {
      // Undefined where theta/thetas + b <= 0: no conductivity there.
      const double x = th / ths + b;
      K = x > 0 ? Ks * std::exp(a * (1 / (1 + b) - 1 / x)) : 0;
      break;
    }
    case 3: {
      const double Se = (th - Wr[J]) / (ths - Wr[J]);
      if (Se > 1)
        K = Ks;
      else if (Se < 0)
        K = 0;  // below the residual water content
      else {
        const double t = 1 - std::pow(1 - std::pow(Se, 1 / b), b);
        K = Ks * std::pow(Se, a) * t * t;
      }
      break;
    }
    case 4:
      K = Ks * std::exp(-a * std::pow(1 - std::pow(th / ths, b), c));
      break;
    default:
      return 0;
  }
  return K * T_unit;
}

void TSoil::IsothermalConductivities(int count, const double* W, const int* J,
                                     double* K) const {
  std::array<int, MaxBatch> vg;  // entries that need the three van Genuchten-Mualem powers
  std::array<double, MaxBatch> se, x, y, a, sa;
  int m = 0;
  for (int j = 0; j < count; ++j) {
    const int l = J[j];
    const double th = std::min(W[j], Wsat[l]);
    const double Se = (th - Wr[l]) / (Wsat[l] - Wr[l]);
    // Everything but the powered branch of model 3 (and the batch's overflow) in one go.
    if (KF[l] != 3 || th <= 0.008 || Se > 1 || Se < 0 || m == MaxBatch) {
      K[j] = IsothermalConductivity(W[j], l);
      continue;
    }
    vg[m] = j;
    se[m++] = Se;
  }
  if (m == 0) return;
  PerLayer inverseBk;
  for (int l = PerLayer::lo; l <= PerLayer::hi; ++l) inverseBk[l] = 1 / Bk[l];
  // K = Ks Se^a (1 - (1 - Se^(1/b))^b)^2, one stage at a time over all entries; both powers
  // of Se share its logarithm.
  for (int q = 0; q < m; ++q) {
    y[q] = inverseBk[J[vg[q]]];
    a[q] = Ak[J[vg[q]]];
  }
  PowEachTwice(m, se.data(), y.data(), a.data(), x.data(), sa.data());
  for (int q = 0; q < m; ++q) {
    x[q] = 1 - x[q];
    y[q] = Bk[J[vg[q]]];
  }
  PowEach(m, x.data(), y.data(), x.data());
  for (int q = 0; q < m; ++q) {
    const int l = J[vg[q]];
    const double t = 1 - x[q];
    const double k = Ksat[l] * sa[q] * t * t;
    K[vg[q]] = k * T_unit;
  }
}

double TSoil::Water_Content_at_given_K(double K, int J) const {
  double A = 0.01, B = Wsat[J], C = 0;
  const double accuracy = 0.001;
  const double lnK = std::log(K);
  double FA = lnK - std::log(HydraulicConductivity(A, Tref[J], J));
  const double n = std::floor(std::log2(std::fabs(B - A) / accuracy));
  for (int i = 0; i < n; ++i) {
    C = (A + B) / 2;
    const double FC = lnK - std::log(HydraulicConductivity(C, Tref[J], J));
    if (FC == 0) break;  // exact hit, as in Pressure_Head
    if (FC * FA >= 0) {
      A = C;
      FA = FC;
    } else {
      B = C;
    }
  }
  return C;
}

}  // namespace tavro
