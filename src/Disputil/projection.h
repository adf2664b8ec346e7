// Internal kernels shared by the projection routines of the map-coordinate unit.
#ifndef ZARNU_DISPUTIL_PROJECTION_H
#define ZARNU_DISPUTIL_PROJECTION_H

#include <cmath>

#include "sincos_table.h"

namespace zarnu::disputil {

// Two doubles worked on side by side, lane by lane: the transverse Mercator evaluates its
// easting and northing series (and its latitude and longitude series) in the two lanes of
// one pair. Every lane takes exactly the operations of the scalar formula, each rounded
// as a scalar one is, so the results are those of the formulas written out one by one;
// where the two formulas differ in shape the pair takes an identity (x * 1.0, x + -0.0,
// x - y as x + -y) that leaves every value, signed zeros included, as it was. The
// compiler's vector extension gives two-lane instructions (SSE2 on x86); elsewhere a
// plain pair of doubles.
#if defined(__GNUC__) || defined(__clang__)
using Pair = double __attribute__((vector_size(16)));
inline Pair pair(double lane0, double lane1) noexcept { return Pair{lane0, lane1}; }
#else
struct Pair {
  double v[2];
  double operator[](int i) const noexcept { return v[i]; }
};
inline Pair pair(double lane0, double lane1) noexcept { return Pair{{lane0, lane1}}; }
inline Pair operator+(Pair a, Pair b) noexcept { return pair(a[0] + b[0], a[1] + b[1]); }
inline Pair operator-(Pair a, Pair b) noexcept { return pair(a[0] - b[0], a[1] - b[1]); }
inline Pair operator*(Pair a, Pair b) noexcept { return pair(a[0] * b[0], a[1] * b[1]); }
inline Pair operator+(double a, Pair b) noexcept { return pair(a, a) + b; }
inline Pair operator-(Pair a, double b) noexcept { return a - pair(b, b); }
inline Pair operator*(Pair a, double b) noexcept { return a * pair(b, b); }
inline Pair operator*(double a, Pair b) noexcept { return pair(a, a) * b; }
inline Pair operator-(Pair a) noexcept { return pair(-a[0], -a[1]); }
#endif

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
// and cosine c are already known. With u = s^2, sin 2phi = 2sc, cos 2phi = 1 - 2u and
// sin^2 2phi = 4u(1 - u), the three sine terms become one quadratic in u:
// M = A0 phi + sc (b0 + b1 u + b2 u^2), b0 = 2 (2 A4 - A2 - 3 A6), b1 = 32 A6 - 8 A4,
// b2 = -32 A6. It agrees with meridian_distance to a few units in the last place
// (nanometres on the earth) and spares the transverse Mercator most of its
// transcendental calls.
struct MeridianSeries {
  double a0, b0, b1, b2;

  MeridianSeries(double a, double esq) noexcept {
    const double e2 = esq * esq;
    const double e3 = e2 * esq;
    a0 = a * (1.0 - esq / 4.0 - 3.0 * e2 / 64.0 - 5.0 * e3 / 256.0);
    const double a2 = a * ((3.0 / 8.0) * (esq + e2 / 4.0 + 15.0 * e3 / 128.0));
    const double a4 = a * ((15.0 / 256.0) * (e2 + 3.0 * e3 / 4.0));
    const double a6 = a * ((35.0 / 3072.0) * e3);
    b0 = 2.0 * (2.0 * a4 - a2 - 3.0 * a6);
    b1 = 32.0 * a6 - 8.0 * a4;
    b2 = -32.0 * a6;
  }

  // u = s^2 and sc = s c of phi.
  double at(double phi, double u, double sc) const noexcept {
    return a0 * phi + sc * ((b0 + b1 * u) + b2 * (u * u));
  }

  double operator()(double phi, double s, double c) const noexcept { return at(phi, s * s, s * c); }
};

// sin x and cos x together for the latitudes the projections meet, by the angle-sum
// formulas sin(x0 + r) = sin x0 cos r + cos x0 sin r and cos(x0 + r) = cos x0 cos r -
// sin x0 sin r. |x| is split into the nearest multiple x0 of 1/32 and a remainder r,
// |r| <= 1/64, both exact (x0 is |x| rounded at the 2^-5 place by adding and removing
// 1.5 * 2^47, and |x| - x0 is exact by Sterbenz's lemma); sin and cos of x0 come from the
// generated table kSinCos32 (sincos_table.h, each entry the double nearest the exact
// value), and those of r from their Taylor series to r^7 and r^6 (the first omitted
// terms, r^9/9! and r^8/8!, are below 2e-22). The results are within two units in the
// last place (a cosine below 1/64 within 2^-56 absolute). Beyond 1.6 radians (which no
// accepted latitude reaches, index 51 at most) and for NaN the library functions are
// used.

inline void sin_cos(double x, double& s, double& c) noexcept {
  const double ax = std::fabs(x);
  if (!(ax < 1.6)) [[unlikely]] {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  constexpr double kRound = 0x1.8p47;  // 1.5 * 2^47: its unit in the last place is 2^-5
  const double x0 = (ax + kRound) - kRound;
  const double r = ax - x0;
  const double* e = kSinCos32[static_cast<int>(x0 * 32.0)];
  const double z = r * r, z2 = z * z;
  // sin r = r + r^3 (-1/6 + r^2/120 - r^4/5040), cos r - 1 = -r^2/2 + r^4 (1/24 - r^2/720),
  // grouped so that the powers are formed side by side.
  const double sr = r + (r * z) * ((-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0));
  const double cm = z * -0.5 + z2 * (1.0 / 24.0 - z * (1.0 / 720.0));
  s = std::copysign(e[0] + (e[1] * sr + e[0] * cm), x);
  c = e[1] + (e[1] * cm - e[0] * sr);
}

// Meridian distance of the latitude of origin; the common origin on the equator needs
// no series at all (the series is exactly 0 there).
inline double origin_meridian_distance(double a, double esq, double phi0) noexcept {
  return phi0 == 0.0 ? 0.0 : meridian_distance(a, esq, phi0);
}

}  // namespace zarnu::disputil

#endif
