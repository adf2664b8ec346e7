// The faces' fit driver: exceptions from the residual function, the budget for both
// solvers (past LMDIF1's own call limit), pausing and resuming, and the probe of the
// Jacobian at the result.
#include "fit_run.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

using zarnu::extras::FitMethod;
using zarnu::extras::FitResiduals;
using zarnu::extras::FitRun;
using zarnu::extras::FitSettings;
using zarnu::extras::run_fit;

// The bounded parameter array for start values without bounds, with typical magnitudes.
std::vector<float> bounded(const std::vector<float>& x0, float typical = 0.0f) {
  const std::size_t n = x0.size();
  std::vector<float> x(4 * n, typical);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = x0[j];
    x[n + j] = -1.0e30f;
    x[2 * n + j] = 1.0e30f;
  }
  return x;
}

// A fit of `f` (m residuals) from x0 with the residuals there evaluated first, as the
// faces do.
FitRun fit(const FitResiduals& f, std::int32_t m, const std::vector<float>& x0, FitSettings s = {},
           float typical = 0.0f) {
  std::vector<float> f0(static_cast<std::size_t>(m));
  f(x0.data(), f0.data());
  return run_fit(f, m, static_cast<std::int32_t>(x0.size()), bounded(x0, typical), f0, s);
}

FitSettings with(FitMethod method, long long max_nfev = zarnu::extras::kDefaultMaxNfev) {
  FitSettings s;
  s.method = method;
  s.max_nfev = max_nfev;
  return s;
}

// y = a exp(-t / b) + c at 20 samples of 3 exp(-t / 2) + 1.
void decay(const float* p, float* f) {
  for (int i = 0; i < 20; ++i) {
    const float t = 0.5f * static_cast<float>(i);
    f[i] = p[0] * std::exp(-t / p[1]) + p[2] - (3.0f * std::exp(-t / 2.0f) + 1.0f);
  }
}

TEST(FitRun, AnExceptionOfTheResidualFunctionStopsTheFitAndIsRethrown) {
  for (FitMethod method : {FitMethod::lm, FitMethod::svd}) {
    SCOPED_TRACE(method == FitMethod::lm ? "lm" : "svd");
    int calls = 0;
    const FitResiduals f = [&calls](const float* p, float* r) {
      if (++calls == 4) throw std::runtime_error("boom");
      decay(p, r);
    };
    EXPECT_THROW(fit(f, 20, {1.0f, 1.0f, 0.0f}, with(method)), std::runtime_error);
    EXPECT_EQ(calls, 4);  // nothing after the throw
  }
}

TEST(FitRun, TheBudgetStopsEitherSolverAtAnAcceptedPoint) {
  for (FitMethod method : {FitMethod::lm, FitMethod::svd}) {
    SCOPED_TRACE(method == FitMethod::lm ? "lm" : "svd");
    long long calls = 0;
    const FitResiduals f = [&calls](const float* p, float* r) {
      ++calls;
      decay(p, r);
    };
    const FitRun r = fit(f, 20, {1.0f, 1.0f, 0.0f}, with(method, 12));
    EXPECT_TRUE(r.budget_reached);
    EXPECT_FALSE(r.probed);
    EXPECT_EQ(r.nfev, calls - 1);        // the start was the caller's
    EXPECT_LE(r.nfev, 12 + 2 * 3);       // a Jacobian may pass it by up to 2N
    std::vector<float> at(20);
    decay(r.x.data(), at.data());
    EXPECT_EQ(at, r.fvec);               // the residuals belong to the parameters
  }
}

// Meyer's thermistor problem (Moré, Garbow and Hillstrom) from its standard start: LMDIF1
// alone ends at its limit of 200 (N + 1) = 800 calls (INFO 5) with a residual norm of 65;
// the fit goes on past it while the budget lasts.
void meyer(const float* x, float* f) {
  static const float y[16] = {34780, 28610, 23650, 19630, 16370, 13720, 11540, 9744,
                              8261,  7030,  6005,  5147,  4427,  3820,  3307,  2872};
  for (int i = 0; i < 16; ++i) {
    const float t = 45.0f + 5.0f * static_cast<float>(i + 1);
    f[i] = x[0] * std::exp(x[1] / (t + x[2])) - y[i];
  }
}

TEST(FitRun, LmdifsOwnCallLimitDoesNotEndTheFitWhileTheBudgetLasts) {
  const FitRun r = fit(meyer, 16, {0.02f, 4000.0f, 250.0f}, with(FitMethod::lm, 5000));
  EXPECT_GT(r.nfev, 1000);
  EXPECT_LT(r.fnorm, 65.0f);
  EXPECT_TRUE(r.budget_reached || r.info != ZARNU_LMDIF1_CALL_LIMIT);
  const FitRun cut = fit(meyer, 16, {0.02f, 4000.0f, 250.0f}, with(FitMethod::lm, 1000));
  EXPECT_TRUE(cut.budget_reached);
  EXPECT_GE(cut.nfev, 1000);
  EXPECT_LE(cut.nfev, 1000 + 2 * 3);
}

TEST(FitRun, APausedLmFitResumesToTheSameKindOfEnd) {
  FitSettings s = with(FitMethod::lm);
  s.iterations = 2;
  const FitRun first = fit(decay, 20, {1.0f, 1.0f, 0.0f}, s, 1.0f);
  ASSERT_TRUE(first.paused);
  EXPECT_EQ(first.state.iter, 2);
  FitRun r = first;
  s.iterations = 0;
  r = run_fit(decay, 20, 3, r.x, r.fvec, s, &r.state, r.fnorm0);
  EXPECT_FALSE(r.paused);
  EXPECT_GE(r.info, ZARNU_LMDIF1_SUM_CONVERGED);
  EXPECT_EQ(r.fnorm0, first.fnorm0);  // the start of the whole fit
  EXPECT_NEAR(r.x[0], 3.0f, 1e-3f);
  EXPECT_NEAR(r.x[1], 2.0f, 1e-3f);
  EXPECT_NEAR(r.x[2], 1.0f, 1e-3f);
}

TEST(FitRun, TheProbeFindsTheZeroColumnsAtTheResult) {
  // Parameter 1 has no effect; parameter 0 fits exactly.
  for (FitMethod method : {FitMethod::lm, FitMethod::svd}) {
    SCOPED_TRACE(method == FitMethod::lm ? "lm" : "svd");
    const FitResiduals f = [](const float* p, float* r) {
      r[0] = p[0] - 2.0f;
      r[1] = 2.0f * (p[0] - 2.0f);
    };
    const FitRun r = fit(f, 2, {1.0f, 0.5f}, with(method));
    ASSERT_TRUE(r.probed);
    EXPECT_EQ(r.zero_column, (std::vector<bool>{false, true}));
    EXPECT_NEAR(r.x[0], 2.0f, 1e-5f);
  }
}

TEST(FitRun, ArraysOfOtherSizesThanMAndNAreRefused) {
  EXPECT_THROW(run_fit(decay, 20, 3, std::vector<float>(11), std::vector<float>(20), {}), std::invalid_argument);
  EXPECT_THROW(run_fit(decay, 20, 3, std::vector<float>(12), std::vector<float>(19), {}), std::invalid_argument);
  FitSettings s;
  s.max_nfev = 0;
  EXPECT_THROW(run_fit(decay, 20, 3, std::vector<float>(12), std::vector<float>(20), s), std::invalid_argument);
}

}  // namespace
