// The faces' checks of the potential-field models (extras/checks.h says how checks work):
// the inducing field, the bodies' properties and shapes, the stations, and each
// station's result.
//
// The ranges bound what single precision carries through the body model without
// overflow (a magnetisation is k F (1 + Q)) and keep the run time finite: a
// demagnetisation sweep costs one field evaluation per pair of facets, and the pole
// densities settle within a few sweeps. Coordinates beyond kCoordinateM leave single
// precision no room for a body's shape.
#ifndef ZARNU_EXTRAS_CHECKS_POTENTIAL_H
#define ZARNU_EXTRAS_CHECKS_POTENTIAL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"

namespace zarnu::extras {

// --- Arguments of the body model ---------------------------------------------------------------

inline constexpr Interval kFieldIntensityNt = closed(0.0, 1.0e6);
inline constexpr Interval kInclinationDeg = closed(-90.0, 90.0);  // inducing field and remanence
inline constexpr Interval kDeclinationDeg = closed(-360.0, 360.0);
// SI. The demagnetisation divides by 1 + k/2.
inline constexpr Interval kSusceptibilitySi = closed(-1.0, 100.0);
inline constexpr Interval kKoenigsbergerQ = closed(0.0, 1.0e4);
// g/cm^3, a contrast of either sign.
inline constexpr Interval kDensityGcc = closed(-30.0, 30.0);
inline constexpr long long kMaxSweeps = 100;
// Vertices and stations, metres (or the units of the stations).
inline constexpr double kMaxCoordinateM = 1.0e9;
inline constexpr Interval kCoordinateM = closed(-kMaxCoordinateM, kMaxCoordinateM);

// The inducing field: intensity, inclination (positive down) and declination, as the face
// names them ("--field", "field intensity"). The first problem, or "".
struct FieldNames {
  std::string_view intensity, inclination, declination;
};
std::string inducing_field_problem(double intensity, double inclination, double declination, const FieldNames& names);

// A body's properties, its remanence as the faces take it: declination, inclination
// positive down, Q (extras/body_model.h converts it for the routine).
struct BodyNames {
  std::string_view susceptibility, density, remanence_declination, remanence_inclination, q;
};
std::string body_properties_problem(double susceptibility, double density, double remanence_declination,
                                    double remanence_inclination, double q, const BodyNames& names);

// The number of demagnetisation sweeps, 0 to kMaxSweeps.
std::string sweeps_problem(long long sweeps, std::string_view name);

// The first coordinate of n (c1, c2, c3) triples, stored one after another, that is not
// finite or lies beyond kCoordinateM; `name` is the face's ("stations", "vertices").
std::string coordinates_problem(const float* xyz, std::size_t n, std::string_view name);
std::string coordinates_problem(const double* xyz, std::size_t n, std::string_view name);

// --- The shape of a body ------------------------------------------------------------------------

// How a face names what the shape check reports: the vertex numbers as it counts them (1
// for OBJ files, 0 for Python arrays), and what the caller gives to take the facets as they
// are ("--open", "open=True").
struct ShapeWords {
  std::int32_t first_vertex = 1;
  std::string_view open_hint;
};

struct BodyShape {
  std::string problem;  // "" for a closed body
  double volume = 0;    // enclosed volume, positive after turning
  bool turned = false;  // the triangles were turned outwards
};

// Checks that nt triangles (vertex numbers from 1, three per triangle) over nv vertices
// (c1, c2, c3 each) form a closed body: every edge shared by exactly two triangles running
// along it in opposite directions, and a non-zero enclosed volume. Triangles that repeat a
// vertex have no area and are left out. A body wound inwards (negative volume, in a
// right-handed frame c1, c2, c3) has every triangle turned in `tris`, and `turned` says so;
// the sign is that of the whole body, so a closed shell inside another and wound inwards
// stays a cavity. `problem` names the first offending edge in the order of the triangles.
BodyShape check_body_shape(const float* verts, std::size_t nv, std::int32_t* tris, std::size_t nt,
                           const ShapeWords& words);

// --- Results ------------------------------------------------------------------------------------

// The status of one station of a result whose columns lie `stride` values apart: the checks'
// pass when every one of its `columns` values is finite, else not_finite and every value
// set to NaN. The faces hand the station out so: NaN with its status, never a number.
std::int32_t station_verdict(float* first, std::size_t stride, int columns) noexcept;
std::int32_t station_verdict(double* first, std::size_t stride, int columns) noexcept;

}  // namespace zarnu::extras

#endif
