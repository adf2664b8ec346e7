// A C++ host built against the installed extras library (Zarnutil32::extras), which
// brings the shared library with it: the IGRF-14 field and the stroke font.
#include <cstdio>

#include <zarnutil32_extras.hpp>

int main() {
  const zarnu::Igrf14Elements e = zarnu::igrf14(2026.0, 0.0, 45.0, 0.0);
  if (!(e.f > 40000.0 && e.f < 50000.0)) {
    std::fprintf(stderr, "unexpected IGRF-14 intensity %.1f nT\n", e.f);
    return 1;
  }
  const zarnu::StrokeFont font;
  if (font.glyph('A').strokes.empty()) {
    std::fprintf(stderr, "the stroke font has no strokes for 'A'\n");
    return 1;
  }
  std::puts("installed extras library linked and called");
  return 0;
}
