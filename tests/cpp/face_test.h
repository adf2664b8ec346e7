// What the C++ face's suites share: bit-for-bit comparison of the face's results with
// those of direct calls of the routines.
#ifndef ZARNU_TESTS_CPP_FACE_TEST_H
#define ZARNU_TESTS_CPP_FACE_TEST_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include <gtest/gtest.h>

namespace zarnu_test {

template <typename T>
auto bits_of(T v) {
  if constexpr (sizeof(T) == 8) {
    return std::bit_cast<std::uint64_t>(v);
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<std::uint32_t>(v);
  } else if constexpr (sizeof(T) == 2) {
    return std::bit_cast<std::uint16_t>(v);
  } else {
    return static_cast<unsigned>(std::bit_cast<std::uint8_t>(v));
  }
}

// The same bits (so NaN equals NaN of the same pattern, and 0 differs from -0).
#define EXPECT_SAME_BITS(a, b) EXPECT_EQ(::zarnu_test::bits_of(a), ::zarnu_test::bits_of(b))

template <typename A, typename B>
void expect_same_bits(const A& a, const B& b) {
  std::span sa(a), sb(b);
  ASSERT_EQ(sa.size(), sb.size());
  for (std::size_t i = 0; i < sa.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_SAME_BITS(sa[i], sb[i]);
  }
}

}  // namespace zarnu_test

#endif
