// extras/checks_refmodels: the tide's and the cap's ranges in words.
#include "checks_refmodels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

TEST(ChecksRefmodels, TideAndCapRangesInWords) {
  EXPECT_EQ(tide_place_problem(151.2, -33.9, 0.0, "LON", "LAT", "H"), "");
  EXPECT_EQ(tide_place_problem(151.2, 95.0, 0.0, "LON", "LAT", "H"),
            "LAT: 95 is out of range; it must lie in [-90, 90]");
  EXPECT_EQ(tide_place_problem(0.0, 0.0, 1e9, "LON", "LAT", "H").rfind("H: 1e+09 is out of range", 0), 0u);
  EXPECT_EQ(tide_year_problem(2099, "t"), "");
  EXPECT_EQ(tide_year_problem(2100, "t"), "t: dates from 1901 to 2099 are supported");
  EXPECT_EQ(cap_problem(1.0, 6371.0, 166.7, "h", "r", "s"), "");
  // A height in metres where kilometres are meant.
  EXPECT_EQ(cap_problem(1000.0, 6371.0, 166.7, "h", "r", "s"), "h: 1000 is out of range; it must lie in [-20, 100]");
  EXPECT_EQ(cap_problem(1.0, 0.001, 166.7, "h", "r", "s").rfind("r: 0.001 is out of range", 0), 0u);
  EXPECT_NE(cap_problem(1.0, 2.0, 3.2, "h", "r", "s").find("below a quarter of the circumference"), std::string::npos);
}

// The cap radius the faces take ends where GSCAP's own limit does (its 2 pi), so that the
// routine never puts its 166.7 km in place of a radius given; below the surface, where
// the station's sphere is smaller, a quarter of that sphere (beyond it the closed form is
// NaN); and nothing at or below the centre.
TEST(ChecksRefmodels, TheCapRadiusEndsWhereTheRoutinesDoesAndWithinTheStationsSphere) {
  const double limit = 6.28318530717958 * 6371.0 / 4.0;
  EXPECT_EQ(cap_problem(1.0, 6371.0, std::nextafter(limit, 0.0), "h", "r", "s"), "");
  EXPECT_NE(cap_problem(1.0, 6371.0, limit, "h", "r", "s"), "");
  double g = 0.0;
  const double r = 6371.0, below = std::nextafter(limit, 0.0), h = 1.0;
  GSCAP(&r, &below, &h, &g);
  double g_default = 0.0;
  const double standard = 166.7;
  GSCAP(&r, &standard, &h, &g_default);
  EXPECT_NE(g, g_default);  // the radius given is the radius used
  EXPECT_EQ(cap_problem(-4.0, 5.0, 1.5, "h", "r", "s"), "");
  EXPECT_EQ(cap_problem(-4.0, 5.0, 1.6, "h", "r", "s"),
            "s: 1.6 is out of range; it must lie in (0.001, 1.570796326794895), below a quarter of the "
            "circumference of the sphere through the station");
  EXPECT_EQ(cap_problem(-10.0, 5.0, 1.0, "h", "r", "s"), "h: -10 km lies at or below the centre of a sphere of 5 km");
}

TEST(ChecksRefmodels, TideTimesInWords) {
  EXPECT_EQ(tide_time_problem({days_from_civil(2099, 12, 31), 86399.5}, "time"), "");
  EXPECT_EQ(tide_time_problem({days_from_civil(2100, 1, 1), 0.0}, "time"),
            "time: dates from 1901 to 2099 are supported");
  EXPECT_EQ(tide_time_problem({0, std::nan("")}, "time"), "time: NaT or NaN is not a time");
}

}  // namespace
