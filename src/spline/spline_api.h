/*
 * Interpolation: cubic splines in piecewise-polynomial form, interval searches and
 * splines under tension. (Fragment of the public header; double precision throughout.)
 */
#ifndef ZARNU_SPLINE_SPLINE_API_H
#define ZARNU_SPLINE_SPLINE_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================================
 * Interpolation: cubic splines and interval search
 * =================================================================================== */

/*
 * CUBSPL - cubic spline interpolant in piecewise-polynomial form (de Boor's method: the
 * slopes at the breaks from a tridiagonal system, eliminated without pivoting).
 *
 *   N       in      number of breaks, >= 2
 *   TAU     in      breaks TAU(1) < ... < TAU(N), strictly increasing
 *   C       in/out  4 x N doubles, column by column (the four values of break i together).
 *                   In:  C(1,i) data value at TAU(i); C(2,1) and C(2,N) the end-condition
 *                        values where the codes need them.
 *                   Out: for i = 1..N-1 C(1,i) = s(TAU(i)), C(2,i) = s'(TAU(i)),
 *                        C(3,i) = s''(TAU(i)), C(4,i) = s''' on [TAU(i), TAU(i+1)];
 *                        C(1,N) keeps the last value, C(2,N) = s'(TAU(N)); C(3,N) and
 *                        C(4,N) are working values.
 *   IBCBEG  in      end condition at TAU(1), IBCEND at TAU(N):
 *   IBCEND  in        0 not-a-knot (third derivative continuous across the second or the
 *                       last but one break; N = 2 gives the straight line, N = 3 with
 *                       both ends 0 the parabola through the three points);
 *                     1 slope given in C(2,1) or C(2,N);
 *                     2 or more: second derivative given in C(2,1) or C(2,N) (0 gives
 *                       the natural end).
 *
 * On the piece i: s(x) = C(1,i) + h C(2,i) + h^2 C(3,i)/2 + h^3 C(4,i)/6, h = x - TAU(i).
 * No status: the caller guarantees N >= 2 (a smaller N returns with C untouched) and
 * distinct breaks.
 *
 * Departure: a negative end-condition code is taken as 0 (not-a-knot). The classic
 * routine ran negative codes into a singular last equation for N = 3.
 */
ZARNU_API void ZARNU_CALL CUBSPL(const int32_t* N, const double* TAU, double* C, const int32_t* IBCBEG,
                                 const int32_t* IBCEND) ZARNU_NOEXCEPT;

/*
 * CUBVAL - value at X of the cubic spline (N, TAU, C) built by CUBSPL.
 *
 * X <= TAU(1) returns C(1,1) and X >= TAU(N) returns C(1,N): the spline is held
 * constant outside its breaks, not extrapolated. Inside, the piece is found with the
 * interval search of INTERV over TAU(1..N-1), so the last interval uses the last piece;
 * it shares INTERV's remembered start index. Returns NaN for a NaN X.
 */
ZARNU_API double ZARNU_CALL CUBVAL(const int32_t* N, const double* TAU, const double* C,
                                   const double* X) ZARNU_NOEXCEPT;

/*
 * INTERV - locate X in a non-decreasing sequence XS(1..LXT), LXT >= 1.
 *
 *   XS     in   the sequence
 *   LXT    in   its length
 *   X      in   the point
 *   LEFT   out  MFLAG out:
 *   MFLAG  out    XS(LEFT) <= X < XS(LEFT+1)            LEFT in 1..LXT-1,  MFLAG =  0
 *                 X < XS(1)                              LEFT = 1,          MFLAG = -1
 *                 X >= XS(LXT) (equality included)       LEFT = LXT,        MFLAG =  1
 *
 * The search starts from the bracket of the calling thread's previous INTERV (or CUBVAL)
 * call, so ordered calls are fast; the start never changes a result.
 */
ZARNU_API void ZARNU_CALL INTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                 int32_t* MFLAG) ZARNU_NOEXCEPT;

/*
 * RINTERV - INTERV for a non-increasing sequence XS(1..LXT), with its own remembered
 * start index. The intervals are closed at the higher index:
 *     XS(LEFT) > X >= XS(LEFT+1)                   LEFT in 1..LXT-1,  MFLAG =  0
 *     X >= XS(1), the largest element (included)    LEFT = 1,          MFLAG = -1
 *     X < XS(LXT), below the smallest element        LEFT = LXT,        MFLAG =  1
 */
ZARNU_API void ZARNU_CALL RINTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                  int32_t* MFLAG) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Interpolation: splines under tension
 * =================================================================================== */

/*
 * TCUBSPL - spline under tension through (X(i), C(1,i)) (Cline's method: on each
 * interval y'''' - s^2 y'' = 0; tension 0 is the cubic spline, a growing tension draws
 * the curve to the broken line through the points).
 *
 *   N      in      number of points
 *   X      in      abscissae, strictly increasing
 *   C      in/out  3 x N doubles, column by column. In: C(1,i) the values. Out: C(2,i)
 *                  second derivatives of the curve; C(3,1) = the effective tension s
 *                  that TCUBVAL reads; C(3,2..N-1) working values; C(3,N) not written.
 *   SLP1   in      slope at X(1), used when ISLPSW is 0 or 1 (or less)
 *   SLPN   in      slope at X(N), used when ISLPSW is 0 or 2 (or not 1 and not 3)
 *   ISLPSW in      0 both slopes given; 1 first given, last estimated; 2 first estimated,
 *                  last given; 3 both estimated. The first slope is estimated for every
 *                  value >= 2, the last only for 1 and 3. Estimates are three-point
 *                  (two-point secant when N = 2) under the same tension.
 *   SIGMA  in      tension factor; |SIGMA| is used. s = |SIGMA| (N-1)/(X(N) - X(1)),
 *                  independent of the unit of X.
 *   IERR   out     always written: 0 done; 1 N < 2; 2 X not strictly increasing (tested
 *                  where each step is used; C is then partly written and not usable).
 *
 * Departure: where s times an interval length (or, in the end-slope estimate, s times
 * the span of the three end points) is so large that the hyperbolic functions of the
 * classic formulas overflow (from about 704), the same quantities are computed from
 * exp(-s h) ratios instead. The classic routine returned NaN with IERR = 0 there; the
 * curve now stays finite and tends to the broken line. Results elsewhere are unchanged.
 */
ZARNU_API void ZARNU_CALL TCUBSPL(const int32_t* N, const double* X, double* C, const double* SLP1,
                                  const double* SLPN, const int32_t* ISLPSW, const double* SIGMA,
                                  int32_t* IERR) ZARNU_NOEXCEPT;

/*
 * TCUBVAL - value at T of the tension spline that TCUBSPL built in (N, X, C); reads the
 * effective tension from C(3,1). Points outside [X(1), X(N)] are extrapolated with the
 * end pieces. No checks: N >= 2 and a successful TCUBSPL on the same X and C are
 * required. The interval search remembers, per thread, the interval it found last; the
 * value never depends on it. Large-tension departure as for TCUBSPL.
 */
ZARNU_API double ZARNU_CALL TCUBVAL(const int32_t* N, const double* X, const double* C,
                                    const double* T) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_SPLINE_SPLINE_API_H */
