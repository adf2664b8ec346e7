// Ordinary facets and stations (no vertex given twice, no three vertices on a line, no
// station at rounding level from a facet's plane or on the line of a steep edge beyond
// its ends) whose results were recorded bit for bit.
#ifndef ZARNU_TEST_ORDINARY_CASES_H
#define ZARNU_TEST_ORDINARY_CASES_H

#include <vector>

#include "Facet_response/prism.h"

namespace zarnu_test {

// A point a u + b v of the plane through p0 spanned by u and v (integers: exactly planar).
inline Polygon plane_polygon(const Vec3& p0, const Vec3& u, const Vec3& v, const std::vector<std::array<double, 2>>& ab) {
  Polygon out;
  for (const auto& c : ab) {
    out.push_back({p0[0] + c[0] * u[0] + c[1] * v[0], p0[1] + c[0] * u[1] + c[1] * v[1],
                   p0[2] + c[0] * u[2] + c[1] * v[2]});
  }
  return out;
}

// Internal frame, relative to station 1 at the origin.
inline std::vector<Polygon> ordinary_facets() {
  const Vec3 p0 = {10, -5, 30}, u = {3, 1, 2}, v = {-1, 4, 1};
  return {
      plane_polygon(p0, u, v, {{0, 0}, {5, 0}, {5, 3}, {0, 3}}),                  // inclined quadrilateral
      plane_polygon(p0, u, v, {{0, 0}, {6, 0}, {6, 5}, {3, 2}, {0, 5}}),          // concave pentagon
      {{2, 3, 7}, {9, -4, 12}, {-3, 8, 15}},                                      // triangle
      {{-1, 0, 1}, {1, 0, 1}, {1, 0, 3}, {-1, 0, 3}},                             // vertical rectangle
  };
}

// Internal frame. Besides ordinary stations: one close to the vertical rectangle's steep
// edge within its ends, one near the line of its horizontal top edge beyond the end,
// and one in its plane.
inline std::vector<Vec3> ordinary_stations() {
  return {{0, 0, 0},       {12, 3, -2},       {-20, 15, 5},   {14, 7, 60},  {30, -25, 40},
          {1.02, 0.01, 2}, {5, 0.01, 1},      {0.3, 0.2, 2},  {-4, 0, 2.5}, {13, 1, 35}};
}

}  // namespace zarnu_test

#endif
