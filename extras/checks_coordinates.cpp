// Map coordinates: the parameters a projection or a datum shift may take, and the points
// through LL2EN, EN2LL and CONVERT_DATUM with the checks of their results.
#include "checks_coordinates.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Metres per degree of arc, for the size of a round trip's miss in degrees.
constexpr double kMetresPerDegree = 111320.0;

std::string first_of(std::initializer_list<std::string> problems) {
  for (const std::string& p : problems) {
    if (!p.empty()) return p;
  }
  return {};
}

bool conic_block(const double* pb) { return is_conic(static_cast<long long>(pb[0])); }

// Where the transverse Mercator round trip is sure to close, the forward skips it (the
// inverse's foot-point iteration costs twice the forward): within kSureDegrees of the
// zone's central meridian it misses by less than 0.4 mm at every latitude LL2EN takes,
// 2500 times within kRoundTripMetres (measured over every built-in ellipsoid, scale
// factors 0.1 .. 10, latitudes of origin and false origins over their whole ranges; the
// miss grows with the distance, to about 0.2 m at 12 degrees). Blocks outside that
// measured set (a hand-made ellipsoid or scale) always get the round trip.
// checks_coordinates_test keeps the shortcut's verdicts equal to the round trip's.
constexpr double kSureDegrees = 6.0;

inline bool round_trip_sure(const double* pb, double lon, std::int32_t zone) {
  const double cm = pb[4] + (zone - 1) * pb[5], a = pb[7], e2 = pb[10], k0 = pb[13];
  return std::fabs(lon - cm) <= kSureDegrees && a >= 6.37e6 && a <= 6.39e6 && e2 >= 0.006 && e2 <= 0.007 &&
         k0 >= 0.1 && k0 <= 10.0 && std::fabs(pb[14]) <= kFalseOriginM.hi && std::fabs(pb[15]) <= kFalseOriginM.hi;
}

}  // namespace

std::string projection_problem(const ProjectionParams& p, const ProjectionNames& n) {
  std::string problem = first_of({
      range_problem(p.ellipsoid, n.ellipsoid, kFirstEllipsoid, kLastEllipsoid),
      range_problem(p.type, n.type, -kTypeLimit, kTypeLimit),
      range_problem(p.cm, n.cm, kCentralMeridianDeg),
      range_problem(p.lat0, n.lat0, kLatitudeOfOriginDeg),
      range_problem(p.sp1, n.sp1, kStandardParallelDeg),
      range_problem(p.sp2, n.sp2, kStandardParallelDeg),
      range_problem(p.fe, n.fe, kFalseOriginM),
      range_problem(p.fn, n.fn, kFalseOriginM),
      range_problem(p.k0, n.k0, kScaleFactor),
      range_problem(p.zw, n.zw, kZoneWidthDeg),
  });
  if (!problem.empty()) return problem;
  if (p.type == 0) return std::string(n.type) + ": 0 stands for no projection";
  if (is_conic(p.type) && p.sp1 == -p.sp2) {
    return std::string(n.sp1) + ", " + std::string(n.sp2) +
           ": standard parallels symmetric about the equator give no cone";
  }
  if (!is_conic(p.type) && p.zw == 0.0 && p.type <= 2) {
    return std::string(n.zw) + ": types 1 and 2 need a positive zone width";
  }
  return {};
}

std::string block_problem(const double* pb, const ProjectionNames& n) {
  for (int i = 0; i < 20; ++i) {
    if (!std::isfinite(pb[i])) {
      return "these projection parameters give no usable projection (" + std::string(n.sp1) + ", " +
             std::string(n.sp2) + ", " + std::string(n.lat0) + ")";
    }
  }
  if (conic_block(pb) && pb[17] == 0.0) {
    return std::string(n.sp1) + ", " + std::string(n.sp2) + ": these standard parallels give no cone";
  }
  return {};
}

ForwardPoint project_forward(const double* pb, double lon, double lat, std::int32_t zone) noexcept {
  const auto reject = [zone](std::int32_t status) { return ForwardPoint{kNaN, kNaN, zone, status}; };
  double east = kNaN, north = kNaN;
  std::int32_t z = zone, ierr = ZARNU_LL2EN_DONE;
  LL2EN(&lon, &lat, &z, &east, &north, pb, &ierr);
  if (ierr != ZARNU_LL2EN_DONE) return reject(ierr);
  if (!all_finite({east, north})) return reject(status_of(Check::not_finite));
  if (!conic_block(pb) && !round_trip_sure(pb, lon, z)) {
    double back_lon = kNaN, back_lat = kNaN;
    std::int32_t back_zone = z, back_err = ZARNU_EN2LL_DONE;
    EN2LL(&east, &north, &back_zone, &back_lon, &back_lat, pb, &back_err);
    const double miss =
        kMetresPerDegree * std::hypot((back_lon - lon) * std::cos(lat * (std::numbers::pi / 180.0)), back_lat - lat);
    if (back_err != ZARNU_EN2LL_DONE || !(miss <= kRoundTripMetres)) return reject(status_of(Check::out_of_reach));
  }
  return {east, north, z, ZARNU_LL2EN_DONE};
}

InversePoint project_inverse(const double* pb, double east, double north, std::int32_t zone) noexcept {
  const auto reject = [](std::int32_t status) { return InversePoint{kNaN, kNaN, status}; };
  double lon = kNaN, lat = kNaN;
  std::int32_t ierr = ZARNU_EN2LL_DONE;
  EN2LL(&east, &north, &zone, &lon, &lat, pb, &ierr);
  if (ierr != ZARNU_EN2LL_DONE) return reject(ierr);
  if (!all_finite({lon, lat})) return reject(status_of(Check::not_finite));
  if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return reject(status_of(Check::out_of_range));
  // Within a degree of the poles the forward projection takes no point back (it rejects
  // latitudes beyond 89).
  if (!conic_block(pb) && std::fabs(lat) <= 89.0) {
    double e = kNaN, n = kNaN;
    std::int32_t back_zone = zone, back_err = ZARNU_LL2EN_DONE;
    LL2EN(&lon, &lat, &back_zone, &e, &n, pb, &back_err);
    if (back_err != ZARNU_LL2EN_DONE || !(std::hypot(e - east, n - north) <= kRoundTripMetres)) {
      return reject(status_of(Check::out_of_reach));
    }
  }
  return {lon, lat, ZARNU_EN2LL_DONE};
}

const char* forward_rejection(double lon, double lat) noexcept {
  if (!(std::fabs(lat) <= 89.0)) return "latitude beyond +-89 degrees";
  if (!(std::fabs(lon) <= 180.0)) return "longitude beyond +-180 degrees";
  return "the longitude falls in no zone from 0 to 60 (see the central meridian and the zone width)";
}

std::string datum_problem(const DatumParams& p, const DatumNames& n) {
  return first_of({
      range_problem(p.dx, n.dx, kDatumShiftM),
      range_problem(p.dy, n.dy, kDatumShiftM),
      range_problem(p.dz, n.dz, kDatumShiftM),
      range_problem(p.rx, n.rx, kDatumRotationArcsec),
      range_problem(p.ry, n.ry, kDatumRotationArcsec),
      range_problem(p.rz, n.rz, kDatumRotationArcsec),
      range_problem(p.ppm, n.ppm, kDatumScalePpm),
  });
}

std::string datum_point_problem(double lon, double lat, double h, std::string_view lon_name, std::string_view lat_name,
                                std::string_view h_name) {
  return first_of({
      range_problem(lon, lon_name, kDatumLongitudeDeg),
      range_problem(lat, lat_name, kDatumLatitudeDeg),
      range_problem(h, h_name, kDatumHeightM),
  });
}

DatumPoint convert_datum_point(std::int32_t direction, double lon, double lat, double h, const double* pb1,
                               const double* pb2, double* dp) noexcept {
  // The side that is read holds the point; the other side receives the result.
  double lon1 = lon, lat1 = lat, h1 = h, lon2 = lon, lat2 = lat, h2 = h;
  CONVERT_DATUM(&direction, &lon1, &lat1, &h1, pb1, &lon2, &lat2, &h2, pb2, dp);
  const bool reverse = direction < 0;
  const DatumPoint r{reverse ? lon1 : lon2, reverse ? lat1 : lat2, reverse ? h1 : h2, kAccepted};
  if (!all_finite({r.lon, r.lat, r.h})) return {kNaN, kNaN, kNaN, status_of(Check::not_finite)};
  if (std::fabs(r.lat) > 90.0) return {kNaN, kNaN, kNaN, status_of(Check::out_of_range)};
  return r;
}

}  // namespace zarnu::extras
