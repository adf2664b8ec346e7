// IBMTOSINGLE, SINGLETOIBM and SINGLETOIBM_OLD: worked byte examples, the decode rules
// (integer pass-through, single rounding, overflow and underflow), in-place conversion.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "segy/ibm.h"
#include "zarnutil32.h"

namespace {

using Word = std::uint32_t;  // byte 0 of the IBM word in the top bits

// Puts the bytes together by shifts, so the result does not depend on the machine's byte order: 41
// 10 00 00 gives 0x41100000. put_word is its inverse.
Word word_of(const unsigned char* p) { return Word(p[0]) << 24 | Word(p[1]) << 16 | Word(p[2]) << 8 | p[3]; }
void put_word(Word w, unsigned char* p) {
  p[0] = static_cast<unsigned char>(w >> 24);
  p[1] = static_cast<unsigned char>(w >> 16);
  p[2] = static_cast<unsigned char>(w >> 8);
  p[3] = static_cast<unsigned char>(w);
}
float from_bits(std::uint32_t b) { return std::bit_cast<float>(b); }
// Comparing bits instead of floats tells -0.0 from +0.0, which several of the decode rows depend
// on.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

using Encoder = void(ZARNU_CALL*)(const int32_t*, const float*, void*) noexcept;

// Takes the float as bits so that a row can name an exact NaN or subnormal pattern. Sends one
// element through enc and returns the four output bytes as a word.
Word encode(Encoder enc, std::uint32_t float_bits) {
  const float x = from_bits(float_bits);
  unsigned char out[4];
  const int32_t n = 1;
  enc(&n, &x, out);
  return word_of(out);
}

float decode(Word w) {
  unsigned char in[4];
  put_word(w, in);
  float out;
  const int32_t n = 1;
  IBMTOSINGLE(&n, in, &out);
  return out;
}

// The value of a word by its definition, in double (exact) and rounded once to float.
float decode_by_definition(Word w) {
  const std::uint32_t e = (w >> 24) & 0x7F, f = w & 0xFFFFFF;
  const bool neg = (w >> 31) != 0;
  // The fraction is read as an integer, less 2^24 if the sign is set, so small two's complement
  // integers keep their value: 0xFFFFFFFE is 16777214 - 16777216 = -2.
  if (e == 0 || e == 127) return static_cast<float>(static_cast<double>(f) - (neg ? 16777216.0 : 0.0));
  // Must follow the integer case, since 0x80000000 also has a zero fraction but stands for -2^24.
  // The sign is dropped here, unlike for a value that underflows below.
  if (f == 0) return 0.0f;
  // The value is f * 16^(e - 70), or f * 2^(4e - 280). For 0x41100000, e is 65 and f is 2^20, so
  // 2^20 * 2^-20 = 1. ldexp is exact here in double, which leaves the cast as the only rounding.
  const float r = static_cast<float>(std::ldexp(static_cast<double>(f), 4 * static_cast<int>(e) - 280));
  return neg ? -r : r;
}

struct EncodeRow {
  std::uint32_t float_bits;
  Word word;
  const char* source;
};
// A word can be checked by hand: 0x42640000 has exponent 66 and fraction 0x64 / 256, so it is 100
// / 256 * 16^2 = 100. The rows for infinity, NaN and subnormals show that only zero is special;
// other patterns are scaled by their exponent field like normal numbers.
const EncodeRow kEncode[] = {
    {0x3F800000, 0x41100000, "1.0"},
    {0xBF800000, 0xC1100000, "-1.0"},
    {0x3F000000, 0x40800000, "0.5"},
    {0x42C80000, 0x42640000, "100.0"},
    {0xC2ED4000, 0xC276A000, "-118.625"},
    {0x40490FDB, 0x413243F6, "3.1415927, truncated (rounding would give F7)"},
    {0x417FFFFF, 0x41FFFFFF, "largest single below 16, full 24-bit fraction"},
    {0x80000000, 0x00000000, "-0.0"},
    {0x00000000, 0x00000000, "+0.0"},
    {0x7F800000, 0x61100000, "+infinity, encoded as 2^128"},
    {0xFF800000, 0xE1100000, "-infinity"},
    {0x7FC00000, 0x61180000, "default quiet NaN, fraction bit 22 kept"},
    {0x00000001, 0x21200000, "smallest subnormal, taken as (1 + 2^-23) * 2^-127"},
    {0x807FFFFF, 0xA13FFFFF, "largest negative subnormal, below 2^-126"},
    {0x7F7FFFFF, 0x60FFFFFF, "largest finite single"},
};

TEST(SingleToIbm, BothEncodersGiveTheWorkedExamples) {
  for (const auto& row : kEncode) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(encode(SINGLETOIBM, row.float_bits), row.word);
    EXPECT_EQ(encode(SINGLETOIBM_OLD, row.float_bits), row.word);
  }
}

// With such an exponent the 24 significant bits fill the six hexadecimal digits exactly, so none
// may be lost, and rounding up would carry out of the fraction.
TEST(SingleToIbm, AllOnesFractionWithExponentThreeModFourKeepsAFullFraction) {
  for (int e = -125; e <= 127; ++e) {
    // The second remainder is for negative e: -125 % 4 is -1 in C++, and adding 4 makes it 3, so
    // -125 is tested.
    if (((e % 4) + 4) % 4 != 3) continue;
    SCOPED_TRACE(e);
    // Sets the exponent field and all 23 fraction bits: e = 3 gives 0x417FFFFF, which encodes as
    // 0x41FFFFFF.
    const std::uint32_t b = static_cast<std::uint32_t>(e + 127) << 23 | 0x7FFFFF;
    EXPECT_EQ(encode(SINGLETOIBM, b) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(encode(SINGLETOIBM_OLD, b) & 0xFFFFFF, 0xFFFFFFu);
  }
}

TEST(IbmToSingle, EncodedExamplesDecodeBack) {
  // Only values whose bits all fit the IBM fraction can be listed here. 0x40490FDB from the table
  // above would not come back, because the encoder cuts off its two low bits.
  for (std::uint32_t b : {0x3F800000u, 0xBF800000u, 0x3F000000u, 0x42C80000u, 0xC2ED4000u, 0x417FFFFFu}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(bits(decode(encode(SINGLETOIBM, b))), b);
  }
  // 41 32 43 F6 is 3294198 / 2^20, which a single holds exactly.
  EXPECT_EQ(decode(0x413243F6), 3294198.0f / 1048576.0f);
  EXPECT_EQ(decode(0x413243F6), 3.141592f);
}

struct DecodeRow {
  Word word;
  std::uint32_t float_bits;
  const char* source;
};
// The subnormal rows count in units of 2^-149. 0x1E100400 has exponent 30 and fraction 1049600, so
// its value is 1049600 * 2^-160, or 1049600 / 2048 = 512.5 units, a tie that goes to the even 512.
const DecodeRow kDecode[] = {
    {0x00000001, 0x3F800000, "exponent 0: the integer 1"},
    {0x00FFFFFF, bits(16777215.0f), "exponent 0: 16777215"},
    {0xFFFFFFFF, bits(-1.0f), "exponent 127, sign: F - 2^24 = -1"},
    {0xFF000000, bits(-16777216.0f), "exponent 127, sign, F = 0"},
    {0x80000000, bits(-16777216.0f), "exponent 0 with sign is -2^24, not zero"},
    {0x7F000005, bits(5.0f), "exponent 127 without sign: F"},
    {0x00000000, 0x00000000, "four zero bytes: +0"},
    {0xC0000000, 0x00000000, "zero fraction with sign: +0"},
    {0x40100000, bits(0.0625f), "1/16"},
    {0x3F100000, bits(0.00390625f), "1/256"},
    {0x01100000, 0x00000000, "16^-64 is far below the single range"},
    {0x60FFFFFF, 0x7F7FFFFF, "(2^24 - 1) * 2^104 is the largest single"},
    {0x61100000, 0x7F800000, "2^128 overflows to infinity"},
    {0xE1100000, 0xFF800000, "-2^128 overflows to -infinity"},
    {0x7E100000, 0x7F800000, "exponent 126, normalised: infinity"},
    {0x41000001, bits(std::ldexp(1.0f, -20)), "unnormalised: same formula"},
    {0x1E100400, bits(std::ldexp(1.0f, -140)), "subnormal tie 512.5 ulps rounds to even 512"},
    {0x1E100C00, bits(514.0f * std::ldexp(1.0f, -149)), "subnormal tie 513.5 ulps rounds to even 514"},
    {0x1E1007FF, bits(513.0f * std::ldexp(1.0f, -149)), "512.9995 ulps rounds up"},
    {0x1B400000, 0x00000000, "exactly 2^-150, half the smallest subnormal: ties to zero"},
    {0x1B400001, 0x00000001, "just above 2^-150 rounds to the smallest subnormal"},
    {0x9B400000, 0x80000000, "negative underflow keeps its sign"},
};

TEST(IbmToSingle, DecodeTable) {
  for (const auto& row : kDecode) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(bits(decode(row.word)), row.float_bits);
    // Holds the reference function to the same worked rows, since the bulk test below has nothing
    // else to compare with.
    EXPECT_EQ(bits(decode_by_definition(row.word)), row.float_bits);
  }
}

// Words chosen at random, with every exponent, decoded in bulk by the exported routine
// and by every vector kernel this processor has (with their scalar heads and tails), in
// both word orders and into outputs on every float boundary, against the definition
// word by word. Runs of words that the vector kernels take the fast way (exponents 39 to
// 96, and zeros) alternate with runs that mix in every other exponent.
TEST(IbmToSingle, BulkDecodeMatchesTheDefinitionForRandomWords) {
  using zarnu::segy::DecodeKernel;
  using zarnu::segy::WordOrder;
  std::mt19937 rng(7);
  const std::size_t count = 100003;
  std::vector<unsigned char> in(4 * count);
  for (auto& b : in) b = static_cast<unsigned char>(rng());
  for (std::size_t i = 0; i < count; ++i) {
    if ((i / 512) % 2 == 0) in[4 * i] = static_cast<unsigned char>((in[4 * i] & 0x80) | (39 + rng() % 58));
    if (i % 1000 == 7) std::memset(&in[4 * i], 0, 4);
  }
  std::vector<unsigned char> reversed(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) reversed[i] = in[i ^ 3];
  std::vector<float> buffer(count + 8);
  const int32_t n = static_cast<int32_t>(count);
  auto check = [&](const float* out, const char* what) {
    SCOPED_TRACE(what);
    for (std::size_t i = 0; i < count; ++i) {
      const Word w = word_of(&in[4 * i]);
      ASSERT_EQ(bits(out[i]), bits(decode_by_definition(w))) << std::hex << w << " at " << std::dec << i;
    }
  };
  IBMTOSINGLE(&n, in.data(), buffer.data());
  check(buffer.data(), "IBMTOSINGLE");
  for (DecodeKernel k : {DecodeKernel::kScalar, DecodeKernel::kSse2, DecodeKernel::kAvx2, DecodeKernel::kSse2Streaming,
                         DecodeKernel::kAvx2Streaming}) {
    if (!zarnu::segy::decode_kernel_available(k)) continue;
    for (std::size_t offset = 0; offset < 8; ++offset) {
      SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(k) << " output offset " << offset);
      float* out = buffer.data() + offset;
      zarnu::segy::ibm_to_float_with(k, in.data(), out, n, WordOrder::kMemory);
      check(out, "memory order");
      zarnu::segy::ibm_to_float_with(k, reversed.data(), out, n, WordOrder::kReversed);
      check(out, "reversed words");
    }
  }
}

// An output of 32 MiB and more goes past the caches, to a separate array only; the bits
// are those of the definition either way, and in place the words are replaced by their
// values.
TEST(IbmToSingle, LargeArraysDecodeByTheDefinitionSeparateAndInPlace) {
  std::mt19937 rng(13);
  const std::size_t count = (std::size_t{32} << 20) / 4 + 13;
  std::vector<unsigned char> in(4 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const Word w = i % 4096 == 5 ? static_cast<Word>(rng()) : ((rng() & 0x80u) | (60 + rng() % 10)) << 24 | (rng() & 0xFFFFFFu);
    put_word(w, &in[4 * i]);
  }
  std::vector<float> out(count + 1);
  const int32_t n = static_cast<int32_t>(count);
  IBMTOSINGLE(&n, in.data(), out.data() + 1);
  std::vector<unsigned char> same(in);
  IBMTOSINGLE(&n, same.data(), reinterpret_cast<float*>(same.data()));
  for (std::size_t i = 0; i < count; ++i) {
    const Word w = word_of(&in[4 * i]);
    const std::uint32_t want = bits(decode_by_definition(w));
    ASSERT_EQ(bits(out[i + 1]), want) << std::hex << w << " at " << std::dec << i;
    std::uint32_t got;
    std::memcpy(&got, &same[4 * i], 4);
    ASSERT_EQ(got, want) << std::hex << w << " in place at " << std::dec << i;
  }
}

TEST(IbmFloat, ConvertsInPlaceInBothDirections) {
  std::mt19937 rng(11);
  std::vector<float> values(37);  // not a multiple of the vector width
  for (auto& v : values) v = std::ldexp(static_cast<float>(rng() % 2000000) - 1e6f, static_cast<int>(rng() % 60) - 30);
  values[0] = -0.0f;
  values[1] = std::numeric_limits<float>::infinity();
  const int32_t n = static_cast<int32_t>(values.size());
  for (Encoder enc : {Encoder(SINGLETOIBM), Encoder(SINGLETOIBM_OLD)}) {
    std::vector<unsigned char> words(4 * values.size());
    enc(&n, values.data(), words.data());
    // The in-place result is compared with this array and not with values, because a round trip
    // may clear low bits and turns -0.0 into +0.0.
    std::vector<float> decoded(values.size());
    IBMTOSINGLE(&n, words.data(), decoded.data());

    std::vector<float> buf = values;
    enc(&n, buf.data(), buf.data());
    // After encoding, buf holds IBM words in float storage, so its bytes are compared and not its
    // elements as floats.
    EXPECT_EQ(std::memcmp(buf.data(), words.data(), words.size()), 0);
    IBMTOSINGLE(&n, buf.data(), buf.data());
    EXPECT_EQ(std::memcmp(buf.data(), decoded.data(), words.size()), 0);
  }
}

// Arrays that overlap without coinciding behave as if converted one element at a time
// in index order: with the output one word behind the input, each word is read before
// the previous result lands on it.
TEST(IbmToSingle, PartlyOverlappingArraysConvertInIndexOrder) {
  std::vector<unsigned char> buf(4 * 21);
  // The words hold 1 + i / 16, from 1.0 up to 2.25 for i = 20. All differ, so a word read after
  // being overwritten would show.
  for (int i = 0; i < 21; ++i) put_word(0x41100000u + static_cast<Word>(i) * 0x10000u, &buf[4 * i]);
  std::vector<float> expected(20);
  // Has to be worked out before the conversion, which overwrites the words it reads.
  for (int i = 0; i < 20; ++i) expected[i] = decode(word_of(&buf[4 * (i + 1)]));
  const int32_t n = 20;
  IBMTOSINGLE(&n, buf.data() + 4, reinterpret_cast<float*>(buf.data()));
  std::vector<float> got(20);
  std::memcpy(got.data(), buf.data(), 4 * 20);
  EXPECT_EQ(got, expected);
}

TEST(IbmFloat, CountOfZeroOrLessConvertsNothing) {
  // The smallest int32_t is included because negating it or multiplying it by four overflows in 32
  // bits.
  for (int32_t n : {0, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(n);
    unsigned char words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float x[2] = {42.0f, 43.0f};
    IBMTOSINGLE(&n, words, x);
    EXPECT_EQ(x[0], 42.0f);
    SINGLETOIBM(&n, x, words);
    SINGLETOIBM_OLD(&n, x, words);
    // Converting even one element would show: 42.0 encodes with first byte 0x42, which would
    // replace the 1.
    EXPECT_EQ(words[0], 1);
  }
}

}  // namespace
