// Derivatives, antiderivatives and integrals of the library's splines, for every face:
// the cubic splines of CUBSPL (and piecewise polynomials derived from them) and the
// splines under tension of TCUBSPL, evaluated where the routines give values only.
//
// Outside its first and last abscissae a spline is, by the caller's choice:
//   hold    its end value, every derivative 0 (the rule of CUBVAL);
//   extend  its end piece continued (the rule of TCUBVAL);
//   nan     not defined: NaN.
// The derivatives and antiderivatives of a held spline are those of the held function:
// 0 outside, and an antiderivative that continues linearly with the end value's slope.
//
// Pieces follow the routines: a point in [x(i), x(i+1)) belongs to piece i, a point
// from x(n-1) on to the last piece; x(n) itself belongs to the last piece, so that the
// derivatives there are the last piece's and the value is the data's. A NaN point gives
// NaN. Nothing here throws, allocates or keeps state (the interval search the routines
// share remembers the calling thread's last piece, as for CUBVAL).
#ifndef ZARNU_EXTRAS_SPLINE_CALCULUS_H
#define ZARNU_EXTRAS_SPLINE_CALCULUS_H

#include <cstdint>

namespace zarnu::extras {

enum class Outside : std::int32_t { hold = 0, extend = 1, nan = 2 };

// A piecewise polynomial in Taylor form over n >= 2 increasing breaks tau: on piece i
// (1 <= i <= n-1), p(x) = sum over k < m of row_i[k] h^k / k!, h = x - tau(i). Row n is
// the last piece's Taylor row at tau(n). left and right are the Taylor rows, at tau(1)
// and at tau(n), of the function below tau(1) and above tau(n); a null pointer makes it
// NaN there. Rows are m doubles, stored one after the other (row i at rows + m (i-1)).
struct TaylorPieces {
  std::int32_t n = 0;
  std::int32_t m = 0;
  const double* tau = nullptr;
  const double* rows = nullptr;
  const double* left = nullptr;
  const double* right = nullptr;
};

// The nu-th derivative (nu >= 0; 0 beyond the degree) at x.
double taylor_value(const TaylorPieces& p, double x, std::int32_t nu) noexcept;

// The Taylor rows (n rows of 4) and outside rows (4 each; left and right unwritten for
// Outside::nan) of the cubic spline that CUBSPL built in (n, tau, c). Rows 1..n-1 are
// C(.,i); row n holds C(1,n), C(2,n) and the last piece's second and third derivatives.
void cubic_taylor_rows(std::int32_t n, const double* tau, const double* c, Outside outside, double* rows, double* left,
                       double* right) noexcept;

// The nu-th derivative (0 to 3; 0 beyond) at x of the cubic spline (n, tau, c) of CUBSPL.
// For nu = 0 and Outside::hold this is CUBVAL itself.
double cubic_value(std::int32_t n, const double* tau, const double* c, double x, std::int32_t nu,
                   Outside outside) noexcept;

// The antiderivative of p that is 0 at tau(1): n rows of m + 1 and outside rows of
// m + 1 (left and right written only where p's are given).
void taylor_antiderivative(const TaylorPieces& p, double* rows, double* left, double* right) noexcept;

// The nu-th derivative (0 to 3) at t of the spline under tension that TCUBSPL built in
// (n, x, c); for nu = 0, inside and under Outside::extend this is TCUBVAL itself. NaN
// for nu outside 0 to 3.
double tension_value(std::int32_t n, const double* x, const double* c, double t, std::int32_t nu,
                     Outside outside) noexcept;

// k(i) = the integral of the tension spline from x(1) to x(i), i = 1..n.
void tension_integrals(std::int32_t n, const double* x, const double* c, double* k) noexcept;

// The integral from x(1) to t of the tension spline, given its integrals k from
// tension_integrals; NaN outside under Outside::nan.
double tension_integral(std::int32_t n, const double* x, const double* c, const double* k, double t,
                        Outside outside) noexcept;

}  // namespace zarnu::extras

#endif
