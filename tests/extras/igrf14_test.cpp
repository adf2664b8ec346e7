// The IGRF-14 component against independent values: the NCEI geomagnetic calculator at a
// definitive epoch, and for the predictive period a synthesis written here from the
// coefficient file itself (plain Schmidt quasi-normalised recursion, geodetic position
// through earth-centred coordinates), with the rates of D, I, H and F from central
// differences in time.
#include "igrf14.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zarnu::extras::GeomagElements;
using zarnu::extras::Igrf14Coefficients;
using zarnu::extras::Igrf14Status;
using zarnu::extras::igrf14_coefficients;
using zarnu::extras::igrf14_field;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// --- NCEI --------------------------------------------------------------------------------

// NOAA NCEI geomagnetic calculator (IGRF), 2010-01-01, 5 km above WGS 84: X, Y, Z in nT
// and their rates in nT/yr, rounded to 0.1 by the calculator.
struct NceiRow {
  double lat, lon;
  double x, y, z, dx, dy, dz;
};
constexpr NceiRow kNcei[] = {
    {45.0, 0.0, 22829.4, -393.2, 40421.6, 18.5, 56.4, 15.9},
    {-33.0, 18.0, 9572.3, -4159.0, -23725.4, -14.5, -8.9, 50.6},
    {0.0, -60.0, 25899.6, -6897.1, 7187.9, -44.4, -40.9, -175.8},
};
// The calculator's rounding (0.05) plus a margin for its own arithmetic.
constexpr double kNceiTolerance = 0.2;

TEST(Igrf14, MatchesTheNceiCalculatorAtTheStartOf2010) {
  for (const NceiRow& r : kNcei) {
    SCOPED_TRACE(testing::Message() << r.lat << ", " << r.lon);
    GeomagElements e{};
    ASSERT_EQ(igrf14_field(2010.0, r.lat, r.lon, 5000.0, false, e), Igrf14Status::ok);
    EXPECT_NEAR(e.x, r.x, kNceiTolerance);
    EXPECT_NEAR(e.y, r.y, kNceiTolerance);
    EXPECT_NEAR(e.z, r.z, kNceiTolerance);
    EXPECT_NEAR(e.dx, r.dx, kNceiTolerance);
    EXPECT_NEAR(e.dy, r.dy, kNceiTolerance);
    EXPECT_NEAR(e.dz, r.dz, kNceiTolerance);
  }
}

// --- Independent synthesis ------------------------------------------------------------

// Coefficients of the SHC file: epoch -> (n, m) -> value, m < 0 for h(n, |m|).
struct Shc {
  std::vector<double> epochs;
  std::map<std::pair<int, int>, std::vector<double>> rows;
};

Shc read_shc() {
  std::ifstream in(std::string(ZARNU_SOURCE_DIR) + "/data/IGRF14.shc");
  Shc shc;
  std::string line;
  int seen = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    if (seen == 0) {
      ++seen;  // NMIN NMAX NSETS ORDER STEPS FIRST LAST
      continue;
    }
    if (seen == 1) {
      for (double e; s >> e;) shc.epochs.push_back(e);
      ++seen;
      continue;
    }
    int n = 0, m = 0;
    s >> n >> m;
    std::vector<double>& v = shc.rows[{n, m}];
    for (double c; s >> c;) v.push_back(c);
  }
  return shc;
}

const Shc& shc() {
  static const Shc s = read_shc();
  return s;
}

// Gauss coefficient at a date in 2025..2030: the 2025 set plus the five-year change.
double coeff(int n, int m, double year) {
  const Shc& s = shc();
  const std::size_t k = s.epochs.size() - 2;
  const std::vector<double>& v = s.rows.at({n, m});
  return v[k] + (year - s.epochs[k]) * (v[k + 1] - v[k]) / 5.0;
}

struct Ned {
  double x, y, z;
};

// North, east, down at geocentric radius r (km), colatitude theta, longitude phi
// (radians), Schmidt quasi-normalised Legendre functions by the standard recursion.
Ned synth(double year, double r, double theta, double phi) {
  const int nmax = 13;
  const double a = 6371.2;
  const double ct = std::cos(theta), st = std::sin(theta);
  double P[14][14] = {}, dP[14][14] = {};
  P[0][0] = 1.0;
  P[1][0] = ct;
  dP[1][0] = -st;
  P[1][1] = st;
  dP[1][1] = ct;
  for (int n = 2; n <= nmax; ++n) {
    const double f = std::sqrt((2.0 * n - 1.0) / (2.0 * n));
    P[n][n] = f * st * P[n - 1][n - 1];
    dP[n][n] = f * (st * dP[n - 1][n - 1] + ct * P[n - 1][n - 1]);
    for (int m = 0; m < n; ++m) {
      const double w = std::sqrt(double(n * n - m * m));
      const double b = std::sqrt(double((n - 1) * (n - 1) - m * m));
      P[n][m] = ((2.0 * n - 1.0) * ct * P[n - 1][m] - b * P[n - 2][m]) / w;
      dP[n][m] = ((2.0 * n - 1.0) * (ct * dP[n - 1][m] - st * P[n - 1][m]) - b * dP[n - 2][m]) / w;
    }
  }
  double br = 0, bt = 0, bp = 0;
  for (int n = 1; n <= nmax; ++n) {
    const double rn = std::pow(a / r, n + 2);
    for (int m = 0; m <= n; ++m) {
      const double g = coeff(n, m, year), h = m > 0 ? coeff(n, -m, year) : 0.0;
      const double c = std::cos(m * phi), s = std::sin(m * phi);
      br += (n + 1) * rn * (g * c + h * s) * P[n][m];
      bt -= rn * (g * c + h * s) * dP[n][m];
      bp += rn * m * (g * s - h * c) * P[n][m] / st;
    }
  }
  return {-bt, bp, -br};
}

// North, east, down at a geodetic (or geocentric) position: the geodetic point as
// earth-centred coordinates on WGS 84, its geocentric latitude and radius, and the field
// turned by the difference of the two latitudes.
Ned synth_at(double year, double lat, double lon, double height_m, bool geocentric) {
  if (geocentric) return synth(year, height_m / 1000.0, (90.0 - lat) * kDeg, lon * kDeg);
  const double a = 6378.137, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
  const double phi = lat * kDeg, h = height_m / 1000.0;
  const double nu = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
  const double p = (nu + h) * std::cos(phi), zc = (nu * (1.0 - e2) + h) * std::sin(phi);
  const double psi = std::atan2(zc, p);  // geocentric latitude
  const Ned b = synth(year, std::hypot(p, zc), kPi / 2.0 - psi, lon * kDeg);
  const double d = phi - psi;
  return {b.x * std::cos(d) + b.z * std::sin(d), b.y, b.z * std::cos(d) - b.x * std::sin(d)};
}

struct Derived {
  double h, f, d, i;  // nT, nT, degrees, degrees
};
Derived derive(const Ned& b) {
  const double h = std::hypot(b.x, b.y);
  return {h, std::hypot(h, b.z), std::atan2(b.y, b.x) / kDeg, std::atan2(b.z, h) / kDeg};
}

TEST(Igrf14, PredictivePeriodMatchesASynthesisFromTheCoefficientFile) {
  struct Point {
    double lat, lon, height_m;
    bool geocentric;
  };
  const Point points[] = {
      {45.0, 0.0, 0.0, false},        {-33.9, 18.4, 1200.0, false},   {89.9, 30.0, 0.0, false},
      {-89.9, -150.0, 3000.0, false}, {0.0, -60.0, 400000.0, false},  {64.1, -21.9, -8000.0, false},
      {10.0, 200.0, 0.0, false},      {52.0, -350.0, 35.0, false},    {30.0, 100.0, 6371200.0, true},
      {-60.0, -45.0, 9000000.0, true},
  };
  // 2026-12-25 is 2026 + 358/365.
  const double dates[] = {2025.0, 2026.0 + 358.0 / 365.0, 2028.5, 2030.0};
  constexpr double kField = 1e-6;       // nT: both sums in double precision
  constexpr double kRate = 1e-6;        // nT/yr: the rates are linear in the coefficients
  constexpr double kAngle = 1e-9;       // degrees
  constexpr double kDerivedRate = 1e-5; // central differences over +-0.01 yr
  for (double date : dates) {
    for (const Point& p : points) {
      SCOPED_TRACE(testing::Message() << date << " at " << p.lat << ", " << p.lon << ", " << p.height_m
                                      << (p.geocentric ? " geocentric" : " geodetic"));
      GeomagElements e{};
      ASSERT_EQ(igrf14_field(date, p.lat, p.lon, p.height_m, p.geocentric, e), Igrf14Status::ok);
      const Ned b = synth_at(date, p.lat, p.lon, p.height_m, p.geocentric);
      EXPECT_NEAR(e.x, b.x, kField);
      EXPECT_NEAR(e.y, b.y, kField);
      EXPECT_NEAR(e.z, b.z, kField);
      const Derived v = derive(b);
      EXPECT_NEAR(e.h, v.h, kField);
      EXPECT_NEAR(e.f, v.f, kField);
      EXPECT_NEAR(e.d_deg, v.d, kAngle);
      EXPECT_NEAR(e.i_deg, v.i, kAngle);

      // Rates from a second synthesis five years on (the change is linear in time).
      const Ned b0 = synth_at(2025.0, p.lat, p.lon, p.height_m, p.geocentric);
      const Ned b1 = synth_at(2030.0, p.lat, p.lon, p.height_m, p.geocentric);
      EXPECT_NEAR(e.dx, (b1.x - b0.x) / 5.0, kRate);
      EXPECT_NEAR(e.dy, (b1.y - b0.y) / 5.0, kRate);
      EXPECT_NEAR(e.dz, (b1.z - b0.z) / 5.0, kRate);
      // D, I, H, F rates as central differences of the elements in time, the points
      // inside the predictive interval.
      const double dt = 0.01, tc = std::min(std::max(date, 2025.0 + dt), 2030.0 - dt);
      GeomagElements ec{};
      ASSERT_EQ(igrf14_field(tc, p.lat, p.lon, p.height_m, p.geocentric, ec), Igrf14Status::ok);
      const Derived lo = derive(synth_at(tc - dt, p.lat, p.lon, p.height_m, p.geocentric));
      const Derived hi = derive(synth_at(tc + dt, p.lat, p.lon, p.height_m, p.geocentric));
      EXPECT_NEAR(ec.dh, (hi.h - lo.h) / (2 * dt), kDerivedRate);
      EXPECT_NEAR(ec.df, (hi.f - lo.f) / (2 * dt), kDerivedRate);
      EXPECT_NEAR(ec.dd_arcmin, 60.0 * (hi.d - lo.d) / (2 * dt), kDerivedRate);
      EXPECT_NEAR(ec.di_arcmin, 60.0 * (hi.i - lo.i) / (2 * dt), kDerivedRate);
    }
  }
}

// --- Dates and epochs ----------------------------------------------------------------------

TEST(Igrf14, AnEpochUsesItsOwnSetAndTheRateOfTheIntervalThatStartsThere) {
  // g(1,0) from the coefficient file: 2020 -29403.41, 2025 -29350.0, 2030 -29287.0; 1900
  // -31543, 1905 -31464. IGRF_GEO's g(1,0) is at position 2 (index 1) with factor 1.
  struct Row {
    double year, g10, rate;
  };
  const Row rows[] = {
      {1900.0, -31543.0, (-31464.0 + 31543.0) / 5.0},
      {2020.0, -29403.41, (-29350.0 + 29403.41) / 5.0},
      {2025.0, -29350.0, (-29287.0 + 29350.0) / 5.0},
      {2030.0, -29287.0, (-29287.0 + 29350.0) / 5.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.year);
    Igrf14Coefficients c{};
    ASSERT_EQ(igrf14_coefficients(r.year, c), Igrf14Status::ok);
    EXPECT_DOUBLE_EQ(c.g[1], r.g10);
    EXPECT_DOUBLE_EQ(c.sg[1], r.rate);
  }
}

TEST(Igrf14, TheFieldIsContinuousAcrossEveryEpoch) {
  for (double epoch = 1905.0; epoch <= 2025.0; epoch += 5.0) {
    SCOPED_TRACE(epoch);
    GeomagElements before{}, at{};
    ASSERT_EQ(igrf14_field(epoch - 1e-9, 45.0, 10.0, 0.0, false, before), Igrf14Status::ok);
    ASSERT_EQ(igrf14_field(epoch, 45.0, 10.0, 0.0, false, at), Igrf14Status::ok);
    EXPECT_NEAR(before.f, at.f, 1e-6);
    EXPECT_NEAR(before.d_deg, at.d_deg, 1e-9);
  }
}

TEST(Igrf14, RefusesInputOutsideTheModelAndLeavesTheResultAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double date, lat, lon, height;
    bool geocentric;
    Igrf14Status want;
  };
  const Row rows[] = {
      {1899.999, 45, 0, 0, false, Igrf14Status::date_out_of_range},
      {2030.5, 45, 0, 0, false, Igrf14Status::date_out_of_range},
      {nan, 45, 0, 0, false, Igrf14Status::date_out_of_range},
      {2020, 90.001, 0, 0, false, Igrf14Status::latitude_out_of_range},
      {2020, nan, 0, 0, false, Igrf14Status::latitude_out_of_range},
      {2020, 45, 360.5, 0, false, Igrf14Status::longitude_out_of_range},
      {2020, 45, -inf, 0, false, Igrf14Status::longitude_out_of_range},
      {2020, 45, 0, -20001, false, Igrf14Status::height_out_of_range},
      {2020, 45, 0, -1e7, false, Igrf14Status::height_out_of_range},
      {2020, 45, 0, inf, false, Igrf14Status::height_out_of_range},
      {2020, 45, 0, 1e300, false, Igrf14Status::radius_out_of_range},
      {2020, 45, 0, 3485000, true, Igrf14Status::radius_out_of_range},
      {2020, 45, 0, 637120001, true, Igrf14Status::radius_out_of_range},
      {2020, 45, 0, nan, true, Igrf14Status::radius_out_of_range},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.date << " " << r.lat << " " << r.lon << " " << r.height);
    GeomagElements e{};
    e.f = 12345.0;
    EXPECT_EQ(igrf14_field(r.date, r.lat, r.lon, r.height, r.geocentric, e), r.want);
    EXPECT_EQ(e.f, 12345.0);
    EXPECT_NE(std::string(zarnu::extras::igrf14_status_message(r.want)), "");
  }
  EXPECT_NE(std::string(zarnu::extras::igrf14_status_message(Igrf14Status::date_out_of_range)).find("1900.0 to 2030.0"),
            std::string::npos);
  // The edges themselves are inside.
  GeomagElements e{};
  EXPECT_EQ(igrf14_field(1900.0, -90, -360, -20000, false, e), Igrf14Status::ok);
  EXPECT_EQ(igrf14_field(2030.0, 90, 360, 3485001, true, e), Igrf14Status::ok);
}

}  // namespace
