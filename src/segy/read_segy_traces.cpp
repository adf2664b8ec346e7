// READ_SEGY_TRACES: equal-length traces of a SEG-Y-style file into a sample matrix, with
// the minimum and maximum of every trace.
//
// The file is walked as the caller describes it: a file header of H bytes counted as two
// blocks with the same leading and trailing skips as a trace, then per trace a leading
// skip of A bytes, a trace header of T bytes (skipped only when H > 0), the samples and a
// trailing skip of Z bytes. No header field is interpreted.
//
// The file is read through one buffer of at least kChunk bytes: skips inside it move a
// cursor, skips past it reposition the file, and a trace's samples are converted straight
// from the buffer into their column once all of them are there, so a trace cut short by
// the end of the file leaves its column untouched. File positions are 64-bit.
//
// Departures from the classic routine: codes 5 and -5 read IEEE single floats, big- and
// little-endian; codes -1, -7 and every code outside the table are rejected with status
// -4 before the file is opened (the classic routine read such files without storing
// samples and ranged over whatever the float matrix held).
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "boundary/args.h"
#include "ibm.h"
#include "platform/platform.h"
#include "zarnutil32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarnu::segy {
namespace {

constexpr std::int32_t kCountTooSmall = -1;
constexpr std::int32_t kNoBuffer = -2;
constexpr std::int32_t kSeekFailed = -3;
constexpr std::int32_t kBadFormat = -4;

// Smallest read-ahead buffer: large enough that a trace costs no system call of its
// own, small enough to stay in the cache while its samples are converted.
constexpr std::int64_t kChunk = 256 * 1024;

// Bytes per sample of a format code, 0 for a code that is not supported.
int sample_size(std::int32_t code) noexcept {
  switch (code) {
    case 1: case 7: case 2: case -2: case 5: case -5: return 4;
    case 3: case -3: return 2;
    case 4: case -4: return 1;
    default: return 0;
  }
}

inline std::uint32_t load32(const unsigned char* p, bool big_endian) noexcept {
  const std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
  return big_endian ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}

inline std::uint16_t load16(const unsigned char* p, bool big_endian) noexcept {
  const unsigned b0 = p[0], b1 = p[1];
  return static_cast<std::uint16_t>(big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0));
}

// The read-only file with a read-ahead buffer. pos() is the logical position in the file.
class TraceStream {
 public:
  TraceStream(unsigned char* buf, std::int64_t capacity) noexcept : buf_(buf), cap_(capacity) {}

  bool open(const char* path) noexcept { return file_.open(path); }

  std::int64_t pos() const noexcept { return base_ + cur_; }

  // Positions the stream at an absolute offset; false for an offset before the start or
  // when the file cannot be positioned. Offsets past the end are allowed.
  bool seek_to(std::int64_t offset) noexcept {
    if (offset < 0) return false;
    if (offset >= base_ && offset <= base_ + len_) {
      cur_ = offset - base_;
      return true;
    }
    if (!file_.seek_set(offset)) return false;
    base_ = offset;
    len_ = cur_ = 0;
    return true;
  }

  bool skip(std::int64_t n) noexcept { return seek_to(pos() + n); }

  // The next n bytes (n <= capacity) in the buffer, consumed; nullptr at the end of the
  // file or on a read error, which ends the walk.
  const unsigned char* take(std::int64_t n) noexcept {
    if (len_ - cur_ < n) {
      const std::int64_t keep = len_ - cur_;
      if (keep > 0 && cur_ > 0) std::memmove(buf_, buf_ + cur_, static_cast<std::size_t>(keep));
      base_ += cur_;
      len_ = keep;
      cur_ = 0;
      const std::int64_t got = file_.read(buf_ + len_, cap_ - len_);
      if (got < 0) return nullptr;
      len_ += got;
      if (len_ < n) return nullptr;
    }
    const unsigned char* p = buf_ + cur_;
    cur_ += n;
    return p;
  }

 private:
  plat::InputFile file_;
  unsigned char* buf_;
  std::int64_t cap_;
  std::int64_t base_ = 0;  // file offset of buf_[0]
  std::int64_t len_ = 0;   // bytes held
  std::int64_t cur_ = 0;   // cursor in the buffer
};

// Samples of one trace into its column.
void store_floats(std::int32_t code, const unsigned char* p, float* col, std::int64_t ns) noexcept {
  switch (code) {
    case 1:
      ibm_to_float(p, col, ns, WordOrder::kMemory);
      break;
    case 7:
      ibm_to_float(p, col, ns, WordOrder::kReversed);
      break;
    case 2: case -2:
      for (std::int64_t i = 0; i < ns; ++i) {
        col[i] = static_cast<float>(static_cast<std::int32_t>(load32(p + 4 * i, code > 0)));
      }
      break;
    case 3: case -3:
      for (std::int64_t i = 0; i < ns; ++i) {
        col[i] = static_cast<float>(static_cast<std::int16_t>(load16(p + 2 * i, code > 0)));
      }
      break;
    case 4: case -4:
      for (std::int64_t i = 0; i < ns; ++i) col[i] = static_cast<float>(p[i]);
      break;
    case 5: case -5:
      if (code < 0 && std::endian::native == std::endian::little) {
        std::memcpy(col, p, static_cast<std::size_t>(ns) * 4);
      } else {
        for (std::int64_t i = 0; i < ns; ++i) {
          const std::uint32_t bits = load32(p + 4 * i, code > 0);
          std::memcpy(col + i, &bits, 4);
        }
      }
      break;
    default:
      break;
  }
}

void store_int16(std::int32_t code, const unsigned char* p, std::int16_t* col, std::int64_t ns) noexcept {
  if (code == 4 || code == -4) {
    for (std::int64_t i = 0; i < ns; ++i) col[i] = static_cast<std::int16_t>(p[i]);
  } else {
    for (std::int64_t i = 0; i < ns; ++i) col[i] = static_cast<std::int16_t>(load16(p + 2 * i, code > 0));
  }
}

// Minimum and maximum in sample order: a value replaces the minimum when it is less,
// otherwise the maximum when it is greater. A NaN first sample therefore stays in both,
// later NaNs are ignored, and of equal values the first one is kept.
void range_sequential(const float* v, std::int64_t n, float& lo, float& hi) noexcept {
  lo = hi = v[0];
  for (std::int64_t i = 1; i < n; ++i) {
    if (v[i] < lo) {
      lo = v[i];
    } else if (v[i] > hi) {
      hi = v[i];
    }
  }
}

void range_floats(const float* v, std::int64_t n, float& lo, float& hi) noexcept {
#if defined(__SSE2__)
  // Lane accumulators started at the first sample: minps(x, m) keeps m unless x < m,
  // which is the sequential rule, NaNs included. Distinct non-zero floats have distinct
  // values, so only a zero extreme (where +0 and -0 tie) depends on which sample came
  // first; that case is rescanned in order.
  if (n >= 8 && v[0] == v[0]) {
    __m128 mn = _mm_set1_ps(v[0]);
    __m128 mx = mn;
    std::int64_t i = 1;
    for (; i + 4 <= n; i += 4) {
      const __m128 x = _mm_loadu_ps(v + i);
      mn = _mm_min_ps(x, mn);
      mx = _mm_max_ps(x, mx);
    }
    float a[4], b[4];
    _mm_storeu_ps(a, mn);
    _mm_storeu_ps(b, mx);
    lo = std::min({a[0], a[1], a[2], a[3]});
    hi = std::max({b[0], b[1], b[2], b[3]});
    for (; i < n; ++i) {
      if (v[i] < lo) lo = v[i];
      if (v[i] > hi) hi = v[i];
    }
    if (lo != 0.0f && hi != 0.0f) return;
  }
#endif
  range_sequential(v, n, lo, hi);
}

void range_unsigned16(const std::int16_t* v, std::int64_t n, float& lo, float& hi) noexcept {
  std::uint16_t mn = static_cast<std::uint16_t>(v[0]);
  std::uint16_t mx = mn;
  for (std::int64_t i = 1; i < n; ++i) {
    const auto u = static_cast<std::uint16_t>(v[i]);
    mn = std::min(mn, u);
    mx = std::max(mx, u);
  }
  lo = static_cast<float>(mn);
  hi = static_cast<float>(mx);
}

// Walks the opened file as the layout describes it (file header h, leading skip a,
// trace header t, trailing skip z) and stores ntr traces of ns samples of format code:
// the samples into the columns of ix (int16_out) or x, each trace's minimum and maximum
// into its column of range. need is the byte count of one trace's samples. The end of
// the file ends the walk; false when a positioning or skip fails.
bool read_traces(TraceStream& in, std::int32_t code, bool int16_out, std::int32_t h, std::int32_t t,
                 std::int32_t a, std::int32_t z, std::int32_t ns, std::int32_t ntr, std::int64_t need,
                 Mat1<float> x, Mat1<std::int16_t> ix, Mat1<float> range) noexcept {
  if (h > 0 && !in.seek_to(2 * (static_cast<std::int64_t>(a) + z) + h)) return false;
  for (std::int32_t k = 1; k <= ntr; ++k) {
    if (a > 0 && !in.skip(a)) return false;
    if (h > 0 && !in.skip(t)) return false;
    const unsigned char* samples = in.take(need);
    if (samples == nullptr) break;
    if (int16_out) {
      store_int16(code, samples, ix.col(k), ns);
    } else {
      store_floats(code, samples, x.col(k), ns);
    }
    if (z > 0 && !in.skip(z)) return false;
    float lo, hi;
    if (int16_out) {
      range_unsigned16(ix.col(k), ns, lo, hi);
    } else {
      range_floats(x.col(k), ns, lo, hi);
    }
    range(1, k) = lo;
    range(2, k) = hi;
  }
  return true;
}

}  // namespace
}  // namespace zarnu::segy

extern "C" ZARNU_API void ZARNU_CALL READ_SEGY_TRACES(const char* FNAME, int32_t FNAME_LEN, const int32_t* FMT,
                                                      const int32_t* KIND, const int32_t* H, const int32_t* T,
                                                      const int32_t* A, const int32_t* Z, const int32_t* NS,
                                                      const int32_t* NTR, float* X, int16_t* IX, float* RANGE,
                                                      int32_t* STATUS) noexcept {
  using namespace zarnu::segy;
  const std::int32_t ns = *NS;
  const std::int32_t ntr = *NTR;
  if (ns < 2 || ntr < 2) {
    *STATUS = kCountTooSmall;
    return;
  }
  const std::int32_t code = *FMT;
  const int size = sample_size(code);
  if (size == 0) {
    *STATUS = kBadFormat;
    return;
  }
  const bool int16_out = *KIND == 3 && (code == 3 || code == -3 || code == 4 || code == -4);

  // One buffer for the read-ahead and the samples of a trace.
  const std::int64_t need = static_cast<std::int64_t>(ns) * size;
  const std::int64_t capacity = std::max(need, kChunk);
  if (static_cast<std::uint64_t>(capacity) > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    *STATUS = kNoBuffer;
    return;
  }
  std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[static_cast<std::size_t>(capacity)]);
  std::string name;
  if (!buf || !zarnu::arg_to_name(FNAME, FNAME_LEN, name)) {
    *STATUS = kNoBuffer;
    return;
  }

  TraceStream in(buf.get(), capacity);
  if (!in.open(name.c_str())) return;

  if (!read_traces(in, code, int16_out, *H, *T, *A, *Z, ns, ntr, need, zarnu::Mat1<float>(X, ns),
                   zarnu::Mat1<std::int16_t>(IX, ns), zarnu::Mat1<float>(RANGE, 2))) {
    *STATUS = kSeekFailed;
  }
}
