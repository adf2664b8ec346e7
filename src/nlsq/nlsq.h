// Internal routines of the damped SVD solver: the SVD, the matrix kernels and the
// damping search helpers. None is exported.
#ifndef ZARNU_NLSQ_H
#define ZARNU_NLSQ_H

#include <cstdint>

#include "zarnutil32.h"

namespace zarnu::nlsq {

// Strided dot product sum_k x(1 + (k-1) incx) * y(1 + (k-1) incy), k = 1..n. Each
// product is a float; non-negative and negative products are summed separately in
// index order and the two sums added at the end. 0 when n <= 0.
float XTY(const float* x, std::int32_t incx, const float* y, std::int32_t incy, std::int32_t n) noexcept;

// prod (na x nb, leading dimension na) = A^T B for A (ma x na, ld ma) and B (mb x nb,
// ld mb); prod is left unchanged unless ma > 0 and ma == mb.
void ATB(const float* a, std::int32_t ma, std::int32_t na, const float* b, std::int32_t mb, std::int32_t nb,
         float* prod) noexcept;

// prod (ma x nb, leading dimension ma) = A B for A (ma x na, ld ma) and B (mb x nb,
// ld mb); prod is left unchanged unless na > 0 and na == mb.
void AXB(const float* a, std::int32_t ma, std::int32_t na, const float* b, std::int32_t mb, std::int32_t nb,
         float* prod) noexcept;

// Singular value decomposition A = U diag(w) V^T of an m x n matrix (m >= n >= 1):
// a (ld m) is destroyed, w gets n non-negative values in non-increasing order, u the
// m x n left vectors (ld m), v the n x n right vectors (ld n); work holds 3n floats.
// Input that is not finite, or m < n, or n < 1, gives NaN in w, u and v (nothing is
// written for n < 1).
void SVD(float* a, std::int32_t m, std::int32_t n, float* w, float* u, float* v, float* work) noexcept;

// The Businger-Golub decomposition behind SVD, in the one configuration it uses:
// mmax = m (leading dimension of a and u), nmax = n (of v), p = 0, nu = nv = n.
// d, e, t are three work vectors of n floats. Any other configuration returns at once
// without writing. The input must be finite (SVD checks it).
void SVD1(float* a, std::int32_t mmax, std::int32_t nmax, std::int32_t m, std::int32_t n, std::int32_t p,
          std::int32_t nu, std::int32_t nv, float* s, float* u, float* v, float* d, float* e, float* t) noexcept;

// Minimum and maximum of v(1..n) with their 1-based indices. init <= 1 starts from
// v(1); a larger init continues from the values passed in. Ties keep the earlier index.
void AMMI(std::int32_t n, const float* v, float& vmin, float& vmax, std::int32_t& imin, std::int32_t& imax,
          std::int32_t init) noexcept;

// The angle in degrees whose cosine is dot/len (0..180, 0 when both are 0), or 1.0e37
// when len^2 < dot^2.
float ACOSD2(float dot, float len) noexcept;

// BICTL status values.
constexpr std::int32_t kBracketDone = -1;      // finished: nothing changed
constexpr std::int32_t kBracketNarrowed = 0;   // one side of the interval halved
constexpr std::int32_t kBracketShifted = 1;    // the bracket moved one slot
constexpr std::int32_t kBracketRecentred = 2;  // the middle point reset

// Bracket control of the damping search over lam(1) < lam(2) < lam(3) with residual
// norms fn and angles ang (3 floats each). k receives the next trial index; status is
// one of the values above. The slot k to be tried next gets fn = 1.0e30 and ang = 90.
void BICTL(float* lam, float* fn, float* ang, std::int32_t& k, std::int32_t& status) noexcept;

}  // namespace zarnu::nlsq

#endif
