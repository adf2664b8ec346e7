// BUF2VAL and VAL2BUF: values taken from and appended to a byte buffer at running
// positions, in either byte order.
#include <bit>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

TEST(Buf2val, NegativeWidthReadsTheOtherByteOrder) {
  const unsigned char buf[] = {0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04};
  struct Row {
    int32_t pos, n;
    uint32_t want;  // as bytes 01 02 03 04 read big-endian (-4) or little-endian (4)
  };
  // Positions count from 0. Starting at 1 takes in one 0xFF, so the bytes FF 01 02 03 read
  // big-endian give 0xFF010203. The wanted values hold on a little-endian host, where width 4
  // copies the bytes in order.
  for (const Row& r : {Row{2, -4, 0x01020304u}, Row{2, 4, 0x04030201u}, Row{1, -4, 0xFF010203u}}) {
    SCOPED_TRACE(r.n);
    int32_t pos = r.pos;
    unsigned char val[4];
    BUF2VAL(&pos, buf, &r.n, val);
    uint32_t got;
    std::memcpy(&got, val, 4);
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(pos, r.pos + 4);
  }
}

TEST(Val2buf, RoundTripsDoublesBitForBitAndReversesOnMixedSigns) {
  const double d = -1234.5678e-300;
  unsigned char buf[20];
  std::memset(buf, 0, sizeof buf);
  int32_t pos = 3;
  const int32_t minus8 = -8, plus8 = 8;
  VAL2BUF(&pos, buf, &minus8, &d);
  // The position moves by the width without its sign: 3 + 8 = 11.
  EXPECT_EQ(pos, 11);
  int32_t rpos = 3;
  double back = 0;
  BUF2VAL(&rpos, buf, &minus8, &back);
  EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d));
  EXPECT_EQ(rpos, 11);

  // Written with 8 and read with -8, the bytes are reversed once. The patterns are compared as
  // integers because reversed bytes need not form an ordinary number.
  pos = 0;
  VAL2BUF(&pos, buf, &plus8, &d);
  rpos = 0;
  BUF2VAL(&rpos, buf, &minus8, &back);
  EXPECT_EQ(std::bit_cast<uint64_t>(back), __builtin_bswap64(std::bit_cast<uint64_t>(d)));
}

TEST(Val2buf, ValuesLieEndToEndAndWidthZeroMovesNothing) {
  unsigned char buf[11];
  std::memset(buf, 0xAA, sizeof buf);
  int32_t pos = 0;
  const char text[] = "abc";
  const int32_t w3 = 3, wm3 = -3, w0 = 0;
  VAL2BUF(&pos, buf, &w3, text);
  // The negative width stores the three characters backwards, directly after the first three. Byte
  // 6 must keep its 0xAA filler.
  VAL2BUF(&pos, buf, &wm3, text);
  VAL2BUF(&pos, buf, &w0, text);
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(std::memcmp(buf, "abccba", 6), 0);
  EXPECT_EQ(buf[6], 0xAA);

  char out[4] = "xyz";
  BUF2VAL(&pos, buf, &w0, out);
  EXPECT_EQ(pos, 6);
  EXPECT_STREQ(out, "xyz");
}

}  // namespace
