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

}  // namespace
