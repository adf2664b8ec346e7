// What the C++ face's suites share: bit-for-bit comparison of the face's results with
// those of direct calls of the routines.
#ifndef ZARNU_TESTS_CPP_FACE_TEST_H
#define ZARNU_TESTS_CPP_FACE_TEST_H

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.hpp"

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
  const std::span sa(a);
  const std::span sb(b);
  ASSERT_EQ(sa.size(), sb.size());
  for (std::size_t i = 0; i < sa.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_SAME_BITS(sa[i], sb[i]);
  }
}

// `call` throws zarnu::Error naming `routine` with `code`, in the words the status table
// gives (`words_of`, when another routine's table words it).
template <typename Call>
void expect_error(Call&& call, const char* routine, std::int32_t code, const char* words_of = nullptr) {
  try {
    call();
    ADD_FAILURE() << "no zarnu::Error from " << routine;
  } catch (const zarnu::Error& e) {
    EXPECT_STREQ(e.routine(), routine);
    EXPECT_EQ(e.code(), code);
    EXPECT_STREQ(e.words(), zarnu::extras::status_text(words_of != nullptr ? words_of : routine, code));
    const std::string what = e.what();
    EXPECT_NE(what.find(routine), std::string::npos) << what;
    EXPECT_NE(what.find(e.words()), std::string::npos) << what;
  }
}

// y = a exp(-x / b) + c at 20 points, a = 5, b = 2.5, c = 1, with a small wobble: the
// residuals of a fit, for a plain callback and for a callable.
struct Decay {
  std::vector<float> x, y;
  Decay() {
    for (int i = 0; i < 20; ++i) {
      x.push_back(0.5f * static_cast<float>(i));
      y.push_back(5.0f * std::exp(-x.back() / 2.5f) + 1.0f + 0.01f * static_cast<float>(i % 3 - 1));
    }
  }
  void residuals(const float* p, float* f) const {
    for (std::size_t i = 0; i < x.size(); ++i) f[i] = p[0] * std::exp(-x[i] / p[1]) + p[2] - y[i];
  }
  void operator()(std::span<const float> p, std::span<float> f) const { residuals(p.data(), f.data()); }
};

}  // namespace zarnu_test

#endif
