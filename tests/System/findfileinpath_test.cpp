// FINDFILEINPATH: the path search and a result buffer that is too short.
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

// Runs FINDFILEINPATH against a PATH of two temporary directories, a and b, where only b holds
// tool.dat as a file. SetUp builds them and saves the old PATH, which TearDown puts back. The
// tests go through find, which passes the name and buffer lengths explicitly and returns the
// length of the path, or 0 for a miss or a buffer that is too short.
class PathSearch : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "a" / "tool.dat");  // a directory, not a match
    std::filesystem::create_directories(dir_ / "b");
    std::ofstream(dir_ / "b" / "tool.dat") << "x";
    const char* old = std::getenv("PATH");
    had_path_ = old != nullptr;
    // Copied because a later change of PATH may invalidate the pointer from getenv.
    if (had_path_) old_path_ = old;
    const char sep =
#ifdef _WIN32
        ';';
#else
        ':';
#endif
    // a comes first, so the search has to pass over the directory named tool.dat to reach the file
    // in b.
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

  zarnu_test::TempDir tmp_;
  std::filesystem::path dir_;
  std::string old_path_;
  bool had_path_ = false;
};

TEST_F(PathSearch, FindsTheFileAndPadsTheBufferWithBlanks) {
  char out[512];
  std::memset(out, '#', sizeof out);
  const int32_t n = find("tool.dat  ", out, sizeof out);  // trailing blanks are not the name
  ASSERT_GT(n, 0);
  const std::string got(out, static_cast<std::size_t>(n));
  EXPECT_TRUE(std::filesystem::equivalent(got, dir_ / "b" / "tool.dat")) << got;
  EXPECT_TRUE(std::filesystem::path(got).is_absolute());
  for (std::size_t i = static_cast<std::size_t>(n); i < sizeof out; ++i) ASSERT_EQ(out[i], ' ') << i;

  // A buffer of exactly the path's length takes it with no padding.
  std::unique_ptr<char[]> exact(new char[static_cast<std::size_t>(n)]);
  // The heap block has n bytes, so a terminator or blank written after the path would be out of
  // bounds.
  EXPECT_EQ(find("tool.dat", exact.get(), n), n);
  EXPECT_EQ(std::string(exact.get(), static_cast<std::size_t>(n)), got);
}

TEST_F(PathSearch, AMissAndATooShortBufferWriteNothing) {
  char out[512];
  std::memset(out, '#', sizeof out);
  const int32_t n = find("tool.dat", out, sizeof out);
  ASSERT_GT(n, 0);
  // Filled again, since the successful call above, needed only for n, wrote the path into it.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(find("tool.dat", out, n - 1), 0);
  EXPECT_EQ(find("tool.dat", out, 0), 0);
  EXPECT_EQ(find("tool.dat", out, -5), 0);
  EXPECT_EQ(find("absent.dat", out, sizeof out), 0);
  EXPECT_EQ(find("", out, sizeof out), 0);
  // Blanks alone trim to an empty name.
  EXPECT_EQ(find("   ", out, sizeof out), 0);
  for (char c : out) ASSERT_EQ(c, '#');
}

#ifndef _WIN32
TEST_F(PathSearch, ARelativeEntryGivesAnAbsolutePath) {
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  set_path("a:b");
  char out[512];
  const int32_t n = find("tool.dat", out, sizeof out);
  // Restored before the assertions, as a failing ASSERT leaves the test at once.
  std::filesystem::current_path(here);
  ASSERT_GT(n, 0);
  const std::string got(out, static_cast<std::size_t>(n));
  EXPECT_TRUE(std::filesystem::path(got).is_absolute()) << got;
  EXPECT_TRUE(std::filesystem::equivalent(got, dir_ / "b" / "tool.dat")) << got;
}
#endif

}  // namespace
