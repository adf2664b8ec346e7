// Internal kernels shared by the projection routines of the map-coordinate unit.
#ifndef ZARNU_DISPUTIL_PROJECTION_H
#define ZARNU_DISPUTIL_PROJECTION_H

#include <cmath>

namespace zarnu::disputil {

// Meridian distance from the equator to latitude phi (radians) on an ellipsoid of
// semi-major axis a and first eccentricity squared esq: the classical series to e^6,
// coefficients grouped as in MERID so that every caller gets the same bits.
inline double meridian_distance(double a, double esq, double phi) noexcept {
  const double e2 = esq * esq;
  const double e3 = e2 * esq;
  return a * ((1.0 - esq / 4.0 - 3.0 * e2 / 64.0 - 5.0 * e3 / 256.0) * phi -
              (3.0 / 8.0) * (esq + e2 / 4.0 + 15.0 * e3 / 128.0) * std::sin(2.0 * phi) +
              (15.0 / 256.0) * (e2 + 3.0 * e3 / 4.0) * std::sin(4.0 * phi) -
              (35.0 / 3072.0) * e3 * std::sin(6.0 * phi));
}

}  // namespace zarnu::disputil

#endif
