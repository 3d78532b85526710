// Powers of many numbers at once, equal bit for bit to std::pow on the same machine.
#pragma once

namespace tavro {

// out[q] = std::pow(x[q], y[q]) for 0 <= q < n. The arrays may be the same.
void PowEach(int n, const double* x, const double* y, double* out);
// out[q] = std::pow(x[q], y) for 0 <= q < n.
void PowEach(int n, const double* x, double y, double* out);
// out1[q] = std::pow(x[q], y1[q]) and out2[q] = std::pow(x[q], y2[q]): one logarithm of
// each x[q] serves both.
void PowEachTwice(int n, const double* x, const double* y1, const double* y2, double* out1,
                  double* out2);
// Whether PowEach runs the four-wide kernel here (else it calls std::pow one by one).
bool PowEachIsVectorised();

}  // namespace tavro
