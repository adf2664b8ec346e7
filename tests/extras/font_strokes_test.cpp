// extras/font_strokes: the font decoded from FONTDEF's glyph area alone finds every
// character where the library's own index puts it, with its length and width, and an
// area that is not glyph codes does not decode.
#include "font_strokes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Disputil/font_index.h"

namespace {

using zarnu::extras::StrokeFont;

TEST(FontStrokes, EveryCharacterWhereTheLibrarysIndexPutsIt) {
  const StrokeFont font;
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font.code_bytes(), zarnu::disputil::kFontGlyphBytes);
  for (int code = zarnu::extras::kFontFirstCode; code <= zarnu::extras::kFontLastCode; ++code) {
    SCOPED_TRACE(code);
    const auto want = zarnu::disputil::font_glyph(code);
    const auto* got = font.glyph(code);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->offset, want.offset);
    EXPECT_EQ(got->length, want.length);
    EXPECT_EQ(got->width, want.width);
    for (const auto& stroke : got->strokes) {
      for (const auto& [x, y] : stroke) {
        EXPECT_TRUE(y >= -8.0 && y <= 26.0 && x >= -2.0 && x <= got->width + 2.0) << x << " " << y;
      }
    }
  }
  EXPECT_EQ(font.glyph(' ')->strokes.size(), 0u);
  EXPECT_EQ(font.glyph(31), nullptr);
  EXPECT_EQ(font.glyph(127), nullptr);
  EXPECT_EQ(font.advance("AA"), 2 * font.glyph('A')->width);
}

TEST(FontStrokes, AnAreaThatIsNotGlyphCodesDoesNotDecode) {
  const std::vector<std::vector<std::uint8_t>> areas = {
      {},                  // empty
      {1, 0x10, 2},        // does not start with a pen-up
      {2, 1, 0x10},        // ends with the pen down
      {2, 0x14},           // ends off the baseline
      {2, 8, 130},         // a relative move cut off
      {2, 0x10, 3, 0x10},  // byte 3 is no operation
      {2, 0x10},           // one character where 95 are needed
  };
  for (const auto& a : areas) {
    const StrokeFont font(a.data(), static_cast<int>(a.size()));
    EXPECT_FALSE(font.ok());
    EXPECT_EQ(font.glyph('A'), nullptr);
  }
}

}  // namespace
