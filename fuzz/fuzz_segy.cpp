// READ_SEGY_TRACES over fuzzed file bytes and every parameter. The expected result is
// worked out independently by walking the layout the caller describes, byte offset by
// byte offset: samples, untouched columns, ranges and status must all agree with it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "zarnutil32.h"

using zarnu_fuzz::same_bits;

namespace {

// The codes for which sample_size is nonzero; the index range 0 to 9 used to pick one must follow
// the length of this list.
constexpr std::int32_t kCodes[] = {1, 7, 2, -2, 3, -3, 4, -4, 5, -5};

// Bytes per sample in the file. Zero marks a code the reader must refuse with status -4.
int sample_size(std::int32_t code) {
  switch (code) {
    case 1: case 7: case 2: case -2: case 5: case -5: return 4;
    case 3: case -3: return 2;
    case 4: case -4: return 1;
    default: return 0;
  }
}

// Builds the value by shifts, so the host's byte order plays no part: 0 0 1 2 is 258 when big and
// 33619968 otherwise. Widening before the shift keeps a high top byte out of the sign bit of int.
std::uint32_t word(const std::uint8_t* p, bool big) {
  return big ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
             : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
}

// Converts one value through the library's IBMTOSINGLE, so for codes 1 and 7 the comparison is
// about which bytes are read and where they land. The local copy leaves the file bytes as they
// were.
float ibm(const std::uint8_t* p, bool reversed) {
  std::uint8_t w[4] = {p[0], p[1], p[2], p[3]};
  if (reversed) std::reverse(w, w + 4);
  const std::int32_t one = 1;
  float f;
  IBMTOSINGLE(&one, w, &f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::int32_t code = in.ConsumeBool() ? kCodes[in.ConsumeIntegralInRange<int>(0, 9)]
                                       : zarnu_fuzz::small_or_any(in, -9, 9);
  // Kind 3 is favoured because it alone sends 8-bit and 16-bit samples to the integer array.
  const std::int32_t kind = in.ConsumeBool() ? 3 : zarnu_fuzz::small_or_any(in, -4, 4);
  // The file is the rest of the input, repeated to a larger size now and then, so that
  // traces cross the reader's read-ahead buffer (256 KiB); a header then often ends
  // just before that boundary.
  const int repeat_shift = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? in.ConsumeIntegralInRange<int>(1, 10) : 0;
  std::int32_t h = zarnu_fuzz::small_or_any(in, -8, 400);
  if (repeat_shift >= 8 && in.ConsumeBool()) h = (1 << 18) - in.ConsumeIntegralInRange<std::int32_t>(0, 2000);
  const std::int32_t t = zarnu_fuzz::small_or_any(in, -300, 300);
  const std::int32_t a = zarnu_fuzz::small_or_any(in, -8, 16);
  const std::int32_t z = zarnu_fuzz::small_or_any(in, -8, 16);
  const std::int32_t ns = in.ConsumeIntegralInRange<std::int32_t>(-1, 40);
  const std::int32_t ntr = in.ConsumeIntegralInRange<std::int32_t>(-1, 8);
  const int name_form = in.ConsumeIntegralInRange<int>(0, 3);
  // This takes all that is left, so every parameter must be drawn before it.
  std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();
  if (repeat_shift > 0 && !file.empty()) {
    // A shift of 1 asks for 2 KiB, 8 for 256 KiB and 10 for 1 MiB.
    const std::size_t want = std::size_t{1} << (repeat_shift + 10);
    while (file.size() < want) file.insert(file.end(), file.begin(), file.begin() + std::min(file.size(), want - file.size()));
  }
  const std::string path = zarnu_fuzz::scratch_path("traces.sgy");
  const bool missing = name_form == 3;
  if (missing) {
    // An earlier run may have left a file under this name.
    unlink(path.c_str());
  } else {
    zarnu_fuzz::write_file(path, file.data(), file.size());
  }
  // The name in an array of exactly its length: trailing blanks, or a NUL and junk.
  std::string name_text = path;
  if (name_form == 1) name_text += "   ";
  // The explicit length of 3 is needed, or the string would end at the NUL and add nothing.
  if (name_form == 2) name_text += std::string("\0zz", 3);
  std::vector<char> name(name_text.begin(), name_text.end());

  const std::size_t cells = ns > 0 && ntr > 0 ? static_cast<std::size_t>(ns) * ntr : 0;
  std::vector<float> x(cells), range(ntr > 0 ? 2 * static_cast<std::size_t>(ntr) : 0);
  std::vector<std::int16_t> ix(cells);
  // Each cell gets its own starting value, so samples written to the wrong place, or to the array
  // not in use, are noticed.
  for (std::size_t i = 0; i < cells; ++i) {
    x[i] = -1234.5f - static_cast<float>(i);
    ix[i] = static_cast<std::int16_t>(0x5a5a ^ i);
  }
  for (std::size_t i = 0; i < range.size(); ++i) range[i] = 7777.0f + static_cast<float>(i);
  std::vector<float> want_x = x, want_range = range;
  std::vector<std::int16_t> want_ix = ix;
  // A missing file, or one that ends before a whole trace, must leave the status as the caller set
  // it.
  std::int32_t want_status = 12345;

  // The independent reading of the call.
  const int sz = sample_size(code);
  const bool int16_out = kind == 3 && (code == 3 || code == -3 || code == 4 || code == -4);
  // The order of the tests matters: ns = 1 with an unknown code gives -1, not -4, and both come
  // before the file is looked at.
  if (ns < 2 || ntr < 2) {
    want_status = -1;
  } else if (sz == 0) {
    want_status = -4;
  } else if (!missing) {
    const std::int64_t fsize = static_cast<std::int64_t>(file.size());
    const std::int64_t need = std::int64_t{ns} * sz;
    std::int64_t pos = 0;
    bool stop = false;
    if (h > 0) {
      // With a = 4, z = 4 and h = 100 the walk starts at 116. Negative a and z count here, unlike
      // in the per-trace steps, so a = z = -8 with h = 20 gives -12 and status -3. When h is not
      // positive the walk starts at 0 and t is ignored.
      pos = 2 * (std::int64_t{a} + z) + h;
      if (pos < 0) {
        want_status = -3;
        stop = true;
      }
    }
    for (std::int32_t k = 0; k < ntr && !stop; ++k) {
      if (a > 0) pos += a;
      if (h > 0) {
        // A negative t may step back over bytes already read. Falling below zero ends the call
        // with -3, but traces read before that keep their results.
        pos += t;
        if (pos < 0) {
          want_status = -3;
          break;
        }
      }
      // Only whole traces are read; one that ends exactly at the end of the file still counts.
      if (pos + need > fsize) break;
      const std::uint8_t* p = file.data() + pos;
      float* col = want_x.data() + static_cast<std::size_t>(k) * ns;
      std::int16_t* icol = want_ix.data() + static_cast<std::size_t>(k) * ns;
      for (std::int32_t i = 0; i < ns; ++i) {
        switch (code) {
          case 1: case 7: col[i] = ibm(p + 4 * i, code == 7); break;
          case 2: case -2: col[i] = static_cast<float>(static_cast<std::int32_t>(word(p + 4 * i, code > 0))); break;
          case 5: case -5: {
            // The bits are copied rather than converted, so NaN patterns survive.
            const std::uint32_t bits = word(p + 4 * i, code > 0);
            std::memcpy(col + i, &bits, 4);
            break;
          }
          case 3: case -3: {
            const std::uint8_t* q = p + 2 * i;
            // Bytes FF FE are -2 under code 3 and -257 under code -3.
            const auto v = static_cast<std::int16_t>(code > 0 ? (q[0] << 8 | q[1]) : (q[1] << 8 | q[0]));
            if (int16_out) icol[i] = v; else col[i] = v;
            break;
          }
          default:
            // Only codes 4 and -4 get here; the byte is taken as 0 to 255 and the sign of the code
            // makes no difference.
            if (int16_out) icol[i] = p[i]; else col[i] = p[i];
        }
      }
      pos += need;
      if (z > 0) pos += z;
      float lo, hi;
      if (int16_out) {
        // Integer output is ranged as unsigned: samples 1 and -2 give 1 and 65534, whereas the
        // same samples in the float array give -2 and 1.
        std::uint16_t mn = static_cast<std::uint16_t>(icol[0]), mx = mn;
        for (std::int32_t i = 1; i < ns; ++i) {
          mn = std::min(mn, static_cast<std::uint16_t>(icol[i]));
          mx = std::max(mx, static_cast<std::uint16_t>(icol[i]));
        }
        lo = mn;
        hi = mx;
      } else {
        // Comparisons with NaN are false, so a NaN in the first sample stays as both ends, while a
        // later one is passed over.
        lo = hi = col[0];
        for (std::int32_t i = 1; i < ns; ++i) {
          if (col[i] < lo) lo = col[i];
          else if (col[i] > hi) hi = col[i];
        }
      }
      want_range[2 * static_cast<std::size_t>(k)] = lo;
      want_range[2 * static_cast<std::size_t>(k) + 1] = hi;
    }
  }

  std::int32_t status = 12345;
  READ_SEGY_TRACES(name.data(), static_cast<std::int32_t>(name.size()), &code, &kind, &h, &t, &a, &z, &ns, &ntr,
                   x.data(), ix.data(), range.data(), &status);
  FUZZ_CHECK(status == want_status);
  // Whole arrays are compared, which also covers the columns and ranges of traces that were never
  // reached.
  FUZZ_CHECK(same_bits(x, want_x));
  FUZZ_CHECK(same_bits(ix, want_ix));
  FUZZ_CHECK(same_bits(range, want_range));
  return 0;
}
