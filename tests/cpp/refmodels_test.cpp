// The face's reference models against direct calls of IGRF10, IGRF_GEO, ETIDE and GSCAP.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

// IGRF10 runs first, and its status picks the branch: 0 compares the six elements bit for bit,
// while another code must come back from igrf as an error naming IGRF10. The ASSERT leaves the
// test on an unexpected status, so the outputs of a rejected call are not compared. The routine
// takes latitude before longitude, the face longitude first.
TEST(CppIgrf, ElementsAreIgrf10sAndRejectionsAreErrors) {
  struct Row {
    zarnu::Coordinates type;
    double year, lon, lat, height;
    std::int32_t status;  // what IGRF10 reports
  };
  // In a geocentric row the height is the distance from the Earth's centre in metres: 6.4e6 lies
  // just outside the surface, 1.0e6 in the core.
  for (const Row& r : {Row{zarnu::Coordinates::geodetic, 2005.0, 0.0, 45.0, 0.0, 0},
                       Row{zarnu::Coordinates::geodetic, 1995.3, -70.5, -33.4, 1200.0, 0},
                       Row{zarnu::Coordinates::geocentric, 2010.0, 151.2, -33.9, 6.4e6, 0},
                       Row{zarnu::Coordinates::geodetic, 2020.0, 0.0, 45.0, 0.0, ZARNU_IGRF10_BAD_DATE},
                       Row{zarnu::Coordinates::geodetic, 2005.0, 0.0, 95.0, 0.0, ZARNU_IGRF10_BAD_LATITUDE},
                       Row{zarnu::Coordinates::geocentric, 2005.0, 0.0, 0.0, 1.0e6, ZARNU_IGRF10_INSIDE_CORE}}) {
    SCOPED_TRACE(r.year);
    const std::int32_t type = static_cast<std::int32_t>(r.type);
    // A copy goes to the routine, so igrf below still gets the row's own height.
    double alt = r.height, d, i, f, dd, di, df;
    std::int32_t status = 0;
    IGRF10(&type, &r.year, &r.lat, &r.lon, &alt, &d, &i, &f, &dd, &di, &df, &status);
    ASSERT_EQ(status, r.status);
    if (status == 0) {
      const zarnu::GeomagneticElements g = zarnu::igrf(r.year, r.lon, r.lat, r.height, r.type);
      EXPECT_SAME_BITS(g.declination, d);
      EXPECT_SAME_BITS(g.inclination, i);
      EXPECT_SAME_BITS(g.intensity, f);
      EXPECT_SAME_BITS(g.declination_rate, dd);
      EXPECT_SAME_BITS(g.inclination_rate, di);
      EXPECT_SAME_BITS(g.intensity_rate, df);
    } else {
      zarnu_test::expect_error([&] { zarnu::igrf(r.year, r.lon, r.lat, r.height, r.type); }, "IGRF10", r.status);
    }
  }
}

TEST(CppIgrf, GeocentricSynthesisIsIgrfGeo) {
  std::array<double, 105> g{}, h{}, rec{};
  // The made-up g, h and rec differ from one another at every index (g[0] is 30000, h[0] is
  // -2500), so arrays passed in the wrong order would change the field.
  for (std::size_t k = 0; k < 105; ++k) {
    g[k] = 30000.0 / static_cast<double>(k + 1);
    h[k] = -5000.0 / static_cast<double>(k + 2);
    rec[k] = 0.1 + 0.001 * static_cast<double>(k);
  }
  for (const double r : {1.0, 1.7, 12.0}) {
    const double theta = 0.8, phi = -2.1;
    double br, bt, bp;
    IGRF_GEO(&r, &theta, &phi, &br, &bt, &bp, g.data(), h.data(), rec.data());
    const zarnu::SphericalField f = zarnu::igrf_geo(r, theta, phi, g, h, rec);
    EXPECT_SAME_BITS(f.radial, br);
    EXPECT_SAME_BITS(f.colatitude, bt);
    EXPECT_SAME_BITS(f.longitude, bp);
  }
}

TEST(CppTide, IsEtideInUniversalTimeWithEastLongitudes) {
  using namespace std::chrono;
  const sys_seconds t = sys_days{2024y / March / 20} + 12h + 34min + 30s;
  const zarnu::Tide face = zarnu::tide(t, 151.2, -33.9, 40.0);
  // ETIDE's arguments for the same instant: 2024 is 124 years after 1900, the 30 seconds become
  // 34.5 minutes, and 151.2 east is -151.2 west.
  const std::int32_t year = 124, month = 3, day = 20, hour = 12;
  const double minute = 34.5, tz = 0.0, west = -151.2, lat = -33.9, height = 40.0;
  double total, solar, lunar;
  ETIDE(&year, &month, &day, &hour, &minute, &tz, &west, &lat, &height, &total, &solar, &lunar);
  EXPECT_SAME_BITS(face.total, total);
  EXPECT_SAME_BITS(face.solar, solar);
  EXPECT_SAME_BITS(face.lunar, lunar);
}

TEST(CppCap, IsGscap) {
  // Only the first row names its type; the bare braces after it take theirs from it. GSCAP's
  // arguments run in the opposite order to cap's.
  for (const auto& [h, s, r] : {std::array{1.0, 166.7, 6371.0}, {0.25, 50.0, 6378.0}, {2.0, 0.0, 0.0}}) {
    double rr = r, ss = s, hh = h, g = 0.0;
    GSCAP(&rr, &ss, &hh, &g);
    EXPECT_SAME_BITS(zarnu::cap(h, s, r), g);
  }
}

}  // namespace
