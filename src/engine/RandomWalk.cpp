// Solute as particles of fixed mass (MPP, mg/cm2) moved by a random advective-dispersive
// displacement and by diffusion; particles crystallise and dissolve at the surface node.
#include <algorithm>
#include <cmath>

#include "engine/Simulator.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {
// Upper limit of the surface node's concentration in solution; crystals form above it and dissolve
// again below it.
constexpr double SurfaceSolubility = 310;  // mg/cm3
constexpr int MaxPlacementDraws = 100000;
}  // namespace

// rng_ is seeded in Simulate from the run options, so one seed repeats a run's draws.
double TSimulator::Uniform() { return std::generate_canonical<double, 53>(rng_); }

// Particles are 1-based: the count is raised before writing, so index 0 stays unused and the limit
// is checked before anything is written.
void TSimulator::AddParticle(double z, int node) {
  if (NumP >= MaxParticles)
    throw EngineError("More than " + std::to_string(MaxParticles) +
                      " solute particles are needed; raise the mass simulated by a particle "
                      "(now " + FloatToStr(c_.MPP) + " mg/cm2).");
  ++NumP;
  ZP[NumP] = z;
  NCP[NumP] = node;
}

// Only whole particles count: 2.7 mg/cm2 with MPP 1 gives 2, and a zero or negative mass gives 0.
// The negated test also refuses a NaN count.
long TSimulator::ParticleCount(double mass) const {
  // Counted in double first: a tiny particle mass gives counts beyond any integer.
  const double k = std::trunc(mass / c_.MPP);
  if (!(k <= MaxParticles - NumP))
    throw EngineError(FloatToStr(k) + " more solute particles are needed, more than the " +
                      std::to_string(MaxParticles) + " a run can hold; raise the mass simulated "
                      "by a particle (now " + FloatToStr(c_.MPP) + " mg/cm2).");
  return k > 0 ? static_cast<long>(k) : 0;
}

void TSimulator::PlaceInitialParticles() {
  if (!(c_.MPP > 0))
    throw EngineError("The random-walk model needs a positive mass simulated by a particle.");
  NumP = 0;
  // All initial particles are counted before any is placed, so an oversized start is refused
  // before a particle is added.
  double total = std::trunc(Crystal / c_.MPP);
  for (int i = 1; i <= N; ++i) total += std::trunc(c_.DZ[i] * M[i] / c_.MPP);
  if (!(total <= MaxParticles))
    throw EngineError("The initial solute needs " + FloatToStr(total) + " particles, more than " +
                      std::to_string(MaxParticles) + "; raise the mass simulated by a particle "
                      "(now " + FloatToStr(c_.MPP) + " mg/cm2).");
  const long crystals = ParticleCount(Crystal);
  // Crystals are particles at depth -1 in node 1; the walk skips them, and the surface balance
  // finds them by that depth.
  for (long k = 0; k < crystals; ++k) AddParticle(-1, 1);
  for (int i = 1; i <= N; ++i) {
    const long k = ParticleCount(c_.DZ[i] * M[i]);
    for (long j = 0; j < k; ++j) AddParticle(c_.Z[i - 1] + Uniform() * c_.DZ[i], i);
  }
}

// The density is piecewise linear: Y0 at 0, YM at `mean` and 0 at XMax, with a total area of 1.
// Mean 1 and dispersivity 0.5 give XMax 4.5, YM ≈ 0.198 and Y0 ≈ 1.111.
void TSimulator::SetDisplacementShape(int i, double mean, double dispersivity) {
  Mean_[i] = mean;
  XMax[i] = 1.5 * mean + 6 * dispersivity;
  YM[i] = 4 * mean / (XMax[i] * XMax[i]);
  Y0[i] = (2 * XMax[i] - 4 * mean) / (XMax[i] * mean);
}

double TSimulator::GetOneStepDisp(int i) {
  if (!(Mean_[i] > 0)) return 0;  // no flow: no advective displacement
  const double u = Uniform();
  // u counts probability from the far end. Below the tail mass YM(XMax−mean)/2, the last line
  // inverts the falling part; otherwise the quadratic of the area over 0..mean is solved.
  if (u >= YM[i] * (XMax[i] - Mean_[i]) / 2) {
    double d = Y0[i] * Y0[i] - (u - 1) * 2 * (YM[i] - Y0[i]) / Mean_[i];
    if (d < 0.0001) {
      if (DegenerateDraws++ == 0) host_.message("!");
      d = std::max(d, 0.0);
    }
    return Sign[i] * Mean_[i] * (std::sqrt(d) - Y0[i]) / (YM[i] - Y0[i]);
  }
  return Sign[i] * (XMax[i] - std::sqrt(2 * (XMax[i] - Mean_[i]) * u / YM[i]));
}

// Depths above Z[1] give 1 and depths below Z[N] give N. With faces 0, 1, 3, 6, z = 2 gives node
// 2.
int TSimulator::NodeOfDepth(double z) const {
  // The cell whose faces enclose z: Z[i-1] < z <= Z[i].
  int lo = 1, hi = N;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (c_.Z[mid] < z) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void TSimulator::RandomWalkStepLength() {
  DT_CRWM_Next = 2 * soil_.Dispersivity[1] / VMax;
  if (c_.Water && 86400 / c_.T_end * VMax > 1000) DT_CRWM_Next /= 20;
  const double next = (c_.Counter + 1) * c_.Int_rec;
  if (Time_CRWM + DT_CRWM_Next > next) DT_CRWM_Next = next - Time_ - 0.001;
}

void TSimulator::SoluteRandomWalk() {
  const int n = N;
  const double zlb = c_.Z_LB;
  DM[n + 1] = DM[n];
  for (int i = 1; i <= n; ++i) {
    Sign[i] = V[i] >= 0 ? 1 : -1;
    SetDisplacementShape(i, std::fabs(V[i]) * DT_CRWM, soil_.Dispersivity[c_.L[i]]);
  }

  // Particles that pass Z_LB mirror back when the bottom flux is under 0.5 per day or QL there is
  // negative; otherwise they stay outside and stop moving.
  const bool reflect = std::fabs(86400.0 / c_.T_unit * V[n]) < 0.5 || QL[n] < 0;
  for (int p = 1; p <= NumP; ++p) {
    double& z = ZP[p];
    if (!(z > 0 && z < zlb)) continue;
    const int node = NCP[p];
    const double delta = GetOneStepDisp(node);
    if (!c_.Water) {
      z += delta;
      continue;
    }
    // r has mean 0 and variance 1/3, so each of the 50 substeps adds variance 2·DI·DT_CRWM/50, and
    // together they add 2·DI·DT_CRWM.
    const double diffusion = std::sqrt(6 * DI[node] * DT_CRWM / 50);
    for (int k = 0; k < 50; ++k) {
      const double r = -2 + Uniform() + Uniform() + Uniform() + Uniform();
      z += delta / 50 + diffusion * r;
      if (z <= 0) z = 0.01;
      if (z > zlb && reflect) z = 2 * zlb - z;
    }
  }

  // Bottom inflow is positive when QL[n] is negative; particles are made only after it passes one
  // particle mass.
  Integler_LB += -c_.C_bot * QL[n] * DT_CRWM;
  if (Integler_LB > c_.MPP) {
    Sign[n] = V[n] >= 0 ? 1 : -1;
    SetDisplacementShape(n, std::fabs((VNBefore + V[n]) / 2) * DT_CRWM,
                         soil_.Dispersivity[c_.NumLayer]);
    VNBefore = V[n];
    const long k = ParticleCount(-c_.C_bot * QL[n] * DT_CRWM);
    for (long j = 0; j < k; ++j) {
      // The particle is redrawn until it lands inside; after MaxPlacementDraws misses it is put
      // just above Z_LB.
      double z = zlb, delta = 0;
      for (int t = 0; t < MaxPlacementDraws && !(z + delta < zlb - 1e-6); ++t) {
        z = zlb + Uniform() * XMax[n];
        delta = GetOneStepDisp(n);
      }
      AddParticle(std::min(z + delta, zlb - 1e-6), n);
    }
    Integler_LB -= static_cast<double>(k) * c_.MPP;
  }

  Integler_UB += QL[0] * c_.C_irg * DT_CRWM;
  if (Integler_UB > c_.MPP) {
    Sign[1] = V[1] >= 0 ? 1 : -1;
    SetDisplacementShape(1, std::fabs((V1Before + V[1]) / 2) * DT_CRWM, soil_.Dispersivity[1]);
    V1Before = V[1];
    const long k = ParticleCount(QL[0] * c_.C_irg * DT_CRWM);
    for (long j = 0; j < k; ++j) {
      double z = 0, delta = 0;
      for (int t = 0; t < MaxPlacementDraws && !(z + delta > 1e-6); ++t) {
        z = -Uniform() * XMax[1];
        delta = GetOneStepDisp(1);
      }
      AddParticle(std::max(z + delta, 1e-6), 1);
    }
    Integler_UB -= static_cast<double>(k) * c_.MPP;
  }

  // Each particle inside 0..Z_LB adds MPP/DZ to its node; crystals and escaped particles add
  // nothing.
  for (int i = 1; i <= n; ++i) M[i] = 0;
  for (int p = 1; p <= NumP; ++p) {
    const double z = ZP[p];
    if (!(z >= 0 && z <= zlb)) continue;
    const int node = NodeOfDepth(z);
    NCP[p] = node;
    M[node] += c_.MPP / c_.DZ[node];
  }
  for (int i = 1; i <= n; ++i) C[i] = M[i] / W[i];

  // The surface node holds at most its solubility in solution; when too few particles
  // remain in it, the scan simply ends and the node stays above it.
  const double unit = c_.MPP / c_.DZ[1];
  // With DZ[1] 1, MPP 0.1, W[1] 0.2 and M[1] 70, C is 350. So 80 particles crystallise, M[1] falls
  // to 62 and Crystal rises by 8.
  if (C[1] > SurfaceSolubility) {
    for (int p = 1; p <= NumP && M[1] / W[1] > SurfaceSolubility; ++p) {
      double& z = ZP[p];
      if (NCP[p] == 1 && z > 0) {
        z = -1;
        M[1] -= unit;
        Crystal += c_.MPP;
      }
    }
  } else if (Crystal > 0) {
    // Crystals return to depth 0.01 one by one until solubility is reached or none is left.
    for (int p = 1; p <= NumP && M[1] / W[1] < SurfaceSolubility && Crystal > 0; ++p) {
      double& z = ZP[p];
      if (z == -1) {
        z = 0.01;
        NCP[p] = 1;
        M[1] += unit;
        Crystal -= c_.MPP;
      }
    }
  }
  C[1] = M[1] / W[1];

  if (!c_.Water) RandomWalkStepLength();
}

}  // namespace tavro
