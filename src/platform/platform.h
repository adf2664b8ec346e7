// The small layer between the library and the operating system.
//
// The buffered-file routines work with the handle-based calls of the classic Windows
// file interface: create or empty a file, open an existing one, read, write and close by
// handle, with a handle of 0 or less marking failure. On Windows these are the system's
// own calls; posix.cpp gives the same contract on Linux over open/read/write/close, with
// handles that are always > 0.
//
// The SEG-Y reader needs a read-only byte stream with 64-bit positioning, and read-only
// mapped views of the same file so that it can decode straight from the page cache; the
// command
// and path helpers need to run a command through the command interpreter and to search
// the PATH.
//
// Every call here is noexcept and reports failure by its result only.
#ifndef ZARNU_PLATFORM_H
#define ZARNU_PLATFORM_H

#include <cstdint>
#include <string>

namespace zarnu::plat {

// --- Handle-based files ---------------------------------------------------------------
// Paths are NUL-terminated byte strings handed to the system as they are.

// Create a file, or empty an existing one, opened for reading and writing. attr is a
// Windows file attribute or a sum of them: 0 normal, 1 read-only, 2 hidden, 4 system
// (on Linux 1 makes the new file read-only for everyone, the handle still writes; 2 and
// 4 have no Linux meaning and are accepted). Any other attribute is rejected. Returns a
// handle > 0, or -1 on failure. Interrupted opens are retried; handles are not inherited
// by commands that run_command starts.
std::int32_t file_create(const char* path, std::int32_t attr) noexcept;

// Open an existing file (never creates one). mode is a Windows access mode: 0 read,
// 1 write, 2 read and write, plus at most one sharing value 0x10, 0x20, 0x30 or 0x40
// (ignored on Linux). Any other mode, and a directory, is rejected. Returns a handle > 0,
// or -1 on failure.
std::int32_t file_open(const char* path, std::int32_t mode) noexcept;

// Read up to n bytes. Returns the number read (0 at the end of the file), or -1 on an
// error. Interrupted calls are retried; a short count means the end of the file.
std::int32_t file_read(std::int32_t handle, void* buf, std::int32_t n) noexcept;

// Write n bytes. Returns the number written, which is n unless the system refused the
// rest (short and interrupted writes are retried until all bytes are written or the
// system reports an error), or -1 when nothing could be written.
std::int32_t file_write(std::int32_t handle, const void* buf, std::int32_t n) noexcept;

// Close a handle. Returns 0 on success, -1 on failure.
std::int32_t file_close(std::int32_t handle) noexcept;

// True when a file (not a directory) of that name exists.
bool file_exists(const char* path) noexcept;

// --- Read-only byte stream with 64-bit positions -------------------------------------

class InputFile {
 public:
  InputFile() noexcept = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool open(const char* path) noexcept;   // false when the file cannot be opened
  void close() noexcept;
  bool is_open() const noexcept { return fd_ >= 0; }

  // Read up to n bytes at the current position; returns the count read (short only at
  // the end of the file) or -1 on an error. Interrupted calls are retried.
  std::int64_t read(void* buf, std::int64_t n) noexcept;
  // Position absolutely or relative to the current position. False on failure.
  bool seek_set(std::int64_t offset) noexcept;
  bool seek_cur(std::int64_t offset) noexcept;
  std::int64_t size() noexcept;  // -1 on failure

 private:
  friend class MappedFile;
  std::intptr_t fd_ = -1;  // a descriptor on Linux, a HANDLE value on Windows
};

// --- Read-only mapped views of an open file ------------------------------------------
//
// Views of a regular file opened as an InputFile, taken one window at a time: view()
// hands out a pointer to a requested byte range, remapping when the range leaves the
// current window. With 64-bit pointers the default window is the whole file; with 32-bit
// pointers it is kDefaultWindow32 bytes, so that files far beyond the address space can
// be walked. Windows start at multiples of the system's mapping granularity and end at
// the end of the file.
//
// The file size is taken when the mapping is opened: bytes appended later are not seen.
// Shortening the file while views are in use is not supported (on Linux, touching a
// mapped page past the new end raises SIGBUS; Windows refuses to shorten a mapped file).
class MappedFile {
 public:
  static constexpr std::int64_t kDefaultWindow32 = std::int64_t{64} << 20;

  MappedFile() noexcept = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Prepares views of the file that `file` has open, which must stay open while views are
  // taken. window is the least window length in bytes, 0 for the default. False, with
  // nothing held, when the file cannot be mapped: not a regular file (a pipe, a device),
  // an empty file, or a system refusal; the caller then reads the file instead.
  bool open(const InputFile& file, std::int64_t window = 0) noexcept;
  void close() noexcept;
  bool is_open() const noexcept { return size_ > 0; }
  std::int64_t size() const noexcept { return size_; }

  // The n bytes from offset (0 <= offset, n >= 0, offset + n <= size()), valid until the
  // next view() or close(). nullptr for a range outside the file or when the system
  // cannot map it (address space exhausted); earlier views are then released too.
  const unsigned char* view(std::int64_t offset, std::int64_t n) noexcept;

 private:
  void unmap() noexcept;

  std::intptr_t fd_ = -1;       // the InputFile's descriptor or HANDLE
  std::intptr_t mapping_ = 0;   // the file-mapping object on Windows, unused on Linux
  std::int64_t size_ = 0;
  std::int64_t window_ = 0;
  std::int64_t granularity_ = 0;
  const unsigned char* base_ = nullptr;  // the current window
  std::int64_t base_offset_ = 0;         // its offset in the file
  std::int64_t base_len_ = 0;            // and its length
};

// --- Processes and the search path ----------------------------------------------------

// Run a command line through the command interpreter (/bin/sh -c on Linux, COMSPEC /c
// on Windows), wait for it without a time limit and return its exit code (on Linux a
// command killed by a signal gives 128 + the signal number); -1 when it could not be
// started (errno, or the last-error value on Windows, says why).
std::int32_t run_command(const char* command) noexcept;

// Search the directories of PATH, in order, for a file (not a directory) of the given
// name; an empty entry of PATH is the current directory. On success fills full_path with
// an absolute path (a relative PATH entry is put after the current directory) and
// returns true; false when no directory holds the file, PATH is unset or name is empty.
bool find_in_path(const char* name, std::string& full_path) noexcept;

// --- Library entry --------------------------------------------------------------------
void disable_thread_notifications(void* module) noexcept;

}  // namespace zarnu::plat

#endif
