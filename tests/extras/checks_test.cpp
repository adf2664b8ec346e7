// extras/checks: ranges in words (closed and open ends, numbers that are not finite,
// whole numbers) and the tag the tool prints for a status.
#include "checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zarnu::extras;

TEST(Checks, RangesInWords) {
  // closed() admits both ends, above() shuts out the lower one only, and between() shuts out both;
  // the brackets in the message show which.
  EXPECT_EQ(range_problem(45.0, "LAT", closed(-90.0, 90.0)), "");
  EXPECT_EQ(range_problem(-90.0, "LAT", closed(-90.0, 90.0)), "");
  EXPECT_EQ(range_problem(95.0, "LAT", closed(-90.0, 90.0)), "LAT: 95 is out of range; it must lie in [-90, 90]");
  EXPECT_EQ(range_problem(0.0, "--k0", above(0.0, 10.0)), "--k0: 0 is out of range; it must lie in (0, 10]");
  EXPECT_EQ(range_problem(0.001, "r", between(0.001, 1e6)), "r: 0.001 is out of range; it must lie in (0.001, 1e+06)");
  EXPECT_EQ(range_problem(NAN, "h", closed(-1.0, 1.0)), "h: 'nan' is not a finite number");
  // Infinity would satisfy this range, whose upper end is infinite, so finiteness has to be tested
  // apart from the bounds.
  EXPECT_EQ(range_problem(INFINITY, "h", closed(-1.0, INFINITY)), "h: 'inf' is not a finite number");
  // Whole numbers have their own overload, which takes the two ends directly and words them as "0
  // to 60" without brackets.
  EXPECT_EQ(range_problem(61LL, "--zone", 0, 60), "--zone: 61 is out of range; it must lie in 0 to 60");
  EXPECT_EQ(range_problem(60LL, "--zone", 0, 60), "");
}

TEST(Checks, TagsOfStatuses) {
  // A routine's own status is shown as its number, a Check status in words.
  EXPECT_EQ(status_tag(ZARNU_LL2EN_REJECTED), "status 1");
  EXPECT_EQ(status_tag(ZARNU_IGRF10_BAD_DATE), "status -102");
  EXPECT_EQ(status_tag(status_of(Check::out_of_reach)), "out of reach");
  EXPECT_EQ(status_tag(status_of(Check::height_out_of_range)), "height out of range");
  EXPECT_TRUE(all_finite({1.0, -2.0, 0.0}));
  EXPECT_FALSE(all_finite({1.0, NAN}));
  EXPECT_FALSE(all_finite({-INFINITY}));
}

}  // namespace
