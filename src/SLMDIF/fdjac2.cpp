// FDJAC2: forward-difference Jacobian with steps sized and turned by per-parameter
// bounds.
//
// The step of parameter j is a thousandth of the larger of its value and its typical
// magnitude, so that parameters far from 1 are differenced in proportion; the fallback
// sqrt(max(epsfcn, epsmch)) serves a zero step and a reversed step that would cross the
// lower bound. At the upper bound the step goes downward, so that the residuals are
// never evaluated above it.
//
// Departure from the classic routine: a step in proportion to a value near 0 can be too
// small to change residuals of ordinary size in single precision (a value of -1.2e-7
// gives a step of 1.2e-10, which vanishes in residuals near 5), and the column is then
// zero, or rounding noise. A column from a step smaller than the fallback whose largest
// change is within the residuals' accuracy (max(epsfcn, epsmch) times the largest
// residual) is therefore differenced once more with the fallback step, as a value of 0
// would be. Other columns are as before.
#include <algorithm>
#include <cmath>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"

namespace zarnu::slmdif {
namespace {

// The step h from t turned by the bounds lo and hi: downward when t + h passes the upper
// bound, and the forward fallback eps when the downward step then passes the lower one.
float bounded_step(float t, float h, float lo, float hi, float eps) noexcept {
  if (t + h > hi) h = -h;
  if (h < 0.0f && t + h < lo) h = eps;
  return h;
}

}  // namespace

std::int32_t FDJAC2(ZarnuResidualFcn fcn, std::int32_t m, std::int32_t n, float* x_, const float* fvec_,
                    float* fjac_, std::int32_t ldfjac, std::int32_t& iflag, float epsfcn, float* wa_) noexcept {
  constexpr float p001 = 0.001f;
  Mat1<float> x(x_, n), fjac(fjac_, ldfjac);
  Vec1<const float> fvec(fvec_);
  Vec1<float> wa(wa_);
  // The residuals' relative accuracy, and the fallback step.
  const float acc = std::max(epsfcn, kEpsmch), eps = std::sqrt(acc);
  // A change of the residuals within their accuracy at the largest of them is noise.
  float noise = 0.0f;
  for (std::int32_t i = 1; i <= m; ++i) noise = std::max(noise, std::fabs(fvec(i)));
  noise = acc * noise;
  std::int32_t calls = 0;

  for (std::int32_t j = 1; j <= n; ++j) {
    const float t = x(j, 1);
    float h = p001 * std::max(std::fabs(t), std::fabs(x(j, 4)));
    if (h == 0.0f) h = eps;
    h = bounded_step(t, h, x(j, 2), x(j, 3), eps);
    // The first pass takes the step above; a second, with the fallback step, follows
    // only when that step was smaller than the fallback and changed no residual by more
    // than the noise.
    for (int pass = 1; pass <= 2; ++pass) {
      x(j, 1) = t + h;
      fcn(&m, &n, x_, wa_, &iflag);
      ++calls;
      if (iflag < 0) return calls;
      x(j, 1) = t;
      float most = 0.0f;  // the largest change of a residual
      for (std::int32_t i = 1; i <= m; ++i) {
        fjac(i, j) = (wa(i) - fvec(i)) / h;
        most = std::max(most, std::fabs(wa(i) - fvec(i)));
      }
      if (pass == 2 || std::fabs(h) >= eps || most > noise) break;
      h = bounded_step(t, eps, x(j, 2), x(j, 3), eps);
    }
  }
  return calls;
}

}  // namespace zarnu::slmdif
