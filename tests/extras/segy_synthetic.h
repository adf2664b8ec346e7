// SEG-Y files written by the tests themselves, byte by byte, so that every layout the
// readers meet is known exactly: the revision, byte order, extended textual headers,
// additional trace headers, first-trace offset, sample count in the binary header, its
// extended word or the trace header, and samples of every format of revision 2.1, each
// written from a known value and encoded here independently of the readers (IBM words
// by the library's SINGLETOIBM, of values it encodes exactly).
#ifndef ZARNU_TESTS_EXTRAS_SEGY_SYNTHETIC_H
#define ZARNU_TESTS_EXTRAS_SEGY_SYNTHETIC_H

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zarnutil32.h"

namespace zarnu_test {

struct SyntheticSegy {
  bool big = true;
  int format = 1;             // binary-header format code
  int ns = 20, dt = 2000, traces = 3;
  int ext = 0;                // extended textual headers; -1: variable, two records, the
                              // stanza `stanza` opening the second
  const char* stanza = "((SEG: EndText))";
  int major = 1, minor = 0;   // revision bytes 3501, 3502
  bool mark = false;          // the byte-order constant 16909060 at bytes 3297-3300
  int additional = 0;         // additional 240-byte trace headers per trace
  bool additional_16 = false; // ... their count as a 16-bit word at 3507-3508
  int gap = 0;                // bytes between the file header and the first trace, with
                              // the first-trace offset (bytes 3521-3528) set
  bool ns_extended = false;   // sample count in bytes 3269-3272 only (3221-3222 zero)
  bool ns_in_trace = false;   // sample count in the trace headers only
  int trace_ns = -1;          // trace-header sample count where it differs (-1: ns)
  int interval = 0;           // binary-header interval where it differs from dt (0: dt)
  int extra = 0;              // bytes of a last trace cut short

  std::size_t sample_bytes() const {
    switch (format) {
      case 6: case 9: case 12: return 8;
      case 7: case 15: return 3;
      case 3: case 11: return 2;
      case 8: case 16: return 1;
      default: return 4;
    }
  }
  std::size_t header_bytes() const { return 3600 + 3200 * std::size_t(ext < 0 ? 2 : ext) + std::size_t(gap); }
  std::size_t trace_bytes() const { return 240 * std::size_t(1 + additional) + std::size_t(ns) * sample_bytes(); }

  // The value of sample i of trace k, within the format's range, reaching its extremes.
  double value(int k, int i) const {
    const int c = (k * 7 + i * 3) % 11;
    switch (format) {
      case 1: case 5: return (c - 5) * 0.75 + k;   // exact in IBM and IEEE floats
      case 6: return (c - 5) * 0.1 + k * 1e10;
      case 2: return c == 0 ? -2147483648.0 : c == 1 ? 2147483647.0 : (c - 5) * 1000003.0;
      case 3: return c == 0 ? -32768.0 : c == 1 ? 32767.0 : (c - 5) * 1001.0;
      case 7: return c == 0 ? -8388608.0 : c == 1 ? 8388607.0 : (c - 5) * 10007.0;
      case 8: return c == 0 ? -128.0 : c == 1 ? 127.0 : (c - 5) * 11.0;
      case 9: return c == 0 ? -9223372036854775808.0 : (c - 5) * 1e15;
      case 10: return c == 1 ? 4294967295.0 : c * 100000007.0;
      case 11: return c == 1 ? 65535.0 : c * 5003.0;
      case 12: return c == 1 ? 18446744073709549568.0 : c * 1e18;
      case 15: return c == 1 ? 16777215.0 : c * 1000003.0;
      default: return c == 1 ? 255.0 : c * 23.0;
    }
  }

  void put(std::vector<unsigned char>& f, std::size_t at, std::uint64_t v, int n) const {
    for (int i = 0; i < n; ++i) f[at + std::size_t(big ? i : n - 1 - i)] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
  }

  void put_sample(std::vector<unsigned char>& f, std::size_t at, double v) const {
    const int n = static_cast<int>(sample_bytes());
    switch (format) {
      case 1: {
        const float x = static_cast<float>(v);
        unsigned char w[4];
        const std::int32_t one = 1;
        SINGLETOIBM(&one, &x, w);
        put(f, at, std::uint64_t(w[0]) << 24 | std::uint64_t(w[1]) << 16 | std::uint64_t(w[2]) << 8 | w[3], 4);
        break;
      }
      case 5: put(f, at, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4); break;
      case 6: put(f, at, std::bit_cast<std::uint64_t>(v), 8); break;
      case 10: case 11: case 12: case 15: case 16: put(f, at, static_cast<std::uint64_t>(v), n); break;
      default: put(f, at, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), n); break;
    }
  }

  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> f(header_bytes() + std::size_t(traces) * trace_bytes() + std::size_t(extra), 0);
    put(f, 3216, static_cast<std::uint16_t>(interval != 0 ? interval : dt), 2);
    put(f, 3220, ns_extended || ns_in_trace ? 0u : unsigned(ns), 2);
    if (ns_extended) put(f, 3268, unsigned(ns), 4);
    put(f, 3224, unsigned(format), 2);
    if (mark) put(f, 3296, 16909060u, 4);
    f[3500] = static_cast<unsigned char>(major);
    f[3501] = static_cast<unsigned char>(minor);
    put(f, 3504, static_cast<std::uint16_t>(ext), 2);
    if (additional_16) {
      put(f, 3506, unsigned(additional), 2);
    } else {
      put(f, 3506, unsigned(additional), 4);
    }
    if (gap > 0) put(f, 3520, header_bytes(), 8);
    if (ext < 0) std::memcpy(&f[3600 + 3200], stanza, std::strlen(stanza));
    for (int k = 0; k < traces; ++k) {
      const std::size_t t = header_bytes() + std::size_t(k) * trace_bytes();
      put(f, t + 188, unsigned(k + 1), 4);                      // inline
      put(f, t + 192, unsigned(100 + k), 4);                    // crossline
      put(f, t + 114, unsigned(trace_ns >= 0 ? trace_ns : ns), 2);
      put(f, t + 116, unsigned(dt), 2);
      for (int a = 1; a <= additional; ++a) std::memset(&f[t + 240 * std::size_t(a)], 0xA5, 240);
      for (int i = 0; i < ns; ++i) put_sample(f, t + 240 * std::size_t(1 + additional) + std::size_t(i) * sample_bytes(), value(k, i));
    }
    return f;
  }
};

}  // namespace zarnu_test

#endif
