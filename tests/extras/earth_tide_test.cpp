// extras/earth_tide: ETIDE at a universal time and an east-positive longitude, one
// verdict per point.
#include "earth_tide.h"

#include <gtest/gtest.h>

#include <cmath>

#include "checks.h"
#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

TEST(EarthTide, IsTheRoutineAtTheClockPartsAndTheWestPositiveLongitude) {
  // 2024-03-20T01:30:36 UT at 151.2 E, 33.9 S, 100 m: ETIDE with year count 124, hour 1,
  // minutes 30.6, no offset and longitude -151.2 (west positive).
  const DayTime ut{days_from_civil(2024, 3, 20), 5436.0};
  EarthTide got{};
  ASSERT_EQ(earth_tide(ut, 151.2, -33.9, 100.0, got), kAccepted);
  const std::int32_t year = 124, month = 3, day = 20, hour = 1;
  const double minute = 30.6, tz = 0.0, wlong = -151.2, lat = -33.9, height = 100.0;
  double total = 0, solar = 0, lunar = 0;
  ETIDE(&year, &month, &day, &hour, &minute, &tz, &wlong, &lat, &height, &total, &solar, &lunar);
  EXPECT_NEAR(got.total, total, 1e-15);
  EXPECT_NEAR(got.solar, solar, 1e-15);
  EXPECT_NEAR(got.lunar, lunar, 1e-15);
}

TEST(EarthTide, TimesOutsideTheYearsItServesAreRejectedPoints) {
  const DayTime rows[] = {{days_from_civil(1900, 12, 31), 0.0},
                          {days_from_civil(2100, 1, 1), 0.0},
                          {days_from_civil(2024, 1, 1), std::nan("")}};
  for (const DayTime& t : rows) {
    EarthTide v{};
    EXPECT_EQ(earth_tide(t, 0.0, 0.0, 0.0, v), status_of(Check::out_of_range));
    EXPECT_TRUE(std::isnan(v.total) && std::isnan(v.solar) && std::isnan(v.lunar));
  }
  EarthTide v{};
  EXPECT_EQ(earth_tide({days_from_civil(2099, 12, 31), 86399.0}, 0.0, 0.0, 0.0, v), kAccepted);
  EXPECT_EQ(earth_tide({days_from_civil(1901, 1, 1), 0.0}, 0.0, 0.0, 0.0, v), kAccepted);
}

}  // namespace
