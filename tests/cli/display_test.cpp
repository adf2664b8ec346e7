// The glyph-code decoder the font drawing runs on: every character of the font decodes
// to a path that ends at its advance width with the pen up, and malformed codes end in
// one invalid operation rather than a read past the code.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Disputil/font_index.h"
#include "zarnutil32.h"

namespace {

using zarnu::disputil::decode_glyph;
using zarnu::disputil::GlyphOp;

TEST(GlyphDecoder, EveryCharacterEndsAtItsWidthWithThePenUp) {
  std::vector<std::uint8_t> area(zarnu::disputil::kFontStrokeBytes);
  FONTDEF(area.data());
  for (int code = zarnu::disputil::kFontFirstCode; code <= zarnu::disputil::kFontLastCode; ++code) {
    const auto g = zarnu::disputil::font_glyph(code);
    int x2 = 0, y2 = 0;
    bool down = false;
    for (const GlyphOp& op : decode_glyph(area.data() + g.offset - 1, g.length)) {
      ASSERT_NE(op.kind, GlyphOp::kInvalid) << code;
      if (op.kind == GlyphOp::kPenDown || op.kind == GlyphOp::kPenUp) down = op.kind == GlyphOp::kPenDown;
      x2 += op.dx2;
      y2 += op.dy2;
    }
    EXPECT_EQ(x2, 2 * g.width) << code;
    EXPECT_EQ(y2, 0) << code;
    EXPECT_FALSE(down) << code;
  }
}

TEST(GlyphDecoder, MalformedCodesEndInOneInvalidOperation) {
  struct Case {
    std::vector<std::uint8_t> code;
    std::size_t ops;
  };
  const Case cases[] = {
      {{2, 0x10, 3, 0x10}, 3},  // byte 3 is no operation: the rest is not read
      {{2, 8, 130}, 2},         // a relative move cut off by the end
      {{1, 8, 130, 126, 2}, 3},
      {{}, 0},
  };
  for (const Case& c : cases) {
    const auto ops = decode_glyph(c.code.data(), static_cast<int>(c.code.size()));
    ASSERT_EQ(ops.size(), c.ops);
    if (c.ops == 3 && c.code.size() == 5) {
      EXPECT_EQ(ops[1].kind, GlyphOp::kRelative);
      EXPECT_EQ(ops[1].dx2, 4);
      EXPECT_EQ(ops[1].dy2, -4);
    } else if (!ops.empty()) {
      EXPECT_EQ(ops.back().kind, GlyphOp::kInvalid);
    }
  }
}

}  // namespace
