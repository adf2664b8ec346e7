// LL2EN, EN2LL, MERID: map projections forward and inverse.
//
// Four projections, all driven by the coordinate parameter block that CRDPRM fills:
//   type 3   Lambert conformal conic, two standard parallels (Snyder 15-1 .. 15-11)
//   type 4   Albers equal-area conic, two standard parallels (Snyder 14-1 .. 14-21)
//   type 5   equidistant conic, two standard parallels (Snyder 16-1 .. 16-11), the
//            inverse through the rectifying latitude (Snyder 3-24, 3-26)
//   other    transverse Mercator in numbered zones of equal width, by the classical
//            Redfearn series: easting to the 7th and northing to the 8th power of the
//            longitude difference; the inverse through the foot-point latitude.
//
// Glossary (block elements): D = 4 degrees per radian, CM1 = 5 central meridian of zone 1
// (degrees), ZW = 6 zone width (degrees), phi0 = 7, a = 8, b = 9, e = 10, e2 = 11,
// k0 = 14, FE = 15, FN = 16, lambda0 = 17, n = 18, F/C/G = 19, rho0 = 20.
//
// Departures from the classic routines, each where the classic arithmetic had no valid
// result or the classic checks read what the projection does not use:
//   - NaN latitudes and longitudes fail the forward range checks;
//   - the forward rejects ZONE > 60 for the transverse Mercator family only: the conics
//     neither read nor write ZONE;
//   - a zone to be chosen with zone width 0 (the division by ZW has no value) and any
//     chosen zone outside 0..60 are rejected before the truncation to an integer;
//   - conic blocks with cone constant 0 (parallels symmetric about the equator, the
//     cylinder limit) or non-finite constants are rejected in both directions;
//   - the Albers inverse beyond the pole circle returns the pole instead of NaN;
//   - an inverse result that is not finite is reported (IERR = 2) instead of returned.
#include <cmath>
#include <cstdint>

#include "projection.h"
#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../boundary/constants.h"

namespace zarnu::disputil {
namespace {

using constants::kPi;

// Latitude tolerance of the Lambert and Albers inverse iterations, radians: the
// single-precision 1.0e-4f widened.
constexpr double kConicTol = constants::kTenThousandthSingle;  // 1.0e-4f
// Foot-point tolerance of the transverse Mercator inverse, length units: 1.0e-6f widened.
constexpr double kFootTol = constants::kMillionthSingle;  // 1.0e-6f

// Reciprocals of the series denominators: 6, 6*20, 6*20*42 and 12, 12*30, 12*30*56.
constexpr double k1_6 = 1.0 / 6.0, k1_120 = 1.0 / 120.0, k1_5040 = 1.0 / 5040.0, k1_12 = 1.0 / 12.0,
                 k1_360 = 1.0 / 360.0, k1_20160 = 1.0 / 20160.0;

// IERR values.
constexpr int32_t kDone = 0;        // the point was converted
constexpr int32_t kRejected = 1;    // outside the accepted range, or the block is unusable
constexpr int32_t kNotFinite = 2;   // the inverse has no finite result
constexpr int32_t kUnsettled = 3;   // the foot-point latitude did not settle

constexpr int kConicPasses = 100;  // at most this many latitude passes
constexpr int kFootPasses = 100;   // the counter starts at 1: at most 99 passes

// The projection type: element 1 rounded to the nearest integer, halves away from zero.
// A value beyond the int range (never written by CRDPRM) counts as transverse Mercator.
int projection_type(double v) noexcept {
  if (!(std::fabs(v) < 1.0e9)) return 1;
  const int whole = static_cast<int>(v);
  if (whole == v) return whole;  // what CRDPRM writes, without the rounding call
  return static_cast<int>(std::lround(v));
}

bool is_conic(int type) noexcept { return type == 3 || type == 4 || type == 5; }

// A conic block is usable when its cone constant is non-zero and its constants finite.
bool conic_block_usable(Vec1<const double> pb) noexcept {
  const double n = pb(18);
  return n != 0.0 && std::isfinite(n) && std::isfinite(pb(19)) && std::isfinite(pb(20)) &&
         std::isfinite(pb(17));
}

// Snyder's t(phi) (15-9) and q(phi) (3-12).
double t_of(double phi, double e) noexcept {
  const double s = std::sin(phi);
  return std::tan(kPi / 4.0 - phi / 2.0) / std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0);
}

double q_of(double phi, double e, double esq) noexcept {
  const double s = std::sin(phi);
  return (1.0 - esq) * (s / (1.0 - esq * s * s) - std::log((1.0 - e * s) / (1.0 + e * s)) / (2.0 * e));
}

// Moves sin and cos of an angle on to the angle + step (the angle being now new_angle):
// by sin(x + d) = s cos d + c sin d and cos(x + d) = c cos d - s sin d with the series of
// sin d and cos d for a step below 0.01 radians (their first omitted terms, d^7/5040
// and d^8/40320, are below 2e-18), and by the library functions otherwise. Below 1e-8
// radians, where the foot-point passes after the first land, sin d rounds to d and cos d
// to 1 (d^2/2 is below half an ulp of 1), so those steps take the two products alone.
void advance_sin_cos(double new_angle, double step, double& s, double& c) noexcept {
  const double as = std::fabs(step);
  if (as < 1.0e-8) [[likely]] {
    const double s_new = s + c * step;
    c = c - s * step;
    s = s_new;
    return;
  }
  if (!(as < 0.01)) {
    s = std::sin(new_angle);
    c = std::cos(new_angle);
    return;
  }
  // sin d - d and cos d - 1, added to the products with d and 1 last.
  const double d2 = step * step;
  const double sm = (step * d2) * (-1.0 / 6.0 + d2 * (1.0 / 120.0));
  const double cm = d2 * (-0.5 + d2 * (1.0 / 24.0 - d2 * (1.0 / 720.0)));
  const double s_new = s + (c * step + (c * sm + s * cm));
  c = c - (s * step - (c * cm - s * sm));
  s = s_new;
}

// Forward conic: EAST, NORTH for phi, lambda (radians). Returns false when the result is
// not finite.
bool conic_forward(int type, double phi, double lam, Vec1<const double> pb, double& east,
                   double& north) noexcept {
  const double a = pb(8), e = pb(10), esq = pb(11);
  const double n = pb(18), k = pb(19), rho0 = pb(20);
  const double theta = n * (lam - pb(17));
  double rho;
  if (type == 3) {
    rho = a * k * std::pow(t_of(phi, e), n);
  } else if (type == 4) {
    // C - n q(phi) is positive over the latitudes a two-parallel cone can map; a block
    // whose cone closes inside the accepted latitudes puts those points on the apex.
    rho = a * std::sqrt(std::fmax(k - n * q_of(phi, e, esq), 0.0)) / n;
  } else {
    rho = a * k - meridian_distance(a, esq, phi);
  }
  const double x = rho * std::sin(theta) + pb(15);
  const double y = rho0 - rho * std::cos(theta) + pb(16);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  east = x;
  north = y;
  return true;
}

// LL2EN for the conic types: the block's check and the forward conic, out of the line of
// the transverse Mercator. Returns false when the point or the block is rejected.
[[gnu::noinline]] bool ll2en_conic(int type, double lon, double lat, Vec1<const double> pb, double& east,
                                   double& north) noexcept {
  const double d = pb(4);
  return conic_block_usable(pb) && conic_forward(type, lat / d, lon / d, pb, east, north);
}

// Inverse conic: phi, lambda (radians) for EAST, NORTH.
void conic_inverse(int type, double east, double north, Vec1<const double> pb, double& phi,
                   double& lam) noexcept {
  const double a = pb(8), e = pb(10), esq = pb(11);
  const double n = pb(18), k = pb(19), rho0 = pb(20);
  const double x = east - pb(15);
  const double y = north - pb(16);
  double r = std::sqrt(x * x + (rho0 - y) * (rho0 - y));
  const double theta = n < 0.0 ? std::atan2(-x, y - rho0) : std::atan2(x, rho0 - y);
  lam = theta / n + pb(17);

  if (type == 3) {
    if (n < 0.0) r = -r;
    const double t = std::pow(r / (a * k), 1.0 / n);
    phi = kPi / 2.0 - 2.0 * std::atan(t);
    double change = 1.0;
    for (int pass = 0; pass < kConicPasses && std::fabs(change) > kConicTol; ++pass) {
      const double s = std::sin(phi);
      const double next = kPi / 2.0 - 2.0 * std::atan(t * std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0));
      change = next - phi;
      phi = next;
    }
  } else if (type == 4) {
    const double rn = r * n / a;
    const double q = (k - rn * rn) / n;
    // q runs from -q_p to q_p between the poles; beyond (inside the pole circle) no
    // latitude has that q and the arcsine and the Newton step have no value: the point
    // goes to the pole.
    const double qp = q_of(kPi / 2.0, e, esq);
    if (std::fabs(q) >= qp) {
      phi = std::copysign(kPi / 2.0, q);
      return;
    }
    phi = std::asin(q / 2.0);
    double change = 1.0;
    for (int pass = 0; pass < kConicPasses && std::fabs(change) > kConicTol; ++pass) {
      const double s = std::sin(phi);
      const double w = 1.0 - esq * s * s;
      change = (w * w / (2.0 * std::cos(phi))) *
               (q / (1.0 - esq) - s / w + std::log((1.0 - e * s) / (1.0 + e * s)) / (2.0 * e));
      phi = phi + change;
    }
  } else {
    if (n < 0.0) r = -r;
    const double e4 = esq * esq;
    const double e6 = e4 * esq;
    const double mu = (a * k - r) / a / (1.0 - esq / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0);
    const double root = std::sqrt(1.0 - esq);
    const double e1 = (1.0 - root) / (1.0 + root);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
    phi = mu + (3.0 * e1 / 2.0 - 27.0 * e1_3 / 32.0) * std::sin(2.0 * mu) +
          (21.0 * e1_2 / 16.0 - 55.0 * e1_4 / 32.0) * std::sin(4.0 * mu) +
          (151.0 * e1_3 / 96.0) * std::sin(6.0 * mu) + (1097.0 * e1_4 / 512.0) * std::sin(8.0 * mu);
  }
}

// Transverse Mercator forward (Redfearn's series, as in the Ordnance Survey's and
// Snyder's statements of it): from latitude phi (radians) and the longitude difference
// omega from the zone's central meridian (radians), with t = tan^2 phi, psi = nu/rho (the
// ratio of the radii of curvature in the prime vertical and the meridian) and
// Q = omega^2 cos^2 phi,
//   E' = nu omega cos phi [1 + Q/6 (psi - t) + Q^2/120 g2 + Q^3/5040 g3]
//   N' = M(phi) - M(phi0) + nu sin phi cos phi omega^2/2 [1 + Q/12 n1 + Q^2/360 n2
//        + Q^3/20160 n3]
// with g2, g3, n1, n2, n3 the polynomials in t and psi below: the easting to the 7th and
// the northing to the 8th power of omega. E = k0 E' + FE, N = k0 N' + FN. Returns false
// when the result is not finite.
bool tm_forward(double lon, double lat, int32_t zone, Vec1<const double> pb, double& east_out,
                double& north_out) noexcept {
  // The statements stand in the order that keeps the processor busiest: the latitude's
  // sine and cosine first, then the meridian distance (whose constants need no more than
  // the block) while the longest chain, through the square root and nu, is under way; the
  // two series last. Only the order of independent statements differs from the formulas
  // above.
  const double d = pb(4);
  const double a = pb(8), esq = pb(11);
  const double phi = lat / d;
  double s, c;
  sin_cos(phi, s, c);
  const double m = MeridianSeries(a, esq)(phi, s, c) - origin_meridian_distance(a, esq, pb(7));
  const double w = 1.0 - esq * s * s;
  const double nu = a / std::sqrt(w);
  const double tc = s / c;
  const double omega = (lon - pb(5) - (zone - 1) * pb(6)) / d;
  const double om2 = omega * omega;
  const double q = om2 * c * c;
  // Lane 0 the easting's front factor nu cos phi omega, lane 1 the northing's
  // nu sin phi cos phi omega^2 / 2.
  const Pair front = ((nu * pair(1.0, s)) * c) * (omega * pair(1.0, omega)) * pair(1.0, 0.5);
  const double t = tc * tc;
  const double psi = w * (1.0 / (1.0 - esq));
  const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
  const double t2 = t * t;
  const double q2 = q * q, q3 = q2 * q;

  // The nested brackets of the classical statement, 1 + Q/6 (g1 + Q/20 (g2 + Q/42 g3)),
  // are summed here as powers of Q with the divisors multiplied out (6, 6*20 = 120,
  // 6*20*42 = 5040; 12, 12*30 = 360, 12*30*56 = 20160), smallest term first. That is the
  // same series; it moves only the last bits of terms that are corrections. Lane 0 of
  // each pair is the easting's, lane 1 the northing's:
  //   g1 = psi - t                      n1 = 4 psi^2 + psi - t
  //   g2 = 4 psi^3 (1 - 6t)             n2 = 8 psi^4 (11 - 24t) - 28 psi^3 (1 - 6t)
  //        + psi^2 (1 + 8t)                  + (psi^2 (1 - 32t)
  //        + t (t - 2 psi)                   + t (t - 2 psi))
  //   g3 = 61 - 479t + t^2 (179 - t)    n3 = 1385 - 3111t + t^2 (543 - t)
  const double one_6t = 1.0 - 6.0 * t;
  const double t_2psi = t * (t - 2.0 * psi);
  const Pair gn1 = pair(psi, 4.0 * psi2 + psi) - t;
  const Pair gn2 = ((pair(4.0, 8.0) * pair(psi3, psi4)) * pair(one_6t, 11.0 - 24.0 * t) +
                    pair(psi2, -28.0 * psi3) * pair(1.0 + 8.0 * t, one_6t)) +
                   pair(t_2psi, psi2 * (1.0 - 32.0 * t) + t_2psi);
  const Pair gn3 = (pair(61.0, 1385.0) - pair(479.0, 3111.0) * t) + t2 * (pair(179.0, 543.0) - t);
  const Pair bracket = 1.0 + (((q3 * pair(k1_5040, k1_20160)) * gn3 + (q2 * pair(k1_120, k1_360)) * gn2) +
                              (q * pair(k1_6, k1_12)) * gn1);
  // E = E' k0 + FE and N = (M(phi) - M(phi0) + ...) k0 + FN.
  const Pair en = (pair(-0.0, m) + front * bracket) * pb(14) + pair(pb(15), pb(16));
  const double east = en[0], north = en[1];
  if (!std::isfinite(east) || !std::isfinite(north)) return false;
  east_out = east;
  north_out = north;
  return true;
}

// Transverse Mercator inverse: the foot-point latitude phi', whose meridian distance is
// y/k0 + M(phi0), by Newton steps delta/rho' from y/b + phi0; then, with x = E - FE,
// V = (nu' k0)^2, t = tan^2 phi' and psi = nu'/rho' at the foot point,
//   phi = phi' - t^(1/2) x^2/(2 rho' nu' k0^2) [1 - x^2/V/12 h1 + (x^2/V)^2/360 h2
//         - (x^2/V)^3/20160 h3]
//   omega = x/(nu' k0 cos phi') [1 - x^2/V/6 d1 + (x^2/V)^2/120 d2 - (x^2/V)^3/5040 d3]
// with h1..h3, d1..d3 the polynomials in t and psi below. Returns kDone, or kUnsettled
// when the foot point does not settle in its passes, or kNotFinite.
int32_t tm_inverse(double east_in, double north_in, int32_t zone, double d, Vec1<const double> pb, double& lon_out,
                   double& lat_out) noexcept {
  const double a = pb(8), b = pb(9), esq = pb(11), k0 = pb(14);
  const double phi0 = pb(7);
  // The start value y/b + phi0 and its sine and cosine.
  double fp = (north_in - pb(16)) / (k0 * b) + phi0;  // y/b + phi0
  double sf, cf;
  sin_cos(fp, sf, cf);
  const double x = east_in - pb(15);
  const double y = (north_in - pb(16)) / k0;
  const double m0 = origin_meridian_distance(a, esq, phi0);

  // Foot-point latitude: the latitude whose meridian distance is y + M0, by steps
  // delta/rho' (rho' = dM/dphi, the meridian radius of curvature). With w = 1 - e2 s^2,
  // rho' = (1 - e2) a / w^(3/2), so the step is delta w sqrt(w) / ((1 - e2) a). The sine
  // and cosine of each new latitude follow from the last ones by the angle-sum formulas
  // (the steps are below 0.005 radians from the first on, where the short series of sin
  // and cos of the step are exact to the last bit); a larger step takes them afresh.
  // 1/((1 - e2) a), 1/(a k0) and 1/(1 - e2), from the one reciprocal of their product.
  const double inv_all = 1.0 / ((1.0 - esq) * a * k0);
  const double inv_a1mesq = inv_all * k0;          // 1/((1 - e2) a)
  const double inv_ak0 = inv_all * (1.0 - esq);    // 1/(a k0)
  const double inv_1mesq = inv_all * (a * k0);     // 1/(1 - e2)
  // Constants of the series below.
  const double inv_a2k02 = inv_ak0 * inv_ak0;
  const double half_inv_1mesq = 0.5 * inv_1mesq;
  const MeridianSeries merid(a, esq);
  const double target = y + m0;
  const auto pass = [&]() noexcept {
    const double u = sf * sf;
    const double w = 1.0 - esq * u;
    const double delta = target - merid.at(fp, u, sf * cf);
    const double step = (delta * (w * inv_a1mesq)) * std::sqrt(w);
    fp = fp + step;
    advance_sin_cos(fp, step, sf, cf);
    return delta;
  };
  // The first pass always runs: the counter starts at 1 and the change at 1.0.
  double delta = pass();
  int counter = 2;
  while (counter < kFootPasses && std::fabs(delta) > kFootTol) {
    delta = pass();
    ++counter;
  }
  if (counter >= kFootPasses) return kUnsettled;

  // nu', rho', t and cos at the foot point. With w = 1 - e2 s^2: nu' = a/sqrt(w),
  // rho' = (1 - e2) a/w^(3/2), so psi = nu'/rho' = w/(1 - e2), x^2/V = x^2 w/(a k0)^2,
  // x^2/(2 rho' nu' k0^2) = (x^2/V) w/(2 (1 - e2)) and x/(nu' k0) = x sqrt(w)/(a k0):
  // the series take w, its square root, tan phi' and 1/cos phi'. The nested brackets in
  // x^2/V are summed term by term, with the factors (x^2/V)/12, (x^2/V)^2/(12*30),
  // (x^2/V)^3/(12*30*56) for the latitude and /6, /(6*20), /(6*20*42) for the longitude,
  // smallest first: the same series as the nested form, to the last bits.
  const double w = 1.0 - esq * sf * sf;
  const double root_w = std::sqrt(w);
  const double inv_cf = 1.0 / cf;
  const double tn = sf / cf;
  const double x2 = x * x;
  const double xv = x2 * w * inv_a2k02;  // x^2/V
  // Lane 0 the latitude's front factor t^(1/2) x^2/(2 rho' nu' k0^2), lane 1 the
  // longitude's x/(nu' k0 cos phi').
  const Pair front = pair(tn * (xv * (w * half_inv_1mesq)), x * root_w * inv_ak0 * inv_cf);
  const double t = tn * tn;
  const double t2 = t * t;
  const double psi = w * inv_1mesq;
  const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
  const double xv2 = xv * xv, xv3 = xv2 * xv;
  // Lane 0 of each pair is the latitude's, lane 1 the longitude's:
  //   h1 = 12t + 9 psi (1 - t) - 4 psi^2            d1 = 2t + psi
  //   h2 = 360t^2 + 180 psi t (5 - 3t)               d2 = 24t^2 + 72 psi t
  //        + (15 psi^2 (15 - 98t + 15t^2)                 + (psi^2 (9 - 68t)
  //        + (8 psi^4 (11 - 24t) - 12 psi^3 (21 - 71t)))   - 4 psi^3 (1 - 6t))
  //   h3 = 1385 + 3633t + t^2 (4095 + 1575t)         d3 = 61 + 662t + t^2 (1320 + 720t)
  const Pair hd1 = (pair(12.0, 2.0) * t + pair(9.0 * psi * (1.0 - t), psi)) - pair(4.0 * psi2, 0.0);
  const Pair hd2 = (pair(360.0, 24.0) * t2 + ((pair(180.0, 72.0) * psi) * t) * pair(5.0 - 3.0 * t, 1.0)) +
                   ((psi2 * pair(15.0, 1.0)) * pair(15.0 - 98.0 * t + 15.0 * t2, 9.0 - 68.0 * t) +
                    (pair(8.0 * psi4 * (11.0 - 24.0 * t), -0.0) -
                     (psi3 * pair(12.0, 4.0)) * pair(21.0 - 71.0 * t, 1.0 - 6.0 * t)));
  const Pair hd3 =
      (pair(1385.0, 61.0) + pair(3633.0, 662.0) * t) + t2 * (pair(4095.0, 1320.0) + pair(1575.0, 720.0) * t);
  const Pair bracket = 1.0 + (((xv3 * pair(k1_20160, k1_5040)) * -hd3 + (xv2 * pair(k1_360, k1_120)) * hd2) -
                              (xv * pair(k1_12, k1_6)) * hd1);
  const Pair terms = front * bracket;
  const double phi = fp - terms[0];
  const double dlam = terms[1];

  const double lon = (zone - 1) * pb(6) + (dlam * d + pb(5));
  const double lat = phi * d;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return kNotFinite;
  lon_out = lon;
  lat_out = lat;
  return kDone;
}

}  // namespace
}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL MERID(const double* A, const double* ESQ, const double* PHI,
                                           double* DIST) noexcept {
  *DIST = zarnu::disputil::meridian_distance(*A, *ESQ, *PHI);
}

extern "C" ZARNU_API void ZARNU_CALL LL2EN(const double* LON, const double* LAT, int32_t* ZONE, double* EAST,
                                           double* NORTH, const double* PB, int32_t* IERR) noexcept {
  using namespace zarnu::disputil;
  const zarnu::Vec1<const double> pb(PB);
  *IERR = kDone;
  const double lon = *LON, lat = *LAT;

  // Negated comparisons, so that NaN fails the range checks too.
  if (!(std::fabs(lat) <= 89.0) || !(std::fabs(lon) <= 180.0) || pb(4) == 0.0) {
    *IERR = kRejected;
    return;
  }
  const int type = projection_type(pb(1));
  if (is_conic(type)) [[unlikely]] {
    if (!ll2en_conic(type, lon, lat, pb, *EAST, *NORTH)) *IERR = kRejected;
    return;
  }

  // Transverse Mercator family.
  const double zw = pb(6);
  int32_t zone = *ZONE;
  if (type == 0 || (zw <= 0.0 && type <= 2) || zone > 60) {
    *IERR = kRejected;
    return;
  }
  if (zone <= 0) {
    // The zone whose central meridian is nearest, a boundary going east. The quotient is
    // range-checked before the truncation: with ZW = 0 (types from 6 on) or a far-off CM1
    // it has no integer value.
    const double z = std::trunc((lon - pb(5)) / zw + 1.5);
    if (!(z >= 0.0 && z <= 60.0)) {
      *IERR = kRejected;
      return;
    }
    zone = static_cast<int32_t>(z);
  }

  if (!tm_forward(lon, lat, zone, pb, *EAST, *NORTH)) {
    *IERR = kRejected;
    return;
  }
  *ZONE = zone;
}

extern "C" ZARNU_API void ZARNU_CALL EN2LL(const double* EAST, const double* NORTH, const int32_t* ZONE,
                                           double* LON, double* LAT, const double* PB, int32_t* IERR) noexcept {
  using namespace zarnu::disputil;
  const zarnu::Vec1<const double> pb(PB);
  *IERR = kDone;
  const int type = projection_type(pb(1));
  const double d = pb(4);

  if (is_conic(type)) {
    if (!conic_block_usable(pb)) {
      *IERR = kRejected;
      return;
    }
    double phi = 0.0, lam = 0.0;
    conic_inverse(type, *EAST, *NORTH, pb, phi, lam);
    const double lat = phi * d, lon = lam * d;
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
      *IERR = kNotFinite;
      return;
    }
    *LAT = lat;
    *LON = lon;
    return;
  }

  // Transverse Mercator family (type 0 included).
  const int32_t zone = *ZONE;
  if (zone <= 0 || zone > 60) {
    *IERR = kRejected;
    return;
  }
  const int32_t status = tm_inverse(*EAST, *NORTH, zone, d, pb, *LON, *LAT);
  if (status != kDone) *IERR = status;
}
