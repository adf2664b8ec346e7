/// @file zarnutil32_extras.hpp
/// @brief The C++ face of the library's extras (the installed C++ library
/// Zarnutil32::extras), in the manner of zarnutil32.hpp: the checks that the tool and
/// the Python package make, the geomagnetic elements of either model, the IGRF-14 field,
/// SEG-Y files at any size and as every tool writes them, and the stroke font's strokes.
///
/// The extras are what the tool, the Python package and this face share beyond the
/// exported routines, so that the same input gets the same verdict from each: the checks
/// of points and results (zarnu::checked), the geomagnetic elements with their components
/// (zarnu::geomag), the current reference field IGRF-14 (evaluated with the library's
/// IGRF_GEO), SEG-Y files laid out from their own headers and read at any position with
/// 64-bit offsets (zarnu::SegyFile) and the font decoded from FONTDEF. This header needs the extras library
/// beside the shared library: with CMake, `target_link_libraries(app PRIVATE
/// Zarnutil32::extras)`, which brings Zarnutil32::zarnutil32 with it.
///
/// As in zarnutil32.hpp, a call rejected as a whole throws zarnu::Error (the function's
/// name, its status and the status in words), and a point rejected inside a batch comes
/// back NaN with its status; the checks' statuses (the Check values of
/// zarnutil32/status_text.h) stand beside the routines' own.
#ifndef ZARNUTIL32_EXTRAS_HPP
#define ZARNUTIL32_EXTRAS_HPP

#include <cstdint>
#include <limits>
#include <span>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zarnutil32.hpp"
#include "zarnutil32/checks_coordinates.h"
#include "zarnutil32/checks_fitting.h"
#include "zarnutil32/font_strokes.h"
#include "zarnutil32/geomag_elements.h"
#include "zarnutil32/igrf14.h"
#include "zarnutil32/segy_headers.h"
#include "zarnutil32/segy_layout.h"
#include "zarnutil32/segy_reader.h"
#include "zarnutil32/status_text.h"

namespace zarnu {

// ===================================================================================
// IGRF-14
// ===================================================================================

/// @brief The geomagnetic elements of IGRF-14 at a point: components, declination,
/// inclination, intensities and their yearly rates (the extras' GeomagElements).
using Igrf14Elements = extras::GeomagElements;

/// @cond DETAIL
namespace detail {
[[noreturn]] inline void fail_igrf14(const char* function, extras::Igrf14Status s) {
  const std::int32_t code = static_cast<std::int32_t>(s);
  throw Error(function, code, extras::status_text("IGRF14", code));
}
inline Igrf14Elements nan_elements() noexcept {
  constexpr double n = std::numeric_limits<double>::quiet_NaN();
  return {n, n, n, n, n, n, n, n, n, n, n, n, n, n};
}
}  // namespace detail
/// @endcond

/// @brief The IGRF-14 field of one date (1900.0 to 2030.0), its coefficients prepared
/// once for any number of points.
///
/// Geodetic positions are on the WGS 84 ellipsoid; the field is synthesised by IGRF_GEO.
/// A value type; const members may be called from several threads at once.
class Igrf14 {
 public:
  /// @param year  decimal year
  /// @throws Error (igrf14_coefficients) for a date outside 1900.0 .. 2030.0
  explicit Igrf14(double year) {
    const extras::Igrf14Status s = extras::igrf14_coefficients(year, c_);
    if (s != extras::Igrf14Status::ok) detail::fail_igrf14("igrf14_coefficients", s);
  }

  /// @brief The date, decimal year.
  double year() const noexcept { return c_.year; }

  /// @brief The elements at one point.
  /// @param lon, lat  degrees east and north
  /// @param height    geodetic: metres above the WGS 84 ellipsoid; geocentric: metres from
  ///                  the Earth's centre
  /// @throws Error (igrf14_field) for a position outside the model
  Igrf14Elements field(double lon, double lat, double height,
                       Coordinates coordinates = Coordinates::geodetic) const {
    Igrf14Elements e = detail::nan_elements();
    const extras::Igrf14Status s =
        extras::igrf14_field(c_, lat, lon, height, coordinates == Coordinates::geocentric, e);
    if (s != extras::Igrf14Status::ok) detail::fail_igrf14("igrf14_field", s);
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
      Igrf14Elements e = detail::nan_elements();
      const extras::Igrf14Status s = extras::igrf14_field(c_, lat[i], lon[i], height[i], geocentric, e);
      out[i] = s == extras::Igrf14Status::ok ? e : detail::nan_elements();
      status[i] = static_cast<std::int32_t>(s);
    }
  }

 private:
  extras::Igrf14Coefficients c_{};
};

/// @brief The IGRF-14 elements at one date and point (see Igrf14::field()).
/// @throws Error for a date or position outside the model
inline Igrf14Elements igrf14(double year, double lon, double lat, double height,
                             Coordinates coordinates = Coordinates::geodetic) {
  return Igrf14(year).field(lon, lat, height, coordinates);
}

// ===================================================================================
// The faces' checks: projections, datum shifts, fits
// ===================================================================================

/// @cond DETAIL
namespace detail {
struct ProjectionAccess {
  static std::int32_t forward_zone(const Projection& p, std::int32_t zone) noexcept { return p.zone_in(zone); }
  static std::int32_t inverse_zone(const Projection& p, std::optional<std::int32_t> zone) { return p.zone_out(zone); }
  static bool zoned(const Projection& p) noexcept { return p.kind_ == Projection::Kind::zoned; }
};
}  // namespace detail
/// @endcond

/// @brief The projections, datum shifts and fits with the checks that the tool and the
/// Python package make on top of the routines' own verdicts (extras/checks_coordinates.h,
/// extras/checks_fitting.h): a result that is not finite or lies outside the range of its
/// quantity is rejected, and so is a transverse Mercator result that does not map back
/// onto its point within 1 m (the point lies beyond the reach of the series).
namespace checked {

/// @brief Projection::forward() with the checks (extras' project_forward).
/// @throws Error naming LL2EN, with LL2EN's status or a check's
inline MapPoint forward(const Projection& p, double lon, double lat, std::int32_t zone = 0) {
  const extras::ForwardPoint f =
      extras::project_forward(p.block().data(), lon, lat, detail::ProjectionAccess::forward_zone(p, zone));
  if (f.status != ZARNU_LL2EN_DONE) detail::fail("LL2EN", f.status);
  return {f.east, f.north, f.zone};
}

/// @brief Projection::forward() of spans with the checks: a rejected point gets NaN and
/// its status (LL2EN's or a check's; status_text("LL2EN", status) words either).
inline void forward(const Projection& p, std::span<const double> lon, std::span<const double> lat,
                    std::span<double> east, std::span<double> north, std::span<std::int32_t> zone,
                    std::span<std::int32_t> status) {
  const std::size_t n = lon.size();
  detail::same_size("checked::forward", n, lat.size(), east.size(), north.size(), status.size());
  if (!zone.empty()) detail::same_size("checked::forward", n, zone.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t z = detail::ProjectionAccess::forward_zone(p, zone.empty() ? 0 : zone[i]);
    const extras::ForwardPoint f = extras::project_forward(p.block().data(), lon[i], lat[i], z);
    east[i] = f.east;
    north[i] = f.north;
    status[i] = f.status;
    if (!zone.empty()) zone[i] = f.zone;
  }
}

/// @brief Projection::inverse() with the checks (extras' project_inverse).
/// @throws Error naming EN2LL, with EN2LL's status or a check's
inline GeoPoint inverse(const Projection& p, double east, double north,
                        std::optional<std::int32_t> zone = std::nullopt) {
  const extras::InversePoint g =
      extras::project_inverse(p.block().data(), east, north, detail::ProjectionAccess::inverse_zone(p, zone));
  if (g.status != ZARNU_EN2LL_DONE) detail::fail("EN2LL", g.status);
  return {g.lon, g.lat};
}

/// @brief Projection::inverse() of spans with the checks: a rejected point gets NaN and
/// its status (EN2LL's or a check's).
inline void inverse(const Projection& p, std::span<const double> east, std::span<const double> north,
                    std::span<const std::int32_t> zone, std::span<double> lon, std::span<double> lat,
                    std::span<std::int32_t> status) {
  const std::size_t n = east.size();
  detail::same_size("checked::inverse", n, north.size(), lon.size(), lat.size(), status.size());
  const bool zoned = detail::ProjectionAccess::zoned(p);
  if (zone.empty()) {
    detail::ProjectionAccess::inverse_zone(p, std::nullopt);  // throws for zoned projections
  } else {
    detail::same_size("checked::inverse", n, zone.size());
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t z = detail::ProjectionAccess::inverse_zone(p, zoned ? std::optional(zone[i]) : std::nullopt);
    const extras::InversePoint g = extras::project_inverse(p.block().data(), east[i], north[i], z);
    lon[i] = g.lon;
    lat[i] = g.lat;
    status[i] = g.status;
  }
}

/// @brief Datum::forward() with the checks of the result (extras' convert_datum_point).
/// @throws Error naming CONVERT_DATUM, with a check's status
inline GeoPoint3 forward(const Datum& d, const GeoPoint3& p) {
  std::array<double, 17> dp = d.parameters();
  const extras::DatumPoint r =
      extras::convert_datum_point(1, p.lon, p.lat, p.height, d.first_block().data(), d.second_block().data(), dp.data());
  if (r.status != extras::kAccepted) detail::fail("CONVERT_DATUM", r.status);
  return {r.lon, r.lat, r.h};
}

/// @brief Datum::inverse() with the checks of the result.
/// @throws Error naming CONVERT_DATUM, with a check's status
inline GeoPoint3 inverse(const Datum& d, const GeoPoint3& p) {
  std::array<double, 17> dp = d.parameters();
  const extras::DatumPoint r = extras::convert_datum_point(-1, p.lon, p.lat, p.height, d.first_block().data(),
                                                           d.second_block().data(), dp.data());
  if (r.status != extras::kAccepted) detail::fail("CONVERT_DATUM", r.status);
  return {r.lon, r.lat, r.h};
}

/// @brief The verdict on a fit of least_squares() that the tool and Python give: LMDIF1's
/// INFO is one of a minimum (a convergence test, or a tolerance too small to go on) and
/// the parameters, residuals and their norm are finite.
inline bool converged(const FitResult& r) noexcept {
  return !r.call_limit && extras::lmdif1_converged(r.info) &&
         extras::fit_result(r.x.data(), r.x.size(), r.residuals.data(), r.residuals.size(), r.residual_norm) ==
             extras::Check::pass;
}

}  // namespace checked

// ===================================================================================
// Geomagnetic elements of either model
// ===================================================================================

/// @brief The geomagnetic models of geomag(): IGRF-14 (1900.0 to 2030.0) or the library's
/// IGRF-10 (1900.0 to 2015.0).
using GeomagModel = extras::GeomagModel;

/// @brief The geomagnetic elements of either model at a date and a point, with
/// components, as the tool and Python give them (extras' geomag_elements): IGRF-10's
/// position checks and the components from its D, I and F included.
/// @param model   extras::GeomagModel::igrf14 or igrf10
/// @param year    decimal year
/// @param lon, lat degrees east and north
/// @param height  geodetic: metres above the ellipsoid; geocentric: metres from the centre
/// @throws Error naming the model ("IGRF14" or "IGRF10") with its status or a check's
inline extras::GeomagElements geomag(GeomagModel model, double year, double lon, double lat, double height,
                                     Coordinates coordinates = Coordinates::geodetic) {
  extras::GeomagElements e{};
  const std::int32_t s =
      extras::geomag_elements(model, year, lat, lon, height, coordinates == Coordinates::geocentric, e);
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
