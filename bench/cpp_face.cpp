// What the C++ face costs over direct calls: the projection batches (Projection::forward
// and inverse over spans against loops of LL2EN and EN2LL), the spline batches
// (CubicSpline and TensionSpline over spans against loops of CUBVAL and TCUBVAL), and the
// checked projections of the extras' face (zarnu::checked::forward and inverse over spans
// against the extras' CheckedProjection called directly). Each pair does the same work, a
// rejected point included (NaN and its status), through the shared library; the face
// should cost nothing measurable (within 5 %).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <benchmark/benchmark.h>

#include "zarnutil32.hpp"
#include "zarnutil32_extras.hpp"

namespace {

constexpr std::size_t kPoints = 1 << 16;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points across UTM zones 31 and 32, one in a thousand beyond 89 degrees (rejected).
struct Points {
  std::vector<double> lon, lat, east, north;
  std::vector<std::int32_t> zone;
  Points() {
    for (std::size_t i = 0; i < kPoints; ++i) {
      lon.push_back(1.0 + 12.0 * static_cast<double>(i % 977) / 977.0);
      lat.push_back(i % 1000 == 7 ? 89.5 : -60.0 + 140.0 * static_cast<double>(i % 1009) / 1009.0);
    }
    east.resize(kPoints);
    north.resize(kPoints);
    zone.resize(kPoints);
    std::vector<std::int32_t> status(kPoints);
    zarnu::Projection::utm().forward(lon, lat, east, north, zone, status);
    for (std::size_t i = 0; i < kPoints; ++i) {
      if (status[i] != ZARNU_LL2EN_DONE) east[i] = north[i] = 0.0, zone[i] = 31;
    }
  }
};
const Points& points() {
  static const Points p;
  return p;
}

void BM_Forward_Direct(benchmark::State& state) {
  const Points& p = points();
  const std::array<double, 20> pb = zarnu::Projection::utm().block();
  std::vector<double> e(kPoints), n(kPoints);
  std::vector<std::int32_t> z(kPoints), st(kPoints);
  const double *lon = p.lon.data(), *lat = p.lat.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      std::int32_t zone = 0, ierr = ZARNU_LL2EN_DONE;
      double ee = kNaN, nn = kNaN;
      LL2EN(&lon[i], &lat[i], &zone, &ee, &nn, pb.data(), &ierr);
      if (ierr != ZARNU_LL2EN_DONE) ee = nn = kNaN;
      e[i] = ee;
      n[i] = nn;
      z[i] = zone;
      st[i] = ierr;
    }
    benchmark::DoNotOptimize(e.data());
    benchmark::DoNotOptimize(n.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Forward_Direct);

void BM_Forward_Face(benchmark::State& state) {
  const Points& p = points();
  const zarnu::Projection utm = zarnu::Projection::utm();
  std::vector<double> e(kPoints), n(kPoints);
  std::vector<std::int32_t> z(kPoints), st(kPoints);
  for (auto _ : state) {
    std::fill(z.begin(), z.end(), 0);
    utm.forward(p.lon, p.lat, e, n, z, st);
    benchmark::DoNotOptimize(e.data());
    benchmark::DoNotOptimize(n.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Forward_Face);

void BM_Inverse_Direct(benchmark::State& state) {
  const Points& p = points();
  const std::array<double, 20> pb = zarnu::Projection::utm().block();
  std::vector<double> lo(kPoints), la(kPoints);
  std::vector<std::int32_t> st(kPoints);
  const double *east = p.east.data(), *north = p.north.data();
  const std::int32_t* zone = p.zone.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      std::int32_t ierr = ZARNU_EN2LL_DONE;
      double a = kNaN, b = kNaN;
      EN2LL(&east[i], &north[i], &zone[i], &a, &b, pb.data(), &ierr);
      if (ierr != ZARNU_EN2LL_DONE) a = b = kNaN;
      lo[i] = a;
      la[i] = b;
      st[i] = ierr;
    }
    benchmark::DoNotOptimize(lo.data());
    benchmark::DoNotOptimize(la.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Inverse_Direct);

void BM_Inverse_Face(benchmark::State& state) {
  const Points& p = points();
  const zarnu::Projection utm = zarnu::Projection::utm();
  std::vector<double> lo(kPoints), la(kPoints);
  std::vector<std::int32_t> st(kPoints);
  for (auto _ : state) {
    utm.inverse(p.east, p.north, p.zone, lo, la, st);
    benchmark::DoNotOptimize(lo.data());
    benchmark::DoNotOptimize(la.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Inverse_Face);

// The checked projections: the extras' CheckedProjection over the batch, directly and
// through the face (which checks the zone and hands the arrays on).
void BM_CheckedForward_Direct(benchmark::State& state) {
  const Points& p = points();
  const zarnu::extras::CheckedProjection utm(zarnu::Projection::utm().block().data());
  std::vector<double> e(kPoints), n(kPoints);
  std::vector<std::int32_t> z(kPoints), st(kPoints);
  const std::int32_t choose = zarnu::extras::kChooseZone;
  for (auto _ : state) {
    utm.forward(kPoints, p.lon.data(), p.lat.data(), &choose, 0, e.data(), n.data(), z.data(), st.data());
    benchmark::DoNotOptimize(e.data());
    benchmark::DoNotOptimize(n.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_CheckedForward_Direct);

void BM_CheckedForward_Face(benchmark::State& state) {
  const Points& p = points();
  const zarnu::Projection utm = zarnu::Projection::utm();
  std::vector<double> e(kPoints), n(kPoints);
  std::vector<std::int32_t> z(kPoints), st(kPoints);
  for (auto _ : state) {
    zarnu::checked::forward(utm, p.lon, p.lat, {}, e, n, z, st);
    benchmark::DoNotOptimize(e.data());
    benchmark::DoNotOptimize(n.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_CheckedForward_Face);

void BM_CheckedInverse_Direct(benchmark::State& state) {
  const Points& p = points();
  const zarnu::extras::CheckedProjection utm(zarnu::Projection::utm().block().data());
  std::vector<double> lo(kPoints), la(kPoints);
  std::vector<std::int32_t> st(kPoints);
  for (auto _ : state) {
    utm.inverse(kPoints, p.east.data(), p.north.data(), p.zone.data(), 1, lo.data(), la.data(), st.data());
    benchmark::DoNotOptimize(lo.data());
    benchmark::DoNotOptimize(la.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_CheckedInverse_Direct);

void BM_CheckedInverse_Face(benchmark::State& state) {
  const Points& p = points();
  const zarnu::Projection utm = zarnu::Projection::utm();
  std::vector<double> lo(kPoints), la(kPoints);
  std::vector<std::int32_t> st(kPoints);
  for (auto _ : state) {
    zarnu::checked::inverse(utm, p.east, p.north, p.zone, lo, la, st);
    benchmark::DoNotOptimize(lo.data());
    benchmark::DoNotOptimize(la.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_CheckedInverse_Face);

// A spline of 4096 breaks, evaluated at kPoints points in increasing order. The splines
// and the output are made once and shared by the pairs, so that the face's loop and the
// direct one read and write the same memory, N included: where N lives (the stack or an
// object) changes the time of a CUBVAL call by some 6 % on an AMD EPYC.
struct Curve {
  std::vector<double> x, y, at, out;
  std::int32_t n = 4096;  // the breaks, for the direct calls
  zarnu::CubicSpline cubic;
  zarnu::TensionSpline tension;
  Curve() : x(breaks()), y(values(x)), out(kPoints), cubic(x, y), tension(x, y, 2.0) {
    for (std::size_t i = 0; i < kPoints; ++i) at.push_back(x.back() * (static_cast<double>(i) + 0.5) / kPoints);
  }
  static std::vector<double> breaks() {
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i) v.push_back(i + 0.3 * std::sin(0.01 * i));
    return v;
  }
  static std::vector<double> values(const std::vector<double>& x) {
    std::vector<double> v;
    for (std::size_t i = 0; i < x.size(); ++i) v.push_back(std::sin(0.01 * x[i]) + 0.1 * std::cos(0.37 * x[i]));
    return v;
  }
};
Curve& curve() {
  static Curve c;
  return c;
}

template <bool kTension>
void BM_Spline_Direct(benchmark::State& state) {
  Curve& d = curve();
  const std::int32_t* n = &d.n;
  const double* x = kTension ? d.tension.abscissae().data() : d.cubic.breaks().data();
  const double* c = kTension ? d.tension.coefficients().data() : d.cubic.coefficients().data();
  const double* at = d.at.data();
  double* out = d.out.data();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPoints; ++i) {
      out[i] = kTension ? TCUBVAL(n, x, c, &at[i]) : CUBVAL(n, x, c, &at[i]);
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Spline_Direct<false>)->Name("BM_CubicSpline_Direct");
BENCHMARK(BM_Spline_Direct<true>)->Name("BM_TensionSpline_Direct");

template <bool kTension>
void BM_Spline_Face(benchmark::State& state) {
  Curve& d = curve();
  for (auto _ : state) {
    if constexpr (kTension) {
      d.tension(d.at, d.out);
    } else {
      d.cubic(d.at, d.out);
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPoints));
}
BENCHMARK(BM_Spline_Face<false>)->Name("BM_CubicSpline_Face");
BENCHMARK(BM_Spline_Face<true>)->Name("BM_TensionSpline_Face");

}  // namespace

BENCHMARK_MAIN();
