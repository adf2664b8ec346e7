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
// has AVX2 (asked at run time, the build staying baseline x86), runs of 32 words of
// ordinary magnitude are decoded in single precision, where for those exponents the
// product is exact (see decode_avx2), and other words take the double path. The input is
// fetched ahead, and an output of 32 MiB or more in a separate array is stored past the
// caches: at memory speed the decode is a stream, and a cached store would first read
// every line it fills.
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
// Outputs of this many bytes and more are stored past the caches (to a separate array):
// beyond the size of a last-level cache, stored lines would be evicted before a caller
// read them back, and cached stores first read every line they fill.
constexpr std::uintptr_t kStreamingBytes = std::uintptr_t{32} << 20;

// 2^(4e - 280) as a double: biased exponent 4e - 280 + 1023.
inline double scale_of(std::uint32_t e) noexcept {
  return std::bit_cast<double>(static_cast<std::uint64_t>(4 * e + 743) << 52);
}

void decode_scalar(const unsigned char* in, float* out, std::int64_t n, WordOrder order) noexcept {
  for (std::int64_t i = 0; i < n; ++i) out[i] = ibm_to_float(ibm_word_at(in + 4 * i, order));
}

// Streaming kernels store whole vectors on their natural boundary, past the caches: the
// words before the first output element on an `align`-byte boundary are decoded one by
// one, and this is their count. An output off a float boundary never reaches one; the
// streaming kernels leave such an output to their cached twins.
bool float_aligned(const float* out) noexcept {
  return reinterpret_cast<std::uintptr_t>(out) % alignof(float) == 0;
}

std::int64_t head_to_alignment(const float* out, std::int64_t n, std::uintptr_t align) noexcept {
  const auto a = reinterpret_cast<std::uintptr_t>(out);
  const auto head = static_cast<std::int64_t>(((align - a % align) % align) / sizeof(float));
  return head < n ? head : n;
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

template <bool kSwap, bool kStream>
void decode_sse2(const unsigned char* in, float* out, std::int64_t n) noexcept {
  const WordOrder order = kSwap ? WordOrder::kMemory : WordOrder::kReversed;
  std::int64_t i = 0;
  if constexpr (kStream) {
    if (!float_aligned(out)) return decode_sse2<kSwap, false>(in, out, n);
    i = head_to_alignment(out, n, 16);
    decode_scalar(in, out, i, order);
  }
  for (; i + 8 <= n; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i + 16));
    if constexpr (kSwap) {
      a = bswap32(a);
      b = bswap32(b);
    }
    if constexpr (kStream) {
      _mm_stream_ps(out + i, decode4(a));
      _mm_stream_ps(out + i + 4, decode4(b));
    } else {
      _mm_storeu_ps(out + i, decode4(a));
      _mm_storeu_ps(out + i + 4, decode4(b));
    }
  }
  if constexpr (kStream) _mm_sfence();
  decode_scalar(in + 4 * i, out + i, n - i, order);
}
#endif

#if defined(ZARNU_SEGY_AVX2)
// Eight words at a time with AVX2. F < 2^24 converts to float exactly, signed, and for
// exponents 39..96 the scale 2^(4e - 280) is a normal single and so is every product
// with a non-zero F: the single-precision product is exact, nothing is rounded, and
// F = 0 gives +0 whatever the sign (the integer 0 has none). Eight words of which any has
// another exponent (pass-through integers, underflow into subnormals that must be
// rounded, overflow) take the double-precision path, as in the SSE2 kernel.
#define ZARNU_AVX2 __attribute__((target("avx2")))

// Eight words, byte 0 in the top bits of each lane.
template <bool kSwap>
ZARNU_AVX2 inline __m256i words8(const unsigned char* in) noexcept {
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  if constexpr (!kSwap) return w;
  const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                        3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  return _mm256_shuffle_epi8(w, swap);
}

// The exponent field of each word, in place.
ZARNU_AVX2 inline __m256i exponent_field(__m256i w) noexcept {
  return _mm256_and_si256(w, _mm256_set1_epi32(0x7F000000));
}

// Lanes (their sign bit) whose exponent lies outside 39..96, for the lowest and highest
// exponent fields of the words at hand: with x = e - 39, those with x < 0 or 57 - x < 0,
// in the units of the field.
ZARNU_AVX2 inline __m256i slow_lanes(__m256i lowest, __m256i highest) noexcept {
  const __m256i base = _mm256_set1_epi32(39 << 24);
  return _mm256_or_si256(_mm256_sub_epi32(lowest, base),
                         _mm256_sub_epi32(_mm256_set1_epi32(57 << 24), _mm256_sub_epi32(highest, base)));
}

ZARNU_AVX2 inline bool any_slow(__m256i slow) noexcept {
  return _mm256_movemask_ps(_mm256_castsi256_ps(slow)) != 0;
}

// The words of exponent 39..96: float(+-F) times 2^(4e - 280), a single whose exponent
// field is 4e - 280 + 127 = (e << 25 in the field) - (153 << 23).
ZARNU_AVX2 inline __m256 fast8(__m256i w, __m256i efield) noexcept {
  const __m256i sign = _mm256_srai_epi32(w, 31);
  const __m256i frac = _mm256_and_si256(w, _mm256_set1_epi32(static_cast<int>(kFraction)));
  const __m256 value = _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_xor_si256(frac, sign), sign));
  const __m256i scale = _mm256_sub_epi32(_mm256_slli_epi32(efield, 1), _mm256_set1_epi32(153 << 23));
  return _mm256_mul_ps(value, _mm256_castsi256_ps(scale));
}

// Any words, through double precision.
ZARNU_AVX2 inline __m256 exact8(__m256i w) noexcept {
  const __m256i seven_bits = _mm256_set1_epi32(0x7F);
  const __m256i frac = _mm256_and_si256(w, _mm256_set1_epi32(static_cast<int>(kFraction)));
  const __m256i e = _mm256_and_si256(_mm256_srli_epi32(w, 24), seven_bits);
  const __m256i pass = _mm256_or_si256(_mm256_cmpeq_epi32(e, _mm256_setzero_si256()), _mm256_cmpeq_epi32(e, seven_bits));
  const __m256i sign = _mm256_srai_epi32(w, 31);
  const __m256i normal = _mm256_sub_epi32(_mm256_xor_si256(frac, sign), sign);
  const __m256i passed = _mm256_or_si256(frac, _mm256_and_si256(sign, _mm256_set1_epi32(-kPassThroughOffset)));
  const __m256i value = _mm256_blendv_epi8(normal, passed, pass);
  const __m256i biased = _mm256_blendv_epi8(_mm256_add_epi32(_mm256_slli_epi32(e, 2), _mm256_set1_epi32(743)),
                                            _mm256_set1_epi32(1023), pass);
  const __m256d scale_lo =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(biased)), 52));
  const __m256d scale_hi =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(biased, 1)), 52));
  const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(value)), scale_lo));
  const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(value, 1)), scale_hi));
  return _mm256_set_m128(hi, lo);
}

// Eight words either way. The all-zero word, +0 by either reading, counts as one of
// exponent 64 here, so that runs of zeros (muted samples) in a run of 32 that needs the
// exact path still go the fast way.
ZARNU_AVX2 inline __m256 decode8(__m256i w) noexcept {
  const __m256i zero = _mm256_cmpeq_epi32(w, _mm256_setzero_si256());
  const __m256i efield = _mm256_or_si256(exponent_field(w), _mm256_and_si256(zero, _mm256_set1_epi32(64 << 24)));
  return any_slow(slow_lanes(efield, efield)) ? exact8(w) : fast8(w, efield);
}

// Eight results to out, through the caches or (aligned on 32 bytes) past them.
template <bool kStream>
ZARNU_AVX2 inline void store8(float* out, __m256 r) noexcept {
  if constexpr (kStream) {
    _mm256_stream_ps(out, r);
  } else {
    _mm256_storeu_ps(out, r);
  }
}

// Thirty-two words of which some need the exact path, out of the fast loop's line, so
// that the loop keeps its constants in registers.
template <bool kSwap, bool kStream>
[[gnu::noinline]] ZARNU_AVX2 void decode32_mixed(const unsigned char* in, float* out) noexcept {
  for (int k = 0; k < 32; k += 8) store8<kStream>(out + k, decode8(words8<kSwap>(in + 4 * k)));
}

template <bool kSwap, bool kStream>
ZARNU_AVX2 void decode_avx2(const unsigned char* in, float* out, std::int64_t n) noexcept {
  const WordOrder order = kSwap ? WordOrder::kMemory : WordOrder::kReversed;
  std::int64_t i = 0;
  if constexpr (kStream) {
    if (!float_aligned(out)) return decode_avx2<kSwap, false>(in, out, n);
    i = head_to_alignment(out, n, 32);
    decode_scalar(in, out, i, order);
  }
  // Thirty-two words a turn, tested together (their lowest and highest exponents), the
  // input fetched 3 KiB ahead while that much of it remains (2 to 3 KiB measured best; a
  // whole 4 KiB page ahead, slower); eight at a time when any of them needs the exact
  // path, and for the last words.
  constexpr std::int64_t kAhead = 768;  // words: 3 KiB
  for (; i + 32 <= n; i += 32) {
    const unsigned char* p = in + 4 * i;
    if (i + 32 + kAhead <= n) {
      _mm_prefetch(reinterpret_cast<const char*>(p + 4 * kAhead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(p + 4 * kAhead + 64), _MM_HINT_T0);
    }
    const __m256i w0 = words8<kSwap>(p), w1 = words8<kSwap>(p + 32), w2 = words8<kSwap>(p + 64),
                  w3 = words8<kSwap>(p + 96);
    const __m256i e0 = exponent_field(w0), e1 = exponent_field(w1), e2 = exponent_field(w2),
                  e3 = exponent_field(w3);
    const __m256i lowest = _mm256_min_epi32(_mm256_min_epi32(e0, e1), _mm256_min_epi32(e2, e3));
    const __m256i highest = _mm256_max_epi32(_mm256_max_epi32(e0, e1), _mm256_max_epi32(e2, e3));
    if (any_slow(slow_lanes(lowest, highest))) [[unlikely]] {
      decode32_mixed<kSwap, kStream>(p, out + i);
      continue;
    }
    store8<kStream>(out + i, fast8(w0, e0));
    store8<kStream>(out + i + 8, fast8(w1, e1));
    store8<kStream>(out + i + 16, fast8(w2, e2));
    store8<kStream>(out + i + 24, fast8(w3, e3));
  }
  for (; i + 8 <= n; i += 8) store8<kStream>(out + i, decode8(words8<kSwap>(in + 4 * i)));
  if constexpr (kStream) _mm_sfence();
  decode_scalar(in + 4 * i, out + i, n - i, order);
}
#undef ZARNU_AVX2
#endif

}  // namespace

bool decode_kernel_available(DecodeKernel k) noexcept {
  switch (k) {
    case DecodeKernel::kScalar: return true;
#if defined(__SSE2__)
    case DecodeKernel::kSse2:
    case DecodeKernel::kSse2Streaming: return std::endian::native == std::endian::little;
#endif
#if defined(ZARNU_SEGY_AVX2)
    case DecodeKernel::kAvx2:
    case DecodeKernel::kAvx2Streaming: return __builtin_cpu_supports("avx2");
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
      swap ? decode_sse2<true, false>(src, out, n) : decode_sse2<false, false>(src, out, n);
      return;
    case DecodeKernel::kSse2Streaming:
      swap ? decode_sse2<true, true>(src, out, n) : decode_sse2<false, true>(src, out, n);
      return;
#endif
#if defined(ZARNU_SEGY_AVX2)
    case DecodeKernel::kAvx2:
      swap ? decode_avx2<true, false>(src, out, n) : decode_avx2<false, false>(src, out, n);
      return;
    case DecodeKernel::kAvx2Streaming:
      swap ? decode_avx2<true, true>(src, out, n) : decode_avx2<false, true>(src, out, n);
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
  // A large output goes past the caches, to a separate array only: the stores then need
  // not read the lines they fill, which a cached store does first.
  const bool stream = a != b && bytes >= kStreamingBytes;
  for (DecodeKernel k : {stream ? DecodeKernel::kAvx2Streaming : DecodeKernel::kAvx2,
                         stream ? DecodeKernel::kSse2Streaming : DecodeKernel::kSse2}) {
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
