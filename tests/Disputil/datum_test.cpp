// DEFINE_DATUM, CONVERT_DATUM: the rotation matrix, identity and round trips, block
// completion, the one-arc-second example and the points without a direction.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr double kDeg = 57.29577951308232;      // degrees per radian
constexpr double kArcSec = 4.84813681109536e-06;  // radians per arc-second

struct Block {
  double pb[20];
};

Block ellipsoid(int32_t code, int32_t proj = 1) {
  Block b{};
  const int32_t host = 0;
  const double cm = -177.0, lat0 = 0.0, sp1 = 30.0, sp2 = 50.0, fe = 0.0, k0 = 0.9996, zw = 6.0;
  CRDPRM(&code, &proj, &host, &cm, &lat0, &sp1, &sp2, &fe, &fe, &k0, &zw, b.pb);
  return b;
}

struct Datum {
  double dp[17];
};

Datum define(double dx, double dy, double dz, double rx, double ry, double rz, double ppm) {
  Datum d{};
  DEFINE_DATUM(&dx, &dy, &dz, &rx, &ry, &rz, &ppm, d.dp);
  return d;
}

struct Point {
  double lon, lat, h;
};

// Datum 1 to 2 (dir >= 0) or 2 to 1, leaving the other side's storage at its sentinel.
Point convert(int32_t dir, Point in, const Block& b1, const Block& b2, Datum& d) {
  Point src = in, dst{-1.0, -1.0, -1.0};
  Point& one = dir >= 0 ? src : dst;
  Point& two = dir >= 0 ? dst : src;
  CONVERT_DATUM(&dir, &one.lon, &one.lat, &one.h, b1.pb, &two.lon, &two.lat, &two.h, b2.pb, d.dp);
  return dir >= 0 ? two : one;
}

// Geocentric Z on ellipsoid b, written out independently of the library.
double geocentric_z(const Point& p, const Block& b) {
  const double a = b.pb[7], esq = b.pb[10], phi = p.lat / kDeg;
  const double nu = a / std::sqrt(1.0 - esq * std::sin(phi) * std::sin(phi));
  return (nu * (1.0 - esq) + p.h) * std::sin(phi);
}

// Horizontal distance in metres between two nearby positions (spherical, a = 6.4e6 m).
double metres_apart(const Point& p, const Point& q) {
  const double dn = (p.lat - q.lat) / kDeg * 6.4e6;
  const double de = (p.lon - q.lon) / kDeg * 6.4e6 * std::cos(p.lat / kDeg);
  return std::hypot(dn, de);
}

TEST(DefineDatum, StoresParametersScaleAndAnExactRotation) {
  const Datum d = define(-87.0, -98.0, -121.0, 0.59, -0.32, 1.2, -3.5);
  const double expect7[7] = {-87.0, -98.0, -121.0, 0.59, -0.32, 1.2, -3.5};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d.dp[i], expect7[i]);
  EXPECT_EQ(d.dp[7], 1.0 + -3.5 * 9.999999974752427e-07);  // the single-precision 1e-6

  // Orthonormal to rounding, and to first order the coordinate-frame convention:
  // R12 = rz, R13 = -ry, R21 = -rz, R23 = rx, R31 = ry, R32 = -rx.
  const double* r = d.dp + 8;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double dot = 0.0;
      for (int k = 0; k < 3; ++k) dot += r[3 * i + k] * r[3 * j + k];
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-15) << i << j;
    }
  }
  const double rx = 0.59 * kArcSec, ry = -0.32 * kArcSec, rz = 1.2 * kArcSec;
  const double first_order[9] = {1.0, rz, -ry, -rz, 1.0, rx, ry, -rx, 1.0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], first_order[i], 1e-10) << i;
}

TEST(ConvertDatum, IdentityParametersReturnThePoint) {
  const Block b = ellipsoid(20);
  Datum d = define(0, 0, 0, 0, 0, 0, 0);
  double worst_pos = 0.0, worst_h = 0.0;
  for (double h : {-100.0, 0.0, 1000.0, 10000.0, 100000.0}) {
    for (double lat = -90.0; lat <= 90.0; lat += 7.5) {
      for (double lon = -180.0; lon < 180.0; lon += 22.5) {
        for (int32_t dir : {1, -1}) {
          const Point p{lon, lat, h};
          const Point q = convert(dir, p, b, b, d);
          // At a pole the longitude carries no position.
          const Point qq{std::fabs(lat) == 90.0 ? lon : q.lon, q.lat, q.h};
          worst_pos = std::fmax(worst_pos, metres_apart(p, qq));
          worst_h = std::fmax(worst_h, std::fabs(q.h - h));
        }
      }
    }
  }
  EXPECT_LT(worst_pos, 2e-6);
  EXPECT_LT(worst_h, 1e-9 * 1e3);  // 1e-9 relative to the km-scale heights, in metres
}

TEST(ConvertDatum, ForwardThenReverseReturnsTheStart) {
  const Block b1 = ellipsoid(2, 3);  // a conic block: only the ellipsoid elements count
  const Block b2 = ellipsoid(20);
  Datum d = define(-87.0, -98.0, -121.0, 0.59, -0.32, 1.2, -3.5);
  for (const Point p : {Point{2.35, 48.85, 35.0}, Point{-70.0, -33.0, 4000.0}, Point{140.0, 80.0, -100.0},
                        Point{179.9, 0.0, 90000.0}}) {
    const Point q = convert(1, p, b1, b2, d);
    EXPECT_GT(metres_apart(p, q), 10.0);  // the shift is real
    const Point back = convert(-1, q, b1, b2, d);
    // Each direction ends in one closed-form geodetic step, whose error on a shifted
    // point grows with height to a few micrometres at kilometre heights.
    EXPECT_LT(metres_apart(p, back), 1e-5) << p.lon << " " << p.lat;
    EXPECT_NEAR(back.h, p.h, 1e-6);
  }
}

TEST(ConvertDatum, ZeroScaleFactorMarksABlockToComplete) {
  const Block b1 = ellipsoid(4), b2 = ellipsoid(20);
  Datum full = define(100.0, -20.0, 33.0, 1.5, 0.0, -2.0, 7.0);
  Datum partial{};
  for (int i = 0; i < 7; ++i) partial.dp[i] = full.dp[i];
  const Point p{12.0, 55.0, 20.0};
  const Point a = convert(1, p, b1, b2, full);
  const Point b = convert(1, p, b1, b2, partial);
  EXPECT_EQ(a.lon, b.lon);
  EXPECT_EQ(a.lat, b.lat);
  EXPECT_EQ(a.h, b.h);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(partial.dp[i], full.dp[i]) << i;
}

TEST(ConvertDatum, OneArcSecondAboutXMovesZByMinusThirtyOneMetres) {
  const Block b = ellipsoid(20);
  Datum d = define(0, 0, 0, 1.0, 0, 0, 0);
  const Point q = convert(1, Point{90.0, 0.0, 0.0}, b, b, d);  // X = 0, Y = a, Z = 0
  const double expected = -6378137.0 * kArcSec;             // -30.92 m
  EXPECT_NEAR(geocentric_z(q, b), expected, 1e-4);
  EXPECT_NEAR(q.lon, 90.0, 1e-12);
}

TEST(ConvertDatum, PolarAxisAndEarthCentreGiveFiniteDocumentedResults) {
  const Block b = ellipsoid(20);
  const double semi_minor = b.pb[8];
  Datum d = define(0, 0, 0, 0, 0, 0, 0);
  struct Row {
    const char* why;
    Point in;
    double lat, h;
    bool on_axis;  // exactly X = Y = 0, where the longitude comes back as 0
  };
  const Row rows[] = {
      {"north pole, 500 m up", {33.0, 90.0, 500.0}, 90.0, 500.0, false},
      {"south pole, 100 m down", {-33.0, -90.0, -100.0}, -90.0, -100.0, false},
      // lat 0, h = -a lies at X = Y = Z = 0.
      {"earth's centre", {0.0, 0.0, -6378137.0}, 90.0, -semi_minor, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Point q = convert(1, row.in, b, b, d);
    EXPECT_NEAR(q.lat, row.lat, 1e-12);
    if (row.on_axis) {
      EXPECT_EQ(q.lon, 0.0);
    }
    EXPECT_TRUE(std::isfinite(q.lon));
    EXPECT_NEAR(q.h, row.h, 1e-6);
  }
}

TEST(ConvertDatum, ScaleOfMinusOneMillionPpmStillInverts) {
  // The single-precision ppm factor leaves s = 2.5e-9, not 0: the block counts as
  // derived and the reverse conversion stays finite.
  const Block b = ellipsoid(20);
  Datum d = define(0, 0, 0, 0, 0, 0, -1.0e6);
  EXPECT_NE(d.dp[7], 0.0);
  const Point q = convert(-1, Point{10.0, 10.0, 0.0}, b, b, d);
  EXPECT_TRUE(std::isfinite(q.lon) && std::isfinite(q.lat) && std::isfinite(q.h));
}

TEST(ConvertDatum, ExactlyZeroScaleLeavesTheReverseOutputsAlone) {
  // A scale change for which 1 + ppm * 1e-6 rounds to 0 cannot be inverted.
  double ppm = -1.0 / 9.999999974752427e-07;
  for (int i = 0; i < 64 && 1.0 + ppm * 9.999999974752427e-07 != 0.0; ++i) ppm = std::nextafter(ppm, 0.0);
  Datum d = define(0, 0, 0, 0, 0, 0, ppm);
  if (d.dp[7] != 0.0) GTEST_SKIP() << "no double gives a scale of exactly 0";
  const Block b = ellipsoid(20);
  const Point q = convert(-1, Point{10.0, 10.0, 0.0}, b, b, d);
  EXPECT_EQ(q.lon, -1.0);
  EXPECT_EQ(q.lat, -1.0);
  EXPECT_EQ(q.h, -1.0);
}

}  // namespace
