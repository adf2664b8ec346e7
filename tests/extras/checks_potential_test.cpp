// The potential-field checks: the arguments' ranges in the words both faces print, the
// coordinates' first offender, the shape check as Python words it, and a station's
// verdict (NaN with its status, never a number).
#include "checks_potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zarnu::extras;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PotentialChecks, ArgumentsOutsideTheirRangesAreNamedWithTheRange) {
  const FieldNames field{"F", "I", "D"};
  const BodyNames body{"k", "rho", "Dr", "Ir", "Q"};
  struct Row {
    std::string problem;
    const char* words;  // "" for an argument that passes
  };
  const Row rows[] = {
      {inducing_field_problem(50000, 90, 0, field), ""},
      {inducing_field_problem(0, -90, -360, field), ""},
      {inducing_field_problem(1.5e6, 0, 0, field), "F: 1500000 is out of range; it must lie in [0, 1e+06]"},
      {inducing_field_problem(-1, 0, 0, field), "F: -1 is out of range"},
      {inducing_field_problem(1, 90.5, 0, field), "I: 90.5 is out of range; it must lie in [-90, 90]"},
      {inducing_field_problem(1, 0, kNaN, field), "D: 'nan' is not a finite number"},
      {body_properties_problem(100, -30, 360, -90, 1e4, body), ""},
      {body_properties_problem(-1.5, 0, 0, 0, 0, body), "k: -1.5 is out of range; it must lie in [-1, 100]"},
      {body_properties_problem(0, 30.5, 0, 0, 0, body), "rho: 30.5 is out of range"},
      {body_properties_problem(0, 0, -361, 0, 0, body), "Dr: -361 is out of range"},
      {body_properties_problem(0, 0, 0, 91, 0, body), "Ir: 91 is out of range"},
      {body_properties_problem(0, 0, 0, 0, kInf, body), "Q: 'inf' is not a finite number"},
      {sweeps_problem(100, "--sweeps"), ""},
      {sweeps_problem(101, "--sweeps"), "--sweeps: 101 is out of range; it must lie in 0 to 100"},
      {sweeps_problem(-1, "sweeps"), "sweeps: -1 is out of range"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.words);
    // An empty prefix matches any string, so passing rows need their own exact comparison. For the
    // others rfind with position 0 tests "starts with", which lets a row leave out the range.
    if (r.words[0] == '\0') {
      EXPECT_EQ(r.problem, "");
    } else {
      EXPECT_EQ(r.problem.rfind(r.words, 0), 0u) << r.problem;
    }
  }
}

TEST(PotentialChecks, CoordinatesNameTheirFirstOffender) {
  // Both ends of the range, 1e9 and -1e9, are still accepted.
  const std::vector<double> good = {0, 1e9, -1e9, 5, 6, 7};
  EXPECT_EQ(coordinates_problem(good.data(), 2, "stations"), "");
  // Values run point by point, three to a point, so index 4 is point 1, c2: points count from 0,
  // columns from 1. The NaN after it must not be reported, since the scan ends at the first
  // offender.
  const std::vector<double> far = {0, 0, 0, 1, 2e9, kNaN};
  EXPECT_EQ(coordinates_problem(far.data(), 2, "stations"),
            "stations (point 1, c2): 2e+09 is out of range; it must lie in [-1e+09, 1e+09]");
  const std::vector<float> nan = {0, 0, std::nanf("")};
  EXPECT_EQ(coordinates_problem(nan.data(), 1, "vertices"), "vertices (point 0, c3): 'nan' is not a finite number");
}

TEST(PotentialChecks, AStationWithAValueThatIsNotFiniteIsNaNThroughout) {
  // Two stations of five columns, column-major: the second has an infinite column 3.
  std::vector<float> res = {1, 2, 3, 4, 5, std::numeric_limits<float>::infinity(), 7, 8, 9, 10};
  EXPECT_EQ(station_verdict(&res[0], 2, 5), kAccepted);
  // Column c of station s is at res[2 * c + s], hence the pointer to the station's first value and
  // the stride of 2. Station 1 reads 2, 4, inf, 8, 10.
  EXPECT_EQ(station_verdict(&res[1], 2, 5), status_of(Check::not_finite));
  for (int c = 0; c < 5; ++c) {
    // Station 0 shares the array and must keep its values 1, 3, 5, 7, 9; a wrong stride in the
    // overwrite would show here.
    EXPECT_EQ(res[2 * c], static_cast<float>(2 * c + 1));
    EXPECT_TRUE(std::isnan(res[2 * c + 1]));
  }
  // With a stride of 1 the values are contiguous. The NaN comes first, so the finite zeros after
  // it must be overwritten too.
  double one[3] = {kNaN, 0, 0};
  EXPECT_EQ(station_verdict(one, 1, 3), status_of(Check::not_finite));
  EXPECT_TRUE(std::isnan(one[1]) && std::isnan(one[2]));
}

// The unit cube, twelve triangles wound outwards (vertex numbers from 1).
const std::vector<float> kCube = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
// Vertex numbers follow 1 + x + 2y + 4z, so 6 is (1, 0, 1). Each face takes two triangles; 1, 3, 4
// has its normal along -z, out of the bottom face.
const std::vector<std::int32_t> kCubeTris = {1, 3, 4, 1, 4, 2, 5, 6, 8, 5, 8, 7, 1, 2, 6, 1, 6, 5,
                                             3, 7, 8, 3, 8, 4, 1, 5, 7, 1, 7, 3, 2, 4, 8, 2, 8, 6};

TEST(PotentialChecks, TheShapeCheckCountsVerticesAndNamesTheHintAsTheFaceDoes) {
  // The check may rewrite the triangles in place, so each case works on its own copy and kCubeTris
  // stays as it is.
  std::vector<std::int32_t> tris = kCubeTris;
  const BodyShape closed = check_body_shape(kCube.data(), 8, tris.data(), 12, {0, "open=True"});
  EXPECT_EQ(closed.problem, "");
  EXPECT_DOUBLE_EQ(closed.volume, 1.0);
  EXPECT_FALSE(closed.turned);
  // Inwards: turned into the outward body, every triangle's last two vertices swapped.
  std::vector<std::int32_t> inward = kCubeTris;
  // Swapping the first and third vertex reverses the winding: 1, 3, 4 becomes 4, 3, 1.
  for (std::size_t f = 0; f < 12; ++f) std::swap(inward[3 * f], inward[3 * f + 2]);
  const BodyShape turned = check_body_shape(kCube.data(), 8, inward.data(), 12, {0, "open=True"});
  EXPECT_TRUE(turned.turned);
  EXPECT_DOUBLE_EQ(turned.volume, 1.0);
  // The same array again: the call before has already turned it outwards, so nothing is left to
  // turn. This line depends on running after that call.
  EXPECT_EQ(check_body_shape(kCube.data(), 8, inward.data(), 12, {0, "open=True"}).turned, false);
  // Open: the first edge of the first triangle, counted from 0 for Python, from 1 for OBJ.
  std::vector<std::int32_t> open(kCubeTris.begin() + 3, kCubeTris.end());
  // Without triangle 1, 3, 4 the first one left is 1, 4, 2, whose edge 1-4 has lost its partner.
  // With the hint's base 0 it is printed as 0-3.
  EXPECT_EQ(check_body_shape(kCube.data(), 8, open.data(), 11, {0, "open=True"}).problem,
            "the body is not closed: edge 0-3 (vertex numbers) belongs to one face only; give open=True if the "
            "facets are meant as they are");
  EXPECT_NE(check_body_shape(kCube.data(), 8, open.data(), 11, {1, "--open"}).problem.find("edge 1-4 ("),
            std::string::npos);
  std::vector<std::int32_t> missing = {1, 2, 9};
  // A lone triangle is open as well, but vertex 9 of 8 is what gets reported, ahead of any
  // unmatched edge.
  EXPECT_EQ(check_body_shape(kCube.data(), 8, missing.data(), 1, {1, "--open"}).problem, "a face names a missing vertex");
  EXPECT_EQ(check_body_shape(kCube.data(), 8, nullptr, 0, {1, "--open"}).problem, "a body needs triangles");
}

}  // namespace
