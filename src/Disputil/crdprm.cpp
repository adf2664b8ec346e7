// CRDPRM: the coordinate parameter block for one ellipsoid and one map projection.
//
// The block carries the ellipsoid's derived constants and, for the conic projections,
// the constants of the cone, so that the forward and inverse projections need no set-up
// of their own. Cone constants follow Snyder's two-standard-parallel forms:
//   Lambert conformal (type 3)  n = (ln m1 - ln m2)/(ln t1 - ln t2), F = m1/(n t1^n),
//                               rho0 = a F t0^n
//   Albers equal-area (type 4)  n = (m1^2 - m2^2)/(q2 - q1), C = m1^2 + n q1,
//                               rho0 = a sqrt(C - n q0)/n
//   equidistant (type 5)        n = a (m1 - m2)/(M2 - M1), G = M1/a + m1/n,
//                               rho0 = a G - M0
// Departure: when the standard parallels coincide the two-parallel quotient is 0/0. The
// limit of each quotient is the one-parallel cone constant n = sin(phi1), which is then
// used with the same formulas for F, C or G and rho0, so the block stays finite.
#include <cmath>

#include "disputil.h"
#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../boundary/constants.h"

namespace zarnu::disputil {
namespace {

using constants::kPi;

// Codes 1 and 16, and 2 and 13, carry identical values.
constexpr Ellipsoid kEllipsoids[kEllipsoidCount] = {
    {6378160.0, 298.25},        {6378388.0, 297.0},          {6378206.4, 294.9786982},
    {6378249.145, 293.465},     {6377397.155, 299.1528128},  {6377563.396, 299.3249646},
    {6377276.345, 300.8017},    {6378166.0, 298.3},          {6378150.0, 298.3},
    {6378160.0, 298.247167427}, {6378140.0, 298.257},        {6378137.0, 298.257222101},
    {6378388.0, 297.0},         {6378270.0, 297.0},          {6378245.0, 298.3},
    {6378160.0, 298.25},        {6378165.0, 298.3},          {6378145.0, 298.25},
    {6378135.0, 298.26},        {6378137.0, 298.257223563},  {6377298.556, 300.8017},
    {6377304.063, 300.8017},
};

// m(phi) = cos(phi)/sqrt(1 - e^2 sin^2(phi)); the Lambert set-up forms the root through
// cos(2 phi), which is the same quantity.
double m_of(double phi, double esq) { return std::cos(phi) / std::sqrt(1.0 - esq * std::sin(phi) * std::sin(phi)); }
double m_lambert(double phi, double esq) {
  return std::cos(phi) / std::sqrt(1.0 - esq * (1.0 - std::cos(2.0 * phi)) / 2.0);
}

double t_of(double phi, double e) {
  const double s = std::sin(phi);
  return std::tan(kPi / 4.0 - phi / 2.0) / std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0);
}

double q_of(double phi, double e, double esq) {
  const double s = std::sin(phi);
  return (1.0 - esq) * (s / (1.0 - esq * s * s) - std::log((1.0 - e * s) / (1.0 + e * s)) / (2.0 * e));
}

// Meridian distance from the equator.
double big_m(double phi, double a, double esq) {
  const double e4 = esq * esq;
  const double e6 = e4 * esq;
  return a * ((1.0 - esq / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * phi -
              (3.0 * esq / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * phi) +
              (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * phi) -
              (35.0 * e6 / 3072.0) * std::sin(6.0 * phi));
}

// The two-parallel cone constant num/den, or the one-parallel limit sin(phi1) where the
// quotient is 0/0 (coinciding parallels).
double cone_constant(double num, double den, double phi1) {
  if (den == 0.0) return std::sin(phi1);
  return num / den;
}

}  // namespace

Ellipsoid ellipsoid(int code) noexcept {
  if (code < 2 || code > kEllipsoidCount) code = 1;
  return kEllipsoids[code - 1];
}

// Fills the parameter block for an ellipsoid and a projection: the ellipsoid's
// constants, the false origin, and either the cone constants n, F/C/G and rho0 of a conic
// (types 3, 4, 5: Lambert, Albers, equidistant) or the zone set-up of the transverse
// Mercator (every other type).
void fill_block(const Ellipsoid& ell, int type, int32_t host, double cm, double lat0, double sp1, double sp2,
                double fe, double fn, double k0, double zw, Vec1<double> pb) noexcept {
  pb(1) = static_cast<double>(type);
  pb(2) = static_cast<double>(host);
  pb(3) = kPi;
  pb(4) = 180.0 / pb(3);

  const double a = ell.a;
  const double f = 1.0 / ell.inv_f;
  const double b = (1.0 - f) * a;
  const double esq = 1.0 - (1.0 - f) * (1.0 - f);
  const double e = std::sqrt(esq);
  const double epsq = 1.0 / ((1.0 - f) * (1.0 - f)) - 1.0;
  pb(8) = a;
  pb(9) = b;
  pb(10) = e;
  pb(11) = esq;
  pb(12) = epsq;
  pb(13) = f;
  pb(15) = fe;
  pb(16) = fn;

  if (type == 3 || type == 4 || type == 5) {
    const double d = pb(4);
    const double phi1 = std::fmin(sp1, sp2) / d;
    const double phi2 = std::fmax(sp1, sp2) / d;
    const double phi0 = lat0 / d;
    pb(17) = cm / d;
    double n = 0.0, k = 0.0, rho0 = 0.0;
    if (type == 3) {
      const double m1 = m_lambert(phi1, esq), m2 = m_lambert(phi2, esq);
      const double t0 = t_of(phi0, e), t1 = t_of(phi1, e), t2 = t_of(phi2, e);
      n = cone_constant(std::log(m1) - std::log(m2), std::log(t1) - std::log(t2), phi1);
      k = m1 / (n * std::pow(t1, n));
      rho0 = a * k * std::pow(t0, n);
    } else if (type == 4) {
      const double m1 = m_of(phi1, esq), m2 = m_of(phi2, esq);
      const double q0 = q_of(phi0, e, esq), q1 = q_of(phi1, e, esq), q2 = q_of(phi2, e, esq);
      n = cone_constant(m1 * m1 - m2 * m2, q2 - q1, phi1);
      k = m1 * m1 + n * q1;
      rho0 = a * std::sqrt(k - n * q0) / n;
    } else {
      const double m1 = m_of(phi1, esq), m2 = m_of(phi2, esq);
      const double big_m0 = big_m(phi0, a, esq), big_m1 = big_m(phi1, a, esq),
                   big_m2 = big_m(phi2, a, esq);
      n = cone_constant(a * (m1 - m2), big_m2 - big_m1, phi1);
      k = big_m1 / a + m1 / n;
      rho0 = a * k - big_m0;
    }
    pb(18) = n;
    pb(19) = k;
    pb(20) = rho0;
  } else {
    pb(5) = cm;
    pb(6) = zw;
    pb(7) = lat0 / pb(4);
    pb(14) = k0;
  }
}

}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL CRDPRM(int32_t* ELL, const int32_t* PROJ, const int32_t* HOSTCODE,
                                            const double* CM, const double* LAT0, const double* SP1,
                                            const double* SP2, const double* FE, const double* FN,
                                            const double* K0, const double* ZW, double* PB) noexcept {
  using namespace zarnu::disputil;
  if (*ELL < 2 || *ELL > kEllipsoidCount) *ELL = 1;
  fill_block(ellipsoid(*ELL), *PROJ, *HOSTCODE, *CM, *LAT0, *SP1, *SP2, *FE, *FN, *K0, *ZW, zarnu::Vec1<double>(PB));
}
