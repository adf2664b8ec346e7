// Whether a fit succeeded, and why not, in the same words in every face.
//
// A solver's normal end (LMDIF1's convergence and "tol too small" tests, NLSQ's end
// without further reduction) is not enough: the solvers end as readily where their
// difference steps were lost in the residuals' single-precision rounding, or where the
// numbers are no longer finite. A fit fails, whatever the solver's status, when
//   - the budget of residual evaluations ran out first,
//   - a parameter, a residual or the residual norm is not finite at the result,
//   - the Jacobian has a zero column at the result (a parameter whose difference step
//     changes no residual: lost in rounding, or without effect there),
//   - the residual norm did not fall from the start, unless the start is already a
//     minimum (its Gauss-Newton step promises a relative reduction of the sum of squares
//     of at most 1.0e-3, within the accuracy of single-precision forward differences) or
//     its residuals are all zero.
// Each failure's message says why and suggests the face's way to give the parameters'
// scale (typical magnitudes), which sizes the difference steps and the first steps.
//
// The message is "<head> (<detail>): <advice>" for a failure and the solver's status in
// words otherwise; the head is the same in every face, the detail and the advice name
// the parameters and options as the face does (FitWords). A value that is not finite is
// named in words, never printed as a number.
#ifndef ZARNU_EXTRAS_FIT_VERDICT_H
#define ZARNU_EXTRAS_FIT_VERDICT_H

#include <cstdint>
#include <functional>
#include <string>

#include "fit_run.h"

namespace zarnu::extras {

enum class FitEnd : std::int32_t {
  converged,         // the solver's normal end, and every check passes
  start_is_minimum,  // the residual norm did not fall, but the start is a minimum
  paused,            // lm: the given number of iterations done; resume to go on
  budget,            // the budget of residual evaluations ran out
  not_finite,        // a parameter, a residual or the residual norm is not finite
  zero_column,       // a column of the Jacobian at the result is zero
  no_decrease,       // the residual norm did not fall from the start
  rejected,          // the solver refused the call (improper input, no work storage)
};

// "converged", "start is a minimum", "paused", "budget", "not finite", "zero column",
// "no decrease", "rejected".
const char* fit_end_name(FitEnd end) noexcept;

// How a face names the parameters and its options in the messages.
struct FitWords {
  std::string typical = "typical=";    // the typical magnitudes
  std::string max_nfev = "max_nfev=";  // the budget
  std::string start = "x0";            // the start values
  // The name of parameter j (0-based); "x[j]" when empty.
  std::function<std::string(std::int32_t)> parameter;
};

struct FitVerdict {
  FitEnd end = FitEnd::converged;
  bool success = true;  // converged or start_is_minimum
  std::string head;     // the face-neutral part of the message
  std::string message;
};

// The verdict on `run`. `residuals` are the m residuals
// at the result as the face judges them; a face whose residual function stands in finite
// values for ones that are not (the tool) passes the values themselves.
FitVerdict judge_fit(const FitRun& run, const float* residuals, const FitWords& words = {});

}  // namespace zarnu::extras

#endif
