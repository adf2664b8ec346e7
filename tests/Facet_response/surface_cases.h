// Bodies and stations on and near their surfaces, for checking the facet routines and
// the body model where terrain and ground stations stand: on faces, on edges, at
// vertices, on edges' lines beyond their ends, and from 1 mm to 2 m off edges,
// vertices and faces.
//
// Every body is given in the internal frame (x = c2, y = c1, z = -c3) with coordinates
// that are floats, so that the single-precision routines see the same body as the
// double-precision reference.
#ifndef ZARNU_TEST_SURFACE_CASES_H
#define ZARNU_TEST_SURFACE_CASES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Facet_response/polyhedron.h"
#include "Facet_response/prism.h"

namespace zarnu_test {

// A closed body: outward polygons (internal frame).
struct SurfaceBody {
  std::string name;
  std::vector<Polygon> faces;
};

inline std::vector<Polygon> triangulated(const std::vector<Polygon>& faces) {
  std::vector<Polygon> out;
  for (const auto& f : faces) {
    for (std::size_t k = 1; k + 1 < f.size(); ++k) out.push_back({f[0], f[k], f[k + 1]});
  }
  return out;
}

// v rounded to a float. Through a volatile float: GCC 12 at -O2 has been seen to drop
// the rounding of sums of products of sines and cosines converted to float.
inline double to_float(double v) {
  volatile float f = static_cast<float>(v);
  return static_cast<double>(f);
}

// A star-shaped, non-convex body of 2 nlon (nlat - 1) triangles round centre c: a
// latitude-longitude sphere whose radius swells and dents with latitude and longitude,
// its vertices jittered by a fixed sequence and rounded to floats.
inline SurfaceBody lumpy_body(int nlat, int nlon, const Vec3& c, double radius) {
  constexpr double kPi = 3.141592653589793;
  std::vector<Vec3> v;
  std::uint32_t seed = 12345u;
  const auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  const auto add = [&](double th, double ph) {
    const double r = radius * (1.0 + 0.25 * std::sin(3.0 * th) * std::cos(4.0 * ph) + 0.1 * std::cos(7.0 * ph));
    v.push_back({to_float(c[0] + r * std::sin(th) * std::cos(ph)), to_float(c[1] + r * std::sin(th) * std::sin(ph)),
                 to_float(c[2] - r * std::cos(th))});
  };
  add(0.0, 0.0);
  for (int i = 1; i < nlat; ++i) {
    for (int j = 0; j < nlon; ++j) add(kPi * (i + 0.3 * jitter()) / nlat, 2.0 * kPi * (j + 0.3 * jitter()) / nlon);
  }
  add(kPi, 0.0);
  const int south = 1 + (nlat - 1) * nlon;
  const auto ring = [nlon](int i, int j) { return 1 + (i - 1) * nlon + (j % nlon); };
  SurfaceBody b{"lumpy", {}};
  // z points down and the pole at th = 0 is on top: these orders face outwards.
  for (int j = 0; j < nlon; ++j) b.faces.push_back({v[0], v[ring(1, j + 1)], v[ring(1, j)]});
  for (int i = 1; i < nlat - 1; ++i) {
    for (int j = 0; j < nlon; ++j) {
      b.faces.push_back({v[ring(i, j)], v[ring(i + 1, j + 1)], v[ring(i + 1, j)]});
      b.faces.push_back({v[ring(i, j)], v[ring(i, j + 1)], v[ring(i + 1, j + 1)]});
    }
  }
  for (int j = 0; j < nlon; ++j) b.faces.push_back({v[south], v[ring(nlat - 1, j)], v[ring(nlat - 1, j + 1)]});
  return b;
}

// The bodies: a prism of quadrilateral faces, a cube whose faces are split along a
// diagonal into triangles, and the lumpy body of 2 900 triangles.
inline std::vector<SurfaceBody> surface_bodies() {
  return {
      {"prism", box_faces(-100, 100, -80, 120, 20, 140)},
      {"cube", triangulated(box_faces(-50, 50, -50, 50, 10, 110))},
      lumpy_body(30, 50, {7.25, -3.5, 260}, 150),
  };
}

enum class Kind { face, edge, vertex, line, near };
inline const char* kind_name(Kind k) {
  static const char* names[] = {"face", "edge", "vertex", "edge line", "near"};
  return names[static_cast<int>(k)];
}

struct SurfaceStation {
  Kind kind;
  Vec3 at;  // internal frame
};

// Stations on and near a body's surface; `every` thins out the facets, edges and
// vertices of a large body.
inline std::vector<SurfaceStation> surface_stations(const SurfaceBody& b, std::size_t every) {
  std::vector<SurfaceStation> out;
  const auto along = [](const Vec3& a, const Vec3& e, double t) {
    return Vec3{a[0] + t * e[0], a[1] + t * e[1], a[2] + t * e[2]};
  };
  const auto unit = [](Vec3 v) {
    const double l = norm(v);
    for (auto& c : v) c /= l;
    return v;
  };
  const auto normal = [&](const Polygon& f) { return unit(cross(sub(f[1], f[0]), sub(f[2], f[0]))); };

  // Edges with the facets on either side, vertices with their facets.
  std::map<std::pair<Vec3, Vec3>, std::vector<std::size_t>> edges;
  std::map<Vec3, std::vector<std::size_t>> vertices;
  for (std::size_t fi = 0; fi < b.faces.size(); ++fi) {
    const Polygon& f = b.faces[fi];
    for (std::size_t k = 0; k < f.size(); ++k) {
      const Vec3 &a = f[k], &c = f[(k + 1) % f.size()];
      edges[a < c ? std::make_pair(a, c) : std::make_pair(c, a)].push_back(fi);
      vertices[a].push_back(fi);
    }
  }

  std::size_t count = 0;
  for (std::size_t fi = 0; fi < b.faces.size(); ++fi) {
    if (fi % every != 0) continue;
    const Polygon& f = b.faces[fi];
    Vec3 c = {0, 0, 0};
    for (const auto& v : f) {
      for (int i = 0; i < 3; ++i) c[i] += v[i] / static_cast<double>(f.size());
    }
    const Vec3 n = normal(f);
    out.push_back({Kind::face, c});
    out.push_back({Kind::near, along(c, n, 1e-3)});
    out.push_back({Kind::near, along(c, n, -1e-3)});
  }
  for (const auto& [ends, fs] : edges) {
    if (count++ % every != 0) continue;
    const Vec3 &a = ends.first, &c = ends.second;
    const Vec3 e = sub(c, a);
    const double len = norm(e);
    const Vec3 u = unit(e);
    for (double t : {0.5, 0.25}) out.push_back({Kind::edge, along(a, e, t)});
    for (double d : {1e-3, 0.1, 3.0, 600.0}) {
      out.push_back({Kind::line, along(a, u, -d)});
      out.push_back({Kind::line, along(a, u, len + d)});
    }
    const Vec3 mid = along(a, e, 0.5);
    Vec3 bisector = {0, 0, 0};
    for (std::size_t fi : fs) {
      const Vec3 n = normal(b.faces[fi]);
      for (int i = 0; i < 3; ++i) bisector[i] += n[i];
      // Into the facet, in its plane, and above it.
      const Vec3 in = unit(cross(n, u));
      const Polygon& f = b.faces[fi];
      Vec3 fc = {0, 0, 0};
      for (const auto& v : f) {
        for (int i = 0; i < 3; ++i) fc[i] += v[i];
      }
      const double side = dot(in, sub(fc, mid)) > 0 ? 1.0 : -1.0;
      for (double d : {1e-3, 2.0}) {
        out.push_back({Kind::near, along(mid, in, side * d)});
        out.push_back({Kind::near, along(mid, n, d)});
      }
    }
    for (double d : {1e-3, 1e-2, 0.1, 2.0}) out.push_back({Kind::near, along(mid, unit(bisector), d)});
  }
  count = 0;
  for (const auto& [v, fs] : vertices) {
    if (count++ % every != 0) continue;
    out.push_back({Kind::vertex, v});
    Vec3 m = {0, 0, 0};
    for (std::size_t fi : fs) {
      const Vec3 n = normal(b.faces[fi]);
      for (int i = 0; i < 3; ++i) m[i] += n[i];
    }
    for (double d : {1e-3, 2.0}) out.push_back({Kind::near, along(v, unit(m), d)});
  }
  return out;
}

}  // namespace zarnu_test

#endif
