// FONTDEF and the stroke font: layout of the stroke area, the index, the fixed glyphs,
// and that every glyph code runs from the origin to the next character's origin.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Disputil/display.h"
#include "zarnutil32.h"

namespace {

using zarnu::disputil::font_glyph;
using zarnu::disputil::kFontStrokeBytes;

std::vector<uint8_t> font() {
  std::vector<uint8_t> f(kFontStrokeBytes + 16, 0xA5);  // sentinel tail past the area
  FONTDEF(f.data());
  return f;
}

// One operation of a glyph code, decoded: pen state after it and displacement in half
// units (odd directions move half units per step).
struct Op {
  bool draw;
  int dx2, dy2;
  bool step;
};

// Decodes a glyph code with the library's decoder; records a failure for bytes that are
// not operations and for odd directions with an odd step count.
std::vector<Op> decode(const uint8_t* code, int length) {
  using zarnu::disputil::GlyphOp;
  std::vector<Op> ops;
  bool draw = false;
  for (const GlyphOp& g : zarnu::disputil::decode_glyph(code, length)) {
    switch (g.kind) {
      case GlyphOp::kPenDown:
      case GlyphOp::kPenUp:
        draw = g.kind == GlyphOp::kPenDown;
        break;
      case GlyphOp::kRelative:
        ops.push_back({draw, g.dx2, g.dy2, false});
        break;
      case GlyphOp::kStep: {
        const int b = code[g.at];
        if ((b & 15) % 2 == 1) {
          EXPECT_EQ((b >> 4) % 2, 0) << "odd direction with odd step count at byte " << g.at;
        }
        ops.push_back({draw, g.dx2, g.dy2, true});
        break;
      }
      case GlyphOp::kInvalid:
        ADD_FAILURE() << "byte " << int(code[g.at]) << " is not an operation, or a cut-off relative move (at "
                      << g.at << ")";
        break;
    }
  }
  return ops;
}

TEST(Font, StrokeAreaHoldsTheGlyphCodesThenZeros) {
  const auto f = font();
  EXPECT_EQ(f[0], 0x02);
  const auto tilde = font_glyph('~');
  EXPECT_EQ(tilde.offset + tilde.length - 1, 4949);
  for (int b = 4950; b <= kFontStrokeBytes; ++b) ASSERT_EQ(f[b - 1], 0) << "byte " << b;
  for (int b = kFontStrokeBytes + 1; b <= kFontStrokeBytes + 16; ++b)
    ASSERT_EQ(f[b - 1], 0xA5) << "FONTDEF wrote byte " << b;
}

TEST(Font, IndexRowsThatHostsRelyOn) {
  struct Row {
    char c;
    int offset, length, width;
  };
  // Offsets, lengths and widths of the classic font's index.
  const Row rows[] = {{' ', 1, 4, 21},     {'!', 5, 38, 11},    {'-', 636, 22, 25},  {'.', 658, 24, 11},
                      {'0', 704, 101, 20}, {'A', 1908, 50, 20}, {'M', 2530, 70, 24}, {'T', 3012, 35, 17},
                      {'a', 3468, 58, 20}, {'z', 4750, 42, 18}, {'~', 4910, 40, 26}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(1, r.c));
    const auto g = font_glyph(r.c);
    EXPECT_EQ(g.offset, r.offset);
    EXPECT_EQ(g.length, r.length);
    EXPECT_EQ(g.width, r.width);
  }
  EXPECT_EQ(zarnu::disputil::font_cap_height(), 21);
  EXPECT_EQ(zarnu::disputil::kFontIndex[0], 0);
  EXPECT_EQ(zarnu::disputil::kFontIndex[1], 0);
  for (int code : {31, 127, 200}) {
    const auto g = font_glyph(code);
    EXPECT_EQ(g.offset + g.length + g.width, 0) << code;
  }
  // Code 127's entries in the three tables are zero.
  const uint8_t* idx = zarnu::disputil::kFontIndex;
  for (int table = 0; table < 3; ++table) {
    const int k = 2 + 96 * table + 95;
    EXPECT_EQ(idx[2 * k] | idx[2 * k + 1], 0) << "table " << table;
  }
}

TEST(Font, SpaceAndCapitalTBytes) {
  const auto f = font();
  const std::vector<uint8_t> space = {0x02, 0x08, 0x95, 0x80};
  const std::vector<uint8_t> t = {0x02, 0x08, 0x88, 0x94, 0x01, 0x08, 0x80, 0x6c, 0x02, 0x08, 0x81, 0x94,
                                  0x01, 0x08, 0x80, 0x6c, 0x18, 0x02, 0x08, 0x7a, 0x95, 0x01, 0xd0, 0x1c,
                                  0x02, 0x08, 0x73, 0x81, 0x01, 0x1c, 0xd0, 0x02, 0x08, 0x82, 0x6c};
  EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), space);
  const auto g = font_glyph('T');
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + g.offset - 1, f.begin() + g.offset - 1 + g.length), t);
}

TEST(Font, CapitalAFollowsItsDescription) {
  const auto f = font();
  const auto g = font_glyph('A');
  const auto ops = decode(&f[g.offset - 1], g.length);
  // (draw, dx, dy, step) in font units, as the letter is described.
  struct Expected {
    bool draw;
    int dx, dy;
    bool step;
  };
  const Expected want[] = {{false, 10, 21, false}, {true, -8, -21, false}, {false, 8, 18, false},
                           {true, -7, -18, false}, {true, -1, 0, true},    {false, 8, 18, false},
                           {true, 7, -18, false},  {true, 1, 0, true},     {false, -8, 21, false},
                           {true, 8, -21, false},  {false, -13, 6, false}, {true, 10, 0, true},
                           {false, -11, -1, false}, {true, 12, 0, true},   {false, 4, -5, false}};
  ASSERT_EQ(ops.size(), std::size(want));
  for (size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ops[i].draw, want[i].draw);
    EXPECT_EQ(ops[i].dx2, 2 * want[i].dx);
    EXPECT_EQ(ops[i].dy2, 2 * want[i].dy);
    EXPECT_EQ(ops[i].step, want[i].step);
  }
}

TEST(Font, EveryGlyphRunsFromItsOriginToTheNextOrigin) {
  const auto f = font();
  int next_offset = 1;
  for (int code = 32; code <= 126; ++code) {
    SCOPED_TRACE(std::string(1, static_cast<char>(code)));
    const auto g = font_glyph(code);
    ASSERT_EQ(g.offset, next_offset) << "glyph codes lie back to back";
    next_offset += g.length;
    const uint8_t* code_bytes = &f[g.offset - 1];
    EXPECT_EQ(code_bytes[0], 0x02) << "starts with the pen up";
    const auto ops = decode(code_bytes, g.length);
    ASSERT_FALSE(ops.empty());
    int x2 = 0, y2 = 0, lo = 0, hi = 0;
    for (const auto& op : ops) {
      x2 += op.dx2;
      y2 += op.dy2;
      EXPECT_EQ(x2 % 2 + y2 % 2, 0) << "position between font units";
      lo = std::min(lo, y2);
      hi = std::max(hi, y2);
    }
    EXPECT_EQ(x2, 2 * g.width);
    EXPECT_EQ(y2, 0);
    EXPECT_FALSE(ops.back().draw) << "ends with the pen up";
    // Closing move: relative everywhere except the underscore.
    EXPECT_EQ(ops.back().step, code == '_');
    EXPECT_GE(lo, -2 * 7);
    EXPECT_LE(hi, 2 * 25);
  }
  EXPECT_EQ(next_offset, 4950);
}

}  // namespace
