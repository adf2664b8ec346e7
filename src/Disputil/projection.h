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

// The same series with its coefficients multiplied out once, for a latitude whose sine s
// and cosine c are already known: M = A0 phi + sin 2phi (-A2 + A4 2 cos 2phi
// - A6 (3 - 4 sin^2 2phi)), from the double- and triple-angle identities instead of
// three more sines. It agrees with meridian_distance to a few units in the last place
// (nanometres on the earth) and spares the transverse Mercator most of its
// transcendental calls.
struct MeridianSeries {
  double a0, a2, a4, a6;

  MeridianSeries(double a, double esq) noexcept {
    const double e2 = esq * esq;
    const double e3 = e2 * esq;
    a0 = a * (1.0 - esq / 4.0 - 3.0 * e2 / 64.0 - 5.0 * e3 / 256.0);
    a2 = a * ((3.0 / 8.0) * (esq + e2 / 4.0 + 15.0 * e3 / 128.0));
    a4 = a * ((15.0 / 256.0) * (e2 + 3.0 * e3 / 4.0));
    a6 = a * ((35.0 / 3072.0) * e3);
  }

  double operator()(double phi, double s, double c) const noexcept {
    const double sin2 = 2.0 * s * c;
    const double cos2 = (c - s) * (c + s);
    return a0 * phi + sin2 * (2.0 * a4 * cos2 - a2 - a6 * (3.0 - 4.0 * sin2 * sin2));
  }
};

// Meridian distance of the latitude of origin; the common origin on the equator needs
// no series at all (the series is exactly 0 there).
inline double origin_meridian_distance(double a, double esq, double phi0) noexcept {
  return phi0 == 0.0 ? 0.0 : meridian_distance(a, esq, phi0);
}

}  // namespace zarnu::disputil

#endif
