// ETIDE: vertical tidal acceleration of the Moon and the Sun.
//
// Longman, I. M. (1959), "Formulas for computing the tidal accelerations due to the moon
// and the sun", J. Geophys. Res. 64, 2351-2355. Time runs from noon of 31 December 1899
// (days, then Julian centuries T); the mean longitudes of the Moon, its perigee, the Sun
// and the Moon's node are polynomials in T in degrees, with the large multiples of 360
// removed before they are added (T split into hundredths and a remainder) so that the
// angles keep their precision. The Earth's radius at the station is in units of 1e9 m
// and the inverse distances in 1e-9 per metre, which puts both parts in mGal; the sum is
// scaled by the gravimetric factor 1.2.
//
// Truncations toward zero are std::trunc on doubles rather than integer casts, which
// gives the same values without overflow for far-off year counts.
#include <cmath>
#include <cstdint>
#include <limits>

#include "igrf.h"
#include "zarnutil32.h"
#include "../boundary/constants.h"

namespace {

// The tide formulas are defined with their own 15-digit decimals of pi/180 and 2 pi
// (not the double pi/180 nor the float one of the geomagnetic synthesis).
constexpr double kDtr = zarnu::constants::kDegreeTide;
constexpr double kTwoPi = zarnu::constants::kTwoPiTide;
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Remainder of a divided by 360, with the sign of a.
double mod360(double a) { return std::fmod(a, 360.0); }

}  // namespace

namespace zarnu::igrf {

TideTime tide_time(std::int32_t year_count, std::int32_t month, std::int32_t day, std::int32_t hour, double minute,
                   double tz) noexcept {
  const double year = year_count;
  // Day of the year, with the leap day of year counts divisible by 4.
  double doy = static_cast<double>(kDaysBefore[month - 1]) + static_cast<double>(day);
  if (month > 2 && year_count % 4 == 0) doy = doy + 1.0;
  // Days from noon of 31 December 1899 to universal time.
  const double t0 = 365.0 * year + doy - 0.5 + std::trunc(0.25 * (year - 1.0) + 1e-06);
  TideTime t{};
  t.ut = static_cast<double>(hour) + minute * 0.01666666666667 + tz;
  t.days = t.ut * 0.041666666666667 + t0;
  t.centuries = t.days * 2.737850787e-05;
  return t;
}

}  // namespace zarnu::igrf

namespace zarnu::igrf {
namespace {

struct Tide {
  double total, solar, lunar;
};

// The lunar and solar tides at a place (longitude west-positive and latitude in degrees,
// height in metres) for a time argument, from Longman's formulas: the Moon's and the Sun's
// positions from their mean elements, then each body's vertical attraction to second
// order in (radius / distance), and the total with the elastic factor 1.2.
Tide longman(const TideTime& tt, double wlong, double lat, double height) noexcept {
  const double ut = tt.ut;
  const double t = tt.centuries;

  // Centuries split into whole hundredths t1 and the rest tf (in hundredths).
  const double t1 = std::trunc(100.0 * t + 1e-06) * 0.01;
  const double tf = 100.0 * (t - t1);
  double zz = 1336.0 * t1;
  zz = 360.0 * (zz - std::trunc(zz));

  // Geocentric radius of the station, 1e9 m.
  const double phi = lat * kDtr;
  const double cphi = std::cos(phi);
  const double c2 = cphi * cphi;
  const double r = 0.00637816 * (0.99664712 + (0.003381028 - 2.8152e-05 * c2) * c2) + 1e-09 * height;

  // Mean longitude of the Moon.
  double x = 13.36 * tf;
  x = 360.0 * (x - std::trunc(x)) + zz;
  const double s = mod360(x + 270.43435833 + ((1.888888e-06 * t - 0.00113333) * t + 307.883141667) * t) * kDtr;

  // Longitude of the lunar perigee.
  x = 11.0 * t;
  x = 360.0 * (x - std::trunc(x));
  const double p = mod360(x + 334.32965777 + ((-0.010325 - 1.25e-05 * t) * t + 109.03403) * t) * kDtr;

  // Mean longitude of the Sun.
  const double h = mod360(360.0 * tf + 279.69668 + (0.000303 * t + 0.768925) * t) * kDtr;

  // Longitude of the Moon's ascending node.
  x = 5.0 * t;
  x = 360.0 * (x - std::trunc(x));
  double nn = mod360(259.183275 - x + ((2e-06 * t + 0.00207777) * t - 134.14201) * t);
  if (nn < 0.0) nn = nn + 360.0;
  nn = nn * kDtr;

  // Inclination of the Moon's orbit to the equator, and the node terms.
  const double cn = std::cos(nn);
  const double sn = std::sin(nn);
  const double ci = 0.91369 - 0.03569 * cn;
  const double si = std::sqrt(1.0 - ci * ci);
  const double qn = sn / si;
  const double snu = 0.08968 * qn;
  const double cnu = std::sqrt(1.0 - snu * snu);
  double xi = 2.0 * std::atan(0.39798 * qn / (cn * cnu + 0.91739 * sn * snu + 1.0));
  if (xi < 0.0) xi = xi + kTwoPi;
  const double nu = std::atan2(snu, cnu);

  // Longitude of the Moon in its orbit, from the intersection with the equator.
  const double sp = s - p;
  const double l = s - (nn - xi);
  const double lam = l + (0.1098 + 0.007535024 * std::cos(sp)) * std::sin(sp) +
                     0.0154003 * std::sin(s - 2.0 * h + p) + 0.00975199 * std::sin(2.0 * (s - h));

  // Hour angle of the mean Sun, and of the Moon's intersection with the equator.
  const double th = ((ut - 12.0) * 15.0 - wlong) * kDtr;
  const double chi = th + h;
  const double chi1 = chi - nu;

  // Lunar part.
  const double sphi = std::sin(phi);
  const double ct = sphi * si * std::sin(lam) +
                    0.5 * cphi * ((1.0 + ci) * std::cos(lam - chi1) + (1.0 - ci) * std::cos(lam + chi1));
  const double inv_d = 2.59356456 + (0.14325025 + 0.01572888 * std::cos(sp)) * std::cos(sp) +
                       0.0200919 * std::cos(s - 2.0 * h + p) + 0.01859186 * std::cos(2.0 * (s - h));
  const double gm = 0.49049 * r * inv_d * inv_d * inv_d *
                    ((3.0 * ct * ct - 1.0) + 1.5 * r * inv_d * ct * (5.0 * ct * ct - 3.0));

  // Solar part.
  const double e = 0.01675104 - (4.18e-05 + 1.26e-07 * t) * t;
  const double p1 = mod360(281.22083 + (1.71902 + (0.000453 + 3e-06 * t) * t) * t) * kDtr;
  const double ls = h + 2.0 * e * std::sin(h - p1);
  const double inv_ds = 0.006684559 * (1.0 + e * std::cos(h - p1) / (1.0 - e * e));
  const double cts = cphi * (0.95869 * std::cos(ls - chi) + 0.0413 * std::cos(ls + chi)) + 0.39798 * sphi * std::sin(ls);
  const double gs = 13291600.0 * r * inv_ds * inv_ds * inv_ds * (3.0 * cts * cts - 1.0);

  return Tide{1.2 * (gm + gs), gs, gm};
}

}  // namespace
}  // namespace zarnu::igrf

extern "C" ZARNU_API void ZARNU_CALL ETIDE(const int32_t* IYEAR, const int32_t* IMONTH, const int32_t* IDAY,
                                           const int32_t* IHOUR, const double* MINUTE, const double* TZ,
                                           const double* WLONG, const double* LAT, const double* HEIGHT,
                                           double* GTOTAL, double* GSOLAR, double* GLUNAR) noexcept {
  const int32_t month = *IMONTH;
  if (month < 1 || month > 12) {
    // No day number for such a month: no result.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    *GTOTAL = nan;
    *GSOLAR = nan;
    *GLUNAR = nan;
    return;
  }
  const zarnu::igrf::TideTime tt = zarnu::igrf::tide_time(*IYEAR, month, *IDAY, *IHOUR, *MINUTE, *TZ);
  const zarnu::igrf::Tide g = zarnu::igrf::longman(tt, *WLONG, *LAT, *HEIGHT);
  *GLUNAR = g.lunar;
  *GSOLAR = g.solar;
  *GTOTAL = g.total;
}
