// EVALUATE_TELLURIC_QUADRATIC and EVALUATE_TELLURIC: the quadratic through three values,
// the segment's middle sample, the spline and quadratic parts of each block, the
// coefficient store's layout, and the 64-bit squares of long segments.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr float kUntouched = -9.0f;

std::vector<float> quad(int32_t i1, int32_t i2, int32_t i3, double v1, double v2, double v3, int32_t ns) {
  const int32_t ch = 2, nch = 2;
  std::vector<float> out(2 * static_cast<size_t>(ns), kUntouched);
  EVALUATE_TELLURIC_QUADRATIC(&ch, &i1, &i2, &i3, &v1, &v2, &v3, &nch, &ns, out.data());
  std::vector<float> row;
  for (int32_t i = 0; i < ns; ++i) {
    EXPECT_EQ(out[2 * i], kUntouched);
    row.push_back(out[2 * i + 1]);
  }
  return row;
}

TEST(TelluricQuadratic, ThroughItsThreeValuesAndOnlyOverItsRange) {
  struct Row {
    int32_t i1, i2, i3;
    double v1, v2, v3;
    double a, b, c;  // the expected curve a + b k + c k^2 with k = i - i1
  };
  const Row rows[] = {
      {3, 5, 9, 2.5, 2.5, 2.5, 2.5, 0, 0},    // constant
      {1, 4, 6, 1.0, 7.0, 11.0, 1, 2, 0},     // a line
      {2, 3, 7, 0.0, 1.0, 25.0, 0, 0, 1},     // k^2
      {4, 8, 9, -1.0, 15.0, 24.0, -1, 0, 1},  // -1 + k^2
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.i1 << " " << r.i2 << " " << r.i3);
    const std::vector<float> y = quad(r.i1, r.i2, r.i3, r.v1, r.v2, r.v3, 12);
    for (int32_t i = 1; i <= 12; ++i) {
      if (i < r.i1 || i > r.i3) {
        EXPECT_EQ(y[i - 1], kUntouched) << i;
        continue;
      }
      const double k = i - r.i1;
      EXPECT_NEAR(y[i - 1], r.a + r.b * k + r.c * k * k, 1e-5) << i;
    }
    EXPECT_EQ(y[r.i1 - 1], static_cast<float>(r.v1));
    EXPECT_FLOAT_EQ(y[r.i2 - 1], static_cast<float>(r.v2));
    EXPECT_FLOAT_EQ(y[r.i3 - 1], static_cast<float>(r.v3));
  }
}

// Regression: (i2 - i1)^2 and (i3 - i1)^2 were 32-bit products, wrong once a segment
// spanned 46341 samples (a day at 1 Hz is 86400).
TEST(TelluricQuadratic, LongSegmentKeepsItsValues) {
  const int32_t i1 = 1, i2 = 43201, i3 = 86401;
  const std::vector<float> y = quad(i1, i2, i3, 10.0, -4.0, 6.0, i3);
  EXPECT_EQ(y[i1 - 1], 10.0f);
  EXPECT_NEAR(y[i2 - 1], -4.0, 1e-5);
  EXPECT_NEAR(y[i3 - 1], 6.0, 1e-5);
  // Against the closed form at a few offsets (the curve through the three values).
  const double d = 43200.0, c2 = (6.0 - 10.0 - 2 * (-4.0 - 10.0)) / (2 * d * d), c1 = (-4.0 - 10.0) / d - c2 * d;
  for (int32_t k : {1000, 30000, 60000, 86000}) EXPECT_NEAR(y[k], 10.0 + c1 * k + c2 * double(k) * k, 1e-4) << k;
}

struct Telluric {
  static constexpr int32_t nch = 2, ldb = 2, ch = 2;
  int32_t mode = 0, nb = 0, ns = 60;
  std::vector<int32_t> start = std::vector<int32_t>(ldb * 256, 0), split = start, end = start;
  std::vector<float> ctrl, out = std::vector<float>(2 * 60, kUntouched);
  std::vector<double> tau, c, store;
  void block(int32_t s, int32_t sp, int32_t e, std::vector<float> xy) {
    start[nb * ldb + 1] = s, split[nb * ldb + 1] = sp, end[nb * ldb + 1] = e;
    ++nb;
    ctrl.resize(6 * nch * nb, -1.0f);
    for (int k = 0; k < 6; ++k) ctrl[((nb - 1) * nch + (ch - 1)) * 6 + k] = xy[k];
  }
  void go() {
    const int32_t nc = 3 * nb;
    tau.assign(nc, 0.0);
    c.assign(4 * nc, 0.0);
    store.assign(4 * nch * nc, -3.0);
    EVALUATE_TELLURIC(&mode, nullptr, &ldb, &ch, &nb, &nch, &ns, start.data(), split.data(), end.data(), &nc,
                      tau.data(), c.data(), ctrl.data(), store.data(), out.data());
    for (int32_t i = 0; i < ns; ++i) EXPECT_EQ(out[2 * i], kUntouched);
  }
  float y(int32_t i) const { return out[2 * (i - 1) + 1]; }
};

TEST(EvaluateTelluric, OneBlockSplineIsTheParabolaThenTheQuadratic) {
  Telluric t;
  t.block(5, 20, 30, {8.0f, 1.0f, 12.0f, 3.0f, 18.0f, 2.0f});
  t.go();
  const double kx[3] = {8, 12, 18}, ky[3] = {1, 3, 2};
  auto para = [&](double x) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
      double w = ky[i];
      for (int j = 0; j < 3; ++j) {
        if (j != i) w *= (x - kx[j]) / (kx[i] - kx[j]);
      }
      s += w;
    }
    return s;
  };
  for (int32_t i = 5; i <= 20; ++i) {
    const double want = i <= 8 ? 1.0 : i >= 18 ? 2.0 : para(i);  // held at the end values
    EXPECT_NEAR(t.y(i), want, 1e-6) << i;
  }
  // Quadratic over 21..30 through y1, y2, y3 at 21, 25, 30.
  EXPECT_EQ(t.y(21), 1.0f);
  EXPECT_FLOAT_EQ(t.y(25), 3.0f);
  EXPECT_FLOAT_EQ(t.y(30), 2.0f);
  for (int32_t i : {1, 4, 31, 60}) EXPECT_EQ(t.y(i), kUntouched);
  // Store: coefficient m of knot k at ((k-1) NCH + (CH-1)) 4 + (m-1); channel 1 untouched.
  for (int k = 1; k <= 3; ++k) {
    for (int m = 1; m <= 4; ++m) {
      EXPECT_EQ(t.store[((k - 1) * 2 + 1) * 4 + (m - 1)], t.c[(k - 1) * 4 + (m - 1)]);
      EXPECT_EQ(t.store[((k - 1) * 2) * 4 + (m - 1)], -3.0);
    }
  }
  EXPECT_NEAR(t.c[2], 2 * ((2.0 - 3) / 6 - (3.0 - 1) / 4) / 10, 1e-12);  // the parabola's y''
}

TEST(EvaluateTelluric, OtherModesWriteOnlyTheQuadraticsButFillTheKnots) {
  Telluric a, b;
  for (Telluric* t : {&a, &b}) {
    t->block(1, 10, 13, {2.0f, 1.0f, 5.0f, 4.0f, 9.0f, 0.0f});
    t->block(20, 30, 40, {22.0f, 2.0f, 27.0f, 2.5f, 35.0f, 3.0f});
  }
  b.mode = 3;
  a.go();
  b.go();
  EXPECT_EQ(a.tau, b.tau);
  EXPECT_EQ(a.c, b.c);
  EXPECT_EQ(a.store, b.store);
  // Block 1 over 1..13: even length, the middle is the lower one, (1 + 13) div 2 = 7.
  EXPECT_EQ(b.y(1), 1.0f);
  EXPECT_FLOAT_EQ(b.y(7), 4.0f);
  EXPECT_NEAR(b.y(13), 0.0f, 1e-6);
  // Block 1's quadratic segment in mode 0 is 11..13, with its middle at 12.
  EXPECT_EQ(a.y(11), 1.0f);
  EXPECT_FLOAT_EQ(a.y(12), 4.0f);
  // u = 10, w = 13 style: block 2's segment 31..40 has its middle at 35.
  EXPECT_FLOAT_EQ(a.y(35), 2.5f);
  EXPECT_FLOAT_EQ(b.y(30), 2.5f);  // (20 + 40) div 2
  for (int32_t i : {14, 19, 41}) {
    EXPECT_EQ(a.y(i), kUntouched);
    EXPECT_EQ(b.y(i), kUntouched);
  }
}

}  // namespace
