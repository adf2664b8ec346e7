// zarnu plotvec-pack, plotvec and byteswap, run as a user would: files made, drawn and
// swapped, checked by their sizes and contents.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/cli_run.h"
#include "common/temp_dir.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
namespace {

TEST(PlotvecCli, PacksDrawsAndSwapsAFile) {
  const zarnu_test::TempDir dir("zarnu-plotvec");
  // Six records follow the comment line; one separates its numbers with commas.
  dir.write("tri.txt", "# triangle\n0 0 3\n0 0 3\n10 0 2\n10 10 2\n0,0,2\n5 5 9\n");
  // The single quote opened here is closed by each use, after the file name, so that the shell
  // takes the full path as one word.
  const std::string d = "'" + dir.path().string() + "/";
  auto o = zarnu_test::run_cli("plotvec-pack " + d + "tri.txt' " + d + "tri.plt'");
  ASSERT_EQ(o.status, 0) << o.text;
  // A record takes 12 bytes, so the packed file holds 72 and the comment line adds nothing.
  EXPECT_EQ(dir.read("tri.plt").size(), 6u * 12u);

  o = zarnu_test::run_cli("plotvec " + d + "tri.plt' --svg " + d + "tri.svg'");
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("6 records, 5 points"), std::string::npos) << o.text;
  const std::string svg = dir.read("tri.svg");
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find("<circle"), std::string::npos);  // pen 9 is marked
  EXPECT_NE(svg.find(">x (plot units)</text>"), std::string::npos);

  // Swapping the file and then reading it with --swap must give the same record and point counts
  // as the original.
  ASSERT_EQ(zarnu_test::run_cli("byteswap " + d + "tri.plt' " + d + "swapped.plt'").status, 0);
  o = zarnu_test::run_cli("plotvec " + d + "swapped.plt' --swap --svg " + d + "swapped.svg'");
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("6 records (byte-reversed), 5 points"), std::string::npos) << o.text;
}

TEST(PlotvecCli, AFailedRunCreatesNothing) {
  const zarnu_test::TempDir dir("zarnu-plotvec");
  const std::string d = "'" + dir.path().string() + "/";
  EXPECT_EQ(zarnu_test::run_cli("plotvec " + d + "missing.plt' --svg " + d + "x.svg'").status, 2);
  // The input path is checked as well as the output, since opening a file in a writing mode could
  // have created it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.plt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.svg")));
}

}  // namespace
#endif
