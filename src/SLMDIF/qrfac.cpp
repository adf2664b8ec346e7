// QRFAC: Householder QR factorisation with optional column pivoting (MINPACK's qrfac,
// in single precision).
//
// Column j of A is replaced by the Householder vector u_j (scaled so that u_j(j) is
// 1 + |a_j(j)|/|a_j|), the strict upper trapezoid by R. With pivoting the column of
// largest remaining norm is brought forward at each step, and the remaining norms are
// downdated, being recomputed when cancellation has eaten most of their digits.
#include <algorithm>
#include <cmath>
#include <utility>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"

namespace zarnu::slmdif {

void qrfac(std::int32_t m, std::int32_t n, float* a_, std::int32_t lda, bool pivot, std::int32_t* ipvt_,
           float* rdiag_, float* acnorm_, float* wa_) noexcept {
  constexpr float p05 = 0.05f;
  Mat1<float> a(a_, lda);
  Vec1<std::int32_t> ipvt(ipvt_);
  Vec1<float> rdiag(rdiag_), acnorm(acnorm_), wa(wa_);

  // Initial column norms.
  for (std::int32_t j = 1; j <= n; ++j) {
    acnorm(j) = enorm(m, a.col(j));
    rdiag(j) = acnorm(j);
    wa(j) = rdiag(j);
    if (pivot) ipvt(j) = j;
  }

  // Reduce A to R with Householder transformations.
  const std::int32_t minmn = std::min(m, n);
  for (std::int32_t j = 1; j <= minmn; ++j) {
    if (pivot) {
      // Bring the column of largest norm into the pivot position.
      std::int32_t kmax = j;
      for (std::int32_t k = j; k <= n; ++k) {
        if (rdiag(k) > rdiag(kmax)) kmax = k;
      }
      if (kmax != j) {
        for (std::int32_t i = 1; i <= m; ++i) std::swap(a(i, j), a(i, kmax));
        rdiag(kmax) = rdiag(j);
        wa(kmax) = wa(j);
        std::swap(ipvt(j), ipvt(kmax));
      }
    }

    // The Householder transformation that reduces column j of A to a multiple of e_j.
    float ajnorm = enorm(m - j + 1, &a(j, j));
    if (ajnorm != 0.0f) {
      if (a(j, j) < 0.0f) ajnorm = -ajnorm;
      for (std::int32_t i = j; i <= m; ++i) a(i, j) = a(i, j) / ajnorm;
      a(j, j) = a(j, j) + 1.0f;

      // Apply it to the remaining columns and update their norms.
      for (std::int32_t k = j + 1; k <= n; ++k) {
        float sum = 0.0f;
        for (std::int32_t i = j; i <= m; ++i) sum = sum + a(i, j) * a(i, k);
        const float temp = sum / a(j, j);
        for (std::int32_t i = j; i <= m; ++i) a(i, k) = a(i, k) - temp * a(i, j);
        if (pivot && rdiag(k) != 0.0f) {
          const float t = a(j, k) / rdiag(k);
          rdiag(k) = rdiag(k) * std::sqrt(std::max(0.0f, 1.0f - t * t));
          const float q = rdiag(k) / wa(k);
          if (p05 * (q * q) <= kEpsmch) {
            rdiag(k) = enorm(m - j, &a(j + 1, k));
            wa(k) = rdiag(k);
          }
        }
      }
    }
    rdiag(j) = -ajnorm;
  }
}

}  // namespace zarnu::slmdif

extern "C" ZARNU_API void ZARNU_CALL QRFAC(const int32_t* M, const int32_t* N, float* A, const int32_t* LDA,
                                           const int32_t* PIVOT, int32_t* IPVT, const int32_t* /*LIPVT*/,
                                           float* RDIAG, float* ACNORM, float* WA) noexcept {
  zarnu::slmdif::qrfac(*M, *N, A, *LDA, zarnu::logical(*PIVOT), IPVT, RDIAG, ACNORM, WA);
}
