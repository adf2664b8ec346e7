// The positioned SEG-Y reader: every sample format of revision 2.1 in both byte orders
// over a table of revision-2 layouts written by the tests, every sample compared with
// what was written; the same bits as READ_SEGY_TRACES wherever both read a file; IBM
// words of exponent 0 and 127; trace headers; spans past the end; a sparse file of more
// than 4 GiB read at its end; requests refused; the textual and binary headers; and
// files that segyio writes, read sample for sample as segyio reads them.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "segy_reader.h"
#include "segy_synthetic.h"
#include "zarnutil32.h"

namespace {

using zarnu::extras::SegyIbm;
using zarnu::extras::SegyOverrides;
using zarnu::extras::SegyReader;
using zarnu::extras::SegyReadOptions;
using zarnu::extras::SegyStatus;
using zarnu_test::SyntheticSegy;

// Codes 4 and 13 are absent because the layout refuses them. A code added here needs its native
// type among the cases of expect_all_samples: that switch has no default, so a type it lacks would
// go by without a single comparison.
constexpr int kFormats[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16};

// Reads every trace in the format's own type T and as float32, and compares each
// sample with the value written.
template <class T>
void expect_samples(const SegyReader& r, const SyntheticSegy& s) {
  const auto n = static_cast<std::size_t>(s.traces) * std::size_t(s.ns);
  // Samples lie trace after trace, so sample i of trace k is at k * ns + i. The range holds two
  // values per trace, the least at 2k and the greatest at 2k + 1.
  std::vector<T> native(n), native_range(2 * std::size_t(s.traces));
  std::vector<float> flt(n);
  // An ASSERT in a helper leaves only the helper. After a failure here the calling test still goes
  // on to its next format and byte order.
  ASSERT_TRUE(r.read<T>(0, s.traces, native, native_range).ok());
  ASSERT_TRUE(r.read<float>(0, s.traces, flt).ok());
  for (int k = 0; k < s.traces; ++k) {
    // The extremes are gathered after the conversion to T, since the reader's range is given in
    // the type that was asked for and not in the double the file was made from.
    T lo = static_cast<T>(s.value(k, 0)), hi = lo;
    for (int i = 0; i < s.ns; ++i) {
      const double v = s.value(k, i);
      const std::size_t at = std::size_t(k) * std::size_t(s.ns) + std::size_t(i);
      ASSERT_EQ(native[at], static_cast<T>(v)) << "trace " << k << " sample " << i;
      ASSERT_EQ(flt[at], static_cast<float>(v)) << "trace " << k << " sample " << i;
      lo = std::min(lo, static_cast<T>(v));
      hi = std::max(hi, static_cast<T>(v));
    }
    EXPECT_EQ(native_range[2 * std::size_t(k)], lo);
    EXPECT_EQ(native_range[2 * std::size_t(k) + 1], hi);
  }
}

void expect_all_samples(const SegyReader& r, const SyntheticSegy& s) {
  using zarnu::extras::SegySampleType;
  // Turns the format, known only at run time, into the template argument that read needs. The
  // reader accepts just the format's native type and the floating types, so the exact type
  // matters.
  switch (zarnu::extras::segy_native_type(s.format)) {
    case SegySampleType::float32: expect_samples<float>(r, s); break;
    case SegySampleType::float64: expect_samples<double>(r, s); break;
    case SegySampleType::int8: expect_samples<std::int8_t>(r, s); break;
    case SegySampleType::uint8: expect_samples<std::uint8_t>(r, s); break;
    case SegySampleType::int16: expect_samples<std::int16_t>(r, s); break;
    case SegySampleType::uint16: expect_samples<std::uint16_t>(r, s); break;
    case SegySampleType::int32: expect_samples<std::int32_t>(r, s); break;
    case SegySampleType::uint32: expect_samples<std::uint32_t>(r, s); break;
    case SegySampleType::int64: expect_samples<std::int64_t>(r, s); break;
    case SegySampleType::uint64: expect_samples<std::uint64_t>(r, s); break;
  }
}

TEST(SegyReader, EveryFormatInBothByteOrdersOverRevisionTwoLayouts) {
  struct Row {
    const char* what;
    SyntheticSegy file;
  };
  // Each row is crossed with 13 formats and 2 byte orders: 9 * 13 * 2 = 234 files. A row's own
  // format and order are overwritten in the loop, so only its other fields count.
  const Row rows[] = {
      {"revision 1", {}},
      {"revision 2.1, two additional trace headers", {.major = 2, .minor = 1, .additional = 2}},
      {"... counted in a 16-bit word", {.major = 2, .minor = 1, .additional = 1, .additional_16 = true}},
      {"revision 2, first-trace offset", {.major = 2, .gap = 777}},
      {"revision 2, extended sample count only", {.ns = 7, .major = 2, .ns_extended = true}},
      {"variable extended headers, stanza in odd case", {.ext = -1, .stanza = "((  seg: endTEXt  ))"}},
      {"negative binary-header interval", {.interval = -4}},
      {"byte-order constant", {.mark = true}},
      {"one sample per trace", {.ns = 1, .traces = 4}},
  };
  zarnu_test::TempDir dir;
  for (const Row& row : rows) {
    for (const int format : kFormats) {
      for (const bool big : {true, false}) {
        SyntheticSegy s = row.file;
        s.format = format;
        s.big = big;
        SCOPED_TRACE(testing::Message() << row.what << ", format " << format << (big ? " big" : " little"));
        // The reader lives for one pass, so the one for the previous file is gone by the time
        // f.sgy is written again.
        const SegyReader r = SegyReader::open(dir.write("f.sgy", s.bytes()));
        ASSERT_TRUE(r.ok()) << r.message();
        // These two must hold before any sample is compared, because expect_samples sizes its
        // buffers from s and not from the layout.
        ASSERT_EQ(r.layout().traces, s.traces);
        ASSERT_EQ(r.layout().samples, s.ns);
        // The trace header's interval is expected in every row, also where the binary header holds
        // -4.
        EXPECT_EQ(r.layout().interval_us, s.dt);
        expect_all_samples(r, s);
      }
    }
  }
}

// READ_SEGY_TRACES over the whole file with the layout's lengths: samples and ranges.
struct Routine {
  std::vector<float> x, range;
};
// The lengths come from the reader's own layout, so a difference between the two results lies in
// the decoding of samples and not in where they were looked for. The header length and trace count
// are narrowed to 32 bits, which suits only small files such as those made here.
Routine routine_read(const std::string& path, int code, const zarnu::extras::SegyLayout& l) {
  Routine out;
  const std::int32_t fmt = code, kind = 0, h = static_cast<std::int32_t>(l.header_bytes), t = l.trace_header_bytes,
                     a = l.lead_bytes, z = l.trail_bytes, ns = l.samples, ntr = static_cast<std::int32_t>(l.traces);
  // A filler that is neither 0 nor a usual default, so that samples or ranges the routine leaves
  // unwritten stand out in the comparison.
  out.x.assign(std::size_t(ns) * std::size_t(ntr), -7.0f);
  out.range.assign(2 * std::size_t(ntr), -7.0f);
  std::int16_t dummy = 0;
  std::int32_t status = 0;
  READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr,
                   out.x.data(), &dummy, out.range.data(), &status);
  // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function returning
  // Routine cannot do.
  EXPECT_EQ(status, 0);
  return out;
}

// Compares bytes because == would call a NaN different from itself and +0 equal to -0. The sizes
// are compared first, which keeps memcmp within both vectors.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), 4 * a.size()) == 0;
}

TEST(SegyReader, GivesTheBitsOfReadSegyTracesWhereBothRead) {
  // Random sample bytes: IBM words of every exponent (0 and 127 included), NaNs and
  // infinities among the IEEE floats, integers of every magnitude.
  std::mt19937 rng(23);
  // The seed is fixed and the sequence of mt19937 is set by the C++ standard, so each run tests
  // the same bytes and a failure can be repeated.
  zarnu_test::TempDir dir;
  struct Layout {
    const char* what;
    SyntheticSegy file;
    int lead = 0, trail = 0;
  };
  // The sample counts also vary what is left after whole blocks of 16 words: 301 = 18 * 16 + 13,
  // 64 is exactly 4 * 16, and 50 = 3 * 16 + 2.
  const Layout layouts[] = {
      {"standard", {.ns = 301, .traces = 40}},
      {"two extended headers", {.ns = 64, .traces = 9, .ext = 2}},
      {"record markers", {.ns = 50, .traces = 7}, 4, 4},
  };
  for (const Layout& lay : layouts) {
    for (const int format : {1, 2, 3, 5, 16}) {
      for (const bool big : {true, false}) {
        SyntheticSegy s = lay.file;
        s.format = format;
        s.big = big;
        SCOPED_TRACE(testing::Message() << lay.what << ", format " << format << (big ? " big" : " little"));
        std::vector<unsigned char> f = s.bytes();
        for (int k = 0; k < s.traces; ++k) {
          // The 240 bytes skipped are the trace header. It has to stay as built, or the random
          // bytes could contradict the binary header's sample count.
          unsigned char* p = &f[s.header_bytes() + std::size_t(k) * s.trace_bytes() + 240];
          for (std::size_t i = 0; i < std::size_t(s.ns) * s.sample_bytes(); ++i) p[i] = static_cast<unsigned char>(rng());
        }
        zarnu::extras::SegyOverrides o;
        if (lay.lead > 0) {
          // Wrap every block in markers as READ_SEGY_TRACES walks them: the file header
          // counts as two blocks.
          std::vector<unsigned char> w(f.begin(), f.begin() + 3600);
          w.insert(w.begin(), std::size_t(lay.lead), 0);
          // These are the end of the first block and the whole marker pair of the second, placed
          // together after the header instead of inside it. With markers of 4 bytes the first
          // trace's block starts at 4 + 3600 + 12 = 3616.
          w.insert(w.end(), std::size_t(lay.trail + lay.lead + lay.trail), 0);
          for (int k = 0; k < s.traces; ++k) {
            // The markers around traces are not zero, so a read that is off by a marker's length
            // picks up 0xEE bytes and fails the comparison.
            w.insert(w.end(), std::size_t(lay.lead), 0xEE);
            const auto t = f.begin() + static_cast<std::ptrdiff_t>(s.header_bytes() + std::size_t(k) * s.trace_bytes());
            w.insert(w.end(), t, t + static_cast<std::ptrdiff_t>(s.trace_bytes()));
            w.insert(w.end(), std::size_t(lay.trail), 0xEE);
          }
          f = w;
          // The leading marker moves the binary header 4 bytes from its usual place, so format,
          // sample count and byte order are given instead of read. The header length stays 3600:
          // the markers are counted apart, through lead_bytes and trail_bytes.
          o.header_bytes = 3600;
          o.format = format;
          o.samples = s.ns;
          o.lead_bytes = lay.lead;
          o.trail_bytes = lay.trail;
          o.big_endian = big;
        }
        const std::string path = dir.write("r.sgy", f);
        const SegyReader r = SegyReader::open(path, o);
        ASSERT_TRUE(r.ok()) << r.message();
        ASSERT_EQ(r.layout().traces, s.traces);
        const int code = zarnu::extras::segy_routine_format(format, big);
        const Routine want = routine_read(path, code, r.layout());
        SegyReadOptions integers;
        // READ_SEGY_TRACES takes IBM words of exponent 0 and 127 as integers. Without this option
        // the reader turns them into zeros and infinities, and the bits would differ.
        integers.ibm = SegyIbm::integers;
        std::vector<float> x(want.x.size()), range(want.range.size());
        ASSERT_TRUE(r.read<float>(0, s.traces, x, range, integers).ok());
        EXPECT_TRUE(same_bits(x, want.x));
        EXPECT_TRUE(same_bits(range, want.range));
        // Spans from any trace, one trace included.
        for (const auto& [first, count] : {std::pair{0, 1}, {s.traces - 1, 1}, {2, s.traces - 3}}) {
          // The last span stops one trace before the end: with 7 traces it is {2, 4}, traces 2 to
          // 5. Each span must repeat the matching slice of the full read, so a result cannot
          // depend on where a read begins.
          const std::size_t ns = std::size_t(s.ns);
          std::vector<float> part(ns * std::size_t(count)), part_range(2 * std::size_t(count));
          ASSERT_TRUE(r.read<float>(first, count, part, part_range, integers).ok());
          EXPECT_TRUE(same_bits(part, std::vector<float>(x.begin() + std::ptrdiff_t(ns * std::size_t(first)),
                                                        x.begin() + std::ptrdiff_t(ns * std::size_t(first + count)))));
          EXPECT_TRUE(same_bits(part_range, std::vector<float>(range.begin() + 2 * first,
                                                              range.begin() + 2 * (first + count))));
        }
        // IBM floats by default: the same but for words of exponent 0 and 127.
        if (format == 1) {
          std::vector<float> y(x.size());
          ASSERT_TRUE(r.read<float>(0, s.traces, std::span(y)).ok());
          // IBM words have no NaN and the integer reading is finite, so != marks a real difference
          // here. Where the two readings part, the default one must have given a zero or an
          // infinity.
          for (std::size_t i = 0; i < y.size(); ++i) {
            if (y[i] != x[i]) {
              EXPECT_TRUE(y[i] == 0.0f || std::isinf(y[i])) << i;
            }
          }
        }
      }
    }
  }
}

TEST(SegyReader, IbmExponentsZeroAndMaxAreFloatsUnlessIntegersAreAsked) {
  struct Row {
    std::uint32_t word;
    float as_float, as_integer;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The integer reading is the low 24 bits, less 16777216 when the top bit is set: 0xFF100000
  // gives 1048576 - 16777216 = -15728640. As floats, 0x80000001 keeps its sign as -0 while
  // 0x80000000 gives +0. The last row is an ordinary word: 16 to the power (65 - 64), times 1/16,
  // is 1.
  const Row rows[] = {
      {0x00000001u, 0.0f, 1.0f},          {0x80000001u, -0.0f, -16777215.0f}, {0x7F100000u, inf, 1048576.0f},
      {0xFF100000u, -inf, -15728640.0f},  {0x80000000u, 0.0f, -16777216.0f},  {0x7F000000u, 0.0f, 0.0f},
      {0x41100000u, 1.0f, 1.0f},
  };
  // Seven words are fewer than the smallest block of the search, so this test sees only its
  // word-by-word end. The next test covers the blocks.
  SyntheticSegy s{.ns = 7, .traces = 1};
  std::vector<unsigned char> f = s.bytes();
  for (int i = 0; i < 7; ++i) s.put(f, s.header_bytes() + 240 + 4 * std::size_t(i), rows[i].word, 4);
  zarnu_test::TempDir dir;
  const SegyReader r = SegyReader::open(dir.write("ibm.sgy", f));
  std::vector<float> floats(7), ints(7);
  SegyReadOptions integers;
  integers.ibm = SegyIbm::integers;
  ASSERT_TRUE(r.read<float>(0, 1, floats).ok());
  ASSERT_TRUE(r.read<float>(0, 1, ints, {}, integers).ok());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(testing::Message() << std::hex << rows[i].word);
    // The sign is checked apart because -0.0f == 0.0f holds, and the value check alone would let a
    // lost sign through.
    EXPECT_EQ(std::signbit(floats[i]), std::signbit(rows[i].as_float));
    EXPECT_EQ(floats[i], rows[i].as_float);
    EXPECT_EQ(ints[i], rows[i].as_integer);
  }
}

// The search for words of exponent 0 and 127 runs over blocks of words (16 at a time,
// then 8, then one by one): one such word at every position of a 90-word trace is found
// in either byte order, and the words both readings take alike (+0 and 0x7F000000) leave
// the trace as IBMTOSINGLE decodes it.
TEST(SegyReader, IbmEdgeWordsAreFoundAtEveryPositionOfABlock) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    std::uint32_t word;
    float as_float;
  };
  const Row rows[] = {{0x00000001u, 0.0f}, {0x80000000u, 0.0f}, {0xFF100000u, -inf},
                      {0x7F000000u, 0.0f}, {0x00000000u, 0.0f}};
  // 90 = 5 * 16 + 8 + 2, so one trace passes through the blocks of 16, the block of 8 and the
  // single words at the end.
  constexpr int kNs = 90;
  constexpr std::uint32_t kOne = 0x41100000u;
  for (const bool big : {true, false}) {
    // One trace for each pair of edge word and position, 5 * 90 = 450 in all. Trace k holds word k
    // / 90 at position k % 90: trace 200 has 0xFF100000 at position 20.
    SyntheticSegy s{.big = big, .ns = kNs, .traces = static_cast<int>(std::size(rows)) * kNs};
    std::vector<unsigned char> f = s.bytes();
    for (int k = 0; k < s.traces; ++k) {
      for (int i = 0; i < kNs; ++i) {
        const std::uint32_t w = i == k % kNs ? rows[k / kNs].word : kOne;
        s.put(f, s.header_bytes() + std::size_t(k) * s.trace_bytes() + 240 + 4 * std::size_t(i), w, 4);
      }
    }
    zarnu_test::TempDir dir;
    const SegyReader r = SegyReader::open(dir.write("edge.sgy", f));
    std::vector<float> x(std::size_t(s.traces) * kNs);
    ASSERT_TRUE(r.read<float>(0, s.traces, x).ok());
    for (int k = 0; k < s.traces; ++k) {
      for (int i = 0; i < kNs; ++i) {
        // The neighbours are compared too. They must remain 1, so a correction that spills over to
        // other words of its block is caught.
        const float want = i == k % kNs ? rows[k / kNs].as_float : 1.0f;
        const float got = x[std::size_t(k) * kNs + std::size_t(i)];
        ASSERT_EQ(got, want) << std::hex << rows[k / kNs].word << std::dec << " at " << i << (big ? " big" : " little");
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << std::hex << rows[k / kNs].word << std::dec << " at " << i;
      }
    }
  }
}

TEST(SegyReader, HeadersInTheSamePassAndAlone) {
  zarnu_test::TempDir dir;
  // Short traces are read in pieces, long ones header by header.
  for (const SyntheticSegy& s : {SyntheticSegy{.ns = 10, .traces = 3000}, SyntheticSegy{.ns = 2000, .traces = 5}}) {
    SCOPED_TRACE(s.ns);
    const SegyReader r = SegyReader::open(dir.write("h.sgy", s.bytes()));
    const zarnu::extras::SegyField* fields[] = {zarnu::extras::segy_trace_field("crossline"),
                                                zarnu::extras::segy_trace_field_at(189)};
    // The first and the last trace are left out, so values taken from the start of the file
    // instead of from the trace asked for would show.
    const std::int64_t first = 1, n = s.traces - 2;
    // The values lie field by field and not trace by trace: first n crosslines, then n inlines.
    std::vector<std::int64_t> alone(2 * std::size_t(n)), same(2 * std::size_t(n));
    ASSERT_TRUE(r.read_headers(first, n, fields, alone).ok());
    std::vector<float> x(std::size_t(n) * std::size_t(s.ns));
    SegyReadOptions o;
    o.header_fields = fields;
    // The values are written into same during read, so it must have its full size beforehand and
    // outlive the call.
    o.header_values = same;
    ASSERT_TRUE(r.read<float>(first, n, x, {}, o).ok());
    EXPECT_EQ(alone, same);
    for (std::int64_t k = 0; k < n; ++k) {
      // Trace number t, counted from 0, has crossline 100 + t and inline t + 1. The first one read
      // here is t = 1, with 101 and 2.
      EXPECT_EQ(alone[std::size_t(k)], 100 + first + k);
      EXPECT_EQ(alone[std::size_t(n + k)], first + k + 1);
    }
  }
}

TEST(SegyReader, SpansPastTheEndReadWhatTheFileHolds) {
  zarnu_test::TempDir dir;
  const SyntheticSegy s{.ns = 5, .traces = 3};
  const SegyReader r = SegyReader::open(dir.write("p.sgy", s.bytes()));
  std::vector<float> x(15);
  // The buffer has room for 3 traces, not for the thousand million asked for. Its size has to be
  // judged by the 2 traces that exist from trace 1 on, or this would be refused as too small.
  const auto past = r.read<float>(1, 1000000000, x);
  EXPECT_EQ(past.status, SegyStatus::past_end);
  EXPECT_EQ(past.traces, 2);
  EXPECT_TRUE(past.delivered());
  EXPECT_NE(past.message.find("holds 3 traces"), std::string::npos) << past.message;
  // Output starts at the first trace asked for, so x[5], the first sample of the second trace
  // delivered, belongs to trace 2 of the file.
  EXPECT_EQ(x[5], static_cast<float>(s.value(2, 0)));
  const auto none = r.read<float>(7, 2, x);
  EXPECT_EQ(none.status, SegyStatus::past_end);
  EXPECT_EQ(none.traces, 0);
  std::vector<std::int64_t> h(3);
  const zarnu::extras::SegyField* inl[] = {zarnu::extras::segy_trace_field("inline")};
  EXPECT_EQ(r.read_headers(0, 9, inl, h).status, SegyStatus::past_end);
  EXPECT_EQ(h, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(SegyReader, RefusesRequestsItCannotServe) {
  zarnu_test::TempDir dir;
  const SegyReader r = SegyReader::open(dir.write("q.sgy", SyntheticSegy{.format = 6}.bytes()));
  std::vector<float> x(60);
  std::vector<std::int32_t> wrong(60);
  std::vector<std::int64_t> h(3);
  const zarnu::extras::SegyField* inl[] = {zarnu::extras::segy_trace_field("inline")};
  // Header fields of a file read without trace headers: they were once taken from the
  // samples, and past the end of the read buffer for traces shorter than a header.
  SegyOverrides bare;
  // No file header, one byte per sample and one sample per trace: the 50 bytes become 50 traces
  // without trace headers, so there is no place to take an inline from.
  bare.header_bytes = 0;
  bare.format = 16;
  bare.samples = 1;
  const SegyReader headerless = SegyReader::open(dir.write("bare.sgy", std::vector<unsigned char>(50, 7)), bare);
  std::vector<std::uint8_t> bytes(50);
  std::vector<std::int64_t> hb(50);
  SegyReadOptions with_inline;
  with_inline.header_fields = inl;
  with_inline.header_values = hb;
  struct Row {
    const char* what;
    zarnu::extras::SegyResult result;
    SegyStatus status;
    const char* words;
  };
  // The requests run while this table is being built, before the loop looks at any result. The
  // full read needs 3 * 20 = 60 samples, so a span of 59 is one short. A reader that opened
  // nothing passes on the reason its open failed.
  const Row rows[] = {
      {"a type the format does not have", r.read<std::int32_t>(0, 3, wrong), SegyStatus::bad_request,
       "read as float32 or as float64, not as int32"},
      {"an output too small", r.read<float>(0, 3, std::span(x).first(59)), SegyStatus::bad_request, "too small"},
      {"a negative start", r.read<float>(-1, 1, x), SegyStatus::bad_request, "below 0"},
      {"headers into too little", r.read_headers(0, 3, inl, std::span(h).first(2)), SegyStatus::bad_request,
       "too small"},
      {"a reader that opened nothing", SegyReader::open(dir.file("none.sgy")).read<float>(0, 1, x),
       SegyStatus::cannot_open, "does not exist"},
      {"header fields without trace headers", headerless.read<std::uint8_t>(0, 50, bytes, {}, with_inline),
       SegyStatus::bad_field, "read without trace headers (0 bytes per trace)"},
      {"header fields alone without trace headers", headerless.read_headers(0, 50, inl, hb), SegyStatus::bad_field,
       "read without trace headers"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.result.status, row.status);
    EXPECT_NE(row.result.message.find(row.words), std::string::npos) << row.result.message;
  }
}

TEST(SegyReader, ReadsTheEndOfASparseFileBeyondFourGiB) {
  // 16-bit samples, 60000 per trace: 120 240 bytes a trace, 35 800 traces after the
  // file header, the last ones beyond 4 GiB. Only the first and the last two traces
  // hold data; the rest is a hole.
  SyntheticSegy s{.format = 3, .ns = 60000, .traces = 1};
  const std::int64_t traces = 35800, trace_bytes = static_cast<std::int64_t>(s.trace_bytes());
  // 3600 + 35800 * 120240 = 4304595600, above 2 to the power 32 = 4294967296. The last two traces
  // start beyond that mark as well, so an offset cut to 32 bits would land near the start of the
  // file.
  const std::int64_t size = 3600 + traces * trace_bytes;
  ASSERT_GT(size, std::int64_t(1) << 32);
  zarnu_test::TempDir dir;
  const std::string path = dir.file("sparse.sgy");
  const std::vector<unsigned char> one = s.bytes();
  {
    // The inner block closes the stream, so the file has its full length before its size is
    // checked and the reader opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(one.data()), static_cast<std::streamsize>(one.size()));
    for (const std::int64_t k : {traces - 2, traces - 1}) {
      // Seeking past the end and writing there leaves a gap that reads as zeros. Both traces are
      // copies of the single one built above, hence value(0, i) in the checks below.
      out.seekp(static_cast<std::streamoff>(3600 + k * trace_bytes));
      out.write(reinterpret_cast<const char*>(one.data()) + 3600, static_cast<std::streamsize>(trace_bytes));
    }
    ASSERT_TRUE(out.good());
  }
  ASSERT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), size);
  const SegyReader r = SegyReader::open(path);
  ASSERT_TRUE(r.ok()) << r.message();
  ASSERT_EQ(r.layout().traces, traces);
  std::vector<std::int16_t> last(2 * 60000), hole(60000);
  ASSERT_TRUE(r.read<std::int16_t>(traces - 2, 2, last).ok());
  ASSERT_TRUE(r.read<std::int16_t>(traces / 2, 1, hole).ok());
  for (int i = 0; i < 60000; ++i) {
    ASSERT_EQ(last[std::size_t(i)], static_cast<std::int16_t>(s.value(0, i))) << i;
    ASSERT_EQ(last[60000 + std::size_t(i)], static_cast<std::int16_t>(s.value(0, i))) << i;
    ASSERT_EQ(hole[std::size_t(i)], 0);
  }
  const zarnu::extras::SegyField* inl[] = {zarnu::extras::segy_trace_field("inline")};
  std::vector<std::int64_t> h(3);
  ASSERT_EQ(r.read_headers(traces - 3, 3, inl, h).status, SegyStatus::ok);
  // Trace 35797 lies in the hole and reads 0. The other two are copies of the first trace and
  // carry its inline, 1.
  EXPECT_EQ(h, (std::vector<std::int64_t>{0, 1, 1}));
}

TEST(SegyReader, TextualAndBinaryHeaders) {
  SyntheticSegy s{.format = 5, .ext = 1, .major = 2, .minor = 1};
  std::vector<unsigned char> f = s.bytes();
  const std::string card = "C 1 CLIENT: ZARNU TEST  LINE 7";
  const std::vector<unsigned char> ebcdic = zarnu::extras::segy_text_encode_ebcdic(card);
  // 0x40 is the EBCDIC blank. The extended record below is filled with ASCII blanks instead, so
  // the encoding has to be judged for each record on its own.
  std::fill_n(f.begin(), 3200, 0x40);
  std::copy(ebcdic.begin(), ebcdic.end(), f.begin());
  std::fill_n(f.begin() + 3600, 3200, ' ');
  std::memcpy(&f[3600 + 80], "C 2 extended, ascii", 19);
  zarnu_test::TempDir dir;
  const std::string path = dir.write("t.sgy", f);
  std::vector<zarnu::extras::SegyText> text;
  ASSERT_TRUE(zarnu::extras::segy_text(path, text).ok());
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].encoding, zarnu::extras::SegyTextEncoding::ebcdic);
  EXPECT_EQ(text[0].text.substr(0, text[0].text.find('\n')), card);
  // A record is 40 cards of 80 characters. Blanks at the end of a card are dropped and the cards
  // are joined by newlines, which leaves 39 of them after the only card with text.
  EXPECT_EQ(text[0].text, card + std::string(39, '\n'));
  EXPECT_EQ(text[1].encoding, zarnu::extras::SegyTextEncoding::ascii);
  // The text was put at offset 80, on the second card, so one newline stands before it and 38
  // after.
  EXPECT_EQ(text[1].text, "\nC 2 extended, ascii" + std::string(38, '\n'));

  std::vector<zarnu::extras::SegyValue> bin;
  ASSERT_TRUE(zarnu::extras::segy_binary_header(path, bin).ok());
  auto value = [&](const char* name) {
    for (const auto& v : bin) {
      if (std::strcmp(v.field->name, name) == 0) return v.integer;
    }
    ADD_FAILURE() << name;
    // Both returns must have the same type for the lambda's return type to be deduced, hence the
    // explicit std::int64_t. The failure is already recorded; -1 only lets the test go on.
    return std::int64_t{-1};
  };
  EXPECT_EQ(value("samples"), 20);
  EXPECT_EQ(value("format"), 5);
  EXPECT_EQ(value("revision_major"), 2);
  EXPECT_EQ(value("revision_minor"), 1);
  EXPECT_EQ(value("extended_headers"), 1);
  EXPECT_EQ(bin.size(), zarnu::extras::segy_binary_fields().size());
  // A file whose sample counts disagree still has its headers read.
  const std::string odd = dir.write("odd.sgy", SyntheticSegy{.trace_ns = 9}.bytes());
  EXPECT_TRUE(zarnu::extras::segy_binary_header(odd, bin).ok());
  EXPECT_TRUE(zarnu::extras::segy_text(odd, text).ok());
  // An override that cannot be right is said to be so (it was once "no binary header",
  // and the textual headers came back as the first record alone, with success).
  SegyOverrides withdrawn;
  withdrawn.format = 4;
  // Both calls are made while the list is built, and each must refuse the override on its own.
  for (const zarnu::extras::SegyResult& r :
       {zarnu::extras::segy_binary_header(path, bin, withdrawn), zarnu::extras::segy_text(path, text, withdrawn)}) {
    EXPECT_EQ(r.status, SegyStatus::bad_override);
    EXPECT_NE(r.message.find("withdrawn"), std::string::npos) << r.message;
  }
  EXPECT_EQ(zarnu::extras::segy_text(dir.file("none.sgy"), text).status, SegyStatus::cannot_open);
}

// --- Files that segyio writes -------------------------------------------------------------
#ifndef _WIN32

std::vector<std::vector<float>> read_expected(const std::string& path) {
  // One line per trace, with values parted by blanks. A file that is not there gives an empty
  // result, which the caller notices when it compares the number of lines with the layout's
  // traces.
  std::ifstream in(path);
  std::vector<std::vector<float>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::vector<float> tr;
    std::string w;
    while (s >> w) tr.push_back(std::strtof(w.c_str(), nullptr));
    out.push_back(tr);
  }
  return out;
}

TEST(SegyReader, FilesSegyioWritesReadAsSegyioReadsThem) {
  zarnu_test::TempDir dir("zarnu-segyio");
  const std::string cmd = "/usr/bin/python3 '" ZARNU_SOURCE_DIR "/tests/extras/segy_fixtures.py' '" +
                          dir.path().string() + "' > /dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  // std::system returns a wait status and not the exit code, so it is taken apart with the POSIX
  // macros. Anything but a normal exit with code 0 skips the test instead of failing it.
  if (st == -1 || !WIFEXITED(st) || WEXITSTATUS(st) != 0) {
    GTEST_SKIP() << "segyio (python3-segyio) is not available to write the files";
  }
  struct Row {
    const char* name;
    bool big;
    int format, extended;
    bool variable;
    std::int64_t traces, partial;
  };
  // In the row "cut" a trace is 240 + 50 * 4 = 440 bytes, and 340 of them follow the third whole
  // trace. They are reported as partial bytes and not as a trace.
  const Row rows[] = {
      {"be_ibm", true, 1, 0, false, 4, 0},          {"le_ibm", false, 1, 0, false, 4, 0},
      {"be_ieee_ext1", true, 5, 1, false, 4, 0},    {"le_ieee_ext2", false, 5, 2, false, 4, 0},
      {"be_ibm_var", true, 1, 2, true, 4, 0},       {"le_ieee_var", false, 5, 1, true, 4, 0},
      {"cut", true, 1, 0, false, 3, 340},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto expected = read_expected(dir.file(std::string(row.name) + ".txt"));
    const SegyReader r = SegyReader::open(dir.file(std::string(row.name) + ".sgy"));
    ASSERT_TRUE(r.ok()) << r.message();
    const auto& l = r.layout();
    EXPECT_EQ(l.big_endian, row.big);
    EXPECT_EQ(l.format, row.format);
    EXPECT_EQ(l.extended_headers, row.extended);
    EXPECT_EQ(l.extended_variable, row.variable);
    EXPECT_EQ(l.samples, 50);
    EXPECT_EQ(l.interval_us, 4000);
    EXPECT_EQ(l.traces, row.traces);
    EXPECT_EQ(l.partial_bytes, row.partial);
    // This must hold before the read: x is sized from the lines of the text file, while the number
    // of traces to read comes from the layout.
    ASSERT_EQ(static_cast<std::int64_t>(expected.size()), l.traces);
    std::vector<float> x(50 * expected.size());
    ASSERT_TRUE(r.read<float>(0, l.traces, x).ok());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(expected[k], std::vector<float>(x.begin() + std::ptrdiff_t(50 * k), x.begin() + std::ptrdiff_t(50 * k + 50)))
          << "trace " << k + 1;
    }
  }
}

#endif

}  // namespace
