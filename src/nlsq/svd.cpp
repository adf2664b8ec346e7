// SVD and SVD1: singular value decomposition by the Businger-Golub algorithm
// (Communications of the ACM, Algorithm 358), real arithmetic, single precision.
//
// Householder reflections reduce A to upper bidiagonal form (diagonal d, superdiagonal
// e, each made non-negative by a sign change of the reflected row or column), the
// implicitly shifted QR iteration diagonalises the bidiagonal matrix while rotating U
// and V, the singular values are sorted into non-increasing order, and the reflections
// are finally applied to U and V. The rotations touch only rows 1..n of U; its rows
// n+1..m stay zero until the back-transformation.
//
// Glossary: s the singular values (w), t the working superdiagonal, eps the
// negligibility threshold eta * max(d(k) + e(k)).
//
// The QR iteration has no iteration limit and assumes finite input: SVD checks the
// input, and non-finite input, or squares that overflow, give NaN results instead of a
// search that never ends.
//
// Departure: a rotation of the QR sweep whose two entries are both exactly zero keeps
// the previous rotation instead of dividing 0 by 0. This happens when a zero singular
// value sits at the bottom of a block and the shift equals the block's other
// eigenvalue, as with rank-deficient matrices; the division turned the whole result
// into NaN.
#include <cmath>
#include <limits>

#include "nlsq/nlsq.h"
#include "boundary/args.h"

namespace zarnu::nlsq {
namespace {

constexpr float kTiny = 1.0e-31f;  // smallest squared norm for which a reflection is formed
constexpr float kEta = 1.5e-8f;    // relative precision of the negligibility test

// Rotates columns i1 and i2 of q over rows 1..n: (x, y) -> (x cs + y sn, y cs - x sn).
void rotate(Mat1<float>& q, std::int32_t n, std::int32_t i1, std::int32_t i2, float cs, float sn) noexcept {
  for (std::int32_t j = 1; j <= n; ++j) {
    const float x = q(j, i1), y = q(j, i2);
    q(j, i1) = x * cs + y * sn;
    q(j, i2) = y * cs - x * sn;
  }
}

}  // namespace

void SVD1(float* a_, std::int32_t mmax, std::int32_t nmax, std::int32_t m, std::int32_t n, std::int32_t p,
          std::int32_t nu, std::int32_t nv, float* s_, float* u_, float* v_, float* d_, float* e_,
          float* t_) noexcept {
  if (mmax != m || nmax != n || p != 0 || nu != n || nv != n || n < 1 || m < n) return;
  Mat1<float> a(a_, mmax), u(u_, mmax), v(v_, nmax);
  Vec1<float> s(s_), d(d_), e(e_), t(t_);

  // 1. Householder reduction to bidiagonal form.
  e(1) = 0.0f;
  for (std::int32_t k = 1;; ++k) {
    // Column step: zero A(k+1..m, k).
    float z = 0.0f;
    for (std::int32_t i = k; i <= m; ++i) z = z + a(i, k) * a(i, k);
    d(k) = 0.0f;
    if (z > kTiny) {
      z = std::sqrt(z);
      d(k) = z;
      const float w = std::fabs(a(k, k));
      const float q = w != 0.0f ? a(k, k) / w : 1.0f;
      a(k, k) = q * (z + w);
      for (std::int32_t j = k + 1; j <= n; ++j) {
        float sum = 0.0f;
        for (std::int32_t i = k; i <= m; ++i) sum = sum + a(i, k) * a(i, j);
        const float c = sum / (z * (z + w));
        for (std::int32_t i = k; i <= m; ++i) a(i, j) = a(i, j) - c * a(i, k);
      }
      // Sign change of the reflected row, so that d(k) comes out non-negative.
      const float qs = a(k, k) >= 0.0f ? -1.0f : 1.0f;
      for (std::int32_t j = k + 1; j <= n; ++j) a(k, j) = qs * a(k, j);
    }
    if (k == n) break;

    // Row step: zero A(k, k+2..n).
    z = 0.0f;
    for (std::int32_t j = k + 1; j <= n; ++j) z = z + a(k, j) * a(k, j);
    e(k + 1) = 0.0f;
    if (z > kTiny) {
      z = std::sqrt(z);
      e(k + 1) = z;
      const float w = std::fabs(a(k, k + 1));
      const float q = w != 0.0f ? a(k, k + 1) / w : 1.0f;
      a(k, k + 1) = q * (z + w);
      for (std::int32_t i = k + 1; i <= m; ++i) {
        float sum = 0.0f;
        for (std::int32_t j = k + 1; j <= n; ++j) sum = sum + a(k, j) * a(i, j);
        const float c = sum / (z * (z + w));
        for (std::int32_t j = k + 1; j <= n; ++j) a(i, j) = a(i, j) - c * a(k, j);
      }
      const float qs = a(k, k + 1) >= 0.0f ? -1.0f : 1.0f;
      for (std::int32_t i = k + 1; i <= m; ++i) a(i, k + 1) = qs * a(i, k + 1);
    }
  }

  // 2. Working copies and the negligibility threshold.
  float eps = 0.0f;
  for (std::int32_t k = 1; k <= n; ++k) {
    s(k) = d(k);
    t(k) = e(k);
    const float sk = s(k) + t(k);
    if (sk > eps) eps = sk;
  }
  eps = kEta * eps;
  // Squares that overflowed leave infinities or NaNs here, on which the iteration
  // below would never converge.
  bool finite = std::isfinite(eps);
  for (std::int32_t k = 1; finite && k <= n; ++k) finite = std::isfinite(s(k)) && std::isfinite(t(k));
  if (!finite) {
    for (std::int32_t k = 1; k <= n; ++k) s(k) = std::numeric_limits<float>::quiet_NaN();
    return;
  }

  // 3. U = the first n columns of the m x m identity, V = the identity.
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= m; ++i) u(i, j) = 0.0f;
    u(j, j) = 1.0f;
    for (std::int32_t i = 1; i <= n; ++i) v(i, j) = 0.0f;
    v(j, j) = 1.0f;
  }

  // 4. Diagonalisation of the bidiagonal form, from the bottom.
  for (std::int32_t k = n; k >= 1; --k) {
    for (;;) {
      // 4.1 Split test: the largest l <= k with t(l) negligible, or with s(l-1)
      // negligible (then t(l) is cancelled first). t(1) = 0 ends the search at l = 1.
      std::int32_t l = k;
      bool cancel = false;
      for (; l >= 1; --l) {
        if (std::fabs(t(l)) <= eps) break;
        if (l > 1 && std::fabs(s(l - 1)) <= eps) {
          cancel = true;
          break;
        }
      }
      if (l < 1) l = 1;  // t(1) is 0 by construction; kept for safety

      // 4.2 Cancellation of t(l) by rotations from the left.
      if (cancel) {
        float cs = 0.0f, sn = 1.0f;
        const std::int32_t l1 = l - 1;
        for (std::int32_t i = l; i <= k; ++i) {
          const float f = sn * t(i);
          t(i) = cs * t(i);
          if (std::fabs(f) <= eps) break;
          const float h = s(i);
          const float w = std::sqrt(f * f + h * h);
          s(i) = w;
          cs = h / w;
          sn = -f / w;
          rotate(u, n, l1, i, cs, sn);
        }
      }

      // 4.3 Convergence of s(k).
      float w = s(k);
      if (l == k) {
        // 4.5 Make the singular value non-negative.
        if (w < 0.0f) {
          s(k) = -w;
          for (std::int32_t j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }

      // 4.4 Shift from the trailing 2 x 2 block, then one QR sweep over l..k.
      float x = s(l), y = s(k - 1), g = t(k - 1), h = t(k);
      float f = ((y - w) * (y + w) + (g - h) * (g + h)) / (2.0f * h * y);
      g = std::sqrt(f * f + 1.0f);
      if (f < 0.0f) g = -g;
      f = ((x - w) * (x + w) + (y / (f + g) - h) * h) / x;
      float cs = 1.0f, sn = 1.0f;
      for (std::int32_t i = l + 1; i <= k; ++i) {
        g = t(i);
        y = s(i);
        h = sn * g;
        g = cs * g;
        w = std::sqrt(f * f + h * h);
        t(i - 1) = w;
        if (w != 0.0f) {  // (f, h) = 0: any rotation will do; keep the last one
          cs = f / w;
          sn = h / w;
        }
        f = x * cs + g * sn;
        g = g * cs - x * sn;
        h = y * sn;
        y = y * cs;
        rotate(v, n, i - 1, i, cs, sn);
        w = std::sqrt(f * f + h * h);
        s(i - 1) = w;
        if (w != 0.0f) {
          cs = f / w;
          sn = h / w;
        }
        f = cs * g + sn * y;
        x = cs * y - sn * g;
        rotate(u, n, i - 1, i, cs, sn);
      }
      t(l) = 0.0f;
      t(k) = f;
      s(k) = x;
    }
  }

  // 5. Sort into non-increasing order; equal values keep the order first met.
  for (std::int32_t k = 1; k <= n; ++k) {
    float g = -1.0f;
    std::int32_t j = k;
    for (std::int32_t i = k; i <= n; ++i) {
      if (s(i) > g) {
        g = s(i);
        j = i;
      }
    }
    if (j == k) continue;
    s(j) = s(k);
    s(k) = g;
    for (std::int32_t i = 1; i <= n; ++i) {
      const float tv = v(i, j);
      v(i, j) = v(i, k);
      v(i, k) = tv;
      const float tu = u(i, j);
      u(i, j) = u(i, k);
      u(i, k) = tu;
    }
  }

  // 6. Back-transformation of U by the column reflections.
  for (std::int32_t k = n; k >= 1; --k) {
    if (d(k) == 0.0f) continue;
    const float q = a(k, k) >= 0.0f ? -1.0f : 1.0f;
    for (std::int32_t j = 1; j <= n; ++j) u(k, j) = q * u(k, j);
    const float den = std::fabs(a(k, k)) * d(k);
    for (std::int32_t j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (std::int32_t i = k; i <= m; ++i) sum = sum + a(i, k) * u(i, j);
      const float c = sum / den;
      for (std::int32_t i = k; i <= m; ++i) u(i, j) = u(i, j) - c * a(i, k);
    }
  }

  // 7. Back-transformation of V by the row reflections.
  for (std::int32_t k = n - 1; k >= 1; --k) {
    if (e(k + 1) == 0.0f) continue;
    const float q = a(k, k + 1) >= 0.0f ? -1.0f : 1.0f;
    for (std::int32_t j = 1; j <= n; ++j) v(k + 1, j) = q * v(k + 1, j);
    const float den = std::fabs(a(k, k + 1)) * e(k + 1);
    for (std::int32_t j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (std::int32_t i = k + 1; i <= n; ++i) sum = sum + a(k, i) * v(i, j);
      const float c = sum / den;
      for (std::int32_t i = k + 1; i <= n; ++i) v(i, j) = v(i, j) - c * a(k, i);
    }
  }
}

void SVD(float* a, std::int32_t m, std::int32_t n, float* w, float* u, float* v, float* work) noexcept {
  if (n < 1) return;
  bool finite = m >= n;
  for (std::int64_t i = 0; finite && i < std::int64_t{m} * n; ++i) finite = std::isfinite(a[i]);
  if (finite) {
    SVD1(a, m, n, m, n, 0, n, n, w, u, v, work, work + n, work + 2 * n);
    for (std::int32_t j = 0; finite && j < n; ++j) finite = std::isfinite(w[j]);
    if (finite) return;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::int32_t j = 0; j < n; ++j) w[j] = nan;
  for (std::int64_t i = 0; i < std::int64_t{m} * n; ++i) u[i] = nan;
  for (std::int64_t i = 0; i < std::int64_t{n} * n; ++i) v[i] = nan;
}

}  // namespace zarnu::nlsq
