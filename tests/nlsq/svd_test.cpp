// The SVD: the decomposition against its defining properties.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "nlsq/nlsq.h"

namespace {

using namespace zarnu::nlsq;

struct Svd {
  std::vector<float> w, u, v;
};

Svd decompose(std::vector<float> a, int32_t m, int32_t n) {
  Svd s{std::vector<float>(static_cast<std::size_t>(n)), std::vector<float>(static_cast<std::size_t>(m) * n),
        std::vector<float>(static_cast<std::size_t>(n) * n)};
  std::vector<float> work(3 * static_cast<std::size_t>(n));
  SVD(a.data(), m, n, s.w.data(), s.u.data(), s.v.data(), work.data());
  return s;
}

// A = U diag(W) V^T, U^T U = I, V^T V = I, W non-negative and non-increasing; all in
// double, with a tolerance in units of float epsilon times the largest singular value.
void expect_decomposition(const std::vector<float>& a, int m, int n, const Svd& s) {
  const double tol = 5e-6 * (1.0 + s.w[0]);
  for (int j = 0; j < n; ++j) {
    EXPECT_GE(s.w[static_cast<std::size_t>(j)], 0.0f);
    if (j > 0) {
      EXPECT_LE(s.w[static_cast<std::size_t>(j)], s.w[static_cast<std::size_t>(j) - 1]);
    }
    for (int i = 0; i < m; ++i) {
      double r = 0.0;
      for (int k = 0; k < n; ++k) r += double(s.u[static_cast<std::size_t>(k) * m + i]) * s.w[static_cast<std::size_t>(k)] * s.v[static_cast<std::size_t>(k) * n + j];
      EXPECT_NEAR(r, a[static_cast<std::size_t>(j) * m + i], tol) << "A(" << i + 1 << "," << j + 1 << ")";
    }
  }
  for (int p = 0; p < n; ++p) {
    for (int q = 0; q < n; ++q) {
      double uu = 0.0, vv = 0.0;
      for (int i = 0; i < m; ++i) uu += double(s.u[static_cast<std::size_t>(p) * m + i]) * s.u[static_cast<std::size_t>(q) * m + i];
      for (int i = 0; i < n; ++i) vv += double(s.v[static_cast<std::size_t>(p) * n + i]) * s.v[static_cast<std::size_t>(q) * n + i];
      EXPECT_NEAR(uu, p == q ? 1.0 : 0.0, 5e-6) << "U cols " << p + 1 << "," << q + 1;
      EXPECT_NEAR(vv, p == q ? 1.0 : 0.0, 5e-6) << "V cols " << p + 1 << "," << q + 1;
    }
  }
}

TEST(Svd, DecomposesRandomAndRankDeficientMatrices) {
  std::mt19937 gen(42);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  struct Row {
    int m, n, rank;  // rank < n: the last columns repeat combinations of the first
  };
  const Row rows[] = {{6, 4, 4}, {4, 4, 4}, {10, 3, 3}, {7, 5, 2}, 
                    // rank 1: a QR sweep meets a zero rotation (once a 0/0 that gave NaN)
                    {5, 3, 1},
                    {3, 1, 1}, {12, 8, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.m << " x " << r.n << " rank " << r.rank);
    std::vector<float> a(static_cast<std::size_t>(r.m) * r.n);
    for (int j = 0; j < r.n; ++j) {
      for (int i = 0; i < r.m; ++i) {
        float& e = a[static_cast<std::size_t>(j) * r.m + i];
        const auto col = [&](int c) { return a[static_cast<std::size_t>(c % r.rank) * r.m + i]; };
        e = j < r.rank ? d(gen) : 0.5f * col(j) + col(j + 1);
      }
    }
    const Svd s = decompose(a, r.m, r.n);
    expect_decomposition(a, r.m, r.n, s);
    for (int j = r.rank; j < r.n; ++j) EXPECT_LT(s.w[static_cast<std::size_t>(j)], 1e-5f * s.w[0]);
  }
}

TEST(Svd, OneByOneMatrices) {
  struct Row {
    float a, w, u, v;
  };
  // W = |a|, U = sign(a), V = 1; no reflection when a^2 <= 1e-31, so W = 0, U = V = 1.
  const Row rows[] = {{-3.0f, 3.0f, -1.0f, 1.0f}, {2.5f, 2.5f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f},
                      {3.0e-16f, 0.0f, 1.0f, 1.0f}, {-3.0e-16f, 0.0f, 1.0f, 1.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.a);
    const Svd s = decompose({r.a}, 1, 1);
    EXPECT_EQ(s.w[0], r.w);
    EXPECT_EQ(s.u[0], r.u);
    EXPECT_EQ(s.v[0], r.v);
  }
}

TEST(Svd, ZeroMatrixGivesIdentityVectors) {
  const Svd s = decompose(std::vector<float>(12, 0.0f), 4, 3);
  EXPECT_EQ(s.w, std::vector<float>(3, 0.0f));
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.u[static_cast<std::size_t>(j) * 4 + i], i == j ? 1.0f : 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.v[static_cast<std::size_t>(j) * 3 + i], i == j ? 1.0f : 0.0f);
  }
}

TEST(Svd, EqualSingularValuesKeepTheOrderTheSortMeetsThem) {
  // diag(1, 3, 3): the sort brings the 3 of row 2 forward before the 3 of row 3.
  std::vector<float> a = {1, 0, 0, 0, 3, 0, 0, 0, 3};
  const Svd s = decompose(a, 3, 3);
  EXPECT_EQ(s.w, (std::vector<float>{3, 3, 1}));
  EXPECT_EQ(std::fabs(s.u[1]), 1.0f);      // U(2,1)
  EXPECT_EQ(std::fabs(s.u[3 + 2]), 1.0f);  // U(3,2)
  EXPECT_EQ(std::fabs(s.u[6 + 0]), 1.0f);  // U(1,3)
  expect_decomposition(a, 3, 3, s);
}

TEST(Svd, NonFiniteInputGivesNaNInsteadOfIterating) {
  for (float bad : {NAN, INFINITY, 3.0e30f}) {  // 3e30 is finite but its square overflows
    SCOPED_TRACE(bad);
    const Svd s = decompose({1.0f, 2.0f, bad, 4.0f, 5.0f, 6.0f}, 3, 2);
    for (float w : s.w) EXPECT_TRUE(std::isnan(w));
    for (float u : s.u) EXPECT_TRUE(std::isnan(u));
  }
}

}  // namespace
