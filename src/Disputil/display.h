// Internal pieces of the display-geometry routines: the stroke font (font_index.h) and
// the point-against-window helpers shared by INWIN and WINDOW_LINE.
#ifndef ZARNU_DISPUTIL_DISPLAY_H
#define ZARNU_DISPUTIL_DISPLAY_H

#include <cstdint>

#include "font_index.h"  // the stroke font's data, index and glyph-code decoder

namespace zarnu::disputil {

// --- Window tests ----------------------------------------------------------------------

// Four-bit outcode of (x, y) against win = {x min, x max, y min, y max}: +1 left of,
// +2 right of, +4 below, +8 above; 0 inside, edges included.
int outcode(float x, float y, const float* win) noexcept;

// Slides A along the segment towards B by bisection until it lies within 1.0e-5 (or
// |AB|/2^20) of the point where the segment crosses the window edge, keeping A on its
// own side of the edge. A is left alone when |AB| <= 1.0e-5.
void MOVE_POINT(float* XA, float* YA, const float* XB, const float* YB, const float* WIN) noexcept;

}  // namespace zarnu::disputil

#endif
