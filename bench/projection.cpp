// LL2EN and EN2LL for UTM zone 31 on ellipsoid 20 over 10 M points, beside PROJ's tmerc
// (its default exact algorithm and its +approx series, the like-for-like peer) when PROJ
// is installed. Each benchmark iteration converts the whole point set; items/s is points
// per second. The first run of each PROJ benchmark also reports, as counters, the largest
// difference from our result (metres forward, metres-equivalent inverse).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "zarnutil32.h"

#ifdef ZARNU_HAVE_PROJ
#include <proj.h>
#endif

namespace {

// Converts one large random point set with LL2EN, EN2LL and optionally PROJ, and measures how far
// the results lie apart. All benchmarks share the static set from data(), whose first call also
// fills east and north, so the inverse benchmarks have input even when the forward one is filtered
// out. That call comes before the timed loops. Accuracy is worked out after timing, from what the
// last iteration left in the arrays.
constexpr std::size_t kPoints = 10'000'000;
constexpr int32_t kZone = 31;
// Degrees per radian: dividing by it gives radians, multiplying gives degrees.
constexpr double kDeg = 57.29577951308232;

struct Data {
  double pb[20];
  std::vector<double> lon, lat;    // degrees, within 3 degrees of 3 E, -80..84
  std::vector<double> east, north; // our forward result
  std::vector<double> lon2, lat2;  // our inverse of east/north
};

Data& data() {
  static Data d = [] {
    Data s{};
    int32_t ell = 20, proj = 1, host = 0;
    // The first zone is centred on -177 and zones are 6 degrees wide, so zone 31 is centred on
    // -177 + 30 * 6 = 3, the lon_0 of the PROJ definitions. Offset and scale must match those
    // strings as well, or the reported differences mean nothing.
    const double cm = -177.0, zero = 0.0, fe = 500000.0, k0 = 0.9996, zw = 6.0;
    CRDPRM(&ell, &proj, &host, &cm, &zero, &zero, &zero, &fe, &zero, &k0, &zw, s.pb);
    std::mt19937_64 rng(20240531);
    std::uniform_real_distribution<double> ulon(0.0, 6.0), ulat(-80.0, 84.0);
    s.lon.resize(kPoints);
    s.lat.resize(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      s.lon[i] = ulon(rng);
      s.lat[i] = ulat(rng);
    }
    // The output arrays get their full size here, so the timed loops write in place and never
    // allocate.
    s.east.resize(kPoints);
    s.north.resize(kPoints);
    s.lon2.resize(kPoints);
    s.lat2.resize(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      int32_t zone = kZone, ierr = 0;
      LL2EN(&s.lon[i], &s.lat[i], &zone, &s.east[i], &s.north[i], s.pb, &ierr);
    }
    return s;
  }();
  return d;
}

void BM_LL2EN(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      // Both are passed by writable pointer, so they are set anew for each point and nothing
      // carries over from the previous call.
      int32_t zone = kZone, ierr = 0;
      LL2EN(&d.lon[i], &d.lat[i], &zone, &d.east[i], &d.north[i], d.pb, &ierr);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

void BM_EN2LL(benchmark::State& state) {
  Data& d = data();
  double worst = 0.0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      int32_t zone = kZone, ierr = 0;
      EN2LL(&d.east[i], &d.north[i], &zone, &d.lon2[i], &d.lat2[i], d.pb, &ierr);
    }
    benchmark::ClobberMemory();
  }
  for (std::size_t i = 0; i < kPoints; ++i) {
    // Degrees to metres on a sphere of radius 6370 km: an error of 1e-9 degree counts as about
    // 0.11 mm. The longitude difference shrinks with the cosine of latitude.
    const double dn = (d.lat2[i] - d.lat[i]) / kDeg * 6.37e6;
    const double de = (d.lon2[i] - d.lon[i]) / kDeg * 6.37e6 * std::cos(d.lat[i] / kDeg);
    worst = std::fmax(worst, std::hypot(dn, de));
  }
  state.counters["roundtrip_max_m"] = worst;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}

#ifdef ZARNU_HAVE_PROJ
// Indexed by the which argument of BM_Proj: 0 is the default algorithm, 1 the approximate series.
const char* const kProjDefs[] = {
    "+proj=tmerc +lon_0=3 +k_0=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84",
    "+proj=tmerc +approx +lon_0=3 +k_0=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84",
};

void BM_Proj(benchmark::State& state, int which, bool inverse) {
  Data& d = data();
  PJ* pj = proj_create(PJ_DEFAULT_CTX, kProjDefs[which]);
  if (pj == nullptr) {
    state.SkipWithError("proj_create failed");
    return;
  }
  std::vector<double> x(kPoints), y(kPoints);
  const PJ_DIRECTION dir = inverse ? PJ_INV : PJ_FWD;
  for (auto _ : state) {
    // proj_trans_generic overwrites its input, so x and y are reloaded before each iteration with
    // the clock stopped. Without this a second iteration would convert already converted values.
    state.PauseTiming();
    for (std::size_t i = 0; i < kPoints; ++i) {
      // PROJ's tmerc takes and returns angles in radians, hence the division here and the
      // multiplication by kDeg in the inverse check.
      x[i] = inverse ? d.east[i] : d.lon[i] / kDeg;
      y[i] = inverse ? d.north[i] : d.lat[i] / kDeg;
    }
    state.ResumeTiming();
    // Strides are in bytes and the counts are in points; the unused height and time arrays are
    // null with count 0.
    proj_trans_generic(pj, dir, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints, nullptr, 0,
                       0, nullptr, 0, 0);
    benchmark::ClobberMemory();
  }
  // Largest difference from our results, metres.
  double worst = 0.0;
  for (std::size_t i = 0; i < kPoints; ++i) {
    double dist;
    if (inverse) {
      const double dn = (y[i] * kDeg - d.lat[i]) / kDeg * 6.37e6;
      const double de = (x[i] * kDeg - d.lon[i]) / kDeg * 6.37e6 * std::cos(d.lat[i] / kDeg);
      dist = std::hypot(dn, de);
    } else {
      dist = std::hypot(x[i] - d.east[i], y[i] - d.north[i]);
    }
    worst = std::fmax(worst, dist);
  }
  state.counters["max_diff_from_ours_m"] = worst;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
  // Reached on every path that created pj; the early return above has nothing to release.
  proj_destroy(pj);
}

// The captured arguments are the index into kProjDefs and whether to run the inverse.
BENCHMARK_CAPTURE(BM_Proj, tmerc_fwd, 0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Proj, tmerc_approx_fwd, 1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Proj, tmerc_inv, 0, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Proj, tmerc_approx_inv, 1, true)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK(BM_LL2EN)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EN2LL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
