/*
 * Nonlinear least squares: the damped SVD solver.
 *
 * NLSQ fits N parameters to M residuals from the same residual callback and bounded
 * parameter array as LMDIF1 (see SLMDIF/slmdif_api.h). Each iteration linearises the
 * residuals with a forward-difference Jacobian J = U diag(W) V^T and searches a damping
 * added to every singular value, judging trials by their residual norm and by the
 * angle between the trial step and a strongly damped reference step. All arithmetic is
 * in 32-bit floats. Working values are per call, so fits may run in several threads at
 * once; the callback must not re-enter the solver that is calling it.
 */
#ifndef ZARNU_NLSQ_API_H
#define ZARNU_NLSQ_API_H

#include "zarnutil32.h"
#include "SLMDIF/slmdif_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * NLSQ - minimise the sum of squares of M residuals in N parameters with a damped SVD
 * step, in one call that runs the whole fit.
 *
 *   FCN     in      residual callback (ZarnuResidualFcn). It is called with X itself
 *                   at the start (IFLAG = 1) and for the Jacobian columns (IFLAG = 2,
 *                   one parameter moved), and with a separate trial array (N x 4,
 *                   columns 2..4 copied from X) at trial points (IFLAG = 1). A
 *                   negative IFLAG ends the run.
 *   M       in      number of residuals, M >= N
 *   N       in      number of parameters, N >= 1
 *   X       in/out  bounded parameter array (N x 4, as for LMDIF1). Column 1 in: start
 *                   values; out: the last accepted values. Columns 2..4 steer only the
 *                   Jacobian's difference steps; trial points are not limited to them.
 *   FVEC    out     M residuals at the returned X(.,1)
 *   TOL     in      must not be negative; it has no other effect
 *   ITER    out     1 plus the number of accepted iterations
 *   UNUSED1         not read
 *   LAMBDA  out     damping factor of the last accepted iteration (the damping added to
 *                   the singular values was 100 times this); unchanged when no
 *                   iteration was accepted
 *   FNORM   out     Euclidean norm of FVEC at the returned parameters
 *   UNUSED2         not read
 *   INFO    out     written only on failure, so preset it to 0:
 *                    -1  improper input: N < 1, M < 1, M < N, TOL < 0 or FCN null; no
 *                        callback call, nothing else changed
 *                    -2  work storage could not be obtained; no callback call, nothing
 *                        else changed
 *                   A normal end (an iteration that brings no reduction of the residual
 *                   norm) and a stop by the callback leave INFO alone; tell them apart
 *                   by the callback's own record, ITER and FNORM.
 *
 * Iteration: with FNORM at the current point, the Jacobian (difference precision
 * 1.0e-6) is decomposed, U^T FVEC formed, and trial steps DXT = V diag(1/(W + 100 L))
 * U^T FVEC are tried at damping factors L: first L3, L3/2, L3/4 with L3 = 100 |X(.,1)|
 * (100 when that is 0) on the first iteration and 1.2 x the last accepted factor later,
 * then as a three-point bracket control moves or narrows them, at most 11 trials in all.
 * The trial point is X(.,1) - DXT, the damped Gauss-Newton direction. The last trial is
 * accepted when its residual norm is below FNORM; otherwise the run ends with X, FVEC,
 * FNORM and LAMBDA as they were at the start of that iteration. There is no iteration
 * limit: the residual norm falls strictly with every accepted iteration.
 *
 * A stop by the callback at the start returns at once; during a Jacobian the parameter
 * being differenced keeps its displaced value; at a trial point the state of the last
 * accepted iteration is kept.
 *
 * Departures from the classic solver: the sign of the trial step is the descent
 * direction X - DXT (the other sign raises the linearised sum of squares). M < N and a
 * null FCN are rejected as improper input. A trial whose residual norm is not a number
 * is never accepted. INFO = -2 is new.
 */
ZARNU_API void ZARNU_CALL NLSQ(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X, float* FVEC,
                               const float* TOL, int32_t* ITER, const void* UNUSED1, float* LAMBDA,
                               float* FNORM, const void* UNUSED2, int32_t* INFO) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_NLSQ_API_H */
