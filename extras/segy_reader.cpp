// Reading traces, trace headers and file headers of SEG-Y files; see segy_reader.h.
//
// A span is read in pieces of whole traces, each one positioned read of about kPiece
// bytes (or one trace, where a trace is longer), decoded from the piece into the
// caller's array. The piece buffer is the only memory of the call's own.
#include "segy_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "zarnutil32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ZARNU_SEGY_AVX2 1
#endif

namespace zarnu::extras {
namespace {

// Bytes read at once: several traces, and few enough to stay in the cache while they
// are decoded.
constexpr std::int64_t kPiece = std::int64_t(1) << 18;
// Traces at most this long have their headers read with the samples between them in
// one piece; longer ones have only their headers' bytes read, a positioned read each.
constexpr std::int64_t kHeadersInPieces = 4096;
// IBMTOSINGLE and CHREVARR take a 32-bit count.
constexpr std::int64_t kMaxWords = std::numeric_limits<std::int32_t>::max();

SegyResult failure(SegyStatus s, std::string message, std::int64_t traces = 0) {
  return SegyResult{s, std::move(message), traces};
}

constexpr std::uint16_t swap_bytes(std::uint16_t v) { return static_cast<std::uint16_t>(v << 8 | v >> 8); }
constexpr std::uint32_t swap_bytes(std::uint32_t v) {
  return v << 24 | (v & 0xFF00u) << 8 | (v >> 8 & 0xFF00u) | v >> 24;
}
constexpr std::uint64_t swap_bytes(std::uint64_t v) {
  return std::uint64_t(swap_bytes(static_cast<std::uint32_t>(v))) << 32 | swap_bytes(static_cast<std::uint32_t>(v >> 32));
}

template <int N>
std::uint64_t load(const unsigned char* p, bool big) {
  std::uint64_t v = 0;
  if constexpr (N == 2 || N == 4 || N == 8) {
    using U = std::conditional_t<N == 2, std::uint16_t, std::conditional_t<N == 4, std::uint32_t, std::uint64_t>>;
    U u;
    std::memcpy(&u, p, N);
    if (big != (std::endian::native == std::endian::big)) u = swap_bytes(u);
    v = u;
  } else {
    for (int i = 0; i < N; ++i) v = v << 8 | p[big ? i : N - 1 - i];
  }
  return v;
}

// One sample of a format other than IBM, as its own type V.
template <int Format>
auto sample(const unsigned char* p, bool big) {
  if constexpr (Format == 2) return static_cast<std::int32_t>(load<4>(p, big));
  else if constexpr (Format == 3) return static_cast<std::int16_t>(load<2>(p, big));
  else if constexpr (Format == 5) return std::bit_cast<float>(static_cast<std::uint32_t>(load<4>(p, big)));
  else if constexpr (Format == 6) return std::bit_cast<double>(load<8>(p, big));
  else if constexpr (Format == 7) return static_cast<std::int32_t>(static_cast<std::uint32_t>(load<3>(p, big)) << 8) >> 8;
  else if constexpr (Format == 8) return static_cast<std::int8_t>(p[0]);
  else if constexpr (Format == 9) return static_cast<std::int64_t>(load<8>(p, big));
  else if constexpr (Format == 10) return static_cast<std::uint32_t>(load<4>(p, big));
  else if constexpr (Format == 11) return static_cast<std::uint16_t>(load<2>(p, big));
  else if constexpr (Format == 12) return load<8>(p, big);
  else if constexpr (Format == 15) return static_cast<std::uint32_t>(load<3>(p, big));
  else return static_cast<std::uint8_t>(p[0]);
}

template <int Format, class T>
void decode_as(const unsigned char* p, std::int64_t n, T* out, bool big) {
  constexpr int kBytes = Format == 6 || Format == 9 || Format == 12 ? 8
                         : Format == 2 || Format == 5 || Format == 10 ? 4
                         : Format == 7 || Format == 15               ? 3
                         : Format == 3 || Format == 11               ? 2
                                                                     : 1;
  if (big) {
    for (std::int64_t i = 0; i < n; ++i) out[i] = static_cast<T>(sample<Format>(p + kBytes * i, true));
  } else {
    for (std::int64_t i = 0; i < n; ++i) out[i] = static_cast<T>(sample<Format>(p + kBytes * i, false));
  }
}

// True when one of n IBM words (in file order) has exponent 0 or 127 and is not +0,
// that is where IBMTOSINGLE's integer reading may differ from the float one. The vector
// loops also answer true for a word 0x7F000000, which both readings take as 0: that
// costs the exact pass of decode_ibm over the trace, never a value.
//
// A little-endian load puts each word's exponent byte in its lane's low byte; adding 1
// takes exponents 0 and 127 (with either sign) to a low byte whose bits 1-6 are clear,
// and such a lane flags its word unless the whole word is 0: add, and, compare, and, or
// into the running flags, per 8 words where the processor has AVX2, else per 4.
#if defined(ZARNU_SEGY_AVX2)
__attribute__((target("avx2"))) bool edge_words_avx2(const unsigned char* p, std::int64_t n, std::int64_t& i) {
  const __m256i one = _mm256_set1_epi32(1), mid6 = _mm256_set1_epi32(0x7E), zero = _mm256_setzero_si256();
  __m256i any0 = zero, any1 = zero;
  for (; i + 16 <= n; i += 16) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i + 32));
    const __m256i edge0 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_add_epi32(v0, one), mid6), zero);
    const __m256i edge1 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_add_epi32(v1, one), mid6), zero);
    any0 = _mm256_or_si256(any0, _mm256_and_si256(edge0, v0));
    any1 = _mm256_or_si256(any1, _mm256_and_si256(edge1, v1));
  }
  const __m256i any = _mm256_or_si256(any0, any1);
  return _mm256_testz_si256(any, any) == 0;
}

bool has_avx2() {
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return avx2;
}
#endif

bool reads_as_integer(const unsigned char* p, std::int64_t n) {
  std::int64_t i = 0;
#if defined(ZARNU_SEGY_AVX2)
  if (has_avx2() && edge_words_avx2(p, n, i)) return true;
#endif
#if defined(__SSE2__)
  const __m128i one = _mm_set1_epi32(1), mid6 = _mm_set1_epi32(0x7E), zero = _mm_setzero_si128();
  __m128i any0 = zero, any1 = zero;
  const auto flags = [&](const unsigned char* q) {
    __m128i v;
    std::memcpy(&v, q, 16);
    return _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(_mm_add_epi32(v, one), mid6), zero), v);
  };
  for (; i + 8 <= n; i += 8) {
    any0 = _mm_or_si128(any0, flags(p + 4 * i));
    any1 = _mm_or_si128(any1, flags(p + 4 * i + 16));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(any0, any1), zero)) != 0xFFFF) return true;
#endif
  for (; i < n; ++i) {
    const unsigned char e = p[4 * i] & 0x7F;
    if ((e == 0 || e == 0x7F) && ((p[4 * i] & 0x80) | p[4 * i + 1] | p[4 * i + 2] | p[4 * i + 3]) != 0) return true;
  }
  return false;
}

// IBM words (in file order when big, reversed in place first when not) to floats.
void decode_ibm(unsigned char* p, std::int64_t n, float* out, bool big, SegyIbm ibm) {
  for (std::int64_t done = 0; done < n;) {
    const std::int32_t k = static_cast<std::int32_t>(std::min(n - done, kMaxWords));
    unsigned char* w = p + 4 * done;
    if (!big) CHREVARR(&k, w);
    IBMTOSINGLE(&k, w, out + done);
    done += k;
  }
  if (ibm == SegyIbm::integers || !reads_as_integer(p, n)) return;
  // Exponents 0 and 127 are IBM floats: zero (underflow) and infinity (overflow).
  for (std::int64_t i = 0; i < n; ++i) {
    const unsigned char e = p[4 * i] & 0x7F;
    if (e != 0 && e != 0x7F) continue;
    const bool negative = (p[4 * i] & 0x80) != 0;
    const bool zero_fraction = (p[4 * i + 1] | p[4 * i + 2] | p[4 * i + 3]) == 0;
    if (zero_fraction) {
      out[i] = 0.0f;
    } else if (e == 0) {
      out[i] = negative ? -0.0f : 0.0f;
    } else {
      out[i] = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
  }
}

template <class T>
void decode(int format, unsigned char* p, std::int64_t n, T* out, bool big, SegyIbm ibm) {
  switch (format) {
    case 1:
      if constexpr (std::is_same_v<T, float>) decode_ibm(p, n, out, big, ibm);
      break;
    case 2: decode_as<2>(p, n, out, big); break;
    case 3: decode_as<3>(p, n, out, big); break;
    case 5: decode_as<5>(p, n, out, big); break;
    case 6: decode_as<6>(p, n, out, big); break;
    case 7: decode_as<7>(p, n, out, big); break;
    case 8: decode_as<8>(p, n, out, big); break;
    case 9: decode_as<9>(p, n, out, big); break;
    case 10: decode_as<10>(p, n, out, big); break;
    case 11: decode_as<11>(p, n, out, big); break;
    case 12: decode_as<12>(p, n, out, big); break;
    case 15: decode_as<15>(p, n, out, big); break;
    default: decode_as<16>(p, n, out, big); break;
  }
}

// Minimum and maximum in sample order: a value replaces the minimum when it is less,
// otherwise the maximum when it is greater; NaNs after the first sample never do.
template <class T>
void sequential_range(const T* v, std::int64_t n, T& lo, T& hi) {
  lo = hi = v[0];
  for (std::int64_t i = 1; i < n; ++i) {
    if (v[i] < lo) {
      lo = v[i];
    } else if (v[i] > hi) {
      hi = v[i];
    }
  }
}

template <class T>
void range_of(const T* v, std::int64_t n, T& lo, T& hi) {
  if constexpr (std::is_integral_v<T>) {
    T a = v[0], b = v[0];
    for (std::int64_t i = 1; i < n; ++i) {
      a = std::min(a, v[i]);
      b = std::max(b, v[i]);
    }
    lo = a;
    hi = b;
  } else {
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
      // Four running extremes, each started at the first sample and kept by the same
      // rule (minps(x, m) keeps m unless x < m, NaN included). Their extremes are those
      // of the whole trace, except that which of +0 and -0 came first is lost: a zero
      // extreme is found again in order.
      if (n >= 8 && v[0] == v[0]) {
        __m128 mn = _mm_set1_ps(v[0]), mx = mn;
        std::int64_t i = 1;
        for (; i + 4 <= n; i += 4) {
          const __m128 x = _mm_loadu_ps(v + i);
          mn = _mm_min_ps(x, mn);
          mx = _mm_max_ps(x, mx);
        }
        alignas(16) float a[4], b[4];
        _mm_store_ps(a, mn);
        _mm_store_ps(b, mx);
        T l = a[0], h = b[0];
        for (int j = 1; j < 4; ++j) {
          l = a[j] < l ? a[j] : l;
          h = b[j] > h ? b[j] : h;
        }
        for (; i < n; ++i) {
          l = v[i] < l ? v[i] : l;
          h = v[i] > h ? v[i] : h;
        }
        if (l != 0.0f && h != 0.0f) {
          lo = l;
          hi = h;
          return;
        }
      }
    }
#endif
    sequential_range(v, n, lo, hi);
  }
}

std::unique_ptr<unsigned char[]> buffer(std::int64_t bytes) {
  if (bytes <= 0 || static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(PTRDIFF_MAX)) return nullptr;
  return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)]);
}

std::string shrank(const std::string& path) { return "'" + path + "' became shorter while it was read"; }

// Trace-header fields are read from the standard 240-byte trace header: a layout with a
// shorter one (a file header of 0, or a trace header length given) has none to read.
bool has_trace_headers(const SegyLayout& l) { return l.trace_header_bytes >= 240; }
SegyResult without_trace_headers(const std::string& path, const SegyLayout& l) {
  return failure(SegyStatus::bad_field, "'" + path + "' is read without trace headers (" +
                                            std::to_string(l.trace_header_bytes) + " bytes per trace)");
}

}  // namespace

SegySampleType segy_native_type(int format) {
  switch (format) {
    case 6: return SegySampleType::float64;
    case 2: case 7: return SegySampleType::int32;
    case 3: return SegySampleType::int16;
    case 8: return SegySampleType::int8;
    case 9: return SegySampleType::int64;
    case 10: case 15: return SegySampleType::uint32;
    case 11: return SegySampleType::uint16;
    case 12: return SegySampleType::uint64;
    case 16: return SegySampleType::uint8;
    default: return SegySampleType::float32;
  }
}

int segy_type_bytes(SegySampleType type) {
  switch (type) {
    case SegySampleType::int8: case SegySampleType::uint8: return 1;
    case SegySampleType::int16: case SegySampleType::uint16: return 2;
    case SegySampleType::float32: case SegySampleType::int32: case SegySampleType::uint32: return 4;
    case SegySampleType::float64: case SegySampleType::int64: case SegySampleType::uint64: return 8;
  }
  return 0;
}

const char* segy_type_name(SegySampleType type) {
  switch (type) {
    case SegySampleType::float32: return "float32";
    case SegySampleType::float64: return "float64";
    case SegySampleType::int8: return "int8";
    case SegySampleType::uint8: return "uint8";
    case SegySampleType::int16: return "int16";
    case SegySampleType::uint16: return "uint16";
    case SegySampleType::int32: return "int32";
    case SegySampleType::uint32: return "uint32";
    case SegySampleType::int64: return "int64";
    case SegySampleType::uint64: return "uint64";
  }
  return "";
}

SegyLayout SegyReader::failed_layout() {
  SegyLayout l;
  l.status = SegyStatus::cannot_open;
  l.message = "no file was opened";
  return l;
}

SegyReader SegyReader::open(const std::string& path, const SegyOverrides& overrides) {
  SegyReader r;
  r.path_ = path;
  std::string why;
  if (!r.file_.open(path, &why)) {
    r.layout_.message = "'" + path + "' " + why;
    return r;
  }
  r.layout_ = segy_layout(path, overrides);
  if (r.layout_.ok() && r.layout_.file_bytes != r.file_.size()) {
    r.layout_.status = SegyStatus::read_error;
    r.layout_.message = "'" + path + "' changed size while its headers were read";
  }
  return r;
}

template <class T>
SegyResult SegyReader::read(std::int64_t first, std::int64_t count, std::span<T> samples, std::span<T> ranges,
                            const SegyReadOptions& options) const {
  const SegyLayout& l = layout_;
  if (!ok()) return failure(l.status, l.message);
  if (first < 0 || count < 0) return failure(SegyStatus::bad_request, "a trace span cannot start or run below 0");
  const SegySampleType type = segy_type_of<T>();
  if (type != SegySampleType::float32 && type != segy_native_type(l.format)) {
    return failure(SegyStatus::bad_request,
                   std::string("samples of format ") + std::to_string(l.format) + " (" + segy_format_name(l.format) +
                       ") are read as float32 or as " + segy_type_name(segy_native_type(l.format)) + ", not as " +
                       segy_type_name(type));
  }
  if (!options.header_fields.empty() && !has_trace_headers(l)) return without_trace_headers(path_, l);
  const std::int64_t n = std::clamp<std::int64_t>(l.traces - first, 0, count);
  const auto ns = static_cast<std::uint64_t>(l.samples);
  if (samples.size() / ns < static_cast<std::uint64_t>(n) || (!ranges.empty() && ranges.size() / 2 < static_cast<std::uint64_t>(n)) ||
      (!options.header_fields.empty() &&
       options.header_values.size() / options.header_fields.size() < static_cast<std::uint64_t>(n))) {
    return failure(SegyStatus::bad_request, "the output arrays are too small for " + std::to_string(n) + " traces");
  }
  SegyResult r = read_span(first, n, samples.data(), ranges.empty() ? nullptr : ranges.data(), options);
  if (r.ok() && n < count) {
    r.status = SegyStatus::past_end;
    r.message = "'" + path_ + "' holds " + std::to_string(l.traces) + " traces (0-" + std::to_string(l.traces - 1) +
                "); of traces " + std::to_string(first) + "-" + std::to_string(first + count - 1) + " asked for, " +
                (n > 0 ? std::to_string(n) + " were read" : std::string("none lies in the file"));
  }
  return r;
}

template <class T>
SegyResult SegyReader::read_span(std::int64_t first, std::int64_t n, T* samples, T* ranges,
                                 const SegyReadOptions& o) const {
  const SegyLayout& l = layout_;
  if (n == 0) return {};
  const std::int64_t per_piece = std::clamp<std::int64_t>(kPiece / l.trace_bytes, 1, n);
  auto buf = buffer(per_piece * l.trace_bytes);
  if (!buf) return failure(SegyStatus::out_of_memory, "no memory for a piece of " + std::to_string(per_piece) + " traces");
  const auto ns = static_cast<std::size_t>(l.samples);
  const std::int64_t skip = l.lead_bytes + l.trace_header_bytes;
  const std::size_t nf = o.header_fields.size();
  for (std::int64_t k0 = 0; k0 < n; k0 += per_piece) {
    const std::int64_t m = std::min(per_piece, n - k0);
    const std::int64_t want = m * l.trace_bytes;
    const std::int64_t got = file_.read_at(l.first_trace_offset + (first + k0) * l.trace_bytes, buf.get(),
                                           static_cast<std::size_t>(want));
    if (got < 0) return failure(SegyStatus::read_error, "reading '" + path_ + "' failed", k0);
    if (got < want) return failure(SegyStatus::read_error, shrank(path_), k0);
    for (std::int64_t k = 0; k < m; ++k) {
      unsigned char* trace = buf.get() + k * l.trace_bytes;
      const std::int64_t at = k0 + k;
      T* out = samples + static_cast<std::size_t>(at) * ns;
      decode(l.format, trace + skip, l.samples, out, l.samples_big_endian, o.ibm);
      if (ranges != nullptr) range_of(out, l.samples, ranges[2 * at], ranges[2 * at + 1]);
      for (std::size_t j = 0; j < nf; ++j) {
        o.header_values[j * static_cast<std::size_t>(n) + static_cast<std::size_t>(at)] =
            segy_field_value(*o.header_fields[j], trace + l.lead_bytes, l.big_endian);
      }
    }
  }
  return SegyResult{SegyStatus::ok, "", n};
}

SegyResult SegyReader::read_headers(std::int64_t first, std::int64_t count, std::span<const SegyField* const> fields,
                                    std::span<std::int64_t> values) const {
  const SegyLayout& l = layout_;
  if (!ok()) return failure(l.status, l.message);
  if (first < 0 || count < 0) return failure(SegyStatus::bad_request, "a trace span cannot start or run below 0");
  if (!has_trace_headers(l)) return without_trace_headers(path_, l);
  const std::int64_t n = std::clamp<std::int64_t>(l.traces - first, 0, count);
  const std::size_t nf = fields.size();
  if (nf == 0 || n == 0) return SegyResult{n < count ? SegyStatus::past_end : SegyStatus::ok, "", n};
  if (values.size() / nf < static_cast<std::uint64_t>(n)) {
    return failure(SegyStatus::bad_request, "the output array is too small for " + std::to_string(n) + " traces");
  }
  // The bytes of the header that the fields cover.
  int lo = 240, hi = 0;
  for (const SegyField* f : fields) {
    lo = std::min(lo, f->byte - 1);
    hi = std::max(hi, f->byte - 1 + segy_field_bytes(f->type));
  }
  const auto put = [&](std::int64_t at, const unsigned char* header) {
    for (std::size_t j = 0; j < nf; ++j) {
      values[j * static_cast<std::size_t>(n) + static_cast<std::size_t>(at)] =
          segy_field_value(*fields[j], header, l.big_endian);
    }
  };
  if (l.trace_bytes <= kHeadersInPieces) {
    const std::int64_t per_piece = std::clamp<std::int64_t>(kPiece / l.trace_bytes, 1, n);
    auto buf = buffer(per_piece * l.trace_bytes);
    if (!buf) return failure(SegyStatus::out_of_memory, "no memory for a piece of traces");
    for (std::int64_t k0 = 0; k0 < n; k0 += per_piece) {
      const std::int64_t m = std::min(per_piece, n - k0);
      // From the first field of the first trace to the last field of the last one.
      const std::int64_t start = l.header_offset(first + k0) + lo;
      const std::int64_t want = (m - 1) * l.trace_bytes + (hi - lo);
      const std::int64_t got = file_.read_at(start, buf.get(), static_cast<std::size_t>(want));
      if (got < 0) return failure(SegyStatus::read_error, "reading '" + path_ + "' failed", k0);
      if (got < want) return failure(SegyStatus::read_error, shrank(path_), k0);
      for (std::int64_t k = 0; k < m; ++k) put(k0 + k, buf.get() + k * l.trace_bytes - lo);
    }
  } else {
    unsigned char header[240];
    for (std::int64_t k = 0; k < n; ++k) {
      const std::int64_t got =
          file_.read_at(l.header_offset(first + k) + lo, header + lo, static_cast<std::size_t>(hi - lo));
      if (got < 0) return failure(SegyStatus::read_error, "reading '" + path_ + "' failed", k);
      if (got < hi - lo) return failure(SegyStatus::read_error, shrank(path_), k);
      put(k, header);
    }
  }
  if (n < count) {
    return failure(SegyStatus::past_end,
                   "'" + path_ + "' holds " + std::to_string(l.traces) + " traces; of the " + std::to_string(count) +
                       " asked for from trace " + std::to_string(first) + ", " + std::to_string(n) + " were read",
                   n);
  }
  return SegyResult{SegyStatus::ok, "", n};
}

#define ZARNU_SEGY_READ(T)                                                                                    \
  template SegyResult SegyReader::read<T>(std::int64_t, std::int64_t, std::span<T>, std::span<T>,             \
                                          const SegyReadOptions&) const;
ZARNU_SEGY_READ(float)
ZARNU_SEGY_READ(double)
ZARNU_SEGY_READ(std::int8_t)
ZARNU_SEGY_READ(std::uint8_t)
ZARNU_SEGY_READ(std::int16_t)
ZARNU_SEGY_READ(std::uint16_t)
ZARNU_SEGY_READ(std::int32_t)
ZARNU_SEGY_READ(std::uint32_t)
ZARNU_SEGY_READ(std::int64_t)
ZARNU_SEGY_READ(std::uint64_t)
#undef ZARNU_SEGY_READ

namespace {

// The layout as far as the file header goes: statuses that leave the extended count and
// byte order unknown end the reading of headers; later ones (sample count, format) do not.
bool header_known(const SegyLayout& l) {
  switch (l.status) {
    case SegyStatus::cannot_open: case SegyStatus::bad_override: case SegyStatus::no_binary_header:
    case SegyStatus::bad_extended_count: case SegyStatus::no_end_text: case SegyStatus::bad_first_trace:
      return false;
    default:
      return true;
  }
}

}  // namespace

SegyResult segy_binary_header(const std::string& path, std::vector<SegyValue>& values,
                              const SegyOverrides& overrides) {
  values.clear();
  SegyOverrides o = overrides;
  o.header_bytes.reset();  // the binary header is where it is, whatever the traces' layout
  const SegyLayout l = segy_layout(path, o);
  if (!l.binary_header) {
    if (l.status == SegyStatus::cannot_open || l.status == SegyStatus::bad_override) return failure(l.status, l.message);
    return failure(SegyStatus::no_binary_header,
                   "'" + path + "' has no binary header (" + std::to_string(l.file_bytes) + " bytes)");
  }
  PositionedFile file;
  std::string why;
  unsigned char head[3600];
  if (!file.open(path, &why)) return failure(SegyStatus::cannot_open, "'" + path + "' " + why);
  if (file.read_at(0, head, sizeof head) != static_cast<std::int64_t>(sizeof head)) {
    return failure(SegyStatus::read_error, shrank(path));
  }
  for (const SegyField& f : segy_binary_fields()) {
    values.push_back({&f, segy_field_value(f, head, l.big_endian), segy_field_double(f, head, l.big_endian)});
  }
  return {};
}

SegyResult segy_text(const std::string& path, std::vector<SegyText>& records, const SegyOverrides& overrides) {
  records.clear();
  SegyOverrides o = overrides;
  o.header_bytes.reset();
  const SegyLayout l = segy_layout(path, o);
  // An override that cannot be right leaves the byte order, and so the count of extended
  // headers, unknown.
  if (l.status == SegyStatus::cannot_open || l.status == SegyStatus::bad_override) return failure(l.status, l.message);
  PositionedFile file;
  std::string why;
  if (!file.open(path, &why)) return failure(SegyStatus::cannot_open, "'" + path + "' " + why);
  const int count = l.binary_header && header_known(l) ? 1 + l.extended_headers : 1;
  std::vector<unsigned char> record(3200);
  for (int k = 0; k < count; ++k) {
    const std::int64_t at = k == 0 ? 0 : 3600 + std::int64_t(3200) * (k - 1);
    const std::int64_t got = file.read_at(at, record.data(), record.size());
    if (got < 0) return failure(SegyStatus::read_error, "reading '" + path + "' failed");
    if (got == 0) break;
    const auto n = static_cast<std::size_t>(got);
    const SegyTextEncoding e = segy_text_encoding(record.data(), n);
    records.push_back({e, segy_text_decode(record.data(), n, e)});
  }
  if (l.binary_header && !header_known(l)) return SegyResult{l.status, l.message, 0};
  return {};
}

}  // namespace zarnu::extras
