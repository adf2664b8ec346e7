// Cubic-spline set-up on 1 M breaks and evaluation at 1 M ordered points, CUBSPL/CUBVAL
// beside GSL's natural cubic spline (gsl_interp_cspline with an accelerator) when GSL
// is installed. Both build the natural spline through the same data.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "zarnutil32.h"

#ifdef ZARNU_HAVE_GSL
#include <gsl/gsl_spline.h>
#endif

namespace {

constexpr int32_t kBreaks = 1 << 20;

struct Data {
  std::vector<double> x, y, at;
  Data() {
    x.resize(kBreaks);
    y.resize(kBreaks);
    for (int32_t i = 0; i < kBreaks; ++i) {
      x[i] = i + 0.3 * std::sin(0.01 * i);  // uneven spacing
      y[i] = std::sin(0.001 * i) + 0.1 * std::cos(0.37 * i);
    }
    at.resize(kBreaks);
    for (int32_t i = 0; i < kBreaks; ++i) at[i] = x.front() + (x.back() - x.front()) * (i + 0.5) / kBreaks;
  }
};
const Data& data() {
  static const Data d;
  return d;
}

// The set-up works in the caller's coefficient array, so each run loads the data into
// it first, as a caller would.
void load(std::vector<double>& c) {
  const Data& d = data();
  for (int32_t i = 0; i < kBreaks; ++i) c[4 * i] = d.y[i];
  c[1] = 0.0;
  c[4 * (kBreaks - 1) + 1] = 0.0;
}

void BM_Cubspl_Setup(benchmark::State& state) {
  const Data& d = data();
  std::vector<double> c(4 * static_cast<size_t>(kBreaks));
  const int32_t n = kBreaks, natural = 2;
  for (auto _ : state) {
    load(c);
    CUBSPL(&n, d.x.data(), c.data(), &natural, &natural);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
BENCHMARK(BM_Cubspl_Setup)->Unit(benchmark::kMillisecond);

void BM_Cubval_Ordered(benchmark::State& state) {
  const Data& d = data();
  std::vector<double> c(4 * static_cast<size_t>(kBreaks));
  const int32_t n = kBreaks, natural = 2;
  load(c);
  CUBSPL(&n, d.x.data(), c.data(), &natural, &natural);
  for (auto _ : state) {
    double s = 0.0;
    for (double t : d.at) s += CUBVAL(&n, d.x.data(), c.data(), &t);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
BENCHMARK(BM_Cubval_Ordered)->Unit(benchmark::kMillisecond);

#ifdef ZARNU_HAVE_GSL
void BM_Gsl_Cspline_Setup(benchmark::State& state) {
  const Data& d = data();
  gsl_spline* sp = gsl_spline_alloc(gsl_interp_cspline, kBreaks);
  for (auto _ : state) {
    gsl_spline_init(sp, d.x.data(), d.y.data(), kBreaks);
    benchmark::ClobberMemory();
  }
  gsl_spline_free(sp);
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
BENCHMARK(BM_Gsl_Cspline_Setup)->Unit(benchmark::kMillisecond);

void BM_Gsl_Cspline_EvalOrdered(benchmark::State& state) {
  const Data& d = data();
  gsl_spline* sp = gsl_spline_alloc(gsl_interp_cspline, kBreaks);
  gsl_interp_accel* acc = gsl_interp_accel_alloc();
  gsl_spline_init(sp, d.x.data(), d.y.data(), kBreaks);
  for (auto _ : state) {
    double s = 0.0;
    for (double t : d.at) s += gsl_spline_eval(sp, t, acc);
    benchmark::DoNotOptimize(s);
  }
  gsl_interp_accel_free(acc);
  gsl_spline_free(sp);
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
BENCHMARK(BM_Gsl_Cspline_EvalOrdered)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
