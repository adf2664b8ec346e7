// ETIDE: time argument, day numbers, the size and make-up of the tide, bad months.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"

namespace {

struct Tide {
  double total, solar, lunar;
};

Tide tide(int32_t year, int32_t month, int32_t day, int32_t hour, double minute, double tz, double wlong, double lat,
          double height) {
  Tide t{};
  ETIDE(&year, &month, &day, &hour, &minute, &tz, &wlong, &lat, &height, &t.total, &t.solar, &t.lunar);
  return t;
}

TEST(EtideTime, MidnightStartingTwoThousandIsDay36524AndAHalf) {
  // Noon of 31 December 1899 to 0 h UT on 1 January 2000: 100 years of 365 days, 24 leap
  // days (1904 .. 1996; 1900 is not reached, 2000 not yet) and half a day.
  const auto t = zarnu::igrf::tide_time(100, 1, 1, 0, 0.0, 0.0);
  EXPECT_EQ(t.days, 36524.5);
  // A Julian century is 36525 days: T falls half a day short of 1.
  EXPECT_EQ(t.centuries, 36524.5 * 2.737850787e-05);
  EXPECT_LT(t.centuries, 1.0);
  EXPECT_GT(t.centuries, 0.99998);
  // The clock offset and the minutes move the universal time.
  const auto later = zarnu::igrf::tide_time(100, 1, 1, 3, 30.0, -2.0);
  EXPECT_NEAR(later.days - t.days, 1.5 / 24.0, 1e-12);
}

TEST(EtideTime, TheLeapDayCountsFromMarchInYearCountsDivisibleByFour) {
  struct Row {
    int32_t year;
    double feb28_to_mar1;  // days
  };
  const Row rows[] = {{100, 2.0}, {104, 2.0}, {0, 2.0}, {101, 1.0}, {103, 1.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.year);
    const double feb28 = zarnu::igrf::tide_time(r.year, 2, 28, 0, 0.0, 0.0).days;
    const double mar1 = zarnu::igrf::tide_time(r.year, 3, 1, 0, 0.0, 0.0).days;
    const double jan1 = zarnu::igrf::tide_time(r.year, 1, 1, 0, 0.0, 0.0).days;
    EXPECT_EQ(mar1 - feb28, r.feb28_to_mar1);
    EXPECT_EQ(feb28 - jan1, 58.0);  // February is never shifted
  }
}

// A month of hourly values: the total is always 1.2 x the sum of the parts and stays
// within 0.3 mGal. The peak parts have the sizes of the closed forms 2 G M r / d^3 for a
// body overhead: 0.10 .. 0.14 mGal for the Moon (apogee .. perigee), 0.05 mGal for the
// Sun, reached at the equator near the equinox.
TEST(Etide, AMonthOfHourlyValuesHasTheSizeOfTheTides) {
  struct Site {
    double wlong, lat, height;
  };
  for (const Site s : {Site{0.0, 0.0, 0.0}, Site{-150.0, -35.0, 600.0}, Site{100.0, 65.0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "lat " << s.lat);
    double lunar_max = 0.0, solar_max = 0.0;
    for (int32_t day = 1; day <= 30; ++day)
      for (int32_t hour = 0; hour < 24; ++hour) {
        const Tide t = tide(108, 3, day, hour, 0.0, 0.0, s.wlong, s.lat, s.height);
        EXPECT_EQ(t.total, 1.2 * (t.lunar + t.solar));
        EXPECT_LE(std::fabs(t.total), 0.3);
        lunar_max = std::max(lunar_max, std::fabs(t.lunar));
        solar_max = std::max(solar_max, std::fabs(t.solar));
      }
    if (s.lat == 0.0) {
      EXPECT_GT(lunar_max, 0.09);
      EXPECT_LT(lunar_max, 0.15);
      EXPECT_GT(solar_max, 0.048);
      EXPECT_LT(solar_max, 0.053);
    }
  }
}

TEST(Etide, LongitudeCountsWestPositive) {
  // 45 degrees west at 3 h UT is local midnight, as is Greenwich at 0 h: the Sun's part
  // is nearly the same (the Sun moves 0.1 degree in 3 h). 45 degrees east at 3 h UT is
  // six in the morning, with the Sun on the horizon.
  const Tide greenwich = tide(110, 3, 20, 0, 0.0, 0.0, 0.0, 0.0, 0.0);
  const Tide west = tide(110, 3, 20, 3, 0.0, 0.0, 45.0, 0.0, 0.0);
  const Tide east = tide(110, 3, 20, 3, 0.0, 0.0, -45.0, 0.0, 0.0);
  EXPECT_NEAR(west.solar, greenwich.solar, 5e-4);
  EXPECT_GT(greenwich.solar, 0.045);
  EXPECT_LT(east.solar, -0.02);
  // The clock offset is added to the clock time: 5 h local at offset -2 is 3 h UT.
  const Tide offset = tide(110, 3, 20, 5, 0.0, -2.0, 45.0, 0.0, 0.0);
  EXPECT_EQ(offset.total, west.total);
}

TEST(Etide, AMonthOutsideTheYearGivesNoResult) {
  for (int32_t month : {0, 13, -1, 1000}) {
    SCOPED_TRACE(month);
    const Tide t = tide(100, month, 1, 0, 0.0, 0.0, 0.0, 45.0, 0.0);
    EXPECT_TRUE(std::isnan(t.total));
    EXPECT_TRUE(std::isnan(t.solar));
    EXPECT_TRUE(std::isnan(t.lunar));
  }
}

}  // namespace
