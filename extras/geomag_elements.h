// The geomagnetic elements as the faces give them, from either model: north, east and
// down components, horizontal and total intensity, declination and inclination, and
// their yearly rates (extras/igrf14.h's GeomagElements), with one verdict per point.
//
//   IGRF-14  extras/igrf14 over the library's IGRF_GEO; its statuses are Igrf14Status
//            (words: status_text("IGRF14", status)).
//   IGRF-10  the library's IGRF10, which gives D, I, F and their rates; the components
//            and their rates follow from H = F cos I, X = H cos D, Y = H sin D,
//            Z = F sin I. Its statuses are IGRF10's STATUS codes, and the faces' checks
//            add a height or distance outside what the faces take
//            (extras/checks_refmodels.h) and a result that is not finite (at a dip pole
//            the declination is undefined) as Check statuses (words:
//            status_text("IGRF10", status)).
//
// A rejected point has every element NaN. Nothing here throws, prints or keeps state.
#ifndef ZARNU_EXTRAS_GEOMAG_ELEMENTS_H
#define ZARNU_EXTRAS_GEOMAG_ELEMENTS_H

#include <cstdint>

#include "igrf14.h"

namespace zarnu::extras {

enum class GeomagModel { igrf14, igrf10 };

// The routine whose status table holds a model's statuses: "IGRF14" or "IGRF10".
constexpr const char* geomag_routine(GeomagModel m) noexcept { return m == GeomagModel::igrf14 ? "IGRF14" : "IGRF10"; }

// The elements at one point (date in decimal years; latitude and longitude in degrees,
// geodetic unless `geocentric`; height_m the height above the ellipsoid or spheroid in
// metres, or with `geocentric` the distance from the Earth's centre). Returns 0 and
// fills `out`, or returns the status and sets `out` to NaN.
std::int32_t geomag_elements(GeomagModel model, double date, double lat_deg, double lon_deg, double height_m,
                             bool geocentric, GeomagElements& out) noexcept;

// IGRF-14 for coefficients already prepared for the date (a run of points of one date).
std::int32_t geomag_elements(const Igrf14Coefficients& coeffs, double lat_deg, double lon_deg, double height_m,
                             bool geocentric, GeomagElements& out) noexcept;

// Every element NaN (a rejected point).
GeomagElements geomag_nan() noexcept;

// The components and their rates from declination D and inclination I (degrees), total
// intensity F (nT) and their yearly rates (minutes of arc and nT per year).
GeomagElements geomag_from_dif(double d_deg, double i_deg, double f, double dd_arcmin, double di_arcmin,
                               double df) noexcept;

}  // namespace zarnu::extras

#endif
