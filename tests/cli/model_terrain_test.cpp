// zarnu model on terrain: a gridded surface of hills and a valley closed into a body by
// walls and a flat base, with stations standing on its vertices and on its faces (and
// a metre above some), as a terrain correction or a ground survey puts them. Every
// column of the CSV against the polyhedron sums of tests/Facet_response/polyhedron.h:
// gravity is continuous there, the field takes the value just outside the body, and
// at a vertex the line integrals of the edges through the station are left out (the
// field has no finite value there), in the tool as in the reference.
#include <gtest/gtest.h>

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Facet_response/polyhedron.h"
#include "common/cli_run.h"
#include "common/temp_dir.h"

namespace {

using zarnu_test::Polygon;
using zarnu_test::Vec3;

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = 0.017453292519943295;
constexpr double kGravity = 0.006670000031590462;  // 0.00667f, mGal for g/cm^3 and metres
constexpr double kTol = 1e-4;                      // of each group's largest value
constexpr int kN = 9;                              // grid points a side
constexpr double kSpacing = 25.0, kBase = -150.0;

// Terrain height at grid point (i, j), to 1/64 m so that it is exact as a float and in
// decimal.
double height(int i, int j) {
  const double h = 30.0 * std::sin(0.55 * i) * std::cos(0.4 * j) + 4.0 * i - 2.5 * j;
  return std::round(h * 64.0) / 64.0;
}

struct Terrain {
  std::vector<Vec3> verts;                  // caller coordinates (east, north, up)
  std::vector<std::array<int, 3>> tris;     // from 0, counter-clockwise seen from outside
};

// The surface grid (vertices 0 .. kN^2 - 1), the base grid below it, and walls between
// their edges.
Terrain terrain() {
  Terrain t;
  const auto top = [](int i, int j) { return i * kN + j; };
  const auto bottom = [](int i, int j) { return kN * kN + i * kN + j; };
  for (int i = 0; i < kN; ++i) {
    for (int j = 0; j < kN; ++j) t.verts.push_back({kSpacing * i, kSpacing * j, height(i, j)});
  }
  for (int i = 0; i < kN; ++i) {
    for (int j = 0; j < kN; ++j) t.verts.push_back({kSpacing * i, kSpacing * j, kBase});
  }
  for (int i = 0; i + 1 < kN; ++i) {
    for (int j = 0; j + 1 < kN; ++j) {
      // East is i, north is j: (i, j), (i + 1, j), (i + 1, j + 1) runs counter-clockwise
      // seen from above.
      t.tris.push_back({top(i, j), top(i + 1, j), top(i + 1, j + 1)});
      t.tris.push_back({top(i, j), top(i + 1, j + 1), top(i, j + 1)});
      t.tris.push_back({bottom(i, j), bottom(i + 1, j + 1), bottom(i + 1, j)});
      t.tris.push_back({bottom(i, j), bottom(i, j + 1), bottom(i + 1, j + 1)});
    }
  }
  // Walls: the boundary of the top grid counter-clockwise seen from above, each segment
  // a quad down to the base, wound outwards.
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i + 1 < kN; ++i) ring.push_back({i, 0});
  for (int j = 0; j + 1 < kN; ++j) ring.push_back({kN - 1, j});
  for (int i = kN - 1; i > 0; --i) ring.push_back({i, kN - 1});
  for (int j = kN - 1; j > 0; --j) ring.push_back({0, j});
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const auto [ia, ja] = ring[k];
    const auto [ib, jb] = ring[(k + 1) % ring.size()];
    t.tris.push_back({top(ia, ja), bottom(ia, ja), bottom(ib, jb)});
    t.tris.push_back({top(ia, ja), bottom(ib, jb), top(ib, jb)});
  }
  return t;
}

std::string obj_text(const Terrain& t) {
  std::string s;
  char line[128];
  for (const auto& v : t.verts) {
    std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", v[0], v[1], v[2]);
    s += line;
  }
  for (const auto& f : t.tris) {
    std::snprintf(line, sizeof line, "f %d %d %d\n", f[0] + 1, f[1] + 1, f[2] + 1);
    s += line;
  }
  return s;
}

double to_float(double v) {
  volatile float f = static_cast<float>(v);
  return static_cast<double>(f);
}

TEST(ModelTerrain, StationsOnTheSurfaceGetThePolyhedralValues) {
  const Terrain t = terrain();
  // Stations: every top vertex, the centroid of every third top triangle (rounded to a
  // float, as the tool passes it on), and a metre above every fifth vertex.
  enum Kind { vertex, face, above };
  std::vector<Vec3> stations;
  std::vector<Kind> kinds;
  for (int k = 0; k < kN * kN; ++k) {
    stations.push_back(t.verts[k]);
    kinds.push_back(vertex);
  }
  for (std::size_t f = 0; f < 2 * (kN - 1) * (kN - 1); f += 3 * 4) {
    for (std::size_t g : {f, f + 1}) {
      Vec3 c = {0, 0, 0};
      for (int k : t.tris[g]) {
        for (int i = 0; i < 3; ++i) c[i] += t.verts[k][i] / 3.0;
      }
      stations.push_back({to_float(c[0]), to_float(c[1]), to_float(c[2])});
      kinds.push_back(face);
    }
  }
  for (int k = 0; k < kN * kN; k += 5) {
    stations.push_back({t.verts[k][0], t.verts[k][1], t.verts[k][2] + 1.0});
    kinds.push_back(above);
  }

  zarnu_test::TempDir dir;
  dir.write("terrain.obj", obj_text(t));
  std::string csv = "east,north,up\n";
  char line[128];
  for (const auto& s : stations) {
    std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g\n", s[0], s[1], s[2]);
    csv += line;
  }
  dir.write("stations.csv", csv);
  const double k = 0.05, rho = 2.0, f = 50000.0, inc = 60.0, dec = 10.0;
  const auto out = zarnu_test::run_cli_streams("model '" + dir.file("terrain.obj") + "' '" + dir.file("stations.csv") +
                                               "' --k 0.05 --density 2 --field 50000 --inc 60 --dec 10");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");

  // The reference, in the internal frame (x = c2, y = c1, z = -c3).
  std::vector<Polygon> faces;
  for (const auto& tri : t.tris) {
    Polygon p;
    for (int v : tri) p.push_back(zarnu_test::swap_frame(t.verts[v]));
    faces.push_back(p);
  }
  const Vec3 fhat = {std::cos(inc * kDegree) * std::cos(dec * kDegree), std::cos(inc * kDegree) * std::sin(dec * kDegree),
                     std::sin(inc * kDegree)};
  const Vec3 j = {k * f * fhat[0], k * f * fhat[1], k * f * fhat[2]};
  std::vector<std::array<double, 6>> want;
  double largest[3][2] = {};
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const auto c = zarnu_test::body_columns(faces, zarnu_test::swap_frame(stations[i]), j, fhat, 1e-12, 1.0 / 2097152.0);
    const Vec3 b = {c.col[2] / (4 * kPi), c.col[3] / (4 * kPi), c.col[4] / (4 * kPi)};
    const Vec3 total = {f * fhat[0] + b[0], f * fhat[1] + b[1], f * fhat[2] + b[2]};
    want.push_back({zarnu_test::norm(total) - f, c.col[0] / (4 * kPi), b[0], b[1], b[2], kGravity * rho * c.col[1]});
    for (int col = 0; col < 6; ++col) {
      double& l = largest[kinds[i]][col == 5 ? 0 : 1];
      l = std::fmax(l, std::fabs(want.back()[col]));
    }
  }

  std::istringstream rows(out.out);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "east,north,up,total_field,b_along_field,bx_north,by_east,bz_down,gz");
  for (std::size_t i = 0; i < stations.size(); ++i) {
    ASSERT_TRUE(std::getline(rows, row)) << "station " << i + 1;
    std::vector<double> v;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, ',');) v.push_back(std::stod(cell));
    ASSERT_EQ(v.size(), 9u) << row;
    for (int col = 0; col < 6; ++col) {
      EXPECT_NEAR(v[3 + col], want[i][col], kTol * largest[kinds[i]][col == 5 ? 0 : 1])
          << "station " << i + 1 << " (" << row << "), column " << col + 4;
    }
  }
}

}  // namespace

#endif
