// Potential-field modelling: TESKMAGNET over triangles x stations on one and eight
// threads (and facets x facets in its demagnetisation sweeps) and the two
// facet-response routines over stations, each beside a floor: the transcendental
// functions that one facet-station evaluation cannot do without (for a triangle: 3
// square roots, 3 logarithms and one two-argument arctangent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "zarnutil32.h"

namespace {

// Measures the cost of one facet-station evaluation for TESKMAGNET and the two facet-response
// routines, and of the bare maths functions such an evaluation needs. run_tesk builds a sphere
// mesh from the benchmark argument, lays stations along a line and calls TESKMAGNET; the facet
// benchmarks use one fixed square instead. Meshes, stations and buffers are made before the timed
// loops. Results are reported as inverted rate counters, so every figure reads as nanoseconds per
// evaluation or station and can be set against its floor.
constexpr double kPi = 3.141592653589793;

// A closed sphere of radius 100 centred 300 below the origin: a latitude-longitude
// mesh of nlon rings of nlat - 1 bands, 2 nlon (nlat - 1) triangles, counter-clockwise
// seen from outside.
struct Sphere {
  // Flat arrays of three entries per item: x, y, z for a vertex, three vertex numbers counted from
  // 1 for a triangle.
  std::vector<float> verts;
  std::vector<int32_t> tris;
  int32_t nv = 0, nf = 0;
};

Sphere sphere(int nlat, int nlon) {
  Sphere s;
  auto add = [&](double th, double ph) {
    s.verts.push_back(static_cast<float>(100 * std::sin(th) * std::cos(ph)));
    s.verts.push_back(static_cast<float>(100 * std::sin(th) * std::sin(ph)));
    s.verts.push_back(static_cast<float>(-300 + 100 * std::cos(th)));
  };
  add(0, 0);  // north pole, vertex 1
  for (int i = 1; i < nlat; ++i) {
    for (int j = 0; j < nlon; ++j) add(kPi * i / nlat, 2 * kPi * j / nlon);
  }
  add(kPi, 0);  // south pole
  const int32_t south = 2 + (nlat - 1) * nlon;
  auto ring = [nlon](int i, int j) { return 2 + (i - 1) * nlon + (j % nlon); };
  for (int j = 0; j < nlon; ++j) s.tris.insert(s.tris.end(), {1, ring(1, j), ring(1, j + 1)});
  for (int i = 1; i < nlat - 1; ++i) {
    for (int j = 0; j < nlon; ++j) {
      s.tris.insert(s.tris.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      s.tris.insert(s.tris.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  }
  for (int j = 0; j < nlon; ++j) s.tris.insert(s.tris.end(), {south, ring(nlat - 1, j + 1), ring(nlat - 1, j)});
  s.nv = static_cast<int32_t>(s.verts.size() / 3);
  s.nf = static_cast<int32_t>(s.tris.size() / 3);
  return s;
}

// The sphere with exactly 1 000 or 5 000 triangles.
Sphere sphere_of(int64_t triangles) { return triangles == 1000 ? sphere(26, 20) : sphere(51, 50); }

// Stations on a square grid 1 km across at the surface (c3 = 0) above the sphere.
struct Grid {
  std::vector<float> sx, sy, sz;
};

Grid grid(int32_t nobs) {
  Grid g;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(nobs))));
  for (int32_t i = 0; i < nobs; ++i) {
    g.sx.push_back(-500.0f + 1000.0f * static_cast<float>(i % side) / side);
    g.sy.push_back(-500.0f + 1000.0f * static_cast<float>(i / side) / side);
    g.sz.push_back(0.0f);
  }
  return g;
}

// Runs fn(first, count) over n items split into `threads` contiguous pieces, one thread
// each (the calling thread takes the first piece), as a host spreads stations.
template <class Fn>
void split(int32_t n, int threads, Fn fn) {
  std::vector<std::thread> pool;
  const int32_t piece = (n + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int32_t first = t * piece, count = std::min(piece, n - first);
    if (count > 0) pool.emplace_back(fn, first, count);
  }
  fn(0, std::min(piece, n));
  for (auto& th : pool) th.join();
}

void set_rate(benchmark::State& state, double evals) {
  state.SetItemsProcessed(static_cast<int64_t>(evals) * state.iterations());
  state.counters["ns_per_eval"] =
      benchmark::Counter(evals * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Bodies of 1 000 and 5 000 triangles, 10 000 and 100 000 stations, one and eight
// threads, timed by the clock on the wall.
void triangles_stations_threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"triangles", "stations", "threads"})
      ->ArgsProduct({{1000, 5000}, {10000, 100000}, {1, 8}})
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

// TESKMAGNET, no sweeps: args triangles, stations, threads. Each thread computes one
// piece of the stations in one call; items are triangle-stations.
void BM_Teskmagnet(benchmark::State& state) {
  const Sphere s = sphere_of(state.range(0));
  const int32_t nobs = static_cast<int32_t>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const Grid g = grid(nobs);
  std::vector<float> res(6 * static_cast<std::size_t>(nobs));
  const int32_t nb = 1, sweeps = 0;
  const float f = 50000, inc = 65, dec = 10, props[5] = {0.05f, 0, 0, 0, 0.4f};
  for (auto _ : state) {
    split(nobs, threads, [&](int32_t first, int32_t count) {
      std::vector<float> out(6 * static_cast<std::size_t>(count));
      int32_t status = 0;
      TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &s.nv, s.verts.data(), &s.nf, s.tris.data(), &count,
                 g.sx.data() + first, g.sy.data() + first, g.sz.data() + first, out.data(), &status);
      for (int c = 0; c < 6; ++c) std::copy_n(out.data() + c * count, count, res.data() + c * nobs + first);
    });
    benchmark::DoNotOptimize(res.data());
  }
  state.counters["facets"] = s.nf;
  set_rate(state, static_cast<double>(s.nf) * nobs);
}
BENCHMARK(BM_Teskmagnet)->Apply(triangles_stations_threads);

// The floor of one triangle-station evaluation: 3 square roots (the distances of the
// vertices), 3 logarithms (one line integral per edge) and one two-argument arctangent
// (the solid angle), on the same number of items and threads as BM_Teskmagnet.
void BM_FloorTriangle(benchmark::State& state) {
  const int64_t items = state.range(0) * state.range(1);
  const int threads = static_cast<int>(state.range(2));
  constexpr int32_t kBlock = 4096;
  std::vector<double> x(kBlock);
  for (int i = 0; i < kBlock; ++i) x[i] = 1.5 + i * 1e-3;
  const int32_t blocks = static_cast<int32_t>(items / kBlock);
  for (auto _ : state) {
    split(blocks, threads, [&](int32_t /*first*/, int32_t count) {
      double a = 0;
      for (int32_t b = 0; b < count; ++b) {
        for (double v : x) {
          a += std::sqrt(v) + std::sqrt(v + 1) + std::sqrt(v + 2);
          a += std::log(v) + std::log(v + 0.5) + std::log(v + 1.5);
          a += std::atan2(v - 1, v + 1);
        }
      }
      benchmark::DoNotOptimize(a);
    });
  }
  set_rate(state, static_cast<double>(blocks) * kBlock);
}
BENCHMARK(BM_FloorTriangle)->Apply(triangles_stations_threads);

// TESKMAGNET with one demagnetisation sweep (facets x facets) over 10 stations.
void BM_TeskmagnetOneSweep(benchmark::State& state) {
  const Sphere s = sphere(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
  const int32_t nobs = 10;
  const Grid g = grid(nobs);
  std::vector<float> res(6 * nobs);
  const int32_t nb = 1, sweeps = 1;
  const float f = 50000, inc = 65, dec = 10, props[5] = {0.05f, 0, 0, 0, 0.4f};
  for (auto _ : state) {
    int32_t status = 0;
    TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &s.nv, s.verts.data(), &s.nf, s.tris.data(), &nobs,
               g.sx.data(), g.sy.data(), g.sz.data(), res.data(), &status);
    benchmark::DoNotOptimize(res.data());
  }
  state.counters["facets"] = s.nf;
  set_rate(state, static_cast<double>(s.nf) * nobs + static_cast<double>(s.nf) * (s.nf - 1));
}
BENCHMARK(BM_TeskmagnetOneSweep)->Arg(8)->Arg(24)->Arg(64);

// One quadrilateral facet at n stations (no station near its edges).
const double kQuad[4][3] = {{-100, -100, 200}, {-100, 100, 200}, {100, 100, 200}, {100, -100, 200}};

void BM_FacetResponse(benchmark::State& state) {
  const int32_t nobs = static_cast<int32_t>(state.range(0));
  std::vector<double> obs(3 * nobs, 0.0), res(5 * nobs, 0.0);
  // Only the first nobs entries, the x values, are set; the other two blocks stay 0. The half step
  // puts 1000 stations at -499.5, -498.5 and so on, so none has x exactly at ±100.
  for (int32_t i = 0; i < nobs; ++i) obs[i] = -500.0 + 1000.0 * (i + 0.5) / nobs;
  const int32_t yes = 1, nv = 4;
  const float m[3] = {0, 0, 1};
  const double fv[3] = {0, 0, 1};
  for (auto _ : state) {
    double x[5], y[5], z[5], ex[4], ey[4], ez[4];
    // The corners are copied again in every iteration, so each call starts from the same square
    // whatever the previous one did to these arrays.
    for (int k = 0; k < 4; ++k) {
      x[k] = kQuad[k][0];
      y[k] = kQuad[k][1];
      z[k] = kQuad[k][2];
    }
    CALCULATE_FACET_RESPONSE(&yes, &yes, &m[0], &m[1], &m[2], &fv[0], &fv[1], &fv[2], &nv, x, y, z, ex, ey, ez, &nobs,
                             obs.data(), res.data());
    benchmark::DoNotOptimize(res.data());
  }
  state.counters["ns_per_station"] = benchmark::Counter(
      nobs * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FacetResponse)->Arg(1000);

void BM_FacetResponseV2(benchmark::State& state) {
  const int32_t nobs = static_cast<int32_t>(state.range(0));
  std::vector<float> obs(3 * nobs, 0.0f), res(5 * nobs, 0.0f);
  for (int32_t i = 0; i < nobs; ++i) obs[i] = static_cast<float>(-500.0 + 1000.0 * (i + 0.5) / nobs);
  std::vector<float> vert;
  // x and y change places and z changes sign, so corner (-100, 100, 200) becomes (100, -100,
  // -200). The two changes together are a rotation, so the facet's handedness is kept.
  for (const auto& v : kQuad) vert.insert(vert.end(), {static_cast<float>(v[1]), static_cast<float>(v[0]),
                                                       static_cast<float>(-v[2])});
  // The vertex list counts from 1, as the sphere's triangles do.
  const int32_t list[4] = {1, 2, 3, 4}, nv = 4, one = 1, offset = 0;
  const float mag = 1, rho = 1, u[3] = {0, 0, 1};
  const double fv[3] = {0, 0, 1};
  for (auto _ : state) {
    int32_t status = 0;
    CALCULATE_FACET_RESPONSE_V2(&mag, &rho, nullptr, &u[0], &u[1], &u[2], &fv[0], &fv[1], &fv[2], &nv, vert.data(),
                                &one, list, &offset, &nobs, obs.data(), res.data(), &status);
    benchmark::DoNotOptimize(res.data());
  }
  state.counters["ns_per_station"] = benchmark::Counter(
      nobs * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FacetResponseV2)->Arg(1000);

// The floor of one quadrilateral-station evaluation by the first routine: per edge a
// square root and a logarithm, per vertex an arccosine, and the two lengths.
void BM_FloorQuad(benchmark::State& state) {
  std::vector<double> x(1024);
  // Values from 0.1 to about 0.2 keep the arccosine argument between 0.02 and 0.11, inside its
  // domain, and the logarithm argument above 1.
  for (int i = 0; i < 1024; ++i) x[i] = 0.1 + i * 1e-4;
  for (auto _ : state) {
    double acc = 0;
    for (double v : x) {
      for (int e = 0; e < 4; ++e) acc += std::sqrt(v + e) + std::log(v + e + 1) + std::acos(v * 0.5 - e * 0.01);
    }
    benchmark::DoNotOptimize(acc);
  }
  // Each of the 1024 values stands for one station, which makes this counter comparable with those
  // of the facet routines.
  state.counters["ns_per_station"] = benchmark::Counter(
      1024 * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorQuad);

}  // namespace

BENCHMARK_MAIN();
