// The faces' checks of a fit (extras/checks.h says how checks work): when a solver's
// status means the fit reached a minimum, and a result whose numbers are not finite,
// which is a failure whatever the status says.
#ifndef ZARNU_EXTRAS_CHECKS_FITTING_H
#define ZARNU_EXTRAS_CHECKS_FITTING_H

#include <cstddef>
#include <cstdint>

#include "checks.h"

namespace zarnu::extras {

// LMDIF1's INFO at a minimum: every convergence test (SUM_CONVERGED .. ORTHOGONAL) and
// the two "tol too small" ends, where no further progress is possible. PAUSED, the call
// limit, improper input, no memory and a stop by the callback are not.
bool lmdif1_converged(std::int32_t info) noexcept;

// Check::pass when the parameters, the residuals and their norm are all finite, else
// Check::not_finite.
Check fit_result(const float* x, std::size_t n, const float* fvec, std::size_t m, float fnorm) noexcept;

}  // namespace zarnu::extras

#endif
