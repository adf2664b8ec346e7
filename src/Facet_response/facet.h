// Internal geometry primitives of the facet-response and magnetic-body units.
//
// Points are given relative to the observation point, which is the origin throughout.
// All arithmetic is in double precision. None of these routines is exported.
#ifndef ZARNU_FACET_RESPONSE_FACET_H
#define ZARNU_FACET_RESPONSE_FACET_H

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

}  // namespace zarnu::facet

#endif
