// ENORM against sums formed independently.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

TEST(Enorm, IsThePlainSumOfSquaresWithFloatPartialSums) {
  struct Row {
    const char* what;
    std::vector<float> x;
    int32_t n;
    float expected;
  };
  // 1 + 1e-8 is 1 in float, so a hundred such terms leave the sum at 1 (a double sum
  // would give sqrt(1 + 1e-6)).
  std::vector<float> tiny(101, 1.0e-4f);
  tiny[0] = 1.0f;
  const Row rows[] = {
      {"empty", {}, 0, 0.0f},
      {"negative count", {3.0f}, -2, 0.0f},
      {"3-4-5", {3.0f, 4.0f}, 2, 5.0f},
      {"float partial sums", tiny, 101, 1.0f},
      {"squares overflow unguarded", {2.0e19f, 1.0f}, 2, INFINITY},
      {"squares underflow unguarded", {1.0e-23f, 1.0e-23f}, 2, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ENORM(&r.n, r.x.data()), r.expected);
  }
}

}  // namespace
