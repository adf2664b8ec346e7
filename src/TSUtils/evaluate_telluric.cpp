// EVALUATE_TELLURIC and EVALUATE_TELLURIC_QUADRATIC: telluric estimates from three
// control points per block.
//
// A not-a-knot cubic spline runs through every control point of the channel; in mode 0
// it gives the estimate from each block's start to its split, and a quadratic through
// the block's three control values, placed at the first, middle and last sample of the
// rest of the block, gives the remainder. In other modes the quadratic covers the whole
// block. The quadratic is fitted in offsets from its first sample.
//
// Departure: the squared offsets are formed in 64 bits; in 32 bits they wrapped for
// segments of 46341 samples or more.
#include <cstdint>

#include "../boundary/args.h"
#include "../spline/spline.h"
#include "zarnutil32.h"

namespace zarnu::tsutils {
namespace {

// The quadratic through (i1, v1), (i2, v2), (i3, v3), in offsets from i1, written into
// samples i1..i3 of row ch of out.
void quadratic(std::int64_t ch, std::int64_t i1, std::int64_t i2, std::int64_t i3, double v1, double v2, double v3,
               Mat1<float> out) noexcept {
  const std::int64_t a = i2 - i1, b = i3 - i1;
  const double den = static_cast<double>(i3 - i2) * static_cast<double>(i2 - i1) * static_cast<double>(i3 - i1);
  const double c0 = v1;
  const double c1 = ((v2 - v1) * static_cast<double>(b * b) - (v3 - v1) * static_cast<double>(a * a)) / den;
  const double c2 = -((v2 - v1) * static_cast<double>(b) - (v3 - v1) * static_cast<double>(a)) / den;
  for (std::int64_t i = i1; i <= i3; ++i) {
    const double x = static_cast<double>(i - i1);
    out(ch, i) = static_cast<float>((x * c2 + c1) * x + c0);
  }
}

// The telluric estimate of row ch over nb blocks from the control table ctrl_p (six
// values per block and channel): the spline through every control point, its
// coefficients copied to store (four per knot and channel), then per block the spline
// up to the split (mode 0) and the quadratic through the block's control values over
// the rest.
void telluric(std::int32_t mode, std::int64_t ch, std::int64_t nb, std::int64_t nch, Mat1<const std::int32_t> start,
              Mat1<const std::int32_t> split, Mat1<const std::int32_t> end, Vec1<double> tau, Mat1<double> c,
              const float* ctrl_p, double* store, Mat1<float> out) noexcept {
  // Record (ch, j) of the control table: x1, y1, x2, y2, x3, y3.
  auto ctrl = [&](std::int64_t j, int k) -> double { return ctrl_p[((j - 1) * nch + (ch - 1)) * 6 + (k - 1)]; };

  const std::int64_t nk = 3 * nb;
  for (std::int64_t j = 1; j <= nb; ++j) {
    for (int m = 0; m < 3; ++m) {
      tau(3 * j - 2 + m) = ctrl(j, 2 * m + 1);
      c(1, 3 * j - 2 + m) = ctrl(j, 2 * m + 2);
    }
  }
  spline::cubspl(static_cast<std::int32_t>(nk), tau.data(), c.col(1), 0, 0);
  for (std::int64_t k = 1; k <= nk; ++k) {
    for (std::int64_t m = 1; m <= 4; ++m) store[((k - 1) * nch + (ch - 1)) * 4 + (m - 1)] = c(m, k);
  }

  for (std::int64_t j = 1; j <= nb; ++j) {
    std::int64_t u = start(ch, j);
    const std::int64_t w = end(ch, j);
    if (mode == 0) {
      for (std::int64_t i = start(ch, j); i <= split(ch, j); ++i) {
        out(ch, i) = static_cast<float>(spline::cubval(static_cast<std::int32_t>(nk), tau.data(), c.col(1), static_cast<double>(i)));
      }
      u = split(ch, j) + 1;
    }
    quadratic(ch, u, (u + w) / 2, w, ctrl(j, 2), ctrl(j, 4), ctrl(j, 6), out);
  }
}

}  // namespace
}  // namespace zarnu::tsutils

extern "C" ZARNU_API void ZARNU_CALL EVALUATE_TELLURIC_QUADRATIC(const int32_t* CH, const int32_t* I1,
                                                                 const int32_t* I2, const int32_t* I3,
                                                                 const double* V1, const double* V2,
                                                                 const double* V3, const int32_t* NCH,
                                                                 const int32_t* /*NS*/, float* OUT) noexcept {
  zarnu::tsutils::quadratic(*CH, *I1, *I2, *I3, *V1, *V2, *V3, zarnu::Mat1<float>(OUT, *NCH));
}

extern "C" ZARNU_API void ZARNU_CALL EVALUATE_TELLURIC(const int32_t* MODE, const void* /*UNUSED*/, const int32_t* LDB,
                                                       const int32_t* CH, const int32_t* NB, const int32_t* NCH,
                                                       const int32_t* /*NS*/, const int32_t* START,
                                                       const int32_t* SPLIT, const int32_t* END,
                                                       const int32_t* /*NC*/, double* TAU, double* C,
                                                       const float* CTRL, double* STORE, float* OUT) noexcept {
  using zarnu::Mat1;
  zarnu::tsutils::telluric(*MODE, *CH, *NB, *NCH, Mat1<const int32_t>(START, *LDB), Mat1<const int32_t>(SPLIT, *LDB),
                           Mat1<const int32_t>(END, *LDB), zarnu::Vec1<double>(TAU), Mat1<double>(C, 4), CTRL, STORE,
                           Mat1<float>(OUT, *NCH));
}
