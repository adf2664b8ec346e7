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
// gives a step of 1.2e-10, which vanishes in residuals near 5). A column that comes out
// all zero from a step smaller than the fallback is therefore differenced once more with
// the fallback step, as a value of 0 would be. Columns that change under their first
// step, and zero columns from steps of the fallback's size or more, are as before.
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
  const float eps = std::sqrt(std::max(epsfcn, kEpsmch));
  std::int32_t calls = 0;

  for (std::int32_t j = 1; j <= n; ++j) {
    const float t = x(j, 1);
    float h = p001 * std::max(std::fabs(t), std::fabs(x(j, 4)));
    if (h == 0.0f) h = eps;
    h = bounded_step(t, h, x(j, 2), x(j, 3), eps);
    // The first pass takes the step above; a second, with the fallback step, follows
    // only when that step was smaller than the fallback and changed no residual.
    for (int pass = 1; pass <= 2; ++pass) {
      x(j, 1) = t + h;
      fcn(&m, &n, x_, wa_, &iflag);
      ++calls;
      if (iflag < 0) return calls;
      x(j, 1) = t;
      bool zero = true;
      for (std::int32_t i = 1; i <= m; ++i) {
        fjac(i, j) = (wa(i) - fvec(i)) / h;
        zero = zero && fjac(i, j) == 0.0f;
      }
      if (!zero || std::fabs(h) >= eps) break;
      h = bounded_step(t, eps, x(j, 2), x(j, 3), eps);
    }
  }
  return calls;
}

}  // namespace zarnu::slmdif
