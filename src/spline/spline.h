// Internal routines of the spline unit, shared by its files and by the time-series unit.
#ifndef ZARNU_SPLINE_H
#define ZARNU_SPLINE_H

#include <cstdint>

namespace zarnu::spline {

// --- Cubic splines in piecewise-polynomial form ------------------------------------------

// Interval search over a non-decreasing xs[0..lxt-1] with the caller-visible 1-based
// result of INTERV: left and mflag as documented there. Uses (and updates) the calling
// thread's remembered start index of INTERV.
void interv(const double* xs, std::int32_t lxt, double x, std::int32_t& left, std::int32_t& mflag) noexcept;

// The cubic spline set-up of CUBSPL (n breaks, 4 x n coefficients).
void cubspl(std::int32_t n, const double* tau, double* c, std::int32_t ibcbeg, std::int32_t ibcend) noexcept;

// The evaluation of CUBVAL: constant at the end values outside [tau(1), tau(n)].
double cubval(std::int32_t n, const double* tau, const double* c, double x) noexcept;

// --- Tension splines -------------------------------------------------------------------

// sinhm = sinh(a)/a - 1, coshm = cosh(a) - 1 or coshmm = (cosh(a) - 1 - a^2/2)/a^2 for
// a = |x|, chosen by isw: < 0 sinhm only; 0 sinhm and coshm; 1 coshm only; 3 sinhm and
// coshmm; 2 or > 3 coshmm only. Outputs that the switch does not select are left alone.
// Rational forms near 0, exponentials beyond; the exponentials overflow past a = 709.78.
void snhcsh(double& sinhm, double& coshm, double x, std::int32_t isw) noexcept;

// Diagonal and off-diagonal terms of the tension-spline system for one interval of
// length del under effective tension sigmap. Finite for every finite tension.
void terms(double& diag, double& sdiag, double sigmap, double del) noexcept;

// Coefficients of the three-point end-slope estimate c1 y1 + c2 y2 + c3 y3 at signed
// distances del1, del2 (two-point secant when n = 2, c3 then left alone).
void ceez(double del1, double del2, double sigmap, double& c1, double& c2, double& c3, std::int32_t n) noexcept;

// Interval of x[0..n-1] (1-based result i, 1 <= i <= n-1, x(i) <= t <= x(i+1) inside the
// range, the end intervals outside it). Uses the calling thread's remembered index.
std::int32_t intrvl(double t, const double* x, std::int32_t n) noexcept;

// The large-tension forms that TERMS, CEEZ and TCUBVAL fall back on where the direct
// formulas overflow. Exposed for the tests, which check them against the direct ones
// where both are finite.
void terms_large(double& diag, double& sdiag, double sigmap, double del) noexcept;
void ceez_large(double del1, double del2, double sigmap, double& c1, double& c2, double& c3) noexcept;
// The tension correction of TCUBVAL on one interval: the term added to the linear
// interpolant, for second derivatives u1, u2 at the interval's ends.
double tension_term_large(double u1, double u2, double del1, double del2, double h, double sigmap) noexcept;

}  // namespace zarnu::spline

#endif
