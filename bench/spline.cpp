// Cubic-spline set-up on 1 M breaks and evaluation at 1 M points, in order and in random
// order on three kinds of spacing, CUBSPL/CUBVAL beside GSL's natural cubic spline
// (gsl_interp_cspline with an accelerator) when GSL is installed. Both build the natural
// spline through the same data. The spline under tension (TCUBSPL/TCUBVAL) is evaluated at the same points.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "zarnutil32.h"

#ifdef ZARNU_HAVE_GSL
#include <gsl/gsl_spline.h>
#endif

namespace {

constexpr int32_t kBreaks = 1 << 20;

// Three kinds of breaks: gently uneven (nearly even spacing), uneven (each spacing drawn
// at random between 1 and 3, so that an even spacing is off by hundreds of pieces in the
// middle), and skewed (spacing growing with the square of the index, so that an even
// spacing says little about where a point lies). The points of the first two are evenly
// spread over the breaks' range, about one per piece; those of the skewed set are one in
// every piece. Each set is evaluated in increasing and in random order.
enum class Spacing { kGentle, kUneven, kSkewed };

struct Data {
  std::vector<double> x, y, at;
  std::vector<double> shuffled;  // the same points in random order
  explicit Data(Spacing spacing) {
    x.resize(kBreaks);
    y.resize(kBreaks);
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> step(1.0, 3.0);
    for (int32_t i = 0; i < kBreaks; ++i) {
      const double u = static_cast<double>(i) / kBreaks;
      switch (spacing) {
        case Spacing::kGentle: x[i] = i + 0.3 * std::sin(0.01 * i); break;
        case Spacing::kUneven: x[i] = i == 0 ? 0.0 : x[i - 1] + step(rng); break;
        case Spacing::kSkewed: x[i] = i * (1.0 + 2.0 * u * u); break;
      }
      y[i] = std::sin(0.001 * i) + 0.1 * std::cos(0.37 * i);
    }
    at.resize(kBreaks);
    for (int32_t i = 0; i < kBreaks; ++i) {
      at[i] = spacing == Spacing::kSkewed && i + 1 < kBreaks
                  ? 0.5 * (x[i] + x[i + 1])
                  : x.front() + (x.back() - x.front()) * (i + 0.5) / kBreaks;
    }
    shuffled = at;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  }
};
const Data& data(Spacing spacing = Spacing::kGentle) {
  static const Data gentle(Spacing::kGentle), uneven(Spacing::kUneven), skewed(Spacing::kSkewed);
  switch (spacing) {
    case Spacing::kUneven: return uneven;
    case Spacing::kSkewed: return skewed;
    default: return gentle;
  }
}

// The set-up works in the caller's coefficient array, so each run loads the data into
// it first, as a caller would.
void load(const Data& d, std::vector<double>& c) {
  for (int32_t i = 0; i < kBreaks; ++i) c[4 * i] = d.y[i];
  c[1] = 0.0;
  c[4 * (kBreaks - 1) + 1] = 0.0;
}

void BM_Cubspl_Setup(benchmark::State& state) {
  const Data& d = data();
  std::vector<double> c(4 * static_cast<size_t>(kBreaks));
  const int32_t n = kBreaks, natural = 2;
  for (auto _ : state) {
    load(d, c);
    CUBSPL(&n, d.x.data(), c.data(), &natural, &natural);
    benchmark::DoNotOptimize(c.data());
  }
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
BENCHMARK(BM_Cubspl_Setup)->Unit(benchmark::kMillisecond);

void run_cubval(benchmark::State& state, const Data& d, const std::vector<double>& at) {
  std::vector<double> c(4 * static_cast<size_t>(kBreaks));
  const int32_t n = kBreaks, natural = 2;
  load(d, c);
  CUBSPL(&n, d.x.data(), c.data(), &natural, &natural);
  for (auto _ : state) {
    double s = 0.0;
    for (double t : at) s += CUBVAL(&n, d.x.data(), c.data(), &t);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBreaks);
}

// Registers run over every spacing and order as NAME then Ordered or Random, then nothing,
// Uneven or Skewed for the spacing (BM_Cubval_Ordered, BM_Cubval_RandomUneven, ...).
using EvalRun = void (*)(benchmark::State&, const Data&, const std::vector<double>&);
int register_evaluations(const std::string& name, EvalRun run) {
  const std::pair<const char*, Spacing> spacings[] = {
      {"", Spacing::kGentle}, {"Uneven", Spacing::kUneven}, {"Skewed", Spacing::kSkewed}};
  for (const auto& [suffix, spacing] : spacings) {
    for (const bool random : {false, true}) {
      benchmark::RegisterBenchmark((name + (random ? "Random" : "Ordered") + suffix).c_str(),
                                   [run, spacing = spacing, random](benchmark::State& state) {
                                     const Data& d = data(spacing);
                                     run(state, d, random ? d.shuffled : d.at);
                                   })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}
const int cubval_registered = register_evaluations("BM_Cubval_", run_cubval);

void run_tcubval(benchmark::State& state, const std::vector<double>& at) {
  const Data& d = data();
  std::vector<double> c(3 * static_cast<size_t>(kBreaks));
  for (int32_t i = 0; i < kBreaks; ++i) c[3 * i] = d.y[i];
  const int32_t n = kBreaks, both_estimated = 3;
  const double slope = 0.0, sigma = 1.0;
  int32_t ierr = 0;
  TCUBSPL(&n, d.x.data(), c.data(), &slope, &slope, &both_estimated, &sigma, &ierr);
  if (ierr != 0) state.SkipWithError("TCUBSPL failed");
  for (auto _ : state) {
    double s = 0.0;
    for (double t : at) s += TCUBVAL(&n, d.x.data(), c.data(), &t);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
void BM_Tcubval_Ordered(benchmark::State& state) { run_tcubval(state, data().at); }
void BM_Tcubval_Random(benchmark::State& state) { run_tcubval(state, data().shuffled); }
BENCHMARK(BM_Tcubval_Ordered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tcubval_Random)->Unit(benchmark::kMillisecond);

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

void run_gsl_eval(benchmark::State& state, const Data& d, const std::vector<double>& at) {
  gsl_spline* sp = gsl_spline_alloc(gsl_interp_cspline, kBreaks);
  gsl_interp_accel* acc = gsl_interp_accel_alloc();
  gsl_spline_init(sp, d.x.data(), d.y.data(), kBreaks);
  for (auto _ : state) {
    double s = 0.0;
    for (double t : at) s += gsl_spline_eval(sp, t, acc);
    benchmark::DoNotOptimize(s);
  }
  gsl_interp_accel_free(acc);
  gsl_spline_free(sp);
  state.SetItemsProcessed(state.iterations() * kBreaks);
}
const int gsl_registered = register_evaluations("BM_Gsl_Cspline_Eval", run_gsl_eval);
#endif

}  // namespace

BENCHMARK_MAIN();
