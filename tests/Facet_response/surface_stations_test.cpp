// CALCULATE_FACET_RESPONSE, CALCULATE_FACET_RESPONSE_V2 and TESKMAGNET at stations on
// and near the surfaces of a prism, a cube and a lumpy non-convex body of 2 900
// triangles, against the polyhedron sums of polyhedron.h (their own arithmetic, not
// the routines').
//
// Gravity is continuous across a body's surface. The field of a magnetised body jumps
// across a face, where the routines give the value just outside, and has no finite
// value on an edge or at a vertex where the faces' pole densities differ (it grows as
// the logarithm of the distance); there the routines and the reference alike leave out
// the line integral of every edge through the station, and the finite values that
// remain must agree, so that the three routines give one value. Each kind of station
// is a group;
// tolerances are relative to the group's largest value per column kind (gravity,
// magnetic): 1e-9 for the first routine (double precision), 1e-4 for the routines with
// single-precision inputs and results.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Facet_response/polyhedron.h"
#include "Facet_response/runners.h"
#include "Facet_response/surface_cases.h"
#include "zarnutil32.h"

namespace {

using zarnu_test::BodyColumns;
using zarnu_test::First;
using zarnu_test::Kind;
using zarnu_test::Polygon;
using zarnu_test::Second;
using zarnu_test::SurfaceBody;
using zarnu_test::SurfaceStation;
using zarnu_test::swap_frame;
using zarnu_test::to_caller;
using zarnu_test::Vec3;

constexpr double kFirstTol = 1e-9;
constexpr double kSingleTol = 1e-4;
constexpr double kFourPi = 12.566370614359172;
constexpr double kGravity = 0.006670000031590462;  // 0.00667f
// Heights relative to the size of the coordinates: up to kDoublePlane a station is in a
// facet's plane (rounding of doubles); up to kFloatPlane behind it, it is taken on the
// outside by the routines with single-precision inputs (rounding of floats).
constexpr double kDoublePlane = 1e-12;
constexpr double kFloatPlane = 1.0 / 2097152.0;

constexpr float kM[3] = {0.3125f, -0.5f, 0.8125f};
const Vec3 kMd = {kM[0], kM[1], kM[2]};
const Vec3 kF = {0.4, 0.2, 0.8944271909999159};
// Station 1, the first routine's origin: an ordinary point off every body.
const Vec3 kStation1 = {31.25, -417.5, -12.75};

Vec3 rounded(const Vec3& v) { return {zarnu_test::to_float(v[0]), zarnu_test::to_float(v[1]), zarnu_test::to_float(v[2])}; }

// Results of one routine at the stations (internal frame), as the first routine's five
// columns: 1 H . F, 2 gravity in units of G rho, 3..5 H.
using Columns = std::vector<std::array<double, 5>>;

// The stations in caller coordinates.
std::vector<Vec3> caller_of(const std::vector<Vec3>& st) {
  std::vector<Vec3> out;
  for (const auto& s : st) out.push_back(swap_frame(s));
  return out;
}

// A facet routine's n x 5 column-major result as rows.
template <typename T>
Columns rows_of(const std::vector<T>& res, std::size_t n) {
  Columns out(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 5; ++c) out[i][c] = res[c * n + i];
  }
  return out;
}

Columns run_first(const SurfaceBody& b, const std::vector<Vec3>& st) {
  const std::vector<Vec3> caller = caller_of(st);
  std::vector<double> res;
  for (const auto& face : b.faces) {
    Polygon rel;
    for (const auto& v : face) rel.push_back(zarnu_test::sub(v, st[0]));
    First a;
    for (int c = 0; c < 3; ++c) {
      a.m[c] = kM[c];
      a.f[c] = kF[c];
    }
    a.run(rel, caller, res);
  }
  return rows_of(res, st.size());
}

Columns run_second(const SurfaceBody& b, const std::vector<Vec3>& st) {
  const std::vector<Vec3> caller = caller_of(st);
  std::vector<float> res;
  for (const auto& face : b.faces) {
    Second s;
    s.rho = 1.0f;
    for (int c = 0; c < 3; ++c) {
      s.u[c] = kM[c];
      s.f[c] = kF[c];
    }
    EXPECT_EQ(s.run(to_caller(face), caller, res), 0);
  }
  Columns out = rows_of(res, st.size());
  for (auto& row : out) row[1] /= kGravity;
  return out;
}

// TESKMAGNET on the body's triangles with magnetisation k F Fhat = M (k = 1, Q = 0,
// F = 1 along kF), rho = 1; its columns 2..6 brought to the first routine's.
Columns run_teskmagnet(const SurfaceBody& b, const std::vector<Vec3>& st) {
  const auto tris = zarnu_test::triangulated(b.faces);
  std::vector<float> verts;
  std::vector<int32_t> faces;
  for (const auto& t : tris) {
    for (const auto& v : t) {
      const Vec3 c = swap_frame(v);
      for (double x : c) verts.push_back(static_cast<float>(x));
      faces.push_back(static_cast<int32_t>(verts.size() / 3));
    }
  }
  const int32_t nb = 1, nv = static_cast<int32_t>(verts.size() / 3), nf = static_cast<int32_t>(tris.size());
  const int32_t sweeps = 0, nobs = static_cast<int32_t>(st.size());
  // Fhat = (cos I cos D, cos I sin D, sin I) = kF.
  const float f = 1.0f, inc = static_cast<float>(std::asin(kF[2]) * 57.29577951308232);
  const float dec = static_cast<float>(std::atan2(kF[1], kF[0]) * 57.29577951308232);
  const float props[5] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<float> sx, sy, sz, res(6 * st.size());
  for (const auto& s : st) {
    const Vec3 c = swap_frame(s);
    sx.push_back(static_cast<float>(c[0]));
    sy.push_back(static_cast<float>(c[1]));
    sz.push_back(static_cast<float>(c[2]));
  }
  int32_t status = 0;
  TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &nv, verts.data(), &nf, faces.data(), &nobs, sx.data(), sy.data(),
             sz.data(), res.data(), &status);
  EXPECT_EQ(status, 0);
  Columns out(st.size());
  for (std::size_t i = 0; i < st.size(); ++i) {
    out[i][0] = kFourPi * res[1 * st.size() + i];
    out[i][1] = res[5 * st.size() + i] / kGravity;
    for (int c = 2; c < 5; ++c) out[i][c] = kFourPi * res[c * st.size() + i];
  }
  return out;
}

// The magnetisation that TESKMAGNET applies: k F Fhat with its float inclination and
// declination.
Vec3 teskmagnet_m() {
  const double inc = static_cast<float>(std::asin(kF[2]) * 57.29577951308232) * 0.017453292519943295;
  const double dec = static_cast<float>(std::atan2(kF[1], kF[0]) * 57.29577951308232) * 0.017453292519943295;
  return {std::cos(inc) * std::cos(dec), std::cos(inc) * std::sin(dec), std::sin(inc)};
}

struct Routine {
  const char* name;
  Columns (*run)(const SurfaceBody&, const std::vector<Vec3>&);
  bool single;  // single-precision inputs: the stations it sees are floats
  double tol;
};

class SurfaceStations : public testing::TestWithParam<Routine> {};

TEST_P(SurfaceStations, GiveThePolyhedralValuesOnAndNearTheSurface) {
  const Routine& r = GetParam();
  for (const SurfaceBody& b : zarnu_test::surface_bodies()) {
    SCOPED_TRACE(b.name);
    const auto stations = zarnu_test::surface_stations(b, b.faces.size() > 100 ? 211 : 1);
    std::vector<Vec3> at = {kStation1};
    for (const auto& s : stations) at.push_back(r.single ? rounded(s.at) : s.at);
    const Columns got = r.run(b, at);
    const bool tesk = r.run == run_teskmagnet;
    const Vec3 m = tesk ? teskmagnet_m() : kMd;
    const Vec3 f = tesk ? m : kF;

    // The reference per station, and each group's largest gravity and magnetic value.
    std::vector<BodyColumns> want;
    double largest[5][2] = {};
    for (std::size_t i = 0; i < stations.size(); ++i) {
      want.push_back(zarnu_test::body_columns(b.faces, at[i + 1], m, f, kDoublePlane, r.single ? kFloatPlane : 0.0));
      double* l = largest[static_cast<int>(stations[i].kind)];
      for (int c = 0; c < 5; ++c) l[c == 1 ? 0 : 1] = std::fmax(l[c == 1 ? 0 : 1], std::fabs(want.back().col[c]));
    }
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const Kind kind = stations[i].kind;
      const double* l = largest[static_cast<int>(kind)];
      for (int c = 0; c < 5; ++c) {
        const double g = got[i + 1][c];
        ASSERT_TRUE(std::isfinite(g)) << zarnu_test::kind_name(kind) << " station " << i << ", column " << c + 1;
        EXPECT_NEAR(g, want[i].col[c], r.tol * l[c == 1 ? 0 : 1])
            << zarnu_test::kind_name(kind) << " station " << i << " (" << at[i + 1][0] << ", " << at[i + 1][1] << ", "
            << at[i + 1][2] << "), column " << c + 1;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routines, SurfaceStations,
    testing::Values(Routine{"first", run_first, false, kFirstTol}, Routine{"second", run_second, true, kSingleTol},
                    Routine{"teskmagnet", run_teskmagnet, true, kSingleTol}),
    [](const testing::TestParamInfo<Routine>& i) { return std::string(i.param.name); });

TEST(SurfaceStations, TeskmagnetAwayFromTheSurfaceIsWithinFloatRounding) {
  // Ordinary stations on a grid over and beside each body, and inside it: every column
  // within 2e-6 of the largest value of its kind.
  for (const SurfaceBody& b : zarnu_test::surface_bodies()) {
    SCOPED_TRACE(b.name);
    std::vector<Vec3> at = {kStation1};
    for (int i = -3; i <= 3; ++i) {
      for (int j = -3; j <= 3; ++j) at.push_back(rounded({83.0 * i + 0.37, 71.0 * j - 0.21, -25.0 + 9.0 * (i + j)}));
    }
    at.push_back(rounded({3.3, 5.1, 70.7}));
    const Columns got = run_teskmagnet(b, at);
    const Vec3 m = teskmagnet_m();
    std::vector<BodyColumns> want;
    double largest[2] = {};
    for (const auto& o : at) {
      want.push_back(zarnu_test::body_columns(b.faces, o, m, m));
      for (int c = 0; c < 5; ++c) largest[c == 1 ? 0 : 1] = std::fmax(largest[c == 1 ? 0 : 1], std::fabs(want.back().col[c]));
    }
    for (std::size_t i = 0; i < at.size(); ++i) {
      for (int c = 0; c < 5; ++c) {
        EXPECT_NEAR(got[i][c], want[i].col[c], 2e-6 * largest[c == 1 ? 0 : 1]) << "station " << i + 1 << ", column " << c + 1;
      }
    }
  }
}

TEST(SurfaceStations, ReferenceClosesEachBody) {
  // Outward faces: the solid angles sum to -4 pi inside and 0 outside, on the surface
  // too when each face is taken from outside.
  for (const SurfaceBody& b : zarnu_test::surface_bodies()) {
    SCOPED_TRACE(b.name);
    const auto omega = [&](const Vec3& o, double plane) {
      double sum = 0.0;
      for (const auto& f : b.faces) {
        const auto t = plane < 0 ? zarnu_test::facet_term(f, o) : zarnu_test::facet_limit(f, o, plane);
        sum += zarnu_test::dot(t.t, t.n);
      }
      return sum;
    };
    const Polygon& f0 = b.faces[b.faces.size() / 2];
    Vec3 c = {0, 0, 0};
    for (const auto& v : f0) {
      for (int i = 0; i < 3; ++i) c[i] += v[i] / static_cast<double>(f0.size());
    }
    const Vec3 n = zarnu_test::cross(zarnu_test::sub(f0[1], f0[0]), zarnu_test::sub(f0[2], f0[0]));
    const double nl = zarnu_test::norm(n);
    const Vec3 inside = {c[0] - 0.5 * n[0] / nl, c[1] - 0.5 * n[1] / nl, c[2] - 0.5 * n[2] / nl};
    EXPECT_NEAR(omega(inside, -1.0), -4.0 * 3.141592653589793, 1e-9);
    EXPECT_NEAR(omega(kStation1, -1.0), 0.0, 1e-9);
    // On the face, its own limit from outside (2 pi) and the rest of the body (-2 pi)
    // give the body's value just outside.
    EXPECT_NEAR(omega(c, kDoublePlane), 0.0, 1e-8);
  }
}

}  // namespace
