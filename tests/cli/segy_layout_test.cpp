// The SEG-Y layout from a file's own headers: a table of headers built in memory (byte
// order, extended textual headers, overrides, headers that cannot be laid out), and
// files that segyio writes, read through the layout and READ_SEGY_TRACES sample for
// sample against what segyio reads back.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/temp_dir.h"
#include "segy.h"
#include "segy_layout.h"

namespace {

using zarnu::extras::SegyLayout;
using zarnu::extras::SegyLayoutStatus;
using zarnu::extras::SegyOverrides;

// A file of `traces` traces of `ns` samples of `bytes` bytes behind a file header with
// `ext` extended textual headers; the binary-header fields in the order `big`.
struct Spec {
  bool big = true;
  // An ext of -1 stands for a variable number of extended headers, and extra adds bytes after the
  // last trace to imitate a cut one.
  int format = 1, ns = 100, dt = 2000, ext = 0, traces = 3, extra = 0;
  // The sample size is not derived from format, so a row that changes one may have to change the
  // other: format 3 goes with 2 bytes, format 16 with 1.
  int bytes = 4;
  bool mark = false;  // the byte-order constant 16909060 at bytes 3297-3300
  int ns_in_trace = 0;  // binary header sample count 0, this one in trace header 1
};

// Builds a complete file of zero bytes and fills in just the header fields the layout needs. The
// default Spec gives 3600 + 3 * (240 + 100 * 4) = 5520 bytes. A negative ext reserves two extended
// headers, whatever its value.
std::vector<unsigned char> build(const Spec& s) {
  std::vector<unsigned char> f(3600 + 3200 * std::size_t(s.ext < 0 ? 2 : s.ext) +
                                   std::size_t(s.traces) * (240 + std::size_t(s.ns) * s.bytes) + s.extra,
                               0);
  // Writes the low 16 bits of v at a 0-based offset, high byte first if big is set and low byte
  // first otherwise.
  auto put16 = [&](std::size_t at, unsigned v) {
    f[at + (s.big ? 0 : 1)] = static_cast<unsigned char>(v >> 8);
    f[at + (s.big ? 1 : 0)] = static_cast<unsigned char>(v);
  };
  put16(3216, unsigned(s.dt));
  put16(3220, s.ns_in_trace ? 0u : unsigned(s.ns));
  put16(3224, unsigned(s.format));
  // A negative count is stored in two's complement, so -1 becomes 0xffff and -2 becomes 0xfffe.
  put16(3504, static_cast<unsigned>(s.ext) & 0xffff);
  if (s.mark) {
    const unsigned char be[] = {1, 2, 3, 4}, le[] = {4, 3, 2, 1};
    std::memcpy(&f[3296], s.big ? be : le, 4);
  }
  // The closing stanza opens the second extended header, so a reader must go through both and the
  // traces start at 3600 + 2 * 3200 = 10000. Just its 16 characters are copied, without the
  // terminating null.
  if (s.ext < 0) std::memcpy(&f[3600 + 3200], "((SEG: EndText))", 16);
  // The offset of trace header 1 repeats the header length used for the file size above; the two
  // expressions must stay the same.
  if (s.ns_in_trace) put16(3600 + 3200 * std::size_t(s.ext < 0 ? 2 : s.ext) + 114, unsigned(s.ns_in_trace));
  return f;
}

// The vector holds the entire file, so its length serves both as the bytes at hand and as the file
// size.
SegyLayout lay_out(const std::vector<unsigned char>& f, const SegyOverrides& o = {}) {
  return zarnu::extras::segy_layout_from_bytes(f.data(), f.size(), static_cast<std::int64_t>(f.size()), o);
}

TEST(SegyLayout, HeadersBuiltInMemoryGiveTheirLayout) {
  struct Row {
    const char* what;
    Spec spec;
    SegyOverrides over;
    SegyLayoutStatus status;
    int format, header, ns;
    std::int64_t traces, partial;
    bool big;
  };
  SegyOverrides fmt2;
  fmt2.format = 2;
  SegyOverrides h0;
  // With no file header the 5520 bytes are all trace data. Format -3 takes 2 bytes a sample, so 50
  // samples make 100 bytes: 55 traces and 20 bytes over.
  h0.header_bytes = 0;
  h0.format = -3;
  h0.samples = 50;
  SegyOverrides h4000;
  h4000.header_bytes = 4000;
  // The expected format is the code the layout reports, not the one in the header: little-endian 1
  // becomes 7, little-endian 3 becomes -3 and 16 becomes 4. For rows with an error status, the
  // fields after it are placeholders that are not compared.
  const Row rows[] = {
      {"big-endian IBM", {}, {}, SegyLayoutStatus::ok, 1, 3600, 100, 3, 0, true},
      {"little-endian IBM is the reversed word", {.big = false}, {}, SegyLayoutStatus::ok, 7, 3600, 100, 3, 0, false},
      {"little-endian int16", {.big = false, .format = 3, .bytes = 2}, {}, SegyLayoutStatus::ok, -3, 3600, 100, 3, 0,
       false},
      {"big-endian IEEE", {.format = 5}, {}, SegyLayoutStatus::ok, 5, 3600, 100, 3, 0, true},
      {"unsigned bytes", {.format = 16, .bytes = 1}, {}, SegyLayoutStatus::ok, 4, 3600, 100, 3, 0, true},
      {"one extended header", {.ext = 1}, {}, SegyLayoutStatus::ok, 1, 6800, 100, 3, 0, true},
      {"three extended headers, little-endian", {.big = false, .format = 5, .ext = 3}, {}, SegyLayoutStatus::ok, -5,
       13200, 100, 3, 0, false},
      {"variable count closed by the stanza", {.ext = -1}, {}, SegyLayoutStatus::ok, 1, 10000, 100, 3, 0, true},
      {"byte-order constant, little-endian", {.big = false, .format = 2, .mark = true}, {}, SegyLayoutStatus::ok, -2,
       3600, 100, 3, 0, false},
      {"a trace cut short", {.extra = 123}, {}, SegyLayoutStatus::ok, 1, 3600, 100, 3, 123, true},
      {"sample count from trace header 1", {.ns = 80, .ns_in_trace = 80}, {}, SegyLayoutStatus::ok, 1, 3600, 80, 3, 0,
       true},
      {"format given wins", {}, fmt2, SegyLayoutStatus::ok, 2, 3600, 100, 3, 0, true},
      // 3 traces of 640 bytes after 4000 bytes: 2 whole and 320 over.
      {"header length given wins", {}, h4000, SegyLayoutStatus::ok, 1, 4000, 100, 2, 240, true},
      // Headerless: 3600 + 3 * 640 bytes as 100-byte traces.
      {"headerless with format and count given", {}, h0, SegyLayoutStatus::ok, -3, 0, 50, 55, 20, true},
      {"format 4 cannot be read", {.format = 4}, {}, SegyLayoutStatus::bad_format, 0, 0, 0, 0, 0, true},
      {"no sample count anywhere", {.ns = 0}, {}, SegyLayoutStatus::bad_sample_count, 0, 0, 0, 0, 0, true},
      {"count below -1", {.ext = -2}, {}, SegyLayoutStatus::bad_extended_count, 0, 0, 0, 0, 0, true},
      {"count past the end", {.ext = 9}, {}, SegyLayoutStatus::ok, 1, 32400, 100, 0, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Spec spec = r.spec;
    std::vector<unsigned char> f = build(spec);
    // This row is picked out by its name, so the two strings must stay equal. Nine extended
    // headers need 3600 + 3200 * 9 = 32400 bytes, and the file is cut to one byte less.
    if (std::string(r.what) == "count past the end") {
      f.resize(3600 + 3200 * 9 - 1);
      const SegyLayout l = lay_out(f);
      EXPECT_EQ(l.status, SegyLayoutStatus::bad_extended_count);
      continue;
    }
    const SegyLayout l = lay_out(f, r.over);
    // A wrong status ends the whole test here, with the layout's own message, since the fields
    // compared below mean something only after the expected status.
    ASSERT_EQ(l.status, r.status) << l.message;
    if (r.status != SegyLayoutStatus::ok) {
      EXPECT_FALSE(l.message.empty());
      continue;
    }
    EXPECT_EQ(l.format, r.format);
    EXPECT_EQ(l.header_bytes, r.header);
    EXPECT_EQ(l.samples, r.ns);
    EXPECT_EQ(l.traces, r.traces);
    EXPECT_EQ(l.partial_bytes, r.partial);
    EXPECT_EQ(l.big_endian, r.big);
  }
}

TEST(SegyLayout, RefusesWhatCannotBeLaidOut) {
  Spec var;
  var.ext = -1;
  std::vector<unsigned char> no_stanza = build(var);
  // Blanks over the stanza leave the count at -1 with nothing to end the headers.
  std::memset(&no_stanza[3600 + 3200], ' ', 16);
  EXPECT_EQ(lay_out(no_stanza).status, SegyLayoutStatus::no_end_text);

  // One byte short of the 3600 that the textual and binary headers take.
  const std::vector<unsigned char> short_file(3599, 0);
  EXPECT_EQ(lay_out(short_file).status, SegyLayoutStatus::no_binary_header);
  EXPECT_EQ(zarnu::extras::segy_layout_from_bytes(nullptr, 0, 0).status, SegyLayoutStatus::no_binary_header);

  SegyOverrides bad;
  bad.trace_header_bytes = -1;
  EXPECT_EQ(lay_out(build({}), bad).status, SegyLayoutStatus::bad_override);
  // Resetting to the defaults leaves one bad override at a time, so each status can be traced to
  // its cause.
  bad = {};
  bad.lead_bytes = -4;
  EXPECT_EQ(lay_out(build({}), bad).status, SegyLayoutStatus::bad_override);
  bad = {};
  bad.format = 6;
  EXPECT_EQ(lay_out(build({}), bad).status, SegyLayoutStatus::bad_override);
  bad = {};
  bad.header_bytes = 0;  // headerless, but neither format nor count given
  EXPECT_EQ(lay_out(build({}), bad).status, SegyLayoutStatus::no_binary_header);

  EXPECT_EQ(zarnu::extras::segy_layout("/nonexistent/file.sgy").status, SegyLayoutStatus::cannot_open);
  zarnu_test::TempDir dir;
  const SegyLayout d = zarnu::extras::segy_layout(dir.path().string());
  EXPECT_EQ(d.status, SegyLayoutStatus::cannot_open);
  // The status is the same as for a missing file, so the message has to tell the two apart.
  EXPECT_NE(d.message.find("directory"), std::string::npos) << d.message;
}

TEST(SegyRead, PiecesOfTracesGiveWhatOneCallGives) {
  zarnu_test::TempDir dir;
  const std::string path = dir.file("shot.sgy");
  std::string cmd[] = {"zarnu", "segy", "--write-example", path};
  // run takes modifiable char pointers, so the arguments live in named strings that outlast the
  // call.
  char* argv[] = {cmd[0].data(), cmd[1].data(), cmd[2].data(), cmd[3].data()};
  ASSERT_EQ(zarnu::cli::run(4, argv), 0);
  struct Row {
    int from, to;
    std::int64_t piece;  // samples per piece: 250 a trace
  };
  // Pieces of 500 and 1000 samples hold two and four traces; 22 traces in fours leave a last piece
  // of two. A piece of 260 samples does not end on a trace boundary.
  for (const Row r : {Row{1, 24, 500}, Row{3, 24, 500}, Row{2, 23, 1000}, Row{7, 7, 250}, Row{5, 20, 260}}) {
    SCOPED_TRACE(testing::Message() << r.from << "-" << r.to << " in pieces of " << r.piece);
    // A last trace of 0 means up to the end of the file.
    const auto whole = zarnu::cli::read_segy(path, {}, 1, 0, true);
    std::vector<std::int64_t> done;
    const auto parts = zarnu::cli::read_segy(
        path, {}, r.from, r.to, true, [&](std::int64_t d, std::int64_t) { done.push_back(d); }, r.piece);
    ASSERT_EQ(parts.count, r.to - r.from + 1);
    // Trace n starts at sample 250 * (n - 1): for traces 3 to 24 the slice runs from 500 to 6000.
    EXPECT_EQ(parts.samples, std::vector<float>(whole.samples.begin() + 250 * (r.from - 1), whole.samples.begin() + 250 * r.to));
    // There are two range values for each trace, so the same slice is taken in steps of 2.
    EXPECT_EQ(parts.range, std::vector<float>(whole.range.begin() + 2 * (r.from - 1), whole.range.begin() + 2 * r.to));
    ASSERT_FALSE(done.empty());
    // Progress is counted in traces of the requested range, not of the file, and must end at the
    // full count without ever going back.
    EXPECT_EQ(done.back(), parts.count);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  }
}

// --- Files that segyio writes -------------------------------------------------------------
#ifndef _WIN32

std::vector<std::vector<float>> read_expected(const std::string& path) {
  // A line holds the samples of one trace. A file that cannot be opened gives an empty result,
  // which the caller's count comparison then reports.
  std::ifstream in(path);
  std::vector<std::vector<float>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::vector<float> tr;
    // Words go through strtof because it also reads hexadecimal, inf and nan spellings, and it
    // rounds straight to float, as an exact comparison needs.
    std::string w;
    while (s >> w) tr.push_back(std::strtof(w.c_str(), nullptr));
    out.push_back(tr);
  }
  return out;
}

class SegyioFiles : public ::testing::Test {
 protected:
  // Runs once for the suite, so the script writes its files a single time and the tests share
  // them. Its output is discarded, and success is judged by the exit status.
  static void SetUpTestSuite() {
    dir_ = new zarnu_test::TempDir("zarnu-segyio");
    const std::string cmd = "/usr/bin/python3 '" ZARNU_SOURCE_DIR "/tests/cli/segy_fixtures.py' '" +
                            dir_->path().string() + "' > /dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    // system gives -1 when no child could be started, and WEXITSTATUS has a meaning only for a
    // child that exited normally, hence the order of the tests.
    made_ = st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a missing segyio does not count as a
    // failure.
    if (!made_) GTEST_SKIP() << "segyio (python3-segyio) is not available to write the files";
  }
  // Static because SetUpTestSuite has no fixture object to work on; each test gets a fixture of
  // its own.
  static zarnu_test::TempDir* dir_;
  static bool made_;
};
zarnu_test::TempDir* SegyioFiles::dir_ = nullptr;
bool SegyioFiles::made_ = false;

TEST_F(SegyioFiles, ReadSampleForSampleAsSegyioReadsThem) {
  struct Row {
    const char* name;
    bool big;
    int format, extended;
    bool variable;
    std::int64_t traces, partial;
  };
  // For the files with a variable count, extended is the number of headers found, not the -1 of
  // the header field. The cut file ends 340 bytes into a trace of 240 + 50 * 4 = 440.
  const Row rows[] = {
      {"be_ibm", true, 1, 0, false, 4, 0},
      {"le_ibm", false, 7, 0, false, 4, 0},
      {"be_ieee_ext1", true, 5, 1, false, 4, 0},
      {"le_ieee_ext2", false, -5, 2, false, 4, 0},
      {"be_ibm_var", true, 1, 2, true, 4, 0},
      {"le_ieee_var", false, -5, 1, true, 4, 0},
      {"cut", true, 1, 0, false, 3, 340},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir_->file(std::string(r.name) + ".sgy");
    const auto expected = read_expected(dir_->file(std::string(r.name) + ".txt"));
    const zarnu::cli::SegyRead got = zarnu::cli::read_segy(path, {}, 1, 0, true);
    const SegyLayout& l = got.layout;
    EXPECT_EQ(l.big_endian, r.big);
    EXPECT_EQ(l.format, r.format);
    EXPECT_EQ(l.extended_headers, r.extended);
    EXPECT_EQ(l.extended_variable, r.variable);
    EXPECT_EQ(l.samples, 50);
    EXPECT_EQ(l.interval_us, 4000);
    EXPECT_EQ(l.traces, r.traces);
    EXPECT_EQ(l.partial_bytes, r.partial);
    // The loops below index both results by the same k, so differing counts must stop the test
    // here.
    ASSERT_EQ(got.count, static_cast<int>(expected.size()));
    for (int k = 0; k < got.count; ++k) {
      ASSERT_EQ(expected[k].size(), 50u);
      for (int i = 0; i < 50; ++i) {
        // Compared without a tolerance: the conversion to float has to agree with segyio exactly.
        ASSERT_EQ(got.samples[std::size_t(k) * 50 + i], expected[k][i]) << "trace " << k + 1 << " sample " << i + 1;
      }
    }
  }
}

TEST_F(SegyioFiles, LaterTracesReadFromTheirOwnOffsetMatchAFullRead) {
  // Both files have two extended headers, so the offset of trace 3 is right only if those are
  // counted in.
  for (const char* name : {"le_ieee_ext2", "be_ibm_var"}) {
    SCOPED_TRACE(name);
    const std::string path = dir_->file(std::string(name) + ".sgy");
    const auto all = zarnu::cli::read_segy(path, {}, 1, 0, true);
    const auto tail = zarnu::cli::read_segy(path, {}, 3, 4, true);
    ASSERT_EQ(tail.count, 2);
    // Two traces of 50 samples come before trace 3, so the tail starts at 100, and at 4 in the
    // range values.
    EXPECT_EQ(std::vector<float>(all.samples.begin() + 100, all.samples.end()), tail.samples);
    EXPECT_EQ(std::vector<float>(all.range.begin() + 4, all.range.end()), tail.range);
  }
}

#endif

}  // namespace
