// Internal pieces shared by the binary-file routines.
#ifndef ZARNU_IOBUFFER_H
#define ZARNU_IOBUFFER_H

#include <cstdint>
#include <cstring>

namespace zarnu::iobuffer {

// The file is transferred in blocks of kBlock bytes through a staging buffer of two
// blocks.
constexpr std::int32_t kBlock = 4096;
constexpr std::int32_t kBufBytes = 2 * kBlock;

// Reverses the bytes of one item of W bytes in place, through a separate work item.
template <int W>
inline void reverse_item(unsigned char* p) noexcept {
  unsigned char work[W];
  for (int i = 0; i < W; ++i) work[i] = p[W - 1 - i];
  std::memcpy(p, work, W);
}

}  // namespace zarnu::iobuffer

#endif
