// SINGLETOIBM and SINGLETOIBM_OLD: IEEE single precision to IBM hexadecimal floating
// point.
//
// A float |x| = (1 + m/2^23) * 2^E (E = b - 127 from the biased exponent b) becomes the
// IBM exponent X with 1/16 <= |x| / 16^(X-64) < 1 and the fraction
// F = floor(|x| / 16^(X-64) * 2^24), truncated, never rounded. Only +0 and -0 are made
// a special case (four zero bytes): subnormals are encoded as if they had the hidden
// bit, so they land between 2^-127 and 2^-126, infinity becomes 61 10 00 00 and a NaN
// keeps its fraction bits (the default quiet NaN gives 61 18 00 00).
//
// SINGLETOIBM finds X and F by shifting the 25-bit significand; SINGLETOIBM_OLD keeps
// the classic single-precision arithmetic, in which every step is exact. They give the
// same word for every one of the 2^32 bit patterns.
#include <cstring>

#include "ibm.h"
#include "zarnutil32.h"

namespace zarnu::segy {
namespace {

// a mod 4 in 0..3.
constexpr int mod4(int a) noexcept { return ((a % 4) + 4) % 4; }

inline void store_word(std::uint32_t w, unsigned char* p) noexcept {
  p[0] = static_cast<unsigned char>(w >> 24);
  p[1] = static_cast<unsigned char>(w >> 16);
  p[2] = static_cast<unsigned char>(w >> 8);
  p[3] = static_cast<unsigned char>(w);
}

template <std::uint32_t (*Encode)(std::uint32_t)>
void encode_array(const int32_t* n, const float* x, void* ibm) noexcept {
  auto* out = static_cast<unsigned char*>(ibm);
  const auto* in = reinterpret_cast<const unsigned char*>(x);
  for (std::int32_t i = 0; i < *n; ++i) {
    // Read the whole element before its word is stored (in-place conversion).
    std::uint32_t v;
    std::memcpy(&v, in + 4 * static_cast<std::int64_t>(i), 4);
    store_word(Encode(v), out + 4 * static_cast<std::int64_t>(i));
  }
}

std::uint32_t encode_integer(std::uint32_t bits) noexcept { return float_to_ibm(bits); }
std::uint32_t encode_classic(std::uint32_t bits) noexcept { return float_to_ibm_classic(bits); }

}  // namespace

std::uint32_t float_to_ibm(std::uint32_t bits) noexcept {
  if ((bits & 0x7FFFFFFFu) == 0) return 0;  // +0 and -0
  const std::uint32_t sign = bits >> 31;
  const int e = static_cast<int>((bits >> 23) & 0xFF) - 127;
  const std::uint32_t m = bits & 0x7FFFFF;
  const int k = mod4(-e);
  int exp16 = (e + k) / 4 + 64;
  std::uint32_t g = (1u << 24) + 2 * m;
  if (k > 0) g >>= k;
  while (g > 0xFFFFFFu) {
    g >>= 4;
    ++exp16;
  }
  return (static_cast<std::uint32_t>(exp16) + 128 * sign) << 24 | g;
}

std::uint32_t float_to_ibm_classic(std::uint32_t bits) noexcept {
  if ((bits & 0x7FFFFFFFu) == 0) return 0;  // +0 and -0
  const std::uint32_t sign = bits >> 31;
  const int e = static_cast<int>((bits >> 23) & 0xFF) - 127;
  const int abs_e = e < 0 ? -e : e;
  const int k = mod4(-abs_e);
  int exp16 = 64;
  if (e > 0) exp16 = (e + k) / 4 + 64;
  if (e < 0) exp16 = (e - k) / 4 + 64;
  // 1 + m/2^23 from the three fraction bytes, low byte first.
  const float lo = static_cast<float>(bits & 0xFF);
  const float mid = static_cast<float>((bits >> 8) & 0xFF);
  const float hi = static_cast<float>((bits >> 16) & 0x7F);
  float f = ((lo / 256.0f + mid) / 256.0f + hi) / 128.0f + 1.0f;
  if (k > 0) {
    const float p = static_cast<float>(1 << k);
    if (e > 0) f = f / p;
    if (e < 0) f = f * p;
  }
  while (f >= 1.0f) {
    f = f / 16.0f;
    ++exp16;
  }
  while (f < 0.0625f) {
    f = f * 16.0f;
    --exp16;
  }
  std::uint32_t word = (static_cast<std::uint32_t>(exp16) + 128 * sign) << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const float scaled = f * 256.0f;
    const float byte = static_cast<float>(static_cast<int>(scaled));  // truncation
    f = scaled - byte;
    word |= static_cast<std::uint32_t>(byte) << shift;
  }
  return word;
}

}  // namespace zarnu::segy

extern "C" ZARNU_API void ZARNU_CALL SINGLETOIBM(const int32_t* N, const float* X, void* IBM) noexcept {
  zarnu::segy::encode_array<zarnu::segy::encode_integer>(N, X, IBM);
}

extern "C" ZARNU_API void ZARNU_CALL SINGLETOIBM_OLD(const int32_t* N, const float* X, void* IBM) noexcept {
  zarnu::segy::encode_array<zarnu::segy::encode_classic>(N, X, IBM);
}
