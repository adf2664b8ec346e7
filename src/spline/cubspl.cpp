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
//
// Departure: finite data whose working values leave the range of doubles (values near
// 1e300, whose divided differences and products overflow; breaks 1e200 apart, whose
// squared lengths do) made the classic routine return NaN coefficients, and CUBVAL NaN
// even at the breaks. When a derivative comes out not finite from finite input, the
// set-up runs again on the values and breaks scaled by powers of two to about 1 and
// scales each coefficient back by its own power: exact, so the coefficients are the
// classic ones wherever those are finite, and infinite only where a derivative itself
// is beyond the range of doubles. Input that gives finite coefficients takes the
// classic path alone, unchanged.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../boundary/args.h"
#include "spline.h"
#include "zarnutil32.h"

namespace zarnu::spline {
namespace {

// The powers of two by which the rescaled set-up runs: data values y 2^-ey, breaks
// tau 2^-ex (xs = 2^-ex, ys = 2^-ey). Scaling by powers of two is exact, and every
// quantity of the algorithm is homogeneous in y and in tau, so the rescaled run gives
// the classic run's bits, each coefficient scaled by its power of two, wherever neither
// run leaves the range of doubles.
struct Scale {
  int ey = 0, ex = 0;
  double ys = 1.0, xs = 1.0;
};

// What C(4,N) holds at the end, by the branch of the last equation: a divided
// difference (y/tau), a ratio of two lengths (no unit) or a length.
enum class LastDiag { divided_difference, ratio, length };

LastDiag last_diag(std::int64_t nn, std::int32_t ibcbeg, std::int32_t ibcend) {
  if (ibcend == 1) return LastDiag::divided_difference;
  if (ibcend >= 2) return LastDiag::ratio;
  if (nn == 2 && ibcbeg == 0) return LastDiag::divided_difference;
  if (nn == 2 || (nn == 3 && ibcbeg == 0)) return LastDiag::ratio;
  return LastDiag::length;
}

// de Boor's algorithm over C; with kScaled, on the values and breaks scaled by s (the
// end-condition values in C(2,1), C(2,N) already scaled by the caller). Returns whether
// every second and third derivative came out finite.
template <bool kScaled>
bool solve(std::int64_t nn, const Vec1<const double>& tau, const Mat1<double>& c, std::int32_t ibcbeg,
           std::int32_t ibcend, const Scale& s) noexcept {
  auto y = [&](std::int64_t i) {
    if constexpr (kScaled) {
      return c(1, i) * s.ys;
    } else {
      return c(1, i);
    }
  };
  auto dtau = [&](std::int64_t m) {
    if constexpr (kScaled) {
      return tau(m) * s.xs - tau(m - 1) * s.xs;
    } else {
      return tau(m) - tau(m - 1);
    }
  };
  const std::int64_t l = nn - 1;

  // Interval lengths and first divided differences.
  for (std::int64_t m = 2; m <= nn; ++m) {
    c(3, m) = dtau(m);
    c(4, m) = (y(m) - y(m - 1)) / c(3, m);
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
    c(2, nn) = ((c(3, nn) + 2.0 * g) * c(4, nn) * c(3, nn - 1) + c(3, nn) * c(3, nn) * (y(nn - 1) - y(nn - 2)) / c(3, nn - 1)) /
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

  // Second and third derivatives of each piece. A slope that is not finite makes both
  // of its pieces' derivatives not finite, so this also checks the slopes.
  // The sum of x - x over them is 0 while all are finite and NaN once one is not (a
  // cheaper test in this loop than std::isfinite).
  double nonfinite = 0.0;
  for (std::int64_t i = 2; i <= nn; ++i) {
    const double dtau_i = c(3, i);
    const double divdf1 = (y(i) - y(i - 1)) / dtau_i;
    const double divdf3 = c(2, i - 1) + c(2, i) - 2.0 * divdf1;
    const double c3 = 2.0 * (divdf1 - c(2, i - 1) - divdf3) / dtau_i;
    const double c4 = (divdf3 / dtau_i) * (6.0 / dtau_i);
    c(3, i - 1) = c3;
    c(4, i - 1) = c4;
    nonfinite += (c3 - c3) + (c4 - c4);
  }
  return nonfinite == 0.0;
}

// The binary exponent e with |v| < 2^e (0 for v = 0), kept where 2^-e is a normal double.
int exponent_of(double v) {
  int e = 0;
  std::frexp(v, &e);
  return std::clamp(e, -1021, 1022);
}

}  // namespace

void cubspl(std::int32_t n, const double* tau_p, double* c_p, std::int32_t ibcbeg, std::int32_t ibcend) noexcept {
  if (n < 2) return;
  if (ibcbeg < 0) ibcbeg = 0;
  if (ibcend < 0) ibcend = 0;
  const Vec1<const double> tau(tau_p);
  const Mat1<double> c(c_p, 4);
  const std::int64_t nn = n;
  const double vbeg = c(2, 1), vend = c(2, nn);
  if (solve<false>(nn, tau, c, ibcbeg, ibcend, Scale{})) return;

  // Some derivative overflowed. When the input is finite, that is the working values
  // leaving the range of doubles (values near 1e300, breaks far apart), not the
  // spline: run again on values and breaks scaled to about 1 and scale the
  // coefficients back. Coefficients that are beyond the range of doubles themselves
  // (a large step over a short interval) come back infinite.
  double ymax = 0.0, dmax = 0.0;
  bool finite = std::isfinite(c(1, 1)) && std::isfinite(tau(1));
  for (std::int64_t i = 2; i <= nn && finite; ++i) {
    finite = std::isfinite(c(1, i)) && std::isfinite(tau(i));
    ymax = std::fmax(ymax, std::fabs(c(1, i)));
    dmax = std::fmax(dmax, std::fabs(tau(i) * 0.5 - tau(i - 1) * 0.5));
  }
  if ((ibcbeg >= 1 && !std::isfinite(vbeg)) || (ibcend >= 1 && !std::isfinite(vend))) finite = false;
  if (!finite) return;
  ymax = std::fmax(ymax, std::fabs(c(1, 1)));
  Scale s;
  s.ey = exponent_of(ymax);
  s.ex = std::clamp(exponent_of(dmax) + 1, -1021, 1022);
  s.ys = std::ldexp(1.0, -s.ey);
  s.xs = std::ldexp(1.0, -s.ex);
  // End-condition values: a slope scales as y/tau, a second derivative as y/tau^2.
  if (ibcbeg == 1) c(2, 1) = std::ldexp(vbeg, s.ex - s.ey);
  if (ibcbeg >= 2) c(2, 1) = std::ldexp(vbeg, 2 * s.ex - s.ey);
  if (ibcend == 1) c(2, nn) = std::ldexp(vend, s.ex - s.ey);
  if (ibcend >= 2) c(2, nn) = std::ldexp(vend, 2 * s.ex - s.ey);
  solve<true>(nn, tau, c, ibcbeg, ibcend, s);
  for (std::int64_t i = 1; i < nn; ++i) {
    c(2, i) = std::ldexp(c(2, i), s.ey - s.ex);
    c(3, i) = std::ldexp(c(3, i), s.ey - 2 * s.ex);
    c(4, i) = std::ldexp(c(4, i), s.ey - 3 * s.ex);
  }
  c(2, nn) = std::ldexp(c(2, nn), s.ey - s.ex);
  c(3, nn) = std::ldexp(c(3, nn), s.ex);
  switch (last_diag(nn, ibcbeg, ibcend)) {
    case LastDiag::divided_difference:
      c(4, nn) = std::ldexp(c(4, nn), s.ey - s.ex);
      break;
    case LastDiag::length:
      c(4, nn) = std::ldexp(c(4, nn), s.ex);
      break;
    case LastDiag::ratio:
      break;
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
