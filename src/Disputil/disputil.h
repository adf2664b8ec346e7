// Internal helpers of the map-coordinate unit.
#ifndef ZARNU_DISPUTIL_H
#define ZARNU_DISPUTIL_H

namespace zarnu::disputil {

// One of the reference ellipsoids: semi-major axis (metres) and inverse flattening.
struct Ellipsoid {
  double a;
  double inv_f;
};

constexpr int kEllipsoidCount = 22;

// The ellipsoid of code 1..22; any other code gives code 1.
Ellipsoid ellipsoid(int code) noexcept;

}  // namespace zarnu::disputil

#endif
