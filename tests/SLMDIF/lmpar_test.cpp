// LMPAR: the parameter for a step bound, against the normal equations in double.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "SLMDIF/qr_fixture.h"

namespace {

using zarnu::test::Factored;

// Both tests hand LMPAR a factorised random problem and check the returned step against normal
// equations formed from the unfactorised matrix. One bound is too long to matter, the other short
// enough to need damping.
TEST(Lmpar, AGaussNewtonStepThatFitsGivesZeroWithoutADampedSolve) {
  Factored f(6, 3, 5);
  // Sentinels in the strict lower triangle and SDIAG show that no damped solve ran.
  for (int j = 0; j < 3; ++j) {
    // Columns are 6 apart, the leading dimension. Overwriting the Householder vectors here is
    // harmless because Q^T b is already formed.
    for (int i = j + 1; i < 3; ++i) f.r[static_cast<std::size_t>(j) * 6 + i] = 123.0f;
  }
  std::vector<float> x(3), sdiag(3, -5.0f), wa1(3), wa2(3);
  const float delta = 1.0e6f;
  // Starts nonzero so that the 0 expected below must come from LMPAR.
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
    // The bound applies to D x, not to x itself.
    for (int j = 0; j < 3; ++j) dx[j] = f.diag[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    const int32_t three = 3;
    // With delta 0.05 the scaled length may lie between 0.045 and 0.055.
    EXPECT_LE(std::fabs(ENORM(&three, dx) - delta), 0.1f * delta);
    EXPECT_LT(f.normal_residual(x, par), 1e-4);
  }
}

}  // namespace
