// Potential-field modelling: TESKMAGNET over facets x stations (and facets x facets in
// its demagnetisation sweeps) and the two facet-response routines over stations, each
// beside a floor: the transcendental functions that one facet-station evaluation cannot
// do without (for a triangle in TESKMAGNET: 3 square roots, 6 logarithms, 6 arctangents).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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
// mesh of 2 n (n - 1) triangles, counter-clockwise seen from outside.
struct Sphere {
  // Flat arrays of three entries per item: x, y, z for a vertex, three vertex numbers counted from
  // 1 for a triangle.
  std::vector<float> verts;
  std::vector<int32_t> tris;
  int32_t nv = 0, nf = 0;
};

// Vertices are laid down as north pole, n - 1 rings of n, then south pole, and the triangle lists
// rely on that order. With n = 8 there are 58 vertices and 112 triangles.
Sphere sphere(int n) {
  Sphere s;
  auto add = [&](double th, double ph) {
    s.verts.push_back(static_cast<float>(100 * std::sin(th) * std::cos(ph)));
    s.verts.push_back(static_cast<float>(100 * std::sin(th) * std::sin(ph)));
    s.verts.push_back(static_cast<float>(-300 + 100 * std::cos(th)));
  };
  add(0, 0);  // north pole, vertex 1
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < n; ++j) add(kPi * i / n, 2 * kPi * j / n);
  }
  add(kPi, 0);  // south pole
  const int32_t south = 2 + (n - 1) * n;
  // Number of vertex j on ring i. The modulo closes each ring: with n = 8, ring(1, 7) is 9 and
  // ring(1, 8) is 2 again.
  auto ring = [n](int i, int j) { return 2 + (i - 1) * n + (j % n); };
  for (int j = 0; j < n; ++j) s.tris.insert(s.tris.end(), {1, ring(1, j), ring(1, j + 1)});
  for (int i = 1; i < n - 1; ++i) {
    for (int j = 0; j < n; ++j) {
      // Each cell between two rings is cut along the diagonal from (i, j) to (i + 1, j + 1). Both
      // triangles run along it in opposite directions, which keeps their winding consistent.
      s.tris.insert(s.tris.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
      s.tris.insert(s.tris.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
    }
  }
  // The ring vertices are taken in reverse order here, unlike at the north pole, so these facets
  // also wind counter-clockwise seen from outside.
  for (int j = 0; j < n; ++j) s.tris.insert(s.tris.end(), {south, ring(n - 1, j + 1), ring(n - 1, j)});
  s.nv = static_cast<int32_t>(s.verts.size() / 3);
  s.nf = static_cast<int32_t>(s.tris.size() / 3);
  return s;
}

void run_tesk(benchmark::State& state, int32_t sweeps, int32_t nobs) {
  const Sphere s = sphere(static_cast<int>(state.range(0)));
  std::vector<float> sx(nobs), sy(nobs, 0.0f), sz(nobs, 0.0f), res(6 * nobs);
  // Stations run along x from -500 in even steps with y and z at 0; 1000 stations give -500 to
  // 499.
  for (int32_t i = 0; i < nobs; ++i) sx[i] = -500.0f + 1000.0f * i / nobs;
  const int32_t nb = 1;
  const float f = 50000, inc = 65, dec = 10, props[5] = {0.05f, 0, 0, 0, 0.4f};
  for (auto _ : state) {
    int32_t status = 0;
    TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &s.nv, s.verts.data(), &s.nf, s.tris.data(), &nobs, sx.data(),
               sy.data(), sz.data(), res.data(), &status);
    benchmark::DoNotOptimize(res.data());
  }
  // Every facet acts on every station, and in a sweep on every facet but itself. For 112 facets,
  // 10 stations and one sweep that is 1120 + 12432 = 13552 evaluations.
  const double evals = static_cast<double>(s.nf) * nobs + static_cast<double>(sweeps) * s.nf * (s.nf - 1);
  state.counters["facets"] = s.nf;
  // The rate is evaluations times 1e-9 per second, and inverting it yields nanoseconds per
  // evaluation: 112000 evaluations in 11.2 ms read as 100.
  state.counters["ns_per_eval"] =
      benchmark::Counter(evals * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Teskmagnet(benchmark::State& state) { run_tesk(state, 0, 1000); }
BENCHMARK(BM_Teskmagnet)->Arg(8)->Arg(24)->Arg(64);

// Few stations let the facet-to-facet sweep dominate; even the smallest mesh has 12432 sweep
// evaluations against 1120 for stations.
void BM_TeskmagnetOneSweep(benchmark::State& state) { run_tesk(state, 1, 10); }
BENCHMARK(BM_TeskmagnetOneSweep)->Arg(8)->Arg(24)->Arg(64);

// The floor of one triangle-station evaluation.
void BM_FloorTriangle(benchmark::State& state) {
  std::vector<double> x(1024);
  // Values from 1.5 to about 2.52 keep every square root and logarithm argument below positive.
  for (int i = 0; i < 1024; ++i) x[i] = 1.5 + i * 1e-3;
  for (auto _ : state) {
    double acc = 0;
    for (double v : x) {
      acc += std::sqrt(v) + std::sqrt(v + 1) + std::sqrt(v + 2);
      for (int e = 0; e < 3; ++e) acc += std::log(v + e) - std::log(v + e + 0.5);
      for (int e = 0; e < 3; ++e) acc += std::atan(v - e) - std::atan(v + e);
    }
    benchmark::DoNotOptimize(acc);
  }
  state.counters["ns_per_eval"] = benchmark::Counter(
      1024 * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorTriangle);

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
