// The checks of the time-series faces: the samples of a channel, the smoothing window's
// frequency and rate, and the blocks of a detrending, so that the tool and the Python
// module give one verdict on one input. An empty string means the argument passes; the
// words name the argument as the face calls it (`what`, `frequency`, `rate`).
#ifndef ZARNU_EXTRAS_CHECKS_TIMESERIES_H
#define ZARNU_EXTRAS_CHECKS_TIMESERIES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnu::extras {

// Samples are taken in single precision, and the trends' arithmetic (means, the spline,
// the trend subtracted) stays in range for samples up to this magnitude.
inline constexpr double kSampleLimit = 1.0e30;

// A sample: finite, at most kSampleLimit in magnitude.
std::string sample_problem(double v, std::string_view what);

// The smoothing of FILTER_DATA_CHANNEL: a finite frequency (0 or less: no smoothing) and,
// when it smooths, a rate of 1 to 2147483647 samples per unit of time.
std::string smoothing_problem(double frequency, long long rate, std::string_view frequency_name,
                              std::string_view rate_name);

// The trend of DETREND_DATA_CHANNEL.
enum class Trend : std::int32_t { spline = 0, constant = 1, block = 2 };

// The blocks of one channel for DETREND_DATA_CHANNEL, the caller's sample numbers
// counting from `first` (0 or 1) over ns samples: nb from 1 to 256 blocks, each with
// start <= split < end inside the samples, in time order, the windows of the trend
// inside the samples (P/8 or, for the block trend, P/4 before each end; for the spline
// trend P/4 after each flagged block's split, and end >= split + 2). period and divisor
// from 1 to 2147483647.
std::string detrend_blocks_problem(Trend trend, long long period, long long divisor, long long ns, long long nb,
                                   const long long* start, const long long* split, const long long* end,
                                   const long long* flag, long long first);

}  // namespace zarnu::extras

#endif
