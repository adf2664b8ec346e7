// LMDIF1: resumable Levenberg-Marquardt driver (Moré's trust-region method, MINPACK's
// lmdif with the lmdif1 settings, in single precision).
//
// Departures from the classic driver:
//  - the residuals at the start values come in with FVEC; the start is never evaluated;
//  - the driver returns after every NRET successful iterations (INFO = 0) with the fit
//    state (X, FVEC, ITER, PAR, XNORM, DELTA) in its arguments, so the caller can resume;
//  - the parameters carry bounds that steer only the Jacobian's difference steps;
//  - the termination tests run in a fixed order and stop at the first group that holds;
//    the orthogonality test reports 4 for gtol and for the machine precision alike;
//  - improper input is INFO = -1, missing work storage INFO = 8;
//  - the weights DIAG are not part of the carried state: every call starts them again
//    from the column norms of its first Jacobian (1.0 for a zero column);
//  - the first step bound is at least the length of the first difference steps (DIAG
//    scaled), so that a typical magnitude far above the start values is not held to
//    steps of the start's own size;
//  - after a step that the step bound held short and that did not fall short of its
//    prediction, the two reduction tests (ftol, INFO 1 and 3; epsmch, INFO 6) also ask
//    that the Gauss-Newton step promise no more than their tolerance beyond it, so that
//    such a step is not taken for convergence;
//  - the difference Jacobian retries a column of zeros or noise whose step was below the
//    fallback (FDJAC2), and the call count includes such retries.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"
#include "boundary/work.h"

namespace zarnu::slmdif {
namespace {

// INFO codes.
constexpr std::int32_t kImproper = -1;      // improper input
constexpr std::int32_t kPaused = 0;         // nret more successful iterations done
constexpr std::int32_t kReduced = 1;        // actual and predicted reductions within ftol
constexpr std::int32_t kSteady = 2;         // relative step within xtol
constexpr std::int32_t kReducedSteady = 3;  // both
constexpr std::int32_t kOrthogonal = 4;     // fvec orthogonal to the Jacobian's columns
constexpr std::int32_t kCallLimit = 5;      // maxfev callback calls in this call
constexpr std::int32_t kNoReduction = 6;    // ftol too small for any further reduction
constexpr std::int32_t kNoImprovement = 7;  // xtol too small for any further improvement
constexpr std::int32_t kNoWork = 8;         // work storage could not be obtained

// Work storage of one call: ipvt(n); diag, qtf, wa1, wa2, wa3, wa5 (n each); wa4 (m);
// fjac (m x n, leading dimension m).
struct Work {
  WorkBlock<std::int32_t> ints;
  WorkBlock<float> reals;
  std::int32_t* ipvt = nullptr;
  float *diag = nullptr, *qtf = nullptr, *wa1 = nullptr, *wa2 = nullptr, *wa3 = nullptr, *wa5 = nullptr;
  float *wa4 = nullptr, *fjac = nullptr;

  // The reals (with the m x n Jacobian, the larger block) first, so that a size beyond
  // reach is refused before the permutation's block is zeroed for nothing.
  bool obtain(std::int32_t m, std::int32_t n) noexcept {
    if (!reals.obtain(6 * std::int64_t{n} + std::int64_t{m} + std::int64_t{m} * n) || !ints.obtain(n)) return false;
    ipvt = ints.take(n);
    for (float** v : {&diag, &qtf, &wa1, &wa2, &wa3, &wa5}) *v = reals.take(n);
    wa4 = reals.take(m);
    fjac = reals.take(std::int64_t{m} * n);
    return true;
  }
};

// The fit state carried from call to call (iter, par, xnorm, delta) and the norms a call
// reports (fnorm, gnorm).
struct State {
  std::int32_t iter;
  float par, xnorm, fnorm, gnorm, delta;
};

// The Levenberg-Marquardt iteration from x(., 1) with its residuals fvec, with ftol = xtol
// = tol, until a test holds, the callback stops the fit or the iteration that makes iter
// a multiple of nret is done. x, fvec and st come back as the iteration leaves them.
// Returns INFO: one of the codes above, or the callback's negative iflag.
std::int32_t lmdif1(ZarnuResidualFcn fcn, std::int32_t m, std::int32_t n, float tol, std::int32_t nret,
                    Mat1<float> x, Vec1<float> fvec, Work& w, State& st) noexcept {
  constexpr float p1 = 0.1f, p5 = 0.5f, p25 = 0.25f, p75 = 0.75f, p001 = 0.001f, p0001 = 1.0e-4f;

  // Fixed settings.
  const float ftol = tol, xtol = tol, gtol = 0.0f, epsfcn = 0.0f, factor = 1.0f;
  const int64_t maxfev = 200 * (int64_t{n} + 1);

  Mat1<float> fjac(w.fjac, m);
  Vec1<int32_t> ipvt(w.ipvt);
  Vec1<float> diag(w.diag), qtf(w.qtf), wa1(w.wa1), wa2(w.wa2), wa3(w.wa3), wa4(w.wa4);

  int64_t nfev = 0;
  int32_t iflag = 0, info = kPaused;
  int32_t iter = st.iter;
  float par = st.par, xnorm = st.xnorm, delta = st.delta, gnorm = 0.0f;
  float fnorm = enorm(m, fvec.data());
  if (iter == 0) par = p1;
  bool first_jacobian = true;

  // The iteration; every return from it ends the call.
  [&] {
  for (;;) {
    // Jacobian at the current point, then its QR factorisation with pivoting.
    iflag = 2;
    nfev += FDJAC2(fcn, m, n, x.col(1), fvec.data(), w.fjac, m, iflag, epsfcn, w.wa4);
    if (iflag < 0) return;
    qrfac(m, n, w.fjac, m, true, w.ipvt, w.wa1, w.wa2, w.wa3);

    // Weights from the column norms on the first Jacobian of each call; step bound and
    // scaled parameter norm on the first iteration of a new fit.
    if (first_jacobian) {
      for (int32_t j = 1; j <= n; ++j) diag(j) = wa2(j) == 0.0f ? 1.0f : wa2(j);
      first_jacobian = false;
    }
    if (iter == 0) {
      for (int32_t j = 1; j <= n; ++j) wa3(j) = diag(j) * x(j, 1);
      xnorm = enorm(n, w.wa3);
      delta = factor * xnorm;
      if (delta == 0.0f) delta = factor;
      // The first bound is at least as long as the difference steps the Jacobian was
      // measured over: only typical magnitudes X(j,4) of more than about a thousand
      // times the start values lengthen it.
      for (int32_t j = 1; j <= n; ++j) wa3(j) = diag(j) * (p001 * std::max(std::fabs(x(j, 1)), std::fabs(x(j, 4))));
      delta = std::max(delta, enorm(n, w.wa3));
    }

    // Q^T * fvec into qtf; the diagonal of R back into fjac.
    for (int32_t i = 1; i <= m; ++i) wa4(i) = fvec(i);
    for (int32_t j = 1; j <= n; ++j) {
      if (fjac(j, j) != 0.0f) {
        float sum = 0.0f;
        for (int32_t i = j; i <= m; ++i) sum = sum + fjac(i, j) * wa4(i);
        const float temp = -sum / fjac(j, j);
        for (int32_t i = j; i <= m; ++i) wa4(i) = wa4(i) + fjac(i, j) * temp;
      }
      fjac(j, j) = wa1(j);
      qtf(j) = wa4(j);
    }

    // The relative reduction that the Gauss-Newton step promises: the part of Q^T fvec
    // over the non-singular leading part of R (fnorm is not 0 wherever it is used).
    int32_t nsing = n;
    for (int32_t j = 1; j <= n; ++j) {
      if (fjac(j, j) == 0.0f && nsing == n) nsing = j - 1;
    }
    float gnred = 0.0f;
    if (fnorm != 0.0f) {
      const float t = enorm(nsing, w.qtf) / fnorm;
      gnred = t * t;
    }

    // Norm of the scaled gradient (largest cosine between fvec and a column).
    gnorm = 0.0f;
    if (fnorm != 0.0f) {
      for (int32_t j = 1; j <= n; ++j) {
        const int32_t l = ipvt(j);
        if (wa2(l) != 0.0f) {
          float sum = 0.0f;
          for (int32_t i = 1; i <= j; ++i) sum = sum + fjac(i, j) * (qtf(i) / fnorm);
          gnorm = std::max(gnorm, std::fabs(sum / wa2(l)));
        }
      }
    }
    if (gnorm <= gtol) {
      info = kOrthogonal;
      return;
    }
    for (int32_t j = 1; j <= n; ++j) diag(j) = std::max(diag(j), wa2(j));

    // Inner iteration: shrink the step bound until a step succeeds or a test holds.
    float ratio = 0.0f;
    do {
      lmpar(n, w.fjac, m, w.ipvt, w.diag, w.qtf, delta, par, w.wa1, w.wa2, w.wa3, w.wa5);
      const float step_par = par;

      // The step, the trial point and the scaled step length.
      for (int32_t j = 1; j <= n; ++j) {
        wa1(j) = -wa1(j);
        wa2(j) = x(j, 1) + wa1(j);
        wa3(j) = diag(j) * wa1(j);
      }
      const float pnorm = enorm(n, w.wa3);
      if (iter == 0) delta = std::min(delta, pnorm);

      iflag = 1;
      fcn(&m, &n, w.wa2, w.wa4, &iflag);
      nfev += 1;
      if (iflag < 0) return;
      const float fnorm1 = enorm(m, w.wa4);

      // Actual reduction.
      float actred = -1.0f;
      if (fnorm1 < 10.0f * fnorm) {
        const float t = fnorm1 / fnorm;
        actred = 1.0f - t * t;
      }

      // Predicted reduction and directional derivative.
      for (int32_t j = 1; j <= n; ++j) {
        wa3(j) = 0.0f;
        const int32_t l = ipvt(j);
        const float temp = wa1(l);
        for (int32_t i = 1; i <= j; ++i) wa3(i) = wa3(i) + fjac(i, j) * temp;
      }
      const float temp1 = enorm(n, w.wa3) / fnorm;
      const float temp2 = (std::sqrt(par) * pnorm) / fnorm;
      const float prered = temp1 * temp1 + 2.0f * (temp2 * temp2);
      const float dirder = -(temp1 * temp1 + temp2 * temp2);
      ratio = prered != 0.0f ? actred / prered : 0.0f;

      // Update the step bound and the Levenberg-Marquardt parameter.
      if (ratio <= p25) {
        float temp = actred >= 0.0f ? p5 : (p5 * dirder) / (dirder + actred / 2.0f);
        if (fnorm1 >= 10.0f * fnorm || temp < p1) temp = p1;
        delta = temp * std::min(delta, 10.0f * pnorm);
        par = par / temp;
      } else if (par == 0.0f || ratio >= p75) {
        delta = 2.0f * pnorm;
        par = p5 * par;
      }

      // A successful step moves the point.
      if (ratio >= p0001) {
        for (int32_t j = 1; j <= n; ++j) {
          x(j, 1) = wa2(j);
          wa2(j) = diag(j) * x(j, 1);
        }
        for (int32_t i = 1; i <= m; ++i) fvec(i) = wa4(i);
        xnorm = enorm(n, w.wa2);
        fnorm = fnorm1;
        ++iter;
      }

      // Convergence tests, then the tests for a tolerance that is too small. A step that
      // the bound held short (LMPAR's parameter above 0) and that did not fall short of
      // its prediction (ratio above 0.25: the bound is not cut back) measures the bound,
      // not what remains: while the Gauss-Newton step promises more than the tolerance
      // beyond it, the two reduction tests wait for a longer bound.
      const bool held = step_par > 0.0f && ratio > p25;
      const float promised = gnred - prered;
      const bool reduced = std::fabs(actred) <= ftol && prered <= ftol && p5 * ratio <= 1.0f &&
                           !(held && promised > ftol);
      if (reduced) info = kReduced;
      if (delta <= xtol * xnorm) info = reduced ? kReducedSteady : kSteady;
      if (info != 0) return;
      if (nfev >= maxfev) info = kCallLimit;
      else if (std::fabs(actred) <= kEpsmch && prered <= kEpsmch && p5 * ratio <= 1.0f &&
               !(held && promised > kEpsmch))
        info = kNoReduction;
      else if (delta <= kEpsmch * xnorm) info = kNoImprovement;
      else if (gnorm <= kEpsmch) info = kOrthogonal;
      if (info != 0) return;
    } while (ratio < p0001);

    if (iter % nret == 0) return;
  }
  }();

  if (iflag < 0) info = iflag;
  st = State{iter, par, xnorm, fnorm, gnorm, delta};
  return info;
}

}  // namespace
}  // namespace zarnu::slmdif

extern "C" ZARNU_API void ZARNU_CALL LMDIF1(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X,
                                            float* FVEC, const float* TOL, int32_t* INFO, int32_t* ITER,
                                            const int32_t* NRET, float* PAR, float* XNORM, float* FNORM,
                                            float* GNORM, float* DELTA, const float* /*UNUSED*/) noexcept {
  using namespace zarnu::slmdif;
  const int32_t m = *M, n = *N;
  *INFO = kPaused;
  if (FCN == nullptr || n < 1 || m < n || *TOL < 0.0f || *NRET < 1) {
    *INFO = kImproper;
    return;
  }
  Work w;
  if (!w.obtain(m, n)) {
    *INFO = kNoWork;
    return;
  }
  State st{*ITER, *PAR, *XNORM, 0.0f, 0.0f, *DELTA};
  *INFO = lmdif1(FCN, m, n, *TOL, *NRET, zarnu::Mat1<float>(X, n), zarnu::Vec1<float>(FVEC), w, st);
  *ITER = st.iter;
  *PAR = st.par;
  *XNORM = st.xnorm;
  *FNORM = st.fnorm;
  *GNORM = st.gnorm;
  *DELTA = st.delta;
}
