// Shared by the QRFAC, QRSOLV and LMPAR tests: random matrices, Q formed from QRFAC's
// Householder vectors, and a factorised least-squares problem checked in double.
#ifndef ZARNU_TESTS_SLMDIF_QR_FIXTURE_H
#define ZARNU_TESTS_SLMDIF_QR_FIXTURE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "zarnutil32.h"

namespace zarnu::test {

using Matrix = std::vector<float>;  // column major

inline Matrix random_matrix(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  Matrix a(static_cast<std::size_t>(m) * n);
  for (float& v : a) v = d(gen);
  return a;
}

// Q = H1 ... Hk from QRFAC's Householder vectors, Hj = I - u_j u_j^T / u_j(j), in double.
inline std::vector<double> form_q(const Matrix& qr, int m, int n) {
  std::vector<double> q(static_cast<std::size_t>(m) * m, 0.0);
  for (int i = 0; i < m; ++i) q[static_cast<std::size_t>(i) * m + i] = 1.0;
  for (int j = std::min(m, n) - 1; j >= 0; --j) {
    const double ujj = qr[static_cast<std::size_t>(j) * m + j];
    if (ujj == 0.0) continue;
    for (int c = 0; c < m; ++c) {  // q = Hj q, column by column
      double s = 0.0;
      for (int i = j; i < m; ++i) s += qr[static_cast<std::size_t>(j) * m + i] * q[static_cast<std::size_t>(c) * m + i];
      s /= ujj;
      for (int i = j; i < m; ++i) q[static_cast<std::size_t>(c) * m + i] -= s * qr[static_cast<std::size_t>(j) * m + i];
    }
  }
  return q;
}

// A QR factorisation with pivoting of a random m x n matrix, and Q^T b, for QRSOLV and
// LMPAR. The solution of min |(A x - b, D x)| is checked through the normal equations
// (A^T A + D^2) x = A^T b in double.
struct Factored {
  int32_t m, n;
  Matrix a, r;
  std::vector<float> b, qtb, diag;
  std::vector<int32_t> ipvt;

  Factored(int32_t m_, int32_t n_, unsigned seed) : m(m_), n(n_), a(random_matrix(m_, n_, seed)), r(a) {
    std::mt19937 gen(seed + 100);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int i = 0; i < m; ++i) b.push_back(d(gen));
    for (int j = 0; j < n; ++j) diag.push_back(0.5f + std::fabs(d(gen)));
    ipvt.resize(static_cast<std::size_t>(n));
    std::vector<float> rdiag(static_cast<std::size_t>(n)), acnorm(static_cast<std::size_t>(n)), wa(static_cast<std::size_t>(n));
    const int32_t pivot = -1;
    QRFAC(&m, &n, r.data(), &m, &pivot, ipvt.data(), &n, rdiag.data(), acnorm.data(), wa.data());
    const std::vector<double> q = form_q(r, m, n);
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int i = 0; i < m; ++i) s += q[static_cast<std::size_t>(j) * m + i] * b[static_cast<std::size_t>(i)];
      qtb.push_back(static_cast<float>(s));
    }
    // R in the leading n x n block (leading dimension m).
    for (int j = 0; j < n; ++j) r[static_cast<std::size_t>(j) * m + j] = rdiag[static_cast<std::size_t>(j)];
  }

  // Largest residual of (A^T A + p D^2) x = A^T b relative to |A^T b|.
  double normal_residual(const std::vector<float>& x, double p) const {
    double worst = 0.0, scale = 0.0;
    for (int k = 0; k < n; ++k) {
      double lhs = p * double(diag[static_cast<std::size_t>(k)]) * diag[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k)], rhs = 0.0;
      for (int i = 0; i < m; ++i) {
        double ax = 0.0;
        for (int j = 0; j < n; ++j) ax += double(a[static_cast<std::size_t>(j) * m + i]) * x[static_cast<std::size_t>(j)];
        lhs += double(a[static_cast<std::size_t>(k) * m + i]) * ax;
        rhs += double(a[static_cast<std::size_t>(k) * m + i]) * b[static_cast<std::size_t>(i)];
      }
      worst = std::max(worst, std::fabs(lhs - rhs));
      scale = std::max(scale, std::fabs(rhs));
    }
    return worst / scale;
  }
};

}  // namespace zarnu::test

#endif
