// XTY, ATB, AXB: the dot product and the two matrix products of the damped solver.
//
// XTY keeps positive and negative products in separate sums and adds them once at the
// end; ATB and AXB form every element of their products with it, so the products carry
// exactly that rounding.
#include "nlsq/nlsq.h"
#include "boundary/args.h"

namespace zarnu::nlsq {

float XTY(const float* x, std::int32_t incx, const float* y, std::int32_t incy, std::int32_t n) noexcept {
  float pos = 0.0f, neg = 0.0f;
  std::ptrdiff_t ix = 0, iy = 0;
  for (std::int32_t k = 0; k < n; ++k, ix += incx, iy += incy) {
    const float p = x[ix] * y[iy];
    if (p >= 0.0f) {
      pos = pos + p;
    } else {
      neg = neg + p;
    }
  }
  return pos + neg;
}

void ATB(const float* a_, std::int32_t ma, std::int32_t na, const float* b_, std::int32_t mb, std::int32_t nb,
         float* prod_) noexcept {
  if (ma <= 0 || ma != mb) return;
  Mat1<const float> a(a_, ma), b(b_, mb);
  Mat1<float> prod(prod_, na);
  for (std::int32_t j = 1; j <= nb; ++j) {
    for (std::int32_t i = 1; i <= na; ++i) prod(i, j) = XTY(a.col(i), 1, b.col(j), 1, ma);
  }
}

void AXB(const float* a_, std::int32_t ma, std::int32_t na, const float* b_, std::int32_t mb, std::int32_t nb,
         float* prod_) noexcept {
  if (na <= 0 || na != mb) return;
  Mat1<const float> a(a_, ma), b(b_, mb);
  Mat1<float> prod(prod_, ma);
  for (std::int32_t j = 1; j <= nb; ++j) {
    for (std::int32_t i = 1; i <= ma; ++i) prod(i, j) = XTY(&a(i, 1), ma, b.col(j), 1, na);
  }
}

}  // namespace zarnu::nlsq
