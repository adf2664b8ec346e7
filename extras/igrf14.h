// The geomagnetic field of the International Geomagnetic Reference Field, 14th
// generation (IGRF-14), at a date and a point: field components, declination,
// inclination, intensity and their yearly rates.
//
// Coverage: 1900.0 to 2030.0 inclusive. Main-field sets every five years from 1900.0 to
// 2025.0 (degree 10 up to 1990, degree 13 from 1995; definitive up to 2020.0), and the
// predictive secular variation 2025-2030. Between two epochs every coefficient is
// interpolated linearly; from 2025.0 on the field is the 2025 set plus the 2025-2030
// secular variation times (date - 2025). The yearly rates are the difference of the two
// bracketing sets over five years (from 2025.0 on, the secular variation itself); an
// epoch date takes the interval that starts there (2030.0 takes 2025-2030).
//
// Geodetic input is on the WGS 84 ellipsoid (a = 6378.137 km, 1/f = 298.257223563): the
// latitude and height are turned into a geocentric radius and colatitude, the field is
// synthesised there by IGRF_GEO (reference radius 6371.2 km), and the components are
// rotated back to geodetic north, east and down. Geocentric input gives the components
// relative to the sphere. IGRF_GEO cuts the series at a degree that falls with distance
// (13 up to about one Earth radius above the surface, 10 at two, 3 beyond about 30).
//
// Nothing here throws, prints or keeps state; every function may be called from several
// threads at once.
#ifndef ZARNU_EXTRAS_IGRF14_H
#define ZARNU_EXTRAS_IGRF14_H

namespace zarnu::extras {

// First and last date covered, decimal years.
inline constexpr double kIgrf14FirstYear = 1900.0;
inline constexpr double kIgrf14LastYear = 2030.0;

// Accepted positions. A geodetic height below kIgrf14MinHeightM (deeper than the
// deepest ocean trench and the deepest borehole) is refused, as is any position whose
// distance from the Earth's centre is kIgrf14CoreRadiusKm or less (inside the core,
// where the model does not apply) or above kIgrf14MaxRadiusKm (100 reference radii).
inline constexpr double kIgrf14MinHeightM = -20000.0;
inline constexpr double kIgrf14CoreRadiusKm = 3485.0;
inline constexpr double kIgrf14MaxRadiusKm = 637120.0;

enum class Igrf14Status {
  ok = 0,
  date_out_of_range,       // date below 1900.0 or above 2030.0, or not a number
  latitude_out_of_range,   // latitude outside -90 .. 90, or not a number
  longitude_out_of_range,  // longitude outside -360 .. 360, or not a number
  height_out_of_range,     // geodetic height below -20 km, or not a number
  radius_out_of_range,     // distance from the centre inside the core (3485 km or less)
                           // or above 637120 km, or not a number
  result_not_finite,       // a result came out infinite or NaN (H = 0 exactly, at a dip
                           // pole, leaves the declination and its rate undefined)
};

// The status in words, naming the limits ("the IGRF-14 model covers dates from 1900.0
// to 2030.0"); a static string, never null. The words live in extras/status_text.h
// (routine "IGRF14"), beside every routine's.
const char* igrf14_status_message(Igrf14Status status);

// The geomagnetic elements at one point, in the units `zarnu igrf` prints them.
// Components are in the local frame: geodetic north, east and down for geodetic input,
// along the sphere for geocentric input.
struct GeomagElements {
  double x, y, z;      // north, east, down components, nT
  double h, f;         // horizontal and total intensity, nT
  double d_deg;        // declination, degrees, east of true north positive
  double i_deg;        // inclination, degrees, downward positive
  double dx, dy, dz;   // yearly rates of x, y, z, nT/yr
  double dh, df;       // yearly rates of h and f, nT/yr
  double dd_arcmin;    // yearly rate of declination, minutes of arc per year
  double di_arcmin;    // yearly rate of inclination, minutes of arc per year
};

// The coefficients of one date, prepared for IGRF_GEO (its G, H and REC arrays, with
// the Schmidt factors applied): main field in g, h, nT; secular variation in sg, sh,
// nT/yr. Prepare once per date and evaluate at any number of points.
struct Igrf14Coefficients {
  double year;
  double g[105], h[105], sg[105], sh[105], rec[105];
};

// Fills `out` for a decimal year; date_out_of_range (out untouched) outside 1900.0 ..
// 2030.0.
Igrf14Status igrf14_coefficients(double decimal_year, Igrf14Coefficients& out);

// The elements at a point for prepared coefficients.
//   lat_deg, lon_deg   latitude (north positive) and longitude (east positive), degrees;
//                      geodetic unless `geocentric`
//   height_m           geodetic: height above the WGS 84 ellipsoid, metres;
//                      geocentric: distance from the Earth's centre, metres
// On any status but ok, `out` is left untouched.
Igrf14Status igrf14_field(const Igrf14Coefficients& coeffs, double lat_deg, double lon_deg, double height_m,
                          bool geocentric, GeomagElements& out);

// The same for one date and one point.
Igrf14Status igrf14_field(double decimal_year, double lat_deg, double lon_deg, double height_m, bool geocentric,
                          GeomagElements& out);

}  // namespace zarnu::extras

#endif
