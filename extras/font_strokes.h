// The built-in stroke font as strokes to draw: each character's polylines in font units
// and its advance width, decoded from the glyph area that FONTDEF hands out (the
// exported routine), so that a face needs nothing but the library's surface.
//
// The glyph codes of codes 32..126 lie back to back from the area's first byte. Each
// starts at its origin with a pen-up and ends with the pen up at (advance width, 0); no
// glyph lifts a pen that is already up, so a pen-up that follows a pen-up starts the
// next character. Operations: 1 pen down; 2 pen up; 8 bx by, a relative move of
// (bx - 128, by - 128); 16 L + D, L steps in direction D (sixteenths of a turn
// counter-clockwise from +x; odd directions move half units per step). Capitals stand
// from 0 to 21 font units, descenders reach -7.
#ifndef ZARNU_EXTRAS_FONT_STROKES_H
#define ZARNU_EXTRAS_FONT_STROKES_H

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zarnu::extras {

inline constexpr int kFontFirstCode = 32;
inline constexpr int kFontLastCode = 126;
inline constexpr int kFontAreaBytes = 5052;  // what FONTDEF writes
inline constexpr double kFontCapHeight = 21.0;

struct GlyphStrokes {
  int offset = 0;      // first byte of the glyph code in the area, counted from 1
  int length = 0;      // bytes of the glyph code
  double width = 0.0;  // advance width, font units
  // One polyline per pen-down run, (x, y) in font units from the character's origin,
  // y up; a run of one point is a dot.
  std::vector<std::vector<std::pair<double, double>>> strokes;
};

class StrokeFont {
 public:
  // The library's font, through FONTDEF.
  StrokeFont();
  // A glyph area of `bytes` bytes (at least one glyph code per character code).
  StrokeFont(const std::uint8_t* area, int bytes);

  // False when the area did not decode into one glyph per character code (an operation
  // that is none, a move cut off, a glyph that ends with the pen down or off the
  // baseline); glyph() then gives nullptr.
  bool ok() const noexcept { return ok_; }
  // The glyph of a character code, nullptr outside 32..126.
  const GlyphStrokes* glyph(int code) const noexcept;
  // The advance of a text, font units; characters outside the font count 0.
  double advance(std::string_view text) const noexcept;
  // Bytes of glyph codes in the area (the rest is zeros).
  int code_bytes() const noexcept { return code_bytes_; }

 private:
  std::vector<GlyphStrokes> glyphs_;
  int code_bytes_ = 0;
  bool ok_ = false;
};

}  // namespace zarnu::extras

#endif
