// The checks of the binary-file faces (see the header).
#include "checks_binary.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zarnu::extras {
namespace {

std::string coordinate_problem(double v, const char* name) {
  char buf[64];
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%s: '%s' is not a finite number", name, std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf");
    return buf;
  }
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    std::snprintf(buf, sizeof buf, "%s: %g is beyond single precision (3.4e+38)", name, v);
    return buf;
  }
  return {};
}

}  // namespace

std::string plot_vector_problem(double x, double y, double pen) {
  if (std::string p = coordinate_problem(x, "x"); !p.empty()) return p;
  if (std::string p = coordinate_problem(y, "y"); !p.empty()) return p;
  if (!(pen == std::trunc(pen)) || pen < -2147483648.0 || pen > 2147483647.0) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "pen: %.17g is not a whole number within 32 bits", pen);
    return buf;
  }
  return {};
}

}  // namespace zarnu::extras
