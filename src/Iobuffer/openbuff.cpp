// OPENBUFF, PUTBUF, GETBUF, CLOSBUFF: block-buffered writing and reading of binary
// files through 4096-byte transfers, with all state in the caller's variables.
//
// The staging buffer holds two blocks. Writing keeps up to 8192 bytes waiting and
// writes the front block whenever at least 4096 are waiting; reading fetches a block
// whenever everything below byte 4096 has been delivered. Departures from the classic
// routines, which could lose data or step outside the buffer:
//  - a failed or short write is reported (PUTBUF IERR = -2) instead of ignored, and
//    the buffer then holds exactly the bytes that did not reach the file;
//  - a failed OPENBUFF resets POS and COUNT, so a later PUTBUF cannot use stale values;
//  - a POS or FILL outside what the routines produce is an error, never an index;
//  - GETBUF with N < 1 fails without reading (the classic loop ran once regardless).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "iobuffer.h"
#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../platform/platform.h"

namespace zarnu::iobuffer {
namespace {

// Transfer counters are caller-owned and may hold anything: never overflow them.
void bump(std::int32_t* count) noexcept {
  if (*count < INT32_MAX) ++*count;
}

// Writes the first n bytes of buf whole. On a short write the bytes that did reach the
// file are removed from the front of buf, so that buf[0, *pos) is still exactly what
// the file lacks. Returns true when all n bytes were written.
bool write_front(std::int32_t handle, unsigned char* buf, std::int32_t n, std::int32_t* pos) noexcept {
  const std::int32_t w = plat::file_write(handle, buf, n);
  if (w == n) return true;
  if (w > 0) {
    std::memmove(buf, buf + w, static_cast<std::size_t>(*pos - w));
    *pos -= w;
  }
  return false;
}

}  // namespace
}  // namespace zarnu::iobuffer

using zarnu::iobuffer::kBlock;
using zarnu::iobuffer::kBufBytes;

extern "C" ZARNU_API void ZARNU_CALL OPENBUFF(const char* NAME, int32_t NAME_LEN, int32_t* HANDLE, int32_t* POS,
                                              int32_t* COUNT, int32_t* IERR) noexcept {
  std::string name;
  std::int32_t h = -1;
  if (zarnu::arg_to_name(NAME, NAME_LEN, name) && !name.empty()) {
    if (*HANDLE != 0 && zarnu::plat::file_exists(name.c_str())) {
      h = zarnu::plat::file_open(name.c_str(), 2);
    } else {
      h = zarnu::plat::file_create(name.c_str(), 0);
    }
  }
  *HANDLE = h > 0 ? h : -1;
  *POS = 0;
  *COUNT = 0;
  if (h <= 0) *IERR = -1;
}

extern "C" ZARNU_API void ZARNU_CALL PUTBUF(const int32_t* N, const void* DATA, const int32_t* HANDLE, int32_t* POS,
                                            int32_t* COUNT, void* BUF, int32_t* IERR) noexcept {
  *IERR = 0;
  const std::int32_t n = *N;
  if (n < 1) {
    *IERR = -1;
    return;
  }
  if (*POS < 0 || *POS > kBufBytes) {
    *IERR = -2;
    return;
  }
  auto* buf = static_cast<unsigned char*>(BUF);
  const auto* data = static_cast<const unsigned char*>(DATA);
  std::int32_t done = 0;
  do {
    while (*POS >= kBlock) {
      if (!zarnu::iobuffer::write_front(*HANDLE, buf, kBlock, POS)) {
        *IERR = -2;
        return;
      }
      zarnu::iobuffer::bump(COUNT);
      if (*POS > kBlock) std::memmove(buf, buf + kBlock, static_cast<std::size_t>(*POS - kBlock));
      *POS -= kBlock;
    }
    const std::int32_t k = std::min(n - done, kBufBytes - *POS);
    std::memcpy(buf + *POS, data + done, static_cast<std::size_t>(k));
    *POS += k;
    done += k;
  } while (done < n);
}

extern "C" ZARNU_API void ZARNU_CALL GETBUF(const int32_t* N, void* DATA, const int32_t* HANDLE, int32_t* POS,
                                            int32_t* FILL, int32_t* COUNT, void* BUF, int32_t* IERR) noexcept {
  const std::int32_t n = *N;
  if (n < 1) {
    *IERR = -1;
    return;
  }
  auto* buf = static_cast<unsigned char*>(BUF);
  auto* data = static_cast<unsigned char*>(DATA);
  if (*COUNT == 0) {
    const std::int32_t r = zarnu::plat::file_read(*HANDLE, buf, kBlock);
    if (r <= 0) {
      *IERR = -1;
      return;
    }
    *COUNT = 1;
    *FILL = r;
    *POS = 0;
  } else if (*POS < 0 || *FILL < *POS || *FILL > kBufBytes) {
    *IERR = -1;
    return;
  }
  std::int32_t done = 0;
  do {
    if (*POS >= kBlock) {
      // Keep what has not been delivered (at most 8192 - 4096 bytes), then refill after it.
      if (*FILL > *POS) {
        std::memmove(buf, buf + *POS, static_cast<std::size_t>(*FILL - *POS));
        *FILL -= *POS;
      } else {
        *FILL = 0;
      }
      *POS = 0;
      const std::int32_t r = zarnu::plat::file_read(*HANDLE, buf + *FILL, kBlock);
      if (r < 0 || (r == 0 && *FILL == 0)) {
        *IERR = -1;
        return;
      }
      zarnu::iobuffer::bump(COUNT);
      *FILL += r;
    }
    const std::int32_t k = std::min(n - done, *FILL - *POS);
    std::memcpy(data + done, buf + *POS, static_cast<std::size_t>(k));
    *POS += k;
    done += k;
    // Nothing left before byte 4096: the file ended inside the last block read.
    if (k == 0) {
      *IERR = -1;
      return;
    }
  } while (done < n);
}

extern "C" ZARNU_API void ZARNU_CALL CLOSBUFF(const int32_t* HANDLE, int32_t* POS, int32_t* COUNT,
                                              const void* BUF) noexcept {
  if (*POS > 0 && *POS <= kBufBytes) {
    // One transfer of everything waiting, which may exceed a block. file_write retries
    // short and interrupted writes and gives up only on a hard error.
    if (zarnu::plat::file_write(*HANDLE, BUF, *POS) == *POS) zarnu::iobuffer::bump(COUNT);
  }
  zarnu::plat::file_close(*HANDLE);
  *POS = 0;
  *COUNT = 0;
}
