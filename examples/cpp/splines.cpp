// Splines through the C++ face: a cubic spline with a given slope and a natural end, and
// a spline under tension, at a few points; then the derivatives and integrals that the
// tool and Python give, and what each is outside its data.
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>
#include <zarnutil32_extras.hpp>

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

  using zarnu::checked::Outside;
  const zarnu::checked::CubicSpline c(x, y, zarnu::EndCondition::slope(1.0), zarnu::EndCondition::natural());
  const zarnu::checked::TensionSpline t(x, y, 5.0);
  std::printf("slope at 1.5: cubic %.6f, tension %.6f\n", c(1.5, 1), t(1.5, 1));
  std::printf("integral 0..4: cubic %.6f, tension %.6f\n", c.integrate(0.0, 4.0), t.integrate(0.0, 4.0));
  std::printf("at 5: cubic held %.6f, continued %.6f; tension continued %.6f, held %.6f\n", c(5.0),
              c(5.0, 0, Outside::extend), t(5.0), t(5.0, 0, Outside::hold));
  const zarnu::checked::PiecewisePolynomial area = c.antiderivative();
  std::printf("antiderivative at 2: %.6f (its slope there %.6f, the spline's value)\n", area(2.0), area(2.0, 1));
  return cubic[0] == 0.0 && c(5.0) == 2.0 ? 0 : 1;
}
