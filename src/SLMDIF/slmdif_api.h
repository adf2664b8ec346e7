/*
 * Nonlinear least squares: the Levenberg-Marquardt solver and its kernels.
 *
 * Moré's trust-region form of the Levenberg-Marquardt method (MINPACK's lmdif, lmpar,
 * qrfac, qrsolv, enorm) with a forward-difference Jacobian. Every real is a 32-bit
 * float and every intermediate is stored as a float; the machine precision used in the
 * tests is 1.0e-6 and the smallest positive magnitude 1.0e-32.
 *
 * Bounded parameter array X (N x 4 floats, leading dimension N): for parameter j,
 * X(j,1) is its value, X(j,2) its lower bound, X(j,3) its upper bound and X(j,4) a
 * typical magnitude. The bounds and magnitudes only size the difference steps of the
 * Jacobian; the solver's own steps are not limited to the bounds.
 *
 * Working values are per call: several fits may run at once in different threads, each
 * with its own storage. A callback must not re-enter the fit that is calling it.
 */
#ifndef ZARNU_SLMDIF_API_H
#define ZARNU_SLMDIF_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * ZarnuResidualFcn - the caller's residual routine, called by LMDIF1 and NLSQ as
 * FCN(M, N, X, FVEC, IFLAG), all five arguments by address, in the library's calling
 * convention (ZARNU_CALL: __stdcall on 32-bit Windows, so the callback removes its 20
 * bytes of arguments itself).
 *
 *   M      in      number of residuals
 *   N      in      number of parameters
 *   X      in      the parameter values at which to evaluate; only X[0..N-1] may be
 *                  read. For a Jacobian column this is the caller's bounded parameter
 *                  array itself (column 1 with one entry moved); for a trial point it
 *                  is a separate vector of N values.
 *   FVEC   out     the M residuals at X
 *   IFLAG  in/out  1 for an evaluation at a starting or trial point, 2 for a difference
 *                  step of the Jacobian; set it negative to stop the fit (the solver
 *                  reports that value). Zero and positive values set by the callback
 *                  have no effect.
 *
 * A C++ callback must not let an exception escape (the solvers are noexcept).
 */
typedef void(ZARNU_CALL* ZarnuResidualFcn)(const int32_t* M, const int32_t* N, const float* X, float* FVEC,
                                           int32_t* IFLAG);

/*
 * LMDIF1 - minimise the sum of squares of M residuals in N parameters by the
 * Levenberg-Marquardt method, resumably. The residuals at the start values are passed
 * in (the routine never evaluates the starting point); after every NRET successful
 * iterations the routine returns with INFO = 0 and the fit state in its arguments, and a
 * further call with that state continues the fit.
 *
 *   FCN    in      residual callback (see ZarnuResidualFcn)
 *   M      in      number of residuals, M >= N
 *   N      in      number of parameters, N >= 1
 *   X      in/out  bounded parameter array (N x 4). Column 1 in: start values; out: the
 *                  best values found. Columns 2..4 are only read.
 *   FVEC   in/out  M residuals. In: the residuals at X(.,1); out: those at the
 *                  returned X(.,1)
 *   TOL    in      tolerance, >= 0: the relative reduction tolerance and the relative
 *                  step tolerance (the gradient tolerance is 0)
 *   INFO   out     result code, always written:
 *                   -1  improper input: N < 1, M < N, TOL < 0, NRET < 1 or FCN null;
 *                       nothing else is changed and the callback is not called
 *                   other negative: the callback set IFLAG to this value; the fit
 *                       stopped
 *                    0  NRET more successful iterations done; call again to continue
 *                    1  actual and predicted relative reductions of the sum of squares
 *                       are at most TOL
 *                    2  relative change of the parameters is at most TOL
 *                    3  both 1 and 2
 *                    4  FVEC is orthogonal to the columns of the Jacobian (a gradient
 *                       cosine of 0, or at most 1.0e-6); also a zero FVEC on entry
 *                    5  the callback has been called 200 x (N + 1) times in this call
 *                    6  TOL is too small: no further reduction of the sum of squares
 *                       is possible
 *                    7  TOL is too small: no further improvement of the parameters is
 *                       possible
 *                    8  work storage could not be obtained; nothing else is changed and
 *                       the callback is not called (a code no callback can produce)
 *   ITER   in/out  successful iterations so far; 0 starts a new fit
 *   NRET   in      return after the iteration that makes ITER a multiple of NRET, >= 1
 *   PAR    in/out  Levenberg-Marquardt parameter; set to 0.1 when ITER is 0
 *   XNORM  in/out  norm of DIAG * X(.,1); set on the first iteration of a new fit
 *   FNORM  out     Euclidean norm of the returned FVEC
 *   GNORM  out     largest absolute cosine of the angle between FVEC and a column of the
 *                  last Jacobian
 *   DELTA  in/out  step bound; set on the first iteration of a new fit (factor 1.0)
 *   UNUSED in      ignored
 *
 * To resume, pass back X, FVEC, ITER, PAR, XNORM and DELTA as returned. Each call may
 * make up to 200 x (N + 1) callback calls: N per Jacobian (IFLAG = 2) and one per trial
 * point (IFLAG = 1). No callback call is made at the end.
 *
 * On every exit X(.,1) and FVEC belong together (the best point so far), except after a
 * stop by the callback during a Jacobian, when the parameter being differenced keeps
 * its displaced value.
 *
 * Jacobian steps: h = 0.001 x max(|X(j,1)|, |X(j,4)|), or 0.001 when both are 0;
 * reversed when X(j,1) + h would pass the upper bound X(j,3), and replaced by +0.001
 * when the reversed step would then pass the lower bound X(j,2).
 *
 * Departures from the classic driver: improper input is INFO = -1 (not 0); the
 * orthogonality test reports 4 whether it comes from the gradient tolerance or from the
 * machine precision; the tests are applied in a fixed order, ending at the first that
 * holds. The parameter weights DIAG (the column norms of the Jacobian, 1.0 for a zero
 * column, raised to any larger norm met later) are not carried between calls: each call
 * starts them again from the column norms of its first Jacobian, so a fit resumed every
 * NRET iterations can take a slightly different path from one long call (it converges
 * to the same minimum within TOL). NRET < 1 and a null FCN are rejected as improper
 * input instead of failing.
 */
ZARNU_API void ZARNU_CALL LMDIF1(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X, float* FVEC,
                                 const float* TOL, int32_t* INFO, int32_t* ITER, const int32_t* NRET, float* PAR,
                                 float* XNORM, float* FNORM, float* GNORM, float* DELTA,
                                 const float* UNUSED) ZARNU_NOEXCEPT;

/*
 * LMPAR - the Levenberg-Marquardt parameter for a step bound. Given the QR factorisation
 * with column pivoting A*P = Q*R, the diagonal D and Q^T*b, finds PAR >= 0 such that the
 * solution x of min |(A x - b, sqrt(PAR) D x)| has |(|D x| - DELTA)| <= 0.1 DELTA, or
 * PAR = 0 when the Gauss-Newton step already has |D x| <= 1.1 DELTA (no damped solve is
 * made then). At most ten damped solves (QRSOLV) are made.
 *
 *   N      in      order of R
 *   R      in/out  N x N within leading dimension LDR. In: upper triangle of R. Out:
 *                  upper triangle unchanged, strict lower triangle holds the strict
 *                  upper triangle of S transposed (left untouched when PAR = 0 results
 *                  from the Gauss-Newton test)
 *   LDR    in      leading dimension of R, >= N
 *   IPVT   in      N column indices of the permutation P (1-based)
 *   DIAG   in      N non-zero diagonal elements of D
 *   QTB    in      first N elements of Q^T * b
 *   DELTA  in      step bound, > 0
 *   PAR    in/out  in: initial estimate, >= 0; out: final value
 *   X      out     N floats: the step
 *   SDIAG  out     N floats: diagonal of S (not written when the Gauss-Newton step fits)
 *   WA1, WA2       N floats each, work
 *   UNUSED         not read
 */
ZARNU_API void ZARNU_CALL LMPAR(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                const float* DIAG, const float* QTB, const float* DELTA, float* PAR, float* X,
                                float* SDIAG, float* WA1, float* WA2, const float* UNUSED) ZARNU_NOEXCEPT;

/*
 * QRFAC - Householder QR factorisation of an M x N matrix, optionally with column
 * pivoting (the column of largest remaining norm first): A*P = Q*R.
 *
 *   M, N   in      dimensions of A
 *   A      in/out  M x N within leading dimension LDA. In: the matrix. Out: the strict
 *                  upper trapezoid holds the strict upper part of R, the lower
 *                  trapezoid (diagonal included) the Householder vectors u_j, with
 *                  Q = prod(I - u_j u_j^T / u_j(j))
 *   LDA    in      leading dimension, >= M
 *   PIVOT  in      logical (true when its lowest bit is 1): use column pivoting
 *   IPVT   out     when PIVOT is true, LIPVT >= N integers: column j of A*P is column
 *                  IPVT(j) of A (1-based); not written otherwise
 *   LIPVT  in      length of IPVT; not read
 *   RDIAG  out     N floats: the diagonal of R
 *   ACNORM out     N floats: the Euclidean norms of the columns of the input A
 *   WA     work    N floats
 */
ZARNU_API void ZARNU_CALL QRFAC(const int32_t* M, const int32_t* N, float* A, const int32_t* LDA,
                                const int32_t* PIVOT, int32_t* IPVT, const int32_t* LIPVT, float* RDIAG,
                                float* ACNORM, float* WA) ZARNU_NOEXCEPT;

/*
 * QRSOLV - solve min |(A x - b, D x)| given the QR factorisation with pivoting
 * A*P = Q*R and Q^T*b, by Givens rotations that eliminate D from the stacked system.
 * Where the resulting triangle S is singular the least-squares solution of its leading
 * non-singular part is taken (the remaining components are 0).
 *
 *   N      in      order of R
 *   R      in/out  N x N within leading dimension LDR. In: upper triangle of R. Out:
 *                  diagonal and upper triangle unchanged; strict lower triangle holds
 *                  the strict upper triangle of S transposed
 *   LDR    in      leading dimension, >= N
 *   IPVT   in      N column indices of P (1-based)
 *   DIAG   in      N diagonal elements of D; zeros allowed
 *   QTB    in      first N elements of Q^T * b
 *   X      out     N floats: the solution
 *   SDIAG  out     N floats: diagonal of S
 *   WA     work    N floats
 */
ZARNU_API void ZARNU_CALL QRSOLV(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                 const float* DIAG, const float* QTB, float* X, float* SDIAG,
                                 float* WA) ZARNU_NOEXCEPT;

/*
 * ENORM - Euclidean norm of N floats: sqrt of the sum of squares taken in index order,
 * each partial sum stored as a 32-bit float. There is no scaling against overflow or
 * underflow of the squares (elements beyond about 1.8e19 in magnitude give infinity,
 * below about 1e-23 contribute nothing). Returns 0.0 when N <= 0.
 */
ZARNU_API float ZARNU_CALL ENORM(const int32_t* N, const float* X) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_SLMDIF_API_H */
