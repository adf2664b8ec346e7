// LMPAR: the Levenberg-Marquardt parameter for a step bound (MINPACK's lmpar, in single
// precision).
//
// Finds par >= 0 such that the solution x of min |(A x - b, sqrt(par) D x)| has
// |D x| within 10% of delta, or par = 0 when the Gauss-Newton step is already no longer
// than 1.1 delta. The search keeps a bracket [parl, paru] and uses Newton's correction
// parc on |D x| - delta, at most ten damped solves.
#include <algorithm>
#include <cmath>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"

namespace zarnu::slmdif {

void lmpar(std::int32_t n, float* r_, std::int32_t ldr, const std::int32_t* ipvt_, const float* diag_,
           const float* qtb_, float delta, float& par, float* x_, float* sdiag_, float* wa1_,
           float* wa2_) noexcept {
  constexpr float p1 = 0.1f, p001 = 0.001f;
  Mat1<float> r(r_, ldr);
  Vec1<const std::int32_t> ipvt(ipvt_);
  Vec1<const float> diag(diag_), qtb(qtb_);
  Vec1<float> x(x_), sdiag(sdiag_), wa1(wa1_), wa2(wa2_);

  // The Gauss-Newton direction; least squares on the leading non-singular part when R
  // is singular.
  std::int32_t nsing = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    wa1(j) = qtb(j);
    if (r(j, j) == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa1(j) = 0.0f;
  }
  for (std::int32_t j = nsing; j >= 1; --j) {
    wa1(j) = wa1(j) / r(j, j);
    const float temp = wa1(j);
    for (std::int32_t i = 1; i <= j - 1; ++i) wa1(i) = wa1(i) - r(i, j) * temp;
  }
  for (std::int32_t j = 1; j <= n; ++j) x(ipvt(j)) = wa1(j);

  // Evaluate the function at the origin and accept the Gauss-Newton step when it fits.
  std::int32_t iter = 0;
  for (std::int32_t j = 1; j <= n; ++j) wa2(j) = diag(j) * x(j);
  float dxnorm = enorm(n, wa2_);
  float fp = dxnorm - delta;
  if (fp > p1 * delta) {
    // Lower bound parl for the zero of the function (Newton step from par = 0), when
    // the Jacobian has full rank; otherwise 0.
    float parl = 0.0f;
    if (nsing == n) {
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t l = ipvt(j);
        wa1(j) = diag(l) * (wa2(l) / dxnorm);
      }
      for (std::int32_t j = 1; j <= n; ++j) {
        float sum = 0.0f;
        for (std::int32_t i = 1; i <= j - 1; ++i) sum = sum + r(i, j) * wa1(i);
        wa1(j) = (wa1(j) - sum) / r(j, j);
      }
      const float temp = enorm(n, wa1_);
      parl = ((fp / delta) / temp) / temp;
    }

    // Upper bound paru from the gradient.
    for (std::int32_t j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (std::int32_t i = 1; i <= j; ++i) sum = sum + r(i, j) * qtb(i);
      const std::int32_t l = ipvt(j);
      wa1(j) = sum / diag(l);
    }
    const float gnorm = enorm(n, wa1_);
    float paru = gnorm / delta;
    if (paru == 0.0f) paru = kDwarf / std::min(delta, p1);

    // Start inside the bracket; a zero start is replaced by the gradient ratio.
    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == 0.0f) par = gnorm / dxnorm;

    for (;;) {
      ++iter;
      // Evaluate the function at the current par.
      if (par == 0.0f) par = std::max(kDwarf, p001 * paru);
      const float temp = std::sqrt(par);
      for (std::int32_t j = 1; j <= n; ++j) wa1(j) = temp * diag(j);
      qrsolv(n, r_, ldr, ipvt_, wa1_, qtb_, x_, sdiag_, wa2_);
      for (std::int32_t j = 1; j <= n; ++j) wa2(j) = diag(j) * x(j);
      dxnorm = enorm(n, wa2_);
      const float fp_old = fp;
      fp = dxnorm - delta;

      // Stop when the function is small enough, when parl is 0 and the function has
      // stopped falling below zero, or after ten solves.
      if (std::fabs(fp) <= p1 * delta || (parl == 0.0f && fp <= fp_old && fp_old < 0.0f) || iter == 10) break;

      // Newton correction.
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t l = ipvt(j);
        wa1(j) = diag(l) * (wa2(l) / dxnorm);
      }
      for (std::int32_t j = 1; j <= n; ++j) {
        wa1(j) = wa1(j) / sdiag(j);
        const float t = wa1(j);
        for (std::int32_t i = j + 1; i <= n; ++i) wa1(i) = wa1(i) - r(i, j) * t;
      }
      const float t = enorm(n, wa1_);
      const float parc = ((fp / delta) / t) / t;

      // Tighten the bracket and move par.
      if (fp > 0.0f) parl = std::max(parl, par);
      if (fp < 0.0f) paru = std::min(paru, par);
      par = std::max(parl, par + parc);
    }
  }
  if (iter == 0) par = 0.0f;
}

}  // namespace zarnu::slmdif

extern "C" ZARNU_API void ZARNU_CALL LMPAR(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                           const float* DIAG, const float* QTB, const float* DELTA, float* PAR,
                                           float* X, float* SDIAG, float* WA1, float* WA2,
                                           const float* /*UNUSED*/) noexcept {
  zarnu::slmdif::lmpar(*N, R, *LDR, IPVT, DIAG, QTB, *DELTA, *PAR, X, SDIAG, WA1, WA2);
}
