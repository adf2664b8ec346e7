// extras/checks_coordinates: which points each check rejects, with which status, on
// the UTM zones of WGS 84, a single transverse Mercator and a Lambert conic; the
// parameter checks' words; and datum points.
#include "checks_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "coordinate_blocks.h"
#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

using zarnu_test::block;

const std::vector<double> kUtm = block(20, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 0.9996, 6.0);
const std::vector<double> kLambert = block(3, 3, -96.0, 23.0, 33.0, 45.0, 0.0, 1.0, 0.0);

TEST(ChecksCoordinates, ForwardStatusOfEachPoint) {
  struct Row {
    const std::vector<double>* pb;
    double lon, lat;
    int32_t zone, status;
  };
  const Row rows[] = {
      {&kUtm, 3.0, 0.0, 0, ZARNU_LL2EN_DONE},
      {&kUtm, 9.0, 45.0, 32, ZARNU_LL2EN_DONE},
      {&kUtm, 180.0, 0.0, 0, ZARNU_LL2EN_DONE},  // zone 60 (LL2EN alone chooses 61)
      {&kUtm, 180.0, 0.0, 1, status_of(Check::out_of_reach)},  // 357 degrees from zone 1's meridian
      {&kUtm, 9.0, 89.5, 0, ZARNU_LL2EN_REJECTED},
      {&kUtm, NAN, 0.0, 0, ZARNU_LL2EN_REJECTED},
      // 27 degrees from zone 31's central meridian: the series no longer map back.
      {&kUtm, 30.0, 10.0, 31, status_of(Check::out_of_reach)},
      {&kUtm, 90.0, 0.0, 31, status_of(Check::out_of_reach)},
      {&kLambert, -75.0, 35.0, 0, ZARNU_LL2EN_DONE},
      {&kLambert, 180.0, 35.0, 0, ZARNU_LL2EN_DONE},  // 276 degrees east of -96 is 84 west
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
    const ForwardPoint p = project_forward(r.pb->data(), r.lon, r.lat, r.zone);
    EXPECT_EQ(p.status, r.status);
    EXPECT_EQ(std::isnan(p.east) && std::isnan(p.north), r.status != kAccepted);
  }
  EXPECT_EQ(project_forward(kUtm.data(), 3.0, 0.0, 0).zone, 31);
  EXPECT_EQ(project_forward(kUtm.data(), 180.0, 0.0, 0).zone, 60);
  EXPECT_EQ(project_forward(kUtm.data(), 9.0, 89.5, 0).zone, 0);  // rejected: the zone as given
  // Longitude -180 is zone 1, 3 degrees west of its meridian, as 180 is 3 east of zone 60's.
  const ForwardPoint east = project_forward(kUtm.data(), 180.0, 10.0, 0);
  const ForwardPoint west = project_forward(kUtm.data(), -180.0, 10.0, 0);
  EXPECT_EQ(west.zone, 1);
  EXPECT_NEAR(east.east - 500000.0, 500000.0 - west.east, 1e-6);
  EXPECT_EQ(east.north, west.north);
}

// The forward skips the round trip where it is sure to close; over a grid of latitudes
// and distances from the central meridian, with the scale and false origins at the ends
// of their ranges, its verdict is the one the full round trip gives.
TEST(ChecksCoordinates, TheRoundTripsShortcutKeepsEveryVerdict) {
  for (const double k0 : {0.1, 0.9996, 10.0}) {
    for (const double fe : {-1e8, 5e5, 1e8}) {
      const auto pb = block(7, 1, -177.0, 0.0, 0.0, 0.0, fe, k0, 6.0);
      for (double lat = -89.0; lat <= 89.0; lat += 2.0) {
        for (double w = -18.0; w <= 18.0; w += 0.25) {
          const double lon = 9.0 + w;
          int32_t z = 32, ierr = ZARNU_LL2EN_DONE, back = ZARNU_EN2LL_DONE;
          double e = NAN, n = NAN, blon = NAN, blat = NAN;
          LL2EN(&lon, &lat, &z, &e, &n, pb.data(), &ierr);
          EN2LL(&e, &n, &z, &blon, &blat, pb.data(), &back);
          const double miss = 111320.0 * std::hypot((blon - lon) * std::cos(lat * std::numbers::pi / 180.0), blat - lat);
          const bool closes = ierr == ZARNU_LL2EN_DONE && back == ZARNU_EN2LL_DONE && miss <= kRoundTripMetres;
          EXPECT_EQ(project_forward(pb.data(), lon, lat, 32).status == kAccepted, closes)
              << "k0 " << k0 << " fe " << fe << " lat " << lat << " w " << w << " miss " << miss;
        }
      }
    }
  }
}

TEST(ChecksCoordinates, InverseStatusOfEachPoint) {
  struct Row {
    double east, north;
    int32_t zone, status;
  };
  const Row rows[] = {
      {500000.0, 5e6, 32, ZARNU_EN2LL_DONE},
      {500000.0, 5e6, 0, ZARNU_EN2LL_BAD_ZONE_OR_BLOCK},
      {NAN, 5e6, 32, ZARNU_EN2LL_NO_POSITION},
      {1e30, 0.0, 31, status_of(Check::out_of_range)},
      {500000.0, 2e7, 31, status_of(Check::out_of_range)},  // latitude 180
      {1e7, 0.0, 31, status_of(Check::out_of_reach)},       // maps back metres away
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.east) + " " + std::to_string(r.north));
    const InversePoint p = project_inverse(kUtm.data(), r.east, r.north, r.zone);
    EXPECT_EQ(p.status, r.status);
    EXPECT_EQ(std::isnan(p.lon) && std::isnan(p.lat), r.status != kAccepted);
  }
}

TEST(ChecksCoordinates, ZoneArguments) {
  struct Row {
    double zone;
    const std::vector<double>* pb;
    const char* words;  // "" when the zone passes
  };
  const Row rows[] = {
      {1.0, &kUtm, ""},
      {60.0, &kUtm, ""},
      {0.0, &kUtm, "zone: 0 is out of range; it must lie in 1 to 60"},
      {0.0, &kLambert, ""},  // what a conic's forward returns
      {61.0, &kLambert, "zone: 61 is out of range; it must lie in 0 to 60"},
      {-5.0, &kUtm, "zone: -5 is out of range; it must lie in 1 to 60"},
      {32.7, &kUtm, "zone: 32.7 is not a whole number"},
      {1099511627776.0, &kUtm, "zone: 1099511627776 is out of range"},  // 2^40
      {4294967327.0, &kUtm, "zone: 4294967327 is out of range"},        // 2^32 + 31, not zone 31
      {1e300, &kUtm, "zone: 1e+300 is out of range"},
      {NAN, &kUtm, "zone: 'nan' is not a finite number"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.zone);
    const std::string problem = zone_problem(r.zone, r.pb->data(), "zone");
    EXPECT_EQ(problem.rfind(r.words, 0), 0u) << problem;
    EXPECT_EQ(problem.empty(), r.words[0] == '\0');
    EXPECT_EQ(zone_ok(r.zone, is_conic(static_cast<long long>((*r.pb)[0]))), problem.empty());
  }
  // Where the caller names no zone.
  const auto single = block(20, 6, 9.0, 0.0, 0.0, 0.0, 500000.0, 0.9996, 0.0);
  EXPECT_EQ(default_zone(kUtm.data()), kChooseZone);
  EXPECT_EQ(default_zone(single.data()), 1);
  EXPECT_EQ(default_zone(kLambert.data()), kChooseZone);
  EXPECT_EQ(zone_needed_problem(kUtm.data(), "--zone"), "--zone: the inverse projection needs the zone (1 to 60)");
  EXPECT_EQ(zone_needed_problem(single.data(), "--zone"), "");
  EXPECT_EQ(zone_needed_problem(kLambert.data(), "--zone"), "");
}

// The line forms: every vertex through the checks, NaN with its status where rejected
// (LL2EN_LINE keeps the input there), the first accepted vertex choosing the zone.
TEST(ChecksCoordinates, LinesCarryAStatusPerVertex) {
  const CheckedProjection utm(kUtm.data());
  std::vector<float> x{9.0f, 9.5f, 200.0f, 13.0f}, y{89.5f, 45.0f, 45.0f, 45.0f};
  std::vector<int32_t> st(4);
  EXPECT_EQ(utm.forward_line(4, x.data(), y.data(), kChooseZone, st.data()), 32);
  EXPECT_EQ(st, (std::vector<int32_t>{ZARNU_LL2EN_REJECTED, 0, ZARNU_LL2EN_REJECTED, 0}));
  EXPECT_TRUE(std::isnan(x[0]) && std::isnan(y[0]) && std::isnan(x[2]) && std::isnan(y[2]));
  const ForwardPoint p = utm.forward(13.0f, 45.0f, 32);  // zone 32 for the last vertex too
  EXPECT_EQ(x[3], static_cast<float>(p.east));
  EXPECT_EQ(y[3], static_cast<float>(p.north));
  utm.inverse_line(4, x.data(), y.data(), 32, st.data());
  EXPECT_EQ(st, (std::vector<int32_t>{ZARNU_EN2LL_NO_POSITION, 0, ZARNU_EN2LL_NO_POSITION, 0}));
  EXPECT_NEAR(x[1], 9.5f, 1e-5f);
  EXPECT_NEAR(y[3], 45.0f, 1e-5f);
  // A single transverse Mercator centred on 9 E, in its zone 1.
  const CheckedProjection single(block(20, 6, 9.0, 0.0, 0.0, 0.0, 500000.0, 0.9996, 0.0).data());
  std::vector<float> lx{9.0f}, ly{45.0f};
  EXPECT_EQ(single.forward_line(1, lx.data(), ly.data(), default_zone(single.block()), nullptr), 1);
  EXPECT_EQ(lx[0], 500000.0f);
}

TEST(ChecksCoordinates, ParameterProblemsNameTheArgument) {
  const ProjectionNames names{"ell", "type", "cm", "lat0", "sp1", "sp2", "fe", "fn", "k0", "zw"};
  struct Row {
    ProjectionParams p;
    const char* words;  // "" when the parameters pass
  };
  const Row rows[] = {
      {{20, 1, -177, 0, 0, 0, 5e5, 0, 0.9996, 6}, ""},
      {{23, 1, -177, 0, 0, 0, 5e5, 0, 0.9996, 6}, "ell: 23 is out of range; it must lie in 1 to 22"},
      {{20, 0, -177, 0, 0, 0, 5e5, 0, 0.9996, 6}, "type: 0 stands for no projection"},
      {{20, 1, -177, 0, 0, 0, 5e5, 0, 0.0, 6}, "k0: 0 is out of range; it must lie in (0, 10]"},
      {{20, 1, -177, 0, 0, 0, 5e5, 0, NAN, 6}, "k0: 'nan' is not a finite number"},
      {{20, 3, -96, 23, 30, -30, 0, 0, 1, 0}, "sp1, sp2: standard parallels symmetric"},
      {{20, 3, -96, 23, 30, 95, 0, 0, 1, 0}, "sp2: 95 is out of range"},
      {{20, 2, -177, 0, 0, 0, 5e5, 0, 0.9996, 0}, "zw: types 1 and 2 need a positive zone width"},
      {{20, 6, -177, 0, 0, 0, 5e5, 0, 0.9996, 0}, ""},  // a single transverse Mercator
  };
  for (const Row& r : rows) {
    const std::string problem = projection_problem(r.p, names);
    if (r.words[0] == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem.rfind(r.words, 0), 0u) << problem;
    }
  }
  EXPECT_EQ(block_problem(kUtm.data(), names), "");
}

TEST(ChecksCoordinates, DatumPointsAndTheirResults) {
  EXPECT_EQ(datum_point_problem(1.0, 100.0, 0.0, "lon", "lat", "height"),
            "lat: 100 is out of range; it must lie in [-90, 90]");
  EXPECT_EQ(datum_point_problem(1.0, 45.0, 1e9, "lon", "lat", "height").rfind("height: ", 0), 0u);
  EXPECT_EQ(datum_problem({0, 0, 0, 0, 0, 0, 2e5}, {"dx", "dy", "dz", "rx", "ry", "rz", "ppm"}).rfind("ppm: ", 0), 0u);
  // The forward shift and the reverse one undo each other, through the same function.
  const auto intl = block(2, 1, 0, 0, 0, 0, 0, 1, 6), wgs = block(20, 1, 0, 0, 0, 0, 0, 1, 6);
  double dp[17];
  const double dx = -87, dy = -98, dz = -121, zero = 0;
  DEFINE_DATUM(&dx, &dy, &dz, &zero, &zero, &zero, &zero, dp);
  const DatumPoint there = convert_datum_point(1, 2.35, 48.85, 35.0, intl.data(), wgs.data(), dp);
  ASSERT_EQ(there.status, kAccepted);
  const DatumPoint back = convert_datum_point(-1, there.lon, there.lat, there.h, intl.data(), wgs.data(), dp);
  ASSERT_EQ(back.status, kAccepted);
  EXPECT_NEAR(back.lon, 2.35, 1e-9);
  EXPECT_NEAR(back.lat, 48.85, 1e-9);
  EXPECT_NEAR(back.h, 35.0, 1e-4);
  const DatumPoint nan = convert_datum_point(1, 2.35, NAN, 35.0, intl.data(), wgs.data(), dp);
  EXPECT_EQ(nan.status, status_of(Check::not_finite));
  EXPECT_TRUE(std::isnan(nan.lon) && std::isnan(nan.h));
}

}  // namespace
