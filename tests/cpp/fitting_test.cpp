// The face's fits against direct calls of LMDIF1 and NLSQ with a plain callback: the
// same bits; a callable that throws stops the fit and its exception comes back; a fit
// inside a callable; the call limit; rejected input.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu_test::Decay;

const Decay& decay() {
  static const Decay d;
  return d;
}

void ZARNU_CALL decay_fcn(const std::int32_t*, const std::int32_t*, const float* p, float* f, std::int32_t*) {
  decay().residuals(p, f);
}

const std::vector<zarnu::Parameter> kStart = {{1.0f, -100.0f, 100.0f, 1.0f},
                                              {1.0f, 1.0e-3f, 100.0f, 1.0f},
                                              {0.0f, -100.0f, 100.0f, 1.0f}};

std::vector<float> bounded(const std::vector<zarnu::Parameter>& p) {
  std::vector<float> x(4 * p.size());
  for (std::size_t j = 0; j < p.size(); ++j) {
    x[j] = p[j].value, x[3 + j] = p[j].lower, x[6 + j] = p[j].upper, x[9 + j] = p[j].typical;
  }
  return x;
}

TEST(CppFit, LeastSquaresIsLmdif1WithACapturingLambda) {
  const Decay& d = decay();
  int calls = 0;
  const zarnu::FitResult r = zarnu::least_squares(
      [&](std::span<const float> p, std::span<float> f) {
        ++calls;
        d.residuals(p.data(), f.data());
      },
      kStart, d.x.size());
  std::vector<float> x = bounded(kStart), fvec(20);
  d.residuals(x.data(), fvec.data());
  const std::int32_t m = 20, n = 3, nret = std::numeric_limits<std::int32_t>::max();
  const float tol = 1.0e-5f;
  std::int32_t info = 0, iter = 0;
  float par = 0, xnorm = 0, fnorm = 0, gnorm = 0, delta = 0;
  LMDIF1(decay_fcn, &m, &n, x.data(), fvec.data(), &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta,
         nullptr);
  EXPECT_EQ(r.info, info);
  EXPECT_GE(info, 1);
  EXPECT_EQ(r.iterations, iter);
  zarnu_test::expect_same_bits(r.x, std::span<const float>(x).first(3));
  zarnu_test::expect_same_bits(r.residuals, fvec);
  EXPECT_SAME_BITS(r.residual_norm, fnorm);
  EXPECT_EQ(r.calls, calls);
  EXPECT_FALSE(r.call_limit);
  EXPECT_NEAR(r.x[1], 2.5f, 0.05f);
}

TEST(CppFit, DampedSvdIsNlsq) {
  const Decay& d = decay();
  const zarnu::FitResult r = zarnu::damped_svd(
      [&d](std::span<const float> p, std::span<float> f) { d.residuals(p.data(), f.data()); }, kStart, d.x.size());
  std::vector<float> x = bounded(kStart), fvec(20);
  const std::int32_t m = 20, n = 3;
  const float tol = 1.0e-5f;
  std::int32_t info = 0, iter = 0;
  float lambda = 0, fnorm = 0;
  NLSQ(decay_fcn, &m, &n, x.data(), fvec.data(), &tol, &iter, nullptr, &lambda, &fnorm, nullptr, &info);
  EXPECT_EQ(r.iterations, iter);
  zarnu_test::expect_same_bits(r.x, std::span<const float>(x).first(3));
  zarnu_test::expect_same_bits(r.residuals, fvec);
  EXPECT_SAME_BITS(r.residual_norm, fnorm);
  EXPECT_SAME_BITS(r.damping, lambda);
}

struct Stop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(CppFit, AnExceptionInTheCallableStopsTheFitAndComesBack) {
  const Decay& d = decay();
  for (const bool svd : {false, true}) {
    SCOPED_TRACE(svd);
    int calls = 0;
    auto fn = [&](std::span<const float> p, std::span<float> f) {
      if (++calls == 7) throw Stop("seventh call");
      d.residuals(p.data(), f.data());
    };
    try {
      if (svd) {
        zarnu::damped_svd(fn, kStart, d.x.size());
      } else {
        zarnu::least_squares(fn, kStart, d.x.size());
      }
      ADD_FAILURE() << "no exception";
    } catch (const Stop& e) {
      EXPECT_STREQ(e.what(), "seventh call");
    }
    EXPECT_EQ(calls, 7);  // no call after the one that threw
  }
  // The thread's next fit is not disturbed
  const zarnu::FitResult r = zarnu::least_squares(
      [&d](std::span<const float> p, std::span<float> f) { d.residuals(p.data(), f.data()); }, kStart, d.x.size());
  EXPECT_GE(r.info, 1);
}

TEST(CppFit, ACallableMayRunAFitOfItsOwn) {
  // The outer residual is the distance of p0 from the minimum of an inner fit, found anew
  // at every call: each inner fit must report to the inner callable, then hand back.
  int inner_calls = 0;
  auto outer = [&](std::span<const float> p, std::span<float> f) {
    const zarnu::FitResult in = zarnu::least_squares(
        [&](std::span<const float> q, std::span<float> g) {
          ++inner_calls;
          g[0] = q[0] - 3.0f;
          g[1] = 0.5f * (q[0] - 3.0f);
        },
        std::vector<zarnu::Parameter>{{0.0f, -10.0f, 10.0f, 1.0f}}, 2);
    f[0] = p[0] - in.x[0];
    f[1] = 0.0f;
  };
  const zarnu::FitResult r = zarnu::least_squares(outer, std::vector<zarnu::Parameter>{{1.0f, -10.0f, 10.0f, 1.0f}}, 2);
  EXPECT_GT(inner_calls, 0);
  EXPECT_NEAR(r.x[0], 3.0f, 1.0e-3f);
}

TEST(CppFit, TheCallLimitStopsAtATrialPoint) {
  const Decay& d = decay();
  zarnu::FitOptions o;
  o.max_calls = 9;
  const zarnu::FitResult r = zarnu::damped_svd(
      [&d](std::span<const float> p, std::span<float> f) { d.residuals(p.data(), f.data()); }, kStart, d.x.size(), o);
  EXPECT_TRUE(r.call_limit);
  EXPECT_LE(r.calls, 9 + 3);  // the Jacobian in progress may finish
  // What is returned belongs together: the residuals at the returned parameters
  std::vector<float> f(20);
  d.residuals(r.x.data(), f.data());
  zarnu_test::expect_same_bits(r.residuals, f);
}

TEST(CppFit, ImproperInputIsAnErrorOfTheSolver) {
  auto fn = [](std::span<const float>, std::span<float> f) { f[0] = 1.0f; };
  const std::vector<zarnu::Parameter> two = {{1.0f}, {2.0f}};
  // fewer residuals than parameters
  zarnu_test::expect_error([&] { zarnu::least_squares(fn, two, 1); }, "LMDIF1", ZARNU_LMDIF1_IMPROPER_INPUT);
  zarnu_test::expect_error([&] { zarnu::damped_svd(fn, two, 1); }, "NLSQ", ZARNU_NLSQ_IMPROPER_INPUT);
}

}  // namespace
