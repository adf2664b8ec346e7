// CUBSPL and CUBVAL: cubic spline interpolation in piecewise-polynomial form, after
// de Boor ("A Practical Guide to Splines", routine CUBSPL).
//
// The slopes s(i) at the breaks solve a tridiagonal system, one equation per interior
// break from the continuity of the second derivative, the first and last equations
// from the end conditions; Gaussian elimination runs without pivoting (the system is
// diagonally dominant). The slopes then give the second and third derivatives of each
// piece. Working values live in C(3,.) and C(4,.) during the elimination:
//   C(3,m) = tau(m) - tau(m-1), C(4,m) = first divided difference on that interval,
// until they are overwritten by the eliminated diagonal and finally the polynomial
// coefficients.
//
// Departure: negative end-condition codes are taken as 0 (not-a-knot). Left alone they
// took the not-a-knot branches except one test for exactly 0, which made the last
// equation singular for three breaks.
#include <cstdint>

#include "../boundary/args.h"
#include "spline.h"
#include "zarnutil32.h"

namespace zarnu::spline {

void cubspl(std::int32_t n, const double* tau_p, double* c_p, std::int32_t ibcbeg, std::int32_t ibcend) noexcept {
  if (n < 2) return;
  if (ibcbeg < 0) ibcbeg = 0;
  if (ibcend < 0) ibcend = 0;
  const Vec1<const double> tau(tau_p);
  const Mat1<double> c(c_p, 4);
  const std::int64_t nn = n;
  const std::int64_t l = nn - 1;

  // Interval lengths and first divided differences.
  for (std::int64_t m = 2; m <= nn; ++m) {
    c(3, m) = tau(m) - tau(m - 1);
    c(4, m) = (c(1, m) - c(1, m - 1)) / c(3, m);
  }

  // First equation, from the left end condition.
  if (ibcbeg == 1) {
    c(4, 1) = 1.0;
    c(3, 1) = 0.0;
  } else if (ibcbeg >= 2) {
    c(4, 1) = 2.0;
    c(3, 1) = 1.0;
    c(2, 1) = 3.0 * c(4, 2) - c(3, 2) / 2.0 * c(2, 1);
  } else if (nn == 2) {
    c(4, 1) = 1.0;
    c(3, 1) = 1.0;
    c(2, 1) = 2.0 * c(4, 2);
  } else {
    c(4, 1) = c(3, 3);
    c(3, 1) = c(3, 2) + c(3, 3);
    c(2, 1) = ((c(3, 2) + 2.0 * c(3, 1)) * c(4, 2) * c(3, 3) + c(3, 2) * c(3, 2) * c(4, 3)) / c(3, 1);
  }

  // Forward elimination over the interior breaks.
  for (std::int64_t m = 2; m <= l; ++m) {
    const double g = -c(3, m + 1) / c(4, m - 1);
    c(2, m) = g * c(2, m - 1) + 3.0 * (c(3, m) * c(4, m + 1) + c(3, m + 1) * c(4, m));
    c(4, m) = g * c(3, m - 1) + 2.0 * (c(3, m) + c(3, m + 1));
  }

  // Last equation, from the right end condition.
  bool finish = true;
  double g = 0.0;
  if (ibcend == 1) {
    finish = false;  // C(2,N) is the given slope, the equation is already eliminated
  } else if (ibcend >= 2) {
    c(2, nn) = 3.0 * c(4, nn) + c(3, nn) / 2.0 * c(2, nn);
    c(4, nn) = 2.0;
    g = -1.0 / c(4, l);
  } else if (nn == 2 && ibcbeg == 0) {
    c(2, nn) = c(4, nn);
    finish = false;
  } else if ((nn == 2) || (nn == 3 && ibcbeg == 0)) {
    // Not-a-knot with too few breaks for a third condition: the parabola's end slope.
    c(2, nn) = 2.0 * c(4, nn);
    c(4, nn) = 1.0;
    g = -1.0 / c(4, l);
  } else {
    g = c(3, nn - 1) + c(3, nn);
    c(2, nn) = ((c(3, nn) + 2.0 * g) * c(4, nn) * c(3, nn - 1) +
                c(3, nn) * c(3, nn) * (c(1, nn - 1) - c(1, nn - 2)) / c(3, nn - 1)) /
               g;
    g = -g / c(4, l);
    c(4, nn) = c(3, nn - 1);
  }
  if (finish) {
    c(4, nn) = g * c(3, l) + c(4, nn);
    c(2, nn) = (g * c(2, l) + c(2, nn)) / c(4, nn);
  }

  // Back substitution for the slopes.
  for (std::int64_t j = l; j >= 1; --j) c(2, j) = (c(2, j) - c(3, j) * c(2, j + 1)) / c(4, j);

  // Second and third derivatives of each piece.
  for (std::int64_t i = 2; i <= nn; ++i) {
    const double dtau = c(3, i);
    const double divdf1 = (c(1, i) - c(1, i - 1)) / dtau;
    const double divdf3 = c(2, i - 1) + c(2, i) - 2.0 * divdf1;
    c(3, i - 1) = 2.0 * (divdf1 - c(2, i - 1) - divdf3) / dtau;
    c(4, i - 1) = (divdf3 / dtau) * (6.0 / dtau);
  }
}

double cubval(std::int32_t n, const double* tau_p, const double* c_p, double x) noexcept {
  const Vec1<const double> tau(tau_p);
  const Mat1<const double> c(c_p, 4);
  if (x <= tau(1)) return c(1, 1);
  if (x >= tau(n)) return c(1, n);
  // The piece INTERV gives over tau(1..n-1): tau(left) <= x < tau(left+1), or n-1 from
  // tau(n-1) on. Here tau(1) < x < tau(n), so that is the piece of tau(1..n) holding x.
  const std::int64_t left = find_piece(tau_p, 1, n, x, interv_start, cubval_guesses, c_p, 4);
  interv_start = left;
  const double h = x - tau(left);
  return ((h * c(4, left) / 3.0 + c(3, left)) * 0.5 * h + c(2, left)) * h + c(1, left);
}

}  // namespace zarnu::spline

extern "C" ZARNU_API void ZARNU_CALL CUBSPL(const int32_t* N, const double* TAU, double* C, const int32_t* IBCBEG,
                                            const int32_t* IBCEND) noexcept {
  zarnu::spline::cubspl(*N, TAU, C, *IBCBEG, *IBCEND);
}

extern "C" ZARNU_API double ZARNU_CALL CUBVAL(const int32_t* N, const double* TAU, const double* C,
                                              const double* X) noexcept {
  return zarnu::spline::cubval(*N, TAU, C, *X);
}
