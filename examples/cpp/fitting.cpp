// Fitting through the C++ face: y = a exp(-x / b) + c by Levenberg-Marquardt, with the
// residuals in a lambda that captures the data.
#include <cmath>
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  std::vector<float> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(static_cast<float>(i) / 3.0f);
    y.push_back(5.0f * std::exp(-x.back() / 2.5f) + 1.0f);
  }
  auto residuals = [&](std::span<const float> p, std::span<float> r) {
    for (std::size_t i = 0; i < x.size(); ++i) r[i] = p[0] * std::exp(-x[i] / p[1]) + p[2] - y[i];
  };
  const std::vector<zarnu::Parameter> start = {{.value = 1.0f, .typical = 1.0f},
                                               {.value = 1.0f, .lower = 1.0e-3f, .typical = 1.0f},
                                               {.value = 0.0f, .typical = 1.0f}};
  const zarnu::FitResult fit = zarnu::least_squares(residuals, start, x.size());
  std::printf("a %.5f b %.5f c %.5f, |r| %.3g after %lld calls: %s\n", fit.x[0], fit.x[1], fit.x[2],
              fit.residual_norm, static_cast<long long>(fit.calls), fit.message);
  const zarnu::FitResult svd = zarnu::damped_svd(residuals, start, x.size());
  std::printf("damped SVD: a %.5f b %.5f c %.5f, |r| %.3g\n", svd.x[0], svd.x[1], svd.x[2], svd.residual_norm);
  return std::fabs(fit.x[1] - 2.5f) < 1.0e-3f ? 0 : 1;
}
