// Kernels of the IBM hexadecimal floating-point conversions, shared by the exported
// converters and the trace reader.
//
// An IBM word is four bytes in memory order: sign and 7-bit excess-64 exponent in byte 0,
// a 24-bit fraction F in bytes 1..3, most significant byte first. Its value is
// (-1)^sign * F * 16^(exponent - 70).
#ifndef ZARNU_SEGY_IBM_H
#define ZARNU_SEGY_IBM_H

#include <cstdint>

namespace zarnu::segy {

// Byte order of the IBM words in an input array.
enum class WordOrder {
  kMemory,    // byte 0 (sign and exponent) at the lowest address, as in a SEG-Y file
  kReversed,  // every word reversed: fraction low byte first
};

// The IBM word as a 32-bit integer, byte 0 in the top eight bits.
inline std::uint32_t ibm_word_at(const unsigned char* p, WordOrder order) noexcept {
  const std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
  return order == WordOrder::kMemory ? (b0 << 24 | b1 << 16 | b2 << 8 | b3)
                                     : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}

// Decodes one word (byte 0 in the top bits). Exponents 0 and 127 carry a 24-bit integer
// (less 2^24 when the sign is set) that comes out as its own value; otherwise the exact
// product F * 16^(e - 70) is rounded once to the nearest single, +0 when F is 0.
float ibm_to_float(std::uint32_t word) noexcept;

// Decodes n words from in into out, in index order. in and out may be the same array;
// any other overlap is handled element by element in index order.
void ibm_to_float(const void* in, float* out, std::int64_t n, WordOrder order) noexcept;

// The bulk decoders: portable, SSE2 and AVX2, the vector ones also with streaming
// stores (past the caches, for large outputs). ibm_to_float picks the widest one that
// the processor has; each gives the same bits as the scalar decode. The choice is open
// to tests, which check every kernel available.
enum class DecodeKernel { kScalar, kSse2, kAvx2, kSse2Streaming, kAvx2Streaming };
bool decode_kernel_available(DecodeKernel k) noexcept;
// Decodes with kernel k, which must be available; in and out may not partly overlap.
void ibm_to_float_with(DecodeKernel k, const void* in, float* out, std::int64_t n, WordOrder order) noexcept;

// The IBM word (byte 0 in the top bits) of the float with the given bit pattern, by
// integer arithmetic on the pattern, and by the classic single-precision arithmetic.
// Both give the same word for every pattern; the fraction is truncated. The float is
// passed as its bits so that no NaN is ever loaded into a floating-point register.
std::uint32_t float_to_ibm(std::uint32_t bits) noexcept;
std::uint32_t float_to_ibm_classic(std::uint32_t bits) noexcept;

}  // namespace zarnu::segy

#endif
