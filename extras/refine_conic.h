// The three conics of CRDPRM (Lambert conformal, Albers equal-area, equidistant) as the
// faces compute them: the forward with the longitude's difference from the central
// meridian reduced into -180..180 degrees, and the inverse refined against that forward.
//
// EN2LL stops the Lambert and Albers latitude iterations when a pass changes the latitude
// by no more than 1e-4 radians, which leaves the Lambert latitude up to half a metre off
// (a few millionths of a degree) and Albers up to a few centimetres, and the equidistant
// conic's closed-form series leaves millimetres; the forwards are exact to rounding.
// refine_conic_inverse takes EN2LL's point and makes Newton steps on the forward until
// the point maps back within kRefinedMetres or the miss stops falling: at a few
// nanometres the last bits of the forward and of the longitude in degrees decide (a bit
// of a longitude beyond 128 degrees is 3e-9 m). Over the maps of refine_conic_test the
// round trip closes exactly at the median and within 8e-9 m everywhere, with two or
// three forwards per point.
//
// Newton's step. The conic forward is E = rho(phi) sin(theta) + FE and N = rho0 -
// rho(phi) cos(theta) + FN with theta = n (lambda - lambda0). With x = E - FE and
// u = rho0 - (N - FN) (rho sin theta and rho cos theta) and g = rho'(phi) / rho(phi),
// the Jacobian of (E, N) by (lambda, phi) is [[n u, g x], [n x, -g u]], whose determinant
// is -n g rho^2, so that a misfit (dE, dN) gives the step
//   d lambda = (u dE + x dN) / (n rho^2),   d phi = (x dE - u dN) / (g rho^2).
// g follows from rho' = -R_m h, R_m = a (1 - e^2) / w^(3/2) the meridian's radius of
// curvature and h the scale along the meridian (w = 1 - e^2 sin^2 phi):
//   Lambert      g = -n (1 - e^2) / (w cos phi)                    (h = k = n rho / (a m))
//   Albers       g = -a^2 (1 - e^2) cos phi / (n rho^2 w^2)        (h = 1 / k)
//   equidistant  g = -R_m / rho, rho = a G - M(phi)                (h = 1)
// Only the step comes from these; the misfit is always LL2EN's.
#ifndef ZARNU_EXTRAS_REFINE_CONIC_H
#define ZARNU_EXTRAS_REFINE_CONIC_H

#include <cstdint>

namespace zarnu::extras {

// The round trip the refinement stops at, metres (the rounding of the forward at map
// coordinates of some thousand kilometres is of this size).
inline constexpr double kRefinedMetres = 1.0e-9;
// Newton steps at most: from EN2LL's point two or three close the round trip.
inline constexpr int kRefineSteps = 8;

// LL2EN of a conic block, with lon - lambda0 reduced into -180..180 degrees: returns
// LL2EN's status (on the point as given, so its range checks stand) and, when it is 0,
// the easting and northing.
std::int32_t conic_forward(const double* pb, double lon, double lat, double& east, double& north) noexcept;

struct RefinedPoint {
  double lon, lat;  // degrees, lon within -180..180
  double miss;      // metres from (east, north) that conic_forward puts (lon, lat); infinite when it takes none
};

// The point of a conic block nearest (east, north) found by Newton steps on conic_forward
// from (lon, lat) (EN2LL's result), with latitudes within +-89 degrees: the step is
// taken until the miss is kRefinedMetres or less, stops falling, or kRefineSteps steps
// were made, and the best point met is returned.
RefinedPoint refine_conic_inverse(const double* pb, double east, double north, double lon, double lat) noexcept;

}  // namespace zarnu::extras

#endif
