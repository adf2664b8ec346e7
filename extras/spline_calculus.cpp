// Derivatives, antiderivatives and integrals of the library's splines (see the header).
//
// Cubic splines are piecewise polynomials: their derivatives and antiderivatives are
// Taylor rows at the breaks, evaluated by Horner's rule in the arithmetic of CUBVAL.
//
// A spline under tension with effective tension s is, on a piece [x1, x2] of length h,
// with d1 = t - x1, d2 = x2 - t, values y1, y2 and second derivatives u1, u2 (Cline):
//   y(t)    = (y2 d1 + y1 d2)/h + (u2 (S(s d1)/S(s h) - d1/h) + u1 (S(s d2)/S(s h) - d2/h))/s^2
//   y'(t)   = (y2 - y1)/h + (u2 (s C(s d1)/S(s h) - 1/h) - u1 (s C(s d2)/S(s h) - 1/h))/s^2
//   y''(t)  = (u2 S(s d1) + u1 S(s d2))/S(s h)
//   y'''(t) = s (u2 C(s d1) - u1 C(s d2))/S(s h)
// with S = sinh, C = cosh, and the integral of y from x1 to x1 + d (e = h - d)
//   (y2 d^2/2 + y1 (h d - d^2/2))/h
//     + (u2 ((C(s d) - 1)/(s S(s h)) - d^2/(2h)) + u1 ((C(s h) - C(s e))/(s S(s h)) - (h^2 - e^2)/(2h)))/s^2.
// For s h <= 2 (tension 0 included) they are written with s divided out, through the
// remainders sinh(a)/a - 1 = a^2 sq(a), cosh(a) - 1 = a^2 cq(a) and
// cosh(a) - 1 - a^2/2 = a^4 cqq(a), each a series in a^2 there, so that nothing cancels;
// above it through ratios of exponentials of negative arguments, which cannot overflow.
#include "spline_calculus.h"

#include <cmath>
#include <limits>

#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Up to this s h the forms with s divided out are used.
constexpr double kSmall = 2.0;

// The piece of x, for tau(1) <= x: the one INTERV gives over tau(1..n-1), as in CUBVAL.
std::int32_t piece_of(std::int32_t n, const double* tau, double x) noexcept {
  const std::int32_t lxt = n - 1;
  std::int32_t left = 1, mflag = 0;
  INTERV(tau, &lxt, &x, &left, &mflag);
  return left;
}

// The nu-th derivative at h of the Taylor row r of m coefficients.
double row_value(const double* r, std::int32_t m, double h, std::int32_t nu) noexcept {
  if (nu >= m) return 0.0;
  double v = r[m - 1];
  for (std::int32_t k = m - 2; k >= nu; --k) v = v * h / static_cast<double>(k - nu + 1) + r[k];
  return v;
}

// sum over k >= 0 of a^(2k) / (2k + first)!, for 0 <= a <= kSmall.
double even_series(double a, int first) noexcept {
  double f = 1.0;
  for (int j = 2; j <= first; ++j) f *= j;
  const double s = a * a;
  double term = 1.0 / f, sum = term;
  for (int k = 1; k < 40 && term > 1e-18 * sum; ++k) {
    term *= s / (static_cast<double>(2 * k + first - 1) * static_cast<double>(2 * k + first));
    sum += term;
  }
  return sum;
}

// (sinh(a)/a - 1)/a^2, a >= 0.
double sq(double a) noexcept { return a <= kSmall ? even_series(a, 3) : (std::sinh(a) / a - 1.0) / (a * a); }
// sinh(a)/a - 1.
double sinhm(double a) noexcept { return a <= kSmall ? a * a * sq(a) : std::sinh(a) / a - 1.0; }
// (cosh(a) - 1)/a^2 = (sinh(a/2)/(a/2))^2/2, a >= 0.
double cq(double a) noexcept {
  const double r = 1.0 + sinhm(a / 2.0);
  return r * r / 2.0;
}
// (cosh(a) - 1 - a^2/2)/a^4, a >= 0.
double cqq(double a) noexcept {
  if (a <= kSmall) return even_series(a, 4);
  return (a * a * cq(a) - a * a / 2.0) / (a * a * a * a);
}

// Ratios for a = s h > 0: sinh(b)/sinh(a), cosh(b)/sinh(a), 1/sinh(a), coth(a).
struct Ratios {
  double a, em;  // em = 1 - e^(-2a)
  explicit Ratios(double a_) noexcept : a(a_), em(-std::expm1(-2.0 * a_)) {}
  double sinh_over(double b) const noexcept {
    const double ab = std::fabs(b);
    const double r = std::exp(ab - a) * (-std::expm1(-2.0 * ab)) / em;
    return b < 0.0 ? -r : r;
  }
  double cosh_over(double b) const noexcept {
    const double ab = std::fabs(b);
    return std::exp(ab - a) * (1.0 + std::exp(-2.0 * ab)) / em;
  }
  double csch() const noexcept { return 2.0 * std::exp(-a) / em; }
  double coth() const noexcept { return (1.0 + std::exp(-2.0 * a)) / em; }
};

struct TensionPiece {
  double x1, h, y1, y2, u1, u2, s;
  TensionPiece(std::int32_t i, const double* x, const double* c) noexcept
      : x1(x[i - 1]), h(x[i] - x[i - 1]), y1(c[3 * (i - 1)]), y2(c[3 * i]), u1(c[3 * (i - 1) + 1]),
        u2(c[3 * i + 1]), s(c[2]) {}

  // The nu-th derivative (1 to 3) at t.
  double derivative(double t, std::int32_t nu) const noexcept {
    const double d1 = t - x1, d2 = h - d1, ah = s * h;
    if (ah <= kSmall) {
      const double den = 1.0 + ah * ah * sq(ah);
      const double b1 = std::fabs(s * d1), b2 = std::fabs(s * d2);
      switch (nu) {
        case 1: {
          const double hh = h * h * sq(ah);
          return (y2 - y1) / h + (u2 * (d1 * d1 * cq(b1) - hh) - u1 * (d2 * d2 * cq(b2) - hh)) / (h * den);
        }
        case 2:
          return (u2 * d1 * (1.0 + b1 * b1 * sq(b1)) + u1 * d2 * (1.0 + b2 * b2 * sq(b2))) / (h * den);
        default:
          return (u2 * (1.0 + b1 * b1 * cq(b1)) - u1 * (1.0 + b2 * b2 * cq(b2))) / (h * den);
      }
    }
    const Ratios r(ah);
    switch (nu) {
      case 1:
        return (y2 - y1) / h + (u2 * (r.cosh_over(s * d1) - 1.0 / ah) - u1 * (r.cosh_over(s * d2) - 1.0 / ah)) / s;
      case 2:
        return u2 * r.sinh_over(s * d1) + u1 * r.sinh_over(s * d2);
      default:
        return s * (u2 * r.cosh_over(s * d1) - u1 * r.cosh_over(s * d2));
    }
  }

  // The integral from x1 to x1 + d.
  double integral(double d) const noexcept {
    const double e = h - d, ah = s * h;
    const double base = (y2 * d * d / 2.0 + y1 * (h * d - d * d / 2.0)) / h;
    if (ah <= kSmall) {
      // With w = d/h, v = e/h: h^3 (u2 w^2 (w^2 cqq_d - sq_h/2) + u1 (cqq_h - v^4 cqq_e - (1 - v^2) sq_h/2))
      // over 1 + sinhm(s h).
      const double w = d / h, v = e / h, sqh = sq(ah);
      const double bracket = u2 * w * w * (w * w * cqq(std::fabs(s * d)) - sqh / 2.0) +
                             u1 * (cqq(ah) - v * v * v * v * cqq(std::fabs(s * e)) - (1.0 - v * v) * sqh / 2.0);
      return base + bracket * h * h * h / (1.0 + ah * ah * sqh);
    }
    const Ratios r(ah);
    const double t2 = (r.cosh_over(s * d) - r.csch()) / s - d * d / (2.0 * h);
    const double t1 = (r.coth() - r.cosh_over(s * e)) / s - (h - e) * (h + e) / (2.0 * h);
    return base + (u2 * t2 + u1 * t1) / s / s;
  }
};

}  // namespace

double taylor_value(const TaylorPieces& p, double x, std::int32_t nu) noexcept {
  if (std::isnan(x) || nu < 0) return kNaN;
  const double first = p.tau[0], last = p.tau[p.n - 1];
  if (x < first) return p.left != nullptr ? row_value(p.left, p.m, x - first, nu) : kNaN;
  if (x > last) return p.right != nullptr ? row_value(p.right, p.m, x - last, nu) : kNaN;
  if (x == last) return row_value(p.rows + static_cast<std::ptrdiff_t>(p.m) * (p.n - 1), p.m, 0.0, nu);
  const std::int32_t i = piece_of(p.n, p.tau, x);
  return row_value(p.rows + static_cast<std::ptrdiff_t>(p.m) * (i - 1), p.m, x - p.tau[i - 1], nu);
}

void cubic_taylor_rows(std::int32_t n, const double* tau, const double* c, Outside outside, double* rows, double* left,
                       double* right) noexcept {
  for (std::int32_t i = 0; i < 4 * (n - 1); ++i) rows[i] = c[i];
  const double* lp = c + 4 * (n - 2);  // the last piece
  double* last = rows + 4 * (n - 1);
  const double h = tau[n - 1] - tau[n - 2];
  last[0] = c[4 * (n - 1)];
  last[1] = c[4 * (n - 1) + 1];
  last[2] = lp[2] + h * lp[3];
  last[3] = lp[3];
  if (outside == Outside::nan) return;
  for (int k = 0; k < 4; ++k) {
    const bool held = outside == Outside::hold && k > 0;
    left[k] = held ? 0.0 : rows[k];
    right[k] = held ? 0.0 : last[k];
  }
}

double cubic_value(std::int32_t n, const double* tau, const double* c, double x, std::int32_t nu,
                   Outside outside) noexcept {
  if (nu == 0 && outside == Outside::hold) return CUBVAL(&n, tau, c, &x);
  if (std::isnan(x) || nu < 0) return kNaN;
  const double first = tau[0], last = tau[n - 1];
  if ((x < first || x > last) && outside != Outside::extend) {
    if (outside == Outside::nan) return kNaN;
    return nu > 0 ? 0.0 : c[x < first ? 0 : 4 * (n - 1)];
  }
  if (x < first) return row_value(c, 4, x - first, nu);
  if (x >= last) {
    double rows[8], unused[4];
    cubic_taylor_rows(2, tau + n - 2, c + 4 * (n - 2), Outside::nan, rows, unused, unused);
    return row_value(rows + 4, 4, x - last, nu);
  }
  const std::int32_t i = piece_of(n, tau, x);
  return row_value(c + 4 * (i - 1), 4, x - tau[i - 1], nu);
}

void taylor_antiderivative(const TaylorPieces& p, double* rows, double* left, double* right) noexcept {
  const std::int32_t m = p.m, m1 = p.m + 1;
  double k = 0.0;
  for (std::int32_t i = 1; i <= p.n; ++i) {
    double* out = rows + static_cast<std::ptrdiff_t>(m1) * (i - 1);
    const double* in = p.rows + static_cast<std::ptrdiff_t>(m) * (i - 1);
    out[0] = k;
    for (std::int32_t j = 0; j < m; ++j) out[j + 1] = in[j];
    if (i < p.n) k = row_value(out, m1, p.tau[i] - p.tau[i - 1], 0);
  }
  if (p.left != nullptr) {
    left[0] = 0.0;
    for (std::int32_t j = 0; j < m; ++j) left[j + 1] = p.left[j];
  }
  if (p.right != nullptr) {
    right[0] = k;
    for (std::int32_t j = 0; j < m; ++j) right[j + 1] = p.right[j];
  }
}

double tension_value(std::int32_t n, const double* x, const double* c, double t, std::int32_t nu,
                     Outside outside) noexcept {
  if (std::isnan(t) || nu < 0 || nu > 3) return kNaN;
  const double first = x[0], last = x[n - 1];
  if ((t < first || t > last) && outside != Outside::extend) {
    if (outside == Outside::nan) return kNaN;
    return nu > 0 ? 0.0 : c[t < first ? 0 : 3 * (n - 1)];
  }
  if (nu == 0) return TCUBVAL(&n, x, c, &t);
  const std::int32_t i = t < first ? 1 : piece_of(n, x, t);
  return TensionPiece(i, x, c).derivative(t, nu);
}

void tension_integrals(std::int32_t n, const double* x, const double* c, double* k) noexcept {
  k[0] = 0.0;
  for (std::int32_t i = 1; i < n; ++i) k[i] = k[i - 1] + TensionPiece(i, x, c).integral(x[i] - x[i - 1]);
}

double tension_integral(std::int32_t n, const double* x, const double* c, const double* k, double t,
                        Outside outside) noexcept {
  if (std::isnan(t)) return kNaN;
  const double first = x[0], last = x[n - 1];
  if ((t < first || t > last) && outside != Outside::extend) {
    if (outside == Outside::nan) return kNaN;
    return t < first ? c[0] * (t - first) : k[n - 1] + c[3 * (n - 1)] * (t - last);
  }
  const std::int32_t i = t < first ? 1 : piece_of(n, x, t);
  return k[i - 1] + TensionPiece(i, x, c).integral(t - x[i - 1]);
}

}  // namespace zarnu::extras
