// READ_SEGY_TRACES and the positioned reader of extras/segy_reader.h reading every trace
// of a 1 GB SEG-Y file of IBM samples that sits in the page cache (and the reader again
// over its first 8 MiB, which stay in the caches), beside plain read() of
// the same file (in 1 MiB pieces into one buffer, and into a buffer the size of the file,
// which is where the samples must end up) and, when installed, segyio's reader
// (segy_readtrace and segy_to_native per trace). Then the first and the last 1000 traces
// of a sparse file of 5 GiB through the positioned reader, beside pread() of the same
// bytes: the span at the end must cost what the span at the start costs. The files are
// written to a temporary folder and removed at the end.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "segy_reader.h"
#include "zarnutil32.h"

#ifdef ZARNU_HAVE_SEGYIO
#include <segyio/segy.h>
#endif

namespace {

namespace fs = std::filesystem;

// Compares ways of getting a large trace file from the page cache into memory. The first call of
// fixture() writes the file, and each benchmark then runs warm() over it before timing, so the
// disk stays out of the figures as long as the cache holds the file. Every timed iteration opens
// the file afresh and goes through all of it. The two trace readers share the destination array
// from samples(), while the plain reads have buffers of their own.
constexpr int32_t kSamples = 1000;                     // 4 ms over 4 s
constexpr std::int64_t kTraceBytes = 240 + 4 * kSamples;
// As many whole traces as fit in 10^9 bytes after the 3600-byte file header: 999996400 / 4240
// gives 235848, so the file holds 999999120 bytes.
constexpr int32_t kTraces = static_cast<int32_t>((1000000000 - 3600) / kTraceBytes);
constexpr std::int64_t kFileBytes = 3600 + kTraces * kTraceBytes;

// Owns the temporary folder: the constructor writes the file and the destructor deletes the
// folder. The random suffix keeps simultaneous runs apart. The output stream is local to the
// constructor, so the file is flushed and closed before anything reads it.
struct Fixture {
  fs::path dir, file;
  Fixture() {
    dir = fs::temp_directory_path() / ("zarnu_bench_segy_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    file = dir / "big.sgy";
    std::vector<unsigned char> head(3600, 0);
    head[3216] = 0x0F; head[3217] = 0xA0;                     // 4000 us
    // Header numbers are big-endian 16-bit values: 1000 is stored as 3 and 232, since 3 * 256 +
    // 232 = 1000.
    head[3220] = kSamples >> 8; head[3221] = kSamples & 0xFF;
    head[3225] = 1;                                          // IBM float
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), 3600);
    std::mt19937 rng(2);
    std::normal_distribution<float> d(0.0f, 500.0f);
    std::vector<float> x(kSamples);
    // The first 240 bytes, the trace header, stay zero; only the samples behind them are
    // rewritten.
    std::vector<unsigned char> trace(kTraceBytes, 0);
    for (int32_t k = 0; k < kTraces; ++k) {
      if (k < 64) {  // 64 distinct traces, repeated
        for (auto& v : x) v = d(rng);
      }
      const int32_t n = kSamples;
      SINGLETOIBM(&n, x.data(), trace.data() + 240);
      out.write(reinterpret_cast<const char*>(trace.data()), kTraceBytes);
    }
  }
  ~Fixture() {
    // The error_code overload reports failure without throwing, which matters in a destructor that
    // runs at program exit.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};



const Fixture& fixture() {
  static Fixture f;
  return f;
}

// 5 GiB of traces of 1000 IBM samples, all but the first and the last 1000 a hole.
struct SparseFixture {
  static constexpr std::int64_t kTraces = (std::int64_t(5) << 30) / kTraceBytes;
  static constexpr std::int64_t kSpan = 1000;
  fs::path file;
  SparseFixture() {
    file = fixture().dir / "sparse.sgy";
    std::ifstream big(fixture().file, std::ios::binary);
    std::vector<char> head(static_cast<std::size_t>(3600 + kSpan * kTraceBytes));
    big.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream out(file, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.seekp(static_cast<std::streamoff>(3600 + (kTraces - kSpan) * kTraceBytes));
    out.write(head.data() + 3600, static_cast<std::streamsize>(kSpan * kTraceBytes));
  }
};

const SparseFixture& sparse() {
  static SparseFixture f;
  return f;
}

// Filling with ones makes the system supply the memory pages before timing starts, so page faults
// on first touch are not charged to a reader.
std::vector<float>& samples() {
  static std::vector<float> x(static_cast<std::size_t>(kSamples) * kTraces, 1.0f);  // touched once
  return x;
}

// Warms the page cache with one pass over the file.
void warm(const std::string& path) {
  // The data is thrown away; reading it is enough to bring it into the cache. The loop ends at end
  // of file or on an error.
  std::vector<char> buf(1 << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  while (::read(fd, buf.data(), buf.size()) > 0) {
  }
  ::close(fd);
}

void BM_READ_SEGY_TRACES(benchmark::State& state) {
  const std::string path = fixture().file.string();
  warm(path);
  std::vector<float>& x = samples();
  // Room for two floats per trace.
  std::vector<float> range(2 * static_cast<std::size_t>(kTraces));
  int16_t dummy = 0;
  // The 3600 and 240 must agree with the header sizes the fixture writes.
  const int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0, ns = kSamples, ntr = kTraces;
  for (auto _ : state) {
    int32_t status = 0;
    // The path goes in as pointer and length.
    READ_SEGY_TRACES(path.data(), static_cast<int32_t>(path.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr, x.data(),
                     &dummy, range.data(), &status);
    if (status != 0) state.SkipWithError("READ_SEGY_TRACES failed");
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  // The whole file is counted, headers included, in every benchmark here, so the rates compare
  // directly.
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_READ_SEGY_TRACES)->Unit(benchmark::kMillisecond)->UseRealTime();

// The positioned reader over the first `traces` traces into x, again and again; IBM
// words of exponent 0 and 127 as floats (arg 0, the faces' default) or as integers (arg 1),
// the difference being the search for them.
void read_first_traces(benchmark::State& state, std::int64_t traces, std::vector<float>& x) {
  const std::string path = fixture().file.string();
  warm(path);
  std::vector<float> range(2 * static_cast<std::size_t>(traces));
  const auto reader = zarnu::extras::SegyReader::open(path);
  if (!reader.ok()) state.SkipWithError(reader.message().c_str());
  zarnu::extras::SegyReadOptions o;
  o.ibm = state.range(0) == 0 ? zarnu::extras::SegyIbm::floats : zarnu::extras::SegyIbm::integers;
  for (auto _ : state) {
    if (!reader.read<float>(0, traces, x, range, o).ok()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * traces * kTraceBytes);
}

void BM_SegyReader_all(benchmark::State& state) { read_first_traces(state, kTraces, samples()); }
BENCHMARK(BM_SegyReader_all)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first 2048 traces (8 MiB of samples): their pages and the output stay in the
// caches, so that the decoding's own cost shows apart from the memory traffic.
void BM_SegyReader_cached(benchmark::State& state) {
  constexpr std::int64_t kSpan = 2048;
  std::vector<float> x(static_cast<std::size_t>(kSpan * kSamples));
  read_first_traces(state, kSpan, x);
}
BENCHMARK(BM_SegyReader_cached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first (arg 0) or the last (arg 1) 1000 traces of the sparse 5 GiB file.
void BM_SegyReader_span_of_sparse(benchmark::State& state) {
  const std::string path = sparse().file.string();
  const auto reader = zarnu::extras::SegyReader::open(path);
  if (!reader.ok() || reader.layout().traces != SparseFixture::kTraces) state.SkipWithError("sparse file");
  const std::int64_t first = state.range(0) == 0 ? 0 : SparseFixture::kTraces - SparseFixture::kSpan;
  std::vector<float> x(static_cast<std::size_t>(SparseFixture::kSpan * kSamples)), range(2 * SparseFixture::kSpan);
  for (auto _ : state) {
    if (!reader.read<float>(first, SparseFixture::kSpan, x, range).ok()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(x.data());
  }
  state.SetBytesProcessed(state.iterations() * SparseFixture::kSpan * kTraceBytes);
  state.SetLabel(state.range(0) == 0 ? "first 1000" : "last 1000, past 5 GiB");
}
BENCHMARK(BM_SegyReader_span_of_sparse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// pread() of the same bytes: the limit.
void BM_pread_span_of_sparse(benchmark::State& state) {
  const std::string path = sparse().file.string();
  const int fd = ::open(path.c_str(), O_RDONLY);
  const std::int64_t first = state.range(0) == 0 ? 0 : SparseFixture::kTraces - SparseFixture::kSpan;
  std::vector<char> buf(static_cast<std::size_t>(SparseFixture::kSpan * kTraceBytes));
  for (auto _ : state) {
    const ssize_t got = ::pread(fd, buf.data(), buf.size(), static_cast<off_t>(3600 + first * kTraceBytes));
    if (got != static_cast<ssize_t>(buf.size())) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buf.data());
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * SparseFixture::kSpan * kTraceBytes);
}
BENCHMARK(BM_pread_span_of_sparse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_read_1MiB_pieces(benchmark::State& state) {
  const std::string path = fixture().file.string();
  warm(path);
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::int64_t total = 0;
    // read() may return less than asked, so the pieces are added up and the total is checked
    // afterwards. An error also ends the loop and shows up as a short total.
    for (ssize_t r; (r = ::read(fd, buf.data(), buf.size())) > 0;) total += r;
    ::close(fd);
    if (total != kFileBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_read_1MiB_pieces)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_read_into_memory(benchmark::State& state) {
  const std::string path = fixture().file.string();
  warm(path);
  // Static because the library may call this function several times while it settles on an
  // iteration count; the array is then filled only once.
  static std::vector<char> whole(static_cast<std::size_t>(kFileBytes), 1);  // touched once
  char* dst = whole.data();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::int64_t total = 0;
    // The request is capped at what remains, so nothing is written past the end of the array. Once
    // all bytes are in, the request is 0, read() returns 0 and the loop stops.
    for (ssize_t r; (r = ::read(fd, dst + total, std::min<std::int64_t>(1 << 20, kFileBytes - total))) > 0;) total += r;
    ::close(fd);
    if (total != kFileBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(dst);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_read_into_memory)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ZARNU_HAVE_SEGYIO
void BM_segyio_readtrace(benchmark::State& state) {
  const std::string path = fixture().file.string();
  warm(path);
  std::vector<float>& x = samples();
  for (auto _ : state) {
    segy_file* fp = segy_open(path.c_str(), "rb");
    if (fp == nullptr) {
      state.SkipWithError("segy_open failed");
      break;
    }
    char bin[SEGY_BINARY_HEADER_SIZE];
    segy_binheader(fp, bin);
    // First trace position and trace size come from the file's own binary header; 1000 samples
    // give 4000 bytes.
    const long trace0 = segy_trace0(bin);
    const int bsize = segy_trace_bsize(segy_samples(bin));
    for (int32_t k = 0; k < kTraces; ++k) {
      float* col = x.data() + static_cast<std::size_t>(k) * kSamples;
      // The raw IBM words land directly in the trace's slot of the result and are converted there,
      // so the read must come first.
      segy_readtrace(fp, k, col, trace0, bsize);
      segy_to_native(SEGY_IBM_FLOAT_4_BYTE, kSamples, col);
    }
    segy_close(fp);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_segyio_readtrace)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
