// The checked calls of the extras' face (zarnu::checked) against direct calls of the
// extras they are made of: the earth tide at dates of every kind, the cap, the judged
// fits, the body model with the remanence positive down, and the splines' derivatives,
// antiderivatives and integrals under each rule outside the data. The verdicts themselves are the table of two_faces_test.cpp.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32_extras.hpp"

namespace {

namespace checked = zarnu::checked;
using zarnu::checked::Outside;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expect_same(const zarnu::Tide& a, const zarnu::extras::EarthTide& b) {
  EXPECT_SAME_BITS(a.total, b.total);
  EXPECT_SAME_BITS(a.solar, b.solar);
  EXPECT_SAME_BITS(a.lunar, b.lunar);
}

TEST(CppCheckedTide, DatesOfEveryKindAreReadAsTheOtherFacesReadThem) {
  using namespace std::chrono;
  zarnu::extras::DayTime t;
  ASSERT_EQ(zarnu::extras::parse_date_time("2024-03-20T01:00:30", "time", t), "");
  zarnu::extras::EarthTide want{};
  ASSERT_EQ(zarnu::extras::earth_tide(t, 151.2, -33.9, 40.0, want), zarnu::extras::kAccepted);
  // ISO text and the same instant as a time point, in seconds or finer
  expect_same(checked::tide("2024-03-20T01:00:30", 151.2, -33.9, 40.0), want);
  const sys_seconds s = sys_days{2024y / March / 20} + 1h + 30s;
  expect_same(checked::tide(s, 151.2, -33.9, 40.0), want);
  expect_same(checked::tide(time_point_cast<milliseconds>(s), 151.2, -33.9, 40.0), want);
  // ... and the core face's tide at that instant is ETIDE's too
  expect_same(zarnu::tide(s, 151.2, -33.9, 40.0), want);
  // A decimal year is the instant it names
  zarnu::extras::DayTime y;
  ASSERT_TRUE(zarnu::extras::day_time_from_decimal_year(2024.5, y));
  ASSERT_EQ(zarnu::extras::earth_tide(y, 0.0, 0.0, 0.0, want), zarnu::extras::kAccepted);
  expect_same(checked::tide(2024.5, 0.0, 0.0), want);
  // A date alone is 0 h; text that is no date, or a NaN year, is a rejected call
  expect_same(checked::tide("2024-03-20", 0.0, 45.0), [] {
    zarnu::extras::EarthTide v{};
    zarnu::extras::earth_tide({zarnu::extras::days_from_civil(2024, 3, 20), 0.0}, 0.0, 45.0, 0.0, v);
    return v;
  }());
  EXPECT_THROW(checked::tide("20 March 2024", 0.0, 0.0), std::invalid_argument);
  EXPECT_THROW(checked::tide(kNaN, 0.0, 0.0), std::invalid_argument);
}

TEST(CppCheckedTide, SpansAreCheckedFirstThenComputedPointByPoint) {
  const std::vector<zarnu::Date> when = {"2024-03-20T01:00", 2024.5, "2024-07-01T12:00Z"};
  const std::vector<double> lon = {151.2, 0.0, -70.0}, lat = {-33.9, 0.0, 60.0}, h = {0.0, 100.0, 2500.0};
  std::vector<zarnu::Tide> out(3);
  std::vector<std::int32_t> status(3, -1);
  checked::tide(when, lon, lat, h, out, status);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(status[i], zarnu::extras::kAccepted);
    const zarnu::Tide one = checked::tide(when[i], lon[i], lat[i], h[i]);
    EXPECT_SAME_BITS(out[i].total, one.total);
  }
  // One place out of range rejects the call before any point is computed
  std::vector<double> far = h;
  far[2] = 1e6;
  std::vector<std::int32_t> untouched(3, -1);
  EXPECT_THROW(checked::tide(when, lon, lat, far, out, untouched), std::invalid_argument);
  EXPECT_EQ(untouched, std::vector<std::int32_t>(3, -1));
}

TEST(CppCheckedCap, RadiiAreUsedAsGivenOrRefused) {
  double r = 6371.0, s = 100.0, h = 0.35, g = 0.0;
  GSCAP(&r, &s, &h, &g);
  EXPECT_SAME_BITS(checked::cap(0.35, {.cap_radius = 100.0}), g);
  // A cap radius GSCAP would replace by its default: the core face passes it on and
  // gets the default's value, the checked one refuses it
  EXPECT_SAME_BITS(zarnu::cap(0.35, 1.0e-4), zarnu::cap(0.35));
  EXPECT_THROW(checked::cap(0.35, {.cap_radius = 1.0e-4}), std::invalid_argument);
}

using zarnu_test::Decay;

TEST(CppCheckedFit, IsTheExtrasFitAndItsVerdict) {
  const Decay d;
  const std::vector<zarnu::Parameter> start = {{.value = 1.0f, .typical = 1.0f},
                                               {.value = 1.0f, .lower = 1.0e-3f, .typical = 1.0f},
                                               {.value = 0.0f, .typical = 1.0f}};
  for (const auto method : {zarnu::extras::FitMethod::lm, zarnu::extras::FitMethod::svd}) {
    SCOPED_TRACE(static_cast<int>(method));
    const bool lm = method == zarnu::extras::FitMethod::lm;
    const checked::Fit f = lm ? checked::least_squares(d, start, 20) : checked::damped_svd(d, start, 20);
    // The same run through the extras directly: the bounds beyond 1e30 bound nothing
    std::vector<float> x = {1.0f, 1.0f, 0.0f, -1e30f, 1.0e-3f, -1e30f, 1e30f, 1e30f, 1e30f, 1.0f, 1.0f, 1.0f};
    std::vector<float> f0(20);
    d(std::span<const float>(x.data(), 3), f0);
    zarnu::extras::FitSettings s;
    s.method = method;
    const zarnu::extras::FitRun r = zarnu::extras::run_fit(
        [&d](const float* p, float* out) { d(std::span<const float>(p, 3), std::span<float>(out, 20)); }, 20, 3, x,
        f0, s);
    zarnu_test::expect_same_bits(f.x, std::span<const float>(r.x).first(3));
    zarnu_test::expect_same_bits(f.residuals, r.fvec);
    EXPECT_EQ(f.calls, r.nfev + 1);
    EXPECT_EQ(f.status, r.info);
    EXPECT_EQ(f.iterations, lm ? r.iter : r.iter - 1);
    EXPECT_TRUE(f.success) << f.message;
    EXPECT_EQ(f.message, zarnu::extras::judge_fit(r, r.fvec.data()).message);
    EXPECT_NEAR(f.x[1], 2.5f, 0.05f);
  }
}

TEST(CppCheckedFit, AnExceptionOfTheCallableComesBackAndRejectedCallsAreErrors) {
  const Decay d;
  int calls = 0;
  const auto throwing = [&](std::span<const float> p, std::span<float> f) {
    if (++calls == 9) throw std::domain_error("ninth call");
    d(p, f);
  };
  const std::vector<zarnu::Parameter> start = {{.value = 1.0f}, {.value = 1.0f}, {.value = 0.0f}};
  EXPECT_THROW(checked::least_squares(throwing, start, 20), std::domain_error);
  EXPECT_EQ(calls, 9);
  // Fewer residuals than parameters: the solver rejects the call
  const auto two = [](std::span<const float> q, std::span<float> f) { f[0] = q[0], f[1] = q[1] + q[2]; };
  zarnu_test::expect_error([&] { checked::damped_svd(two, start, 2); }, "NLSQ", ZARNU_NLSQ_IMPROPER_INPUT);
  zarnu::FitOptions none;
  none.max_calls = 0;
  EXPECT_THROW(checked::least_squares(d, start, 20, none), std::invalid_argument);
}

// A cubic through breaks that a not-a-knot spline reproduces exactly: p(x) = x^3 - 2x + 1.
double p(double x) { return x * x * x - 2.0 * x + 1.0; }
double p_integral(double a, double b) {
  const auto f = [](double x) { return x * x * x * x / 4.0 - x * x + x; };
  return f(b) - f(a);
}

struct Cubic {
  std::vector<double> x = {0.0, 0.7, 1.5, 2.0, 3.1, 4.0}, y;
  Cubic() {
    for (const double v : x) y.push_back(p(v));
  }
};

TEST(CppCheckedCubicSpline, DerivativesAreTheExtrasUnderEveryRule) {
  const Cubic c;
  const std::vector<double> at = {-1.0, 0.0, 0.35, 0.7, 2.9, 4.0, 5.5, kNaN};
  for (const Outside rule : {Outside::hold, Outside::extend, Outside::nan}) {
    SCOPED_TRACE(static_cast<int>(rule));
    const checked::CubicSpline s(c.x, c.y, {}, {}, rule);
    for (int nu = 0; nu <= 3; ++nu) {
      std::vector<double> out(at.size());
      s(at, out, nu);
      for (std::size_t i = 0; i < at.size(); ++i) {
        const double want = zarnu::extras::cubic_value(6, s.breaks().data(), s.coefficients().data(), at[i], nu, rule);
        EXPECT_SAME_BITS(out[i], want);
        EXPECT_SAME_BITS(s(at[i], nu), want);
      }
    }
    EXPECT_THROW(s(1.0, 4), std::invalid_argument);
  }
  // Inside the breaks the spline is the cubic, its pieces and derivatives too
  const checked::CubicSpline s(c.x, c.y);
  const zarnu::checked::PiecewisePolynomial d1 = s.derivative(), d2 = s.derivative(2);
  for (const double x : {0.1, 1.0, 2.5, 3.9}) {
    EXPECT_NEAR(s(x), p(x), 1e-12);
    EXPECT_NEAR(d1(x), 3.0 * x * x - 2.0, 1e-11);
    EXPECT_NEAR(d2(x), 6.0 * x, 1e-10);
    EXPECT_NEAR(d1(x, 1), d2(x), 1e-10);
  }
  EXPECT_EQ(d2.degree(), 1);
  EXPECT_THROW(d2(1.0, 2), std::invalid_argument);
}

TEST(CppCheckedCubicSpline, IntegralsFollowTheRuleOutsideTheBreaks) {
  const Cubic c;
  const checked::CubicSpline held(c.x, c.y), extended(c.x, c.y, {}, {}, Outside::extend);
  EXPECT_NEAR(held.integrate(0.5, 3.7), p_integral(0.5, 3.7), 1e-11);
  EXPECT_NEAR(extended.integrate(0.5, 3.7), p_integral(0.5, 3.7), 1e-11);
  // Outside: held at the end values, the cubic continued, or NaN
  EXPECT_NEAR(held.integrate(-1.0, 0.0), p(0.0), 1e-12);
  EXPECT_NEAR(held.integrate(4.0, 6.0), 2.0 * p(4.0), 1e-11);
  EXPECT_NEAR(extended.integrate(-1.0, 5.0), p_integral(-1.0, 5.0), 1e-10);
  EXPECT_TRUE(std::isnan(held.integrate(-1.0, 1.0, Outside::nan)));
  EXPECT_SAME_BITS(held.integrate(-1.0, 5.0, Outside::extend), extended.integrate(-1.0, 5.0));
  // The antiderivative is 0 at the first break, its derivative the spline; a held
  // spline's antiderivative continues with the end value's slope
  const zarnu::checked::PiecewisePolynomial a = held.antiderivative();
  EXPECT_EQ(a(0.0), 0.0);
  EXPECT_NEAR(a(3.7, 1), p(3.7), 1e-12);
  EXPECT_NEAR(a(6.0) - a(4.0), 2.0 * p(4.0), 1e-11);
  EXPECT_SAME_BITS(a.integrate(0.5, 2.0), held.antiderivative(2)(2.0) - held.antiderivative(2)(0.5));
}

TEST(CppCheckedTensionSpline, DerivativesAndIntegralAreTheExtrasClosedForms) {
  const std::vector<double> x = {0.0, 1.0, 2.5, 4.0, 4.5, 7.0}, y = {0.0, 1.0, -0.5, 2.0, 2.2, 0.3};
  const checked::TensionSpline s(x, y, 3.0);
  std::vector<double> k(x.size());
  zarnu::extras::tension_integrals(6, s.abscissae().data(), s.coefficients().data(), k.data());
  for (const double t : {-1.0, 0.0, 0.4, 2.5, 6.9, 7.0, 8.0, kNaN}) {
    SCOPED_TRACE(t);
    for (int nu = 0; nu <= 3; ++nu) {
      const double want =
          zarnu::extras::tension_value(6, s.abscissae().data(), s.coefficients().data(), t, nu, Outside::extend);
      EXPECT_SAME_BITS(s(t, nu), want);
      EXPECT_SAME_BITS(s.derivative(nu)(t), want);
    }
    EXPECT_SAME_BITS(s(t, 0, Outside::hold), zarnu::extras::tension_value(6, s.abscissae().data(),
                                                                         s.coefficients().data(), t, 0, Outside::hold));
    EXPECT_SAME_BITS(s.antiderivative()(t), zarnu::extras::tension_integral(6, s.abscissae().data(),
                                                                          s.coefficients().data(), k.data(), t,
                                                                          Outside::extend));
    EXPECT_SAME_BITS(s.antiderivative()(t, 1), s(t));
  }
  // A derivative's integral is the difference of the values below it
  EXPECT_SAME_BITS(s.derivative().integrate(0.5, 6.0), s(6.0) - s(0.5));
  EXPECT_SAME_BITS(s.derivative(2).antiderivative(2)(3.0), s(3.0));
  EXPECT_SAME_BITS(s.derivative(2).antiderivative(3)(3.0), s.antiderivative()(3.0));
  // What a spline under tension does not have here
  EXPECT_THROW(s.antiderivative(2), std::invalid_argument);
  EXPECT_THROW(s.antiderivative().integrate(0.0, 1.0), std::invalid_argument);
  EXPECT_THROW(s.derivative(4), std::invalid_argument);
  EXPECT_EQ(s.antiderivative().degree(), 4);
}

TEST(CppCheckedTensionSpline, ALineUnderAnyTensionIsTheLineAndItsIntegral) {
  const std::vector<double> x = {0.0, 0.5, 1.25, 3.0}, y = {1.0, 2.0, 3.5, 7.0};  // y = 2x + 1
  for (const double sigma : {0.0, 1.0, 50.0, 1e6}) {
    SCOPED_TRACE(sigma);
    const checked::TensionSpline s(x, y, sigma, {2.0, 2.0});
    EXPECT_NEAR(s(2.0), 5.0, 1e-9);
    EXPECT_NEAR(s(2.0, 1), 2.0, 1e-8);
    EXPECT_NEAR(s.integrate(0.0, 3.0), 12.0, 1e-8);
    EXPECT_NEAR(s.integrate(-1.0, 0.0, Outside::hold), 1.0, 1e-12);  // held at the first value
    EXPECT_TRUE(std::isnan(s.integrate(-1.0, 0.0, Outside::nan)));
  }
  // Without tension the line continues outside as well
  EXPECT_NEAR(checked::TensionSpline(x, y, 0.0, {2.0, 2.0}).integrate(-1.0, 0.0), 0.0, 1e-9);
}

// A cube of 100 m, 50 m below the stations, as 12 outward triangles.
struct Cube {
  std::vector<zarnu::Vec3<float>> v;
  std::vector<std::array<std::int32_t, 3>> t = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  Cube() {
    for (const float z : {-150.0f, -50.0f})
      for (const float y : {-50.0f, 50.0f})
        for (const float x : {-50.0f, 50.0f}) v.push_back({x, y, z});
  }
};

TEST(CppCheckedModel, IsTeskmagnetWithTheRemanencePositiveDown) {
  const Cube c;
  const std::vector<float> east = {-100.0f, 0.0f, 35.0f, 200.0f}, north = {0.0f, 10.0f, -20.0f, 0.0f},
                           up(4, 0.0f);
  const zarnu::InducingField field{50000.0f, 60.0f, 10.0f};
  const checked::Properties p{.susceptibility = 0.02, .density = 0.5, .remanence = {170.0, -30.0, 0.5}};
  const checked::Body body(c.v, c.t, p);
  EXPECT_FALSE(body.turned());
  const checked::ModelResult r = checked::model(std::span(&body, 1), field, east, north, up);
  // The core face with TESKMAGNET's own convention: Ir = -I
  zarnu::Body core{c.v, c.t, {0.02f, 170.0f, 30.0f, 0.5f, 0.5f}};
  const zarnu::Anomaly a = zarnu::model(std::span(&core, 1), field, east, north, up);
  zarnu_test::expect_same_bits(r.values, a.values);
  EXPECT_EQ(r.status, std::vector<std::int32_t>(4, 0));
  zarnu_test::expect_same_bits(r.gz(), a.gravity());
  zarnu_test::expect_same_bits(r.bz_down(), a.column(4));

  // Remanence along the field with Q = 1 doubles the induced field; against it, cancels it
  const auto along = [&](double inclination, double declination, double q) {
    const checked::Body b(c.v, c.t, {.susceptibility = 0.02, .remanence = {declination, inclination, q}});
    return checked::model(std::span(&b, 1), field, east, north, up).b_along_field()[1];
  };
  const float induced = along(0.0, 0.0, 0.0);
  EXPECT_NEAR(along(60.0, 10.0, 1.0), 2.0f * induced, 1e-5f * std::fabs(induced));
  EXPECT_NEAR(along(-60.0, 190.0, 1.0), 0.0f, 1e-5f * std::fabs(induced));

  // A body wound inwards is turned outwards and gives the same anomaly
  std::vector<std::array<std::int32_t, 3>> inward = c.t;
  for (auto& t : inward) std::swap(t[0], t[2]);
  const checked::Body turned(c.v, inward, p);
  EXPECT_TRUE(turned.turned());
  zarnu_test::expect_same_bits(checked::model(std::span(&turned, 1), field, east, north, up).values, r.values);
}

}  // namespace
