// IBM words of floats for the faces; see segy_ibm.h.
#include "segy_ibm.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

// 2^64 = 16^16: a subnormal times this is a normal float, exactly, whose IBM word is the
// subnormal's with 16 more in its exponent (the fraction is the same).
constexpr float kScale = 18446744073709551616.0f;
static_assert(double(kScale) == 18446744073709551616.0);
constexpr int kScaleHex = 16;
constexpr std::size_t kMaxWords = std::numeric_limits<std::int32_t>::max();

bool subnormal(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

}  // namespace

void segy_ibm_encode(const float* x, std::size_t n, unsigned char* words) {
  for (std::size_t done = 0; done < n;) {
    const auto k = static_cast<std::int32_t>(std::min(n - done, kMaxWords));
    SINGLETOIBM(&k, x + done, words + 4 * done);
    done += static_cast<std::size_t>(k);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!subnormal(x[i])) continue;
    const float scaled = x[i] * kScale;
    const std::int32_t one = 1;
    unsigned char* w = words + 4 * i;
    SINGLETOIBM(&one, &scaled, w);
    w[0] = static_cast<unsigned char>((w[0] & 0x80) | ((w[0] & 0x7F) - kScaleHex));
  }
}

}  // namespace zarnu::extras
