// CALCULATE_FACET_RESPONSE and CALCULATE_FACET_RESPONSE_V2 against values formed
// independently (polyhedron.h, and the closed-form prism) where the facet routines need
// care: a station in the plane of an inclined facet outside it, facets with a vertex in
// the middle of a side, stations on and near the vertical line through a prism's corner,
// and facets that give a vertex twice.
//
// Tolerances: 1e-9 of the sum of the facets' magnitudes for the first routine (double
// throughout), 1e-6 for the second (single-precision results); where a corner of pi is
// formed by the arccosine, which near -1 keeps only about 1e-8 rad, 3e-8 rad per such
// corner on top.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Facet_response/polyhedron.h"
#include "Facet_response/prism.h"
#include "Facet_response/runners.h"

namespace {

using zarnu_test::body_columns;
using zarnu_test::BodyColumns;
using zarnu_test::box_faces;
using zarnu_test::First;
using zarnu_test::Polygon;
using zarnu_test::prism_gz;
using zarnu_test::Second;
using zarnu_test::swap_frame;
using zarnu_test::to_caller;
using zarnu_test::Vec3;

constexpr double kPi = 3.141592653589793;
constexpr double kGravity = 0.006670000031590462;  // 0.00667f
constexpr double kFirstTol = 1e-9;
constexpr double kSecondTol = 1e-6;
constexpr double kStraightCorner = 3e-8;  // rad, per corner of pi formed by the arccosine

// Magnetisation and inducing-field direction for the magnetic columns (floats exact).
constexpr float kM[3] = {0.3125f, -0.5f, 0.8125f};
const Vec3 kF = {0.4, 0.2, 0.8944271909999159};

// Runs every face of a body through the first routine (both responses) at stations
// given in the internal frame, station 1 at the origin.
std::vector<double> first_body(const std::vector<Polygon>& faces, const std::vector<Vec3>& stations) {
  std::vector<Vec3> caller;
  for (const auto& s : stations) caller.push_back(swap_frame(s));
  std::vector<double> res;
  for (const auto& face : faces) {
    First a;
    for (int c = 0; c < 3; ++c) {
      a.m[c] = kM[c];
      a.f[c] = kF[c];
    }
    a.run(face, caller, res);
  }
  return res;
}

std::vector<float> second_body(const std::vector<Polygon>& faces, const std::vector<Vec3>& stations) {
  std::vector<Vec3> caller;
  for (const auto& s : stations) caller.push_back(swap_frame(s));
  std::vector<float> res;
  for (const auto& face : faces) {
    Second b;
    for (int c = 0; c < 3; ++c) {
      b.u[c] = kM[c];
      b.f[c] = kF[c];
    }
    EXPECT_EQ(b.run(to_caller(face), caller, res), 0);
  }
  return res;
}

const Vec3 kMd = {kM[0], kM[1], kM[2]};

// Every column of every station but station 1 against the independent values; straight
// is the number of corners of pi per face that the arccosine forms.
template <typename T>
void expect_columns(const std::vector<Polygon>& faces, const std::vector<Vec3>& stations, const std::vector<T>& res,
                    double tol, double straight = 0.0, double gravity_factor = 1.0) {
  const std::size_t nobs = stations.size();
  ASSERT_EQ(res.size(), 5 * nobs);
  for (std::size_t i = 1; i < nobs; ++i) {
    const BodyColumns want = body_columns(faces, stations[i], kMd, kF);
    for (int c = 0; c < 5; ++c) {
      const double factor = c == 1 ? gravity_factor : 1.0;
      const double bound =
          factor * (tol * want.scale[c] + straight * kStraightCorner * want.angle_weight[c]) + 1e-300;
      EXPECT_NEAR(res[c * nobs + i], factor * want.col[c], bound)
          << "station " << i + 1 << " (" << stations[i][0] << ", " << stations[i][1] << ", " << stations[i][2]
          << "), column " << c + 1;
    }
  }
}

// Vertical attraction of the box at station o (internal frame), in units of G rho.
double box_gz(const double b[6], const Vec3& o) {
  return prism_gz(b[0] - o[0], b[1] - o[0], b[2] - o[1], b[3] - o[1], b[4] - o[2], b[5] - o[2]);
}

TEST(FacetResponseIndependent, ReferenceSumsToTheClosedFormPrismAndTheFullSphere) {
  // The independent sums themselves: gravity of a box against the closed form, and the
  // solid angles of a closed body (4 pi inside, 0 outside).
  const double b[6] = {-100, 100, -60, 140, 50, 250};
  const auto faces = box_faces(b[0], b[1], b[2], b[3], b[4], b[5]);
  for (const Vec3& o : {Vec3{0, 0, 0}, Vec3{300, -20, 120}, Vec3{100, 140, -3}, Vec3{10, 10, 100}}) {
    const BodyColumns got = body_columns(faces, o, kMd, kF);
    const double g = box_gz(b, o);
    EXPECT_NEAR(got.col[1], g, 1e-12 * got.scale[1]);
    double omega = 0.0;
    for (const auto& f : faces) {
      const auto t = zarnu_test::facet_term(f, o);
      omega += zarnu_test::dot(t.t, t.n);  // Omega: N x P is normal to N
    }
    const bool inside = o[0] > b[0] && o[0] < b[1] && o[1] > b[2] && o[1] < b[3] && o[2] > b[4] && o[2] < b[5];
    EXPECT_NEAR(omega, inside ? -4 * kPi : 0.0, 1e-12);
  }
}

TEST(FacetResponseIndependent, StationInThePlaneOfAnInclinedTriangleOutsideIt) {
  // Internal frame relative to station 1; N = (-0.6, -0.8, 0). Stations 2 and 3 lie in
  // the triangle's plane, beyond its vertical edge: (8.5, -3, -3.5) in caller
  // coordinates and one whose corner cosines round to just inside +-1.
  const Polygon tri = {{3, 4, 1}, {7, 1, 1}, {3, 4, 6}};
  const std::vector<Vec3> stations = {{0, 0, 0}, swap_frame({8.5, -3, -3.5}), {3 + 4 * -0.61, 4 - 3 * -0.61, 2.25}};
  std::vector<Vec3> caller;
  for (const auto& s : stations) caller.push_back(swap_frame(s));
  First a;
  a.gravity = 0;
  a.m[0] = -0.6f;
  a.m[1] = -0.8f;
  a.m[2] = 0.0f;
  std::vector<double> res;
  a.run(tri, caller, res);
  const double want[3] = {-0.120275, 0.090206, 0.010565};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(res[(c + 2) * 3 + 1], want[c], 5e-7) << "column " << c + 3;

  const Vec3 m = {a.m[0], a.m[1], a.m[2]};
  for (int i = 1; i < 3; ++i) {
    const BodyColumns ref = body_columns({tri}, stations[i], m, {0, 0, 1});
    for (int c : {0, 2, 3, 4}) {
      EXPECT_NEAR(res[c * 3 + i], ref.col[c], kFirstTol * ref.scale[c]) << "station " << i + 1 << ", column " << c + 1;
    }
    EXPECT_EQ(res[1 * 3 + i], 0.0);  // gravity not wanted
  }
}

// A block 60 x 40 x 40 with a V-shaped notch along y in its top (internal frame, z
// down): cross-section A..G in (x, z), extruded over y in [-20, 20]. The notch's two
// faces are inclined 4:3; their planes pass above the block and into it.
std::vector<Polygon> notched_block() {
  const double xz[7][2] = {{-30, 10}, {-12, 10}, {0, 26}, {12, 10}, {30, 10}, {30, 50}, {-30, 50}};
  const double y0 = -20, y1 = 20;
  std::vector<Polygon> faces;
  Polygon front, back;
  for (int k = 0; k < 7; ++k) {
    const int l = (k + 1) % 7;
    faces.push_back({{xz[k][0], y0, xz[k][1]}, {xz[k][0], y1, xz[k][1]}, {xz[l][0], y1, xz[l][1]},
                     {xz[l][0], y0, xz[l][1]}});
    front.push_back({xz[k][0], y0, xz[k][1]});
    back.push_back({xz[6 - k][0], y1, xz[6 - k][1]});
  }
  faces.push_back(front);
  faces.push_back(back);
  return faces;
}

TEST(FacetResponseIndependent, StationsInThePlanesOfANotchedBlocksInclinedFaces) {
  const auto faces = notched_block();
  // Internal frame. Plane of face B C: (-12 + 12 k, y, 10 + 16 k); of face C D:
  // (12 k, y, 26 - 16 k): above the block, beyond its ends in y, and inside it. Their
  // heights above the plane come out at rounding level, not 0.
  const struct {
    bool bc;
    double k, y;
  } in_plane[] = {
      {true, -0.73, 3.3},  {true, -0.73, -27.1},  {false, 1.37, 3.3},   {true, -1.41, 3.3},
      {true, 1.37, -27.1}, {false, 2.13, 3.3},    {false, 2.13, -27.1}, {false, 1.37, 11.7},
      {true, -0.377, 3.3}, {true, -0.377, -27.1}, {true, 1.6180339887, 0.7071},
  };
  // A closed body with outward faces: 4 pi inside (below the notch), 0 in the notch.
  for (const Vec3& o : {Vec3{0, 5, 40}, Vec3{0, 5, 20}}) {
    double omega = 0.0;
    for (const auto& f : faces) {
      const auto t = zarnu_test::facet_term(f, o);
      omega += zarnu_test::dot(t.t, t.n);
    }
    EXPECT_NEAR(omega, o[2] > 26 ? -4 * kPi : 0.0, 1e-12);
  }
  std::vector<Vec3> stations = {{0, 0, 0}};
  for (const auto& p : in_plane) {
    stations.push_back(p.bc ? Vec3{-12 + 12 * p.k, p.y, 10 + 16 * p.k} : Vec3{12 * p.k, p.y, 26 - 16 * p.k});
  }
  expect_columns(faces, stations, first_body(faces, stations), kFirstTol);
}

// The faces of a box with a vertex inserted in the middle of every side (8 vertices).
std::vector<Polygon> with_mid_side_vertices(const std::vector<Polygon>& faces) {
  std::vector<Polygon> out;
  for (const auto& f : faces) {
    Polygon g;
    for (std::size_t k = 0; k < f.size(); ++k) {
      const Vec3& a = f[k];
      const Vec3& b = f[(k + 1) % f.size()];
      g.push_back(a);
      g.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    }
    out.push_back(g);
  }
  return out;
}

TEST(FacetResponseIndependent, PrismWithAVertexInTheMiddleOfEverySide) {
  const double b[6] = {-100, 100, -100, 100, 50, 150};
  const auto faces = with_mid_side_vertices(box_faces(b[0], b[1], b[2], b[3], b[4], b[5]));
  // Near (above the top, beside the body, close to a corner) and far.
  const std::vector<Vec3> stations = {
      {0, 0, 0},  {30, -40, 45},   {150, 20, 100},  {-120, -130, 40}, {95, 90, 48},
      {0, 0, 30}, {3000, -2000, -500}, {-20000, 15000, 0},
  };
  const auto res = first_body(faces, stations);
  expect_columns(faces, stations, res, kFirstTol, 4.0);
  const std::size_t nobs = stations.size();
  for (std::size_t i = 1; i < nobs; ++i) {
    const BodyColumns want = body_columns(faces, stations[i], kMd, kF);
    EXPECT_NEAR(res[nobs + i], box_gz(b, stations[i]),
                kFirstTol * want.scale[1] + 4 * kStraightCorner * want.angle_weight[1])
        << "station " << i + 1;
  }
}

TEST(FacetResponseIndependent, StationsOnAndNearTheVerticalLineThroughAPrismsCorner) {
  // A prism 200 m thick, its top 50 m below station 1; the corner at x = y = 100.
  const double b[6] = {-100, 100, -100, 100, 50, 250};
  const auto faces = box_faces(b[0], b[1], b[2], b[3], b[4], b[5]);
  const std::vector<Vec3> stations = {
      {0, 0, 0},
      {100, 100, 0},          // on the line, 50 m above the top
      {100, 100, -20},        // 70 m above the top
      {99.98, 99.98, 0},      // 2 to 3 cm off the line, above the body
      {100, 99.97, -20},      //
      {100.02, 100.02, 0},    // off the line beside the body
      {100.03, 100, -10},     //
      {100, 100, 300},        // on the line below the body
      {100.02, 99.99, 280},   //
      {-100, 100, 0},         // on the lines through the other corners
      {-100.01, -100.02, 0},  //
  };
  const auto res = first_body(faces, stations);
  expect_columns(faces, stations, res, kFirstTol);
  const std::size_t nobs = stations.size();
  for (std::size_t i = 1; i < nobs; ++i) {
    const BodyColumns want = body_columns(faces, stations[i], kMd, kF);
    EXPECT_NEAR(res[nobs + i], box_gz(b, stations[i]), kFirstTol * want.scale[1]) << "station " << i + 1;
  }
}

TEST(FacetResponseIndependent, PrismWhoseFacesEachGiveOneVertexTwice) {
  const double b[6] = {-100, 100, -60, 140, 50, 250};
  const auto plain = box_faces(b[0], b[1], b[2], b[3], b[4], b[5]);
  // Face k repeats its vertex k (k < 4), or its first vertex at the end (a zero-length
  // closing edge), or its last vertex at the start.
  std::vector<Polygon> faces;
  for (std::size_t k = 0; k < plain.size(); ++k) {
    Polygon f = plain[k];
    if (k < 4) {
      f.insert(f.begin() + static_cast<std::ptrdiff_t>(k), f[k]);
    } else if (k == 4) {
      f.push_back(f.front());
    } else {
      f.insert(f.begin(), f.back());
    }
    faces.push_back(f);
  }
  const std::vector<Vec3> stations = {
      {0, 0, 0}, {30, -40, 20}, {250, 20, 100}, {-150, -130, 300}, {2000, -1000, -500},
  };
  const auto res1 = first_body(faces, stations);
  expect_columns(faces, stations, res1, kFirstTol);
  const auto res2 = second_body(faces, stations);
  expect_columns(faces, stations, res2, kSecondTol, 0.0, kGravity);
  const std::size_t nobs = stations.size();
  for (std::size_t i = 1; i < nobs; ++i) {
    const double g = box_gz(b, stations[i]);
    const double scale = body_columns(faces, stations[i], kMd, kF).scale[1];
    EXPECT_NEAR(res1[nobs + i], g, kFirstTol * scale) << "station " << i + 1;
    EXPECT_NEAR(res2[nobs + i], kGravity * g, kSecondTol * kGravity * scale) << "station " << i + 1;
  }
}

}  // namespace
