// IGRF-14 elements at a date and a point, over the library's IGRF_GEO.
//
// Method: the Gauss coefficients of the date are the set of the epoch at or before it
// plus (date - epoch) times the set's five-year change, which is also the secular
// variation; every coefficient of degree 1 to 13 is interpolated, so between 1990 and 1995
// degrees 11 to 13 grow from the zeros of the 1990 set. Both sets are scaled by the
// factors that IGRF_GEO expects in place of Schmidt quasi-normalisation. A geodetic
// position on WGS 84 becomes a geocentric radius and colatitude (the classic closed form
// with the ellipsoid's squared semi-axes), IGRF_GEO gives the spherical components of the
// field and of its secular variation, and both are turned from (r, theta, phi) into north,
// east and down and rotated by the angle between the geodetic and the geocentric vertical.
#include "igrf14.h"

#include <array>
#include <cmath>

#include "igrf14_table.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

namespace table = igrf14_table;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToArcmin = 60.0 * 180.0 / kPi;

constexpr double kReferenceRadiusKm = 6371.2;
// WGS 84.
constexpr double kWgs84A = 6378.137;                      // semi-major axis, km
constexpr double kWgs84F = 1.0 / 298.257223563;           // flattening
constexpr double kWgs84B = kWgs84A * (1.0 - kWgs84F);     // semi-minor axis, km
constexpr double kA2 = kWgs84A * kWgs84A;
constexpr double kB2 = kWgs84B * kWgs84B;

constexpr int kCount = 105;  // (13 + 1)(13 + 2) / 2 positions of IGRF_GEO's arrays
static_assert(sizeof(Igrf14Coefficients::g) / sizeof(double) == kCount);

// IGRF_GEO's array position (from 0) of degree n, order m.
constexpr int geo_index(int n, int m) { return (n + 1) * n / 2 + m; }

struct Factors {
  std::array<double, kCount> schmidt{};  // S(N,M)
  std::array<double, kCount> rec{};      // REC(MN)
};

// The factors that turn Schmidt quasi-normalised coefficients into IGRF_GEO's, and its
// recursion terms, with N = n + 1 and M = m + 1 as IGRF_GEO counts them.
Factors make_factors() {
  Factors f;
  for (int N = 1; N <= table::kMaxDegree + 1; ++N) {
    for (int M = 1; M <= N; ++M) {
      const int mn = N * (N - 1) / 2 + M - 1;
      if (M == 1) {
        f.schmidt[mn] = N == 1 ? 1.0 : f.schmidt[mn - (N - 1)] * (2.0 * N - 3.0) / (N - 1.0);
      } else {
        const double a = M == 2 ? 2.0 : 1.0;
        f.schmidt[mn] = f.schmidt[mn - 1] * std::sqrt(a * (N - M + 1.0) / (N + M - 2.0));
      }
      f.rec[mn] = N == 1 ? 0.0 : (N + M - 2.0) * (N - M) / ((2.0 * N - 3.0) * (2.0 * N - 1.0));
    }
  }
  return f;
}

const Factors& factors() {
  static const Factors f = make_factors();
  return f;
}

bool in_range(double v, double lo, double hi) { return v >= lo && v <= hi; }  // false for NaN

struct Spherical {
  double x, y, z;  // north, east, down in the frame of the position
};

}  // namespace

const char* igrf14_status_message(Igrf14Status status) {
  return status_text("IGRF14", static_cast<std::int32_t>(status));
}

Igrf14Status igrf14_coefficients(double decimal_year, Igrf14Coefficients& out) {
  if (!in_range(decimal_year, kIgrf14FirstYear, kIgrf14LastYear)) return Igrf14Status::date_out_of_range;
  // The interval that starts at or before the date; the last one also takes 2030.0.
  int k = 0;
  while (k + 2 < table::kEpochCount && table::kEpochs[k + 1] <= decimal_year) ++k;
  const double* c0 = table::kGauss[k];
  const double* c1 = table::kGauss[k + 1];
  const double span = table::kEpochs[k + 1] - table::kEpochs[k];
  const double dt = decimal_year - table::kEpochs[k];
  const Factors& f = factors();

  out.year = decimal_year;
  for (int i = 0; i < kCount; ++i) {
    out.g[i] = out.h[i] = out.sg[i] = out.sh[i] = 0.0;
    out.rec[i] = f.rec[i];
  }
  for (int n = 1; n <= table::kMaxDegree; ++n) {
    for (int m = 0; m <= n; ++m) {
      const int i = geo_index(n, m);
      const int sg = table::slot(n, m, false);
      const double rate_g = (c1[sg] - c0[sg]) / span;
      out.g[i] = (c0[sg] + dt * rate_g) * f.schmidt[i];
      out.sg[i] = rate_g * f.schmidt[i];
      if (m > 0) {
        const int sh = table::slot(n, m, true);
        const double rate_h = (c1[sh] - c0[sh]) / span;
        out.h[i] = (c0[sh] + dt * rate_h) * f.schmidt[i];
        out.sh[i] = rate_h * f.schmidt[i];
      }
    }
  }
  return Igrf14Status::ok;
}

Igrf14Status igrf14_field(const Igrf14Coefficients& coeffs, double lat_deg, double lon_deg, double height_m,
                          bool geocentric, GeomagElements& out) {
  if (!in_range(lat_deg, -90.0, 90.0)) return Igrf14Status::latitude_out_of_range;
  if (!in_range(lon_deg, -360.0, 360.0)) return Igrf14Status::longitude_out_of_range;
  if (!geocentric && !(height_m >= kIgrf14MinHeightM && std::isfinite(height_m)))
    return Igrf14Status::height_out_of_range;

  const double lat = lat_deg * kDegToRad;
  double ct = std::sin(lat);  // cosine of the colatitude
  double st = std::cos(lat);  // sine of the colatitude
  double r = height_m / 1000.0;
  double cd = 1.0, sd = 0.0;  // rotation from the geocentric to the geodetic vertical
  if (!geocentric) {
    const double h = height_m / 1000.0;
    const double s1 = kA2 * st * st;
    const double s2 = kB2 * ct * ct;
    const double s3 = s1 + s2;
    const double rho = std::sqrt(s3);
    r = std::sqrt(h * (h + 2.0 * rho) + (kA2 * s1 + kB2 * s2) / s3);
    cd = (h + rho) / r;
    sd = (kA2 - kB2) / rho * ct * st / r;
    const double old_ct = ct;
    ct = ct * cd - st * sd;
    st = st * cd + old_ct * sd;
  }
  if (!(r > kIgrf14CoreRadiusKm && r <= kIgrf14MaxRadiusKm)) return Igrf14Status::radius_out_of_range;

  const double rr = r / kReferenceRadiusKm;
  const double theta = std::atan2(st, ct);
  const double phi = lon_deg * kDegToRad;
  auto field = [&](const double* g, const double* hcoef) {
    double br = 0.0, bt = 0.0, bp = 0.0;
    IGRF_GEO(&rr, &theta, &phi, &br, &bt, &bp, g, hcoef, coeffs.rec);
    // Spherical (r outward, theta southward, phi eastward) to north, east, down, then
    // rotated to the geodetic vertical.
    const double xc = -bt, zc = -br;
    return Spherical{xc * cd + zc * sd, bp, zc * cd - xc * sd};
  };
  const Spherical b = field(coeffs.g, coeffs.h);
  const Spherical s = field(coeffs.sg, coeffs.sh);

  GeomagElements e{};
  e.x = b.x;
  e.y = b.y;
  e.z = b.z;
  e.h = std::hypot(b.x, b.y);
  e.f = std::hypot(e.h, b.z);
  e.d_deg = std::atan2(b.y, b.x) / kDegToRad;
  e.i_deg = std::atan2(b.z, e.h) / kDegToRad;
  e.dx = s.x;
  e.dy = s.y;
  e.dz = s.z;
  e.dh = (b.x * s.x + b.y * s.y) / e.h;
  e.df = (b.x * s.x + b.y * s.y + b.z * s.z) / e.f;
  e.dd_arcmin = kRadToArcmin * (b.x * s.y - b.y * s.x) / (e.h * e.h);
  e.di_arcmin = kRadToArcmin * (e.h * s.z - b.z * e.dh) / (e.f * e.f);
  if (e.h == 0.0) return Igrf14Status::result_not_finite;
  for (double v : {e.x, e.y, e.z, e.h, e.f, e.d_deg, e.i_deg, e.dx, e.dy, e.dz, e.dh, e.df, e.dd_arcmin, e.di_arcmin})
    if (!std::isfinite(v)) return Igrf14Status::result_not_finite;
  out = e;
  return Igrf14Status::ok;
}

Igrf14Status igrf14_field(double decimal_year, double lat_deg, double lon_deg, double height_m, bool geocentric,
                          GeomagElements& out) {
  Igrf14Coefficients c;
  const Igrf14Status st = igrf14_coefficients(decimal_year, c);
  if (st != Igrf14Status::ok) return st;
  return igrf14_field(c, lat_deg, lon_deg, height_m, geocentric, out);
}

}  // namespace zarnu::extras
