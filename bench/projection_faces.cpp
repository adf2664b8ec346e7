// The projections as the tool and the Python module compute them (extras/
// checks_coordinates, extras/refine_conic) beside the routines alone and PROJ, through
// the shared library: the transverse Mercator forward with its checks, and the three
// conic inverses refined against their forwards. Each iteration converts the whole point
// set; items/s is points per second.
//
//   BM_TmForward/ll2en        LL2EN alone, zone chosen, UTM zone 31 on WGS 84
//   BM_TmForward/checked      the same points through CheckedProjection::forward
//   BM_ConicInverse/<c>_en2ll    EN2LL alone (Lambert and Albers stop at 1e-4 rad)
//   BM_ConicInverse/<c>_refined  CheckedProjection::inverse (EN2LL, then Newton steps on LL2EN)
//   BM_ConicInverse/<c>_proj     PROJ's inverse of the same map (when PROJ is installed)
// The conic benchmarks report, as counters, the largest distance of the result from the
// point the map coordinates came from (metres).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "checks_coordinates.h"
#include "zarnutil32.h"

#ifdef ZARNU_HAVE_PROJ
#include <proj.h>
#endif

namespace {

using zarnu::extras::CheckedProjection;

constexpr std::size_t kTmPoints = 4'000'000, kConicPoints = 1'000'000;
// Degrees in one radian: dividing by it turns degrees into radians, multiplying turns radians into
// degrees.
constexpr double kDeg = 57.29577951308232;

// CRDPRM takes every argument by address and writes the 20 doubles that LL2EN, EN2LL and
// CheckedProjection read. The host argument and the false northing are held at zero for all maps
// here.
std::vector<double> block(int32_t ell, int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
                          double k0, double zw) {
  std::vector<double> pb(20, 0.0);
  const int32_t host = 0;
  const double fn = 0.0;
  CRDPRM(&ell, &type, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.data());
  return pb;
}

// The fixed seed gives the same points on each run, so timings and misses can be compared between
// runs.
std::vector<double> uniform(std::size_t n, double lo, double hi, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// --- Transverse Mercator forward ------------------------------------------------------------

struct TmData {
  // Zones count from the one centred on -177, 6 degrees wide: zone 31 is centred on -177 + 30 * 6
  // = 3, the middle of the longitudes 0 to 6 drawn below.
  std::vector<double> pb = block(20, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 0.9996, 6.0);
  // The seeds must differ: with one seed both vectors would follow the same random sequence and
  // the points would lie on a line instead of filling the zone.
  std::vector<double> lon = uniform(kTmPoints, 0.0, 6.0, 1), lat = uniform(kTmPoints, -80.0, 84.0, 2);
  std::vector<double> east = std::vector<double>(kTmPoints), north = std::vector<double>(kTmPoints);
  std::vector<int32_t> zone = std::vector<int32_t>(kTmPoints), status = std::vector<int32_t>(kTmPoints);
};

// Built on the first call, before that benchmark's timed loop, then shared by both variants, which
// overwrite the same output arrays.
TmData& tm() {
  static TmData d;
  return d;
}

void BM_TmForward(benchmark::State& state, bool checked) {
  TmData& d = tm();
  const CheckedProjection proj(d.pb.data());
  // The stride of 0 in the forward call below applies this one value to every point.
  const int32_t choose = zarnu::extras::kChooseZone;
  for (auto _ : state) {
    if (checked) {
      proj.forward(kTmPoints, d.lon.data(), d.lat.data(), &choose, 0, d.east.data(), d.north.data(), d.zone.data(),
                   d.status.data());
    } else {
      for (std::size_t i = 0; i < kTmPoints; ++i) {
        // z carries the request in and the zone out, so it is set again for each point; otherwise
        // the zone found for one point would be imposed on the next.
        int32_t z = choose, ierr = 0;
        LL2EN(&d.lon[i], &d.lat[i], &z, &d.east[i], &d.north[i], d.pb.data(), &ierr);
        d.zone[i] = z;
        d.status[i] = ierr;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTmPoints));
}

BENCHMARK_CAPTURE(BM_TmForward, ll2en, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TmForward, checked, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Conic inverses ---------------------------------------------------------------------------

struct Conic {
  const char* proj_def;
  std::vector<double> pb;
  double lon1, lon2, lat1, lat2;  // the map's area
};

// The index is 0 for Lambert, 1 for Albers and 2 for the equidistant conic. Each PROJ string and
// its block must describe the same map, or the PROJ miss means nothing: lon_0=-96, lat_0=23,
// lat_1=33, lat_2=45 go into block as -96, 23, 33, 45.
const Conic& conic(int which) {
  static const Conic conics[] = {
      {"+proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 +ellps=clrk66", block(3, 3, -96, 23, 33, 45, 0, 1, 0),
       -120, -70, 20, 55},
      {"+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +ellps=GRS80",
       block(12, 4, -96, 23, 29.5, 45.5, 0, 1, 0), -120, -70, 20, 55},
      {"+proj=eqdc +lat_1=40 +lat_2=60 +lat_0=30 +lon_0=10 +ellps=WGS84", block(20, 5, 10, 30, 40, 60, 0, 1, 0), -20,
       40, 30, 70},
  };
  return conics[which];
}

struct ConicData {
  std::vector<double> lon, lat, east, north, lon2, lat2;
  std::vector<int32_t> status;
};

ConicData& conic_data(int which) {
  static ConicData data[3];
  ConicData& d = data[which];
  // An empty lon marks a map not yet prepared, so its points are made once and reused by the three
  // ways. The seeds 3 to 5 and 6 to 8 never coincide.
  if (d.lon.empty()) {
    const Conic& c = conic(which);
    d.lon = uniform(kConicPoints, c.lon1, c.lon2, 3 + which);
    d.lat = uniform(kConicPoints, c.lat1, c.lat2, 6 + which);
    d.east.resize(kConicPoints);
    d.north.resize(kConicPoints);
    d.lon2.resize(kConicPoints);
    d.lat2.resize(kConicPoints);
    d.status.resize(kConicPoints);
    for (std::size_t i = 0; i < kConicPoints; ++i) {
      int32_t z = 0, ierr = 0;
      // The map coordinates come from LL2EN, so PROJ's miss also contains any difference between
      // the two libraries' forwards.
      LL2EN(&d.lon[i], &d.lat[i], &z, &d.east[i], &d.north[i], c.pb.data(), &ierr);
    }
  }
  return d;
}

// The largest distance of (lon2, lat2) from the points, metres.
double worst_miss(const ConicData& d) {
  double worst = 0.0;
  for (std::size_t i = 0; i < kConicPoints; ++i) {
    const double dn = (d.lat2[i] - d.lat[i]) / kDeg * 6.37e6;
    const double de = (d.lon2[i] - d.lon[i]) / kDeg * 6.37e6 * std::cos(d.lat[i] / kDeg);
    // fmax returns its other operand when one is NaN, so a NaN result leaves worst as it was.
    worst = std::fmax(worst, std::hypot(dn, de));
  }
  return worst;
}

// proj exists without the library too, so the registrations below compile either way and the
// benchmark is skipped at run time.
enum class Way { en2ll, refined, proj };

void BM_ConicInverse(benchmark::State& state, int which, Way way) {
  const Conic& c = conic(which);
  ConicData& d = conic_data(which);
  const CheckedProjection checked(c.pb.data());
  const int32_t no_zone = 0;
#ifdef ZARNU_HAVE_PROJ
  // Stays null for the other ways; the clean-up after the loop relies on that to leave their
  // degrees alone.
  PJ* pj = way == Way::proj ? proj_create(PJ_DEFAULT_CTX, c.proj_def) : nullptr;
  if (way == Way::proj && pj == nullptr) {
    state.SkipWithError("proj_create failed");
    return;
  }
#else
  if (way == Way::proj) {
    state.SkipWithError("PROJ is not installed");
    return;
  }
#endif
  for (auto _ : state) {
    switch (way) {
      case Way::en2ll:
        for (std::size_t i = 0; i < kConicPoints; ++i) {
          int32_t z = 0, ierr = 0;
          EN2LL(&d.east[i], &d.north[i], &z, &d.lon2[i], &d.lat2[i], c.pb.data(), &ierr);
        }
        break;
      case Way::refined:
        checked.inverse(kConicPoints, d.east.data(), d.north.data(), &no_zone, 0, d.lon2.data(), d.lat2.data(),
                        d.status.data());
        break;
      case Way::proj:
#ifdef ZARNU_HAVE_PROJ
        state.PauseTiming();
        // proj_trans_generic overwrites its input, so each iteration needs fresh map coordinates,
        // copied while the clock is stopped. The copy also discards the degrees left by an earlier
        // run of this function.
        d.lon2 = d.east;
        d.lat2 = d.north;
        state.ResumeTiming();
        proj_trans_generic(pj, PJ_INV, d.lon2.data(), sizeof(double), kConicPoints, d.lat2.data(), sizeof(double),
                           kConicPoints, nullptr, 0, 0, nullptr, 0, 0);
#endif
        break;
    }
    benchmark::ClobberMemory();
  }
#ifdef ZARNU_HAVE_PROJ
  // PROJ's inverse returns radians, while worst_miss compares degrees. One conversion after the
  // loop is enough, since only the last iteration's results remain, and it stays out of the
  // timing.
  if (pj != nullptr) {
    for (std::size_t i = 0; i < kConicPoints; ++i) {
      d.lon2[i] *= kDeg;
      d.lat2[i] *= kDeg;
    }
    proj_destroy(pj);
  }
#endif
  // Reads lon2 and lat2, which the three ways share, so it must follow the loop that has just
  // filled them.
  state.counters["max_miss_m"] = worst_miss(d);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kConicPoints));
}

// The number picks the map in conic() and has to agree with the name given here.
BENCHMARK_CAPTURE(BM_ConicInverse, lambert_en2ll, 0, Way::en2ll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, lambert_refined, 0, Way::refined)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, lambert_proj, 0, Way::proj)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, albers_en2ll, 1, Way::en2ll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, albers_refined, 1, Way::refined)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, albers_proj, 1, Way::proj)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, equidistant_en2ll, 2, Way::en2ll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, equidistant_refined, 2, Way::refined)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ConicInverse, equidistant_proj, 2, Way::proj)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
