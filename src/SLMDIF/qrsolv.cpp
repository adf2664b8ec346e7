// QRSOLV: the damped triangular least-squares system (MINPACK's qrsolv, in single
// precision).
//
// Given A*P = Q*R and Q^T*b, solves min |(A x - b, D x)| by eliminating the rows of D
// with Givens rotations into a new triangle S (Q^T*b rotated along), then
// back-substituting. R's upper triangle and diagonal are kept; S^T goes below it.
#include <cmath>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"

namespace zarnu::slmdif {

void qrsolv(std::int32_t n, float* r_, std::int32_t ldr, const std::int32_t* ipvt_, const float* diag_,
            const float* qtb_, float* x_, float* sdiag_, float* wa_) noexcept {
  constexpr float p5 = 0.5f, p25 = 0.25f;
  Mat1<float> r(r_, ldr);
  Vec1<const std::int32_t> ipvt(ipvt_);
  Vec1<const float> diag(diag_), qtb(qtb_);
  Vec1<float> x(x_), sdiag(sdiag_), wa(wa_);

  // Copy R and Q^T*b to preserve the input and start S: the full upper triangle of R
  // goes into the lower triangle, the diagonal into x.
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = j; i <= n; ++i) r(i, j) = r(j, i);
    x(j) = r(j, j);
    wa(j) = qtb(j);
  }

  // Eliminate the diagonal matrix D with Givens rotations.
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t l = ipvt(j);
    if (diag(l) != 0.0f) {
      for (std::int32_t k = j; k <= n; ++k) sdiag(k) = 0.0f;
      sdiag(j) = diag(l);

      // The rotations modify only one element of (Q^T b, 0) beyond the first n.
      float qtbpj = 0.0f;
      for (std::int32_t k = j; k <= n; ++k) {
        if (sdiag(k) == 0.0f) continue;
        float sin, cos;
        if (std::fabs(r(k, k)) < std::fabs(sdiag(k))) {
          const float cotan = r(k, k) / sdiag(k);
          sin = p5 / std::sqrt(p25 + p25 * (cotan * cotan));
          cos = sin * cotan;
        } else {
          const float tan = sdiag(k) / r(k, k);
          cos = p5 / std::sqrt(p25 + p25 * (tan * tan));
          sin = cos * tan;
        }
        // The modified diagonal of R and the modified element of (Q^T b, 0).
        r(k, k) = cos * r(k, k) + sin * sdiag(k);
        float temp = cos * wa(k) + sin * qtbpj;
        qtbpj = -sin * wa(k) + cos * qtbpj;
        wa(k) = temp;
        // Accumulate the transformation in the row of S.
        for (std::int32_t i = k + 1; i <= n; ++i) {
          temp = cos * r(i, k) + sin * sdiag(i);
          sdiag(i) = -sin * r(i, k) + cos * sdiag(i);
          r(i, k) = temp;
        }
      }
    }
    // Store the diagonal element of S and restore that of R.
    sdiag(j) = r(j, j);
    r(j, j) = x(j);
  }

  // Solve S z = Q^T b; where S is singular, the least-squares solution of its leading
  // non-singular part.
  std::int32_t nsing = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (sdiag(j) == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa(j) = 0.0f;
  }
  for (std::int32_t j = nsing; j >= 1; --j) {
    float sum = 0.0f;
    for (std::int32_t i = j + 1; i <= nsing; ++i) sum = sum + r(i, j) * wa(i);
    wa(j) = (wa(j) - sum) / sdiag(j);
  }

  // Permute z back to x.
  for (std::int32_t j = 1; j <= n; ++j) x(ipvt(j)) = wa(j);
}

}  // namespace zarnu::slmdif

extern "C" ZARNU_API void ZARNU_CALL QRSOLV(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                            const float* DIAG, const float* QTB, float* X, float* SDIAG,
                                            float* WA) noexcept {
  zarnu::slmdif::qrsolv(*N, R, *LDR, IPVT, DIAG, QTB, X, SDIAG, WA);
}
