// REVBYT, REVBYT8, CHREVARR, CHREVARR8, CPYBYT: byte-order reversal of 4- and 8-byte
// items, singly and for arrays, and a raw 4-byte copy between variables of any type.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iobuffer.h"
#include "zarnutil32.h"

using zarnu::iobuffer::reverse_item;

extern "C" ZARNU_API void ZARNU_CALL REVBYT(void* X) noexcept { reverse_item<4>(static_cast<unsigned char*>(X)); }

extern "C" ZARNU_API void ZARNU_CALL REVBYT8(void* X) noexcept { reverse_item<8>(static_cast<unsigned char*>(X)); }

extern "C" ZARNU_API void ZARNU_CALL CHREVARR(const int32_t* NEL, void* ARR) noexcept {
  auto* p = static_cast<unsigned char*>(ARR);
  for (std::int32_t i = 0; i < *NEL; ++i) reverse_item<4>(p + 4 * static_cast<std::ptrdiff_t>(i));
}

extern "C" ZARNU_API void ZARNU_CALL CHREVARR8(const int32_t* NEL, void* ARR) noexcept {
  auto* p = static_cast<unsigned char*>(ARR);
  for (std::int32_t i = 0; i < *NEL; ++i) reverse_item<8>(p + 8 * static_cast<std::ptrdiff_t>(i));
}

extern "C" ZARNU_API void ZARNU_CALL CPYBYT(const void* SRC, void* DST) noexcept {
  // memmove: the host may pass the same variable twice.
  std::memmove(DST, SRC, 4);
}
