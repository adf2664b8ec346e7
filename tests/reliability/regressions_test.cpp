// Faults that fuzzing found, one case each, so that they stay mended.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Runs INTERP_LINE (float) or INTERP_LINE8 (double) on the first n vertices and expects
// N = 0 with the output arrays exactly as they were.
template <class T>
void expect_no_output(int32_t n, std::vector<T>& x, std::vector<T>& y, std::vector<T>& z, T spacing, T scale,
                      std::vector<T>& xo, std::vector<T>& yo, std::vector<T>& zo) {
  const std::vector<T> xo0 = xo, yo0 = yo, zo0 = zo;
  if constexpr (sizeof(T) == 4) {
    INTERP_LINE(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  } else {
    INTERP_LINE8(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(xo, xo0);
  EXPECT_EQ(yo, yo0);
  EXPECT_EQ(zo, zo0);
}

// A line with an infinite vertex has no length to divide into even steps: it outputs
// nothing (N = 0, the outputs untouched), like any line too short for four points. It
// used to output one or two points.
template <class T>
void expect_nothing_from_infinite_line(bool continuation) {
  // X, Y and Z hold max(N + 1, output points) elements.
  std::vector<T> x(4095, T(0)), y(4095, T(0)), z(4095, T(0));
  x[1] = y[1] = z[0] = z[1] = T(-kInf);
  std::vector<T> xo(4095, T(-5)), yo(4095, T(-5)), zo(4095, T(-5));
  if (continuation) {
    xo[0] = T(8351.29);
    zo[0] = T(-99999);
  }
  expect_no_output(2, x, y, z, T(8352.94), T(83529.4), xo, yo, zo);
}

TEST(Regressions, InterpLineOfAnInfiniteLineOutputsNothing) {
  for (bool continuation : {false, true}) {
    SCOPED_TRACE(continuation);
    expect_nothing_from_infinite_line<float>(continuation);
    expect_nothing_from_infinite_line<double>(continuation);
  }
}

// A spacing or scale of zero leaves the point count a division by zero, and a negative
// one in a continuation whose offset passes the end of the piece turns the count
// positive over a negative length: nothing is output. These used to give one point, or
// 4095 points at a spacing no caller asked for.
template <class T>
void expect_nothing_for_zero_divisor(T spacing, T scale, bool continuation) {
  std::vector<T> x(4095, T(0)), y(4095, T(0)), z(4095, T(0));
  x[1] = T(100), x[2] = T(200);
  std::vector<T> xo(4095, T(-5)), yo(4095, T(-5)), zo(4095, T(-5));
  if (continuation) {
    xo[0] = T(5000);
    zo[0] = T(-99999);
  }
  expect_no_output(3, x, y, z, spacing, scale, xo, yo, zo);
}

TEST(Regressions, InterpLineWithNoEvenStepOutputsNothing) {
  struct Row {
    double spacing, scale;
    bool continuation;
  };
  const Row rows[] = {{0.0, 1.0, false}, {10.0, 0.0, false}, {-0.0, 0.0, true},
                      {0.0, -0.0, true},  {10.0, -1.0, true}, {-10.0, 1000.0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.spacing << " " << r.scale << " " << r.continuation);
    expect_nothing_for_zero_divisor<float>(static_cast<float>(r.spacing), static_cast<float>(r.scale),
                                           r.continuation);
    expect_nothing_for_zero_divisor<double>(r.spacing, r.scale, r.continuation);
  }
}

}  // namespace
