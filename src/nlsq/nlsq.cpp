// NLSQ: nonlinear least squares by a damped SVD step.
//
// Each iteration linearises the residuals at X with the forward-difference Jacobian
// J = U diag(W) V^T and tries steps DXT = V diag(1/(W + 100 lam)) U^T FVEC for damping
// factors lam: the three initial trials lam3, lam3/2, lam3/4, then the trials that the
// bracket control BICTL names, then one final trial at the best index. Trials are judged
// by their residual norm and by the angle between DXT and the reference step DX0 at the
// strong damping 100 * max(W). The last trial is accepted when it lowers the residual
// norm; the fit ends with the first iteration that does not.
//
// The trial point is X - DXT: with J = U diag(W) V^T, -DXT is the damped Gauss-Newton
// step, which lowers the linearised sum of squares for every damping (X + DXT would
// raise it). DX0 is formed the same way, so the angles do not depend on the sign.
//
// A trial whose norm is not a number is never accepted (the reduction test is written
// so that NaN fails it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nlsq/nlsq.h"
#include "SLMDIF/slmdif.h"
#include "boundary/args.h"
#include "boundary/work.h"

namespace zarnu::nlsq {
namespace {

constexpr float kEpsfcn = 1.0e-6f;      // difference precision of the Jacobian
constexpr float kFirstLam = 100.0f;     // first damping factor per unit of |X|
constexpr float kLamGrowth = 1.2f;      // growth of the carried damping factor
constexpr float kDampMult = 100.0f;     // damping = 100 * lam; reference = 100 * max W
constexpr std::int32_t kMaxTrials = 10;  // trials before the final one
constexpr float kSmallStep = 1.0e-10f;  // smallest trial step norm

// Work storage of one call.
struct Work {
  WorkBlock<float> real;
  float *fjac = nullptr, *u = nullptr, *v = nullptr, *w = nullptr, *utf = nullptr, *z = nullptr;
  float *dx0 = nullptr, *dxt = nullptr, *xt = nullptr, *wa = nullptr, *work = nullptr;

  bool obtain(std::int32_t m, std::int32_t n) noexcept {
    // n <= m, so the whole is at most 3 m n plus a few vectors; bounding m n first keeps
    // the sum itself from overflowing.
    const std::int64_t limit = WorkBlock<float>::kMaxCount;
    const std::int64_t mn = std::int64_t{m} * n, nn = std::int64_t{n} * n;
    if (mn > limit / 4) return false;
    const std::int64_t lw = std::max(std::int64_t{m}, 3 * std::int64_t{n});
    const std::int64_t count = 2 * mn + nn + 5 * std::int64_t{n} + 4 * std::int64_t{n} + m + lw;
    if (!real.obtain(count)) return false;
    auto take = [this](std::int64_t k) { return real.take(k); };
    fjac = take(mn);
    u = take(mn);
    v = take(nn);
    w = take(n);
    utf = take(n);
    z = take(n);
    dx0 = take(n);
    dxt = take(n);
    xt = take(4 * std::int64_t{n});
    wa = take(m);
    work = take(lw);
    return true;
  }
};

// INFO codes; INFO is written only on failure.
constexpr std::int32_t kImproper = -1;  // improper input
constexpr std::int32_t kNoWork = -2;    // work storage could not be obtained

// Index (1-based) of the smallest of three values, the first on ties.
std::int32_t smallest(const Vec1<float>& f) noexcept {
  std::int32_t k = 1;
  for (std::int32_t i = 2; i <= 3; ++i) {
    if (f(i) < f(k)) k = i;
  }
  return k;
}

// The fit from x(., 1): each iteration linearises the residuals, searches the damping
// and accepts the last trial when it lowers the residual norm; the first iteration that
// does not, or a stop by the callback, ends the fit. iter, lambda_out and fnorm_out are
// written as the fit goes (the caller's ITER, LAMBDA and FNORM).
void nlsq(ZarnuResidualFcn fcn, std::int32_t m, std::int32_t n, Mat1<float> x, Vec1<float> fvec, Work& wk,
          std::int32_t& iter, float& lambda_out, float& fnorm_out) noexcept {
  using zarnu::slmdif::enorm;
  using zarnu::slmdif::FDJAC2;

  Mat1<float> xt(wk.xt, n);
  Vec1<float> w(wk.w), utf(wk.utf), z(wk.z), dx0(wk.dx0), dxt(wk.dxt), wa(wk.wa);

  iter = 1;
  int32_t iflag = 1;
  fcn(&m, &n, x.col(1), fvec.data(), &iflag);
  if (iflag < 0) return;

  // The bounds and magnitudes of the trial array never change.
  for (int32_t c = 2; c <= 4; ++c) {
    for (int32_t j = 1; j <= n; ++j) xt(j, c) = x(j, c);
  }

  float lambda = 0.0f;  // the last accepted damping factor, once iter > 1
  for (;;) {
    const float fnorm = enorm(m, fvec.data());
    const float fnref = fnorm;
    fnorm_out = fnorm;

    // Jacobian and its SVD; U^T fvec.
    iflag = 2;
    FDJAC2(fcn, m, n, x.col(1), fvec.data(), wk.fjac, m, iflag, kEpsfcn, wk.work);
    if (iflag < 0) return;
    SVD(wk.fjac, m, n, wk.w, wk.u, wk.v, wk.work);
    float wmin = 0.0f, wmax = 0.0f;
    int32_t imin = 1, imax = 1;
    AMMI(n, wk.w, wmin, wmax, imin, imax, 1);
    ATB(wk.u, m, n, fvec.data(), m, 1, wk.utf);

    // First damping factor, and the strongly damped reference step.
    float lam_[3] = {0.0f, 0.0f, 0.0f}, fn_[3] = {0.0f, 0.0f, 0.0f}, ang_[3] = {0.0f, 0.0f, 0.0f};
    Vec1<float> lam(lam_), fn(fn_), ang(ang_);
    const float xn = enorm(n, x.col(1));
    lam(3) = xn != 0.0f ? kFirstLam * xn : kFirstLam;
    if (iter > 1) lam(3) = kLamGrowth * lambda;
    const float ref = kDampMult * wmax;
    for (int32_t j = 1; j <= n; ++j) z(j) = utf(j) / (w(j) + ref);
    AXB(wk.v, n, n, wk.z, n, 1, wk.dx0);
    const float pn0 = enorm(n, wk.dx0);

    // Search over the damping.
    int32_t trials = 0, k = 3;
    bool initial = true, stop = false, final = false;
    for (;;) {
      ++trials;
      if (trials > kMaxTrials || (stop && !initial)) {
        final = true;
        k = smallest(fn);
        const int32_t ka = smallest(ang);
        if (ka > k) k = ka;
      }

      // Trial step and trial point.
      const float damp = kDampMult * lam(k);
      for (int32_t j = 1; j <= n; ++j) z(j) = utf(j) / (w(j) + damp);
      AXB(wk.v, n, n, wk.z, n, 1, wk.dxt);
      for (int32_t j = 1; j <= n; ++j) xt(j, 1) = x(j, 1) - dxt(j);

      iflag = 1;
      fcn(&m, &n, wk.xt, wk.wa, &iflag);
      if (iflag < 0) return;
      fn(k) = enorm(m, wk.wa);

      const float s = enorm(n, wk.dxt);
      if (s < kSmallStep) break;
      float dot = 0.0f;
      for (int32_t j = 1; j <= n; ++j) dot = dot + dxt(j) * dx0(j);
      ang(k) = ACOSD2(dot, s * pn0);

      if (final) break;
      if (initial && k > 1) {
        k = k - 1;
        lam(k) = lam(k + 1) / 2.0f;
      } else {
        initial = false;
        int32_t status = kBracketDone;
        BICTL(lam_, fn_, ang_, k, status);
        stop = status == kBracketDone;
      }
    }

    // Acceptance: the trial just made must lower the residual norm.
    const float pct = fnref > 0.0f ? 100.0f * (fnref - fn(k)) / fnref : 0.0f;
    if (!(pct > 0.0f)) return;
    for (int32_t j = 1; j <= n; ++j) x(j, 1) = xt(j, 1);
    for (int32_t i = 1; i <= m; ++i) fvec(i) = wa(i);
    lambda = lam(k);
    lambda_out = lambda;
    iter = iter + 1;
  }
}

}  // namespace
}  // namespace zarnu::nlsq

extern "C" ZARNU_API void ZARNU_CALL NLSQ(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X,
                                          float* FVEC, const float* TOL, int32_t* ITER, const void* /*UNUSED1*/,
                                          float* LAMBDA, float* FNORM, const void* /*UNUSED2*/,
                                          int32_t* INFO) noexcept {
  using namespace zarnu::nlsq;
  const int32_t m = *M, n = *N;
  if (FCN == nullptr || n <= 0 || m <= 0 || m < n || *TOL < 0.0f) {
    *INFO = kImproper;
    return;
  }
  Work wk;
  if (!wk.obtain(m, n)) {
    *INFO = kNoWork;
    return;
  }
  nlsq(FCN, m, n, zarnu::Mat1<float>(X, n), zarnu::Vec1<float>(FVEC), wk, *ITER, *LAMBDA, *FNORM);
}
