// ETIDE and GSCAP: time argument, day numbers, the size and make-up of the tide, bad
// months, and the cap correction against the flat slab.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"

extern "C" int igrf_api_from_c(double* gcap);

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

constexpr double kSlabPerKm = 6.28318530717958 * 6.673 * 2.67;  // mGal per km

double cap(double r, double s, double h) {
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  return g;
}

TEST(Gscap, ZeroHeightGivesZero) {
  for (double s : {166.7, 20.0, 5000.0}) EXPECT_NEAR(cap(6371.0, s, 0.0), 0.0, 1e-9) << s;
}

TEST(Gscap, RadiiOutOfRangeSelectTheDefaults) {
  const double h = 0.8;
  const double base = cap(6371.0, 166.7, h);
  struct Row {
    double r, s;
  };
  // R <= 0.001 or >= 1e6 gives 6371; S <= 0.001 or >= a quarter circumference gives 166.7.
  const Row rows[] = {{0.0, 166.7},    {0.001, 166.7},  {-5.0, 166.7}, {1e6, 166.7}, {6371.0, 0.0},
                      {6371.0, 0.001}, {6371.0, -3.0}, {6371.0, 6.28318530717958 * 6371.0 / 4.0},
                      {6371.0, 1e7},   {0.0, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "R " << r.r << " S " << r.s);
    EXPECT_EQ(cap(r.r, r.s, h), base);
  }
  // In range, the values are used: a wider cap and another radius change the result.
  EXPECT_NE(cap(6371.0, 1000.0, h), base);
  EXPECT_NE(cap(6000.0, 166.7, h), base);
  EXPECT_NE(cap(6371.0, 6.28318530717958 * 6371.0 / 4.0 - 1.0, h), base);
}

TEST(Gscap, StaysCloseToTheSlabAndIsAboutOnePercentAboveItAtOneKilometre) {
  // The cap's own curvature adds a little to the slab for small heights (about 1.3 % for
  // the default 166.7 km cap, falling with height to about 1 % at 1 km).
  for (double h : {1e-4, 0.01, 0.1, 0.5}) {
    SCOPED_TRACE(h);
    const double ratio = cap(6371.0, 166.7, h) / (kSlabPerKm * h);
    EXPECT_GT(ratio, 1.0);
    EXPECT_LT(ratio, 1.015);
  }
  const double at_1km = cap(6371.0, 166.7, 1.0) / kSlabPerKm;
  EXPECT_GT(at_1km, 1.005);
  EXPECT_LT(at_1km, 1.015);
  // A small cap on a huge sphere is a flat disc: S = 1000 h gives the slab within 0.1 %.
  EXPECT_NEAR(cap(999999.0, 100.0, 0.1) / (kSlabPerKm * 0.1), 1.0, 1e-3);
}

TEST(IgrfApi, TheFragmentCompilesAsC) {
  double g = 0.0;
  EXPECT_EQ(igrf_api_from_c(&g), 0);
  EXPECT_EQ(g, cap(6371.0, 166.7, 1.0));
}

}  // namespace
