// INWIN, WINDOW_LINE and the internal MOVE_POINT: clipping a polyline to a map window.
//
// The line is not copied: each visible piece is reported as a range of vertex numbers,
// and the vertices where the line crosses the window edge are slid onto the edge in
// place, by bisection along their segment (MOVE_POINT). In map mode the outcodes are
// taken from the map coordinates; in geographic mode from each vertex's EN2LL position,
// and a crossing found in geographic coordinates is projected back with LL2EN.
//
// Departures from the classic routine: in map mode a last vertex that re-enters the
// window ends a piece like any other re-entry, and a merge over one outside vertex gives
// the exit vertex its own coordinates back; in geographic mode a vertex without a
// geographic position counts as outside and is not moved, and a crossing point that
// LL2EN rejects leaves its vertex where it was. N < 2 writes nothing but NSEG.
// A segment whose two ends lie outside is dropped even when it passes through the
// window: pieces are ranges of the caller's vertices and cannot hold it.
#include <cmath>

#include "display.h"
#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::disputil {
namespace {

constexpr float kClose = 1.0e-5f;  // distance at which bisection stops

float distance(float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

// Outcode for a vertex whose geographic position is unknown.
constexpr int kNoPosition = -2;

}  // namespace

int outcode(float x, float y, const float* win) noexcept {
  int code = 0;
  if (x < win[0]) {
    code += 1;
  } else if (x > win[1]) {
    code += 2;
  }
  if (y < win[2]) {
    code += 4;
  } else if (y > win[3]) {
    code += 8;
  }
  return code;
}

void MOVE_POINT(float* XA, float* YA, const float* XB, const float* YB, const float* WIN) noexcept {
  float qx = *XB, qy = *YB;
  float ax = *XA, ay = *YA;
  if (distance(ax, ay, qx, qy) <= kClose) return;
  const bool b_inside = outcode(*XB, *YB, WIN) == 0;
  for (int pass = 0; pass < 20; ++pass) {
    if (distance(ax, ay, qx, qy) <= kClose) break;
    const float mx = (qx + ax) / 2.0f, my = (qy + ay) / 2.0f;
    if ((outcode(mx, my, WIN) == 0) == b_inside) {
      qx = mx, qy = my;
    } else {
      ax = mx, ay = my;
    }
  }
  *XA = ax;
  *YA = ay;
}

namespace {

void window_map(int32_t n, const zarnu::Vec1<float>& x, const zarnu::Vec1<float>& y, const float* win,
                int32_t* NSEG, const zarnu::Vec1<int32_t>& istart, const zarnu::Vec1<int32_t>& iend) {
  auto inside = [&](int32_t i) { return outcode(x(i), y(i), win) == 0; };
  int32_t& nseg = *NSEG;
  float saved_x = 0.0f, saved_y = 0.0f;  // input coordinates of the last exit vertex
  int32_t i = 0;
  while (i < n) {
    // Search for the next inside vertex.
    do {
      ++i;
    } while (!inside(i) && i < n);
    if (!inside(i)) return;

    istart(nseg + 1) = i == 1 ? 1 : i - 1;
    if (i > 1) {
      if (nseg >= 1 && iend(nseg) >= i - 2) {
        // Back inside right after the exit vertex, or after one further outside vertex:
        // the previous piece continues through the exit vertex's own coordinates.
        const int32_t exit = iend(nseg);
        x(exit) = saved_x;
        y(exit) = saved_y;
        --nseg;
      } else {
        MOVE_POINT(&x(i - 1), &y(i - 1), &x(i), &y(i), win);
      }
    }
    while (i <= n && inside(i)) ++i;
    iend(nseg + 1) = i > n ? n : i;
    if (istart(nseg + 1) < iend(nseg + 1)) ++nseg;
    if (i <= n) {
      saved_x = x(i);
      saved_y = y(i);
      MOVE_POINT(&x(i), &y(i), &x(i - 1), &y(i - 1), win);
    }
  }
}

// Geographic position of a map vertex, rounded to floats; false when EN2LL rejects it
// or gives no finite position.
bool geographic(float east, float north, int32_t* zone, const double* pb, float& lon, float& lat) {
  const double e = east, nn = north;
  double lo = 0.0, la = 0.0;
  int32_t ierr = 0;
  EN2LL(&e, &nn, zone, &lo, &la, pb, &ierr);
  if (ierr != 0) return false;
  lon = static_cast<float>(lo);
  lat = static_cast<float>(la);
  return std::isfinite(lon) && std::isfinite(lat);
}

// Moves geographic point G towards H onto the window edge and puts its projection into
// map vertex (x, y); the vertex stays where it was when LL2EN rejects the edge point.
void move_and_project(float& gx, float& gy, float hx, float hy, const float* win, int32_t* zone,
                      const double* pb, float& x, float& y) {
  MOVE_POINT(&gx, &gy, &hx, &hy, win);
  const double lon = gx, lat = gy;
  double east = 0.0, north = 0.0;
  int32_t ierr = 0;
  LL2EN(&lon, &lat, zone, &east, &north, pb, &ierr);
  if (ierr != 0) return;
  x = static_cast<float>(east);
  y = static_cast<float>(north);
}

void window_geographic(int32_t n, const zarnu::Vec1<float>& x, const zarnu::Vec1<float>& y, const float* win,
                       int32_t* zone, const double* pb, int32_t* NSEG, const zarnu::Vec1<int32_t>& istart,
                       const zarnu::Vec1<int32_t>& iend) {
  int32_t& nseg = *NSEG;
  int cp = -1;  // outcode of the previous vertex; -1 before the first
  int c = -1;
  float gpx = 0.0f, gpy = 0.0f;  // previous geographic point, as moved
  for (int32_t i = 1; i <= n; ++i) {
    float gx = 0.0f, gy = 0.0f;
    c = geographic(x(i), y(i), zone, pb, gx, gy) ? outcode(gx, gy, win) : kNoPosition;
    if (c == 0) {
      if (cp < 0) {
        istart(nseg + 1) = i;
      } else if (cp > 0) {
        istart(nseg + 1) = i - 1;
        move_and_project(gpx, gpy, gx, gy, win, zone, pb, x(i - 1), y(i - 1));
      }
    } else if (cp == 0) {
      if (c == kNoPosition) {
        // No crossing can be found towards a vertex without a position: the piece ends
        // at the last vertex known to be inside.
        if (i - 1 - istart(nseg + 1) > 0) {
          ++nseg;
          iend(nseg) = i - 1;
        }
      } else if (i - istart(nseg + 1) > 0) {
        ++nseg;
        iend(nseg) = i;
        move_and_project(gx, gy, gpx, gpy, win, zone, pb, x(i), y(i));
      }
    }
    cp = c;
    gpx = gx;
    gpy = gy;
  }
  if (c == 0 && n - istart(nseg + 1) > 0) {
    ++nseg;
    iend(nseg) = n;
  }
}

}  // namespace
}  // namespace zarnu::disputil

extern "C" ZARNU_API int32_t ZARNU_CALL INWIN(const float* XP, const float* YP, const float* WIN) noexcept {
  return zarnu::disputil::outcode(*XP, *YP, WIN);
}

extern "C" ZARNU_API void ZARNU_CALL WINDOW_LINE(const int32_t* N, float* X, float* Y, const int32_t* MODE,
                                                 const double* W, int32_t* NSEG, int32_t* ISTART, int32_t* IEND,
                                                 const void* /*UNUSED9*/, const void* /*UNUSED10*/,
                                                 int32_t* ZONE, const double* PB) noexcept {
  using namespace zarnu::disputil;
  *NSEG = 0;
  const int32_t n = *N;
  if (n < 2) return;
  const zarnu::Vec1<float> x(X), y(Y);
  const zarnu::Vec1<int32_t> istart(ISTART), iend(IEND);
  const int first = *MODE == 1 ? 0 : 4;
  const float win[4] = {static_cast<float>(W[first]), static_cast<float>(W[first + 1]),
                        static_cast<float>(W[first + 2]), static_cast<float>(W[first + 3])};
  if (*MODE == 1) {
    window_map(n, x, y, win, NSEG, istart, iend);
  } else {
    window_geographic(n, x, y, win, ZONE, PB, NSEG, istart, iend);
  }
}
