// ENORM: Euclidean norm in single precision.
//
// The plain square root of the sum of squares, summed in index order with every
// partial sum stored as a float. Unlike the classic three-range norm there is no
// scaling, so squares may overflow to infinity or underflow to zero; the solvers rely
// on exactly this sum.
#include <cmath>

#include "SLMDIF/slmdif.h"

namespace zarnu::slmdif {

float enorm(std::int32_t n, const float* x) noexcept {
  float sum = 0.0f;
  for (std::int32_t i = 0; i < n; ++i) sum = sum + x[i] * x[i];
  return std::sqrt(sum);
}

}  // namespace zarnu::slmdif

extern "C" ZARNU_API float ZARNU_CALL ENORM(const int32_t* N, const float* X) noexcept {
  return zarnu::slmdif::enorm(*N, X);
}
