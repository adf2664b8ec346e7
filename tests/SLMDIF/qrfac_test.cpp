// QRFAC against A P = Q R formed in double.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "SLMDIF/qr_fixture.h"

namespace {

using zarnu::test::form_q;
using zarnu::test::Matrix;
using zarnu::test::random_matrix;

// Factors random, square, rank-deficient and wide matrices with QRFAC, without and with pivoting,
// and multiplies the factors back in double to compare with the permuted input. QRFAC works on a
// copy, so the column norms and the product are checked against the untouched row. Matrices are
// stored by columns, with element (i, j) at j * m + i.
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
      // -7 cannot be a column number, so a write to IPVT without pivoting shows.
      std::vector<int32_t> ipvt(static_cast<std::size_t>(n), -7);
      std::vector<float> rdiag(static_cast<std::size_t>(n)), acnorm(static_cast<std::size_t>(n)),
          wa(static_cast<std::size_t>(n));
      QRFAC(&m, &n, a.data(), &m, &pivot, ipvt.data(), &lipvt, rdiag.data(), acnorm.data(), wa.data());
      if (!pivot) {
        EXPECT_EQ(ipvt, std::vector<int32_t>(static_cast<std::size_t>(n), -7));  // not written
        // The identity permutation, 1-based like the one QRFAC returns, lets the product check
        // below serve both cases.
        for (int j = 0; j < n; ++j) ipvt[static_cast<std::size_t>(j)] = j + 1;
      }
      const std::vector<double> q = form_q(a, m, n);
      for (int j = 0; j < n; ++j) {
        double norm = 0.0;
        for (int i = 0; i < m; ++i) norm += double(r.a[static_cast<std::size_t>(j) * m + i]) * r.a[static_cast<std::size_t>(j) * m + i];
        // ACNORM is in the original column order, hence column j and not src.
        EXPECT_NEAR(acnorm[static_cast<std::size_t>(j)], std::sqrt(norm), 1e-6);
        // Column j of A P against Q times column j of R.
        const int src = ipvt[static_cast<std::size_t>(j)] - 1;
        for (int i = 0; i < m; ++i) {
          double qr = 0.0;
          // R has at most m rows: in the 2 x 3 case column j = 2 stops at k = 1 and takes no
          // diagonal element.
          for (int k = 0; k <= std::min(j, m - 1); ++k) {
            // The diagonal of R comes from rdiag, the elements above it from the factored array.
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

}  // namespace
