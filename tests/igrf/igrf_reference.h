// Test-side tools for the field routines: the published coefficients read as decimals
// from data/igrf10_coeffs.txt, an independent spherical-harmonic synthesis (Schmidt
// functions from std::assoc_legendre, components by central differences of the
// potential, geodetic positions through Earth-centred Cartesian coordinates), and the
// preparation of the G, H and REC arrays of IGRF_GEO from Gauss coefficients.
#ifndef ZARNU_TESTS_IGRF_REFERENCE_H
#define ZARNU_TESTS_IGRF_REFERENCE_H

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace igrf_test {

constexpr double kPi = 3.14159265358979323846;
// Reference radius (km) and degrees-to-radians factor of a synthesis: the published
// values by default; a test can set the single-precision ones a routine uses.
struct Consts {
  double a = 6371.2;
  double dtr = kPi / 180.0;
};

// Schmidt quasi-normalised Gauss coefficients g(n,m), h(n,m) up to degree nmax.
struct Gauss {
  int nmax = 0;
  double g[14][14] = {};
  double h[14][14] = {};
};

// a * ca + b * cb, degree by degree (for time interpolation of two sets).
inline Gauss combine(const Gauss& a, double ca, const Gauss& b, double cb) {
  Gauss out;
  out.nmax = a.nmax > b.nmax ? a.nmax : b.nmax;
  for (int n = 1; n <= out.nmax; ++n)
    for (int m = 0; m <= n; ++m) {
      out.g[n][m] = ca * a.g[n][m] + cb * b.g[n][m];
      out.h[n][m] = ca * a.h[n][m] + cb * b.h[n][m];
    }
  return out;
}

// Every coefficient rounded to single precision, as the library holds them.
inline Gauss rounded_to_float(const Gauss& c) {
  Gauss out = c;
  for (int n = 1; n <= c.nmax; ++n)
    for (int m = 0; m <= n; ++m) {
      out.g[n][m] = static_cast<float>(c.g[n][m]);
      out.h[n][m] = static_cast<float>(c.h[n][m]);
    }
  return out;
}

// The 23 sets of the published table (0..18 = 1900..1990, 19..21 = 1995, 2000, 2005,
// 22 = secular variation), as decimals. Empty when the file cannot be read.
inline std::vector<Gauss> load_published_sets() {
  std::ifstream in(std::string(ZARNU_SOURCE_DIR) + "/data/igrf10_coeffs.txt");
  std::vector<Gauss> sets(23);
  for (int k = 0; k < 23; ++k) sets[k].nmax = k < 19 ? 10 : 13;
  if (!in) return {};
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, value;
    int n = 0, m = 0;
    fields >> kind >> n >> m;
    for (int k = 0; k < 23; ++k) {
      fields >> value;
      if (value == "-") continue;
      (kind == "g" ? sets[k].g : sets[k].h)[n][m] = std::strtod(value.c_str(), nullptr);
    }
    ++rows;
  }
  if (rows != 195) return {};
  return sets;
}

// Potential / a of the internal field at radius r (km), colatitude th, longitude ph
// (radians): sum (a/r)^(n+1) (g cos m ph + h sin m ph) P(n,m)(cos th), with Schmidt
// functions P = sqrt(2 (n-m)!/(n+m)!) P_n^m for m > 0 (no Condon-Shortley phase).
inline double potential(const Gauss& c, double r, double th, double ph, double ka) {
  const double x = std::cos(th);
  double v = 0.0;
  for (int n = 1; n <= c.nmax; ++n) {
    const double rn = std::pow(ka / r, n + 1);
    for (int m = 0; m <= n; ++m) {
      double s = 1.0;
      if (m > 0) {
        double ratio = 1.0;  // (n-m)!/(n+m)!
        for (int i = n - m + 1; i <= n + m; ++i) ratio /= i;
        s = std::sqrt(2.0 * ratio);
      }
      const double p = s * std::assoc_legendre(static_cast<unsigned>(n), static_cast<unsigned>(m), x);
      v += rn * (c.g[n][m] * std::cos(m * ph) + c.h[n][m] * std::sin(m * ph)) * p;
    }
  }
  return v;
}

// North, east, down components (nT) at a geocentric position, B = -grad(a V).
struct Ned {
  double x, y, z;
};
// Position: radius r (km), colatitude and longitude in degrees.
inline Ned geocentric_field(const Gauss& c, double r, double colat_deg, double lon_deg, Consts k = {}) {
  const double th = colat_deg * k.dtr, ph = lon_deg * k.dtr;
  const double dr = 1e-3;  // km
  const double da = 1e-5;  // rad
  const double dvdr = (potential(c, r + dr, th, ph, k.a) - potential(c, r - dr, th, ph, k.a)) / (2 * dr);
  const double dvdt = (potential(c, r, th + da, ph, k.a) - potential(c, r, th - da, ph, k.a)) / (2 * da);
  const double dvdp = (potential(c, r, th, ph + da, k.a) - potential(c, r, th, ph - da, k.a)) / (2 * da);
  const double br = -k.a * dvdr;
  const double bt = -k.a * dvdt / r;
  const double bp = -k.a * dvdp / (r * std::sin(th));
  return {-bt, bp, -br};
}

// The field at a geodetic latitude (deg), longitude (deg), height (km) on the spheroid
// with a^2 = 40680632 and b^2 = 40408296 km^2, in the geodetic north-east-down frame.
inline Ned geodetic_field(const Gauss& c, double lat_deg, double lon_deg, double h, Consts k = {}) {
  const double a2 = 40680632.0, b2 = 40408296.0;
  const double phi = kPi / 2 - (90.0 - lat_deg) * k.dtr;
  const double nu = a2 / std::sqrt(a2 * std::cos(phi) * std::cos(phi) + b2 * std::sin(phi) * std::sin(phi));
  const double px = (nu + h) * std::cos(phi);
  const double pz = (b2 / a2 * nu + h) * std::sin(phi);
  const double r = std::sqrt(px * px + pz * pz);
  const double psi = std::atan2(pz, px);
  const Ned gc = geocentric_field(c, r, 90.0 - psi * 180.0 / kPi, lon_deg * k.dtr * 180.0 / kPi, Consts{k.a, kPi / 180.0});
  const double delta = phi - psi;
  return {gc.x * std::cos(delta) + gc.z * std::sin(delta), gc.y,
          gc.z * std::cos(delta) - gc.x * std::sin(delta)};
}

struct Elements {
  double d, i, f;  // degrees, degrees, nT
};
// Declination, inclination and intensity; rtd is the radians-to-degrees factor.
inline Elements elements(const Ned& b, double rtd = 180.0 / kPi) {
  const double hh = std::hypot(b.x, b.y);
  return {std::atan2(b.y, b.x) * rtd, std::atan2(b.z, hh) * rtd,
          std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z)};
}

// G, H and REC for IGRF_GEO, indexed from 1 by MN = N(N-1)/2 + M, N = n + 1, M = m + 1.
struct GeoArrays {
  double g[105] = {};
  double h[105] = {};
  double rec[105] = {};
};
inline GeoArrays prepare_geo(const Gauss& c) {
  GeoArrays out;
  double s[15][15] = {};  // S(N, M), 1-based
  s[1][1] = 1.0;
  for (int nn = 2; nn <= 14; ++nn) {
    s[nn][1] = s[nn - 1][1] * (2.0 * nn - 3.0) / (nn - 1.0);
    for (int mm = 2; mm <= nn; ++mm) {
      const double a = mm == 2 ? 2.0 : 1.0;
      s[nn][mm] = s[nn][mm - 1] * std::sqrt(a * (nn - mm + 1.0) / (nn + mm - 2.0));
    }
  }
  for (int nn = 1; nn <= 14; ++nn)
    for (int mm = 1; mm <= nn; ++mm) {
      const int mn = nn * (nn - 1) / 2 + mm;
      const double num = (nn + mm - 2.0) * (nn - mm);
      const double den = (2.0 * nn - 3.0) * (2.0 * nn - 1.0);
      out.rec[mn - 1] = num / den;
      const int n = nn - 1, m = mm - 1;
      if (n >= 1 && n <= c.nmax) {
        out.g[mn - 1] = c.g[n][m] * s[nn][mm];
        out.h[mn - 1] = c.h[n][m] * s[nn][mm];
      }
    }
  return out;
}

}  // namespace igrf_test

#endif
