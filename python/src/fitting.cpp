// Fitting: LMDIF1 (resumable) and NLSQ with a Python residual function, run and judged by
// the faces' shared fit (extras/fit_run.h, extras/fit_verdict.h). The residual function
// is called with the interpreter lock held; an exception it raises stops the fit and
// reaches the caller afterwards.
#include <cmath>
#include <limits>
#include <string>

#include "common.h"
#include "fit_run.h"
#include "fit_verdict.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// A float64 residual as the solvers take it: rounded to float32, and infinite (with its
// sign) beyond float32's range rather than undefined.
float to_float(double v) noexcept {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kRoundsToMax = 0x1.ffffffp127;  // halfway to 2^128: from here on, infinity
  if (std::fabs(v) > kMax) {                       // false for NaN, which converts as it is
    const float big = std::fabs(v) < kRoundsToMax ? std::numeric_limits<float>::max()
                                                  : std::numeric_limits<float>::infinity();
    return std::signbit(v) ? -big : big;
  }
  return static_cast<float>(v);
}

// The Python residual function as the fit calls it: float64 copies of the n float32
// parameters in, m residuals out.
extras::FitResiduals residuals(pyb::function fun, std::int32_t m, std::int32_t n) {
  return [fun = std::move(fun), m, n](const float* x, float* f) {
    Array<double> xv(n);
    for (std::int32_t j = 0; j < n; ++j) xv.mutable_data()[j] = x[j];
    auto r = pyb::cast<Array<double>>(fun(xv));
    if (r.size() != m) {
      throw pyb::value_error("the residual function returned " + std::to_string(r.size()) + " values, expected " +
                             std::to_string(m));
    }
    for (std::int32_t i = 0; i < m; ++i) f[i] = to_float(r.data()[i]);
  };
}

pyb::array_t<float> copy_of(const std::vector<float>& v) {
  pyb::array_t<float> a(static_cast<pyb::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

// One run: from the parameter array xin (4 x n: values, lower and upper bounds, typical
// magnitudes) with the residuals f0 there. `state` is None for a new fit, or the
// (iter, par, xnorm, delta, fnorm0) of a paused lm fit to resume. Returns a dict of the
// run and its verdict.
pyb::dict fit(pyb::function fun, const Array<float>& xin, const Array<float>& f0, const std::string& method,
              float tol, long long max_nfev, int iterations, pyb::object state) {
  if (xin.ndim() != 2 || xin.shape(0) != 4) throw pyb::value_error("the parameter array is (4, n)");
  if (method != "lm" && method != "svd") throw pyb::value_error("method is \"lm\" or \"svd\"");
  const std::int32_t n = static_cast<std::int32_t>(xin.shape(1)), m = static_cast<std::int32_t>(f0.size());
  extras::FitSettings s;
  s.method = method == "lm" ? extras::FitMethod::lm : extras::FitMethod::svd;
  s.tol = tol;
  s.max_nfev = max_nfev;
  s.iterations = iterations;
  extras::LmState resume;
  float fnorm0 = 0.0f;
  const bool resuming = !state.is_none();
  if (resuming) {
    const auto t = state.cast<pyb::tuple>();
    resume = extras::LmState{t[0].cast<std::int32_t>(), t[1].cast<float>(), t[2].cast<float>(), t[3].cast<float>()};
    fnorm0 = t[4].cast<float>();
  }
  const extras::FitRun r =
      extras::run_fit(residuals(std::move(fun), m, n), m, n, std::vector<float>(xin.data(), xin.data() + 4 * n),
                      std::vector<float>(f0.data(), f0.data() + m), s, resuming ? &resume : nullptr, fnorm0);
  const extras::FitVerdict v = extras::judge_fit(r, r.fvec.data());
  pyb::dict out;
  pyb::array_t<float> x = copy_of(r.x);
  x.resize({pyb::ssize_t{4}, static_cast<pyb::ssize_t>(n)});
  out["x"] = x;
  out["fvec"] = copy_of(r.fvec);
  out["info"] = r.info;
  out["iter"] = r.iter;
  out["fnorm"] = r.fnorm;
  out["gnorm"] = r.gnorm;
  out["damping"] = r.lambda;
  out["nfev"] = r.nfev;
  out["rejected"] = r.rejected;
  out["no_memory"] = r.no_memory;
  out["state"] = pyb::make_tuple(r.state.iter, r.state.par, r.state.xnorm, r.state.delta, r.fnorm0);
  out["success"] = v.success;
  out["verdict"] = extras::fit_end_name(v.end);
  out["message"] = v.message;
  return out;
}

// The start values and typical magnitudes of a fit: ValueError for the first that no fit
// takes.
void check_fit_arguments(const Array<double>& x0, const Array<double>& typical) {
  require_no_problem(size_of(x0), [&](std::size_t i) { return extras::fit_start_problem(x0.data()[i], "x0"); });
  require_no_problem(size_of(typical),
                     [&](std::size_t i) { return extras::fit_typical_problem(typical.data()[i], "typical"); });
}

// Residuals (float64) as the solvers take them.
pyb::array_t<float> float32_residuals(const Array<double>& f) {
  pyb::array_t<float> out(f.size());
  for (pyb::ssize_t i = 0; i < f.size(); ++i) out.mutable_data()[i] = to_float(f.data()[i]);
  return out;
}

}  // namespace

void init_fitting(pyb::module_& m) {
  m.def("fit", &fit);
  m.def("float32_residuals", &float32_residuals);
  m.def("check_fit_arguments", &check_fit_arguments);
  m.attr("NO_BOUND") = extras::kNoBound;
  m.attr("DEFAULT_MAX_NFEV") = extras::kDefaultMaxNfev;
}

}  // namespace zarnu::py
