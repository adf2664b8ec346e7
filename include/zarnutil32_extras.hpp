/// @file zarnutil32_extras.hpp
/// @brief The C++ face of the library's extras (the installed C++ library
/// Zarnutil32::extras), in the manner of zarnutil32.hpp: the checks, the fits, the spline
/// calculus and the dates of the tool and the Python package, the geomagnetic elements of
/// either model, the IGRF-14 field, SEG-Y files at any size and as every tool writes them,
/// and the stroke font's strokes.
///
/// The extras are what the tool, the Python package and this face share beyond the
/// exported routines, so that the same input gets the same verdict from each: the checked
/// calls (zarnu::checked: projections and datum shifts, the earth tide and the spherical
/// cap, fits judged as the other faces judge them, splines with their derivatives and
/// integrals, the channel routines and plot-vector records), dates read as the other faces
/// read them (zarnu::Date), the geomagnetic elements with their components (zarnu::geomag),
/// the current reference field IGRF-14 (evaluated with the library's IGRF_GEO), SEG-Y files
/// laid out from their own headers and read at any position with 64-bit offsets
/// (zarnu::SegyFile) and the font decoded from FONTDEF. This header needs the extras
/// library beside the shared library: with CMake, `target_link_libraries(app PRIVATE
/// Zarnutil32::extras)`, which brings Zarnutil32::zarnutil32 with it.
///
/// The verdicts, the same as the tool's and Python's on the same input:
///
/// - A rejected call (an argument that no call may take: out of its range, not finite, in
///   units that cannot be right; the tool exits with status 2, Python raises ValueError)
///   throws std::invalid_argument whose what() is the check's words, naming the argument
///   as this face calls it ("lat: 95 is out of range; it must lie in [-90, 90]").
/// - A rejected point (the routine's own status, or a check of its result: the Check
///   values of zarnutil32/status_text.h, which stand beside the routines' own) comes back
///   NaN with its status in a batch's status span. A call of one point whose result has a
///   status throws zarnu::Error with that status instead (the function's routine, the
///   status and its words), as in zarnutil32.hpp. A value without a status (a spline's,
///   the cap's) is NaN.
/// - A call that a routine rejects as a whole throws zarnu::Error, as in zarnutil32.hpp.
#ifndef ZARNUTIL32_EXTRAS_HPP
#define ZARNUTIL32_EXTRAS_HPP

#include <algorithm>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarnutil32.hpp"
#include "zarnutil32/body_model.h"
#include "zarnutil32/checks.h"
#include "zarnutil32/checks_binary.h"
#include "zarnutil32/checks_coordinates.h"
#include "zarnutil32/checks_fitting.h"
#include "zarnutil32/checks_potential.h"
#include "zarnutil32/checks_refmodels.h"
#include "zarnutil32/checks_splines.h"
#include "zarnutil32/checks_timeseries.h"
#include "zarnutil32/dates.h"
#include "zarnutil32/earth_tide.h"
#include "zarnutil32/ellipsoids.h"
#include "zarnutil32/fit_run.h"
#include "zarnutil32/fit_verdict.h"
#include "zarnutil32/font_strokes.h"
#include "zarnutil32/geomag_elements.h"
#include "zarnutil32/igrf14.h"
#include "zarnutil32/segy_headers.h"
#include "zarnutil32/segy_layout.h"
#include "zarnutil32/segy_reader.h"
#include "zarnutil32/spline_calculus.h"
#include "zarnutil32/status_text.h"

namespace zarnu {

/// @cond DETAIL
namespace detail {
// A rejected call: the check's words as std::invalid_argument, nothing when they are empty.
inline void require(const std::string& problem) {
  if (!problem.empty()) throw std::invalid_argument(problem);
}
}  // namespace detail
/// @endcond

// ===================================================================================
// Dates
// ===================================================================================

/// @brief A date or an instant as the tool and Python read one (the extras' dates): a
/// decimal year (2024.5, the year plus the elapsed fraction of it), ISO 8601 text
/// ("2024-03-20", "2024-03-20T01:00", "2024-03-20T01:00:30.5Z", or "today": 0 h UTC of
/// today's date) or a std::chrono time point, in universal time.
///
/// A Date holds what it was given; each function that takes one reads it and names it
/// in its words as the other faces do ("time: '2024-02-30T00:00' is not a calendar date").
/// Text is read as `zarnu` reads its DATE arguments: a number in text is a decimal year.
class Date {
 public:
  /// @brief A decimal year; any double (the function judges its range, NaN included).
  Date(double decimal_year) noexcept : kind_(Kind::year), year_(decimal_year) {}
  /// @brief ISO 8601 text, "today", or a decimal year as text.
  Date(std::string_view text) : kind_(Kind::text), text_(text) {}
  /// @brief ISO 8601 text (a NUL-terminated string).
  Date(const char* text) : Date(std::string_view(text)) {}
  /// @brief ISO 8601 text.
  Date(const std::string& text) : Date(std::string_view(text)) {}
  /// @brief An instant in universal time, to the precision of its duration.
  template <typename Duration>
  Date(std::chrono::sys_time<Duration> utc) : kind_(Kind::instant) {
    const auto day = std::chrono::floor<std::chrono::days>(utc);
    time_.day = static_cast<long long>(day.time_since_epoch().count());
    time_.seconds = std::chrono::duration<double>(utc - day).count();
  }

  /// @brief The date as the faces read it: "" with `out` filled (its decimal year, and its
  /// instant where it names one, `has_time`), or the problem in words naming `what`.
  std::string read(std::string_view what, extras::DateValue& out) const {
    out = extras::DateValue{};
    switch (kind_) {
      case Kind::year:
        out.year = year_;
        out.has_time = extras::day_time_from_decimal_year(year_, out.time);
        return {};
      case Kind::text:
        return extras::parse_date(text_, what, out);
      case Kind::instant:
        out.time = time_;
        out.year = extras::decimal_year(time_);
        out.has_time = true;
        return {};
    }
    return {};
  }

 private:
  enum class Kind { year, text, instant };
  Kind kind_;
  double year_ = 0.0;
  std::string text_;
  extras::DayTime time_;
};

/// @cond DETAIL
namespace detail {
// The date read, or std::invalid_argument with the words.
inline extras::DateValue read_date(const Date& d, std::string_view what) {
  extras::DateValue v;
  require(d.read(what, v));
  return v;
}
}  // namespace detail
/// @endcond

// ===================================================================================
// IGRF-14
// ===================================================================================

/// @brief The geomagnetic elements of IGRF-14 at a point: components, declination,
/// inclination, intensities and their yearly rates (the extras' GeomagElements).
using Igrf14Elements = extras::GeomagElements;

/// @cond DETAIL
namespace detail {
[[noreturn]] inline void fail_igrf14(const char* function, std::int32_t code) {
  throw Error(function, code, extras::status_text("IGRF14", code));
}
}  // namespace detail
/// @endcond

/// @brief The IGRF-14 field of one date (1900.0 to 2030.0), its coefficients prepared
/// once for any number of points.
///
/// Geodetic positions are on the WGS 84 ellipsoid; the field is synthesised by IGRF_GEO.
/// The elements and their verdicts are those of the tool and Python (extras'
/// geomag_elements): a position outside the model, or a result that is not finite (at a
/// dip pole), is rejected. A value type; const members may be called from several threads
/// at once.
class Igrf14 {
 public:
  /// @param date  a decimal year, ISO text or an instant (see Date)
  /// @throws std::invalid_argument for text that is not a date
  /// @throws Error (igrf14_coefficients) for a date outside 1900.0 .. 2030.0
  explicit Igrf14(const Date& date) {
    const extras::DateValue v = detail::read_date(date, "date");
    const extras::Igrf14Status s = extras::igrf14_coefficients(v.year, c_);
    if (s != extras::Igrf14Status::ok) detail::fail_igrf14("igrf14_coefficients", static_cast<std::int32_t>(s));
  }

  /// @brief The date, decimal year.
  double year() const noexcept { return c_.year; }

  /// @brief The elements at one point.
  /// @param lon, lat  degrees east and north
  /// @param height    geodetic: metres above the WGS 84 ellipsoid; geocentric: metres from
  ///                  the Earth's centre
  /// @throws Error (igrf14_field) for a position outside the model, or a result that is
  ///         not finite
  Igrf14Elements field(double lon, double lat, double height = 0.0,
                       Coordinates coordinates = Coordinates::geodetic) const {
    Igrf14Elements e{};
    const std::int32_t s =
        extras::geomag_elements(c_, lat, lon, height, coordinates == Coordinates::geocentric, e);
    if (s != extras::kAccepted) detail::fail_igrf14("igrf14_field", s);
    return e;
  }

  /// @brief The elements at spans of points; a rejected point gets NaN elements and its
  /// status (status_text("IGRF14", status) words it), 0 where the field was computed.
  void field(std::span<const double> lon, std::span<const double> lat, std::span<const double> height,
             std::span<Igrf14Elements> out, std::span<std::int32_t> status,
             Coordinates coordinates = Coordinates::geodetic) const {
    const std::size_t n = lon.size();
    detail::same_size("Igrf14::field", n, lat.size(), height.size(), out.size(), status.size());
    const bool geocentric = coordinates == Coordinates::geocentric;
    for (std::size_t i = 0; i < n; ++i) {
      status[i] = extras::geomag_elements(c_, lat[i], lon[i], height[i], geocentric, out[i]);
    }
  }

 private:
  extras::Igrf14Coefficients c_{};
};

/// @brief The IGRF-14 elements at one date and point (see Igrf14::field()).
/// @throws std::invalid_argument for text that is not a date
/// @throws Error for a date or position outside the model
inline Igrf14Elements igrf14(const Date& date, double lon, double lat, double height = 0.0,
                             Coordinates coordinates = Coordinates::geodetic) {
  return Igrf14(date).field(lon, lat, height, coordinates);
}

// ===================================================================================
// The faces' checks: projections and datum shifts
// ===================================================================================

/// @cond DETAIL
namespace detail {
// The parameters of a projection as the checks take them, under this face's names, and
// the projection made of them once they pass (and its block once it passes).
template <typename Make>
Projection checked_projection(Ellipsoid e, std::int32_t type, double cm, double lat0, double sp1, double sp2,
                              double fe, double fn, double k0, double zw, const extras::ProjectionNames& names,
                              Make&& make) {
  require(extras::ellipsoid_code_problem(static_cast<long long>(e), names.ellipsoid));
  require(extras::projection_problem({static_cast<long long>(e), type, cm, lat0, sp1, sp2, fe, fn, k0, zw}, names));
  Projection p = make();
  require(extras::block_problem(p.block().data(), names));
  return p;
}

// A conic has no scale factor or zone width: the check is handed values it accepts.
inline constexpr double kConicScale = 1.0, kConicZoneWidth = 0.0;

inline Projection checked_conic(Ellipsoid e, std::int32_t type, const Conic& c,
                                Projection (*make)(Ellipsoid, const Conic&)) {
  return checked_projection(e, type, c.central_meridian, c.latitude_of_origin, c.parallel1, c.parallel2,
                            c.false_easting, c.false_northing, kConicScale, kConicZoneWidth,
                            {"ellipsoid", "type", "central_meridian", "latitude_of_origin", "parallel1", "parallel2",
                             "false_easting", "false_northing", "scale", "zone_width"},
                            [&] { return make(e, c); });
}
}  // namespace detail
/// @endcond

/// @brief The calls of the face with the checks that the tool and the Python package
/// make on top of the routines' own verdicts, so that one input gets one verdict from
/// every face (see the top of this file for how each verdict is handed out).
///
/// Projections: the parameters must lie in their ranges (a scale factor above 0,
/// latitudes of origin within 89 degrees, standard parallels that make a cone, ...); a
/// result that is not finite or lies outside the range of its quantity is rejected, and so
/// is a transverse Mercator result that does not map back onto its point within 1 m (the
/// point lies beyond the reach of the series). Datum shifts: the seven parameters and each
/// point must lie in their ranges, and the result must be finite and a latitude.
namespace checked {

/// @cond DETAIL
namespace detail {
// The helpers of the checked calls, beside those of the core face.
using namespace ::zarnu::detail;
}  // namespace detail
/// @endcond

/// @brief Projection::zoned() with the checks of its parameters (extras'
/// projection_problem and block_problem, under the names of Zones' members).
/// @throws std::invalid_argument naming the first parameter that no projection takes
inline Projection zoned(Ellipsoid ellipsoid, const Zones& z = {}) {
  return detail::checked_projection(
      ellipsoid, detail::arg::proj_transverse_mercator, z.first_central_meridian, z.latitude_of_origin, 0.0, 0.0,
      z.false_easting, z.false_northing, z.scale, z.width,
      {"ellipsoid", "type", "first_central_meridian", "latitude_of_origin", "parallel1", "parallel2", "false_easting",
       "false_northing", "scale", "width"},
      [&] { return Projection::zoned(ellipsoid, z); });
}

/// @brief Projection::utm() with the checks of its parameters.
/// @throws std::invalid_argument for an ellipsoid code outside 1..22
inline Projection utm(Ellipsoid ellipsoid = Ellipsoid::wgs84, bool south = false) {
  return zoned(ellipsoid, Zones::utm(south));
}

/// @brief Projection::transverse_mercator() with the checks of its parameters.
/// @throws std::invalid_argument naming the first parameter that no projection takes
inline Projection transverse_mercator(Ellipsoid ellipsoid, const TransverseMercator& t) {
  return detail::checked_projection(
      ellipsoid, detail::arg::proj_single_transverse_mercator, t.central_meridian, t.latitude_of_origin, 0.0, 0.0,
      t.false_easting, t.false_northing, t.scale, 0.0,
      {"ellipsoid", "type", "central_meridian", "latitude_of_origin", "parallel1", "parallel2", "false_easting",
       "false_northing", "scale", "zone_width"},
      [&] { return Projection::transverse_mercator(ellipsoid, t); });
}

/// @brief Projection::lambert_conformal() with the checks of its parameters (standard
/// parallels symmetric about the equator, or equal and at the equator, make no cone).
/// @throws std::invalid_argument naming the first parameter that no projection takes
inline Projection lambert_conformal(Ellipsoid ellipsoid, const Conic& c) {
  return detail::checked_conic(ellipsoid, detail::arg::proj_lambert, c, &Projection::lambert_conformal);
}
/// @brief Projection::albers() with the checks of its parameters.
/// @throws std::invalid_argument naming the first parameter that no projection takes
inline Projection albers(Ellipsoid ellipsoid, const Conic& c) {
  return detail::checked_conic(ellipsoid, detail::arg::proj_albers, c, &Projection::albers);
}
/// @brief Projection::equidistant() with the checks of its parameters.
/// @throws std::invalid_argument naming the first parameter that no projection takes
inline Projection equidistant(Ellipsoid ellipsoid, const Conic& c) {
  return detail::checked_conic(ellipsoid, detail::arg::proj_equidistant, c, &Projection::equidistant);
}

/// @cond DETAIL
namespace detail {
// The zone of a call as the faces take it: none (the projection's own: chosen by the
// forward, 1 for a single transverse Mercator; an inverse of zones needs one), or a whole
// number 1..60 (for a conic 0..60, which it does not read).
inline std::int32_t zone_of(const double* pb, std::optional<std::int32_t> zone, bool inverse) {
  if (!zone) {
    if (inverse) require(extras::zone_needed_problem(pb, "zone"));
    return extras::default_zone(pb);
  }
  if (!extras::zone_ok(*zone, extras::conic_block(pb))) require(extras::zone_problem(*zone, pb, "zone"));
  return *zone;
}

// The zones of spans of points: none (empty), one for every point, or one per point. In
// an inverse, a point whose easting or northing is NaN (one the forward rejected, whose
// zone is the one given or 0) is rejected whatever its zone, and may carry any: it gets 1.
struct Zones {
  std::vector<std::int32_t> zones;
  std::size_t step = 0;
};
inline Zones zones_of(const double* pb, std::span<const std::int32_t> zone, std::size_t n, bool inverse,
                      std::span<const double> east = {}, std::span<const double> north = {}) {
  if (zone.size() <= 1) return {{zone_of(pb, zone.empty() ? std::nullopt : std::optional(zone[0]), inverse)}, 0};
  same_size(inverse ? "checked::inverse" : "checked::forward", n, zone.size());
  Zones z{std::vector<std::int32_t>(zone.begin(), zone.end()), 1};
  const bool conic = extras::conic_block(pb);
  for (std::size_t i = 0; i < n; ++i) {
    if (extras::zone_ok(z.zones[i], conic)) continue;
    if (inverse && (std::isnan(east[i]) || std::isnan(north[i]))) {
      z.zones[i] = 1;
    } else {
      require(extras::zone_problem(z.zones[i], pb, "zone"));
    }
  }
  return z;
}
}  // namespace detail
/// @endcond

/// @brief Projection::forward() with the checks and the conventions of the tool and
/// Python (extras' CheckedProjection): the zone is a whole number 1..60 or none, which
/// chooses it from the longitude (longitude 180 is zone 60); a conic takes the
/// longitude's difference from its central meridian within -180..180 degrees; a result
/// that is not finite is rejected, and so is a transverse Mercator result that does not
/// map back onto its point within 1 m.
/// @throws std::invalid_argument for a zone outside 1..60
/// @throws Error naming LL2EN, with LL2EN's status or a check's
inline MapPoint forward(const Projection& p, double lon, double lat, std::optional<std::int32_t> zone = std::nullopt) {
  const double* pb = p.block().data();
  const extras::ForwardPoint f = extras::CheckedProjection(pb).forward(lon, lat, detail::zone_of(pb, zone, false));
  if (f.status != ZARNU_LL2EN_DONE) detail::fail("LL2EN", f.status);
  return {f.east, f.north, f.zone};
}

/// @brief forward() of spans of points: a rejected point gets NaN and its status (LL2EN's
/// or a check's; status_text("LL2EN", status) words either).
/// @param zone      none (empty), one zone for every point, or one per point, each 1..60
/// @param zone_out  out: the zone each point was projected in, n of them, or empty
/// @throws std::invalid_argument for a zone outside 1..60 (before any point is projected)
inline void forward(const Projection& p, std::span<const double> lon, std::span<const double> lat,
                    std::span<const std::int32_t> zone, std::span<double> east, std::span<double> north,
                    std::span<std::int32_t> zone_out, std::span<std::int32_t> status) {
  const std::size_t n = lon.size();
  detail::same_size("checked::forward", n, lat.size(), east.size(), north.size(), status.size());
  if (!zone_out.empty()) detail::same_size("checked::forward", n, zone_out.size());
  const double* pb = p.block().data();
  const detail::Zones z = detail::zones_of(pb, zone, n, false);
  std::vector<std::int32_t> used;
  if (zone_out.empty()) used.resize(n);
  extras::CheckedProjection(pb).forward(n, lon.data(), lat.data(), z.zones.data(), z.step, east.data(), north.data(),
                                        zone_out.empty() ? used.data() : zone_out.data(), status.data());
}

/// @brief Projection::inverse() with the checks and the conventions of the tool and
/// Python: the zone is a whole number 1..60, needed by a zoned transverse Mercator; a
/// conic's point is refined against the forward until it maps back within a few
/// nanometres, its longitude within -180..180; a result that is not finite or lies beyond
/// +-180, +-90 is rejected, and so is one that does not map back within 1 m.
/// @throws std::invalid_argument for a zone outside 1..60, or none for a zoned transverse
///         Mercator
/// @throws Error naming EN2LL, with EN2LL's status or a check's
inline GeoPoint inverse(const Projection& p, double east, double north,
                        std::optional<std::int32_t> zone = std::nullopt) {
  const double* pb = p.block().data();
  const extras::InversePoint g = extras::CheckedProjection(pb).inverse(east, north, detail::zone_of(pb, zone, true));
  if (g.status != ZARNU_EN2LL_DONE) detail::fail("EN2LL", g.status);
  return {g.lon, g.lat};
}

/// @brief inverse() of spans of points: a rejected point gets NaN and its status (EN2LL's
/// or a check's).
/// @param zone  none (empty; a zoned transverse Mercator needs zones), one zone for every
///              point, or one per point, each 1..60; a point whose easting or northing is
///              NaN (a point the forward rejected) may carry any zone
/// @throws std::invalid_argument for a zone outside 1..60 (before any point is unprojected)
inline void inverse(const Projection& p, std::span<const double> east, std::span<const double> north,
                    std::span<const std::int32_t> zone, std::span<double> lon, std::span<double> lat,
                    std::span<std::int32_t> status) {
  const std::size_t n = east.size();
  detail::same_size("checked::inverse", n, north.size(), lon.size(), lat.size(), status.size());
  const double* pb = p.block().data();
  const detail::Zones z = detail::zones_of(pb, zone, n, true, east, north);
  extras::CheckedProjection(pb).inverse(n, east.data(), north.data(), z.zones.data(), z.step, lon.data(), lat.data(),
                                        status.data());
}

/// @brief The built-in ellipsoid of a code ("20") or a name, as the tool and Python take
/// it: "wgs84", "WGS 84", "Clarke 1866", "clarke-1866" (extras' ellipsoid_from_text;
/// `zarnu ellipsoids` lists them).
/// @throws std::invalid_argument for a code outside 1..22 or a name of none
inline Ellipsoid ellipsoid(std::string_view name) {
  std::string problem;
  const std::int32_t code = extras::ellipsoid_from_text(name, "ellipsoid", problem);
  detail::require(problem);
  return Ellipsoid{code};
}

/// @brief The name of a built-in ellipsoid ("WGS 84"), or "" for a code outside 1..22.
inline const char* ellipsoid_name(Ellipsoid e) noexcept {
  const auto names = extras::ellipsoid_names();
  const auto code = static_cast<std::int32_t>(e);
  return code >= 1 && static_cast<std::size_t>(code) <= names.size() ? names[static_cast<std::size_t>(code) - 1].name
                                                                     : "";
}

/// @brief grid_interval() with the checks of its arguments (extras' grid_problem): the
/// ends and the interval within 1e300, the scale 0.001 to 3.4e38 (below 0.001 no grid is
/// drawn).
/// @throws std::invalid_argument naming the first argument out of its range (v1, v2,
///         scale, interval)
inline GridInterval grid_interval(double v1, double v2, float scale, double interval = 0.0) {
  detail::require(extras::grid_problem(v1, v2, scale, interval, {"v1", "v2", "scale", "interval"}));
  return zarnu::grid_interval(v1, v2, scale, interval);
}

/// @brief densify() with the check of the points it makes (extras' densified_problem):
/// a line whose points are not finite (vertices that are not, or a length that overflows
/// at this scale and spacing) is refused rather than handed out.
/// @throws std::invalid_argument for a line whose points are not finite
template <typename T>
  requires std::is_same_v<T, float> || std::is_same_v<T, double>
DenseLine<T> densify(std::span<const T> x, std::span<const T> y, std::span<const T> z, T spacing, T scale,
                     std::optional<T> continue_from = std::nullopt) {
  DenseLine<T> d = zarnu::densify(x, y, z, spacing, scale, continue_from);
  detail::require(extras::densified_problem(d.x.size(), d.x.data(), d.y.data(), d.z.data(), d.distance.data()));
  return d;
}

/// @brief Projection::clip_line() with the checks of the tool and Python: the zone as
/// for inverse(), and every vertex must unproject (extras' clip_vertices_problem), so
/// that no vertex is clipped by a longitude and latitude it does not have.
/// @throws std::invalid_argument for a zone outside 1..60 or a vertex without a longitude
///         and latitude
inline std::vector<Piece> clip_line(const Projection& p, std::span<float> x, std::span<float> y, const MapWindow& w,
                                    std::optional<std::int32_t> zone = std::nullopt) {
  detail::same_size("checked::clip_line", x.size(), y.size());
  const double* pb = p.block().data();
  std::int32_t z = detail::zone_of(pb, zone, true);
  detail::require(extras::clip_vertices_problem(extras::CheckedProjection(pb), x.size(), x.data(), y.data(), z));
  return p.clip_line(x, y, w, z);
}

/// @brief A Datum with the checks of its ellipsoids and its seven parameters (extras'
/// datum_problem, under the names of Shift's members).
/// @throws std::invalid_argument naming the first parameter out of its range
inline Datum datum(Ellipsoid from, Ellipsoid to, const Shift& shift) {
  detail::require(extras::ellipsoid_code_problem(static_cast<long long>(from), "from"));
  detail::require(extras::ellipsoid_code_problem(static_cast<long long>(to), "to"));
  detail::require(extras::datum_problem({shift.dx, shift.dy, shift.dz, shift.rx, shift.ry, shift.rz, shift.ppm},
                                        {"dx", "dy", "dz", "rx", "ry", "rz", "ppm"}));
  return Datum(from, to, shift);
}

/// @cond DETAIL
namespace detail {
inline extras::DatumPoint datum_point(const Datum& d, std::int32_t direction, double lon, double lat, double height,
                                      std::array<double, 17>& dp) {
  require(extras::datum_point_problem(lon, lat, height, "lon", "lat", "height"));
  return extras::convert_datum_point(direction, lon, lat, height, d.first_block().data(), d.second_block().data(),
                                     dp.data());
}
inline GeoPoint3 datum_one(const Datum& d, std::int32_t direction, const GeoPoint3& p) {
  std::array<double, 17> dp = d.parameters();
  const extras::DatumPoint r = datum_point(d, direction, p.lon, p.lat, p.height, dp);
  if (r.status != extras::kAccepted) fail("CONVERT_DATUM", r.status);
  return {r.lon, r.lat, r.h};
}
inline void datum_spans(const Datum& d, std::int32_t direction, std::span<const double> lon,
                        std::span<const double> lat, std::span<const double> height, std::span<double> lon_out,
                        std::span<double> lat_out, std::span<double> height_out, std::span<std::int32_t> status) {
  const std::size_t n = lon.size();
  same_size("checked datum", n, lat.size(), height.size(), lon_out.size(), lat_out.size(), height_out.size(),
            status.size());
  for (std::size_t i = 0; i < n; ++i) {
    require(extras::datum_point_problem(lon[i], lat[i], height[i], "lon", "lat", "height"));
  }
  std::array<double, 17> dp = d.parameters();
  for (std::size_t i = 0; i < n; ++i) {
    const extras::DatumPoint r = extras::convert_datum_point(direction, lon[i], lat[i], height[i],
                                                             d.first_block().data(), d.second_block().data(), dp.data());
    lon_out[i] = r.lon;
    lat_out[i] = r.lat;
    height_out[i] = r.h;
    status[i] = r.status;
  }
}
}  // namespace detail
/// @endcond

/// @brief Datum::forward() with the checks of the point and of the result (extras'
/// datum_point_problem and convert_datum_point).
/// @throws std::invalid_argument for a point out of range (named lon, lat, height)
/// @throws Error naming CONVERT_DATUM, with a check's status
inline GeoPoint3 forward(const Datum& d, const GeoPoint3& p) { return detail::datum_one(d, 1, p); }

/// @brief Datum::inverse() with the checks of the point and of the result.
/// @throws std::invalid_argument for a point out of range
/// @throws Error naming CONVERT_DATUM, with a check's status
inline GeoPoint3 inverse(const Datum& d, const GeoPoint3& p) { return detail::datum_one(d, -1, p); }

/// @brief Datum::forward() of spans with the checks: every point is checked first (the
/// first out of range throws std::invalid_argument), then a rejected result gets NaN and
/// its status (status_text("CHECK", status) words it). The outputs may not be the inputs.
inline void forward(const Datum& d, std::span<const double> lon, std::span<const double> lat,
                    std::span<const double> height, std::span<double> lon_out, std::span<double> lat_out,
                    std::span<double> height_out, std::span<std::int32_t> status) {
  detail::datum_spans(d, 1, lon, lat, height, lon_out, lat_out, height_out, status);
}

/// @brief Datum::inverse() of spans with the checks, as forward().
inline void inverse(const Datum& d, std::span<const double> lon, std::span<const double> lat,
                    std::span<const double> height, std::span<double> lon_out, std::span<double> lat_out,
                    std::span<double> height_out, std::span<std::int32_t> status) {
  detail::datum_spans(d, -1, lon, lat, height, lon_out, lat_out, height_out, status);
}

// ===================================================================================
// The faces' checks: earth tide and spherical cap
// ===================================================================================

/// @cond DETAIL
namespace detail {
// The instant of a tide's time: text that is not a date, a date that names no instant, a
// year outside the tide's and a place outside its ranges are rejected calls.
inline extras::DayTime tide_instant(const Date& time) {
  const extras::DateValue v = read_date(time, "time");
  return v.has_time ? v.time : extras::DayTime{0, std::numeric_limits<double>::quiet_NaN()};
}
inline void tide_checks(const extras::DayTime& t, double lon, double lat, double height) {
  require(extras::tide_time_problem(t, "time"));
  require(extras::tide_place_problem(lon, lat, height, "lon", "lat", "height"));
}
}  // namespace detail
/// @endcond

/// @brief The earth tide at a universal time and a place, as the tool and Python give it
/// (extras' earth_tide over ETIDE).
/// @param time    a decimal year, ISO text ("2024-03-20T01:00"; a date alone is 0 h) or
///                an instant (see Date), years 1901 to 2099
/// @param lon     longitude, degrees east, -360 .. 360
/// @param lat     latitude, degrees north, -90 .. 90
/// @param height  metres, -20000 .. 100000
/// @throws std::invalid_argument for a time or place outside those (named time, lon, lat,
///         height)
/// @throws Error naming ETIDE with Check::not_finite where the formulas give no finite value
inline Tide tide(const Date& time, double lon, double lat, double height = 0.0) {
  const extras::DayTime t = detail::tide_instant(time);
  detail::tide_checks(t, lon, lat, height);
  extras::EarthTide v{};
  const std::int32_t s = extras::earth_tide(t, lon, lat, height, v);
  if (s != extras::kAccepted) detail::fail("ETIDE", s);
  return {v.total, v.solar, v.lunar};
}

/// @brief The earth tide at spans of times and places: every time and place is checked
/// first (the first that fails throws std::invalid_argument), then a point whose values
/// are not finite gets NaN and its status (status_text("CHECK", status) words it).
inline void tide(std::span<const Date> time, std::span<const double> lon, std::span<const double> lat,
                 std::span<const double> height, std::span<Tide> out, std::span<std::int32_t> status) {
  const std::size_t n = time.size();
  detail::same_size("checked::tide", n, lon.size(), lat.size(), height.size(), out.size(), status.size());
  std::vector<extras::DayTime> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = detail::tide_instant(time[i]);
  for (std::size_t i = 0; i < n; ++i) detail::tide_checks(t[i], lon[i], lat[i], height[i]);
  for (std::size_t i = 0; i < n; ++i) {
    extras::EarthTide v{};
    status[i] = extras::earth_tide(t[i], lon[i], lat[i], height[i], v);
    out[i] = {v.total, v.solar, v.lunar};
  }
}

/// @brief The radii of the spherical cap, km.
struct CapRadii {
  double earth_radius = 6371.0;  ///< Earth radius, above 0.001 and below 1000000
  double cap_radius = 166.7;     ///< cap radius along the surface, above 0.001 and below a
                                 ///< quarter of the circumference of the sphere (of the
                                 ///< one through the station, for a negative height)
};

/// @brief The spherical-cap correction (GSCAP) as the tool and Python give it: the radii
/// are used as given, never replaced by GSCAP's defaults.
/// @param height  station height = cap thickness, km, -20 .. 100 (a height in metres is
///                refused)
/// @param radii   the Earth's and the cap's radius
/// @return mGal; NaN where the closed form gives no finite value
/// @throws std::invalid_argument for a height or radius outside its range (named height,
///         earth_radius, cap_radius)
inline double cap(double height, const CapRadii& radii = {}) {
  detail::require(
      extras::cap_problem(height, radii.earth_radius, radii.cap_radius, "height", "earth_radius", "cap_radius"));
  const double g = zarnu::cap(height, radii.cap_radius, radii.earth_radius);
  return extras::all_finite({g}) ? g : detail::kNaN;
}

// ===================================================================================
// The faces' fit: the solvers, their budget and their verdict
// ===================================================================================

/// @brief How a fit ended (the extras' FitEnd): converged, start_is_minimum (both a
/// success), paused, budget, not_finite, zero_column, no_decrease, rejected.
using FitEnd = extras::FitEnd;

/// @brief A fit run and judged as the tool and Python run and judge it.
struct Fit {
  std::vector<float> x;          ///< the parameters found
  std::vector<float> residuals;  ///< the residuals there
  double cost = 0.0;             ///< half the sum of squares of the residuals
  float residual_norm = 0.0f;    ///< their Euclidean norm, as the solver computed it
  bool success = false;          ///< verdict is converged or start_is_minimum
  FitEnd verdict = FitEnd::rejected;  ///< how it ended (extras::fit_end_name() names it)
  std::string message;           ///< the solver's status in words, or what failed and what to try
  std::int32_t status = 0;       ///< the solver's code: LMDIF1's INFO, or NLSQ's INFO
  std::int64_t calls = 0;        ///< residual evaluations, the start's and the final Jacobian's included
  std::int32_t iterations = 0;   ///< successful (LMDIF1) or accepted (NLSQ) iterations
  float gnorm = 0.0f;            ///< least_squares: LMDIF1's GNORM
  float damping = 0.0f;          ///< damped_svd: the damping of the last accepted iteration (NaN: none)
};

/// @cond DETAIL
namespace detail {
// A start value or typical magnitude as the other faces check it. They check the double
// they are given and then round it to a float, so the float that an end of the range
// rounds to (1e30 rounds up, to the float of the bound that stands for none) stands for
// that end; every other float is checked as it is.
inline double as_checked(float v, const extras::Interval& range) noexcept {
  if (v == static_cast<float>(range.lo)) return range.lo;
  if (v == static_cast<float>(range.hi)) return range.hi;
  return v;
}

template <typename F>
Fit judged_fit(F& residuals, std::span<const Parameter> start, std::size_t m, const FitOptions& options,
               extras::FitMethod method, const char* what) {
  const std::size_t n = start.size();
  for (std::size_t j = 0; j < n; ++j) {
    const std::string at = "start[" + std::to_string(j) + "]";
    require(extras::fit_start_problem(as_checked(start[j].value, extras::kFitStartRange), at + ".value"));
    require(extras::fit_typical_problem(as_checked(start[j].typical, extras::kFitTypicalRange), at + ".typical"));
  }
  require(extras::range_problem(static_cast<long long>(options.max_calls), "max_calls", 1, LLONG_MAX));
  FitArrays a = fit_arrays(start, m, what);
  // A bound at or beyond the one that stands for none bounds nothing, as in every face.
  for (std::size_t j = 0; j < n; ++j) {
    a.x[n + j] = std::max(a.x[n + j], -extras::kNoBound);
    a.x[2 * n + j] = std::min(a.x[2 * n + j], extras::kNoBound);
  }
  std::vector<float> f0(m);
  residuals(std::span<const float>(a.x.data(), n), std::span<float>(f0));
  const extras::FitResiduals fn = [&residuals, n, m](const float* x, float* f) {
    residuals(std::span<const float>(x, n), std::span<float>(f, m));
  };
  extras::FitSettings settings;
  settings.method = method;
  settings.tol = options.tolerance;
  settings.max_nfev = options.max_calls;
  const char* routine = method == extras::FitMethod::lm ? "LMDIF1" : "NLSQ";
  extras::FitRun r = extras::run_fit(fn, a.m, a.n, std::move(a.x), std::move(f0), settings);
  if (r.rejected) fail(routine, r.info);
  extras::FitWords words;
  words.typical = "Parameter::typical";
  words.max_nfev = "FitOptions::max_calls";
  words.start = "Parameter::value";
  const extras::FitVerdict v = extras::judge_fit(r, r.fvec.data(), words);
  Fit fit;
  fit.x.assign(r.x.begin(), r.x.begin() + static_cast<std::ptrdiff_t>(n));
  fit.residuals = std::move(r.fvec);
  for (const float f : fit.residuals) fit.cost += 0.5 * static_cast<double>(f) * static_cast<double>(f);
  fit.residual_norm = r.fnorm;
  fit.success = v.success;
  fit.verdict = v.end;
  fit.message = v.message;
  fit.status = r.info;
  fit.calls = 1 + r.nfev;
  fit.iterations = method == extras::FitMethod::lm ? r.iter : r.iter - 1;
  fit.gnorm = r.gnorm;
  fit.damping = r.lambda;
  return fit;
}
}  // namespace detail
/// @endcond

/// @brief least_squares() (LMDIF1, single precision) run and judged as the tool and
/// Python run and judge a fit (extras' run_fit and judge_fit).
///
/// One budget of residual evaluations (FitOptions::max_calls, 1 or more; the default is
/// the other faces' 100000) bounds the fit; LMDIF1's own limit per call does not end it.
/// After the solver's normal end the Jacobian at the result is differenced once more,
/// and the fit fails (success false, with a message that says why and what to try) when
/// the budget ran out, a parameter, a residual or the residual norm is not finite, a
/// parameter's difference step changes no residual in single precision (a zero column of
/// the Jacobian: give Parameter::typical), or the residual norm did not fall from the
/// start (unless the start is already a minimum). Bounds at or beyond 1e30 bound nothing.
///
/// `residuals(std::span<const float> x, std::span<float> r)` as for zarnu::least_squares;
/// it is called first at the start values, and an exception it throws stops the fit and
/// comes back out.
/// @throws std::invalid_argument for a start value or typical magnitude beyond 1e30 in
///         magnitude or not finite, a negative typical magnitude, or max_calls below 1
/// @throws Error when LMDIF1 rejects the call (improper input, no work storage)
template <typename F>
  requires std::is_invocable_v<F&, std::span<const float>, std::span<float>>
Fit least_squares(F&& residuals, std::span<const Parameter> start, std::size_t m, const FitOptions& options = {}) {
  return detail::judged_fit(residuals, start, m, options, extras::FitMethod::lm, "checked::least_squares");
}

/// @brief damped_svd() (NLSQ, single precision) run and judged as least_squares() is.
/// @throws as least_squares(), with NLSQ for the solver
template <typename F>
  requires std::is_invocable_v<F&, std::span<const float>, std::span<float>>
Fit damped_svd(F&& residuals, std::span<const Parameter> start, std::size_t m, const FitOptions& options = {}) {
  return detail::judged_fit(residuals, start, m, options, extras::FitMethod::svd, "checked::damped_svd");
}

// ===================================================================================
// The faces' splines: checks, derivatives, antiderivatives and integrals
// ===================================================================================

/// @brief What a spline is outside its first and last abscissae (the extras' Outside):
/// `hold` its end value with every derivative 0 (CUBVAL's rule, CubicSpline's default),
/// `extend` its end pieces continued (TCUBVAL's rule, TensionSpline's default), `nan` NaN.
using Outside = extras::Outside;

/// @cond DETAIL
namespace detail {
// A value as the faces hand it out: NaN where the checks reject it (not finite).
inline double handed_out(double v) noexcept { return extras::spline_value_status(v) == extras::kAccepted ? v : kNaN; }

inline void derivative_order(int nu, int degree) {
  if (nu < 0 || nu > degree) {
    throw std::invalid_argument("nu is a whole number from 0 to " + std::to_string(degree) +
                                " (the derivatives this curve has), not " + std::to_string(nu));
  }
}

// The points of a spline as the faces check them (at least 2, finite, x increasing).
inline std::span<const double> spline_points(std::span<const double> x, std::span<const double> y,
                                             const char* what) {
  same_size(what, x.size(), y.size());
  require(extras::spline_points_problem(x.data(), y.data(), x.size()));
  return x;
}

template <typename Fn>
void at_points(std::span<const double> x, std::span<double> out, const char* what, Fn&& fn) {
  same_size(what, x.size(), out.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = handed_out(fn(x[i]));
}
}  // namespace detail
/// @endcond

/// @brief A piecewise polynomial in Taylor form over the breaks of a cubic spline: the
/// derivatives and antiderivatives of a CubicSpline (derivative(), antiderivative()).
///
/// On [x(i), x(i+1)) the polynomial is the sum over k of row i's k-th value times
/// (t - x(i))^k / k!; the last row is the last piece at the last break. Outside the
/// breaks it follows the spline it came from: a held spline's derivatives are 0 there and
/// its antiderivatives continue linearly with the end value; an extended one's pieces
/// continue; under Outside::nan it is NaN. A value type.
class PiecewisePolynomial {
 public:
  /// @brief The highest derivative a call takes (the degree of the pieces).
  int degree() const noexcept { return m_ - 1; }
  /// @brief The breaks.
  std::span<const double> breaks() const noexcept { return tau_; }
  /// @brief The Taylor rows, degree() + 1 values per break.
  std::span<const double> rows() const noexcept { return rows_; }

  /// @brief The nu-th derivative at x; NaN for a NaN x, outside the breaks under
  /// Outside::nan, or where the value is not finite.
  /// @throws std::invalid_argument for nu outside 0 .. degree()
  double operator()(double x, int nu = 0) const {
    detail::derivative_order(nu, degree());
    return detail::handed_out(extras::taylor_value(pieces(), x, nu));
  }
  /// @brief The nu-th derivative at every x.
  void operator()(std::span<const double> x, std::span<double> out, int nu = 0) const {
    detail::derivative_order(nu, degree());
    const extras::TaylorPieces p = pieces();
    detail::at_points(x, out, "PiecewisePolynomial", [&](double t) { return extras::taylor_value(p, t, nu); });
  }

  /// @brief The nu-th derivative, as a PiecewisePolynomial.
  /// @throws std::invalid_argument for nu outside 0 .. degree()
  PiecewisePolynomial derivative(int nu = 1) const {
    detail::derivative_order(nu, degree());
    PiecewisePolynomial d;
    d.tau_ = tau_;
    d.m_ = m_ - nu;
    const auto cut = [&](const std::vector<double>& r) {
      std::vector<double> out;
      for (std::size_t at = 0; at < r.size(); at += static_cast<std::size_t>(m_)) {
        out.insert(out.end(), r.begin() + static_cast<std::ptrdiff_t>(at) + nu,
                   r.begin() + static_cast<std::ptrdiff_t>(at) + m_);
      }
      return out;
    };
    d.rows_ = cut(rows_);
    d.left_ = cut(left_);
    d.right_ = cut(right_);
    return d;
  }

  /// @brief The nu-th antiderivative, 0 at the first break (and its derivatives below nu
  /// there).
  /// @throws std::invalid_argument for a negative nu
  PiecewisePolynomial antiderivative(int nu = 1) const {
    if (nu < 0) throw std::invalid_argument("nu is a whole number, 0 or more, not " + std::to_string(nu));
    PiecewisePolynomial a = *this;
    for (int k = 0; k < nu; ++k) {
      PiecewisePolynomial b;
      b.tau_ = a.tau_;
      b.m_ = a.m_ + 1;
      b.rows_.resize(a.tau_.size() * static_cast<std::size_t>(b.m_));
      b.left_.resize(a.left_.empty() ? 0 : static_cast<std::size_t>(b.m_));
      b.right_.resize(a.right_.empty() ? 0 : static_cast<std::size_t>(b.m_));
      extras::taylor_antiderivative(a.pieces(), b.rows_.data(), b.left_.data(), b.right_.data());
      a = std::move(b);
    }
    return a;
  }

  /// @brief The integral from a to b; NaN where a bound lies outside the breaks under
  /// Outside::nan, or where the value is not finite.
  double integrate(double a, double b) const {
    const PiecewisePolynomial f = antiderivative(1);
    const extras::TaylorPieces p = f.pieces();
    return detail::handed_out(extras::taylor_value(p, b, 0) - extras::taylor_value(p, a, 0));
  }

 private:
  friend class CubicSpline;
  PiecewisePolynomial() = default;
  extras::TaylorPieces pieces() const noexcept {
    extras::TaylorPieces p;
    p.n = static_cast<std::int32_t>(tau_.size());
    p.m = m_;
    p.tau = tau_.data();
    p.rows = rows_.data();
    p.left = left_.empty() ? nullptr : left_.data();
    p.right = right_.empty() ? nullptr : right_.data();
    return p;
  }

  std::vector<double> tau_, rows_, left_, right_;  // left_ and right_ empty: NaN outside
  std::int32_t m_ = 0;
};

/// @brief A cubic spline (CUBSPL) with the checks, the derivatives, antiderivatives and
/// integrals that the tool and Python give (extras' spline_calculus): called as
/// `s(x, nu)` for the value or the nu-th derivative (0 to 3), `derivative()`,
/// `antiderivative()`, `integrate(a, b)`, with a choice of what it is outside its breaks.
///
/// Values come back NaN where they are not finite (a NaN x, a value beyond the range of
/// doubles). A value type; const members may be called from several threads at once.
class CubicSpline {
 public:
  /// @param x        strictly increasing breaks, 2 or more, finite
  /// @param y        the values there, finite
  /// @param begin, end  the end conditions
  /// @param outside  what the spline is outside its breaks (held by default, as CUBVAL)
  /// @throws std::invalid_argument for points the checks refuse, or data whose spline has
  ///         derivatives beyond the range of doubles (values too large for the spacing of
  ///         their breaks)
  CubicSpline(std::span<const double> x, std::span<const double> y, EndCondition begin = {}, EndCondition end = {},
              Outside outside = Outside::hold)
      : s_(detail::spline_points(x, y, "CubicSpline"), y, begin, end), outside_(outside) {
    detail::require(extras::cubic_spline_problem(n(), s_.coefficients().data()));
    integral_ = pieces(outside_).antiderivative(1);
  }

  /// @brief What the spline is outside its breaks.
  Outside outside() const noexcept { return outside_; }
  /// @brief The spline of the core face (CUBSPL's coefficients, CUBVAL's values).
  const zarnu::CubicSpline& spline() const noexcept { return s_; }
  /// @brief The breaks.
  std::span<const double> breaks() const noexcept { return s_.breaks(); }
  /// @brief CUBSPL's coefficients, 4 per break.
  std::span<const double> coefficients() const noexcept { return s_.coefficients(); }

  /// @brief The nu-th derivative (0 to 3) at x, outside the breaks by the spline's rule
  /// or by `rule`.
  /// @throws std::invalid_argument for nu outside 0 .. 3
  double operator()(double x, int nu = 0) const { return (*this)(x, nu, outside_); }
  /// @copydoc operator()(double, int) const
  double operator()(double x, int nu, Outside rule) const {
    detail::derivative_order(nu, 3);
    return detail::handed_out(value(x, nu, rule));
  }
  /// @brief The nu-th derivative at every x.
  void operator()(std::span<const double> x, std::span<double> out, int nu = 0) const { (*this)(x, out, nu, outside_); }
  /// @copydoc operator()(std::span<const double>, std::span<double>, int) const
  void operator()(std::span<const double> x, std::span<double> out, int nu, Outside rule) const {
    detail::derivative_order(nu, 3);
    detail::at_points(x, out, "checked::CubicSpline", [&](double t) { return value(t, nu, rule); });
  }

  /// @brief The spline as a PiecewisePolynomial in Taylor form, outside its breaks by its
  /// rule or by `rule`.
  PiecewisePolynomial pieces() const { return pieces(outside_); }
  /// @copydoc pieces() const
  PiecewisePolynomial pieces(Outside rule) const {
    PiecewisePolynomial p;
    const std::size_t nb = s_.breaks().size();
    p.tau_.assign(s_.breaks().begin(), s_.breaks().end());
    p.m_ = 4;
    p.rows_.resize(4 * nb);
    if (rule != Outside::nan) {
      p.left_.resize(4);
      p.right_.resize(4);
    }
    std::array<double, 4> unused{};
    extras::cubic_taylor_rows(n(), p.tau_.data(), s_.coefficients().data(), rule, p.rows_.data(),
                              rule == Outside::nan ? unused.data() : p.left_.data(),
                              rule == Outside::nan ? unused.data() : p.right_.data());
    return p;
  }
  /// @brief The nu-th derivative (1 to 3; 0 is the spline's pieces).
  PiecewisePolynomial derivative(int nu = 1) const { return pieces().derivative(nu); }
  /// @brief The nu-th antiderivative, 0 at the first break.
  PiecewisePolynomial antiderivative(int nu = 1) const { return pieces().antiderivative(nu); }
  /// @brief The integral from a to b, outside the breaks by the spline's rule or by `rule`.
  double integrate(double a, double b) const {
    const extras::TaylorPieces p = integral_.pieces();
    return detail::handed_out(extras::taylor_value(p, b, 0) - extras::taylor_value(p, a, 0));
  }
  /// @copydoc integrate(double, double) const
  double integrate(double a, double b, Outside rule) const {
    return rule == outside_ ? integrate(a, b) : pieces(rule).integrate(a, b);
  }

 private:
  std::int32_t n() const noexcept { return static_cast<std::int32_t>(s_.breaks().size()); }
  double value(double x, int nu, Outside rule) const noexcept {
    return extras::cubic_value(n(), s_.breaks().data(), s_.coefficients().data(), x, nu, rule);
  }

  zarnu::CubicSpline s_;
  Outside outside_;
  PiecewisePolynomial integral_;  // the antiderivative under the spline's own rule
};

/// @brief A spline under tension, one of its derivatives, or its integral from the first
/// abscissa: what TensionSpline, its derivative() and its antiderivative() are.
///
/// Called as `f(t, nu)` for the value or the nu-th derivative (0 to degree()), with the
/// rule outside the abscissae of the spline it came from or one given. A value type that
/// shares the spline's data.
class TensionCurve {
 public:
  /// @brief The highest derivative a call takes: 3 for the spline, fewer for its
  /// derivatives, 4 for its integral.
  int degree() const noexcept { return 3 - order_; }
  /// @brief What the curve is outside the abscissae.
  Outside outside() const noexcept { return d_->outside; }

  /// @brief The nu-th derivative at t; NaN for a NaN t, outside under Outside::nan, or
  /// where the value is not finite.
  /// @throws std::invalid_argument for nu outside 0 .. degree()
  double operator()(double t, int nu = 0) const { return (*this)(t, nu, d_->outside); }
  /// @copydoc operator()(double, int) const
  double operator()(double t, int nu, Outside rule) const {
    detail::derivative_order(nu, degree());
    return detail::handed_out(value(t, order_ + nu, rule));
  }
  /// @brief The nu-th derivative at every t.
  void operator()(std::span<const double> t, std::span<double> out, int nu = 0) const {
    (*this)(t, out, nu, d_->outside);
  }
  /// @copydoc operator()(std::span<const double>, std::span<double>, int) const
  void operator()(std::span<const double> t, std::span<double> out, int nu, Outside rule) const {
    detail::derivative_order(nu, degree());
    detail::at_points(t, out, "TensionCurve", [&](double v) { return value(v, order_ + nu, rule); });
  }

  /// @brief The nu-th derivative of this curve.
  /// @throws std::invalid_argument for nu outside 0 .. degree()
  TensionCurve derivative(int nu = 1) const {
    detail::derivative_order(nu, degree());
    return TensionCurve(d_, order_ + nu);
  }
  /// @brief The nu-th antiderivative of this curve: back up its derivatives to the
  /// spline's integral from the first abscissa, which is the one antiderivative a spline
  /// under tension has here.
  /// @throws std::invalid_argument for nu beyond that
  TensionCurve antiderivative(int nu = 1) const {
    if (nu < 0 || order_ - nu < -1) {
      throw std::invalid_argument("a spline under tension has one antiderivative here (its integral): nu from 0 to " +
                                  std::to_string(order_ + 1) + ", not " + std::to_string(nu));
    }
    return TensionCurve(d_, order_ - nu);
  }
  /// @brief The integral of this curve from a to b, outside by the curve's rule or by
  /// `rule`; not for the integral itself.
  /// @throws std::invalid_argument for the integral
  double integrate(double a, double b) const { return integrate(a, b, d_->outside); }
  /// @copydoc integrate(double, double) const
  double integrate(double a, double b, Outside rule) const {
    if (order_ < 0) throw std::invalid_argument("a spline under tension has one antiderivative here (its integral)");
    return detail::handed_out(value(b, order_ - 1, rule) - value(a, order_ - 1, rule));
  }

 private:
  friend class TensionSpline;
  struct Data {
    zarnu::TensionSpline spline;
    std::vector<double> integrals;  // from the first abscissa to each (extras' tension_integrals)
    Outside outside;
  };
  TensionCurve(std::shared_ptr<const Data> d, int order) noexcept : d_(std::move(d)), order_(order) {}

  // The order-th derivative at t (order -1: the integral from the first abscissa).
  double value(double t, int order, Outside rule) const noexcept {
    const zarnu::TensionSpline& s = d_->spline;
    const std::int32_t n = static_cast<std::int32_t>(s.abscissae().size());
    if (order < 0) {
      return extras::tension_integral(n, s.abscissae().data(), s.coefficients().data(), d_->integrals.data(), t, rule);
    }
    return extras::tension_value(n, s.abscissae().data(), s.coefficients().data(), t, order, rule);
  }

  std::shared_ptr<const Data> d_;
  int order_ = 0;  // -1 the integral, 0 the spline, 1..3 its derivatives
};

/// @brief A spline under tension (TCUBSPL) with the checks, the derivatives and integral
/// that the tool and Python give (extras' spline_calculus, closed forms): `s(t, nu)` for
/// nu 0 to 3, `derivative()`, `antiderivative()` (the integral from the first abscissa),
/// `integrate(a, b)`, with a choice of what it is outside its abscissae.
class TensionSpline : public TensionCurve {
 public:
  /// @param x        strictly increasing abscissae, 2 or more, finite
  /// @param y        the values, finite
  /// @param sigma    tension factor, finite (its magnitude is used; 0 is the cubic spline)
  /// @param slopes   the end slopes, given or estimated
  /// @param outside  what the spline is outside its abscissae (its end pieces continued
  ///                 by default, as TCUBVAL)
  /// @throws std::invalid_argument for points or a tension the checks refuse, or a
  ///         tension too large for the points (an effective tension or second derivatives
  ///         beyond the range of doubles)
  /// @throws Error when TCUBSPL rejects the points
  TensionSpline(std::span<const double> x, std::span<const double> y, double sigma, const EndSlopes& slopes = {},
                Outside outside = Outside::extend)
      : TensionCurve(make(x, y, sigma, slopes, outside), 0) {}

  /// @brief The spline of the core face (TCUBSPL's coefficients, TCUBVAL's values).
  const zarnu::TensionSpline& spline() const noexcept { return d_->spline; }
  /// @brief The abscissae.
  std::span<const double> abscissae() const noexcept { return d_->spline.abscissae(); }
  /// @brief TCUBSPL's coefficients, 3 per point.
  std::span<const double> coefficients() const noexcept { return d_->spline.coefficients(); }

 private:
  static std::shared_ptr<const Data> make(std::span<const double> x, std::span<const double> y, double sigma,
                                          const EndSlopes& slopes, Outside outside) {
    detail::spline_points(x, y, "TensionSpline");
    detail::require(extras::tension_problem(sigma));
    zarnu::TensionSpline s(x, y, sigma, slopes);
    const std::int32_t n = static_cast<std::int32_t>(x.size());
    detail::require(extras::tension_spline_problem(n, s.coefficients().data(), sigma));
    std::vector<double> k(x.size());
    extras::tension_integrals(n, s.abscissae().data(), s.coefficients().data(), k.data());
    return std::make_shared<const Data>(Data{std::move(s), std::move(k), outside});
  }
};

// ===================================================================================
// The faces' checks: potential fields
// ===================================================================================

/// @brief A remanence as the inducing field is given, the convention of the tool and
/// Python: a remanence parallel to the inducing field with Q = 1 doubles the induced
/// anomaly, an antiparallel one cancels it. (TESKMAGNET takes the inclination with the
/// opposite vertical sign, as zarnu::BodyProperties does; the face converts it.)
struct Remanence {
  double declination = 0.0;  ///< degrees from north (c2) towards east (c1), -360 .. 360
  double inclination = 0.0;  ///< degrees, positive down, -90 .. 90
  double q = 0.0;            ///< Koenigsberger ratio (remanent magnetisation Q k F), 0 .. 1e4
};

/// @brief The physical properties of a checked Body.
struct Properties {
  double susceptibility = 0.0;  ///< SI, -1 .. 100
  double density = 0.0;         ///< g/cm^3, -30 .. 30 (gravity in mGal)
  Remanence remanence{};        ///< the remanence, positive down
};

/// @brief A body for model(): a closed surface of triangles with its properties, checked
/// as the tool and Python check a body (extras' coordinates_problem,
/// body_properties_problem and check_body_shape).
///
/// Vertices are (c1, c2, c3) = east, north, up, metres, within 1e9. Triangles are 0-based
/// vertex indices running counter-clockwise seen from outside. Unless the body is `open`
/// (its facets taken as they are), every edge must be shared by exactly two triangles
/// running along it in opposite directions around a volume; a body wound inwards is
/// turned outwards (turned() says so).
class Body {
 public:
  /// @throws std::invalid_argument for a vertex or property out of its range, a triangle
  ///         naming a missing vertex, or (unless `open`) a surface that does not close
  Body(std::vector<Vec3<float>> vertices, std::vector<std::array<std::int32_t, 3>> triangles,
       const Properties& properties = {}, bool open = false)
      : vertices_(std::move(vertices)), triangles_(std::move(triangles)), properties_(properties) {
    static_assert(sizeof(Vec3<float>) == 3 * sizeof(float) && sizeof(triangles_[0]) == 3 * sizeof(std::int32_t));
    detail::require(extras::coordinates_problem(reinterpret_cast<const float*>(vertices_.data()), vertices_.size(),
                                                "vertices"));
    const Remanence& r = properties_.remanence;
    detail::require(extras::body_properties_problem(
        properties_.susceptibility, properties_.density, r.declination, r.inclination, r.q,
        {"susceptibility", "density", "remanence.declination", "remanence.inclination", "remanence.q"}));
    if (open) return;
    for (auto& t : triangles_) {
      for (std::int32_t& v : t) v = v >= 0 && v < INT32_MAX ? v + 1 : 0;  // the check counts from 1
    }
    const extras::BodyShape shape =
        extras::check_body_shape(reinterpret_cast<const float*>(vertices_.data()), vertices_.size(),
                                 triangles_.data()->data(), triangles_.size(), {0, "open = true"});
    for (auto& t : triangles_) {
      for (std::int32_t& v : t) --v;
    }
    detail::require(shape.problem);
    turned_ = shape.turned;
  }

  /// @brief The vertices.
  const std::vector<Vec3<float>>& vertices() const noexcept { return vertices_; }
  /// @brief The triangles, 0-based, turned outwards where the body was wound inwards.
  const std::vector<std::array<std::int32_t, 3>>& triangles() const noexcept { return triangles_; }
  /// @brief The properties, the remanence positive down.
  const Properties& properties() const noexcept { return properties_; }
  /// @brief True when the body was wound inwards and its triangles were turned.
  bool turned() const noexcept { return turned_; }

 private:
  std::vector<Vec3<float>> vertices_;
  std::vector<std::array<std::int32_t, 3>> triangles_;
  Properties properties_;
  bool turned_ = false;
};

/// @brief What model() gives: the anomaly at each station (values, 6 x n column by
/// column in the order of extras::kModelColumns, whose names and units say what each
/// is) in named columns, in the frame north, east, down (the internal x = c2, y = c1,
/// z = -c3 for stations c1, c2, c3 = east, north, up; extras::kFieldFrame), with a
/// status per station.
struct ModelResult : Anomaly {
  std::vector<std::int32_t> status;  ///< per station: 0, or Check::not_finite with its values NaN

  /// @brief The anomalous field along the inducing field, nT.
  std::span<const float> b_along_field() const { return column(1); }
  /// @brief The anomalous field towards north, nT.
  std::span<const float> bx_north() const { return column(2); }
  /// @brief The anomalous field towards east, nT.
  std::span<const float> by_east() const { return column(3); }
  /// @brief The anomalous field downwards, nT.
  std::span<const float> bz_down() const { return column(4); }
  /// @brief Vertical gravity, downward attraction positive, mGal.
  std::span<const float> gz() const { return column(5); }
};

/// @brief The magnetic and gravity anomaly of bodies at stations (TESKMAGNET) as the tool
/// and Python give it (extras' body_model): the remanence positive down, the field and
/// sweeps checked, each station's values NaN with Check::not_finite where they are not
/// finite.
/// @param bodies      the bodies; their anomalies add
/// @param field       the inducing field: intensity 0 .. 1e6 nT, inclination -90 .. 90
///                    (positive down), declination -360 .. 360 degrees from north
/// @param east, north, up  the stations (c1, c2, c3), metres, within 1e9
/// @param sweeps      demagnetisation sweeps, 0 .. 100
/// @throws std::invalid_argument for an argument out of its range (named field.intensity,
///         field.inclination, field.declination, sweeps, stations)
/// @throws Error naming TESKMAGNET when it rejects the call (no body, no work tables)
inline ModelResult model(std::span<const Body> bodies, const InducingField& field, std::span<const float> east,
                         std::span<const float> north, std::span<const float> up, std::int32_t sweeps = 0) {
  const std::size_t n = east.size();
  detail::same_size("checked::model", n, north.size(), up.size());
  detail::require(extras::inducing_field_problem(field.intensity, field.inclination, field.declination,
                                                 {"field.intensity", "field.inclination", "field.declination"}));
  detail::require(extras::sweeps_problem(sweeps, "sweeps"));
  std::vector<float> xyz(3 * n);
  for (std::size_t i = 0; i < n; ++i) xyz[3 * i] = east[i], xyz[3 * i + 1] = north[i], xyz[3 * i + 2] = up[i];
  detail::require(extras::coordinates_problem(xyz.data(), n, "stations"));
  std::vector<extras::BodyProperties> props;
  std::vector<std::int32_t> nvert, nface, faces;
  std::vector<float> verts;
  for (const Body& b : bodies) {
    const Properties& p = b.properties();
    props.push_back({p.susceptibility, p.density, p.remanence.declination, p.remanence.inclination, p.remanence.q});
    nvert.push_back(detail::count(b.vertices().size(), "checked::model"));
    nface.push_back(detail::count(b.triangles().size(), "checked::model"));
    for (const auto& v : b.vertices()) verts.insert(verts.end(), {v.x, v.y, v.z});
    for (const auto& t : b.triangles()) {
      for (const std::int32_t v : t) faces.push_back(v >= 0 && v < INT32_MAX ? v + 1 : 0);
    }
  }
  const std::vector<float> routine_props = extras::teskmagnet_props(props);
  // Keep the arrays non-empty, so that the routine is handed addresses of storage.
  for (auto* a : {&nvert, &nface, &faces}) a->push_back(0);
  verts.push_back(0.0f);
  extras::ModelCall call;
  call.nb = detail::count(bodies.size(), "checked::model");
  call.field = field.intensity;
  call.inclination = field.inclination;
  call.declination = field.declination;
  call.sweeps = sweeps;
  call.props = routine_props.empty() ? verts.data() : routine_props.data();
  call.nvert = nvert.data();
  call.verts = verts.data();
  call.nface = nface.data();
  call.faces = faces.data();
  if (n > 0) call.origin[0] = east[0], call.origin[1] = north[0], call.origin[2] = up[0];
  ModelResult r;
  r.stations = n;
  r.values.assign(6 * n, detail::kNaNf);
  r.status.assign(n, extras::kAccepted);
  const std::int32_t s =
      extras::model_stations(call, n, east.data(), north.data(), up.data(), r.values.data(), n, r.status.data());
  if (s != ZARNU_TESKMAGNET_DONE) detail::fail("TESKMAGNET", s);
  return r;
}

// ===================================================================================
// The faces' checks: channels and plot-vector records
// ===================================================================================

/// @brief filter_channel() with the checks of the smoothing (extras' smoothing_problem):
/// a finite frequency and, when it smooths, a rate of 1 or more.
/// @throws std::invalid_argument for a frequency or rate that no call takes
inline void filter_channel(const Channel<const std::int16_t>& in, std::span<float> out, float frequency,
                           std::int32_t rate) {
  detail::require(extras::smoothing_problem(frequency, rate, "frequency", "rate"));
  zarnu::filter_channel(in, out, frequency, rate);
}

/// @brief detrend_channel() with the checks of the samples and the blocks (extras'
/// sample_problem and detrend_blocks_problem): every sample of the channel finite and
/// within 1e30 (beyond that the trends' single-precision arithmetic overflows), 1 to 256
/// blocks in time order with their windows inside the samples, a period and a divisor
/// of 1 or more.
/// @throws std::invalid_argument for a sample, block, period or divisor that no call takes
inline Detrended detrend_channel(const Channel<float>& data, std::span<float> trend, std::span<const Block> blocks,
                                 std::int32_t period, std::int32_t divisor, Trend kind) {
  const detail::ChannelArgs a = detail::channel_args(data, "checked::detrend_channel");
  for (std::size_t i = 0; i < data.samples(); ++i) {
    const double v = data.data[i * data.channels + data.channel];
    if (extras::sample_problem(v, "").empty()) continue;
    detail::require(extras::sample_problem(v, "data[" + std::to_string(i) + "]"));
  }
  std::vector<long long> start, split, end, flag;
  for (const Block& b : blocks) {
    start.push_back(static_cast<long long>(b.first));
    split.push_back(static_cast<long long>(b.split));
    end.push_back(static_cast<long long>(b.last));
    flag.push_back(b.flagged ? 1 : 0);
  }
  const extras::Trend t = kind == Trend::spline     ? extras::Trend::spline
                          : kind == Trend::constant ? extras::Trend::constant
                                                    : extras::Trend::block;
  detail::require(extras::detrend_blocks_problem(t, period, divisor, a.ns, static_cast<long long>(blocks.size()),
                                                 start.data(), split.data(), end.data(), flag.data(), 0));
  return zarnu::detrend_channel(data, trend, blocks, period, divisor, kind);
}

/// @brief pack_plot_vectors() with the checks of each record (extras'
/// plot_vector_problem): x and y finite (the stored single-precision values).
/// @throws std::invalid_argument naming the first record the check refuses
inline std::vector<std::byte> pack_plot_vectors(std::span<const float> x, std::span<const float> y,
                                                std::span<const std::int32_t> pen,
                                                ByteOrder order = ByteOrder::host) {
  detail::same_size("checked::pack_plot_vectors", x.size(), y.size(), pen.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::string p = extras::plot_vector_problem(x[i], y[i], pen[i]);
    if (!p.empty()) detail::require("record " + std::to_string(i) + ": " + p);
  }
  return zarnu::pack_plot_vectors(x, y, pen, order);
}

}  // namespace checked

// ===================================================================================
// Geomagnetic elements of either model
// ===================================================================================

/// @brief The geomagnetic models of geomag(): IGRF-14 (1900.0 to 2030.0) or the library's
/// IGRF-10 (1900.0 to 2015.0).
using GeomagModel = extras::GeomagModel;

/// @brief The geomagnetic elements of either model at a date and a point, with
/// components, as the tool and Python give them (extras' geomag_elements, as `zarnu igrf`
/// and Python's igrf): IGRF-10's position checks and the components from its D, I and F
/// included.
/// @param model   extras::GeomagModel::igrf14 or igrf10
/// @param date    a decimal year, ISO text ("2026-12-25", "today") or an instant (Date)
/// @param lon, lat degrees east and north
/// @param height  geodetic: metres above the ellipsoid; geocentric: metres from the centre
/// @throws std::invalid_argument for text that is not a date (named date)
/// @throws Error naming the model ("IGRF14" or "IGRF10") with its status or a check's
inline extras::GeomagElements geomag(GeomagModel model, const Date& date, double lon, double lat,
                                     double height = 0.0, Coordinates coordinates = Coordinates::geodetic) {
  const extras::DateValue v = detail::read_date(date, "date");
  extras::GeomagElements e{};
  const std::int32_t s =
      extras::geomag_elements(model, v.year, lat, lon, height, coordinates == Coordinates::geocentric, e);
  if (s != extras::kAccepted) {
    const char* routine = extras::geomag_routine(model);
    throw Error(routine, s, extras::status_text(routine, s));
  }
  return e;
}

// ===================================================================================
// SEG-Y files: layout, headers and reading at any size
// ===================================================================================

/// @brief What replaces what a SEG-Y file's headers say (the extras' SegyOverrides).
using SegyOverrides = extras::SegyOverrides;
/// @brief A SEG-Y file's layout as its headers describe it (the extras' SegyLayout).
using SegyLayout = extras::SegyLayout;
/// @brief How IBM words with exponent byte 0 or 127 are read: as IBM floats (the SEG-Y
/// standard's reading, the default) or as IBMTOSINGLE's 24-bit integers.
using SegyIbm = extras::SegyIbm;
/// @brief A field of the binary header with its value (the extras' SegyValue).
using SegyValue = extras::SegyValue;
/// @brief A textual header, decoded (the extras' SegyText).
using SegyText = extras::SegyText;

/// @brief Traces read from a SegyFile: the samples trace after trace, each trace's
/// minimum and maximum in the samples' type, and whether the file ended first.
template <typename T>
struct SegyTraces : Traces<T, T> {
  bool past_end = false;  ///< the file ended before the last trace asked for
  std::string message;    ///< with past_end, what the file holds and what was read
};

/// @brief A SEG-Y file laid out from its own headers (revision 0 to 2.1, every sample
/// format of revision 2.1 but the withdrawn 4, either byte order) and read through the
/// extras' positioned reader: any span of traces at any position of a file of any size,
/// in memory proportional to the span, with 64-bit offsets.
///
/// Move-only (it keeps the file open); const members may be called from several threads
/// at once. Where both can read a file (under 2 GiB, its formats), the samples and ranges
/// are READ_SEGY_TRACES's to the bit.
class SegyFile {
 public:
  /// @brief Opens and lays out the file.
  /// @throws Error (segy_layout) with the layout's status and its message
  explicit SegyFile(const std::string& path, const SegyOverrides& overrides = {})
      : reader_(extras::SegyReader::open(path, overrides)), overrides_(overrides) {
    if (!reader_.ok()) fail("segy_layout", reader_.status(), reader_.message());
  }

  /// @brief The layout: format, byte order, lengths, sample count and interval, traces.
  const SegyLayout& layout() const noexcept { return reader_.layout(); }
  /// @brief Whole traces in the file.
  std::int64_t traces() const noexcept { return reader_.layout().traces; }
  /// @brief Samples per trace.
  int samples() const noexcept { return reader_.layout().samples; }

  /// @brief Reads traces first .. first + count - 1 (from 0). T is float for every
  /// format, or the format's own type (extras::segy_native_type). Where the file ends
  /// before the span does, the traces of the span it holds are read (none when `first`
  /// lies past its end), and `past_end` and `message` say so.
  /// @throws std::out_of_range for a negative first trace or count
  /// @throws Error (SegyReader::read) for a type the format does not have, or a failed read
  template <typename T = float>
  SegyTraces<T> read(std::int64_t first, std::int64_t count, SegyIbm ibm = SegyIbm::floats) const {
    if (first < 0 || count < 0) throw std::out_of_range("SegyFile::read: a negative first trace or count");
    const std::int64_t n = std::max<std::int64_t>(0, std::min(count, traces() - std::min(first, traces())));
    const std::size_t ns = static_cast<std::size_t>(samples()), k = static_cast<std::size_t>(n);
    SegyTraces<T> t;
    t.samples.resize(ns * k);
    std::vector<T> ranges(2 * k);
    extras::SegyReadOptions options;
    options.ibm = ibm;
    const extras::SegyResult r =
        reader_.read<T>(first, count, std::span<T>(t.samples), std::span<T>(ranges), options);
    if (!r.delivered()) fail("SegyReader::read", r.status, r.message);
    const std::size_t got = static_cast<std::size_t>(r.traces);
    t.samples.resize(ns * got);
    t.samples_per_trace = ns;
    t.traces = got;
    t.past_end = r.status == extras::SegyStatus::past_end;
    t.message = r.message;
    for (std::size_t j = 0; j < got; ++j) {
      t.minimum.push_back(ranges[2 * j]);
      t.maximum.push_back(ranges[2 * j + 1]);
    }
    return t;
  }

  /// @brief One trace-header field of traces first .. first + count - 1, as the file holds
  /// it (no scalar applied). The field is a standard name ("inline", "cdp_x", ...) or a
  /// 1-based byte position where a field starts ("189").
  /// @throws std::invalid_argument for a field the trace header does not have
  /// @throws std::out_of_range for a negative first trace or count
  /// @throws Error (SegyReader::read_headers) for a failed read
  std::vector<std::int64_t> header(std::string_view field, std::int64_t first, std::int64_t count) const {
    std::string why;
    const extras::SegyField* f = extras::segy_find_trace_field(field, &why);
    if (f == nullptr) throw std::invalid_argument("SegyFile::header: " + why);
    if (first < 0 || count < 0) throw std::out_of_range("SegyFile::header: a negative first trace or count");
    const std::int64_t n = std::max<std::int64_t>(0, std::min(count, traces() - std::min(first, traces())));
    std::vector<std::int64_t> values(static_cast<std::size_t>(n));
    const extras::SegyField* fields[] = {f};
    const extras::SegyResult r = reader_.read_headers(first, count, fields, values);
    if (!r.delivered()) fail("SegyReader::read_headers", r.status, r.message);
    values.resize(static_cast<std::size_t>(r.traces));
    return values;
  }

  /// @brief The fields of the binary header with their values.
  /// @throws Error (segy_binary_header) when the file has no binary header to read
  std::vector<SegyValue> binary_header() const {
    std::vector<SegyValue> values;
    const extras::SegyResult r = extras::segy_binary_header(reader_.path(), values, overrides_);
    if (!r.ok()) fail("segy_binary_header", r.status, r.message);
    return values;
  }

  /// @brief The textual header and each extended textual header, decoded.
  /// @throws Error (segy_text) when they cannot be read
  std::vector<SegyText> text() const {
    std::vector<SegyText> records;
    const extras::SegyResult r = extras::segy_text(reader_.path(), records, overrides_);
    if (!r.ok()) fail("segy_text", r.status, r.message);
    return records;
  }

 private:
  [[noreturn]] static void fail(const char* function, extras::SegyStatus s, const std::string& message) {
    throw Error(function, static_cast<std::int32_t>(s), extras::segy_status_name(s), message);
  }
  extras::SegyReader reader_;
  SegyOverrides overrides_;
};

// ===================================================================================
// The stroke font's strokes
// ===================================================================================

/// @brief A point of a stroke, in font units (capitals stand 21 units tall).
struct StrokePoint {
  double x;  ///< font units from the character origin
  double y;  ///< font units above the baseline
};

/// @brief One character of the stroke font (the extras' GlyphStrokes): its pen-down
/// strokes as (x, y) pairs in font units, its advance width and where its glyph code lies.
using Glyph = extras::GlyphStrokes;

/// @brief The built-in stroke font (FONTDEF) decoded into strokes, 95 characters from
/// space to tilde, by the decoder the tool and Python use (extras/font_strokes.h).
class StrokeFont {
 public:
  /// @brief The first character code of the font (space).
  static constexpr int kFirst = extras::kFontFirstCode;
  /// @brief The last character code of the font (tilde).
  static constexpr int kLast = extras::kFontLastCode;

  /// @brief Copies the font with FONTDEF and decodes every character.
  /// @throws std::runtime_error when the glyph area does not decode
  StrokeFont() {
    if (!font_.ok()) throw std::runtime_error("StrokeFont: FONTDEF's glyph area does not decode");
  }

  /// @brief The glyph of a character, codes 32..126.
  /// @throws std::out_of_range for any other character
  const Glyph& glyph(char c) const {
    const Glyph* g = font_.glyph(static_cast<unsigned char>(c));
    if (g == nullptr) {
      throw std::out_of_range("StrokeFont: the font has characters 32..126 only, not " +
                              std::to_string(static_cast<unsigned char>(c)));
    }
    return *g;
  }

  /// @brief The strokes of a line of text, characters one after another along the
  /// baseline, scaled by `size` (1: font units).
  /// @throws std::out_of_range for a character outside 32..126
  std::vector<std::vector<StrokePoint>> text(std::string_view s, double size = 1.0) const {
    std::vector<std::vector<StrokePoint>> out;
    double x0 = 0.0;
    for (char c : s) {
      const Glyph& g = glyph(c);
      for (const auto& stroke : g.strokes) {
        auto& line = out.emplace_back();
        for (const auto& [x, y] : stroke) line.push_back({(x0 + x) * size, y * size});
      }
      x0 += g.width;
    }
    return out;
  }

 private:
  extras::StrokeFont font_;
};

}  // namespace zarnu

#endif  // ZARNUTIL32_EXTRAS_HPP
