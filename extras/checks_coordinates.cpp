// Map coordinates: the parameters a projection or a datum shift may take, the zone
// argument, and the points through LL2EN, EN2LL and CONVERT_DATUM with the checks of
// their results.
#include "checks_coordinates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "refine_conic.h"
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

// The block's projection type, rounded as LL2EN rounds it (0 for a value no type has).
long long type_of(const double* pb) noexcept { return std::fabs(pb[0]) < 1.0e9 ? std::llround(pb[0]) : 0; }


// A single transverse Mercator: zone width 0 with a type that does not need zones.
bool single_tm(const double* pb) { return !conic_block(pb) && type_of(pb) >= 6 && pb[5] == 0.0; }

// Where the transverse Mercator round trip is sure to close, the forward skips it (the
// inverse's foot-point iteration costs twice the forward): within kSureDegrees of the
// zone's central meridian it misses by less than 0.4 mm at every latitude LL2EN takes,
// 2500 times within kRoundTripMetres (measured over every built-in ellipsoid, scale
// factors 0.1 .. 10, latitudes of origin and false origins over their whole ranges; the
// miss grows with the distance, to about 0.2 m at 12 degrees). Blocks outside that
// measured set (a hand-made ellipsoid or scale) always get the round trip.
// checks_coordinates_test keeps the shortcut's verdicts equal to the round trip's.
constexpr double kSureDegrees = 6.0;

bool sure_block(const double* pb) {
  const double a = pb[7], e2 = pb[10], k0 = pb[13];
  return a >= 6.37e6 && a <= 6.39e6 && e2 >= 0.006 && e2 <= 0.007 && k0 >= 0.1 && k0 <= 10.0 &&
         std::fabs(pb[14]) <= kFalseOriginM.hi && std::fabs(pb[15]) <= kFalseOriginM.hi;
}

// A value in single precision, or NaN where it has none (beyond the float range).
bool fits_float(double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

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

bool conic_block(const double* pb) noexcept { return is_conic(type_of(pb)); }

std::string zone_problem(double zone, const double* pb, std::string_view what) {
  if (zone_ok(zone, conic_block(pb))) return {};
  if (!std::isfinite(zone)) return std::string(what) + ": '" + number_text(zone) + "' is not a finite number";
  if (zone != std::trunc(zone)) return std::string(what) + ": " + number_text(zone) + " is not a whole number";
  const long long lo = conic_block(pb) ? 0 : kFirstZone;
  return std::string(what) + ": " + number_text(zone) + " is out of range; it must lie in " + std::to_string(lo) +
         " to " + std::to_string(kLastZone);
}

std::int32_t default_zone(const double* pb) noexcept { return single_tm(pb) ? 1 : kChooseZone; }

std::string zone_needed_problem(const double* pb, std::string_view what) {
  if (conic_block(pb) || single_tm(pb)) return {};
  return std::string(what) + ": the inverse projection needs the zone (1 to 60)";
}

CheckedProjection::CheckedProjection(const double* pb) noexcept
    : edge_(pb[5] > 0.0 ? 58.0 * pb[5] : std::numeric_limits<double>::infinity()),
      conic_(conic_block(pb)),
      sure_block_(sure_block(pb)) {
  std::copy_n(pb, 20, pb_);
}

// The per-point path of every forward, inlined into the loops over points (LL2EN writes
// into the caller's outputs); the conics and the round trip are out of line. Returns the
// status; a rejected point gets NaN and the zone as given.
[[gnu::always_inline]] inline std::int32_t CheckedProjection::forward_into(const double& lon, const double& lat,
                                                                            std::int32_t zone, double& east,
                                                                            double& north,
                                                                            std::int32_t& zone_out) const noexcept {
  std::int32_t status = ZARNU_LL2EN_DONE, z = zone;
  if (conic_) {
    const ForwardPoint p = forward_conic(lon, lat, zone);
    east = p.east;
    north = p.north;
    zone_out = zone;
    return p.status;
  }
  // The zone LL2EN is to use: as given, except that a longitude on the eastern edge of
  // zone 60, for which LL2EN's choice trunc((lon - CM1) / ZW + 1.5) is 61 (UTM: longitude
  // 180), goes into zone 60, the last zone west of it. Short of edge_ that choice is 59 at
  // most.
  if (z <= 0 && lon - pb_[4] >= edge_ && (lon - pb_[4]) / pb_[5] + 1.5 == static_cast<double>(kLastZone + 1)) {
    z = static_cast<std::int32_t>(kLastZone);
  }
  LL2EN(&lon, &lat, &z, &east, &north, pb_, &status);
  // LL2EN rejects a result that is not finite itself. Where the round trip is sure to
  // close, it is not computed (see kSureDegrees).
  if (status == ZARNU_LL2EN_DONE && !(sure_block_ && std::fabs(lon - (pb_[4] + (z - 1) * pb_[5])) <= kSureDegrees) &&
      !round_trip_closes(lon, lat, z, east, north)) {
    status = status_of(Check::out_of_reach);
  }
  if (status != ZARNU_LL2EN_DONE) {
    east = north = kNaN;
    z = zone;
  }
  zone_out = z;
  return status;
}

[[gnu::noinline]] ForwardPoint CheckedProjection::forward_conic(double lon, double lat,
                                                                 std::int32_t zone) const noexcept {
  double east = kNaN, north = kNaN;
  const std::int32_t ierr = conic_forward(pb_, lon, lat, east, north);
  if (ierr != ZARNU_LL2EN_DONE) return {kNaN, kNaN, zone, ierr};
  if (!all_finite({east, north})) return {kNaN, kNaN, zone, status_of(Check::not_finite)};
  return {east, north, zone, ZARNU_LL2EN_DONE};
}

// The transverse Mercator forward's result maps back onto its point within
// kRoundTripMetres.
[[gnu::noinline]] bool CheckedProjection::round_trip_closes(double lon, double lat, std::int32_t zone, double east,
                                                            double north) const noexcept {
  double back_lon = kNaN, back_lat = kNaN;
  std::int32_t back_err = ZARNU_EN2LL_DONE;
  EN2LL(&east, &north, &zone, &back_lon, &back_lat, pb_, &back_err);
  const double miss =
      kMetresPerDegree * std::hypot((back_lon - lon) * std::cos(lat * (std::numbers::pi / 180.0)), back_lat - lat);
  return back_err == ZARNU_EN2LL_DONE && miss <= kRoundTripMetres;
}

ForwardPoint CheckedProjection::forward(double lon, double lat, std::int32_t zone) const noexcept {
  ForwardPoint p{kNaN, kNaN, zone, ZARNU_LL2EN_DONE};
  p.status = forward_into(lon, lat, zone, p.east, p.north, p.zone);
  return p;
}

InversePoint CheckedProjection::inverse(double east, double north, std::int32_t zone) const noexcept {
  const auto reject = [](std::int32_t status) { return InversePoint{kNaN, kNaN, status}; };
  double lon = kNaN, lat = kNaN;
  std::int32_t ierr = ZARNU_EN2LL_DONE;
  EN2LL(&east, &north, &zone, &lon, &lat, pb_, &ierr);
  if (ierr != ZARNU_EN2LL_DONE) return reject(ierr);
  if (!all_finite({lon, lat})) return reject(status_of(Check::not_finite));
  if (conic_) lon = std::remainder(lon, 360.0);
  if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return reject(status_of(Check::out_of_range));
  // Within a degree of the poles the forward projection takes no point back (it rejects
  // latitudes beyond 89).
  if (std::fabs(lat) > 89.0) return {lon, lat, ZARNU_EN2LL_DONE};
  if (conic_) {
    const RefinedPoint r = refine_conic_inverse(pb_, east, north, lon, lat);
    if (!(r.miss <= kRoundTripMetres)) return reject(status_of(Check::out_of_reach));
    return {r.lon, r.lat, ZARNU_EN2LL_DONE};
  }
  double e = kNaN, n = kNaN;
  std::int32_t back_zone = zone, back_err = ZARNU_LL2EN_DONE;
  LL2EN(&lon, &lat, &back_zone, &e, &n, pb_, &back_err);
  if (back_err != ZARNU_LL2EN_DONE || !(std::hypot(e - east, n - north) <= kRoundTripMetres)) {
    return reject(status_of(Check::out_of_reach));
  }
  return {lon, lat, ZARNU_EN2LL_DONE};
}

void CheckedProjection::forward(std::size_t n, const double* lon, const double* lat, const std::int32_t* zone,
                                std::size_t zone_step, double* east, double* north, std::int32_t* zone_out,
                                std::int32_t* status) const noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    status[i] = forward_into(lon[i], lat[i], zone[i * zone_step], east[i], north[i], zone_out[i]);
  }
}

void CheckedProjection::inverse(std::size_t n, const double* east, const double* north, const std::int32_t* zone,
                                std::size_t zone_step, double* lon, double* lat, std::int32_t* status) const noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    const InversePoint p = inverse(east[i], north[i], zone[i * zone_step]);
    lon[i] = p.lon;
    lat[i] = p.lat;
    status[i] = p.status;
  }
}

namespace {

// A converted vertex back into the line's floats, or NaN with a status when it has none
// there; returns the status.
std::int32_t store_vertex(double a, double b, std::int32_t st, float& x, float& y) {
  if (st == kAccepted && !(fits_float(a) && fits_float(b))) st = status_of(Check::not_finite);
  const bool ok = st == kAccepted;
  x = ok ? static_cast<float>(a) : std::numeric_limits<float>::quiet_NaN();
  y = ok ? static_cast<float>(b) : std::numeric_limits<float>::quiet_NaN();
  return st;
}

}  // namespace

std::int32_t CheckedProjection::forward_line(std::size_t n, float* x, float* y, std::int32_t zone,
                                             std::int32_t* status) const noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    const ForwardPoint p = forward(x[i], y[i], zone);
    const std::int32_t st = store_vertex(p.east, p.north, p.status, x[i], y[i]);
    if (st == kAccepted && !conic_) zone = p.zone;
    if (status) status[i] = st;
  }
  return zone;
}

void CheckedProjection::inverse_line(std::size_t n, float* x, float* y, std::int32_t zone,
                                     std::int32_t* status) const noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    const InversePoint p = inverse(x[i], y[i], zone);
    const std::int32_t st = store_vertex(p.lon, p.lat, p.status, x[i], y[i]);
    if (status) status[i] = st;
  }
}

std::string clip_vertices_problem(const CheckedProjection& proj, std::size_t n, const float* x, const float* y,
                                  std::int32_t zone) {
  for (std::size_t i = 0; i < n; ++i) {
    const InversePoint p = proj.inverse(x[i], y[i], zone);
    if (p.status != kAccepted) {
      return "vertex " + std::to_string(i + 1) + " (" + number_text(x[i]) + ", " + number_text(y[i]) +
             ") has no longitude and latitude to clip by: " + status_text("EN2LL", p.status);
    }
  }
  return {};
}

ForwardPoint project_forward(const double* pb, double lon, double lat, std::int32_t zone) noexcept {
  return CheckedProjection(pb).forward(lon, lat, zone);
}

InversePoint project_inverse(const double* pb, double east, double north, std::int32_t zone) noexcept {
  return CheckedProjection(pb).inverse(east, north, zone);
}

const char* forward_rejection(double lon, double lat) noexcept {
  if (!(std::fabs(lat) <= 89.0)) return "latitude beyond +-89 degrees";
  if (!(std::fabs(lon) <= 180.0)) return "longitude beyond +-180 degrees";
  return "the longitude falls in no zone from 0 to 60 (see the central meridian and the zone width)";
}

std::string grid_problem(double v1, double v2, double scale, double interval, const GridNames& n) {
  return first_of({
      range_problem(v1, n.v1, kGridEnd),
      range_problem(v2, n.v2, kGridEnd),
      range_problem(scale, n.scale, kGridScale),
      range_problem(interval, n.interval, kGridInterval),
  });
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
