// The conics as the faces compute them: the forward with the longitude difference
// reduced, the inverse refined by Newton steps on the forward (refine_conic.h).
#include "refine_conic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Steps taken after one that did not lower the miss: at a few nanometres the rounding of
// the forward and of the longitude and latitude themselves (3e-9 m per step of the last
// bit of a longitude beyond 128 degrees) make the miss wander; one more step still finds
// the closest point for about half of the points where the first stalls.
constexpr int kStalls = 1;

// The block's elements, 0-based (CRDPRM's numbering less one).
enum Element { kType = 0, kDegPerRad = 3, kA = 7, kE2 = 10, kFE = 14, kFN = 15, kLambda0 = 16, kN = 17, kAux = 18,
               kRho0 = 19 };

// rho'(phi) / rho(phi) for the block's type at phi (radians); x and u as in the header.
double log_slope(const double* pb, int type, double phi, double x, double u) noexcept {
  const double a = pb[kA], e2 = pb[kE2], n = pb[kN];
  const double s = std::sin(phi), c = std::cos(phi), w = 1.0 - e2 * s * s;
  switch (type) {
    case 3:
      return -n * (1.0 - e2) / (w * c);
    case 4:
      return -a * a * (1.0 - e2) * c / (n * (x * x + u * u) * w * w);
    default: {
      double m = 0.0;
      MERID(&pb[kA], &pb[kE2], &phi, &m);
      return -a * (1.0 - e2) / (w * std::sqrt(w)) / (a * pb[kAux] - m);
    }
  }
}

}  // namespace

std::int32_t conic_forward(const double* pb, double lon, double lat, double& east, double& north) noexcept {
  std::int32_t zone = 0, ierr = ZARNU_LL2EN_DONE;
  LL2EN(&lon, &lat, &zone, &east, &north, pb, &ierr);
  const double d = lon - pb[kLambda0] * pb[kDegPerRad];
  if (ierr != ZARNU_LL2EN_DONE || std::fabs(d) <= 180.0) return ierr;
  // The same meridian less than 180 degrees from the centre: a block centred on the
  // meridian 0 and the longitude difference itself.
  double centred[20];
  std::copy_n(pb, 20, centred);
  centred[kLambda0] = 0.0;
  double reduced = std::remainder(d, 360.0);
  LL2EN(&reduced, &lat, &zone, &east, &north, centred, &ierr);
  return ierr;
}

RefinedPoint refine_conic_inverse(const double* pb, double east, double north, double lon, double lat) noexcept {
  const int type = static_cast<int>(std::lround(pb[kType]));
  const double deg = pb[kDegPerRad], n = pb[kN];
  lon = std::remainder(lon, 360.0);
  RefinedPoint best{lon, lat, kInf};
  int stalls = 0;
  for (int step = 0; step <= kRefineSteps; ++step) {
    double e = 0.0, no = 0.0;
    if (conic_forward(pb, lon, lat, e, no) != ZARNU_LL2EN_DONE) break;
    const double de = east - e, dn = north - no, miss = std::hypot(de, dn);
    if (miss < best.miss) {
      best = {lon, lat, miss};
      stalls = 0;
    } else if (!(miss < kInf) || ++stalls > kStalls) {
      break;
    }
    if (miss <= kRefinedMetres || step == kRefineSteps) break;
    const double x = e - pb[kFE], u = pb[kRho0] - (no - pb[kFN]), rho2 = x * x + u * u;
    const double g = log_slope(pb, type, lat / deg, x, u);
    const double dlam = (u * de + x * dn) / (n * rho2), dphi = (x * de - u * dn) / (g * rho2);
    if (!std::isfinite(dlam) || !std::isfinite(dphi)) break;
    lon = std::remainder(lon + dlam * deg, 360.0);
    lat += dphi * deg;
  }
  return best;
}

}  // namespace zarnu::extras
