// The header fields and textual-header coding of SEG-Y files: the trace header's fields
// tile its 240 bytes without a gap or an overlap, under unique names; fields named by
// name or byte, and the words for those that are neither; the scalars applied the
// standard's way; EBCDIC written and read back, and the stanza that ends the extended
// textual headers in any case and spacing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "segy_headers.h"

namespace {

using namespace zarnu::extras;

TEST(SegyHeaders, TraceFieldsTileTheHeaderUnderUniqueNames) {
  for (const auto fields : {segy_trace_fields(), segy_binary_fields()}) {
    std::set<std::string> names;
    int next = fields.front().byte;
    for (const SegyField& f : fields) {
      SCOPED_TRACE(f.name);
      EXPECT_TRUE(names.insert(f.name).second);
      EXPECT_GE(f.byte, next);  // the binary header has unassigned bytes between fields
      next = f.byte + segy_field_bytes(f.type);
    }
  }
  int next = 1;
  for (const SegyField& f : segy_trace_fields()) {
    EXPECT_EQ(f.byte, next) << f.name;
    next = f.byte + segy_field_bytes(f.type);
  }
  EXPECT_EQ(next, 241);
}

TEST(SegyHeaders, FieldsByNameOrByteAndWhyNot) {
  struct Row {
    const char* given;
    int byte;         // 0: not a field
    const char* why;
  };
  const Row rows[] = {
      {"inline", 189, ""},
      {"189", 189, ""},
      {"delay_time", 109, ""},
      {"scalar_coordinate", 71, ""},
      {"190", 0, "no trace-header field starts at byte 190 (it lies in 'inline', bytes 189-192)"},
      {"241", 0, "byte 241 lies outside the 240-byte trace header"},
      {"0", 0, "byte 0 lies outside"},
      {"Inline", 0, "'Inline' is not a trace-header field"},
      {"", 0, "'' is not a trace-header field"},
      {"18x", 0, "'18x' is not a trace-header field"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.given);
    std::string why;
    const SegyField* f = segy_find_trace_field(r.given, &why);
    if (r.byte == 0) {
      EXPECT_EQ(f, nullptr);
      EXPECT_NE(why.find(r.why), std::string::npos) << why;
    } else {
      ASSERT_NE(f, nullptr) << why;
      EXPECT_EQ(f->byte, r.byte);
    }
  }
}

TEST(SegyHeaders, ScalarsMultiplyOrDivide) {
  EXPECT_EQ(segy_scaled(12345, -100), 123.45);
  EXPECT_EQ(segy_scaled(12345, 10), 123450.0);
  EXPECT_EQ(segy_scaled(12345, 0), 12345.0);
  EXPECT_EQ(segy_scalar_field(*segy_trace_field("cdp_y"))->byte, 71);
  EXPECT_EQ(segy_scalar_field(*segy_trace_field("source_depth"))->byte, 69);
  EXPECT_EQ(segy_scalar_field(*segy_trace_field("offset")), nullptr);
  // Values as the standard's type: sign-extended, in the file's byte order.
  unsigned char header[240] = {0xFF, 0xFF, 0xFF, 0xFE};
  header[28] = 0x80;
  header[29] = 0x01;
  EXPECT_EQ(segy_field_value(*segy_trace_field_at(1), header, true), -2);
  EXPECT_EQ(segy_field_value(*segy_trace_field_at(29), header, true), -32767);
  EXPECT_EQ(segy_field_value(*segy_trace_field_at(29), header, false), 0x0180);
}

TEST(SegyHeaders, EbcdicTextAndTheEndStanza) {
  const std::string text = "C 1 CLIENT (ZARNU): LINE 7, 25% DONE; X=1.5 <A> ~!@#$^&*_+-=[]{}|\\/?'\"`";
  const std::vector<unsigned char> e = segy_text_encode_ebcdic(text);
  EXPECT_EQ(e[0], 0xC3);  // 'C'
  EXPECT_EQ(e[1], 0x40);  // blank
  EXPECT_EQ(segy_text_encoding(e.data(), e.size()), SegyTextEncoding::ebcdic);
  EXPECT_EQ(segy_text_decode(e.data(), e.size(), SegyTextEncoding::ebcdic), text);
  const std::string ascii = "C 1 plain ASCII";
  const auto* a = reinterpret_cast<const unsigned char*>(ascii.data());
  EXPECT_EQ(segy_text_encoding(a, ascii.size()), SegyTextEncoding::ascii);
  for (const std::string line : {"((SEG: EndText))", "  ((  seg: endTEXt  ))", "((SEG:ENDTEXT)) more"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(segy_is_end_text(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
    const auto eb = segy_text_encode_ebcdic(line);
    EXPECT_TRUE(segy_is_end_text(eb.data(), eb.size()));
  }
  for (const std::string line : {"((SEG: EndTex))", "C 1 ((SEG: EndText))", "((SEG; EndText))"}) {
    EXPECT_FALSE(segy_is_end_text(reinterpret_cast<const unsigned char*>(line.data()), line.size())) << line;
  }
}

}  // namespace
