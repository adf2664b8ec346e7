/// @file zarnutil32_extras.hpp
/// @brief The C++ face of the library's extras (the installed C++ library
/// Zarnutil32::extras): the IGRF-14 field, in the manner of zarnutil32.hpp.
///
/// The extras are what the tool, the Python package and this face share beyond the
/// exported routines: the current geomagnetic reference field (IGRF-14, evaluated with
/// the library's IGRF_GEO). This header needs the extras library beside the shared
/// library: with CMake, `target_link_libraries(app PRIVATE Zarnutil32::extras)`, which
/// brings Zarnutil32::zarnutil32 with it.
///
/// As in zarnutil32.hpp, a call rejected as a whole throws zarnu::Error (the function's
/// name, its status and the status in words), and a point rejected inside a batch comes
/// back NaN with its status.
#ifndef ZARNUTIL32_EXTRAS_HPP
#define ZARNUTIL32_EXTRAS_HPP

#include <cstdint>
#include <limits>
#include <span>

#include "zarnutil32.hpp"
#include "zarnutil32/igrf14.h"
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

}  // namespace zarnu

#endif  // ZARNUTIL32_EXTRAS_HPP
