// Internal routines of the spline unit, shared by its files and by the time-series unit.
#ifndef ZARNU_SPLINE_H
#define ZARNU_SPLINE_H

#include <cstdint>

namespace zarnu::spline {

// --- Cubic splines in piecewise-polynomial form ------------------------------------------

// Interval search over a non-decreasing xs[0..lxt-1] with the caller-visible 1-based
// result of INTERV: left and mflag as documented there. Uses (and updates) the calling
// thread's remembered start index of INTERV.
void interv(const double* xs, std::int32_t lxt, double x, std::int32_t& left, std::int32_t& mflag) noexcept;

// Thread-local interval memories are placed in the static TLS block where the platform
// has one (ELF): a library loaded at start-up, or dlopen'ed into the static TLS reserve,
// then reaches them with a plain thread-pointer offset instead of a call per access.
#if defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define ZARNU_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define ZARNU_FAST_TLS
#endif

// The piece of a sorted sequence that holds x: the largest i in [lo, hi) with
// xs(i) <= x, for xs(i) = xs[i - 1] non-decreasing and xs(lo) <= x < xs(hi). hint is
// the piece found last, and the search goes outward from it: the hint and the three
// pieces beyond it on x's side first (two pairs, each pair told apart without a branch),
// then steps of doubling length away from them until a step passes x, then bisection of
// the bracket that step found, so that a point k pieces from the hint costs about
// 2 log2 k reads. A point farther than kFarPieces (or a hint outside [lo, hi)) is sought
// over the whole range: at the piece that an even spacing of xs(lo..hi) would give and
// its neighbours, then by bisection, whose first probes are the same for every search
// and stay in the cache.
// Only xs(lo .. hi) are read, whatever the sequence holds; for a NaN x, or a sequence
// that is not sorted, the result is some index in [lo, hi) (lo when hi <= lo).
// rows, when given, is the caller's per-piece table (row doubles per piece, piece i at
// rows + row (i - 1)); the whole-range search fetches the rows of its last 32 candidates
// ahead, so that reading the answer's row overlaps the last steps of the search.
// The record keeps count of how the two shortcuts fare, so that a caller whose points
// come in random order does not pay for them: after two searches in a row in which the
// search from the hint did not reach x, or the even-spacing guess missed, that shortcut
// is tried only on every sixteenth search, until it succeeds again.
struct GuessRecord {
  std::uint32_t misses = 0;  // the even-spacing guess
  std::uint32_t tick = 0;
  std::uint32_t far = 0;  // the search from the hint
  std::uint32_t far_tick = 0;
};

namespace piece_search {

constexpr std::int64_t kNear = 4;  // the hint and the 3 pieces beyond it
constexpr int kDoublings = 5;      // steps of 4, 8, 16, 32 and 64 pieces beyond those
constexpr std::int64_t kFarPieces = kNear << kDoublings;  // 128: then the whole range
static_assert(kNear + kNear * ((1 << kDoublings) - 1) == kFarPieces, "the steps reach kFarPieces");

// The largest i in [base, base + len) with at(i) <= x, for at(base) <= x < at(base + len),
// without branches on the data; reads at(base + 1 .. base + len - 1) only.
template <class At>
inline std::int64_t bisect(const At& at, std::int64_t base, std::int64_t len, double x) noexcept {
  while (len > 1) {
    const std::int64_t half = len / 2;
    base = at(base + half) <= x ? base + half : base;
    len -= half;
  }
  return base;
}

// The search near the hint (lo <= hint < hi): the piece, or 0 when x lies beyond the
// doubling steps' reach (or outside xs(lo..hi)).
template <class At>
inline std::int64_t near(const At& at, std::int64_t lo, std::int64_t hi, double x, std::int64_t hint) noexcept {
  if (at(hint) <= x) {
    std::int64_t base = hint + kNear;  // at(base) <= x from here on
    if (base <= hi) {
      if (x < at(hint + 2)) return hint + (at(hint + 1) <= x);
      if (x < at(hint + 4)) return hint + 2 + (at(hint + 3) <= x);
    } else {
      for (std::int64_t i = hint; i < hi; ++i) {
        if (x < at(i + 1)) return i;
      }
      return 0;
    }
    std::int64_t step = kNear;
    for (int k = 0; k < kDoublings && base < hi; ++k, step *= 2) {
      const std::int64_t next = base + step < hi ? base + step : hi;
      if (x < at(next)) return bisect(at, base, next - base, x);
      base = next;
    }
    return 0;
  }
  std::int64_t top = hint - kNear;  // x < at(top) from here on
  if (top >= lo) {
    if (at(hint - 2) <= x) return hint - 2 + (at(hint - 1) <= x);
    if (at(top) <= x) return top + (at(hint - 3) <= x);
  } else {
    for (std::int64_t i = hint - 1; i >= lo; --i) {
      if (at(i) <= x) return i;
    }
    return 0;
  }
  std::int64_t step = kNear;
  for (int k = 0; k < kDoublings && top > lo; ++k, step *= 2) {
    const std::int64_t next = top - step > lo ? top - step : lo;
    if (at(next) <= x) return bisect(at, next, top - next, x);
    top = next;
  }
  return 0;
}

}  // namespace piece_search

inline std::int64_t find_piece(const double* xs, std::int64_t lo, std::int64_t hi, double x, std::int64_t hint,
                               GuessRecord& guesses, const double* rows = nullptr, std::int64_t row = 0) noexcept {
  auto at = [xs](std::int64_t i) { return xs[i - 1]; };
  if (hint >= lo && hint < hi && (guesses.far < 2 || (++guesses.far_tick & 15u) == 0)) {
    const std::int64_t found = piece_search::near(at, lo, hi, x, hint);
    if (found != 0) {
      if (guesses.far != 0) guesses.far = 0;
      return found;
    }
    if (guesses.far < 2) ++guesses.far;
  }
  // Breaks are often about evenly spaced (samples, times): the piece where x would lie
  // on an even spacing is tried next, with its neighbours. The test is written so that
  // infinite or NaN ends, or any x outside them, skip it.
  if (guesses.misses < 2 || (++guesses.tick & 15u) == 0) {
    const double span = at(hi) - at(lo);
    const double f = (x - at(lo)) / span;
    if (f >= 0.0 && f < 1.0) {
      std::int64_t guess = lo + static_cast<std::int64_t>(f * static_cast<double>(hi - lo));
      if (guess >= hi) guess = hi - 1;
      std::int64_t found = 0;
      if (at(guess) <= x) {
        if (x < at(guess + 1)) {
          found = guess;
        } else if (guess + 1 < hi && x < at(guess + 2)) {
          found = guess + 1;
        }
      } else if (guess - 1 >= lo && at(guess - 1) <= x) {
        found = guess - 1;
      }
      if (found != 0) {
        guesses.misses = 0;
        return found;
      }
      if (guesses.misses < 2) ++guesses.misses;
    }
  }
  // Branch-free bisection over all of [lo, hi): base stays at or below the answer, which
  // lies in [base, base + len). The range is not narrowed by the hint, so that the loads
  // of one search do not wait for the result of the one before, and searches at random
  // points overlap in the processor. The first probes are the same for every search and
  // stay in the cache; from 2^15 pieces down, where they stop doing so, the two probes of
  // the next step are fetched ahead, and from 32 candidates down their rows, one cache
  // line for every 64 bytes of rows.
  std::int64_t base = lo;
  std::int64_t len = hi - lo;
  if (len <= 1) return lo;
  while (len > 32) {
    const std::int64_t half = len / 2;
#if defined(__GNUC__) || defined(__clang__)
    if (len <= (std::int64_t{1} << 15)) {
      __builtin_prefetch(xs + (base + half / 2 - 1));
      __builtin_prefetch(xs + (base + half + half / 2 - 1));
    }
#endif
    base = at(base + half) <= x ? base + half : base;
    len -= half;
  }
#if defined(__GNUC__) || defined(__clang__)
  if (rows != nullptr) {
    const std::int64_t per_line = row >= 8 || row <= 0 ? 1 : 8 / row;
    for (std::int64_t i = 0; i < len; i += per_line) __builtin_prefetch(rows + row * (base + i - 1), 0, 0);
  }
#else
  (void)rows;
  (void)row;
#endif
  return piece_search::bisect(at, base, len, x);
}

// The calling thread's remembered start of INTERV, which CUBVAL shares, and CUBVAL's
// record of the even-spacing guess.
extern constinit thread_local std::int64_t interv_start ZARNU_FAST_TLS;
extern constinit thread_local GuessRecord cubval_guesses ZARNU_FAST_TLS;

// The cubic spline set-up of CUBSPL (n breaks, 4 x n coefficients).
void cubspl(std::int32_t n, const double* tau, double* c, std::int32_t ibcbeg, std::int32_t ibcend) noexcept;

// The evaluation of CUBVAL: constant at the end values outside [tau(1), tau(n)].
double cubval(std::int32_t n, const double* tau, const double* c, double x) noexcept;

// --- Tension splines -------------------------------------------------------------------

// sinhm = sinh(a)/a - 1, coshm = cosh(a) - 1 or coshmm = (cosh(a) - 1 - a^2/2)/a^2 for
// a = |x|, chosen by isw: < 0 sinhm only; 0 sinhm and coshm; 1 coshm only; 3 sinhm and
// coshmm; 2 or > 3 coshmm only. Outputs that the switch does not select are left alone.
// Rational forms near 0, exponentials beyond; the exponentials overflow past a = 709.78.
void SNHCSH(double& sinhm, double& coshm, double x, std::int32_t isw) noexcept;

// Diagonal and off-diagonal terms of the tension-spline system for one interval of
// length del under effective tension sigmap. Finite for every finite tension.
void TERMS(double& diag, double& sdiag, double sigmap, double del) noexcept;

// Coefficients of the three-point end-slope estimate c1 y1 + c2 y2 + c3 y3 at signed
// distances del1, del2 (two-point secant when n = 2, c3 then left alone).
void CEEZ(double del1, double del2, double sigmap, double& c1, double& c2, double& c3, std::int32_t n) noexcept;

// Interval of x[0..n-1], n >= 2: the 1-based i in 1..n-1 with x(i) <= t < x(i+1), 1 below
// x(2) and n-1 from x(n-1) on (the end pieces extrapolate). The calling thread's
// remembered index shortens the search only. Reads x(1..n) only, for any t and any x.
std::int32_t INTRVL(double t, const double* x, std::int32_t n) noexcept;

// The large-tension forms that TERMS, CEEZ and TCUBVAL fall back on where the direct
// formulas overflow. Exposed for the tests, which check them against the direct ones
// where both are finite.
void terms_large(double& diag, double& sdiag, double sigmap, double del) noexcept;
void ceez_large(double del1, double del2, double sigmap, double& c1, double& c2, double& c3) noexcept;
// The tension correction of TCUBVAL on one interval: the term added to the linear
// interpolant, for second derivatives u1, u2 at the interval's ends.
double tension_term_large(double u1, double u2, double del1, double del2, double h, double sigmap) noexcept;

}  // namespace zarnu::spline

#endif
