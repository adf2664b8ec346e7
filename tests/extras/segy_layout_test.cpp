// The SEG-Y layout from a file's own headers: headers of revisions 0 to 2.1 built in
// memory (byte order, extended textual headers, additional trace headers, first-trace
// offset, the extended sample count, odd stanzas, negative intervals, differing sample
// counts, overrides), and headers that cannot be laid out.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "segy_layout.h"
#include "segy_synthetic.h"

namespace {

using zarnu::extras::SegyLayout;
using zarnu::extras::SegyOverrides;
using zarnu::extras::SegyStatus;
using zarnu_test::SyntheticSegy;

// The vector's length is passed twice, as a std::size_t and as a 64-bit integer, so in these tests
// the bytes at hand are the whole file. Trace counts and bytes left over follow from that length.
SegyLayout lay_out(const std::vector<unsigned char>& f, const SegyOverrides& o = {}) {
  return zarnu::extras::segy_layout_from_bytes(f.data(), f.size(), static_cast<std::int64_t>(f.size()), o);
}

// An argument left empty stays an empty optional, which is how an override says "read this from
// the file". So given({}, 4000) sets the header length alone, while given(-3, 0, 50) sets all
// three, and its 0 is a real length, not an unset one.
SegyOverrides given(std::optional<int> format, std::optional<std::int64_t> header = {}, std::optional<int> ns = {}) {
  SegyOverrides o;
  o.format = format;
  o.header_bytes = header;
  o.samples = ns;
  return o;
}

TEST(SegyLayout, HeadersOfEveryRevisionGiveTheirLayout) {
  // The expected layout. The format is listed without the sign an override may carry, trace_header
  // includes the additional trace headers, partial is what remains after the last whole trace, and
  // big is the byte order of the headers, which can differ from that of the samples.
  struct Row {
    const char* what;
    SyntheticSegy file;
    SegyOverrides over;
    int format;
    std::int64_t header, trace_header;
    int ns, dt;
    std::int64_t traces, partial;
    bool big;
  };
  // An empty SyntheticSegy is 3600 + 3 * (240 + 20 * 4) = 4560 bytes, and each row changes only
  // what it names. One extended header gives 3600 + 3200 = 6800. The rows closed by a stanza have
  // two such records, hence 10000. Two additional trace headers make 3 * 240 = 720 bytes before
  // the samples.
  const Row rows[] = {
      {"big-endian IBM, revision 1", {}, {}, 1, 3600, 240, 20, 2000, 3, 0, true},
      {"little-endian IBM", {.big = false}, {}, 1, 3600, 240, 20, 2000, 3, 0, false},
      {"little-endian 3-byte integers (format 7 in the vote)", {.big = false, .format = 7}, {}, 7, 3600, 240, 20, 2000,
       3, 0, false},
      {"revision 0, unsigned bytes", {.format = 16, .major = 0}, {}, 16, 3600, 240, 20, 2000, 3, 0, true},
      {"one extended header", {.ext = 1}, {}, 1, 6800, 240, 20, 2000, 3, 0, true},
      {"variable count closed by the stanza", {.ext = -1}, {}, 1, 10000, 240, 20, 2000, 3, 0, true},
      {"the stanza in odd case and blanks", {.ext = -1, .stanza = "  ((  seg: endTEXt  ))"}, {}, 1, 10000, 240, 20,
       2000, 3, 0, true},
      {"byte-order constant, little-endian", {.big = false, .format = 2, .mark = true}, {}, 2, 3600, 240, 20, 2000, 3,
       0, false},
      {"revision 2.1, two additional trace headers", {.format = 5, .major = 2, .minor = 1, .additional = 2}, {}, 5,
       3600, 720, 20, 2000, 3, 0, true},
      {"the same count as a 16-bit word", {.format = 5, .major = 2, .minor = 1, .additional = 2, .additional_16 = true},
       {}, 5, 3600, 720, 20, 2000, 3, 0, true},
      {"little-endian, the count as a 16-bit word",
       {.big = false, .format = 5, .major = 2, .additional = 1, .additional_16 = true}, {}, 5, 3600, 480, 20, 2000, 3,
       0, false},
      {"additional headers ignored before revision 2", {.format = 5, .additional = 0}, {}, 5, 3600, 240, 20, 2000, 3,
       0, true},
      {"revision 2, first-trace offset", {.format = 6, .major = 2, .gap = 1000}, {}, 6, 4600, 240, 20, 2000, 3, 0,
       true},
      {"revision 2, extended sample count only", {.format = 3, .ns = 40000, .traces = 2, .major = 2, .ns_extended = true},
       {}, 3, 3600, 240, 40000, 2000, 2, 0, true},
      {"revision 1, sample count in the trace header", {.ns_in_trace = true}, {}, 1, 3600, 240, 20, 2000, 3, 0, true},
      {"negative interval: the trace header's", {.interval = -2}, {}, 1, 3600, 240, 20, 2000, 3, 0, true},
      {"one sample per trace", {.ns = 1}, {}, 1, 3600, 240, 1, 2000, 3, 0, true},
      {"a trace cut short", {.extra = 123}, {}, 1, 3600, 240, 20, 2000, 3, 123, true},
      {"format given wins", {}, given(2), 2, 3600, 240, 20, 2000, 3, 0, true},
      {"a negative format has little-endian samples", {}, given(-5), 5, 3600, 240, 20, 2000, 3, 0, true},
      // 3 traces of 320 bytes after 4000 bytes: 1 whole and 240 over.
      {"header length given wins", {}, given({}, 4000), 1, 4000, 240, 20, 2000, 1, 240, true},
      // Headerless: 3600 + 3 * 320 bytes as 100-byte traces.
      {"headerless with format and count given", {}, given(-3, 0, 50), 3, 0, 0, 50, 0, 45, 60, true},
      {"samples given win over differing counts", {.trace_ns = 30}, given({}, {}, 20), 1, 3600, 240, 20, 2000, 3, 0,
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const SegyLayout l = lay_out(r.file.bytes(), r.over);
    // A negative format override turns only the samples little-endian; the headers keep the file's
    // order. given(-5) on a big-endian file therefore expects big_endian true and
    // samples_big_endian false.
    const bool samples_big = r.over.format && *r.over.format < 0 ? false : r.big;
    ASSERT_EQ(l.status, SegyStatus::ok) << l.message;
    EXPECT_EQ(l.format, r.format);
    EXPECT_EQ(l.header_bytes, r.header);
    EXPECT_EQ(l.trace_header_bytes, r.trace_header);
    EXPECT_EQ(l.samples, r.ns);
    EXPECT_EQ(l.interval_us, r.dt);
    EXPECT_EQ(l.traces, r.traces);
    EXPECT_EQ(l.partial_bytes, r.partial);
    EXPECT_EQ(l.big_endian, r.big);
    EXPECT_EQ(l.samples_big_endian, samples_big);
    // With a header length of 0 given there is no binary header to take a revision from, so the
    // headerless row skips this check.
    if (l.binary_header) {
      EXPECT_EQ(l.revision_major, r.file.major);
    }
  }
}

TEST(SegyLayout, RevisionWrittenAsALittleEndianWordIsReadAsIs) {
  SyntheticSegy s{.big = false};
  std::vector<unsigned char> f = s.bytes();
  // Taken one byte at a time, 00 01 would say revision 0.1. The file is otherwise little-endian,
  // and the layout must still arrive at major 1 and minor 0.
  f[3500] = 0x00;  // 0x0100 stored low byte first
  f[3501] = 0x01;
  const SegyLayout l = lay_out(f);
  EXPECT_EQ(l.revision_major, 1);
  EXPECT_EQ(l.revision_minor, 0);
}

TEST(SegyLayout, TracesOfDifferingLengthsAreNamedNotGuessed) {
  // 3 traces of 20 IBM samples (320 bytes) whose headers say 30: 960 bytes are exactly 3
  // traces of 20 and 2.67 of 30.
  const SegyLayout l = lay_out(SyntheticSegy{.trace_ns = 30}.bytes());
  ASSERT_EQ(l.status, SegyStatus::samples_disagree);
  // Both counts and the byte positions must be in the message, because the caller has to choose
  // between them. The difference is 30 - 20 = 10.
  EXPECT_NE(l.message.find("is 20 samples per trace, the first trace header's (bytes 115-116) 30 (10 more)"),
            std::string::npos)
      << l.message;
  // The bytes after the file header are weighed against both counts: 960 / (240 + 80) = 3 and 960
  // / (240 + 120) = 2.67. Even an exact fit for one of them does not settle the matter, so the
  // status stays samples_disagree and no traces are counted.
  EXPECT_NE(l.message.find("hold exactly 3 traces of 20 samples and 2.67 of 30"), std::string::npos) << l.message;
  EXPECT_EQ(l.traces, 0);
}

TEST(SegyLayout, RefusesWhatCannotBeLaidOut) {
  struct Row {
    const char* what;
    std::vector<unsigned char> file;
    SegyOverrides over;
    SegyStatus status;
    const char* words;
  };
  // With a count of -1 the stanza alone ends the extended headers. It opens the second record, at
  // 3600 + 3200, and is 16 characters long, so blanking those leaves the search nothing to stop
  // at.
  std::vector<unsigned char> no_stanza = SyntheticSegy{.ext = -1}.bytes();
  std::memset(&no_stanza[3600 + 3200], ' ', 16);
  std::vector<unsigned char> past_end = SyntheticSegy{.ext = 9}.bytes();
  // One byte short of the end of the ninth record: 3600 + 9 * 3200 - 1 = 32399.
  past_end.resize(3600 + 3200 * 9 - 1);
  std::vector<unsigned char> offset_past_end = SyntheticSegy{.major = 2, .gap = 100}.bytes();
  // The first-trace offset is a big-endian 64-bit number at indexes 3520 to 3527. It was 3600 +
  // 100 = 3700; a 1 in its second-highest byte adds 2 to the power 48, far past this small file.
  offset_past_end[3521] = 0x01;
  std::vector<unsigned char> offset_inside = SyntheticSegy{.major = 2, .gap = 100}.bytes();
  // The two lowest bytes held 3700 (0x0E74) and now hold 0x0010, so the first trace would start at
  // byte 16, before the 3600 bytes of file header end.
  offset_inside[3526] = 0x00;
  offset_inside[3527] = 0x10;
  SegyOverrides bad_lengths;
  bad_lengths.trace_header_bytes = -1;
  SegyOverrides bad_lead;
  bad_lead.lead_bytes = -4;
  SegyOverrides big_but_negative = given(-2);
  // The format -2 asks for little-endian samples while this asks for a big-endian file. Neither
  // wins over the other: the pair is refused.
  big_but_negative.big_endian = true;
  // A file header this long, with skips around it, once overflowed the first trace's
  // 64-bit offset.
  SegyOverrides beyond_any_file;
  beyond_any_file.header_bytes = std::numeric_limits<std::int64_t>::max();
  beyond_any_file.lead_bytes = 4;
  const Row rows[] = {
      {"format 4", SyntheticSegy{.format = 4}.bytes(), {}, SegyStatus::bad_format, "format 4 (fixed point with gain) was withdrawn"},
      {"format 13", SyntheticSegy{.format = 13}.bytes(), {}, SegyStatus::bad_format, "format 13 is not a sample format"},
      {"format 4 given", SyntheticSegy{}.bytes(), given(4), SegyStatus::bad_override, "withdrawn"},
      {"format 17 given", SyntheticSegy{}.bytes(), given(-17), SegyStatus::bad_override, "format -17"},
      {"no sample count anywhere", SyntheticSegy{.ns_in_trace = true, .trace_ns = 0}.bytes(), {},
       SegyStatus::bad_sample_count, "no sample count"},
      {"count below -1", SyntheticSegy{.ext = -2}.bytes(), {}, SegyStatus::bad_extended_count, "-2 extended"},
      {"count past the end", past_end, {}, SegyStatus::bad_extended_count, "more than the"},
      {"no stanza", no_stanza, {}, SegyStatus::no_end_text, "((SEG: EndText))"},
      {"first trace past the end", offset_past_end, {}, SegyStatus::bad_first_trace, "past the end"},
      {"first trace inside the file header", offset_inside, {}, SegyStatus::bad_first_trace, "inside the file header"},
      {"short file", std::vector<unsigned char>(3599, 0), {}, SegyStatus::no_binary_header, "shorter than the 3600"},
      {"headerless without format", SyntheticSegy{}.bytes(), given({}, 0), SegyStatus::no_binary_header,
       "no binary header"},
      {"negative trace header", SyntheticSegy{}.bytes(), bad_lengths, SegyStatus::bad_override, "negative"},
      {"negative lead", SyntheticSegy{}.bytes(), bad_lead, SegyStatus::bad_override, "negative"},
      {"zero samples given", SyntheticSegy{}.bytes(), given({}, {}, 0), SegyStatus::bad_override, "at least 1 sample"},
      {"little-endian format, big-endian file", SyntheticSegy{}.bytes(), big_but_negative, SegyStatus::bad_override,
       "little-endian"},
      {"file header beyond any file", SyntheticSegy{}.bytes(), beyond_any_file, SegyStatus::bad_override,
       "lies beyond any file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const SegyLayout l = lay_out(r.file, r.over);
    EXPECT_EQ(l.status, r.status) << l.message;
    // Only a fragment of each message is compared, so the wording around it may change without
    // touching the table.
    EXPECT_NE(l.message.find(r.words), std::string::npos) << l.message;
  }
  // A null pointer with length 0 must give the same status as a file that is too short, without
  // being read through.
  EXPECT_EQ(zarnu::extras::segy_layout_from_bytes(nullptr, 0, 0).status, SegyStatus::no_binary_header);
  // Here the layout is asked for by path. A file that cannot be opened comes back as a status with
  // the reason in the message, and a directory counts as one.
  const SegyLayout missing = zarnu::extras::segy_layout("/nonexistent/file.sgy");
  EXPECT_EQ(missing.status, SegyStatus::cannot_open);
  EXPECT_NE(missing.message.find("does not exist"), std::string::npos) << missing.message;
  zarnu_test::TempDir dir;
  const SegyLayout d = zarnu::extras::segy_layout(dir.path().string());
  EXPECT_EQ(d.status, SegyStatus::cannot_open);
  EXPECT_NE(d.message.find("directory"), std::string::npos) << d.message;
}

}  // namespace
