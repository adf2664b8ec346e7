// IGRF_GEO: internal geomagnetic field in geocentric spherical coordinates from
// coefficients supplied by the caller.
//
// The coefficients come pre-multiplied by the factors that turn Schmidt quasi-normalised
// Gauss coefficients into unnormalised ones, so that the associated Legendre functions
// follow the plain three-term recursion P(n+1) = cos(theta) P(n) - REC P(n-1) along each
// order, with the diagonal started from sin(theta) powers. The series is cut at a degree
// that falls with the distance, since the terms shrink as (1/R)^(n+2).
#include <cmath>

#include "zarnutil32.h"
#include "../boundary/args.h"

extern "C" ZARNU_API void ZARNU_CALL IGRF_GEO(const double* R, const double* THETA, const double* PHI, double* BR,
                                              double* BT, double* BP, const double* G, const double* H,
                                              const double* REC) noexcept {
  const zarnu::Vec1<const double> g(G), h(H), rec(REC);
  // sin(theta) below 1e-5 (in single precision) counts as the axis.
  constexpr double kAxis = 9.999999747378752e-06;  // 1e-5f
  static_assert(double(float(kAxis)) == kAxis);

  const double r = *R;
  const double ct = std::cos(*THETA);
  const double st = std::sin(*THETA);
  const double cf = std::cos(*PHI);
  const double sf = std::sin(*PHI);

  // Truncation degree: nm = 3 + 30 div (int(R) + 2), at most 13. Every R from 32 on
  // gives 3, which keeps the integer conversion in range for any R; an R that is not
  // positive (outside the routine's domain) takes degree 13 instead of dividing by zero.
  const int k = r >= 32.0 ? 34 : r > 0.0 ? static_cast<int>(r) + 2 : 2;
  int nm = 3 + 30 / k;
  if (nm > 13) nm = 13;
  const int kk = nm + 1;

  double a[15];  // (1/R)^(N+1)
  double b[15];  // N (1/R)^(N+1)
  const double pp = 1.0 / r;
  double ppn = pp;
  for (int n = 1; n <= kk; ++n) {
    ppn = ppn * pp;
    a[n] = ppn;
    b[n] = n * ppn;
  }

  double p = 1.0;
  double d = 0.0;
  double br = 0.0;
  double bt = 0.0;
  double bp = 0.0;
  double x = 0.0;  // sin((M-1) phi)
  double y = 1.0;  // cos((M-1) phi)
  for (int m = 1; m <= kk; ++m) {
    if (m >= 2) {
      const double w = x;
      x = w * cf + y * sf;
      y = y * cf - w * sf;
    }
    double q = p;  // P(N, M) along this order
    double z = d;  // its colatitude derivative
    double bi = 0.0;
    double p2 = 0.0;
    double d2 = 0.0;
    for (int n = m; n <= kk; ++n) {
      const int mn = n * (n - 1) / 2 + m;
      const double e = g(mn);
      const double hh = h(mn);
      const double w = e * y + hh * x;
      br = br + b[n] * w * q;
      bt = bt - a[n] * w * z;
      if (m >= 2) {
        const double qq = st < kAxis ? z : q;
        bi = bi + a[n] * (e * x - hh * y) * qq;
      }
      const double xk = rec(mn);
      const double dp = ct * z - st * q - xk * d2;
      const double pm = ct * q - xk * p2;
      d2 = z;
      p2 = q;
      z = dp;
      q = pm;
    }
    d = st * d + ct * p;
    p = st * p;
    if (m >= 2) bp = bp + bi * (m - 1);
  }

  *BR = br;
  *BT = bt;
  if (st >= kAxis) {
    *BP = bp / st;
  } else {
    *BP = ct < 0.0 ? -bp : bp;
  }
}
