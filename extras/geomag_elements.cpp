// The geomagnetic elements from either model, with the faces' checks of each point.
#include "geomag_elements.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "checks.h"
#include "checks_refmodels.h"
#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

// One bad element is enough to refuse a point: a NaN declination spoils x, y and their rates in
// geomag_from_dif while h, z and f stay finite, so all fourteen are tested.
bool finite(const GeomagElements& e) {
  return all_finite(
      {e.x, e.y, e.z, e.h, e.f, e.d_deg, e.i_deg, e.dx, e.dy, e.dz, e.dh, e.df, e.dd_arcmin, e.di_arcmin});
}

// Overwrites out before passing the status on, so that a caller who ignores the status cannot take
// an earlier point's values for this one's.
std::int32_t reject(std::int32_t status, GeomagElements& out) {
  out = geomag_nan();
  return status;
}

std::int32_t igrf10_elements(double date, double lat, double lon, double height_m, bool geocentric,
                             GeomagElements& out) {
  const std::int32_t type = geocentric ? 2 : 1;
  // The routine gets its own copy of the height, so igrf10_position below judges the caller's
  // value whatever IGRF10 does with its argument.
  double alt = height_m, d = 0, i = 0, f = 0, dd = 0, di = 0, df = 0;
  std::int32_t status = ZARNU_IGRF10_DONE;
  IGRF10(&type, &date, &lat, &lon, &alt, &d, &i, &f, &dd, &di, &df, &status);
  if (status != ZARNU_IGRF10_DONE) return reject(status, out);
  // The library's status is looked at first, so a point that both would refuse reports IGRF10's
  // code and not the Check's.
  if (const Check c = igrf10_position(height_m, geocentric); c != Check::pass) return reject(status_of(c), out);
  const GeomagElements e = geomag_from_dif(d, i, f, dd, di, df);
  if (!finite(e)) return reject(status_of(Check::not_finite), out);
  out = e;
  return ZARNU_IGRF10_DONE;
}

}  // namespace

GeomagElements geomag_nan() noexcept {
  constexpr double n = std::numeric_limits<double>::quiet_NaN();
  return {n, n, n, n, n, n, n, n, n, n, n, n, n, n};
}

GeomagElements geomag_from_dif(double d_deg, double i_deg, double f, double dd_arcmin, double di_arcmin,
                               double df) noexcept {
  constexpr double rad = std::numbers::pi / 180.0, arcmin = rad / 60.0;
  const double ci = std::cos(i_deg * rad), si = std::sin(i_deg * rad);
  const double cd = std::cos(d_deg * rad), sd = std::sin(d_deg * rad);
  // The derivatives below hold for radians only; 60 minutes of arc per year become about 0.01745.
  const double rd = dd_arcmin * arcmin, ri = di_arcmin * arcmin;  // rates in radians per year
  GeomagElements e{};
  e.f = f;
  e.h = f * ci;
  e.x = e.h * cd;
  e.y = e.h * sd;
  e.z = f * si;
  e.d_deg = d_deg;
  e.i_deg = i_deg;
  e.df = df;
  // Product rule on H = F cos I. With F = 50000, I = 60 degrees, df = 0 and 6 minutes of arc per
  // year, ri is 0.001745, dh about -75.6 and dz about 43.6.
  e.dh = df * ci - f * si * ri;
  e.dx = e.dh * cd - e.h * sd * rd;
  e.dy = e.dh * sd + e.h * cd * rd;
  e.dz = df * si + f * ci * ri;
  e.dd_arcmin = dd_arcmin;
  e.di_arcmin = di_arcmin;
  return e;
}

std::int32_t geomag_elements(const Igrf14Coefficients& coeffs, double lat_deg, double lon_deg, double height_m,
                             bool geocentric, GeomagElements& out) noexcept {
  GeomagElements e{};
  const Igrf14Status s = igrf14_field(coeffs, lat_deg, lon_deg, height_m, geocentric, e);
  // igrf14_field leaves its output untouched on failure, so the NaN elements promised to the
  // caller come from reject.
  if (s != Igrf14Status::ok) return reject(static_cast<std::int32_t>(s), out);
  if (!finite(e)) return reject(static_cast<std::int32_t>(Igrf14Status::result_not_finite), out);
  out = e;
  return static_cast<std::int32_t>(Igrf14Status::ok);
}

std::int32_t geomag_elements(GeomagModel model, double date, double lat_deg, double lon_deg, double height_m,
                             bool geocentric, GeomagElements& out) noexcept {
  if (model == GeomagModel::igrf10) return igrf10_elements(date, lat_deg, lon_deg, height_m, geocentric, out);
  Igrf14Coefficients c;
  const Igrf14Status s = igrf14_coefficients(date, c);
  if (s != Igrf14Status::ok) return reject(static_cast<std::int32_t>(s), out);
  return geomag_elements(c, lat_deg, lon_deg, height_m, geocentric, out);
}

}  // namespace zarnu::extras
