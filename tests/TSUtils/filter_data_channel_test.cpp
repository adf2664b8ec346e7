// FILTER_DATA_CHANNEL: copy, running-mean window against a brute-force mean, constant
// channels, the first-output formula, and the 64-bit product for long windows.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr float kSentinel = -4242.0f;

// Two channels, the second one filtered; row 1 of the output must stay untouched.
std::vector<float> filter(const std::vector<int16_t>& row, float a, int32_t b) {
  const int32_t nch = 2, ns = static_cast<int32_t>(row.size()), ch = 2, unused = 0;
  std::vector<int16_t> in(2 * row.size(), 999);
  for (size_t i = 0; i < row.size(); ++i) in[2 * i + 1] = row[i];
  std::vector<float> out(2 * row.size(), kSentinel);
  FILTER_DATA_CHANNEL(&unused, &a, &b, &nch, &ns, &ch, in.data(), out.data());
  std::vector<float> r;
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(out[2 * i], kSentinel) << "row 1 written at " << i;
    r.push_back(out[2 * i + 1]);
  }
  return r;
}

// The mean of the 2m samples j-m .. j+m-1, indices clamped to 1..ns.
float window_mean(const std::vector<int16_t>& x, int64_t j, int64_t m) {
  const int64_t ns = static_cast<int64_t>(x.size());
  double s = 0;
  for (int64_t k = j - m; k <= j + m - 1; ++k) s += x[std::clamp<int64_t>(k, 1, ns) - 1];
  return static_cast<float>(s / static_cast<double>(m) / 2.0);
}

std::vector<int16_t> noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<int16_t> v(n);
  for (auto& s : v) s = static_cast<int16_t>(d(rng));
  return v;
}

TEST(FilterDataChannel, NoSmoothingCopiesTheSamples) {
  const std::vector<int16_t> x{-32768, -1, 0, 7, 32767};
  // A <= 0 turns smoothing off; so does a half-window of 0 (B < 2A) or less.
  for (auto [a, b] : {std::pair{0.0f, 100}, {-3.0f, 100}, {1.0f, 1}, {10.0f, 19}, {2.0f, -50}}) {
    SCOPED_TRACE(testing::Message() << "A=" << a << " B=" << b);
    const std::vector<float> y = filter(x, a, b);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(y[i], static_cast<float>(x[i]));
  }
}

TEST(FilterDataChannel, RunningMeanOfTwoMSamplesWithClampedEnds) {
  const std::vector<int16_t> x = noise(200, 3);
  struct Row {
    float a;
    int32_t b;
    int64_t m;
  };
  // B = 100, A = 10 gives M = 5 (10 samples); 20.5/4 = 5.125 truncates to M = 2; a
  // window longer than the row (M = 300) reads the clamped ends only.
  for (const Row& r : {Row{10.0f, 100, 5}, Row{4.0f, 41, 5}, Row{4.0f, 20, 2}, Row{0.5f, 300, 300}}) {
    SCOPED_TRACE(r.m);
    const std::vector<float> y = filter(x, r.a, r.b);
    for (size_t j = 1; j <= x.size(); ++j) ASSERT_FLOAT_EQ(y[j - 1], window_mean(x, j, r.m)) << j;
  }
  // The first output, written out: ((M+1) x(1) + x(2) + ... + x(M)) / (2M) with M = 5.
  const std::vector<float> y = filter(x, 10.0f, 100);
  double first = 6.0 * x[0];
  for (int k = 1; k < 5; ++k) first += x[k];
  EXPECT_FLOAT_EQ(y[0], static_cast<float>(first / 10.0));
}

// Regression: M x(1) was formed in 32-bit integers and wrapped once M passed 65535.
TEST(FilterDataChannel, ConstantChannelIsUnchangedAtAnyWindowLength) {
  for (int32_t b : {10, 140000, 2000000}) {  // A = 1: M = 5, 70000, 1000000 (past the row)
    SCOPED_TRACE(b);
    const std::vector<int16_t> x(150000, 32767);
    const std::vector<float> y = filter(x, 1.0f, b);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], 32767.0f) << i;
  }
}

}  // namespace
