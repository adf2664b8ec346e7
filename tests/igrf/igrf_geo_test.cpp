// IGRF_GEO: truncation degree, the axial dipole, the axis, and agreement with the IGRF-10
// synthesis for the same epoch at geocentric positions.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"
#include "igrf_reference.h"

namespace {

using igrf_test::Gauss;
using igrf_test::kPi;

struct B {
  double r, t, p;
};

B geo(const igrf_test::GeoArrays& a, double r, double theta, double phi) {
  B b{};
  IGRF_GEO(&r, &theta, &phi, &b.r, &b.t, &b.p, a.g, a.h, a.rec);
  return b;
}

// One set of the library's own table (positions base+1 ...) as Gauss coefficients.
Gauss library_set(int base, int nmax) {
  Gauss c;
  c.nmax = nmax;
  int p = base;
  for (int n = 1; n <= nmax; ++n)
    for (int m = 0; m <= n; ++m) {
      c.g[n][m] = zarnu::igrf::kIgrf10Coeffs[p++];
      if (m > 0) c.h[n][m] = zarnu::igrf::kIgrf10Coeffs[p++];
    }
  return c;
}

TEST(IgrfGeo, AnAxialDipoleGivesTheDipoleField) {
  Gauss c;
  c.nmax = 1;
  c.g[1][0] = -30000.0;
  const auto a = igrf_test::prepare_geo(c);
  // Closed form: B_r = 2 g10 cos(theta) / R^3, B_theta = g10 sin(theta) / R^3, B_phi = 0.
  for (double r : {1.0, 1.5, 3.0, 20.0}) {
    for (double theta : {0.3, kPi / 2, 2.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << "R " << r << " theta " << theta);
      const B b = geo(a, r, theta, 0.7);
      const double r3 = r * r * r;
      EXPECT_NEAR(b.r, 2.0 * c.g[1][0] * std::cos(theta) / r3, 1e-9);
      EXPECT_NEAR(b.t, c.g[1][0] * std::sin(theta) / r3, 1e-9);
      EXPECT_NEAR(b.p, 0.0, 1e-9);
    }
  }
  const B eq = geo(a, 1.0, kPi / 2, 0.0);
  EXPECT_NEAR(eq.t, c.g[1][0], 1e-9);
  EXPECT_NEAR(eq.r, 0.0, 1e-9);
}

// nm = min(13, 3 + 30 div (int(R) + 2)): a single term of degree n shows only if n <= nm.
TEST(IgrfGeo, TruncationDegreeFallsWithDistance) {
  struct Row {
    double r;
    int nm;
  };
  const Row rows[] = {{0.9, 13}, {1.0, 13}, {1.999, 13}, {2.5, 10}, {6.0, 6}, {10.0, 5}, {40.0, 3}};
  for (const auto& row : rows) {
    for (int n : {row.nm, row.nm + 1}) {
      if (n > 13) continue;
      SCOPED_TRACE(testing::Message() << "R " << row.r << " degree " << n);
      Gauss c;
      c.nmax = 13;
      c.g[n][1] = 100.0;
      const B b = geo(igrf_test::prepare_geo(c), row.r, 1.0, 0.4);
      if (n <= row.nm)
        EXPECT_NE(b.r, 0.0);
      else
        EXPECT_EQ(b.r, 0.0);
    }
  }
}

TEST(IgrfGeo, ARadiusOutsideItsDomainGivesNoCrash) {
  // R must be positive; -2.5 once made the truncation degree divide by zero.
  Gauss c;
  c.nmax = 1;
  c.g[1][0] = -30000.0;
  const auto a = igrf_test::prepare_geo(c);
  for (double r : {-2.5, -1e12, 0.0, 1e300}) {
    SCOPED_TRACE(r);
    const B b = geo(a, r, 1.0, 0.5);
    if (r > 0.0) {
      EXPECT_NEAR(b.r, 0.0, 1e-9);  // far away the field vanishes
    }
  }
}

// With coefficients prepared from the library's 2005 set, IGRF_GEO and the geocentric
// synthesis are the same model: X = -B_theta, Y = B_phi, Z = -B_r.
TEST(IgrfGeo, AgreesWithTheIgrfSynthesisForTheSameEpoch) {
  const auto a = igrf_test::prepare_geo(library_set(2670, 13));
  constexpr double kRef = 6371.2001953125;  // the synthesis' reference radius, km
  struct Row {
    double r_km, colat, lon;  // degrees
  };
  const Row rows[] = {{6371.2, 90.0, 0.0}, {6378.0, 45.0, 10.0}, {6500.0, 120.0, 250.0},
                      {7000.0, 5.0, -30.0}, {12000.0, 170.0, 80.0}, {6371.2, 0.0, 60.0}, {6371.2, 180.0, 60.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "r " << r.r_km << " colat " << r.colat << " lon " << r.lon);
    double x, y, z, f;
    zarnu::igrf::IGRF10SYN(0, 2005.0, 2, r.r_km, r.colat, r.lon, x, y, z, f);
    // The same radians as the synthesis (its single-precision degree factor).
    const double dtr = 0.01745329238474369;
    const B b = geo(a, r.r_km / kRef, r.colat * dtr, r.lon * dtr);
    // On the axis the synthesis still sees sin(theta) = 2.4e-8 (its degree factor is
    // single precision), where IGRF_GEO takes the limit at the axis itself.
    const double tol = (r.colat == 180.0 ? 1e-8 : 1e-9) * f;
    EXPECT_NEAR(-b.t, x, tol);
    EXPECT_NEAR(b.p, y, tol);
    EXPECT_NEAR(-b.r, z, tol);
  }
}

// On the axis (sin(theta) < 1e-5) B_phi is the raw sum of the series, negated at the
// southern end, in place of a division by sin(theta): it must be the limit of the
// general formula.
TEST(IgrfGeo, OnTheAxisTheLongitudeComponentIsTheLimitOfTheSeries) {
  const auto a = igrf_test::prepare_geo(library_set(2670, 13));
  struct Row {
    double axis, near;
  };
  // Just off the axis the general formula applies (sin(theta) above 1e-5).
  const Row rows[] = {{0.0, 1.1e-5}, {1e-6, 1.1e-5}, {kPi, kPi - 1.1e-5}, {kPi - 1e-6, kPi - 1.1e-5}};
  for (const auto& row : rows) {
    for (double phi : {0.0, 1.0, 4.0}) {
      SCOPED_TRACE(testing::Message() << "theta " << row.axis << " phi " << phi);
      const B on = geo(a, 1.0, row.axis, phi);
      const B near = geo(a, 1.0, row.near, phi);
      EXPECT_TRUE(std::isfinite(on.p));
      EXPECT_GT(std::fabs(on.p), 100.0);
      EXPECT_NEAR(on.p, near.p, 1.0);  // the field changes by well under 1 nT over 1e-5 rad
      EXPECT_NEAR(on.t, near.t, 1.0);
      EXPECT_NEAR(on.r, near.r, 1.0);
    }
  }
}

}  // namespace
