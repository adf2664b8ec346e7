// RDPLTVEC: decode plot-vector records (X float, Y float, pen int32, 12 bytes each) from
// a byte buffer and append them to point and pen arrays, dropping pen-3 moves in the
// middle of a run that would only repeat the point already reached.
//
// Each field is decoded straight from the buffer, so there is no limit on the number
// of records in a call (the classic routine staged them in a 4096-byte work area, 341
// records, and overran it above that). ORDER = 0 is the host's order: the classic
// routine copied nothing then and decoded whatever an earlier call had left behind.
// Fields are copied bit for bit; only the repeat test looks at their values.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "iobuffer.h"
#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::iobuffer {
namespace {

// The four bytes of a field in the host's order.
void field(const unsigned char* p, bool reversed, unsigned char out[4]) noexcept {
  std::memcpy(out, p, 4);
  if (reversed) reverse_item<4>(out);
}

// Decodes nv records from rec (fields reversed when reversed is true) and appends them
// after entry nout of the point and pen arrays, counting them in nout; a pen-3 record
// inside the run that repeats the point last stored is dropped.
void decode_records(const unsigned char* rec, bool reversed, std::int32_t nv, Vec1<float> x_out, Vec1<float> y_out,
                    Vec1<std::int32_t> pen_out, std::int32_t& nout) noexcept {
  for (std::int32_t i = 1; i <= nv; ++i, rec += 12) {
    unsigned char bx[4], by[4], bp[4];
    field(rec, reversed, bx);
    field(rec + 4, reversed, by);
    field(rec + 8, reversed, bp);
    float x, y;
    std::int32_t p;
    std::memcpy(&x, bx, 4);
    std::memcpy(&y, by, 4);
    std::memcpy(&p, bp, 4);
    if (i != 1 && i != nv && p == 3) {
      const std::int32_t last = nout;
      if (std::fabs(x - x_out(last)) + std::fabs(y - y_out(last)) == 0.0f) continue;
    }
    const std::int32_t k = ++nout;
    // Copy the bytes, not the float values, so that every bit pattern arrives intact.
    std::memcpy(&x_out(k), bx, 4);
    std::memcpy(&y_out(k), by, 4);
    pen_out(k) = p;
  }
}

}  // namespace
}  // namespace zarnu::iobuffer

extern "C" ZARNU_API void ZARNU_CALL RDPLTVEC(int32_t* POS, const void* BUF, const int32_t* ORDER, const int32_t* NV,
                                              float* X, float* Y, int32_t* PEN, int32_t* NOUT) noexcept {
  const std::int32_t nv = *NV;
  if (nv <= 0) return;
  const bool reversed = *ORDER < 0;
  const auto* rec = static_cast<const unsigned char*>(BUF) + *POS;
  *POS = static_cast<std::int32_t>(*POS + 12 * static_cast<std::int64_t>(nv));
  zarnu::iobuffer::decode_records(rec, reversed, nv, zarnu::Vec1<float>(X), zarnu::Vec1<float>(Y),
                                  zarnu::Vec1<std::int32_t>(PEN), *NOUT);
}
