// CUBSPL, CUBVAL, INTERV and RINTERV: end conditions against closed forms and a
// hand-solved system, evaluation at and beyond the ends, interval-search tables and
// agreement with a brute-force search for ordered and shuffled call sequences.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

struct Poly {  // f(x) = a0 + a1 x + a2 x^2 + a3 x^3
  double a0, a1, a2, a3;
  double f(double x) const { return ((a3 * x + a2) * x + a1) * x + a0; }
  double d1(double x) const { return (3 * a3 * x + 2 * a2) * x + a1; }
  double d2(double x) const { return 6 * a3 * x + 2 * a2; }
  double d3() const { return 6 * a3; }
};

// Builds the spline of f at tau with the given codes; the end values that the codes
// need (slope for 1, second derivative for 2 and above) are taken from f itself.
std::vector<double> build(const std::vector<double>& tau, const Poly& p, int32_t beg, int32_t end) {
  const int32_t n = static_cast<int32_t>(tau.size());
  std::vector<double> c(4 * tau.size(), -999.0);
  for (int32_t i = 0; i < n; ++i) c[4 * i] = p.f(tau[i]);
  c[1] = beg == 1 ? p.d1(tau[0]) : p.d2(tau[0]);
  c[4 * (n - 1) + 1] = end == 1 ? p.d1(tau[n - 1]) : p.d2(tau[n - 1]);
  CUBSPL(&n, tau.data(), c.data(), &beg, &end);
  return c;
}

// Every case is a polynomial that the spline with these conditions must reproduce:
// a spline interpolant is unique, so a polynomial of low enough degree that satisfies
// the end conditions is the answer.
struct Case {
  const char* what;
  std::vector<double> tau;
  Poly p;
  int32_t beg, end;
};
const Case kCases[] = {
    {"N=2 not-a-knot both ends: the straight line", {1.0, 4.0}, {2, 3, 0, 0}, 0, 0},
    {"N=3 not-a-knot both ends: the parabola", {0.0, 0.5, 2.0}, {1, -1, 2, 0}, 0, 0},
    {"N=2 slope at left, not-a-knot right: parabola", {1.0, 3.0}, {0, 0, 1, 0}, 1, 0},
    {"N=2 not-a-knot left, slope at right: parabola", {1.0, 3.0}, {0, 0, 1, 0}, 0, 1},
    {"N=2 curvature at left, not-a-knot right: parabola", {-1.0, 2.0}, {3, 1, -0.5, 0}, 2, 0},
    {"N=2 not-a-knot left, curvature at right: parabola", {-1.0, 2.0}, {3, 1, -0.5, 0}, 0, 2},
    {"N=2 clamped: the cubic", {0.5, 2.0}, {1, -2, 0.5, 1}, 1, 1},
    {"N=2 curvature both ends: the cubic", {0.5, 2.0}, {1, -2, 0.5, 1}, 2, 2},
    {"N=3 clamped cubic", {0.0, 1.0, 3.0}, {0, 0, 0, 1}, 1, 1},
    {"N=3 slope left, not-a-knot right", {0.0, 1.0, 3.0}, {1, 2, -1, 0.5}, 1, 0},
    {"N=3 not-a-knot left, slope right", {0.0, 1.0, 3.0}, {1, 2, -1, 0.5}, 0, 1},
    {"N=3 curvature left, not-a-knot right", {0.0, 1.0, 3.0}, {1, 2, -1, 0.5}, 2, 0},
    {"N=3 not-a-knot left, curvature right", {0.0, 1.0, 3.0}, {1, 2, -1, 0.5}, 0, 2},
    {"N=5 not-a-knot, uneven breaks", {-2.0, -0.5, 0.0, 1.5, 4.0}, {0.3, -2, 0.1, 1}, 0, 0},
    {"N=4 curvature both ends", {0.0, 1.0, 2.0, 3.0}, {0, 0, 0, 1}, 2, 2},
    {"N=4 codes 5 and 7 act as 2", {0.0, 1.0, 2.0, 3.0}, {0, 0, 0, 1}, 5, 7},
    {"N=4 slope left, curvature right", {0.0, 0.3, 2.0, 3.0}, {-1, 0, 2, -0.25}, 1, 2},
    {"N=6 clamped, uneven", {0.0, 0.1, 0.4, 1.0, 2.5, 2.6}, {1, 1, 1, 1}, 1, 1},
    {"N=3 negative codes act as not-a-knot", {0.0, 0.5, 2.0}, {1, -1, 2, 0}, -1, -4},
    {"N=2 negative codes act as not-a-knot", {1.0, 4.0}, {2, 3, 0, 0}, -2, 0},
};

TEST(Cubspl, EndConditionsReproduceTheirPolynomials) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    const std::vector<double> c = build(k.tau, k.p, k.beg, k.end);
    const size_t n = k.tau.size();
    const double tol = 1e-12 * 64;  // a few ulps of values of order 10 to 100
    for (size_t i = 0; i + 1 < n; ++i) {
      const double t = k.tau[i];
      EXPECT_NEAR(c[4 * i], k.p.f(t), tol);
      EXPECT_NEAR(c[4 * i + 1], k.p.d1(t), tol);
      EXPECT_NEAR(c[4 * i + 2], k.p.d2(t), tol);
      EXPECT_NEAR(c[4 * i + 3], k.p.d3(), tol);
    }
    EXPECT_EQ(c[4 * (n - 1)], k.p.f(k.tau[n - 1]));
    EXPECT_NEAR(c[4 * (n - 1) + 1], k.p.d1(k.tau[n - 1]), tol);
  }
}

TEST(Cubspl, NegativeCodesGiveExactlyTheNotAKnotSpline) {
  const std::vector<double> tau{0.0, 0.7, 2.0};
  const Poly p{0.1, 2, -3, 0.7};  // a cubic: not reproduced by a parabola, so a real check
  const std::vector<double> ref = build(tau, p, 0, 0);
  for (auto [b, e] : {std::pair{-1, -1}, {-7, 0}, {0, -3}}) {
    SCOPED_TRACE(testing::Message() << b << "," << e);
    const std::vector<double> c = build(tau, p, b, e);
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i], ref[i]) << i;
  }
}

TEST(Cubspl, CodeFiveIsBitForBitCodeTwo) {
  const std::vector<double> tau{0.0, 0.3, 1.1, 1.2, 2.0};
  const Poly p{1, -1, 3, -2};
  const std::vector<double> ref = build(tau, p, 2, 2);
  const std::vector<double> c = build(tau, p, 5, 5);
  for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i], ref[i]) << i;
}

// Natural spline through (0,0), (1,1), (2,0), (3,1), solved by hand: with M0 = M3 = 0,
// 4 M1 + M2 = -12 and M1 + 4 M2 = 12 give M1 = -4, M2 = 4; the slopes follow from
// s'(t_i) = (y_{i+1} - y_i) - (2 M_i + M_{i+1})/6: 5/3, -1/3, -1/3, and s'(3) = 5/3.
TEST(Cubspl, NaturalSplineMatchesTheHandSolvedSystem) {
  const int32_t n = 4, code = 2;
  const double tau[] = {0, 1, 2, 3};
  double c[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  CUBSPL(&n, tau, c, &code, &code);
  const double slope[] = {5.0 / 3, -1.0 / 3, -1.0 / 3, 5.0 / 3};
  const double m[] = {0, -4, 4};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(c[4 * i + 1], slope[i], 1e-14);
    EXPECT_NEAR(c[4 * i + 2], m[i], 1e-14);
    EXPECT_NEAR(c[4 * i + 3], (i < 2 ? m[i + 1] : 0.0) - m[i], 1e-14);
  }
  EXPECT_NEAR(c[13], slope[3], 1e-14);
}

// Regression: finite data whose working values overflow (values near 1e307, breaks
// 1e180 apart) gave NaN coefficients, and CUBVAL NaN at the spline's own breaks. The
// algorithm is homogeneous in the values and the breaks, so the spline of data scaled
// by powers of two is the ordinary spline with each coefficient scaled by its power,
// bit for bit: value by 2^a, slope by 2^(a-b), second and third derivatives by 2^(a-2b)
// and 2^(a-3b), for values scaled by 2^a and breaks by 2^b.
TEST(Cubspl, DataWhoseWorkingValuesOverflowGiveTheScaledCoefficients) {
  const std::vector<double> tau{0.0, 0.6, 1.5, 1.75, 3.0, 4.5};
  const Poly p{0.5, -1.0, 0.75, -0.3};
  struct Row {
    const char* what;
    int a, b;  // values scaled by 2^a, breaks by 2^b
  };
  const Row rows[] = {
      {"values near 1e307", 1018, 0},
      {"values near 1e90, breaks near 1e180", 300, 600},
      {"values near 1e271, breaks near 1e120", 900, 400},
  };
  for (const Row& r : rows) {
    for (auto [beg, end] : {std::pair{0, 0}, {2, 2}, {1, 1}, {1, 0}, {0, 2}}) {
      SCOPED_TRACE(testing::Message() << r.what << ", codes " << beg << "," << end);
      const std::vector<double> ref = build(tau, p, beg, end);
      const int32_t n = static_cast<int32_t>(tau.size());
      std::vector<double> st(tau.size()), c(4 * tau.size(), -999.0);
      for (int32_t i = 0; i < n; ++i) {
        st[i] = std::ldexp(tau[i], r.b);
        c[4 * i] = std::ldexp(p.f(tau[i]), r.a);
      }
      c[1] = std::ldexp(beg == 1 ? p.d1(tau[0]) : p.d2(tau[0]), beg == 1 ? r.a - r.b : r.a - 2 * r.b);
      c[4 * (n - 1) + 1] =
          std::ldexp(end == 1 ? p.d1(tau[n - 1]) : p.d2(tau[n - 1]), end == 1 ? r.a - r.b : r.a - 2 * r.b);
      int32_t b = beg, e = end;
      CUBSPL(&n, st.data(), c.data(), &b, &e);
      for (int32_t i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(c[4 * i + k], std::ldexp(ref[4 * i + k], r.a - k * r.b)) << i << "," << k;
      }
      EXPECT_EQ(c[4 * (n - 1) + 1], std::ldexp(ref[4 * (n - 1) + 1], r.a - r.b));
      EXPECT_EQ(c[4 * (n - 1) + 2], std::ldexp(ref[4 * (n - 1) + 2], r.b));  // the last interval's length
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(CUBVAL(&n, st.data(), c.data(), &st[i]), c[4 * i]) << i;
    }
  }
}

// Where a derivative itself is beyond the range of doubles (a step of 3e308 over a unit
// interval), the coefficients say so by not being finite; the values stay as given.
TEST(Cubspl, DerivativesBeyondTheRangeOfDoublesAreNotFinite) {
  const int32_t n = 4, code = 0;
  const double tau[] = {0, 1, 2, 3};
  double c[16] = {1.7e308, 0, 0, 0, -1.7e308, 0, 0, 0, 1.7e308, 0, 0, 0, 0, 0, 0, 0};
  CUBSPL(&n, tau, c, &code, &code);
  EXPECT_FALSE(std::isfinite(c[1]) && std::isfinite(c[2]) && std::isfinite(c[3]));
  EXPECT_EQ(c[0], 1.7e308);
  EXPECT_EQ(c[4], -1.7e308);
}

TEST(Cubval, HoldsTheEndValuesOutsideAndUsesTheLastPieceInside) {
  const std::vector<double> tau{0.0, 1.0, 3.0, 4.0};
  const Poly p{1, 0.5, -1, 0.25};
  const std::vector<double> c = build(tau, p, 1, 1);
  const int32_t n = 4;
  auto val = [&](double x) { return CUBVAL(&n, tau.data(), c.data(), &x); };
  EXPECT_EQ(val(0.0), c[0]);
  EXPECT_EQ(val(4.0), c[12]);
  EXPECT_EQ(val(-1e300), c[0]);
  EXPECT_EQ(val(5.0), c[12]);
  EXPECT_EQ(val(std::nextafter(4.0, 5.0)), c[12]);
  for (double x : {0.25, 1.0, 2.9, 3.0, 3.5, std::nextafter(4.0, 0.0)}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(val(x), p.f(x), 1e-13);
  }
  EXPECT_TRUE(std::isnan(val(std::nan(""))));
}

// Brute-force answer of INTERV.
void reference(const std::vector<double>& xs, double x, int32_t& left, int32_t& mflag) {
  const int32_t lxt = static_cast<int32_t>(xs.size());
  if (x < xs[0]) {
    left = 1, mflag = -1;
  } else if (x >= xs[lxt - 1]) {
    left = lxt, mflag = 1;
  } else {
    left = static_cast<int32_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    mflag = 0;
  }
}

struct SearchRow {
  std::vector<double> xs;
  double x;
  int32_t left, mflag;
};

TEST(Interv, TableOfEndsEqualitiesAndSingleElement) {
  const std::vector<double> s{1, 2, 3, 4, 5};
  const SearchRow rows[] = {
      {s, 5.0, 5, 1},  {s, 1.0, 1, 0},  {s, 0.5, 1, -1}, {s, 2.5, 2, 0},     {s, 4.999, 4, 0},
      {s, 4.0, 4, 0},  {s, 9.0, 5, 1},  {{7}, 7.0, 1, 1}, {{7}, 8.0, 1, 1},  {{7}, 6.0, 1, -1},
      {{1, 2, 2, 3}, 2.0, 3, 0},         {{1, 1, 2}, 1.0, 2, 0},             {{1, 2, 2}, 2.0, 3, 1},
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass starts from other remembered indices
    for (const SearchRow& r : rows) {
      SCOPED_TRACE(testing::Message() << "x=" << r.x << " lxt=" << r.xs.size() << " pass " << pass);
      const int32_t lxt = static_cast<int32_t>(r.xs.size());
      int32_t left = -9, mflag = -9;
      INTERV(r.xs.data(), &lxt, &r.x, &left, &mflag);
      EXPECT_EQ(left, r.left);
      EXPECT_EQ(mflag, r.mflag);
    }
  }
}

TEST(Rinterv, TableForADecreasingSequence) {
  const std::vector<double> s{5, 4, 3, 2, 1};
  const SearchRow rows[] = {
      {s, 3.5, 2, 0}, {s, 3.0, 2, 0}, {s, 1.0, 4, 0}, {s, 5.0, 1, -1},
      {s, 0.5, 5, 1}, {s, 9.0, 1, -1}, {s, 4.5, 1, 0}, {{2}, 2.0, 1, -1}, {{2}, 1.0, 1, 1},
  };
  for (const SearchRow& r : rows) {
    SCOPED_TRACE(r.x);
    const int32_t lxt = static_cast<int32_t>(r.xs.size());
    int32_t left = -9, mflag = -9;
    RINTERV(r.xs.data(), &lxt, &r.x, &left, &mflag);
    EXPECT_EQ(left, r.left);
    EXPECT_EQ(mflag, r.mflag);
  }
}

// The remembered start index must never change an answer: ordered sweeps, shuffled
// points and interleaved searches of other sequences all agree with the brute force.
TEST(Interv, OrderedShuffledAndInterleavedCallsAgreeWithBruteForce) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> step(0.0, 1.0);
  std::vector<double> xs(1000);
  double acc = -50.0;
  for (double& v : xs) v = acc += (step(rng) < 0.05 ? 0.0 : step(rng));  // with repeats
  const std::vector<double> other{0, 1, 2};
  std::vector<double> pts;
  for (int i = 0; i < 4000; ++i) pts.push_back(-60.0 + (acc + 20.0) * i / 4000.0);
  for (double v : {xs.front(), xs.back(), xs[500]}) pts.push_back(v);
  const int32_t lxt = static_cast<int32_t>(xs.size()), lo = 3;
  std::vector<double> rev(xs.rbegin(), xs.rend());
  for (int order = 0; order < 3; ++order) {
    if (order == 1) std::shuffle(pts.begin(), pts.end(), rng);
    if (order == 2) std::reverse(pts.begin(), pts.end());
    for (size_t k = 0; k < pts.size(); ++k) {
      const double x = pts[k];
      int32_t left, mflag, rl, rm;
      reference(xs, x, rl, rm);
      INTERV(xs.data(), &lxt, &x, &left, &mflag);
      ASSERT_EQ(left, rl) << "x=" << x << " order " << order;
      ASSERT_EQ(mflag, rm) << "x=" << x;
      // The reversed sequence through RINTERV: LEFT counts the elements above x.
      const int32_t above = static_cast<int32_t>(std::count_if(rev.begin(), rev.end(), [x](double v) { return v > x; }));
      const int32_t want_left = above == 0 ? 1 : above == lxt ? lxt : above;
      const int32_t want_mflag = above == 0 ? -1 : above == lxt ? 1 : 0;
      RINTERV(rev.data(), &lxt, &x, &left, &mflag);
      ASSERT_EQ(left, want_left) << "x=" << x;
      ASSERT_EQ(mflag, want_mflag) << "x=" << x;
      if (k % 7 == 0) INTERV(other.data(), &lo, &x, &left, &mflag);  // moves the shared start
    }
  }
}

// The value never depends on the calls before: ordered, reversed and random sweeps of
// the same points give the same bits, each the piece INTERV picks over TAU(1..N-1)
// evaluated as documented. The points include every break, the ends and beyond.
TEST(Cubval, OrderedReversedAndRandomSweepsAgreeBitForBitWithTheIntervPiece) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> step(0.01, 1.0);
  const int32_t n = 3000;
  std::vector<double> tau(n), c(4 * n);
  double acc = -100.0;
  for (int32_t i = 0; i < n; ++i) {
    tau[i] = acc += step(rng);
    c[4 * i] = std::sin(0.01 * i) + step(rng);
  }
  const int32_t nat = 2;
  c[1] = 0.0;
  c[4 * (n - 1) + 1] = 0.0;
  CUBSPL(&n, tau.data(), c.data(), &nat, &nat);
  std::vector<double> pts(tau);
  for (int32_t i = 0; i + 1 < n; i += 3) pts.push_back(0.5 * (tau[i] + tau[i + 1]));
  for (double v : {tau[0] - 1.0, tau[n - 1] + 1.0, std::nextafter(tau[n - 1], 0.0), std::nextafter(tau[0], 1e9)})
    pts.push_back(v);
  std::sort(pts.begin(), pts.end());

  const int32_t nm1 = n - 1;
  auto piece = [&](double x) {  // the documented value from INTERV's piece
    if (x <= tau[0]) return c[0];
    if (x >= tau[n - 1]) return c[4 * (n - 1)];
    int32_t left = 0, mflag = 0;
    INTERV(tau.data(), &nm1, &x, &left, &mflag);
    const double* k = &c[4 * (left - 1)];
    const double h = x - tau[left - 1];
    return ((h * k[3] / 3.0 + k[2]) * 0.5 * h + k[1]) * h + k[0];
  };
  std::vector<std::size_t> order(pts.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::vector<std::size_t> reversed(order.rbegin(), order.rend()), shuffled(order);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  for (const auto* seq : {&order, &reversed, &shuffled}) {
    for (std::size_t k : *seq) {
      const double x = pts[k];
      const double want = piece(x);
      const double got = CUBVAL(&n, tau.data(), c.data(), &x);
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "x=" << x << " got " << got << " want " << want;
    }
  }
}

}  // namespace
