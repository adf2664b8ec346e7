// Runners for the two facet routines: one facet, a list of stations, results added into
// a caller-owned matrix (NOBS x 5, column-major).
#ifndef ZARNU_TEST_FACET_RUNNERS_H
#define ZARNU_TEST_FACET_RUNNERS_H

#include <cstdint>
#include <vector>

#include "zarnutil32.h"
#include "Facet_response/prism.h"

namespace zarnu_test {

// First routine on one facet given in the internal frame relative to station 1; the
// stations are in caller coordinates. Adds into res (nobs x 5).
struct First {
  int32_t magnetic = 1, gravity = 1;
  float m[3] = {0, 0, 1};
  double f[3] = {0, 0, 1};
  std::vector<double> ex, ey, ez, x, y, z;

  void run(const Polygon& facet, const std::vector<Vec3>& stations, std::vector<double>& res) {
    const int32_t nv = static_cast<int32_t>(facet.size());
    x.assign(nv + 1, -99.0);
    y.assign(nv + 1, -99.0);
    z.assign(nv + 1, -99.0);
    ex.assign(nv, 0.0);
    ey.assign(nv, 0.0);
    ez.assign(nv, 0.0);
    for (int32_t k = 0; k < nv; ++k) {
      x[k] = facet[k][0];
      y[k] = facet[k][1];
      z[k] = facet[k][2];
    }
    const int32_t nobs = static_cast<int32_t>(stations.size());
    std::vector<double> obs(3 * nobs);
    for (int32_t i = 0; i < nobs; ++i) {
      for (int c = 0; c < 3; ++c) obs[c * nobs + i] = stations[i][c];
    }
    res.resize(5 * nobs, 0.0);
    CALCULATE_FACET_RESPONSE(&magnetic, &gravity, &m[0], &m[1], &m[2], &f[0], &f[1], &f[2], &nv, x.data(),
                             y.data(), z.data(), ex.data(), ey.data(), ez.data(), &nobs, obs.data(), res.data());
  }
};

// Second routine on one facet given in caller coordinates; adds into res (nobs x 5).
struct Second {
  float mag = 1.0f, rho = 1.0f;
  float u[3] = {0, 0, 1};
  double f[3] = {0, 0, 1};

  int32_t run(const Polygon& facet, const std::vector<Vec3>& stations, std::vector<float>& res,
              int32_t status = 77) {
    const int32_t nv = static_cast<int32_t>(facet.size());
    std::vector<float> vert;
    std::vector<int32_t> list;
    // Two dummy vertices first, so that the offset is exercised.
    for (int k = 0; k < 6; ++k) vert.push_back(-1000.0f);
    for (const auto& v : facet) {
      for (int c = 0; c < 3; ++c) vert.push_back(static_cast<float>(v[c]));
    }
    for (int32_t k = 1; k <= nv; ++k) list.push_back(k);
    const int32_t one = 1, offset = 2;
    const int32_t nobs = static_cast<int32_t>(stations.size());
    std::vector<float> obs(3 * nobs);
    for (int32_t i = 0; i < nobs; ++i) {
      for (int c = 0; c < 3; ++c) obs[c * nobs + i] = static_cast<float>(stations[i][c]);
    }
    res.resize(5 * nobs, 0.0f);
    CALCULATE_FACET_RESPONSE_V2(&mag, &rho, nullptr, &u[0], &u[1], &u[2], &f[0], &f[1], &f[2], &nv, vert.data(),
                                &one, list.data(), &offset, &nobs, obs.data(), res.data(), &status);
    return status;
  }
};

// A facet given in the internal frame, in caller coordinates (for the second routine).
inline Polygon to_caller(const Polygon& p) {
  Polygon out;
  for (const auto& v : p) out.push_back(swap_frame(v));
  return out;
}

}  // namespace zarnu_test

#endif
