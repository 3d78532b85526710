/*
 * Builds the finite-volume grid of the column and fills the case's depth, thickness and layer
 * arrays and the SpatialGrid. DetermineSpaceIncrements first has CountCells turn the thickness
 * ratio into a cell count, so that bad inputs throw EngineError before anything in `c` or `g` is
 * written. When the ratio is not 1, a root search on GetResidual tunes a drift x. The thicknesses
 * z1 (r + i x)^(i-1) then add up to the column depth, and each evaluation leaves its ratio in
 * g.Com_ratio. Depths, centres, ghost cells, layers, observation nodes and the albedo face follow
 * from the thicknesses.
 */
#include "engine/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/RootFinder.h"
#include "util/NumberFormat.h"

namespace tavro {

double GetResidual(const Case& c, double x, int n, double& comRatio) {
  const double z1 = c.Z[1];
  // Choosing the ratio this way makes the last term, z1 (comRatio + n x)^(n-1), equal DZ_bot for
  // any x; with x = 0 the series is plain geometric. It needs n >= 2.
  comRatio = std::pow(c.DZ_bot / z1, 1.0 / (n - 1)) - n * x;
  double sum = 0;
  for (int i = 1; i <= n; ++i) sum += z1 * std::pow(comRatio + i * x, i - 1);
  return c.Z_LB - sum;
}

namespace {

[[noreturn]] void Refuse(const Case& c, const std::string& why) {
  throw EngineError("The grid cannot be built: " + why + " (depth of lower boundary " +
                    FloatToStr(c.Z_LB) + " cm, space increment at the top " + FloatToStr(c.Z[1]) +
                    " cm, at the bottom " + FloatToStr(c.DZ_bot) + " cm).");
}

// Number of cells before anything is written, so that a bad grid is refused cleanly.
int CountCells(const Case& c, double ratio) {
  const double z1 = c.Z[1];
  if (!(z1 > 0) || !(c.DZ_bot > 0) || !(c.Z_LB > 0))
    Refuse(c, "the depth and both space increments must be positive");
  if (!std::isfinite(ratio) || ratio <= 0)
    Refuse(c, "the column must be deeper than either space increment");
  // A geometric sum z1 (r^n - 1) / (r - 1) = Z_LB gives n. For example z1 = 1, DZ_bot = 8 and Z_LB
  // = 15 give r = 14 / 7 = 2 and n = log 16 / log 2 = 4 (1 + 2 + 4 + 8 = 15). The 1e-5 keeps
  // values just under an integer from truncating one cell short.
  double n;
  if (ratio == 1)
    n = std::trunc(c.Z_LB / z1 + 1e-5);
  else
    n = std::trunc(std::log(1 + (ratio - 1) * c.Z_LB / z1) / std::log(ratio) + 1e-5);
  // A non-uniform grid needs two cells because GetResidual divides by n - 1.
  if (!(n >= 1) || (ratio != 1 && n < 2))
    Refuse(c, "it would have fewer than two cells");
  if (n > MaxCells)
    Refuse(c, "it would have " + FloatToStr(n) + " cells, more than " +
                  std::to_string(MaxCells) + "; use larger space increments");
  return static_cast<int>(n);
}

}  // namespace

void DetermineSpaceIncrements(Case& c, SpatialGrid& g, double thickAlb) {
  const int numLayer = std::clamp<int>(c.NumLayer, 1, MaxLayer);
  const double z1 = c.Z[1];
  // This is the ratio of a geometric series that starts at z1, ends at DZ_bot and sums to Z_LB.
  const double ratio = (c.Z_LB - z1) / (c.Z_LB - c.DZ_bot);
  const int n = CountCells(c, ratio);

  c.Z_border[numLayer] = c.Z_LB;
  g.Com_ratio = ratio;
  g.N = n;
  c.Z[0] = 0;
  if (ratio == 1) {
    for (int i = 1; i <= n; ++i) c.DZ[i] = z1;
  } else {
    const double delta = FindRoot(-0.01, 0.01, 1e-8,
                                  [&](double x) { return GetResidual(c, x, n, g.Com_ratio); });
    for (int i = 1; i < n; ++i) c.DZ[i] = z1 * std::pow(g.Com_ratio + i * delta, i - 1);
    c.DZ[n] = c.DZ_bot;  // the base of the last cell makes it the bottom thickness
  }
  for (int i = 1; i <= n; ++i) {
    c.Z[i] = c.Z[i - 1] + c.DZ[i];
    g.Z_C[i] = (c.Z[i] + c.Z[i - 1]) / 2;
  }
  g.Z_C[0] = 0;
  // A ghost cell below the boundary has the bottom thickness, for the n + 1 terms of the solvers.
  c.Z[n + 1] = c.Z[n] + c.DZ[n];
  c.DZ[n + 1] = c.DZ[n];
  g.Z_C[n + 1] = (c.Z[n] + c.Z[n + 1]) / 2;

  for (int i = 1; i <= n - 1; ++i) {
    int k = 1;
    while (k < numLayer && c.Z[i] > c.Z_border[k] + 1e-6) ++k;
    c.L[i] = static_cast<std::int8_t>(k);
  }
  if (n == 1) c.L[1] = 1;
  c.L[0] = c.L[1];
  c.L[n] = n > 1 ? c.L[n - 1] : c.L[1];
  c.L[n + 1] = c.L[n];
  c.DZ[0] = c.DZ[1];
  // Z[-1] is read as Z[i - 1] for i = 0 in the heat face conductances.
  c.Z[-1] = 0;

  for (int k = 1; k <= std::clamp<int>(c.NumObs, 0, MaxObs); ++k) {
    int j = 0;
    while (j < n && !(g.Z_C[j] > c.Z_obs[k])) ++j;
    g.NcTime[k] = j;
  }
  int j = 0;
  while (j < n && !(c.Z[j] >= thickAlb)) ++j;
  g.NCAlb = j;
}

}  // namespace tavro
