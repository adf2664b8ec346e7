// LL2EN, EN2LL, MERID: worked examples, forward checks, round trips and the cases where
// the classic arithmetic had no value.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Disputil/projection.h"
#include "zarnutil32.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSentinel = -12345.0;

struct Params {
  int32_t ell = 20;
  int32_t proj = 1;
  double cm = -177.0, lat0 = 0.0, sp1 = 0.0, sp2 = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
};

struct Block {
  double pb[20];
};

Block make(Params s) {
  Block b{};
  const int32_t host = 0;
  CRDPRM(&s.ell, &s.proj, &host, &s.cm, &s.lat0, &s.sp1, &s.sp2, &s.fe, &s.fn, &s.k0, &s.zw, b.pb);
  return b;
}

// UTM on ellipsoid 20: zone 1 centred on 177 W.
Block utm() { return make(Params{}); }

// A Gauss-Krueger style family: 3-degree zones on Krassovsky's ellipsoid (code 15),
// k0 = 1, false northing 100 km, origin at lat0.
Params gauss_krueger(double lat0) {
  Params p;
  p.ell = 15;
  p.proj = 2;
  p.cm = 3.0;
  p.zw = 3.0;
  p.k0 = 1.0;
  p.lat0 = lat0;
  p.fn = 1.0e5;
  return p;
}

// The Lambert example set-up on ellipsoid 3 (parallels 33 and 45, origin 23 N, 96 W),
// under any of the three conic types.
Block conic(int32_t type) {
  Params s;
  s.ell = 3;
  s.proj = type;
  s.cm = -96.0;
  s.lat0 = 23.0;
  s.sp1 = 33.0;
  s.sp2 = 45.0;
  s.fe = 0.0;
  s.fn = 0.0;
  return make(s);
}

struct Fwd {
  int32_t zone;
  double east = kSentinel, north = kSentinel;
  int32_t ierr = -1;
};

Fwd forward(double lon, double lat, int32_t zone, const Block& b) {
  Fwd r{zone};
  LL2EN(&lon, &lat, &r.zone, &r.east, &r.north, b.pb, &r.ierr);
  return r;
}

struct Inv {
  double lon = kSentinel, lat = kSentinel;
  int32_t ierr = -1;
};

Inv inverse(double east, double north, int32_t zone, const Block& b) {
  Inv r;
  EN2LL(&east, &north, &zone, &r.lon, &r.lat, b.pb, &r.ierr);
  return r;
}

TEST(Ll2en, UtmZoneChoiceAndZoneEdges) {
  const Block b = utm();
  struct Row {
    double lon, lat;
    int32_t zone;
    double east, north;
  };
  // Zone 31 is centred on 3 E; 6 E is the boundary, which belongs to zone 32 (centred on
  // 9 E), at 3 degrees west of its meridian.
  const Row rows[] = {
      {3.0, 0.0, 31, 500000.0, 0.0},
      {6.0, 0.0, 32, 166021.4431, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lon);
    const Fwd r = forward(row.lon, row.lat, 0, b);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.zone, row.zone);
    EXPECT_NEAR(r.east, row.east, 1e-4);  // 0.1 mm
    EXPECT_NEAR(r.north, row.north, 1e-4);
  }
  EXPECT_EQ(forward(179.999999, 10.0, 0, b).zone, 60);
  EXPECT_EQ(forward(-180.0, 10.0, 0, b).zone, 1);
  // A zone given by the caller is used as given, far from the point or not.
  const Fwd far = forward(3.0, 0.0, 30, b);
  EXPECT_EQ(far.ierr, 0);
  EXPECT_EQ(far.zone, 30);
  EXPECT_NEAR(far.east, 500000.0 + (500000.0 - 166021.4431) * 2.0, 2.0e3);  // 6 degrees east of 27 E
}

// Forward transverse Mercator values off the equator against independent sources:
//  - Snyder, "Map Projections: A Working Manual" (USGS PP 1395, 1987), p. 269: Clarke
//    1866 (code 3), central meridian 75 W, k0 = 0.9996, 40.5 N 73.5 W gives
//    x = 127 106.5 m, y = 4 484 124.4 m (printed to 0.1 m: tolerance 0.05 m);
//  - UTM zone 31 on WGS 84 (code 20), computed with PROJ 9.1 `proj +proj=utm +zone=31
//    +ellps=WGS84` (its Poder/Engsager series, exact to 5 nm within the zone). The
//    classical series here carries the meridian distance to e^6, whose first omitted
//    term leaves up to 1 mm at high latitudes: tolerance 1.5 mm.
TEST(Ll2en, TransverseMercatorMatchesIndependentValuesOffTheEquator) {
  struct Row {
    const char* source;
    int32_t ell;
    double cm, fe, lon, lat, east, north, tol;
  };
  const Row rows[] = {
      {"Snyder p. 269", 3, -75.0, 0.0, -73.5, 40.5, 127106.5, 4484124.4, 0.05},
      {"PROJ utm 31: 45 N on the central meridian", 20, -177.0, 500000.0, 3.0, 45.0, 500000.0, 4982950.400227, 1.5e-3},
      {"PROJ utm 31: 60 N 1.5 E", 20, -177.0, 500000.0, 1.5, 60.0, 416338.253118, 6652359.681928, 1.5e-3},
      {"PROJ utm 31: 33.9 S 4.5 E", 20, -177.0, 500000.0, 4.5, -33.9, 638689.893943, -3752080.961349, 1.5e-3},
      {"PROJ utm 31: 70 N 0.2 E", 20, -177.0, 500000.0, 0.2, 70.0, 393153.043370, 7768327.053756, 1.5e-3},
      {"PROJ utm 31: 10 S 2.9 E", 20, -177.0, 500000.0, 2.9, -10.0, 489040.443904, -1105414.152076, 1.5e-3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    Params p;
    p.ell = r.ell;
    p.cm = r.cm;
    p.fe = r.fe;
    const Block b = make(p);
    // Snyder's meridian is zone 1 of a block whose first central meridian is 75 W.
    const Fwd f = forward(r.lon, r.lat, r.ell == 3 ? 1 : 31, b);
    ASSERT_EQ(f.ierr, 0);
    EXPECT_NEAR(f.east, r.east, r.tol);
    EXPECT_NEAR(f.north, r.north, r.tol);
    const Inv i = inverse(f.east, f.north, f.zone, b);
    ASSERT_EQ(i.ierr, 0);
    EXPECT_NEAR(i.lon, r.lon, 1e-9);
    EXPECT_NEAR(i.lat, r.lat, 1e-9);
  }
}

TEST(Ll2en, RejectionsLeaveEveryOutputAsItWas) {
  const Block b = utm();
  Block unset = utm();
  unset.pb[3] = 0.0;
  Block type0 = utm();
  type0.pb[0] = 0.0;
  Block nowidth = utm();
  nowidth.pb[5] = 0.0;
  Block negative = utm();
  negative.pb[0] = -1.0;
  negative.pb[5] = -6.0;
  Block wide6 = utm();  // types from 6 on skip the zone-width check
  wide6.pb[0] = 6.0;
  wide6.pb[5] = 0.0;
  Block far_cm = utm();  // zone 1 so far west that every zone number is beyond 60
  far_cm.pb[4] = -1.0e12;

  struct Row {
    const char* why;
    double lon, lat;
    int32_t zone;
    const Block* block;
  };
  const Row rows[] = {
      {"latitude beyond 89", 3.0, 89.000001, 0, &b},
      {"latitude beyond -89", 3.0, -90.0, 0, &b},
      {"latitude NaN", 3.0, kNaN, 0, &b},
      {"longitude beyond 180", 180.5, 0.0, 0, &b},
      {"longitude NaN", kNaN, 0.0, 31, &b},
      {"zone above 60", 3.0, 0.0, 61, &b},
      {"block never set up", 3.0, 0.0, 0, &unset},
      {"type 0", 3.0, 0.0, 31, &type0},
      {"type 1 with zone width 0", 3.0, 0.0, 31, &nowidth},
      {"negative type with negative width", 3.0, 0.0, 31, &negative},
      {"computed zone 61", 180.0, 0.0, 0, &b},
      // Regression: the zone quotient divided by a zone width of 0 before truncation.
      {"type 6, width 0, zone to be chosen", 3.0, 0.0, 0, &wide6},
      {"computed zone beyond the integers", 3.0, 0.0, -4, &far_cm},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Fwd r = forward(row.lon, row.lat, row.zone, *row.block);
    EXPECT_EQ(r.ierr, 1);
    EXPECT_EQ(r.zone, row.zone);
    EXPECT_EQ(r.east, kSentinel);
    EXPECT_EQ(r.north, kSentinel);
  }
}

TEST(Ll2en, RangeLimitsAreInclusive) {
  const Block b = utm();
  for (double lat : {89.0, -89.0}) {
    const Fwd r = forward(3.0, lat, 0, b);
    EXPECT_EQ(r.ierr, 0) << lat;
    EXPECT_TRUE(std::isfinite(r.north));
  }
  EXPECT_EQ(forward(-180.0, 0.0, 0, b).ierr, 0);
  EXPECT_EQ(forward(180.0, 0.0, 60, b).ierr, 0);
}

TEST(Ll2en, TypeSixWithZeroWidthIsOneTransverseMercatorOnTheCentralMeridian) {
  Params s;
  s.proj = 6;
  s.cm = 3.0;
  s.zw = 0.0;
  const Block single = make(s);
  const Block b = utm();
  for (int32_t zone : {1, 17}) {
    const Fwd r = forward(7.5, 45.0, zone, single);
    const Fwd u = forward(7.5, 45.0, 31, b);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.east, u.east);
    EXPECT_EQ(r.north, u.north);
  }
}

TEST(Ll2en, ConicsNeitherReadNorWriteTheZone) {
  // Any zone, 61 and beyond included (the transverse Mercator's limit), leaves a conic
  // point as it is and the zone as it was.
  for (const int32_t type : {3, 4, 5}) {
    const Block b = conic(type);
    const Fwd want = forward(-75.0, 35.0, 0, b);
    ASSERT_EQ(want.ierr, 0);
    for (const int32_t zone : {-7, 1, 60, 61, 99}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " zone " << zone);
      const Fwd f = forward(-75.0, 35.0, zone, b);
      EXPECT_EQ(f.ierr, 0);
      EXPECT_EQ(f.zone, zone);
      EXPECT_EQ(f.east, want.east);
      EXPECT_EQ(f.north, want.north);
    }
  }
  // The transverse Mercator still rejects a zone beyond 60.
  const Fwd tm = forward(3.0, 0.0, 61, utm());
  EXPECT_EQ(tm.ierr, 1);
  EXPECT_EQ(tm.east, kSentinel);
}

TEST(ConicProjections, LambertWorkedExampleAndItsInverse) {
  const Block b = conic(3);
  EXPECT_NEAR(b.pb[17], 0.6304964578, 1e-10);
  const Fwd r = forward(-75.0, 35.0, 0, b);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.east, 1894410.90, 0.005);
  EXPECT_NEAR(r.north, 1564649.48, 0.005);
  const Inv back = inverse(r.east, r.north, 0, b);
  EXPECT_EQ(back.ierr, 0);
  EXPECT_NEAR(back.lon, -75.0, 1e-9);
  // The iteration stops at its 1.0e-4 radian step: a few millionths of a degree short.
  EXPECT_LT(back.lat, 35.0 - 1e-7);
  EXPECT_GT(back.lat, 35.0 - 1e-5);
}

TEST(ConicProjections, AlbersAndEquidistantReturnTheLatitudeClosely) {
  for (int32_t type : {4, 5}) {
    SCOPED_TRACE(type);
    const Block b = conic(type);
    const Fwd r = forward(-75.0, 35.0, 0, b);
    ASSERT_EQ(r.ierr, 0);
    const Inv back = inverse(r.east, r.north, 0, b);
    EXPECT_EQ(back.ierr, 0);
    EXPECT_NEAR(back.lat, 35.0, 1e-9);
    EXPECT_NEAR(back.lon, -75.0, 1e-9);
  }
}

// Round trips over a grid of points. Tolerances, degrees: the Lambert iteration stops
// at a 1.0e-4 radian step (its error is about e^2 times that); the Albers Newton step
// stops at the same tolerance, leaving about the square of its last step (up to 1e-6
// degree near the pole); the forward meridian series and the inverse rectifying-latitude
// series of the equidistant conic agree to about 1e-8 degree; the transverse Mercator foot
// point is good to 1.0e-6 m and the series to well under a millimetre (1e-8 degree is
// about 1 mm) within 3 degrees of the central meridian.
TEST(Projections, RoundTripsOverAGridForEveryType) {
  struct Case {
    const char* name;
    Block block;
    double lon_lo, lon_hi, lat_lo, lat_hi, tol;
    int32_t zone;
  };
  Params south;  // a cone opening to the south (n < 0)
  south.ell = 12;
  south.proj = 3;
  south.cm = 135.0;
  south.lat0 = -30.0;
  south.sp1 = -20.0;
  south.sp2 = -40.0;
  south.fe = 1.0e6;
  south.fn = 2.0e6;
  Params south_albers = south;
  south_albers.proj = 4;
  Params south_eqdc = south;
  south_eqdc.proj = 5;
  const Params gk = gauss_krueger(10.0);  // origin off the equator

  const Case cases[] = {
      {"utm", utm(), -180.0, 179.5, -80.0, 84.0, 1e-8, 0},
      {"gauss-krueger", make(gk), 2.0, 40.0, -60.0, 75.0, 1e-8, 0},
      {"lambert", conic(3), -130.0, -60.0, 0.0, 89.0, 5e-5, 0},
      {"albers", conic(4), -130.0, -60.0, 0.0, 89.0, 2e-6, 0},
      {"equidistant", conic(5), -130.0, -60.0, 0.0, 89.0, 2e-8, 0},
      {"lambert south", make(south), 100.0, 170.0, -89.0, 0.0, 5e-5, 0},
      {"albers south", make(south_albers), 100.0, 170.0, -89.0, 0.0, 2e-6, 0},
      {"equidistant south", make(south_eqdc), 100.0, 170.0, -89.0, 0.0, 2e-8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const double lon = c.lon_lo + (c.lon_hi - c.lon_lo) * i / 40.0;
        const double lat = c.lat_lo + (c.lat_hi - c.lat_lo) * j / 40.0;
        const Fwd f = forward(lon, lat, c.zone, c.block);
        if (f.ierr != 0) {
          ADD_FAILURE() << "forward rejected " << lon << " " << lat;
          continue;
        }
        const Inv back = inverse(f.east, f.north, f.zone, c.block);
        ASSERT_EQ(back.ierr, 0) << lon << " " << lat;
        worst = std::fmax(worst, std::fabs(back.lat - lat));
        worst = std::fmax(worst, std::fabs(back.lon - lon) * std::cos(lat / 57.29577951308232));
      }
    }
    EXPECT_LT(worst, c.tol);
  }
}

// Transverse Mercator results to the bit, recorded from this library: LL2EN with the
// zone chosen and EN2LL of its output. The series are summed in a fixed order of
// operations; a change that reorders or regroups them moves last bits, and this test says
// so where the tolerance tests above cannot. With the origin on the equator the
// projection calls no library function (its sines come from the table, its square roots
// are exact), so the bits are the same on every platform; a conic or a latitude of origin
// would record the platform's sin, pow and log instead.
TEST(Projections, TransverseMercatorKeepsItsRecordedBits) {
  const auto block = [](const std::string& name) { return name == "utm" ? utm() : make(gauss_krueger(0.0)); };

  struct Row {
    const char* block;
    double lon, lat;
    int32_t zone;
    double east, north, lon_back, lat_back;
  };
  const Row rows[] = {
      {"utm", 3, 0, 31, 0x1.e848p+18, 0x0p+0, 0x1.8p+1, 0x0p+0},
      {"utm", 1.5, 60, 31, 0x1.96949033178ecp+18, 0x1.96071ebb12626p+22,
       0x1.800000000028p+0, 0x1.dfffffffffeap+5},
      {"utm", 4.5, -33.9, 31, 0x1.37dc3c9b2e48p+19, -0x1.ca0487b0f535cp+21,
       0x1.20000000000ap+2, -0x1.0f333333332c4p+5},
      {"utm", 0.2, 70, 31, 0x1.7ff042c692e5fp+18, 0x1.da241c3806249p+22,
       0x1.99999999e9p-3, 0x1.17fffffffffe7p+6},
      {"utm", 5.99, 84, 31, 0x1.052bc384fd503p+19, 0x1.1cb2ce3cccbbdp+23,
       0x1.7f5c28f5be1ep+2, 0x1.5000000000112p+6},
      {"utm", 2.9, -80, 31, 0x1.e6635b662d939p+18, -0x1.0f0b66f72d9c9p+23,
       0x1.733333333334p+1, -0x1.4000000000002p+6},
      {"gauss-krueger", 10, 0, 3, 0x1.2a7fe21cc1805p+19, 0x1.86ap+16, 0x1.3fffffffffffbp+3, 0x0p+0},
      {"gauss-krueger", 8.5, 60, 3, 0x1.cd08edae972dfp+18, 0x1.9c3fda16b014fp+22,
       0x1.1000000000002p+3, 0x1.dffffffffffdap+5},
      {"gauss-krueger", 11.5, -33.9, 4, 0x1.bb1e232002ffap+18, -0x1.bde46359629cfp+21,
       0x1.7p+3, -0x1.0f33333333326p+5},
      {"gauss-krueger", 7.2, 70, 2, 0x1.0a83c14637265p+19, 0x1.e051fa4160fd4p+22,
       0x1.cccccccccccc2p+2, 0x1.17ffffffffffap+6},
      {"gauss-krueger", 12.99, 84, 4, 0x1.f391699be5aadp+18, 0x1.1fd82d37b5e6bp+23,
       0x1.9fae147ae14ap+3, 0x1.500000000001fp+6},
      {"gauss-krueger", 9.9, -80, 3, 0x1.f9536ffddf8adp+18, -0x1.0c1c2882129f2p+23,
       0x1.3cccccccccce3p+3, -0x1.400000000001ep+6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.block << " " << r.lon << " " << r.lat);
    const Block b = block(r.block);
    const Fwd f = forward(r.lon, r.lat, 0, b);
    ASSERT_EQ(f.ierr, 0);
    EXPECT_EQ(f.zone, r.zone);
    EXPECT_EQ(std::bit_cast<uint64_t>(f.east), std::bit_cast<uint64_t>(r.east)) << std::hexfloat << f.east;
    EXPECT_EQ(std::bit_cast<uint64_t>(f.north), std::bit_cast<uint64_t>(r.north)) << std::hexfloat << f.north;
    const Inv i = inverse(f.east, f.north, f.zone, b);
    ASSERT_EQ(i.ierr, 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(i.lon), std::bit_cast<uint64_t>(r.lon_back)) << std::hexfloat << i.lon;
    EXPECT_EQ(std::bit_cast<uint64_t>(i.lat), std::bit_cast<uint64_t>(r.lat_back)) << std::hexfloat << i.lat;
  }

  // A last-bit change touches a few points in a hundred, the more the larger the series
  // terms: the rows above may all miss it, a 41 x 41 grid of round trips does not. Each
  // point is projected in the zone it lies in and again in a zone whose central meridian
  // lies up to 24 degrees away (`far`); the results are folded into one FNV-1a digest of
  // their bits.
  struct Grid {
    const char* block;
    double lon_lo, lon_hi, lat_lo, lat_hi;
    int32_t far;
    uint64_t digest;
  };
  const Grid grids[] = {
      {"utm", -6.0, 12.0, -80.0, 84.0, 33, 0x6e2cda5561ec4635ull},
      {"gauss-krueger", 2.0, 40.0, -60.0, 75.0, 2, 0x16622d084e279248ull},
  };
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.block);
    const Block b = block(g.block);
    uint64_t h = 14695981039346656037ull;
    const auto fold = [&h](uint64_t v) {
      for (int k = 0; k < 8; ++k, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
    };
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const double lon = g.lon_lo + (g.lon_hi - g.lon_lo) * i / 40.0;
        const double lat = g.lat_lo + (g.lat_hi - g.lat_lo) * j / 40.0;
        for (const int32_t zone : {0, g.far}) {
          const Fwd f = forward(lon, lat, zone, b);
          const Inv back = inverse(f.east, f.north, f.zone, b);
          for (const double v : {f.east, f.north, back.lon, back.lat}) fold(std::bit_cast<uint64_t>(v));
          fold(static_cast<uint64_t>(f.zone) << 32 | static_cast<uint32_t>(f.ierr * 16 + back.ierr));
        }
      }
    }
    EXPECT_EQ(h, g.digest) << "0x" << std::hex << h;
  }
}

TEST(En2ll, TransverseMercatorZoneMustBeOneToSixty) {
  const Block b = utm();
  for (int32_t zone : {0, -3, 61}) {
    const Inv r = inverse(500000.0, 0.0, zone, b);
    EXPECT_EQ(r.ierr, 1) << zone;
    EXPECT_EQ(r.lon, kSentinel);
    EXPECT_EQ(r.lat, kSentinel);
  }
}

TEST(En2ll, TypeZeroIsInvertedAsTransverseMercator) {
  Block b = utm();
  const Fwd f = forward(4.0, 50.0, 0, b);
  b.pb[0] = 0.0;
  const Inv r = inverse(f.east, f.north, f.zone, b);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.lon, 4.0, 1e-9);
  EXPECT_NEAR(r.lat, 50.0, 1e-9);
}

TEST(En2ll, FootPointThatCannotSettleReportsThreeAndLeavesOutputs) {
  // Beyond about 1e13 m the spacing of doubles is coarser than the 1e-6 m tolerance, so
  // the residual settles only where rounding happens to give 0; most such northings
  // run out of passes.
  int unsettled = 0;
  for (double north = 1.0e15; north < 1.0e20; north *= 1.7) {
    const Inv r = inverse(500000.0, north, 31, utm());
    if (r.ierr == 3) {
      ++unsettled;
      EXPECT_EQ(r.lon, kSentinel);
      EXPECT_EQ(r.lat, kSentinel);
    } else {
      EXPECT_EQ(r.ierr, 0) << north;
    }
  }
  EXPECT_GT(unsettled, 0);
}

TEST(En2ll, NoNaNFromTheInverse) {
  const Block tm = utm();
  double pole = 0.0;
  const double a = tm.pb[7], esq = tm.pb[10], half_pi = 3.141592653589793 / 2.0;
  MERID(&a, &esq, &half_pi, &pole);
  // On the central meridian the foot point at the pole is the pole itself.
  const Inv top = inverse(500000.0, pole * 0.9996, 31, tm);
  EXPECT_EQ(top.ierr, 0);
  EXPECT_NEAR(top.lat, 90.0, 1e-6);
  EXPECT_NEAR(top.lon, 3.0, 1e-6);

  struct Row {
    const char* why;
    double east, north;
    int32_t zone;
    Block block;
  };
  const Row rows[] = {
      {"tm pole away from the meridian", 800000.0, pole * 0.9996, 31, tm},
      {"tm beyond the pole", 900000.0, pole * 0.9996 + 1.0, 31, tm},
      {"tm NaN", kNaN, 0.0, 31, tm},
      {"lambert NaN", 0.0, kNaN, 0, conic(3)},
      {"albers NaN", kNaN, kNaN, 0, conic(4)},
      {"lambert apex", 0.0, conic(3).pb[19], 0, conic(3)},
      {"albers apex", 0.0, conic(4).pb[19], 0, conic(4)},
      {"equidistant apex", 0.0, conic(5).pb[19], 0, conic(5)},
      {"lambert far away", 1.0e9, -1.0e9, 0, conic(3)},
      {"albers far away", 1.0e9, -1.0e9, 0, conic(4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Inv r = inverse(row.east, row.north, row.zone, row.block);
    if (r.ierr == 0) {
      EXPECT_TRUE(std::isfinite(r.lat) && std::isfinite(r.lon)) << r.lat << " " << r.lon;
    } else {
      EXPECT_EQ(r.lat, kSentinel);
      EXPECT_EQ(r.lon, kSentinel);
    }
  }
  EXPECT_EQ(inverse(kNaN, 0.0, 31, tm).ierr, 2);
}

TEST(En2ll, ConicApexIsThePole) {
  for (int32_t type : {3, 4}) {
    SCOPED_TRACE(type);
    const Block b = conic(type);
    const Inv r = inverse(0.0, b.pb[19], 0, b);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.lat, 90.0, 1e-9);
  }
}

TEST(En2ll, AlbersInsideThePoleCircleReturnsThePole) {
  // The pole maps to a small circle about the apex; points inside it, where the
  // arcsine argument exceeds 1, have no latitude and go to the pole.
  const Block b = conic(4);
  const Inv r = inverse(1000.0, b.pb[19] - 2000.0, 0, b);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.lat, 90.0);
  EXPECT_TRUE(std::isfinite(r.lon));
}

TEST(Projections, ConeConstantZeroIsRejectedBothWays) {
  // Parallels symmetric about the equator: n = 0, a cylinder the conic formulas cannot
  // express; CRDPRM leaves infinite constants.
  for (int32_t type : {3, 4, 5}) {
    SCOPED_TRACE(type);
    Params s;
    s.proj = type;
    s.sp1 = -30.0;
    s.sp2 = 30.0;
    const Block b = make(s);
    const Fwd f = forward(10.0, 10.0, 0, b);
    EXPECT_EQ(f.ierr, 1);
    EXPECT_EQ(f.east, kSentinel);
    EXPECT_EQ(f.north, kSentinel);
    const Inv r = inverse(1000.0, 1000.0, 0, b);
    EXPECT_EQ(r.ierr, 1);
    EXPECT_EQ(r.lon, kSentinel);
    EXPECT_EQ(r.lat, kSentinel);
  }
}

TEST(Merid, ClosedFormsAndTheMeridianQuadrant) {
  const double a = 6378137.0, esq = 0.00669437999014133, zero = 0.0, sphere = 0.0;
  double d = -1.0;
  MERID(&a, &esq, &zero, &d);
  EXPECT_EQ(d, 0.0);
  for (double phi : {0.3, -1.2, 1.5707963267948966}) {
    MERID(&a, &sphere, &phi, &d);
    EXPECT_DOUBLE_EQ(d, a * phi);
  }
  // WGS84 quarter meridian 10001965.7293 m; the e^6 series is good to a few 0.1 mm.
  const double half_pi = 1.5707963267948966;
  MERID(&a, &esq, &half_pi, &d);
  EXPECT_NEAR(d, 10001965.7293, 1e-3);
}

// Error of v against the long-double value of the same function, in units in the last
// place of the double result.
double ulps(double v, long double ref) {
  const double r = static_cast<double>(ref);
  const double ulp = std::nextafter(std::fabs(r), 2.0) - std::fabs(r);
  return static_cast<double>(std::fabs(static_cast<long double>(v) - ref)) / ulp;
}

// The table-and-series sine and cosine the projections use: within two ulps of the true
// values over the whole range they serve (the table points, the halfway points between
// them where the split rounds to even, both signs, the edge at 1.6), a cosine below 1/64
// (within 0.9 degrees of the pole) within 2^-56 absolute; the library functions beyond.
TEST(ProjectionKernels, SinCosWithinTwoUlpsAndLibraryBeyondItsRange) {
  double worst_s = 0.0, worst_c = 0.0, worst_c_abs = 0.0;
  auto check = [&](double x) {
    double s = 0.0, c = 0.0;
    zarnu::disputil::sin_cos(x, s, c);
    const long double rc = std::cos(static_cast<long double>(x));
    worst_s = std::fmax(worst_s, ulps(s, std::sin(static_cast<long double>(x))));
    if (std::fabs(c) >= 1.0 / 64.0) {
      worst_c = std::fmax(worst_c, ulps(c, rc));
    } else {
      worst_c_abs = std::fmax(worst_c_abs, static_cast<double>(std::fabs(static_cast<long double>(c) - rc)));
    }
  };
  for (int i = -1600000; i <= 1600000; ++i) check(i * 1.0e-6 + 3.0e-8);
  for (int k = 0; k <= 51; ++k) {
    for (double off : {0.0, 0.5, -0.5}) {
      const double x = (k + off) / 32.0;
      for (double v : {x, std::nextafter(x, 0.0), std::nextafter(x, 2.0), -x}) {
        if (std::fabs(v) < 1.6) check(v);
      }
    }
  }
  check(std::nextafter(1.6, 0.0));
  check(1.5707963267948966);
  check(1.0e-300);
  EXPECT_LE(worst_s, 2.0);
  EXPECT_LE(worst_c, 2.0);
  EXPECT_LE(worst_c_abs, 0x1p-56);

  double s = 1.0, c = 0.0;
  zarnu::disputil::sin_cos(-0.0, s, c);
  EXPECT_EQ(s, 0.0);
  EXPECT_TRUE(std::signbit(s));
  EXPECT_EQ(c, 1.0);
  for (double x : {1.6, -1.6, 2.0, -40.0, 1.0e6}) {
    zarnu::disputil::sin_cos(x, s, c);
    EXPECT_EQ(s, std::sin(x)) << x;
    EXPECT_EQ(c, std::cos(x)) << x;
  }
  zarnu::disputil::sin_cos(kNaN, s, c);
  EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

// The quadratic-in-sin^2 form of the meridian series agrees with the three-sine form.
TEST(ProjectionKernels, MeridianSeriesMatchesTheThreeSineForm) {
  const double a = 6378137.0, esq = 0.00669437999014133;
  const zarnu::disputil::MeridianSeries m(a, esq);
  double worst = 0.0;
  for (int i = -1600; i <= 1600; ++i) {
    const double phi = i * 1.0e-3;
    worst = std::fmax(worst, std::fabs(m(phi, std::sin(phi), std::cos(phi)) -
                                       zarnu::disputil::meridian_distance(a, esq, phi)));
  }
  EXPECT_LT(worst, 1.0e-8);  // metres
}

// zarnu project and zarnu datum: results, rejected points, bad input.

}  // namespace
