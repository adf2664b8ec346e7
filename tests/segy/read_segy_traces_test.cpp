// READ_SEGY_TRACES on fixture files written here: every format code, the header and skip
// walk, output kinds and their ranges, early end of file, statuses and file names.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"

#include "zarnutil32.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr float kSentinel = -777.25f;
constexpr int16_t kSentinel16 = -12345;
constexpr int32_t kStatusPreset = 99;

using zarnu_test::TempDir;

void append_be(Bytes& b, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void append_le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint32_t ibm_word(float f) {
  unsigned char w[4];
  const int32_t one = 1;
  SINGLETOIBM(&one, &f, w);
  return std::uint32_t(w[0]) << 24 | std::uint32_t(w[1]) << 16 | std::uint32_t(w[2]) << 8 | w[3];
}

// One sample of value v (an integer that every format holds) in format code `code`.
void append_sample(Bytes& b, int code, int v) {
  switch (code) {
    case 1: append_be(b, ibm_word(static_cast<float>(v)), 4); break;
    case 7: append_le(b, ibm_word(static_cast<float>(v)), 4); break;
    case 2: append_be(b, static_cast<std::uint32_t>(v), 4); break;
    case -2: append_le(b, static_cast<std::uint32_t>(v), 4); break;
    case 3: append_be(b, static_cast<std::uint32_t>(v), 2); break;
    case -3: append_le(b, static_cast<std::uint32_t>(v), 2); break;
    case 4: case -4: b.push_back(static_cast<unsigned char>(v)); break;
    case 5: append_be(b, bits(static_cast<float>(v)), 4); break;
    case -5: append_le(b, bits(static_cast<float>(v)), 4); break;
    default: FAIL() << code;
  }
}

// A file as the reader walks it. With h > 0: two header blocks (h - 400 and 400 bytes)
// each wrapped in the a/z markers, then every trace as marker a, a t-byte trace header,
// the samples, marker z. With h == 0 the traces have no trace header. Markers and
// headers are filled with 0xEE so that any misplaced read shows up.
struct Layout {
  int h = 3600, t = 240, a = 0, z = 0;
};
Bytes build_file(const Layout& l, const std::vector<Bytes>& traces) {
  Bytes f;
  auto fill = [&](int n) { f.insert(f.end(), static_cast<std::size_t>(n), 0xEE); };
  if (l.h > 0) {
    fill(l.a); fill(l.h - 400); fill(l.z);
    fill(l.a); fill(400); fill(l.z);
  }
  for (const auto& tr : traces) {
    fill(l.a);
    if (l.h > 0) fill(l.t);
    f.insert(f.end(), tr.begin(), tr.end());
    fill(l.z);
  }
  return f;
}

struct Call {
  int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0, ns = 4, ntr = 2;
};
struct Result {
  std::vector<float> x;
  std::vector<int16_t> ix;
  std::vector<float> range;
  int32_t status = kStatusPreset;
};
Result read(const std::string& path, const Call& c, std::size_t ns_alloc = 0, std::size_t ntr_alloc = 0) {
  const std::size_t ns = ns_alloc ? ns_alloc : static_cast<std::size_t>(std::max(c.ns, 1));
  const std::size_t ntr = ntr_alloc ? ntr_alloc : static_cast<std::size_t>(std::max(c.ntr, 1));
  Result r;
  r.x.assign(ns * ntr, kSentinel);
  r.ix.assign(ns * ntr, kSentinel16);
  r.range.assign(2 * ntr, kSentinel);
  READ_SEGY_TRACES(path.data(), static_cast<int32_t>(path.size()), &c.fmt, &c.kind, &c.h, &c.t, &c.a, &c.z, &c.ns,
                   &c.ntr, r.x.data(), r.ix.data(), r.range.data(), &r.status);
  return r;
}

bool untouched(const std::vector<float>& v, std::size_t from = 0) {
  for (std::size_t i = from; i < v.size(); ++i)
    if (bits(v[i]) != bits(kSentinel)) return false;
  return true;
}
bool untouched16(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s != kSentinel16) return false;
  return true;
}

TEST(ReadSegyTraces, StandardIbmFileGivesThePerSampleDecoding) {
  TempDir tmp;
  std::mt19937 rng(3);
  const int ns = 37, ntr = 3;
  std::vector<Bytes> traces(ntr);
  for (auto& tr : traces)
    for (int i = 0; i < 4 * ns; ++i) tr.push_back(static_cast<unsigned char>(rng()));
  const std::string path = tmp.write("ibm.sgy", build_file({}, traces));
  Call c;
  c.ns = ns;
  c.ntr = ntr;
  const Result r = read(path, c);
  EXPECT_EQ(r.status, kStatusPreset);
  EXPECT_TRUE(untouched16(r.ix));
  for (int k = 0; k < ntr; ++k) {
    std::vector<float> want(ns);
    const int32_t n = ns;
    IBMTOSINGLE(&n, traces[k].data(), want.data());
    float lo = want[0], hi = want[0];
    for (int i = 0; i < ns; ++i) {
      ASSERT_EQ(bits(r.x[k * ns + i]), bits(want[i])) << "trace " << k + 1 << " sample " << i + 1;
      lo = std::min(lo, want[i]);
      hi = std::max(hi, want[i]);
    }
    EXPECT_EQ(r.range[2 * k], lo);
    EXPECT_EQ(r.range[2 * k + 1], hi);
  }
}

// The same values stored in every supported format code read back as the same floats.
TEST(ReadSegyTraces, EveryFormatCodeDeliversItsSamplesAsFloats) {
  TempDir tmp;
  const std::vector<int> signed_values = {-300, 0, 7, 255, -1, 32767, -32768, 12, 1};
  const std::vector<int> byte_values = {0, 7, 255, 128, 1, 200, 3, 90, 17};
  for (int code : {1, 7, 2, -2, 3, -3, 4, -4, 5, -5}) {
    SCOPED_TRACE(code);
    const auto& vals = (code == 4 || code == -4) ? byte_values : signed_values;
    std::vector<Bytes> traces(2);
    for (int k = 0; k < 2; ++k)
      for (int v : vals) append_sample(traces[k], code, k == 0 ? v : v / 2);
    const std::string path = tmp.write("f" + std::to_string(code + 10), build_file({}, traces));
    Call c;
    c.fmt = code;
    c.ns = static_cast<int32_t>(vals.size());
    const Result r = read(path, c);
    EXPECT_EQ(r.status, kStatusPreset);
    for (int k = 0; k < 2; ++k) {
      float lo = 1e9f, hi = -1e9f;
      for (std::size_t i = 0; i < vals.size(); ++i) {
        const float want = static_cast<float>(k == 0 ? vals[i] : vals[i] / 2);
        EXPECT_EQ(r.x[k * vals.size() + i], want) << "trace " << k + 1 << " sample " << i + 1;
        lo = std::min(lo, want);
        hi = std::max(hi, want);
      }
      EXPECT_EQ(r.range[2 * k], lo);
      EXPECT_EQ(r.range[2 * k + 1], hi);
    }
  }
}

TEST(ReadSegyTraces, LargeIntegersRoundToTheNearestSingle) {
  TempDir tmp;
  std::vector<Bytes> traces(2);
  for (auto& tr : traces) {
    append_be(tr, 16777217u, 4);                           // 2^24 + 1: tie, to even 2^24
    append_be(tr, 16777219u, 4);                           // tie, to even 2^24 + 4
    append_be(tr, static_cast<std::uint32_t>(INT32_MIN), 4);
  }
  const std::string path = tmp.write("int.sgy", build_file({}, traces));
  Call c;
  c.fmt = 2;
  c.ns = 3;
  const Result r = read(path, c);
  EXPECT_EQ(r.x[0], 16777216.0f);
  EXPECT_EQ(r.x[1], 16777220.0f);
  EXPECT_EQ(r.x[2], -2147483648.0f);
}

TEST(ReadSegyTraces, HeaderlessFileIsReadFromItsFirstByteWithoutTraceHeaders) {
  TempDir tmp;
  std::vector<Bytes> traces(2);
  for (int k = 0; k < 2; ++k)
    for (int v : {1, 2, 3}) append_sample(traces[k], 2, 10 * k + v);
  Layout l;
  l.h = 0;
  l.a = 6;
  l.z = 2;
  const std::string path = tmp.write("raw.bin", build_file(l, traces));
  Call c;
  c.fmt = 2;
  c.h = 0;
  c.t = 240;  // ignored without a file header
  c.a = 6;
  c.z = 2;
  c.ns = 3;
  const Result r = read(path, c);
  EXPECT_EQ(r.x, (std::vector<float>{1, 2, 3, 11, 12, 13}));
  EXPECT_EQ(r.range, (std::vector<float>{1, 3, 11, 13}));
}

TEST(ReadSegyTraces, RecordWrappedFileSkipsTheMarkersAroundHeadersAndTraces) {
  TempDir tmp;
  std::vector<Bytes> traces(3);
  for (int k = 0; k < 3; ++k)
    for (int v : {5, -6, 7, 8}) append_sample(traces[k], 1, v * (k + 1));
  Layout l;
  l.a = 4;
  l.z = 4;
  const Bytes file = build_file(l, traces);
  // The first trace's leading marker starts at 2 * (4 + 4) + 3600.
  ASSERT_EQ(file.size(), 3616u + 3 * (4 + 240 + 16 + 4));
  const std::string path = tmp.write("wrapped.sgy", file);
  Call c;
  c.a = 4;
  c.z = 4;
  c.ntr = 3;
  const Result r = read(path, c);
  EXPECT_EQ(r.x, (std::vector<float>{5, -6, 7, 8, 10, -12, 14, 16, 15, -18, 21, 24}));
  EXPECT_EQ(r.range, (std::vector<float>{-6, 8, -12, 16, -18, 24}));
}

// Two whole traces and part of a third: the part is dropped, the later columns and
// ranges are left as they were, and the status keeps the caller's value.
TEST(ReadSegyTraces, MoreTracesAskedThanPresentLeavesTheRestUntouched) {
  TempDir tmp;
  std::vector<Bytes> traces(3);
  for (int k = 0; k < 3; ++k)
    for (int v : {1, 2, 3, 4}) append_sample(traces[k], 1, v + k);
  traces[2].resize(10);  // cut short
  const std::string path = tmp.write("short.sgy", build_file({}, traces));
  Call c;
  c.ntr = 5;
  const Result r = read(path, c);
  EXPECT_EQ(r.status, kStatusPreset);
  EXPECT_EQ(std::vector<float>(r.x.begin(), r.x.begin() + 8), (std::vector<float>{1, 2, 3, 4, 2, 3, 4, 5}));
  EXPECT_TRUE(untouched(r.x, 8));
  EXPECT_EQ(std::vector<float>(r.range.begin(), r.range.begin() + 4), (std::vector<float>{1, 4, 2, 5}));
  EXPECT_TRUE(untouched(r.range, 4));
}

TEST(ReadSegyTraces, FewerThanTwoSamplesOrTracesIsRejected) {
  TempDir tmp;
  std::vector<Bytes> traces(1);
  for (int v : {1, 2, 3}) append_sample(traces[0], 1, v);
  const std::string path = tmp.write("one.sgy", build_file({}, traces));
  const int32_t cases[][2] = {{3, 1}, {1, 3}, {0, 3}, {3, 0}, {-4, 3}, {3, INT32_MIN}};
  for (const auto& nc : cases) {
    SCOPED_TRACE(testing::Message() << "NS " << nc[0] << " NTR " << nc[1]);
    Call c;
    c.ns = nc[0];
    c.ntr = nc[1];
    const Result r = read(path, c, 3, 3);
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(untouched(r.x));
    EXPECT_TRUE(untouched(r.range));
  }
}

TEST(ReadSegyTraces, MissingOrUnopenableFileWritesNothing) {
  TempDir tmp;
  for (const std::string& path : {tmp.path("absent.sgy").string(), tmp.path("").string(), std::string()}) {
    SCOPED_TRACE(path);
    const Result r = read(path, Call{});
    EXPECT_EQ(r.status, kStatusPreset);
    EXPECT_TRUE(untouched(r.x));
    EXPECT_TRUE(untouched(r.range));
  }
}

TEST(ReadSegyTraces, UnsupportedFormatCodesAreRejectedBeforeTheFileIsOpened) {
  TempDir tmp;
  std::vector<Bytes> traces(2);
  for (auto& tr : traces)
    for (int v : {1, 2, 3, 4}) append_sample(tr, 1, v);
  const std::string path = tmp.write("ibm.sgy", build_file({}, traces));
  for (int32_t code : {0, -1, 6, -6, -7, 8, -8, 100, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(code);
    for (const std::string& p : {path, tmp.path("absent").string()}) {
      Call c;
      c.fmt = code;
      const Result r = read(p, c);
      EXPECT_EQ(r.status, -4);
      EXPECT_TRUE(untouched(r.x));
      EXPECT_TRUE(untouched16(r.ix));
      EXPECT_TRUE(untouched(r.range));
    }
  }
}

// The 16-bit output kind (3) and its neighbours, one row per code and kind: byte
// samples keep 0..255; the 16-bit output's range reads the values as unsigned (-1
// counts as 65535) while the float output of the same samples is signed; with four-byte
// codes kind 3 fills the floats and leaves the 16-bit matrix alone. Expected values are
// the samples as written.
TEST(ReadSegyTraces, SixteenBitOutputKind) {
  struct Row {
    const char* what;
    int32_t code, kind;
    std::vector<int> samples;              // each trace's samples as written
    std::vector<float> x;                  // float output; empty: untouched
    std::vector<int16_t> ix;               // 16-bit output; empty: untouched
    std::vector<float> range;              // per-trace min, max; empty: not checked
  };
  const Row rows[] = {
      {"bytes to 16 bits", 4, 3, {0, 7, 255}, {}, {0, 7, 255, 0, 7, 255}, {0, 255, 0, 255}},
      {"little-endian bytes to 16 bits", -4, 3, {0, 7, 255}, {}, {0, 7, 255, 0, 7, 255}, {0, 255, 0, 255}},
      {"16-bit range is unsigned", 3, 3, {-1, 5, 300}, {}, {-1, 5, 300, -1, 5, 300}, {5, 65535, 5, 65535}},
      {"float output is signed", 3, 1, {-1, 5, 300}, {-1, 5, 300, -1, 5, 300}, {}, {-1, 300, -1, 300}},
      {"IBM with kind 3 fills floats", 1, 3, {3, -4}, {3, -4, 3, -4}, {}, {}},
      {"32-bit integers with kind 3 fill floats", 2, 3, {3, -4}, {3, -4, 3, -4}, {}, {}},
  };
  TempDir tmp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Bytes> traces(2);
    for (auto& tr : traces)
      for (int v : row.samples) append_sample(tr, row.code, v);
    const std::string path = tmp.write("k.sgy", build_file({}, traces));
    Call c;
    c.fmt = row.code;
    c.kind = row.kind;
    c.ns = static_cast<int32_t>(row.samples.size());
    const Result r = read(path, c);
    if (row.x.empty()) {
      EXPECT_TRUE(untouched(r.x));
    } else {
      EXPECT_EQ(r.x, row.x);
    }
    if (row.ix.empty()) {
      EXPECT_TRUE(untouched16(r.ix));
    } else {
      EXPECT_EQ(r.ix, row.ix);
    }
    if (!row.range.empty()) {
      EXPECT_EQ(r.range, row.range);
    }
  }
}

// Ranges scan in sample order: a NaN first sample stays in both, a later NaN is
// ignored, and between +0 and -0 the first one seen is kept. Traces are long enough for
// the vector scan.
TEST(ReadSegyTraces, RangeScanRulesForNaNsAndSignedZeros) {
  TempDir tmp;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    std::vector<float> v;
    float lo, hi;
    const char* what;
  };
  const std::vector<Row> rows = {
      {{nan, 1, 2, 3, 4, 5, 6, 7, 8, -9}, nan, nan, "NaN first"},
      {{1, nan, 2, 3, 4, 5, 6, 7, -8, nan}, -8, 7, "NaN later"},
      {{1, 0.5f, -0.0f, 0.5f, 0.25f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, -0.0f, 1, "-0 before +0"},
      {{-1, -0.5f, 0.0f, -0.5f, -0.25f, -0.0f, -0.5f, -0.5f, -0.5f, -0.5f}, -1, 0.0f, "+0 before -0"},
      {{-0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, -0.0f, -0.0f, "dead trace"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Bytes> traces(2);
    for (auto& tr : traces)
      for (float v : row.v) append_be(tr, bits(v), 4);
    const std::string path = tmp.write("nan", build_file({}, traces));
    Call c;
    c.fmt = 5;
    c.ns = static_cast<int32_t>(row.v.size());
    const Result r = read(path, c);
    for (int k = 0; k < 2; ++k) {
      if (std::isnan(row.lo)) {
        EXPECT_TRUE(std::isnan(r.range[2 * k]));
        EXPECT_TRUE(std::isnan(r.range[2 * k + 1]));
      } else {
        EXPECT_EQ(bits(r.range[2 * k]), bits(row.lo));
        EXPECT_EQ(bits(r.range[2 * k + 1]), bits(row.hi));
      }
    }
  }
}

TEST(ReadSegyTraces, PositionBeforeTheStartOfTheFileGivesStatusMinusThree) {
  TempDir tmp;
  std::vector<Bytes> traces(2);
  for (auto& tr : traces)
    for (int v : {1, 2, 3, 4}) append_sample(tr, 1, v);
  const std::string path = tmp.write("ibm.sgy", build_file({}, traces));
  Call c;
  c.a = -3000;  // file header at 2 * (-3000) + 3600 < 0
  Result r = read(path, c);
  EXPECT_EQ(r.status, -3);
  EXPECT_TRUE(untouched(r.x));
  EXPECT_TRUE(untouched(r.range));

  // A negative trace header length walks backwards: the first trace is read from byte
  // 0, the second trace header would start before it.
  Bytes f;
  for (int v : {1, 2, 3, 4}) append_sample(f, 2, v);
  f.resize(3616 + 16, 0xEE);
  const std::string path2 = tmp.write("back.sgy", f);
  c = Call{};
  c.fmt = 2;
  c.h = 3616;
  c.t = -3616;
  r = read(path2, c);
  EXPECT_EQ(r.status, -3);
  EXPECT_EQ(std::vector<float>(r.x.begin(), r.x.begin() + 4), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<float>(r.range.begin(), r.range.begin() + 2), (std::vector<float>{1, 4}));
  EXPECT_TRUE(untouched(r.x, 4));
  EXPECT_TRUE(untouched(r.range, 2));
}

// The name ends at the first NUL within the given length, trailing blanks are dropped,
// and nothing past the length is read (the buffer here ends exactly at the length).
TEST(ReadSegyTraces, FileNameComesFromAddressAndLength) {
  TempDir tmp;
  std::vector<Bytes> traces(2);
  for (auto& tr : traces)
    for (int v : {1, 2}) append_sample(tr, 1, v);
  const std::string path = tmp.write("name.sgy", build_file({}, traces));
  for (const std::string& arg : {path + "   ", path + std::string(1, '\0') + "garbage", path}) {
    SCOPED_TRACE(arg.size());
    const std::unique_ptr<char[]> exact(new char[arg.size()]);
    std::memcpy(exact.get(), arg.data(), arg.size());
    Call c;
    c.ns = 2;
    std::vector<float> x(4, kSentinel), range(4, kSentinel);
    std::vector<int16_t> ix(4);
    int32_t status = 0;
    READ_SEGY_TRACES(exact.get(), static_cast<int32_t>(arg.size()), &c.fmt, &c.kind, &c.h, &c.t, &c.a, &c.z, &c.ns,
                     &c.ntr, x.data(), ix.data(), range.data(), &status);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 1, 2}));
    EXPECT_EQ(status, 0);
  }
  // A length that cuts the name short names another (absent) file.
  Call c;
  c.ns = 2;
  const Result r = read(path.substr(0, path.size() - 1), c);
  EXPECT_TRUE(untouched(r.x));
}

// A trace longer than the read-ahead buffer is read as a whole.
TEST(ReadSegyTraces, TracesLongerThanTheReadAheadBuffer) {
  TempDir tmp;
  const int ns = 200000;  // 800 kB per trace
  std::vector<Bytes> traces(2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < ns; ++i) append_sample(traces[k], -2, i * (k == 0 ? 1 : -1));
  const std::string path = tmp.write("long.sgy", build_file({}, traces));
  Call c;
  c.fmt = -2;
  c.ns = ns;
  const Result r = read(path, c);
  EXPECT_EQ(r.x[ns - 1], static_cast<float>(ns - 1));
  EXPECT_EQ(r.x[2 * ns - 1], -static_cast<float>(ns - 1));
  EXPECT_EQ(r.range, (std::vector<float>{0, ns - 1.0f, 1.0f - ns, 0}));
}

// Skips add up past 4 GiB in a sparse file: positions are 64-bit.
TEST(ReadSegyTraces, FilesBeyondFourGibibytesAreReadAtTheRightOffsets) {
  TempDir tmp;
  const std::int64_t skip = 2147483000;  // A, near the 32-bit limit
  const fs::path p = tmp.path("big.sgy");
  { std::ofstream(p, std::ios::binary).put('\0'); }
  std::error_code ec;
  fs::resize_file(p, 2 * (skip + 8) + 1, ec);
  if (ec) GTEST_SKIP() << "no room for a sparse 4 GiB file: " << ec.message();
  {
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    Bytes t1, t2;
    for (int v : {1, 2}) append_sample(t1, 2, v);
    for (int v : {-3, 4}) append_sample(t2, 2, v);
    f.seekp(skip);
    f.write(reinterpret_cast<const char*>(t1.data()), 8);
    f.seekp(2 * skip + 8);
    f.write(reinterpret_cast<const char*>(t2.data()), 8);
    ASSERT_TRUE(f.good());
  }
  Call c;
  c.fmt = 2;
  c.h = 0;
  c.a = static_cast<int32_t>(skip);
  c.ns = 2;
  const Result r = read(p.string(), c);
  EXPECT_EQ(r.status, kStatusPreset);
  EXPECT_EQ(r.x, (std::vector<float>{1, 2, -3, 4}));
}

}  // namespace
