// EDGES and WEIGH: the edges of a body, each once, and the weights of their line
// integrals.
//
// On a closed body every edge is a side of two facets, so the field and attraction of
// the body need each edge's line integral of 1/r once per point, not once per facet:
// SUMFACE forms it and multiplies it by weights summed here over the facets that share
// the edge. A side running from vertex k to vertex k + 1 of a facet with unit normal n
// contributes, per unit line integral, pole (+-u x n) to the field and lamina (+-u x n)
// (dotted with the point's position relative to the edge) to gravity, u the edge's unit
// vector from its end a to its end b and the sign that of the side's direction along u.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "magnet.h"

namespace zarnu::magnet {

void EDGES(Model& m, int b) noexcept {
  const BodyRecord& body = m.body(b);
  std::int64_t n = 0;
  for (int f = 1; f <= body.nf; ++f) {
    const FacetRecord& r = m.facet(f);
    if (!(r.area2 > 0.0)) continue;
    for (int k = 0; k < 3; ++k) {
      const std::int64_t va = r.v[k], vb = r.v[(k + 1) % 3];
      m.sides[n++] = {std::min(va, vb) << 32 | std::max(va, vb), 3 * static_cast<std::int64_t>(f - 1) + k};
    }
  }
  std::sort(m.sides, m.sides + n, [](const Side& x, const Side& y) { return x.key < y.key; });

  std::int32_t ne = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t key = m.sides[i].key;
    if (i == 0 || key != m.sides[i - 1].key) {
      Edge& e = m.edges[ne++];
      e.a = static_cast<std::int32_t>(key >> 32) - 1;
      e.b = static_cast<std::int32_t>(key & 0xffffffff) - 1;
      // Internal frame: x = c2, y = c1, z = -c3.
      const double* va = m.verts + 3 * static_cast<std::ptrdiff_t>(e.a);
      const double* vb = m.verts + 3 * static_cast<std::ptrdiff_t>(e.b);
      const double dx = vb[1] - va[1], dy = vb[0] - va[0], dz = -(vb[2] - va[2]);
      e.len = std::sqrt(dx * dx + dy * dy + dz * dz);
      e.ux = dx / e.len;
      e.uy = dy / e.len;
      e.uz = dz / e.len;
    }
    FacetRecord& r = m.facet(static_cast<int>(m.sides[i].side / 3) + 1);
    const int k = static_cast<int>(m.sides[i].side % 3);
    r.edge[k] = ne - 1;
    r.along[k] = r.v[k] < r.v[(k + 1) % 3] ? 1.0 : -1.0;
  }
  m.nedges = ne;
}

void WEIGH(Model& m, int b) noexcept {
  for (std::int32_t i = 0; i < m.nedges; ++i) {
    Edge& e = m.edges[i];
    e.fx = e.fy = e.fz = e.gx = e.gy = e.gz = 0.0;
  }
  const int nf = m.body(b).nf;
  for (int f = 1; f <= nf; ++f) {
    FacetRecord& r = m.facet(f);
    if (!(r.area2 > 0.0)) continue;
    r.pole = r.sigma / kFourPi;
    r.lamina = r.rho * kGravity * r.nz;
    for (int k = 0; k < 3; ++k) {
      Edge& e = m.edges[r.edge[k]];
      double c[3];
      side_normal(e, r, k, c);
      e.fx += r.pole * c[0];
      e.fy += r.pole * c[1];
      e.fz += r.pole * c[2];
      e.gx += r.lamina * c[0];
      e.gy += r.lamina * c[1];
      e.gz += r.lamina * c[2];
    }
  }
}

}  // namespace zarnu::magnet
