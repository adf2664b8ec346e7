// FDJAC2: forward-difference Jacobian with steps sized and turned by per-parameter
// bounds.
//
// The step of parameter j is a thousandth of the larger of its value and its typical
// magnitude, so that parameters far from 1 are differenced in proportion; the fallback
// sqrt(max(epsfcn, epsmch)) serves only a zero step and a reversed step that would
// cross the lower bound. At the upper bound the step goes downward, so that the
// residuals are never evaluated above it.
#include <algorithm>
#include <cmath>

#include "SLMDIF/slmdif.h"
#include "boundary/args.h"

namespace zarnu::slmdif {

void FDJAC2(ZarnuResidualFcn fcn, std::int32_t m, std::int32_t n, float* x_, const float* fvec_, float* fjac_,
            std::int32_t ldfjac, std::int32_t& iflag, float epsfcn, float* wa_) noexcept {
  constexpr float p001 = 0.001f;
  Mat1<float> x(x_, n), fjac(fjac_, ldfjac);
  Vec1<const float> fvec(fvec_);
  Vec1<float> wa(wa_);
  const float eps = std::sqrt(std::max(epsfcn, kEpsmch));

  for (std::int32_t j = 1; j <= n; ++j) {
    const float t = x(j, 1);
    float h = p001 * std::max(std::fabs(t), std::fabs(x(j, 4)));
    if (h == 0.0f) h = eps;
    if (t + h > x(j, 3)) h = -h;
    if (h < 0.0f && t + h < x(j, 2)) h = eps;
    x(j, 1) = t + h;
    fcn(&m, &n, x_, wa_, &iflag);
    if (iflag < 0) return;
    x(j, 1) = t;
    for (std::int32_t i = 1; i <= m; ++i) fjac(i, j) = (wa(i) - fvec(i)) / h;
  }
}

}  // namespace zarnu::slmdif
