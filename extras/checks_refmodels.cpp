// Reference models: the tide's places and years, the spherical cap's height and radii, and
// the positions IGRF-10 is taken at.
#include "checks_refmodels.h"

#include <cmath>

namespace zarnu::extras {

std::string tide_place_problem(double lon, double lat, double height_m, std::string_view lon_name,
                               std::string_view lat_name, std::string_view height_name) {
  // All three texts are made before the loop picks the first that is not empty, so longitude is
  // reported ahead of latitude and height.
  for (std::string p : {range_problem(lon, lon_name, kTideLongitudeDeg), range_problem(lat, lat_name, kTideLatitudeDeg),
                        range_problem(height_m, height_name, kTideHeightM)}) {
    if (!p.empty()) return p;
  }
  return {};
}

std::string tide_year_problem(long long year, std::string_view what) {
  if (year >= kTideFirstYear && year <= kTideLastYear) return {};
  return std::string(what) + ": dates from " + std::to_string(kTideFirstYear) + " to " + std::to_string(kTideLastYear) +
         " are supported";
}

bool tide_time_supported(const DayTime& t) noexcept {
  const long long year = civil_from_days(t.day).year;
  // NaN seconds fail both comparisons, and the end of the day is excluded, since that instant is
  // second 0 of the next day.
  return t.seconds >= 0.0 && t.seconds < kSecondsPerDay && year >= kTideFirstYear && year <= kTideLastYear;
}

std::string tide_time_problem(const DayTime& t, std::string_view what) {
  if (tide_time_supported(t)) return {};
  // The seconds are judged before the year, so a value that is no time at all is not reported as a
  // date out of range.
  if (!(t.seconds >= 0.0 && t.seconds < kSecondsPerDay)) return std::string(what) + ": NaT or NaN is not a time";
  return tide_year_problem(civil_from_days(t.day).year, what);
}

// For a radius of 6371 km the limit is about 10007.5 km.
double cap_radius_limit_km(double earth_radius_km) noexcept { return kCapTwoPi * earth_radius_km / 4.0; }

std::string cap_problem(double height_km, double earth_radius_km, double cap_radius_km, std::string_view height_name,
                        std::string_view earth_radius_name, std::string_view cap_radius_name) {
  std::string p = range_problem(height_km, height_name, kCapHeightKm);
  if (p.empty()) p = range_problem(earth_radius_km, earth_radius_name, kCapEarthRadiusKm);
  // This must precede the cap radius test, whose limit is computed from this sum for a negative
  // height: a radius of 10 km with a height of -15 km would give a negative limit.
  if (p.empty() && !(earth_radius_km + height_km > 0.0)) {
    p = std::string(height_name) + ": " + number_text(height_km) + " km lies at or below the centre of a sphere of " +
        number_text(earth_radius_km) + " km";
  }
  if (p.empty()) {
    const bool below = height_km < 0.0;
    // Below the surface the smaller sphere sets the limit: at -20 km under a radius of 6371 km it
    // is 6351 km, which lowers the limit from about 10007.5 to 9976.1 km.
    const double sphere = below ? earth_radius_km + height_km : earth_radius_km;
    p = range_problem(cap_radius_km, cap_radius_name, between(kCapMinRadiusKm, cap_radius_limit_km(sphere)));
    // The reason for the limit is added only to a finite radius, as it would not explain a NaN or
    // infinite one.
    if (!p.empty() && std::isfinite(cap_radius_km))
      p += below ? ", below a quarter of the circumference of the sphere through the station"
                 : ", below a quarter of the circumference";
  }
  return p;
}

// Both branches ask whether the value is inside, so NaN fails the comparison and gets the
// out-of-range status.
Check igrf10_position(double height_m, bool geocentric) noexcept {
  if (geocentric) return height_m <= kGeomagMaxRadiusM ? Check::pass : Check::radius_out_of_range;
  return height_m >= kGeomagMinHeightM && height_m <= kGeomagMaxHeightM ? Check::pass : Check::height_out_of_range;
}

}  // namespace zarnu::extras
