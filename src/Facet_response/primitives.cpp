// CROSS, SOLID_ANGLE, SOLID_ANGLE_OS: vector product, the corner angle of a facet's
// spherical polygon, and the Van Oosterom-Strackee solid angle of a triangle.
//
// SOLID_ANGLE builds a facet's solid angle by spherical excess: the angles of the
// spherical polygon at every vertex, minus (NV - 2) pi. SOLID_ANGLE_OS evaluates
//   tan(omega / 2) = P1 . (P2 x P3) / (R1 R2 R3 + (P1.P2) R3 + (P1.P3) R2 + (P2.P3) R1)
// (A. Van Oosterom and J. Strackee, IEEE Trans. Biomed. Eng. 30, 1983) with the
// one-argument arctangent, so the result comes back folded into [0, 2 pi).
#include <cmath>

#include "facet.h"

namespace zarnu::facet {

void CROSS(double ax, double ay, double az, double bx, double by, double bz, double& cx, double& cy,
           double& cz, double& m) noexcept {
  cx = ay * bz - az * by;
  cy = az * bx - ax * bz;
  cz = ax * by - ay * bx;
  m = std::sqrt(cx * cx + cy * cy + cz * cz);
}

double SOLID_ANGLE(const double p1[3], const double p2[3], const double p3[3], const double n[3],
                   double& turn) noexcept {
  const double d = n[0] * p1[0] + n[1] * p1[1] + n[2] * p1[2];
  turn = 0.0;
  if (d == 0.0) return 0.0;
  // Seen from the side the origin is on, the neighbours swap roles.
  const double* u = d > 0.0 ? p3 : p1;
  const double* v = d > 0.0 ? p1 : p3;

  double w1x, w1y, w1z, m1;
  double w2x, w2y, w2z, m2;
  CROSS(p2[0], p2[1], p2[2], u[0], u[1], u[2], w1x, w1y, w1z, m1);
  CROSS(p2[0], p2[1], p2[2], v[0], v[1], v[2], w2x, w2y, w2z, m2);
  if (m1 == 0.0 || m2 == 0.0) return 0.0;
  w1x /= m1;
  w1y /= m1;
  w1z /= m1;
  w2x /= m2;
  w2y /= m2;
  w2z /= m2;

  const double q = w1x * w2x + w1y * w2y + w1z * w2z;
  // The two great circles coincide (rounding may push the cosine past +-1). With the
  // neighbours on the same side of P2 the corner is empty; on opposite sides P2 is a
  // straight corner, a vertex in the middle of a side, and its angle is pi.
  if (q >= 1.0) return 0.0;
  if (q <= -1.0) {
    turn = 1.0;
    return kPi;
  }
  const double theta = std::acos(q);
  if (v[0] * w1x + v[1] * w1y + v[2] * w1z < 0.0) {
    turn = -1.0;
    return 2.0 * kPi - theta;
  }
  turn = 1.0;
  return theta;
}

double SOLID_ANGLE_OS(const double p1[3], const double p2[3], const double p3[3], std::int32_t is) noexcept {
  const double r1 = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
  const double r2 = std::sqrt(p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
  const double r3 = std::sqrt(p3[0] * p3[0] + p3[1] * p3[1] + p3[2] * p3[2]);

  const double num = p1[0] * (p2[1] * p3[2] - p2[2] * p3[1]) + p1[1] * (p2[2] * p3[0] - p2[0] * p3[2]) +
                     p1[2] * (p2[0] * p3[1] - p2[1] * p3[0]);
  const double p12 = p1[0] * p2[0] + p1[1] * p2[1] + p1[2] * p2[2];
  const double p13 = p1[0] * p3[0] + p1[1] * p3[1] + p1[2] * p3[2];
  const double p23 = p2[0] * p3[0] + p2[1] * p3[1] + p2[2] * p3[2];
  double den = r1 * r2 * r3 + p12 * r3 + p13 * r2 + p23 * r1;
  if (den == 0.0) den = kZeroDenominator;

  double omega = static_cast<double>(is) * 2.0 * std::atan(num / den);
  if (omega < 0.0) omega += kTwoPiSingle;
  return omega;
}

}  // namespace zarnu::facet
