// FILTER_DATA_CHANNEL: 16-bit samples to float, with an optional running mean.
//
// The window holds 2M samples, j-M .. j+M-1 for output j, with indices clamped to the
// row. The sum is kept in double precision; every term is an integer, so it is exact
// and sliding it adds no drift.
//
// Departures: M = 0 or less returns the samples unsmoothed (the classic routine divided
// by zero); M x(1) is formed in 64 bits (it wrapped past M = 65535); a window longer
// than the row reads its clamped indices instead of past the row's end.
#include <cmath>
#include <cstdint>

#include "../boundary/args.h"
#include "zarnutil32.h"

namespace zarnu::tsutils {
namespace {

// Row ch of in (ns samples) as floats into row ch of out, smoothed by the running mean
// of 2M samples, M = trunc(b / a / 2) in single precision, when that is at least 1.
void filter_channel(float a, std::int32_t b, std::int64_t ns, std::int64_t ch, Mat1<const std::int16_t> in,
                    Mat1<float> out) noexcept {
  auto x = [&](std::int64_t k) -> std::int64_t { return in(ch, k); };

  float mf = 0.0f;
  if (a > 0.0f) mf = std::trunc(static_cast<float>(b) / a / 2.0f);
  if (!(mf >= 1.0f)) {  // no smoothing: A <= 0, NaN, or a window of no samples
    for (std::int64_t j = 1; j <= ns; ++j) out(ch, j) = static_cast<float>(in(ch, j));
    return;
  }
  // Beyond 2^37 the window is all clamped ends for any row a 32-bit host holds; the cap
  // keeps m x(1) exact in the double sum.
  constexpr float kMaxM = 137438953472.0f;  // 2^37
  const std::int64_t m = mf >= kMaxM ? static_cast<std::int64_t>(kMaxM) : static_cast<std::int64_t>(mf);
  const double dm = static_cast<double>(m);

  double s = static_cast<double>(m * x(1));
  const std::int64_t inside = m < ns ? m : ns;
  for (std::int64_t k = 1; k <= inside; ++k) s += static_cast<double>(x(k));
  if (m > ns) s += static_cast<double>((m - ns) * x(ns));

  for (std::int64_t j = 1; j <= ns; ++j) {
    out(ch, j) = static_cast<float>(s / dm / 2.0);
    s -= static_cast<double>(j <= m ? x(1) : x(j - m));
    s += static_cast<double>(j + m > ns ? x(ns) : x(j + m));
  }
}

}  // namespace
}  // namespace zarnu::tsutils

extern "C" ZARNU_API void ZARNU_CALL FILTER_DATA_CHANNEL(const int32_t* /*UNUSED*/, const float* A, const int32_t* B,
                                                         const int32_t* NCH, const int32_t* NS, const int32_t* CH,
                                                         const int16_t* IN, float* OUT) noexcept {
  zarnu::tsutils::filter_channel(*A, *B, *NS, *CH, zarnu::Mat1<const int16_t>(IN, *NCH), zarnu::Mat1<float>(OUT, *NCH));
}
