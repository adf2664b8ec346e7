// FSYSTEM: exit codes and how much of the command text is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "common/temp_dir.h"

#include "zarnutil32.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The argument exactly as long as its length: nothing after it that a routine could
// read by mistake without the address sanitizer noticing.
int32_t fsystem(const std::string& text) {
  std::unique_ptr<char[]> arg(new char[text.size() + 1]);
  std::memcpy(arg.get(), text.data(), text.size());
  return FSYSTEM(arg.get(), static_cast<int32_t>(text.size()));
}

#ifndef _WIN32
TEST(Fsystem, ReturnsTheExitCodeOfTheCommand) {
  struct Case {
    const char* what;
    std::string text;
    int32_t want;
  };
  const std::string exit3 = "exit 3";
  const Case cases[] = {
      {"NUL-terminated", exit3 + std::string("\0exit 4", 7), 3},
      {"blank-padded to 255, no NUL", exit3 + std::string(255 - exit3.size(), ' '), 3},
      {"exactly its length", exit3, 3},
      {"only the first 255 characters count", exit3 + std::string(249, ' ') + "; exit 4", 3},
      {"text up to 255 characters runs whole", "true" + std::string(240, ' ') + "; exit 9", 9},
      {"empty command", std::string("\0exit 4", 7), 0},
      {"command not found", "zarnu-no-such-command-xyz 2>/dev/null", 127},
      {"killed by a signal", "kill -9 $$", 128 + 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fsystem(c.text), c.want);
  }
  EXPECT_EQ(FSYSTEM(nullptr, 0), 0);
  EXPECT_EQ(FSYSTEM("exit 5", -1), 0);  // a negative length is an empty command
}

// With no address space left for the child, the interpreter cannot be started.
TEST(Fsystem, ACommandThatCannotStartReturnsMinusOne) {
  EXPECT_EXIT(
      {
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = 1 << 20;
        setrlimit(RLIMIT_AS, &lim);
        const int32_t rc = FSYSTEM("exit 3", 6);
        _exit(rc == -1 && errno != 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
#else
TEST(Fsystem, ReturnsTheExitCodeOfTheCommand) {
  EXPECT_EQ(fsystem(std::string("exit 3") + std::string("\0", 1)), 3);
  EXPECT_EQ(fsystem("exit 3" + std::string(249, ' ')), 3);
}
#endif

}  // namespace
