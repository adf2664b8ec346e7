// REVBYT, REVBYT8, CHREVARR, CHREVARR8 and CPYBYT: raw bytes turned around or copied.
#include <bit>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// Checks the byte routines against written-out integer values, which hold whatever the host's byte
// order. The routines take addresses and the reversals work in place, so later checks in a test
// build on what earlier calls left behind.
TEST(Revbyt, ReversesOneItemAndTwiceRestoresIt) {
  uint32_t x = 0x11223344u;
  REVBYT(&x);
  EXPECT_EQ(x, 0x44332211u);
  REVBYT(&x);
  EXPECT_EQ(x, 0x11223344u);
  uint64_t y = 0x0102030405060708ull;
  REVBYT8(&y);
  EXPECT_EQ(y, 0x0807060504030201ull);
}

TEST(Chrevarr, ReversesTheFirstNelItemsOnly) {
  uint32_t a[4] = {0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u};
  const int32_t three = 3;
  CHREVARR(&three, a);
  EXPECT_EQ(a[0], 0x04030201u);
  EXPECT_EQ(a[1], 0x08070605u);
  EXPECT_EQ(a[2], 0x0C0B0A09u);
  EXPECT_EQ(a[3], 0x0D0E0F10u);
  // One more reversal would bring back 0x01020304, so an unchanged a[0] shows that nothing was
  // touched.
  for (int32_t nel : {0, -2}) {
    CHREVARR(&nel, a);
    EXPECT_EQ(a[0], 0x04030201u);
  }

  uint64_t b[3] = {1, 2, 3};
  const int32_t two = 2;
  CHREVARR8(&two, b);
  // The only nonzero byte of 1 moves from the lowest place to the highest, 56 bits up.
  EXPECT_EQ(b[0], 1ull << 56);
  EXPECT_EQ(b[1], 2ull << 56);
  EXPECT_EQ(b[2], 3u);
  const int32_t none = -1;
  CHREVARR8(&none, b);
  EXPECT_EQ(b[2], 3u);
}

TEST(Cpybyt, CopiesTheBitPatternOfAFloat) {
  const float one = 1.0f;
  int32_t bits = 0;
  CPYBYT(&one, &bits);
  EXPECT_EQ(bits, 0x3F800000);
  CPYBYT(&bits, &bits);  // the same variable twice
  EXPECT_EQ(bits, 0x3F800000);
}

}  // namespace
