// The face's display geometry against direct calls: SETGRT, the grid-line searches,
// INTERP_LINE and INTERP_LINE8, WINDOW_LINE in both modes, INWIN.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::MapWindow;
using zarnu::Projection;

// SETGRT overwrites the interval it is given, so the interval is compared for each row, while the
// first and last lines are compared just where the routine placed them. The row from 10 down to 0
// also covers a range given in descending order.
TEST(CppGrid, IntervalIsSetgrt) {
  struct Row {
    double v1, v2;
    float scale;
    double interval;
  };
  // Automatic, given, given in hundredths of a map unit, a range too short to place values
  for (const Row& r : {Row{0.0, 15.0, 1000.0f, 0.0}, Row{-1234.5, 98765.0, 50000.0f, 0.0},
                       Row{10.0, 0.0, 1.0f, 2.5}, Row{0.0, 5000.0, 10000.0f, -50.0}, Row{0.0, 1.0e-9, 1.0f, 0.0}}) {
    double dint = r.interval, first = -1.0, last = -1.0;
    bool placed = true;
    SETGRT(&dint, &r.v1, &r.v2, &r.scale, &first, &last);
    // The -1 set beforehand is a marker: if it is still there, SETGRT wrote no first line and the
    // face must answer NaN. A new row must not have its first line at -1, or it would be taken for
    // unplaced.
    if (first == -1.0) placed = false;
    const zarnu::GridInterval g = zarnu::grid_interval(r.v1, r.v2, r.scale, r.interval);
    EXPECT_SAME_BITS(g.interval, dint);
    if (placed) {
      EXPECT_SAME_BITS(g.first, first);
      EXPECT_SAME_BITS(g.last, last);
    } else {
      EXPECT_TRUE(std::isnan(g.first) && std::isnan(g.last));
    }
  }
}

TEST(CppGrid, CrossingsAreTheFourSearches) {
  const Projection utm = Projection::utm();
  const std::array<double, 20> pb = utm.block();
  // A window around zone 32's central meridian
  const MapWindow w{450000.0, 550000.0, 4950000.0, 5050000.0, 8.4, 9.6, 44.7, 45.6};
  const std::array<double, 8> wa = w.array();
  const float scale = 25000.0f;
  using Search = void(ZARNU_CALL*)(const double*, const float*, std::int32_t*, const double*, const double*, double*,
                                   double*);
  // Pairs a routine with the member function that wraps it. The fixed value is the coordinate held
  // constant and v1 to v2 the range searched: the easting row holds northing 5000000 and searches
  // 450000 to 550000.
  struct Row {
    Search fn;
    zarnu::Crossing (Projection::*face)(const MapWindow&, float, double, double, double, std::int32_t) const;
    double fixed, v1, v2;
  };
  for (const Row& r : {Row{CLCEST, &Projection::find_easting, 5000000.0, 450000.0, 550000.0},
                       Row{CLCNTH, &Projection::find_northing, 500000.0, 4950000.0, 5050000.0},
                       Row{CLCLAT, &Projection::find_latitude, 9.0, 44.7, 45.6},
                       Row{CLCLON, &Projection::find_longitude, 45.0, 8.4, 9.6}}) {
    // The ends of the range go in and the crossings come back in the same variables, so they are
    // copied from the row, which the face's call still needs unchanged.
    double a = r.v1, b = r.v2;
    std::int32_t zone = 32;
    r.fn(wa.data(), &scale, &zone, pb.data(), &r.fixed, &a, &b);
    const zarnu::Crossing c = (utm.*r.face)(w, scale, r.fixed, r.v1, r.v2, 32);
    EXPECT_SAME_BITS(c.first, a);
    EXPECT_SAME_BITS(c.second, b);
    EXPECT_EQ(c.zone, zone);
  }
}

// Compares the face with the direct routine for one number type. The direct call densifies in
// place, so its arrays need room for the result as well as the six input points: a longer line or
// a closer spacing must still fit in 4096.
template <typename T>
void expect_densify_matches(bool continuing) {
  SCOPED_TRACE(continuing);
  const std::vector<T> x = {0, 10, 25, 30, 42, 60}, y = {0, 5, 3, 12, 20, 18}, z = {1, 2, 3, 4, 5, 6};
  const T spacing = 150, scale = 1, offset = T(0.75);
  const zarnu::DenseLine<T> d =
      continuing ? zarnu::densify<T>(x, y, z, spacing, scale, offset) : zarnu::densify<T>(x, y, z, spacing, scale);
  std::vector<T> vx(4096), vy(4096), vz(4096), xo(4096), yo(4096), zo(4096);
  std::copy(x.begin(), x.end(), vx.begin());
  std::copy(y.begin(), y.end(), vy.begin());
  std::copy(z.begin(), z.end(), vz.begin());
  if (continuing) {
    // These two entries tell the direct routine to continue a line, with the offset the face takes
    // as its last argument. Left at zero, they match the face's call without an offset.
    xo[0] = offset;
    zo[0] = T(-99999);
  }
  std::int32_t n = static_cast<std::int32_t>(x.size());
  // The branch must be settled at compile time: with a plain if, both calls would have to compile
  // for each type, and a float pointer does not convert to a double one.
  if constexpr (std::is_same_v<T, float>) {
    INTERP_LINE(&n, vx.data(), vy.data(), vz.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  } else {
    INTERP_LINE8(&n, vx.data(), vy.data(), vz.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  }
  ASSERT_GE(n, 4);
  ASSERT_EQ(d.x.size(), static_cast<std::size_t>(n));
  // The count came back in n; cutting the buffers to it drops the unused tail before the arrays
  // are compared.
  vx.resize(d.x.size());
  vy.resize(d.x.size());
  vz.resize(d.x.size());
  zo.resize(d.x.size());
  zarnu_test::expect_same_bits(d.x, vx);
  zarnu_test::expect_same_bits(d.y, vy);
  zarnu_test::expect_same_bits(d.z, vz);
  zarnu_test::expect_same_bits(d.distance, zo);
}

TEST(CppDensify, FloatAndDoubleAreInterpLineAndInterpLine8) {
  expect_densify_matches<float>(false);
  expect_densify_matches<float>(true);
  expect_densify_matches<double>(false);
  expect_densify_matches<double>(true);
  // A line too short for 4 points gives none
  const std::vector<double> x = {0, 1}, y = {0, 0}, z = {0, 0};
  EXPECT_TRUE(zarnu::densify<double>(x, y, z, 100.0, 1.0).x.empty());
}

TEST(CppClip, MapAndGeographicModesAreWindowLine) {
  const Projection utm = Projection::utm();
  const std::array<double, 20> pb = utm.block();
  const MapWindow w{450000.0, 550000.0, 4950000.0, 5050000.0, 8.6, 9.4, 44.8, 45.5};
  const std::array<double, 8> wa = w.array();
  // In map mode the line is visible in two stretches. It enters at easting 450000 and leaves at
  // 550000, runs down outside the window, then comes back through the lower edge near easting
  // 544444 and ends inside.
  const std::vector<float> x0 = {400000, 500000, 520000, 600000, 600000, 500000, 480000},
                           y0 = {5000000, 5000000, 5020000, 5020000, 4900000, 4990000, 5010000};
  for (const std::int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // Clipping changes the coordinates in place, so the face and the routine each get their own
    // copy of the line, and the changed coordinates are compared as well as the pieces.
    std::vector<float> x = x0, y = y0, dx = x0, dy = y0;
    std::int32_t zone = 32, dzone = 32, nseg = 0;
    const std::int32_t n = static_cast<std::int32_t>(x0.size());
    std::vector<std::int32_t> first(x0.size()), last(x0.size());
    WINDOW_LINE(&n, dx.data(), dy.data(), &mode, wa.data(), &nseg, first.data(), last.data(), nullptr, nullptr,
                &dzone, pb.data());
    // Geographic limits can be tested against map coordinates only through a projection and a
    // zone, hence the member function for mode 2.
    const std::vector<zarnu::Piece> pieces = mode == 1 ? zarnu::clip_line(x, y, w) : utm.clip_line(x, y, w, zone);
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(nseg));
    ASSERT_GT(nseg, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      // The routine counts vertices from 1 and the face from 0.
      EXPECT_EQ(pieces[k].first + 1, static_cast<std::size_t>(first[k]));
      EXPECT_EQ(pieces[k].last + 1, static_cast<std::size_t>(last[k]));
    }
    zarnu_test::expect_same_bits(x, dx);
    zarnu_test::expect_same_bits(y, dy);
    EXPECT_EQ(zone, dzone);
  }
  std::vector<float> one = {1.0f}, two = {1.0f, 2.0f};
  EXPECT_THROW(zarnu::clip_line(one, two, w), std::invalid_argument);
  // A single point is a valid call that yields no piece, unlike arrays of different lengths, which
  // are an error.
  EXPECT_TRUE(zarnu::clip_line(one, one, w).empty());
}

TEST(CppClip, OutcodeIsInwin) {
  const std::array<float, 4> win = {0.0f, 10.0f, 0.0f, 5.0f};
  // The window is given as lowest and highest x, then lowest and highest y. The points lie inside,
  // left of it, beyond the right and upper edges at once, and below it.
  for (const auto& [x, y] : {std::pair{5.0f, 2.0f}, {-1.0f, 2.0f}, {11.0f, 6.0f}, {5.0f, -0.5f}}) {
    EXPECT_EQ(zarnu::outcode(x, y, win), INWIN(&x, &y, win.data()));
  }
}

}  // namespace
