// The tool's shared helpers, called in-process: the table and plot-vector text readers
// on malformed input, the checked numbers and the path checks.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli.h"
#include "common/temp_dir.h"

namespace {

using zarnu::cli::UsageError;

// Parses text as if it were a file called t.csv, so the messages expected below begin with that
// name while no file is opened.
std::vector<std::vector<double>> table(const std::string& text, int columns) {
  std::istringstream in(text);
  return zarnu::cli::read_table(in, "t.csv", columns);
}

// The UsageError message of f(), or "" when it returned normally.
template <class F>
std::string failure(F f) {
  // Only UsageError becomes text; another exception type leaves this helper and fails the calling
  // test. Since "" stands for success, a test that searches the result for a message also fails
  // when f() throws nothing.
  try {
    f();
  } catch (const UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(ReadTable, SkipsHeaderCommentsAndBlankLines) {
  // The third data field "extra" is no number, yet the row passes: just the first `columns` fields
  // count. A comma followed by a tab separates once, so 4 is the second field and not the third.
  const auto rows = table("x,y\n# note\n\n1 2\n3,\t4, extra\n", 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (std::vector<double>{3, 4}));
  // Empty input is no error here; it gives zero rows, so a caller that needs data has to check for
  // that itself.
  EXPECT_TRUE(table("", 1).empty());
}

TEST(ReadTable, NamesTheColumnsOfAHeaderLineForAxisTitles) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"depth (m), temperature (C)\n1,2\n", {"depth (m)", "temperature (C)"}},  // commas: names may hold blanks
      {"x\ty\n1\t2\n", {"x", "y"}},
      {"  t  volts \n1 2\n", {"t", "volts"}},  // blanks alone separate
      {"1,2\n3,4\n", {}},                      // no header line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    // The old entry shows that read_table replaces the vector's contents. The case without a
    // header line expects an empty list, so names left from an earlier read must be cleared too.
    std::vector<std::string> header{"stale"};
    zarnu::cli::read_table(in, "t.csv", 2, &header);
    EXPECT_EQ(header, c.names);
  }
  using zarnu::cli::axis_title;
  // One usable name, one empty name, and index 2 past the end cover the ways to look up a column.
  // A title equal to the default text counts as not given.
  const std::vector<std::string> header{"t", ""};
  EXPECT_EQ(axis_title("x (default)", "x (default)", header, 0), "t");            // not given: the column's name
  EXPECT_EQ(axis_title("time (s)", "x (default)", header, 0), "time (s)");        // given: kept
  EXPECT_EQ(axis_title("y (default)", "y (default)", header, 1), "y (default)");  // an empty name
  EXPECT_EQ(axis_title("y (default)", "y (default)", header, 2), "y (default)");  // no such column
}

TEST(ReadTable, RejectsBadRowsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 1e999 is well formed but exceeds the largest double, about 1.8e308, so it is refused like a
  // written inf. 4x shows that a number must fill its whole field.
  const Case cases[] = {
      {"1,2\n3\n", "t.csv line 2: 2 fields are needed"},
      {"1,2\n3,abc\n", "t.csv line 2"},
      {"1,2\n3,nan\n", "'nan' is not a number"},
      {"1,2\n3,inf\n", "'inf' is not a number"},
      {"1,2\n3,1e999\n", "'1e999' is not a number"},
      {"1,2\n3,4x\n", "'4x' is not a number"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(failure([&] { table(c.text, 2); }).find(c.message), std::string::npos) << c.text;
  }
  EXPECT_NE(failure([] { table("1\n", 0); }).find("at least one column"), std::string::npos);
}

// Random bytes, long lines and NUL characters end in rows or a UsageError, nothing else.
TEST(Readers, MalformedInputNeverCrashes) {
  // The fixed seed makes each run try the same 300 texts, so a failing round can be reproduced.
  std::mt19937 rng(42);
  const std::string alphabet = "0123456789.,e+- \t\n#\r\0abxnNaIiF";
  for (int round = 0; round < 300; ++round) {
    std::string text(static_cast<std::size_t>(rng() % 400), ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    // Rounds 0, 50, 100, 150, 200 and 250 get a run of 100000 digits, which no double can hold as
    // a finite value.
    if (round % 50 == 0) text += std::string(100000, '9');
    for (int columns : {1, 3}) {
      // The try block sits inside the loop so that a UsageError for one column still leaves the
      // three-column read and the plot-vector read to run on the same text.
      try {
        for (const auto& row : table(text, columns)) {
          ASSERT_EQ(row.size(), static_cast<std::size_t>(columns));
          for (double v : row) ASSERT_TRUE(std::isfinite(v));
        }
      } catch (const UsageError&) {
      }
    }
    try {
      std::istringstream in(text);
      const auto bytes = zarnu::cli::read_plotvec_text(in, "p.txt", round % 2 == 1);
      // A record is x, y and pen at 4 bytes each, so a size that 12 does not divide would mean a
      // partly written record.
      ASSERT_EQ(bytes.size() % 12, 0u);
    } catch (const UsageError&) {
    }
  }
}

TEST(ReadPlotvecText, PacksRecordsInEitherByteOrder) {
  std::istringstream in("1.5 -2 3  # move\n\n4,5,2\n");
  const auto bytes = zarnu::cli::read_plotvec_text(in, "p.txt", false);
  // Two records of 12 bytes: the trailing comment and the blank line add nothing, and commas
  // separate as well as blanks.
  ASSERT_EQ(bytes.size(), 24u);
  float x = 0;
  std::int32_t pen = 0;
  // The fields are copied out with memcpy because the result is a plain byte buffer. Reading them
  // directly as float and int32 also fixes the meaning of `false`: the host's own byte order.
  std::memcpy(&x, bytes.data(), 4);
  std::memcpy(&pen, bytes.data() + 8, 4);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(pen, 3);
  std::istringstream again("1.5 -2 3\n");
  const auto swapped = zarnu::cli::read_plotvec_text(again, "p.txt", true);
  // Swapping reverses the bytes within a field, not the order of fields. On a little-endian host
  // 1.5f is 00 00 C0 3F, and the swapped form is 3F C0 00 00.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(swapped[static_cast<std::size_t>(k)], bytes[static_cast<std::size_t>(3 - k)]);

  struct Case {
    const char* text;
    const char* message;
  };
  // Values must fit the packed types, not just parse: 1e39 is a fine double but exceeds the float
  // maximum of about 3.4e38, and 99999999999 exceeds the int32 maximum of 2147483647.
  const Case cases[] = {
      {"1 2\n", "p.txt line 1: expected 'x y pen'"},
      {"1 2 3 4\n", "expected 'x y pen'"},
      {"1 1e39 3\n", "p.txt line 1: y: 1e+39 is out of range"},
      {"1 2 3.5\n", "pen"},
      {"1 2 99999999999\n", "pen"},
      {"nan 2 3\n", "x"},
  };
  for (const Case& c : cases) {
    std::istringstream bad(c.text);
    EXPECT_NE(failure([&] { zarnu::cli::read_plotvec_text(bad, "p.txt", false); }).find(c.message),
              std::string::npos)
        << c.text;
  }
}

TEST(CheckedNumbers, RangesAndMessages) {
  using zarnu::cli::check_above;
  using zarnu::cli::check_range;
  // check_range includes both ends, so 5 passes a limit of 5. check_above leaves out the lower
  // end, which the messages show as "(0" against "[0".
  EXPECT_EQ(check_range(5.0, "--x", 0.0, 5.0), 5.0);
  EXPECT_EQ(check_above(1e-300, "--k0", 0.0, 10.0), 1e-300);
  EXPECT_EQ(failure([] { check_above(0.0, "--k0", 0.0, 10.0); }), "--k0: 0 is out of range; it must lie in (0, 10]");
  EXPECT_EQ(failure([] { check_range(-1.0, "--t", 0.0, 1e6); }), "--t: -1 is out of range; it must lie in [0, 1e+06]");
  // NaN compares false with both limits, so a test for "below low or above high" alone would let
  // it through.
  EXPECT_EQ(failure([] { check_range(NAN, "--t", 0.0, 1.0); }), "--t: 'nan' is not a finite number");
  // Integer arguments give the wording "1 to 5" in place of interval brackets.
  EXPECT_EQ(failure([] { check_range(7, "--n", 1, 5); }), "--n: 7 is out of range; it must lie in 1 to 5");
  EXPECT_EQ(failure([] { zarnu::cli::parse_range("12abc", "--v", 0, 100); }), "--v: '12abc' is not a number");
  EXPECT_EQ(zarnu::cli::number_text(0.1), "0.1");
  EXPECT_EQ(zarnu::cli::number_text(1e300), "1e+300");
}

TEST(PrintfString, NeverCutsALongResult) {
  const std::string s = zarnu::cli::printf_string("%.4f %s", 1e300, std::string(500, 'x').c_str());
  // 1e300 in fixed notation has 301 digits, then ".0000" (5), the blank (1) and the 500 letters:
  // 807 characters.
  EXPECT_EQ(s.size(), 301u + 5u + 1u + 500u);
  EXPECT_EQ(s.substr(0, 2), "10");
}

TEST(Paths, OutputAndInputChecks) {
  const zarnu_test::TempDir dir("zarnu-paths");
  const std::string file = dir.write("in.csv", "1\n");
  using zarnu::cli::check_input_file;
  using zarnu::cli::check_output_path;
  EXPECT_EQ(failure([&] { check_output_path(dir.file("new.svg"), "--svg"); }), "");
  EXPECT_EQ(failure([&] { check_output_path(file, "--svg"); }), "");  // replaced
  EXPECT_EQ(failure([] { check_output_path("-", "--csv"); }), "");
  EXPECT_NE(failure([&] { check_output_path(dir.path().string(), "--svg"); }).find("is a directory"), std::string::npos);
  EXPECT_NE(failure([&] { check_output_path(dir.file("none/x.svg"), "--svg"); }).find("does not exist"),
            std::string::npos);
  EXPECT_NE(failure([&] { check_output_path(file + "/x.svg", "--svg"); }).find("is not a folder"), std::string::npos);
  // The checks must not probe by opening the file for writing, or a refused command could leave an
  // empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.svg")));  // nothing created

  EXPECT_EQ(failure([&] { check_input_file(file, "data"); }), "");
  EXPECT_NE(failure([&] { check_input_file(dir.path().string(), "data"); }).find("is a directory"), std::string::npos);
  EXPECT_NE(failure([&] { check_input_file(dir.file("missing"), "data"); }).find("no such file"), std::string::npos);
}

}  // namespace

namespace {

// run() called twice in one process, as tests and fuzz targets do: nothing of the first
// command line carries over into the second.
int run_args(std::vector<std::string> args) {
  // These pointers refer to the strings' own storage, so args must not grow or change until run()
  // returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return zarnu::cli::run(static_cast<int>(argv.size()), argv.data());
}

TEST(RunInProcess, OptionsDoNotCarryOverBetweenRuns) {
  const zarnu_test::TempDir dir("zarnu-run");
  // The runs below use EXPECT, not ASSERT, so that a failure still reaches GetCapturedStdout and
  // ends the capture.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run_args({"zarnu", "font", "--svg", dir.file("a.svg"), "AB"}), 0);
  EXPECT_EQ(run_args({"zarnu", "font", "--svg", dir.file("b.svg")}), 0);
  EXPECT_EQ(run_args({"zarnu", "grid", "0", "15", "--scale", "1000", "--quiet"}), 0);
  EXPECT_EQ(run_args({"zarnu", "grid", "0", "15"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("a.svg (2 characters)"), std::string::npos) << out;
  EXPECT_NE(out.find("b.svg (95 characters)"), std::string::npos) << out;
  EXPECT_NE(out.find("interval 5\n"), std::string::npos) << out;
  // The newline in the pattern matters: without it "interval 1" would also match "interval 10".
  EXPECT_NE(out.find("interval 1\n"), std::string::npos) << out;  // the default scale again
}

}  // namespace
