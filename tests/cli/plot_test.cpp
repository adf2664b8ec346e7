// The plotting helper: round steps, tick labels, axes around degenerate ranges.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plot.h"

namespace {

using zarnu::cli::plot::Axis;
using zarnu::cli::plot::Extent;
using zarnu::cli::plot::Frame;
using zarnu::cli::plot::nice_step;
using zarnu::cli::plot::tick_label;

// The step is 1, 2 or 5 times a power of ten.
bool round_step(double s) {
  // Dividing by the power of ten at or below s leaves a factor from 1 to 10. The 1e-12 keeps a
  // step a hair under a power of ten from falling into the decade below; a factor near 10 is
  // accepted for the same reason.
  const double m = s / std::pow(10.0, std::floor(std::log10(s) + 1e-12));
  return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9 || std::fabs(m - 10) < 1e-9;
}

TEST(Plot, AxesGetRoundTicksCoveringTheData) {
  struct Case {
    double lo, hi, step, axis_lo, axis_hi;
  };
  const Case cases[] = {
      {0, 15, 5, 0, 15},          {-17, 38, 10, -20, 40},      {0.013, 0.087, 0.02, 0, 0.1},
      {1e6, 1.3e6, 1e5, 1e6, 1.3e6}, {-3, -2.2, 0.2, -3, -2.2}, {3, 0, 1, 0, 3},  // reversed order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    const Axis a(c.lo, c.hi, "x (m)");
    EXPECT_DOUBLE_EQ(a.step(), c.step);
    // The limits are multiples of the step at or beyond the data: -17 to 38 with step 10 becomes
    // -20 to 40. The tolerance scales with the step because the cases run from 0.02 to 1e5.
    EXPECT_NEAR(a.lo(), c.axis_lo, 1e-9 * std::fabs(c.step));
    EXPECT_NEAR(a.hi(), c.axis_hi, 1e-9 * std::fabs(c.step));
    const auto t = a.ticks();
    ASSERT_GE(t.size(), 2u);
    EXPECT_LE(t.front(), std::min(c.lo, c.hi) + 1e-9);
    EXPECT_GE(t.back(), std::max(c.lo, c.hi) - 1e-9);
  }
}

TEST(Plot, DegenerateRangesStillGiveAnAxis) {
  // The last two values test the widening of a single point: at the negative end of the double
  // range, the limits must differ and still be finite.
  const double values[] = {0.0, 5.0, -2e-7, 1e300, -std::numeric_limits<double>::max()};
  for (double v : values) {
    SCOPED_TRACE(v);
    const Axis a(v, v, "y");
    EXPECT_LT(a.lo(), a.hi());
    EXPECT_TRUE(std::isfinite(a.lo()) && std::isfinite(a.hi()));
    EXPECT_LE(a.lo(), v);
    EXPECT_GE(a.hi(), v);
    EXPECT_TRUE(round_step(a.step())) << a.step();
    EXPECT_GE(a.ticks().size(), 2u);
  }
  const Axis zero(0, 0, "y");
  EXPECT_DOUBLE_EQ(zero.lo(), -1.0);
  EXPECT_DOUBLE_EQ(zero.hi(), 1.0);
  // No finite value at all, and the widest finite range.
  Extent none;
  // NaN must not count as data, so the extent stays empty.
  none.add(NAN);
  EXPECT_FALSE(none.any);
  const Axis empty(none, "y");
  EXPECT_LT(empty.lo(), empty.hi());
  const double big = std::numeric_limits<double>::max();
  // Here hi - lo overflows to infinity, so a finite step cannot come from the plain difference.
  const Axis wide(-big, big, "y");
  EXPECT_TRUE(std::isfinite(wide.step()));
  EXPECT_LT(wide.lo(), wide.hi());
}

TEST(Plot, StepsAreRoundForManyRanges) {
  for (double lo = -1e5; lo < 1e5; lo = lo * -1.7 + 0.3) {
    for (double span : {1e-6, 0.37, 3.0, 999.0, 4.2e4}) {
      const double s = nice_step(lo, lo + span);
      EXPECT_TRUE(round_step(s)) << lo << " " << span << " " << s;
      // Between 2 and 10 steps fit in the span.
      EXPECT_LE(span / s, 10.0);
      EXPECT_GE(span / s, 2.0);
    }
    if (std::fabs(lo) > 1e5) break;
  }
}

TEST(Plot, TickLabelsShowTheDigitsOfTheStep) {
  struct Case {
    double v, step;
    const char* text;
  };
  // Rounding noise near zero prints as zero, without a minus sign: -1e-17 with step 1 gives "0".
  const Case cases[] = {
      {0.25, 0.05, "0.25"}, {-15, 5, "-15"},      {1e-17, 0.1, "0.0"},  {-1e-17, 1, "0"},
      {1.5e7, 5e6, "1.5e+07"}, {3e-5, 1e-5, "3e-05"}, {100, 20, "100"}, {0.002, 0.001, "0.002"},
  };
  for (const Case& c : cases) EXPECT_EQ(tick_label(c.v, c.step), c.text) << c.v;
}

TEST(Plot, FrameMapsDataToPixelsWithYUp) {
  const Frame f(50, 20, 400, 200, Axis(0, 10, "x", false), Axis(-1, 1, "y", false));
  EXPECT_DOUBLE_EQ(f.px(0), 50);
  EXPECT_DOUBLE_EQ(f.px(10), 450);
  EXPECT_DOUBLE_EQ(f.py(-1), 220);
  EXPECT_DOUBLE_EQ(f.py(1), 20);
  // A point with a NaN or infinite coordinate ends a run. The first run keeps two points, stored
  // as four numbers, and the second keeps one.
  const auto runs = f.paths({0, 1, NAN, 3, 4}, {0, 0, 0, 0, INFINITY});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[1].size(), 2u);
  // path drops the NaN point but does not split, so two points remain as four numbers.
  EXPECT_EQ(f.path({0, NAN, 2}, {0, 0, 0}).size(), 4u);
}

}  // namespace
