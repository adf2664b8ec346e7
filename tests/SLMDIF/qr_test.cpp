// ENORM, QRFAC, QRSOLV and LMPAR against independent double-precision computations.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

using Matrix = std::vector<float>;  // column major

TEST(Enorm, IsThePlainSumOfSquaresWithFloatPartialSums) {
  struct Row {
    const char* what;
    std::vector<float> x;
    int32_t n;
    float expected;
  };
  // 1 + 1e-8 is 1 in float, so a hundred such terms leave the sum at 1 (a double sum
  // would give sqrt(1 + 1e-6)).
  std::vector<float> tiny(101, 1.0e-4f);
  tiny[0] = 1.0f;
  const Row rows[] = {
      {"empty", {}, 0, 0.0f},
      {"negative count", {3.0f}, -2, 0.0f},
      {"3-4-5", {3.0f, 4.0f}, 2, 5.0f},
      {"float partial sums", tiny, 101, 1.0f},
      {"squares overflow unguarded", {2.0e19f, 1.0f}, 2, INFINITY},
      {"squares underflow unguarded", {1.0e-23f, 1.0e-23f}, 2, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ENORM(&r.n, r.x.data()), r.expected);
  }
}

Matrix random_matrix(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  Matrix a(static_cast<std::size_t>(m) * n);
  for (float& v : a) v = d(gen);
  return a;
}

// Q = H1 ... Hk from QRFAC's Householder vectors, Hj = I - u_j u_j^T / u_j(j), in double.
std::vector<double> form_q(const Matrix& qr, int m, int n) {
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

TEST(Qrfac, ReproducesAPEqualsQRWithAndWithoutPivoting) {
  struct Row {
    const char* what;
    int m, n;
    Matrix a;
  };
  Matrix deficient = random_matrix(5, 3, 7);
  for (int i = 0; i < 5; ++i) deficient[10 + i] = deficient[i] + deficient[5 + i];  // col3 = col1 + col2
  const Row rows[] = {{"random 6 x 4", 6, 4, random_matrix(6, 4, 1)},
                      {"square 3 x 3", 3, 3, random_matrix(3, 3, 2)},
                      {"rank deficient 5 x 3", 5, 3, deficient},
                      {"wide 2 x 3", 2, 3, random_matrix(2, 3, 3)}};
  for (const Row& r : rows) {
    for (int32_t pivot : {0, -1}) {
      SCOPED_TRACE(testing::Message() << r.what << (pivot ? " pivoting" : " no pivoting"));
      const int32_t m = r.m, n = r.n, lipvt = n;
      Matrix a = r.a;
      std::vector<int32_t> ipvt(static_cast<std::size_t>(n), -7);
      std::vector<float> rdiag(static_cast<std::size_t>(n)), acnorm(static_cast<std::size_t>(n)),
          wa(static_cast<std::size_t>(n));
      QRFAC(&m, &n, a.data(), &m, &pivot, ipvt.data(), &lipvt, rdiag.data(), acnorm.data(), wa.data());
      if (!pivot) {
        EXPECT_EQ(ipvt, std::vector<int32_t>(static_cast<std::size_t>(n), -7));  // not written
        for (int j = 0; j < n; ++j) ipvt[static_cast<std::size_t>(j)] = j + 1;
      }
      const std::vector<double> q = form_q(a, m, n);
      for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < m; ++i) norm += double(r.a[static_cast<std::size_t>(j) * m + i]) * r.a[static_cast<std::size_t>(j) * m + i];
        EXPECT_NEAR(acnorm[static_cast<std::size_t>(j)], std::sqrt(norm), 1e-6);
        // Column j of A P against Q times column j of R.
        const int src = ipvt[static_cast<std::size_t>(j)] - 1;
        for (int i = 0; i < m; ++i) {
          double qr = 0.0;
          for (int k = 0; k <= std::min(j, m - 1); ++k) {
            const double rkj = k == j ? rdiag[static_cast<std::size_t>(j)] : a[static_cast<std::size_t>(j) * m + k];
            qr += q[static_cast<std::size_t>(k) * m + i] * rkj;
          }
          EXPECT_NEAR(qr, r.a[static_cast<std::size_t>(src) * m + i], 2e-6) << "i " << i << " j " << j;
        }
      }
      if (pivot) {
        for (int j = 1; j < std::min(m, n); ++j) {
          EXPECT_GE(std::fabs(rdiag[static_cast<std::size_t>(j) - 1]), std::fabs(rdiag[static_cast<std::size_t>(j)]) - 1e-6f);
        }
      }
    }
  }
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

TEST(Qrsolv, SolvesTheDampedLeastSquaresProblem) {
  Factored f(7, 4, 11);
  const Matrix upper = f.r;
  std::vector<float> x(4), sdiag(4), wa(4);
  QRSOLV(&f.n, f.r.data(), &f.m, f.ipvt.data(), f.diag.data(), f.qtb.data(), x.data(), sdiag.data(), wa.data());
  EXPECT_LT(f.normal_residual(x, 1.0), 1e-5);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i <= j; ++i) EXPECT_EQ(f.r[static_cast<std::size_t>(j) * 7 + i], upper[static_cast<std::size_t>(j) * 7 + i]);
  }
  // D = 0 gives the plain least-squares solution.
  std::vector<float> zero(4, 0.0f);
  QRSOLV(&f.n, f.r.data(), &f.m, f.ipvt.data(), zero.data(), f.qtb.data(), x.data(), sdiag.data(), wa.data());
  EXPECT_LT(f.normal_residual(x, 0.0), 1e-5);
}

TEST(Lmpar, AGaussNewtonStepThatFitsGivesZeroWithoutADampedSolve) {
  Factored f(6, 3, 5);
  // Sentinels in the strict lower triangle and SDIAG show that no damped solve ran.
  for (int j = 0; j < 3; ++j) {
    for (int i = j + 1; i < 3; ++i) f.r[static_cast<std::size_t>(j) * 6 + i] = 123.0f;
  }
  std::vector<float> x(3), sdiag(3, -5.0f), wa1(3), wa2(3);
  const float delta = 1.0e6f;
  float par = 0.7f;
  LMPAR(&f.n, f.r.data(), &f.m, f.ipvt.data(), f.diag.data(), f.qtb.data(), &delta, &par, x.data(), sdiag.data(),
        wa1.data(), wa2.data(), nullptr);
  EXPECT_EQ(par, 0.0f);
  EXPECT_EQ(sdiag, std::vector<float>(3, -5.0f));
  for (int j = 0; j < 3; ++j) {
    for (int i = j + 1; i < 3; ++i) EXPECT_EQ(f.r[static_cast<std::size_t>(j) * 6 + i], 123.0f);
  }
  EXPECT_LT(f.normal_residual(x, 0.0), 1e-5);  // the Gauss-Newton step itself
}

TEST(Lmpar, AShortBoundGivesAStepOfThatScaledLength) {
  for (float par0 : {0.0f, 10.0f}) {
    SCOPED_TRACE(par0);
    Factored f(6, 3, 9);
    std::vector<float> x(3), sdiag(3), wa1(3), wa2(3);
    const float delta = 0.05f;
    float par = par0;
    LMPAR(&f.n, f.r.data(), &f.m, f.ipvt.data(), f.diag.data(), f.qtb.data(), &delta, &par, x.data(), sdiag.data(),
          wa1.data(), wa2.data(), nullptr);
    EXPECT_GT(par, 0.0f);
    float dx[3];
    for (int j = 0; j < 3; ++j) dx[j] = f.diag[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    const int32_t three = 3;
    EXPECT_LE(std::fabs(ENORM(&three, dx) - delta), 0.1f * delta);
    EXPECT_LT(f.normal_residual(x, par), 1e-4);
  }
}

}  // namespace
