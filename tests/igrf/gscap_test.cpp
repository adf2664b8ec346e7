// GSCAP: the cap correction against the flat slab.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"

namespace {

// The Bouguer slab: 2 pi G rho h. With the textbook 2 pi G = 0.04193 mGal per metre and
// g/cm^3 (G = 6.673e-11 m^3 kg^-1 s^-2), density 2.67 gives 111.95 mGal per km; the
// tolerances below are far wider than the 1e-4 this rounded constant carries.
constexpr double kSlabPerKm = 0.04193 * 2.67 * 1000.0;  // mGal per km

double cap(double r, double s, double h) {
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  return g;
}

TEST(Gscap, ZeroHeightGivesZero) {
  for (double s : {166.7, 20.0, 5000.0}) EXPECT_NEAR(cap(6371.0, s, 0.0), 0.0, 1e-9) << s;
}

TEST(Gscap, RadiiOutOfRangeSelectTheDefaults) {
  const double h = 0.8;
  const double base = cap(6371.0, 166.7, h);
  struct Row {
    double r, s;
  };
  // R <= 0.001 or >= 1e6 gives 6371; S <= 0.001 or >= a quarter circumference gives 166.7.
  const Row rows[] = {{0.0, 166.7},    {0.001, 166.7},  {-5.0, 166.7}, {1e6, 166.7}, {6371.0, 0.0},
                      {6371.0, 0.001}, {6371.0, -3.0}, {6371.0, 6.28318530717958 * 6371.0 / 4.0},
                      {6371.0, 1e7},   {0.0, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "R " << r.r << " S " << r.s);
    EXPECT_EQ(cap(r.r, r.s, h), base);
  }
  // In range, the values are used: a wider cap and another radius change the result.
  EXPECT_NE(cap(6371.0, 1000.0, h), base);
  EXPECT_NE(cap(6000.0, 166.7, h), base);
  EXPECT_NE(cap(6371.0, 6.28318530717958 * 6371.0 / 4.0 - 1.0, h), base);
}

TEST(Gscap, StaysCloseToTheSlabAndIsAboutOnePercentAboveItAtOneKilometre) {
  // The cap's own curvature adds a little to the slab for small heights (about 1.3 % for
  // the default 166.7 km cap, falling with height to about 1 % at 1 km).
  for (double h : {1e-4, 0.01, 0.1, 0.5}) {
    SCOPED_TRACE(h);
    const double ratio = cap(6371.0, 166.7, h) / (kSlabPerKm * h);
    EXPECT_GT(ratio, 1.0);
    EXPECT_LT(ratio, 1.015);
  }
  const double at_1km = cap(6371.0, 166.7, 1.0) / kSlabPerKm;
  EXPECT_GT(at_1km, 1.005);
  EXPECT_LT(at_1km, 1.015);
  // A small cap on a huge sphere is a flat disc: S = 1000 h gives the slab within 0.1 %.
  EXPECT_NEAR(cap(999999.0, 100.0, 0.1) / (kSlabPerKm * 0.1), 1.0, 1e-3);
}

}  // namespace
