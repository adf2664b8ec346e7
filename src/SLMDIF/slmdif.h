// Internal kernels of the Levenberg-Marquardt unit, shared with the damped SVD solver.
//
// The exported routines of the unit are thin wrappers over these: counts and scalars
// by value, arrays by address, 1-based column-major indexing inside.
#ifndef ZARNU_SLMDIF_H
#define ZARNU_SLMDIF_H

#include <cstdint>

#include "zarnutil32.h"

namespace zarnu::slmdif {

// Settings shared by the kernels (single precision).
constexpr float kEpsmch = 1.0e-6f;  // machine precision used in every test
constexpr float kDwarf = 1.0e-32f;  // smallest positive magnitude

// sqrt(sum of x(i)^2) in index order, every partial sum a float; 0 when n <= 0.
float enorm(std::int32_t n, const float* x) noexcept;

// Householder QR with optional column pivoting (see QRFAC). ipvt is written only
// when pivot is true.
void qrfac(std::int32_t m, std::int32_t n, float* a, std::int32_t lda, bool pivot, std::int32_t* ipvt,
           float* rdiag, float* acnorm, float* wa) noexcept;

// Damped triangular least-squares solve (see QRSOLV).
void qrsolv(std::int32_t n, float* r, std::int32_t ldr, const std::int32_t* ipvt, const float* diag,
            const float* qtb, float* x, float* sdiag, float* wa) noexcept;

// The Levenberg-Marquardt parameter for the step bound delta (see LMPAR).
void lmpar(std::int32_t n, float* r, std::int32_t ldr, const std::int32_t* ipvt, const float* diag,
           const float* qtb, float delta, float& par, float* x, float* sdiag, float* wa1, float* wa2) noexcept;

// Forward-difference Jacobian of the residuals at the bounded parameter array x
// (n x 4, leading dimension n). fvec holds the residuals at x(., 1); fjac receives the
// m x n Jacobian within leading dimension ldfjac; wa is m floats of work. The step of
// parameter j is h = 0.001 max(|x(j,1)|, |x(j,4)|), or eps = sqrt(max(epsfcn, 1e-6)) when
// that is 0; it is reversed when x(j,1) + h passes the upper bound x(j,3), and replaced
// by the positive fallback eps when the reversed step passes the lower bound x(j,2). A
// column from a step with |h| < eps that changes no residual by more than
// max(epsfcn, 1e-6) times the largest |fvec(i)| (zeros, or rounding noise) is differenced
// once more with the step eps (turned by the bounds in the same way). The callback receives x
// itself with one entry moved and iflag as given; when it sets iflag negative the
// routine returns at once, leaving that entry displaced. Otherwise x comes back
// unchanged. Returns the number of callback calls made: n, and one more for each column
// differenced twice.
std::int32_t FDJAC2(ZarnuResidualFcn fcn, std::int32_t m, std::int32_t n, float* x, const float* fvec, float* fjac,
                    std::int32_t ldfjac, std::int32_t& iflag, float epsfcn, float* wa) noexcept;

}  // namespace zarnu::slmdif

#endif
