// IGRF10 and IGRF_GEO against recorded outputs, bit for bit.
//
// data/recorded_outputs.inc holds the results of both routines, as IEEE bit patterns, on
// a fixed set of inputs made below: every five-year interval of the model with its
// epoch, a date inside it and dates just below the next epoch, the extrapolation years,
// both coordinate types, heights and distances from the lowest allowed to far out, and
// latitudes from pole to pole (the poles themselves and points a hair off them). The
// table guards the exact arithmetic of the syntheses against rewrites for speed.
//
// To record the table anew (only when a change of results is intended), run the test
// with ZARNU_RECORD_IGRF_OUTPUTS set to the path of the file to write.
//
// The table was made with the GNU C library's mathematical functions; another library's
// sine, cosine or arctangent may differ in the last bit, so elsewhere the comparison
// allows for rounding.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "igrf/igrf.h"
#include "zarnutil32.h"
#include "igrf_reference.h"

namespace {

struct Igrf10Input {
  int32_t type;
  double date, lat, lon, alt;  // alt in m, as the caller passes it
};

struct GeoInput {
  double r, theta, phi;
};

std::vector<Igrf10Input> igrf10_inputs() {
  std::vector<double> dates;
  for (int e = 1900; e <= 2005; e += 5) {
    dates.push_back(e);
    dates.push_back(e + 2.37);
    if (e > 1900) {
      dates.push_back(e - 1e-6);  // within the last minute before the epoch
      dates.push_back(e - 0.5);
    }
  }
  for (double d : {2007.25, 2010.0, 2014.999, 2015.0}) dates.push_back(d);
  const double lats[] = {-90.0, -89.9999, -75.5, -45.0, -10.25, 0.0, 0.001, 33.3, 60.0, 89.9999, 90.0};
  const double lons[] = {-359.5, -180.0, -90.2, 0.0, 45.5, 179.9, 359.9};
  const double heights[] = {0.0, 5000.0, 400000.0, -500.0};             // type 1, m
  const double radii[] = {6371200.0, 3486000.0, 7000000.0, 42000000.0};  // type 2, m
  std::vector<Igrf10Input> in;
  std::size_t k = 0;
  for (double date : dates) {
    for (double lat : lats) {
      for (int32_t type : {1, 2}) {
        const double lon = lons[k % 7];
        const double alt = type == 1 ? heights[k % 4] : radii[(k / 2) % 4];
        in.push_back({type, date, lat, lon, alt});
        ++k;
      }
    }
  }
  return in;
}

std::vector<GeoInput> geo_inputs() {
  const double radii[] = {0.5, 1.0, 1.02, 1.5, 3.0, 7.9, 10.0, 31.9, 32.0, 100.0};
  const double pi = igrf_test::kPi;
  const double thetas[] = {0.0, 5e-6, 2e-5, 0.3, 1.0, pi / 2, 2.0, 2.9, pi - 5e-6, pi};
  const double phis[] = {0.0, 0.7, 2.5, -1.9, 6.0};
  std::vector<GeoInput> in;
  for (double r : radii)
    for (double t : thetas)
      for (double p : phis) in.push_back({r, t, p});
  return in;
}

// Coefficients for IGRF_GEO: the 2005 set of the IGRF-10 table, prepared as the routine
// expects them.
const igrf_test::GeoArrays& geo_arrays() {
  static const igrf_test::GeoArrays a = [] {
    igrf_test::Gauss c;
    c.nmax = 13;
    int p = 2670;
    for (int n = 1; n <= 13; ++n)
      for (int m = 0; m <= n; ++m) {
        c.g[n][m] = zarnu::igrf::kIgrf10Coeffs[p++];
        if (m > 0) c.h[n][m] = zarnu::igrf::kIgrf10Coeffs[p++];
      }
    return igrf_test::prepare_geo(c);
  }();
  return a;
}

struct Igrf10Output {
  double v[6];
  int32_t status;
};

Igrf10Output run_igrf10(const Igrf10Input& c) {
  Igrf10Output o{};
  double alt = c.alt;
  IGRF10(&c.type, &c.date, &c.lat, &c.lon, &alt, &o.v[0], &o.v[1], &o.v[2], &o.v[3], &o.v[4], &o.v[5], &o.status);
  return o;
}

struct GeoOutput {
  double v[3];
};

GeoOutput run_geo(const GeoInput& c) {
  GeoOutput o{};
  const auto& a = geo_arrays();
  IGRF_GEO(&c.r, &c.theta, &c.phi, &o.v[0], &o.v[1], &o.v[2], a.g, a.h, a.rec);
  return o;
}

std::uint64_t bits(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

double from_bits(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

struct Recorded10 {
  std::uint64_t v[6];
};
struct RecordedGeo {
  std::uint64_t v[3];
};

const Recorded10 kRecorded10[] = {
#define IGRF10_ROW(a, b, c, d, e, f) {{a, b, c, d, e, f}},
#define GEO_ROW(a, b, c)
#include "igrf/data/recorded_outputs.inc"
#undef IGRF10_ROW
#undef GEO_ROW
};
const RecordedGeo kRecordedGeo[] = {
#define IGRF10_ROW(a, b, c, d, e, f)
#define GEO_ROW(a, b, c) {{a, b, c}},
#include "igrf/data/recorded_outputs.inc"
#undef IGRF10_ROW
#undef GEO_ROW
};

// Equal bits under the C library the table was made with; elsewhere within rounding
// (a last-bit difference in a sine can grow in the rates' differences of products).
bool same(double got, std::uint64_t want_bits) {
#if defined(__GLIBC__)
  return bits(got) == want_bits;
#else
  const double want = from_bits(want_bits);
  if (bits(got) == want_bits || (std::isnan(got) && std::isnan(want))) return true;
  return std::fabs(got - want) <= 1e-9 * (std::fabs(want) + 1.0);
#endif
}

bool record_if_asked() {
  const char* path = std::getenv("ZARNU_RECORD_IGRF_OUTPUTS");
  if (path == nullptr || *path == '\0') return false;
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  std::fprintf(f, "// Recorded outputs of IGRF10 (declination, inclination, intensity and their rates) and\n"
                  "// IGRF_GEO (BR, BT, BP) on the inputs of recorded_outputs_test.cpp, as bit patterns.\n");
  for (const auto& c : igrf10_inputs()) {
    const auto o = run_igrf10(c);
    std::fprintf(f, "IGRF10_ROW(0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64
                    ", 0x%016" PRIx64 ", 0x%016" PRIx64 ")\n",
                 bits(o.v[0]), bits(o.v[1]), bits(o.v[2]), bits(o.v[3]), bits(o.v[4]), bits(o.v[5]));
  }
  for (const auto& c : geo_inputs()) {
    const auto o = run_geo(c);
    std::fprintf(f, "GEO_ROW(0x%016" PRIx64 ", 0x%016" PRIx64 ", 0x%016" PRIx64 ")\n", bits(o.v[0]), bits(o.v[1]),
                 bits(o.v[2]));
  }
  std::fclose(f);
  return true;
}

TEST(IgrfRecordedOutputs, Igrf10GivesTheRecordedBits) {
  if (record_if_asked()) GTEST_SKIP() << "table recorded";
  const auto in = igrf10_inputs();
  ASSERT_EQ(in.size(), std::size(kRecorded10));
  int mismatches = 0;
  for (std::size_t k = 0; k < in.size(); ++k) {
    const auto o = run_igrf10(in[k]);
    ASSERT_EQ(o.status, 0) << k;
    for (int e = 0; e < 6; ++e) {
      if (!same(o.v[e], kRecorded10[k].v[e]) && ++mismatches <= 10) {
        ADD_FAILURE() << "case " << k << " (type " << in[k].type << ", date " << in[k].date << ", lat " << in[k].lat
                      << ", lon " << in[k].lon << ", alt " << in[k].alt << ") output " << e << ": got "
                      << o.v[e] << ", recorded " << from_bits(kRecorded10[k].v[e]);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(IgrfRecordedOutputs, IgrfGeoGivesTheRecordedBits) {
  if (std::getenv("ZARNU_RECORD_IGRF_OUTPUTS") != nullptr) GTEST_SKIP() << "recording";
  const auto in = geo_inputs();
  ASSERT_EQ(in.size(), std::size(kRecordedGeo));
  int mismatches = 0;
  for (std::size_t k = 0; k < in.size(); ++k) {
    const auto o = run_geo(in[k]);
    for (int e = 0; e < 3; ++e) {
      if (!same(o.v[e], kRecordedGeo[k].v[e]) && ++mismatches <= 10) {
        ADD_FAILURE() << "case " << k << " (r " << in[k].r << ", theta " << in[k].theta << ", phi " << in[k].phi
                      << ") output " << e << ": got " << o.v[e] << ", recorded "
                      << from_bits(kRecordedGeo[k].v[e]);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
