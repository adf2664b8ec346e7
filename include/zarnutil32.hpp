/// @file zarnutil32.hpp
/// @brief The C++ face of Zarnutil32: classes, spans and exceptions over the routines of
/// zarnutil32.h.
///
/// Everything here is inline and calls only the exported routines, so the header works
/// with the shared library on Linux and with the 32-bit Windows DLL and its import library
/// alike. It needs only zarnutil32.h and the status words beside it
/// (zarnutil32/status_text.h, header-only), both installed with the library.
///
/// Conventions of the face, the same in every section:
///
/// - Angles are in degrees and positions are (longitude, latitude[, height]) in that
///   order, lengths in metres, unless a member says otherwise.
/// - Indices count from 0 (vertex numbers, sample numbers, channels, pieces, traces); the
///   face converts them to the routines' 1-based numbers.
/// - A call that a routine rejects as a whole throws zarnu::Error, which names the routine,
///   carries its status code and says in words what the status means. A point that a
///   routine rejects inside a batch is not thrown: its outputs are NaN and its status stands
///   in the caller's status span.
/// - Arguments that would make a routine read or write past the storage it is given (span
///   sizes that differ, indices outside the arrays) throw std::invalid_argument or
///   std::out_of_range before any routine is called; counts beyond what a routine's 32-bit
///   arguments hold throw std::length_error.
/// - Allocation and exceptions stay on the face's side: the routines are called with
///   storage the face has already obtained, and an exception thrown by a residual callable
///   is caught before it could reach a routine and rethrown once the routine has returned.
///
/// Every class is a value type unless it holds a file (BufferedFile, move-only). Const
/// members may be called from several threads at once on the same object; fits may run in
/// several threads at once (each finds its callable through a thread-local pointer).
#ifndef ZARNUTIL32_HPP
#define ZARNUTIL32_HPP

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarnutil32.h"
#include "zarnutil32/status_text.h"

/// @brief The C++ face of Zarnutil32.
namespace zarnu {

// ===================================================================================
// Errors
// ===================================================================================

/// @brief A call that a routine rejected as a whole.
///
/// what() reads "ROUTINE: words (status N)", or "ROUTINE: message (status N)" where the
/// rejection comes with a message of its own (a SEG-Y file's layout says what it found).
/// The routine's name and the words are static strings, so an Error copies without
/// allocating.
class Error : public std::runtime_error {
 public:
  /// @param routine the routine's name as exported ("LL2EN"), a static string
  /// @param code    the status the routine reported
  /// @param words   the status in words, a static string
  Error(const char* routine, std::int32_t code, const char* words)
      : Error(routine, code, words, std::string_view(words)) {}

  /// @param routine the routine's or function's name, a static string
  /// @param code    the status reported
  /// @param words   the status in words (or its name), a static string
  /// @param message what what() says in place of the words
  Error(const char* routine, std::int32_t code, const char* words, std::string_view message)
      : std::runtime_error(std::string(routine) + ": " + std::string(message) + " (status " + std::to_string(code) +
                           ")"),
        routine_(routine),
        code_(code),
        words_(words) {}

  /// @brief The name of the routine that rejected the call.
  const char* routine() const noexcept { return routine_; }
  /// @brief The status code the routine reported.
  std::int32_t code() const noexcept { return code_; }
  /// @brief The status in words, without the routine's name.
  const char* words() const noexcept { return words_; }

 private:
  const char* routine_;
  std::int32_t code_;
  const char* words_;
};

/// @cond DETAIL
namespace detail {

// The routines' argument codes that the face passes (the header names the statuses;
// these are the values of arguments that select what a routine does).
namespace arg {
// CRDPRM's PROJ: a transverse Mercator in zones (types 1, 2 check the zone width), a
// single one (from type 6 on the zone width is not checked, so width 0 and zone 1 give
// one central meridian), the three conics
inline constexpr std::int32_t proj_transverse_mercator = 1, proj_single_transverse_mercator = 6;
inline constexpr std::int32_t proj_lambert = 3, proj_albers = 4, proj_equidistant = 5;
// WINDOW_LINE's MODE: 1 the map rectangle, any other value the geographic one
inline constexpr std::int32_t window_map = 1, window_geographic = 2;
// INTERP_LINE's ZO(1) that marks a continued line
inline constexpr std::int32_t interp_line_continue = -99999;
// FOPEN's MODE for reading
inline constexpr std::int32_t fopen_read = 0;
// FSYSTEM reads at most this many characters of its command
inline constexpr std::size_t fsystem_max_command = 255;
// RDPLTVEC's ORDER
inline constexpr std::int32_t rdpltvec_host_order = 1, rdpltvec_reversed = -1;
// READ_SEGY_TRACES's FMT (negative: little-endian) and KIND
inline constexpr std::int32_t segy_ibm = 1, segy_int32 = 2, segy_int16 = 3, segy_uint8 = 4, segy_ieee = 5,
                              segy_ibm_reversed = 7;
inline constexpr std::int32_t segy_kind_float = 0, segy_kind_int16 = 3;
// CALCULATE_FACET_RESPONSE_V2 takes facets of at most this many vertices
inline constexpr std::size_t facet_v2_max_vertices = 7;
// IGRF10's ITYPE
inline constexpr std::int32_t igrf10_geodetic = 1, igrf10_geocentric = 2;
// CUBSPL's IBCBEG and IBCEND
inline constexpr std::int32_t cubspl_not_a_knot = 0, cubspl_slope = 1, cubspl_second_derivative = 2;
// TCUBSPL's ISLPSW
inline constexpr std::int32_t tcubspl_both_given = 0, tcubspl_first_given = 1, tcubspl_last_given = 2,
                              tcubspl_both_estimated = 3;
// DETREND_DATA_CHANNEL's MODE, the TYPE that selects the constant trend, FLAG of a block
inline constexpr std::int32_t detrend_spline = 0, detrend_block_constant = 1, detrend_constant = 3,
                              detrend_flagged = 1;
// EVALUATE_TELLURIC's MODE
inline constexpr std::int32_t telluric_spline = 0, telluric_quadratic = 1;
}  // namespace arg

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

[[noreturn]] inline void fail(const char* routine, std::int32_t code) {
  throw Error(routine, code, ::zarnu::extras::status_text(routine, code));
}

inline std::int32_t count(std::size_t n, const char* what) {
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error(std::string(what) + ": more than 2147483647 items in one call");
  }
  return static_cast<std::int32_t>(n);
}

// Every size equals n (spans that a routine reads or writes together).
template <typename... Sizes>
void same_size(const char* what, std::size_t n, Sizes... sizes) {
  for (const std::size_t m : {static_cast<std::size_t>(sizes)...}) {
    if (n != m) {
      throw std::invalid_argument(std::string(what) + ": spans of different sizes (" + std::to_string(n) + " and " +
                                  std::to_string(m) + ")");
    }
  }
}

// A name for a character argument: the routines stop at the first NUL, so a name holding
// one would name another file; it is refused instead.
struct Name {
  const char* data;
  std::int32_t size;
};
inline Name name(std::string_view s, const char* what) {
  if (s.find('\0') != std::string_view::npos) {
    throw std::invalid_argument(std::string(what) + ": the name holds a NUL character");
  }
  return {s.data(), count(s.size(), what)};
}

// n items of a routine taking an int32_t count, in pieces that fit it. Used only where the
// routine treats every item on its own, so that the pieces change no result.
template <typename Fn>
void in_pieces(std::size_t n, Fn&& fn) {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  for (std::size_t i = 0; i < n; i += kMax) {
    fn(i, static_cast<std::int32_t>(std::min(kMax, n - i)));
  }
}

}  // namespace detail
/// @endcond

// ===================================================================================
// Map coordinates: ellipsoids, projections, datum shifts
// ===================================================================================

/// @brief A built-in reference ellipsoid, by its code 1..22 (`zarnu ellipsoids` lists all
/// of them with their axes). Codes without a name here are used as `Ellipsoid{7}`.
enum class Ellipsoid : std::int32_t {
  international1924 = 2,  ///< a = 6378388.0 m, 1/f = 297.0
  clarke1866 = 3,         ///< a = 6378206.4 m, 1/f = 294.9786982
  clarke1880 = 4,         ///< a = 6378249.145 m, 1/f = 293.465
  bessel1841 = 5,         ///< a = 6377397.155 m, 1/f = 299.1528128
  airy1830 = 6,           ///< a = 6377563.396 m, 1/f = 299.3249646
  grs80 = 12,             ///< a = 6378137.0 m, 1/f = 298.257222101
  krassovsky = 15,        ///< a = 6378245.0 m, 1/f = 298.3
  wgs84 = 20,             ///< a = 6378137.0 m, 1/f = 298.257223563
};

/// @brief A position on the map: easting and northing in metres, and the zone of a zoned
/// transverse Mercator (0 for the other projections).
struct MapPoint {
  double east;        ///< easting, metres
  double north;       ///< northing, metres
  std::int32_t zone;  ///< zone used (zoned transverse Mercator), else the zone passed in
};

/// @brief A geographic position in degrees.
struct GeoPoint {
  double lon;  ///< longitude, degrees east
  double lat;  ///< latitude, degrees north
};

/// @brief Parameters of a zoned transverse Mercator: zones of equal width numbered from
/// 1 eastwards; the defaults are the UTM zones of the northern hemisphere.
struct Zones {
  double first_central_meridian = -177.0;  ///< central meridian of zone 1, degrees
  double width = 6.0;                      ///< zone width, degrees (positive)
  double scale = 0.9996;                   ///< scale factor on each central meridian
  double false_easting = 500000.0;         ///< metres
  double false_northing = 0.0;             ///< metres
  double latitude_of_origin = 0.0;         ///< degrees

  /// @brief The UTM zones: the defaults, with a false northing of 10000 km for the
  /// southern hemisphere.
  static Zones utm(bool south = false) noexcept {
    Zones z;
    if (south) z.false_northing = 10000000.0;
    return z;
  }
};

/// @brief Parameters of a single transverse Mercator.
struct TransverseMercator {
  double central_meridian = 0.0;    ///< degrees
  double scale = 1.0;               ///< scale factor on the central meridian
  double false_easting = 0.0;       ///< metres
  double false_northing = 0.0;      ///< metres
  double latitude_of_origin = 0.0;  ///< degrees
};

/// @brief Parameters of a conic projection with two standard parallels (either order).
struct Conic {
  double central_meridian = 0.0;    ///< degrees
  double latitude_of_origin = 0.0;  ///< degrees
  double parallel1 = 0.0;           ///< first standard parallel, degrees
  double parallel2 = 0.0;           ///< second standard parallel, degrees
  double false_easting = 0.0;       ///< metres
  double false_northing = 0.0;      ///< metres
};

/// @brief The map window of the grid-line searches and the clipping: easting, northing,
/// longitude and latitude ranges (the routines' 8-element window W, in that order).
struct MapWindow {
  double east_min;   ///< W(1), metres
  double east_max;   ///< W(2), metres
  double north_min;  ///< W(3), metres
  double north_max;  ///< W(4), metres
  double lon_min;    ///< W(5), degrees
  double lon_max;    ///< W(6), degrees
  double lat_min;    ///< W(7), degrees
  double lat_max;    ///< W(8), degrees

  /// @brief The window as the routines read it.
  std::array<double, 8> array() const noexcept {
    return {east_min, east_max, north_min, north_max, lon_min, lon_max, lat_min, lat_max};
  }
};

/// @brief Where a grid line meets the two edges of a map window: the searched coordinate
/// at the first and the second target, and the zone the projections used.
struct Crossing {
  double first;       ///< searched coordinate at the first target
  double second;      ///< searched coordinate at the second target
  std::int32_t zone;  ///< zone handed to (and possibly chosen by) the projections
};

/// @brief A piece of a clipped line: the 0-based indices of its first and last vertices
/// (first < last).
struct Piece {
  std::size_t first;  ///< index of the piece's first vertex
  std::size_t last;   ///< index of the piece's last vertex
};

/// @brief A map projection on a built-in ellipsoid: the coordinate parameter block that
/// CRDPRM fills, with forward (LL2EN) and inverse (EN2LL) projections of one point and of
/// spans of points, the grid-line searches and geographic clipping.
///
/// Built by the named constructors; a value type that may be copied and shared between
/// threads. Double precision throughout.
///
/// The verdicts are the routines' own. LL2EN accepts any point within its ranges, also
/// one so far from its zone's central meridian that the transverse Mercator series no
/// longer hold (some 15 degrees away forward and inverse disagree by more than a metre);
/// where that matters, project the result back and compare.
class Projection {
 public:
  /// @brief UTM zones: 6 degrees wide from 180 W, scale 0.9996, false easting 500 km and,
  /// for the southern hemisphere, false northing 10000 km.
  static Projection utm(Ellipsoid ellipsoid = Ellipsoid::wgs84, bool south = false) {
    return zoned(ellipsoid, Zones::utm(south));
  }

  /// @brief A transverse Mercator in numbered zones of equal width (projection type 1).
  /// A zone width that is not positive makes every point fail (status in the span, Error
  /// for one point).
  static Projection zoned(Ellipsoid ellipsoid, const Zones& z = {}) {
    return Projection(ellipsoid, detail::arg::proj_transverse_mercator, z.first_central_meridian, z.latitude_of_origin,
                      0.0, 0.0, z.false_easting, z.false_northing, z.scale, z.width, Kind::zoned);
  }

  /// @brief A single transverse Mercator centred on `central_meridian` (projection type 6
  /// with zone width 0; the face always projects in zone 1).
  static Projection transverse_mercator(Ellipsoid ellipsoid, const TransverseMercator& t) {
    return Projection(ellipsoid, detail::arg::proj_single_transverse_mercator, t.central_meridian, t.latitude_of_origin,
                      0.0, 0.0, t.false_easting, t.false_northing, t.scale, 0.0, Kind::single);
  }

  /// @brief The Lambert conformal conic with two standard parallels (type 3).
  static Projection lambert_conformal(Ellipsoid ellipsoid, const Conic& c) {
    return conic(ellipsoid, detail::arg::proj_lambert, c);
  }
  /// @brief The Albers equal-area conic with two standard parallels (type 4).
  static Projection albers(Ellipsoid ellipsoid, const Conic& c) {
    return conic(ellipsoid, detail::arg::proj_albers, c);
  }
  /// @brief The equidistant conic with two standard parallels (type 5).
  static Projection equidistant(Ellipsoid ellipsoid, const Conic& c) {
    return conic(ellipsoid, detail::arg::proj_equidistant, c);
  }

  /// @brief The coordinate parameter block (20 doubles) that every routine of the family
  /// reads.
  const std::array<double, 20>& block() const noexcept { return pb_; }
  /// @brief The ellipsoid code the block was made for.
  std::int32_t ellipsoid() const noexcept { return ellipsoid_; }
  /// @brief The semi-major axis a, metres (block element 8).
  double semi_major_axis() const noexcept { return pb_[7]; }
  /// @brief The first eccentricity squared e^2 (block element 11).
  double eccentricity_squared() const noexcept { return pb_[10]; }
  /// @brief True for the three conics, whose points carry no zone.
  bool is_conic() const noexcept { return kind_ == Kind::conic; }
  /// @brief True for a zoned transverse Mercator, whose inverse needs each point's zone.
  bool is_zoned() const noexcept { return kind_ == Kind::zoned; }

  /// @brief Projects one point (LL2EN).
  /// @param lon, lat  degrees
  /// @param zone      zoned transverse Mercator: the zone to project in, or 0 to choose it
  ///                  from the longitude; not used by the other projections
  /// @throws Error when LL2EN rejects the point
  MapPoint forward(double lon, double lat, std::int32_t zone = 0) const {
    MapPoint p{detail::kNaN, detail::kNaN, zone_in(zone)};
    std::int32_t ierr = ZARNU_LL2EN_DONE;
    LL2EN(&lon, &lat, &p.zone, &p.east, &p.north, pb_.data(), &ierr);
    if (ierr != ZARNU_LL2EN_DONE) detail::fail("LL2EN", ierr);
    return p;
  }

  /// @brief Projects spans of points (LL2EN point by point).
  ///
  /// A rejected point gets NaN in `east` and `north` and its status in `status`; nothing
  /// is thrown for it.
  /// @param lon, lat      degrees, n points
  /// @param east, north   out, metres
  /// @param zone          in/out, n zones (zoned transverse Mercator: 0 chooses the zone,
  ///                      which is written back), or empty to choose every zone without
  ///                      reporting it; not read by the other projections
  /// @param status        out, n statuses of LL2EN (ZARNU_LL2EN_DONE where projected)
  void forward(std::span<const double> lon, std::span<const double> lat, std::span<double> east,
               std::span<double> north, std::span<std::int32_t> zone, std::span<std::int32_t> status) const {
    const std::size_t n = lon.size();
    detail::same_size("Projection::forward", n, lat.size(), east.size(), north.size(), status.size());
    if (!zone.empty()) detail::same_size("Projection::forward", n, zone.size());
    const double* pb = pb_.data();
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t z = zone.empty() ? zone_in(0) : zone_in(zone[i]);
      std::int32_t ierr = ZARNU_LL2EN_DONE;
      double e = detail::kNaN, no = detail::kNaN;
      LL2EN(&lon[i], &lat[i], &z, &e, &no, pb, &ierr);
      if (ierr != ZARNU_LL2EN_DONE) e = no = detail::kNaN;
      east[i] = e;
      north[i] = no;
      status[i] = ierr;
      if (!zone.empty()) zone[i] = z;
    }
  }

  /// @brief Unprojects one point (EN2LL).
  /// @param east, north  metres
  /// @param zone         the point's zone, 1..60; required for a zoned transverse Mercator,
  ///                     not used by the other projections
  /// @throws Error when EN2LL rejects the point
  /// @throws std::invalid_argument for a zoned transverse Mercator without a zone
  GeoPoint inverse(double east, double north, std::optional<std::int32_t> zone = std::nullopt) const {
    const std::int32_t z = zone_out(zone);
    GeoPoint g{detail::kNaN, detail::kNaN};
    std::int32_t ierr = ZARNU_EN2LL_DONE;
    EN2LL(&east, &north, &z, &g.lon, &g.lat, pb_.data(), &ierr);
    if (ierr != ZARNU_EN2LL_DONE) detail::fail("EN2LL", ierr);
    return g;
  }

  /// @brief Unprojects spans of points (EN2LL point by point); a rejected point gets NaN
  /// and its status, as for forward().
  /// @param east, north  metres, n points
  /// @param zone         n zones (1..60), or empty for a projection that needs none
  /// @param lon, lat     out, degrees
  /// @param status       out, n statuses of EN2LL (ZARNU_EN2LL_DONE where unprojected)
  void inverse(std::span<const double> east, std::span<const double> north, std::span<const std::int32_t> zone,
               std::span<double> lon, std::span<double> lat, std::span<std::int32_t> status) const {
    const std::size_t n = east.size();
    detail::same_size("Projection::inverse", n, north.size(), lon.size(), lat.size(), status.size());
    if (zone.empty()) {
      zone_out(std::nullopt);  // throws for zoned projections
    } else {
      detail::same_size("Projection::inverse", n, zone.size());
    }
    const double* pb = pb_.data();
    const std::int32_t fixed = kind_ == Kind::zoned ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t z = kind_ == Kind::zoned ? zone[i] : fixed;
      std::int32_t ierr = ZARNU_EN2LL_DONE;
      double a = detail::kNaN, b = detail::kNaN;
      EN2LL(&east[i], &north[i], &z, &a, &b, pb, &ierr);
      if (ierr != ZARNU_EN2LL_DONE) a = b = detail::kNaN;
      lon[i] = a;
      lat[i] = b;
      status[i] = ierr;
    }
  }

  /// @brief Where a line of constant northing meets the window's west and east edges
  /// (CLCEST): the eastings at longitudes W(5) and W(6).
  /// @param w         the map window
  /// @param scale     line units per map unit (the tolerance is a ten-thousandth of a map unit)
  /// @param northing  the grid line, metres
  /// @param e1, e2    first estimates of the two eastings
  /// @param zone      zone for the projections (0: chosen by LL2EN)
  Crossing find_easting(const MapWindow& w, float scale, double northing, double e1, double e2,
                        std::int32_t zone = 0) const {
    return search(CLCEST, w, scale, northing, e1, e2, zone);
  }
  /// @brief Where a line of constant easting meets the window's south and north edges
  /// (CLCNTH): the northings at latitudes W(7) and W(8).
  Crossing find_northing(const MapWindow& w, float scale, double easting, double n1, double n2,
                         std::int32_t zone = 0) const {
    return search(CLCNTH, w, scale, easting, n1, n2, zone);
  }
  /// @brief Where a meridian meets the window's south and north edges (CLCLAT): the
  /// latitudes at northings W(3) and W(4).
  Crossing find_latitude(const MapWindow& w, float scale, double longitude, double lat1, double lat2,
                         std::int32_t zone = 0) const {
    return search(CLCLAT, w, scale, longitude, lat1, lat2, zone);
  }
  /// @brief Where a parallel meets the window's west and east edges (CLCLON): the
  /// longitudes at eastings W(1) and W(2).
  Crossing find_longitude(const MapWindow& w, float scale, double latitude, double lon1, double lon2,
                          std::int32_t zone = 0) const {
    return search(CLCLON, w, scale, latitude, lon1, lon2, zone);
  }

  /// @brief Cuts a single-precision line in map coordinates into its pieces inside the
  /// window's geographic rectangle W(5..8) (WINDOW_LINE, geographic mode), in place:
  /// crossing vertices are moved onto the edge.
  /// @param x, y  eastings and northings of the vertices, in/out
  /// @param w     the map window
  /// @param zone  in/out, the zone for EN2LL and LL2EN
  std::vector<Piece> clip_line(std::span<float> x, std::span<float> y, const MapWindow& w, std::int32_t& zone) const;

 private:
  enum class Kind { zoned, single, conic };

  Projection(Ellipsoid ellipsoid, std::int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
             double fn, double k0, double zw, Kind kind)
      : ellipsoid_(static_cast<std::int32_t>(ellipsoid)), kind_(kind) {
    const std::int32_t host = 0;
    CRDPRM(&ellipsoid_, &type, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb_.data());
  }

  static Projection conic(Ellipsoid ellipsoid, std::int32_t type, const Conic& c) {
    return Projection(ellipsoid, type, c.central_meridian, c.latitude_of_origin, c.parallel1, c.parallel2,
                      c.false_easting, c.false_northing, 0.0, 0.0, Kind::conic);
  }

  // The zone LL2EN is given: the caller's for a zoned projection, 1 for a single one (whose
  // zone width is 0), the caller's value for a conic (which neither reads nor writes it).
  std::int32_t zone_in(std::int32_t zone) const noexcept { return kind_ == Kind::single ? 1 : zone; }

  std::int32_t zone_out(std::optional<std::int32_t> zone) const {
    if (kind_ == Kind::zoned) {
      if (!zone) throw std::invalid_argument("Projection::inverse: a zoned transverse Mercator needs the zone");
      return *zone;
    }
    return 1;
  }

  using Search = void(ZARNU_CALL*)(const double*, const float*, std::int32_t*, const double*, const double*,
                                   double*, double*) ZARNU_NOEXCEPT;
  Crossing search(Search fn, const MapWindow& w, float scale, double fixed, double v1, double v2,
                  std::int32_t zone) const {
    const std::array<double, 8> win = w.array();
    Crossing c{v1, v2, zone_in(zone)};
    fn(win.data(), &scale, &c.zone, pb_.data(), &fixed, &c.first, &c.second);
    return c;
  }

  std::array<double, 20> pb_{};
  std::int32_t ellipsoid_;
  Kind kind_;
};

/// @brief Meridian distance from the equator to latitude `phi` (MERID), in the unit of
/// `a`; negative south of the equator.
/// @param a    semi-major axis
/// @param esq  first eccentricity squared
/// @param phi  latitude, radians
inline double meridian_distance(double a, double esq, double phi) noexcept {
  double d = 0.0;
  MERID(&a, &esq, &phi, &d);
  return d;
}

/// @brief A geographic position with an ellipsoidal height.
struct GeoPoint3 {
  double lon;     ///< longitude, degrees
  double lat;     ///< latitude, degrees
  double height;  ///< ellipsoidal height, metres
};

/// @brief The seven parameters of a datum shift (coordinate-frame rotation convention).
struct Shift {
  double dx = 0.0;   ///< translation along X, metres
  double dy = 0.0;   ///< translation along Y, metres
  double dz = 0.0;   ///< translation along Z, metres
  double rx = 0.0;   ///< rotation about X, arc-seconds
  double ry = 0.0;   ///< rotation about Y, arc-seconds
  double rz = 0.0;   ///< rotation about Z, arc-seconds
  double ppm = 0.0;  ///< scale change, parts per million
};

/// @brief A seven-parameter datum shift between two built-in ellipsoids (DEFINE_DATUM,
/// CONVERT_DATUM): forward moves a point from the first datum to the second, inverse back.
///
/// CONVERT_DATUM has no status. Where it leaves its outputs unwritten (an inverse with a
/// scale factor of exactly 0) the face returns NaN.
class Datum {
 public:
  /// @param from, to  the ellipsoids of datum 1 and datum 2
  /// @param shift     the transform from datum 1 to datum 2
  Datum(Ellipsoid from, Ellipsoid to, const Shift& shift)
      : from_(Projection::zoned(from).block()), to_(Projection::zoned(to).block()) {
    DEFINE_DATUM(&shift.dx, &shift.dy, &shift.dz, &shift.rx, &shift.ry, &shift.rz, &shift.ppm, dp_.data());
  }

  /// @brief The datum parameter block (17 doubles) of DEFINE_DATUM.
  const std::array<double, 17>& parameters() const noexcept { return dp_; }
  /// @brief The coordinate parameter block of datum 1's ellipsoid (CONVERT_DATUM's PB1).
  const std::array<double, 20>& first_block() const noexcept { return from_; }
  /// @brief The coordinate parameter block of datum 2's ellipsoid (CONVERT_DATUM's PB2).
  const std::array<double, 20>& second_block() const noexcept { return to_; }

  /// @brief One point from datum 1 to datum 2.
  GeoPoint3 forward(const GeoPoint3& p) const { return convert(1, p); }
  /// @brief One point from datum 2 to datum 1.
  GeoPoint3 inverse(const GeoPoint3& p) const { return convert(-1, p); }

  /// @brief Spans of points from datum 1 to datum 2; the outputs may be the inputs.
  void forward(std::span<const double> lon, std::span<const double> lat, std::span<const double> height,
               std::span<double> lon_out, std::span<double> lat_out, std::span<double> height_out) const {
    convert(1, lon, lat, height, lon_out, lat_out, height_out);
  }
  /// @brief Spans of points from datum 2 to datum 1; the outputs may be the inputs.
  void inverse(std::span<const double> lon, std::span<const double> lat, std::span<const double> height,
               std::span<double> lon_out, std::span<double> lat_out, std::span<double> height_out) const {
    convert(-1, lon, lat, height, lon_out, lat_out, height_out);
  }

 private:
  // One CONVERT_DATUM call; `dp` is a copy, since the routine may complete the block.
  void step(std::int32_t dir, std::array<double, 17>& dp, double lon, double lat, double h, double& lo, double& la,
            double& ho) const {
    lo = la = ho = detail::kNaN;
    if (dir >= 0) {
      CONVERT_DATUM(&dir, &lon, &lat, &h, from_.data(), &lo, &la, &ho, to_.data(), dp.data());
    } else {
      CONVERT_DATUM(&dir, &lo, &la, &ho, from_.data(), &lon, &lat, &h, to_.data(), dp.data());
    }
  }
  GeoPoint3 convert(std::int32_t dir, const GeoPoint3& p) const {
    std::array<double, 17> dp = dp_;
    GeoPoint3 out{};
    step(dir, dp, p.lon, p.lat, p.height, out.lon, out.lat, out.height);
    return out;
  }
  void convert(std::int32_t dir, std::span<const double> lon, std::span<const double> lat,
               std::span<const double> height, std::span<double> lon_out, std::span<double> lat_out,
               std::span<double> height_out) const {
    const std::size_t n = lon.size();
    detail::same_size("Datum", n, lat.size(), height.size(), lon_out.size(), lat_out.size(), height_out.size());
    std::array<double, 17> dp = dp_;
    for (std::size_t i = 0; i < n; ++i) {
      double a, b, c;
      step(dir, dp, lon[i], lat[i], height[i], a, b, c);
      lon_out[i] = a;
      lat_out[i] = b;
      height_out[i] = c;
    }
  }

  std::array<double, 20> from_, to_;
  std::array<double, 17> dp_{};
};

// ===================================================================================
// Display geometry: grid intervals, densification, clipping (the stroke font's strokes
// are in zarnutil32_extras.hpp, over the one decoder the tool and Python use)
// ===================================================================================

/// @brief A grid interval with the first and last grid values of a range (SETGRT).
struct GridInterval {
  double interval;  ///< the grid interval
  double first;     ///< first grid value, NaN where SETGRT places none
  double last;      ///< last grid value, NaN where SETGRT places none
};

/// @brief Chooses a grid interval for the range between `v1` and `v2` and places the first
/// and last grid values in it (SETGRT).
/// @param v1, v2    the ends of the range, either order
/// @param scale     line units per map unit (for metres, the map scale denominator)
/// @param interval  0 (below 0.01 in magnitude) to choose the interval; 0.01 or more to use
///                  it as given; -0.01 or less for a length in hundredths of a map unit
inline GridInterval grid_interval(double v1, double v2, float scale, double interval = 0.0) noexcept {
  GridInterval g{interval, detail::kNaN, detail::kNaN};
  SETGRT(&g.interval, &v1, &v2, &scale, &g.first, &g.last);
  return g;
}

/// @brief The outcode of a point against a window of 4 floats (x minimum, x maximum,
/// y minimum, y maximum): 0 inside, else the sum of 1 or 2 (left, right) and 4 or 8
/// (below, above) (INWIN).
inline std::int32_t outcode(float x, float y, const std::array<float, 4>& window) noexcept {
  return INWIN(&x, &y, window.data());
}

/// @cond DETAIL
namespace detail {
inline std::vector<Piece> clip(std::span<float> x, std::span<float> y, std::int32_t mode, const MapWindow& w,
                               std::int32_t* zone, const double* pb) {
  detail::same_size("clip_line", x.size(), y.size());
  const std::int32_t n = detail::count(x.size(), "clip_line");
  const std::array<double, 8> win = w.array();
  // N - 1 elements suffice; one more keeps the arrays non-empty.
  std::vector<std::int32_t> first(x.size() + 1), last(x.size() + 1);
  std::int32_t nseg = 0, no_zone = 0;
  const std::array<double, 20> no_block{};
  WINDOW_LINE(&n, x.data(), y.data(), &mode, win.data(), &nseg, first.data(), last.data(), nullptr, nullptr,
              zone != nullptr ? zone : &no_zone, pb != nullptr ? pb : no_block.data());
  std::vector<Piece> pieces(static_cast<std::size_t>(std::max(nseg, 0)));
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    pieces[k] = {static_cast<std::size_t>(first[k] - 1), static_cast<std::size_t>(last[k] - 1)};
  }
  return pieces;
}
}  // namespace detail
/// @endcond

/// @brief Cuts a single-precision line in map coordinates into its pieces inside the map
/// rectangle W(1..4) (WINDOW_LINE, map mode), in place: the vertices where the line crosses
/// the edge are moved onto it.
inline std::vector<Piece> clip_line(std::span<float> x, std::span<float> y, const MapWindow& w) {
  return detail::clip(x, y, detail::arg::window_map, w, nullptr, nullptr);
}

inline std::vector<Piece> Projection::clip_line(std::span<float> x, std::span<float> y, const MapWindow& w,
                                                std::int32_t& zone) const {
  return detail::clip(x, y, detail::arg::window_geographic, w, &zone, pb_.data());
}

/// @brief A line resampled at an even spacing (INTERP_LINE, INTERP_LINE8).
template <typename T>
struct DenseLine {
  std::vector<T> x;         ///< the points' first plane coordinate
  std::vector<T> y;         ///< the points' second plane coordinate
  std::vector<T> z;         ///< the third value, interpolated along with the position
  std::vector<T> distance;  ///< distance of each point from the first, hundredths of a map unit
};

/// @brief Resamples a line to points at an even spacing along a smooth curve through its
/// vertices (INTERP_LINE for float, INTERP_LINE8 for double). Fewer than 4 points give an
/// empty line, as do the inputs the routines refuse (see zarnutil32.h).
/// @param x, y, z        the vertices and a value per vertex
/// @param spacing        wanted distance between points, hundredths of a map unit
/// @param scale          line units per map unit
/// @param continue_from  to continue a line: the distance along this piece of its first
///                       point (what was left of a spacing at the end of the previous piece)
template <typename T>
  requires std::is_same_v<T, float> || std::is_same_v<T, double>
DenseLine<T> densify(std::span<const T> x, std::span<const T> y, std::span<const T> z, T spacing, T scale,
                     std::optional<T> continue_from = std::nullopt) {
  detail::same_size("densify", x.size(), y.size(), z.size());
  constexpr std::size_t kMaxPoints = 4095;
  std::int32_t n = detail::count(x.size(), "densify");
  // The vertex arrays receive the output points, and element N + 1 is working space.
  const std::size_t room = std::max(x.size() + 1, kMaxPoints);
  DenseLine<T> d{std::vector<T>(room), std::vector<T>(room), std::vector<T>(room), std::vector<T>(kMaxPoints)};
  std::copy(x.begin(), x.end(), d.x.begin());
  std::copy(y.begin(), y.end(), d.y.begin());
  std::copy(z.begin(), z.end(), d.z.begin());
  std::vector<T> xo(kMaxPoints), yo(kMaxPoints);
  if (continue_from) {
    xo[0] = *continue_from;
    d.distance[0] = T(detail::arg::interp_line_continue);
  }
  if constexpr (std::is_same_v<T, float>) {
    INTERP_LINE(&n, d.x.data(), d.y.data(), d.z.data(), &spacing, &scale, xo.data(), yo.data(), d.distance.data());
  } else {
    INTERP_LINE8(&n, d.x.data(), d.y.data(), d.z.data(), &spacing, &scale, xo.data(), yo.data(), d.distance.data());
  }
  const std::size_t m = n > 0 ? static_cast<std::size_t>(n) : 0;
  d.x.resize(m);
  d.y.resize(m);
  d.z.resize(m);
  d.distance.resize(m);
  return d;
}

// ===================================================================================
// Binary files: buffered files, value packing and byte order, plot vectors, commands
// ===================================================================================

/// @brief A file written or read through the library's 4096-byte buffered transfers
/// (OPENBUFF, PUTBUF, CLOSBUFF for writing; GETBUF and FCLOSE for reading).
///
/// Owns its handle and its 8192-byte buffer state: move-only, closed by the destructor if
/// it is still open. The file's content is exactly the bytes written, in order, whatever
/// the lengths of the runs.
class BufferedFile {
 public:
  /// @brief Creates a file (or empties an existing one) for writing (OPENBUFF).
  /// @throws std::invalid_argument for a name holding a NUL character
  /// @throws Error when the file cannot be created
  static BufferedFile create(std::string_view path) {
    const detail::Name nm = detail::name(path, "BufferedFile::create");
    BufferedFile f(path, true);
    std::int32_t ierr = ZARNU_OPENBUFF_DONE;
    f.s_->handle = 0;
    OPENBUFF(nm.data, nm.size, &f.s_->handle, &f.s_->pos, &f.s_->count, &ierr);
    if (ierr != ZARNU_OPENBUFF_DONE) {
      f.s_->handle = 0;
      detail::fail("OPENBUFF", ierr);
    }
    return f;
  }

  /// @brief Opens an existing file for reading. The file is opened read-only with FOPEN,
  /// so a missing file is reported rather than created.
  /// @throws Error when the file cannot be opened
  static BufferedFile open(std::string_view path) {
    const detail::Name nm = detail::name(path, "BufferedFile::open");
    BufferedFile f(path, false);
    const std::int32_t mode = detail::arg::fopen_read;
    const std::int32_t h = FOPEN(nm.data, nm.size, &mode);
    if (h == ZARNU_FOPEN_FAILED) detail::fail("FOPEN", h);
    f.s_->handle = h;
    return f;
  }

  /// @brief Takes over `other`'s file; `other` is left closed.
  BufferedFile(BufferedFile&& other) noexcept = default;
  /// @brief Closes this file (as the destructor does), then takes over `other`'s.
  BufferedFile& operator=(BufferedFile&& other) noexcept {
    if (this != &other) {
      release();
      s_ = std::move(other.s_);
    }
    return *this;
  }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  /// @brief Closes the file if it is open, reporting nothing; call close() to learn
  /// whether a written file is complete.
  ~BufferedFile() { release(); }

  /// @brief True until the file has been closed (or moved from).
  bool is_open() const noexcept { return s_ && s_->handle > 0; }
  /// @brief The handle, > 0 while open.
  std::int32_t handle() const noexcept { return s_ ? s_->handle : 0; }
  /// @brief Bytes handed to write() so far.
  std::uint64_t bytes_written() const noexcept { return s_ ? s_->written : 0; }

  /// @brief Appends bytes (PUTBUF). An empty span does nothing.
  /// @throws Error when a transfer fails (the file is then incomplete)
  /// @throws std::logic_error on a file opened for reading, or closed
  void write(std::span<const std::byte> data) {
    need(true);
    for (std::size_t done = 0; done < data.size();) {
      const std::size_t k = std::min<std::size_t>(data.size() - done, std::numeric_limits<std::int32_t>::max());
      const std::int32_t n = static_cast<std::int32_t>(k);
      std::int32_t ierr = ZARNU_PUTBUF_DONE;
      PUTBUF(&n, data.data() + done, &s_->handle, &s_->pos, &s_->count, s_->buf.data(), &ierr);
      if (ierr != ZARNU_PUTBUF_DONE) detail::fail("PUTBUF", ierr);
      s_->written += k;
      done += k;
    }
  }
  /// @brief Appends the bytes of trivially copyable values.
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  void write(std::span<const T> values) {
    write(std::as_bytes(values));
  }

  /// @brief Takes the next `out.size()` bytes (GETBUF).
  /// @return true when all of them were delivered; false at the end of the file (or on a
  ///         read error, which GETBUF does not tell apart). After false the bytes the file
  ///         still held stand at the front of `out`; GETBUF does not say how many.
  /// @throws std::logic_error on a file opened for writing, or closed
  bool read(std::span<std::byte> out) {
    need(false);
    for (std::size_t done = 0; done < out.size();) {
      const std::size_t k = std::min<std::size_t>(out.size() - done, std::numeric_limits<std::int32_t>::max());
      const std::int32_t n = static_cast<std::int32_t>(k);
      std::int32_t ierr = ZARNU_GETBUF_DONE;
      GETBUF(&n, out.data() + done, &s_->handle, &s_->pos, &s_->fill, &s_->count, s_->buf.data(), &ierr);
      if (ierr != ZARNU_GETBUF_DONE) return false;
      done += k;
    }
    return true;
  }

  /// @brief Closes the file: a written file gets its last bytes (CLOSBUFF), a read one is
  /// closed with FCLOSE. Closing a closed file does nothing.
  /// @throws Error when a written file did not receive every byte (CLOSBUFF has no status:
  ///         the file's size is compared with the bytes written), or when FCLOSE fails
  void close() {
    if (!is_open()) return;
    State& s = *s_;
    const std::int32_t h = s.handle;
    s.handle = 0;
    if (s.writing) {
      CLOSBUFF(&h, &s.pos, &s.count, s.buf.data());
      std::error_code ec;
      const auto size = std::filesystem::file_size(std::filesystem::path(s.path), ec);
      // Reported as a failed write, in PUTBUF's terms: CLOSBUFF writes as PUTBUF does.
      if (ec || size != s.written) {
        throw Error("CLOSBUFF", ZARNU_PUTBUF_WRITE_FAILED,
                    ::zarnu::extras::status_text("PUTBUF", ZARNU_PUTBUF_WRITE_FAILED));
      }
    } else if (FCLOSE(&h) != ZARNU_FCLOSE_DONE) {
      detail::fail("FCLOSE", ZARNU_FCLOSE_FAILED);
    }
  }

 private:
  struct State {
    std::int32_t handle = 0, pos = 0, fill = 0, count = 0;
    bool writing = false;
    std::uint64_t written = 0;
    std::string path;
    std::array<std::byte, 8192> buf{};
  };

  BufferedFile(std::string_view path, bool writing) : s_(std::make_unique<State>()) {
    s_->writing = writing;
    s_->path = std::string(path);
  }

  void need(bool writing) const {
    if (!is_open()) throw std::logic_error("BufferedFile: the file is closed");
    if (s_->writing != writing) {
      throw std::logic_error(writing ? "BufferedFile: opened for reading, not writing"
                                     : "BufferedFile: opened for writing, not reading");
    }
  }

  void release() noexcept {
    if (!is_open()) return;
    const std::int32_t h = s_->handle;
    s_->handle = 0;
    if (s_->writing) {
      CLOSBUFF(&h, &s_->pos, &s_->count, s_->buf.data());
    } else {
      FCLOSE(&h);
    }
  }

  std::unique_ptr<State> s_;
};

/// @brief Byte order of packed values relative to the host.
enum class ByteOrder {
  host,      ///< the host's own order
  reversed,  ///< every value's bytes reversed
};

/// @brief Appends the bytes of `value` to `buf` at `pos` and advances `pos` (VAL2BUF).
/// @throws std::out_of_range when the value does not fit in `buf` from `pos`
template <typename T>
  requires std::is_trivially_copyable_v<T>
void put_value(std::span<std::byte> buf, std::size_t& pos, const T& value, ByteOrder order = ByteOrder::host) {
  if (pos > buf.size() || buf.size() - pos < sizeof(T)) throw std::out_of_range("put_value: past the buffer's end");
  std::int32_t at = 0;
  const std::int32_t n = order == ByteOrder::host ? std::int32_t{sizeof(T)} : -std::int32_t{sizeof(T)};
  VAL2BUF(&at, buf.data() + pos, &n, &value);
  pos += sizeof(T);
}

/// @brief Takes a value of type T from `buf` at `pos` and advances `pos` (BUF2VAL).
/// @throws std::out_of_range when the value runs past the buffer's end
template <typename T>
  requires std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>
T get_value(std::span<const std::byte> buf, std::size_t& pos, ByteOrder order = ByteOrder::host) {
  if (pos > buf.size() || buf.size() - pos < sizeof(T)) throw std::out_of_range("get_value: past the buffer's end");
  T value{};
  std::int32_t at = 0;
  const std::int32_t n = order == ByteOrder::host ? std::int32_t{sizeof(T)} : -std::int32_t{sizeof(T)};
  BUF2VAL(&at, buf.data() + pos, &n, &value);
  pos += sizeof(T);
  return value;
}

/// @brief Reverses the bytes of every item in place (CHREVARR for 4-byte, CHREVARR8 for
/// 8-byte items).
template <typename T>
  requires std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8)
void reverse_bytes(std::span<T> items) noexcept {
  detail::in_pieces(items.size(), [&](std::size_t at, std::int32_t n) {
    if constexpr (sizeof(T) == 4) {
      CHREVARR(&n, items.data() + at);
    } else {
      CHREVARR8(&n, items.data() + at);
    }
  });
}

/// @brief `value` with its bytes reversed (REVBYT for 4 bytes, REVBYT8 for 8).
template <typename T>
  requires std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8)
T reversed(T value) noexcept {
  if constexpr (sizeof(T) == 4) {
    REVBYT(&value);
  } else {
    REVBYT8(&value);
  }
  return value;
}

/// @brief Plot-vector records decoded into points and pen codes (pen 3 moves to the
/// point, pen 2 draws to it).
struct PlotVectors {
  std::vector<float> x;           ///< X of each point
  std::vector<float> y;           ///< Y of each point
  std::vector<std::int32_t> pen;  ///< pen code of each point
};

/// @brief Size of one plot-vector record, bytes.
inline constexpr std::size_t kPlotVectorBytes = 12;

/// @brief Decodes the plot-vector records of `records` and appends them to `out`
/// (RDPLTVEC): a pen-3 record in the middle of the run at exactly the last appended point
/// is dropped; the first and the last record are always appended.
/// @throws std::invalid_argument when the bytes are not a whole number of records
inline void append_plot_vectors(PlotVectors& out, std::span<const std::byte> records,
                                ByteOrder order = ByteOrder::host) {
  if (records.size() % kPlotVectorBytes != 0) {
    throw std::invalid_argument("append_plot_vectors: not a whole number of 12-byte records");
  }
  const std::int32_t nv = detail::count(records.size() / kPlotVectorBytes, "append_plot_vectors");
  if (nv == 0) return;
  detail::same_size("append_plot_vectors", out.x.size(), out.y.size(), out.pen.size());
  std::int32_t nout = detail::count(out.x.size(), "append_plot_vectors");
  detail::count(out.x.size() + static_cast<std::size_t>(nv), "append_plot_vectors");
  const std::size_t room = out.x.size() + static_cast<std::size_t>(nv);
  out.x.resize(room);
  out.y.resize(room);
  out.pen.resize(room);
  std::int32_t pos = 0;
  const std::int32_t ord = order == ByteOrder::host ? detail::arg::rdpltvec_host_order : detail::arg::rdpltvec_reversed;
  RDPLTVEC(&pos, records.data(), &ord, &nv, out.x.data(), out.y.data(), out.pen.data(), &nout);
  out.x.resize(static_cast<std::size_t>(nout));
  out.y.resize(static_cast<std::size_t>(nout));
  out.pen.resize(static_cast<std::size_t>(nout));
}

/// @brief Decodes plot-vector records into new arrays (RDPLTVEC).
inline PlotVectors read_plot_vectors(std::span<const std::byte> records, ByteOrder order = ByteOrder::host) {
  PlotVectors v;
  append_plot_vectors(v, records, order);
  return v;
}

/// @brief Packs points and pen codes into plot-vector records (VAL2BUF per field).
inline std::vector<std::byte> pack_plot_vectors(std::span<const float> x, std::span<const float> y,
                                                std::span<const std::int32_t> pen,
                                                ByteOrder order = ByteOrder::host) {
  detail::same_size("pack_plot_vectors", x.size(), y.size(), pen.size());
  std::vector<std::byte> out(x.size() * kPlotVectorBytes);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    put_value(std::span<std::byte>(out), pos, x[i], order);
    put_value(std::span<std::byte>(out), pos, y[i], order);
    put_value(std::span<std::byte>(out), pos, pen[i], order);
  }
  return out;
}

/// @brief Runs a command through the command interpreter and waits for it (FSYSTEM): on
/// Linux /bin/sh -c, on Windows COMSPEC /c.
/// @return the command's exit code
/// @throws std::length_error for a command over 255 characters, which FSYSTEM would cut
/// @throws std::invalid_argument for a command holding a NUL character
/// @throws Error when the interpreter could not be started
inline std::int32_t run_command(std::string_view command) {
  if (command.size() > detail::arg::fsystem_max_command) {
    throw std::length_error("run_command: the command is longer than 255 characters");
  }
  const detail::Name nm = detail::name(command, "run_command");
  const std::int32_t rc = FSYSTEM(nm.data, nm.size);
  if (rc == ZARNU_FSYSTEM_NOT_STARTED) detail::fail("FSYSTEM", rc);
  return rc;
}

/// @brief Looks a file up in the directories of PATH (FINDFILEINPATH).
/// @return the full path of the first match, or nothing
inline std::optional<std::string> find_in_path(std::string_view name) {
  const detail::Name nm = detail::name(name, "find_in_path");
  std::string buf(32768, ' ');
  const std::int32_t n = FINDFILEINPATH(nm.data, nm.size, buf.data(), static_cast<std::int32_t>(buf.size()));
  if (n <= ZARNU_FINDFILEINPATH_NOT_FOUND) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// ===================================================================================
// Seismic traces: IBM floating point and the SEG-Y trace reader
// ===================================================================================

/// @brief Decodes IBM hexadecimal floating-point words (4 bytes each, sign and exponent
/// byte first) to IEEE singles (IBMTOSINGLE).
/// @throws std::invalid_argument unless `ibm` holds 4 bytes per output value
inline void ibm_to_float(std::span<const std::byte> ibm, std::span<float> out) {
  detail::same_size("ibm_to_float", ibm.size(), 4 * out.size());
  detail::in_pieces(out.size(),
                    [&](std::size_t at, std::int32_t n) { IBMTOSINGLE(&n, ibm.data() + 4 * at, out.data() + at); });
}

/// @brief Encodes IEEE singles as IBM hexadecimal floating-point words (SINGLETOIBM).
/// @throws std::invalid_argument unless `ibm` has 4 bytes per input value
inline void float_to_ibm(std::span<const float> in, std::span<std::byte> ibm) {
  detail::same_size("float_to_ibm", ibm.size(), 4 * in.size());
  detail::in_pieces(in.size(),
                    [&](std::size_t at, std::int32_t n) { SINGLETOIBM(&n, in.data() + at, ibm.data() + 4 * at); });
}

/// @brief Sample formats of READ_SEGY_TRACES.
enum class SampleFormat : std::int32_t {
  ibm = detail::arg::segy_ibm,                    ///< IBM float, sign and exponent byte first
  ibm_reversed = detail::arg::segy_ibm_reversed,  ///< IBM float, each word reversed
  int32_be = detail::arg::segy_int32,             ///< 32-bit integer, big-endian
  int32_le = -detail::arg::segy_int32,            ///< 32-bit integer, little-endian
  int16_be = detail::arg::segy_int16,             ///< 16-bit integer, big-endian
  int16_le = -detail::arg::segy_int16,            ///< 16-bit integer, little-endian
  uint8 = detail::arg::segy_uint8,                ///< unsigned byte
  ieee_be = detail::arg::segy_ieee,               ///< IEEE single, big-endian
  ieee_le = -detail::arg::segy_ieee,              ///< IEEE single, little-endian
};

/// @brief The byte lengths READ_SEGY_TRACES skips; the defaults are a SEG-Y file without
/// extended textual headers.
struct TraceLayout {
  std::int32_t header_bytes = 3600;       ///< file header H; 0 for a file of bare traces
  std::int32_t trace_header_bytes = 240;  ///< trace header T (skipped only when H > 0)
  std::int32_t lead_bytes = 0;            ///< bytes before each trace (A)
  std::int32_t trail_bytes = 0;           ///< bytes after each trace's samples (Z)
};

/// @brief Traces read by READ_SEGY_TRACES: the samples trace after trace, with each
/// trace's minimum and maximum (of type R: the routine's ranges are floats).
template <typename T, typename R = float>
struct Traces {
  std::vector<T> samples;                ///< samples_per_trace x traces, trace k from k * samples_per_trace
  std::vector<R> minimum;                ///< minimum of each trace read
  std::vector<R> maximum;                ///< maximum of each trace read
  std::size_t samples_per_trace = 0;     ///< samples of each trace
  std::size_t traces = 0;                ///< traces read (fewer than asked when the file ends)
  /// @brief The samples of trace k (0-based).
  std::span<const T> trace(std::size_t k) const {
    if (k >= traces) throw std::out_of_range("Traces::trace: no such trace");
    return std::span<const T>(samples).subspan(k * samples_per_trace, samples_per_trace);
  }
};

/// @brief Reads `traces` traces of `samples` samples each from a SEG-Y-style file
/// (READ_SEGY_TRACES). T = float for every format; T = std::int16_t reads the 16-bit and
/// byte formats into 16-bit integers.
///
/// The file may end before the traces asked for: `traces` of the result says how many
/// whole traces were read, and the arrays hold those only.
/// @throws Error when the file cannot be opened (FOPEN) or READ_SEGY_TRACES rejects the call
/// @throws std::invalid_argument for std::int16_t with a format that does not have it
template <typename T = float>
  requires std::is_same_v<T, float> || std::is_same_v<T, std::int16_t>
Traces<T> read_segy_traces(std::string_view path, SampleFormat format, std::int32_t samples, std::int32_t traces,
                           const TraceLayout& layout = {}) {
  const detail::Name nm = detail::name(path, "read_segy_traces");
  const std::int32_t fmt = static_cast<std::int32_t>(format);
  constexpr bool k16 = std::is_same_v<T, std::int16_t>;
  if (k16 && std::abs(fmt) != detail::arg::segy_int16 && fmt != detail::arg::segy_uint8) {
    throw std::invalid_argument("read_segy_traces: 16-bit output is for the 16-bit and byte formats");
  }
  {
    // READ_SEGY_TRACES writes nothing and says nothing for a file it cannot open.
    const std::int32_t mode = detail::arg::fopen_read;
    const std::int32_t h = FOPEN(nm.data, nm.size, &mode);
    if (h == ZARNU_FOPEN_FAILED) detail::fail("FOPEN", h);
    FCLOSE(&h);
  }
  const std::size_t ns = samples > 0 ? static_cast<std::size_t>(samples) : 0;
  const std::size_t ntr = traces > 0 ? static_cast<std::size_t>(traces) : 0;
  if (ntr != 0 && ns > std::numeric_limits<std::size_t>::max() / sizeof(T) / ntr) {
    throw std::length_error("read_segy_traces: more samples than memory can hold");
  }
  // Each trace's range is preset to a pair of different NaNs. READ_SEGY_TRACES writes both
  // from the same sample when it reads a trace, so a pair still standing marks a trace not
  // read.
  constexpr std::uint32_t kUnreadMin = 0x7FC5A5A5u, kUnreadMax = 0x7FC5A5A6u;
  Traces<T> t;
  t.samples.resize(ns * ntr);
  std::vector<std::uint32_t> range(2 * ntr);
  for (std::size_t k = 0; k < ntr; ++k) {
    range[2 * k] = kUnreadMin;
    range[2 * k + 1] = kUnreadMax;
  }
  std::vector<float> rangef(2 * ntr);
  std::memcpy(rangef.data(), range.data(), range.size() * sizeof(float));
  const std::int32_t kind = k16 ? detail::arg::segy_kind_int16 : detail::arg::segy_kind_float;
  float fdummy = 0.0f;
  std::int16_t idummy = 0;
  std::int32_t status = ZARNU_READ_SEGY_TRACES_DONE;
  float* x = &fdummy;
  std::int16_t* ix = &idummy;
  if constexpr (k16) {
    ix = t.samples.data();
  } else {
    x = t.samples.data();
  }
  READ_SEGY_TRACES(nm.data, nm.size, &fmt, &kind, &layout.header_bytes, &layout.trace_header_bytes,
                   &layout.lead_bytes, &layout.trail_bytes, &samples, &traces, x, ix, rangef.data(), &status);
  if (status != ZARNU_READ_SEGY_TRACES_DONE) detail::fail("READ_SEGY_TRACES", status);
  std::memcpy(range.data(), rangef.data(), range.size() * sizeof(float));
  std::size_t read = 0;
  while (read < ntr && !(range[2 * read] == kUnreadMin && range[2 * read + 1] == kUnreadMax)) ++read;
  t.samples_per_trace = ns;
  t.traces = read;
  t.samples.resize(ns * read);
  t.minimum.resize(read);
  t.maximum.resize(read);
  for (std::size_t k = 0; k < read; ++k) {
    t.minimum[k] = rangef[2 * k];
    t.maximum[k] = rangef[2 * k + 1];
  }
  return t;
}

// ===================================================================================
// Potential-field modelling: facet responses and the magnetic body model
// ===================================================================================

/// @brief Three components (x, y, z or c1, c2, c3).
template <typename T>
struct Vec3 {
  T x;  ///< first component
  T y;  ///< second component
  T z;  ///< third component
};

/// @cond DETAIL
namespace detail {
// The stations of a facet response: n x 3 coordinates and an n x 5 result.
inline std::int32_t facet_stations(std::size_t coordinates, std::size_t results) {
  if (coordinates % 3 != 0) throw std::invalid_argument("add_facet_response: stations are n x 3");
  same_size("add_facet_response (result is n x 5)", results, 5 * (coordinates / 3));
  return count(coordinates / 3, "add_facet_response");
}
}  // namespace detail
/// @endcond

/// @brief Adds one facet's gravity and magnetic term at the stations into `result`
/// (CALCULATE_FACET_RESPONSE). Double precision.
///
/// @param magnetic, gravity  which responses are wanted
/// @param m          magnetisation vector, internal frame (x = c2, y = c1, z = -c3)
/// @param field      unit vector of the inducing field, internal frame
/// @param vertices   the facet's vertices (3 or more), internal frame, relative to station
///                   1, counter-clockwise seen from outside the body
/// @param stations   n stations (c1, c2, c3), column-major n x 3
/// @param result     n x 5, column-major, added into: 1 H . F, 2 vertical gravity in units
///                   of G rho, 3..5 H along internal x, y, z
inline void add_facet_response(bool magnetic, bool gravity, const Vec3<float>& m, const Vec3<double>& field,
                               std::span<const Vec3<double>> vertices, std::span<const double> stations,
                               std::span<double> result) {
  const std::int32_t nobs = detail::facet_stations(stations.size(), result.size());
  const std::int32_t nv = detail::count(vertices.size(), "add_facet_response");
  std::vector<double> x(vertices.size() + 1), y(vertices.size() + 1), z(vertices.size() + 1);
  std::vector<double> ex(vertices.size() + 1), ey(vertices.size() + 1), ez(vertices.size() + 1);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    x[i] = vertices[i].x;
    y[i] = vertices[i].y;
    z[i] = vertices[i].z;
  }
  const std::int32_t mag = magnetic ? 1 : 0, grav = gravity ? 1 : 0;
  CALCULATE_FACET_RESPONSE(&mag, &grav, &m.x, &m.y, &m.z, &field.x, &field.y, &field.z, &nv, x.data(), y.data(),
                           z.data(), ex.data(), ey.data(), ez.data(), &nobs, stations.data(), result.data());
}

/// @brief The facets of CALCULATE_FACET_RESPONSE_V2: `per_facet` vertex numbers for each
/// facet, facet after facet, each number plus `offset` a 1-based column of the vertex table.
struct FacetList {
  std::span<const std::int32_t> numbers;  ///< per_facet x facets vertex numbers
  std::int32_t per_facet;                 ///< vertices per facet, 3..7
  std::int32_t offset = 0;                ///< added to every number
};

/// @brief Adds one facet's gravity and magnetic term at the stations into `result`
/// (CALCULATE_FACET_RESPONSE_V2). Double precision on single-precision inputs.
///
/// @param magnetisation  magnitude m; 0 for no magnetic response
/// @param density        g/cm^3; 0 for no gravity response
/// @param direction      magnetisation direction u, internal frame
/// @param field          unit vector of the inducing field, internal frame
/// @param vertices       the vertex table, (c1, c2, c3) per vertex
/// @param facets         the facet list
/// @param facet          the facet to add, 0-based
/// @param stations       n stations (c1, c2, c3), column-major n x 3
/// @param result         n x 5 floats, column-major, added into (mGal for g/cm^3 and metres
///                       in column 2)
/// @throws std::out_of_range for a facet or vertex number outside the tables given
/// @throws Error when the routine rejects the facet
inline void add_facet_response(float magnetisation, float density, const Vec3<float>& direction,
                               const Vec3<double>& field, std::span<const Vec3<float>> vertices,
                               const FacetList& facets, std::size_t facet, std::span<const float> stations,
                               std::span<float> result) {
  const std::int32_t nobs = detail::facet_stations(stations.size(), result.size());
  const std::size_t per = facets.per_facet > 0 ? static_cast<std::size_t>(facets.per_facet) : 0;
  if (per == 0 || facet >= facets.numbers.size() / per) {
    throw std::out_of_range("add_facet_response: no such facet in the facet list");
  }
  // The routine checks the numbers' lower end only; the upper end is the caller's table.
  for (std::size_t k = 0; k < std::min<std::size_t>(per, detail::arg::facet_v2_max_vertices); ++k) {
    const std::int64_t v = std::int64_t{facets.numbers[facet * per + k]} + facets.offset;
    if (v > static_cast<std::int64_t>(vertices.size())) {
      throw std::out_of_range("add_facet_response: a vertex number beyond the vertex table");
    }
  }
  detail::count(vertices.size(), "add_facet_response");
  const std::int32_t ifacet = detail::count(facet + 1, "add_facet_response");
  // Vec3<float> is three floats: the routine reads it as the 3 x n table it is.
  static_assert(sizeof(Vec3<float>) == 3 * sizeof(float));
  std::int32_t status = ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE;
  CALCULATE_FACET_RESPONSE_V2(&magnetisation, &density, nullptr, &direction.x, &direction.y, &direction.z, &field.x,
                              &field.y, &field.z, &facets.per_facet, reinterpret_cast<const float*>(vertices.data()),
                              &ifacet, facets.numbers.data(), &facets.offset, &nobs, stations.data(), result.data(),
                              &status);
  if (status != ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE) detail::fail("CALCULATE_FACET_RESPONSE_V2", status);
}

/// @brief Physical properties of a body (TESKMAGNET's PROPS row).
struct BodyProperties {
  float susceptibility = 0.0f;         ///< k, SI
  float remanence_declination = 0.0f;  ///< Dr, degrees
  float remanence_inclination = 0.0f;  ///< Ir, degrees; TESKMAGNET's convention: the
                                       ///< remanence's vertical component has the opposite
                                       ///< sign to the inducing field's (see zarnutil32.h),
                                       ///< so Ir = -I for a remanence of inclination I
                                       ///< positive down; zarnu::checked::Body
                                       ///< (zarnutil32_extras.hpp) takes it positive down,
                                       ///< as the tool and Python do
  float koenigsberger = 0.0f;          ///< Q, remanent over induced magnetisation
  float density = 0.0f;                ///< rho, g/cm^3
};

/// @brief A body for TESKMAGNET: a closed surface of triangles.
struct Body {
  std::vector<Vec3<float>> vertices;                  ///< (c1, c2, c3) per vertex, metres
  std::vector<std::array<std::int32_t, 3>> triangles;  ///< 0-based vertex indices, counter-clockwise seen from outside
  BodyProperties properties;                          ///< the body's properties
};

/// @brief The inducing field of TESKMAGNET.
struct InducingField {
  float intensity;    ///< F, nT
  float inclination;  ///< degrees, positive down
  float declination;  ///< degrees, from internal x towards y
};

/// @brief The anomaly of bodies at stations (TESKMAGNET): n x 6 floats, column-major.
struct Anomaly {
  std::vector<float> values;  ///< n x 6, column-major
  std::size_t stations = 0;   ///< n
  /// @brief Column c (0-based: 0 total-field anomaly, 1 B . F, 2..4 Bx, By, Bz in nT,
  /// internal frame, 5 vertical gravity gz in mGal).
  std::span<const float> column(std::size_t c) const {
    if (c >= 6) throw std::out_of_range("Anomaly::column: columns 0..5");
    return std::span<const float>(values).subspan(c * stations, stations);
  }
  /// @brief Total-field anomaly |F + B| - F, nT.
  std::span<const float> total_field() const { return column(0); }
  /// @brief Vertical gravity, mGal.
  std::span<const float> gravity() const { return column(5); }
};

/// @brief Magnetic and gravity anomaly of bodies at stations (TESKMAGNET).
/// @param bodies    the bodies; their anomalies add
/// @param field     the inducing field
/// @param c1, c2, c3 the stations' coordinates
/// @param sweeps    demagnetisation sweeps (0: none)
/// @throws Error when TESKMAGNET rejects the call (no vertex or no facet in any body,
///         work tables not available)
inline Anomaly model(std::span<const Body> bodies, const InducingField& field, std::span<const float> c1,
                     std::span<const float> c2, std::span<const float> c3, std::int32_t sweeps = 0) {
  detail::same_size("model", c1.size(), c2.size(), c3.size());
  const std::int32_t nobs = detail::count(c1.size(), "model");
  const std::int32_t nb = detail::count(bodies.size(), "model");
  std::vector<float> props(5 * bodies.size()), verts;
  std::vector<std::int32_t> nvert(bodies.size()), nface(bodies.size()), faces;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    const Body& body = bodies[b];
    const BodyProperties& p = body.properties;
    const float row[5] = {p.susceptibility, p.remanence_declination, p.remanence_inclination, p.koenigsberger,
                          p.density};
    for (std::size_t c = 0; c < 5; ++c) props[c * bodies.size() + b] = row[c];
    nvert[b] = detail::count(body.vertices.size(), "model");
    nface[b] = detail::count(body.triangles.size(), "model");
    for (const auto& v : body.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    // An index outside the vertices names none: 0, which TESKMAGNET takes as a degenerate
    // facet as it takes any number outside 1..NVERT (and which cannot overflow).
    for (const auto& t : body.triangles) {
      for (const std::int32_t v : t) faces.push_back(v >= 0 && v < nvert[b] ? v + 1 : 0);
    }
  }
  detail::count(verts.size(), "model");
  detail::count(faces.size(), "model");
  Anomaly a;
  a.stations = c1.size();
  a.values.assign(6 * c1.size(), detail::kNaNf);
  // Keep the arrays non-empty, so that the routine is handed addresses of storage.
  verts.push_back(0.0f);
  faces.push_back(0);
  std::int32_t status = ZARNU_TESKMAGNET_DONE;
  float dummy[6] = {};
  TESKMAGNET(&nb, &field.intensity, &field.inclination, &field.declination, &sweeps, props.data(), nvert.data(),
             verts.data(), nface.data(), faces.data(), &nobs, c1.data(), c2.data(), c3.data(),
             a.values.empty() ? dummy : a.values.data(), &status);
  if (status != ZARNU_TESKMAGNET_DONE) detail::fail("TESKMAGNET", status);
  return a;
}

// ===================================================================================
// Reference models: geomagnetic field, earth tide, spherical cap
// ===================================================================================

/// @brief How a position's height is given.
enum class Coordinates : std::int32_t {
  geodetic = detail::arg::igrf10_geodetic,      ///< latitude and height above the spheroid
  geocentric = detail::arg::igrf10_geocentric,  ///< latitude and distance from the Earth's centre
};

/// @brief Geomagnetic elements and their yearly rates.
struct GeomagneticElements {
  double declination;       ///< degrees, east of true north positive
  double inclination;       ///< degrees, downward positive
  double intensity;         ///< total intensity, nT
  double declination_rate;  ///< minutes of arc per year
  double inclination_rate;  ///< minutes of arc per year
  double intensity_rate;    ///< nT per year
};

/// @brief The IGRF-10 field at a date and a point (IGRF10), 1900.0 to 2015.0.
/// @param year    decimal year
/// @param lon     longitude, degrees east, strictly between -360 and 360
/// @param lat     latitude, degrees north
/// @param height  geodetic: metres above the spheroid; geocentric: metres from the centre
/// @throws Error when IGRF10 rejects the position or the date
inline GeomagneticElements igrf(double year, double lon, double lat, double height,
                                Coordinates coordinates = Coordinates::geodetic) {
  const std::int32_t type = static_cast<std::int32_t>(coordinates);
  GeomagneticElements g{};
  std::int32_t status = ZARNU_IGRF10_DONE;
  IGRF10(&type, &year, &lat, &lon, &height, &g.declination, &g.inclination, &g.intensity, &g.declination_rate,
         &g.inclination_rate, &g.intensity_rate, &status);
  if (status != ZARNU_IGRF10_DONE) detail::fail("IGRF10", status);
  return g;
}

/// @brief Field components in geocentric spherical coordinates, nT.
struct SphericalField {
  double radial;      ///< outward positive
  double colatitude;  ///< southward positive
  double longitude;   ///< eastward positive
};

/// @brief Field synthesis from the caller's Schmidt-normalised coefficients (IGRF_GEO).
/// @param r      radial distance in units of the coefficients' reference radius (> 0)
/// @param theta  colatitude, radians
/// @param phi    east longitude, radians
/// @param g, h, rec  the 105-element arrays of IGRF_GEO (see zarnutil32.h)
inline SphericalField igrf_geo(double r, double theta, double phi, std::span<const double, 105> g,
                               std::span<const double, 105> h, std::span<const double, 105> rec) noexcept {
  SphericalField f{};
  IGRF_GEO(&r, &theta, &phi, &f.radial, &f.colatitude, &f.longitude, g.data(), h.data(), rec.data());
  return f;
}

/// @brief The vertical tidal acceleration of the Moon and the Sun, mGal, positive upward.
struct Tide {
  double total;  ///< 1.2 x (solar + lunar)
  double solar;  ///< the Sun's part
  double lunar;  ///< the Moon's part
};

/// @brief The earth tide at a place and a moment (ETIDE, Longman's formulas).
///
/// ETIDE has no status and takes any place; zarnu::checked::tide (zarnutil32_extras.hpp)
/// takes dates as the tool and Python do and refuses places and years outside the
/// formulas' range, with their verdicts.
/// @param utc     the moment, universal time; years 1901..2099 (ETIDE's leap years)
/// @param lon     longitude, degrees east
/// @param lat     latitude, degrees north
/// @param height  metres
inline Tide tide(std::chrono::sys_seconds utc, double lon, double lat, double height) {
  using namespace std::chrono;
  const sys_days day = floor<days>(utc);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{utc - day};
  const std::int32_t y = static_cast<int>(ymd.year()) - 1900;
  const std::int32_t mo = static_cast<std::int32_t>(static_cast<unsigned>(ymd.month()));
  const std::int32_t d = static_cast<std::int32_t>(static_cast<unsigned>(ymd.day()));
  const std::int32_t hr = static_cast<std::int32_t>(tod.hours().count());
  const double minute = static_cast<double>(tod.minutes().count()) + static_cast<double>(tod.seconds().count()) / 60.0;
  const double tz = 0.0, west = -lon;
  Tide t{};
  ETIDE(&y, &mo, &d, &hr, &minute, &tz, &west, &lat, &height, &t.total, &t.solar, &t.lunar);
  return t;
}

/// @brief The attraction of a spherical cap of density 2.67 g/cm^3 and thickness
/// `height` at a station of that height (GSCAP), mGal: the curvature-corrected Bouguer
/// correction.
///
/// GSCAP replaces a radius outside its range by its default and says nothing, so the
/// value may belong to other radii than the ones given; zarnu::checked::cap
/// (zarnutil32_extras.hpp) refuses such radii, and heights outside -20 .. 100 km, as the
/// tool and Python do.
/// @param height       station height = cap thickness, km
/// @param cap_radius   cap radius along the surface, km; 0.001 or less, or a quarter of
///                     the circumference (2 pi R / 4, R after its default) or more,
///                     selects 166.7
/// @param earth_radius Earth radius, km; 0.001 or less, or 1000000 or more, selects 6371.0
inline double cap(double height, double cap_radius = 166.7, double earth_radius = 6371.0) noexcept {
  double g = 0.0;
  GSCAP(&earth_radius, &cap_radius, &height, &g);
  return g;
}

// ===================================================================================
// Fitting: Levenberg-Marquardt and damped SVD over any callable
// ===================================================================================

/// @brief A fitted parameter: its start value, and the bounds and typical magnitude that
/// size the difference steps of the Jacobian (the solvers' own steps are not bounded).
struct Parameter {
  float value;                                              ///< start value
  float lower = -std::numeric_limits<float>::infinity();    ///< lower bound of the difference steps
  float upper = std::numeric_limits<float>::infinity();     ///< upper bound of the difference steps
  float typical = 0.0f;                                     ///< typical magnitude (0: none)
};

/// @brief Settings of a fit.
struct FitOptions {
  float tolerance = 1.0e-5f;      ///< Levenberg-Marquardt: relative reduction and step tolerance
  std::int64_t max_calls = 100000;  ///< residual evaluations before the fit is stopped at a trial point (0: no limit)
};

/// @brief What a fit ended with.
struct FitResult {
  std::vector<float> x;          ///< the parameters found
  std::vector<float> residuals;  ///< the residuals there
  float residual_norm = 0.0f;    ///< Euclidean norm of the residuals
  std::int32_t info =
      0;  ///< LMDIF1's INFO (least_squares; ZARNU_IFLAG_STOP when the call limit stopped it), 0 for damped_svd
  std::int32_t iterations = 0;   ///< successful (LMDIF1) or accepted plus one (NLSQ) iterations
  std::int64_t calls = 0;        ///< residual evaluations, the start included
  bool call_limit = false;       ///< stopped by FitOptions::max_calls
  float damping = 0.0f;          ///< damped_svd: the damping factor of the last accepted iteration
  const char* message = "";      ///< what `info` means, or that the fit was stopped (the call limit)
};

/// @cond DETAIL
namespace detail {

// What the residual trampoline calls: the caller's callable and the fit's bookkeeping.
// The routines' callback carries no user pointer, so the fit running on this thread is
// found through a thread-local pointer, saved and restored around each fit so that a
// callable may itself run a fit.
struct FitContext {
  void (*call)(void* fn, std::span<const float> x, std::span<float> f) = nullptr;
  void* fn = nullptr;
  const float* own = nullptr;  // the solver's parameter array (start and Jacobian columns)
  std::int64_t calls = 0, budget = 0;
  bool limited = false;
  std::exception_ptr error;
};

inline FitContext*& current_fit() noexcept {
  static thread_local FitContext* current = nullptr;
  return current;
}

class FitScope {
 public:
  explicit FitScope(FitContext* ctx) noexcept : saved_(current_fit()) { current_fit() = ctx; }
  ~FitScope() { current_fit() = saved_; }
  FitScope(const FitScope&) = delete;
  FitScope& operator=(const FitScope&) = delete;

 private:
  FitContext* saved_;
};


inline void ZARNU_CALL residual_trampoline(const std::int32_t* m, const std::int32_t* n, const float* x, float* fvec,
                                           std::int32_t* iflag) noexcept {
  FitContext* ctx = current_fit();
  if (ctx == nullptr || ctx->error) {
    *iflag = ZARNU_IFLAG_STOP;
    return;
  }
  // The call limit stops at a trial point only: the solvers then keep their last accepted
  // state, where a stop during the Jacobian would leave a parameter displaced.
  if (ctx->budget > 0 && ctx->calls >= ctx->budget && x != ctx->own) {
    ctx->limited = true;
    *iflag = ZARNU_IFLAG_STOP;
    return;
  }
  ++ctx->calls;
  try {
    ctx->call(ctx->fn, std::span<const float>(x, static_cast<std::size_t>(*n)),
              std::span<float>(fvec, static_cast<std::size_t>(*m)));
  } catch (...) {
    ctx->error = std::current_exception();
    *iflag = ZARNU_IFLAG_STOP;
  }
}

template <typename F>
void invoke_residuals(void* fn, std::span<const float> x, std::span<float> f) {
  (*static_cast<F*>(fn))(x, f);
}

struct FitArrays {
  std::vector<float> x;  // N x 4: values, lower, upper, typical
  std::int32_t m, n;
};

inline FitArrays fit_arrays(std::span<const Parameter> start, std::size_t m, const char* what) {
  FitArrays a{std::vector<float>(4 * start.size()), count(m, what), count(start.size(), what)};
  count(4 * start.size(), what);
  for (std::size_t j = 0; j < start.size(); ++j) {
    a.x[j] = start[j].value;
    a.x[start.size() + j] = start[j].lower;
    a.x[2 * start.size() + j] = start[j].upper;
    a.x[3 * start.size() + j] = start[j].typical;
  }
  return a;
}

}  // namespace detail
/// @endcond

/// @brief Fits `start.size()` parameters to `m` residuals by Levenberg-Marquardt (LMDIF1)
/// in single precision.
///
/// `residuals(std::span<const float> x, std::span<float> r)` writes the m residuals at x;
/// it may be any callable, a lambda with captures included. An exception thrown by it stops
/// the fit and is rethrown once LMDIF1 has returned.
/// @throws Error when LMDIF1 rejects the call (improper input, no work storage)
/// @throws whatever `residuals` throws
template <typename F>
requires std::is_invocable_v<F&, std::span<const float>, std::span<float>> FitResult
least_squares(F&& residuals, std::span<const Parameter> start, std::size_t m, const FitOptions& options = {}) {
  using Fn = std::remove_reference_t<F>;
  detail::FitArrays a = detail::fit_arrays(start, m, "least_squares");
  FitResult r;
  r.residuals.assign(m, 0.0f);
  // LMDIF1 takes the residuals at the start; the face evaluates them itself.
  residuals(std::span<const float>(a.x.data(), start.size()), std::span<float>(r.residuals));
  detail::FitContext ctx;
  ctx.call = &detail::invoke_residuals<Fn>;
  ctx.fn = const_cast<void*>(static_cast<const void*>(std::addressof(residuals)));
  ctx.own = a.x.data();
  ctx.calls = 1;
  ctx.budget = options.max_calls;
  std::int32_t iter = 0;
  const std::int32_t nret = std::numeric_limits<std::int32_t>::max();
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f;
  {
    detail::FitScope scope(&ctx);
    LMDIF1(&detail::residual_trampoline, &a.m, &a.n, a.x.data(), r.residuals.data(), &options.tolerance, &r.info,
           &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta, nullptr);
  }
  if (ctx.error) std::rethrow_exception(ctx.error);
  // A stop by the call limit comes back as the stop's IFLAG, which LMDIF1 reports as its
  // INFO; the face's own record tells it from a rejection.
  if (!ctx.limited && (r.info == ZARNU_LMDIF1_IMPROPER_INPUT || r.info == ZARNU_LMDIF1_NO_MEMORY)) {
    detail::fail("LMDIF1", r.info);
  }
  r.x.assign(a.x.begin(), a.x.begin() + static_cast<std::ptrdiff_t>(start.size()));
  r.residual_norm = fnorm;
  r.iterations = iter;
  r.calls = ctx.calls;
  r.call_limit = ctx.limited;
  r.message = ctx.limited ? ::zarnu::extras::status_text("IFLAG", ZARNU_IFLAG_STOP)
                          : ::zarnu::extras::status_text("LMDIF1", r.info);
  return r;
}

/// @brief Fits `start.size()` parameters to `m` residuals with the damped-SVD solver
/// (NLSQ) in single precision, in one call that runs until an iteration brings no
/// reduction (or FitOptions::max_calls stops it at a trial point).
///
/// `residuals` as for least_squares(); an exception thrown by it stops the fit and is
/// rethrown once NLSQ has returned.
/// @throws Error when NLSQ rejects the call (improper input, no work storage)
/// @throws whatever `residuals` throws
template <typename F>
  requires std::is_invocable_v<F&, std::span<const float>, std::span<float>>
FitResult damped_svd(F&& residuals, std::span<const Parameter> start, std::size_t m, const FitOptions& options = {}) {
  using Fn = std::remove_reference_t<F>;
  detail::FitArrays a = detail::fit_arrays(start, m, "damped_svd");
  FitResult r;
  r.residuals.assign(m, 0.0f);
  detail::FitContext ctx;
  ctx.call = &detail::invoke_residuals<Fn>;
  ctx.fn = const_cast<void*>(static_cast<const void*>(std::addressof(residuals)));
  ctx.own = a.x.data();
  ctx.budget = options.max_calls;
  std::int32_t info = ZARNU_NLSQ_DONE;
  float lambda = 0.0f, fnorm = 0.0f;
  const float tol = options.tolerance;
  {
    detail::FitScope scope(&ctx);
    NLSQ(&detail::residual_trampoline, &a.m, &a.n, a.x.data(), r.residuals.data(), &tol, &r.iterations, nullptr,
         &lambda, &fnorm, nullptr, &info);
  }
  if (ctx.error) std::rethrow_exception(ctx.error);
  if (info != ZARNU_NLSQ_DONE) detail::fail("NLSQ", info);
  r.x.assign(a.x.begin(), a.x.begin() + static_cast<std::ptrdiff_t>(start.size()));
  r.residual_norm = fnorm;
  r.damping = lambda;
  r.calls = ctx.calls;
  r.call_limit = ctx.limited;
  r.message = ctx.limited ? ::zarnu::extras::status_text("IFLAG", ZARNU_IFLAG_STOP)
                          : ::zarnu::extras::status_text("NLSQ", info);
  return r;
}

// ===================================================================================
// Interpolation: cubic splines and splines under tension
// ===================================================================================

/// @brief An end condition of a cubic spline.
struct EndCondition {
  /// @brief What is given at the end.
  enum class Kind : std::int32_t {
    not_a_knot = detail::arg::cubspl_not_a_knot,               ///< third derivative continuous near the end
    slope = detail::arg::cubspl_slope,                         ///< the first derivative
    second_derivative = detail::arg::cubspl_second_derivative  ///< the second derivative (0: natural)
  };
  Kind kind = Kind::not_a_knot;  ///< the condition
  double value = 0.0;            ///< the slope or second derivative given

  /// @brief Not-a-knot.
  static EndCondition not_a_knot() noexcept { return {}; }
  /// @brief A given slope.
  static EndCondition slope(double v) noexcept { return {Kind::slope, v}; }
  /// @brief A given second derivative.
  static EndCondition second_derivative(double v) noexcept { return {Kind::second_derivative, v}; }
  /// @brief The natural end (second derivative 0).
  static EndCondition natural() noexcept { return {Kind::second_derivative, 0.0}; }
};

/// @cond DETAIL
namespace detail {
// The breaks of a spline: CUBSPL and CUBVAL trust them to be increasing, TCUBSPL checks.
inline std::int32_t spline_breaks(std::span<const double> x, std::span<const double> y, const char* what) {
  same_size(what, x.size(), y.size());
  const std::int32_t n = count(x.size(), what);
  if (n < 2) throw std::invalid_argument(std::string(what) + ": a spline needs at least 2 points");
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (!(x[i] > x[i - 1])) throw std::invalid_argument(std::string(what) + ": breaks must be strictly increasing");
  }
  return n;
}
}  // namespace detail
/// @endcond

/// @brief A cubic spline interpolant in piecewise-polynomial form (CUBSPL), evaluated
/// with CUBVAL: held constant outside its breaks.
class CubicSpline {
 public:
  /// @param breaks  strictly increasing, 2 or more
  /// @param values  the values at the breaks
  /// @param begin, end  the end conditions
  /// @throws std::invalid_argument for fewer than 2 breaks or breaks not increasing
  CubicSpline(std::span<const double> breaks, std::span<const double> values, EndCondition begin = {},
              EndCondition end = {})
      : tau_(breaks.begin(), breaks.end()), c_(4 * breaks.size(), 0.0) {
    n_ = detail::spline_breaks(breaks, values, "CubicSpline");
    for (std::size_t i = 0; i < values.size(); ++i) c_[4 * i] = values[i];
    c_[1] = begin.value;
    c_[4 * (values.size() - 1) + 1] = end.value;
    const std::int32_t b = static_cast<std::int32_t>(begin.kind), e = static_cast<std::int32_t>(end.kind);
    CUBSPL(&n_, tau_.data(), c_.data(), &b, &e);
  }

  /// @brief The value at x (CUBVAL); NaN for a NaN x.
  double operator()(double x) const noexcept { return CUBVAL(&n_, tau_.data(), c_.data(), &x); }
  /// @brief The values at every x (CUBVAL point by point).
  void operator()(std::span<const double> x, std::span<double> out) const {
    detail::same_size("CubicSpline", x.size(), out.size());
    const double *t = tau_.data(), *c = c_.data();
    double* o = out.data();
    for (const double& xi : x) *o++ = CUBVAL(&n_, t, c, &xi);
  }

  /// @brief The breaks.
  std::span<const double> breaks() const noexcept { return tau_; }
  /// @brief The coefficients, 4 per break: value and three derivatives (CUBSPL's layout).
  std::span<const double> coefficients() const noexcept { return c_; }

 private:
  std::vector<double> tau_, c_;
  std::int32_t n_ = 0;
};

/// @brief The end slopes of a spline under tension: given or estimated.
struct EndSlopes {
  std::optional<double> first;  ///< slope at the first point, or estimated
  std::optional<double> last;   ///< slope at the last point, or estimated
};

/// @brief A spline under tension (TCUBSPL), evaluated with TCUBVAL; extrapolated with
/// its end pieces.
class TensionSpline {
 public:
  /// @param x      strictly increasing abscissae, 2 or more
  /// @param y      the values
  /// @param sigma  tension factor (its magnitude; 0 is the cubic spline)
  /// @param slopes the end slopes
  /// @throws Error when TCUBSPL rejects the points
  TensionSpline(std::span<const double> x, std::span<const double> y, double sigma, const EndSlopes& slopes = {})
      : x_(x.begin(), x.end()), c_(3 * x.size(), 0.0) {
    detail::same_size("TensionSpline", x.size(), y.size());
    n_ = detail::count(x.size(), "TensionSpline");
    for (std::size_t i = 0; i < y.size(); ++i) c_[3 * i] = y[i];
    const double s1 = slopes.first.value_or(0.0), sn = slopes.last.value_or(0.0);
    const std::int32_t sw = slopes.first
                                ? (slopes.last ? detail::arg::tcubspl_both_given : detail::arg::tcubspl_first_given)
                                : (slopes.last ? detail::arg::tcubspl_last_given : detail::arg::tcubspl_both_estimated);
    std::int32_t ierr = ZARNU_TCUBSPL_DONE;
    if (c_.empty()) c_.push_back(0.0);  // storage to hand over, even for no points
    TCUBSPL(&n_, x_.data(), c_.data(), &s1, &sn, &sw, &sigma, &ierr);
    if (ierr != ZARNU_TCUBSPL_DONE) detail::fail("TCUBSPL", ierr);
  }

  /// @brief The value at t (TCUBVAL); NaN for a NaN t.
  double operator()(double t) const noexcept { return TCUBVAL(&n_, x_.data(), c_.data(), &t); }
  /// @brief The values at every t (TCUBVAL point by point).
  void operator()(std::span<const double> t, std::span<double> out) const {
    detail::same_size("TensionSpline", t.size(), out.size());
    const double *x = x_.data(), *c = c_.data();
    for (std::size_t i = 0; i < t.size(); ++i) out[i] = TCUBVAL(&n_, x, c, &t[i]);
  }

  /// @brief The abscissae.
  std::span<const double> abscissae() const noexcept { return x_; }
  /// @brief The coefficients, 3 per point (TCUBSPL's layout).
  std::span<const double> coefficients() const noexcept { return c_; }

 private:
  std::vector<double> x_, c_;
  std::int32_t n_ = 0;
};

// ===================================================================================
// Time series: channel filtering, detrending, telluric estimates
// ===================================================================================

/// @brief A view of one channel of a channel array: one row per channel, one column per
/// sample, stored column by column (sample i of channel c at i * channels + c).
template <typename T>
struct Channel {
  std::span<T> data;        ///< channels x samples, column by column
  std::size_t channels;     ///< rows of the array
  std::size_t channel;      ///< the row, 0-based
  /// @brief Samples in the array.
  std::size_t samples() const noexcept { return channels == 0 ? 0 : data.size() / channels; }
};

/// @cond DETAIL
namespace detail {
struct ChannelArgs {
  std::int32_t nch, ns, ch;
};
template <typename T>
ChannelArgs channel_args(const Channel<T>& c, const char* what) {
  if (c.channels == 0 || c.data.size() % c.channels != 0) {
    throw std::invalid_argument(std::string(what) + ": the array is not channels x samples");
  }
  if (c.channel >= c.channels) throw std::out_of_range(std::string(what) + ": no such channel");
  return {count(c.channels, what), count(c.samples(), what), count(c.channel + 1, what)};
}
}  // namespace detail
/// @endcond

/// @brief Converts one channel of 16-bit samples to floats, smoothed by a running mean of
/// one period of `frequency` (FILTER_DATA_CHANNEL).
/// @param in         the 16-bit channel array and its channel
/// @param out        a float array of the same shape; only the channel's row is written
/// @param frequency  0 or less: no smoothing
/// @param rate       samples per unit of 1/frequency
inline void filter_channel(const Channel<const std::int16_t>& in, std::span<float> out, float frequency,
                           std::int32_t rate) {
  const detail::ChannelArgs a = detail::channel_args(in, "filter_channel");
  detail::same_size("filter_channel", in.data.size(), out.size());
  if (a.ns < 1) return;
  const std::int32_t unused = 0;
  FILTER_DATA_CHANNEL(&unused, &frequency, &rate, &a.nch, &a.ns, &a.ch, in.data.data(), out.data());
}

/// @brief A block of a channel: its trended samples first..last (0-based, inclusive), the
/// split between the spline part and the straight part (spline trend), and whether it
/// supplies knots (spline trend) or enters the mean (constant trend).
struct Block {
  std::size_t first;     ///< first sample of the block
  std::size_t split;     ///< last sample of the spline part (spline trend)
  std::size_t last;      ///< last sample of the block
  bool flagged = true;   ///< supplies knots, or enters the mean
};

/// @cond DETAIL
namespace detail {
// The block tables of the routines, int32_t [LDB, 256] with LDB = the channel's number,
// the channel's row filled from the blocks (1-based sample numbers).
struct BlockTables {
  static constexpr std::size_t kMaxBlocks = 256;
  std::int32_t ldb;
  std::size_t rows;
  std::vector<std::int32_t> start, split, end, flag;

  static void check_count(std::size_t n, const char* what) {
    if (n == 0 || n > kMaxBlocks) throw std::out_of_range(std::string(what) + ": 1 to 256 blocks");
  }
  BlockTables(std::span<const Block> blocks, std::size_t channel)
      : ldb(count(channel + 1, "block tables")),
        rows(channel + 1),
        start(rows * kMaxBlocks),
        split(rows * kMaxBlocks),
        end(rows * kMaxBlocks),
        flag(rows * kMaxBlocks) {
    for (std::size_t j = 0; j < blocks.size(); ++j) {
      const std::size_t at = j * rows + channel;
      start[at] = static_cast<std::int32_t>(blocks[j].first + 1);
      split[at] = static_cast<std::int32_t>(blocks[j].split + 1);
      end[at] = static_cast<std::int32_t>(blocks[j].last + 1);
      flag[at] = blocks[j].flagged ? arg::detrend_flagged : 0;
    }
  }
};
}  // namespace detail
/// @endcond

/// @brief The trend DETREND_DATA_CHANNEL removes.
enum class Trend {
  spline,          ///< a spline through knots at the blocks' ends, straight between split and end
  constant,        ///< one constant, the pooled mean of the flagged blocks' ends
  block_constant,  ///< one constant per block
};

/// @brief What detrend_channel() found.
struct Detrended {
  std::vector<double> knots;         ///< knot positions, 0-based sample numbers (spline and block trends)
  std::vector<double> coefficients;  ///< 4 per knot (CUBSPL's layout)
  double mean = 0.0;                 ///< mean of the trend over the counted samples
  double spread = 0.0;               ///< its spread
};

/// @brief Estimates the trend of one channel block by block, stores it in `trend`,
/// subtracts it from the data in place and reports its mean and spread
/// (DETREND_DATA_CHANNEL).
/// @param data    the float channel array and its channel; the channel's row is detrended
/// @param trend   a float array of the same shape; the channel's row receives the trend
/// @param blocks  1..256 blocks in time order
/// @param period  period in samples; the windows reach back P/8 or P/4 from a block's last
///                sample and P/128 to P/4 past its split
/// @param divisor time divisor of the spline trend's drift fit (> 0)
/// @param kind    the trend
/// @throws std::out_of_range for a block or window outside the samples, or a block whose
///         first, split and last samples are not in order
inline Detrended detrend_channel(const Channel<float>& data, std::span<float> trend, std::span<const Block> blocks,
                                 std::int32_t period, std::int32_t divisor, Trend kind) {
  const detail::ChannelArgs a = detail::channel_args(data, "detrend_channel");
  detail::same_size("detrend_channel", data.data.size(), trend.size());
  detail::BlockTables::check_count(blocks.size(), "detrend_channel");
  if (period < 0) throw std::out_of_range("detrend_channel: the period is not negative");
  if (divisor < 1) throw std::out_of_range("detrend_channel: the drift fit's divisor is positive");
  const std::size_t ns = data.samples(), p = static_cast<std::size_t>(period);
  const std::size_t back = kind == Trend::block_constant ? p / 4 : p / 8;
  for (const Block& b : blocks) {
    // The end windows are read for every block of the block-constant trend and for the
    // flagged blocks of the others.
    const bool end_window = kind == Trend::block_constant || b.flagged;
    if (b.first > b.last || b.last >= ns || (end_window && b.last < back)) {
      throw std::out_of_range("detrend_channel: a block or its end window outside the samples");
    }
    if (kind == Trend::spline && (b.split < b.first || b.split + 2 > b.last || (b.flagged && b.split + p / 4 >= ns))) {
      throw std::out_of_range("detrend_channel: a block's split outside first .. last - 2, or its drift window "
                              "outside the samples");
    }
  }
  const detail::BlockTables tables(blocks, data.channel);
  const std::int32_t nb = static_cast<std::int32_t>(blocks.size()), nc = 2 * nb + 1;
  const std::int32_t mode =
      kind == Trend::block_constant ? detail::arg::detrend_block_constant : detail::arg::detrend_spline;
  const std::int32_t type = kind == Trend::constant ? detail::arg::detrend_constant : 0;
  Detrended r;
  std::vector<double> tau(static_cast<std::size_t>(nc), detail::kNaN), c(4 * static_cast<std::size_t>(nc), 0.0);
  std::vector<double> mean(tables.rows, 0.0), spread(tables.rows, 0.0);
  DETREND_DATA_CHANNEL(&mode, &type, &period, &tables.ldb, &a.ch, &nb, &divisor, &a.nch, &a.ns, tables.start.data(),
                       tables.split.data(), tables.end.data(), tables.flag.data(), &nc, tau.data(), c.data(),
                       mean.data(), spread.data(), nullptr, trend.data(), data.data.data());
  r.mean = mean[data.channel];
  r.spread = spread[data.channel];
  if (kind != Trend::constant) {
    // The knots written stand first; merged knots leave the rest as preset.
    std::size_t k = 0;
    while (k < tau.size() && !std::isnan(tau[k])) ++k;
    r.knots.assign(tau.begin(), tau.begin() + static_cast<std::ptrdiff_t>(k));
    for (double& t : r.knots) t -= 1.0;
    c.resize(4 * k);
  }
  r.coefficients = std::move(c);
  return r;
}

/// @brief Writes the quadratic through (i1, v1), (i2, v2), (i3, v3) into samples i1..i3
/// of one channel (EVALUATE_TELLURIC_QUADRATIC).
/// @throws std::out_of_range unless i1 < i2 < i3 lie inside the samples
inline void telluric_quadratic(const Channel<float>& out, std::array<std::size_t, 3> samples,
                               std::array<double, 3> values) {
  const detail::ChannelArgs a = detail::channel_args(out, "telluric_quadratic");
  if (!(samples[0] < samples[1] && samples[1] < samples[2] && samples[2] < out.samples())) {
    throw std::out_of_range("telluric_quadratic: samples i1 < i2 < i3 inside the channel");
  }
  const std::int32_t i1 = static_cast<std::int32_t>(samples[0] + 1), i2 = static_cast<std::int32_t>(samples[1] + 1),
                     i3 = static_cast<std::int32_t>(samples[2] + 1);
  EVALUATE_TELLURIC_QUADRATIC(&a.ch, &i1, &i2, &i3, &values[0], &values[1], &values[2], &a.nch, &a.ns,
                              out.data.data());
}

/// @brief Three control points of a block: sample positions x and channel values y.
struct ControlPoints {
  std::array<float, 3> x;  ///< sample positions, strictly increasing over all blocks
  std::array<float, 3> y;  ///< channel values
};

/// @brief The telluric estimate of one channel from three control points per block
/// (EVALUATE_TELLURIC): a spline through every control point over first..split, then the
/// block's quadratic over split+1..last, or (`spline` false) the quadratic over the whole
/// block.
/// @return the spline's coefficients, 4 per control point (CUBSPL's layout)
/// @throws std::out_of_range for a block outside the samples, or a quadratic segment
///         shorter than three samples
inline std::vector<double> evaluate_telluric(const Channel<float>& out, std::span<const Block> blocks,
                                             std::span<const ControlPoints> control, bool spline) {
  const detail::ChannelArgs a = detail::channel_args(out, "evaluate_telluric");
  detail::same_size("evaluate_telluric (a control record per block)", blocks.size(), control.size());
  detail::BlockTables::check_count(blocks.size(), "evaluate_telluric");
  for (const Block& b : blocks) {
    const std::size_t u = spline ? b.split + 1 : b.first;
    if (b.last >= out.samples() || (spline && b.split < b.first) || u + 2 > b.last) {
      throw std::out_of_range("evaluate_telluric: a block outside the samples, or a quadratic segment shorter "
                              "than three samples");
    }
  }
  const detail::BlockTables tables(blocks, out.channel);
  const std::int32_t nb = static_cast<std::int32_t>(blocks.size());
  const std::size_t nch = out.channels;
  std::vector<float> ctrl(6 * nch * blocks.size());
  for (std::size_t j = 0; j < blocks.size(); ++j) {
    float* rec = &ctrl[6 * (j * nch + out.channel)];
    for (std::size_t k = 0; k < 3; ++k) {
      rec[2 * k] = control[j].x[k] + 1.0f;  // 1-based sample positions
      rec[2 * k + 1] = control[j].y[k];
    }
  }
  const std::int32_t nc = 3 * nb;
  const std::int32_t mode = spline ? detail::arg::telluric_spline : detail::arg::telluric_quadratic;
  std::vector<double> tau(static_cast<std::size_t>(nc)), c(4 * static_cast<std::size_t>(nc));
  std::vector<double> store(4 * nch * static_cast<std::size_t>(nc));
  EVALUATE_TELLURIC(&mode, nullptr, &tables.ldb, &a.ch, &nb, &a.nch, &a.ns, tables.start.data(), tables.split.data(),
                    tables.end.data(), &nc, tau.data(), c.data(), ctrl.data(), store.data(), out.data.data());
  return c;
}

}  // namespace zarnu

#endif  // ZARNUTIL32_HPP
