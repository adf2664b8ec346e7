// extras/refine_conic: the conic forward with the longitude difference reduced, and the
// inverse refined against it, on the three conics north and south of the equator.
#include "refine_conic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "checks_coordinates.h"
#include "coordinate_blocks.h"
#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

using zarnu_test::conic;

// Metres between two geographic points (a sphere of the Earth's size: for misses of
// nanometres to metres).
double metres(double lon1, double lat1, double lon2, double lat2) {
  const double dlon = std::remainder(lon1 - lon2, 360.0);
  return 111320.0 * std::hypot(dlon * std::cos(lat1 * std::numbers::pi / 180.0), lat1 - lat2);
}

struct Map {
  const char* name;
  std::vector<double> pb;
  double lon1, lon2, lat1, lat2;  // the area the map is drawn for
};

const Map kMaps[] = {
    {"lambert", conic(3, 3, -96, 23, 33, 45, 0, 0), -120, -70, 20, 55},
    {"lambert south", conic(20, 3, 25, -10, -20, -40, 1e6, 2e6), 0, 50, -60, -5},
    {"albers", conic(12, 4, 132, 0, -18, -36, 0, 0), 110, 155, -45, -10},
    {"albers north", conic(20, 4, -96, 23, 29.5, 45.5, 0, 0), -125, -65, 20, 55},
    {"equidistant", conic(20, 5, 10, 30, 40, 60, 1000, 2000), -20, 40, 30, 70},
    {"equidistant south", conic(20, 5, -60, -30, -20, -50, 0, 0), -90, -30, -60, -10},
    // Centred near the antimeridian: the map crosses longitude 180.
    {"lambert pacific", conic(20, 3, 170, 40, 30, 50, 0, 0), 120, 220, 0, 85},
};

// Over a grid of each map's area, the inverse of the forward comes back onto the point
// to a few nanometres (the rounding of the forward and of a longitude in degrees) where
// EN2LL alone stops its Lambert and Albers latitude up to half a metre off.
TEST(RefineConic, InversesCloseTheRoundTripToNanometres) {
  for (const Map& m : kMaps) {
    SCOPED_TRACE(m.name);
    const CheckedProjection proj(m.pb.data());
    double worst_closure = 0.0, worst_position = 0.0, worst_routine = 0.0;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const double lon = std::remainder(m.lon1 + (m.lon2 - m.lon1) * i / 40.0, 360.0);
        const double lat = m.lat1 + (m.lat2 - m.lat1) * j / 40.0;
        const ForwardPoint f = proj.forward(lon, lat, kChooseZone);
        ASSERT_EQ(f.status, kAccepted) << lon << " " << lat;
        const InversePoint p = proj.inverse(f.east, f.north, kChooseZone);
        ASSERT_EQ(p.status, kAccepted) << lon << " " << lat;
        const ForwardPoint back = proj.forward(p.lon, p.lat, kChooseZone);
        worst_closure = std::max(worst_closure, std::hypot(back.east - f.east, back.north - f.north));
        worst_position = std::max(worst_position, metres(p.lon, p.lat, lon, lat));
        double rlon = NAN, rlat = NAN, e = f.east, n = f.north;
        int32_t zone = 0, ierr = 0;
        EN2LL(&e, &n, &zone, &rlon, &rlat, m.pb.data(), &ierr);
        worst_routine = std::max(worst_routine, metres(rlon, rlat, lon, lat));
      }
    }
    EXPECT_LE(worst_closure, 1e-8);
    EXPECT_LE(worst_position, 1e-8);
    RecordProperty(std::string(m.name) + " EN2LL alone (m)", std::to_string(worst_routine));
  }
}

// The Lambert case the issue names: EN2LL's latitude is 34.999996213 for 35.
TEST(RefineConic, LambertLatitudeNoLongerStopsAMetreShort) {
  const auto& pb = kMaps[0].pb;
  const InversePoint p = project_inverse(pb.data(), 1894410.898357162, 1564649.478495379, 0);
  ASSERT_EQ(p.status, kAccepted);
  EXPECT_NEAR(p.lon, -75.0, 1e-12);
  EXPECT_NEAR(p.lat, 35.0, 1e-12);
  double lon = NAN, lat = NAN, e = 1894410.898357162, n = 1564649.478495379;
  int32_t zone = 0, ierr = 0;
  EN2LL(&e, &n, &zone, &lon, &lat, pb.data(), &ierr);
  EXPECT_GT(35.0 - lat, 3e-6);  // the routine keeps its 1e-4 radian stop
}

// A meridian named 200 degrees east of the centre is the one 160 degrees west: the
// forward lands on one place for both, and the inverse gives it back within -180..180.
TEST(RefineConic, LongitudesMoreThanHalfAroundFromTheCentre) {
  const auto& pb = kMaps[0].pb;  // central meridian 96 W
  double e1, n1, e2, n2;
  ASSERT_EQ(conic_forward(pb.data(), 180.0, 40.0, e1, n1), ZARNU_LL2EN_DONE);  // 276 east
  ASSERT_EQ(conic_forward(pb.data(), -180.0, 40.0, e2, n2), ZARNU_LL2EN_DONE);  // 84 west
  EXPECT_NEAR(e1, e2, 1e-6);
  EXPECT_NEAR(n1, n2, 1e-6);
  EXPECT_LT(e1, 0.0);  // west of the centre
  // A central meridian of 300 is -60.
  const auto east = conic(20, 3, 300, 40, 30, 50, 0, 0), west = conic(20, 3, -60, 40, 30, 50, 0, 0);
  for (const double lon : {-179.0, -120.0, -60.0, 0.0, 100.0, 180.0}) {
    SCOPED_TRACE(lon);
    ASSERT_EQ(conic_forward(east.data(), lon, 45.0, e1, n1), ZARNU_LL2EN_DONE);
    ASSERT_EQ(conic_forward(west.data(), lon, 45.0, e2, n2), ZARNU_LL2EN_DONE);
    EXPECT_NEAR(e1, e2, 1e-6);
    EXPECT_NEAR(n1, n2, 1e-6);
    const InversePoint p = project_inverse(east.data(), e1, n1, 0);
    ASSERT_EQ(p.status, kAccepted);
    EXPECT_LE(metres(p.lon, p.lat, lon, 45.0), 1e-8);
    EXPECT_LE(std::fabs(p.lon), 180.0);
  }
  // LL2EN's own range check stands.
  EXPECT_EQ(conic_forward(pb.data(), 181.0, 40.0, e1, n1), ZARNU_LL2EN_REJECTED);
}

// Map coordinates that no point projects to: the wedge the cone leaves open (Lambert with
// n = 0.63 covers 0.63 of a turn) and far beyond the map. Within a degree of the poles,
// where the forward takes no point, EN2LL's point stands.
TEST(RefineConic, PointsNoLongitudeReaches) {
  const auto& pb = kMaps[0].pb;
  const double n = pb[17], rho0 = pb[19];
  const double theta = 0.9 * std::numbers::pi, rho = 5e6;  // beyond n pi from the centre
  ASSERT_GT(theta, n * std::numbers::pi);
  const InversePoint gap = project_inverse(pb.data(), rho * std::sin(theta), rho0 - rho * std::cos(theta), 0);
  EXPECT_EQ(gap.status, status_of(Check::out_of_reach));
  EXPECT_TRUE(std::isnan(gap.lon) && std::isnan(gap.lat));
  const auto& eqdc = kMaps[4].pb;
  EXPECT_EQ(project_inverse(eqdc.data(), 0.0, 1e9, 0).status, status_of(Check::out_of_range));  // latitude -8802
  const InversePoint pole = project_inverse(pb.data(), 0.0, rho0 - 1000.0, 0);  // 1 km from the apex
  ASSERT_EQ(pole.status, kAccepted);
  EXPECT_GT(pole.lat, 89.0);
}

}  // namespace
