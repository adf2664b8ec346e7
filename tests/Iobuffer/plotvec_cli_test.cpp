// zarnu plotvec-pack, plotvec and byteswap, run as a user would.
#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "common/temp_dir.h"

namespace {

using zarnu_test::read_file;
using zarnu_test::TempDir;

// Each test writes its inputs into a TempDir, runs the program through this function, then looks
// at the exit code, the log and the output files. Standard output and standard error both go to
// "log" in that folder, and the next run overwrites it, so the log has to be read before another
// command starts.
int run(const std::string& args, const TempDir& dir) {
  const std::string cmd = std::string("'") + ZARNU_CLI_PATH + "' " + args + " > '" + dir.file("log") + "' 2>&1";
  const int status = std::system(cmd.c_str());
  // -1 covers a shell that did not exit normally; it matches neither the 0 nor the 2 the tests
  // expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlotvecCli, PacksDrawsAndSwapsAFile) {
  TempDir dir;
  std::ofstream(dir.file("tri.txt")) << "# triangle\n0 0 3\n0 0 3\n10 0 2\n10 10 2\n0,0,2\n5 5 9\n";
  // The single quote opened here is closed after the file name at each use.
  const std::string d = "'" + dir.path().string() + "/";
  ASSERT_EQ(run("plotvec-pack " + d + "tri.txt' " + d + "tri.plt'", dir), 0) << slurp(dir.file("log"));
  // Two floats and an int32 pen make 12 bytes; the # line is no record, the comma-separated one
  // is.
  EXPECT_EQ(read_file(dir.file("tri.plt")).size(), 6u * 12u);

  ASSERT_EQ(run("plotvec " + d + "tri.plt' --svg " + d + "tri.svg'", dir), 0) << slurp(dir.file("log"));
  // The second "0 0 3" repeats the first, so six records leave five points.
  EXPECT_NE(slurp(dir.file("log")).find("6 records, 5 points"), std::string::npos) << slurp(dir.file("log"));
  const std::string svg = slurp(dir.file("tri.svg"));
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find("<circle"), std::string::npos);  // pen 9 is marked

  ASSERT_EQ(run("byteswap " + d + "tri.plt' " + d + "swapped.plt'", dir), 0);
  ASSERT_EQ(run("plotvec " + d + "swapped.plt' --swap --svg " + d + "swapped.svg'", dir), 0);
  EXPECT_NE(slurp(dir.file("log")).find("6 records (byte-reversed), 5 points"), std::string::npos);
}

TEST(PlotvecCli, BadInputIsAUsageError) {
  TempDir dir;
  // Five bytes are not a whole number of 12-byte records, nor of 2-, 4- or 8-byte items.
  std::ofstream(dir.file("odd.bin")) << "abcde";
  std::ofstream(dir.file("bad.txt")) << "1 2\n";
  const std::string d = "'" + dir.path().string() + "/";
  const std::string cases[] = {
      "plotvec " + d + "missing.plt' --svg " + d + "x.svg'",
      "plotvec " + d + "odd.bin' --svg " + d + "x.svg'",
      "plotvec " + d + "odd.bin'",
      "plotvec-pack " + d + "bad.txt' " + d + "x.plt'",
      "byteswap " + d + "odd.bin' " + d + "x.bin'",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(run(c, dir), 2) << slurp(dir.file("log"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.plt")));  // never created
}

}  // namespace
#endif
