// extras/checks_splines: the verdicts both faces give on a spline's points, its tension,
// the spline built and each point.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks_splines.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::int32_t kPass = static_cast<std::int32_t>(zarnu::extras::Check::pass);
const std::int32_t kNotFinite = static_cast<std::int32_t>(zarnu::extras::Check::not_finite);

TEST(ChecksSplines, PointsTable) {
  struct Row {
    std::vector<double> x, y;
    const char* problem;  // "" passes
  };
  const Row rows[] = {
      {{0, 1}, {1, 2}, ""},
      {{-1e308, 0, 1e308}, {1e308, -1e308, 0}, ""},  // extreme but finite: the routine copes
      {{0}, {1}, "at least 2 points"},
      {{0, 1, 1}, {1, 2, 3}, "strictly increasing"},
      {{0, 2, 1}, {1, 2, 3}, "strictly increasing"},
      {{0, kNaN}, {1, 2}, "not finite"},
      {{0, 1}, {kInf, 2}, "not finite"},
  };
  for (const Row& r : rows) {
    const std::string p = zarnu::extras::spline_points_problem(r.x.data(), r.y.data(), r.x.size());
    if (r.problem[0] == '\0') {
      EXPECT_EQ(p, "");
    } else {
      EXPECT_NE(p.find(r.problem), std::string::npos) << p;
    }
  }
  EXPECT_EQ(zarnu::extras::tension_problem(-5.0), "");
  EXPECT_NE(zarnu::extras::tension_problem(kNaN), "");
  EXPECT_NE(zarnu::extras::tension_problem(kInf), "");
}

// The built splines: what the routines give for data whose derivatives do or do not fit
// in doubles, and for tensions too large for the points.
TEST(ChecksSplines, BuiltSplinesAndPoints) {
  const int32_t n = 3, code = 0;
  const double tau[] = {0.0, 1e-3, 2e-3};
  double c[12] = {1e307, 0, 0, 0, -1e307, 0, 0, 0, 1e307, 0, 0, 0};
  CUBSPL(&n, tau, c, &code, &code);
  EXPECT_NE(zarnu::extras::cubic_spline_problem(n, c).find("range of doubles"), std::string::npos);
  const double x[] = {0.0, 1.0, 2.0};
  double ok[12] = {1e307, 0, 0, 0, -1e307, 0, 0, 0, 1e307, 0, 0, 0};
  CUBSPL(&n, x, ok, &code, &code);
  EXPECT_EQ(zarnu::extras::cubic_spline_problem(n, ok), "");

  for (double sigma : {1e305, 1.0}) {
    double t[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    const double s = 0.0;
    const int32_t est = 3;
    int32_t ierr = -1;
    TCUBSPL(&n, tau, t, &s, &s, &est, &sigma, &ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(zarnu::extras::tension_spline_problem(n, t, sigma).empty(), sigma == 1.0) << sigma;
  }

  EXPECT_EQ(zarnu::extras::spline_value_status(-3.5), kPass);
  for (double v : {kNaN, kInf, -kInf}) EXPECT_EQ(zarnu::extras::spline_value_status(v), kNotFinite);
  EXPECT_EQ(zarnu::extras::interval_point_status(kNaN), kNotFinite);
  for (double v : {0.0, kInf, -kInf}) EXPECT_EQ(zarnu::extras::interval_point_status(v), kPass);
}

}  // namespace
