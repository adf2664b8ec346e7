// Triangle meshes for the magnetic body model's tests.
#ifndef ZARNU_TEST_MESH_H
#define ZARNU_TEST_MESH_H

#include <array>
#include <cstdint>
#include <vector>

#include "Facet_response/prism.h"

namespace zarnu_test {

// A body: vertices in caller coordinates and triangles numbered from 1.
struct Mesh {
  std::vector<Vec3> verts;
  std::vector<std::array<int32_t, 3>> tris;
};

// The box [c1a, c1b] x [c2a, c2b] x [c3a, c3b] in caller coordinates as twelve outward
// triangles (each face split along a diagonal).
inline Mesh box_mesh(double c1a, double c1b, double c2a, double c2b, double c3a, double c3b) {
  // Faces in the internal frame (x = c2, y = c1, z = -c3), which keeps orientation.
  const auto faces = box_faces(c2a, c2b, c1a, c1b, -c3b, -c3a);
  Mesh m;
  for (const auto& f : faces) {
    const int32_t base = static_cast<int32_t>(m.verts.size());
    for (const auto& v : f) m.verts.push_back(swap_frame(v));
    m.tris.push_back({base + 1, base + 2, base + 3});
    m.tris.push_back({base + 1, base + 3, base + 4});
  }
  return m;
}

inline Mesh reversed(Mesh m) {
  for (auto& t : m.tris) std::swap(t[1], t[2]);
  return m;
}

}  // namespace zarnu_test

#endif
