// INTERP_LINE and INTERP_LINE8: even resampling of lines, closed lines, thinning, the
// point limit, continuation, lines too short or with no even step to divide (faults that
// fuzzing found), and the line conversions.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// Both twins behind one interface, so that every case runs in float and in double.
template <class T>
struct Twin;
template <>
struct Twin<float> {
  static void call(int32_t* n, float* x, float* y, float* z, const float* sp, const float* sc, float* xo, float* yo,
                   float* zo) {
    INTERP_LINE(n, x, y, z, sp, sc, xo, yo, zo);
  }
};
template <>
struct Twin<double> {
  static void call(int32_t* n, double* x, double* y, double* z, const double* sp, const double* sc, double* xo,
                   double* yo, double* zo) {
    INTERP_LINE8(n, x, y, z, sp, sc, xo, yo, zo);
  }
};

constexpr int kCapacity = 4200;
constexpr double kUnset = -4321.0;

template <class T>
struct Line {
  std::vector<T> x, y, z, xo, yo, zo;
  int32_t n = 0;
  Line(std::vector<T> vx, std::vector<T> vy, std::vector<T> vz = {})
      : x(std::move(vx)), y(std::move(vy)), z(std::move(vz)) {
    n = static_cast<int32_t>(x.size());
    if (z.empty()) z.assign(x.size(), T(0));
    for (auto* v : {&x, &y, &z}) v->resize(kCapacity, T(kUnset));
    for (auto* v : {&xo, &yo, &zo}) v->assign(kCapacity, T(kUnset));
  }
  void run(T spacing, T scale) {
    Twin<T>::call(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  }
  // Marks the call as continuing a line whose first output point lies `offset` along it.
  void continue_at(T offset) {
    xo[0] = offset;
    zo[0] = T(-99999);
  }
  // Runs the routine and expects N = 0 with the output arrays exactly as they were.
  void expect_no_output(T spacing, T scale) {
    const std::vector<T> xo0 = xo, yo0 = yo, zo0 = zo;
    run(spacing, scale);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(xo, xo0);
    EXPECT_EQ(yo, yo0);
    EXPECT_EQ(zo, zo0);
  }
};

template <class T>
class InterpLine : public ::testing::Test {};
using Reals = ::testing::Types<float, double>;
TYPED_TEST_SUITE(InterpLine, Reals);

TYPED_TEST(InterpLine, StraightLinesGiveEvenlySpacedPoints) {
  using T = TypeParam;
  struct Row {
    T spacing;
    int points;
  };
  // (0,0)-(1000,0) at SCALE 1000: L*100/SCALE/SPACING = 1000/SPACING, P = nint(..) + 1.
  for (const Row r : {Row{T(10), 11}, Row{T(40), 4}, Row{T(25), 5}}) {
    SCOPED_TRACE(testing::Message() << "spacing " << r.spacing);
    Line<T> line({0, 1000}, {0, 0}, {0, 50});
    line.run(r.spacing, T(1000));
    ASSERT_EQ(line.n, r.points);
    const double step = 1000.0 / (r.points - 1);
    for (int j = 0; j < r.points; ++j) {
      SCOPED_TRACE(j);
      EXPECT_NEAR(line.x[j], j * step, 1e-3);
      EXPECT_EQ(line.y[j], T(0));
      EXPECT_NEAR(line.z[j], j * step / 20.0, 1e-4);  // Z follows linearly
      EXPECT_EQ(line.xo[j], line.x[j]);
      EXPECT_EQ(line.yo[j], line.y[j]);
      EXPECT_NEAR(line.zo[j], j * step * 100.0 / 1000.0, 1e-4);  // hundredths of a map unit
    }
    EXPECT_EQ(line.x[r.points - 1], T(1000)) << "the last point is the last vertex";
  }
}

TYPED_TEST(InterpLine, TooShortForFourPointsWritesNothingButN) {
  using T = TypeParam;
  struct Row {
    const char* what;
    int32_t n;
    T spacing;
    T xo1, zo1;
  };
  const Row rows[] = {
      {"three points", 2, T(50), T(0), T(0)},
      {"no vertices", 0, T(10), T(0), T(0)},
      {"negative count", -3, T(10), T(0), T(0)},
      {"continuation offset before the line", 2, T(10), T(-0.001), T(-99999)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Line<T> line({0, 1000}, {0, 0});
    line.n = r.n;
    line.xo[0] = r.xo1;
    line.zo[0] = r.zo1;
    line.run(r.spacing, T(1000));
    EXPECT_EQ(line.n, 0);
    EXPECT_EQ(line.xo[0], r.xo1);
    EXPECT_EQ(line.yo[0], T(kUnset));
    EXPECT_EQ(line.zo[0], r.zo1);
    EXPECT_EQ(line.x[0], T(0));
    EXPECT_EQ(line.x[1], T(1000));
  }
}

// A line with an infinite vertex has no length to divide into even steps: it outputs
// nothing, like any line too short for four points. It used to output one or two points.
TYPED_TEST(InterpLine, ALineWithAnInfiniteVertexOutputsNothing) {
  using T = TypeParam;
  const T inf = std::numeric_limits<T>::infinity();
  for (bool continuation : {false, true}) {
    SCOPED_TRACE(continuation);
    Line<T> line({0, -inf}, {0, -inf}, {-inf, -inf});
    if (continuation) line.continue_at(T(8351.29));
    line.expect_no_output(T(8352.94), T(83529.4));
  }
}

// A spacing or scale of zero leaves the point count a division by zero, and a negative
// one in a continuation whose offset passes the end of the piece turns the count positive
// over a negative length: nothing is output. These used to give one point, or 4095 points
// at a spacing no caller asked for.
TYPED_TEST(InterpLine, NoEvenForwardStepOutputsNothing) {
  using T = TypeParam;
  struct Row {
    double spacing, scale;
    bool continuation;
  };
  const Row rows[] = {{0.0, 1.0, false}, {10.0, 0.0, false}, {-0.0, 0.0, true},
                      {0.0, -0.0, true},  {10.0, -1.0, true}, {-10.0, 1000.0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.spacing << " " << r.scale << " " << r.continuation);
    Line<T> line({0, 100, 200}, {0, 0, 0});
    if (r.continuation) line.continue_at(T(5000));
    line.expect_no_output(T(r.spacing), T(r.scale));
  }
}

TYPED_TEST(InterpLine, ContinuationStartsAtTheCarriedOffset) {
  using T = TypeParam;
  Line<T> line({0, 1000}, {0, 0});
  line.continue_at(T(30));
  line.run(T(10), T(1000));
  // L = 1000 - 30, P = nint(9.7) + 1 = 11, h = 97: points at 30, 127, ..., 1000.
  ASSERT_EQ(line.n, 11);
  for (int j = 0; j < 11; ++j) {
    EXPECT_NEAR(line.x[j], 30.0 + 97.0 * j, 2e-3) << j;
    EXPECT_NEAR(line.zo[j], 9.7 * j, 1e-4) << j;
  }
  // A zero offset is no continuation: the first point is the first vertex.
  Line<T> fresh({0, 1000}, {0, 0});
  fresh.continue_at(T(0));
  fresh.run(T(10), T(1000));
  EXPECT_EQ(fresh.n, 11);
  EXPECT_EQ(fresh.x[0], T(0));
}

TYPED_TEST(InterpLine, CloseVerticesAreThinnedButTheLastStays) {
  using T = TypeParam;
  // SCALE 1000: vertices within 1 unit of the last kept one are dropped. A kept bend at
  // (0.5, 0.5) would lift the curve off the axis.
  Line<T> line({0, T(0.5), 1000, T(1000.5)}, {0, T(0.5), 0, 0});
  line.run(T(10), T(1000));
  ASSERT_EQ(line.n, 11);  // nint(1000.5 / 100) + 1
  for (int j = 0; j < 11; ++j) EXPECT_NEAR(line.y[j], 0.0, 1e-6) << j;
  EXPECT_EQ(line.x[10], T(1000.5)) << "the last input vertex is forced back in";
}

TYPED_TEST(InterpLine, LongLinesAreCutTo4095Points) {
  using T = TypeParam;
  Line<T> line({0, 100000}, {0, 0});
  line.run(T(1), T(1000));  // 10000 spacings wanted
  ASSERT_EQ(line.n, 4095);
  const double h = 100000.0 / 4094.0;
  EXPECT_NEAR(line.x[1], h, 1e-2);
  EXPECT_NEAR(line.zo[1], h * 100.0 / 1000.0, 1e-4);
  EXPECT_EQ(line.x[4094], T(100000));
  EXPECT_EQ(line.xo[4095], T(kUnset)) << "nothing past the limit";
}

TYPED_TEST(InterpLine, NeverWritesMoreThanTheCountedPoints) {
  using T = TypeParam;
  // At a tiny scale the vertices 1e-5 apart are all kept, but each segment counts at
  // least 1e-4 along the curve, ten times its length: P = nint(1.5e-4 * 100 / 1e-5) + 1
  // = 1501 points at h = 1e-7 run out in the middle of the second segment.
  std::vector<T> vx, vy;
  for (int i = 0; i <= 15; ++i) {
    vx.push_back(T(i) * T(1e-5));
    vy.push_back(T(0));
  }
  Line<T> line(vx, vy);
  line.run(T(1), T(1e-5));
  EXPECT_EQ(line.n, 1501);
  EXPECT_EQ(line.xo[1501], T(kUnset)) << "a point past P was written";
  EXPECT_EQ(line.x[1501], T(kUnset));
}

TYPED_TEST(InterpLine, CurvesPassThroughTheVertices) {
  using T = TypeParam;
  // L = 1000, h = 100: output point 6 lies at the corner vertex (500, 0).
  Line<T> line({0, 500, 500}, {0, 0, 500}, {0, 10, 20});
  line.run(T(10), T(1000));
  ASSERT_EQ(line.n, 11);
  EXPECT_NEAR(line.x[5], 500.0, 1e-3);
  EXPECT_NEAR(line.y[5], 0.0, 1e-3);
  EXPECT_NEAR(line.z[5], 10.0, 1e-4);
  EXPECT_EQ(line.x[10], T(500));
  EXPECT_EQ(line.y[10], T(500));
  // Mirroring in the line x + y = 500 swaps the legs: the point 100 before the corner
  // and the point 100 after it are mirror images.
  EXPECT_NE(line.y[4], T(0)) << "the curve leaves the straight leg near the corner";
  EXPECT_NEAR(line.x[6], 500.0 - line.y[4], 1e-3);
  EXPECT_NEAR(line.y[6], 500.0 - line.x[4], 1e-3);
}

TYPED_TEST(InterpLine, ClosedLinesEndOnTheFirstVertexSmoothly) {
  using T = TypeParam;
  // The last vertex lies within one spacing on the ground (100) of the first.
  Line<T> line({0, 1000, 1000, 0, 0}, {0, 0, 1000, 1000, 50});
  line.run(T(10), T(1000));
  ASSERT_GE(line.n, 4);
  const int last = line.n - 1;
  EXPECT_EQ(line.x[last], T(0));
  EXPECT_EQ(line.y[last], T(0));
  // The joint is treated like any other vertex: the same square started one corner
  // later gives the same points, ten spacings (h = 4000 / 40) further on.
  Line<T> a({0, 1000, 1000, 0, 0}, {0, 0, 1000, 1000, 0});
  Line<T> b({1000, 1000, 0, 0, 1000}, {0, 1000, 1000, 0, 0});
  a.run(T(10), T(1000));
  b.run(T(10), T(1000));
  ASSERT_EQ(a.n, 41);
  ASSERT_EQ(b.n, 41);
  for (int j = 0; j <= 40; ++j) {
    SCOPED_TRACE(j);
    const int ja = (j + 10) % 40;
    EXPECT_NEAR(b.x[j], a.x[ja], 1e-2);
    EXPECT_NEAR(b.y[j], a.y[ja], 1e-2);
  }
}

TEST(InterpLineTwins, FloatAndDoubleAgreeToSinglePrecision) {
  const std::vector<double> vx = {0, 130, 410, 520, 800}, vy = {0, 220, 180, 420, 300}, vz = {1, 2, 4, 3, 5};
  Line<double> d(vx, vy, vz);
  Line<float> f(std::vector<float>(vx.begin(), vx.end()), std::vector<float>(vy.begin(), vy.end()),
                std::vector<float>(vz.begin(), vz.end()));
  d.run(2.0, 1000.0);
  f.run(2.0f, 1000.0f);
  ASSERT_EQ(f.n, d.n);
  ASSERT_GT(d.n, 40);
  for (int j = 0; j < d.n; ++j) {
    EXPECT_NEAR(f.x[j], d.x[j], 0.05) << j;
    EXPECT_NEAR(f.y[j], d.y[j], 0.05) << j;
    EXPECT_NEAR(f.z[j], d.z[j], 1e-4) << j;
  }
}

// A transverse Mercator block: ellipsoid 20, zone 1 centred on -177, 6-degree zones.
void tm_block(double* pb) {
  int32_t ell = 20;
  const int32_t proj = 1, host = 0;
  const double cm = -177.0, zero = 0.0, fe = 500000.0, k0 = 0.9996, zw = 6.0;
  CRDPRM(&ell, &proj, &host, &cm, &zero, &zero, &zero, &fe, &zero, &k0, &zw, pb);
}

TEST(LineConversion, TheFirstVertexChoosesTheZoneForTheWholeLine) {
  double pb[20];
  tm_block(pb);
  // From 5 E (zone 31) across the boundary at 6 E to 7 E (zone 32).
  std::vector<float> x = {5.0f, 6.5f, 7.0f}, y = {45.0f, 45.0f, 45.0f};
  int32_t zone = 0;
  const int32_t n = 3;
  LL2EN_LINE(&n, x.data(), y.data(), &zone, pb);
  EXPECT_EQ(zone, 31);
  for (int i = 0; i < 3; ++i) {
    double lon = (i == 0 ? 5.0 : i == 1 ? 6.5 : 7.0), lat = 45.0, e = 0, nn = 0;
    int32_t z = 31, ierr = 0;
    LL2EN(&lon, &lat, &z, &e, &nn, pb, &ierr);
    EXPECT_EQ(x[i], static_cast<float>(e)) << i;
    EXPECT_EQ(y[i], static_cast<float>(nn)) << i;
  }
  EN2LL_LINE(&n, x.data(), y.data(), &zone, pb);
  EXPECT_NEAR(x[1], 6.5, 1e-5);
  EXPECT_NEAR(y[2], 45.0, 1e-5);
}

TEST(LineConversion, RejectedVerticesKeepTheirInputValues) {
  double pb[20];
  tm_block(pb);
  // Latitude 89.5 is outside what LL2EN accepts; its neighbours convert as usual.
  std::vector<float> x = {3.0f, 3.0f, 3.0f}, y = {45.0f, 89.5f, 46.0f};
  int32_t zone = 31;
  const int32_t n = 3;
  LL2EN_LINE(&n, x.data(), y.data(), &zone, pb);
  EXPECT_EQ(x[1], 3.0f);
  EXPECT_EQ(y[1], 89.5f);
  EXPECT_NEAR(x[0], 500000.0, 1e-3);
  EXPECT_GT(y[2], y[0]);
  // EN2LL rejects zone 0 for every vertex: the line stays as it was.
  std::vector<float> e = {500000.0f, 510000.0f}, nn = {5000000.0f, 5000000.0f};
  const int32_t two = 2, zero_zone = 0;
  EN2LL_LINE(&two, e.data(), nn.data(), &zero_zone, pb);
  EXPECT_EQ(e[0], 500000.0f);
  EXPECT_EQ(nn[1], 5000000.0f);
}

}  // namespace
