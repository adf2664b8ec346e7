// BUF2VAL, VAL2BUF: take values out of, and lay them into, a byte buffer at a running
// position, optionally reversing their byte order (negative width).
//
// Bytes move one at a time in increasing buffer order; the width's magnitude is taken
// in 64 bits so that the most negative width cannot overflow.
#include <cstdint>

#include "zarnutil32.h"

extern "C" ZARNU_API void ZARNU_CALL BUF2VAL(int32_t* POS, const void* BUF, const int32_t* N, void* VAL) noexcept {
  const std::int64_t n = *N;
  const std::int64_t w = n < 0 ? -n : n;
  const auto* src = static_cast<const unsigned char*>(BUF) + *POS;
  auto* val = static_cast<unsigned char*>(VAL);
  if (n > 0) {
    for (std::int64_t i = 0; i < w; ++i) val[i] = src[i];
  } else {
    for (std::int64_t i = 0; i < w; ++i) val[w - 1 - i] = src[i];
  }
  *POS = static_cast<std::int32_t>(*POS + w);
}

extern "C" ZARNU_API void ZARNU_CALL VAL2BUF(int32_t* POS, void* BUF, const int32_t* N, const void* VAL) noexcept {
  const std::int64_t n = *N;
  const std::int64_t w = n < 0 ? -n : n;
  auto* dst = static_cast<unsigned char*>(BUF) + *POS;
  const auto* val = static_cast<const unsigned char*>(VAL);
  if (n > 0) {
    for (std::int64_t i = 0; i < w; ++i) dst[i] = val[i];
  } else {
    for (std::int64_t i = 0; i < w; ++i) dst[i] = val[w - 1 - i];
  }
  *POS = static_cast<std::int32_t>(*POS + w);
}
