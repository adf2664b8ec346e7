// The piece search that CUBVAL and TCUBVAL share, against a brute-force answer from
// every hint: the hint's own window, the doubling steps in both directions and their
// brackets, the whole-range search beyond them, the edges of the range, and the record
// that switches the shortcuts off for points in random order. The answer never depends
// on the hint or the record; on input that breaks the preconditions (NaN, an unsorted
// sequence) it stays inside the range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "spline/spline.h"

namespace {

using zarnu::spline::find_piece;
using zarnu::spline::GuessRecord;

// The largest i in [lo, hi) with xs(i) <= x, for xs(lo) <= x < xs(hi).
std::int64_t brute(const std::vector<double>& xs, std::int64_t lo, std::int64_t hi, double x) {
  std::int64_t i = lo;
  while (i + 1 < hi && xs[i] <= x) ++i;  // xs[i] is xs(i + 1)
  return i;
}

// 300 breaks with repeats and spacings from 0 to 5: windows, every doubling step (up to
// 128 pieces) and the whole-range search all occur. xs(1) is a NaN that the search over
// [2, n) must never read; the points are every break of the range, midpoints and points
// just below breaks.
TEST(FindPiece, EveryHintGivesThePieceOfTheBruteForce) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> step(0.0, 5.0);
  std::vector<double> xs(300);
  double acc = 0.0;
  for (std::size_t i = 1; i < xs.size(); ++i) xs[i] = acc += (i % 37 == 0 ? 0.0 : step(rng));
  xs[0] = std::numeric_limits<double>::quiet_NaN();
  const std::int64_t lo = 2, hi = static_cast<std::int64_t>(xs.size());
  std::vector<double> pts;
  for (std::int64_t i = lo; i < hi; ++i) {
    pts.push_back(xs[i - 1]);
    pts.push_back(0.5 * (xs[i - 1] + xs[i]));
    pts.push_back(std::nextafter(xs[i], 0.0));
  }
  pts.erase(std::remove_if(pts.begin(), pts.end(), [&](double x) { return !(x >= xs[lo - 1] && x < xs[hi - 1]); }),
            pts.end());
  for (const bool shortcuts : {true, false}) {
    for (std::int64_t hint = lo - 1; hint <= hi; ++hint) {  // one outside on either side
      for (const double x : pts) {
        GuessRecord record;
        if (!shortcuts) record = GuessRecord{2, 1, 2, 1};  // both switched off for this search
        const std::int64_t got = find_piece(xs.data(), lo, hi, x, hint, record);
        ASSERT_EQ(got, brute(xs, lo, hi, x)) << "hint " << hint << " x " << x << " shortcuts " << shortcuts;
      }
    }
  }
}

// Sweeps with strides of 1 to 400 points per step, up and down, through one record, as
// callers make them; then the same points at random.
TEST(FindPiece, SweepsOfAnyStrideAndRandomOrderAgreeWithTheBruteForce) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> step(1.0, 3.0);
  std::vector<double> xs(5000);
  double acc = -100.0;
  for (double& v : xs) v = acc += step(rng);
  const std::int64_t lo = 1, hi = static_cast<std::int64_t>(xs.size());
  for (const int stride : {1, 3, 7, 40, 150, 400}) {
    for (const bool down : {false, true}) {
      SCOPED_TRACE(testing::Message() << "stride " << stride << (down ? " down" : " up"));
      GuessRecord record;
      std::int64_t hint = down ? hi - 1 : lo;
      const int steps = static_cast<int>((hi - lo) * 2 / stride);
      for (int k = 0; k < steps; ++k) {
        const double f = (k + 0.5) / steps;
        const double x = xs.front() + (xs.back() - xs.front()) * (down ? 1.0 - f : f);
        const std::int64_t got = find_piece(xs.data(), lo, hi, x, hint, record);
        ASSERT_EQ(got, brute(xs, lo, hi, x)) << "x " << x;
        hint = got;
      }
    }
  }
  std::uniform_real_distribution<double> anywhere(xs.front(), xs.back());
  GuessRecord record;
  std::int64_t hint = lo;
  for (int k = 0; k < 20000; ++k) {
    const double x = anywhere(rng);
    const std::int64_t got = find_piece(xs.data(), lo, hi, x, hint, record);
    ASSERT_EQ(got, brute(xs, lo, hi, x)) << "x " << x;
    hint = got;
  }
}

// NaN points, and sequences that are not sorted: some piece of the range, never one
// outside it, from every hint (the exact-size array lets the address sanitizer see any
// read past the range).
TEST(FindPiece, BrokenPreconditionsStayInsideTheRange) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> any(-10.0, 10.0);
  for (const std::int64_t n : {2, 3, 5, 9, 200}) {
    std::vector<double> xs(static_cast<std::size_t>(n));
    for (double& v : xs) v = any(rng);
    for (std::int64_t hint = 0; hint <= n + 1; ++hint) {
      for (const double x : {std::numeric_limits<double>::quiet_NaN(), any(rng), any(rng), -1e300, 1e300}) {
        GuessRecord record;
        const std::int64_t got = find_piece(xs.data(), 1, n, x, hint, record);
        ASSERT_GE(got, 1);
        ASSERT_LT(got, n);
      }
    }
  }
}

}  // namespace
