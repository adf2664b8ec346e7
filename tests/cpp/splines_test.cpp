// The face's splines against direct calls of CUBSPL/CUBVAL and TCUBSPL/TCUBVAL.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::EndCondition;

const std::vector<double> kX = {0.0, 1.0, 2.5, 4.0, 4.5, 7.0};
const std::vector<double> kY = {0.0, 1.0, -0.5, 2.0, 2.2, 0.3};
// The points take in both ends, an inner break, places before 0 and after 7, and a NaN, so
// extrapolation and NaN handling are held to the routine's as well.
const std::vector<double> kAt = {-1.0, 0.0, 0.3, 1.0, 2.0, 4.25, 6.9, 7.0, 9.0,
                                 std::numeric_limits<double>::quiet_NaN()};

// The spline's values at kAt, one by one and over a span, are the routine's.
template <typename Spline, typename Value>
void expect_values(const Spline& s, Value&& value) {
  std::vector<double> out(kAt.size());
  s(kAt, out);
  for (std::size_t i = 0; i < kAt.size(); ++i) {
    const double want = value(&kAt[i]);
    EXPECT_SAME_BITS(out[i], want);
    EXPECT_SAME_BITS(s(kAt[i]), want);
  }
}

TEST(CppCubicSpline, IsCubsplAndCubval) {
  struct Row {
    EndCondition begin, end;
    std::int32_t ibcbeg, ibcend;
  };
  for (const Row& r : {Row{{}, {}, 0, 0}, Row{EndCondition::slope(1.0), EndCondition::natural(), 1, 2},
                       Row{EndCondition::second_derivative(-0.5), EndCondition::slope(0.0), 2, 1}}) {
    // Both codes in one number: 12 is begin 1, end 2.
    SCOPED_TRACE(r.ibcbeg * 10 + r.ibcend);
    const zarnu::CubicSpline s(kX, kY, r.begin, r.end);
    std::vector<double> c(4 * kX.size(), 0.0);
    // CUBSPL works in place on four numbers a break. The value goes in the first; the end
    // conditions go in the second number of the first and last breaks, c[1] and c[21] for six
    // breaks. They must be there before the call, after which c holds the coefficients.
    for (std::size_t i = 0; i < kY.size(); ++i) c[4 * i] = kY[i];
    c[1] = r.begin.value;
    c[4 * (kX.size() - 1) + 1] = r.end.value;
    const std::int32_t n = static_cast<std::int32_t>(kX.size());
    CUBSPL(&n, kX.data(), c.data(), &r.ibcbeg, &r.ibcend);
    zarnu_test::expect_same_bits(s.coefficients(), c);
    expect_values(s, [&](const double* t) { return CUBVAL(&n, kX.data(), c.data(), t); });
  }
}

TEST(CppCubicSpline, RefusesBreaksTheRoutinesCannotTake) {
  // The cases are too few breaks, a decrease, a NaN, and six breaks with three values. The NaN
  // needs its own case: it compares false with both neighbours, so a search for a decrease would
  // pass it over.
  const std::vector<double> one = {1.0}, down = {0.0, 2.0, 1.0}, nan = {0.0, std::nan(""), 1.0}, y3(3);
  EXPECT_THROW(zarnu::CubicSpline(one, one), std::invalid_argument);
  EXPECT_THROW(zarnu::CubicSpline(down, y3), std::invalid_argument);
  EXPECT_THROW(zarnu::CubicSpline(nan, y3), std::invalid_argument);
  EXPECT_THROW(zarnu::CubicSpline(kX, y3), std::invalid_argument);
}

TEST(CppTensionSpline, IsTcubsplAndTcubval) {
  struct Row {
    zarnu::EndSlopes slopes;
    std::int32_t islpsw;
    double sigma;
  };
  // The switch says which end slopes are given: 0 both, 1 the first, 2 the last, 3 neither.
  for (const Row& r : {Row{{}, 3, 1.0}, Row{{0.5, -0.2}, 0, 5.0}, Row{{0.5, std::nullopt}, 1, 0.0},
                       Row{{std::nullopt, 2.0}, 2, 800.0}}) {
    SCOPED_TRACE(r.islpsw);
    const zarnu::TensionSpline s(kX, kY, r.sigma, r.slopes);
    std::vector<double> c(3 * kX.size(), 0.0);
    for (std::size_t i = 0; i < kY.size(); ++i) c[3 * i] = kY[i];
    const std::int32_t n = static_cast<std::int32_t>(kX.size());
    // A slope not given goes in as 0.0; islpsw marks it as absent.
    const double s1 = r.slopes.first.value_or(0.0), sn = r.slopes.last.value_or(0.0);
    // Starting at -1 makes sure that a 0 was written by TCUBSPL.
    std::int32_t ierr = -1;
    TCUBSPL(&n, kX.data(), c.data(), &s1, &sn, &r.islpsw, &r.sigma, &ierr);
    ASSERT_EQ(ierr, 0);
    zarnu_test::expect_same_bits(s.coefficients(), c);
    expect_values(s, [&](const double* t) { return TCUBVAL(&n, kX.data(), c.data(), t); });
  }
}

TEST(CppTensionSpline, TcubsplsRejectionsAreErrors) {
  const std::vector<double> one = {1.0}, down = {0.0, 2.0, 1.0}, y3(3);
  struct Row {
    // These are references, so the vectors must outlive the rows.
    const std::vector<double>& x;
    const std::vector<double>& y;
    std::int32_t code;
  };
  // Unlike the cubic spline's std::invalid_argument, these refusals carry the routine's name and
  // code.
  for (const Row& r : {Row{one, one, ZARNU_TCUBSPL_TOO_FEW}, Row{down, y3, ZARNU_TCUBSPL_NOT_INCREASING}}) {
    zarnu_test::expect_error([&] { zarnu::TensionSpline(r.x, r.y, 1.0); }, "TCUBSPL", r.code);
  }
}

}  // namespace
