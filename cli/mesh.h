// Bodies for zarnu model: Wavefront OBJ triangle meshes read strictly, and the checks
// that make a mesh a body the magnetic model can take (closed, consistently wound,
// wound outwards, enclosing a volume). Every function takes text or a mesh in memory, so
// that tests and fuzz targets can call them in-process; bad input is a UsageError with a
// message naming the file and line or the offending edge, never a crash.
#ifndef ZARNU_CLI_MESH_H
#define ZARNU_CLI_MESH_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "checks_potential.h"

namespace zarnu::cli {

// Largest vertex coordinate accepted (metres, or the units of the stations), the faces'
// limit (extras/checks_potential.h).
inline constexpr double kMaxCoordinate = extras::kMaxCoordinateM;

struct Mesh {
  std::string name;           // file name, for messages
  std::vector<float> verts;   // c1, c2, c3 per vertex
  std::vector<int32_t> tris;  // vertex numbers from 1, three per triangle
};

// Reads an OBJ mesh from `text`. Every `v` line must hold three finite numbers (an
// optional fourth, the weight, or three colour values may follow), every `f` line three
// or more vertex references (`i`, `i/t`, `i//n` or `i/t/n`, negative counting back)
// naming vertices the file has; polygons are split into triangles. Lines, points,
// curves and surfaces are refused. UsageError "NAME:LINE: ..." otherwise.
Mesh read_obj(const std::string& text, const std::string& name);

struct BodyCheck {
  double volume = 0;  // enclosed volume, positive for outward winding (after turning)
  bool turned = false;
};

// Checks that the mesh is a closed body with extras::check_body_shape (the check Python's
// Body makes too): every edge shared by exactly two triangles that run along it in
// opposite directions, and a non-zero enclosed volume. A body wound inwards has all its
// triangles turned, and `turned` says so. UsageError "NAME: ..." naming an edge by its
// vertex numbers otherwise.
BodyCheck check_body(Mesh& mesh);

// Reads the OBJ file at `path` and, unless `open` is set (the facets are meant as they
// are), checks it with check_body; a turned body is reported on `notes`.
Mesh load_body(const std::string& path, bool open, std::ostream& notes);

}  // namespace zarnu::cli

#endif
