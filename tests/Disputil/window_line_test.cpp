// INWIN outcodes, MOVE_POINT, and WINDOW_LINE in map and geographic mode.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Disputil/display.h"
#include "zarnutil32.h"

namespace {

TEST(Inwin, OutcodesOfPointsAroundTheWindow) {
  const float win[4] = {0.0f, 10.0f, 0.0f, 5.0f};
  struct Row {
    float x, y;
    int32_t code;
  };
  const Row rows[] = {
      {5, 2, 0},   {0, 0, 0},   {10, 5, 0},  {0, 5, 0},  // inside, corners and edges included
      {-1, 2, 1},  {11, 2, 2},  {5, -1, 4},  {5, 6, 8},  // one side each
      {-1, 6, 9},  {11, 6, 10}, {-1, -1, 5}, {11, -1, 6},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(INWIN(&r.x, &r.y, win), r.code) << r.x << ", " << r.y;
  }
}

TEST(MovePoint, SlidesOntoTheEdgeKeepingItsSide) {
  const float win[4] = {0.0f, 10.0f, 0.0f, 10.0f};
  float xa = -5.0f, ya = 5.0f;
  const float xb = 5.0f, yb = 5.0f;
  zarnu::disputil::MOVE_POINT(&xa, &ya, &xb, &yb, win);
  EXPECT_NEAR(xa, 0.0f, 2e-5f);
  EXPECT_EQ(ya, 5.0f);
  // An inside point moved towards an outside one stays inside.
  float xi = 5.0f, yi = 5.0f;
  const float xo = 5.0f, yo = 20.0f;
  zarnu::disputil::MOVE_POINT(&xi, &yi, &xo, &yo, win);
  EXPECT_NEAR(yi, 10.0f, 2e-5f);
  EXPECT_LE(yi, 10.0f);
  // A point on top of the other end is left alone.
  float xs = 11.0f, ys = 5.0f;
  const float xt = 11.0f, yt = 5.0f;
  zarnu::disputil::MOVE_POINT(&xs, &ys, &xt, &yt, win);
  EXPECT_EQ(xs, 11.0f);
}

struct Piece {
  int32_t first, last;
  bool operator==(const Piece&) const = default;
};

struct Clip {
  std::vector<float> x, y;
  std::vector<Piece> pieces;
};

// Runs WINDOW_LINE; ISTART and IEND hold exactly N - 1 elements (plus a guard each).
Clip clip(std::vector<float> x, std::vector<float> y, int32_t mode, const double* w, int32_t zone = 31,
          const double* pb = nullptr) {
  const int32_t n = static_cast<int32_t>(x.size());
  const size_t entries = n > 1 ? static_cast<size_t>(n - 1) : 0;
  std::vector<int32_t> is(entries + 1, -1), ie(entries + 1, -1);
  int32_t nseg = -1;
  double no_block[20] = {};
  WINDOW_LINE(&n, x.data(), y.data(), &mode, w, &nseg, is.data(), ie.data(), nullptr, nullptr, &zone,
              pb ? pb : no_block);
  EXPECT_EQ(is[entries], -1) << "ISTART written past N - 1 elements";
  EXPECT_EQ(ie[entries], -1) << "IEND written past N - 1 elements";
  Clip c{x, y, {}};
  for (int32_t k = 0; k < nseg; ++k) c.pieces.push_back({is[k], ie[k]});
  return c;
}

constexpr double kMapWindow[8] = {0, 10, 0, 10, 0, 0, 0, 0};
constexpr float kOnEdge = 2e-5f;

TEST(WindowLineMap, PiecesOfTypicalLines) {
  struct Row {
    const char* what;
    std::vector<float> x, y;
    std::vector<Piece> pieces;
  };
  const Row rows[] = {
      {"wholly inside", {1, 5, 9}, {1, 5, 1}, {{1, 3}}},
      {"wholly outside", {-5, -1, -1}, {-5, -5, -1}, {}},
      {"single vertex", {5}, {5}, {}},
      {"through the window", {-5, 5, 15}, {5, 5, 5}, {{1, 3}}},
      {"both ends outside: the crossing segment is dropped", {-5, 15}, {5, 5}, {}},
      {"two outside vertices between exit and entry", {2, 5, 15, 15, 15, 5}, {5, 5, 5, 6, 7, 7}, {{1, 3}, {5, 6}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const Clip c = clip(r.x, r.y, 1, kMapWindow);
    EXPECT_EQ(c.pieces, r.pieces);
  }
}

TEST(WindowLineMap, CrossingVerticesMoveOntoTheEdge) {
  const Clip c = clip({-5, 5, 15}, {5, 5, 5}, 1, kMapWindow);
  EXPECT_NEAR(c.x[0], 0.0f, kOnEdge);
  EXPECT_EQ(c.x[1], 5.0f);
  EXPECT_NEAR(c.x[2], 10.0f, kOnEdge);
  for (float v : c.y) EXPECT_EQ(v, 5.0f);
  // A line wholly inside is untouched.
  const Clip in = clip({1, 5, 9}, {1, 5, 1}, 1, kMapWindow);
  EXPECT_EQ(in.x, (std::vector<float>{1, 5, 9}));
}

TEST(WindowLineMap, ShortExcursionsMergeThroughTheLinesOwnVertices) {
  // Out at vertex 3 and straight back in: one piece, vertex 3 keeps its input position.
  const Clip one = clip({2, 5, 15, 5, 2}, {5, 5, 5, 6, 6}, 1, kMapWindow);
  EXPECT_EQ(one.pieces, (std::vector<Piece>{{1, 5}}));
  EXPECT_EQ(one.x[2], 15.0f);
  EXPECT_EQ(one.y[2], 5.0f);
  // One further outside vertex in between: still one piece, and both outside vertices
  // keep their own coordinates.
  const Clip two = clip({2, 5, 15, 15, 5}, {5, 5, 5, 6, 6}, 1, kMapWindow);
  EXPECT_EQ(two.pieces, (std::vector<Piece>{{1, 5}}));
  EXPECT_EQ(two.x, (std::vector<float>{2, 5, 15, 15, 5}));
  EXPECT_EQ(two.y, (std::vector<float>{5, 5, 5, 6, 6}));
}

TEST(WindowLineMap, ALastVertexThatReentersEndsAPiece) {
  // The only inside vertex is the last: the piece runs from the entry crossing to it.
  const Clip only_last = clip({-5, -3, 5}, {5, 5, 5}, 1, kMapWindow);
  EXPECT_EQ(only_last.pieces, (std::vector<Piece>{{2, 3}}));
  EXPECT_NEAR(only_last.x[1], 0.0f, kOnEdge);
  EXPECT_EQ(only_last.x[0], -5.0f);
  // After an earlier piece and two outside vertices.
  const Clip again = clip({2, 15, 15, 15, 5}, {5, 5, 6, 8, 8}, 1, kMapWindow);
  EXPECT_EQ(again.pieces, (std::vector<Piece>{{1, 2}, {4, 5}}));
  EXPECT_NEAR(again.x[1], 10.0f, kOnEdge);
  EXPECT_NEAR(again.x[3], 10.0f, kOnEdge);
}

// Geographic windows on a transverse Mercator map (ellipsoid 20, zone 31 centred on 3 E).
class WindowLineGeo : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t ell = 20;
    const int32_t proj = 1, host = 0;
    const double cm = -177.0, zero = 0.0, fe = 500000.0, k0 = 0.9996, zw = 6.0;
    CRDPRM(&ell, &proj, &host, &cm, &zero, &zero, &zero, &fe, &zero, &k0, &zw, pb);
  }
  // Map coordinates of geographic vertices.
  void line(const std::vector<double>& lon, const std::vector<double>& lat, std::vector<float>& x,
            std::vector<float>& y) {
    x.clear();
    y.clear();
    for (size_t i = 0; i < lon.size(); ++i) {
      double e = 0, n = 0;
      int32_t z = 31, ierr = 0;
      LL2EN(&lon[i], &lat[i], &z, &e, &n, pb, &ierr);
      x.push_back(static_cast<float>(e));
      y.push_back(static_cast<float>(n));
    }
  }
  double lon_of(float x, float y) {
    const double e = x, n = y;
    double lon = 0, lat = 0;
    int32_t z = 31, ierr = 0;
    EN2LL(&e, &n, &z, &lon, &lat, pb, &ierr);
    return lon;
  }
  double pb[20] = {};
  const double w[8] = {0, 0, 0, 0, 2.0, 4.0, 44.0, 46.0};
  const double kDegrees = 1e-5;  // bisection and float rounding of the map vertex
};

TEST_F(WindowLineGeo, CrossingsAreFoundInGeographicCoordinates) {
  std::vector<float> x, y;
  line({1.0, 3.0, 5.0}, {45.0, 45.0, 45.0}, x, y);
  const Clip c = clip(x, y, 2, w, 31, pb);
  EXPECT_EQ(c.pieces, (std::vector<Piece>{{1, 3}}));
  EXPECT_NEAR(lon_of(c.x[0], c.y[0]), 2.0, kDegrees);
  EXPECT_EQ(c.x[1], x[1]) << "vertices that are not crossings keep their coordinates";
  EXPECT_NEAR(lon_of(c.x[2], c.y[2]), 4.0, kDegrees);
}

TEST_F(WindowLineGeo, LeavingAndReenteringSharesTheExitVertex) {
  std::vector<float> x, y;
  line({3.0, 5.0, 3.5}, {45.0, 45.0, 45.5}, x, y);
  const Clip c = clip(x, y, 2, w, 31, pb);
  EXPECT_EQ(c.pieces, (std::vector<Piece>{{1, 2}, {2, 3}}));
  EXPECT_NEAR(lon_of(c.x[1], c.y[1]), 4.0, kDegrees);
}

TEST_F(WindowLineGeo, AVertexWithoutAPositionSplitsTheLine) {
  std::vector<float> x, y;
  line({2.5, 2.8, 3.0, 3.2, 3.4}, {45.0, 45.1, 45.2, 45.3, 45.4}, x, y);
  const std::vector<float> x0 = x, y0 = y;
  x[2] = std::numeric_limits<float>::quiet_NaN();
  const Clip c = clip(x, y, 2, w, 31, pb);
  EXPECT_EQ(c.pieces, (std::vector<Piece>{{1, 2}, {4, 5}}));
  EXPECT_EQ(c.x[1], x0[1]);
  EXPECT_EQ(c.x[3], x0[3]);
  EXPECT_EQ(c.y[2], y0[2]);
}

}  // namespace
