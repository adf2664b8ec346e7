// Time series through the C++ face: two channels of 16-bit counts smoothed over one
// period, then channel 1's drift removed block by block with a spline trend.
#include <cmath>
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  constexpr std::size_t kChannels = 2, kSamples = 1000;
  std::vector<std::int16_t> counts(kChannels * kSamples);  // sample i of channel c at i * 2 + c
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i);
    counts[i * kChannels] = static_cast<std::int16_t>(200.0 * std::sin(t / 5.0) + 0.002 * t * t);
    counts[i * kChannels + 1] = static_cast<std::int16_t>(i % 7);
  }
  std::vector<float> data(counts.size()), trend(counts.size());
  for (std::size_t c = 0; c < kChannels; ++c) {
    zarnu::filter_channel({counts, kChannels, c}, data, 10.0f, 100);  // 10 samples a period
  }
  const std::vector<zarnu::Block> blocks = {{0, 250, 499}, {500, 750, 999}};
  const zarnu::Detrended d = zarnu::detrend_channel({data, kChannels, 0}, trend, blocks, 256, 8, zarnu::Trend::spline);
  std::printf("trend mean %.3f spread %.3f over %zu knots\n", d.mean, d.spread, d.knots.size());
  std::printf("sample 900: trend %.3f, detrended %.3f\n", trend[900 * kChannels], data[900 * kChannels]);
  return d.knots.size() == 5 ? 0 : 1;
}
