// SETGRT: a pleasant grid interval for a range on a map, and the first and last grid
// values inside the range.
//
// The interval is 1, 2 or 5 times a power of ten, chosen so that the range holds at most
// one interval per 5 hundredths of a map unit (at least 3, at most 20 intervals). The
// single-precision constants of the classic routine are kept at their widened values.
// Departure: a range or scale that is not finite writes nothing (the classic interval
// search never ended on it).
#include <cmath>

#include "zarnutil32.h"
#include "../boundary/constants.h"

namespace zarnu::disputil {
namespace {

constexpr double kMinScale = constants::kThousandthSingle;  // 0.001f
constexpr double kAuto = constants::kHundredthSingle;       // 0.01f

// Nearest integer, halves away from zero, kept in double so that huge quotients do not
// overflow an integer.
double nint(double x) { return std::round(x); }

// The grid interval for a range r drawn at scale: a given interval dint (a negative one
// a length on the map in hundredths of a map unit), or, when |dint| < 0.01, the first of
// 1, 2, 5 times a power of ten that gives no more intervals than the map has room for.
double grid_interval(double dint, double r, double scale) noexcept {
  if (std::fabs(dint) >= kAuto) {
    // A negative interval is a length on the map in hundredths of a map unit.
    if (dint < 0.0) dint = scale * std::fabs(dint) / 100.0;
  } else {
    const double nmax = std::fmin(nint(std::fmax(r / scale * 100.0 / 5.0, 3.0)), 20.0);
    // 1, 2, 5, 10, 20, 50, ...: the first step giving no more than nmax intervals.
    double decade = 1.0;
    for (;;) {
      if (nint(r / decade) <= nmax) { dint = decade; break; }
      if (nint(r / (2.0 * decade)) <= nmax) { dint = 2.0 * decade; break; }
      if (nint(r / (5.0 * decade)) <= nmax) { dint = 5.0 * decade; break; }
      decade *= 10.0;
    }
    while (r / dint < 2.0) dint /= 10.0;
    if (nint(r / dint) > nmax) dint = 2.0 * dint;
    if (nint(r / dint) > nmax) dint = dint / 2.0 * 5.0;
    if (nint(r / dint) < 2.0) dint = r;
  }
  return dint;
}

// The first and last grid values of interval dint inside the range v1..v2 (r = |v2 - v1|);
// the range's ends when it holds no more than one interval.
void grid_ends(double v1, double v2, double r, double dint, double& first, double& last) noexcept {
  first = std::fmin(v1, v2);
  if (r > dint) {
    double g = std::trunc(first / dint) * dint;
    if (g < first - kAuto * dint) g += dint;
    first = g;
  }
  last = std::fmax(v1, v2);
  if (r > dint) {
    double g = nint(last / dint) * dint;
    if (g > last + kAuto * dint) g -= dint;
    last = g;
  }
}

}  // namespace
}  // namespace zarnu::disputil

extern "C" ZARNU_API void ZARNU_CALL SETGRT(double* DINT, const double* V1, const double* V2, const float* SCALE,
                                            double* GFIRST, double* GLAST) noexcept {
  using namespace zarnu::disputil;
  const double v1 = *V1, v2 = *V2;
  const double scale = std::fabs(static_cast<double>(*SCALE));
  const double r = std::fabs(v2 - v1);
  if (!std::isfinite(r) || !std::isfinite(scale)) return;

  // A range too small on the map for a grid: an automatic interval becomes the range.
  if (scale < kMinScale || r / scale * 100.0 < 1.0) {
    if (std::fabs(*DINT) < kAuto) *DINT = r;
    return;
  }

  const double dint = grid_interval(*DINT, r, scale);
  *DINT = dint;
  double first = 0.0, last = 0.0;
  grid_ends(v1, v2, r, dint, first, last);
  *GFIRST = first;
  *GLAST = last;
}
