// TESKMAGNET with MAGNETISE, DEMAG, SUMFACE and FACETFIELD: the cube of the worked
// examples, agreement with the facet-response routine on sloping faces, demagnetisation
// sweeps, remanence, reversed facets, several bodies and the status codes.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Facet_response/facet.h"
#include "zarnutil32.h"
#include "mesh.h"

namespace {

using zarnu_test::Mesh;
using zarnu_test::Vec3;
using zarnu_test::box_mesh;
using zarnu_test::prism_gz;
using zarnu_test::swap_frame;

constexpr double kPi = 3.141592653589793;
constexpr double kGravity = 0.006670000031590462;  // 0.00667f
constexpr double kDeg = 0.017453292519943295;

struct Props {
  float k = 0, dr = 0, ir = 0, q = 0, rho = 0;
};

struct Model {
  float f = 50000.0f, inc = 90.0f, dec = 0.0f;
  int32_t sweeps = 0;
  std::vector<Mesh> bodies;
  std::vector<Props> props;

  // Results (nobs x 6); status starts at 0 and fill marks untouched results.
  std::vector<float> run(const std::vector<Vec3>& stations, int32_t* status_out = nullptr,
                         float fill = -7.0f) const {
    const int32_t nb = static_cast<int32_t>(bodies.size());
    std::vector<float> pr(5 * nb), verts;
    std::vector<int32_t> nv, nf, tris;
    for (int32_t b = 0; b < nb; ++b) {
      const Props& p = props[b];
      const float col[5] = {p.k, p.dr, p.ir, p.q, p.rho};
      for (int c = 0; c < 5; ++c) pr[c * nb + b] = col[c];
      nv.push_back(static_cast<int32_t>(bodies[b].verts.size()));
      nf.push_back(static_cast<int32_t>(bodies[b].tris.size()));
      for (const auto& v : bodies[b].verts) {
        for (double c : v) verts.push_back(static_cast<float>(c));
      }
      for (const auto& t : bodies[b].tris) tris.insert(tris.end(), t.begin(), t.end());
    }
    const int32_t nobs = static_cast<int32_t>(stations.size());
    std::vector<float> sx, sy, sz;
    for (const auto& s : stations) {
      sx.push_back(static_cast<float>(s[0]));
      sy.push_back(static_cast<float>(s[1]));
      sz.push_back(static_cast<float>(s[2]));
    }
    std::vector<float> res(6 * nobs, fill);
    int32_t status = 0;
    TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, pr.data(), nv.data(), verts.data(), nf.data(), tris.data(), &nobs,
               sx.data(), sy.data(), sz.data(), res.data(), &status);
    if (status_out) *status_out = status;
    return res;
  }
};

// The worked cube: c1, c2 in [-1, 1], c3 in [-3, -1], top one unit below station 1.
const Mesh kCube = box_mesh(-1, 1, -1, 1, -3, -1);
// Stations above the centre (station 1), beside the cube, on a corner's vertical line
// and level with its upper half.
const std::vector<Vec3> kStations = {{0, 0, 0}, {3, 0.5, 0}, {1, 1, 0}, {2.5, -0.2, -1.5}};

// A tetrahedron with sloping faces, outward triangles (caller coordinates).
Mesh tetrahedron() {
  Mesh m;
  m.verts = {{-1.0, -0.5, -3.0}, {1.5, -0.8, -3.2}, {0.2, 1.4, -2.8}, {0.1, 0.2, -1.2}};
  m.tris = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}};
  return m;
}

double col(const std::vector<float>& res, std::size_t nobs, int c, std::size_t i) { return res[(c - 1) * nobs + i]; }

TEST(Teskmagnet, CubeGravityIsTheClosedFormAttractionInMilligals) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0, 0, 0, 0, 1}};
  const auto res = m.run(kStations);
  const std::size_t n = kStations.size();
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i + 1);
    const Vec3 o = swap_frame(kStations[i]);
    const double g = kGravity * prism_gz(-1 - o[0], 1 - o[0], -1 - o[1], 1 - o[1], 1 - o[2], 3 - o[2]);
    EXPECT_NEAR(col(res, n, 6, i), g, 1e-6 * std::fabs(g));
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(col(res, n, c, i), 0.0f) << "column " << c;
  }
}

TEST(Teskmagnet, VerticalInductionOfTheCube) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 0, 0, 0}};
  const auto res = m.run(kStations);
  const std::size_t n = kStations.size();
  // Vertical magnetisation kF: poles on the top and bottom faces only, so at the centre
  // Bz = kF / (4 pi) (solid angle of the top - of the bottom), each 4 asin(ab / ...).
  const double top = 4 * std::asin(1.0 / 2.0), bottom = 4 * std::asin(1.0 / 10.0);
  const double bz = 0.01 * 50000 / (4 * kPi) * (top - bottom);
  EXPECT_NEAR(col(res, n, 5, 0), bz, 1e-6 * bz);
  EXPECT_GT(col(res, n, 5, 0), 0.0f);
  EXPECT_NEAR(col(res, n, 1, 0), col(res, n, 5, 0), 1e-2);  // |F + Bz| - F in float
  EXPECT_NEAR(col(res, n, 2, 0), col(res, n, 5, 0), 1e-5);
  EXPECT_NEAR(col(res, n, 3, 0), 0.0, 1e-9);
  EXPECT_NEAR(col(res, n, 4, 0), 0.0, 1e-9);
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(col(res, n, 6, i), 0.0f);
}

// The same bodies summed facet by facet through CALCULATE_FACET_RESPONSE, with the
// magnetisation divided by 4 pi: an independent formulation of the same field.
void expect_matches_facet_response(const Mesh& body, float inc, float dec, const std::vector<Vec3>& stations) {
  Model m;
  m.inc = inc;
  m.dec = dec;
  m.bodies = {body};
  m.props = {{0.02f, 0, 0, 0, 2.5f}};
  const auto res = m.run(stations);
  const std::size_t n = stations.size();

  const double fh[3] = {std::cos(inc * kDeg) * std::cos(dec * kDeg), std::cos(inc * kDeg) * std::sin(dec * kDeg),
                        std::sin(inc * kDeg)};
  float mvec[3];
  for (int c = 0; c < 3; ++c) mvec[c] = static_cast<float>(0.02 * 50000 * fh[c] / (4 * kPi));
  const int32_t yes = 1, nv = 3, nobs = static_cast<int32_t>(n);
  std::vector<double> obs(3 * n), ref(5 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) obs[c * n + i] = stations[i][c];
  }
  for (const auto& t : body.tris) {
    double x[4], y[4], z[4], e[3][3];
    for (int k = 0; k < 3; ++k) {
      const Vec3 v = swap_frame(body.verts[t[k] - 1]);
      const Vec3 s1 = swap_frame(stations[0]);
      x[k] = v[0] - s1[0];
      y[k] = v[1] - s1[1];
      z[k] = v[2] - s1[2];
    }
    CALCULATE_FACET_RESPONSE(&yes, &yes, &mvec[0], &mvec[1], &mvec[2], &fh[0], &fh[1], &fh[2], &nv, x, y, z, e[0],
                             e[1], e[2], &nobs, obs.data(), ref.data());
  }
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(testing::Message() << "station " << i + 1);
    double scale = 0;
    for (int c = 3; c <= 5; ++c) scale = std::fmax(scale, std::fabs(ref[(c - 1) * n + i]));
    for (int c = 3; c <= 5; ++c) {
      EXPECT_NEAR(col(res, n, c, i), ref[(c - 1) * n + i], 1e-5 * scale) << "column " << c;
    }
    EXPECT_NEAR(col(res, n, 2, i), ref[i], 1e-5 * scale);
    const double g = kGravity * 2.5 * ref[n + i];
    EXPECT_NEAR(col(res, n, 6, i), g, 1e-5 * std::fabs(g));
  }
}

TEST(Teskmagnet, InclinedFieldAgreesWithTheFacetResponseSums) {
  // Stations clear of the edges' lines, where the facet-response routine would move them.
  const std::vector<Vec3> stations = {{0.1, 0.05, 0}, {3, 0.5, 0}, {-2.2, 1.7, -0.4}, {0.3, -2.5, -2.1}};
  {
    SCOPED_TRACE("cube");
    expect_matches_facet_response(kCube, 60.0f, 20.0f, stations);
  }
  {
    SCOPED_TRACE("tetrahedron");
    expect_matches_facet_response(tetrahedron(), 60.0f, 20.0f, stations);
    expect_matches_facet_response(tetrahedron(), -35.0f, 140.0f, stations);
  }
  Model m;
  m.inc = 60.0f;
  m.dec = 20.0f;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 0, 0, 0}};
  const auto res = m.run(stations);
  for (int c = 1; c <= 5; ++c) EXPECT_NE(col(res, stations.size(), c, 1), 0.0f) << "column " << c;
  EXPECT_EQ(col(res, stations.size(), 6, 1), 0.0f);
}

TEST(Teskmagnet, DemagnetisationSweepsLowerTheFieldAndSettle) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0.1f, 0, 0, 0, 0}};
  std::vector<double> bz;
  for (int32_t sweeps : {0, 1, 2, 3, 6}) {
    m.sweeps = sweeps;
    bz.push_back(col(m.run({{0, 0, 0}}), 1, 5, 0));
  }
  const double drop = 1.0 - bz[1] / bz[0];
  EXPECT_GT(drop, 0.04);
  EXPECT_LT(drop, 0.06);
  EXPECT_LT(std::fabs(bz[2] / bz[1] - 1.0), 5e-4);
  EXPECT_LT(std::fabs(bz[3] / bz[2] - 1.0), std::fabs(bz[2] / bz[1] - 1.0));
  EXPECT_LT(std::fabs(bz[4] / bz[3] - 1.0), 5e-5);
  // No sweeps for a count of 0 or less.
  m.sweeps = -4;
  EXPECT_EQ(col(m.run({{0, 0, 0}}), 1, 5, 0), bz[0]);
}

TEST(Teskmagnet, UpwardRemanenceCancelsVerticalInduction) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 90, 1, 0}};
  const auto res = m.run(kStations);
  for (float v : res) EXPECT_NEAR(v, 0.0, 1e-6);
}

TEST(Teskmagnet, RemanenceEntersASweepTwice) {
  // Cancelling body, one sweep: every sigma starts at 0, so the first sweep sees no
  // field and gives sigma' = (n . Jr r + sigma0) / (1 + k/2) = n . Jr r / (1 + k/2):
  // the remanence alone, counted again through J'. Jr r alone is half the magnetisation
  // of the same body under an upward field (induction and remanence both up).
  Model m;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 90, 1, 0}};
  m.sweeps = 1;
  const auto swept = m.run(kStations);
  m.sweeps = 0;
  m.inc = -90.0f;
  const auto up = m.run(kStations);
  const std::size_t n = kStations.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 3; c <= 5; ++c) {
      const double expect = col(up, n, c, i) / 2 / (1 + 0.01 / 2);
      EXPECT_NEAR(col(swept, n, c, i), expect, 1e-5 * (1 + std::fabs(expect))) << "column " << c;
    }
  }
  EXPECT_GT(std::fabs(col(swept, n, 5, 0)), 10.0);
}

TEST(Teskmagnet, ReversedFacetsNegateTheField) {
  Model m;
  m.inc = 60.0f;
  m.dec = 20.0f;
  m.props = {{0.01f, 10, 30, 0.5f, 2.0f}};
  m.bodies = {kCube};
  const auto fwd = m.run(kStations);
  m.bodies = {zarnu_test::reversed(kCube)};
  const auto rev = m.run(kStations);
  const std::size_t n = kStations.size();
  const double fh[3] = {std::cos(60 * kDeg) * std::cos(20 * kDeg), std::cos(60 * kDeg) * std::sin(20 * kDeg),
                        std::sin(60 * kDeg)};
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i + 1);
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(col(rev, n, c, i), -col(fwd, n, c, i)) << "column " << c;
    double t2 = 0;
    for (int c = 0; c < 3; ++c) {
      const double t = 50000 * fh[c] - col(fwd, n, c + 3, i);
      t2 += t * t;
    }
    EXPECT_NEAR(col(rev, n, 1, i), std::sqrt(t2) - 50000, 1e-2);
  }
}

TEST(Teskmagnet, BodiesAddAndTheTotalFieldComesFromTheSum) {
  Mesh tet = tetrahedron();
  for (auto& v : tet.verts) v[0] += 2.0;
  const Props pc{0.05f, 0, 0, 0, 1.0f}, pt{0.03f, 45, -20, 2, 2.7f};
  Model m;
  m.inc = 60.0f;
  m.dec = 20.0f;
  m.sweeps = 1;
  m.bodies = {kCube};
  m.props = {pc};
  const auto a = m.run(kStations);
  m.bodies = {tet};
  m.props = {pt};
  const auto b = m.run(kStations);
  m.bodies = {kCube, tet};
  m.props = {pc, pt};
  const auto both = m.run(kStations);
  const std::size_t n = kStations.size();
  const double fh[3] = {std::cos(60 * kDeg) * std::cos(20 * kDeg), std::cos(60 * kDeg) * std::sin(20 * kDeg),
                        std::sin(60 * kDeg)};
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i + 1);
    for (int c = 2; c <= 6; ++c) {
      const double sum = static_cast<double>(col(a, n, c, i)) + col(b, n, c, i);
      EXPECT_NEAR(col(both, n, c, i), sum, 1e-6 * (1 + std::fabs(sum))) << "column " << c;
    }
    double t2 = 0;
    for (int c = 0; c < 3; ++c) {
      const double t = 50000 * fh[c] + col(both, n, c + 3, i);
      t2 += t * t;
    }
    EXPECT_NEAR(col(both, n, 1, i), std::sqrt(t2) - 50000, 1e-2);
    EXPECT_GT(std::fabs(col(both, n, 1, i) - col(a, n, 1, i) - col(b, n, 1, i)), 0.0);
  }
}

TEST(Teskmagnet, BodiesWithoutVerticesOrFacetsAreRejected) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 0, 0, 1}};
  // All vertex counts 0, or all facet counts 0: status -1 and the results untouched.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which ? "no facets" : "no vertices");
    Model e = m;
    if (which) {
      e.bodies[0].tris.clear();
    } else {
      e.bodies[0].verts.clear();
    }
    int32_t status = 0;
    const auto res = e.run(kStations, &status);
    EXPECT_EQ(status, -1);
    for (float v : res) EXPECT_EQ(v, -7.0f);
  }
}

TEST(Teskmagnet, FacetsOutsideTheirBodyAreSkippedAsDegenerate) {
  Model m;
  m.bodies = {kCube};
  m.props = {{0.01f, 0, 0, 0, 1}};
  m.inc = 60.0f;
  const auto good = m.run(kStations);
  // A triangle naming vertices the body does not have, and one with zero area.
  m.bodies[0].tris.push_back({1, 25, 2});
  m.bodies[0].tris.push_back({0, 1, 2});
  m.bodies[0].tris.push_back({3, 3, 4});
  int32_t status = 0;
  const auto res = m.run(kStations, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(res, good);
}

// The field of one horizontal triangle, (0, 0, -1), (2, 0, -1), (0, 2, -1) in caller
// coordinates (normal up), magnetised vertically with sigma = -1: Bz = Omega / (4 pi),
// the solid angle it subtends, positive from above (outside), negative from below, and
// in its plane the value seen from just above: 2 pi inside it, pi on a side, the right
// angle at its first vertex, 0 outside it.
TEST(Teskmagnet, FieldOfATriangleCarriesItsSignedSolidAngle) {
  Mesh tri;
  tri.verts = {{0, 0, -1}, {2, 0, -1}, {0, 2, -1}};
  tri.tris = {{1, 2, 3}};
  Model m;
  m.f = 1.0f;
  m.bodies = {tri};
  m.props = {{1, 0, 0, 0, 0}};
  const double p1[3] = {-0.5, -0.5, 1}, p2[3] = {1.5, -0.5, 1}, p3[3] = {-0.5, 1.5, 1};
  const double omega = zarnu::facet::SOLID_ANGLE_OS(p1, p2, p3, 1);
  const std::vector<Vec3> stations = {{0.5, 0.5, 0}, {0.5, 0.5, -2}, {0.5, 0.5, -1}, {1, 0, -1}, {0, 0, -1}, {3, 3, -1}};
  const double want[] = {omega, -omega, 2 * kPi, kPi, kPi / 2, 0.0};
  const auto res = m.run(stations);
  for (std::size_t i = 0; i < stations.size(); ++i) {
    EXPECT_NEAR(4 * kPi * col(res, stations.size(), 5, i), want[i], 1e-6) << "station " << i + 1;
  }
}

}  // namespace
