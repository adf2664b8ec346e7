// MAGNETISE: one body's magnetisation and facet records.
//
// Every triangle gets its centroid, unit normal n, plane offset p = n . V1, initial pole
// density sigma0 = n . J and the size of its coordinates (for SUMFACE's in-plane test).
#include <cmath>
#include <initializer_list>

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

    r.sigma0 = sigma0;
    r.sigma = sigma0;
    r.sigma_next = sigma0;
    r.p = p;
    r.nx = nx;
    r.ny = ny;
    r.nz = nz;
    r.reach = 0.0;
    for (const double* v : {v1, v2, v3}) {
      for (int c = 0; c < 3; ++c) r.reach = std::fmax(r.reach, std::fabs(v[c] + m.origin[c]));
    }
  }
}

}  // namespace zarnu::magnet
