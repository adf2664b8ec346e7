// Facet terms of a polyhedron computed independently of the facet routines, for checking
// them at stations where their own short cuts matter.
//
// By Gauss' theorem the gravity and the field of a uniformly magnetised body bounded by
// plane facets are sums over the facets of T = Omega N - N x P: Omega the solid angle
// that the facet subtends at the station, signed -sign(h) with h = N . (V1 - o) (as the
// routines sign it), N the outward unit normal and P the sum over the edges of the unit
// edge vector times the line integral of 1/r along the edge. Here:
//   - N from Newell's sum of V_k x V_(k+1) (any vertex order, repeated vertices add 0);
//   - Omega as the sum over the fan of triangles from the first vertex of
//     2 atan2(r1 . (r2 x r3), R1 R2 R3 + (r1.r2) R3 + (r1.r3) R2 + (r2.r3) R1), signed,
//     so that no triangle's angle is folded and a flat station outside gets 0;
//   - the line integral as asinh(t2 / d) - asinh(t1 / d), with d the station's distance
//     from the edge's line and t1, t2 the positions of the ends along it, and on the line
//     itself (d = 0, station beyond an end) ln(far / near).
// facet_limit() gives the term at a station on the facet's geometry: a station in the
// facet's plane (to a stated tolerance) has h = 0 and the solid angle seen from just
// outside, the limit of Omega(o + delta N) taken by Richardson extrapolation from
// delta and 2 delta (Omega is smooth in delta there, on the boundary too); an edge
// whose closed segment holds the station has no finite line integral and counts 0.
#ifndef ZARNU_TEST_POLYHEDRON_H
#define ZARNU_TEST_POLYHEDRON_H

#include <cmath>
#include <vector>

#include "Facet_response/prism.h"

namespace zarnu_test {

inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

struct FacetTerm {
  Vec3 n;    // outward unit normal
  double h;  // N . (V1 - o)
  Vec3 t;    // Omega N - N x P
};

// Sum over the facet's edges of the unit edge vector times the line integral of 1/r at
// station o. A station within on_line times the edge's length of its line is on it:
// beyond the segment the integral is ln(far / near); on the closed segment, where it
// has no finite value, 0.
inline Vec3 edge_sum(const Polygon& f, const Vec3& o, double on_line) {
  const std::size_t nv = f.size();
  Vec3 p = {0, 0, 0};
  for (std::size_t k = 0; k < nv; ++k) {
    const Vec3 e = sub(f[(k + 1) % nv], f[k]);
    const double len = norm(e);
    if (len == 0.0) continue;
    const Vec3 u = {e[0] / len, e[1] / len, e[2] / len};
    const Vec3 r1 = sub(f[k], o), r2 = sub(f[(k + 1) % nv], o);
    const double t1 = dot(r1, u), t2 = dot(r2, u);
    const double d = norm(cross(r1, u));
    double integral = 0.0;
    if (d > on_line * len) {
      integral = std::asinh(t2 / d) - std::asinh(t1 / d);
    } else if (t1 > 0.0 || t2 < 0.0) {
      integral = std::fabs(std::log(std::fabs(t2) / std::fabs(t1)));
    }
    for (int i = 0; i < 3; ++i) p[i] += integral * u[i];
  }
  return p;
}

// The facet term at station o, all in the internal frame.
inline FacetTerm facet_term(const Polygon& f, const Vec3& o) {
  const std::size_t nv = f.size();
  Vec3 n = {0, 0, 0};
  for (std::size_t k = 0; k < nv; ++k) {
    const Vec3 c = cross(f[k], f[(k + 1) % nv]);
    for (int i = 0; i < 3; ++i) n[i] += c[i];
  }
  const double nl = norm(n);
  for (auto& c : n) c /= nl;

  double omega = 0.0;
  for (std::size_t k = 1; k + 1 < nv; ++k) {
    const Vec3 area = cross(sub(f[k], f[0]), sub(f[k + 1], f[0]));
    if (area[0] == 0.0 && area[1] == 0.0 && area[2] == 0.0) continue;  // no area, no angle
    const Vec3 a = sub(f[0], o), b = sub(f[k], o), c = sub(f[k + 1], o);
    const double ra = norm(a), rb = norm(b), rc = norm(c);
    const double den = ra * rb * rc + dot(a, b) * rc + dot(a, c) * rb + dot(b, c) * ra;
    omega += 2.0 * std::atan2(dot(a, cross(b, c)), den);
  }
  omega = -omega;  // the routines' sign: negative for a station on the side N points away from

  const Vec3 p = edge_sum(f, o, 0.0);
  const Vec3 np = cross(n, p);
  return {n, dot(n, sub(f[0], o)), {omega * n[0] - np[0], omega * n[1] - np[1], omega * n[2] - np[2]}};
}

// The facet term at station o on or near the facet's geometry (see above). Heights are
// measured against the largest coordinate of the station and the facet's vertices (the
// scale of their rounding): |h| up to in_plane times it is taken as 0, and a station
// behind the plane (h > 0) by up to behind times it as its mirror image in front, whose
// solid angle is the negative of its own.
inline FacetTerm facet_limit(const Polygon& f, const Vec3& o, double in_plane, double behind = 0.0) {
  FacetTerm t = facet_term(f, o);
  double reach = std::fmax(std::fabs(o[0]), std::fmax(std::fabs(o[1]), std::fabs(o[2])));
  for (const auto& v : f) reach = std::fmax(reach, std::fmax(std::fabs(v[0]), std::fmax(std::fabs(v[1]), std::fabs(v[2]))));
  if (std::fabs(t.h) > in_plane * reach) {
    if (t.h > 0.0 && t.h <= behind * reach) {
      const double omega = dot(t.t, t.n);
      for (int i = 0; i < 3; ++i) t.t[i] -= 2.0 * omega * t.n[i];
    }
    return t;
  }
  // delta well below the station's distance from every edge line and vertex that does
  // not pass through it, the scale on which Omega(o + delta N) varies.
  double size = 0.0;
  for (const auto& v : f) size = std::fmax(size, norm(sub(v, o)));
  double scale = size;
  for (std::size_t k = 0; k < f.size(); ++k) {
    const Vec3 r1 = sub(f[k], o), e = sub(f[(k + 1) % f.size()], f[k]);
    const double len = norm(e);
    if (norm(r1) > 1e-9 * size) scale = std::fmin(scale, norm(r1));
    if (len == 0.0) continue;
    const double d = norm(cross(r1, e)) / len;
    if (d > 1e-9 * size) scale = std::fmin(scale, d);
  }
  const double delta = 1e-5 * scale;
  const auto omega_at = [&](double d) {
    const Vec3 od = {o[0] + d * t.n[0], o[1] + d * t.n[1], o[2] + d * t.n[2]};
    const FacetTerm u = facet_term(f, od);
    return dot(u.t, u.n);  // Omega: N x P is normal to N
  };
  const double omega = 2.0 * omega_at(delta) - omega_at(2.0 * delta);
  // The line integrals at the station itself, each edge through it counted 0.
  const Vec3 p = edge_sum(f, o, 1e-12);
  const Vec3 np = cross(t.n, p);
  t.h = 0.0;
  t.t = {omega * t.n[0] - np[0], omega * t.n[1] - np[1], omega * t.n[2] - np[2]};
  return t;
}

// Result columns of a body at one station, as the first routine forms them (magnetic
// columns for magnetisation m, gravity in units of G rho), with the sum of the facets'
// magnitudes per column (the scale of the rounding in the sum) and the sum of the
// weights of an error in a facet's solid angle (|sigma| for the magnetic columns, |h|
// for gravity).
struct BodyColumns {
  double col[5] = {};
  double scale[5] = {};
  double angle_weight[5] = {};
};

// in_plane below 0 takes every facet as facet_term() does; otherwise as facet_limit().
inline BodyColumns body_columns(const std::vector<Polygon>& faces, const Vec3& o, const Vec3& m, const Vec3& f,
                                double in_plane = -1.0, double behind = 0.0) {
  BodyColumns out;
  for (const auto& face : faces) {
    const FacetTerm t = in_plane < 0.0 ? facet_term(face, o) : facet_limit(face, o, in_plane, behind);
    const double sigma = dot(t.n, m);
    const double c[5] = {sigma * dot(t.t, f), -t.h * t.t[2], sigma * t.t[0], sigma * t.t[1], sigma * t.t[2]};
    for (int k = 0; k < 5; ++k) {
      out.col[k] += c[k];
      out.scale[k] += std::fabs(c[k]);
      out.angle_weight[k] += k == 1 ? std::fabs(t.h) : std::fabs(sigma);
    }
  }
  return out;
}

}  // namespace zarnu_test

#endif
