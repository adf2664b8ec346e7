// The checks the faces make on what they pass to the routines and on what comes back,
// so that the tool and the Python module (and any face after them) give one verdict on
// one input. This header holds what every family's checks share; each family has its
// own pair of files, extras/checks_<family>.h and .cpp (checks_coordinates,
// checks_refmodels, ...), with its ranges and its point checks.
//
// A check gives one of two verdicts:
//
//  - A rejected call: an argument that no call may take (out of its range, not finite,
//    in units that cannot be right). The check returns the problem in words that name the
//    argument as the face calls it, "LAT: 95 is out of range; it must lie in [-90, 90]",
//    and an empty string when the argument passes. The tool prints the words and exits
//    with status 2; Python raises ValueError with them.
//  - A rejected point: a point that the routine rejects (its own status) or whose result a
//    check rejects (a Check status of extras/status_text.h: not finite, out of range, out
//    of reach). Its results are NaN and its status says why. The tool prints
//    "rejected (<tag>)" in the point's place (status_tag below) with the words on
//    standard error and exits with status 1; Python returns NaN with the status.
//
// To add a check: put its range or function in its family's files, give a point check a
// Check status (and its words) in status_text.h, and add rows to the family's two-face
// table (python/tests/test_two_faces_<family>.py), which runs each input through the
// tool and through Python and requires the same verdict.
//
// Nothing here throws for a verdict (only std::bad_alloc can leave a function that builds
// a string), prints or keeps state.
#ifndef ZARNU_EXTRAS_CHECKS_H
#define ZARNU_EXTRAS_CHECKS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "status_text.h"

namespace zarnu::extras {

// The values an argument may take: lo..hi, either end open or closed.
struct Interval {
  double lo, hi;
  bool open_lo = false, open_hi = false;

  // False for NaN.
  constexpr bool contains(double v) const noexcept {
    return (open_lo ? v > lo : v >= lo) && (open_hi ? v < hi : v <= hi);
  }
};

constexpr Interval closed(double lo, double hi) noexcept { return {lo, hi, false, false}; }
// lo < v <= hi (a scale that must be positive).
constexpr Interval above(double lo, double hi) noexcept { return {lo, hi, true, false}; }
// lo < v < hi.
constexpr Interval between(double lo, double hi) noexcept { return {lo, hi, true, true}; }

// A number as the checks' words give it: the shortest text that reads back as the same
// double ("0.1", "1e+300", "nan").
std::string number_text(double v);
// "[-90, 90]", "(0, 10]".
std::string interval_text(const Interval& r);

// "what: 'nan' is not a finite number", "what: 95 is out of range; it must lie in
// [-90, 90]", or "" when v lies in r (which is finite).
std::string range_problem(double v, std::string_view what, const Interval& r);
// For whole numbers: "what: 61 is out of range; it must lie in 0 to 60", or "".
std::string range_problem(long long v, std::string_view what, long long lo, long long hi);

// The status of a Check as a point's status.
constexpr std::int32_t status_of(Check c) noexcept { return static_cast<std::int32_t>(c); }

// The status of an accepted point, whichever routine computed it: the checks' pass, which
// is also the success of every routine that reports a status per point.
inline constexpr std::int32_t kAccepted = status_of(Check::pass);
static_assert(kAccepted == ZARNU_LL2EN_DONE && kAccepted == ZARNU_EN2LL_DONE && kAccepted == ZARNU_IGRF10_DONE &&
              kAccepted == static_cast<std::int32_t>(Igrf14Status::ok));

// True when every value is finite.
constexpr bool all_finite(std::initializer_list<double> values) noexcept {
  for (double v : values) {
    if (!(v - v == 0.0)) return false;  // NaN and infinities give NaN
  }
  return true;
}

// The tag the tool prints for a rejected point, "rejected (<tag>)": "status <value>" for
// a routine's own status, the check's name in words for a Check ("out of reach").
std::string status_tag(std::int32_t status);

}  // namespace zarnu::extras

#endif
