// GSCAP: the spherical-cap (curvature-corrected Bouguer) gravity correction.
//
// The vertical attraction at a station of height h of a spherical cap of uniform density,
// thickness h and surface radius S on a sphere of radius R, in closed form. With
// rho = R + h, eta = R / rho, delta = h / rho and alpha = S / rho (the angular radius of
// the cap seen from the station's sphere), the attraction is 2 pi G sigma (U - V): U is
// the attraction of the complete spherical shell term and V removes what lies beyond
// the cap. Here G sigma = 6.673 * 2.67, so 2 pi G sigma = 111.94... mGal per km of a flat
// slab, and lengths are in km.
#include <cmath>

#include "zarnutil32.h"
#include "../boundary/constants.h"

namespace zarnu::igrf {
namespace {

// The attraction in mGal of the cap of thickness h (km) and surface radius s (km) on a
// sphere of radius r (km), density 2.67.
double spherical_cap(double r, double s, double h) noexcept {
  constexpr double kTwoPi = constants::kTwoPiTide;
  constexpr double kG = constants::kGravityCap;
  constexpr double kDensity = 2.67;

  const double rho = r + h;
  const double eta = r / rho;
  const double delta = h / rho;
  const double alpha = s / rho;

  const double ca = std::cos(alpha);
  const double sa = std::sin(alpha);
  const double sig = std::sin(alpha / 2.0);
  const double el = std::sqrt((ca - eta) * (ca - eta) + sa * sa);

  const double u = h * (1.0 - delta + delta * delta / 3.0);
  const double v = (rho / 3.0) * ((3.0 * ca * ca + eta * eta - 2.0 + eta * ca) * el + 4.0 * sig * sig * sig -
                                  6.0 * ca * ca * sig -
                                  3.0 * sa * sa * ca * std::log(2.0 * (sig - sig * sig) / (ca - eta + el)));

  return kTwoPi * kG * kDensity * (u - v);
}

}  // namespace
}  // namespace zarnu::igrf

extern "C" ZARNU_API void ZARNU_CALL GSCAP(const double* R, const double* S, const double* H, double* GCAP) noexcept {
  // A radius outside 0.001 .. 1e6 km is the earth's mean radius; a cap radius outside
  // 0.001 km .. a quarter of the circumference is the standard 166.7 km.
  double r = *R;
  if (r <= 0.001 || r >= 1000000.0) r = 6371.0;
  double s = *S;
  if (s <= 0.001 || s >= zarnu::constants::kTwoPiTide * r / 4.0) s = 166.7;
  *GCAP = zarnu::igrf::spherical_cap(r, s, *H);
}
