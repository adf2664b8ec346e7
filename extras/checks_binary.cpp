// The checks of the binary-file faces (see the header).
#include "checks_binary.h"

#include <cmath>
#include <limits>

#include "checks.h"

namespace zarnu::extras {

std::string plot_vector_problem(double x, double y, double pen) {
  // The largest float: x and y are stored in single precision.
  const double big = std::numeric_limits<float>::max();
  if (std::string p = range_problem(x, "x", closed(-big, big)); !p.empty()) return p;
  if (std::string p = range_problem(y, "y", closed(-big, big)); !p.empty()) return p;
  if (!(pen == std::trunc(pen)) || pen < -2147483648.0 || pen > 2147483647.0) {
    return "pen: " + number_text(pen) + " is not a whole number within 32 bits";
  }
  return {};
}

}  // namespace zarnu::extras
