// DEFINE_DATUM, CONVERT_DATUM: seven-parameter datum shifts through geocentric X, Y, Z.
//
// The transform is the similarity X2 = s R X1 + T between two earth-centred frames, with
// R = Rx(rx) Ry(ry) Rz(rz) in the coordinate-frame rotation convention, kept exact rather
// than in its small-angle form. Geocentric to geodetic is Bowring's closed-form step (one
// evaluation of the parametric latitude, no iteration), sub-millimetre for terrestrial
// heights.
//
// Departures from the classic routines, each where the classic arithmetic had no result:
//   - the earth's centre (p = r = 0) gives latitude 90, longitude 0, h = -b, the limit
//     along the polar axis, instead of NaN;
//   - datum 2 to datum 1 with a scale factor of exactly 0 cannot be inverted and leaves
//     the outputs as they were.
#include <cmath>
#include <cstdint>

#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../boundary/constants.h"

namespace zarnu::disputil {
namespace {

// Radians per arc-second.
constexpr double kArcSecond = 4.84813681109536e-06;
// The ppm factor of the scale: the single-precision 1.0e-6f widened.
constexpr double kPpm = constants::kMillionthSingle;  // 1.0e-6f

struct Xyz {
  double x, y, z;
};

// Geodetic (degrees, height) to geocentric on the ellipsoid of block pb.
Xyz to_geocentric(double lon, double lat, double h, Vec1<const double> pb) noexcept {
  const double d = pb(4), a = pb(8), e = pb(10), esq = pb(11);
  const double phi = lat / d;
  const double lam = lon / d;
  const double es = e * std::sin(phi);
  const double nu = a / std::sqrt(1.0 - es * es);
  return {(nu + h) * std::cos(phi) * std::cos(lam), (nu + h) * std::cos(phi) * std::sin(lam),
          ((1.0 - esq) * nu + h) * std::sin(phi)};
}

// Geocentric to geodetic on the ellipsoid of block pb; angles in radians.
void to_geodetic(const Xyz& g, Vec1<const double> pb, double& phi, double& lam, double& h) noexcept {
  const double a = pb(8), b = pb(9), e = pb(10), esq = pb(11), epsq = pb(12), f = pb(13);
  const double p = std::sqrt(g.x * g.x + g.y * g.y);
  const double r = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
  if (r == 0.0) {
    // The centre: no direction; take the limit along the polar axis from the north.
    phi = constants::kHalfPi;
    lam = 0.0;
    h = -a * std::sqrt(1.0 - esq);
    return;
  }
  // On the polar axis Z/p is infinite and u = +-90 degrees, which the steps below carry
  // through to latitude +-90, longitude 0 and h = |Z| - b.
  const double u = std::atan((g.z / p) * ((1.0 - f) + esq * a / r));
  const double su = std::sin(u), cu = std::cos(u);
  phi = std::atan2(g.z + epsq * b * su * su * su, p - esq * a * cu * cu * cu);
  lam = std::atan2(g.y, g.x);
  const double es = e * std::sin(phi);
  h = p * std::cos(phi) + g.z * std::sin(phi) - a * std::sqrt(1.0 - es * es);
}

// The datum block DP(1..17): the seven parameters, the scale factor s = 1 + ppm 1e-6
// and the rotation matrix R = Rx(rx) Ry(ry) Rz(rz), row by row.
void fill_datum(double dx, double dy, double dz, double rx, double ry, double rz, double ppm,
                Vec1<double> dp) noexcept {
  dp(1) = dx;
  dp(2) = dy;
  dp(3) = dz;
  dp(4) = rx;
  dp(5) = ry;
  dp(6) = rz;
  dp(7) = ppm;
  dp(8) = 1.0 + ppm * kPpm;

  const double cx = std::cos(kArcSecond * rx), sx = std::sin(kArcSecond * rx);
  const double cy = std::cos(kArcSecond * ry), sy = std::sin(kArcSecond * ry);
  const double cz = std::cos(kArcSecond * rz), sz = std::sin(kArcSecond * rz);
  dp(9) = cy * cz;
  dp(10) = cy * sz;
  dp(11) = -sy;
  dp(12) = sx * sy * cz - cx * sz;
  dp(13) = sx * sy * sz + cx * cz;
  dp(14) = sx * cy;
  dp(15) = cx * sy * cz + sx * sz;
  dp(16) = cx * sy * sz - sx * cz;
  dp(17) = cx * cy;
}

// A point of datum 1 (ellipsoid of pb1) on datum 2 (ellipsoid of pb2): X2 = s R X1 + T.
// Angles in degrees by the degree factor of pb1.
void shift_forward(double lon1, double lat1, double h1, Vec1<const double> pb1, Vec1<const double> pb2,
                   Vec1<const double> dp, double& lon2, double& lat2, double& h2) noexcept {
  const double s = dp(8);
  const double d1 = pb1(4);
  double phi = 0.0, lam = 0.0, h = 0.0;
  const Xyz g = to_geocentric(lon1, lat1, h1, pb1);
  const Xyz t{s * (dp(9) * g.x + dp(10) * g.y + dp(11) * g.z) + dp(1),
              s * (dp(12) * g.x + dp(13) * g.y + dp(14) * g.z) + dp(2),
              s * (dp(15) * g.x + dp(16) * g.y + dp(17) * g.z) + dp(3)};
  to_geodetic(t, pb2, phi, lam, h);
  lat2 = phi * d1;
  lon2 = lam * d1;
  h2 = h;
}

// A point of datum 2 on datum 1: X1 = R^T (X2 - T) / s, for a scale s that is not 0.
void shift_inverse(double lon2, double lat2, double h2, Vec1<const double> pb1, Vec1<const double> pb2,
                   Vec1<const double> dp, double& lon1, double& lat1, double& h1) noexcept {
  const double s = dp(8);
  const double d1 = pb1(4);
  double phi = 0.0, lam = 0.0, h = 0.0;
  const Xyz g = to_geocentric(lon2, lat2, h2, pb2);
  const double xp = g.x - dp(1), yp = g.y - dp(2), zp = g.z - dp(3);
  const Xyz t{(dp(9) * xp + dp(12) * yp + dp(15) * zp) / s, (dp(10) * xp + dp(13) * yp + dp(16) * zp) / s,
              (dp(11) * xp + dp(14) * yp + dp(17) * zp) / s};
  to_geodetic(t, pb1, phi, lam, h);
  lat1 = phi * d1;
  lon1 = lam * d1;
  h1 = h;
}

}  // namespace
}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL DEFINE_DATUM(const double* DX, const double* DY, const double* DZ,
                                                  const double* RX, const double* RY, const double* RZ,
                                                  const double* PPM, double* DP) noexcept {
  // Every parameter is read before the block is written: DP may be the block the
  // parameters come from.
  zarnu::disputil::fill_datum(*DX, *DY, *DZ, *RX, *RY, *RZ, *PPM, zarnu::Vec1<double>(DP));
}

extern "C" ZARNU_API void ZARNU_CALL CONVERT_DATUM(const int32_t* DIR, double* LON1, double* LAT1, double* H1,
                                                   const double* PB1, double* LON2, double* LAT2, double* H2,
                                                   const double* PB2, double* DP) noexcept {
  using namespace zarnu::disputil;
  using zarnu::Vec1;
  // A block whose scale is 0 has not been set up: it is filled from its parameters.
  const Vec1<double> dp(DP);
  if (dp(8) == 0.0) fill_datum(dp(1), dp(2), dp(3), dp(4), dp(5), dp(6), dp(7), dp);

  const Vec1<const double> pb1(PB1), pb2(PB2), block(DP);
  if (*DIR >= 0) {
    shift_forward(*LON1, *LAT1, *H1, pb1, pb2, block, *LON2, *LAT2, *H2);
  } else {
    if (dp(8) == 0.0) return;  // a scale of 0 has no inverse
    shift_inverse(*LON2, *LAT2, *H2, pb1, pb2, block, *LON1, *LAT1, *H1);
  }
}
