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

// sin x and cos x together for the latitudes the projections meet. |x| is split into the
// nearest multiple x0 of 1/32 and a remainder r, |r| <= 1/64, both exact (x0 is |x|
// rounded at the 2^-5 place by adding and removing 1.5 * 2^47, and |x| - x0 is exact by
// Sterbenz's lemma); sin and cos of x0 come from the table below, correctly rounded, and
// those of r from their Taylor series (the first omitted terms, r^9/9! and r^8/8!, are
// below 2e-22). The angle-sum formulas then give results within two units in the last
// place (a cosine below 1/64 within 2^-56 absolute), at a fraction of the latency of the
// library functions. Beyond 1.6 radians (which no accepted latitude reaches, index 51 at
// most) and for NaN the library functions are used.
inline constexpr double kSinCos32[52][2] = {
    {0.0, 1.0},  // 0/32
    {0.03124491398532608, 0.9995117584851364},  // 1/32
    {0.0624593178423802, 0.9980475107000991},  // 2/32
    {0.09361273123551289, 0.9956086864580017},  // 3/32
    {0.12467473338522769, 0.992197667229329},  // 4/32
    {0.15561499277355603, 0.9878177838164719},  // 5/32
    {0.18640329676226988, 0.9824733131012553},  // 6/32
    {0.21700958109501015, 0.9761694738686353},  // 7/32
    {0.24740395925452294, 0.9689124217106447},  // 8/32
    {0.2775567516463363, 0.9607092430155619},  // 9/32
    {0.30743851458038085, 0.9515679480481722},  // 10/32
    {0.33702006902225307, 0.9414974631278811},  // 11/32
    {0.36627252908604757, 0.9305076219123143},  // 12/32
    {0.39516733024093426, 0.9186091557949183},  // 13/32
    {0.42367625720393803, 0.9058136834259364},  // 14/32
    {0.4517714714916838, 0.8921336993669944},  // 15/32
    {0.479425538604203, 0.8775825618903728},  // 16/32
    {0.5066114548142574, 0.8621744799348805},  // 17/32
    {0.5333026735360201, 0.8459244992310679},  // 18/32
    {0.5594731312473669, 0.8288484876093257},  // 19/32
    {0.5850972729404622, 0.8109631195052179},  // 20/32
    {0.6101500770757914, 0.7922858596771786},  // 21/32
    {0.6346070800152693, 0.7728349461524715},  // 22/32
    {0.6584443999105676, 0.7526293724180665},  // 23/32
    {0.6816387600233341, 0.7316888688738209},  // 24/32
    {0.7041675114545337, 0.7100338835660797},  // 25/32
    {0.7260086552607126, 0.6876855622205048},  // 26/32
    {0.7471408639355942, 0.6646657275936333},  // 27/32
    {0.7675435022360271, 0.6409968581633251},  // 28/32
    {0.7871966473319489, 0.616702066178912},  // 29/32
    {0.806081108260693, 0.5918050750924775},  // 30/32
    {0.8241784446666367, 0.5663301963933087},  // 31/32
    {0.8414709848078965, 0.5403023058681398},  // 32/32
    {0.8579418428124834, 0.513746819310368},  // 33/32
    {0.8735749351670711, 0.4866896677019633},  // 34/32
    {0.888354996422273, 0.4591572718923041},  // 35/32
    {0.9022675940990952, 0.4311765167986662},  // 36/32
    {0.9152991427820066, 0.40277472515355744},  // 37/32
    {0.9274369173848677, 0.37397963082453317},  // 38/32
    {0.9386690655767598, 0.34481935173254513},  // 39/32
    {0.9489846193555862, 0.3153223623952687},  // 40/32
    {0.9583735057581397, 0.28551746612221973},  // 41/32
    {0.9668265566961802, 0.2554337668888117},  // 42/32
    {0.9743355179089173, 0.22510064091681745},  // 43/32
    {0.9808930570231557, 0.19454770798898718},  // 44/32
    {0.9864927707132337, 0.16380480252583335},  // 45/32
    {0.9911291909537616, 0.13290194445282522},  // 46/32
    {0.9947977903590559, 0.10186930988644112},  // 47/32
    {0.9974949866040544, 0.0707372016677029},  // 48/32
    {0.999218145922396, 0.03953601977196579},  // 49/32
    {0.9999655856782489, 0.008296231623858378},  // 50/32
    {0.9997365760093756, -0.022951657653640416},  // 51/32
};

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
