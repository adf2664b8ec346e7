// PositionedFile (see segy_io.h): pread on POSIX systems, ReadFile with an OVERLAPPED
// offset on Windows. Large-file offsets are asked for before any system header is read,
// so that a 32-bit build reads past 2 GiB as well.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include "segy_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zarnu::extras {
namespace {

// Largest single transfer asked of the system (both systems take at most 2^31 - 1 or
// a 32-bit count at once); longer reads are continued.
constexpr std::size_t kMaxTransfer = std::size_t(1) << 30;

// Callers may pass no string; the reason is then dropped. open() calls this on its failing paths
// only, so a successful open leaves the caller's string as it was.
void say(std::string* why, const char* what) {
  if (why != nullptr) *why = what;
}

}  // namespace

PositionedFile::~PositionedFile() { close(); }

// The source is left closed with size 0, so its destructor closes nothing and the handle has one
// owner at a time.
PositionedFile::PositionedFile(PositionedFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), size_(std::exchange(other.size_, 0)) {}

PositionedFile& PositionedFile::operator=(PositionedFile&& other) noexcept {
  // Without this test a self-move would close the very handle it is about to take over.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kClosed);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

#ifdef _WIN32

bool PositionedFile::open(const std::string& path, std::string* why) {
  // Closing first means that a failed open leaves the object closed with size 0, even if it held
  // another file before.
  close();
  // The attributes are looked at before opening because CreateFileA refuses a directory with an
  // access-denied error, which would be reported below as "permission denied".
  const DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = GetLastError();
    say(why, err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? "does not exist" : "cannot be opened");
    return false;
  }
  if ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    say(why, "is a directory, not a file");
    return false;
  }
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    say(why, GetLastError() == ERROR_ACCESS_DENIED ? "permission denied" : "cannot be opened");
    return false;
  }
  // Pipes and consoles have no positions to read at and no lasting size, so they are refused.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    say(why, "is not a regular file");
    return false;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    CloseHandle(h);
    say(why, "has a size that cannot be read");
    return false;
  }
  // The member is set only once every check has passed; until then each failing path must close h
  // itself, as close() knows nothing of it.
  handle_ = reinterpret_cast<std::intptr_t>(h);
  size_ = size.QuadPart;
  return true;
}

void PositionedFile::close() noexcept {
  if (handle_ != kClosed) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
  size_ = 0;
}

std::int64_t PositionedFile::current_size() const noexcept {
  LARGE_INTEGER size;
  if (handle_ == kClosed || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return -1;
  return size.QuadPart;
}

std::int64_t PositionedFile::read_at(std::int64_t offset, void* buf, std::size_t n) const noexcept {
  if (handle_ == kClosed || offset < 0) return -1;
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    // The 64-bit position goes to the system in two halves: 5 GiB (5368709120) becomes OffsetHigh
    // 1 and Offset 1073741824.
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min(n - done, kMaxTransfer));
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), p + done, want, &got, &ov)) {
      // With an explicit offset, a read that starts at the end of the file fails with this code
      // instead of giving 0 bytes; it counts as the end, not as an error.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<std::int64_t>(done);
}

#else

bool PositionedFile::open(const std::string& path, std::string* why) {
  close();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENOTDIR means that a component in the middle of the path is not a directory, so nothing can
    // exist at that path.
    say(why, errno == ENOENT || errno == ENOTDIR ? "does not exist"
             : errno == EACCES                   ? "permission denied"
                                                 : "cannot be opened");
    return false;
  }
  struct stat st;
  // The descriptor is examined, not the path, so type and size belong to the file that was opened
  // even if the path is replaced meanwhile. A directory opens without error for reading here,
  // hence the test after opening.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    say(why, "has a size that cannot be read");
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    say(why, "is a directory, not a file");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    say(why, "is not a regular file");
    return false;
  }
  handle_ = fd;
  size_ = static_cast<std::int64_t>(st.st_size);
  return true;
}

void PositionedFile::close() noexcept {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
  size_ = 0;
}

std::int64_t PositionedFile::current_size() const noexcept {
  struct stat st;
  if (handle_ == kClosed || ::fstat(static_cast<int>(handle_), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t PositionedFile::read_at(std::int64_t offset, void* buf, std::size_t n) const noexcept {
  static_assert(sizeof(off_t) == 8, "positioned reads need 64-bit file offsets");
  if (handle_ == kClosed || offset < 0) return -1;
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  // A read of 2.5 GiB takes at least three rounds, of 1, 1 and 0.5 GiB; n of 0 returns 0 without a
  // system call.
  while (done < n) {
    const ssize_t got = ::pread(static_cast<int>(handle_), p + done, std::min(n - done, kMaxTransfer),
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0) {
      // An interrupted call has transferred nothing, so done stands and the same request is
      // repeated.
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

#endif

}  // namespace zarnu::extras
