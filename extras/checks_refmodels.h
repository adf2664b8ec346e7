// The faces' checks of the reference models (extras/checks.h says how checks work): the
// places and times of the earth tide, the radii and height of the spherical cap, and the
// positions the geomagnetic models are taken at (extras/geomag_elements.h applies those
// to its points).
#ifndef ZARNU_EXTRAS_CHECKS_REFMODELS_H
#define ZARNU_EXTRAS_CHECKS_REFMODELS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "dates.h"
#include "igrf14.h"

namespace zarnu::extras {

// --- Earth tide (ETIDE) ----------------------------------------------------------------------

// Places the tide formulas are meant for: heights from 20 km below sea level to 100 km up.
inline constexpr Interval kTideLongitudeDeg = closed(-360.0, 360.0);
inline constexpr Interval kTideLatitudeDeg = closed(-90.0, 90.0);
inline constexpr Interval kTideHeightM = closed(-20000.0, 100000.0);
// The routine's leap years are the years divisible by 4, right from 1901 to 2099.
inline constexpr long long kTideFirstYear = 1901, kTideLastYear = 2099;
// A clock's offset from UTC, hours.
inline constexpr Interval kUtcOffsetH = closed(-14.0, 14.0);

// The first problem with a place, or "".
std::string tide_place_problem(double lon, double lat, double height_m, std::string_view lon_name,
                               std::string_view lat_name, std::string_view height_name);
// "what: dates from 1901 to 2099 are supported", or "".
std::string tide_year_problem(long long year, std::string_view what);
// The same for an instant (a universal time, or a clock time), and "what: ... is not a
// time" for one whose seconds are not in a day (NaN: NaT or NaN where a face read none).
std::string tide_time_problem(const DayTime& t, std::string_view what);
// True when tide_time_problem has nothing to say.
bool tide_time_supported(const DayTime& t) noexcept;

// --- Spherical cap (GSCAP) ------------------------------------------------------------------

// Station heights the correction is meant for, km: a height in metres given for one in
// kilometres falls outside.
inline constexpr Interval kCapHeightKm = closed(-20.0, 100.0);
// GSCAP puts its defaults in place of radii outside these; the faces refuse them instead,
// so that the value used is the value given. The cap radius lies below a quarter of the
// circumference of the earth radius used, computed as the routine computes it (with its
// 2 pi, 6.28318530717958), and, for a negative height, below a quarter of the
// circumference of the sphere through the station: beyond that the cap's angular radius
// seen from the station passes a quarter turn and the closed form gives NaN or nonsense
// (a height of -R or less has no such sphere and is refused with it).
inline constexpr Interval kCapEarthRadiusKm = between(0.001, 1000000.0);
inline constexpr double kCapMinRadiusKm = 0.001;
inline constexpr double kCapTwoPi = 6.28318530717958;

// A quarter of the circumference of a sphere of radius r, km, as GSCAP computes its
// limit.
double cap_radius_limit_km(double earth_radius_km) noexcept;

// The first problem with the height and the two radii, or "".
std::string cap_problem(double height_km, double earth_radius_km, double cap_radius_km, std::string_view height_name,
                        std::string_view earth_radius_name, std::string_view cap_radius_name);

// --- Geomagnetic field positions -----------------------------------------------------------

// Heights above the ellipsoid the faces take for either model: from 20 km below it (deeper
// than any trench or borehole) to 630000 km; distances from the centre above the core
// (3485 km) and at most 637120 km (100 Earth radii). IGRF-14 checks these itself
// (extras/igrf14.h); for IGRF-10, whose routine takes any height, the faces check them.
inline constexpr double kGeomagMinHeightM = kIgrf14MinHeightM;
inline constexpr double kGeomagMaxHeightM = 630000.0e3;
inline constexpr double kGeomagCoreRadiusM = kIgrf14CoreRadiusKm * 1e3;
inline constexpr double kGeomagMaxRadiusM = kIgrf14MaxRadiusKm * 1e3;

// The Check status of a position for IGRF-10 (pass, height_out_of_range or
// radius_out_of_range): height_m is the height above the spheroid, or with `geocentric`
// the distance from the centre (at most kGeomagMaxRadiusM; the routine itself refuses
// the core).
Check igrf10_position(double height_m, bool geocentric) noexcept;

}  // namespace zarnu::extras

#endif
