// The earth tide at a universal time and an east-positive longitude, through ETIDE.
#include "earth_tide.h"

#include <limits>

#include "checks.h"
#include "checks_refmodels.h"
#include "zarnutil32.h"

namespace zarnu::extras {

std::int32_t earth_tide(const DayTime& ut, double lon_deg, double lat_deg, double height_m, EarthTide& out) noexcept {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  out = {nan, nan, nan};
  if (!tide_time_supported(ut)) return status_of(Check::out_of_range);
  const CivilDate c = civil_from_days(ut.day);
  const std::int32_t year = static_cast<std::int32_t>(c.year - 1900), month = c.month, day = c.day;
  const std::int32_t hour = static_cast<std::int32_t>(ut.seconds / 3600.0);
  const double minute = (ut.seconds - 3600.0 * hour) / 60.0;
  const double to_ut = 0.0;          // the clock is universal time
  const double wlong = -lon_deg;     // the routine counts longitude west positive
  EarthTide t{};
  ETIDE(&year, &month, &day, &hour, &minute, &to_ut, &wlong, &lat_deg, &height_m, &t.total, &t.solar, &t.lunar);
  if (!all_finite({t.total, t.solar, t.lunar})) return status_of(Check::not_finite);
  out = t;
  return kAccepted;
}

}  // namespace zarnu::extras
