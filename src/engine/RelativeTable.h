// A layer property tabulated at relative water contents s = j/20 (j = 0..20): built on first
// use in a run and interpolated linearly; s >= 1 lies beyond the table and takes the formula.
#pragma once

namespace tavro {

struct RelativeTable {
  double seg[21] = {};
  bool prepared = false;

  template <class Formula>
  double At(double s, Formula&& formula) {
    if (s >= 1) return formula(s);
    if (!prepared) {
      for (int j = 0; j <= 20; ++j) seg[j] = formula(j / 20.0);
      prepared = true;
    }
    const int j = static_cast<int>(20 * s);
    return ((s - 0.05 * j) * seg[j + 1] + (0.05 * (j + 1) - s) * seg[j]) / 0.05;
  }
};

}  // namespace tavro
