// Every one of the 2^32 bit patterns through the IBM float converters, spread over all
// hardware threads:
//  - SINGLETOIBM and SINGLETOIBM_OLD give the same word for every float;
//  - every decode kernel decodes every word as its definition says (exact product,
//    rounded once);
//  - a finite normal float comes back from encode and decode with exactly its low-order
//    bits cleared (none to three, by the hexadecimal normalisation), nothing else changed.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "segy/ibm.h"
#include "zarnutil32.h"

namespace {

constexpr std::uint64_t kAll = 1ull << 32;
constexpr std::uint32_t kBlock = 1 << 14;

struct Failure {
  std::atomic<std::uint64_t> count{0};
  std::atomic<std::uint32_t> first{0};
  void record(std::uint32_t v) {
    if (count++ == 0) first = v;
  }
};

// Runs body(first, n) over [0, 2^32) in blocks on every hardware thread.
template <class Body>
void for_all_blocks(Body body) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::uint64_t b; (b = next.fetch_add(kBlock)) < kAll;) body(static_cast<std::uint32_t>(b));
    });
  }
  for (auto& th : pool) th.join();
}

std::uint32_t word_at(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

TEST(IbmExhaustive, BothEncodersAgreeAndRoundTripsTruncate) {
  Failure disagree, roundtrip;
  for_all_blocks([&](std::uint32_t first) {
    thread_local std::vector<std::uint32_t> in(kBlock);
    thread_local std::vector<unsigned char> a(4 * kBlock), b(4 * kBlock);
    thread_local std::vector<float> back(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) in[i] = first + i;
    const int32_t n = kBlock;
    const auto* x = reinterpret_cast<const float*>(in.data());
    SINGLETOIBM(&n, x, a.data());
    SINGLETOIBM_OLD(&n, x, b.data());
    IBMTOSINGLE(&n, a.data(), back.data());
    for (std::uint32_t i = 0; i < kBlock; ++i) {
      const std::uint32_t bits = in[i];
      if (word_at(&a[4 * i]) != word_at(&b[4 * i])) disagree.record(bits);
      const std::uint32_t biased = (bits >> 23) & 0xFF;
      if (biased == 0 || biased == 255) continue;
      // Bits of the fraction lost: k - 1 for a shift by k = (-E) mod 4 > 0, else 3.
      const int k = ((127 - static_cast<int>(biased)) % 4 + 4) % 4;
      const int lost = k == 0 ? 3 : k - 1;
      const std::uint32_t want = bits & ~((1u << lost) - 1);
      if (std::bit_cast<std::uint32_t>(back[i]) != want) roundtrip.record(bits);
    }
  });
  EXPECT_EQ(disagree.count, 0u) << "first float bits 0x" << std::hex << disagree.first;
  EXPECT_EQ(roundtrip.count, 0u) << "first float bits 0x" << std::hex << roundtrip.first;
}

class IbmExhaustiveDecode : public testing::TestWithParam<zarnu::segy::DecodeKernel> {};

TEST_P(IbmExhaustiveDecode, EveryWordDecodesByItsDefinition) {
  const zarnu::segy::DecodeKernel kernel = GetParam();
  if (!zarnu::segy::decode_kernel_available(kernel)) GTEST_SKIP() << "kernel not available here";
  // 16^(e - 70) for every exponent, exact in double.
  double scale[128];
  for (int e = 0; e < 128; ++e) scale[e] = std::ldexp(1.0, 4 * e - 280);
  Failure wrong;
  for_all_blocks([&](std::uint32_t first) {
    thread_local std::vector<unsigned char> words(4 * kBlock);
    thread_local std::vector<float> out(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) {
      const std::uint32_t w = first + i;
      words[4 * i] = static_cast<unsigned char>(w >> 24);
      words[4 * i + 1] = static_cast<unsigned char>(w >> 16);
      words[4 * i + 2] = static_cast<unsigned char>(w >> 8);
      words[4 * i + 3] = static_cast<unsigned char>(w);
    }
    const int32_t n = kBlock;
    zarnu::segy::ibm_to_float_with(kernel, words.data(), out.data(), n, zarnu::segy::WordOrder::kMemory);
    for (std::uint32_t i = 0; i < kBlock; ++i) {
      const std::uint32_t w = first + i;
      const std::uint32_t e = (w >> 24) & 0x7F, f = w & 0xFFFFFF;
      const bool neg = (w >> 31) != 0;
      float want;
      if (e == 0 || e == 127) {
        want = static_cast<float>(static_cast<std::int32_t>(f) - (neg ? 16777216 : 0));
      } else if (f == 0) {
        want = 0.0f;
      } else {
        want = static_cast<float>(static_cast<double>(f) * scale[e]);
        if (neg) want = -want;
      }
      if (std::bit_cast<std::uint32_t>(out[i]) != std::bit_cast<std::uint32_t>(want)) wrong.record(w);
    }
  });
  EXPECT_EQ(wrong.count, 0u) << "first word 0x" << std::hex << wrong.first;
}

INSTANTIATE_TEST_SUITE_P(Kernels, IbmExhaustiveDecode,
                         testing::Values(zarnu::segy::DecodeKernel::kScalar, zarnu::segy::DecodeKernel::kSse2,
                                         zarnu::segy::DecodeKernel::kAvx2, zarnu::segy::DecodeKernel::kSse2Streaming,
                                         zarnu::segy::DecodeKernel::kAvx2Streaming));

}  // namespace
