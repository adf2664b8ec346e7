// IBMTOSINGLE: IBM hexadecimal floating point to IEEE single precision.
//
// Method. A word with exponent e in 1..126 has the value F * 2^(4e - 280) with a 24-bit
// F. In double precision both F and the power of two are exact, and so is their product
// (its exponent stays within -276..224), so converting that product to float rounds it
// exactly once, to nearest with ties to even; overflow gives infinity and magnitudes of
// at most half the smallest subnormal give zero, signed like the word. Words with
// exponent 0 or 127 are integers: F, less 2^24 when the sign is set, which is the same as
// the word itself read as a big-endian two's-complement integer when its top byte is 00
// or FF. A zero fraction gives +0.0 whatever the sign.
//
// The bulk loop does four words at a time with SSE2: the signed integer (F, -F or the
// pass-through integer) goes to double, is multiplied by a power of two assembled in the
// exponent field (2^0 for the pass-through), and is rounded to float by the conversion
// instruction, which is the same single rounding as the scalar path.
#include <bit>
#include <cstring>

#include "ibm.h"
#include "segy_api.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarnu::segy {
namespace {

constexpr std::uint32_t kFraction = 0x00FFFFFFu;
constexpr std::int32_t kPassThroughOffset = 0x01000000;  // 2^24

// 2^(4e - 280) as a double: biased exponent 4e - 280 + 1023.
inline double scale_of(std::uint32_t e) noexcept {
  return std::bit_cast<double>(static_cast<std::uint64_t>(4 * e + 743) << 52);
}

void decode_scalar(const unsigned char* in, float* out, std::int64_t n, WordOrder order) noexcept {
  for (std::int64_t i = 0; i < n; ++i) out[i] = ibm_to_float(ibm_word_at(in + 4 * i, order));
}

#if defined(__SSE2__)
// Four words (byte 0 in the top bits of each lane) to four floats.
inline __m128 decode4(__m128i w) noexcept {
  const __m128i frac = _mm_and_si128(w, _mm_set1_epi32(static_cast<int>(kFraction)));
  const __m128i e = _mm_and_si128(_mm_srli_epi32(w, 24), _mm_set1_epi32(0x7F));
  const __m128i sign = _mm_srai_epi32(w, 31);
  const __m128i pass = _mm_or_si128(_mm_cmpeq_epi32(e, _mm_setzero_si128()),
                                    _mm_cmpeq_epi32(e, _mm_set1_epi32(0x7F)));
  // Normal words: F or -F. Pass-through words: F, or F - 2^24 when the sign is set.
  const __m128i normal = _mm_sub_epi32(_mm_xor_si128(frac, sign), sign);
  const __m128i passed = _mm_or_si128(frac, _mm_and_si128(sign, _mm_set1_epi32(-kPassThroughOffset)));
  const __m128i value = _mm_or_si128(_mm_and_si128(pass, passed), _mm_andnot_si128(pass, normal));
  // High 32 bits of the scale: the biased exponent shifted to bit 20 (bit 52 of the double).
  const __m128i biased = _mm_or_si128(_mm_and_si128(pass, _mm_set1_epi32(1023)),
                                      _mm_andnot_si128(pass, _mm_add_epi32(_mm_slli_epi32(e, 2), _mm_set1_epi32(743))));
  const __m128i hi = _mm_slli_epi32(biased, 20);
  const __m128d scale_lo = _mm_castsi128_pd(_mm_unpacklo_epi32(_mm_setzero_si128(), hi));
  const __m128d scale_hi = _mm_castsi128_pd(_mm_unpackhi_epi32(_mm_setzero_si128(), hi));
  const __m128d v_lo = _mm_cvtepi32_pd(value);
  const __m128d v_hi = _mm_cvtepi32_pd(_mm_shuffle_epi32(value, 0xEE));
  const __m128 f_lo = _mm_cvtpd_ps(_mm_mul_pd(v_lo, scale_lo));
  const __m128 f_hi = _mm_cvtpd_ps(_mm_mul_pd(v_hi, scale_hi));
  return _mm_movelh_ps(f_lo, f_hi);
}

// Reverses the bytes of each 32-bit lane.
inline __m128i bswap32(__m128i v) noexcept {
  const __m128i t = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xB1), 0xB1);
}

template <bool kSwap>
void decode_sse2(const unsigned char* in, float* out, std::int64_t n) noexcept {
  std::int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i + 16));
    if constexpr (kSwap) {
      a = bswap32(a);
      b = bswap32(b);
    }
    _mm_storeu_ps(out + i, decode4(a));
    _mm_storeu_ps(out + i + 4, decode4(b));
  }
  decode_scalar(in + 4 * i, out + i, n - i, kSwap ? WordOrder::kMemory : WordOrder::kReversed);
}
#endif

}  // namespace

float ibm_to_float(std::uint32_t word) noexcept {
  const std::uint32_t frac = word & kFraction;
  const std::uint32_t e = (word >> 24) & 0x7F;
  const bool negative = (word >> 31) != 0;
  if (e == 0 || e == 0x7F) {
    const std::int32_t v = static_cast<std::int32_t>(frac) - (negative ? kPassThroughOffset : 0);
    return static_cast<float>(v);  // exact: |v| <= 2^24
  }
  if (frac == 0) return 0.0f;
  const float r = static_cast<float>(static_cast<double>(frac) * scale_of(e));
  return negative ? -r : r;
}

void ibm_to_float(const void* in, float* out, std::int64_t n, WordOrder order) noexcept {
  if (n <= 0) return;
  const auto* src = static_cast<const unsigned char*>(in);
  // Partly overlapping arrays are converted one element after the other, so that each
  // element is read before anything at or after it is stored.
  const auto a = reinterpret_cast<std::uintptr_t>(src);
  const auto b = reinterpret_cast<std::uintptr_t>(out);
  const auto bytes = static_cast<std::uintptr_t>(n) * 4u;
  if (a != b && a < b + bytes && b < a + bytes) {
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint32_t w = ibm_word_at(src + 4 * i, order);
      out[i] = ibm_to_float(w);
    }
    return;
  }
#if defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    if (order == WordOrder::kMemory) {
      decode_sse2<true>(src, out, n);
    } else {
      decode_sse2<false>(src, out, n);
    }
    return;
  }
#endif
  decode_scalar(src, out, n, order);
}

}  // namespace zarnu::segy

extern "C" ZARNU_API void ZARNU_CALL IBMTOSINGLE(const int32_t* N, const void* IBM, float* X) noexcept {
  zarnu::segy::ibm_to_float(IBM, X, *N, zarnu::segy::WordOrder::kMemory);
}
