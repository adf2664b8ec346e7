// Fitting through the C++ face: y = a exp(-x / b) + c by Levenberg-Marquardt with the
// residuals in a lambda that captures the data, then a fit judged as the tool and Python
// judge it: a slope near 1e7 from a start of 1, whose difference step is lost in single
// precision until the parameters' scale is given.
#include <cmath>
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>
#include <zarnutil32_extras.hpp>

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

  // Counts near 1e7: y = 12345678.9 x + 3.2
  std::vector<float> gx, gy;
  for (int i = 0; i < 9; ++i) {
    gx.push_back(0.25f * static_cast<float>(i));
    gy.push_back(static_cast<float>(static_cast<double>(gx.back()) * 12345678.9 + 3.2));
  }
  auto line = [&](std::span<const float> p, std::span<float> r) {
    for (std::size_t i = 0; i < gx.size(); ++i) r[i] = p[1] * gx[i] + p[0] - gy[i];
  };
  const zarnu::checked::Fit lost = zarnu::checked::least_squares(line, std::vector<zarnu::Parameter>{{0.0f}, {1.0f}},
                                                                 gx.size());
  std::printf("no scale: %s: %s\n", lost.success ? "success" : "failed", lost.message.c_str());
  const zarnu::checked::Fit scaled = zarnu::checked::least_squares(
      line, std::vector<zarnu::Parameter>{{.value = 0.0f, .typical = 1.0f}, {.value = 1.0f, .typical = 1.0e7f}},
      gx.size());
  std::printf("typical 1e7: %s, slope %.1f (%s)\n", scaled.success ? "success" : "failed", scaled.x[1],
              scaled.message.c_str());
  return std::fabs(fit.x[1] - 2.5f) < 1.0e-3f && !lost.success && scaled.success ? 0 : 1;
}
