// INTERP_LINE, INTERP_LINE8: resample a line to points at an even spacing along a
// smooth curve through its vertices.
//
// Method: each vertex gets the slope t and curvature term q of the parabola through it
// and its two neighbours, parameterised by distance along the line (with ghost vertices
// beyond the ends: reflected for an open line, wrapped for a closed one). Between two
// vertices the curve is the cubic c(s) = (((s - d) A + q_i) s + t_i) s + c_i with
// A = (q_{i+1} - q_i)/d, which meets both vertices and has slope t_i at the first.
// X, Y and the third value Z are interpolated alike; distances are X-Y lengths.
//
// The two routines are one template: INTERP_LINE holds every intermediate as a float,
// INTERP_LINE8 as a double with the classic single-precision factors widened.
//
// Departures from the classic loops (the header states them with the routines):
//   - N < 1, and a continuation offset below -1.0e-4, return N = 0 with nothing else
//     written;
//   - so do a SPACING or SCALE of 0, a length that is not positive and finite (an
//     infinite vertex, a NaN first or last vertex, a continuation offset past the end of
//     the piece with a negative SPACING or SCALE) and a line thinned to one vertex, as a
//     line too short for four points does; the classic loops gave one or two points there,
//     or 4095 that no caller asked for;
//   - at most P points are written, and a point that rounding puts more than 1.0e-4
//     before the segment it falls in is taken at the segment's start (where the classic
//     loop never advanced and wrote past XO).
#include <algorithm>
#include <cmath>

#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../boundary/constants.h"

namespace zarnu::disputil {
namespace {

template <class T>
struct LineConstants;

template <>
struct LineConstants<float> {
  static constexpr float kHundredth = 0.01f;
  static constexpr float kThousandth = 0.001f;
  static constexpr float kMinSegment = 1.0e-4f;
  static constexpr float kBefore = -1.0e-4f;  // how far before its segment a point may lie
};

template <>
struct LineConstants<double> {
  static constexpr double kHundredth = constants::kHundredthSingle;    // 0.01f
  static constexpr double kThousandth = constants::kThousandthSingle;  // 0.001f
  static constexpr double kMinSegment = 0.0001;
  static constexpr double kBefore = -constants::kTenThousandthSingle;  // -1.0e-4f
};

constexpr int32_t kMaxPoints = 4095;
constexpr int kContinuationMark = -99999;

template <class T>
struct Vertex {
  T c[3];  // X, Y, Z
};

template <class T>
T planar_distance(const Vertex<T>& a, const Vertex<T>& b) {
  const T dx = b.c[0] - a.c[0];
  const T dy = b.c[1] - a.c[1];
  return std::sqrt(dx * dx + dy * dy);
}

// Slope and curvature term of the parabola through a vertex and its neighbours.
template <class T>
struct Tangent {
  T t[3];
  T q[3];
};

template <class T>
Tangent<T> tangent(const Vertex<T>& before, const Vertex<T>& at, const Vertex<T>& after) {
  using C = LineConstants<T>;
  const T dm = std::max(planar_distance(before, at), C::kMinSegment);
  const T dp = std::max(planar_distance(at, after), C::kMinSegment);
  Tangent<T> r;
  for (int k = 0; k < 3; ++k) {
    const T mm = (at.c[k] - before.c[k]) / dm;
    const T mp = (after.c[k] - at.c[k]) / dp;
    r.t[k] = (mm * dp + mp * dm) / (dm + dp);
    r.q[k] = (mp - mm) / (dm + dp);
  }
  return r;
}

template <class T>
void interp_line(int32_t* N, T* X, T* Y, T* Z, const T* SPACING, const T* SCALE, T* XO, T* YO, T* ZO) {
  using C = LineConstants<T>;
  const int32_t n_in = *N;
  if (n_in < 1) {
    *N = 0;
    return;
  }
  const bool continuation = XO[0] != T(0) && ZO[0] == T(kContinuationMark);
  const T offset = continuation ? XO[0] : T(0);
  if (continuation && offset < C::kBefore) {
    *N = 0;
    return;
  }

  const zarnu::Vec1<T> x(X), y(Y), z(Z), xo(XO), yo(YO), zo(ZO);
  auto vertex = [&](int32_t i) { return Vertex<T>{{x(i), y(i), z(i)}}; };
  auto store = [&](int32_t i, const Vertex<T>& v) {
    x(i) = v.c[0];
    y(i) = v.c[1];
    z(i) = v.c[2];
  };
  const T spacing = *SPACING;
  const T scale = *SCALE;
  const T closing = spacing * C::kHundredth * scale;  // one output spacing on the ground
  const T min_vertex = scale * C::kThousandth;        // a thousandth of a map unit

  // Closed when the ends lie within one spacing; a closed line ends on its first vertex.
  const bool closed = planar_distance(vertex(1), vertex(n_in)) < closing;
  const Vertex<T> final_vertex = closed ? vertex(1) : vertex(n_in);

  // Thinning: keep a vertex only at the minimum distance from the last kept one.
  int32_t n = 1;
  for (int32_t i = 2; i <= n_in; ++i) {
    if (planar_distance(vertex(n), vertex(i)) >= min_vertex) {
      ++n;
      store(n, vertex(i));
    }
  }
  store(n, final_vertex);

  T length = T(0);
  for (int32_t i = 1; i < n; ++i) length += planar_distance(vertex(i), vertex(i + 1));
  if (continuation) length -= offset;

  // Number of points, nint(...) + 1 at most 4095; a count that is not a number, or below
  // 4, outputs nothing. So do a length that is not positive and finite (an infinite
  // vertex, or a continuation offset past the end of the piece) and a spacing or scale
  // of zero: they leave no even forward step to divide the line into.
  const T count = std::round(length * T(100) / scale / spacing) + T(1);
  if (!(count >= T(4)) || !(length > T(0) && std::isfinite(length)) || spacing == T(0) || scale == T(0) ||
      n < 2) {
    *N = 0;
    return;
  }
  const int32_t points = count > T(kMaxPoints) ? kMaxPoints : static_cast<int32_t>(count);
  const T h = length / T(points - 1);

  int32_t k = 0;
  const T o = offset;
  if (!continuation) {
    xo(1) = x(1);
    yo(1) = y(1);
    zo(1) = z(1);
    k = 1;
  }

  // Ghost vertices beyond the ends; vertex n + 1 lives in element n + 1.
  Vertex<T> ghost0, ghost1;
  if (closed) {
    ghost0 = vertex(n - 1);
    ghost1 = vertex(2);
  } else {
    const Vertex<T> v1 = vertex(1), v2 = vertex(2), vn = vertex(n), vm = vertex(n - 1);
    for (int c = 0; c < 3; ++c) {
      ghost0.c[c] = T(2) * v1.c[c] - v2.c[c];
      ghost1.c[c] = T(2) * vn.c[c] - vm.c[c];
    }
  }
  store(n + 1, ghost1);

  T pos = T(k) * h + o;  // distance along the line of the next output point
  T start = T(0);        // distance at which the current segment starts
  Tangent<T> here = tangent(ghost0, vertex(1), vertex(2));
  for (int32_t i = 1; i < n && k < points; ++i) {
    const Vertex<T> a = vertex(i);
    const Tangent<T> next = tangent(a, vertex(i + 1), vertex(i + 2));
    const T d = std::max(planar_distance(a, vertex(i + 1)), C::kMinSegment);
    T cubic[3];
    for (int c = 0; c < 3; ++c) cubic[c] = (next.q[c] - here.q[c]) / d;
    while (k < points && pos - start <= d) {
      T s = pos - start;
      // A point this far before its segment (left by rounding of the running distances,
      // or by a negative spacing in a continuation) is taken at the segment's start, so
      // that the loop always advances.
      if (s < C::kBefore) s = T(0);
      ++k;
      T out[3];
      for (int c = 0; c < 3; ++c) out[c] = (((s - d) * cubic[c] + here.q[c]) * s + here.t[c]) * s + a.c[c];
      xo(k) = out[0];
      yo(k) = out[1];
      zo(k) = out[2];
      pos = T(k) * h + o;
    }
    start = start + d;
    here = next;
  }
  if (k < points) {
    ++k;
    xo(k) = x(n);
    yo(k) = y(n);
    zo(k) = z(n);
  }

  for (int32_t j = 1; j <= k; ++j) {
    x(j) = xo(j);
    y(j) = yo(j);
    z(j) = zo(j);
    zo(j) = T(j - 1) * h * T(100) / scale;
  }
  *N = k;
}

}  // namespace
}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL INTERP_LINE(int32_t* N, float* X, float* Y, float* Z, const float* SPACING,
                                                 const float* SCALE, float* XO, float* YO, float* ZO) noexcept {
  zarnu::disputil::interp_line<float>(N, X, Y, Z, SPACING, SCALE, XO, YO, ZO);
}

extern "C" ZARNU_API void ZARNU_CALL INTERP_LINE8(int32_t* N, double* X, double* Y, double* Z,
                                                  const double* SPACING, const double* SCALE, double* XO,
                                                  double* YO, double* ZO) noexcept {
  zarnu::disputil::interp_line<double>(N, X, Y, Z, SPACING, SCALE, XO, YO, ZO);
}
