// FONTDEF: hands the built-in stroke font's glyph codes to the host, and the index that
// locates each character's glyph code in them (kept inside the library).
#include <cstring>

#include "display.h"
#include "zarnutil32.h"

namespace zarnu::disputil {
namespace {

int index_value(int k) {  // k-th 16-bit value of the index, counted from 0
  return (kFontIndex[2 * k] << 8) | kFontIndex[2 * k + 1];
}

}  // namespace

Glyph font_glyph(int code) noexcept {
  if (code < kFontFirstCode || code > kFontLastCode) return Glyph{0, 0, 0};
  const int k = code - kFontFirstCode;
  return Glyph{index_value(2 + k), index_value(2 + 96 + k), index_value(2 + 192 + k)};
}

int font_cap_height() noexcept { return index_value(1); }

}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL FONTDEF(uint8_t* FONT) noexcept {
  std::memcpy(FONT, zarnu::disputil::kFontStrokes, zarnu::disputil::kFontStrokeBytes);
}
