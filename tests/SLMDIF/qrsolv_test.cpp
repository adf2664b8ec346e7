// QRSOLV against the normal equations of the damped problem, in double.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "SLMDIF/qr_fixture.h"

namespace {

using zarnu::test::Factored;
using zarnu::test::Matrix;

// Solves twice from one QR factorization, first with the diagonal D and then with D = 0, and
// checks the residual of the normal equations each time.
TEST(Qrsolv, SolvesTheDampedLeastSquaresProblem) {
  Factored f(7, 4, 11);
  const Matrix upper = f.r;
  std::vector<float> x(4), sdiag(4), wa(4);
  QRSOLV(&f.n, f.r.data(), &f.m, f.ipvt.data(), f.diag.data(), f.qtb.data(), x.data(), sdiag.data(), wa.data());
  EXPECT_LT(f.normal_residual(x, 1.0), 1e-5);
  for (int j = 0; j < 4; ++j) {
    // The upper triangle with its diagonal must survive, because the second solve below reads the
    // same f.r again.
    for (int i = 0; i <= j; ++i) EXPECT_EQ(f.r[static_cast<std::size_t>(j) * 7 + i], upper[static_cast<std::size_t>(j) * 7 + i]);
  }
  // D = 0 gives the plain least-squares solution.
  std::vector<float> zero(4, 0.0f);
  QRSOLV(&f.n, f.r.data(), &f.m, f.ipvt.data(), zero.data(), f.qtb.data(), x.data(), sdiag.data(), wa.data());
  EXPECT_LT(f.normal_residual(x, 0.0), 1e-5);
}

}  // namespace
