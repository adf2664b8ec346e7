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
// instruction, which is the same single rounding as the scalar path. Where the processor
// has AVX2, blocks of eight words of ordinary magnitude are decoded in integer arithmetic
// on the float's exponent field (see decode_avx2); other blocks take the double path.
#include <bit>
#include <cstring>
#include <initializer_list>

#include "ibm.h"
#include "zarnutil32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ZARNU_SEGY_AVX2 1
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

#if defined(ZARNU_SEGY_AVX2)
// Eight words with AVX2. F < 2^24 converts to float exactly, and for exponents 39..96
// every non-zero F gives a normal single, so multiplying by 2^(4e - 280) is adding
// 4e - 280 to the float's exponent field: nothing is rounded. A block of eight in which
// any word has another exponent (pass-through integers, underflow into subnormals that
// must be rounded, overflow) takes the double-precision path, as in the SSE2 kernel.
template <bool kSwap>
__attribute__((target("avx2"))) void decode_avx2(const unsigned char* in, float* out, std::int64_t n) noexcept {
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                        3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  const __m256i fraction = _mm256_set1_epi32(static_cast<int>(kFraction));
  const __m256i exp_field = _mm256_set1_epi32(0x7F000000);
  const __m256i sign_bit = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  const __m256i below_fast = _mm256_set1_epi32(38 << 24);
  const __m256i above_fast = _mm256_set1_epi32(97 << 24);
  // -280 in the float exponent field, modulo 2^32 (the sum is in range for these words).
  const __m256i shift_280 = _mm256_set1_epi32(static_cast<int>(0u - (280u << 23)));
  const __m256i seven_bits = _mm256_set1_epi32(0x7F);
  const __m256i offset = _mm256_set1_epi32(-kPassThroughOffset);
  const __m256i unit = _mm256_set1_epi32(1023);
  const __m256i bias = _mm256_set1_epi32(743);
  std::int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * i));
    if constexpr (kSwap) w = _mm256_shuffle_epi8(w, swap);
    const __m256i frac = _mm256_and_si256(w, fraction);
    const __m256i efield = _mm256_and_si256(w, exp_field);
    const __m256i fast = _mm256_and_si256(_mm256_cmpgt_epi32(efield, below_fast), _mm256_cmpgt_epi32(above_fast, efield));
    if (_mm256_movemask_epi8(fast) == -1) {
      // float(F) with 4e - 280 added to its exponent (e << 25 is efield << 1); F = 0 gives +0.
      const __m256i fbits = _mm256_castps_si256(_mm256_cvtepi32_ps(frac));
      const __m256i scaled = _mm256_add_epi32(fbits, _mm256_add_epi32(_mm256_slli_epi32(efield, 1), shift_280));
      const __m256i signed_ = _mm256_or_si256(scaled, _mm256_and_si256(w, sign_bit));
      const __m256i r = _mm256_andnot_si256(_mm256_cmpeq_epi32(frac, _mm256_setzero_si256()), signed_);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
      continue;
    }
    const __m256i e = _mm256_and_si256(_mm256_srli_epi32(w, 24), seven_bits);
    const __m256i pass = _mm256_or_si256(_mm256_cmpeq_epi32(e, _mm256_setzero_si256()), _mm256_cmpeq_epi32(e, seven_bits));
    const __m256i sign = _mm256_srai_epi32(w, 31);
    const __m256i normal = _mm256_sub_epi32(_mm256_xor_si256(frac, sign), sign);
    const __m256i passed = _mm256_or_si256(frac, _mm256_and_si256(sign, offset));
    const __m256i value = _mm256_blendv_epi8(normal, passed, pass);
    const __m256i biased = _mm256_blendv_epi8(_mm256_add_epi32(_mm256_slli_epi32(e, 2), bias), unit, pass);
    const __m256d scale_lo =
        _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(biased)), 52));
    const __m256d scale_hi =
        _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(biased, 1)), 52));
    const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(value)), scale_lo));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(value, 1)), scale_hi));
    _mm_storeu_ps(out + i, lo);
    _mm_storeu_ps(out + i + 4, hi);
  }
  decode_scalar(in + 4 * i, out + i, n - i, kSwap ? WordOrder::kMemory : WordOrder::kReversed);
}
#endif

}  // namespace

bool decode_kernel_available(DecodeKernel k) noexcept {
  switch (k) {
    case DecodeKernel::kScalar: return true;
#if defined(__SSE2__)
    case DecodeKernel::kSse2: return std::endian::native == std::endian::little;
#endif
#if defined(ZARNU_SEGY_AVX2)
    case DecodeKernel::kAvx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

void ibm_to_float_with(DecodeKernel k, const void* in, float* out, std::int64_t n, WordOrder order) noexcept {
  const auto* src = static_cast<const unsigned char*>(in);
  const bool swap = order == WordOrder::kMemory;
  switch (k) {
#if defined(__SSE2__)
    case DecodeKernel::kSse2:
      swap ? decode_sse2<true>(src, out, n) : decode_sse2<false>(src, out, n);
      return;
#endif
#if defined(ZARNU_SEGY_AVX2)
    case DecodeKernel::kAvx2:
      swap ? decode_avx2<true>(src, out, n) : decode_avx2<false>(src, out, n);
      return;
#endif
    default:
      decode_scalar(src, out, n, order);
      return;
  }
}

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
  for (DecodeKernel k : {DecodeKernel::kAvx2, DecodeKernel::kSse2}) {
    if (decode_kernel_available(k)) {
      ibm_to_float_with(k, src, out, n, order);
      return;
    }
  }
  decode_scalar(src, out, n, order);
}

}  // namespace zarnu::segy

extern "C" ZARNU_API void ZARNU_CALL IBMTOSINGLE(const int32_t* N, const void* IBM, float* X) noexcept {
  zarnu::segy::ibm_to_float(IBM, X, *N, zarnu::segy::WordOrder::kMemory);
}
