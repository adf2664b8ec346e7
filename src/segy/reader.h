// The trace reader behind READ_SEGY_TRACES, with the choice of how it gets at the file's
// bytes open to tests, which run every case both ways.
#ifndef ZARNU_SEGY_READER_H
#define ZARNU_SEGY_READER_H

#include <cstdint>

namespace zarnu::segy {

// Mapped: samples are decoded straight from read-only mapped views of the file, in
// windows of at least `window` bytes (0: the platform's default), and the file is read
// through a buffer when it cannot be mapped (a pipe, a device, an empty file) or when a
// view cannot be had part-way. Buffered: the file is always read through the buffer.
struct FileAccess {
  bool mapped = true;
  std::int64_t window = 0;
};

// READ_SEGY_TRACES with the given file access; the results do not depend on it.
void read_segy_traces(const char* fname, std::int32_t fname_len, const std::int32_t* fmt, const std::int32_t* kind,
                      const std::int32_t* h, const std::int32_t* t, const std::int32_t* a, const std::int32_t* z,
                      const std::int32_t* ns, const std::int32_t* ntr, float* x, std::int16_t* ix, float* range,
                      std::int32_t* status, FileAccess access) noexcept;

}  // namespace zarnu::segy

#endif
