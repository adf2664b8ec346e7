// IGRF10 at 1 M geodetic points (declination, inclination, intensity and their rates)
// beside a reference: a plain double-precision synthesis of the same recursion written
// the obvious way, the main field and the secular variation each synthesised in full,
// the recursion's square roots formed term by term and the time-weighted coefficients
// formed where they are used. Both work at degree 13 (dates 2005 to 2015).
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "zarnutil32.h"

namespace {

// Times IGRF10 and a hand-written reference over the same set of points, each producing six
// outputs per point that are summed and handed to DoNotOptimize so the work cannot be dropped. The
// point set and the coefficients are function-local statics, built on first use and read-only
// afterwards. For each point the reference runs reference_synthesis twice, once for the field at
// the date and once for its yearly change, and reference_elements turns the two vectors into
// angles, intensity and rates.
constexpr int kPoints = 1 << 20;
constexpr int kDegree = 13;
constexpr double kPi = 3.141592653589793;

struct Point {
  double date, lat, lon, alt;  // alt in m
};

// The fixed seed gives both benchmarks the same points. Latitudes stop at 89.5 degrees either side
// of the equator, which keeps the sine of colatitude away from zero, a divisor in the reference.
const std::vector<Point>& points() {
  static const std::vector<Point> p = [] {
    std::vector<Point> v(kPoints);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (auto& q : v) q = {2005.0 + 10.0 * u(rng), -89.5 + 179.0 * u(rng), -180.0 + 360.0 * u(rng), 1e4 * u(rng)};
    return v;
  }();
  return p;
}

// Reference model: Gauss coefficients g, h at 2005 and their yearly change, made up but
// of the right sizes (the work does not depend on the values).
struct Model {
  // Indexed [n][m]. Only entries with n >= 1 and m <= n are filled, and the synthesis reads no
  // others.
  double g[kDegree + 1][kDegree + 1], h[kDegree + 1][kDegree + 1];
  double sg[kDegree + 1][kDegree + 1], sh[kDegree + 1][kDegree + 1];
  Model() {
    for (int n = 1; n <= kDegree; ++n)
      for (int m = 0; m <= n; ++m) {
        // Sizes fall with the cube of the degree: 30000 at n = 1, 3750 at n = 2, about 13.7 at n =
        // 13.
        const double s = 30000.0 / (n * n * n);
        g[n][m] = s * std::cos(n + 0.3 * m);
        h[n][m] = m == 0 ? 0.0 : s * std::sin(n - 0.7 * m);
        // The yearly change is one percent of the main coefficient up to degree 8 and zero above
        // it.
        sg[n][m] = n <= 8 ? 0.01 * g[n][m] : 0.0;
        sh[n][m] = n <= 8 ? 0.01 * h[n][m] : 0.0;
      }
  }
};

const Model& model() {
  static const Model m;
  return m;
}

struct Xyz {
  double x, y, z;
};

// One synthesis at a geodetic place: coefficients (w0 g + w1 sg) at degree 13.
Xyz reference_synthesis(const Model& c, double w0, double w1, double lat, double lon, double alt_km) {
  // Squared semi-axes of the ellipsoid in km², and the reference radius of the expansion in km, so
  // the altitude must be in km too.
  const double a2 = 40680631.6, b2 = 40408296.0, a = 6371.2;
  const double theta = (90.0 - lat) * kPi / 180.0;
  const double phi = lon * kPi / 180.0;
  double ct = std::cos(theta), st = std::sin(theta);
  const double s1 = a2 * st * st, s2 = b2 * ct * ct, s3 = s1 + s2;
  const double rho = std::sqrt(s3);
  // Distance from the Earth's centre. On the equator ct = 0 and st = 1, so rho is the semi-major
  // axis and r reduces to that axis plus alt_km.
  const double r = std::sqrt(alt_km * (alt_km + 2.0 * rho) + (a2 * s1 + b2 * s2) / s3);
  const double cd = (alt_km + rho) / r;
  const double sd = (a2 - b2) / rho * ct * st / r;
  // The old cosine is kept because the next line overwrites ct, and the sine of the rotated angle
  // still needs it. The rotation by (cd, sd) turns geodetic colatitude into geocentric.
  const double ct0 = ct;
  ct = ct * cd - st * sd;
  st = st * cd + ct0 * sd;

  // Zero filling matters: dp[0][0] must be 0, the derivative of the constant p[0][0], when degree
  // 1 is formed.
  double p[kDegree + 1][kDegree + 1] = {}, dp[kDegree + 1][kDegree + 1] = {};
  double cm[kDegree + 1], sm[kDegree + 1];
  cm[0] = 1.0;
  sm[0] = 0.0;
  cm[1] = std::cos(phi);
  sm[1] = std::sin(phi);
  for (int m = 2; m <= kDegree; ++m) {
    cm[m] = cm[m - 1] * cm[1] - sm[m - 1] * sm[1];
    sm[m] = sm[m - 1] * cm[1] + cm[m - 1] * sm[1];
  }
  p[0][0] = 1.0;
  double x = 0.0, y = 0.0, z = 0.0;
  const double ratio = a / r;
  // Starts at the square of the ratio and is multiplied once more before use, so degree n carries
  // the power n + 2.
  double rr = ratio * ratio;
  for (int n = 1; n <= kDegree; ++n) {
    rr *= ratio;
    for (int m = 0; m <= n; ++m) {
      if (m == n) {
        // Schmidt normalisation of the diagonal terms. Degree 1 is the exception with factor 1;
        // degree 2 gives sqrt(0.75).
        const double k = n == 1 ? 1.0 : std::sqrt(1.0 - 1.0 / (2.0 * n));
        p[n][n] = k * st * p[n - 1][n - 1];
        dp[n][n] = k * (st * dp[n - 1][n - 1] + ct * p[n - 1][n - 1]);
      } else {
        const double w = std::sqrt(double(n * n - m * m));
        // At m = n - 1 there is no term two degrees down, so b and p2 are zero. For n = 2, m = 0
        // the values w = 2 and b = 1 give (3 ct² - 1) / 2.
        const double b = n - 1 > m ? std::sqrt(double((n - 1) * (n - 1) - m * m)) : 0.0;
        const double p2 = n - 2 >= m ? p[n - 2][m] : 0.0;
        const double d2 = n - 2 >= m ? dp[n - 2][m] : 0.0;
        p[n][m] = ((2 * n - 1) * ct * p[n - 1][m] - b * p2) / w;
        dp[n][m] = ((2 * n - 1) * (ct * dp[n - 1][m] - st * p[n - 1][m]) - b * d2) / w;
      }
      const double gg = (w0 * c.g[n][m] + w1 * c.sg[n][m]) * rr;
      const double hh = (w0 * c.h[n][m] + w1 * c.sh[n][m]) * rr;
      const double t = gg * cm[m] + hh * sm[m];
      x += t * dp[n][m];
      z -= (n + 1) * t * p[n][m];
      if (m > 0) y += (gg * sm[m] - hh * cm[m]) * m * p[n][m] / st;
    }
  }
  // Turns north and down back from the geocentric to the geodetic frame with the same cd and sd;
  // east is unaffected.
  return {x * cd + z * sd, y, z * cd - x * sd};
}

void reference_elements(const Point& q, double out[6]) {
  const Model& c = model();
  const double dt = q.date - 2005.0;
  // Weights (1, dt) give the field at the date, and (0, 1) below gives the change per year.
  // Altitude goes from m to km.
  const Xyz b = reference_synthesis(c, 1.0, dt, q.lat, q.lon, q.alt / 1000.0);
  const Xyz v = reference_synthesis(c, 0.0, 1.0, q.lat, q.lon, q.alt / 1000.0);
  const double deg = 180.0 / kPi;
  const double h = std::sqrt(b.x * b.x + b.y * b.y);
  const double f = std::sqrt(h * h + b.z * b.z);
  const double hdot = (b.x * v.x + b.y * v.y) / h;
  out[0] = std::atan2(b.y, b.x) * deg;
  out[1] = std::atan2(b.z, h) * deg;
  out[2] = f;
  // Time derivative of atan2(y, x), in arc-minutes per year: 0.001 radian per year becomes about
  // 3.44.
  out[3] = 60.0 * deg * (b.x * v.y - b.y * v.x) / (h * h);
  out[4] = 60.0 * deg * (h * v.z - b.z * hdot) / (f * f);
  out[5] = (h * hdot + b.z * v.z) / f;
}

void BM_Igrf10(benchmark::State& state) {
  const auto& pts = points();
  const int32_t geodetic = 1;
  for (auto _ : state) {
    double s = 0.0;
    for (const Point& q : pts) {
      // The point is const, so altitude is copied into a local that can be passed by writable
      // pointer, fresh for each call.
      double alt = q.alt, o[6];
      int32_t status = 0;
      IGRF10(&geodetic, &q.date, &q.lat, &q.lon, &alt, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &status);
      s += o[0] + o[1] + o[2] + o[3] + o[4] + o[5];
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Igrf10)->Unit(benchmark::kMillisecond);

void BM_ReferenceSynthesis(benchmark::State& state) {
  const auto& pts = points();
  for (auto _ : state) {
    double s = 0.0;
    for (const Point& q : pts) {
      double o[6];
      reference_elements(q, o);
      s += o[0] + o[1] + o[2] + o[3] + o[4] + o[5];
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReferenceSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
