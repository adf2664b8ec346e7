// IGRF10 and IGRF10SYN: coefficient table, input checks, epochs, the published model,
// rates, poles, and the continuity of the field just below an epoch.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"
#include "igrf_reference.h"

namespace {

using zarnu::igrf::IGRF10SYN;
using zarnu::igrf::kIgrf10Coeffs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSentinel = -777.0;

struct Call {
  int32_t type = 1;
  double date = 2005.0, lat = 45.0, lon = 0.0, alt = 0.0;
  double d = kSentinel, i = kSentinel, f = kSentinel, dd = kSentinel, di = kSentinel, df = kSentinel;
  int32_t status = 0;
  void run() { IGRF10(&type, &date, &lat, &lon, &alt, &d, &i, &f, &dd, &di, &df, &status); }
};

Call call(int32_t type, double date, double lat, double lon, double alt) {
  Call c;
  c.type = type;
  c.date = date;
  c.lat = lat;
  c.lon = lon;
  c.alt = alt;
  c.run();
  return c;
}

double pos(int p) { return kIgrf10Coeffs[p - 1]; }

TEST(Igrf10Table, HoldsTheTellingEntriesAsWidenedSinglePrecisionValues) {
  struct Row {
    int position;
    double value;
  };
  // Published values; 2000 g(1,0) = -29619.4 is held as float(-29619.4).
  const Row rows[] = {{1, -31543.0}, {2281, -29692.0}, {2476, -29619.400390625},
                      {2671, -29556.8f}, {2866, 8.8f}, {121, -31464.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.position);
    EXPECT_EQ(pos(r.position), r.value);
  }
  // The secular variation is degree 8 (80 slots); the 1995 set has no degrees 11..13.
  EXPECT_NE(pos(2866 + 79), 0.0);
  for (int p = 2866 + 80; p <= 3060; ++p) EXPECT_EQ(pos(p), 0.0) << p;
  for (int p = 2281 + 120; p < 2476; ++p) EXPECT_EQ(pos(p), 0.0) << p;
}

// The status checks, their order and what happens to argument 5.
TEST(Igrf10Status, ChecksRunInOrderAndArgumentFiveIsInKilometresAfterALateRejection) {
  struct Row {
    int32_t type;
    double date, lat, lon, alt;
    int32_t status;
    double alt_after;
  };
  const Row rows[] = {
      {0, 2000.0, 45.0, 0.0, 1500.0, -101, 1500.0},
      {3, 1800.0, 99.0, 999.0, 1500.0, -101, 1500.0},  // type first, whatever follows
      {1, 1899.999, 45.0, 0.0, 1500.0, -102, 1500.0},
      {1, 2015.0001, 45.0, 0.0, 1500.0, -102, 1500.0},
      {1, kNaN, 45.0, 0.0, 1500.0, -102, 1500.0},
      {2, 2000.0, 45.0, 0.0, 3485000.0, -103, 3485.0},  // exactly 3485 km
      {2, 2000.0, 95.0, 0.0, 1000.0, -103, 1.0},        // distance before latitude
      {1, 2000.0, 90.5, 0.0, 1500.0, -104, 1.5},
      {1, 2000.0, -90.5, 400.0, 1500.0, -104, 1.5},  // latitude before longitude
      {1, 2000.0, kNaN, 0.0, 1500.0, -104, 1.5},
      {1, 2000.0, 45.0, 360.5, 1500.0, -105, 1.5},
      {1, 2000.0, 45.0, -361.0, 1500.0, -105, 1.5},
      {1, 2000.0, 45.0, kNaN, 1500.0, -105, 1.5},
      {1, 2000.0, 45.0, 360.0, 1500.0, -107, 1.5},
      {1, 2000.0, 45.0, -360.0, 1500.0, -107, 1.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " date " << r.date << " lat " << r.lat << " lon "
                                    << r.lon << " alt " << r.alt);
    const Call c = call(r.type, r.date, r.lat, r.lon, r.alt);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.alt, r.alt_after);
    for (double out : {c.d, c.i, c.f, c.dd, c.di, c.df}) EXPECT_EQ(out, kSentinel);
  }
}

TEST(Igrf10Status, AcceptedCallsLeaveTheStatusAsTheCallerSetIt) {
  struct Row {
    int32_t type;
    double date, lat, lon, alt;
  };
  const Row rows[] = {{1, 1900.0, 0.0, 0.0, 0.0},        {1, 2015.0, 45.0, 0.0, 0.0},
                      {2, 2000.0, 10.0, 0.0, 3485001.0},  {1, 2000.0, 10.0, 359.999, 0.0},
                      {1, 2000.0, 10.0, -359.999, 0.0},   {1, 2000.0, 90.0, 0.0, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "date " << r.date << " lon " << r.lon << " alt " << r.alt);
    Call c;
    c.type = r.type, c.date = r.date, c.lat = r.lat, c.lon = r.lon, c.alt = r.alt;
    c.status = 42;
    c.run();
    EXPECT_EQ(c.status, 42);
    EXPECT_EQ(c.alt, r.alt / 1000.0);
    // At 3485 km from the centre the field is some ten times the surface field.
    EXPECT_TRUE(std::isfinite(c.d) && std::isfinite(c.i) && c.f > 20000.0 && c.f < 1e6) << c.f;
  }
}

TEST(Igrf10Status, PassingTheSameHeightVariableAgainUsesKilometresAsMetres) {
  Call c = call(1, 2005.0, 45.0, 0.0, 400000.0);  // 400 km
  ASSERT_EQ(c.alt, 400.0);
  const double f_at_400km = c.f;
  c.run();  // now 400 m
  EXPECT_EQ(c.alt, 0.4);
  EXPECT_EQ(c.f, call(1, 2005.0, 45.0, 0.0, 400.0).f);
  EXPECT_GT(c.f, f_at_400km + 5000.0);
}

// The published model, synthesised independently from the decimal coefficients. The
// library holds them rounded to single precision (up to 0.001 nT each), which moves F by
// up to about 0.01 nT and the angles by up to 3e-6 degrees. With the coefficients rounded
// the same way, and the routine's single-precision reference radius 6371.2001953125 km
// (3e-8 above the published one, 0.005 nT in F) and degree factor, the reference must
// agree to its own accuracy (central differences, well under 1e-3 nT). Angles are in
// degrees with the routine's single-precision factor 57.2957763671875 (5.5e-8 relative
// below 180/pi, 3e-6 degrees at 60 degrees).
constexpr double kPublishedFieldTolNt = 0.01;
constexpr double kPublishedAngleTolDeg = 3e-6;
constexpr double kFieldTolNt = 1e-3;
constexpr double kAngleTolDeg = 1e-7;
constexpr double kRtdSingle = 57.2957763671875;

TEST(Igrf10Model, MatchesThePublishedModelAtTheEpochsAndBetween) {
  const auto sets = igrf_test::load_published_sets();
  if (sets.empty()) GTEST_SKIP() << "data/igrf10_coeffs.txt not readable";
  struct Row {
    int32_t type;
    double date, lat, lon, alt_km;
  };
  const Row rows[] = {
      {1, 2005.0, 45.0, 0.0, 0.0},  // the check case of the model
      {1, 1900.0, -30.0, 150.0, 0.0},       {1, 1990.0, 60.0, -100.0, 2.0},
      {1, 1995.0, 10.0, 20.0, 0.0},         {2, 2000.0, -60.0, 300.0, 6771.2},
      {1, 2015.0, 45.0, 0.0, 0.0},          {1, 2008.25, -12.0, -45.0, 5.0},
      {1, 1962.5, 35.0, 140.0, 0.0},        {2, 1992.5, 0.0, 0.0, 6400.0},  // degree 10 of 1995 only
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " date " << r.date << " lat " << r.lat);
    const Call c = call(r.type, r.date, r.lat, r.lon, r.alt_km * 1000.0);
    ASSERT_EQ(c.status, 0);
    for (bool rounded : {false, true}) {
      SCOPED_TRACE(rounded ? "coefficients in single precision" : "published decimals");
      auto set = [&](int k) { return rounded ? igrf_test::rounded_to_float(sets[k]) : sets[k]; };
      // The model of the date: the 2005 set plus the secular variation, or the two sets
      // of the interval weighted by the time since its start. The routine forms the
      // weights with a single-precision 0.2, which gives an epoch about 3e-7 of the next
      // set; at high latitude that turns the declination by some 1e-7 degrees.
      igrf_test::Gauss model;
      if (r.date >= 2005.0) {
        model = igrf_test::combine(set(21), 1.0, set(22), r.date - 2005.0);
      } else {
        const int j = static_cast<int>((r.date - 1900.0) / 5.0);
        const double t = rounded ? 0.20000000298023224 * (r.date - 1900.0) - j : (r.date - 1900.0 - 5.0 * j) / 5.0;
        model = igrf_test::combine(set(j), 1.0 - t, set(j + 1), t);
        if (j < 19) model.nmax = 10;
      }
      igrf_test::Consts k;
      if (rounded) k = {6371.2001953125, 0.01745329238474369};
      const auto field = r.type == 1 ? igrf_test::geodetic_field(model, r.lat, r.lon, r.alt_km, k)
                                     : igrf_test::geocentric_field(model, r.alt_km, 90.0 - r.lat, r.lon, k);
      const auto want = igrf_test::elements(field, kRtdSingle);
      const double ftol = rounded ? kFieldTolNt : kPublishedFieldTolNt;
      const double atol = rounded ? kAngleTolDeg : kPublishedAngleTolDeg;
      EXPECT_NEAR(c.f, want.f, ftol);
      EXPECT_NEAR(c.d, want.d, atol);
      EXPECT_NEAR(c.i, want.i, atol);
    }
  }
}

// Rates are derivatives of the elements: the field is linear in time within a five-year
// interval and after 2005, so a central difference of the elements is their rate up to
// the curvature of the angle functions (far below the tolerances).
TEST(Igrf10Model, RatesAreTheTimeDerivativesOfTheElements) {
  struct Row {
    int32_t type;
    double date, lat, lon, alt;
  };
  const Row rows[] = {{1, 2010.3, 45.0, 0.0, 0.0},
                      {1, 1963.7, -20.0, 130.0, 1000.0},
                      {2, 1997.5, 70.0, -60.0, 7000000.0},
                      {1, 2001.0, 89.0, 10.0, 0.0}};
  const double eps = 0.01;  // years
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "date " << r.date << " lat " << r.lat);
    const Call c = call(r.type, r.date, r.lat, r.lon, r.alt);
    const Call lo = call(r.type, r.date - eps, r.lat, r.lon, r.alt);
    const Call hi = call(r.type, r.date + eps, r.lat, r.lon, r.alt);
    EXPECT_NEAR(c.dd, 60.0 * (hi.d - lo.d) / (2 * eps), 2e-3 + 1e-4 * std::fabs(c.dd));  // arc-min/yr
    EXPECT_NEAR(c.di, 60.0 * (hi.i - lo.i) / (2 * eps), 2e-3 + 1e-4 * std::fabs(c.di));
    EXPECT_NEAR(c.df, (hi.f - lo.f) / (2 * eps), 1e-3 + 1e-4 * std::fabs(c.df));  // nT/yr
  }
}

TEST(Igrf10Synthesis, SecularVariationIsConstantWithinAnIntervalAndAfter2005) {
  struct Row {
    double a, b;  // two dates that must share the secular variation exactly
  };
  const Row rows[] = {{1960.0, 1964.9}, {1990.5, 1994.99}, {1995.0, 1999.9}, {2005.0, 2015.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << " and " << r.b);
    double xa, ya, za, fa, xb, yb, zb, fb;
    IGRF10SYN(1, r.a, 1, 0.0, 50.0, 30.0, xa, ya, za, fa);
    IGRF10SYN(1, r.b, 1, 0.0, 50.0, 30.0, xb, yb, zb, fb);
    EXPECT_EQ(xa, xb);
    EXPECT_EQ(ya, yb);
    EXPECT_EQ(za, zb);
  }
}

// Regression: within some 45 s before 1995.0, 2000.0 and 2005.0 the single-precision
// 0.2 (date - 1900) already reaches the next whole number. The field there must run on
// into the field of the epoch (a wrong pair of sets put it some 150 nT off), and the
// secular variation must still be that of the interval that is ending.
TEST(Igrf10Synthesis, DatesJustBelowAnEpochGiveTheFieldOfTheEpoch) {
  const double second = 1.0 / (365.25 * 86400.0);  // years
  for (double epoch : {1995.0, 2000.0, 2005.0}) {
    for (double before : {44.0, 30.0, 10.0, 1.0, 0.01}) {
      const double date = epoch - before * second;
      SCOPED_TRACE(testing::Message() << "epoch " << epoch << " minus " << before << " s");
      ASSERT_LT(date, epoch);
      for (int32_t type : {1, 2}) {
        const double alt = type == 1 ? 0.0 : 6371200.0;
        const Call at = call(type, epoch, 40.0, 20.0, alt);
        const Call c = call(type, date, 40.0, 20.0, alt);
        // The field moves less than 100 nT/yr: well below 1e-3 nT in 45 s.
        EXPECT_NEAR(c.f, at.f, 1e-3);
        EXPECT_NEAR(c.d, at.d, 1e-6);
        EXPECT_NEAR(c.i, at.i, 1e-6);
      }
      // Same coefficients as the middle of the interval: identical secular variation.
      double x, y, z, f, xm, ym, zm, fm;
      IGRF10SYN(1, date, 1, 0.0, 50.0, 20.0, x, y, z, f);
      IGRF10SYN(1, epoch - 2.5, 1, 0.0, 50.0, 20.0, xm, ym, zm, fm);
      EXPECT_EQ(x, xm);
      EXPECT_EQ(y, ym);
      EXPECT_EQ(z, zm);
    }
  }
}

// At latitude 90 sin(theta) is exactly 0 and the eastward component comes from the pole
// formula; it must be the limit of the field along the meridian. At -90 the converted
// colatitude keeps a tiny sine and the general formula is used; it too must be the limit.
TEST(Igrf10Synthesis, PolesGiveTheLimitOfTheFieldAlongTheMeridian) {
  struct Row {
    int32_t type;
    double colat, near, lon, alt;
  };
  const Row rows[] = {{1, 0.0, 1e-6, 30.0, 0.0},
                      {2, 0.0, 1e-6, -75.0, 6371.2},
                      {1, 180.0, 180.0 - 1e-6, 30.0, 0.0},
                      {2, 180.0, 180.0 - 1e-6, 200.0, 7000.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " colat " << r.colat);
    for (int32_t isv : {0, 1}) {
      for (double date : {1950.0, 2000.0, 2010.0}) {
        double x, y, z, f, xn, yn, zn, fn;
        IGRF10SYN(isv, date, r.type, r.alt, r.colat, r.lon, x, y, z, f);
        IGRF10SYN(isv, date, r.type, r.alt, r.near, r.lon, xn, yn, zn, fn);
        const double tol = isv == 0 ? 0.01 : 1e-4;
        EXPECT_NEAR(x, xn, tol);
        EXPECT_NEAR(y, yn, tol);
        EXPECT_NEAR(z, zn, tol);
        EXPECT_GT(std::hypot(x, y), isv == 0 ? 100.0 : 0.0);  // the field is not vertical there
      }
    }
  }
  const Call pole = call(1, 2005.0, 90.0, 0.0, 0.0);
  EXPECT_EQ(pole.status, 0);
  EXPECT_TRUE(std::isfinite(pole.d) && std::isfinite(pole.dd));
}

}  // namespace
