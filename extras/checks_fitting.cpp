// Fits: the statuses that end at a minimum and the finiteness of a result.
#include "checks_fitting.h"

#include <cmath>

#include "zarnutil32.h"

namespace zarnu::extras {

// The accepted ends are listed one by one, so a status the switch does not know counts as not
// converged.
bool lmdif1_converged(std::int32_t info) noexcept {
  switch (info) {
    case ZARNU_LMDIF1_SUM_CONVERGED:
    case ZARNU_LMDIF1_X_CONVERGED:
    case ZARNU_LMDIF1_BOTH_CONVERGED:
    case ZARNU_LMDIF1_ORTHOGONAL:
    case ZARNU_LMDIF1_TOL_TOO_SMALL_SUM:
    case ZARNU_LMDIF1_TOL_TOO_SMALL_X:
      return true;
    default:
      return false;
  }
}

// The norm is tested first, then both arrays, and the first infinite or NaN value ends the scan.
// An empty array passes, since its loop never runs.
Check fit_result(const float* x, std::size_t n, const float* fvec, std::size_t m, float fnorm) noexcept {
  if (!std::isfinite(fnorm)) return Check::not_finite;
  for (std::size_t j = 0; j < n; ++j) {
    if (!std::isfinite(x[j])) return Check::not_finite;
  }
  for (std::size_t i = 0; i < m; ++i) {
    if (!std::isfinite(fvec[i])) return Check::not_finite;
  }
  return Check::pass;
}

}  // namespace zarnu::extras
