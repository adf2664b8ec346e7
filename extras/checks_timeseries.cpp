// The checks of the time-series faces (see the header).
#include "checks_timeseries.h"

#include <limits>

#include "checks.h"

namespace zarnu::extras {
namespace {

// Checks samples, smoothing settings and detrending blocks, returning text that is empty on a
// pass. The block check works in stages, scalar ranges, then block order, then the windows the
// trend needs, and the first failure decides the message.
constexpr long long kInt32Max = 2147483647;

}  // namespace

std::string sample_problem(double v, std::string_view what) {
  return range_problem(v, what, closed(-kSampleLimit, kSampleLimit));
}

std::string smoothing_problem(double frequency, long long rate, std::string_view frequency_name,
                              std::string_view rate_name) {
  const double big = std::numeric_limits<double>::max();
  if (std::string p = range_problem(frequency, frequency_name, closed(-big, big)); !p.empty()) return p;
  // The rate is judged only when smoothing happens: frequency 0 with rate 0 passes.
  if (frequency > 0.0) return range_problem(rate, rate_name, 1, kInt32Max);
  return {};
}

std::string detrend_blocks_problem(Trend trend, long long period, long long divisor, long long ns, long long nb,
                                   const long long* start, const long long* split, const long long* end,
                                   const long long* flag, long long first) {
  if (nb < 1 || nb > 256) return "between 1 and 256 blocks";
  if (period < 1 || period > kInt32Max || divisor < 1 || divisor > kInt32Max) {
    return "period and divisor must be whole numbers from 1 to 2147483647";
  }
  // With ns = 100, last is 100 when counting from 1 and 99 from 0.
  const long long last = first + ns - 1;
  for (long long j = 0; j < nb; ++j) {
    if (start[j] < first || end[j] > last || start[j] > split[j] || split[j] >= end[j]) {
      return "every block needs " + std::to_string(first) + " <= start <= split < end <= " + std::to_string(last);
    }
    // Neighbours may not share a sample: after end 50, start 50 is refused and 51 passes.
    if (j > 0 && start[j] <= end[j - 1]) return "blocks must be in time order, each starting after the previous one ends";
  }
  // Whole-number division: period 100 gives 25 for the block trend, otherwise 12.
  const long long back = trend == Trend::block ? period / 4 : period / 8;
  for (long long j = 0; j < nb; ++j) {
    if (end[j] - back < first) {
      return "the window of " + std::to_string(back) + " samples before a block's end reaches before sample " +
             std::to_string(first);
    }
  }
  if (trend != Trend::spline) return {};
  for (long long j = 0; j < nb; ++j) {
    // The order check lets end = split + 1 through; this trend needs one sample more.
    if (end[j] < split[j] + 2) return "the spline trend needs end >= split + 2 in every block";
  }
  for (long long j = 0; j < nb; ++j) {
    // With last = 100 and period 100, a flagged split of 75 passes and 76 fails.
    if (flag[j] != 0 && split[j] + period / 4 > last) {
      return "the drift window of " + std::to_string(period / 4) +
             " samples after a flagged block's split runs past the data";
    }
  }
  return {};
}

}  // namespace zarnu::extras
