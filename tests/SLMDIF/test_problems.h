// Classic nonlinear least-squares test problems (Moré, Garbow and Hillstrom, "Testing
// unconstrained optimization software", ACM TOMS 7, 1981) as residual callbacks, with
// their standard starting points and known minima. Shared by the solver suites.
#ifndef ZARNU_TEST_PROBLEMS_H
#define ZARNU_TEST_PROBLEMS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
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

// Random well-conditioned linear problems f = A x - b: n = 1..3 parameters, m = n..n+3
// residuals, entries of A in [-1, 1) with 4 added on the diagonal (so its leading n x n
// part is diagonally dominant by at least 1), b in [-15, 15). Each
// comes with its minimum residual norm from the normal equations in double. The numbers
// come from the raw 32-bit outputs of mt19937, so every standard library draws the same.
struct LinearProblem {
  int32_t m, n;
  std::vector<float> a, b;  // a is m x n, column by column
  double fmin;
};

inline std::vector<LinearProblem> random_linear_problems(int count, unsigned seed) {
  std::mt19937 g(seed);
  auto uniform = [&g](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(g()) / 4294967296.0);
  };
  std::vector<LinearProblem> out;
  for (int k = 0; k < count; ++k) {
    LinearProblem p;
    p.n = 1 + k % 3;
    p.m = p.n + k % 4;
    const int32_t m = p.m, n = p.n;
    p.a.resize(static_cast<std::size_t>(m * n));
    p.b.resize(static_cast<std::size_t>(m));
    for (float& v : p.a) v = uniform(-1.0f, 1.0f);
    for (int32_t j = 0; j < n; ++j) p.a[static_cast<std::size_t>(j + j * m)] += 4.0f;
    for (float& v : p.b) v = uniform(-15.0f, 15.0f);
    // Normal equations (A^T A | A^T b), eliminated without pivoting (A^T A is positive
    // definite and well conditioned), then the residual norm at their solution.
    double g2[3][4] = {};
    for (int32_t r = 0; r < n; ++r) {
      for (int32_t i = 0; i < m; ++i) {
        const double ar = p.a[static_cast<std::size_t>(i + r * m)];
        for (int32_t c = 0; c < n; ++c) g2[r][c] += ar * p.a[static_cast<std::size_t>(i + c * m)];
        g2[r][n] += ar * p.b[static_cast<std::size_t>(i)];
      }
    }
    for (int32_t c = 0; c < n; ++c) {
      for (int32_t r = c + 1; r < n; ++r) {
        const double f = g2[r][c] / g2[c][c];
        for (int32_t k2 = c; k2 <= n; ++k2) g2[r][k2] -= f * g2[c][k2];
      }
    }
    double xs[3] = {};
    for (int32_t r = n - 1; r >= 0; --r) {
      double v = g2[r][n];
      for (int32_t c = r + 1; c < n; ++c) v -= g2[r][c] * xs[c];
      xs[r] = v / g2[r][r];
    }
    double ss = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      double v = -p.b[static_cast<std::size_t>(i)];
      for (int32_t j = 0; j < n; ++j) v += p.a[static_cast<std::size_t>(i + j * m)] * xs[j];
      ss += v * v;
    }
    p.fmin = std::sqrt(ss);
    out.push_back(std::move(p));
  }
  return out;
}

// The residuals of the linear problem that `linear_problem` points to, summed in float.
inline thread_local const LinearProblem* linear_problem = nullptr;
inline void ZARNU_CALL linear_residuals(const int32_t* m, const int32_t* n, const float* x, float* f, int32_t*) {
  const LinearProblem& p = *linear_problem;
  for (int32_t i = 0; i < *m; ++i) {
    float s = 0.0f;
    for (int32_t j = 0; j < *n; ++j) s += p.a[static_cast<std::size_t>(i + j * *m)] * x[j];
    f[i] = s - p.b[static_cast<std::size_t>(i)];
  }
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
