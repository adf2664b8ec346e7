// Splines through the C++ face: a cubic spline with a given slope and a natural end, and
// a spline under tension, at a few points.
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  const std::vector<double> x = {0, 1, 2, 4}, y = {0, 1, 0, 2};
  const zarnu::CubicSpline s(x, y, zarnu::EndCondition::slope(1.0), zarnu::EndCondition::natural());
  const zarnu::TensionSpline taut(x, y, 5.0);
  const std::vector<double> at = {0.0, 0.5, 1.5, 3.0, 4.0};
  std::vector<double> cubic(at.size()), tension(at.size());
  s(at, cubic);
  taut(at, tension);
  for (std::size_t i = 0; i < at.size(); ++i)
    std::printf("%4.1f  cubic %9.6f  tension %9.6f\n", at[i], cubic[i], tension[i]);
  return cubic[0] == 0.0 ? 0 : 1;
}
