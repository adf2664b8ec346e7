// The verdict on a fit (extras/fit_verdict.h).
#include "fit_verdict.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "checks_fitting.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

// A start whose Gauss-Newton step promises a relative reduction of the sum of squares of
// at most this is a minimum within the accuracy of single-precision forward differences
// (a column off by a few per cent promises about that much at a minimum). The promise,
// not the gradient's cosine, is what tells: an ill-conditioned Jacobian can leave the
// gradient all but orthogonal to the residuals far from the minimum.
constexpr float kStationary = 1.0e-3f;

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

std::string parameter_name(const FitWords& w, std::int32_t j) {
  return w.parameter ? w.parameter(j) : "x[" + std::to_string(j) + "]";
}

// "a", "a and c", "a, b and c".
std::string name_list(const FitWords& w, const std::vector<std::int32_t>& js) {
  std::string s;
  for (std::size_t k = 0; k < js.size(); ++k) {
    if (k > 0) s += k + 1 == js.size() ? " and " : ", ";
    s += parameter_name(w, js[k]);
  }
  return s;
}

std::string scale_advice(const FitWords& w) {
  return "give the parameters' scale with " + w.typical + " (a typical magnitude for each)";
}

FitVerdict failure(FitEnd end, std::string head, const std::string& detail, const std::string& advice) {
  FitVerdict v;
  v.end = end;
  v.success = false;
  v.message = head + " (" + detail + "): " + advice;
  v.head = std::move(head);
  return v;
}

FitVerdict success(FitEnd end, std::string words) {
  FitVerdict v;
  v.end = end;
  v.head = words;
  v.message = std::move(words);
  return v;
}

// What a value that is not finite is, in words (never printed as a number).
const char* not_finite_words(float v) noexcept {
  return std::isnan(v) ? "is not a number" : "lies beyond single precision";
}

// The first number that is not finite (fit_result found one), described: "residual 3 is
// not a number".
std::string first_not_finite(const FitRun& r, const float* residuals, const FitWords& w) {
  for (std::int32_t j = 0; j < r.n; ++j) {
    const float v = r.x[static_cast<std::size_t>(j)];
    if (!std::isfinite(v)) return "parameter " + parameter_name(w, j) + " " + not_finite_words(v);
  }
  for (std::int32_t i = 0; i < r.m; ++i) {
    if (!std::isfinite(residuals[i])) return "residual " + std::to_string(i) + " " + not_finite_words(residuals[i]);
  }
  return "the residual norm overflows single precision";
}

}  // namespace

const char* fit_end_name(FitEnd end) noexcept {
  switch (end) {
    case FitEnd::converged: return "converged";
    case FitEnd::start_is_minimum: return "start is a minimum";
    case FitEnd::paused: return "paused";
    case FitEnd::budget: return "budget";
    case FitEnd::not_finite: return "not finite";
    case FitEnd::zero_column: return "zero column";
    case FitEnd::no_decrease: return "no decrease";
    case FitEnd::rejected: return "rejected";
  }
  return "unknown";
}

FitVerdict judge_fit(const FitRun& r, const float* residuals, const FitWords& w) {
  const char* routine = r.method == FitMethod::lm ? "LMDIF1" : "NLSQ";
  if (r.paused || r.rejected) {
    const std::string words = status_text(routine, r.info);
    return FitVerdict{r.paused ? FitEnd::paused : FitEnd::rejected, false, words, words};
  }
  if (r.budget_reached) {
    return failure(FitEnd::budget, "the budget of residual evaluations ran out before the fit converged",
                   std::to_string(r.nfev) + " evaluations by the solver, " + std::to_string(r.max_nfev) + " allowed",
                   "raise it with " + w.max_nfev + ", or " + scale_advice(w));
  }
  if (fit_result(r.x.data(), static_cast<std::size_t>(r.n), residuals, static_cast<std::size_t>(r.m), r.fnorm) !=
      Check::pass) {
    return failure(FitEnd::not_finite, "the result is not finite", first_not_finite(r, residuals, w),
                   "start where the residuals are finite (" + w.start + "), or " + scale_advice(w));
  }
  std::vector<std::int32_t> zero;
  for (std::size_t j = 0; j < r.zero_column.size(); ++j) {
    if (r.zero_column[j]) zero.push_back(static_cast<std::int32_t>(j));
  }
  if (!zero.empty()) {
    return failure(FitEnd::zero_column, "the Jacobian has a zero column at the result",
                   "the difference step of " + name_list(w, zero) + " changes no residual in single precision",
                   scale_advice(w) + ", or start nearer the answer (" + w.start + ")");
  }
  const std::string words = status_text(routine, r.info);
  if (!(r.fnorm < r.fnorm0) && r.fnorm0 > 0.0f) {
    if (r.probed && r.probe_promise <= kStationary) {
      return success(FitEnd::start_is_minimum, "the start is already a minimum (" + words + ")");
    }
    return failure(FitEnd::no_decrease, "the residual norm did not fall from the start",
                   number(r.fnorm0) + " at the start, " + number(r.fnorm) + " at the result",
                   scale_advice(w) + ", or try another start (" + w.start + ")");
  }
  return success(FitEnd::converged, words);
}

}  // namespace zarnu::extras
