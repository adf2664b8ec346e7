// FSYSTEM: run a command through the system's command interpreter and return its exit
// code. The command text is at most 255 characters and never read past the length the
// caller passes; the interpreter and the wait are the platform layer's.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../platform/platform.h"

namespace {
constexpr std::int32_t kMaxCommand = 255;
}

extern "C" ZARNU_API int32_t ZARNU_CALL FSYSTEM(const char* CMD, int32_t CMD_LEN) noexcept {
  std::string command;
  if (!zarnu::arg_to_name(CMD, std::min(CMD_LEN, kMaxCommand), command)) {
    errno = ENOMEM;
    return -1;
  }
  return zarnu::plat::run_command(command.c_str());
}
