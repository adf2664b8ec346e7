// SUMFACE: the field and attraction of a body's facets at one point.
//
// For a facet with outward unit normal n, pole density sigma and density rho, at a point
// o (r_k = V_k - o, R_k = |r_k|, zeta = n . r_1 the height of its plane above the point):
//   B  = sigma / (4 pi) (Omega n + sum_k I_k (E_k x n)),
//   gz = rho 0.00667 nz (-zeta Omega - sum_k I_k (r_k . (E_k x n))),
// with Omega the solid angle that the facet subtends, positive seen from outside, E_k
// the unit vector along side k and I_k the line integral of 1/r along it: the closed
// forms for a uniformly charged plane triangle and a uniform lamina. Omega comes from
// the formula of Van Oosterom and Strackee with one two-argument arctangent,
//   tan(Omega / 2) = -r1 . (r2 x r3) / (R1 R2 R3 + (r1.r2) R3 + (r1.r3) R2 + (r2.r3) R1),
// whose numerator is twice the area times zeta. The line integrals are formed once per
// edge of the body (EDGES) and enter through the edges' summed weights (WEIGH).
//
// A point in a facet's plane (|zeta| up to 1e-12 of the size of the coordinates) gets
// the solid angle seen from just outside: 2 pi inside the triangle, pi on a side, the
// interior angle at a vertex, 0 beyond it; one behind the plane by no more than 2^-21
// of that size, the rounding of the caller's single-precision coordinates, the solid
// angle of its mirror image in front. An edge whose closed segment holds the point has
// no finite line integral and counts 0, as does one beyond 10^9.
#include <cmath>

#include "magnet.h"
#include "../Facet_response/facet.h"

namespace zarnu::magnet {
namespace {

constexpr double kIntegralLimit = 1.0e9;
constexpr double kInPlane = 1e-12;
constexpr double kSide = 1.0 / 2097152.0;
using constants::kPi;
using facet::larger;

}  // namespace

void SUMFACE(const Model& m, int b, int skip, double x, double y, double z, double& bx, double& by, double& bz,
             double& gz) noexcept {
  const BodyRecord& body = m.body(b);
  // Internal point, and the size of its caller coordinates.
  const double ox = y, oy = x, oz = -z;
  const double reach_point = larger(std::fabs(x + m.origin[0]), larger(std::fabs(y + m.origin[1]), std::fabs(z + m.origin[2])));

  // Every vertex relative to the point, and its distance.
  double* pt = m.point;
  for (std::int32_t v = 0; v < body.nv; ++v) {
    const double* c = m.verts + 3 * static_cast<std::ptrdiff_t>(v);
    double* q = pt + 4 * static_cast<std::ptrdiff_t>(v);
    q[0] = c[1] - ox;
    q[1] = c[0] - oy;
    q[2] = -c[2] - oz;
    q[3] = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  }

  double sx = 0.0, sy = 0.0, sz = 0.0, sg = 0.0;
  // The edges' line integrals with their weights.
  for (std::int32_t i = 0; i < m.nedges; ++i) {
    const Edge& e = m.edges[i];
    const double* ra = pt + 4 * static_cast<std::ptrdiff_t>(e.a);
    const double* rb = pt + 4 * static_cast<std::ptrdiff_t>(e.b);
    const double ta = ra[0] * e.ux + ra[1] * e.uy + ra[2] * e.uz;
    double in = facet::line_integral(ra[3], rb[3], ta, ta + e.len, [&] {
      const double cx = ra[1] * e.uz - ra[2] * e.uy, cy = ra[2] * e.ux - ra[0] * e.uz, cz = ra[0] * e.uy - ra[1] * e.ux;
      return cx * cx + cy * cy + cz * cz;
    });
    if (in > kIntegralLimit) in = 0.0;
    m.integral[i] = in;
    sx += in * e.fx;
    sy += in * e.fy;
    sz += in * e.fz;
    sg -= in * (ra[0] * e.gx + ra[1] * e.gy + ra[2] * e.gz);
  }

  // The facets' solid angles.
  for (int f = 1; f <= body.nf; ++f) {
    const FacetRecord& r = m.facet(f);
    if (f == skip || !(r.area2 > 0.0)) continue;
    const double* r1 = pt + 4 * static_cast<std::ptrdiff_t>(r.v[0] - 1);
    const double* r2 = pt + 4 * static_cast<std::ptrdiff_t>(r.v[1] - 1);
    const double* r3 = pt + 4 * static_cast<std::ptrdiff_t>(r.v[2] - 1);
    const double zeta = r.nx * r1[0] + r.ny * r1[1] + r.nz * r1[2];
    const double reach = larger(r.reach, reach_point);
    double omega;
    if (std::fabs(zeta) > kInPlane * reach) {
      const double d12 = r1[0] * r2[0] + r1[1] * r2[1] + r1[2] * r2[2];
      const double d13 = r1[0] * r3[0] + r1[1] * r3[1] + r1[2] * r3[2];
      const double d23 = r2[0] * r3[0] + r2[1] * r3[1] + r2[2] * r3[2];
      const double den = r1[3] * r2[3] * r3[3] + d12 * r3[3] + d13 * r2[3] + d23 * r1[3];
      // -2 atan2(num, den), by the one-argument arctangent, which costs less.
      const double num = r.area2 * zeta;
      if (den > 0.0) {
        omega = -2.0 * std::atan(num / den);
      } else if (den < 0.0) {
        omega = -2.0 * std::atan(num / den) + (num < 0.0 ? 2.0 * kPi : -2.0 * kPi);
      } else {
        omega = num < 0.0 ? kPi : -kPi;
      }
      if (zeta > 0.0 && zeta <= kSide * reach) omega = -omega;  // behind by rounding: the mirror image
    } else {
      const double* rs[4] = {r1, r2, r3, r1};
      const double n[3] = {r.nx, r.ny, r.nz};
      omega = facet::in_plane_solid_angle(
          3,
          [&](int k, double a[3], double c[3]) {
            for (int i = 0; i < 3; ++i) {
              a[i] = rs[k - 1][i];
              c[i] = rs[k][i];
            }
          },
          n);
    }
    const double pw = r.pole * omega;
    sx += pw * r.nx;
    sy += pw * r.ny;
    sz += pw * r.nz;
    sg -= r.lamina * zeta * omega;
  }

  // Facet skip is left out: its solid angle above, and here its sides' shares of the
  // edges' weights.
  if (skip >= 1 && skip <= body.nf && m.facet(skip).area2 > 0.0) {
    const FacetRecord& r = m.facet(skip);
    for (int k = 0; k < 3; ++k) {
      const Edge& e = m.edges[r.edge[k]];
      const double in = m.integral[r.edge[k]];
      double c[3];
      side_normal(e, r, k, c);
      const double* ra = pt + 4 * static_cast<std::ptrdiff_t>(e.a);
      sx -= in * r.pole * c[0];
      sy -= in * r.pole * c[1];
      sz -= in * r.pole * c[2];
      sg += in * r.lamina * (ra[0] * c[0] + ra[1] * c[1] + ra[2] * c[2]);
    }
  }
  bx = sx;
  by = sy;
  bz = sz;
  gz = sg;
}

}  // namespace zarnu::magnet
