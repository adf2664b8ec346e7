// MAGNETISE: one body's magnetisation, facet records and edge table.
//
// Every triangle gets its centroid, unit normal n, plane offset p = n . V1, initial pole
// density sigma0 = n . J and an in-plane frame: strike (b, -a, 0), down dip
// (-a nz, -b nz, h) and the normal, with (a, b) the horizontal direction of n and h its
// horizontal magnitude. The vertices' in-plane coordinates (s, d) and the directions of
// the edges between them go to the edge table that FACETFIELD reads.
#include <cmath>

#include "magnet.h"
#include "../Facet_response/facet.h"

namespace zarnu::magnet {

void MAGNETISE(Model& m, int b) noexcept {
  const BodyRecord& body = m.body(b);
  const double k = body.k;
  const double cir = std::cos(body.ir * kDegree);
  const double rx = cir * std::cos(body.dr * kDegree);
  const double ry = cir * std::sin(body.dr * kDegree);
  const double rz = -std::sin(body.ir * kDegree);
  const double jr = body.q * k * m.f;
  m.jrem[0] = jr * rx;
  m.jrem[1] = jr * ry;
  m.jrem[2] = jr * rz;
  const double jx = m.jrem[0] + k * m.f * m.fhat[0];
  const double jy = m.jrem[1] + k * m.f * m.fhat[1];
  const double jz = m.jrem[2] + k * m.f * m.fhat[2];

  for (int f = 1; f <= body.nf; ++f) {
    FacetRecord& r = m.facet(f);
    r.area2 = 0.0;
    r.rho = body.rho;
    r.sigma0 = r.sigma = r.sigma_next = 0.0;
    bool inside = true;
    for (int c = 0; c < 3; ++c) inside = inside && r.v[c] >= 1 && r.v[c] <= body.nv;
    if (!inside) continue;  // not a triangle of this body: degenerate

    const double* v1 = m.verts + 3 * static_cast<std::ptrdiff_t>(r.v[0] - 1);
    const double* v2 = m.verts + 3 * static_cast<std::ptrdiff_t>(r.v[1] - 1);
    const double* v3 = m.verts + 3 * static_cast<std::ptrdiff_t>(r.v[2] - 1);
    r.cx = (v1[0] + v2[0] + v3[0]) / 3.0;
    r.cy = (v1[1] + v2[1] + v3[1]) / 3.0;
    r.cz = (v1[2] + v2[2] + v3[2]) / 3.0;

    // Internal coordinates X' = c2, Y' = c1, Z' = -c3.
    const double x1 = v1[1], y1 = v1[0], z1 = -v1[2];
    const double x2 = v2[1], y2 = v2[0], z2 = -v2[2];
    const double x3 = v3[1], y3 = v3[0], z3 = -v3[2];

    double wx, wy, wz, wl;
    facet::CROSS(x2 - x1, y2 - y1, z2 - z1, x3 - x1, y3 - y1, z3 - z1, wx, wy, wz, wl);
    if (!(wl > 0.0)) continue;
    r.area2 = wl;
    r.wx = wx / wl;
    r.wy = wy / wl;
    r.wz = wz / wl;

    const double ax = 0.5 * ((z1 - z2) * y3 + (z2 - z3) * y1 + (z3 - z1) * y2);
    const double ay = 0.5 * ((x1 - x2) * z3 + (x2 - x3) * z1 + (x3 - x1) * z2);
    const double az = 0.5 * ((y1 - y2) * x3 + (y2 - y3) * x1 + (y3 - y1) * x2);
    const double al = std::sqrt(ax * ax + ay * ay + az * az);
    if (al == 0.0) {
      r.area2 = 0.0;
      continue;
    }
    const double nx = ax / al, ny = ay / al, nz = az / al;

    const double p = nx * x1 + ny * y1 + nz * z1;
    const double sigma0 = nx * jx + ny * jy + nz * jz;

    double h = std::sqrt(nx * nx + ny * ny);
    double ca = 0.0, cb = 1.0;
    if (h != 0.0) {
      ca = nx / h;
      cb = ny / h;
    }

    // Orientation test on the in-plane coordinates.
    const double d1 = h * z1 - cb * nz * y1 - ca * nz * x1;
    const double d2 = h * z2 - cb * nz * y2 - ca * nz * x2;
    const double d3 = h * z3 - cb * nz * y3 - ca * nz * x3;
    const double e1 = (x2 - x3) * cb - (y2 - y3) * ca;
    const double e2 = (x3 - x1) * cb - (y3 - y1) * ca;
    const double e3 = (x1 - x2) * cb - (y1 - y2) * ca;
    const double q = d1 * e1 + d2 * e2 + d3 * e3;
    if (q <= 0.0) {
      h = -h;
      ca = -ca;
      cb = -cb;
    }

    r.sigma0 = sigma0;
    r.sigma = sigma0;
    r.sigma_next = sigma0;
    r.p = p;
    r.nx = nx;
    r.ny = ny;
    r.a = ca;
    r.b = cb;
    r.nz = nz;
    r.h = h;

    EdgeSlot* slot = m.slots(f);
    const double xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3}, zs[3] = {z1, z2, z3};
    for (int c = 0; c < 3; ++c) {
      slot[c].s = cb * xs[c] - ca * ys[c];
      slot[c].d = h * zs[c] - cb * nz * ys[c] - ca * nz * xs[c];
    }
    slot[3].s = slot[0].s;
    slot[3].d = slot[0].d;
    for (int c = 1; c <= 3; ++c) {
      const double dd = slot[c].d - slot[c - 1].d;
      const double ds = slot[c].s - slot[c - 1].s;
      double ce, se;
      if (dd == 0.0) {
        ce = 0.0;
        se = 1.0;
      } else if (ds == 0.0) {
        ce = 1.0;
        se = 0.0;
      } else {
        const double rr = ds / dd;
        ce = 1.0 / std::sqrt(rr * rr + 1.0);
        se = ce * rr;
      }
      slot[c - 1].ce = ce;
      slot[c - 1].se = se;
    }
    slot[3].ce = slot[0].ce;
    slot[3].se = slot[0].se;
  }
}

}  // namespace zarnu::magnet
