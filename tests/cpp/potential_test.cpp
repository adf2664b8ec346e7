// The face's potential-field calls against direct calls of TESKMAGNET and the two facet
// responses: the same bits, and the checks that keep the routines inside the caller's
// tables.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::Vec3;

// A 100 m cube from 50 m to 150 m below the surface (east, north, up), faces
// counter-clockwise seen from outside.
zarnu::Body cube(float k, float density) {
  // Vertices are pushed with x changing fastest, then y, then z, so the index is 4 * iz + 2 * iy +
  // ix: vertex 5 is (50, -50, -50), and 0 to 3 form the bottom.
  zarnu::Body b;
  for (const float zz : {-150.0f, -50.0f}) {
    for (const float y : {-50.0f, 50.0f}) {
      for (const float x : {-50.0f, 50.0f}) b.vertices.push_back({x, y, zz});
    }
  }
  // Indices count from 0, two triangles to a face: bottom, top, y = -50, y = 50, x = -50, x = 50.
  // Turning a triple round would point its normal inward: (0, 2, 3) has its normal along -z, out
  // of the bottom.
  b.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                 {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  b.properties = {.susceptibility = k, .remanence_declination = 30.0f, .remanence_inclination = -20.0f,
                  .koenigsberger = 0.5f, .density = density};
  return b;
}

TEST(CppModel, AnomalyIsTeskmagnetsWithBodiesOneAfterAnother) {
  // The second cube differs in susceptibility and density and sits 300 m east, from x = 250 to
  // 350, clear of the first, so mixing up the two bodies' properties or vertices would change the
  // result.
  zarnu::Body second = cube(0.05f, 0.0f);
  for (auto& v : second.vertices) v.x += 300.0f;
  const std::vector<zarnu::Body> bodies = {cube(0.02f, 0.5f), second};
  const zarnu::InducingField field{50000.0f, 60.0f, 10.0f};
  std::vector<float> sx, sy, sz;
  // Nine stations from x = -200 to 400 pass over both cubes, 50 m above their tops; y = 10 keeps
  // the line off their plane of symmetry.
  for (int i = 0; i < 9; ++i) {
    sx.push_back(-200.0f + 75.0f * static_cast<float>(i));
    sy.push_back(10.0f);
    sz.push_back(0.0f);
  }
  for (const std::int32_t sweeps : {0, 2}) {
    SCOPED_TRACE(sweeps);
    const zarnu::Anomaly a = zarnu::model(bodies, field, sx, sy, sz, sweeps);
    // The direct call: properties by column, vertex numbers from 1 within each body
    std::vector<float> props(10), verts;
    std::vector<std::int32_t> nvert, nface, faces;
    for (std::size_t b = 0; b < 2; ++b) {
      const auto& p = bodies[b].properties;
      const float row[5] = {p.susceptibility, p.remanence_declination, p.remanence_inclination, p.koenigsberger,
                            p.density};
      // The body index runs fastest: the second body's density goes to props[4 * 2 + 1], the last
      // of the ten.
      for (std::size_t c = 0; c < 5; ++c) props[c * 2 + b] = row[c];
      nvert.push_back(8);
      nface.push_back(12);
      for (const auto& v : bodies[b].vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
      // Numbering restarts with each body, so the second cube's first triangle is again 1, 3, 4
      // and not 9, 11, 12.
      for (const auto& t : bodies[b].triangles) faces.insert(faces.end(), {t[0] + 1, t[1] + 1, t[2] + 1});
    }
    const std::int32_t nb = 2, nobs = 9;
    std::vector<float> res(6 * 9);
    std::int32_t status = 0;
    TESKMAGNET(&nb, &field.intensity, &field.inclination, &field.declination, &sweeps, props.data(), nvert.data(),
               verts.data(), nface.data(), faces.data(), &nobs, sx.data(), sy.data(), sz.data(), res.data(), &status);
    ASSERT_EQ(status, 0);
    zarnu_test::expect_same_bits(a.values, res);
    // Results are stored by column, nine stations each; gravity is the sixth, starting at 5 * 9 =
    // 45.
    zarnu_test::expect_same_bits(a.gravity(), std::span<const float>(res).subspan(45, 9));
  }
  // One body without vertices or triangles, not an empty list of bodies.
  const std::vector<zarnu::Body> empty(1);
  zarnu_test::expect_error([&] { zarnu::model(empty, field, sx, sy, sz); }, "TESKMAGNET", ZARNU_TESKMAGNET_NO_BODY);
}

TEST(CppFacet, ResponseIsCalculateFacetResponse) {
  // One inclined quadrilateral, stations on a line; vertices relative to station 1
  const std::vector<Vec3<double>> v = {{10, 0, 30}, {10, 40, 35}, {-20, 40, 50}, {-20, 0, 45}};
  // The x column holds 0, 15, 30 and 45; the y and z columns are zero.
  const std::vector<double> obs = {0, 15, 30, 45, 0, 0, 0, 0, 0, 0, 0, 0};  // 4 x 3, column-major
  const Vec3<float> m{0.3f, -0.1f, 0.9f};
  const Vec3<double> f{0.5, 0.0, 0.8660254037844386};
  // Only the first pair names its type: the element type is deduced from it, and the bare braces
  // then convert to it.
  for (const auto& [mag, grav] : {std::pair{true, true}, {true, false}, {false, true}}) {
    // Five values for each of four stations. Starting from 1 rather than 0 exposes a face that
    // clears the table before adding.
    std::vector<double> face(20, 1.0), direct(20, 1.0);  // added into
    zarnu::add_facet_response(mag, grav, m, f, v, obs, face);
    std::vector<double> x(5), y(5), z(5), ex(5), ey(5), ez(5);
    for (std::size_t i = 0; i < 4; ++i) x[i] = v[i].x, y[i] = v[i].y, z[i] = v[i].z;
    const std::int32_t lm = mag, lg = grav, nv = 4, nobs = 4;
    CALCULATE_FACET_RESPONSE(&lm, &lg, &m.x, &m.y, &m.z, &f.x, &f.y, &f.z, &nv, x.data(), y.data(), z.data(),
                             ex.data(), ey.data(), ez.data(), &nobs, obs.data(), direct.data());
    zarnu_test::expect_same_bits(face, direct);
  }
  // One short of the 4 * 5 values needed.
  std::vector<double> wrong(19);
  EXPECT_THROW(zarnu::add_facet_response(true, true, m, f, v, obs, wrong), std::invalid_argument);
}

TEST(CppFacet, ResponseV2IsCalculateFacetResponseV2AndStaysInTheTables) {
  const zarnu::Body b = cube(0.0f, 0.0f);
  // The first triple, 1, 3, 4, is the cube's triangle {0, 2, 3} counted from 1.
  const std::vector<std::int32_t> numbers = {1, 3, 4, 5, 6, 8, 1, 2, 6};  // three triangles, from 1
  const zarnu::FacetList facets{numbers, 3, 0};
  const std::vector<float> obs = {0, 20, 40, 0, 0, 0, 0, 0, 0};
  const Vec3<float> u{0.0f, 0.0f, 1.0f};
  const Vec3<double> f{0.5, 0.0, 0.8660254037844386};
  // The face counts facets from 0, the routine from 1, hence k + 1 below.
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    std::vector<float> face(15, 0.0f), direct(15, 0.0f);
    zarnu::add_facet_response(2.0f, 2.67f, u, f, b.vertices, facets, k, obs, face);
    const float mag = 2.0f, rho = 2.67f;
    const std::int32_t nv = 3, ifacet = static_cast<std::int32_t>(k + 1), offset = 0, nobs = 3;
    // Starts at a value other than 0, so the check below passes only if the routine has set it.
    std::int32_t status = 9;
    // The cast relies on Vec3<float> being three floats without padding, so that the vertices read
    // as one x, y, z sequence.
    CALCULATE_FACET_RESPONSE_V2(&mag, &rho, nullptr, &u.x, &u.y, &u.z, &f.x, &f.y, &f.z, &nv,
                                reinterpret_cast<const float*>(b.vertices.data()), &ifacet, numbers.data(), &offset,
                                &nobs, obs.data(), direct.data(), &status);
    EXPECT_EQ(status, 0);
    zarnu_test::expect_same_bits(face, direct);
  }
  std::vector<float> res(15);
  // A facet past the list, and a vertex number past the table, which the routine would read
  EXPECT_THROW(zarnu::add_facet_response(1.0f, 1.0f, u, f, b.vertices, facets, 3, obs, res), std::out_of_range);
  // The offset 1 is added to each vertex number: facet 1 goes from 5, 6, 8 to 6, 7, 9, and the
  // cube has only 8 vertices.
  EXPECT_THROW(zarnu::add_facet_response(1.0f, 1.0f, u, f, b.vertices, {numbers, 3, 1}, 1, obs, res),
               std::out_of_range);
  // A vertex number below 1 is the routine's own rejection
  zarnu_test::expect_error(
      [&] { zarnu::add_facet_response(1.0f, 1.0f, u, f, b.vertices, {numbers, 3, -1}, 0, obs, res); },
      "CALCULATE_FACET_RESPONSE_V2", ZARNU_CALCULATE_FACET_RESPONSE_V2_REJECTED);
}

}  // namespace
