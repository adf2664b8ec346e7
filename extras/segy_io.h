// Positioned reads of a file of any size: the one piece of the SEG-Y components that
// talks to the operating system. A PositionedFile reads at any 64-bit offset without a
// file position of its own, so that one open file serves several threads at once
// (pread on POSIX systems, ReadFile with an explicit offset on Windows).
#ifndef ZARNU_EXTRAS_SEGY_IO_H
#define ZARNU_EXTRAS_SEGY_IO_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarnu::extras {

class PositionedFile {
 public:
  PositionedFile() noexcept = default;
  ~PositionedFile();
  PositionedFile(PositionedFile&& other) noexcept;
  PositionedFile& operator=(PositionedFile&& other) noexcept;
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  // Opens `path` (a byte string handed to the system as it is) for reading. False when
  // it does not exist, is not a regular file or cannot be opened; `why` then says which
  // in words ("does not exist", "is a directory, not a file", "permission denied").
  bool open(const std::string& path, std::string* why = nullptr);
  void close() noexcept;
  bool is_open() const noexcept { return handle_ != kClosed; }

  // The file's size in bytes when it was opened.
  std::int64_t size() const noexcept { return size_; }
  // The file's size now (it may have grown or shrunk since it was opened); -1 on failure.
  std::int64_t current_size() const noexcept;

  // Reads up to n bytes at `offset` into buf. Returns the count read, short only where
  // the file ends, or -1 on an error, even after part of the bytes arrived (also for a
  // negative offset or a closed file).
  // Interrupted and partial transfers are continued; safe to call from several threads.
  std::int64_t read_at(std::int64_t offset, void* buf, std::size_t n) const noexcept;

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;  // a descriptor on POSIX systems, a HANDLE on Windows
  std::int64_t size_ = 0;
};

}  // namespace zarnu::extras

#endif
