// The verdict on a fit: each kind of failure that a solver's normal end can hide, for
// both solvers, and the words the faces give it.
#include "fit_verdict.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit_run.h"
#include "zarnutil32.h"

namespace {

using zarnu::extras::FitEnd;
using zarnu::extras::FitMethod;
using zarnu::extras::FitResiduals;
using zarnu::extras::FitRun;
using zarnu::extras::FitSettings;
using zarnu::extras::FitWords;

FitRun fit(const FitResiduals& f, std::int32_t m, float x0, FitMethod method, float typical = 0.0f,
           long long max_nfev = zarnu::extras::kDefaultMaxNfev) {
  std::vector<float> x = {x0, -1.0e30f, 1.0e30f, typical}, f0(static_cast<std::size_t>(m));
  f(x.data(), f0.data());
  FitSettings s;
  s.method = method;
  s.max_nfev = max_nfev;
  return zarnu::extras::run_fit(f, m, 1, x, f0, s);
}

// f(i) = (x - 12345678.9) t(i), t = 0, 0.25, ..., 1: residuals near 1.2e7, whose float
// spacing is 1, swallow the difference step 0.001 of x = 1.
void far_line(const float* x, float* f) {
  for (int i = 0; i < 5; ++i) f[i] = static_cast<float>((static_cast<double>(x[0]) - 12345678.9) * (0.25 * i));
}

// Residuals that rise steeply just above x = 1 (over the forward step 0.001), rise to
// the left as well, and fall beyond the ledge: the difference quotient sends the solvers
// left, uphill.
void ledge(const float* x, float* f) {
  const float t = x[0] - 1.0f;
  f[0] = t > 0.0f && t < 0.0015f ? 10.0f : 3.0f - t;
  f[1] = 0.0f;
}

TEST(FitVerdict, EachFailureANormalEndCanHideIsNamedForBothSolvers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* what;
    FitResiduals f;
    std::int32_t m;
    float x0, typical;
    long long max_nfev;
    FitEnd end;
  };
  const Row rows[] = {
      {"a line through the origin", [](const float* x, float* f) { f[0] = x[0] - 3.0f; f[1] = 2.0f * (x[0] - 3.0f); },
       2, 1.0f, 0.0f, 100000, FitEnd::converged},
      {"the step lost in residuals near 1.2e7", far_line, 5, 1.0f, 0.0f, 100000, FitEnd::zero_column},
      {"the same with the scale given", far_line, 5, 1.0f, 1.0e7f, 100000, FitEnd::converged},
      {"residuals that are NaN", [nan](const float*, float* f) { f[0] = nan; f[1] = 1.0f; }, 2, 1.0f, 0.0f, 100000,
       FitEnd::not_finite},
      {"residuals beyond single precision's norm", [](const float* x, float* f) { f[0] = 1e30f + x[0]; f[1] = 0; },
       2, 1.0f, 0.0f, 100000, FitEnd::not_finite},
      {"a difference quotient that points uphill", ledge, 2, 1.0f, 0.0f, 100000, FitEnd::no_decrease},
      {"a start at the minimum", [](const float* x, float* f) { f[0] = x[0] - 1.0f; f[1] = x[0] + 1.0f; }, 2, 0.0f,
       0.0f, 100000, FitEnd::start_is_minimum},
      {"residuals all zero at the start", [](const float*, float* f) { f[0] = 0.0f; f[1] = 0.0f; }, 2, 1.0f, 0.0f,
       100000, FitEnd::zero_column},
      {"a budget too small", far_line, 5, 1.0f, 1.0e3f, 8, FitEnd::budget},
  };
  for (const Row& row : rows) {
    for (FitMethod method : {FitMethod::lm, FitMethod::svd}) {
      SCOPED_TRACE(std::string(row.what) + (method == FitMethod::lm ? ", lm" : ", svd"));
      const FitRun r = fit(row.f, row.m, row.x0, method, row.typical, row.max_nfev);
      const auto v = zarnu::extras::judge_fit(r, r.fvec.data());
      EXPECT_EQ(zarnu::extras::fit_end_name(v.end), std::string(zarnu::extras::fit_end_name(row.end)))
          << v.message;
      EXPECT_EQ(v.success, row.end == FitEnd::converged || row.end == FitEnd::start_is_minimum);
      EXPECT_EQ(v.message.rfind(v.head, 0), 0u);  // the message starts with the head
      if (!v.success) {
        EXPECT_NE(v.message.find("typical="), std::string::npos) << v.message;
      }
    }
  }
}

TEST(FitVerdict, TheWordsNameTheParametersAndOptionsAsTheFaceDoes) {
  FitRun r;
  r.method = FitMethod::lm;
  r.m = 1;
  r.n = 3;
  r.x = std::vector<float>(12, 1.0f);
  r.fvec = {2.0f};
  r.fnorm0 = 3.0f;
  r.fnorm = 2.0f;
  r.info = ZARNU_LMDIF1_SUM_CONVERGED;
  r.probed = true;
  r.zero_column = {true, false, true};
  FitWords tool;
  tool.typical = "--typical";
  tool.start = "--start";
  tool.parameter = [](std::int32_t j) { return std::string(1, static_cast<char>('a' + j)); };
  const auto v = zarnu::extras::judge_fit(r, r.fvec.data(), tool);
  EXPECT_EQ(v.message,
            "the Jacobian has a zero column at the result (the difference step of a and c changes no residual in "
            "single precision): give the parameters' scale with --typical (a typical magnitude for each), or start "
            "nearer the answer (--start)");
  // The face's own residuals decide finiteness (the tool stands in finite values).
  const float inf = std::numeric_limits<float>::infinity();
  const auto w = zarnu::extras::judge_fit(r, &inf, tool);
  EXPECT_EQ(w.end, FitEnd::not_finite);
  EXPECT_EQ(w.head, "the result is not finite");
  EXPECT_NE(w.message.find("(residual 0 lies beyond single precision)"), std::string::npos) << w.message;
}

}  // namespace
