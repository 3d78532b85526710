// Levenberg–Marquardt with forward-difference derivatives, box bounds and a lambda schedule
// of x0.1 / x10, and a golden-section search for a single free parameter.
#include <algorithm>
#include <cmath>
#include <utility>

#include "estimation/ParamEstimator.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

std::string F(const char* picture, double v) { return FormatFloat(picture, v); }
// Converts the 1-based int indices used here to size_t for subscripting.
size_t U(int i) { return static_cast<size_t>(i); }

}  // namespace

// Gauss-Jordan elimination with full pivoting, 1-based: it inverts the n by n block of a in place
// and turns the m columns of b into the solutions. The index arrays hold 9 entries, so n is at
// most 8. On a singular or non-finite pivot it returns false and leaves a and b part-way reduced.
bool GaussJ(Matrix& a, int n, Matrix& b, int m) {
  std::array<int, 9> indxc{}, indxr{}, ipiv{};
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[U(j)] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[U(k)] == 0) {
          // With >= a zero entry can still be picked, so a column of zeros reaches the zero-pivot
          // test; icol stays 0 only when every candidate is NaN.
          if (std::fabs(a[U(j)][U(k)]) >= big) {
            big = std::fabs(a[U(j)][U(k)]);
            irow = j;
            icol = k;
          }
        } else if (ipiv[U(k)] > 1) {
          return false;  // a pivot column chosen twice
        }
      }
    }
    if (icol == 0) return false;
    ++ipiv[U(icol)];
    // The pivot is moved onto the diagonal by swapping rows; indxr and indxc record the swap so
    // that the columns can be put back at the end.
    if (irow != icol) {
      std::swap(a[U(irow)], a[U(icol)]);
      std::swap(b[U(irow)], b[U(icol)]);
    }
    indxr[U(i)] = irow;
    indxc[U(i)] = icol;
    const double pivot = a[U(icol)][U(icol)];
    if (pivot == 0 || !std::isfinite(pivot)) return false;
    const double pivinv = 1 / pivot;
    a[U(icol)][U(icol)] = 1;
    for (int l = 1; l <= n; ++l) a[U(icol)][U(l)] *= pivinv;
    for (int l = 1; l <= m; ++l) b[U(icol)][U(l)] *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const double dum = a[U(ll)][U(icol)];
      a[U(ll)][U(icol)] = 0;
      for (int l = 1; l <= n; ++l) a[U(ll)][U(l)] -= a[U(icol)][U(l)] * dum;
      for (int l = 1; l <= m; ++l) b[U(ll)][U(l)] -= b[U(icol)][U(l)] * dum;
    }
  }
  // Undoes the row swaps as column swaps of the inverse, in the reverse order of elimination.
  for (int l = n; l >= 1; --l)
    if (indxr[U(l)] != indxc[U(l)])
      for (int k = 1; k <= n; ++k) std::swap(a[U(k)][U(indxr[U(l)])], a[U(k)][U(indxc[U(l)])]);
  return true;
}

// Spreads the mfit by mfit covariance of the fitted parameters over all ma positions; the rows and
// columns of fixed parameters become zero. Walking down from the last parameter, each fitted j
// takes row and column k, the next compact index from the end, so the fitted parameters keep their
// order. Example: with ma 3 and only parameters 1 and 3 fitted, compact 2 moves to position 3 and
// compact 1 stays at 1.
void CovSrt(Matrix& covar, int ma, const ParamVector& ia, int mfit) {
  for (int i = mfit + 1; i <= ma; ++i)
    for (int j = 1; j <= i; ++j) covar[U(i)][U(j)] = covar[U(j)][U(i)] = 0;
  int k = mfit;
  for (int j = ma; j >= 1; --j) {
    if (ia[U(j)] == 0) continue;
    for (int i = 1; i <= ma; ++i) std::swap(covar[U(i)][U(k)], covar[U(i)][U(j)]);
    for (int i = 1; i <= ma; ++i) std::swap(covar[U(k)][U(i)], covar[U(j)][U(i)]);
    --k;
  }
}

// The objective at a (and, unless in the one-parameter search, its derivatives): one model
// run for a and one per fitted parameter, all independent, so they run side by side.
double TParamEstimator::ChiSquare(const std::vector<double>& ymod) const {
  // Sums the squared residuals, each weighted by 1 / sig², over the data of every block.
  double chisq = 0;
  for (const auto& b : blocks_)
    for (int i = b.first; i <= b.last; ++i) {
      const double dy = y[U(i)] - ymod[U(i)];
      chisq += dy * dy / (sig[U(i)] * sig[U(i)]);
    }
  return chisq;
}

bool TParamEstimator::MrqCof(ParamVector& a, const ParamVector& ia, Matrix& alpha,
                             ParamVector& beta, double& chisq, double acceptBelow) {
  // Run 0 is at a itself. Each free parameter adds one run with that parameter moved forward by
  // 1e-4 of its value, or by 1e-4 when it is 0. a is restored after each copy, so it leaves
  // unchanged. With GSM set, no derivative runs are made.
  std::vector<ParamVector> vectors{a};
  std::vector<std::pair<int, double>> steps;  // parameter, difference step
  if (!GSM)
    for (int j = 1; j <= MA; ++j) {
      if (ia[U(j)] == 0) continue;
      const double h = a[U(j)] == 0 ? 1e-4 : 1e-4 * a[U(j)];
      a[U(j)] += h;
      vectors.push_back(a);
      a[U(j)] -= h;  // as a sequence of runs would leave it
      steps.emplace_back(j, h);
    }
  // The derivative runs are needed only when the run at a succeeded and its chisq does not exceed
  // acceptBelow. MrqMin passes the current chisq there, since a worse trial is rejected and its
  // derivatives would go unused.
  auto runs = RunModels(vectors, [&](const ModelRun& first) {
    return !first.failed && !(ChiSquare(first.ymod) > acceptBelow);
  });
  // MrqCof returns false only when a run was stopped; a failed run instead makes chisq infinite
  // below.
  for (const auto& r : runs)
    if (r.stopped) return false;
  NumPerform += static_cast<long>(runs.size());  // skipped runs count as the search made them
  // When the derivative runs were skipped, alpha and beta stay zero.
  if (runs.size() > 1 && runs[1].skipped) steps.clear();
  bool finite = true;
  // finite covers run 0 and every derivative run that was made.
  for (size_t k = 0; k <= steps.size(); ++k) finite = finite && !runs[k].failed;
  YMod0 = runs[0].ymod;  // the responses at a itself
  // The simulator and soil of the latest evaluated point are kept, and Progress shows that run.
  if (runs[0].sim) {
    lastRun_ = std::move(runs[0].sim);
    lastSoil_ = std::move(runs[0].soil);
  }

  for (auto& row : alpha) row.fill(0);
  beta.fill(0);
  chisq = 0;
  ObjFunc_.fill(0);
  RMSE.fill(0);
  std::array<int, 4> count{};
  // alpha and beta are both scaled by NDATA², which cancels from the step solved in MrqMin; chisq
  // is not scaled.
  const double n2 = static_cast<double>(NDATA) * NDATA;
  std::vector<double> dyda(steps.size() + 1);
  for (const auto& b : blocks_) {
    for (int i = b.first; i <= b.last; ++i) {
      const double s2 = sig[U(i)] * sig[U(i)];
      const double dy = y[U(i)] - YMod0[U(i)];
      // Forward difference: dyda[k] is the change of datum i per unit change of the k-th free
      // parameter.
      for (size_t k = 0; k < steps.size(); ++k)
        dyda[k] = (runs[k + 1].ymod[U(i)] - YMod0[U(i)]) / steps[k].second;
      const double w = n2 / s2;
      for (size_t j = 0; j < steps.size(); ++j) {
        // alpha and beta are compact, one row per free parameter. Only the lower triangle is
        // summed here, and it is mirrored after the loop.
        for (size_t k = 0; k <= j; ++k) alpha[j + 1][k + 1] += w * dyda[j] * dyda[k];
        beta[j + 1] += w * dy * dyda[j];
      }
      chisq += dy * dy / s2;
      // Terms 1 to 3 split the objective by kind of data for Progress and give each its RMSE; term
      // 0 enters only the total.
      if (b.term > 0) {
        ObjFunc_[U(b.term)] += dy * dy / s2;
        RMSE[U(b.term)] += dy * dy;
        ++count[U(b.term)];
      }
    }
  }
  for (int t = 1; t <= 3; ++t)
    if (count[U(t)] > 0) RMSE[U(t)] = std::sqrt(RMSE[U(t)] / count[U(t)]);
  for (size_t j = 2; j <= steps.size(); ++j)
    for (size_t k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
  for (size_t j = 1; j <= steps.size(); ++j) {
    finite = finite && std::isfinite(beta[j]);
    for (size_t k = 1; k <= steps.size(); ++k) finite = finite && std::isfinite(alpha[j][k]);
  }
  if (!finite || !std::isfinite(chisq)) chisq = INFINITY;  // never taken as an improvement
  return true;
}

void TParamEstimator::Progress(double chisq, double alamda) {
  if (!options_.progress) return;
  EstimationStep step;
  step.stage = FitMode;
  step.runs = NumPerform;
  step.chi2 = chisq;
  step.lambda = alamda;
  // Stage 1 runs no simulator, so there is no run to show.
  step.run = FitMode == 1 ? nullptr : lastRun_.get();
  // Each share is that term's percentage of the total chisq, and 0 when chisq is 0 or infinite.
  for (int t = 1; t <= 3; ++t)
    step.share[U(t)] = chisq > 0 && std::isfinite(chisq) ? 100 * ObjFunc_[U(t)] / chisq : 0;
  options_.progress(step);
}

TParamEstimator::StepResult TParamEstimator::MrqMin(ParamVector& a, const ParamVector& ia,
                                                    Matrix& covar, Matrix& alpha,
                                                    double& chisq, double& alamda) {
  // A negative lambda starts a fit. It counts the free parameters, sets lambda to 0.01 and
  // evaluates at a, which also fills alpha and beta_.
  if (alamda < 0) {
    mfit_ = 0;
    for (int j = 1; j <= MA; ++j)
      if (ia[U(j)] != 0) ++mfit_;
    alamda = 0.01;
    if (!MrqCof(a, ia, alpha, beta_, chisq)) return StepResult::Stopped;
    Report(a, ia, alamda, chisq);
    atry_ = a;
  }
  const double ochisq = chisq;
  // These are the normal equations with the diagonal raised by the factor 1 + lambda. A large
  // lambda gives a short step along the gradient, a small one a Gauss-Newton step.
  covar = alpha;
  Matrix oneda{};
  for (int j = 1; j <= mfit_; ++j) {
    covar[U(j)][U(j)] = alpha[U(j)][U(j)] * (1 + alamda);
    oneda[U(j)][1] = beta_[U(j)] == 0 ? 1e-10 : beta_[U(j)];
  }
  // GaussJ leaves the inverse of the damped matrix in covar and the step in oneda.
  if (!GaussJ(covar, mfit_, oneda, 1)) return StepResult::Singular;
  // Lambda 0 marks the closing call. covar is then the inverse of the undamped alpha, the
  // covariance of the fitted parameters, and no step is taken.
  if (alamda == 0) {
    StandardDeviations(covar, ia);
    return StepResult::Done;
  }
  // j is the compact index of the step, and l runs over all parameters. A component that would
  // leave [A_Min, A_Max] is dropped alone, so the other parameters still move.
  for (int j = 0, l = 1; l <= MA; ++l) {
    if (ia[U(l)] == 0) continue;
    ++j;
    double& d = oneda[U(j)][1];
    if (a[U(l)] + d > A_Max[U(l)] || a[U(l)] + d < A_Min[U(l)]) d = 0;  // stays in its box
    atry_[U(l)] = a[U(l)] + d;
  }
  Matrix trialAlpha{};
  ParamVector trialBeta{};
  // The trial's derivatives are computed only if it does no worse than ochisq.
  if (!MrqCof(atry_, ia, trialAlpha, trialBeta, chisq, ochisq)) return StepResult::Stopped;
  Report(atry_, ia, alamda, chisq);
  // On acceptance, lambda falls tenfold and the trial's alpha and beta replace the current ones.
  // On rejection, lambda grows tenfold and the next call solves again from the same point.
  if (chisq <= ochisq) {
    alamda *= 0.1;
    alpha = trialAlpha;
    beta_ = trialBeta;
    a = atry_;
  } else {
    alamda *= 10;
    chisq = ochisq;  // the current point stays, and so does its objective
  }
  return StepResult::Done;
}

// Writes each fitted parameter's standard deviation, the square root of its variance in the full
// covariance from CovSrt. It then writes the lower triangle of their correlation matrix, taken
// from the compact covar, whose rows follow the fitted parameters in order.
void TParamEstimator::StandardDeviations(Matrix& covar, const ParamVector& ia) {
  Matrix full = covar;
  CovSrt(full, MA, ia, mfit_);
  StrList2.push_back(Msg[5]);
  std::string sd;
  for (int j = 1; j <= MA; ++j)
    if (ia[U(j)] != 0) sd += SetLengthRJ(F("#0.####0", std::sqrt(std::fabs(full[U(j)][U(j)]))), 8) + "  ";
  StrList2.push_back(sd);
  StrList2.push_back("");
  StrList2.push_back("----- Correlation Matrix for the Optimized Parameters -----");
  FittedParamName.fill("");
  std::string header(9, ' ');
  for (int j = 1, k = 0; j <= MA; ++j)
    if (ia[U(j)] != 0) {
      FittedParamName[U(++k)] = ParamName[U(j)];
      header += ParamName[U(j)];
    }
  StrList2.push_back(header);
  for (int j = 1; j <= mfit_; ++j) {
    std::string line = FittedParamName[U(j)] + "   ";
    // A row with a non-positive variance is written as its name only.
    if (covar[U(j)][U(j)] > 0)
      for (int k = 1; k <= j; ++k) {
        const double r = covar[U(j)][U(k)] /
                         (std::sqrt(std::fabs(covar[U(j)][U(j)])) * std::sqrt(std::fabs(covar[U(k)][U(k)])));
        // Non-negative values get a leading blank, to line up with the minus sign of negative
        // ones.
        line += (covar[U(j)][U(k)] >= 0 ? " " : "") + F("0.000", r) + "   ";
      }
    StrList2.push_back(line);
  }
}

bool TParamEstimator::Marquadt(ParamVector& a, ParamVector& ia) {
  SetUpStage(FitMode, a, ia);
  if (NDATA == 0) {
    failure_ = "There are no measured data to fit in this stage; check the data files of the case.";
    return false;
  }
  const TSoil& s = *soil_;
  const Case& c = *c_;
  // A lone free parameter is searched by golden section instead. In stage 3 it is parameter 1, the
  // dispersivity. In stage 2 with independent conductivity it is parameter 4 when Ksat, Ak and Bk
  // are fixed among six parameters, or parameter 3 when KF is 2 and Ksat and Ak are fixed.
  const bool independentK = c.Independent == 1 || c.IPET_type == 5;
  int single = 0;
  if (FitMode == 3)
    single = 1;
  else if (FitMode == 2 && independentK && MA == 6 && c.KsatFix == 1 && c.AkFix == 1 && c.BkFix == 1)
    single = 4;
  else if (FitMode == 2 && independentK && s.KF[1] == 2 && c.KsatFix == 1 && c.AkFix == 1)
    single = 3;
  if (single > 0) {
    ia.fill(0);
    ia[U(single)] = 1;
    FittedParamName.fill("");
    FittedParamName[1] = ParamName[U(single)];
    // GSM makes MrqCof skip the derivative runs.
    GSM = true;
    if (!GoldenSection(a, ia)) return false;
    WriteBack(a);
    return true;
  }
  int free = 0;
  for (int j = 1; j <= MA; ++j) free += ia[U(j)] != 0;
  if (free == 0) {
    failure_ = "Every parameter of this stage is fixed; nothing is left to fit.";
    return false;
  }
  Matrix covar{}, alpha{};
  double chisq = 0, alamda = -1;
  auto singular = [&] {
    failure_ = "singular matrix in gaussj! A fitted parameter has no effect on the data; fix it.";
    StrList2.push_back("singular matrix in gaussj!");
    return false;
  };
  StepResult r = MrqMin(a, ia, covar, alpha, chisq, alamda);
  if (r == StepResult::Stopped) return false;
  if (!std::isfinite(chisq)) {
    failure_ = "The model gives no finite result with the starting parameters; change them.";
    return false;
  }
  if (r == StepResult::Singular) return singular();
  // The loop ends after seven steps that each change chisq by less than 10 % of it (a rejected
  // step changes nothing and counts), once more than 500 model runs have been made, or when lambda
  // has fallen to 1e-6 or below.
  int count = 0;
  do {
    const double previous = chisq;
    r = MrqMin(a, ia, covar, alpha, chisq, alamda);
    if (r == StepResult::Stopped) return false;
    if (r == StepResult::Singular) return singular();
    if (chisq > 1.00001 * previous) {
      count = 0;
    } else {
      if (NumPerform > 500) break;
      const double change = chisq > 0 ? std::fabs(previous - chisq) / chisq : 0;
      if (change < 0.1) ++count;
    }
    if (count >= 7) break;
  } while (alamda > 1e-6);
  // A last call with lambda 0 turns alpha into the covariance and writes the standard deviations.
  // A singular matrix there is noted, but the fitted parameters are kept.
  alamda = 0;
  if (MrqMin(a, ia, covar, alpha, chisq, alamda) == StepResult::Singular)
    StrList2.push_back("singular matrix in gaussj!");
  WriteBack(a);
  return true;
}

// Golden-section search on the one free parameter p; each evaluation is one model run.
bool TParamEstimator::GoldenSection(ParamVector& a, const ParamVector& ia) {
  // p is the first free parameter, or MA if none comes before it.
  int p = 1;
  while (p < MA && ia[U(p)] == 0) ++p;
  bool stopped = false;
  // f sets parameter p to v and returns chisq at a. Once a run has been stopped, every further
  // call returns infinity without running.
  auto f = [&](double v) {
    if (stopped) return static_cast<double>(INFINITY);
    a[U(p)] = v;
    Matrix alpha{};
    ParamVector beta{};
    double chisq = 0;
    ParamVector trial = a;
    if (!MrqCof(trial, ia, alpha, beta, chisq)) {
      stopped = true;
      return static_cast<double>(INFINITY);
    }
    StrList2.push_back(F("#0.###", v) + ", 0, " + F("#0.###", chisq));
    Progress(chisq, 0);
    return chisq;
  };
  constexpr int MaxSteps = 60;  // a bracket that keeps widening has no minimum to find
  // The bracket widens by 2.5 each step until a point is worse than the one before it, so
  // that the minimum lies inside; a dispersivity that only flattens out would otherwise
  // grow without end (and each run with it). Points stay within the parameter's bounds.
  const double lo = A_Min[U(p)], hi = A_Max[U(p)];
  auto within = [&](double v) { return std::clamp(v, lo, hi); };
  // Bracketing starts at a[p] and 10 % above it. When the upper point is no worse, the step from
  // xa grows by 2.5 each time (xa 10 gives xb 11, 13.5, 19.75) until a point is worse, the bound
  // is reached or 60 steps pass; xa then moves down by the last step. Otherwise the same is done
  // with the roles swapped.
  double xa = a[U(p)], fa = f(xa);
  double xb = within(1.1 * xa), fb = f(xb);
  double d = 0;
  if (fa >= fb) {
    int n = 0;
    double before = fa;
    do {
      d = xb - xa;
      before = fb;
      xb = within(xb + 1.5 * d);
      fb = f(xb);
    } while (before > fb && xb < hi && ++n < MaxSteps && !stopped);
    xa = within(xa - d);
  } else {
    int n = 0;
    double before = fb;
    do {
      d = xa - xb;
      before = fa;
      xa = within(xa + 1.5 * d);
      fa = f(xa);
    } while (before > fa && xa > lo && ++n < MaxSteps && !stopped);
    xb = within(xb - d);
  }
  // xc and xe sit about 0.382 and 0.618 of the way from xa to xb. Each step drops the outer part
  // beyond the worse of the two and reuses the other point, so one new run is made per step. The
  // search ends when the bracket is narrower than 0.02 or after 240 steps.
  double xc = xa + (xb - xa) / 2.618, xe = xa + (xb - xa) / 1.618;
  double fc = f(xc), fe = f(xe);
  for (int n = 0; std::fabs(xb - xa) >= 0.02 && n < 4 * MaxSteps && !stopped; ++n) {
    if (fc > fe) {
      xa = xc;
      xc = xe;
      fc = fe;
      xe = xa + (xb - xa) / 1.618;
      fe = f(xe);
    } else {
      xb = xe;
      xe = xc;
      fe = fc;
      xc = xa + (xb - xa) / 2.618;
      fc = f(xc);
    }
  }
  return !stopped;
}

}  // namespace tavro
