// zarnu segy as a user runs it: the example file, its summary, CSV (9 digits, times from
// the delay recording time, the format's own type) and wiggle plot (decimated for a
// large file); trace and textual headers; a file cut mid-trace; the summary kept off a
// CSV on standard output; reading in pieces; and bad input refused with exit status 2
// and a message before any work.
#include <gtest/gtest.h>

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli_run.h"
#include "common/cli_table.h"
#include "common/temp_dir.h"
#include "segy.h"

namespace {

// Reading with every sample kept, in pieces of `piece` samples.
zarnu::cli::ReadSegyOptions keep(std::int64_t piece = 0) {
  zarnu::cli::ReadSegyOptions o;
  o.keep_samples = true;
  o.piece_samples = piece;
  return o;
}

using zarnu_test::CliCase;
using zarnu_test::run_cli;
using zarnu_test::TempDir;

// Each test gets its own folder and a fresh shot.sgy made by the tool itself, so a test may
// overwrite or patch the file without affecting the others. TempDir removes the folder when the
// fixture object goes.
class SegyCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_cli("segy --write-example " + q("shot.sgy")).status, 0);
    // The same file without the last 100 bytes: trace 24 cut short.
    std::filesystem::copy_file(dir_.file("shot.sgy"), dir_.file("cut.sgy"));
    // A trace takes 240 header bytes and 250 samples of 4 bytes, 1240 in all; taking 100 off
    // leaves 1140 bytes of trace 24, its header and 225 samples, so 23 traces stay whole.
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
    // The loop ends with the n-th cell in `cell`: for n = 2, the row "0,1.5,7" gives 0, then 1.5.
    // A row of fewer than n cells yields its last one, so a short row does not show up as an error
    // here.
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
  // A newline, optional blanks, a number and two blanks start a trace's row in the summary. The
  // newline is taken at the front of the match, so rows that follow each other directly are each
  // counted.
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
  // Time is column 1, so trace k of the full read is in column k + 1: trace 23 is column 24 there,
  // but column 2 in the file that starts with it.
  EXPECT_EQ(column(dir_.read("all.csv"), 24), column(part, 2));

  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --svg " + q("w.svg") + " -q").status, 0);
  const std::string svg = dir_.read("w.svg");
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find("time (ms)"), std::string::npos);
  EXPECT_NE(svg.find("trace (number)"), std::string::npos);
  // The picture states its gain: the largest |sample| of the traces shown.
  double largest = 0;
  std::istringstream rows(dir_.read("all.csv"));
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    std::istringstream cells(row);
    std::string cell;
    std::getline(cells, cell, ',');  // time
    while (std::getline(cells, cell, ',')) largest = std::max(largest, std::fabs(std::stod(cell)));
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("amplitudes scaled by the largest \\|sample\\| of the traces "
                                                   "shown, ([0-9.e+-]+), which spans one trace spacing")));
  EXPECT_NEAR(std::stod(m[1]), largest, 1e-5 * largest);
}

TEST_F(SegyCli, CsvOnStandardOutputHoldsTheSamplesOnly) {
  // run_cli would merge the two streams; only separate ones can show that the summary goes to
  // standard error while standard output stays a pure CSV.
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
  // In these patterns [^]* crosses line ends, where . stops at one. The rows on output paths give
  // an empty fourth field, the standard input, to reach the fifth, the text that must be absent:
  // the start of the summary. An end not given is filled in before the range is reported, so
  // --from 25 becomes 25-24.
  const CliCase cases[] = {
      // A file cut mid-trace: the whole traces, and a word about the partial one.
      {"segy {d}/cut.sgy", 0, "traces    23 [^]*partial   trace 24 cut short: 1140 of 1240 bytes"},
      {"segy {d}/cut.sgy -q", 0, "ends 1140 bytes into trace 24 .*not read"},
      {"segy {d}/shot.sgy --traces 30 -q", 2, "^zarnu: --traces 30: .* holds only 24 whole traces"},
      {"segy {d}/shot.sgy --format 5 -q", 0, ""},
      {"segy {d}/shot.sgy --format 6 --to 2 --csv - -q", 0, "time_ms,trace_1,trace_2\n0,"},
      {"segy {d}/absent.sgy", 2, "^zarnu: .*absent.sgy' does not exist"},
      {"segy {d}", 2, "^zarnu: .*is a directory"},
      {"segy {d}/shot.sgy --format 4", 2, "^zarnu: sample format 4 \\(fixed point with gain\\) was withdrawn"},
      {"segy {d}/shot.sgy --format 13", 2, "^zarnu: sample format 13 is not a sample format of the standard"},
      {"segy {d}/shot.sgy --byte-order middle", 2, "--byte-order"},
      {"segy {d}/shot.sgy --headers inline,nosuch", 2, "^zarnu: --headers: 'nosuch' is not a trace-header field"},
      {"segy {d}/shot.sgy --headers 190", 2, "no trace-header field starts at byte 190 \\(it lies in 'inline', bytes 189-192\\)"},
      {"segy {d}/shot.sgy --headers inline --svg {d}/x.svg", 2, "--headers writes a CSV"},
      {"segy {d}/shot.sgy --scaled", 2, "--scaled applies to --headers only"},
      {"segy {d}/shot.sgy --native", 2, "--native applies to --csv only"},
      {"segy {d}/shot.sgy --text --csv -", 2, "--text prints the textual headers only"},
      {"segy {d}/shot.sgy --from 25", 2, "^zarnu: trace range 25-24 is outside 1-24"},
      {"segy {d}/shot.sgy --to 25", 2, "outside 1-24"},
      {"segy {d}/shot.sgy --headers inline --from 20 --to 30", 2, "outside 1-24"},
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

TEST_F(SegyCli, CsvSamplesReadBackAsTheFloatsOfTheFile) {
  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --csv " + q("all.csv") + " -q").status, 0);
  const auto r = zarnu::cli::read_segy(dir_.file("shot.sgy"), {}, 1, 0, keep());
  const std::string csv = dir_.read("all.csv");
  for (int k = 0; k < 24; ++k) {
    const auto col = column(csv, k + 2);
    ASSERT_EQ(col.size(), 250u);
    for (int i = 0; i < 250; ++i) {
      // Nine significant digits are enough to bring back a float exactly, so the comparison has no
      // tolerance. strtof rounds the text once, straight to float. Samples lie trace after trace:
      // trace 2 (k = 1) starts at index 250 and is column 3 of the CSV.
      ASSERT_EQ(std::strtof(col[std::size_t(i)].c_str(), nullptr), r.samples[std::size_t(k) * 250 + std::size_t(i)])
          << "trace " << k + 1 << " sample " << i;
    }
  }
  // --native gives the same floats for IBM samples.
  ASSERT_EQ(run_cli("segy " + q("shot.sgy") + " --csv " + q("n.csv") + " --native -q").status, 0);
  EXPECT_EQ(dir_.read("n.csv"), csv);
}

TEST_F(SegyCli, TimeAxisStartsAtTheDelayRecordingTime) {
  // Trace 2's delay recording time (bytes 109-110) set to 100 ms, trace 3's to 120 ms.
  std::string f = dir_.read("shot.sgy");
  // Trace 2 starts after the 3600 bytes of file headers and one trace of 1240. Byte 109 counted
  // from 1 is offset 108, and the high byte comes first, so 0 and 100 make 100.
  f[3600 + 1240 + 108] = 0;
  f[3600 + 1240 + 109] = 100;
  f[3600 + 2 * 1240 + 108] = 0;
  f[3600 + 2 * 1240 + 109] = 120;
  dir_.write("delay.sgy", f);
  // The streams are kept apart because the notice on differing delays still comes out under -q and
  // must not get into the CSV.
  const auto r = zarnu_test::run_cli_streams("segy " + q("delay.sgy") + " --from 2 --to 3 --csv - -q");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(column(r.out, 1).front(), "100");
  EXPECT_EQ(column(r.out, 1)[1], "104");
  EXPECT_NE(r.err.find("delay recording times of the traces read differ (100 to 120 ms); times are those of trace 2"),
            std::string::npos)
      << r.err;
}

TEST_F(SegyCli, TraceAndTextualHeaders) {
  const auto h = zarnu_test::run_cli_streams("segy " + q("shot.sgy") + " --headers inline,crossline,cdp_x,37 --to 3");
  ASSERT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(h.out, "trace,inline,crossline,cdp_x,37\n1,1,1,0,0\n2,1,2,2500,50\n3,1,3,5000,100\n");
  const auto scaled = run_cli("segy " + q("shot.sgy") + " --headers cdp_x,group_x --scaled --from 24 --csv " +
                              q("h.csv"));
  ASSERT_EQ(scaled.status, 0) << scaled.text;
  // Unscaled, cdp_x grows by 2500 a trace in the rows above, which makes 23 x 2500 = 57500 at
  // trace 24; --scaled gives a hundredth of that, 575.
  EXPECT_EQ(dir_.read("h.csv"), "trace,cdp_x,group_x\n24,575,1150\n");
  const auto text = run_cli("segy " + q("shot.sgy") + " --text");
  ASSERT_EQ(text.status, 0) << text.text;
  EXPECT_NE(text.text.find("textual header (EBCDIC)\nC 1 SYNTHETIC GATHER WRITTEN BY ZARNU"), std::string::npos)
      << text.text;
  EXPECT_NE(text.text.find("C39 SEG-Y REV1\nC40 END TEXTUAL HEADER"), std::string::npos) << text.text;
}

TEST_F(SegyCli, PlotOfALargeFileIsDecimatedAndSaysSo) {
  // 3000 traces of 1500 samples: 240 of them drawn, each of 500 points.
  std::string f = dir_.read("shot.sgy").substr(0, 3600);
  // Bytes 3221-3222 of the file hold the samples per trace, high byte first: 1500 is 0x05DC,
  // stored as 0x05 and 0xDC. It has to agree with the 4 * 1500 bytes per trace in the resize
  // below.
  f[3220] = static_cast<char>(1500 >> 8);
  f[3221] = static_cast<char>(1500 & 0xFF);
  f.resize(3600 + std::size_t(3000) * (240 + 4 * 1500), '\0');
  for (std::size_t k = 0; k < 3000; ++k) f[3600 + k * 6240 + 240] = 0x41;  // 1.0 x 16^-2 ...
  dir_.write("big.sgy", f);
  const auto r = run_cli("segy " + q("big.sgy") + " --svg " + q("big.svg") + " -q");
  ASSERT_EQ(r.status, 0) << r.text;
  EXPECT_NE(r.text.find("decimated: every 13th of 3000 traces, 500 points per trace of 1500 samples"),
            std::string::npos)
      << r.text;
  const std::string svg = dir_.read("big.svg");
  // The file has 3000 x 1500 = 4,500,000 samples, more than the 4,194,304 bytes allowed here, so a
  // picture with a point for each sample could not pass.
  EXPECT_LT(svg.size(), 4u << 20);
  EXPECT_NE(svg.find("decimated: every 13th of 3000 traces"), std::string::npos);
}

TEST_F(SegyCli, PiecesOfTracesGiveWhatOneCallGives) {
  const std::string path = dir_.file("shot.sgy");
  const auto whole = zarnu::cli::read_segy(path, {}, 1, 0, keep());
  struct Row {
    int from, to;
    std::int64_t piece;  // samples per piece: 250 a trace
  };
  // The piece sizes cover different splits: 500 is two traces, which divides both 24 and 22
  // evenly; 1000 is four, which leaves two over from 22; 250 is a single trace; 260 is not a whole
  // number of traces.
  for (const Row r : {Row{1, 24, 500}, Row{3, 24, 500}, Row{2, 23, 1000}, Row{7, 7, 250}, Row{5, 20, 260}}) {
    SCOPED_TRACE(testing::Message() << r.from << "-" << r.to << " in pieces of " << r.piece);
    std::vector<std::int64_t> done;
    zarnu::cli::ReadSegyOptions o = keep(r.piece);
    o.progress = [&](std::int64_t d, std::int64_t) { done.push_back(d); };
    const auto parts = zarnu::cli::read_segy(path, {}, r.from, r.to, o);
    ASSERT_EQ(parts.count, r.to - r.from + 1);
    // Traces are numbered from 1, so trace `from` starts at 250 * (from - 1): range 3-24 is
    // samples 500 to 5999 of the whole read. `range` has two values per trace and is cut the same
    // way.
    EXPECT_EQ(parts.samples,
              std::vector<float>(whole.samples.begin() + 250 * (r.from - 1), whole.samples.begin() + 250 * r.to));
    EXPECT_EQ(parts.range, std::vector<float>(whole.range.begin() + 2 * (r.from - 1), whole.range.begin() + 2 * r.to));
    // back() needs at least one report. The last one must equal the number of traces read, 22 for
    // 3-24, and not the number of the last trace; repeated values are allowed, falling ones are
    // not.
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), parts.count);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  }
}

}  // namespace
#endif
