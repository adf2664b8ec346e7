// BICTL, AMMI and ACOSD2: the damping-search helpers, case by case.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "nlsq/nlsq.h"

namespace {

using namespace zarnu::nlsq;

// The three arrays are parallel: when the bracket shifts, each kept damping takes its norm and
// angle along. Falling norms drop point 1, so (2, 4) and (3, 3) move down a slot and only the
// third damping, 4.5, is new.
TEST(Bictl, MovesOrNarrowsTheBracketByTheTrendOfTheNorms) {
  struct Row {
    const char* what;
    std::vector<float> lam, fn, ang;
    // A new damping has no norm or angle yet, so its slot holds the placeholders 1.0e30 and 90.
    std::vector<float> lam_out, fn_out, ang_out;
    // k is the 1-based slot of the new damping; the status is 1 after a shift, 2 after re-centring
    // and 0 after narrowing.
    int32_t k, status;
  };
  // The ratio 18 is (20 - 2) / (2 - 1), and the new middle is (1 + 20) / 2 = 10.5. Narrowing
  // halves the outer gap: (2 + 3) / 2 = 2.5 on the right, (1 + 2) / 2 = 1.5 on the left.
  const Row rows[] = {
      {"falling norms shift to larger damping", {1, 2, 3}, {5, 4, 3}, {10, 10, 10},
       {2, 3, 4.5f}, {4, 3, 1.0e30f}, {10, 10, 90}, 3, 1},
      {"rising norms shift to smaller damping", {1, 2, 3}, {3, 4, 5}, {10, 10, 10},
       {0.5f, 1, 2}, {1.0e30f, 3, 4}, {90, 10, 10}, 1, 1},
      {"spacing ratio 18 re-centres the middle point", {1, 2, 20}, {5, 4, 3}, {10, 10, 10},
       {1, 10.5f, 20}, {5, 1.0e30f, 3}, {10, 90, 10}, 2, 2},
      {"minimum on the right narrows from the right", {1, 2, 3}, {5, 3, 4}, {10, 10, 10},
       {1, 2, 2.5f}, {5, 3, 1.0e30f}, {10, 10, 90}, 3, 0},
      {"minimum on the left narrows from the left", {1, 2, 3}, {5, 4, 7}, {10, 10, 10},
       {1.5f, 2, 3}, {1.0e30f, 4, 7}, {90, 10, 10}, 1, 0},
      // Norms say case 2, falling angles (case 4, spread 20 > 5) pull it to (2 + 4)/2 = 3.
      {"falling angles pull a left minimum to the right", {1, 2, 3}, {5, 4, 7}, {30, 20, 10},
       {1, 2, 2.5f}, {5, 4, 1.0e30f}, {30, 20, 90}, 3, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<float> lam = r.lam, fn = r.fn, ang = r.ang;
    // No row expects -9, so an output left unset fails the test.
    int32_t k = -9, status = -9;
    BICTL(lam.data(), fn.data(), ang.data(), k, status);
    EXPECT_EQ(lam, r.lam_out);
    EXPECT_EQ(fn, r.fn_out);
    EXPECT_EQ(ang, r.ang_out);
    EXPECT_EQ(k, r.k);
    EXPECT_EQ(status, r.status);
  }
}

TEST(Bictl, FinishesWithoutChangesWhenThereIsNothingToDo) {
  struct Row {
    const char* what;
    std::vector<float> lam, fn;
  };
  // The last row has the falling norms that shift the bracket in the test above; only the order of
  // its dampings differs in kind.
  const Row rows[] = {{"FN(2) = 0", {1, 2, 3}, {5, 0, 3}},
                      {"norms within 0.001", {1, 2, 3}, {4.0f, 4.001f, 4.0f}},
                      {"unordered damping", {1, 3, 2}, {5, 4, 3}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<float> lam = r.lam, fn = r.fn, ang = {1, 2, 3};
    // Here k must keep its 7, while the status must change from 5 to -1.
    int32_t k = 7, status = 5;
    BICTL(lam.data(), fn.data(), ang.data(), k, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(k, 7);
    EXPECT_EQ(lam, r.lam);
    EXPECT_EQ(fn, r.fn);
    EXPECT_EQ(ang, (std::vector<float>{1, 2, 3}));
  }
}

TEST(Acosd2, IsTheAngleInDegreesOrAFlagValue) {
  struct Row {
    float dot, len, deg;
  };
  // The angle is that of dot / len: 1 / 2 gives 60. A zero length gives 0, and a ratio beyond 1,
  // as in 2 / 1, gives the flag 1.0e37.
  const Row rows[] = {{1, 2, 60}, {-1, 2, 120}, {0, 1, 90}, {3, 3, 0}, {-3, 3, 180}, {0, 0, 0}, {2, 1, 1.0e37f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dot << ", " << r.len);
    const float a = ACOSD2(r.dot, r.len);
    if (r.deg == 1.0e37f) {
      EXPECT_EQ(a, 1.0e37f);
    } else {
      EXPECT_NEAR(a, r.deg, 2e-5f * 180);  // a few float ulps of the degree scale
    }
  }
}

TEST(Ammi, FindsExtremesKeepingTheEarlierIndexOnTies) {
  const float v[5] = {3, 1, 1, 5, 5};
  float vmin = -1, vmax = -1;
  int32_t imin = -1, imax = -1;
  // Mode 1 must ignore the extremes passed in, or the minimum would stay at -1. Indices count from
  // 1.
  AMMI(5, v, vmin, vmax, imin, imax, 1);
  EXPECT_EQ(vmin, 1.0f);
  EXPECT_EQ(imin, 2);
  EXPECT_EQ(vmax, 5.0f);
  EXPECT_EQ(imax, 4);

  // Continuing from extremes passed in: only strictly more extreme values replace them.
  vmin = 0.5f, imin = 9, vmax = 5.0f, imax = 8;
  // 0.5 is below every element and 5 only ties with the largest, so both indices stay.
  AMMI(5, v, vmin, vmax, imin, imax, 2);
  EXPECT_EQ(imin, 9);
  EXPECT_EQ(imax, 8);
}

}  // namespace
