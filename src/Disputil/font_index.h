// The stroke font's character index and glyph codes, for code outside the library that
// draws the font itself (the zarnu tool): FONTDEF hands a host the stroke area, but not
// where each character's codes start, how long they are or how wide the character is.
#ifndef ZARNU_DISPUTIL_FONT_INDEX_H
#define ZARNU_DISPUTIL_FONT_INDEX_H

#include <cstdint>

namespace zarnu::disputil {

constexpr int kFontFirstCode = 32;
constexpr int kFontLastCode = 126;
// Bytes of the stroke area that FONTDEF hands out, and of its glyph codes (the rest is 0).
constexpr int kFontStrokeBytes = 5052;
constexpr int kFontGlyphBytes = 4949;
// Index: baseline and capital height, then offset, length and width for codes 32..127,
// every value 16 bits, most significant byte first.
constexpr int kFontIndexBytes = 2 * (2 + 3 * 96);

extern const std::uint8_t kFontIndex[kFontIndexBytes];
extern const std::uint8_t kFontStrokes[kFontStrokeBytes];

// Where one character's glyph code lies in the stroke area (1-based offset), its length
// in bytes and its advance width in font units. Codes outside 32..126 give all zeros.
struct Glyph {
  int offset;
  int length;
  int width;
};
Glyph font_glyph(int code) noexcept;

// Capital height in font units (the second value of the index).
int font_cap_height() noexcept;

}  // namespace zarnu::disputil

#endif
