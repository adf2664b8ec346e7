// The stroke font's character index and glyph codes, for code outside the library that
// draws the font itself (the zarnu tool): FONTDEF hands a host the stroke area, but not
// where each character's codes start, how long they are or how wide the character is.
#ifndef ZARNU_DISPUTIL_FONT_INDEX_H
#define ZARNU_DISPUTIL_FONT_INDEX_H

#include <cstdint>
#include <vector>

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

// --- Glyph codes ---------------------------------------------------------------------------
// A glyph code is a byte string: 1 puts the pen down, 2 lifts it, 8 is followed by two
// bytes of a relative move (each value - 128 font units in x, then y), and any byte of 16
// or more is a step of (byte >> 4) times one of 16 directions (byte & 15, counter-
// clockwise from east in steps of 22.5 degrees; odd directions move half units per step,
// so they come in even step counts).

// One operation of a glyph code: the pen put down or lifted, or a move of dx2, dy2 half
// font units, as a step or as a relative move; `at` is its first byte.
struct GlyphOp {
  enum Kind { kPenDown, kPenUp, kStep, kRelative, kInvalid };
  Kind kind;
  int dx2, dy2;
  int at;
};

// The operations of `length` bytes of glyph code. A byte that is no operation, or a
// relative move cut off by the end of the code, gives one kInvalid operation and ends
// the list.
inline std::vector<GlyphOp> decode_glyph(const std::uint8_t* code, int length) {
  // Half-unit displacement of one step in each direction.
  static constexpr int kHalf[16][2] = {{2, 0},  {2, 1},   {2, 2},   {1, 2},   {0, 2},  {-1, 2}, {-2, 2}, {-2, 1},
                                       {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
  std::vector<GlyphOp> ops;
  for (int i = 0; i < length; ++i) {
    const int b = code[i];
    if (b == 1 || b == 2) {
      ops.push_back({b == 1 ? GlyphOp::kPenDown : GlyphOp::kPenUp, 0, 0, i});
    } else if (b == 8 && i + 2 < length) {
      ops.push_back({GlyphOp::kRelative, 2 * (code[i + 1] - 128), 2 * (code[i + 2] - 128), i});
      i += 2;
    } else if (b >= 16) {
      ops.push_back({GlyphOp::kStep, (b >> 4) * kHalf[b & 15][0], (b >> 4) * kHalf[b & 15][1], i});
    } else {
      ops.push_back({GlyphOp::kInvalid, 0, 0, i});
      break;
    }
  }
  return ops;
}

}  // namespace zarnu::disputil

#endif
