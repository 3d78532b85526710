/*
 * These tests check DetermineSpaceIncrements, which fills a case's thicknesses DZ, depths Z and
 * layer indices L, and a SpatialGrid's cell count N, centres Z_C, observation nodes NcTime and
 * NCAlb. Column builds a bare case from only a depth and the top and bottom thicknesses, and
 * SumOfCells adds DZ over cells 1 to N. The tests check that cells add up to the depth and grade
 * monotonically, and that layers, observation depths and the albedo depth fall on the expected
 * nodes. They also check that impossible grids are refused before anything is written to the case
 * or the grid.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "engine/Grid.h"

using namespace tavro;

namespace {

std::unique_ptr<Case> Column(double depth, double top, double bottom) {
  auto c = std::make_unique<Case>();
  c->Z_LB = depth;
  c->Z[1] = top;
  c->DZ_bot = bottom;
  return c;
}

double SumOfCells(const Case& c, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i) s += c.DZ[i];
  return s;
}

}  // namespace

TEST(GridTest, CellsAddUpToTheColumn) {
  // Where cells is given the count is exact: 100 / 1 gives 100 cells, and 9 / 0.3 gives 30.
  const struct {
    double depth, top, bottom;
    int cells;  // 0: not checked
  } cases[] = {{100, 1, 1, 100}, {100, 0.5, 2, 0}, {100, 2, 0.5, 0},
               {30, 0.1, 1, 0},  {250, 0.5, 5, 0}, {9, 0.3, 0.3, 30}};
  for (const auto& k : cases) {
    auto c = Column(k.depth, k.top, k.bottom);
    SpatialGrid g;
    DetermineSpaceIncrements(*c, g, 0);
    if (k.cells) EXPECT_EQ(g.N, k.cells);
    // The sum is allowed a relative error of 1e-5 of the depth, while the bottom cell must equal
    // DZ_bot exactly.
    EXPECT_NEAR(SumOfCells(*c, g.N), k.depth, 1e-5 * k.depth) << k.depth << " " << k.top;
    EXPECT_NEAR(c->DZ[1], k.top, 1e-6 * k.top);
    EXPECT_EQ(c->DZ[g.N], k.bottom);
    // Z has one entry past the last cell, which ends at the bottom face.
    EXPECT_EQ(c->Z[g.N + 1], c->Z[g.N] + c->DZ[g.N]);
    for (int i = 2; i <= g.N; ++i) {
      // Thicknesses change monotonically from top to bottom.
      if (k.bottom > k.top) EXPECT_GE(c->DZ[i], c->DZ[i - 1] - 1e-9);
      if (k.bottom < k.top) EXPECT_LE(c->DZ[i], c->DZ[i - 1] + 1e-9);
      // Each centre is the midpoint of Z[i-1] and Z[i].
      EXPECT_DOUBLE_EQ(g.Z_C[i], (c->Z[i] + c->Z[i - 1]) / 2);
    }
  }
}

// The column has twenty 1 cm cells in two layers. L[0] and L[21] must also carry the layer of
// their neighbour, and the last border is set to the column depth of 20. The depth 0 maps to node
// 1, and an albedo depth of 2.5 cm gives NCAlb 3.
TEST(GridTest, LayersObservationNodesAndAlbedoDepth) {
  auto c = Column(20, 1, 1);
  c->NumLayer = 2;
  c->Z_border[1] = 10;  // exactly on a face: the cell above belongs to the upper layer
  c->NumObs = 3;
  c->Z_obs[1] = 10.5;  // exactly on a node centre: the next deeper node stands for it
  c->Z_obs[2] = 0;
  c->Z_obs[3] = 500;   // below the column: the bottom node
  SpatialGrid g;
  DetermineSpaceIncrements(*c, g, 2.5);
  EXPECT_EQ(c->L[10], 1);
  EXPECT_EQ(c->L[11], 2);
  EXPECT_EQ(c->L[0], 1);
  EXPECT_EQ(c->L[20], 2);
  EXPECT_EQ(c->L[21], 2);
  EXPECT_EQ(c->Z_border[2], 20);
  EXPECT_EQ(g.NcTime[1], 12);
  EXPECT_EQ(g.NcTime[2], 1);
  EXPECT_EQ(g.NcTime[3], 20);
  EXPECT_EQ(g.NCAlb, 3);
}

// Each case must throw EngineError whose text contains the given phrase. For example, 1000 cm of 1
// cm cells needs 1000 cells, over the 500 limit. In the last case, 6 + 5 = 11 cm is thicker than
// the 10 cm column.
TEST(GridTest, RefusesGridsItCannotHold) {
  const struct {
    double depth, top, bottom;
    const char* says;
  } cases[] = {{1000, 1, 1, "more than 500"},
               {100, 0.05, 0.1, "more than 500"},
               {1, 2, 0.5, "deeper than either"},
               {2, 1, 2, "deeper than either"},
               {100, 0, 1, "must be positive"},
               {10, 6, 5, "fewer than two"}};
  for (const auto& k : cases) {
    auto c = Column(k.depth, k.top, k.bottom);
    // 123 is a marker. Z[2] and N must keep their values, showing the refusal comes before any
    // write.
    c->Z[2] = 123;
    SpatialGrid g;
    try {
      DetermineSpaceIncrements(*c, g, 0);
      ADD_FAILURE() << "accepted " << k.depth << " " << k.top << " " << k.bottom;
    } catch (const EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(c->Z[2], 123) << "nothing is written before the refusal";
    EXPECT_EQ(g.N, 0);
  }
}
