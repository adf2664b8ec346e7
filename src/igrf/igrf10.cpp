// IGRF10 and IGRF10SYN: geomagnetic elements from the International Geomagnetic
// Reference Field, 10th generation.
//
// IGRF10SYN follows the IGRF reference synthesis: the two coefficient sets bracketing
// the date are combined with linear time weights (from 2005 on the 2005 set plus the
// secular variation), a geodetic position is turned into a geocentric one on the
// spheroid A^2, B^2, Schmidt quasi-normalised Legendre functions and their colatitude
// derivatives are built by the usual recursion, and the field is rotated back into the
// frame of the input. IGRF10 checks the input, calls the synthesis for the field and for
// its secular variation, and forms declination, inclination, intensity and their rates.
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

namespace zarnu::igrf {
namespace {

// Single-precision values widened to double, used exactly as these doubles.
constexpr double kRefRadius = 6371.2001953125;  // 6371.2f km
static_assert(double(float(kRefRadius)) == kRefRadius);
constexpr double kA2 = 40680632.0;  // squared equatorial radius, km^2
constexpr double kB2 = 40408296.0;  // squared polar radius, km^2
constexpr double kDtr = 0.01745329238474369;  // float(pi/180)
static_assert(double(float(kDtr)) == kDtr);
constexpr double kRtd = 57.2957763671875;  // float(180/pi)
static_assert(double(float(kRtd)) == kRtd);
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

}  // namespace

void IGRF10SYN(std::int32_t isv, double date, std::int32_t itype, double alt, double colat, double elong,
               double& x, double& y, double& z, double& f) noexcept {
  const Vec1<const double> gh(kIgrf10Coeffs);  // gh(p) is position p
  x = 0.0;
  y = 0.0;
  z = 0.0;

  const Sets sets = choose_sets(isv, date);
  const int ll = sets.base;
  const int nc = sets.nc;
  const int nmx = sets.nmx;
  const double t = sets.t;
  const double tc = sets.tc;
  const int kmx = (nmx + 1) * (nmx + 2) / 2;

  double p[kLegendreCount + 1];   // P(n,m) at k = n(n+1)/2 + m + 1
  double q[kLegendreCount + 1];   // dP(n,m)/dtheta
  double cl[kMaxDegree + 1];      // cos(m phi)
  double sl[kMaxDegree + 1];      // sin(m phi)

  const double theta = colat * kDtr;
  double ct = std::cos(theta);
  double st = std::sin(theta);
  const double phi = elong * kDtr;
  cl[1] = std::cos(phi);
  sl[1] = std::sin(phi);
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

  const double ratio = kRefRadius / r;
  double rr = ratio * ratio;  // (a/r)^(n+2), advanced with the degree

  p[1] = 1.0;
  q[1] = 0.0;
  p[3] = st;
  q[3] = ct;
  int l = 1;  // slot within the set
  int n = 0;
  int m = 1;
  for (int k = 2; k <= kmx; ++k) {
    if (n < m) {
      m = 0;
      n = n + 1;
      rr = rr * ratio;
    }
    const double fn = n;
    if (m == n) {
      if (k != 3) {
        const double fm = m;
        const double one = std::sqrt(1.0 - 0.5 / fm);
        const int j = k - n - 1;  // (n-1, n-1)
        p[k] = one * st * p[j];
        q[k] = one * (st * q[j] + ct * p[j]);
        cl[m] = cl[m - 1] * cl[1] - sl[m - 1] * sl[1];
        sl[m] = sl[m - 1] * cl[1] + cl[m - 1] * sl[1];
      }
    } else {
      const double gn = n - 1;
      const double gmm = static_cast<double>(m) * m;
      const double w = std::sqrt(fn * fn - gmm);
      const double alpha = (fn + gn) / w;
      const int i = k - n;  // (n-1, m)
      if (m == n - 1) {
        // beta = 0: there is no P(n-2, m).
        p[k] = alpha * ct * p[i];
        q[k] = alpha * (ct * q[i] - st * p[i]);
      } else {
        const double beta = std::sqrt(gn * gn - gmm) / w;
        const int j = i - n + 1;  // (n-2, m)
        p[k] = alpha * ct * p[i] - beta * p[j];
        q[k] = alpha * (ct * q[i] - st * p[i]) - beta * q[j];
      }
    }

    const int lm = ll + l;
    const double g = (tc * gh(lm) + t * gh(lm + nc)) * rr;
    if (m == 0) {
      x = x + g * q[k];
      z = z - (fn + 1.0) * g * p[k];
      l = l + 1;
    } else {
      const double fm = m;
      const double hk = (tc * gh(lm + 1) + t * gh(lm + nc + 1)) * rr;
      const double tt = g * cl[m] + hk * sl[m];
      x = x + tt * q[k];
      z = z - (fn + 1.0) * tt * p[k];
      if (st != 0.0) {
        y = y + (g * sl[m] - hk * cl[m]) * fm * p[k] / st;
      } else {
        // On the pole m P / sin(theta) tends to dP cos(theta) (non-zero for m = 1 only).
        y = y + (g * sl[m] - hk * cl[m]) * q[k] * ct;
      }
      l = l + 2;
    }
    m = m + 1;
  }

  // Back into the frame of the input.
  const double xs = x;
  x = x * cd + z * sd;
  z = z * cd - xs * sd;
  f = std::sqrt(x * x + y * y + z * z);
}

}  // namespace zarnu::igrf

extern "C" ZARNU_API void ZARNU_CALL IGRF10(const int32_t* ITYPE, const double* DATE, const double* LAT,
                                            const double* ELONG, double* ALT, double* DEC, double* DIP,
                                            double* FINT, double* DDEC, double* DDIP, double* DFINT,
                                            int32_t* STATUS) noexcept {
  using zarnu::igrf::IGRF10SYN;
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

  double x, y, z, f;
  IGRF10SYN(0, date, itype, alt, colat, elong, x, y, z, f);
  constexpr double q = 57.2957763671875;  // float(180/pi), as in the synthesis
  const double d = std::atan2(y, x) * q;
  const double h = std::sqrt(x * x + y * y);
  const double i = std::atan2(z, h) * q;

  double xdot, ydot, zdot, fdot;
  IGRF10SYN(1, date, itype, alt, colat, elong, xdot, ydot, zdot, fdot);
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
