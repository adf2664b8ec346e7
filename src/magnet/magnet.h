// Internal routines and work tables of the magnetic body model (TESKMAGNET).
//
// TESKMAGNET obtains the work tables once per call; MAGNETISE, DEMAG, SUMFACE and
// FACETFIELD read and write them. Bodies are processed one after another and do not
// act on one another, so the vertex, facet and edge tables hold only the body being
// processed (sized for the largest body); the body table holds every body.
#ifndef ZARNU_MAGNET_MAGNET_H
#define ZARNU_MAGNET_MAGNET_H

#include <cstdint>

#include "../boundary/constants.h"

namespace zarnu::magnet {

// Degrees to radians; 4 pi, dividing the pole density in the field of a facet; the
// gravitational constant in milligals for g/cm^3 and metres (0.00667f); pi / 2.
using constants::kDegree;
using constants::kFourPi;
inline constexpr double kGravity = constants::kGravitySingle;
using constants::kHalfPi;

// One body's entry of the body table.
struct BodyRecord {
  std::int32_t sweeps;  // demagnetisation sweeps (0 or less: none)
  std::int32_t nv;      // vertex count (negative counts are taken as 0)
  std::int32_t nf;      // facet count (likewise)
  double k, dr, ir, q, rho;  // susceptibility, remanence declination and inclination
                             // (degrees), Koenigsberger ratio, density (g/cm^3)
  std::int64_t vfirst;  // index (0-based) of the body's first vertex in the caller's list
  std::int64_t ffirst;  // index (0-based) of the body's first facet in the caller's list
};

// A facet record. Positions are in the caller's axis order relative to station 1;
// normals are in the internal frame (x = c2, y = c1, z = -c3).
struct FacetRecord {
  std::int32_t v[3];            // vertex numbers within the body, from 1
  double cx, cy, cz;            // centroid
  double area2;                 // twice the area; 0 marks a degenerate facet
  double wx, wy, wz;            // unit normal from the vector product
  double rho;                   // density
  double sigma0;                // initial pole density n . J
  double sigma;                 // current pole density
  double sigma_next;            // next pole density (DEMAG)
  double p;                     // plane offset n . V1
  double nx, ny;                // normal components
  double a, b;                  // horizontal direction of the normal (after the orientation test)
  double nz;                    // normal component
  double h;                     // signed horizontal magnitude of the normal
};

// An edge-table slot: in-plane coordinates (s along strike, d down dip) of a vertex and
// the direction (ce, se) of the edge leaving it. Slots 0, 1, 2 are the facet's vertices,
// slot 3 repeats slot 0.
struct EdgeSlot {
  double s, d, ce, se;
};
inline constexpr int kSlots = 4;

// The work tables of one call and the inducing field.
struct Model {
  double f = 0.0;                   // inducing field intensity
  double fhat[3] = {0.0, 0.0, 0.0}; // its unit vector, internal frame
  BodyRecord* bodies = nullptr;     // NB entries, body b at bodies[b - 1]
  double* verts = nullptr;          // 3 per vertex of the current body (x, y, z)
  FacetRecord* facets = nullptr;    // facets of the current body, facet f at facets[f - 1]
  EdgeSlot* edges = nullptr;        // kSlots per facet of the current body
  double jrem[3] = {0.0, 0.0, 0.0}; // remanent magnetisation Jr r of the current body

  BodyRecord& body(int b) const noexcept { return bodies[b - 1]; }
  FacetRecord& facet(int f) const noexcept { return facets[f - 1]; }
  EdgeSlot* slots(int f) const noexcept { return edges + static_cast<std::ptrdiff_t>(f - 1) * kSlots; }
};

// Prepares body b: its magnetisation, and for every facet the record and the edge-table
// slots. The vertex table and the facets' vertex numbers must hold body b. A facet with
// zero area, or with a vertex number outside 1..nv, is marked degenerate.
void MAGNETISE(Model& m, int b) noexcept;

// Corrects the pole densities of body b for its own field by the body's number of
// Jacobi sweeps (all facets updated together at the end of a sweep).
void DEMAG(Model& m, int b) noexcept;

// Field (bx, by, bz, internal frame) and vertical gravity gz of the facets of body b,
// except facet skip (-1 for none) and degenerate facets, at the point (x, y, z) given in
// the caller's axis order relative to station 1.
void SUMFACE(const Model& m, int b, int skip, double x, double y, double z, double& bx, double& by,
             double& bz, double& gz) noexcept;

// The point o (internal frame) in the frame of facet record r: along strike s0, along
// the normal nu0, down dip d0, and zeta, its distance from the facet's plane.
inline void facet_frame(const FacetRecord& r, const double o[3], double& s0, double& nu0, double& d0,
                        double& zeta) noexcept {
  s0 = r.b * o[0] - r.a * o[1];
  nu0 = r.nz * o[2] + r.a * r.h * o[0] + r.b * r.h * o[1];
  d0 = r.h * o[2] - r.b * r.nz * o[1] - r.a * r.nz * o[0];
  zeta = r.p - nu0;
}

// Field of facet f of the current body for a unit pole density (u1 along strike, u2
// along the normal, u3 down dip) and the attraction term u4 of a unit-density lamina, at
// the point (s0, nu0, d0) of the facet frame at distance zeta from its plane. u2 is the
// solid angle that the facet subtends, signed by the side. nu0 is not used.
void FACETFIELD(const Model& m, int f, double s0, double nu0, double d0, double zeta, double& u1, double& u2,
                double& u3, double& u4) noexcept;

}  // namespace zarnu::magnet

#endif
