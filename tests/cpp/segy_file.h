// Small SEG-Y files written by the tests: a textual header of blanks, a big-endian binary
// header that gives the interval, the sample count and the format, and traces behind
// 240-byte trace headers that number them (bytes 1-4).
#ifndef ZARNU_TESTS_CPP_SEGY_FILE_H
#define ZARNU_TESTS_CPP_SEGY_FILE_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "zarnutil32.hpp"

namespace zarnu_test {

inline constexpr std::int32_t kSamples = 7;

// `traces` traces of kSamples samples in `format` (ibm, ieee_be or int16_be), cut to
// `keep` bytes when that is not 0. Sample i of trace k is (k + 1) * 10 - i (less 30 for
// the 16-bit integers), except that trace 1 of the IEEE file starts with a NaN.
inline std::string write_segy(const TempDir& dir, const char* name, zarnu::SampleFormat format, int traces,
                              std::size_t keep = 0) {
  std::vector<unsigned char> b(3600, 0);
  std::fill_n(b.begin(), 3200, 0x40);  // EBCDIC blanks
  auto put16 = [&](std::size_t at, int v) {
    b[at - 1] = static_cast<unsigned char>(v >> 8);
    b[at] = static_cast<unsigned char>(v);
  };
  put16(3217, 1000);
  put16(3221, kSamples);
  put16(3225, static_cast<int>(format));
  for (int k = 0; k < traces; ++k) {
    const std::size_t header = b.size();
    b.insert(b.end(), 240, 0);
    for (int s = 0; s < 4; ++s) b[header + static_cast<std::size_t>(s)] = static_cast<unsigned char>((k + 1) >> (24 - 8 * s));
    for (int i = 0; i < kSamples; ++i) {
      const float v = static_cast<float>((k + 1) * 10 - i);
      unsigned char w[4];
      if (format == zarnu::SampleFormat::ibm) {
        const std::int32_t one = 1;
        SINGLETOIBM(&one, &v, w);
        b.insert(b.end(), w, w + 4);
      } else if (format == zarnu::SampleFormat::ieee_be) {
        const float f = (k == 1 && i == 0) ? std::numeric_limits<float>::quiet_NaN() : v;
        const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(u >> s));
      } else {  // int16_be
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v) - 30);
        b.push_back(static_cast<unsigned char>(u >> 8));
        b.push_back(static_cast<unsigned char>(u));
      }
    }
  }
  if (keep != 0) b.resize(keep);
  return dir.write(name, b);
}

}  // namespace zarnu_test

#endif
