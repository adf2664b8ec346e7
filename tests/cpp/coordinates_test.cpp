// The face's projections and datum shifts against direct calls of CRDPRM, LL2EN, EN2LL,
// DEFINE_DATUM and CONVERT_DATUM: the same bits, rejected points as NaN with the
// routine's status in a batch and as zarnu::Error for one point.
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::Ellipsoid;
using zarnu::Projection;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each case states one projection twice, as the face builds it and as the arguments CRDPRM takes,
// so that the tests can compare the two. The type code also steers the tests: 1 marks a projection
// whose inverse needs a zone, and 6 one whose direct forward call starts from zone 1.
struct Case {
  const char* name;
  Projection projection;
  // CRDPRM's arguments for the same projection
  std::int32_t ell, type;
  // A zoned case gives zone 1's central meridian and the zone width, from which the others follow:
  // with -177 and 6, zone 32 lies at -177 + 31 * 6 = 9 degrees. Arguments a projection has no use
  // for stay 0.
  double cm, lat0, sp1, sp2, fe, fn, k0, zw;
};

// Both halves of a row must be edited together, or the block comparison fails. The braced lists of
// the conic projections run in the order of the fields after them: central meridian, latitude of
// origin, two standard parallels, false easting, false northing.
std::vector<Case> setups() {
  return {
      {"utm", Projection::utm(), 20, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 6.0},
      {"utm south", Projection::utm(Ellipsoid::international1924, true), 2, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 1.0e7,
       0.9996, 6.0},
      {"single tm",
       Projection::transverse_mercator(Ellipsoid::airy1830, {.central_meridian = -2.0,
                                                             .scale = 0.9996012717,
                                                             .false_easting = 400000.0,
                                                             .false_northing = -100000.0,
                                                             .latitude_of_origin = 49.0}),
       6, 6, -2.0, 49.0, 0.0, 0.0, 400000.0, -100000.0, 0.9996012717, 0.0},
      {"lambert", Projection::lambert_conformal(Ellipsoid::clarke1866, {-96.0, 23.0, 33.0, 45.0, 0.0, 0.0}), 3, 3,
       -96.0, 23.0, 33.0, 45.0, 0.0, 0.0, 0.0, 0.0},
      {"albers", Projection::albers(Ellipsoid::grs80, {-96.0, 23.0, 29.5, 45.5, 0.0, 0.0}), 12, 4, -96.0, 23.0, 29.5,
       45.5, 0.0, 0.0, 0.0, 0.0},
      {"equidistant", Projection::equidistant(Ellipsoid::wgs84, {10.0, 0.0, 30.0, 60.0, 1000.0, 2000.0}), 20, 5, 10.0,
       0.0, 30.0, 60.0, 1000.0, 2000.0, 0.0, 0.0},
      // Standard parallels symmetric about the equator: a cone constant of 0, every point rejected
      {"flat cone", Projection::lambert_conformal(Ellipsoid::wgs84, {0.0, 0.0, -30.0, 30.0, 0.0, 0.0}), 20, 3, 0.0, 0.0,
       -30.0, 30.0, 0.0, 0.0, 0.0, 0.0},
  };
}

// Builds the reference block without the face, so the comparisons do not lean on the code under
// test. The ellipsoid number goes in as a local copy, which leaves the case's own value untouched
// for later checks.
std::array<double, 20> direct_block(const Case& s) {
  std::array<double, 20> pb{};
  std::int32_t ell = s.ell;
  const std::int32_t host = 0;
  CRDPRM(&ell, &s.type, &host, &s.cm, &s.lat0, &s.sp1, &s.sp2, &s.fe, &s.fn, &s.k0, &s.zw, pb.data());
  return pb;
}

// Points across the projections' domains, with ones LL2EN rejects (beyond 89 degrees of
// latitude, beyond 180 of longitude, NaN).
const std::vector<double> kLon = {-2.0, 3.0, 9.5, -96.0, -80.0, 151.2, 179.9, 200.0, kNaN, 10.0};
// Read in pairs with kLon by index. The last three pairs are the bad ones: longitude 200,
// longitude NaN, and latitude 89.5. The forward test counts on at least these three being rejected
// in each setup.
const std::vector<double> kLat = {49.5, 0.0, 45.0, 40.0, 30.0, -33.9, 60.0, 10.0, 10.0, 89.5};

// The other tests hand direct_block's result to the direct routines while the face uses its own
// block, so a difference found here explains failures further down.
TEST(CppProjection, BlocksAreCrdprmsBlocks) {
  for (const Case& s : setups()) {
    SCOPED_TRACE(s.name);
    zarnu_test::expect_same_bits(s.projection.block(), direct_block(s));
    EXPECT_EQ(s.projection.ellipsoid(), s.ell);
  }
}

TEST(CppProjection, ForwardOfSpansIsLl2enPointByPointWithRejectedPointsNaN) {
  for (const Case& s : setups()) {
    SCOPED_TRACE(s.name);
    const std::array<double, 20> pb = direct_block(s);
    const std::size_t n = kLon.size();
    std::vector<double> e(n), no(n);
    // Zone 0 asks for the zone to be chosen. The status starts at -7 so that an entry the batch
    // never wrote would not pass for an accepted point.
    std::vector<std::int32_t> zone(n, 0), status(n, -7);
    s.projection.forward(kLon, kLat, e, no, zone, status);
    int rejected = 0;
    for (std::size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      // The batch's zones all start at 0, but the direct call for type 6 starts at 1. The zone
      // comparison below therefore also demands that the face reports zone 1 for a single
      // transverse Mercator.
      std::int32_t z = s.type == 6 ? 1 : 0, ierr = 0;
      double de = 0.0, dn = 0.0;
      LL2EN(&kLon[i], &kLat[i], &z, &de, &dn, pb.data(), &ierr);
      EXPECT_EQ(status[i], ierr);
      if (ierr == 0) {
        EXPECT_SAME_BITS(e[i], de);
        EXPECT_SAME_BITS(no[i], dn);
        EXPECT_EQ(zone[i], z);
        const zarnu::MapPoint p = s.projection.forward(kLon[i], kLat[i]);
        EXPECT_SAME_BITS(p.east, de);
        EXPECT_SAME_BITS(p.north, dn);
      } else {
        ++rejected;
        EXPECT_TRUE(std::isnan(e[i]) && std::isnan(no[i]));
        // The same rejected point shows up in two ways: NaN and a status in the batch, which goes
        // on to the next point, but an exception carrying the same status from the one-point call.
        zarnu_test::expect_error([&] { s.projection.forward(kLon[i], kLat[i]); }, "LL2EN", ierr);
      }
    }
    // Keeps the rejection branch from passing by never being run; the flat cone raises the count
    // to all ten points.
    EXPECT_GE(rejected, 3);
  }
}

TEST(CppProjection, ForwardInAGivenZoneAndWithoutAZoneSpan) {
  const Projection utm = Projection::utm();
  const std::array<double, 20> pb = utm.block();
  std::vector<double> lon = {9.0, 9.0}, lat = {45.0, 45.0}, e(2), n(2), e2(2), n2(2);
  // The zone span is read and written. Longitude 9 belongs to zone 32, which spans 6 to 12
  // degrees, so the 0 comes back as 32 while the given 31 is kept.
  std::vector<std::int32_t> zone = {31, 0}, status(2), status2(2);
  utm.forward(lon, lat, e, n, zone, status);
  EXPECT_EQ(zone[0], 31);  // projected where asked, outside the longitude's own zone
  EXPECT_EQ(zone[1], 32);
  std::int32_t z = 31, ierr = 0;
  double de = 0.0, dn = 0.0;
  LL2EN(&lon[0], &lat[0], &z, &de, &dn, pb.data(), &ierr);
  EXPECT_SAME_BITS(e[0], de);
  utm.forward(lon, lat, e2, n2, {}, status2);  // zones chosen, not reported
  // Just the second point is compared, since the first was projected in zone 31 before and has its
  // zone chosen in this call.
  EXPECT_SAME_BITS(e2[1], e[1]);
  EXPECT_SAME_BITS(n2[1], n[1]);
}

TEST(CppProjection, InverseOfSpansIsEn2llPointByPoint) {
  for (const Case& s : setups()) {
    SCOPED_TRACE(s.name);
    const std::array<double, 20> pb = direct_block(s);
    const bool zoned = s.type == 1;
    // Points from the forward, then ones EN2LL rejects: a zone outside 1..60 and NaN.
    const std::size_t m = kLon.size();
    std::vector<double> e(m), n(m);
    std::vector<std::int32_t> zone(m, 0), status(m);
    s.projection.forward(kLon, kLat, e, n, zone, status);
    for (std::size_t i = 0; i < m; ++i) {
      if (status[i] != 0) e[i] = n[i] = 1000.0;
    }
    e.push_back(500000.0);
    n.push_back(1000.0);
    zone.push_back(61);
    e.push_back(kNaN);
    n.push_back(0.0);
    zone.push_back(31);
    const std::size_t k = e.size();
    std::vector<double> lon(k), lat(k);
    std::vector<std::int32_t> st(k);
    // An unzoned projection takes an empty zone span, while a zoned one must get a zone for each
    // point.
    if (zoned) {
      s.projection.inverse(e, n, zone, lon, lat, st);
    } else {
      s.projection.inverse(e, n, {}, lon, lat, st);
    }
    for (std::size_t i = 0; i < k; ++i) {
      SCOPED_TRACE(i);
      // EN2LL takes a zone argument in either case, so unzoned projections pass 1. The one-point
      // calls of the face get no zone instead when a result is expected.
      const std::int32_t z = zoned ? zone[i] : 1;
      std::int32_t ierr = 0;
      double a = 0.0, b = 0.0;
      EN2LL(&e[i], &n[i], &z, &a, &b, pb.data(), &ierr);
      EXPECT_EQ(st[i], ierr);
      if (ierr == 0) {
        EXPECT_SAME_BITS(lon[i], a);
        EXPECT_SAME_BITS(lat[i], b);
        const zarnu::GeoPoint g =
            s.projection.inverse(e[i], n[i], zoned ? std::optional<std::int32_t>(z) : std::nullopt);
        EXPECT_SAME_BITS(g.lon, a);
      } else {
        EXPECT_TRUE(std::isnan(lon[i]) && std::isnan(lat[i]));
        zarnu_test::expect_error([&] { s.projection.inverse(e[i], n[i], z); }, "EN2LL", ierr);
      }
    }
  }
}

TEST(CppProjection, CallsThatCannotWorkThrowBeforeAnyRoutine) {
  const Projection utm = Projection::utm();
  EXPECT_THROW(utm.inverse(500000.0, 0.0), std::invalid_argument);  // a zoned inverse needs the zone
  std::vector<double> a(3), b(2);
  std::vector<std::int32_t> st(3);
  // The latitudes are one element shorter than the longitudes, so the spans do not match. The call
  // after it has matching lengths but leaves out the zones that a UTM inverse requires.
  EXPECT_THROW(utm.forward(a, b, a, a, {}, st), std::invalid_argument);
  EXPECT_THROW(utm.inverse(a, a, {}, a, a, st), std::invalid_argument);
}

TEST(CppDatum, ForwardAndInverseAreConvertDatum) {
  const zarnu::Shift shift{.dx = -87.0, .dy = -98.0, .dz = -121.0, .rx = 0.5, .ry = -0.2, .rz = 0.3, .ppm = 1.5};
  const zarnu::Datum datum(Ellipsoid::international1924, Ellipsoid::wgs84, shift);
  std::array<double, 17> dp{};
  DEFINE_DATUM(&shift.dx, &shift.dy, &shift.dz, &shift.rx, &shift.ry, &shift.rz, &shift.ppm, dp.data());
  zarnu_test::expect_same_bits(datum.parameters(), dp);
  // The two blocks differ in their ellipsoid alone: the first belongs to the datum shifted from,
  // the second to the datum shifted to, and they keep these places in both directions.
  const std::array<double, 20> pb1 = Projection::zoned(Ellipsoid::international1924).block();
  const std::array<double, 20> pb2 = Projection::zoned(Ellipsoid::wgs84).block();
  const std::vector<double> lon = {2.35, -3.7, 0.0, 179.0}, lat = {48.85, 40.4, 90.0, -45.0},
                            h = {35.0, 650.0, 0.0, -20.0};
  for (const std::int32_t dir : {1, -1}) {
    SCOPED_TRACE(dir);
    std::vector<double> lo(4), la(4), ho(4);
    if (dir > 0) {
      datum.forward(lon, lat, h, lo, la, ho);
    } else {
      datum.inverse(lon, lat, h, lo, la, ho);
    }
    for (std::size_t i = 0; i < lon.size(); ++i) {
      double in_lo = lon[i], in_la = lat[i], in_h = h[i], a = 0, b = 0, c = 0;
      // Each point gets a fresh copy of the parameters, so nothing a call might leave in them can
      // reach the next point.
      std::array<double, 17> d = dp;
      if (dir > 0) {
        CONVERT_DATUM(&dir, &in_lo, &in_la, &in_h, pb1.data(), &a, &b, &c, pb2.data(), d.data());
      } else {
        // The point's two argument groups stay tied to their datums and the direction decides
        // which is input. For -1 the known point therefore goes in the second group and the result
        // comes back in the first.
        CONVERT_DATUM(&dir, &a, &b, &c, pb1.data(), &in_lo, &in_la, &in_h, pb2.data(), d.data());
      }
      EXPECT_SAME_BITS(lo[i], a);
      EXPECT_SAME_BITS(la[i], b);
      EXPECT_SAME_BITS(ho[i], c);
      const zarnu::GeoPoint3 p =
          dir > 0 ? datum.forward({lon[i], lat[i], h[i]}) : datum.inverse({lon[i], lat[i], h[i]});
      EXPECT_SAME_BITS(p.lon, a);
      EXPECT_SAME_BITS(p.height, c);
    }
  }
}

TEST(CppDatum, AnInverseTheRoutineCannotMakeIsNaN) {
  // A scale factor of exactly 0 cannot be inverted: CONVERT_DATUM leaves the outputs as
  // they were, which the face hands back as NaN rather than as numbers of its own.
  const zarnu::Datum datum(Ellipsoid::wgs84, Ellipsoid::wgs84, {.ppm = -1.0 / 9.999999974752427e-07});
  // The premise has to hold exactly. The divisor is 1e-6 rounded to single precision, so ppm is
  // about -1000000.0025 and 1 + ppm * 9.999999974752427e-07 comes to 0. With a scale merely close
  // to 0 the inverse would exist and the NaN check below would mean nothing.
  ASSERT_EQ(datum.parameters()[7], 0.0);
  const zarnu::GeoPoint3 p = datum.inverse({10.0, 50.0, 0.0});
  EXPECT_TRUE(std::isnan(p.lon) && std::isnan(p.lat) && std::isnan(p.height));
}

TEST(CppProjection, MeridianDistanceIsMerid) {
  const Projection utm = Projection::utm();
  for (const double phi : {0.0, 0.5, -1.2}) {
    // The ellipsoid's constants are taken from the projection, so both calls work on the same
    // figures, at the equator and on either side of it.
    double a = utm.semi_major_axis(), esq = utm.eccentricity_squared(), p = phi, d = 0.0;
    MERID(&a, &esq, &p, &d);
    EXPECT_SAME_BITS(zarnu::meridian_distance(a, esq, phi), d);
  }
}

}  // namespace
