// Classic nonlinear least-squares test problems (Moré, Garbow and Hillstrom, "Testing
// unconstrained optimization software", ACM TOMS 7, 1981) as residual callbacks, with
// their standard starting points and known minima. Shared by the solver suites.
#ifndef ZARNU_TEST_PROBLEMS_H
#define ZARNU_TEST_PROBLEMS_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "zarnutil32.h"

namespace zarnu::test {

inline void ZARNU_CALL rosenbrock(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = 10.0f * (x[1] - x[0] * x[0]);
  f[1] = 1.0f - x[0];
}

inline void ZARNU_CALL powell_singular(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = x[0] + 10.0f * x[1];
  f[1] = std::sqrt(5.0f) * (x[2] - x[3]);
  const float a = x[1] - 2.0f * x[2], b = x[0] - x[3];
  f[2] = a * a;
  f[3] = std::sqrt(10.0f) * b * b;
}

inline void ZARNU_CALL helical_valley(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  const float tpi = 8.0f * std::atan(1.0f);
  float theta = x[0] == 0.0f ? 0.25f : std::atan(x[1] / x[0]) / tpi;
  if (x[0] < 0.0f) theta += 0.5f;
  f[0] = 10.0f * (x[2] - 10.0f * theta);
  f[1] = 10.0f * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0f);
  f[2] = x[2];
}

inline void ZARNU_CALL freudenstein_roth(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  f[0] = -13.0f + x[0] + ((5.0f - x[1]) * x[1] - 2.0f) * x[1];
  f[1] = -29.0f + x[0] + ((x[1] + 1.0f) * x[1] - 14.0f) * x[1];
}

// Bard's data-fitting problem: y(i) - (x1 + u/(v x2 + w x3)), u = i, v = 16 - i,
// w = min(u, v).
inline void ZARNU_CALL bard(const int32_t*, const int32_t*, const float* x, float* f, int32_t*) {
  static const float y[15] = {0.14f, 0.18f, 0.22f, 0.25f, 0.29f, 0.32f, 0.35f, 0.39f,
                              0.37f, 0.58f, 0.73f, 0.96f, 1.34f, 2.10f, 4.39f};
  for (int i = 1; i <= 15; ++i) {
    const float u = static_cast<float>(i), v = static_cast<float>(16 - i), w = u < v ? u : v;
    f[i - 1] = y[i - 1] - (x[0] + u / (v * x[1] + w * x[2]));
  }
}

struct Problem {
  const char* name;
  ZarnuResidualFcn fcn;
  int32_t m, n;
  std::vector<float> start;
  // Accepted minima: parameters (empty: not checked) and residual norm; a problem with
  // a local minimum lists it as a second entry.
  std::vector<std::vector<float>> xmin;
  std::vector<float> fmin;
};

inline std::vector<Problem> classic_problems() {
  return {
      {"Rosenbrock", rosenbrock, 2, 2, {-1.2f, 1.0f}, {{1.0f, 1.0f}}, {0.0f}},
      {"PowellSingular", powell_singular, 4, 4, {3.0f, -1.0f, 0.0f, 1.0f}, {{0.0f, 0.0f, 0.0f, 0.0f}}, {0.0f}},
      {"HelicalValley", helical_valley, 3, 3, {-1.0f, 0.0f, 0.0f}, {{1.0f, 0.0f, 0.0f}}, {0.0f}},
      // The standard start leads to the local minimum |F| = 6.998875 at
      // (11.4128, -0.896805); the global one is 0 at (5, 4).
      {"FreudensteinRoth", freudenstein_roth, 2, 2, {0.5f, -2.0f},
       {{5.0f, 4.0f}, {11.4128f, -0.896805f}}, {0.0f, 6.998875f}},
      // Minimum sum of squares 8.21487e-3.
      {"Bard", bard, 15, 3, {1.0f, 1.0f, 1.0f}, {{0.0824106f, 1.13304f, 2.34370f}}, {0.0906359f}},
  };
}

// The bounded parameter array (n x 4) for start values without bounds and with zero
// typical magnitudes.
inline std::vector<float> unbounded(const std::vector<float>& start) {
  const std::size_t n = start.size();
  std::vector<float> x(4 * n, 0.0f);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = start[j];
    x[n + j] = -1.0e30f;
    x[2 * n + j] = 1.0e30f;
  }
  return x;
}

// The parameter and residual arrays of a fit from start values x0 with m residuals: the
// bounded parameter array without bounds and FVEC zeroed, for either solver.
struct FitArrays {
  std::vector<float> x, fvec;
};
inline FitArrays fit_arrays(const std::vector<float>& x0, int32_t m) {
  return FitArrays{unbounded(x0), std::vector<float>(static_cast<std::size_t>(m), 0.0f)};
}

// A recording callback for both solvers: linear residuals x(j) - target(j) for
// j = 1..N, then zeros (all zeros when zero is set), with every call's IFLAG and X kept;
// it sets IFLAG to stop_flag on call stop_at.
struct Record {
  std::vector<int32_t> flags;
  std::vector<std::vector<float>> xs;
  std::vector<float> target;
  bool zero = false;
  int stop_at = -1;
  int32_t stop_flag = -3;
};
inline thread_local Record rec;

inline void ZARNU_CALL recording(const int32_t* m, const int32_t* n, const float* x, float* f,
                                 int32_t* iflag) {
  rec.flags.push_back(*iflag);
  rec.xs.emplace_back(x, x + *n);
  for (int32_t i = 0; i < *m; ++i) f[i] = 0.0f;
  if (!rec.zero) {
    for (int32_t j = 0; j < *n; ++j) f[j] = x[j] - rec.target[static_cast<std::size_t>(j)];
  }
  if (static_cast<int>(rec.flags.size()) == rec.stop_at) *iflag = rec.stop_flag;
}

}  // namespace zarnu::test

#endif
