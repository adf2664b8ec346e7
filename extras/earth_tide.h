// The earth tide as the faces give it: the library's ETIDE at a universal time and an
// east-positive longitude (the routine counts longitude west positive and takes the
// clock in parts), with one verdict per point.
//
// The faces check the place and the year first (extras/checks_refmodels.h: a call with
// one outside is rejected as a whole); a result that is not finite is a rejected point
// (Check::not_finite, every value NaN). Nothing here throws, prints or keeps state.
#ifndef ZARNU_EXTRAS_EARTH_TIDE_H
#define ZARNU_EXTRAS_EARTH_TIDE_H

#include <cstdint>

#include "dates.h"

namespace zarnu::extras {

// Vertical tidal acceleration, mGal, positive upward: total = 1.2 (lunar + solar).
struct EarthTide {
  double total, solar, lunar;
};

// The tide at universal time `ut`, longitude (east positive) and latitude in degrees,
// height in metres. Returns kAccepted and fills `out`, or a Check status with `out` NaN:
// out_of_range for a date outside the years the faces take (1901 to 2099), not_finite
// for a result that is not finite.
std::int32_t earth_tide(const DayTime& ut, double lon_deg, double lat_deg, double height_m, EarthTide& out) noexcept;

}  // namespace zarnu::extras

#endif
