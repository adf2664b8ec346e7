// The faces' checks of map coordinates (extras/checks.h says how checks work): the
// projection and datum parameters a call may take, the zone argument, and the points of
// LL2EN, EN2LL and CONVERT_DATUM with the checks of their results.
//
// The transverse Mercator series hold near the zone's central meridian only: some 15
// degrees away, forward and inverse no longer agree to a metre. So a transverse Mercator
// result must map back onto its point within kRoundTripMetres (the forward through
// EN2LL, the inverse through LL2EN), or the point is out of reach. The conic inverses
// stop their latitude iteration at 1e-4 radians (Lambert lands up to half a metre off),
// so the faces refine them against the forward (extras/refine_conic.h). A result that is
// not finite, or a longitude and latitude beyond +-180 and +-90, is rejected too.
#ifndef ZARNU_EXTRAS_CHECKS_COORDINATES_H
#define ZARNU_EXTRAS_CHECKS_COORDINATES_H

#include <cstddef>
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

// --- Zones --------------------------------------------------------------------------------

// The zones of a zoned transverse Mercator. A face's zone argument is a whole number in
// kFirstZone..kLastZone, or none: the forward then chooses each point's zone (kChooseZone
// to the checked projections below), a single transverse Mercator (zone width 0, where
// every zone is the same) takes zone 1, and the inverse of a zoned projection is a
// rejected call. The conics have no zones: they take none, 0 (what their forward
// returns) or a zone 1..60, which they do not read.
inline constexpr long long kFirstZone = 1, kLastZone = 60;
inline constexpr std::int32_t kChooseZone = 0;

// True when a face may pass the zone (a whole number in 1..60; for a conic in 0..60).
constexpr bool zone_ok(double zone, bool conic) noexcept {
  return zone >= (conic ? 0.0 : static_cast<double>(kFirstZone)) && zone <= static_cast<double>(kLastZone) &&
         zone == static_cast<double>(static_cast<long long>(zone));
}
// The words for a zone that zone_ok refuses (not finite, not a whole number, out of
// range), or "".
std::string zone_problem(double zone, const double* pb, std::string_view what);
// True for the blocks of the three conics.
bool conic_block(const double* pb) noexcept;
// The zone a face passes where its caller names none: 1 for a single transverse
// Mercator, kChooseZone otherwise.
std::int32_t default_zone(const double* pb) noexcept;
// The problem with an inverse given no zone (a zoned transverse Mercator needs the zone
// of each point), or "".
std::string zone_needed_problem(const double* pb, std::string_view what);

// --- Projected points ---------------------------------------------------------------------

inline constexpr double kRoundTripMetres = 1.0;

// A point through LL2EN with the checks: status 0 and the result, or a status (LL2EN's
// or a Check) with east and north NaN and the zone as given.
struct ForwardPoint {
  double east, north;
  std::int32_t zone;
  std::int32_t status;  // words: status_text("LL2EN", status)
};

// A point through EN2LL with the checks: status 0 and the result, or a status (EN2LL's
// or a Check) with lon and lat NaN.
struct InversePoint {
  double lon, lat;
  std::int32_t status;  // words: status_text("EN2LL", status)
};

// LL2EN and EN2LL with the checks of their points, over a copy of a coordinate parameter
// block (CRDPRM's), for points one at a time or in arrays. What the checks derive from
// the block is derived once, so a face that projects many points builds one and uses it
// for all of them (from any number of threads: it is not changed after construction).
//
// The forward:
//  - a zone of 0 or less chooses each point's zone as LL2EN does, except that a longitude
//    on the eastern edge of zone 60 (180 degrees for UTM zones), which LL2EN puts into a
//    zone 61, is projected in zone 60;
//  - a conic takes the longitude's difference from its central meridian reduced into
//    -180..180 degrees (LL2EN takes it as it stands, so that the same meridian given 200
//    degrees east of the centre and 160 west lands in two places);
//  - a transverse Mercator result must map back onto its point within kRoundTripMetres
//    (where that is sure, it is not computed: see checks_coordinates.cpp).
// The inverse:
//  - the longitude and latitude must be finite and within +-180, +-90 (a conic's
//    longitude is first reduced into -180..180);
//  - a conic's point is refined against the forward (extras/refine_conic.h) and must map
//    back within kRoundTripMetres; a transverse Mercator result must map back within
//    kRoundTripMetres. Within a degree of the poles, where the forward takes no point,
//    neither is possible and EN2LL's result stands.
class CheckedProjection {
 public:
  explicit CheckedProjection(const double* pb) noexcept;

  const double* block() const noexcept { return pb_; }
  bool conic() const noexcept { return conic_; }

  ForwardPoint forward(double lon, double lat, std::int32_t zone) const noexcept;
  InversePoint inverse(double east, double north, std::int32_t zone) const noexcept;

  // The points i = 0 .. n-1, with the zone zone[i * zone_step] (a zone_step of 0 gives
  // every point the same zone), into n elements of each output.
  void forward(std::size_t n, const double* lon, const double* lat, const std::int32_t* zone,
               std::size_t zone_step, double* east, double* north, std::int32_t* zone_out,
               std::int32_t* status) const noexcept;
  void inverse(std::size_t n, const double* east, const double* north, const std::int32_t* zone,
               std::size_t zone_step, double* lon, double* lat, std::int32_t* status) const noexcept;

  // The vertices of a single-precision line, in place, as LL2EN_LINE and EN2LL_LINE
  // take them (each widened to double, converted, stored back rounded to float), with
  // the checks of each vertex: a rejected vertex is NaN with its status (where the
  // routines keep its input). With kChooseZone the forward's first accepted vertex
  // chooses the zone and every later vertex uses it; forward_line returns the zone used
  // (kChooseZone when no vertex was accepted). `status` may be null.
  std::int32_t forward_line(std::size_t n, float* x, float* y, std::int32_t zone,
                            std::int32_t* status) const noexcept;
  void inverse_line(std::size_t n, float* x, float* y, std::int32_t zone, std::int32_t* status) const noexcept;

 private:
  std::int32_t forward_into(const double& lon, const double& lat, std::int32_t zone, double& east, double& north,
                            std::int32_t& zone_out) const noexcept;
  ForwardPoint forward_conic(double lon, double lat, std::int32_t zone) const noexcept;
  bool round_trip_closes(double lon, double lat, std::int32_t zone, double east, double north) const noexcept;

  double pb_[20];
  double edge_;      // lon - CM1 from which LL2EN's choice of zone may be 61
  bool conic_;
  bool sure_block_;  // a block of the kind the round trip's shortcut was measured on
};

// The problem with a line of map coordinates to clip against a window of longitudes and
// latitudes (WINDOW_LINE tests each vertex after EN2LL, and tests what EN2LL leaves in
// its outputs where it rejects one): the first of the n vertices that proj's checked
// inverse rejects, or "".
std::string clip_vertices_problem(const CheckedProjection& proj, std::size_t n, const float* x, const float* y,
                                  std::int32_t zone);

// One point with a CheckedProjection made for it (for a face that projects a few).
ForwardPoint project_forward(const double* pb, double lon, double lat, std::int32_t zone) noexcept;
InversePoint project_inverse(const double* pb, double east, double north, std::int32_t zone) noexcept;

// Which of LL2EN's checks, in their order, rejects a point (for the words of a rejected
// forward): "latitude beyond +-89 degrees", "longitude beyond +-180 degrees", or the
// longitude falls in no zone.
const char* forward_rejection(double lon, double lat) noexcept;

// --- Grid intervals and lines --------------------------------------------------------------

// SETGRT's range ends within 1e300 keep their difference finite; its scale (line units
// per map unit) is a positive single-precision value, and below 0.001 no grid is drawn
// at all; the interval is given or chosen (0) or a length on the map (negative).
inline constexpr Interval kGridEnd = closed(-1.0e300, 1.0e300);
inline constexpr Interval kGridScale = closed(0.001, 3.4e38);
inline constexpr Interval kGridInterval = closed(-1.0e300, 1.0e300);

struct GridNames {
  std::string_view v1, v2, scale, interval;
};
// The first problem with SETGRT's arguments, or "".
std::string grid_problem(double v1, double v2, double scale, double interval, const GridNames& names);

// The problem with a line that INTERP_LINE or INTERP_LINE8 resampled (n points, their
// coordinates and distances along the line), or "": every value must be finite; a line
// whose length overflows at its scale has no points.
template <typename T>
std::string densified_problem(std::size_t n, const T* x, const T* y, const T* z, const T* distance) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!all_finite({static_cast<double>(x[i]), static_cast<double>(y[i]), static_cast<double>(z[i]),
                     static_cast<double>(distance[i])})) {
      return "the line's points are not finite at this scale and spacing (its length overflows)";
    }
  }
  return {};
}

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
