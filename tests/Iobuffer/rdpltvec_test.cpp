// RDPLTVEC: which records are appended, both byte orders at any position, long runs.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// Feeds RDPLTVEC byte buffers built from known records and compares what it appends bit for bit.
// encode lays out Rec values, Out holds the arrays and the running count, and recs() turns them
// back into Rec values for same_bits. Position and count both carry over from one call to the
// next, so a test continues a read by passing the same ones again.
struct Rec {
  float x, y;
  int32_t pen;
};

// Records laid out at offset `at` of a fresh buffer, each field in the host's order or
// byte-reversed.
std::vector<unsigned char> encode(const std::vector<Rec>& recs, std::size_t at, bool reversed) {
  // Filler surrounds the records, so decoding from a wrong offset picks up 0xCD bytes instead of
  // zeros that might pass for data.
  std::vector<unsigned char> buf(at + 12 * recs.size() + 3, 0xCD);
  unsigned char* p = buf.data() + at;
  for (const Rec& r : recs) {
    // Fields are reversed as integers: a reversed pattern held in a float could be a signalling
    // NaN and lose its bits when copied.
    uint32_t f[3] = {std::bit_cast<uint32_t>(r.x), std::bit_cast<uint32_t>(r.y), static_cast<uint32_t>(r.pen)};
    for (uint32_t v : f) {
      if (reversed) v = __builtin_bswap32(v);
      std::memcpy(p, &v, 4);
      p += 4;
    }
  }
  return buf;
}

struct Out {
  std::vector<float> x, y;
  std::vector<int32_t> pen;
  int32_t n = 0;
  // RDPLTVEC is not told the capacity, so cap must cover all the records a test could append. The
  // -99 fill shows which slots were left alone.
  explicit Out(std::size_t cap) : x(cap, -99.0f), y(cap, -99.0f), pen(cap, -99) {}
  void decode(int32_t& pos, const std::vector<unsigned char>& buf, int32_t order, int32_t nv) {
    // n goes in by address and is not reset here, so a second decode appends after the first.
    RDPLTVEC(&pos, buf.data(), &order, &nv, x.data(), y.data(), pen.data(), &n);
  }
  std::vector<Rec> recs() const {
    std::vector<Rec> v;
    for (int32_t i = 0; i < n; ++i) v.push_back({x[i], y[i], pen[i]});
    return v;
  }
};

// Comparing bits lets a NaN match itself and tells -0 from 0; == would do neither.
bool same_bits(const std::vector<Rec>& a, const std::vector<Rec>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint32_t>(a[i].x) != std::bit_cast<uint32_t>(b[i].x) ||
        std::bit_cast<uint32_t>(a[i].y) != std::bit_cast<uint32_t>(b[i].y) || a[i].pen != b[i].pen)
      return false;
  }
  return true;
}

TEST(Rdpltvec, DropsOnlyRepeatedPenThreeRecordsInTheMiddleOfARun) {
  struct Case {
    const char* what;
    std::vector<Rec> in, want;
  };
  // A record goes only if its pen is 3, its point equals the one before it, and it is neither
  // first nor last in the call. In the fourth case records 2, 4 and 5 go, so six become three.
  const Case cases[] = {
      {"repeated first move", {{0, 0, 3}, {0, 0, 3}, {5, 5, 2}}, {{0, 0, 3}, {5, 5, 2}}},
      {"the last record is always kept", {{1, 1, 3}, {1, 1, 3}}, {{1, 1, 3}, {1, 1, 3}}},
      {"only pen 3 is dropped", {{1, 1, 3}, {1, 1, 2}, {2, 2, 2}}, {{1, 1, 3}, {1, 1, 2}, {2, 2, 2}}},
      {"a move elsewhere is kept, then its repeats go",
       {{0, 0, 3}, {0, 0, 3}, {1, 0, 3}, {1, 0, 3}, {1, 0, 3}, {2, 2, 2}},
       {{0, 0, 3}, {1, 0, 3}, {2, 2, 2}}},
      {"minus zero is the same point", {{0, 0, 2}, {-0.0f, 0, 3}, {1, 1, 2}}, {{0, 0, 2}, {1, 1, 2}}},
      {"NaN never repeats a point",
       {{NAN, 0, 2}, {NAN, 0, 3}, {1, 1, 2}},
       {{NAN, 0, 2}, {NAN, 0, 3}, {1, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buf = encode(c.in, 0, false);
    Out out(c.in.size());
    int32_t pos = 0;
    out.decode(pos, buf, 1, static_cast<int32_t>(c.in.size()));
    // The position counts the bytes read, dropped records included: three records move it by 36
    // even when two are appended.
    EXPECT_EQ(pos, static_cast<int32_t>(12 * c.in.size()));
    EXPECT_TRUE(same_bits(out.recs(), c.want));
  }
}

TEST(Rdpltvec, BothByteOrdersGiveIdenticalArraysAtAnyStart) {
  std::vector<Rec> recs;
  for (int i = 0; i < 40; ++i) {
    // i % 7 changes at each step, so neighbours never share a point and no record is dropped. For
    // i below 3, y is -0, which checks that the sign bit survives.
    recs.push_back({static_cast<float>(i % 7) * 1.25f, -static_cast<float>(i / 3), i % 4 == 0 ? 3 : (i % 5 ? 2 : 3)});
  }
  recs.push_back({std::numeric_limits<float>::denorm_min(), std::bit_cast<float>(0x7FA00001u), -7});  // sNaN bits
  const int32_t nv = static_cast<int32_t>(recs.size());
  Out ref(recs.size());
  {
    int32_t pos = 0;
    ref.decode(pos, encode(recs, 0, false), 1, nv);
  }
  // Starts 0 to 12 cover each alignment of a 4-byte field and more than one whole record length.
  for (int32_t at = 0; at < 13; ++at) {
    SCOPED_TRACE(at);
    Out host(recs.size()), swapped(recs.size()), zero(recs.size());
    int32_t p1 = at, p2 = at, p3 = at;
    // Order 5 has to act like 1.
    host.decode(p1, encode(recs, static_cast<std::size_t>(at), false), 5, nv);
    swapped.decode(p2, encode(recs, static_cast<std::size_t>(at), true), -1, nv);
    zero.decode(p3, encode(recs, static_cast<std::size_t>(at), false), 0, nv);  // 0 is the host's order
    EXPECT_TRUE(same_bits(host.recs(), ref.recs()));
    EXPECT_TRUE(same_bits(swapped.recs(), ref.recs()));
    EXPECT_TRUE(same_bits(zero.recs(), ref.recs()));
    EXPECT_EQ(p1, at + 12 * nv);
    EXPECT_EQ(p2, p1);
    EXPECT_EQ(p3, p1);
  }
}

// 500 records would have overrun a 341-record work area; the buffer is exactly the
// records' size so that any read past it is caught by the address sanitizer.
TEST(Rdpltvec, ALongRunIsDecodedWhole) {
  std::vector<Rec> recs;
  for (int i = 0; i < 500; ++i) recs.push_back({static_cast<float>(i), 0.5f * static_cast<float>(i), 2});
  const auto full = encode(recs, 0, true);
  // Cuts off the three filler bytes that encode adds.
  std::vector<unsigned char> exact(full.begin(), full.begin() + 12 * 500);
  Out out(500);
  out.n = 0;
  int32_t pos = 0;
  out.decode(pos, exact, -1, 500);
  EXPECT_EQ(pos, 6000);
  EXPECT_TRUE(same_bits(out.recs(), recs));
}

TEST(Rdpltvec, SplitCallsKeepTheirFirstAndLastRecords) {
  std::vector<Rec> recs(12, Rec{4, 4, 3});
  recs[0] = {4, 4, 2};
  const auto buf = encode(recs, 0, false);
  Out one(12), split(12);
  int32_t pos = 0;
  one.decode(pos, buf, 1, 12);
  EXPECT_EQ(one.n, 2);  // the first record and the last
  pos = 0;
  // The first-and-last rule holds per call: five records keep 1 and 5, the next seven keep 6 and
  // 12, although all twelve share one point.
  split.decode(pos, buf, 1, 5);
  split.decode(pos, buf, 1, 7);
  EXPECT_EQ(pos, 144);
  EXPECT_EQ(split.n, 4);  // records 1, 5, 6 and 12
}

TEST(Rdpltvec, NoRecordsAppendNothingAndLeaveThePosition) {
  const auto buf = encode({{1, 2, 3}}, 0, false);
  // INT32_MIN would overflow if 12 * nv were formed in 32 bits before the count is checked.
  for (int32_t nv : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(nv);
    Out out(1);
    out.n = 0;
    int32_t pos = 7;
    out.decode(pos, buf, 1, nv);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(out.n, 0);
    EXPECT_EQ(out.pen[0], -99);
  }
}

}  // namespace
