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

// IERR codes.
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kRejected = -1;     // OPENBUFF: no file; PUTBUF: N < 1
constexpr std::int32_t kWriteFailed = -2;  // PUTBUF: a transfer failed, or POS outside the buffer
constexpr std::int32_t kShort = -1;        // GETBUF: fewer than N bytes delivered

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

// Appends the n bytes of data to the staging buffer buf (pos bytes waiting, 0..8192),
// writing the front block to the file whenever at least a block is waiting. False when a
// transfer fails; buf and pos then hold exactly the bytes the file lacks.
bool put(std::int32_t n, const unsigned char* data, std::int32_t handle, std::int32_t& pos, std::int32_t& count,
         unsigned char* buf) noexcept {
  std::int32_t done = 0;
  do {
    while (pos >= kBlock) {
      if (!write_front(handle, buf, kBlock, &pos)) return false;
      bump(&count);
      if (pos > kBlock) std::memmove(buf, buf + kBlock, static_cast<std::size_t>(pos - kBlock));
      pos -= kBlock;
    }
    const std::int32_t k = std::min(n - done, kBufBytes - pos);
    std::memcpy(buf + pos, data + done, static_cast<std::size_t>(k));
    pos += k;
    done += k;
  } while (done < n);
  return true;
}

// Delivers the next n bytes of the file into data from the staging buffer buf (pos bytes
// delivered of fill held), fetching the first block when count is 0 and a further block
// whenever everything below byte 4096 has been delivered. False when fewer than n bytes
// could be delivered.
bool get(std::int32_t n, unsigned char* data, std::int32_t handle, std::int32_t& pos, std::int32_t& fill,
         std::int32_t& count, unsigned char* buf) noexcept {
  if (count == 0) {
    const std::int32_t r = plat::file_read(handle, buf, kBlock);
    if (r <= 0) return false;
    count = 1;
    fill = r;
    pos = 0;
  }
  std::int32_t done = 0;
  do {
    if (pos >= kBlock) {
      // Keep what has not been delivered (at most 8192 - 4096 bytes), then refill after it.
      if (fill > pos) {
        std::memmove(buf, buf + pos, static_cast<std::size_t>(fill - pos));
        fill -= pos;
      } else {
        fill = 0;
      }
      pos = 0;
      const std::int32_t r = plat::file_read(handle, buf + fill, kBlock);
      if (r < 0 || (r == 0 && fill == 0)) return false;
      bump(&count);
      fill += r;
    }
    const std::int32_t k = std::min(n - done, fill - pos);
    std::memcpy(data + done, buf + pos, static_cast<std::size_t>(k));
    pos += k;
    done += k;
    // Nothing left before byte 4096: the file ended inside the last block read.
    if (k == 0) return false;
  } while (done < n);
  return true;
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
  if (h <= 0) *IERR = zarnu::iobuffer::kRejected;
}

extern "C" ZARNU_API void ZARNU_CALL PUTBUF(const int32_t* N, const void* DATA, const int32_t* HANDLE, int32_t* POS,
                                            int32_t* COUNT, void* BUF, int32_t* IERR) noexcept {
  using namespace zarnu::iobuffer;
  *IERR = kDone;
  const std::int32_t n = *N;
  if (n < 1) {
    *IERR = kRejected;
    return;
  }
  if (*POS < 0 || *POS > kBufBytes) {
    *IERR = kWriteFailed;
    return;
  }
  if (!put(n, static_cast<const unsigned char*>(DATA), *HANDLE, *POS, *COUNT, static_cast<unsigned char*>(BUF))) {
    *IERR = kWriteFailed;
  }
}

extern "C" ZARNU_API void ZARNU_CALL GETBUF(const int32_t* N, void* DATA, const int32_t* HANDLE, int32_t* POS,
                                            int32_t* FILL, int32_t* COUNT, void* BUF, int32_t* IERR) noexcept {
  using namespace zarnu::iobuffer;
  const std::int32_t n = *N;
  // A state that the routines cannot have produced is refused; COUNT = 0 starts afresh.
  if (n < 1 || (*COUNT != 0 && (*POS < 0 || *FILL < *POS || *FILL > kBufBytes))) {
    *IERR = kShort;
    return;
  }
  if (!get(n, static_cast<unsigned char*>(DATA), *HANDLE, *POS, *FILL, *COUNT, static_cast<unsigned char*>(BUF))) {
    *IERR = kShort;
  }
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
