// DETREND_DATA_CHANNEL: block-wise trend (drift) estimation and removal for one channel.
//
// Three trends:
//   constant        one pooled mean of the end windows of the flagged blocks, over the
//                   whole row;
//   spline          a not-a-knot cubic spline through a leading knot and, per flagged
//                   block, a knot at its split (the drift of a least-squares fit that
//                   starts there) and one at its end (the end-window mean); each block
//                   follows the spline up to its split and a straight line after it;
//   block-constant  one end-window mean per block.
// Window offsets are P/128, P/8 and P/4 samples; means are double precision.
//
// Drift fit: with t = ((i - s0) div q) x 1000 and z = t x, z ~ a + b t + k t^2 by
// least squares (normal equations solved by Cramer's rule), i.e. x ~ a/t + b + k t;
// b, the level the block drifts from at its split, is the knot value.
//
// Departures: t is formed in 64 bits (it wrapped for very long blocks). A knot at or
// before the previous knot is merged into it, keeping the earlier knot, so that the
// spline never divides by a zero knot spacing. With no flagged block the spline trend
// is knot 1's value everywhere (no one-knot spline is built).
#include <cmath>
#include <cstdint>

#include "../boundary/args.h"
#include "../boundary/constants.h"
#include "../spline/spline.h"
#include "zarnutil32.h"

namespace zarnu::tsutils {
namespace {

// A determinant at or below this magnitude marks a singular drift fit; 1e-6 as a float.
constexpr double kSingular = zarnu::constants::kMillionthSingle;  // 1e-6f

struct Stats {
  double sum = 0.0, sum2 = 0.0;
  std::int64_t count = 0;
  void add(float v) {
    sum += v;
    sum2 += static_cast<double>(v) * v;
    ++count;
  }
  void write(double& mean, double& spread) const {
    if (count == 0) {
      mean = 0.0;
      spread = 0.0;
      return;
    }
    const double n = static_cast<double>(count);
    mean = sum / n;
    spread = std::sqrt(std::fabs(sum2 / n - mean * mean));
  }
};

// The arguments of one call: the period, the channel, its block tables, the knot
// arrays, and the channel arrays of the trend and the data.
struct Channel {
  std::int64_t p, ch, nb, q, ns;
  Mat1<const std::int32_t> start_t, split_t, end_t, flag_t;
  Vec1<double> tau;
  Mat1<double> c;
  Mat1<float> trend, data;
};

// Estimates the trend of row ch block by block (mode 0: the spline trend, or with type 3
// or 5 the constant trend; other modes: one constant per block), stores it in the trend
// row and subtracts it from the data row; tmean and tspread receive its mean and spread
// (not written by the block-constant trend under type 3 or 5).
void detrend(std::int32_t mode, std::int32_t type, const Channel& arg, double& tmean, double& tspread) noexcept {
  const std::int64_t p = arg.p, ch = arg.ch, nb = arg.nb, q = arg.q, ns = arg.ns;
  const std::int64_t p128 = p / 128, p8 = p / 8, p4 = p / 4;
  auto start = [&](std::int64_t j) -> std::int64_t { return arg.start_t(ch, j); };
  auto split = [&](std::int64_t j) -> std::int64_t { return arg.split_t(ch, j); };
  auto end = [&](std::int64_t j) -> std::int64_t { return arg.end_t(ch, j); };
  auto flagged = [&](std::int64_t j) { return arg.flag_t(ch, j) == 1; };
  const Vec1<double> tau = arg.tau;
  const Mat1<double> c = arg.c;
  const Mat1<float> trend = arg.trend, data = arg.data;
  auto x = [&](std::int64_t i) -> float& { return data(ch, i); };
  auto mean = [&](std::int64_t lo, std::int64_t hi) {
    double s = 0.0;
    for (std::int64_t i = lo; i <= hi; ++i) s += x(i);
    return s / static_cast<double>(hi - lo + 1);
  };

  if (mode == 0 && (type == 3 || type == 5)) {
    // Constant trend.
    double s = 0.0;
    std::int64_t count = 0;
    for (std::int64_t j = 1; j <= nb; ++j) {
      if (!flagged(j)) continue;
      for (std::int64_t i = end(j) - p8; i <= end(j); ++i) {
        s += x(i);
        ++count;
      }
    }
    const double m = count > 0 ? s / static_cast<double>(count) : 0.0;
    for (std::int64_t k = 1; k <= 2 * nb + 1; ++k) {
      c(1, k) = m;
      c(2, k) = 0.0;
      c(3, k) = 0.0;
      c(4, k) = 0.0;
    }
    const float mf = static_cast<float>(m);
    for (std::int64_t i = 1; i <= ns; ++i) {
      trend(ch, i) = mf;
      x(i) = static_cast<float>(static_cast<double>(x(i)) - m);
    }
    tmean = m;
    tspread = 0.0;
    return;
  }

  Stats stats;
  if (mode == 0) {
    // Spline trend: the knots first, from the data as given.
    std::int64_t e = start(1) - 1;
    if (e < 1) e = 1;
    std::int64_t s = e - p8;
    if (s < 1) s = 1;
    std::int32_t nk = 1;
    tau(1) = static_cast<double>(e + 1);
    c(1, 1) = mean(s, e);
    auto add_knot = [&](double t, double v) {
      if (t <= tau(nk)) return;  // merged into the previous knot
      ++nk;
      tau(nk) = t;
      c(1, nk) = v;
    };
    for (std::int64_t j = 1; j <= nb; ++j) {
      if (!flagged(j)) continue;
      const double end_value = mean(end(j) - p8, end(j));
      // Drift fit from the split.
      const std::int64_t s0 = split(j);
      double n = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, r1 = 0.0, r2 = 0.0, r3 = 0.0;
      for (std::int64_t i = s0 + p128; i <= s0 + p4; ++i) {
        const double t = static_cast<double>((i - s0) / q * 1000);
        const double xi = x(i);
        n += 1.0;
        s1 += t;
        s2 += t * t;
        s3 += t * t * t;
        s4 += t * t * t * t;
        r1 += t * xi;
        r2 += t * t * xi;
        r3 += t * t * t * xi;
      }
      const double d = n * (s2 * s4 - s3 * s3) - s1 * (s1 * s4 - s2 * s3) + s2 * (s1 * s3 - s2 * s2);
      double drift = end_value;
      if (std::fabs(d) > kSingular) drift = (r2 * (n * s4 - s2 * s2) - r1 * (s1 * s4 - s2 * s3) - r3 * (n * s3 - s1 * s2)) / d;
      add_knot(static_cast<double>(s0), drift);
      add_knot(static_cast<double>(end(j)), end_value);
    }
    if (nk >= 2) spline::cubspl(nk, tau.data(), c.col(1), 0, 0);
    auto spline = [&](std::int64_t i) {
      return nk >= 2 ? spline::cubval(nk, tau.data(), c.col(1), static_cast<double>(i)) : c(1, 1);
    };

    for (std::int64_t j = 1; j <= nb; ++j) {
      for (std::int64_t i = start(j); i <= split(j); ++i) {
        const float tr = static_cast<float>(spline(i));
        trend(ch, i) = tr;
        x(i) = x(i) - tr;
        stats.add(tr);
      }
      const std::int64_t u = split(j) + 1, w = end(j);
      const double v1 = spline(u), v2 = spline(w);
      const double slope = (v2 - v1) / static_cast<double>(w - u);
      for (std::int64_t i = u; i <= w; ++i) {
        const float tr = static_cast<float>(static_cast<double>(i - u) * slope + v1);
        trend(ch, i) = tr;
        x(i) = x(i) - tr;
        stats.add(tr);
      }
    }
    stats.write(tmean, tspread);
    return;
  }

  // Block-constant trend: every block's value first, then the subtraction.
  for (std::int64_t j = 1; j <= nb; ++j) {
    const double v = mean(end(j) - p4, end(j));
    tau(2 * j - 1) = static_cast<double>(start(j));
    tau(2 * j) = static_cast<double>(end(j));
    c(1, 2 * j - 1) = v;
    c(1, 2 * j) = v;
  }
  const std::int64_t counted = 2 * (nb / 2);
  for (std::int64_t j = 1; j <= nb; ++j) {
    const double v = c(1, 2 * j);
    const float vf = static_cast<float>(v);
    for (std::int64_t i = start(j); i <= end(j); ++i) {
      trend(ch, i) = vf;
      x(i) = static_cast<float>(static_cast<double>(x(i)) - v);
      if (j <= counted) stats.add(vf);
    }
  }
  if (type != 3 && type != 5) stats.write(tmean, tspread);
}

}  // namespace
}  // namespace zarnu::tsutils

extern "C" ZARNU_API void ZARNU_CALL DETREND_DATA_CHANNEL(
    const int32_t* MODE, const int32_t* TYPE, const int32_t* P, const int32_t* LDB, const int32_t* CH,
    const int32_t* NB, const int32_t* Q, const int32_t* NCH, const int32_t* NS, const int32_t* START,
    const int32_t* SPLIT, const int32_t* END, const int32_t* FLAG, const int32_t* NC, double* TAU, double* C,
    double* TMEAN, double* TSPREAD, const void* /*UNUSED*/, float* TREND, float* DATA) noexcept {
  using zarnu::Mat1;
  (void)NC;  // the caller guarantees NC >= 2 NB + 1
  const std::int64_t ch = *CH;
  const std::int32_t ldb = *LDB, nch = *NCH;
  const zarnu::tsutils::Channel arg{*P, ch, *NB, *Q, *NS,
                                    Mat1<const int32_t>(START, ldb), Mat1<const int32_t>(SPLIT, ldb),
                                    Mat1<const int32_t>(END, ldb), Mat1<const int32_t>(FLAG, ldb),
                                    zarnu::Vec1<double>(TAU), Mat1<double>(C, 4),
                                    Mat1<float>(TREND, nch), Mat1<float>(DATA, nch)};
  zarnu::tsutils::detrend(*MODE, *TYPE, arg, TMEAN[ch - 1], TSPREAD[ch - 1]);
}
