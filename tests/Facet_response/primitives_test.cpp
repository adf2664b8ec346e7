// CROSS, SOLID_ANGLE and SOLID_ANGLE_OS: worked examples and the degenerate cases.
#include <cmath>

#include <gtest/gtest.h>

#include "Facet_response/facet.h"

namespace {

using zarnu::facet::CROSS;
using zarnu::facet::kTwoPiSingle;
using zarnu::facet::SOLID_ANGLE;
using zarnu::facet::SOLID_ANGLE_OS;

constexpr double kPi = 3.141592653589793;
// Angles from acos/atan of exact inputs: a few ulps.
constexpr double kAngleTol = 1e-14;

TEST(Cross, UnitAxesAndParallelVectors) {
  double cx, cy, cz, m;
  CROSS(1, 0, 0, 0, 1, 0, cx, cy, cz, m);
  EXPECT_EQ(cx, 0.0);
  EXPECT_EQ(cy, 0.0);
  EXPECT_EQ(cz, 1.0);
  EXPECT_EQ(m, 1.0);
  CROSS(2, -4, 6, -1, 2, -3, cx, cy, cz, m);
  EXPECT_EQ(cx, 0.0);
  EXPECT_EQ(cy, 0.0);
  EXPECT_EQ(cz, 0.0);
  EXPECT_EQ(m, 0.0);
  CROSS(1, 2, 3, 4, 5, 6, cx, cy, cz, m);  // (-3, 6, -3)
  EXPECT_EQ(cx, -3.0);
  EXPECT_EQ(cy, 6.0);
  EXPECT_EQ(cz, -3.0);
  EXPECT_EQ(m, std::sqrt(54.0));
}

TEST(SolidAngle, CornerAnglesOnBothSidesOfThePlane) {
  struct Row {
    double p1[3], p2[3], p3[3], n[3];
    double angle, turn;
  };
  // The corner at (0, 0, +-1) of a right angle: pi/2 in vertex order, 3 pi/2 reversed,
  // seen from below or above the plane.
  const Row rows[] = {
      {{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {0, 0, 1}, kPi / 2, 1},
      {{1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 0, 1}, 3 * kPi / 2, -1},
      {{0, 1, -1}, {0, 0, -1}, {1, 0, -1}, {0, 0, 1}, kPi / 2, 1},
      {{1, 0, -1}, {0, 0, -1}, {0, 1, -1}, {0, 0, 1}, 3 * kPi / 2, -1},
      // Degenerate: origin in the plane; P2 parallel to P1 or to P3.
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 0},
      {{0, 0, 2}, {0, 0, 1}, {1, 0, 1}, {0, 0, 1}, 0, 0},
      {{0, 1, 1}, {0, 0, 1}, {0, 0, 3}, {0, 0, 1}, 0, 0},
      // Three points on one line: P2 between its neighbours is a straight corner, pi,
      // from either side of the plane; with both neighbours on one side of it, 0.
      {{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {0, 0, 1}, kPi, 1},
      {{-1, 0, -1}, {0, 0, -1}, {1, 0, -1}, {0, 0, 1}, kPi, 1},
      {{-3, 2, 1}, {-1, 1, 1}, {3, -1, 1}, {0, 0, 1}, kPi, 1},
      {{1, 0, 1}, {0, 0, 1}, {2, 0, 1}, {0, 0, 1}, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "P1 " << r.p1[0] << "," << r.p1[1] << "," << r.p1[2]);
    double turn = 99;
    EXPECT_NEAR(SOLID_ANGLE(r.p1, r.p2, r.p3, r.n, turn), r.angle, kAngleTol);
    EXPECT_EQ(turn, r.turn);
  }
}

TEST(SolidAngle, SquareFaceOfACubeFromItsCentreByExcess) {
  // Counter-clockwise from +z; each corner 2 pi/3, excess 2 pi/3.
  const double v[4][3] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
  const double n[3] = {0, 0, 1};
  double sum = 0.0;
  for (int k = 0; k < 4; ++k) {
    double turn;
    const double a = SOLID_ANGLE(v[k], v[(k + 1) % 4], v[(k + 2) % 4], n, turn);
    EXPECT_NEAR(a, 2 * kPi / 3, kAngleTol);
    EXPECT_EQ(turn, 1.0);
    sum += a;
  }
  EXPECT_NEAR(sum - 2 * kPi, 2 * kPi / 3, 4 * kAngleTol);
}

TEST(SolidAngleOs, OctantWithBothOrientationsAndCoplanarPoints) {
  const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, c[3] = {0, 0, 1};
  EXPECT_NEAR(SOLID_ANGLE_OS(a, b, c, 1), kPi / 2, kAngleTol);
  // Reduced by the single-precision 2 pi, not the double one.
  EXPECT_NEAR(SOLID_ANGLE_OS(a, b, c, -1), kTwoPiSingle - kPi / 2, kAngleTol);
  EXPECT_EQ(kTwoPiSingle, static_cast<double>(6.2831855f));
  const double p[3] = {1, 1, 0}, q[3] = {-2, 3, 0}, r[3] = {5, -1, 0};
  EXPECT_EQ(SOLID_ANGLE_OS(p, q, r, 1), 0.0);
}

TEST(SolidAngleOs, AngleAbovePiAgreesWithSphericalExcess) {
  // The origin just above a large triangle: the solid angle is close to 2 pi, the
  // denominator is negative and the 2 pi correction restores the full value, up to the
  // difference between the single-precision 2 pi it adds and the true one.
  const double v[3][3] = {{-10, -10, 0.1}, {10, -10, 0.1}, {0, 10, 0.1}};
  const double n[3] = {0, 0, 1};
  double excess = -kPi;
  for (int k = 0; k < 3; ++k) {
    double turn;
    excess += SOLID_ANGLE(v[k], v[(k + 1) % 3], v[(k + 2) % 3], n, turn);
  }
  const double os = SOLID_ANGLE_OS(v[0], v[1], v[2], 1);
  EXPECT_GT(os, kPi);
  EXPECT_NEAR(os, excess + (kTwoPiSingle - 2 * kPi), 1e-12);
}

}  // namespace
