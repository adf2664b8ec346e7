// Internal routines and work tables of the magnetic body model (TESKMAGNET).
//
// TESKMAGNET obtains the work tables once per call; MAGNETISE, EDGES, WEIGH, DEMAG and
// SUMFACE read and write them. Bodies are processed one after another and do not act
// on one another, so the vertex, facet, edge and point tables hold only the body being
// processed (sized for the largest body); the body table holds every body.
#ifndef ZARNU_MAGNET_MAGNET_H
#define ZARNU_MAGNET_MAGNET_H

#include <cstddef>
#include <cstdint>

#include "../boundary/constants.h"

namespace zarnu::magnet {

// Degrees to radians; 4 pi, dividing the pole density in the field of a facet; the
// gravitational constant in milligals for g/cm^3 and metres (0.00667f).
using constants::kDegree;
using constants::kFourPi;
inline constexpr double kGravity = constants::kGravitySingle;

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
  double nx, ny, nz;            // unit normal from the area vector
  double reach;                 // largest magnitude of the vertices' caller coordinates
  // Filled by EDGES and WEIGH:
  std::int32_t edge[3];         // the body's edge along side k (vertex k to vertex k + 1)
  double along[3];              // +1 when side k runs from the edge's end a to end b, else -1
  double pole;                  // sigma / (4 pi)
  double lamina;                // rho x 0.00667 x nz
};

// An edge of the current body, shared by the facets whose sides run along it: its ends
// a and b (0-based vertex indices, a < b), the unit vector u from a to b and the length
// (internal frame), and the weights of its line integral of 1/r summed over those
// facets: in the field, sum of pole (+-u x n), and in gravity, sum of lamina (+-u x n),
// the sign that of the side's direction along u.
struct Edge {
  std::int32_t a, b;
  double ux, uy, uz, len;
  double fx, fy, fz;
  double gx, gy, gz;
};

// A side of a facet as EDGES sorts them: the key orders by the smaller, then the larger
// vertex number; side is 3 (f - 1) + k for side k of facet f.
struct Side {
  std::int64_t key;
  std::int64_t side;
};

// u x n for side k of facet record r along edge e, signed by the side's direction.
inline void side_normal(const Edge& e, const FacetRecord& r, int k, double c[3]) noexcept {
  c[0] = r.along[k] * (e.uy * r.nz - e.uz * r.ny);
  c[1] = r.along[k] * (e.uz * r.nx - e.ux * r.nz);
  c[2] = r.along[k] * (e.ux * r.ny - e.uy * r.nx);
}

// The work tables of one call and the inducing field.
struct Model {
  double f = 0.0;                   // inducing field intensity
  double fhat[3] = {0.0, 0.0, 0.0}; // its unit vector, internal frame
  double origin[3] = {0.0, 0.0, 0.0}; // station 1, caller coordinates
  BodyRecord* bodies = nullptr;     // NB entries, body b at bodies[b - 1]
  double* verts = nullptr;          // 3 per vertex of the current body (x, y, z)
  FacetRecord* facets = nullptr;    // facets of the current body, facet f at facets[f - 1]
  Edge* edges = nullptr;            // edges of the current body (3 per facet at most)
  std::int32_t nedges = 0;
  Side* sides = nullptr;            // 3 per facet: EDGES's sort of the facets' sides
  double* point = nullptr;          // 4 per vertex: the vertex relative to the point
                                    // evaluated (internal frame) and its distance
  double* integral = nullptr;       // 1 per edge: its line integral of 1/r at that point
  double jrem[3] = {0.0, 0.0, 0.0}; // remanent magnetisation Jr r of the current body

  BodyRecord& body(int i) const noexcept { return bodies[i - 1]; }
  FacetRecord& facet(int i) const noexcept { return facets[i - 1]; }
};

// Prepares body b: its magnetisation, and for every facet the record. The vertex table
// and the facets' vertex numbers must hold body b. A facet with zero area, or with a
// vertex number outside 1..nv, is marked degenerate.
void MAGNETISE(Model& m, int b) noexcept;

// The edge table of body b from its non-degenerate facets' sides, each edge once
// however many facets share it; every record's edge and along fields.
void EDGES(Model& m, int b) noexcept;

// The facets' pole and lamina weights from their current pole densities, and the
// edges' weights from those.
void WEIGH(Model& m, int b) noexcept;

// Corrects the pole densities of body b for its own field by the body's number of
// Jacobi sweeps (all facets updated together at the end of a sweep).
void DEMAG(Model& m, int b) noexcept;

// Field (bx, by, bz, internal frame) and vertical gravity gz of the facets of body b,
// except facet skip (-1 for none) and degenerate facets, at the point (x, y, z) given in
// the caller's axis order relative to station 1. Uses the point and integral tables.
void SUMFACE(const Model& m, int b, int skip, double x, double y, double z, double& bx, double& by,
             double& bz, double& gz) noexcept;

}  // namespace zarnu::magnet

#endif
