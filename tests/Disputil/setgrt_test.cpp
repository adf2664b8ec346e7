// SETGRT intervals and grid values.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr double kUnset = -777.0;  // marks outputs that must not be written

// One call and its expected outcome. A dint_in of 0 asks for a computed interval, a positive one
// is taken as given, and a negative one is a length on the map: -2 at scale 50000 gives 2 * 50000
// / 100 = 1000.
struct SetgrtRow {
  const char* what;
  // The range ends may come in either order: 17.2 and -3.7 with interval 5 give the multiples from
  // 0 to 15.
  double dint_in, v1, v2;
  float scale;
  double dint, first, last;  // kUnset: not written
};

// Worked cases of the interval rules: nmax = nint(max(R/|SCALE|*100/5, 3)) <= 20, steps
// 1, 2, 5, 10, ..., then the refinements for ranges short against the step.
const SetgrtRow kSetgrt[] = {
    {"nmax 20 (30 capped), step 1", 0.0, 0.0, 15.0, 10.0f, 1.0, 0.0, 15.0},
    {"nmax 3: steps 1 and 2 too dense, 5 fits", 0.0, 0.0, 15.0, 1000.0f, 5.0, 0.0, 15.0},
    {"step 1 divided to 0.1", 0.0, 0.0, 1.5, 1.0f, 0.1, 0.0, 1.5},
    {"0.1 doubled, then made 0.5", 0.0, 0.0, 1.5, 10.0f, 0.5, 0.0, 1.5},
    {"negative scale counts by magnitude", 0.0, 0.0, 15.0, -10.0f, 1.0, 0.0, 15.0},
    {"given interval, reversed range", 5.0, 17.2, -3.7, 100.0f, 5.0, 0.0, 15.0},
    {"given interval, both signs", 5.0, -17.0, 38.0, 100.0f, 5.0, -15.0, 35.0},
    {"interval as map length", -2.0, 0.0, 10000.0, 50000.0f, 1000.0, 0.0, 10000.0},
    {"grid values within 0.01 interval of the ends", 5.0, -15.04, 35.04, 100.0f, 5.0, -15.0, 35.0},
    {"range not longer than the interval", 50.0, 3.0, 40.0, 100.0f, 50.0, 3.0, 40.0},
    {"range below a hundredth of a map unit", 0.0, 0.0, 0.5, 100.0f, 0.5, kUnset, kUnset},
    {"scale below 0.001, interval given", 3.0, 0.0, 15.0, 0.0005f, 3.0, kUnset, kUnset},
    {"NaN end writes nothing", 0.0, 0.0, std::numeric_limits<double>::quiet_NaN(), 10.0f, 0.0, kUnset, kUnset},
    {"infinite end writes nothing", 0.0, 0.0, std::numeric_limits<double>::infinity(), 10.0f, 0.0, kUnset,
     kUnset},
};

TEST(Setgrt, IntervalsAndGridValues) {
  for (const auto& row : kSetgrt) {
    SCOPED_TRACE(row.what);
    // dint is both input and output, so the call gets a copy of the row's value; presetting first
    // and last lets an expected kUnset show they were left alone.
    double dint = row.dint_in, first = kUnset, last = kUnset;
    SETGRT(&dint, &row.v1, &row.v2, &row.scale, &first, &last);
    // Equal to within four units in the last place, as steps like 0.1 have no exact double.
    EXPECT_DOUBLE_EQ(dint, row.dint);
    EXPECT_DOUBLE_EQ(first, row.first);
    EXPECT_DOUBLE_EQ(last, row.last);
  }
}

}  // namespace
