// extras/spline_calculus: derivatives, antiderivatives and integrals of the cubic and
// tension splines. A clamped spline through a cubic is that cubic, so its derivatives
// and integrals have closed forms; at tension 0 the tension spline is the same cubic
// spline, and at large tension its integral tends to the trapezoid rule's.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "spline_calculus.h"
#include "zarnutil32.h"

namespace {

using zarnu::extras::Outside;

// p(x) = 1 - 2x + 0.5x^2 + 0.25x^3 and its derivatives and integral from 0.
double p(double x, int nu) {
  switch (nu) {
    case -1: return x - x * x + x * x * x / 6.0 + x * x * x * x / 16.0;
    case 0: return 1.0 - 2.0 * x + 0.5 * x * x + 0.25 * x * x * x;
    case 1: return -2.0 + x + 0.75 * x * x;
    case 2: return 1.0 + 1.5 * x;
    default: return 1.5;
  }
}

const std::vector<double> kTau{0.0, 0.4, 1.0, 1.7, 2.5, 3.0};

// The clamped cubic spline of p at kTau: p itself.
std::vector<double> clamped() {
  const int32_t n = static_cast<int32_t>(kTau.size()), one = 1;
  std::vector<double> c(4 * kTau.size());
  for (int32_t i = 0; i < n; ++i) c[4 * i] = p(kTau[i], 0);
  c[1] = p(kTau.front(), 1);
  c[4 * (n - 1) + 1] = p(kTau.back(), 1);
  CUBSPL(&n, kTau.data(), c.data(), &one, &one);
  return c;
}

constexpr double kTol = 1e-12;  // a few ulps of values of order 10

TEST(SplineCalculus, CubicDerivativesUnderEachOutsideRule) {
  const std::vector<double> c = clamped();
  const int32_t n = static_cast<int32_t>(kTau.size());
  const double first = kTau.front(), last = kTau.back();
  for (double x : {-1.0, 0.0, 0.2, 1.0, 1.3, 2.9, 3.0, 4.5}) {
    const bool outside = x < first || x > last;
    for (int nu = 0; nu <= 3; ++nu) {
      SCOPED_TRACE(testing::Message() << "x=" << x << " nu=" << nu);
      EXPECT_NEAR(zarnu::extras::cubic_value(n, kTau.data(), c.data(), x, nu, Outside::extend), p(x, nu),
                  kTol * 10);
      const double held = zarnu::extras::cubic_value(n, kTau.data(), c.data(), x, nu, Outside::hold);
      if (outside) {
        EXPECT_EQ(held, nu == 0 ? c[x < first ? 0 : 4 * (n - 1)] : 0.0);
        EXPECT_TRUE(std::isnan(zarnu::extras::cubic_value(n, kTau.data(), c.data(), x, nu, Outside::nan)));
      } else {
        EXPECT_NEAR(held, p(x, nu), kTol);
      }
      EXPECT_EQ(zarnu::extras::cubic_value(n, kTau.data(), c.data(), x, 4, Outside::extend), 0.0);
    }
  }
  // The value at the last break is the data's, under every rule; nu = 0 held is CUBVAL.
  for (Outside rule : {Outside::hold, Outside::extend, Outside::nan}) {
    EXPECT_EQ(zarnu::extras::cubic_value(n, kTau.data(), c.data(), last, 0, rule), c[4 * (n - 1)]);
  }
  const double x = 1.3;
  EXPECT_EQ(zarnu::extras::cubic_value(n, kTau.data(), c.data(), x, 0, Outside::hold),
            CUBVAL(&n, kTau.data(), c.data(), &x));
}

TEST(SplineCalculus, AntiderivativesAreZeroAtTheFirstBreakAndHeldSplinesGrowLinearly) {
  const std::vector<double> c = clamped();
  const int32_t n = static_cast<int32_t>(kTau.size());
  for (Outside rule : {Outside::extend, Outside::hold}) {
    std::vector<double> rows(4 * n), left(4), right(4);
    zarnu::extras::cubic_taylor_rows(n, kTau.data(), c.data(), rule, rows.data(), left.data(), right.data());
    const zarnu::extras::TaylorPieces sp{n, 4, kTau.data(), rows.data(), left.data(), right.data()};
    std::vector<double> arows(5 * n), aleft(5), aright(5);
    zarnu::extras::taylor_antiderivative(sp, arows.data(), aleft.data(), aright.data());
    const zarnu::extras::TaylorPieces anti{n, 5, kTau.data(), arows.data(), aleft.data(), aright.data()};
    const double whole = p(kTau.back(), -1);
    for (double x : {-1.0, 0.0, 0.7, 2.5, 3.0, 4.0}) {
      SCOPED_TRACE(testing::Message() << "x=" << x << " rule " << static_cast<int>(rule));
      double want = p(x, -1);
      if (rule == Outside::hold && x < 0.0) want = p(0.0, 0) * x;
      if (rule == Outside::hold && x > 3.0) want = whole + p(3.0, 0) * (x - 3.0);
      EXPECT_NEAR(zarnu::extras::taylor_value(anti, x, 0), want, kTol * 10);
      EXPECT_NEAR(zarnu::extras::taylor_value(anti, x, 1), zarnu::extras::taylor_value(sp, x, 0), kTol);
    }
  }
  const zarnu::extras::TaylorPieces none{n, 4, kTau.data(), c.data(), nullptr, nullptr};
  EXPECT_TRUE(std::isnan(zarnu::extras::taylor_value(none, -0.5, 0)));
  EXPECT_TRUE(std::isnan(zarnu::extras::taylor_value(none, std::numeric_limits<double>::quiet_NaN(), 0)));
}

struct Tension {
  std::vector<double> c, k;
  int32_t n;
  explicit Tension(double sigma) : c(3 * kTau.size()), k(kTau.size()), n(static_cast<int32_t>(kTau.size())) {
    for (int32_t i = 0; i < n; ++i) c[3 * i] = p(kTau[i], 0);
    const double s1 = p(kTau.front(), 1), sn = p(kTau.back(), 1);
    const int32_t given = 0;
    int32_t ierr = -1;
    TCUBSPL(&n, kTau.data(), c.data(), &s1, &sn, &given, &sigma, &ierr);
    EXPECT_EQ(ierr, 0);
    zarnu::extras::tension_integrals(n, kTau.data(), c.data(), k.data());
  }
  double at(double t, int nu, Outside rule = Outside::extend) const {
    return zarnu::extras::tension_value(n, kTau.data(), c.data(), t, nu, rule);
  }
  double integral(double t, Outside rule = Outside::extend) const {
    return zarnu::extras::tension_integral(n, kTau.data(), c.data(), k.data(), t, rule);
  }
};

TEST(SplineCalculus, TensionZeroIsTheCubicSplineDerivativesAndIntegralIncluded) {
  const Tension s(0.0);
  for (double t : {-0.5, 0.0, 0.3, 1.0, 2.2, 3.0, 3.5}) {
    SCOPED_TRACE(t);
    for (int nu = 0; nu <= 3; ++nu) EXPECT_NEAR(s.at(t, nu), p(t, nu), kTol * 10) << nu;
    EXPECT_NEAR(s.integral(t), p(t, -1), kTol * 10);
  }
  EXPECT_EQ(s.at(4.0, 1, Outside::hold), 0.0);
  EXPECT_EQ(s.integral(4.0, Outside::hold), s.k.back() + p(3.0, 0) * 1.0);
  EXPECT_TRUE(std::isnan(s.at(4.0, 0, Outside::nan)));
  EXPECT_TRUE(std::isnan(s.at(1.0, 4)));
}

// The derivatives' forms change where s times an interval passes 2: on either side the
// curve moves continuously with the tension.
TEST(SplineCalculus, TensionFormsAgreeAcrossTheirSwitch) {
  // s = sigma (n - 1)/span = sigma 5/3; the longest interval is 0.8, the shortest 0.4.
  for (double sigma : {1.5, 3.0, 6.0}) {
    const Tension lo(sigma * (1 - 1e-9)), hi(sigma * (1 + 1e-9));
    for (double t : {0.1, 0.7, 1.35, 2.1, 2.75}) {
      for (int nu = 1; nu <= 3; ++nu) {
        EXPECT_NEAR(lo.at(t, nu), hi.at(t, nu), 1e-7 * (1.0 + std::fabs(lo.at(t, nu)))) << sigma << " " << t;
      }
      EXPECT_NEAR(lo.integral(t), hi.integral(t), 1e-8) << sigma << " " << t;
    }
  }
}

TEST(SplineCalculus, TautCurveIntegratesAsTheBrokenLine) {
  const Tension s(1e6);
  double trapezoid = 0.0;
  for (std::size_t i = 0; i + 1 < kTau.size(); ++i) {
    trapezoid += (kTau[i + 1] - kTau[i]) * (p(kTau[i], 0) + p(kTau[i + 1], 0)) / 2.0;
  }
  EXPECT_NEAR(s.integral(3.0), trapezoid, 1e-5);
  EXPECT_NEAR(s.at(0.7, 1), (p(1.0, 0) - p(0.4, 0)) / 0.6, 1e-5);  // the chord's slope mid-interval
}

}  // namespace
