// The face's channel routines against direct calls of FILTER_DATA_CHANNEL,
// DETREND_DATA_CHANNEL, EVALUATE_TELLURIC_QUADRATIC and EVALUATE_TELLURIC, on a
// three-channel array, with the checks that keep the routines inside the samples.
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::Block;
using zarnu::Channel;

constexpr std::size_t kChannels = 3, kSamples = 600;
constexpr std::size_t kChannel = 1;  // the middle row, so that the others show stray writes
// The same sizes as the routines take them, 32-bit and passed by address; channel 1 counted from 0
// is channel 2 counted from 1.
const std::int32_t kNch = 3, kNs = 600, kCh = 2;

std::vector<float> drifting() {
  std::vector<float> d(kChannels * kSamples);
  for (std::size_t i = 0; i < kSamples; ++i) {
    for (std::size_t c = 0; c < kChannels; ++c) {
      // Samples are interleaved: channel c of sample i is at i * 3 + c. The wave of 100 rides on a
      // drift that reaches about 120 at the last sample, and the channels lie 7 apart, so a read
      // of the wrong row shows.
      d[i * kChannels + c] = static_cast<float>(100.0 * std::sin(0.05 * double(i)) + 0.02 * double(i * i) / 60.0 +
                                                double(c) * 7.0);
    }
  }
  return d;
}

// Block tables for DETREND_DATA_CHANNEL and EVALUATE_TELLURIC with LDB = NCH, from 1
struct Tables {
  std::vector<std::int32_t> start, split, end, flag;
  explicit Tables(const std::vector<Block>& blocks)
      : start(kChannels * 256), split(kChannels * 256), end(kChannels * 256), flag(kChannels * 256) {
    for (std::size_t j = 0; j < blocks.size(); ++j) {
      // Only the tested channel's row is filled; the rest stays 0. Block 1 of kBlocks, {200, 300,
      // 399}, goes to element 1 * 3 + 1 = 4 as 201, 301 and 400.
      start[j * kChannels + kChannel] = static_cast<std::int32_t>(blocks[j].first + 1);
      split[j * kChannels + kChannel] = static_cast<std::int32_t>(blocks[j].split + 1);
      end[j * kChannels + kChannel] = static_cast<std::int32_t>(blocks[j].last + 1);
      flag[j * kChannels + kChannel] = blocks[j].flagged ? 1 : 0;
    }
  }
};

// The blocks cover the 600 samples without gap or overlap, and the middle one is not flagged,
// which the knot count of the spline depends on.
const std::vector<Block> kBlocks = {{0, 100, 199, true}, {200, 300, 399, false}, {400, 500, 599, true}};

TEST(CppChannels, FilterIsFilterDataChannel) {
  std::vector<std::int16_t> in(kChannels * kSamples);
  // Repeatable scattered counts from -1000 to 1000; element 1 is 7919 % 2001 - 1000 = 916.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::int16_t>((i * 7919) % 2001 - 1000);
  for (const float freq : {0.0f, 10.0f}) {
    SCOPED_TRACE(freq);
    // Both outputs start at -1 and are compared whole, so a write outside the middle channel on
    // one side only is caught.
    std::vector<float> face(in.size(), -1.0f), direct(in.size(), -1.0f);
    zarnu::filter_channel(Channel<const std::int16_t>{in, kChannels, kChannel}, face, freq, 100);
    const std::int32_t unused = 0, rate = 100;
    FILTER_DATA_CHANNEL(&unused, &freq, &rate, &kNch, &kNs, &kCh, in.data(), direct.data());
    zarnu_test::expect_same_bits(face, direct);
  }
  std::vector<float> out(in.size());
  // Channels 0 to 2 exist; 3 is the first one outside.
  EXPECT_THROW(zarnu::filter_channel(Channel<const std::int16_t>{in, kChannels, 3}, out, 1.0f, 100), std::out_of_range);
}

TEST(CppChannels, DetrendIsDetrendDataChannelForEveryTrend) {
  struct Row {
    zarnu::Trend trend;
    std::int32_t mode, type;
  };
  for (const Row& r : {Row{zarnu::Trend::spline, 0, 0}, Row{zarnu::Trend::constant, 0, 3},
                       Row{zarnu::Trend::block_constant, 1, 0}}) {
    SCOPED_TRACE(r.mode * 10 + r.type);
    // Detrending changes the data in place, so the direct call needs its own copies, taken before
    // the face runs.
    std::vector<float> data = drifting(), trend(data.size(), -1.0f);
    std::vector<float> ddata = data, dtrend = trend;
    const zarnu::Detrended got =
        zarnu::detrend_channel(Channel<float>{data, kChannels, kChannel}, trend, kBlocks, 128, 4, r.trend);
    Tables t(kBlocks);
    // nc = 7 leaves room for two knots a block and one more if all three blocks were flagged; the
    // spline here uses 5.
    const std::int32_t p = 128, ldb = kNch, nb = 3, q = 4, nc = 7;
    std::vector<double> tau(nc, -1.0), c(4 * nc, 0.0), mean(kChannels), spread(kChannels);
    DETREND_DATA_CHANNEL(&r.mode, &r.type, &p, &ldb, &kCh, &nb, &q, &kNch, &kNs, t.start.data(), t.split.data(),
                         t.end.data(), t.flag.data(), &nc, tau.data(), c.data(), mean.data(), spread.data(), nullptr,
                         dtrend.data(), ddata.data());
    zarnu_test::expect_same_bits(data, ddata);
    zarnu_test::expect_same_bits(trend, dtrend);
    EXPECT_SAME_BITS(got.mean, mean[kChannel]);
    EXPECT_SAME_BITS(got.spread, spread[kChannel]);
    // Knots in 0-based sample numbers: 5 for the spline (1 + 2 flagged blocks x 2), 6 for
    // the block constants, none for the constant trend
    const std::size_t knots = r.trend == zarnu::Trend::spline ? 5 : r.trend == zarnu::Trend::constant ? 0 : 6;
    ASSERT_EQ(got.knots.size(), knots);
    // The routine's knots count samples from 1, the face's from 0.
    for (std::size_t k = 0; k < knots; ++k) EXPECT_EQ(got.knots[k], tau[k] - 1.0);
    // For the constant trend the whole table of 4 x 7 = 28 numbers is expected although there are
    // no knots; otherwise it is four a knot, 20 or 24.
    const std::size_t coefficients = r.trend == zarnu::Trend::constant ? 4 * 7 : 4 * knots;
    zarnu_test::expect_same_bits(got.coefficients, std::span<const double>(c).first(coefficients));
  }
}

// One data array serves all the refused calls, and the last line compares it with a fresh one: a
// refusal has to come before the first sample is changed, or a caller catching the error would be
// left with half-treated data.
TEST(CppChannels, DetrendRefusesWindowsOutsideTheSamples) {
  std::vector<float> data = drifting(), trend(data.size());
  const Channel<float> ch{data, kChannels, kChannel};
  const std::vector<std::vector<Block>> bad = {
      {{0, 100, 600, true}},    // past the last sample
      {{0, 100, 40, true}},     // last before first
      {{0, 198, 199, true}},    // no straight part after the split
      {{0, 590, 599, true}},    // drift window past the end
  };
  for (const auto& b : bad)
    EXPECT_THROW(zarnu::detrend_channel(ch, trend, b, 128, 4, zarnu::Trend::spline), std::out_of_range);
  // An end window reaching before the first sample
  const std::vector<Block> early = {{0, 5, 10, true}};
  EXPECT_THROW(zarnu::detrend_channel(ch, trend, early, 128, 4, zarnu::Trend::block_constant), std::out_of_range);
  EXPECT_THROW(zarnu::detrend_channel(ch, trend, kBlocks, 128, 0, zarnu::Trend::spline), std::out_of_range);
  EXPECT_EQ(data, drifting());  // nothing was touched
}

TEST(CppChannels, TelluricIsEvaluateTelluric) {
  const std::vector<zarnu::ControlPoints> ctrl = {
      {{10, 100, 190}, {1, 2, 1.5f}}, {{210, 300, 390}, {0.5f, -1, 0}}, {{410, 500, 590}, {2, 2.5f, 3}}};
  for (const bool spline : {true, false}) {
    SCOPED_TRACE(spline);
    std::vector<float> face(kChannels * kSamples, -1.0f), direct = face;
    const std::vector<double> c =
        zarnu::evaluate_telluric(Channel<float>{face, kChannels, kChannel}, kBlocks, ctrl, spline);
    Tables t(kBlocks);
    std::vector<float> rec(6 * kChannels * 3);
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        // rec holds six floats for a block and channel, x and y in turn, with x counted from 1.
        // For block 1 they start at 6 * (3 + 1) = 24: 211, 0.5, 301, -1, 391, 0.
        rec[6 * (j * kChannels + kChannel) + 2 * k] = ctrl[j].x[k] + 1.0f;
        rec[6 * (j * kChannels + kChannel) + 2 * k + 1] = ctrl[j].y[k];
      }
    }
    // Mode 0 asks for the spline and 1 for the other curve; nc = 9 is three control points for
    // each of three blocks.
    const std::int32_t mode = spline ? 0 : 1, ldb = kNch, nb = 3, nc = 9;
    std::vector<double> tau(nc), dc(4 * nc), store(4 * kChannels * 9);
    EVALUATE_TELLURIC(&mode, nullptr, &ldb, &kCh, &nb, &kNch, &kNs, t.start.data(), t.split.data(), t.end.data(), &nc,
                      tau.data(), dc.data(), rec.data(), store.data(), direct.data());
    zarnu_test::expect_same_bits(face, direct);
    zarnu_test::expect_same_bits(c, dc);
  }
  std::vector<float> out(kChannels * kSamples);
  // A split at 197 leaves only samples 198 and 199 after it, which must be refused.
  const std::vector<Block> short_segment = {{0, 197, 199, true}};
  EXPECT_THROW(zarnu::evaluate_telluric(Channel<float>{out, kChannels, kChannel}, short_segment,
                                        std::span(ctrl).first(1), true),
               std::out_of_range);
}

TEST(CppChannels, QuadraticIsEvaluateTelluricQuadratic) {
  std::vector<float> face(kChannels * kSamples, -1.0f), direct = face;
  zarnu::telluric_quadratic(Channel<float>{face, kChannels, kChannel}, {10, 50, 599}, {1.0, -2.0, 0.5});
  // The face's samples 10, 50 and 599, counted from 1.
  const std::int32_t i1 = 11, i2 = 51, i3 = 600;
  const double v1 = 1.0, v2 = -2.0, v3 = 0.5;
  EVALUATE_TELLURIC_QUADRATIC(&kCh, &i1, &i2, &i3, &v1, &v2, &v3, &kNch, &kNs, direct.data());
  zarnu_test::expect_same_bits(face, direct);
  EXPECT_THROW(zarnu::telluric_quadratic(Channel<float>{face, kChannels, kChannel}, {10, 50, 600}, {1, 2, 3}),
               std::out_of_range);
  // Three points fix a quadratic only if their samples differ, so 10 given twice is refused.
  EXPECT_THROW(zarnu::telluric_quadratic(Channel<float>{face, kChannels, kChannel}, {10, 10, 20}, {1, 2, 3}),
               std::out_of_range);
}

}  // namespace
