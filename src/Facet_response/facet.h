// Internal geometry primitives of the facet-response and magnetic-body units.
//
// Points are given relative to the observation point, which is the origin throughout.
// All arithmetic is in double precision. None of these routines is exported.
#ifndef ZARNU_FACET_RESPONSE_FACET_H
#define ZARNU_FACET_RESPONSE_FACET_H

#include <cmath>
#include <cstdint>

#include "../boundary/constants.h"

namespace zarnu::facet {

// pi as the angle routines use it; 2 pi as SOLID_ANGLE_OS adds it to a negative result:
// the single-precision value nearest 2 pi (6.2831855f), not the double 2 pi.
using constants::kPi;
using constants::kTwoPiSingle;
// Replacement for an exactly zero Van Oosterom-Strackee denominator (1.0e-8f).
inline constexpr double kZeroDenominator = 9.99999993922529e-9;
static_assert(double(float(kZeroDenominator)) == kZeroDenominator);

// c = a x b and m = |c|. The outputs may not alias the inputs.
void CROSS(double ax, double ay, double az, double bx, double by, double bz, double& cx, double& cy,
           double& cz, double& m) noexcept;

// Interior angle at P2 of the spherical polygon that a facet with unit normal n subtends
// at the origin, in [0, 2 pi). turn is +1 for a convex corner, -1 for a reflex one, 0
// when the angle is undefined (origin in the facet's plane, P2 parallel to a neighbour,
// or the great-circle normals' cosine at or past +1); the result is then 0. A cosine at
// or past -1 is a straight corner (P2 in the middle of a side): pi, turn +1.
double SOLID_ANGLE(const double p1[3], const double p2[3], const double p3[3], const double n[3],
                   double& turn) noexcept;

// Solid angle of the triangle P1 P2 P3 by the formula of Van Oosterom and Strackee,
// times the orientation sign is (+1 or -1), reduced into [0, 2 pi) by adding the
// single-precision 2 pi to a negative value.
double SOLID_ANGLE_OS(const double p1[3], const double p2[3], const double p3[3], std::int32_t is) noexcept;

// The larger of a and b, which are not NaN (no call to fmax in the loops over stations).
inline double larger(double a, double b) noexcept { return a > b ? a : b; }

// Line integral of 1/r along an edge, for a station whose distances from the edge's ends
// are rr1 and rr2 and whose foot on the edge's line lies at -t1 and -t2 from them
// (t = r . e / |e|, r the end relative to the station, e the edge from end 1 to end 2,
// so t2 = t1 + |e|). Of the three equal forms
//   ln((rr2 + t2) / (rr1 + t1)),   ln((rr1 - t1) / (rr2 - t2)),
//   ln((rr1 - t1) (rr2 + t2) / d^2)   (d the station's distance from the line),
// the one without cancellation is taken: the first while the station is not ahead of
// end 1 by more than half its distance from it (which keeps rr2 + t2 clear too), the
// second likewise behind end 2, the third (with d2(), giving d^2, evaluated only then)
// when the station's foot lies between the ends and both sums would cancel. A station
// on the closed segment (d = 0 between the ends, or at an end), to within 2^-40 of the
// ends' distances, has no finite integral; the edge then gives 0.
template <class SquaredDistance>
inline double line_integral(double rr1, double rr2, double t1, double t2, SquaredDistance d2) noexcept {
  constexpr double kOnSegment = 1.0 / 1099511627776.0;  // 2^-40
  const double near = kOnSegment * (rr1 + rr2);
  double num, den;
  if (t1 >= -0.5 * rr1) {
    num = rr2 + t2;
    den = rr1 + t1;  // small only at end 1
  } else if (t2 <= 0.5 * rr2) {
    num = rr1 - t1;
    den = rr2 - t2;  // small only at end 2
  } else {
    num = (rr1 - t1) * (rr2 + t2);
    den = d2();
    return den > near * near && num > 0.0 ? std::log(num / den) : 0.0;
  }
  return den > near && num > 0.0 ? std::log(num / den) : 0.0;
}

// Solid angle, seen from a station in a facet's plane, of the facet approached from the
// side its normal points to (outside a body whose facets face outwards): the plane
// angle that the polygon's boundary sweeps round the station, 2 pi inside the polygon,
// 0 outside it, pi on a side and the interior angle at a vertex. side(k, a, b) gives the
// ends of side k = 1 .. nsides relative to the station; n is the unit normal of the
// vertex order. Sides through the station are left out; away from the boundary the sum
// is put to the multiple of 2 pi that it approximates.
template <class Side>
double in_plane_solid_angle(int nsides, Side side, const double n[3]) noexcept {
  double sum = 0.0;
  bool boundary = false;
  for (int k = 1; k <= nsides; ++k) {
    double a[3], b[3];
    side(k, a, b);
    double cx, cy, cz, m;
    CROSS(a[0], a[1], a[2], b[0], b[1], b[2], cx, cy, cz, m);
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double sine = cx * n[0] + cy * n[1] + cz * n[2];
    // The station on this side (its ends opposite, or one of them the station itself):
    // the side sweeps no angle that a station just off the plane would see.
    const bool at_end = (a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0) || (b[0] == 0.0 && b[1] == 0.0 && b[2] == 0.0);
    if (at_end || (dot < 0.0 && std::fabs(sine) <= 1e-12 * -dot)) {
      boundary = true;
      continue;
    }
    sum += std::atan2(sine, dot);
  }
  if (!boundary) sum = 2.0 * kPi * std::round(sum / (2.0 * kPi));
  return sum;
}

}  // namespace zarnu::facet

#endif
