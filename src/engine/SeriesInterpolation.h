// Linear interpolation of a (time, value) input series with a forward-only search pointer.
#pragma once

namespace tavro {

// The value at `time` between the rows around it; past the last row (`count`) the last
// value holds, and before any usable interval `previous` stays.
template <class Series>
double InterpolateSeries(const Series& t, const Series& v, int count, int& pointer, double time,
                         double previous) {
  int k = pointer;
  while (k < count && t[k] < time) ++k;
  pointer = k;
  if (count < 0) return previous;
  if (k >= count && t[count] < time) return v[count];
  if (k < 1) return previous;
  const double t1 = t[k - 1], t2 = t[k];
  if (!(t1 < t2)) return previous;
  return ((time - t1) * v[k] + (t2 - time) * v[k - 1]) / (t2 - t1);
}

}  // namespace tavro
