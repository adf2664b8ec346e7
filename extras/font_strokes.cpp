// The stroke font decoded from FONTDEF's glyph area into polylines.
#include "font_strokes.h"

#include "zarnutil32.h"

namespace zarnu::extras {
namespace {

constexpr std::uint8_t kPenDown = 1, kPenUp = 2, kRelative = 8, kFirstStep = 16;

// Half-unit displacement of one step in each of the 16 directions.
constexpr int kHalf[16][2] = {{2, 0},  {2, 1},   {2, 2},   {1, 2},   {0, 2},  {-1, 2}, {-2, 2}, {-2, 1},
                              {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};

// Decodes the glyph code that starts at area[i] into g; returns the index after it, or
// -1 when it does not decode.
int decode(const std::uint8_t* area, int bytes, int i, GlyphStrokes& g) {
  if (i >= bytes || area[i] != kPenUp) return -1;
  const int start = i++;
  int x2 = 0, y2 = 0;  // half units
  bool down = false;
  auto point = [&] { g.strokes.back().emplace_back(x2 / 2.0, y2 / 2.0); };
  while (i < bytes && area[i] != 0) {
    const std::uint8_t b = area[i];
    if (b == kPenUp) {
      if (!down) break;  // the next character's first operation
      down = false;
      ++i;
    } else if (b == kPenDown) {
      down = true;
      g.strokes.emplace_back();
      point();
      ++i;
    } else if (b == kRelative) {
      if (i + 2 >= bytes) return -1;
      x2 += 2 * (area[i + 1] - 128);
      y2 += 2 * (area[i + 2] - 128);
      if (down) point();
      i += 3;
    } else if (b >= kFirstStep) {
      x2 += (b >> 4) * kHalf[b & 15][0];
      y2 += (b >> 4) * kHalf[b & 15][1];
      if (down) point();
      ++i;
    } else {
      return -1;
    }
  }
  if (down || y2 != 0) return -1;
  g.offset = start + 1;
  g.length = i - start;
  g.width = x2 / 2.0;
  return i;
}

std::vector<std::uint8_t> library_area() {
  std::vector<std::uint8_t> area(kFontAreaBytes);
  FONTDEF(area.data());
  return area;
}

}  // namespace

StrokeFont::StrokeFont() {
  const auto area = library_area();
  *this = StrokeFont(area.data(), static_cast<int>(area.size()));
}

StrokeFont::StrokeFont(const std::uint8_t* area, int bytes) {
  int i = 0;
  for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
    GlyphStrokes g;
    i = decode(area, bytes, i, g);
    if (i < 0) {
      glyphs_.clear();
      return;
    }
    glyphs_.push_back(std::move(g));
  }
  code_bytes_ = i;
  ok_ = true;
}

const GlyphStrokes* StrokeFont::glyph(int code) const noexcept {
  if (!ok_ || code < kFontFirstCode || code > kFontLastCode) return nullptr;
  return &glyphs_[static_cast<std::size_t>(code - kFontFirstCode)];
}

double StrokeFont::advance(std::string_view text) const noexcept {
  double w = 0.0;
  for (unsigned char c : text) {
    if (const GlyphStrokes* g = glyph(c)) w += g->width;
  }
  return w;
}

}  // namespace zarnu::extras
