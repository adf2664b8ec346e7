// Windows side of the platform layer (see platform.h).
//
// The handle-based file calls are the system's own _lcreat/_lopen/_lread/_lwrite/
// _lclose, whose handles are > 0 and whose failure value is -1. The byte stream uses the
// 64-bit file calls. A command runs as "%COMSPEC% /c <command>" through CreateProcessA;
// a start failure leaves a code in the thread's last-error value, marked with the bits
// 0x2FFF0000 so that the host can tell it from the system's own codes: 2 the interpreter
// or path does not exist (also an overlong COMSPEC), 8 not an executable, 12 anything else.
#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <string>

#include "platform.h"

namespace zarnu::plat {
namespace {

constexpr DWORD kStartFailureMarker = 0x2FFF0000u;

HANDLE as_win_handle(std::intptr_t v) noexcept { return reinterpret_cast<HANDLE>(v); }

}  // namespace

std::int32_t file_create(const char* path, std::int32_t attr) noexcept {
  if (path == nullptr || (attr & ~7) != 0) return -1;
  const HFILE h = _lcreat(path, attr);
  return h == HFILE_ERROR || h <= 0 ? -1 : static_cast<std::int32_t>(h);
}

std::int32_t file_open(const char* path, std::int32_t mode) noexcept {
  // Access 0..2 plus at most one sharing value 0x10..0x40.
  if (path == nullptr || (mode & ~0x73) != 0 || (mode & 3) == 3 || (mode & 0x70) > 0x40) return -1;
  if (!file_exists(path)) return -1;  // never a directory
  const HFILE h = _lopen(path, mode);
  return h == HFILE_ERROR || h <= 0 ? -1 : static_cast<std::int32_t>(h);
}

std::int32_t file_read(std::int32_t handle, void* buf, std::int32_t n) noexcept {
  if (handle <= 0 || n < 0) return -1;
  auto* p = static_cast<char*>(buf);
  std::int32_t done = 0;
  while (done < n) {
    const UINT r = _lread(static_cast<HFILE>(handle), p + done, static_cast<UINT>(n - done));
    if (r == static_cast<UINT>(HFILE_ERROR)) return done > 0 ? done : -1;
    if (r == 0) break;
    done += static_cast<std::int32_t>(r);
  }
  return done;
}

std::int32_t file_write(std::int32_t handle, const void* buf, std::int32_t n) noexcept {
  if (handle <= 0 || n < 0) return -1;
  const auto* p = static_cast<const char*>(buf);
  std::int32_t done = 0;
  while (done < n) {
    const UINT w = _lwrite(static_cast<HFILE>(handle), p + done, static_cast<UINT>(n - done));
    if (w == static_cast<UINT>(HFILE_ERROR)) return done > 0 ? done : -1;
    if (w == 0) break;  // nothing more accepted: a full disk
    done += static_cast<std::int32_t>(w);
  }
  return done;
}

std::int32_t file_close(std::int32_t handle) noexcept {
  if (handle <= 0) return -1;
  return _lclose(static_cast<HFILE>(handle)) == HFILE_ERROR ? -1 : 0;
}

bool file_exists(const char* path) noexcept {
  if (path == nullptr) return false;
  const DWORD attr = GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const char* path) noexcept {
  close();
  if (path == nullptr) return false;
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  fd_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void InputFile::close() noexcept {
  if (fd_ >= 0) CloseHandle(as_win_handle(fd_));
  fd_ = -1;
}

std::int64_t InputFile::read(void* buf, std::int64_t n) noexcept {
  if (fd_ < 0 || n < 0) return -1;
  auto* p = static_cast<char*>(buf);
  std::int64_t done = 0;
  while (done < n) {
    const DWORD chunk = static_cast<DWORD>(n - done > (1 << 30) ? (1 << 30) : n - done);
    DWORD got = 0;
    if (!ReadFile(as_win_handle(fd_), p + done, chunk, &got, nullptr)) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool InputFile::seek_set(std::int64_t offset) noexcept {
  LARGE_INTEGER li;
  li.QuadPart = offset;
  return fd_ >= 0 && offset >= 0 && SetFilePointerEx(as_win_handle(fd_), li, nullptr, FILE_BEGIN);
}

std::int64_t InputFile::size() noexcept {
  LARGE_INTEGER li;
  if (fd_ < 0 || !GetFileSizeEx(as_win_handle(fd_), &li)) return -1;
  return li.QuadPart;
}

std::int32_t run_command(const char* command) noexcept {
  if (command == nullptr) command = "";
  char interp[261];
  const DWORD got = GetEnvironmentVariableA("COMSPEC", interp, sizeof interp);
  if (got >= sizeof interp) {  // the value needs more than 260 characters
    SetLastError(kStartFailureMarker | 2u);
    return -1;
  }
  if (got == 0) std::strcpy(interp, "cmd.exe");
  std::string line;
  try {
    line = std::string(interp) + " /c " + command;
  } catch (...) {
    SetLastError(kStartFailureMarker | 12u);
    return -1;
  }
  STARTUPINFOA si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    const DWORD err = GetLastError();
    DWORD code = 12u;
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) code = 2u;
    else if (err == ERROR_BAD_EXE_FORMAT) code = 8u;
    SetLastError(kStartFailureMarker | code);
    return -1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(pi.hProcess, &exit_code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<std::int32_t>(exit_code);
}

bool find_in_path(const char* name, std::string& full_path) noexcept {
  if (name == nullptr || *name == '\0') return false;
  try {
    const DWORD need = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (need == 0) return false;
    std::string path(need, '\0');
    const DWORD got = GetEnvironmentVariableA("PATH", path.data(), need);
    if (got == 0 || got >= need) return false;
    path.resize(got);
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find(';', start);
      if (end == std::string::npos) end = path.size();
      std::string dir = path.substr(start, end - start);
      if (!dir.empty()) {
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        const std::string candidate = dir + name;
        if (file_exists(candidate.c_str())) {
          char buf[MAX_PATH * 4];
          const DWORD n = GetFullPathNameA(candidate.c_str(), sizeof buf, buf, nullptr);
          full_path = (n > 0 && n < sizeof buf) ? std::string(buf, n) : candidate;
          return true;
        }
      }
      start = end + 1;
    }
  } catch (...) {
  }
  return false;
}

void disable_thread_notifications(void* module) noexcept {
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

}  // namespace zarnu::plat
#endif
