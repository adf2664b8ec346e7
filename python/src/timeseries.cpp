// Time series: filtering and detrending of every channel of a channel array. The
// arrays come in the library's layout, (ns, nch) in C order: sample i of channel ch at
// i * nch + ch. Channels are split across threads; each call writes only its own row.
#include <string>

#include "checks_timeseries.h"
#include "common.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// Runs FILTER_DATA_CHANNEL once per channel over the whole (ns, nch) array, reading int16 samples
// and writing float samples of the same shape. The output is not initialised here, so its contents
// come only from those calls.
Array<float> filter(const Array<std::int16_t>& in, float a, int b, int threads) {
  if (in.ndim() != 2) throw pyb::value_error("a channel array is 2-D");
  const std::int32_t ns = static_cast<std::int32_t>(in.shape(0)), nch = static_cast<std::int32_t>(in.shape(1));
  Array<float> out({in.shape(0), in.shape(1)});
  const std::int16_t* pi = in.data();
  float* po = out.mutable_data();
  // The library takes its arguments by address, so b is copied into an int32 variable that
  // outlives the parallel loop.
  const std::int32_t unused = 0, bb = b;
  parallel_for(static_cast<std::size_t>(nch), threads, [&](std::size_t c0, std::size_t c1) {
    for (std::size_t c = c0; c < c1; ++c) {
      // The library numbers channels from 1 and the loop counts from 0, so c = 0 is passed as
      // channel 1.
      const std::int32_t ch = static_cast<std::int32_t>(c) + 1;
      FILTER_DATA_CHANNEL(&unused, &a, &bb, &nch, &ns, &ch, pi, po);
    }
  }, 1);
  return out;
}

// Returns (data, trend, tmean, tspread, tau (nch, nc), coefficients (nch, nc, 4)).
pyb::tuple detrend(int mode, int type, int p, int q, const Array<float>& data, const Array<std::int32_t>& start,
                   const Array<std::int32_t>& split, const Array<std::int32_t>& end, const Array<std::int32_t>& flag,
                   int nb, int threads) {
  if (data.ndim() != 2) throw pyb::value_error("a channel array is 2-D");
  const std::int32_t ns = static_cast<std::int32_t>(data.shape(0)), nch = static_cast<std::int32_t>(data.shape(1));
  // The block tables have a fixed 256 entries per channel however small nb is; three channels need
  // 768 entries in each table. Only the total size is compared, not the shape.
  const std::size_t table = 256 * static_cast<std::size_t>(nch);
  if (size_of(start) != table || size_of(split) != table || size_of(end) != table || size_of(flag) != table) {
    throw pyb::value_error("block tables are (256, nch)");
  }
  if (nb < 0 || nb > 256) throw pyb::value_error("at most 256 blocks");
  Array<float> out({data.shape(0), data.shape(1)}), trend({data.shape(0), data.shape(1)});
  // The library call gets only the output buffer for the samples, so the input is copied there
  // first and the caller's array stays unchanged.
  std::copy_n(data.data(), size_of(data), out.mutable_data());
  // Trend samples that the library leaves unwritten stay NaN and so cannot pass for a computed
  // zero.
  std::fill_n(trend.mutable_data(), size_of(data), std::numeric_limits<float>::quiet_NaN());
  // Length of each channel's tau and coefficient rows: nb = 0 gives 1, nb = 2 gives 5, and the
  // largest allowed nb, 256, gives 513.
  const std::int32_t nc = 2 * nb + 1;
  Array<double> tmean(nch), tspread(nch);
  Array<double> tau({static_cast<pyb::ssize_t>(nch), static_cast<pyb::ssize_t>(nc)});
  Array<double> coef({static_cast<pyb::ssize_t>(nch), static_cast<pyb::ssize_t>(nc), pyb::ssize_t{4}});
  std::fill_n(tmean.mutable_data(), nch, std::numeric_limits<double>::quiet_NaN());
  std::fill_n(tspread.mutable_data(), nch, std::numeric_limits<double>::quiet_NaN());
  std::fill_n(tau.mutable_data(), static_cast<std::size_t>(tau.size()), std::numeric_limits<double>::quiet_NaN());
  std::fill_n(coef.mutable_data(), static_cast<std::size_t>(coef.size()), 0.0);
  const std::int32_t md = mode, ty = type, pp = p, qq = q, ldb = nch, nbb = nb;
  float* po = out.mutable_data();
  float* pt = trend.mutable_data();
  double *pm = tmean.mutable_data(), *ps = tspread.mutable_data(), *ptau = tau.mutable_data(),
         *pc = coef.mutable_data();
  parallel_for(static_cast<std::size_t>(nch), threads, [&](std::size_t c0, std::size_t c1) {
    for (std::size_t c = c0; c < c1; ++c) {
      const std::int32_t ch = static_cast<std::int32_t>(c) + 1;
      // The tau and coefficient pointers are moved to the channel's own slice, while the other
      // arrays are passed whole and ch selects the channel. With nc = 5, c = 2 starts at tau
      // element 10 and coefficient element 40, there being four coefficients per tau entry.
      DETREND_DATA_CHANNEL(&md, &ty, &pp, &ldb, &ch, &nbb, &qq, &nch, &ns, start.data(), split.data(), end.data(),
                           flag.data(), &nc, ptau + c * static_cast<std::size_t>(nc),
                           pc + c * 4 * static_cast<std::size_t>(nc), pm, ps, nullptr, pt, po);
    }
  }, 1);
  return pyb::make_tuple(out, trend, tmean, tspread, tau, coef);
}

// The first sample of data (nch, ns) that the samples' check refuses, in words naming it
// as data[ch, i]; "" when all pass.
std::string samples_problem(const Array<double>& data) {
  const std::size_t n = size_of(data);
  // Here channels are rows, unlike the (ns, nch) arrays of filter and detrend. An array that is
  // not 2-D counts as one channel, so its samples are reported under channel 0. Empty data never
  // enters the loop, so ns = 0 is never a divisor.
  const std::size_t ns = data.ndim() == 2 ? static_cast<std::size_t>(data.shape(1)) : n;
  const double* p = data.data();
  for (std::size_t k = 0; k < n; ++k) {
    // The first call uses an empty label as a plain test, so the index text is built only for the
    // sample that fails.
    if (extras::sample_problem(p[k], "").empty()) continue;
    // The flat index splits into channel and sample: with ns = 5, k = 7 is reported as data[1, 2].
    return extras::sample_problem(p[k], "data[" + std::to_string(k / ns) + ", " + std::to_string(k % ns) + "]");
  }
  return {};
}

// The blocks' check for every channel of (nch, nb) tables counting samples from 0.
std::string blocks_problem(int trend, long long period, long long divisor, long long ns,
                           const Array<long long>& start, const Array<long long>& split, const Array<long long>& end,
                           const Array<long long>& flag) {
  // Both dimensions come from start alone, so start must be 2-D and the other three tables must
  // have its shape.
  const auto nch = static_cast<std::size_t>(start.shape(0));
  const auto nb = static_cast<std::size_t>(start.shape(1));
  for (std::size_t c = 0; c < nch; ++c) {
    // Each channel's blocks are contiguous here, so with nb = 4 channel 2 begins at element 8.
    const std::size_t at = c * nb;
    std::string p = extras::detrend_blocks_problem(static_cast<extras::Trend>(trend), period, divisor, ns,
                                                   static_cast<long long>(nb), start.data() + at, split.data() + at,
                                                   end.data() + at, flag.data() + at, 0);
    // Stops at the first channel with a problem; the channel, counted from 0, is named only when
    // there are several.
    if (!p.empty()) return nch > 1 ? p + " (channel " + std::to_string(c) + ")" : p;
  }
  return {};
}

}  // namespace

void init_timeseries(pyb::module_& m) {
  m.def("filter", &filter);
  m.def("detrend", &detrend);
  m.def("samples_problem", &samples_problem);
  // The wrapper fixes the argument names used in the check's messages, so Python passes only the
  // two values.
  m.def("smoothing_problem", [](double frequency, long long rate) {
    return extras::smoothing_problem(frequency, rate, "frequency", "rate");
  });
  m.def("blocks_problem", &blocks_problem);
}

}  // namespace zarnu::py
