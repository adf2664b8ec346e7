// The faces' checks of map coordinates (extras/checks.h says how checks work): the
// projection and datum parameters a call may take, and the points of LL2EN, EN2LL and
// CONVERT_DATUM with the checks of their results.
//
// The transverse Mercator series hold near the zone's central meridian only: some 15
// degrees away, forward and inverse no longer agree to a metre. So a transverse Mercator
// result must map back onto its point within kRoundTripMetres (the forward through
// EN2LL, the inverse through LL2EN), or the point is out of reach. (Within 6 degrees of
// the central meridian, where the forward's round trip is sure to close, it is not
// computed: see checks_coordinates.cpp.) A result that is not
// finite, or a longitude and latitude beyond +-180 and +-90, is rejected too. (The conic
// inverses stop their latitude iteration at 1e-4 radians, so they get the range check
// only.)
#ifndef ZARNU_EXTRAS_CHECKS_COORDINATES_H
#define ZARNU_EXTRAS_CHECKS_COORDINATES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"

namespace zarnu::extras {

// --- Projection parameters (the arguments of CRDPRM) ---------------------------------------

inline constexpr long long kFirstEllipsoid = 1, kLastEllipsoid = 22;
inline constexpr long long kTypeLimit = 99;  // projection types -99 .. 99
inline constexpr Interval kCentralMeridianDeg = closed(-360.0, 360.0);
inline constexpr Interval kLatitudeOfOriginDeg = closed(-89.0, 89.0);
inline constexpr Interval kStandardParallelDeg = closed(-89.0, 89.0);
inline constexpr Interval kFalseOriginM = closed(-1.0e8, 1.0e8);
inline constexpr Interval kScaleFactor = above(0.0, 10.0);
inline constexpr Interval kZoneWidthDeg = closed(0.0, 360.0);

// The three conics of CRDPRM (types 3, 4, 5); every other type is a transverse Mercator.
constexpr bool is_conic(long long type) noexcept { return type == 3 || type == 4 || type == 5; }

struct ProjectionParams {
  long long ellipsoid, type;
  double cm, lat0, sp1, sp2, fe, fn, k0, zw;
};
// The arguments' names as the face calls them ("--cm" in the tool, "central_meridian"
// in Python).
struct ProjectionNames {
  std::string_view ellipsoid, type, cm, lat0, sp1, sp2, fe, fn, k0, zw;
};

// The first problem with the parameters, before CRDPRM sees them, or "".
std::string projection_problem(const ProjectionParams& p, const ProjectionNames& names);
// The problem with the block CRDPRM made of accepted parameters (constants that are not
// finite, a cone constant of 0), or "".
std::string block_problem(const double* pb, const ProjectionNames& names);

// --- Projected points ---------------------------------------------------------------------

inline constexpr double kRoundTripMetres = 1.0;

// A point through LL2EN with the checks: status 0 and the result, or a status (LL2EN's
// or a Check) with east and north NaN and the zone as given.
struct ForwardPoint {
  double east, north;
  std::int32_t zone;
  std::int32_t status;  // words: status_text("LL2EN", status)
};
ForwardPoint project_forward(const double* pb, double lon, double lat, std::int32_t zone) noexcept;

// A point through EN2LL with the checks: status 0 and the result, or a status (EN2LL's
// or a Check) with lon and lat NaN.
struct InversePoint {
  double lon, lat;
  std::int32_t status;  // words: status_text("EN2LL", status)
};
InversePoint project_inverse(const double* pb, double east, double north, std::int32_t zone) noexcept;

// Which of LL2EN's checks, in their order, rejects a point (for the words of a rejected
// forward): "latitude beyond +-89 degrees", "longitude beyond +-180 degrees", or the
// longitude falls in no zone.
const char* forward_rejection(double lon, double lat) noexcept;

// --- Datum shifts -------------------------------------------------------------------------

inline constexpr Interval kDatumShiftM = closed(-1.0e6, 1.0e6);
inline constexpr Interval kDatumRotationArcsec = closed(-1.0e5, 1.0e5);
inline constexpr Interval kDatumScalePpm = closed(-1.0e5, 1.0e5);
inline constexpr Interval kDatumLongitudeDeg = closed(-360.0, 360.0);
inline constexpr Interval kDatumLatitudeDeg = closed(-90.0, 90.0);
inline constexpr Interval kDatumHeightM = closed(-1.0e8, 1.0e8);

struct DatumParams {
  double dx, dy, dz, rx, ry, rz, ppm;
};
struct DatumNames {
  std::string_view dx, dy, dz, rx, ry, rz, ppm;
};
// The first problem with the seven parameters, or "".
std::string datum_problem(const DatumParams& p, const DatumNames& names);

// The first problem with a point to convert (a rejected call), or "". The names are the
// face's, e.g. "point 3: longitude" or "lon".
std::string datum_point_problem(double lon, double lat, double h, std::string_view lon_name, std::string_view lat_name,
                                std::string_view h_name);

// A point through CONVERT_DATUM (direction >= 0: datum 1 to 2; < 0: 2 to 1) with the
// checks of its result: status 0, or a Check status with lon, lat and h NaN. dp is the
// datum block, which CONVERT_DATUM may complete in place.
struct DatumPoint {
  double lon, lat, h;
  std::int32_t status;  // words: status_text("CHECK", status)
};
DatumPoint convert_datum_point(std::int32_t direction, double lon, double lat, double h, const double* pb1,
                               const double* pb2, double* dp) noexcept;

}  // namespace zarnu::extras

#endif
