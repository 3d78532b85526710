// Independent reference solution of the infiltration test of Celia, Bouloutas and Zarba
// (1990, Water Resour. Res. 26(7), 1483-1496), written apart from the TAVRO_1D engine so that
// the engine is compared with something it shares no code with.
//
// Mixed-form Richards equation, the modified Picard iteration of Celia et al. (1990),
// node-centred finite differences on a uniform grid, arithmetic-mean interblock conductivity,
// Dirichlet heads at both ends, fully implicit steps of fixed length. Closed-form van
// Genuchten-Mualem functions (no tables). Prints, for the grid and step given, the water added
// to the column and the depth of the wetting front after 24 h.
//
// Built with the benchmarks (-DTAVRO_BUILD_BENCH=ON) or alone with
//   g++ -O2 -std=c++20 -o celia_reference celia_reference.cpp
// and run once per grid: celia_reference DZ_CM DT_S. The numbers stored in
// data/Verification/Celia.ref come from the runs listed there.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double ThetaR = 0.102, ThetaS = 0.368, Alpha = 0.0335, N = 2.0, M = 1 - 1 / N;
constexpr double Ks = 0.00922;  // cm/s
constexpr double Length = 100, HInit = -1000, HTop = -75, HBottom = -1000, TEnd = 86400;

double Se(double h) { return h >= 0 ? 1 : std::pow(1 + std::pow(-Alpha * h, N), -M); }
double Theta(double h) { return ThetaR + (ThetaS - ThetaR) * Se(h); }
double Capacity(double h) {
  if (h >= 0) return 0;
  const double x = std::pow(-Alpha * h, N);
  return (ThetaS - ThetaR) * M * N * Alpha * std::pow(-Alpha * h, N - 1) * std::pow(1 + x, -M - 1);
}
double Conductivity(double h) {
  const double s = Se(h);
  const double t = 1 - std::pow(1 - std::pow(s, 1 / M), M);
  return Ks * std::sqrt(s) * t * t;
}

// Thomas algorithm on rows 1..n-1 (a sub-, b main, c super-diagonal, d right-hand side).
void Solve(std::vector<double>& a, std::vector<double>& b, std::vector<double>& c,
           std::vector<double>& d, std::vector<double>& x, int first, int last) {
  for (int i = first + 1; i <= last; ++i) {
    const double f = a[i] / b[i - 1];
    b[i] -= f * c[i - 1];
    d[i] -= f * d[i - 1];
  }
  x[last] = d[last] / b[last];
  for (int i = last - 1; i >= first; --i) x[i] = (d[i] - c[i] * x[i + 1]) / b[i];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DZ_CM DT_S\n", argv[0]);
    return 2;
  }
  const double dz = std::atof(argv[1]), dt = std::atof(argv[2]);
  const int n = static_cast<int>(std::lround(Length / dz));  // nodes 0..n
  std::vector<double> h(n + 1, HInit), hOld, thOld(n + 1), k(n + 1), hm(n + 1);
  std::vector<double> a(n + 1), b(n + 1), c(n + 1), d(n + 1), x(n + 1);
  h[0] = HTop;
  h[n] = HBottom;
  long steps = 0, iterations = 0, unconverged = 0;
  const long nSteps = std::lround(TEnd / dt);
  for (long s = 0; s < nSteps; ++s) {
    hOld = h;
    for (int i = 0; i <= n; ++i) thOld[i] = Theta(hOld[i]);
    hm = h;
    bool converged = false;
    for (int it = 0; it < 200 && !converged; ++it) {
      ++iterations;
      for (int i = 0; i <= n; ++i) k[i] = Conductivity(hm[i]);
      for (int i = 1; i < n; ++i) {
        const double kUp = 0.5 * (k[i - 1] + k[i]), kDown = 0.5 * (k[i] + k[i + 1]);
        const double cap = Capacity(hm[i]);
        a[i] = -kUp / (dz * dz);
        c[i] = -kDown / (dz * dz);
        b[i] = cap / dt + (kUp + kDown) / (dz * dz);
        d[i] = cap / dt * hm[i] - (Theta(hm[i]) - thOld[i]) / dt + (kUp - kDown) / dz;
      }
      d[1] -= a[1] * h[0];
      d[n - 1] -= c[n - 1] * h[n];
      Solve(a, b, c, d, x, 1, n - 1);
      double change = 0;
      for (int i = 1; i < n; ++i) {
        change = std::max(change, std::fabs(x[i] - hm[i]));
        hm[i] = x[i];
      }
      converged = change < 1e-7;  // cm
    }
    unconverged += !converged;
    h = hm;
    ++steps;
  }
  // Water added to the column: trapezoidal integral of theta - theta_init.
  const double thInit = Theta(HInit);
  double added = 0;
  for (int i = 0; i < n; ++i) added += 0.5 * (Theta(h[i]) + Theta(h[i + 1]) - 2 * thInit) * dz;
  // Wetting front: where theta falls through the mean of the top and initial contents.
  const double thMid = 0.5 * (Theta(HTop) + thInit);
  double front = 0;
  for (int i = 0; i < n; ++i) {
    const double t0 = Theta(h[i]), t1 = Theta(h[i + 1]);
    if (t0 >= thMid && t1 < thMid) {
      front = (i + (t0 - thMid) / (t0 - t1)) * dz;
      break;
    }
  }
  std::printf("dz %.4g cm, dt %.4g s: steps %ld (%ld not converged), iterations %ld, "
              "water added %.6f cm, front %.4f cm, theta_mid %.6f\n",
              dz, dt, steps, unconverged, iterations, added, front, thMid);
  return 0;
}
