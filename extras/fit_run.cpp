// The faces' fit: the solvers over a C++ residual function, one budget, and the probe of
// the Jacobian at the result (extras/fit_run.h).
#include "fit_run.h"

#include <cstddef>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "checks_fitting.h"
#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

// The fit the callback serves, found through a per-thread pointer (the solvers' callback
// carries no user data).
struct Context {
  const FitResiduals* residuals = nullptr;
  const std::function<void(long long)>* progress = nullptr;
  std::int32_t m = 0, n = 0;
  const float* own = nullptr;  // the solver's own parameter array, never refused
  long long calls = 0, budget = 0;
  bool budget_stop = false;
  std::exception_ptr error;
  // Probing: the result's parameters and residuals, the columns found zero and the
  // Jacobian (m x n, column by column).
  bool probing = false;
  const float* ref_x = nullptr;
  const float* ref_f = nullptr;
  std::vector<bool>* zero_column = nullptr;
  std::vector<float>* jacobian = nullptr;
};

thread_local Context* current = nullptr;

struct Scope {
  Context* saved;
  explicit Scope(Context* c) noexcept : saved(current) { current = c; }
  ~Scope() { current = saved; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// The column a Jacobian call differences: the one parameter moved from the result. A
// column differenced twice keeps the second differences, as the solver does.
void record_column(Context& c, const float* x, const float* f) {
  for (std::int32_t j = 0; j < c.n; ++j) {
    if (x[j] == c.ref_x[j]) continue;
    const float h = x[j] - c.ref_x[j];
    bool zero = true;
    float* column = c.jacobian->data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(c.m);
    for (std::int32_t i = 0; i < c.m; ++i) {
      zero = zero && f[i] == c.ref_f[i];
      column[i] = (f[i] - c.ref_f[i]) / h;
    }
    (*c.zero_column)[static_cast<std::size_t>(j)] = zero;
    return;
  }
}

// The relative reduction of the sum of squares that the Gauss-Newton step promises
// from residuals f under the m x n Jacobian a (destroyed): |Q^T f|^2 / |f|^2 over the
// non-singular part of its QR factorisation with pivoting (QRFAC), as LMDIF1 forms it.
float gauss_newton_reduction(std::int32_t m, std::int32_t n, std::vector<float>& a, std::vector<float> f) {
  const float fnorm = ENORM(&m, f.data());
  if (!(fnorm > 0.0f)) return 0.0f;
  const std::int32_t pivot = 1;
  std::vector<std::int32_t> ipvt(static_cast<std::size_t>(n));
  std::vector<float> rdiag(static_cast<std::size_t>(n)), acnorm(rdiag), wa(rdiag), qtf(rdiag);
  QRFAC(&m, &n, a.data(), &m, &pivot, ipvt.data(), &n, rdiag.data(), acnorm.data(), wa.data());
  std::int32_t nsing = n;
  for (std::int32_t j = 0; j < n; ++j) {
    const float* u = a.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m);
    if (u[j] != 0.0f) {
      float s = 0.0f;
      for (std::int32_t i = j; i < m; ++i) s = s + u[i] * f[static_cast<std::size_t>(i)];
      const float t = -s / u[j];
      for (std::int32_t i = j; i < m; ++i) f[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i)] + u[i] * t;
    }
    qtf[static_cast<std::size_t>(j)] = f[static_cast<std::size_t>(j)];
    if (rdiag[static_cast<std::size_t>(j)] == 0.0f && nsing == n) nsing = j;
  }
  const float t = ENORM(&nsing, qtf.data()) / fnorm;
  return t * t;
}

void ZARNU_CALL callback(const std::int32_t*, const std::int32_t*, const float* x, float* f,
                         std::int32_t* iflag) noexcept {
  Context& c = *current;
  if (c.error || (c.probing && *iflag == ZARNU_IFLAG_POINT)) {
    *iflag = ZARNU_IFLAG_STOP;  // the probe ends at its first trial point
    return;
  }
  if (!c.probing && c.calls >= c.budget && x != c.own) {
    c.budget_stop = true;
    *iflag = ZARNU_IFLAG_STOP;
    return;
  }
  try {
    ++c.calls;
    (*c.residuals)(x, f);
    if (c.probing && *iflag == ZARNU_IFLAG_JACOBIAN) record_column(c, x, f);
    if (*c.progress) (*c.progress)(c.calls);
  } catch (...) {
    c.error = std::current_exception();
    *iflag = ZARNU_IFLAG_STOP;
  }
}

// Whether the solver ended by its own tests, at a point the verdict is to judge.
bool solver_end(FitMethod method, std::int32_t info) noexcept {
  return method == FitMethod::svd ? info == ZARNU_NLSQ_DONE : lmdif1_converged(info);
}

// The Jacobian at the result, differenced by an LMDIF1 call from there that the callback
// stops at its first trial point: which columns are zero, GNORM, and what the
// Gauss-Newton step promises.
void probe(Context& c, FitRun& r, float tol) {
  std::vector<float> px = r.x, pf = r.fvec;
  std::vector<float> jacobian(static_cast<std::size_t>(r.m) * static_cast<std::size_t>(r.n), 0.0f);
  r.zero_column.assign(static_cast<std::size_t>(r.n), false);
  c.probing = true;
  c.own = px.data();
  c.ref_x = r.x.data();
  c.ref_f = r.fvec.data();
  c.zero_column = &r.zero_column;
  c.jacobian = &jacobian;
  std::int32_t m = r.m, n = r.n, info = 0, iter = 0;
  const std::int32_t nret = 1;
  float par = 0.0f, xnorm = 0.0f, fnorm = 0.0f, gnorm = 0.0f, delta = 0.0f;
  LMDIF1(callback, &m, &n, px.data(), pf.data(), &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm, &delta,
         nullptr);
  c.probing = false;
  if (c.error) std::rethrow_exception(c.error);
  r.probed = true;
  r.probe_gnorm = gnorm;
  r.probe_promise = gauss_newton_reduction(r.m, r.n, jacobian, r.fvec);
}

}  // namespace

std::string fit_start_problem(double v, std::string_view what) { return range_problem(v, what, kFitStartRange); }

std::string fit_typical_problem(double v, std::string_view what) { return range_problem(v, what, kFitTypicalRange); }

FitRun run_fit(const FitResiduals& residuals, std::int32_t m, std::int32_t n, std::vector<float> x,
               std::vector<float> fvec0, const FitSettings& settings, const LmState* resume, float fnorm0) {
  if (m < 0 || n < 0 || x.size() != 4 * static_cast<std::size_t>(n) || fvec0.size() != static_cast<std::size_t>(m)) {
    throw std::invalid_argument("run_fit: the arrays do not have the sizes m and n give");
  }
  if (settings.max_nfev < 1) throw std::invalid_argument("run_fit: the budget must be at least 1");
  FitRun r;
  r.method = settings.method;
  r.m = m;
  r.n = n;
  r.max_nfev = settings.max_nfev;
  r.x = std::move(x);
  r.fvec = std::move(fvec0);
  r.fnorm0 = resume != nullptr ? fnorm0 : ENORM(&m, r.fvec.data());

  Context c;
  c.residuals = &residuals;
  c.progress = &settings.progress;
  c.m = m;
  c.n = n;
  c.own = r.x.data();
  c.budget = settings.max_nfev;
  const Scope scope(&c);
  float tol = settings.tol;

  if (settings.method == FitMethod::lm) {
    LmState st = resume != nullptr ? *resume : LmState{};
    const std::int32_t nret = settings.iterations > 0 ? settings.iterations : std::numeric_limits<std::int32_t>::max();
    for (;;) {
      LMDIF1(callback, &m, &n, r.x.data(), r.fvec.data(), &tol, &r.info, &st.iter, &nret, &st.par, &st.xnorm,
             &r.fnorm, &r.gnorm, &st.delta, nullptr);
      if (c.error) std::rethrow_exception(c.error);
      // LMDIF1's limit per call is not the fit's: resume while the budget lasts.
      if (r.info != ZARNU_LMDIF1_CALL_LIMIT || c.calls >= c.budget) break;
    }
    r.state = st;
    r.iter = st.iter;
    r.paused = r.info == ZARNU_LMDIF1_PAUSED;
    r.budget_reached = c.budget_stop || r.info == ZARNU_LMDIF1_CALL_LIMIT;
    r.no_memory = r.info == ZARNU_LMDIF1_NO_MEMORY;
    r.rejected = (r.info == ZARNU_LMDIF1_IMPROPER_INPUT && !c.budget_stop) || r.no_memory;
  } else {
    std::int32_t info = ZARNU_NLSQ_DONE;  // written only on failure
    r.lambda = std::numeric_limits<float>::quiet_NaN();
    NLSQ(callback, &m, &n, r.x.data(), r.fvec.data(), &tol, &r.iter, nullptr, &r.lambda, &r.fnorm, nullptr, &info);
    if (c.error) std::rethrow_exception(c.error);
    r.info = info;
    r.budget_reached = c.budget_stop;
    r.no_memory = info == ZARNU_NLSQ_NO_MEMORY;
    r.rejected = info == ZARNU_NLSQ_IMPROPER_INPUT || r.no_memory;
  }

  if (!r.budget_reached && solver_end(r.method, r.info) &&
      fit_result(r.x.data(), static_cast<std::size_t>(n), r.fvec.data(), r.fvec.size(), r.fnorm) == Check::pass) {
    probe(c, r, tol);
  }
  r.nfev = c.calls;
  return r;
}

}  // namespace zarnu::extras
