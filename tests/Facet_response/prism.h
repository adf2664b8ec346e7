// Closed-form vertical attraction of a rectangular prism, for checking the facet sums.
#ifndef ZARNU_TEST_PRISM_H
#define ZARNU_TEST_PRISM_H

#include <array>
#include <cmath>
#include <vector>

namespace zarnu_test {

// Vertical attraction, in units of G rho and positive downward, at the origin of the
// prism [x1, x2] x [y1, y2] x [z1, z2] (z down): the sum over the eight corners of
// +-(x ln(y + r) + y ln(x + r) - z atan(xy / (z r))) (Plouff's form of the prism).
inline double prism_gz(double x1, double x2, double y1, double y2, double z1, double z2) {
  const double xs[2] = {x1, x2}, ys[2] = {y1, y2}, zs[2] = {z1, z2};
  double g = 0.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      for (int k = 0; k < 2; ++k) {
        const double x = xs[i], y = ys[j], z = zs[k];
        const double r = std::sqrt(x * x + y * y + z * z);
        double t = 0.0;
        if (x != 0.0) t += x * std::log(y + r);
        if (y != 0.0) t += y * std::log(x + r);
        if (z != 0.0) t -= z * std::atan(x * y / (z * r));
        g += ((i + j + k) % 2 == 0) ? t : -t;
      }
    }
  }
  return g;
}


using Vec3 = std::array<double, 3>;
using Polygon = std::vector<Vec3>;

// The six faces of the box [x0, x1] x [y0, y1] x [z0, z1], each counter-clockwise seen
// from outside (outward right-hand normal), in a right-handed frame.
inline std::vector<Polygon> box_faces(double x0, double x1, double y0, double y1, double z0, double z1) {
  return {
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},  // z = z0, normal -z
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // z = z1, normal +z
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // x = x0, normal -x
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},  // x = x1, normal +x
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // y = y0, normal -y
      {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},  // y = y1, normal +y
  };
}

// Internal frame (x = c2, y = c1, z = -c3) to caller coordinates and back: the same map.
inline Vec3 swap_frame(const Vec3& v) { return {v[1], v[0], -v[2]}; }

}  // namespace zarnu_test

#endif
