// The body model and the facet responses as the faces hand them out: the names of the
// result columns and their frame, the remanence convention the faces take, and
// TESKMAGNET over any piece of a list of stations with one verdict per station and one
// status per call, whatever the pieces (the tool's progress line, Python's threads and
// dask chunks each cut the list differently).
//
// Frame. The routines take the caller's coordinates (c1, c2, c3) and work in the internal
// frame x = c2, y = c1, z = -c3. The faces take stations and vertices as east, north, up,
// so the internal frame is north, east, down, and the columns are named so: bx_north is
// the field along c2, by_east along c1, bz_down along -c3.
//
// Remanence. The faces take a remanence as the inducing field is given: declination,
// inclination positive down, and the Koenigsberger ratio Q (remanent magnetisation
// Q k F). TESKMAGNET's remanence direction is (cos Ir cos Dr, cos Ir sin Dr, -sin Ir), its
// vertical component of the opposite sign to the inducing field's, so the faces pass
// Ir = -inclination: a remanence parallel to the inducing field, Q = 1, doubles the
// induced anomaly, and an antiparallel one cancels it.
#ifndef ZARNU_EXTRAS_BODY_MODEL_H
#define ZARNU_EXTRAS_BODY_MODEL_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "zarnutil32.h"

namespace zarnu::extras {

// --- Result columns ------------------------------------------------------------------------

struct FieldColumn {
  const char* name;   // "bx_north": the name in the tool's CSV header and Python's result
  const char* unit;   // "nT"
  const char* words;  // what the column holds
};

// TESKMAGNET's six result columns, in its order.
inline constexpr FieldColumn kModelColumns[6] = {
    {"total_field", "nT", "total-field anomaly |F Fhat + B| - F"},
    {"b_along_field", "nT", "the anomalous field along the inducing field, B . Fhat"},
    {"bx_north", "nT", "the anomalous field along c2, north (internal x)"},
    {"by_east", "nT", "the anomalous field along c1, east (internal y)"},
    {"bz_down", "nT", "the anomalous field along -c3, down (internal z)"},
    {"gz", "mGal", "vertical gravity, downward attraction positive"},
};

// The facet responses' five columns, in the routines' order, under the model's names. The
// magnetic terms carry no factor 1/(4 pi) (the units of the magnetisation given); the
// gravity is in units of G rho for CALCULATE_FACET_RESPONSE and in mGal for
// CALCULATE_FACET_RESPONSE_V2.
inline constexpr FieldColumn kFacetColumns[5] = {
    {kModelColumns[1].name, "M", "the facet's field along the inducing field, H . F"},
    {kModelColumns[5].name, "G rho or mGal", kModelColumns[5].words},
    {kModelColumns[2].name, "M", "the facet's field along c2, north (internal x)"},
    {kModelColumns[3].name, "M", "the facet's field along c1, east (internal y)"},
    {kModelColumns[4].name, "M", "the facet's field along -c3, down (internal z)"},
};

// The stations' columns (c1, c2, c3) as the faces name them.
inline constexpr const char* kStationColumns[3] = {"east", "north", "up"};

// The frame of the field columns, in words.
inline constexpr const char* kFieldFrame =
    "north, east, down: internal x = c2, y = c1, z = -c3 for stations c1, c2, c3 = east, north, up";

// --- Bodies ----------------------------------------------------------------------------------

// TESKMAGNET's remanence inclination for one given positive down (see the top of the file).
constexpr double routine_remanence_inclination(double inclination_down) noexcept { return -inclination_down; }

// A body's properties as the faces take them (checks_potential.h has their ranges).
struct BodyProperties {
  double susceptibility;          // SI
  double density;                 // g/cm^3
  double remanence_declination;   // degrees, from c2 (north) towards c1 (east)
  double remanence_inclination;   // degrees, positive down
  double q;                       // Koenigsberger ratio
};

// TESKMAGNET's PROPS for the bodies: NB x 5 single-precision values, column-major with the
// body in the row (k, Dr, Ir, Q, rho), the remanence inclination in the routine's sign.
std::vector<float> teskmagnet_props(std::span<const BodyProperties> bodies);

// --- The model over stations ---------------------------------------------------------------

// One call of the body model: TESKMAGNET's arguments but the stations, which come piece
// by piece, and the first station of the whole list, which TESKMAGNET takes as its
// origin: every piece is computed about it, so that a station's result does not depend
// on the piece it falls in.
struct ModelCall {
  std::int32_t nb = 0;
  float field = 0, inclination = 0, declination = 0;
  std::int32_t sweeps = 0;
  const float* props = nullptr;         // NB x 5, teskmagnet_props
  const std::int32_t* nvert = nullptr;  // NB
  const float* verts = nullptr;         // 3 x total vertices
  const std::int32_t* nface = nullptr;  // NB
  const std::int32_t* faces = nullptr;  // 3 x total facets, from 1 within each body
  float origin[3] = {0, 0, 0};          // station 1 of the whole list, c1, c2, c3
};

// TESKMAGNET at n stations (c1, c2, c3 in sx, sy, sz) of the call's list. Station i's six
// values go to res[c * ld + i] (c = 0..5, the columns of kModelColumns) and its status to
// status[i]: the checks' pass, or not_finite with its values NaN (station_verdict). The
// result is TESKMAGNET's status for the piece: DONE, or NO_BODY or NO_MEMORY with nothing
// written (the piece's own work storage failing is NO_MEMORY too). n = 0 does nothing
// and gives DONE.
std::int32_t model_stations(const ModelCall& call, std::size_t n, const float* sx, const float* sy, const float* sz,
                            float* res, std::size_t ld, std::int32_t* status) noexcept;

// --- One status per call -------------------------------------------------------------------

// The status of a call whose stations ran in pieces, from two pieces' statuses, so that it
// does not depend on the pieces or on the order in which they ended: of a and b the one
// that comes first in `order` (most telling first, the success last); a status not listed
// outranks all of them, and of two such the smaller.
std::int32_t outranking(std::int32_t a, std::int32_t b, std::initializer_list<std::int32_t> order) noexcept;

// TESKMAGNET: a body without vertices or facets (which every piece reports: it is the
// input's) outranks work tables that a piece could not obtain, which outranks DONE.
inline std::int32_t model_call_status(std::int32_t a, std::int32_t b) noexcept {
  return outranking(a, b, {ZARNU_TESKMAGNET_NO_BODY, ZARNU_TESKMAGNET_NO_MEMORY, ZARNU_TESKMAGNET_DONE});
}
// CALCULATE_FACET_RESPONSE_V2: REJECTED (the input's) outranks DONE.
inline std::int32_t facet_v2_call_status(std::int32_t a, std::int32_t b) noexcept {
  return outranking(a, b, {ZARNU_CALCULATE_FACET_RESPONSE_V2_REJECTED, ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE});
}

}  // namespace zarnu::extras

#endif
