// The finite-volume grid of the column: cell thicknesses grow (or shrink) geometrically
// from the first thickness at the surface to the bottom thickness.
#pragma once

#include <stdexcept>
#include <string>

#include "case/Case.h"
#include "core/OffsetArray.h"

namespace tavro {

constexpr int MaxNode = 801;

// A case that cannot be run as it stands; the message says what to change.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SpatialGrid {
  int N = 0;                                // number of cells
  OffsetArray<double, 0, MaxNode> Z_C;      // node (cell centre) depths, cm
  OffsetArray<int, 1, MaxObs> NcTime;       // node standing for each observation point
  int NCAlb = 0;                            // faces above the albedo depth
  double Com_ratio = 0;                     // common ratio of the increments
};

// Residual of the drifting geometric series with n cells and drift x: the column depth
// minus the sum of the cell thicknesses. Leaves the ratio used in `comRatio`.
double GetResidual(const Case& c, double x, int n, double& comRatio);

// Builds the grid into c.Z, c.DZ, c.L, c.Z_border[NumLayer] and `g`. `thickAlb` is the
// albedo thickness of layer 1 (cm). Throws EngineError, before anything is written, when
// the inputs give no grid of 1..500 cells.
void DetermineSpaceIncrements(Case& c, SpatialGrid& g, double thickAlb);

}  // namespace tavro
