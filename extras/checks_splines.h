// The checks of the spline and interval faces: the points a spline is built through, its
// tension, the spline that comes back, and each point evaluated or located, so that the
// tool and the Python module give one verdict on one input. Words name the arguments as
// both faces do (x, y, the tension); an empty string means the argument passes.
#ifndef ZARNU_EXTRAS_CHECKS_SPLINES_H
#define ZARNU_EXTRAS_CHECKS_SPLINES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarnu::extras {

// The points of a spline: at least 2, x and y finite, x strictly increasing.
std::string spline_points_problem(const double* x, const double* y, std::size_t n);

// A tension factor: any finite number (its magnitude is used).
std::string tension_problem(double sigma);

// The cubic spline that CUBSPL built in the 4 x n coefficients c: rejected when a
// derivative is not finite (values too large for the spacing of their breaks).
std::string cubic_spline_problem(std::int32_t n, const double* c);

// The spline under tension that TCUBSPL built in the 3 x n array c with IERR = 0:
// rejected when its effective tension or a second derivative is not finite (a tension
// too large for the points).
std::string tension_spline_problem(std::int32_t n, const double* c, double sigma);

// The status of a value or derivative of a spline at a point: the checks' pass, or
// not_finite for a value that is not finite (a NaN point, or a value beyond the range of
// doubles), which the faces hand out as NaN.
std::int32_t spline_value_status(double v) noexcept;

// The status of a point located by INTERV or RINTERV: a NaN point has no interval (the
// search would give one that depends on the calls before): not_finite. Numbers pass.
std::int32_t interval_point_status(double x) noexcept;

}  // namespace zarnu::extras

#endif
