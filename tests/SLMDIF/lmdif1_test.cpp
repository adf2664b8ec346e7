// LMDIF1 and its difference Jacobian: input checks, callback protocol, resuming, and
// convergence on classic problems.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SLMDIF/slmdif.h"
#include "zarnutil32.h"
#include "SLMDIF/test_problems.h"

namespace {

using zarnu::test::rec;
using zarnu::test::Record;
using zarnu::test::recording;

// One fit's arguments and outputs.
struct Fit : zarnu::test::FitArrays {
  float tol = 1.0e-5f;
  int32_t info = 99, iter = 0, nret = 10000;
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f, unused = 0.0f;
};

void lmdif1(ZarnuResidualFcn f, int32_t m, int32_t n, Fit& s) {
  LMDIF1(f, &m, &n, s.x.data(), s.fvec.data(), &s.tol, &s.info, &s.iter, &s.nret, &s.par, &s.xnorm, &s.fnorm,
         &s.gnorm, &s.delta, &s.unused);
}

// A fit started at the given values, with FVEC evaluated there as the caller must.
Fit start(ZarnuResidualFcn f, int32_t m, const std::vector<float>& x0) {
  Fit s{zarnu::test::fit_arrays(x0, m)};
  int32_t n = static_cast<int32_t>(x0.size()), iflag = 1;
  f(&m, &n, s.x.data(), s.fvec.data(), &iflag);
  return s;
}

TEST(Lmdif1, ImproperInputIsRejectedWithoutCallingTheCallback) {
  struct Row {
    const char* what;
    int32_t m, n;
    float tol;
    int32_t nret;
  };
  const Row rows[] = {{"N = 0", 2, 0, 0.0f, 1},
                      {"M < N", 1, 2, 0.0f, 1},
                      {"TOL < 0", 2, 2, -1.0f, 1},
                      {"NRET = 0 would divide by zero", 2, 2, 0.0f, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rec = Record{};
    Fit s;
    s.x.assign(8, 7.0f);
    s.fvec.assign(2, 3.0f);
    s.tol = r.tol;
    s.nret = r.nret;
    s.par = s.xnorm = s.delta = 5.0f;
    lmdif1(recording, r.m, r.n, s);
    EXPECT_EQ(s.info, -1);
    EXPECT_TRUE(rec.flags.empty());
    EXPECT_EQ(s.x, std::vector<float>(8, 7.0f));
    EXPECT_EQ(s.fvec, std::vector<float>(2, 3.0f));
    EXPECT_EQ(s.par, 5.0f);
    EXPECT_EQ(s.iter, 0);
  }
  Fit s;
  s.x.assign(4, 1.0f);
  s.fvec.assign(2, 1.0f);
  lmdif1(nullptr, 2, 2, s);
  EXPECT_EQ(s.info, -1);
}

TEST(Lmdif1, WorkStorageThatCannotBeHadGivesEightAndChangesNothing) {
  // m x n floats exceed any address space: refused before anything is touched.
  rec = Record{};
  Fit s;
  s.x.assign(8, 7.0f);
  s.fvec.assign(2, 3.0f);
  lmdif1(recording, INT32_MAX, INT32_MAX, s);
  EXPECT_EQ(s.info, 8);
  EXPECT_TRUE(rec.flags.empty());
  EXPECT_EQ(s.x, std::vector<float>(8, 7.0f));
  EXPECT_EQ(s.iter, 0);
}

TEST(Lmdif1, AllZeroResidualsEndWithFourAfterOneJacobian) {
  rec = Record{};
  rec.zero = true;
  Fit s = start(recording, 5, {1.0f, 2.0f, 3.0f});
  rec.flags.clear();
  const std::vector<float> x0 = s.x;
  lmdif1(recording, 5, 3, s);
  EXPECT_EQ(s.info, 4);
  EXPECT_EQ(rec.flags, (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(s.x, x0);
  EXPECT_EQ(s.fnorm, 0.0f);
  EXPECT_EQ(s.iter, 0);
}

TEST(Lmdif1, JacobianStepsFollowTheBoundsAndMagnitudes) {
  // Parameter 1 sits at its upper bound (stepped down by 0.001 * 2); parameter 2 is zero
  // with zero magnitude (stepped by sqrt(1e-6) in float); parameter 3 is zero with
  // magnitude 50 (stepped by 0.05).
  rec = Record{};
  rec.target = {0.0f, 1.0f, 1.0f};
  Fit s;
  s.x = {2.0f, 0.0f, 0.0f,  -10.0f, -10.0f, -10.0f,  2.0f, 10.0f, 10.0f,  0.0f, 0.0f, 50.0f};
  s.fvec = {2.0f, -1.0f, -1.0f};
  s.nret = 1;
  lmdif1(recording, 3, 3, s);
  ASSERT_GE(rec.xs.size(), 3u);
  EXPECT_EQ(rec.xs[0][0], 2.0f - 0.001f * 2.0f);
  EXPECT_EQ(rec.xs[1][1], std::sqrt(1.0e-6f));
  EXPECT_EQ(rec.xs[2][2], 0.001f * 50.0f);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(rec.flags[static_cast<std::size_t>(j)], 2);
}

TEST(Fdjac2, ReversedStepBelowTheLowerBoundFallsBackToAForwardStep) {
  // Bounds [0.9995, 1.0005] around 1: the step 0.001 passes the upper bound, its
  // reverse passes the lower one, so the fallback +sqrt(max(epsfcn, 1e-6)) is taken.
  rec = Record{};
  rec.target = {0.0f};
  float x[4] = {1.0f, 0.9995f, 1.0005f, 0.0f}, fvec[1] = {1.0f}, fjac[1] = {0.0f}, wa[1];
  int32_t iflag = 2;
  zarnu::slmdif::FDJAC2(recording, 1, 1, x, fvec, fjac, 1, iflag, 1.0e-4f, wa);
  ASSERT_EQ(rec.xs.size(), 1u);
  EXPECT_EQ(rec.xs[0][0], 1.0f + std::sqrt(1.0e-4f));
  EXPECT_EQ(x[0], 1.0f);  // restored
  EXPECT_NEAR(fjac[0], 1.0f, 1e-4f);
}

TEST(Fdjac2, AZeroColumnFromAStepShorterThanTheFallbackIsDifferencedAgain) {
  // One residual x - target: target -5 gives residuals near 5, whose float spacing is
  // 4.8e-7; target -1.2e7 gives residuals whose spacing is 1. eps = sqrt(1e-6) = 0.001.
  const float eps = std::sqrt(1.0e-6f), near0 = -1.2e-7f;
  struct Row {
    const char* what;
    float x, lo, hi, target;
    bool zero;               // the callback's residuals do not depend on x
    std::vector<float> xs;   // where the callback is called
    float column, tol;
  };
  const Row rows[] = {
      {"a step of 0.001 |x| near 0 vanishes: again with eps", near0, -1e30f, 1e30f, -5.0f, false,
       {near0 + 0.001f * 1.2e-7f, near0 + eps}, 1.0f, 1e-3f},
      {"the second step is turned at the upper bound as the first", near0, -1e30f, 5.0e-4f, -5.0f, false,
       {near0 + 0.001f * 1.2e-7f, near0 - eps}, 1.0f, 1e-3f},
      {"a step of eps lost in residuals near 1.2e7: not retried", 1.0f, -1e30f, 1e30f, -1.2e7f, false,
       {1.0f + 0.001f}, 0.0f, 0.0f},
      {"a column that changes: one call", 0.5f, -1e30f, 1e30f, 0.0f, false, {0.5f + 0.0005f}, 1.0f, 1e-4f},
      {"a parameter without effect near 0: one retry, still zero", 0.001f, -1e30f, 1e30f, 0.0f, true,
       {0.001f + 0.001f * 0.001f, 0.001f + eps}, 0.0f, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rec = Record{};
    rec.target = {r.target};
    rec.zero = r.zero;
    float x[4] = {r.x, r.lo, r.hi, 0.0f}, fvec[1], fjac[1] = {-1.0f}, wa[1];
    int32_t iflag = 1, m = 1, n = 1;
    recording(&m, &n, x, fvec, &iflag);
    rec.xs.clear();
    iflag = 2;
    const int32_t calls = zarnu::slmdif::FDJAC2(recording, 1, 1, x, fvec, fjac, 1, iflag, 0.0f, wa);
    EXPECT_EQ(calls, static_cast<int32_t>(r.xs.size()));
    ASSERT_EQ(rec.xs.size(), r.xs.size());
    for (std::size_t c = 0; c < r.xs.size(); ++c) EXPECT_EQ(rec.xs[c][0], r.xs[c]) << "call " << c;
    EXPECT_EQ(x[0], r.x);  // restored
    EXPECT_NEAR(fjac[0], r.column, r.tol);
  }
}

TEST(Fdjac2, AStopLeavesTheDifferencedParameterDisplaced) {
  rec = Record{};
  rec.target = {0.0f, 0.0f};
  rec.stop_at = 2;
  float x[8] = {1.0f, 2.0f, -9.0f, -9.0f, 9.0f, 9.0f, 0.0f, 0.0f}, fvec[2] = {1.0f, 2.0f}, fjac[4], wa[2];
  int32_t iflag = 2;
  zarnu::slmdif::FDJAC2(recording, 2, 2, x, fvec, fjac, 2, iflag, 0.0f, wa);
  EXPECT_EQ(iflag, -3);
  EXPECT_EQ(x[0], 1.0f);
  EXPECT_EQ(x[1], 2.0f + 0.002f);
}

TEST(Lmdif1, ACallbackStopIsReportedAsItsFlag) {
  // Stops at the Jacobian (call 2) and at a trial point (call 4).
  for (int stop_at : {2, 4}) {
    SCOPED_TRACE(stop_at);
    rec = Record{};
    rec.target = {1.0f, 2.0f, 3.0f};
    rec.stop_at = stop_at;
    Fit s = start(recording, 3, {0.0f, 0.0f, 0.0f});
    rec.flags.clear();
    lmdif1(recording, 3, 3, s);
    EXPECT_EQ(s.info, -3);
    EXPECT_EQ(static_cast<int>(rec.flags.size()), stop_at);
  }
}

TEST(Lmdif1, ConvergesOnClassicProblems) {
  for (const auto& p : zarnu::test::classic_problems()) {
    SCOPED_TRACE(p.name);
    Fit s = start(p.fcn, p.m, p.start);
    lmdif1(p.fcn, p.m, p.n, s);
    EXPECT_GE(s.info, 1);
    EXPECT_LE(s.info, 7);
    // The minimum reached is one of those listed.
    bool found = false;
    for (std::size_t k = 0; k < p.fmin.size() && !found; ++k) {
      bool near = std::fabs(s.fnorm - p.fmin[k]) <= 1.0e-3f * (1.0f + p.fmin[k]);
      for (int32_t j = 0; j < p.n; ++j) {
        near = near && std::fabs(s.x[static_cast<std::size_t>(j)] - p.xmin[k][static_cast<std::size_t>(j)]) <=
                           2.0e-2f * (1.0f + std::fabs(p.xmin[k][static_cast<std::size_t>(j)]));
      }
      found = near;
    }
    EXPECT_TRUE(found) << "fnorm " << s.fnorm << " x " << s.x[0] << " " << s.x[1] << " info " << s.info;
    EXPECT_EQ(s.fnorm, zarnu::slmdif::enorm(p.m, s.fvec.data()));
  }
}

// The linear full-rank problem of Moré, Garbow and Hillstrom (N = 5, M = 10; minimum
// sqrt(M - N) at x = -1): f(i) = x(i) - 2/M sum(x) - 1 for i <= N, -2/M sum(x) - 1 beyond.
void ZARNU_CALL linear_full_rank(const int32_t* m, const int32_t* n, const float* x, float* f, int32_t*) {
  float s = 0.0f;
  for (int32_t j = 0; j < *n; ++j) s += x[j];
  const float t = 2.0f * s / static_cast<float>(*m) + 1.0f;
  for (int32_t i = 0; i < *m; ++i) f[i] = -t;
  for (int32_t j = 0; j < *n; ++j) f[j] += x[j];
}

// From x = (1, ..., 1) the first step (the bound 1.0 x |DIAG X| cuts the Gauss-Newton
// step -2 to -1 per parameter) lands within 1.2e-7 of the origin, where steps of
// 0.001 |x| vanish in residuals near -1. The zero columns are differenced again with the
// fallback step and the fit goes on to the minimum; it used to stop at norm 3.0 with
// four parameters at the origin, as if the bound had stopped it.
TEST(Lmdif1, ALinearFitThatStepsToTheOriginGoesOnToTheMinimum) {
  for (float typical : {0.0f, 1.0f}) {
    SCOPED_TRACE(typical);
    Fit s = start(linear_full_rank, 10, std::vector<float>(5, 1.0f));
    for (int j = 0; j < 5; ++j) s.x[15 + static_cast<std::size_t>(j)] = typical;
    lmdif1(linear_full_rank, 10, 5, s);
    EXPECT_GE(s.info, 1);
    EXPECT_LE(s.info, 3);
    EXPECT_NEAR(s.fnorm, std::sqrt(5.0f), 1.0e-5f);
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(s.x[static_cast<std::size_t>(j)], -1.0f, 2.0e-3f);
  }
}

// Random well-conditioned linear problems from x = 1. The first step is often cut by the
// bound to about -x and lands within rounding of 0; every fit must still reach the
// minimum (with the old difference steps 31 of these 400 stopped there with INFO 4 and
// a zero Jacobian, up to 11 times the minimum norm). The worst excess met is 1.4e-6.
TEST(Lmdif1, RandomLinearProblemsFromOneReachTheirMinimum) {
  int k = 0;
  for (const auto& p : zarnu::test::random_linear_problems(400, 7)) {
    SCOPED_TRACE(k++);
    zarnu::test::linear_problem = &p;
    Fit s = start(zarnu::test::linear_residuals, p.m, std::vector<float>(static_cast<std::size_t>(p.n), 1.0f));
    lmdif1(zarnu::test::linear_residuals, p.m, p.n, s);
    EXPECT_GE(s.info, 1);
    EXPECT_LE(s.info, 4);
    EXPECT_LE(s.fnorm, p.fmin + 1.0e-4 * std::max(p.fmin, 1.0)) << "info " << s.info;
  }
}

// f = (x + 5, 2 (x + 5)): the first step from 1 ends at -1.2e-7 (see above).
void ZARNU_CALL shifted_pair(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = x[0] + 5.0f;
  f[1] = 2.0f * (x[0] + 5.0f);
}

// f = (7 x + 1, x): near 0 the step of 0.001 |x| is lost in the first residual only.
void ZARNU_CALL lopsided_pair(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = 7.0f * x[0] + 1.0f;
  f[1] = x[0];
}

// f = 6 x - 1: from 1.5e-8 the bound holds the steps to the start's size.
void ZARNU_CALL small_start_line(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = 6.0f * x[0] - 1.0f;
}

// f(i) = (x - 12345678.9) t(i), t = 0, 0.25, ..., 1, formed in double and rounded: residuals
// near 1.2e7, whose float spacing is 1, so a step of 0.001 in x changes none of them.
void ZARNU_CALL far_line(const int32_t* m, const int32_t*, const float* x, float* f, int32_t*) {
  for (int32_t i = 0; i < *m; ++i) {
    const double t = 0.25 * i;
    f[i] = static_cast<float>((static_cast<double>(x[0]) - 12345678.9) * t);
  }
}

TEST(Lmdif1, FitsThatUsedToStopShortOfTheMinimumReachIt) {
  struct Row {
    const char* what;  // and what used to happen
    ZarnuResidualFcn fcn;
    int32_t m;
    float x0, typical, xmin, xtol;
  };
  const Row rows[] = {
      {"x + 5 from 1: stopped at -1.2e-7 with a zero Jacobian, INFO 4", shifted_pair, 2, 1.0f, 0.0f, -5.0f, 1e-5f},
      {"(7x + 1, x) from 0.5: stopped at 3e-8 with the column (0, 1), INFO 4", lopsided_pair, 2, 0.5f, 0.0f,
       -0.14f, 1e-5f},
      {"6x - 1 from 1.5e-8: held steps of the start's size, INFO 1 at 4.5e-8", small_start_line, 1, 1.49e-8f, 0.0f,
       1.0f / 6.0f, 1e-6f},
      {"scale 1e7 given: the first bound held it to x = 2, INFO 1", far_line, 5, 1.0f, 1.0e7f, 12345679.0f, 1.0f},
      {"scale 1e4 given: held steps of 14 read as convergence at x = 11, INFO 1", far_line, 5, 1.0f, 1.0e4f,
       12345679.0f, 1.0f},
      {"scale 1e12 given", far_line, 5, 1.0f, 1.0e12f, 12345679.0f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fit s = start(r.fcn, r.m, {r.x0});
    s.x[3] = r.typical;
    lmdif1(r.fcn, r.m, 1, s);
    EXPECT_GE(s.info, 1);
    EXPECT_LE(s.info, 4);
    EXPECT_NEAR(s.x[0], r.xmin, r.xtol);
  }
}

// Without a typical magnitude the residuals near 1.2e7 swallow the step 0.001 from x = 1:
// the one Jacobian is zero (its steps are not shorter than the fallback, so they are not
// retried) and the fit ends where it started with INFO 4. Telling this from a minimum is
// the caller's part (a zero column at the result).
TEST(Lmdif1, AStepLostInLargeResidualsLeavesAZeroJacobianAndInfoFour) {
  Fit s = start(far_line, 5, {1.0f});
  lmdif1(far_line, 5, 1, s);
  EXPECT_EQ(s.info, 4);
  EXPECT_EQ(s.x[0], 1.0f);
  EXPECT_EQ(s.gnorm, 0.0f);
}

TEST(Lmdif1, ResumingEveryIterationReachesTheSameMinimumAsOneCall) {
  for (const auto& p : zarnu::test::classic_problems()) {
    SCOPED_TRACE(p.name);
    Fit once = start(p.fcn, p.m, p.start);
    lmdif1(p.fcn, p.m, p.n, once);

    Fit steps = start(p.fcn, p.m, p.start);
    steps.nret = 1;
    int calls = 0, last_iter = 0;
    do {
      lmdif1(p.fcn, p.m, p.n, steps);
      ++calls;
      if (steps.info == 0) {
        EXPECT_EQ(steps.iter, last_iter + 1);
      }
      last_iter = steps.iter;
    } while (steps.info == 0 && calls < 10000);
    EXPECT_GE(steps.info, 1);
    EXPECT_GT(calls, 1);
    // DIAG restarts from the column norms on each call, so the paths may differ
    // slightly; both end at the same minimum within the fit's tolerance.
    EXPECT_NEAR(steps.fnorm, once.fnorm, 1.0e-3f * (1.0f + once.fnorm));
    for (int32_t j = 0; j < p.n; ++j) {
      const float xo = once.x[static_cast<std::size_t>(j)];
      EXPECT_NEAR(steps.x[static_cast<std::size_t>(j)], xo, 2.0e-2f * (1.0f + std::fabs(xo)));
    }
  }
}

TEST(Lmdif1, FitsInSeveralThreadsGiveTheResultsOfOneThread) {
  const auto problems = zarnu::test::classic_problems();
  std::vector<Fit> alone;
  for (const auto& p : problems) {
    alone.push_back(start(p.fcn, p.m, p.start));
    lmdif1(p.fcn, p.m, p.n, alone.back());
  }
  std::vector<Fit> together(problems.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < problems.size(); ++k) {
    threads.emplace_back([&, k] {
      const auto& p = problems[k];
      together[k] = start(p.fcn, p.m, p.start);
      lmdif1(p.fcn, p.m, p.n, together[k]);
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t k = 0; k < problems.size(); ++k) {
    SCOPED_TRACE(problems[k].name);
    EXPECT_EQ(together[k].x, alone[k].x);
    EXPECT_EQ(together[k].info, alone[k].info);
    EXPECT_EQ(together[k].iter, alone[k].iter);
  }
}

}  // namespace
