// The four grid-line searches against a transverse Mercator window.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {


// A transverse Mercator block (ellipsoid 20, 6-degree zones from -177) and a window
// around 1..5 E, 40..44 N in zone 31.
class GridSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t ell = 20;
    const int32_t proj = 1, host = 0;
    const double cm = -177.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
    CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb);
    double e = 0, n = 0;
    project(1.0, 40.0, e, n);
    w[0] = e;
    project(5.0, 40.0, e, n);
    w[1] = e;
    w[2] = n;
    project(3.0, 44.0, e, n);
    w[3] = n;
    w[4] = 1.0, w[5] = 5.0, w[6] = 40.0, w[7] = 44.0;
  }
  void project(double lon, double lat, double& e, double& n) {
    int32_t z = zone, ierr = 0;
    LL2EN(&lon, &lat, &z, &e, &n, pb, &ierr);
    ASSERT_EQ(ierr, 0);
  }
  void unproject(double e, double n, double& lon, double& lat) {
    int32_t ierr = 0;
    EN2LL(&e, &n, &zone, &lon, &lat, pb, &ierr);
    ASSERT_EQ(ierr, 0);
  }
  double pb[20] = {};
  double w[8] = {};
  int32_t zone = 31;
  const float scale = 10000.0f;  // tolerance T = 1 line unit (metre)
};

using SearchFn = void(ZARNU_CALL*)(const double*, const float*, int32_t*, const double*, const double*, double*,
                                   double*);

TEST_F(GridSearch, EachSearchMeetsItsTargetsWithinTheTolerance) {
  const double t = scale * 0.01 / 100.0;
  struct Case {
    const char* name;
    SearchFn fn;
    double fixed, v1, v2;
  };
  const double mid_e = (w[0] + w[1]) / 2, mid_n = (w[2] + w[3]) / 2;
  const Case cases[] = {
      {"CLCEST", CLCEST, mid_n, mid_e, mid_e},
      {"CLCNTH", CLCNTH, mid_e, mid_n, mid_n},
      {"CLCLAT", CLCLAT, 2.0, 42.0, 42.0},
      {"CLCLON", CLCLON, 41.0, 3.0, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double v1 = c.v1, v2 = c.v2;
    int32_t z = zone;
    c.fn(w, &scale, &z, pb, &c.fixed, &v1, &v2);
    EXPECT_EQ(z, zone);
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (c.fn == CLCEST || c.fn == CLCNTH) {
      const bool east = c.fn == CLCEST;
      unproject(east ? v1 : c.fixed, east ? c.fixed : v1, a1, b1);
      unproject(east ? v2 : c.fixed, east ? c.fixed : v2, a2, b2);
      const double slope = east ? (w[1] - w[0]) / (w[5] - w[4]) : (w[3] - w[2]) / (w[7] - w[6]);
      EXPECT_NEAR(east ? a1 : b1, east ? w[4] : w[6], t / slope);
      EXPECT_NEAR(east ? a2 : b2, east ? w[5] : w[7], t / slope);
    } else {
      const bool lat = c.fn == CLCLAT;
      project(lat ? c.fixed : v1, lat ? v1 : c.fixed, a1, b1);
      project(lat ? c.fixed : v2, lat ? v2 : c.fixed, a2, b2);
      EXPECT_NEAR(lat ? b1 : a1, lat ? w[2] : w[0], t);
      EXPECT_NEAR(lat ? b2 : a2, lat ? w[3] : w[1], t);
    }
  }
}

TEST_F(GridSearch, AnEstimateThatAlreadyMeetsTheToleranceIsReturnedUnchanged) {
  // The latitude at which longitude 3 (the central meridian of zone 31) reaches the
  // bottom edge, found once; searching again from it changes nothing.
  const double fixed = 3.0;
  double v1 = 42.0, v2 = 42.0;
  CLCLAT(w, &scale, &zone, pb, &fixed, &v1, &v2);
  const double found1 = v1, found2 = v2;
  CLCLAT(w, &scale, &zone, pb, &fixed, &v1, &v2);
  EXPECT_EQ(v1, found1);
  EXPECT_EQ(v2, found2);
}

TEST_F(GridSearch, DegenerateWindowsLeaveTheEstimates) {
  // Each search with each of the two window ranges its slope is made of collapsed.
  struct Case {
    SearchFn fn;
    int pair;  // 0-based index of the lower limit that is made equal to the upper
  };
  const Case cases[] = {{CLCEST, 0}, {CLCEST, 4}, {CLCNTH, 2}, {CLCNTH, 6},
                        {CLCLAT, 2}, {CLCLAT, 6}, {CLCLON, 0}, {CLCLON, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pair " << c.pair);
    double wd[8];
    std::copy(std::begin(w), std::end(w), wd);
    wd[c.pair] = wd[c.pair + 1];
    double v1 = 12.5, v2 = -7.25;
    const double fixed = 3.0;
    c.fn(wd, &scale, &zone, pb, &fixed, &v1, &v2);
    EXPECT_EQ(v1, 12.5);
    EXPECT_EQ(v2, -7.25);
  }
}

TEST_F(GridSearch, ARejectedProjectionEndsTheSearchAtItsEstimate) {
  // Longitude 200 is outside what LL2EN accepts: the estimates stay as given instead of
  // being corrected by an earlier point's northing.
  const double fixed = 200.0;
  double v1 = 42.0, v2 = 43.0;
  CLCLAT(w, &scale, &zone, pb, &fixed, &v1, &v2);
  EXPECT_EQ(v1, 42.0);
  EXPECT_EQ(v2, 43.0);
  // The same for a map search with a zone that EN2LL rejects.
  int32_t bad_zone = 0;
  const double north = (w[2] + w[3]) / 2;
  double e1 = 400000.0, e2 = 600000.0;
  CLCEST(w, &scale, &bad_zone, pb, &north, &e1, &e2);
  EXPECT_EQ(e1, 400000.0);
  EXPECT_EQ(e2, 600000.0);
}

}  // namespace
