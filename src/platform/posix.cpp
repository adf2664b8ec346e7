// Linux side of the platform layer (see platform.h).
#ifndef _WIN32
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform.h"

extern char** environ;

namespace zarnu::plat {
namespace {

// A handle must never be 0 (a handle of 0 or less marks failure to callers). Should the
// system hand out descriptor 0 (standard input was closed), move it above 0.
std::int32_t as_handle(int fd) noexcept {
  if (fd < 0) return -1;
  if (fd == 0) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    if (moved < 0) return -1;
    fd = moved;
  }
  return static_cast<std::int32_t>(fd);
}

int open_retrying(const char* path, int flags, mode_t perm) noexcept {
  int fd;
  do {
    fd = ::open(path, flags, perm);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens an existing file, never a directory: a directory opens read-only on Linux but is
// not a file that can be read by handle. -1 with errno set on failure.
int open_existing_file(const char* path, int flags) noexcept {
  const int fd = open_retrying(path, flags | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// Moves all n bytes by repeated calls of op (read or write), retrying interrupted and
// short transfers; stops early at the end of a file (a transfer of 0). Returns the bytes
// moved, or -1 when an error came before any byte moved.
template <class Op>
std::int32_t transfer_all(std::int32_t handle, std::int32_t n, Op op) noexcept {
  if (handle <= 0 || n < 0) return -1;
  std::int32_t done = 0;
  while (done < n) {
    const ssize_t r = op(done, static_cast<std::size_t>(n - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (r == 0) break;
    done += static_cast<std::int32_t>(r);
  }
  return done;
}

}  // namespace

std::int32_t file_create(const char* path, std::int32_t attr) noexcept {
  if (path == nullptr) return -1;
  mode_t perm;
  switch (attr) {
    case 0: case 2: case 4: case 6: perm = 0666; break;
    case 1: case 3: case 5: case 7: perm = 0444; break;
    default: return -1;
  }
  return as_handle(open_retrying(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perm));
}

std::int32_t file_open(const char* path, std::int32_t mode) noexcept {
  if (path == nullptr) return -1;
  // Bits 0-1 are the access, bits 4-6 the sharing (0x00 compatible, 0x10 exclusive,
  // 0x20 deny write, 0x30 deny read, 0x40 deny none); nothing else is defined.
  if ((mode & ~0x73) != 0 || (mode & 0x70) > 0x40) return -1;
  int flags;
  switch (mode & 3) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return -1;
  }
  return as_handle(open_existing_file(path, flags));
}

std::int32_t file_read(std::int32_t handle, void* buf, std::int32_t n) noexcept {
  auto* p = static_cast<char*>(buf);
  return transfer_all(handle, n, [&](std::int32_t at, std::size_t len) { return ::read(handle, p + at, len); });
}

std::int32_t file_write(std::int32_t handle, const void* buf, std::int32_t n) noexcept {
  const auto* p = static_cast<const char*>(buf);
  return transfer_all(handle, n, [&](std::int32_t at, std::size_t len) { return ::write(handle, p + at, len); });
}

std::int32_t file_close(std::int32_t handle) noexcept {
  if (handle <= 0) return -1;
  // A close interrupted by a signal has released the descriptor on Linux: do not retry.
  return ::close(handle) == 0 || errno == EINTR ? 0 : -1;
}

bool file_exists(const char* path) noexcept {
  struct stat st;
  return path != nullptr && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* path) noexcept {
  close();
  if (path == nullptr) return false;
  const int fd = open_existing_file(path, O_RDONLY);
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

void InputFile::close() noexcept {
  if (fd_ >= 0) ::close(static_cast<int>(fd_));
  fd_ = -1;
}

std::int64_t InputFile::read(void* buf, std::int64_t n) noexcept {
  if (fd_ < 0 || n < 0) return -1;
  auto* p = static_cast<char*>(buf);
  std::int64_t done = 0;
  while (done < n) {
    const std::size_t chunk = static_cast<std::size_t>(n - done > (1 << 30) ? (1 << 30) : n - done);
    const ssize_t r = ::read(static_cast<int>(fd_), p + done, chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool InputFile::seek_set(std::int64_t offset) noexcept {
  return fd_ >= 0 && offset >= 0 && ::lseek(static_cast<int>(fd_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::int64_t InputFile::size() noexcept {
  struct stat st;
  if (fd_ < 0 || ::fstat(static_cast<int>(fd_), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int32_t run_command(const char* command) noexcept {
  if (command == nullptr) {
    errno = EINVAL;
    return -1;
  }
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  pid_t pid;
  const int rc = posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool find_in_path(const char* name, std::string& full_path) noexcept {
  if (name == nullptr || *name == '\0') return false;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  try {
    std::string cwd;  // fetched once, for the first relative entry of PATH
    const char* p = path;
    while (true) {
      const char* end = std::strchr(p, ':');
      const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
      // An empty entry of PATH means the current directory.
      std::string candidate = len == 0 ? std::string() : std::string(p, len) + '/';
      candidate += name;
      if (file_exists(candidate.c_str())) {
        if (candidate[0] != '/') {
          // The caller gets a full path, which stays valid if it changes directory.
          if (cwd.empty()) {
            char here[PATH_MAX];
            if (::getcwd(here, sizeof here) == nullptr) return false;
            cwd = here;
          }
          candidate = cwd + (cwd.back() == '/' ? "" : "/") + candidate;
        }
        full_path = std::move(candidate);
        return true;
      }
      if (end == nullptr) break;
      p = end + 1;
    }
  } catch (...) {
  }
  return false;
}

void disable_thread_notifications(void*) noexcept {}

}  // namespace zarnu::plat
#endif
