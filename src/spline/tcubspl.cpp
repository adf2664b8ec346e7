// TCUBSPL and TCUBVAL: interpolation by a spline under tension, after A. K. Cline,
// "Scalar- and planar-valued curve fitting using splines under tension" (CACM 17, 1974).
//
// On every interval the curve solves y'''' - s^2 y'' = 0, s the effective tension, so it
// is a combination of 1, x, sinh(s x) and cosh(s x). Its second derivatives at the points
// solve a tridiagonal system whose entries come from TERMS; end slopes are given or
// estimated with CEEZ; SNHCSH supplies sinh(a)/a - 1, cosh(a) - 1 and
// (cosh(a) - 1 - a^2/2)/a^2 without cancellation near 0.
//
// Symbols: sigmap = effective tension s; del, dels = interval length; u(i) = C(2,i) the
// second derivatives; w(i) = C(3,i) the elimination's working column.
//
// Departure: the hyperbolic functions in TERMS, CEEZ and TCUBVAL overflow once s times
// an interval (or the end-point span in CEEZ) passes about 704 to 710, which turned the
// whole curve into NaN. Where that happens the same quantities are formed from ratios
// of exponentials of negative arguments (coth, csch and sinh ratios through exp(-a)),
// which cannot overflow; elsewhere the classic formulas run unchanged.
//
// Departure: at the other end, a tension so small that s times an interval is below
// about 1e-153 made sinh(a)/a - 1 and cosh(a) - 1 underflow (and their quotients 0/0),
// so tensions below about 1e-160 gave NaN, and a little above that results wrong in
// their leading digits. There the cubic-spline terms, which the hyperbolic ones equal
// to far below rounding, are used; where only a denominator s^2 h underflows (tiny
// tensions over abscissae far apart) the same quotients are formed with the tension
// divided out. Elsewhere, again, the classic formulas run unchanged.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "../boundary/args.h"
#include "spline.h"
#include "zarnutil32.h"

namespace zarnu::spline {
namespace {

constexpr bool is_float(double x) { return double(float(x)) == x; }

// Range bounds of the rational forms, single-precision values widened to double.
constexpr double kBound1 = 2.200000047683716;   // 2.2f
constexpr double kBound2 = 3.9000000953674316;  // 3.9f
constexpr double kBound3 = 5.099999904632568;   // 5.1f
constexpr double kBound4 = 6.099999904632568;   // 6.1f
static_assert(is_float(kBound1) && is_float(kBound2) && is_float(kBound3) && is_float(kBound4));

// R(s) = s (1 + p1 s + ... + p5 s^5)/(q0 + q1 s + q2 s^2), s = a^2. All coefficients are
// single-precision values widened to double (p5 = 0 where the set has none).
struct Rational {
  double q0, q1, q2, p1, p2, p3, p4, p5;
};
constexpr bool is_float(const Rational& r) {
  return is_float(r.q0) && is_float(r.q1) && is_float(r.q2) && is_float(r.p1) && is_float(r.p2) &&
         is_float(r.p3) && is_float(r.p4) && is_float(r.p5);
}

// sinhm, a <= 2.2: 6.0f -0.061147027f 0.0002063827f | 0.03980883f 0.00071531476f
// 6.1218984e-06f 2.2758167e-08f
constexpr Rational kS1{6.0, -0.06114702671766281, 0.0002063826977973804, 0.03980882838368416,
                       0.0007153147598728538, 6.121898422861705e-06, 2.2758166906555743e-08, 0.0};
// sinhm, 2.2 < a <= 3.9: 6.0f -0.044985518f 0.00010600851f | 0.042502414f 0.0008332648f
// 8.492135e-06f 4.737318e-08f 1.2909415e-10f
constexpr Rational kS2{6.0, -0.04498551785945892, 0.00010600851237541065, 0.04250241443514824,
                       0.000833264784887433, 8.492134838888887e-06, 4.737318093361864e-08, 1.2909415203488095e-10};
// sinhm, 3.9 < a <= 5.1: 6.0000014f -0.042667758f 9.331288e-05f | 0.042888816f 0.0008504476f
// 8.847756e-06f 5.1152945e-08f 1.5519394e-10f
constexpr Rational kS3{6.000001430511475, -0.04266775771975517, 9.331288310931996e-05, 0.0428888164460659,
                       0.0008504476281814277, 8.84775636222912e-06, 5.1152944990917604e-08, 1.551939410315839e-10};
// sinhm, 5.1 < a <= 6.1: 6.00005f -0.040493883f 8.2489176e-05f | 0.043253522f 0.0008665594f
// 9.201195e-06f 5.457928e-08f 1.8807063e-10f
constexpr Rational kS4{6.000050067901611, -0.040493883192539215, 8.24891758384183e-05, 0.043253522366285324,
                       0.0008665593923069537, 9.201195098285098e-06, 5.457928153873581e-08, 1.8807062851511347e-10};
// coshm, a <= 2.2: 2.0f -0.017779225f 5.1460964e-05f | 0.07444372f 0.0020627072f
// 2.7054013e-05f 1.8166692e-07f 5.522006e-10f
constexpr Rational kC1{2.0, -0.01777922548353672, 5.14609637320973e-05, 0.07444372028112411,
                       0.002062707208096981, 2.705401311686728e-05, 1.8166691972965054e-07, 5.522006185643136e-10};
// coshmm, a <= 2.2: 24.0f -0.21316364f 0.0006161658f | 0.024451515f 0.00032485105f
// 2.1827454e-06f 6.644188e-09f
constexpr Rational kM1{24.0, -0.21316364407539368, 0.0006161658093333244, 0.024451514706015587,
                       0.0003248510474804789, 2.1827454474987462e-06, 6.64418786655574e-09, 0.0};
static_assert(is_float(kS1) && is_float(kS2) && is_float(kS3) && is_float(kS4) && is_float(kC1) &&
              is_float(kM1));

double rational(const Rational& r, double s) {
  return s * (((((r.p5 * s + r.p4) * s + r.p3) * s + r.p2) * s + r.p1) * s + 1.0) / ((r.q2 * s + r.q1) * s + r.q0);
}

// sinh(b)/sinh(a) for |b| <= a or thereabouts, a > 0, formed without sinh itself.
double sinh_ratio(double b, double a) {
  const double ab = std::fabs(b);
  const double r = std::exp(ab - a) * (std::expm1(-2.0 * ab) / std::expm1(-2.0 * a));
  return b < 0.0 ? -r : r;
}

// Below this, s times an interval is a tension too small to show: its square, and with
// it sinh(a)/a - 1 and cosh(a) - 1 (about a^2/6 and a^2/2), would be below the normal
// range of doubles, while the hyperbolic terms differ from the cubic ones by a relative
// a^2/15 or less, far below rounding.
constexpr double kTinyArg = 0x1p-508;

// sinh(a)/a - 1 over a^2 and cosh(a) - 1 over a^2, for a >= kTinyArg (so that a^2 is a
// normal double), from SNHCSH's values at a; their limits 1/6 and 1/2 below it.
double sinhm_over_square(double sinhm, double a) { return a < kTinyArg ? 1.0 / 6.0 : sinhm / (a * a); }
double coshm_over_square(double coshm, double a) { return a < kTinyArg ? 0.5 : coshm / (a * a); }

constinit thread_local std::int64_t intrvl_last ZARNU_FAST_TLS = 1;
constinit thread_local GuessRecord intrvl_guesses ZARNU_FAST_TLS;

}  // namespace

void SNHCSH(double& sinhm, double& coshm, double x, std::int32_t isw) noexcept {
  const double ax = std::fabs(x);
  const double s = ax * ax;
  if (isw < 0) {
    if (ax <= kBound1) {
      sinhm = rational(kS1, s);
    } else if (ax <= kBound2) {
      sinhm = rational(kS2, s);
    } else if (ax <= kBound3) {
      sinhm = rational(kS3, s);
    } else if (ax <= kBound4) {
      sinhm = rational(kS4, s);
    } else {
      const double e = std::exp(ax);
      sinhm = (e - 1.0 / e) / (2.0 * ax) - 1.0;
    }
    return;
  }
  const bool want_sinhm = isw == 0 || isw == 3;
  const bool want_coshm = isw == 0 || isw == 1;  // otherwise coshmm (2, 3 and above 3)
  if (ax <= kBound1) {
    if (want_sinhm) sinhm = rational(kS1, s);
    coshm = want_coshm ? rational(kC1, s) : rational(kM1, s);
    return;
  }
  const double e = std::exp(ax);
  const double ei = 1.0 / e;
  if (want_sinhm) sinhm = (e - ei) / (2.0 * ax) - 1.0;
  coshm = want_coshm ? (e + ei) / 2.0 - 1.0 : ((e + ei - s) / 2.0 - 1.0) / s;
}

void terms_large(double& diag, double& sdiag, double sigmap, double del) noexcept {
  // denom = sigmap sinh(d), so diag = (coth d - 1/d)/sigmap, sdiag = (1/d - csch d)/sigmap.
  const double d = sigmap * del;
  const double e = std::exp(-d);
  const double om = -std::expm1(-2.0 * d);  // 1 - e^2
  const double coth = (1.0 + e * e) / om;
  const double csch = 2.0 * e / om;
  diag = (coth - 1.0 / d) / sigmap;
  sdiag = (1.0 / d - csch) / sigmap;
}

void TERMS(double& diag, double& sdiag, double sigmap, double del) noexcept {
  const double sigdel = sigmap * del;
  if (sigmap == 0.0 || sigdel < kTinyArg) {
    diag = del / 3.0;
    sdiag = del / 6.0;
    return;
  }
  double sinhm = 0.0, coshm = 0.0;
  SNHCSH(sinhm, coshm, sigdel, 0);
  const double denom = sigmap * sigdel * (1.0 + sinhm);
  if (!std::isfinite(sinhm) || !std::isfinite(coshm) || !std::isfinite(denom)) {
    terms_large(diag, sdiag, sigmap, del);
    return;
  }
  if (denom < DBL_MIN) {
    // sigmap = sigdel/del: denom = sigdel^2 (1 + sinhm)/del, whose numerator is normal.
    const double scaled = sigdel * sigdel * (1.0 + sinhm);
    diag = (coshm - sinhm) / scaled * del;
    sdiag = sinhm / scaled * del;
    return;
  }
  diag = (coshm - sinhm) / denom;
  sdiag = sinhm / denom;
}

void ceez_large(double del1, double del2, double sigmap, double& c1, double& c2, double& c3) noexcept {
  // 2 d+ d- (1 + sinhm+)(1 + sinhm-) = coshm2 - coshm1, so denom = coshm1 del2 - del1 coshm2.
  // Divided through by coshm2, with r = coshm1/coshm2 = (sinh(a1/2)/sinh(a2/2))^2.
  const double a1 = std::fabs(sigmap * del1);
  const double a2 = std::fabs(sigmap * del2);
  const double q = sinh_ratio(a1 / 2.0, a2 / 2.0);
  const double r = q * q;
  const double denom = r * del2 - del1;
  c1 = (1.0 - r) / denom;
  c2 = -1.0 / denom;
  c3 = r / denom;
}

void CEEZ(double del1, double del2, double sigmap, double& c1, double& c2, double& c3, std::int32_t n) noexcept {
  if (n == 2) {
    c1 = -1.0 / del1;
    c2 = -c1;
    return;
  }
  // del1 and del2 have one sign, |del1| < |del2|.
  const double a1 = std::fabs(sigmap * del1), a2 = std::fabs(sigmap * del2);
  if (sigmap == 0.0 || a2 < kTinyArg) {
    const double del = del2 - del1;
    c1 = -(del1 + del2) / (del1 * del2);
    c2 = del2 / (del * del1);
    c3 = -del1 / (del * del2);
    return;
  }
  double coshm1 = 0.0, coshm2 = 0.0, sinhmp = 0.0, sinhmm = 0.0, unused = 0.0;
  SNHCSH(unused, coshm1, sigmap * del1, 1);
  SNHCSH(unused, coshm2, sigmap * del2, 1);
  const double delp = sigmap * (del2 + del1) / 2.0;
  const double delm = sigmap * (del2 - del1) / 2.0;
  SNHCSH(sinhmp, unused, delp, -1);
  SNHCSH(sinhmm, unused, delm, -1);
  const double denom = coshm1 * (del2 - del1) - 2.0 * del1 * delp * delm * (1.0 + sinhmp) * (1.0 + sinhmm);
  const double num1 = 2.0 * delp * delm * (1.0 + sinhmp) * (1.0 + sinhmm);
  if (!std::isfinite(coshm1) || !std::isfinite(coshm2) || !std::isfinite(num1) || !std::isfinite(denom)) {
    ceez_large(del1, del2, sigmap, c1, c2, c3);
    return;
  }
  if (a1 < kTinyArg || std::fabs(num1) < DBL_MIN || std::fabs(denom) < DBL_MIN) {
    // Every term is sigmap^2 times a quantity free of it: with q = coshm/a^2 and
    // r = del2/del1 > 1, denom = sigmap^2 del1^3 e, e = q1 (r - 1) - (r^2 - 1) p/2.
    const double q1 = coshm_over_square(coshm1, a1), q2 = coshm_over_square(coshm2, a2);
    const double p = (1.0 + sinhmp) * (1.0 + sinhmm);
    const double r = del2 / del1;
    const double r2m1 = (r - 1.0) * (r + 1.0);
    const double e = del1 * (q1 * (r - 1.0) - r2m1 * p / 2.0);
    c1 = r2m1 * p / 2.0 / e;
    c2 = -q2 * r * r / e;
    c3 = q1 / e;
    return;
  }
  c1 = num1 / denom;
  c2 = -coshm2 / denom;
  c3 = coshm1 / denom;
}

std::int32_t INTRVL(double t, const double* x_p, std::int32_t n) noexcept {
  // The piece i in 1..n-1 with x(i) <= t < x(i+1), the first piece below x(2) and the
  // last from x(n-1) on; a point on an interior abscissa belongs to the piece that starts
  // there, so the piece, and with it the value, never depends on the calls before.
  const Vec1<const double> x(x_p);
  if (n <= 2 || !(t >= x(2))) return 1;
  if (t >= x(n - 1)) return n - 1;
  const std::int64_t i = find_piece(x_p, 2, n - 1, t, intrvl_last, intrvl_guesses);
  intrvl_last = i;
  return static_cast<std::int32_t>(i);
}

double tension_term_large(double u1, double u2, double del1, double del2, double h, double sigmap) noexcept {
  // delta (sinhm(s delta) - sinhm(s h)) / (s h s (1 + sinhm(s h)))
  //   = (sinh(s delta)/sinh(s h) - delta/h) / s^2.
  const double a = sigmap * h;
  const double r1 = sinh_ratio(sigmap * del1, a) - del1 / h;
  const double r2 = sinh_ratio(sigmap * del2, a) - del2 / h;
  return (u2 * r1 + u1 * r2) / sigmap / sigmap;
}

}  // namespace zarnu::spline

extern "C" ZARNU_API void ZARNU_CALL TCUBSPL(const int32_t* N, const double* X, double* C, const double* SLP1,
                                             const double* SLPN, const int32_t* ISLPSW, const double* SIGMA,
                                             int32_t* IERR) noexcept {
  using namespace zarnu::spline;
  const std::int32_t n = *N;
  *IERR = 0;
  if (n < 2) {
    *IERR = 1;
    return;
  }
  const zarnu::Vec1<const double> x(X);
  const zarnu::Mat1<double> c(C, 3);
  auto y = [&c](std::int64_t i) -> double { return c(1, i); };
  // The ordering tests are written as "not greater" so that a NaN abscissa fails them.
  if (!(x(n) > x(1))) {
    *IERR = 2;
    return;
  }
  const double sigmap = std::fabs(*SIGMA) * static_cast<double>(n - 1) / (x(n) - x(1));
  const std::int32_t islpsw = *ISLPSW;

  // End slopes, given or estimated from three points (two when n = 2).
  double slpp1 = 0.0;
  if (islpsw < 2) {
    slpp1 = *SLP1;
  } else {
    const double del1 = x(2) - x(1);
    const double del2 = n > 2 ? x(3) - x(1) : del1 + del1;
    if (!(del1 > 0.0) || !(del2 > del1)) {
      *IERR = 2;
      return;
    }
    double c1 = 0.0, c2 = 0.0, c3 = 0.0;
    CEEZ(del1, del2, sigmap, c1, c2, c3, n);
    slpp1 = c1 * y(1) + c2 * y(2);
    if (n > 2) slpp1 = slpp1 + c3 * y(3);
  }
  double slppn = 0.0;
  if (islpsw != 1 && islpsw != 3) {
    slppn = *SLPN;
  } else {
    const double del1 = x(n) - x(n - 1);
    const double del2 = n > 2 ? x(n) - x(n - 2) : del1 + del1;
    if (!(del1 > 0.0) || !(del2 > del1)) {
      *IERR = 2;
      return;
    }
    double c1 = 0.0, c2 = 0.0, c3 = 0.0;
    CEEZ(-del1, -del2, sigmap, c1, c2, c3, n);
    slppn = c1 * y(n) + c2 * y(n - 1);
    if (n > 2) slppn = slppn + c3 * y(n - 2);
  }

  // Forward elimination for the second derivatives u(i) = C(2,i), w(i) = C(3,i).
  double dels = x(2) - x(1);
  if (!(dels > 0.0)) {
    *IERR = 2;
    return;
  }
  double dx1 = (y(2) - y(1)) / dels;
  double diag1 = 0.0, sdiag1 = 0.0;
  TERMS(diag1, sdiag1, sigmap, dels);
  c(2, 1) = (dx1 - slpp1) / diag1;
  c(3, 1) = sdiag1 / diag1;
  for (std::int64_t i = 2; i <= n - 1; ++i) {
    dels = x(i + 1) - x(i);
    if (!(dels > 0.0)) {
      *IERR = 2;
      return;
    }
    const double dx2 = (y(i + 1) - y(i)) / dels;
    double diag2 = 0.0, sdiag2 = 0.0;
    TERMS(diag2, sdiag2, sigmap, dels);
    const double diag = diag1 + diag2 - sdiag1 * c(3, i - 1);
    c(2, i) = (dx2 - dx1 - sdiag1 * c(2, i - 1)) / diag;
    c(3, i) = sdiag2 / diag;
    dx1 = dx2;
    diag1 = diag2;
    sdiag1 = sdiag2;
  }
  const double diag = diag1 - sdiag1 * c(3, n - 1);
  c(2, n) = (slppn - dx1 - sdiag1 * c(2, n - 1)) / diag;

  // Back substitution.
  for (std::int64_t i = n - 1; i >= 1; --i) c(2, i) = c(2, i) - c(3, i) * c(2, i + 1);

  c(3, 1) = sigmap;
}

extern "C" ZARNU_API double ZARNU_CALL TCUBVAL(const int32_t* N, const double* X, const double* C,
                                               const double* T) noexcept {
  using namespace zarnu::spline;
  const std::int32_t n = *N;
  const double t = *T;
  if (std::isnan(t)) return t;  // no piece to look up
  const zarnu::Vec1<const double> x(X);
  const zarnu::Mat1<const double> c(C, 3);
  const std::int32_t i1 = INTRVL(t, X, n);
  const std::int32_t i2 = i1 + 1;
  const double sigmap = c(3, 1);
  const double del1 = t - x(i1);
  const double del2 = x(i2) - t;
  const double dels = x(i2) - x(i1);
  const double sum = (c(1, i2) * del1 + c(1, i1) * del2) / dels;
  const double u1 = c(2, i1), u2 = c(2, i2);
  const double sigdel = sigmap * dels;
  if (sigdel < kTinyArg) {  // tension 0, or too small to show
    return sum - del1 * del2 * (u2 * (del1 + dels) + u1 * (del2 + dels)) / (6.0 * dels);
  }

  double ss = 0.0, s1 = 0.0, s2 = 0.0, unused = 0.0;
  SNHCSH(ss, unused, sigdel, -1);
  SNHCSH(s1, unused, sigmap * del1, -1);
  SNHCSH(s2, unused, sigmap * del2, -1);
  const double num = u2 * del1 * (s1 - ss) + u1 * del2 * (s2 - ss);
  const double den = sigdel * sigmap * (1.0 + ss);
  if (!std::isfinite(ss) || !std::isfinite(num) || !(den >= DBL_MIN && den <= DBL_MAX)) {
    if (!(den < DBL_MIN) || !std::isfinite(ss) || !std::isfinite(num)) {
      return sum + tension_term_large(u1, u2, del1, del2, dels, sigmap);
    }
    // num and den are sigmap^2 times quantities free of it: with sinhm(a) = a^2 r(a)
    // and w = del/h, num/den = h^2 (u2 w1 (w1^2 r1 - rh) + u1 w2 (w2^2 r2 - rh))/(1 + ss).
    const double rh = sinhm_over_square(ss, sigdel);
    const double r1 = sinhm_over_square(s1, std::fabs(sigmap * del1));
    const double r2 = sinhm_over_square(s2, std::fabs(sigmap * del2));
    const double w1 = del1 / dels, w2 = del2 / dels;
    const double term = u2 * w1 * (w1 * w1 * r1 - rh) + u1 * w2 * (w2 * w2 * r2 - rh);
    return sum + term * dels * dels / (1.0 + ss);
  }
  return sum + num / den;
}
