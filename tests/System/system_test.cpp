// FSYSTEM and FINDFILEINPATH: exit codes, how much of the command text is read, the
// path search and a result buffer that is too short.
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
  // Copied by size, so a NUL inside the text is kept and counted in the length passed on.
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
  // exit3 has 6 characters, so 249 blanks fill it to 255 and the "; exit 4" after them is out of
  // reach. The "true" row has 4 + 240 + 8 = 252 characters, so its last command still runs and
  // gives 9. In the rows with a NUL, the "exit 4" behind it must not run.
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
  // The block runs in a child process, so the limit of 1 << 20 = 1048576 bytes does not bind the
  // tests that follow. The child reports only through its exit code, 0 when FSYSTEM gave -1 and
  // errno is nonzero. _exit ends it without running exit handlers.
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
  // 6 + 249 = 255 characters, with no NUL to end the command.
  EXPECT_EQ(fsystem("exit 3" + std::string(249, ' ')), 3);
}
#endif

// SetUp puts two directories on PATH, a and then b. tool.dat is a directory in a and a file in b,
// so a correct hit names the one in b even though a is searched first.
class PathSearch : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "a" / "tool.dat");  // a directory, not a match
    std::filesystem::create_directories(dir_ / "b");
    std::ofstream(dir_ / "b" / "tool.dat") << "x";
    const char* old = std::getenv("PATH");
    // Kept apart from old_path_ so that an unset PATH is not taken for an empty one.
    had_path_ = old != nullptr;
    if (had_path_) old_path_ = old;
    const char sep =
#ifdef _WIN32
        ';';
#else
        ':';
#endif
    set_path((dir_ / "a").string() + sep + (dir_ / "b").string());
  }
  void TearDown() override {
    if (had_path_) set_path(old_path_);
  }
  static void set_path(const std::string& value) {
#ifdef _WIN32
    _putenv_s("PATH", value.c_str());
#else
    setenv("PATH", value.c_str(), 1);
#endif
  }
  static int32_t find(const std::string& name, char* out, int32_t len) {
    return FINDFILEINPATH(name.data(), static_cast<int32_t>(name.size()), out, len);
  }

  zarnu::test::TempDir tmp_;
  std::filesystem::path dir_;
  std::string old_path_;
  bool had_path_ = false;
};

TEST_F(PathSearch, FindsTheFileAndPadsTheBufferWithBlanks) {
  char out[512];
  // '#' differs from the blank padding, so bytes left unwritten show up.
  std::memset(out, '#', sizeof out);
  const int32_t n = find("tool.dat  ", out, sizeof out);  // trailing blanks are not the name
  ASSERT_GT(n, 0);
  const std::string got(out, static_cast<std::size_t>(n));
  EXPECT_TRUE(std::filesystem::equivalent(got, dir_ / "b" / "tool.dat")) << got;
  EXPECT_TRUE(std::filesystem::path(got).is_absolute());
  for (std::size_t i = static_cast<std::size_t>(n); i < sizeof out; ++i) ASSERT_EQ(out[i], ' ') << i;

  // A buffer of exactly the path's length takes it with no padding.
  std::unique_ptr<char[]> exact(new char[static_cast<std::size_t>(n)]);
  EXPECT_EQ(find("tool.dat", exact.get(), n), n);
  EXPECT_EQ(std::string(exact.get(), static_cast<std::size_t>(n)), got);
}

TEST_F(PathSearch, AMissAndATooShortBufferWriteNothing) {
  char out[512];
  std::memset(out, '#', sizeof out);
  const int32_t n = find("tool.dat", out, sizeof out);
  ASSERT_GT(n, 0);
  std::memset(out, '#', sizeof out);
  // One character short of the path gives 0, not a path cut off at the end.
  EXPECT_EQ(find("tool.dat", out, n - 1), 0);
  EXPECT_EQ(find("tool.dat", out, 0), 0);
  EXPECT_EQ(find("tool.dat", out, -5), 0);
  EXPECT_EQ(find("absent.dat", out, sizeof out), 0);
  EXPECT_EQ(find("", out, sizeof out), 0);
  EXPECT_EQ(find("   ", out, sizeof out), 0);
  // One check at the end covers the six calls above, as none of them may touch the buffer.
  for (char c : out) ASSERT_EQ(c, '#');
}

#ifndef _WIN32
TEST_F(PathSearch, ARelativeEntryGivesAnAbsolutePath) {
  const auto here = std::filesystem::current_path();
  // The entries a and b set below are relative, so they resolve only while dir_ is the current
  // directory.
  std::filesystem::current_path(dir_);
  set_path("a:b");
  char out[512];
  const int32_t n = find("tool.dat", out, sizeof out);
  // Goes back before the assertions, so that a failed ASSERT cannot leave later tests in dir_.
  // From here a relative result would no longer lead to the file in b.
  std::filesystem::current_path(here);
  ASSERT_GT(n, 0);
  const std::string got(out, static_cast<std::size_t>(n));
  EXPECT_TRUE(std::filesystem::path(got).is_absolute()) << got;
  EXPECT_TRUE(std::filesystem::equivalent(got, dir_ / "b" / "tool.dat")) << got;
}
#endif

}  // namespace
