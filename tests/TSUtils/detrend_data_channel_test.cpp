// DETREND_DATA_CHANNEL: the constant, spline and block-constant trends on small channels
// whose knots and trends can be worked out by hand, the statistics, and the regressions
// for merged knots and the drift fit's time scale on very long blocks.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr float kUntouched = -777.0f;
constexpr double kStatSentinel = -55.0;

// Two channels, channel 2 detrended; LDB = 3 so that the table layout is exercised.
struct Channel {
  int32_t mode = 0, type = 0, p = 64, q = 1, ns = 0, nb = 0;
  static constexpr int32_t nch = 2, ldb = 3, ch = 2;
  std::vector<int32_t> start = std::vector<int32_t>(ldb * 256, 0), split = start, end = start, flag = start;
  std::vector<float> data, trend;
  std::vector<double> tau, c, mean = std::vector<double>(ldb, kStatSentinel), spread = mean;

  explicit Channel(int32_t n, const std::function<float(int64_t)>& f) : ns(n) {
    data.assign(2 * static_cast<size_t>(n), kUntouched);
    trend = data;
    for (int64_t i = 1; i <= n; ++i) data[2 * (i - 1) + 1] = f(i);
  }
  void block(int32_t s, int32_t sp, int32_t e, bool flagged) {
    const size_t at = static_cast<size_t>(nb) * ldb + (ch - 1);
    start[at] = s, split[at] = sp, end[at] = e, flag[at] = flagged ? 1 : 0;
    ++nb;
  }
  void go() {
    const int32_t nc = 2 * nb + 1;
    tau.assign(nc, -1.0);
    c.assign(4 * static_cast<size_t>(nc), -1.0);
    DETREND_DATA_CHANNEL(&mode, &type, &p, &ldb, &ch, &nb, &q, &nch, &ns, start.data(), split.data(), end.data(),
                         flag.data(), &nc, tau.data(), c.data(), mean.data(), spread.data(), nullptr, trend.data(),
                         data.data());
    for (size_t i = 0; i < data.size(); i += 2) {
      EXPECT_EQ(data[i], kUntouched) << "channel 1 data written";
      EXPECT_EQ(trend[i], kUntouched) << "channel 1 trend written";
    }
  }
  float x(int64_t i) const { return data[2 * (i - 1) + 1]; }
  float tr(int64_t i) const { return trend[2 * (i - 1) + 1]; }
};

double mean_of(const std::function<float(int64_t)>& f, int64_t lo, int64_t hi) {
  double s = 0;
  for (int64_t i = lo; i <= hi; ++i) s += f(i);
  return s / static_cast<double>(hi - lo + 1);
}

TEST(DetrendConstant, NoFlaggedBlockLeavesTheDataAndSetsZero) {
  auto f = [](int64_t i) { return 0.25f * static_cast<float>(i); };
  for (int32_t type : {3, 5}) {
    Channel r(40, f);
    r.type = type;
    r.block(1, 10, 20, false);
    r.block(21, 30, 40, false);
    r.go();
    for (int64_t i = 1; i <= 40; ++i) {
      EXPECT_EQ(r.x(i), f(i));
      EXPECT_EQ(r.tr(i), 0.0f);
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.c[4 * k], 0.0);
    EXPECT_EQ(r.mean[1], 0.0);
    EXPECT_EQ(r.spread[1], 0.0);
    EXPECT_EQ(r.tau[0], -1.0);  // not written
  }
}

TEST(DetrendConstant, PoolsTheEndWindowsOfFlaggedBlocksAndSubtractsEverywhere) {
  auto f = [](int64_t i) { return static_cast<float>(i % 7) - 1.5f; };
  Channel r(60, f);
  r.type = 3;
  r.p = 40;  // P/8 = 5: windows of 6 samples
  r.block(5, 10, 20, true);
  r.block(21, 30, 40, false);
  r.block(41, 50, 58, true);
  r.go();
  double s = 0;
  for (int64_t i = 15; i <= 20; ++i) s += f(i);
  for (int64_t i = 53; i <= 58; ++i) s += f(i);
  const double m = s / 12.0;
  EXPECT_EQ(r.mean[1], m);
  EXPECT_EQ(r.spread[1], 0.0);
  for (int64_t i = 1; i <= 60; ++i) {  // the whole row, blocks or not
    EXPECT_EQ(r.tr(i), static_cast<float>(m));
    EXPECT_EQ(r.x(i), static_cast<float>(f(i) - m));
  }
  for (int k = 0; k < 7; ++k) EXPECT_EQ(r.c[4 * k], m);
}

// Lagrange parabola through three points, an independent check of the 3-knot spline.
double parabola(const double* t, const double* v, double x) {
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    double w = v[i];
    for (int j = 0; j < 3; ++j) {
      if (j != i) w *= (x - t[j]) / (t[i] - t[j]);
    }
    s += w;
  }
  return s;
}

// One flagged block: knots at start-1 (leading window), split (drift) and end (end
// window); with both ends not-a-knot the spline is the parabola through them. The
// data are a line from the split, x = 3 + 0.01 (i - split), so the drift fit finds 3.
TEST(DetrendSpline, OneFlaggedBlockGivesTheParabolaThroughItsThreeKnots) {
  auto f = [](int64_t i) { return 3.0f + 0.01f * static_cast<float>(i - 30); };
  Channel r(120, f);
  r.p = 64;  // P/128 = 0, P/8 = 8, P/4 = 16
  r.block(11, 30, 60, true);
  r.block(61, 80, 100, false);  // after the last knot: held at the end-knot value
  r.go();
  ASSERT_EQ(r.tau[0], 11.0);
  ASSERT_EQ(r.tau[1], 30.0);
  ASSERT_EQ(r.tau[2], 60.0);
  EXPECT_DOUBLE_EQ(r.c[0], mean_of(f, 2, 10));
  EXPECT_NEAR(r.c[4], 3.0, 1e-5);
  EXPECT_DOUBLE_EQ(r.c[8], mean_of(f, 52, 60));
  const double t[3] = {11, 30, 60}, v[3] = {r.c[0], r.c[4], r.c[8]};
  for (int64_t i = 11; i <= 30; ++i) EXPECT_NEAR(r.tr(i), parabola(t, v, double(i)), 2e-6) << i;
  // Straight part from the spline's value at split+1 to its value at the end.
  const double v1 = parabola(t, v, 31), v2 = parabola(t, v, 60);
  for (int64_t i = 31; i <= 60; ++i) EXPECT_NEAR(r.tr(i), v1 + (i - 31) * (v2 - v1) / 29.0, 2e-6) << i;
  for (int64_t i = 61; i <= 100; ++i) EXPECT_EQ(r.tr(i), static_cast<float>(r.c[8])) << i;
  for (int64_t i = 11; i <= 100; ++i) EXPECT_EQ(r.x(i), f(i) - r.tr(i)) << i;
  for (int64_t i : {1, 10, 101, 120}) {
    EXPECT_EQ(r.x(i), f(i));
    EXPECT_EQ(r.tr(i), kUntouched);
  }
  // Statistics over all 90 trended samples, from the stored floats.
  double s = 0, s2 = 0;
  for (int64_t i = 11; i <= 100; ++i) s += r.tr(i), s2 += double(r.tr(i)) * r.tr(i);
  EXPECT_DOUBLE_EQ(r.mean[1], s / 90);
  EXPECT_NEAR(r.spread[1], std::sqrt(std::fabs(s2 / 90 - (s / 90) * (s / 90))), 1e-12);
}

TEST(DetrendSpline, SingularDriftFitRepeatsTheEndKnotValue) {
  auto f = [](int64_t i) { return std::sin(0.1f * static_cast<float>(i)); };
  Channel r(100, f);
  r.q = 1000;  // every t is 0: the normal matrix is singular
  r.block(11, 30, 60, true);
  r.go();
  EXPECT_EQ(r.c[4], r.c[8]);
  EXPECT_DOUBLE_EQ(r.c[8], mean_of(f, 52, 60));
}

TEST(DetrendSpline, NoFlaggedBlockUsesKnotOneEverywhere) {
  auto f = [](int64_t i) { return 0.5f * static_cast<float>(i); };
  Channel r(80, f);
  r.block(21, 30, 40, false);
  r.block(41, 50, 70, false);
  r.go();
  const float k1 = static_cast<float>(mean_of(f, 12, 20));
  EXPECT_EQ(r.tau[0], 21.0);
  for (int64_t i = 21; i <= 70; ++i) EXPECT_EQ(r.tr(i), k1) << i;
  EXPECT_EQ(r.mean[1], double(k1));
  EXPECT_EQ(r.spread[1], 0.0);
  EXPECT_EQ(r.tr(20), kUntouched);
}

// Regression: START(1) = 1 puts knot 1 at 2; a split of 2 or less put knot 2 at or
// before it and the spline divided by a zero knot spacing, filling the row with NaN.
TEST(DetrendSpline, KnotAtOrBeforeThePreviousIsMergedInsteadOfNaN) {
  auto f = [](int64_t i) { return 1.0f + 0.02f * static_cast<float>(i); };
  for (int32_t sp : {1, 2}) {
    SCOPED_TRACE(sp);
    Channel r(60, f);
    r.p = 32;
    r.block(1, sp, 40, true);
    r.go();
    EXPECT_EQ(r.tau[0], 2.0);
    EXPECT_EQ(r.tau[1], 40.0);  // the split knot was dropped, the end knot follows
    EXPECT_DOUBLE_EQ(r.c[0], double(f(1)));  // knot 1 kept, its window is sample 1
    for (int64_t i = 1; i <= 40; ++i) {
      ASSERT_TRUE(std::isfinite(r.tr(i))) << i;
      ASSERT_TRUE(std::isfinite(r.x(i))) << i;
    }
    EXPECT_TRUE(std::isfinite(r.mean[1]));
  }
}

// Regression: t = ((i - split) div q) x 1000 wrapped in 32 bits once the fit ran past
// 2147483 q samples from the split. A line from the split still gives its start value.
TEST(DetrendSpline, DriftFitOnAVeryLongBlock) {
  const int32_t s0 = 10, p = 9000000;  // P/4 = 2250000 samples of fit
  auto f = [](int64_t i) { return 5.0f + 1e-6f * static_cast<float>(i - 10); };
  Channel r(s0 + p / 4 + 10, f);
  r.p = p;
  r.block(1, s0, s0 + p / 4 + 10, true);
  r.go();
  EXPECT_NEAR(r.c[4], 5.0, 1e-4);
}

TEST(DetrendBlockConstant, SubtractsEveryBlockCountsAnEvenNumber) {
  auto f = [](int64_t i) { return static_cast<float>((i * 37) % 11); };
  Channel r(40, f);
  r.mode = 1;
  r.p = 16;  // P/4 = 4: end windows of 5 samples
  r.block(1, 5, 10, false);  // flags play no part
  r.block(11, 15, 22, true);
  r.block(23, 30, 38, false);
  r.go();
  const double v[3] = {mean_of(f, 6, 10), mean_of(f, 18, 22), mean_of(f, 34, 38)};
  const int32_t lo[3] = {1, 11, 23}, hi[3] = {10, 22, 38};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(r.tau[2 * j], lo[j]);
    EXPECT_EQ(r.tau[2 * j + 1], hi[j]);
    EXPECT_EQ(r.c[8 * j], v[j]);
    EXPECT_EQ(r.c[8 * j + 4], v[j]);
    for (int64_t i = lo[j]; i <= hi[j]; ++i) {
      EXPECT_EQ(r.tr(i), static_cast<float>(v[j]));
      EXPECT_EQ(r.x(i), static_cast<float>(f(i) - v[j]));
    }
  }
  EXPECT_EQ(r.x(39), f(39));
  // Only blocks 1 and 2 (10 and 12 samples) enter the statistics.
  const double fv0 = float(v[0]), fv1 = float(v[1]);
  const double m = (10 * fv0 + 12 * fv1) / 22;
  EXPECT_DOUBLE_EQ(r.mean[1], m);
  EXPECT_NEAR(r.spread[1], std::sqrt(std::fabs((10 * fv0 * fv0 + 12 * fv1 * fv1) / 22 - m * m)), 1e-12);
}

TEST(DetrendBlockConstant, TypeThreeOrFiveLeavesTheStatistics) {
  for (int32_t type : {3, 5}) {
    auto f = [](int64_t i) { return static_cast<float>(i); };
    Channel r(20, f);
    r.mode = 2;
    r.type = type;
    r.p = 8;
    r.block(1, 3, 10, true);
    r.block(11, 13, 20, true);
    r.go();
    EXPECT_EQ(r.mean[1], kStatSentinel);
    EXPECT_EQ(r.spread[1], kStatSentinel);
    EXPECT_EQ(r.tr(20), static_cast<float>(mean_of(f, 18, 20)));
  }
}

}  // namespace
