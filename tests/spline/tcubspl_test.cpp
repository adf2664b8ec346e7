// TCUBSPL, TCUBVAL and their kernels: tension 0 against the cubic spline, growing tension
// against the broken line, the error flags, SNHCSH's switches and range bounds, and the
// large-tension forms that replace the overflowing hyperbolic formulas.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "spline/spline.h"
#include "zarnutil32.h"

namespace {

using zarnu::spline::CEEZ;
using zarnu::spline::ceez_large;
using zarnu::spline::SNHCSH;
using zarnu::spline::TERMS;
using zarnu::spline::terms_large;

struct Curve {
  std::vector<double> x, c;
  int32_t ierr = -1;
  int32_t n() const { return static_cast<int32_t>(x.size()); }
  double at(double t) const {
    const int32_t nn = n();
    return TCUBVAL(&nn, x.data(), c.data(), &t);
  }
};

Curve fit(std::vector<double> x, const std::vector<double>& y, double sigma, int32_t sw, double s1 = 0.0,
          double sn = 0.0) {
  Curve k;
  k.x = std::move(x);
  k.c.assign(3 * y.size(), -777.0);
  for (size_t i = 0; i < y.size(); ++i) k.c[3 * i] = y[i];
  const int32_t n = k.n();
  TCUBSPL(&n, k.x.data(), k.c.data(), &s1, &sn, &sw, &sigma, &k.ierr);
  return k;
}

// Linear interpolation through the data: the limit of growing tension.
double broken_line(const Curve& k, double t) {
  size_t i = 0;
  while (i + 2 < k.x.size() && t > k.x[i + 1]) ++i;
  const double w = (t - k.x[i]) / (k.x[i + 1] - k.x[i]);
  return k.c[3 * i] + w * (k.c[3 * (i + 1)] - k.c[3 * i]);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<double> kX{0.0, 0.7, 1.5, 3.0, 3.4, 5.0};
const std::vector<double> kY{1.0, -0.5, 2.0, 2.5, 0.0, 1.0};

TEST(Tcubspl, ZeroTensionIsTheClampedCubicSpline) {
  const double s1 = 0.5, sn = -2.0;
  const Curve k = fit(kX, kY, 0.0, 0, s1, sn);
  ASSERT_EQ(k.ierr, 0);
  EXPECT_EQ(k.c[2], 0.0);  // effective tension in C(3,1)
  EXPECT_EQ(k.c[3 * 5 + 2], -777.0);  // C(3,N) is not written

  const int32_t n = 6, one = 1;
  std::vector<double> pp(24);
  for (int i = 0; i < 6; ++i) pp[4 * i] = kY[i];
  pp[1] = s1;
  pp[21] = sn;
  CUBSPL(&n, kX.data(), pp.data(), &one, &one);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(k.c[3 * i + 1], pp[4 * i + 2], 1e-12) << i;
  const double h = kX[5] - kX[4];
  EXPECT_NEAR(k.c[3 * 5 + 1], pp[18] + h * pp[19], 1e-12);
  for (double t = 0.0; t < 5.0; t += 0.0625) EXPECT_NEAR(k.at(t), CUBVAL(&n, kX.data(), pp.data(), &t), 1e-12) << t;
}

TEST(Tcubspl, GrowingTensionApproachesTheBrokenLine) {
  double previous = 1e300;
  for (double sigma : {1.0, 10.0, 100.0, 1000.0, 1e5}) {
    SCOPED_TRACE(sigma);
    const Curve k = fit(kX, kY, sigma, 3);
    ASSERT_EQ(k.ierr, 0);
    double worst = 0.0;
    for (size_t i = 0; i + 1 < kX.size(); ++i) {
      for (double w : {0.25, 0.5, 0.75}) {
        const double t = kX[i] + w * (kX[i + 1] - kX[i]);
        const double v = k.at(t);
        ASSERT_TRUE(std::isfinite(v)) << t;
        worst = std::fmax(worst, std::fabs(v - broken_line(k, t)));
      }
    }
    EXPECT_LT(worst, previous);
    previous = worst;
    if (sigma >= 100.0) {
      EXPECT_LT(worst, 0.05);
    }
  }
  EXPECT_LT(previous, 1e-4);
}

TEST(Tcubspl, TwoPointsWithEstimatedSlopesGiveTheStraightLine) {
  for (double sigma : {0.0, 3.0}) {
    const Curve k = fit({1.0, 3.0}, {2.0, 6.0}, sigma, 3);
    ASSERT_EQ(k.ierr, 0);
    EXPECT_NEAR(k.c[1], 0.0, 1e-15);
    EXPECT_NEAR(k.c[4], 0.0, 1e-15);
    for (double t : {1.0, 1.5, 2.9, 4.0}) EXPECT_NEAR(k.at(t), 2.0 * t, 1e-14) << t;
  }
}

TEST(Tcubspl, ErrorFlags) {
  struct Row {
    std::vector<double> x;
    int32_t sw, ierr;
  };
  const Row rows[] = {
      {{1.0}, 0, 1},
      {{2.0, 2.0}, 0, 2},
      {{3.0, 1.0, 4.0}, 0, 2},
      {{0.0, 1.0, 1.0, 2.0}, 0, 2},  // a repeated interior abscissa
      {{0.0, 2.0, 1.0, 3.0}, 3, 2},  // rejected by the end-slope estimate
      {{0.0, 1.0, 3.0, 2.5, 4.0}, 0, 2},
      {{0.0, 1.0, 2.0}, 3, 0},
      // NaN abscissae are not increasing either, wherever they stand.
      {{11.0, kNaN}, 0, 2},
      {{11.0, kNaN}, 3, 2},
      {{kNaN, 11.0}, 0, 2},
      {{0.0, kNaN, 2.0}, 0, 2},
      {{0.0, 1.0, kNaN, 3.0}, 1, 2},
      {{0.0, 1.0, kNaN, 3.0}, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x.size() << " points, switch " << r.sw);
    std::vector<double> y(r.x.size(), 1.0);
    const Curve k = fit(r.x, y, 1.0, r.sw);
    EXPECT_EQ(k.ierr, r.ierr);
  }
  int32_t n = 0, sw = 0, ierr = 5;
  double x = 0, c = 0, s = 0, sigma = 1;
  TCUBSPL(&n, &x, &c, &s, &s, &sw, &sigma, &ierr);
  EXPECT_EQ(ierr, 1);
}

TEST(Tcubspl, NegativeTensionIsItsMagnitude) {
  for (int32_t sw : {0, 1, 2, 3, -4, 9}) {
    SCOPED_TRACE(sw);
    const Curve a = fit(kX, kY, 5.0, sw, 0.3, 1.0);
    const Curve b = fit(kX, kY, -5.0, sw, 0.3, 1.0);
    ASSERT_EQ(a.ierr, 0);
    for (size_t i = 0; i < a.c.size(); ++i) EXPECT_EQ(a.c[i], b.c[i]) << i;
    for (double t : {-1.0, 0.3, 2.2, 4.99, 6.0}) EXPECT_EQ(a.at(t), b.at(t));
  }
}

TEST(Tcubspl, SlopeSwitchSelectsGivenAndEstimatedEnds) {
  // A given slope that the estimate cannot produce shows which end was estimated.
  const Curve est = fit(kX, kY, 2.0, 3);
  auto slope_at = [](const Curve& k, double t, double h) { return (k.at(t + h) - k.at(t - h)) / (2 * h); };
  struct Row {
    int32_t sw;
    bool first_given, last_given;
  };
  for (const Row& r : {Row{0, true, true}, Row{1, true, false}, Row{2, false, true}, Row{3, false, false},
                       Row{-1, true, true}, Row{7, false, true}}) {
    SCOPED_TRACE(r.sw);
    const Curve k = fit(kX, kY, 2.0, r.sw, 40.0, -40.0);
    ASSERT_EQ(k.ierr, 0);
    EXPECT_NEAR(slope_at(k, 0.0, 1e-6), r.first_given ? 40.0 : slope_at(est, 0.0, 1e-6), 1e-4);
    EXPECT_NEAR(slope_at(k, 5.0, 1e-6), r.last_given ? -40.0 : slope_at(est, 5.0, 1e-6), 1e-4);
  }
}

// sinh(a)/a - 1, cosh(a) - 1 and (cosh(a) - 1 - a^2/2)/a^2 in long double.
long double ref_sinhm(long double a) { return a == 0 ? 0 : std::sinh(a) / a - 1; }
long double ref_coshm(long double a) { return std::cosh(a) - 1; }
long double ref_coshmm(long double a) {
  if (a < 0.1L) {  // series, to avoid the cancellation of the reference itself
    const long double s = a * a;
    return s / 24 + s * s / 720 + s * s * s / 40320;
  }
  return (std::cosh(a) - 1 - a * a / 2) / (a * a);
}

// The rational forms carry single-precision coefficients: a few parts in 1e8 at worst.
double tol_for(double x, double ref) { return (std::fabs(x) <= 6.1 ? 1e-7 : 3e-15) * std::fabs(ref); }

TEST(Snhcsh, SwitchesSelectTheirOutputs) {
  const double sentinel = -123.0;
  struct Row {
    int32_t isw;
    bool first;  // sinhm written
    int second;  // 0 unchanged, 1 coshm, 2 coshmm
  };
  const Row rows[] = {{-1, true, 0}, {-9, true, 0}, {0, true, 1}, {1, false, 1},
                      {2, false, 2}, {3, true, 2},  {4, false, 2}, {17, false, 2}};
  for (double x : {0.7, -0.7, 3.0, -4.5, 5.5, 8.0}) {
    const long double a = std::fabs(x);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "x=" << x << " switch " << r.isw);
      double s = sentinel, c = sentinel;
      SNHCSH(s, c, x, r.isw);
      if (r.first) {
        EXPECT_NEAR(s, double(ref_sinhm(a)), tol_for(x, double(ref_sinhm(a))));
      } else {
        EXPECT_EQ(s, sentinel);
      }
      if (r.second == 0) {
        EXPECT_EQ(c, sentinel);
      }
      if (r.second == 1) {
        EXPECT_NEAR(c, double(ref_coshm(a)), tol_for(x, double(ref_coshm(a))));
      }
      if (r.second == 2) {
        EXPECT_NEAR(c, double(ref_coshmm(a)), tol_for(x, double(ref_coshmm(a))));
      }
    }
  }
  double s = sentinel, c = sentinel;
  SNHCSH(s, c, 0.0, 0);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 0.0);
}

// The rational forms hold up to 2.2f (2.200000047683716); from the next float on,
// switches 0 and 3 take the exponentials, which are accurate to rounding, while the
// rational forms are good to their single-precision coefficients only.
TEST(Snhcsh, RationalUpToTwoPointTwoExponentialJustAbove) {
  const double at = 2.200000047683716;
  const double above = double(std::nextafter(2.2f, 3.0f));
  for (int32_t isw : {0, 3}) {
    SCOPED_TRACE(isw);
    double s = 0, c = 0;
    SNHCSH(s, c, above, isw);
    EXPECT_NEAR(s, double(ref_sinhm(above)), 4e-16 * double(ref_sinhm(above)));
    const double rc = double(isw == 0 ? ref_coshm(above) : ref_coshmm(above));
    EXPECT_NEAR(c, rc, 1e-14 * rc);
    SNHCSH(s, c, at, isw);
    EXPECT_NEAR(s, double(ref_sinhm(at)), 1e-7 * double(ref_sinhm(at)));
    EXPECT_GT(std::fabs(s - double(ref_sinhm(at))), 4e-16 * double(ref_sinhm(at)));  // not the exponential
  }
}

// Where both are finite, the large-tension forms are the same quantities as the
// classic formulas, to rounding.
TEST(TensionKernels, LargeFormsAgreeWithTheClassicFormulasWhereBothAreFinite) {
  // Arguments beyond 6.1, where the classic formulas use exponentials throughout.
  for (double sigmap : {8.0, 40.0, 300.0}) {
    for (double del : {1.0, 1.7, 2.0}) {
      SCOPED_TRACE(testing::Message() << sigmap << " " << del);
      double d1, s1, d2, s2;
      TERMS(d1, s1, sigmap, del);
      terms_large(d2, s2, sigmap, del);
      EXPECT_NEAR(d2, d1, 1e-13 * std::fabs(d1));
      EXPECT_NEAR(s2, s1, 1e-12 * std::fabs(s1));
      for (double sign : {1.0, -1.0}) {
        if (sigmap * 3.0 * del > 700.0) continue;  // the classic form would overflow
        double a1, a2, a3, b1, b2, b3;
        CEEZ(sign * del, sign * 3.0 * del, sigmap, a1, a2, a3, 3);
        ceez_large(sign * del, sign * 3.0 * del, sigmap, b1, b2, b3);
        EXPECT_NEAR(b1, a1, 1e-12 * std::fabs(a1));
        EXPECT_NEAR(b2, a2, 1e-12 * std::fabs(a2));
        EXPECT_NEAR(b3, a3, 1e-12 * std::fabs(a2));
      }
    }
  }
  // The evaluation term against the classic expression (rational forms included, so to
  // their accuracy).
  for (double sigmap : {1.0, 30.0, 300.0}) {
    const double h = 1.5, u1 = 2.0, u2 = -3.0;
    for (double d1 : {0.1, 0.75, 1.4}) {
      const double d2 = h - d1;
      double ss, sa, sb, unused;
      SNHCSH(ss, unused, sigmap * h, -1);
      SNHCSH(sa, unused, sigmap * d1, -1);
      SNHCSH(sb, unused, sigmap * d2, -1);
      const double classic = (u2 * d1 * (sa - ss) + u1 * d2 * (sb - ss)) / (sigmap * h * sigmap * (1.0 + ss));
      const double large = zarnu::spline::tension_term_large(u1, u2, d1, d2, h, sigmap);
      EXPECT_NEAR(large, classic, 1e-7 * std::fabs(classic)) << sigmap << " " << d1;
    }
  }
}

// Regression: with s times an interval past about 704 the hyperbolic formulas
// overflowed and the whole curve came back NaN with IERR = 0. On unit steps the
// effective tension equals sigma; 356 is where the end-slope estimate over two steps
// passed exp's range, 704 and above the interval terms.
TEST(Tcubspl, OverflowingTensionStaysFiniteAndNearTheBrokenLine) {
  const std::vector<double> x{0, 1, 2, 3, 4, 5, 6};
  const std::vector<double> y{0.0, 2.0, -1.0, 3.0, 3.0, 0.5, 1.0};
  for (double sigma : {356.0, 400.0, 704.0, 720.0, 1000.0, 1e6}) {
    for (int32_t sw : {0, 3}) {
      SCOPED_TRACE(testing::Message() << "sigma " << sigma << " switch " << sw);
      const Curve k = fit(x, y, sigma, sw, 2.0, 0.5);
      ASSERT_EQ(k.ierr, 0);
      for (double v : k.c) ASSERT_TRUE(std::isfinite(v));
      for (double t = 0.0; t <= 6.0; t += 0.125) {
        const double v = k.at(t);
        ASSERT_TRUE(std::isfinite(v)) << t;
        EXPECT_NEAR(v, broken_line(k, t), 20.0 / sigma) << t;
      }
      EXPECT_EQ(k.at(3.0), 3.0);
    }
  }
  // Continuous across the switch to the large forms: just below and above it the curves
  // differ by far less than their distance from the broken line.
  const Curve lo = fit(x, y, 690.0, 3), hi = fit(x, y, 720.0, 3);
  for (double t : {0.5, 2.25, 4.9}) {
    const double gap = std::fabs(lo.at(t) - broken_line(lo, t));
    EXPECT_NEAR(hi.at(t), lo.at(t), gap * 0.1) << t;
  }
}

// Regression: below a tension of about 1e-160 (s times an interval below about 1e-154)
// sinh(a)/a - 1 and cosh(a) - 1 underflowed and the curve came back NaN with IERR = 0;
// somewhat above, denominators s^2 h underflowed and results were wrong in their leading
// digits. A tension that small is the cubic spline to far below rounding. Rows: unit
// abscissae (the cubic terms replace the hyperbolic ones), abscissae 1e10 apart (only the
// denominators underflow) and a short last step before a long one at the left end (the
// end-slope estimate's products underflow).
TEST(Tcubspl, TinyTensionIsTheCubicSpline) {
  struct Row {
    const char* what;
    std::vector<double> x;
    std::vector<double> sigmas;
  };
  std::vector<double> wide(kX);
  for (double& v : wide) v *= 1e10;
  const Row rows[] = {
      {"unit abscissae", kX, {1e-150, 1e-155, 1e-160, 1e-170, 1e-300, 5e-324}},
      {"abscissae 1e10 apart", wide, {1e-148, 1e-150, 1e-153}},
      {"a step of 1e-10 after a step of 1", {0.0, 1.0, 1.0 + 1e-10, 2.0, 3.5, 5.0}, {1e-150, 3e-152}},
  };
  for (const Row& r : rows) {
    for (int32_t sw : {0, 3}) {
      const Curve cubic = fit(r.x, kY, 0.0, sw, 0.3, -1.0);
      double scale = 0.0;
      for (double t : r.x) scale = std::fmax(scale, std::fabs(cubic.at(t)));
      for (double sigma : r.sigmas) {
        SCOPED_TRACE(testing::Message() << r.what << ", sigma " << sigma << ", switch " << sw);
        const Curve k = fit(r.x, kY, sigma, sw, 0.3, -1.0);
        ASSERT_EQ(k.ierr, 0);
        for (std::size_t i = 0; i < r.x.size(); ++i) {
          EXPECT_NEAR(k.c[3 * i + 1], cubic.c[3 * i + 1], 1e-12 * std::fabs(cubic.c[3 * i + 1]) + 1e-300) << i;
        }
        const double span = r.x.back() - r.x.front();
        for (double w = -0.1; w <= 1.1; w += 1.0 / 64) {
          const double t = r.x.front() + w * span;
          EXPECT_NEAR(k.at(t), cubic.at(t), 1e-12 * std::fmax(scale, std::fabs(cubic.at(t)))) << t;
        }
        for (std::size_t i = 0; i < r.x.size(); ++i) EXPECT_NEAR(k.at(r.x[i]), kY[i], 1e-12 * scale) << i;
      }
    }
  }
}

// A NaN abscissa gives NaN and reads nothing outside X and C (run under
// AddressSanitizer, with exact-size arrays): with N = 2 the search once read X(3).
TEST(Tcubval, NaNAbscissaGivesNaNWithinTheArrays) {
  for (int32_t sw : {0, 3}) {
    SCOPED_TRACE(sw);
    for (std::size_t n : {2u, 3u, 7u}) {
      std::vector<double> x(n), y(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i) / static_cast<double>(n - 1);
      y[n / 2] = 1.0;
      const Curve k = fit(x, y, 1.0, sw);
      ASSERT_EQ(k.ierr, 0);
      // Before and after ordinary calls, so that every remembered piece is tried.
      for (double t : {kNaN, 0.5, kNaN, 1.0, kNaN, -3.0, kNaN}) {
        const double v = k.at(t);
        EXPECT_EQ(std::isnan(v), std::isnan(t)) << t;
      }
    }
  }
}

// The value never depends on the calls before: ordered, reversed and random sweeps,
// points on every abscissa included, give the same bits.
TEST(Tcubval, OrderedReversedAndRandomSweepsAgreeBitForBit) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.05, 1.0);
  const std::size_t n = 400;
  std::vector<double> x(n), y(n);
  double acc = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = acc += u(rng);
    y[i] = u(rng);
  }
  for (double sigma : {0.0, 2.0, 900.0}) {
    SCOPED_TRACE(sigma);
    const Curve k = fit(x, y, sigma, 3);
    ASSERT_EQ(k.ierr, 0);
    std::vector<double> pts(x);
    for (std::size_t i = 0; i + 1 < n; ++i) pts.push_back(x[i] + 0.3 * (x[i + 1] - x[i]));
    pts.push_back(x[0] - 2.0);
    pts.push_back(x[n - 1] + 2.0);
    std::sort(pts.begin(), pts.end());
    std::vector<double> first;
    for (double t : pts) first.push_back(k.at(t));
    std::vector<std::size_t> idx(pts.size());
    for (std::size_t j = 0; j < idx.size(); ++j) idx[j] = j;
    std::vector<std::size_t> rev(idx.rbegin(), idx.rend()), shuffled(idx);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const auto* seq : {&rev, &shuffled}) {
      for (std::size_t j : *seq) {
        const double v = k.at(pts[j]);
        ASSERT_EQ(std::memcmp(&v, &first[j], sizeof v), 0) << "t=" << pts[j];
      }
    }
  }
}

}  // namespace
