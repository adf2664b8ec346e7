// Fitting: LMDIF1 (resumable) and NLSQ with a Python residual function. The solvers call
// a C callback; the callback finds the Python function through a per-thread pointer
// (the callback type carries no user data), calls it with the interpreter lock held and
// stops the fit when it raises, so that the exception reaches the caller afterwards.
#include <string>

#include "common.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// IFLAG value that stops a fit because the Python function raised or returned a wrong
// shape; no callback of ours sets it otherwise.
constexpr std::int32_t kStopped = -2147483000;

struct Fit {
  pyb::function fun;
  long nfev = 0;
  std::exception_ptr error;
};

thread_local Fit* current = nullptr;

void ZARNU_CALL residuals(const std::int32_t* m, const std::int32_t* n, const float* x, float* fvec,
                          std::int32_t* iflag) {
  Fit* fit = current;
  try {
    Array<double> xv(*n);
    for (std::int32_t j = 0; j < *n; ++j) xv.mutable_data()[j] = x[j];
    ++fit->nfev;
    pyb::object r = fit->fun(xv);
    auto f = pyb::cast<Array<double>>(r);
    if (f.size() != *m) {
      throw pyb::value_error("the residual function returned " + std::to_string(f.size()) + " values, expected " +
                             std::to_string(*m));
    }
    for (std::int32_t i = 0; i < *m; ++i) fvec[i] = static_cast<float>(f.data()[i]);
  } catch (...) {
    fit->error = std::current_exception();
    *iflag = kStopped;
  }
}

struct Scope {
  Fit* saved;
  explicit Scope(Fit* f) : saved(current) { current = f; }
  ~Scope() { current = saved; }
};

// One call of LMDIF1 from the state given; returns the state after it.
pyb::tuple lmdif1(pyb::function fun, const Array<float>& xin, const Array<float>& fin, float tol, int iter, int nret,
                  float par, float xnorm, float delta) {
  if (xin.ndim() != 2 || xin.shape(0) != 4) throw pyb::value_error("the parameter array is (4, n)");
  const std::int32_t n = static_cast<std::int32_t>(xin.shape(1)), m = static_cast<std::int32_t>(fin.size());
  Array<float> x({pyb::ssize_t{4}, static_cast<pyb::ssize_t>(n)});
  std::copy_n(xin.data(), 4 * static_cast<std::size_t>(n), x.mutable_data());
  Array<float> fvec(static_cast<pyb::ssize_t>(m));
  std::copy_n(fin.data(), static_cast<std::size_t>(m), fvec.mutable_data());
  Fit fit;
  fit.fun = std::move(fun);
  std::int32_t info = 0, it = iter;
  const std::int32_t nr = nret;
  float fnorm = 0, gnorm = 0;
  const float unused = 0;
  {
    Scope scope(&fit);
    LMDIF1(residuals, &m, &n, x.mutable_data(), fvec.mutable_data(), &tol, &info, &it, &nr, &par, &xnorm, &fnorm,
           &gnorm, &delta, &unused);
  }
  if (fit.error) std::rethrow_exception(fit.error);
  return pyb::make_tuple(x, fvec, info, it, par, xnorm, fnorm, gnorm, delta, fit.nfev);
}

pyb::tuple nlsq(pyb::function fun, const Array<float>& xin, int m, float tol) {
  if (xin.ndim() != 2 || xin.shape(0) != 4) throw pyb::value_error("the parameter array is (4, n)");
  const std::int32_t n = static_cast<std::int32_t>(xin.shape(1)), mm = m;
  Array<float> x({pyb::ssize_t{4}, static_cast<pyb::ssize_t>(n)});
  std::copy_n(xin.data(), 4 * static_cast<std::size_t>(n), x.mutable_data());
  Array<float> fvec(static_cast<pyb::ssize_t>(std::max(m, 0)));
  Fit fit;
  fit.fun = std::move(fun);
  std::int32_t iter = 0, info = 0;
  float lambda = std::numeric_limits<float>::quiet_NaN(), fnorm = 0;
  {
    Scope scope(&fit);
    NLSQ(residuals, &mm, &n, x.mutable_data(), fvec.mutable_data(), &tol, &iter, nullptr, &lambda, &fnorm, nullptr,
         &info);
  }
  if (fit.error) std::rethrow_exception(fit.error);
  return pyb::make_tuple(x, fvec, iter, lambda, fnorm, info, fit.nfev);
}

}  // namespace

void init_fitting(pyb::module_& m) {
  m.def("lmdif1", &lmdif1);
  m.def("nlsq", &nlsq);
  m.attr("STOPPED") = kStopped;
}

}  // namespace zarnu::py
