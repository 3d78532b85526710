// Bisection used by the grid builder and by the parameter scaling of the water solver.
#pragma once

#include <cmath>

namespace tavro {

// Bisects f on [x1, x2] in ceil(log2(|x2 - x1| / tol)) halvings and returns the last
// midpoint (0 when no halving is needed). f need not change sign: the search then
// walks to one end, as callers expect.
template <class F>
double FindRoot(double x1, double x2, double tol, F&& f) {
  double f1 = f(x1);
  const int m = static_cast<int>(std::ceil(std::log(std::fabs(x2 - x1) / tol) / std::log(2.0)));
  double mid = 0;
  for (int k = 0; k < m; ++k) {
    mid = (x1 + x2) / 2;
    const double fm = f(mid);
    if (fm * f1 < 0) {
      x2 = mid;
    } else {
      x1 = mid;
      f1 = fm;
    }
  }
  return mid;
}

}  // namespace tavro
