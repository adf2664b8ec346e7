// NLSQ: input checks, the damping sequence of the search, stops by the callback, and
// convergence on classic problems.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "SLMDIF/slmdif.h"
#include "SLMDIF/test_problems.h"

namespace {

using zarnu::test::rec;
using zarnu::test::Record;
using zarnu::test::recording;

struct NlsqRun : zarnu::test::FitArrays {
  float tol = 0.0f, lambda = -1.0f, fnorm = -1.0f;
  int32_t iter = -1, info = 0;
};

void nlsq(ZarnuResidualFcn f, int32_t m, int32_t n, NlsqRun& r) {
  NLSQ(f, &m, &n, r.x.data(), r.fvec.data(), &r.tol, &r.iter, nullptr, &r.lambda, &r.fnorm, nullptr, &r.info);
}

NlsqRun run_from(const std::vector<float>& x0, int32_t m) {
  return NlsqRun{zarnu::test::fit_arrays(x0, m)};
}

TEST(Nlsq, ImproperInputIsRejectedWithoutCallingTheCallback) {
  struct Row {
    const char* what;
    int32_t m, n;
    float tol;
  };
  const Row rows[] = {{"N = 0", 2, 0, 0.0f}, {"M = 0", 0, 1, 0.0f}, {"TOL = -1", 2, 2, -1.0f}, {"M < N", 1, 2, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rec = Record{};
    NlsqRun s = run_from({5.0f, 6.0f}, 2);
    const std::vector<float> x0 = s.x;
    s.tol = r.tol;
    nlsq(recording, r.m, r.n, s);
    EXPECT_EQ(s.info, -1);
    EXPECT_TRUE(rec.flags.empty());
    EXPECT_EQ(s.x, x0);
    EXPECT_EQ(s.iter, -1);
    EXPECT_EQ(s.fnorm, -1.0f);
  }
}

TEST(Nlsq, WorkStorageThatCannotBeHadGivesMinusTwoAndChangesNothing) {
  rec = Record{};
  NlsqRun s = run_from({5.0f, 6.0f}, 2);
  nlsq(recording, INT32_MAX, INT32_MAX, s);
  EXPECT_EQ(s.info, -2);
  EXPECT_TRUE(rec.flags.empty());
  EXPECT_EQ(s.iter, -1);
}

TEST(Nlsq, AZeroResidualStartEndsAfterTheFirstSearchUnchanged) {
  rec = Record{};
  rec.zero = true;
  NlsqRun s = run_from({1.0f, -2.0f}, 3);
  const std::vector<float> x0 = s.x;
  nlsq(recording, 3, 2, s);
  EXPECT_EQ(s.iter, 1);
  EXPECT_EQ(s.fnorm, 0.0f);
  EXPECT_EQ(s.x, x0);
  EXPECT_EQ(s.lambda, -1.0f);  // no iteration accepted
  EXPECT_EQ(s.info, 0);        // not written
  // Start, two Jacobian columns, then at most 11 trials.
  ASSERT_GE(rec.flags.size(), 4u);
  EXPECT_EQ(rec.flags[0], 1);
  EXPECT_EQ(rec.flags[1], 2);
  EXPECT_EQ(rec.flags[2], 2);
  EXPECT_LE(rec.flags.size(), 3u + 11u);
}

// One linear residual x - 1 from x = 0 (M = N = 1): J = 1, so a trial at damping factor
// lam moves x to 0 - (0 - 1)/(1 + 100 lam), from which lam can be read back.
float damping_of_trial(float xt) { return (1.0f / xt - 1.0f) / 100.0f; }

TEST(Nlsq, TheFirstThreeTrialsHalveTheDampingFromOneHundredTimesTheNorm) {
  for (float x0 : {0.0f, 2.0f}) {
    SCOPED_TRACE(x0);
    rec = Record{};
    rec.target = {x0 + 1.0f};
    NlsqRun s = run_from({x0}, 1);
    nlsq(recording, 1, 1, s);
    ASSERT_GE(rec.xs.size(), 5u);
    // Calls: start, Jacobian, then the trials at LAM(3), LAM(3)/2, LAM(3)/4.
    EXPECT_EQ(rec.flags[1], 2);
    const float lam3 = x0 == 0.0f ? 100.0f : 100.0f * x0;
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(rec.flags[2 + static_cast<std::size_t>(t)], 1);
      const float moved = rec.xs[2 + static_cast<std::size_t>(t)][0] - x0;
      EXPECT_GT(moved, 0.0f);  // towards the minimum at x0 + 1
      EXPECT_NEAR(damping_of_trial(moved), lam3 / float(1 << t), 2e-3f * lam3);
    }
    // The fit ends at the minimum.
    EXPECT_NEAR(s.x[0], x0 + 1.0f, 1e-4f);
    EXPECT_GT(s.iter, 1);
  }
}

TEST(Nlsq, AStopAtATrialKeepsTheLastAcceptedIteration) {
  rec = Record{};
  rec.target = {1.0f, 2.0f};
  // NlsqRun once to find where the second iteration starts.
  NlsqRun full = run_from({0.0f, 0.0f}, 2);
  nlsq(recording, 2, 2, full);
  ASSERT_GT(full.iter, 2);
  // The first iteration makes 1 start call, 2 Jacobian calls and its trials; the
  // second begins with its Jacobian (2 to 4 calls: a column differenced twice takes
  // two). Find the first call of iteration 2 and its first trial.
  std::size_t second = 0, trial = 0;
  for (std::size_t c = 3; c + 1 < rec.flags.size() && trial == 0; ++c) {
    if (second == 0 && rec.flags[c] == 2) second = c;
    if (second != 0 && rec.flags[c] == 1) trial = c;
  }
  ASSERT_GT(second, 0u);
  ASSERT_GT(trial, second);
  const std::vector<float> accepted = rec.xs[second - 1];  // the last trial of iteration 1
  rec.flags.clear();
  rec.xs.clear();
  rec.stop_at = static_cast<int>(trial) + 1;  // the first trial of iteration 2 (1-based)
  rec.stop_flag = -4;
  NlsqRun s = run_from({0.0f, 0.0f}, 2);
  nlsq(recording, 2, 2, s);
  EXPECT_EQ(s.iter, 2);
  EXPECT_EQ(s.x[0], accepted[0]);
  EXPECT_EQ(s.x[1], accepted[1]);
  EXPECT_EQ(s.fvec[0], accepted[0] - 1.0f);
  EXPECT_EQ(s.fnorm, zarnu::slmdif::enorm(2, s.fvec.data()));
  EXPECT_EQ(s.info, 0);
  EXPECT_EQ(static_cast<int>(rec.flags.size()), rec.stop_at);
}

TEST(Nlsq, ConvergesOnClassicProblems) {
  for (const auto& p : zarnu::test::classic_problems()) {
    SCOPED_TRACE(p.name);
    NlsqRun s = run_from(p.start, p.m);
    nlsq(p.fcn, p.m, p.n, s);
    EXPECT_EQ(s.info, 0);
    EXPECT_GT(s.iter, 1);
    EXPECT_EQ(s.fnorm, zarnu::slmdif::enorm(p.m, s.fvec.data()));
    bool found = false;
    for (std::size_t k = 0; k < p.fmin.size() && !found; ++k) {
      bool near = std::fabs(s.fnorm - p.fmin[k]) <= 2.0e-3f * (1.0f + p.fmin[k]);
      for (int32_t j = 0; j < p.n; ++j) {
        near = near && std::fabs(s.x[static_cast<std::size_t>(j)] - p.xmin[k][static_cast<std::size_t>(j)]) <=
                           5.0e-2f * (1.0f + std::fabs(p.xmin[k][static_cast<std::size_t>(j)]));
      }
      found = near;
    }
    EXPECT_TRUE(found) << "fnorm " << s.fnorm << " iter " << s.iter << " x " << s.x[0] << " " << s.x[1];
  }
}

// The random linear problems of the Levenberg-Marquardt suite, through the same
// difference Jacobian: every run ends at the minimum (the worst excess met is 6.6e-6).
TEST(Nlsq, RandomLinearProblemsFromOneReachTheirMinimum) {
  int k = 0;
  for (const auto& p : zarnu::test::random_linear_problems(400, 7)) {
    SCOPED_TRACE(k++);
    zarnu::test::linear_problem = &p;
    NlsqRun s = run_from(std::vector<float>(static_cast<std::size_t>(p.n), 1.0f), p.m);
    nlsq(zarnu::test::linear_residuals, p.m, p.n, s);
    EXPECT_EQ(s.info, 0);
    EXPECT_LE(s.fnorm, p.fmin + 1.0e-4 * std::max(p.fmin, 1.0));
  }
}

}  // namespace
