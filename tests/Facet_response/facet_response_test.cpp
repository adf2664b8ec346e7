// CALCULATE_FACET_RESPONSE and CALCULATE_FACET_RESPONSE_V2: the square facet below a
// station, short cuts, closed prisms against the closed form, stations on an edge's
// line, and facets that are not star-shaped from their first vertex.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "Facet_response/polyhedron.h"
#include "Facet_response/prism.h"
#include "Facet_response/runners.h"

namespace {

using zarnu_test::First;
using zarnu_test::Polygon;
using zarnu_test::Second;
using zarnu_test::Vec3;
using zarnu_test::box_faces;
using zarnu_test::prism_gz;
using zarnu_test::swap_frame;
using zarnu_test::to_caller;

constexpr double kPi = 3.141592653589793;
constexpr double kGravity = 0.006670000031590462;  // 0.00667f

Polygon reversed(Polygon p) { return Polygon(p.rbegin(), p.rend()); }

// Square one unit below the station at the origin (internal frame): N = (0, 0, 1).
const Polygon kSquare = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};

TEST(FacetResponse, SquareBelowTheStationGivesTheWorkedColumnsAndTheirOpposites) {
  const double w = 2 * kPi / 3;
  for (int flip = 0; flip < 2; ++flip) {
    SCOPED_TRACE(flip ? "reversed vertex order" : "vertex order");
    const double s = flip ? -1.0 : 1.0;
    First r;
    std::vector<double> res(5, 0.25);  // added into, not overwritten
    r.run(flip ? reversed(kSquare) : kSquare, {{0, 0, 0}}, res);
    const double expect[5] = {-s * w, s * w, 0, 0, -s * w};
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(res[c], 0.25 + expect[c], 1e-14) << "column " << c + 1;
    // The polygon is closed in the caller's arrays and the edges are handed back.
    EXPECT_EQ(r.x[4], r.x[0]);
    EXPECT_EQ(r.y[4], r.y[0]);
    EXPECT_EQ(r.z[4], r.z[0]);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(r.ex[j], r.x[j + 1] - r.x[j]);
      EXPECT_EQ(r.ey[j], r.y[j + 1] - r.y[j]);
      EXPECT_EQ(r.ez[j], 0.0);
    }
  }
}

TEST(FacetResponse, SecondRoutineScalesGravityToMilligals) {
  Second r;
  std::vector<float> res;
  EXPECT_EQ(r.run(to_caller(kSquare), {{0, 0, 0}}, res), 0);
  EXPECT_NEAR(res[1], 2 * kPi / 3 * kGravity, 1e-7);
  EXPECT_NEAR(res[0], -2 * kPi / 3, 1e-6);
  EXPECT_NEAR(res[4], -2 * kPi / 3, 1e-6);
}

TEST(FacetResponse, PoleDensityBelowTheFloorSkipsTheMagneticWork) {
  // M perpendicular to N: sigma = 0.
  First r;
  r.m[0] = 1.0f;
  r.m[2] = 0.0f;
  r.gravity = 0;
  std::vector<double> res(5, 3.0);
  r.run(kSquare, {{0, 0, 0}}, res);
  for (double v : res) EXPECT_EQ(v, 3.0);
  r.gravity = 1;
  r.run(kSquare, {{0, 0, 0}}, res);
  EXPECT_NEAR(res[1], 3.0 + 2 * kPi / 3, 1e-14);
  for (int c : {0, 2, 3, 4}) EXPECT_EQ(res[c], 3.0);
}

TEST(FacetResponse, SecondRoutineShortCutsOnZeroMagnetisationAndDensity) {
  const Polygon sq = to_caller(kSquare);
  Second r;
  r.mag = 0.0f;  // unit pole density: columns 3..5 receive T, column 1 untouched
  std::vector<float> res(5, 0.5f);
  EXPECT_EQ(r.run(sq, {{0, 0, 0}}, res), 0);
  EXPECT_EQ(res[0], 0.5f);
  EXPECT_NEAR(res[1], 0.5 + 2 * kPi / 3 * kGravity, 1e-7);
  EXPECT_NEAR(res[2], 0.5, 1e-7);
  EXPECT_NEAR(res[3], 0.5, 1e-7);
  EXPECT_NEAR(res[4], 0.5 - 2 * kPi / 3, 1e-6);

  r.rho = 0.0f;  // nothing to do: status not written
  std::vector<float> res2(5, 0.5f);
  EXPECT_EQ(r.run(sq, {{0, 0, 0}}, res2), 77);
  for (float v : res2) EXPECT_EQ(v, 0.5f);

  r.mag = 2.0f;  // magnetisation along the facet: |sigma| < 1e-6 and no density
  r.u[0] = 1.0f;
  r.u[2] = 0.0f;
  EXPECT_EQ(r.run(sq, {{0, 0, 0}}, res2), 77);
  for (float v : res2) EXPECT_EQ(v, 0.5f);
}

TEST(FacetResponse, SecondRoutineRejectsFacetsItCannotHold) {
  Second r;
  std::vector<float> res(5, 0.5f);
  // Eight vertices of a regular octagon: larger than the routine's tables.
  Polygon oct;
  for (int k = 0; k < 8; ++k) oct.push_back({std::cos(k * kPi / 4), std::sin(k * kPi / 4), -1.0});
  EXPECT_EQ(r.run(oct, {{0, 0, 0}}, res), -1);
  for (float v : res) EXPECT_EQ(v, 0.5f);

  // A vertex number, or a facet number, that points before the caller's list.
  const std::vector<float> vert = {1, 1, -1, -1, 1, -1, -1, -1, -1};
  const std::vector<int32_t> list = {1, 2, 3};
  const int32_t nv = 3, nobs = 1;
  const float obs[3] = {0, 0, 0};
  const struct {
    int32_t facet, offset;
  } bad[] = {{1, -1}, {0, 0}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << "facet " << b.facet << ", offset " << b.offset);
    int32_t status = 77;
    CALCULATE_FACET_RESPONSE_V2(&r.mag, &r.rho, nullptr, &r.u[0], &r.u[1], &r.u[2], &r.f[0], &r.f[1], &r.f[2], &nv,
                                vert.data(), &b.facet, list.data(), &b.offset, &nobs, obs, res.data(), &status);
    EXPECT_EQ(status, -1);
    for (float v : res) EXPECT_EQ(v, 0.5f);
  }
}

TEST(FacetResponse, DegenerateFacetAddsNothing) {
  const Polygon line = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
  First a;
  std::vector<double> res(5, 1.0);
  a.run(line, {{0, 0, 0}}, res);
  for (double v : res) EXPECT_EQ(v, 1.0);
  Second b;
  std::vector<float> resf(5, 1.0f);
  EXPECT_EQ(b.run(to_caller(line), {{0, 0, 0}}, resf), 77);
  for (float v : resf) EXPECT_EQ(v, 1.0f);
}

// A closed prism 2 km wide and 2 km thick, its top 1 km below station 1 (internal frame),
// at stations above its centre, beside it and on the vertical line of a corner.
struct PrismCase {
  const char* where;
  Vec3 station;  // caller coordinates
  double tol1;   // first routine, relative
  double tol2;   // second routine (single-precision inputs and sums), relative
};

TEST(FacetResponse, ClosedPrismSumsToTheClosedFormAttraction) {
  const auto faces = box_faces(-1000, 1000, -1000, 1000, 1000, 3000);
  // On a corner's vertical line the station lies in the planes of the two side faces
  // that meet there, which then carry no gravity however the station is moved.
  const PrismCase cases[] = {
      {"above the centre", {0, 0, 0}, 1e-12, 1e-6},
      {"beside", {3000, 500, 0}, 1e-12, 1e-6},
      {"beside, level with the upper half", {2500, -200, -1500}, 1e-12, 1e-6},
      {"on a corner's vertical line", {1000, 1000, 0}, 1e-12, 1e-6},
  };
  std::vector<Vec3> stations = {{0, 0, 0}};  // station 1: the first routine's reference
  for (const auto& c : cases) stations.push_back(c.station);
  const int nobs = static_cast<int>(stations.size());

  std::vector<double> res1;
  std::vector<float> res2;
  for (const auto& face : faces) {
    First a;
    a.magnetic = 0;
    a.run(face, stations, res1);
    Second b;
    b.mag = 0.0f;
    EXPECT_EQ(b.run(to_caller(face), stations, res2), 0);
  }
  for (int i = 1; i < nobs; ++i) {
    const auto& c = cases[i - 1];
    SCOPED_TRACE(c.where);
    const Vec3 o = swap_frame(c.station);
    const double g = prism_gz(-1000 - o[0], 1000 - o[0], -1000 - o[1], 1000 - o[1], 1000 - o[2], 3000 - o[2]);
    EXPECT_NEAR(res1[nobs + i], g, c.tol1 * std::fabs(g));
    EXPECT_NEAR(res2[nobs + i], kGravity * g, c.tol2 * kGravity * std::fabs(g));
  }
}

TEST(FacetResponse, StationsOnAnEdgesLineAreEvaluatedInPlace) {
  // A vertical rectangle in the internal plane y = 0; stations on the line of its
  // horizontal top edge beyond the end, 1 mm off it, on the edge itself and at a vertex
  // (these two in its plane: no gravity, solid angle pi and pi / 2 from outside, the
  // edge through them left out), each against the facet term formed independently.
  const Polygon face = {{-1, 0, 1}, {1, 0, 1}, {1, 0, 3}, {-1, 0, 3}};
  const std::vector<Vec3> internal = {{0, 0, 0}, {5, 0, 1}, {5, 0.001, 1}, {1.5, 0, 1.001}, {0.25, 0, 1}, {1, 0, 3}};
  std::vector<Vec3> stations;
  for (const auto& s : internal) stations.push_back(swap_frame(s));
  First a;
  a.m[0] = 0.25f;
  a.m[1] = -0.5f;
  a.m[2] = 0.75f;
  std::vector<double> res1;
  a.run(face, stations, res1);
  Second b;
  for (int c = 0; c < 3; ++c) b.u[c] = a.m[c];
  std::vector<float> res2;
  EXPECT_EQ(b.run(to_caller(face), stations, res2), 0);
  const std::size_t nobs = stations.size();
  const zarnu_test::Vec3 m = {a.m[0], a.m[1], a.m[2]}, f = {a.f[0], a.f[1], a.f[2]};
  for (std::size_t i = 1; i < nobs; ++i) {
    const auto want = zarnu_test::body_columns({face}, internal[i], m, f, 1e-12);
    for (int c = 0; c < 5; ++c) {
      // The reference's limit at the vertex is extrapolated: good to about 1e-11.
      const double w = want.col[c], tol = 1e-9 * (1.0 + want.scale[c]);
      EXPECT_NEAR(res1[c * nobs + i], w, tol) << "first routine, station " << i + 1 << ", column " << c + 1;
      EXPECT_NEAR(res2[c * nobs + i], (c == 1 ? kGravity : 1.0) * w, 1e-6 * (1.0 + want.scale[c]))
          << "second routine, station " << i + 1 << ", column " << c + 1;
    }
  }
  // With m = 0 (sigma = 1) the second routine's column 4 shows Omega N_y: N = (0, -1, 0),
  // and N x P has no y component.
  b.mag = 0.0f;
  std::vector<float> t;
  EXPECT_EQ(b.run(to_caller(face), stations, t), 0);
  EXPECT_NEAR(t[3 * nobs + 4], -kPi, 1e-6);      // on the side: Omega N = pi (0, -1, 0)
  EXPECT_NEAR(t[3 * nobs + 5], -kPi / 2, 1e-6);  // at the vertex: the right angle
  EXPECT_EQ(res1[1 * nobs + 4], 0.0);            // no gravity in the plane
}

// An L-shaped hexagon (the union of [0, 2] x [0, 1] and [0, 1] x [1, 2]) one unit
// below the station: not star-shaped from the tip of either arm.
TEST(FacetResponse, FanOfANonStarShapedFacetGivesTheTrueSolidAngle) {
  const Polygon ell = {{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1}, {1, 2, 1}, {0, 2, 1}};
  const Polygon rect_a = {{0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
  const Polygon rect_b = {{0, 1, 1}, {1, 1, 1}, {1, 2, 1}, {0, 2, 1}};
  // Stations above a corner, above the re-entrant corner, outside the L and far off.
  const std::vector<Vec3> stations = {
      swap_frame({0.3, 0.4, 0}), swap_frame({1.2, 1.1, 0}), swap_frame({1.8, 1.9, -0.5}), swap_frame({-3, 5, 2})};
  const int nobs = static_cast<int>(stations.size());
  for (float mag : {1.0f, 0.0f}) {
    Second b;
    b.mag = mag;
    std::vector<float> parts;
    b.run(to_caller(rect_a), stations, parts);
    b.run(to_caller(rect_b), stations, parts);
    for (std::size_t start = 0; start < ell.size(); ++start) {
      SCOPED_TRACE(testing::Message() << "started at vertex " << start + 1 << ", m = " << mag);
      Polygon rot;
      for (std::size_t k = 0; k < ell.size(); ++k) rot.push_back(ell[(start + k) % ell.size()]);
      std::vector<float> whole;
      b.run(to_caller(rot), stations, whole);
      for (int c = 0; c < 5; ++c) {
        for (int i = 0; i < nobs; ++i) {
          EXPECT_NEAR(whole[c * nobs + i], parts[c * nobs + i], 2e-6 * (1 + std::fabs(parts[c * nobs + i])))
              << "column " << c + 1 << " station " << i + 1;
        }
      }
    }
  }
}

}  // namespace
