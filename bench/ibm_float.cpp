// IBMTOSINGLE on 64 Mi words (256 MiB), in place and into a separate array, beside a
// plain memcpy of the same bytes (the memory-bandwidth limit) and, when installed,
// segyio's in-place conversion.
// Bytes per second count the 256 MiB once for every routine.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "zarnutil32.h"

#ifdef ZARNU_HAVE_SEGYIO
#include <segyio/segy.h>
#endif

namespace {

constexpr std::int64_t kWords = 64ll << 20;

// IBM words of normally distributed amplitudes, as a seismic trace holds.
const std::vector<unsigned char>& ibm_words() {
  static const std::vector<unsigned char> words = [] {
    std::vector<float> x(kWords);
    std::mt19937 rng(1);
    std::normal_distribution<float> d(0.0f, 1000.0f);
    for (auto& v : x) v = d(rng);
    std::vector<unsigned char> w(4 * kWords);
    const int32_t n = static_cast<int32_t>(kWords);
    SINGLETOIBM(&n, x.data(), w.data());
    return w;
  }();
  return words;
}

// Each iteration converts a fresh copy of the words, restored outside the timing.
void BM_IBMTOSINGLE_in_place(benchmark::State& state) {
  std::vector<unsigned char> buf = ibm_words();
  const int32_t n = static_cast<int32_t>(kWords);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buf.data(), ibm_words().data(), buf.size());
    state.ResumeTiming();
    IBMTOSINGLE(&n, buf.data(), reinterpret_cast<float*>(buf.data()));
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * kWords);
}
BENCHMARK(BM_IBMTOSINGLE_in_place)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the words into a separate array of floats, as a reader decoding a buffer does.
void BM_IBMTOSINGLE_separate(benchmark::State& state) {
  const std::vector<unsigned char>& src = ibm_words();
  std::vector<float> dst(kWords, 1.0f);
  const int32_t n = static_cast<int32_t>(kWords);
  for (auto _ : state) {
    IBMTOSINGLE(&n, src.data(), dst.data());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * kWords);
}
BENCHMARK(BM_IBMTOSINGLE_separate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_memcpy(benchmark::State& state) {
  const std::vector<unsigned char>& src = ibm_words();
  std::vector<unsigned char> dst(src.size(), 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * kWords);
}
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ZARNU_HAVE_SEGYIO
void BM_segyio_to_native_in_place(benchmark::State& state) {
  std::vector<unsigned char> buf = ibm_words();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(buf.data(), ibm_words().data(), buf.size());
    state.ResumeTiming();
    segy_to_native(SEGY_IBM_FLOAT_4_BYTE, kWords, buf.data());
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 4 * kWords);
}
BENCHMARK(BM_segyio_to_native_in_place)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
