// zarnu segy as a user runs it: the example file, its summary, CSV and wiggle plot; a
// file cut mid-trace; the summary kept off a CSV on standard output; and bad input
// refused with exit status 2 and a message before any work.
#include <gtest/gtest.h>

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli_run.h"
#include "common/cli_table.h"
#include "common/temp_dir.h"

namespace {

using zarnu_test::CliCase;
using zarnu_test::run_cli;
using zarnu_test::TempDir;

class SegyCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_cli("segy --write-example " + q("shot.sgy")).status, 0);
    // The same file without the last 100 bytes: trace 24 cut short.
    std::filesystem::copy_file(dir_.file("shot.sgy"), dir_.file("cut.sgy"));
    std::filesystem::resize_file(dir_.file("cut.sgy"), std::filesystem::file_size(dir_.file("shot.sgy")) - 100);
  }
  std::string q(const std::string& name) const { return "'" + dir_.file(name) + "'"; }
  TempDir dir_;
};

// The n-th comma-separated column (from 1) of every line after the first.
std::vector<std::string> column(const std::string& csv, int n) {
  std::istringstream in(csv);
  std::string line;
  std::vector<std::string> out;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string cell;
    for (int i = 0; i < n && std::getline(f, cell, ','); ++i) {
    }
    out.push_back(cell);
  }
  return out;
}

TEST_F(SegyCli, SummaryCsvAndPlotOfTheExampleFile) {
  const auto sum = run_cli("segy " + q("shot.sgy"));
  ASSERT_EQ(sum.status, 0) << sum.text;
  EXPECT_NE(sum.text.find("format    1 (IBM float"), std::string::npos) << sum.text;
  EXPECT_NE(sum.text.find("samples   250 per trace at 4 ms"), std::string::npos) << sum.text;
  EXPECT_NE(sum.text.find("traces    24 "), std::string::npos) << sum.text;
  const std::regex range_line("\n *[0-9]+  ");
  EXPECT_EQ(std::distance(std::sregex_iterator(sum.text.begin(), sum.text.end(), range_line), std::sregex_iterator()),
            24);
  EXPECT_FALSE(std::regex_search(sum.text, std::regex("nan|inf")));

  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --from 23 --csv " + q("t.csv") + " -q").status, 0);
  const std::string part = dir_.read("t.csv");
  EXPECT_EQ(part.substr(0, part.find('\n')), "time_ms,trace_23,trace_24");
  EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 251);
  // Trace 23 read from its own offset equals trace 23 of a full read.
  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --csv " + q("all.csv") + " -q").status, 0);
  EXPECT_EQ(column(dir_.read("all.csv"), 24), column(part, 2));

  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --svg " + q("w.svg") + " -q").status, 0);
  const std::string svg = dir_.read("w.svg");
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find("time (ms)"), std::string::npos);
  EXPECT_NE(svg.find("trace (number)"), std::string::npos);
}

TEST_F(SegyCli, CsvOnStandardOutputHoldsTheSamplesOnly) {
  const auto r = zarnu_test::run_cli_streams("segy " + q("shot.sgy") + " --from 1 --to 2 --csv -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "time_ms,trace_1,trace_2");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 251);
  EXPECT_EQ(r.out.find("file "), std::string::npos);
  EXPECT_NE(r.err.find("traces    24 "), std::string::npos) << r.err;
}

TEST_F(SegyCli, ExampleFileIsOverwrittenOnlyWithForce) {
  const std::string before = dir_.read("shot.sgy");
  dir_.write("shot.sgy", "keep me");
  EXPECT_EQ(run_cli("segy --write-example " + q("shot.sgy")).status, 2);
  EXPECT_EQ(dir_.read("shot.sgy"), "keep me");
  EXPECT_EQ(run_cli("segy --write-example " + q("shot.sgy") + " --force").status, 0);
  EXPECT_EQ(dir_.read("shot.sgy"), before);
}

TEST_F(SegyCli, TableOfInputs) {
  const CliCase cases[] = {
      // A file cut mid-trace: the whole traces, and a word about the partial one.
      {"segy {d}/cut.sgy", 0, "traces    23 [^]*partial   trace 24 cut short: 1140 of 1240 bytes"},
      {"segy {d}/cut.sgy -q", 0, "ends 1140 bytes into trace 24 .*not read"},
      {"segy {d}/shot.sgy --traces 30 -q", 0, "holds only 24 whole traces"},
      {"segy {d}/shot.sgy --format 5 -q", 0, ""},
      {"segy {d}/absent.sgy", 2, "^zarnu: .*absent.sgy' does not exist"},
      {"segy {d}", 2, "^zarnu: .*is a directory"},
      {"segy {d}/shot.sgy --format 6", 2, "^zarnu: format 6 is not one of"},
      {"segy {d}/shot.sgy --from 25", 2, "^zarnu: trace range 25-24 is outside 1-24"},
      {"segy {d}/shot.sgy --to 25", 2, "outside 1-24"},
      {"segy {d}/shot.sgy --from 0", 2, "--from"},
      {"segy {d}/shot.sgy --ns x", 2, "--ns"},
      {"segy {d}/shot.sgy --header 0", 2, "^zarnu: with a file header of 0 bytes there is no binary header"},
      {"segy {d}/shot.sgy --header -1", 2, "--header"},
      {"segy {d}/shot.sgy --trace-header -1", 2, "--trace-header"},
      {"segy {d}/shot.sgy --lead -4", 2, "--lead"},
      {"segy {d}/shot.sgy --trail -1", 2, "--trail"},
      {"segy {d}/shot.sgy --force", 2, "--force applies to --write-example"},
      // Output paths are checked before the file is read: nothing is printed first.
      {"segy {d}/shot.sgy --svg {d}/none/w.svg", 2, "^zarnu: --svg", "", "file      "},
      {"segy {d}/shot.sgy --csv {d}", 2, "^zarnu: --csv", "", "file      "},
      {"segy --write-example {d}", 2, "is a directory"},
  };
  zarnu_test::run_cli_table(cases, dir_);
}

}  // namespace
#endif
