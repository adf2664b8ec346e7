// BICTL, AMMI, ACOSD2: the helpers of the damping search.
//
// BICTL keeps three damping factors lam(1) < lam(2) < lam(3) with the residual norms
// fn and step angles ang of their trials. From the trend of the norms (rising, falling,
// or with a minimum inside) it shifts the bracket towards smaller or larger damping or
// halves one side of it, and names the slot to try next; a badly unbalanced bracket is
// first re-centred. The trend of the angles can pull a norm minimum towards the side
// where the angle changes.
#include <cmath>

#include "nlsq/nlsq.h"
#include "boundary/args.h"

namespace zarnu::nlsq {
namespace {

// 180 / pi as the decimal 57.29578 in float: one float step above the float nearest
// 180 / pi that the geomagnetic synthesis uses; the angle test is defined with this one.
constexpr float kRadToDeg = 57.29578f;

// 1 rising, 4 falling, otherwise 3 when the second slope is smaller than the first in
// magnitude, else 2.
int trend(const Vec1<float>& lam, const Vec1<float>& f) noexcept {
  const float s1 = (f(2) - f(1)) / (lam(2) - lam(1));
  const float s2 = (f(3) - f(2)) / (lam(3) - lam(2));
  if (s1 > 0.0f && s2 > 0.0f) return 1;
  if (s1 < 0.0f && s2 < 0.0f) return 4;
  return s2 < std::fabs(s1) ? 3 : 2;
}

}  // namespace

void AMMI(std::int32_t n, const float* v_, float& vmin, float& vmax, std::int32_t& imin, std::int32_t& imax,
          std::int32_t init) noexcept {
  if (n < 1) return;
  Vec1<const float> v(v_);
  if (init <= 1) {
    vmin = vmax = v(1);
    imin = imax = 1;
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    if (v(i) < vmin) {
      vmin = v(i);
      imin = i;
    } else if (v(i) > vmax) {
      vmax = v(i);
      imax = i;
    }
  }
}

float ACOSD2(float dot, float len) noexcept {
  const float l2 = len * len, d2 = dot * dot;
  if (l2 < d2) return 1.0e37f;
  return std::atan2(std::sqrt(l2 - d2), dot) * kRadToDeg;
}

void BICTL(float* lam_, float* fn_, float* ang_, std::int32_t& k, std::int32_t& status) noexcept {
  Vec1<float> lam(lam_), fn(fn_), ang(ang_);
  status = kBracketDone;
  if (!(lam(3) > lam(2) && lam(2) > lam(1)) || fn(2) == 0.0f) return;

  // The norms no longer differ.
  const float r = (std::fabs(fn(2) - fn(1)) + std::fabs(fn(3) - fn(2))) / fn(2);
  if (r < 0.001f) return;

  const float q = (lam(3) - lam(2)) / (lam(2) - lam(1));
  if (q > 5.0f || q < 0.2f) {
    // Re-centre an unbalanced bracket.
    lam(2) = 0.5f * (lam(1) + lam(3));
    k = 2;
    status = kBracketRecentred;
  } else {
    int c = trend(lam, fn);
    const int ca = trend(lam, ang);
    const float da = std::fabs(ang(2) - ang(1)) + std::fabs(ang(3) - ang(2));
    if (c <= 2 && ca > 2 && da > 5.0f) c = (c + ca) / 2;

    status = kBracketShifted;
    switch (c) {
      case 1:  // norms rise with the damping: shift towards smaller damping
        lam(3) = lam(2);
        lam(2) = lam(1);
        lam(1) = lam(2) / 2.0f;
        fn(3) = fn(2);
        fn(2) = fn(1);
        ang(3) = ang(2);
        ang(2) = ang(1);
        break;
      case 2:
        lam(1) = (lam(1) + lam(2)) / 2.0f;
        status = kBracketNarrowed;
        break;
      case 3:
        lam(3) = (lam(2) + lam(3)) / 2.0f;
        status = kBracketNarrowed;
        break;
      default:  // 4, norms fall with the damping: shift towards larger damping
        lam(1) = lam(2);
        lam(2) = lam(3);
        lam(3) = lam(2) + 1.5f * (lam(2) - lam(1));
        fn(1) = fn(2);
        fn(2) = fn(3);
        ang(1) = ang(2);
        ang(2) = ang(3);
        break;
    }
    k = c <= 2 ? 1 : 3;
  }
  // The slot to be tried next cannot be chosen before it is evaluated.
  fn(k) = 1.0e30f;
  ang(k) = 90.0f;
}

}  // namespace zarnu::nlsq
