// OBJ bodies for zarnu model: a strict reading of the vertex and face lines, the mesh
// assembled by tinyobjloader, and the closed-body checks of extras/checks_potential.h.
//
// tinyobjloader reads a malformed coordinate as 0 and skips a face that names a missing
// vertex or has fewer than three, without a word; every `v` and `f` line is therefore
// checked here first, with its line number, and tinyobjloader only assembles (and
// splits into triangles) what passed.
#include "mesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>

#include <tiny_obj_loader.h>

#include "checks_potential.h"
#include "cli.h"

namespace zarnu::cli {
namespace {

// Statements a triangle mesh may carry; anything else (lines, points, curves, surfaces)
// is not a closed surface of facets.
bool allowed_statement(const std::string& key) {
  static const char* const kAllowed[] = {"v", "vn", "vt", "f", "g", "o", "s", "usemtl", "mtllib"};
  return std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const char* a) { return key == a; });
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A whole-token decimal number; false for anything else, NaN and infinities included.
bool parse_number(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') {
    ++b;
    if (b == e || *b == '+' || *b == '-') return false;
  }
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

bool parse_index(const char* b, const char* e, long long& v) {
  if (b == e) return false;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

// One vertex reference of a face: i, i/t, i//n or i/t/n. Returns the vertex index.
bool parse_reference(const std::string& s, long long& vertex) {
  const char* b = s.data();
  const char* e = b + s.size();
  const char* slash = std::find(b, e, '/');
  if (!parse_index(b, slash, vertex) || vertex == 0) return false;
  if (slash == e) return true;
  const char* t = slash + 1;
  const char* slash2 = std::find(t, e, '/');
  long long other = 0;
  if (slash2 == e) return parse_index(t, e, other) && other != 0;        // i/t
  if (t != slash2 && (!parse_index(t, slash2, other) || other == 0)) return false;  // i/t/n
  return parse_index(slash2 + 1, e, other) && other != 0;                 // i//n, i/t/n
}

}  // namespace

Mesh read_obj(const std::string& text, const std::string& name) {
  // The line-by-line check.
  std::istringstream in(text);
  std::string line;
  int number = 0;
  long long vertices = 0;
  long long faces = 0;
  std::vector<std::pair<int, long long>> forward;  // (line, index) of positive references
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (!allowed_statement(w[0])) {
      throw UsageError(where + "'" + w[0] + "' statements are not supported (only v and f lines of a triangle mesh)");
    }
    if (w[0] == "v") {
      if (w.size() != 4 && w.size() != 5 && w.size() != 7) {
        throw UsageError(where + "a vertex needs three coordinates (x y z, optionally a weight or a colour)");
      }
      for (std::size_t i = 1; i < w.size(); ++i) {
        double v = 0;
        if (!parse_number(w[i], v)) throw UsageError(where + "'" + w[i] + "' is not a finite number");
        if (i <= 3 && std::fabs(v) > kMaxCoordinate) {
          throw UsageError(where + "coordinate " + w[i] + " is beyond +-1e9");
        }
      }
      ++vertices;
    } else if (w[0] == "f") {
      if (w.size() < 4) throw UsageError(where + "a face needs at least three vertices");
      for (std::size_t i = 1; i < w.size(); ++i) {
        long long v = 0;
        if (!parse_reference(w[i], v)) throw UsageError(where + "'" + w[i] + "' is not a vertex reference");
        if (v < 0 && -v > vertices) {
          throw UsageError(where + "'" + w[i] + "' counts back past the first vertex");
        }
        if (v > 0) forward.emplace_back(number, v);
      }
      ++faces;
    }
  }
  for (const auto& [at, v] : forward) {
    if (v > vertices) {
      throw UsageError(name + ":" + std::to_string(at) + ": vertex " + std::to_string(v) + " does not exist (the file has " +
                       std::to_string(vertices) + ")");
    }
  }
  if (faces == 0) throw UsageError(name + ": no faces (f lines) found");
  if (vertices > INT32_MAX / 3 || faces > INT32_MAX / 3) throw UsageError(name + ": too many vertices or faces");

  // The mesh, polygons split into triangles.
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(text, "", config)) {
    std::string err = reader.Error();
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    throw UsageError(name + ": not a readable OBJ mesh" + (err.empty() ? std::string() : ": " + err));
  }
  const auto& attrib = reader.GetAttrib();
  if (static_cast<long long>(attrib.vertices.size()) != 3 * vertices) {
    throw UsageError(name + ": the mesh reader found " + std::to_string(attrib.vertices.size() / 3) + " vertices where the file has " +
                     std::to_string(vertices));
  }
  Mesh mesh;
  mesh.name = name;
  mesh.verts.assign(attrib.vertices.begin(), attrib.vertices.end());
  const int nv = static_cast<int>(vertices);
  for (const auto& shape : reader.GetShapes()) {
    if (!shape.lines.indices.empty() || !shape.points.indices.empty()) {
      throw UsageError(name + ": lines and points are not facets");
    }
    for (const auto& idx : shape.mesh.indices) {
      if (idx.vertex_index < 0 || idx.vertex_index >= nv) throw UsageError(name + ": a face names a missing vertex");
      mesh.tris.push_back(idx.vertex_index + 1);
    }
  }
  if (mesh.tris.empty()) throw UsageError(name + ": no faces (f lines) found");
  return mesh;
}

BodyCheck check_body(Mesh& mesh) {
  if (mesh.tris.size() % 3 != 0) throw UsageError(mesh.name + ": no triangles");
  const extras::BodyShape shape = extras::check_body_shape(mesh.verts.data(), mesh.verts.size() / 3, mesh.tris.data(),
                                                           mesh.tris.size() / 3, {1, "--open"});
  if (!shape.problem.empty()) throw UsageError(mesh.name + ": " + shape.problem);
  return {shape.volume, shape.turned};
}

Mesh load_body(const std::string& path, bool open, std::ostream& notes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw UsageError("body file '" + path + "' is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("cannot open body file '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw UsageError("cannot read body file '" + path + "'");
  Mesh mesh = read_obj(s.str(), path);
  if (!open) {
    const BodyCheck c = check_body(mesh);
    if (c.turned) notes << "zarnu: note: " << path << " is wound inwards; its faces were turned outwards\n";
  }
  return mesh;
}

}  // namespace zarnu::cli
