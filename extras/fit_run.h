// A least-squares fit as the faces run it: LMDIF1 or NLSQ over a residual function that
// is a C++ callable, with one budget of residual evaluations for both solvers, and the
// facts the verdict of extras/fit_verdict.h judges.
//
//  - The residual function may throw. The exception stops the solver (the callback sets
//    IFLAG to ZARNU_IFLAG_STOP) and run_fit rethrows it once the solver has returned.
//  - The budget (max_nfev) stops the solver at its next trial point once that many
//    evaluations are made. A solver's own parameter array (the start and the Jacobian
//    columns) is never refused, so the stop keeps the last accepted point and its
//    residuals together; the last Jacobian can take the count up to 2N past the budget.
//    LMDIF1's own limit of 200 (N + 1) calls per call (INFO 5) does not end the fit
//    while the budget lasts: the fit is resumed from the state LMDIF1 returns.
//  - After a fit that ended by the solver's own tests (not by the budget, not paused),
//    the Jacobian at the result is differenced once more, with the solver's own steps,
//    by an LMDIF1 call from the result that is stopped at its first trial point: the
//    columns whose steps change no residual, the gradient cosine there (GNORM) and the
//    reduction the Gauss-Newton step promises are facts of the run. That costs N to 2N
//    evaluations, counted in nfev.
//
// Not reentrant across threads by sharing: each thread runs its own fits (the callback
// finds its fit through a per-thread pointer), and a residual function may run a fit of
// its own.
#ifndef ZARNU_EXTRAS_FIT_RUN_H
#define ZARNU_EXTRAS_FIT_RUN_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"

namespace zarnu::extras {

enum class FitMethod { lm, svd };

// The residuals f (m floats) at the parameter values x (n floats).
using FitResiduals = std::function<void(const float* x, float* f)>;

// The default budget of residual evaluations, the same in every face.
inline constexpr long long kDefaultMaxNfev = 100000;

// The values a fit's start and typical magnitudes may take, in every face: within 1e30,
// the bound that stands for "no bound" (a start beyond it would lie outside the solvers'
// unbounded box, and beyond 3.4e38 it has no single-precision value at all).
inline constexpr Interval kFitStartRange = closed(-1.0e30, 1.0e30);
inline constexpr Interval kFitTypicalRange = closed(0.0, 1.0e30);
inline constexpr float kNoBound = 1.0e30f;

// The words for a start value or typical magnitude that no fit takes ("x0: 1e+39 is out
// of range; ..."), or "" when it passes.
std::string fit_start_problem(double v, std::string_view what);
std::string fit_typical_problem(double v, std::string_view what);

struct FitSettings {
  FitMethod method = FitMethod::lm;
  float tol = 1.0e-5f;                     // LMDIF1's TOL (NLSQ only checks it is not negative)
  long long max_nfev = kDefaultMaxNfev;    // evaluations the solver may make, at least 1
  std::int32_t iterations = 0;             // lm: pause after this many successful iterations (0: none)
  std::function<void(long long)> progress;  // called with the count after each evaluation, if set
};

// LMDIF1's state between calls, for resuming a paused fit.
struct LmState {
  std::int32_t iter = 0;
  float par = 0.0f, xnorm = 0.0f, delta = 0.0f;
};

// What one run did and where it ended.
struct FitRun {
  FitMethod method = FitMethod::lm;
  std::int32_t m = 0, n = 0;
  std::vector<float> x;     // the bounded parameter array (n x 4); column 1 is the result
  std::vector<float> fvec;  // the residuals at the result
  float fnorm0 = 0.0f;      // residual norm at the start of the fit (ENORM)
  float fnorm = 0.0f;       // residual norm at the result
  float gnorm = 0.0f;       // lm: GNORM of the last LMDIF1 call
  float lambda = 0.0f;      // svd: LAMBDA (NaN when no iteration was accepted)
  std::int32_t info = 0;    // LMDIF1's INFO or NLSQ's INFO, as the solver returned it
  std::int32_t iter = 0;    // lm: successful iterations; svd: NLSQ's ITER
  long long nfev = 0;       // evaluations in this run, the probe's included
  long long max_nfev = 0;   // the budget it ran with
  // How it ended besides: the budget stopped it (LMDIF1 then reports ZARNU_IFLAG_STOP,
  // NLSQ leaves INFO alone), the solver refused the call (improper input or no work
  // storage: INFO says which), or an lm fit paused after `iterations` iterations.
  bool budget_reached = false;
  bool rejected = false;
  bool no_memory = false;  // rejected for want of work storage
  bool paused = false;
  LmState state;            // lm: to resume with
  // The probe of the Jacobian at the result (when `probed`): zero_column[j] is true when
  // parameter j's difference step changes no residual; probe_gnorm is LMDIF1's GNORM
  // there, probe_promise the relative reduction of the sum of squares that the
  // Gauss-Newton step from there promises (0 when the residuals are 0).
  bool probed = false;
  std::vector<bool> zero_column;
  float probe_gnorm = 0.0f;
  float probe_promise = 0.0f;
};

// Runs a fit from the bounded parameter array x (n x 4, column by column) with the
// residuals fvec0 at x(., 1) (m values, evaluated by the caller). For lm, `resume`
// continues a paused fit: pass the run's x, fvec, state and fnorm0 back. Improper input
// and missing work storage come back as the solver's INFO without a probe. Rethrows an
// exception of the residual function.
FitRun run_fit(const FitResiduals& residuals, std::int32_t m, std::int32_t n, std::vector<float> x,
               std::vector<float> fvec0, const FitSettings& settings, const LmState* resume = nullptr,
               float fnorm0 = -1.0f);

}  // namespace zarnu::extras

#endif
