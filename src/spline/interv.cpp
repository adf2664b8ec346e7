// INTERV and RINTERV: de Boor's interval search with a remembered start.
//
// The search first looks at the bracket found by the previous call, then steps up or
// down with doubling steps until x is bracketed, and bisects. The start index only
// shortens the search; it never changes the answer. It is kept per thread so that
// callers on different threads do not disturb one another's ordered sweeps.
//
// RINTERV runs the same search on a non-increasing sequence read backwards and turns
// the answer back into the caller's indices.
#include <cstdint>

#include "spline.h"
#include "zarnutil32.h"

namespace zarnu::spline {

constinit thread_local std::int64_t interv_start ZARNU_FAST_TLS = 1;
constinit thread_local GuessRecord cubval_guesses ZARNU_FAST_TLS;

namespace {

constinit thread_local std::int64_t rinterv_start ZARNU_FAST_TLS = 1;

// The search over a non-decreasing sequence xt(1..lxt), indices 64-bit so that the
// doubling steps cannot wrap. ilo is the remembered index, updated in place.
template <class Seq>
void search(const Seq& xt, std::int64_t lxt, double x, std::int64_t& ilo, std::int32_t& left,
            std::int32_t& mflag) noexcept {
  auto beyond_right = [&] {
    left = static_cast<std::int32_t>(lxt);
    mflag = 1;
  };
  auto before_left = [&] {
    left = 1;
    mflag = -1;
  };
  if (lxt < 1) {  // nothing to read
    before_left();
    return;
  }
  if (ilo < 1) ilo = 1;
  std::int64_t ihi = ilo + 1;
  if (ihi >= lxt) {
    if (x >= xt(lxt)) return beyond_right();
    if (lxt <= 1) return before_left();
    ilo = lxt - 1;
    ihi = lxt;
  }

  if (x >= xt(ihi)) {
    // Step upward.
    std::int64_t istep = 1;
    for (;;) {
      ilo = ihi;
      ihi = ilo + istep;
      if (ihi >= lxt) break;
      if (x < xt(ihi)) break;
      istep *= 2;
    }
    if (ihi >= lxt) {
      if (x >= xt(lxt)) return beyond_right();
      ihi = lxt;
    }
  } else {
    if (x >= xt(ilo)) {
      left = static_cast<std::int32_t>(ilo);
      mflag = 0;
      return;
    }
    // Step downward.
    std::int64_t istep = 1;
    for (;;) {
      ihi = ilo;
      ilo = ihi - istep;
      if (ilo <= 1) break;
      if (x >= xt(ilo)) break;
      istep *= 2;
    }
    if (ilo <= 1) {
      ilo = 1;
      if (x < xt(1)) return before_left();
    }
  }

  // Bisect: xt(ilo) <= x < xt(ihi).
  for (;;) {
    const std::int64_t middle = (ilo + ihi) / 2;
    if (middle == ilo) break;
    if (x < xt(middle)) {
      ihi = middle;
    } else {
      ilo = middle;
    }
  }
  left = static_cast<std::int32_t>(ilo);
  mflag = 0;
}

}  // namespace

void interv(const double* xs, std::int32_t lxt, double x, std::int32_t& left, std::int32_t& mflag) noexcept {
  auto xt = [xs](std::int64_t i) { return xs[i - 1]; };
  search(xt, lxt, x, interv_start, left, mflag);
}

}  // namespace zarnu::spline

extern "C" ZARNU_API void ZARNU_CALL INTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                            int32_t* MFLAG) noexcept {
  zarnu::spline::interv(XS, *LXT, *X, *LEFT, *MFLAG);
}

extern "C" ZARNU_API void ZARNU_CALL RINTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                             int32_t* MFLAG) noexcept {
  const std::int64_t lxt = *LXT;
  // yt(j) = XS(LXT + 1 - j), non-decreasing.
  auto yt = [XS, lxt](std::int64_t j) { return XS[lxt - j]; };
  std::int32_t l = 1, mf = 0;
  zarnu::spline::search(yt, lxt, *X, zarnu::spline::rinterv_start, l, mf);
  if (mf == 0) {
    *LEFT = static_cast<int32_t>(lxt - l);
    *MFLAG = 0;
  } else if (mf > 0) {  // at or above the largest element, XS(1)
    *LEFT = 1;
    *MFLAG = -1;
  } else {  // below the smallest element, XS(LXT)
    *LEFT = static_cast<int32_t>(lxt < 1 ? 1 : lxt);
    *MFLAG = 1;
  }
}
