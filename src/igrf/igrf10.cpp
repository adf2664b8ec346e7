// IGRF10 and IGRF10SYN: geomagnetic elements from the International Geomagnetic
// Reference Field, 10th generation.
//
// IGRF10SYN follows the IGRF reference synthesis: the two coefficient sets bracketing
// the date are combined with linear time weights (from 2005 on the 2005 set plus the
// secular variation), a geodetic position is turned into a geocentric one on the
// spheroid A^2, B^2, Schmidt quasi-normalised Legendre functions and their colatitude
// derivatives are built by the usual recursion, and the field is rotated back into the
// frame of the input. IGRF10 checks the input, synthesises the field and its secular
// variation together, and forms declination, inclination, intensity and their rates.
//
// For speed the recursion's constant factors come from a table formed once, each
// time-weighted coefficient is formed once per call, and IGRF10 runs one pass of the
// Legendre recursion for both syntheses, summing the two coefficient sets side by side.
// Every value is formed with the operations, in the order, of the term-by-term
// synthesis, so the results are the same to the bit.
//
// Departure: the interval of five years is taken from the date itself (the last epoch
// not after the date). The classic routine truncated u = 0.2 (date - 1900), with 0.2 in
// single precision, which reaches the next whole number up to some 45 seconds before
// 1995.0, 2000.0 and 2005.0 while its date tests still chose the earlier interval, and so
// combined the wrong sets. The weights are still t = u - j, tc = 1 - t with that u, so
// t is 1 or a hair above inside those windows (the field runs on continuously into the
// epoch), and every other date gives the classic result bit for bit.
#include <cmath>
#include <cstdint>

#include "igrf.h"
#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../boundary/constants.h"

namespace zarnu::igrf {
namespace {

// Single-precision values widened to double, used exactly as these doubles.
constexpr double kRefRadius = 6371.2001953125;  // 6371.2f km
static_assert(double(float(kRefRadius)) == kRefRadius);
constexpr double kA2 = 40680632.0;  // squared equatorial radius, km^2
constexpr double kB2 = 40408296.0;  // squared polar radius, km^2
constexpr double kDtr = constants::kDegreeSingle;  // float(pi/180)
constexpr double kFifth = 0.20000000298023224;  // 0.2f
static_assert(double(float(kFifth)) == kFifth);

constexpr int kMaxDegree = 13;
constexpr int kLegendreCount = (kMaxDegree + 1) * (kMaxDegree + 2) / 2;  // 105

// Coefficient sets and weights for one call: coefficient l (from 1) of the combined
// model is tc * gh(base + l) + t * gh(base + l + nc).
struct Sets {
  int base;  // position just before the first coefficient of the earlier set
  int nmx;   // maximum degree
  int nc;    // slots per set
  double t, tc;
};

Sets choose_sets(std::int32_t isv, double date) noexcept {
  Sets s{};
  if (date >= 2005.0) {
    s.base = 2670;
    s.nmx = 13;
    s.nc = 195;
    s.t = date - 2005.0;
    s.tc = 1.0;
    if (isv == 1) {
      s.t = 1.0;
      s.tc = 0.0;
    }
    return s;
  }
  const double u = kFifth * (date - 1900.0);
  // The interval of the date: the last epoch 1900 + 5j not after it. The truncation of u
  // can be one too high just below an epoch (0.2f is slightly above 0.2), never too low.
  int j = static_cast<int>(u);
  while (j > 0 && 1900.0 + 5.0 * j > date) --j;
  s.t = u - j;
  s.tc = 1.0 - s.t;
  if (j >= 19) {  // 1995 <= date < 2005: the degree-13 sets
    s.nmx = 13;
    s.nc = 195;
    s.base = 2280 + 195 * (j - 19);
  } else {
    s.nmx = 10;
    s.nc = 120;
    s.base = 120 * j;
  }
  if (isv == 1) {
    s.t = kFifth;
    s.tc = -kFifth;
  }
  return s;
}

// The place in geocentric terms: colatitude cosine and sine, the rotation (cd, sd) from
// the frame of the input, a/r, and cos(m phi), sin(m phi).
struct Place {
  double ct, st, cd, sd, ratio;
  double cl[kMaxDegree + 1];
  double sl[kMaxDegree + 1];
};

Place make_place(std::int32_t itype, double alt, double colat, double elong) noexcept {
  Place pl{};
  const double theta = colat * kDtr;
  double ct = std::cos(theta);
  double st = std::sin(theta);
  const double phi = elong * kDtr;
  pl.cl[1] = std::cos(phi);
  pl.sl[1] = std::sin(phi);
  double r = alt;
  double cd = 1.0;
  double sd = 0.0;
  if (itype == 1) {
    // Geodetic to geocentric: colatitude and radius on the spheroid.
    const double h = alt;
    const double s1 = kA2 * st * st;
    const double s2 = kB2 * ct * ct;
    const double s3 = s1 + s2;
    const double rho = std::sqrt(s3);
    r = std::sqrt(h * (h + 2.0 * rho) + (kA2 * s1 + kB2 * s2) / s3);
    cd = (h + rho) / r;
    sd = (kA2 - kB2) / rho * ct * st / r;
    const double old_ct = ct;
    ct = ct * cd - st * sd;
    st = st * cd + old_ct * sd;
  }
  pl.ct = ct;
  pl.st = st;
  pl.cd = cd;
  pl.sd = sd;
  pl.ratio = kRefRadius / r;
  return pl;
}

template <class T>
struct Components {
  T x, y, z;
};

// A double in every lane of T.
template <class T>
T splat(double v) noexcept {
  if constexpr (sizeof(T) == sizeof(double)) {
    return v;
  } else {
    return T{v, v};
  }
}

// The constant factors of the recursion and of the terms by k = n(n+1)/2 + m + 1, in
// every lane of T: on the diagonal a(k) = sqrt(1 - 1/(2m)) (P(m,m) from P(m-1,m-1)),
// below it a(k) = (2n-1)/sqrt(n^2 - m^2) and b(k) = sqrt((n-1)^2 - m^2)/sqrt(n^2 - m^2)
// (P(n,m) from P(n-1,m) and P(n-2,m)); fm(k) = m and fn1(k) = n + 1. Formed once, with
// exactly the operations that give them term by term.
template <class T>
struct Factors {
  T a[kLegendreCount + 1];
  T b[kLegendreCount + 1];
  T fm[kLegendreCount + 1];
  T fn1[kLegendreCount + 1];
};

template <class T>
const Factors<T>& factors() noexcept {
  static const Factors<T> f = [] {  // thread-safe initialisation
    Factors<T> t{};
    for (int n = 1; n <= kMaxDegree; ++n) {
      const double fn = n;
      const double gn = n - 1;
      for (int m = 0; m <= n; ++m) {
        const int k = n * (n + 1) / 2 + m + 1;
        const double fm = m;
        if (m == n) {
          t.a[k] = splat<T>(std::sqrt(1.0 - 0.5 / fm));
        } else {
          const double gmm = static_cast<double>(m) * m;
          const double w = std::sqrt(fn * fn - gmm);
          t.a[k] = splat<T>((fn + gn) / w);
          t.b[k] = splat<T>(m == n - 1 ? 0.0 : std::sqrt(gn * gn - gmm) / w);
        }
        t.fm[k] = splat<T>(fm);
        t.fn1[k] = splat<T>(fn + 1.0);
      }
    }
    return t;
  }();
  return f;
}

// The field sums of the synthesis over degrees 1..nmx at one place for the coefficient
// set s weighted by t and tc: coefficient l (from 1) is tc gh(base + l) + t gh(base + l
// + nc), formed where the term uses it, once per call. T is double for one coefficient set or a pair of doubles for two
// sets summed side by side, every lane with the operations, in the order, of a single
// set. The Legendre functions and their colatitude derivatives are formed once for all
// sets (in every lane alike, which saves spreading them to the lanes term by term).
template <bool kOnAxis, class T>
Components<T> field_sums_at(const Place& pl, const Sets& s, T t, T tc) noexcept {
  const Factors<T>& fc = factors<T>();
  const double* ga = kIgrf10Coeffs + s.base - 1;  // ga[l] = gh(base + l)
  const double* gb = ga + s.nc;
  const int nmx = s.nmx;
  const T ct = splat<T>(pl.ct);
  const T st = splat<T>(pl.st);
  const T ratio = splat<T>(pl.ratio);
  T cl[kMaxDegree + 1];  // cos(m phi)
  T sl[kMaxDegree + 1];  // sin(m phi)
  cl[1] = splat<T>(pl.cl[1]);
  sl[1] = splat<T>(pl.sl[1]);
  T p[kLegendreCount + 1];  // P(n,m) at k = n(n+1)/2 + m + 1
  T q[kLegendreCount + 1];  // dP(n,m)/dtheta
  p[1] = splat<T>(1.0);
  q[1] = splat<T>(0.0);
  p[3] = st;
  q[3] = ct;

  T x = splat<T>(0.0);
  T y = x;
  T z = x;
  T rr = ratio * ratio;  // (a/r)^(n+2), advanced with the degree
  for (int n = 1; n <= nmx; ++n) {
    rr = rr * ratio;
    const int k0 = n * (n + 1) / 2 + 1;  // k of (n, 0)
    // Slots of degree n: g(n,0) at n^2, g(n,m) and h(n,m) at n^2 + 2m - 1 and n^2 + 2m.
    const double* an = ga + n * n;
    const double* bn = gb + n * n;
    auto coef = [&](int o) { return (tc * splat<T>(an[o]) + t * splat<T>(bn[o])) * rr; };
    // P(n,m) from P(n-1,m) and P(n-2,m); below the diagonal by one there is no P(n-2,m).
    auto below = [&](int m) {
      const int k = k0 + m;
      const T alpha = fc.a[k];
      const int i = k - n;  // (n-1, m)
      if (m == n - 1) {
        p[k] = alpha * ct * p[i];
        q[k] = alpha * (ct * q[i] - st * p[i]);
      } else {
        const T beta = fc.b[k];
        const int j = i - n + 1;  // (n-2, m)
        p[k] = alpha * ct * p[i] - beta * p[j];
        q[k] = alpha * (ct * q[i] - st * p[i]) - beta * q[j];
      }
    };
    auto order_term = [&](int m) {
      const int k = k0 + m;
      const T g = coef(2 * m - 1);
      const T hk = coef(2 * m);
      const T tt = g * cl[m] + hk * sl[m];
      x = x + tt * q[k];
      z = z - fc.fn1[k] * tt * p[k];
      if constexpr (!kOnAxis) {
        y = y + (g * sl[m] - hk * cl[m]) * fc.fm[k] * p[k] / st;
      } else {
        // On the pole m P / sin(theta) tends to dP cos(theta) (non-zero for m = 1 only).
        y = y + (g * sl[m] - hk * cl[m]) * q[k] * ct;
      }
    };

    below(0);
    const T g = coef(0);
    x = x + g * q[k0];
    z = z - fc.fn1[k0] * g * p[k0];
    for (int m = 1; m < n; ++m) {
      below(m);
      order_term(m);
    }
    if (n >= 2) {  // P(1,1) = sin(theta) is set above
      const int k = k0 + n;
      const T one = fc.a[k];
      const int j = k - n - 1;  // (n-1, n-1)
      p[k] = one * st * p[j];
      q[k] = one * (st * q[j] + ct * p[j]);
      cl[n] = cl[n - 1] * cl[1] - sl[n - 1] * sl[1];
      sl[n] = sl[n - 1] * cl[1] + cl[n - 1] * sl[1];
    }
    order_term(n);
  }
  return {x, y, z};
}

template <class T>
Components<T> field_sums(const Place& pl, const Sets& s, T t, T tc) noexcept {
  return pl.st == 0.0 ? field_sums_at<true>(pl, s, t, tc) : field_sums_at<false>(pl, s, t, tc);
}

struct Field {
  double x, y, z, f;
};

// Back into the frame of the input.
Field rotate_back(const Place& pl, double x, double y, double z) noexcept {
  const double xs = x;
  x = x * pl.cd + z * pl.sd;
  z = z * pl.cd - xs * pl.sd;
  return {x, y, z, std::sqrt(x * x + y * y + z * z)};
}

#if defined(__GNUC__) || defined(__clang__)
using Pair = double __attribute__((vector_size(16)));
#endif

// Main field and secular variation at one place and date: one place, one pass of the
// Legendre recursion, both coefficient sets weighted once.
void main_and_rate(double date, std::int32_t itype, double alt, double colat, double elong, Field& main,
                   Field& rate) noexcept {
  const Place pl = make_place(itype, alt, colat, elong);
  const Sets sm = choose_sets(0, date);
  const Sets sv = choose_sets(1, date);  // same interval, other weights
#if defined(__GNUC__) || defined(__clang__)
  const Pair t = {sm.t, sv.t};
  const Pair tc = {sm.tc, sv.tc};
  const Components<Pair> c = field_sums(pl, sm, t, tc);
  main = rotate_back(pl, c.x[0], c.y[0], c.z[0]);
  rate = rotate_back(pl, c.x[1], c.y[1], c.z[1]);
#else
  const Components<double> a = field_sums(pl, sm, sm.t, sm.tc);
  const Components<double> b = field_sums(pl, sv, sv.t, sv.tc);
  main = rotate_back(pl, a.x, a.y, a.z);
  rate = rotate_back(pl, b.x, b.y, b.z);
#endif
}

}  // namespace

void IGRF10SYN(std::int32_t isv, double date, std::int32_t itype, double alt, double colat, double elong,
               double& x, double& y, double& z, double& f) noexcept {
  const Place pl = make_place(itype, alt, colat, elong);
  const Sets s = choose_sets(isv, date);
  const Components<double> c = field_sums(pl, s, s.t, s.tc);
  const Field fd = rotate_back(pl, c.x, c.y, c.z);
  x = fd.x;
  y = fd.y;
  z = fd.z;
  f = fd.f;
}

}  // namespace zarnu::igrf

extern "C" ZARNU_API void ZARNU_CALL IGRF10(const int32_t* ITYPE, const double* DATE, const double* LAT,
                                            const double* ELONG, double* ALT, double* DEC, double* DIP,
                                            double* FINT, double* DDEC, double* DDIP, double* DFINT,
                                            int32_t* STATUS) noexcept {
  const std::int32_t itype = *ITYPE;
  const double date = *DATE;
  if (itype != 1 && itype != 2) {
    *STATUS = -101;
    return;
  }
  // Written as "not inside" so that a date that is not a number is rejected too.
  if (!(date >= 1900.0 && date <= 2015.0)) {
    *STATUS = -102;
    return;
  }
  // From here on the height or distance is in km, also in the caller's variable.
  *ALT = *ALT / 1000.0;
  const double alt = *ALT;
  if (itype == 2 && alt <= 3485.0) {
    *STATUS = -103;
    return;
  }
  const double lat = *LAT;
  const double elong = *ELONG;
  if (!(lat >= -90.0 && lat <= 90.0)) {
    *STATUS = -104;
    return;
  }
  if (!(elong >= -360.0 && elong <= 360.0)) {
    *STATUS = -105;
    return;
  }
  if (elong == -360.0 || elong == 360.0) {
    *STATUS = -107;
    return;
  }
  const double colat = 90.0 - lat;

  zarnu::igrf::Field fm{}, fr{};
  zarnu::igrf::main_and_rate(date, itype, alt, colat, elong, fm, fr);
  const double x = fm.x, y = fm.y, z = fm.z, f = fm.f;
  const double xdot = fr.x, ydot = fr.y, zdot = fr.z;
  constexpr double q = zarnu::constants::kRadianSingle;  // float(180/pi), as in the synthesis
  const double d = std::atan2(y, x) * q;
  const double h = std::sqrt(x * x + y * y);
  const double i = std::atan2(z, h) * q;

  const double ddot = 60.0 * q * (x * ydot - y * xdot) / (h * h);
  const double hdot = (x * xdot + y * ydot) / h;
  const double idot = 60.0 * q * (h * zdot - z * hdot) / (f * f);
  const double fdot_total = (h * hdot + z * zdot) / f;

  *DEC = d;
  *DIP = i;
  *FINT = f;
  *DDEC = ddot;
  *DDIP = idot;
  *DFINT = fdot_total;
}
