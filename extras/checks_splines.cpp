// The checks of the spline and interval faces (see the header).
#include "checks_splines.h"

#include <cmath>

#include "checks.h"

namespace zarnu::extras {

// Judges a spline at each stage: its points and tension, the coefficients that come back, and then
// single values or query points. The checks of points, tension and coefficients return a sentence,
// empty on a pass; the two per-point checks return a status code.
std::string spline_points_problem(const double* x, const double* y, std::size_t n) {
  if (n < 2) return "a spline needs at least 2 points";
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return "x and y hold values that are not finite";
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (!(x[i] > x[i - 1])) return "x must be strictly increasing";
  }
  return {};
}

std::string tension_problem(double sigma) {
  return std::isfinite(sigma) ? std::string() : std::string("the tension must be a finite number");
}

std::string cubic_spline_problem(std::int32_t n, const double* c) {
  // There are n - 1 intervals, so the last column is not read, and k = 0 is skipped: n = 3 tests
  // c[1..3] and c[5..7].
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    for (int k = 1; k < 4; ++k) {
      if (!std::isfinite(c[4 * i + k])) {
        return "the spline's derivatives exceed the range of doubles: values too large for the spacing of "
               "their breaks";
      }
    }
  }
  return {};
}

std::string tension_spline_problem(std::int32_t n, const double* c, double sigma) {
  bool finite = std::isfinite(c[2]);
  // For n = 3 this reads c[1], c[4] and c[7], stopping at the first failure.
  for (std::int32_t i = 0; i < n && finite; ++i) finite = std::isfinite(c[3 * i + 1]);
  if (finite) return {};
  return "the tension " + number_text(sigma) +
         " is too large for these points: the curve's effective tension or second derivatives exceed the range "
         "of doubles";
}

std::int32_t spline_value_status(double v) noexcept {
  return std::isfinite(v) ? kAccepted : status_of(Check::not_finite);
}

std::int32_t interval_point_status(double x) noexcept {
  // Infinities pass here, unlike in spline_value_status.
  return std::isnan(x) ? status_of(Check::not_finite) : kAccepted;
}

}  // namespace zarnu::extras
