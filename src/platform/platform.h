// The small layer between the library and the operating system.
//
// The buffered-file routines work with the handle-based calls of the classic Windows
// file interface: create or empty a file, open an existing one, read, write and close by
// handle, with a handle of 0 or less marking failure. On Windows these are the system's
// own calls; posix.cpp gives the same contract on Linux over open/read/write/close, with
// handles that are always > 0.
//
// The SEG-Y reader needs a read-only byte stream with 64-bit positioning; the command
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
  // Position at `offset` bytes from the start of the file. False on failure.
  bool seek_set(std::int64_t offset) noexcept;
  std::int64_t size() noexcept;  // -1 on failure

 private:
  std::intptr_t fd_ = -1;  // a descriptor on Linux, a HANDLE value on Windows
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
