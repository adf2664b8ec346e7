// The body model as the faces hand it out (see the header).
#include "body_model.h"

#include <algorithm>
#include <new>

#include "checks_potential.h"

namespace zarnu::extras {

// Body records are transposed into the column-major table that a ModelCall carries as props, and
// model_stations runs TESKMAGNET on one piece of stations with that call. The piece is computed in
// local vectors, with the origin put in front when needed, and only the rows of real stations
// reach the caller's arrays. Statuses of separate pieces are then folded two at a time by
// outranking.
std::vector<float> teskmagnet_props(std::span<const BodyProperties> bodies) {
  const std::size_t nb = bodies.size();
  std::vector<float> props(5 * nb);
  for (std::size_t b = 0; b < nb; ++b) {
    const BodyProperties& p = bodies[b];
    const double row[5] = {p.susceptibility, p.remanence_declination,
                           routine_remanence_inclination(p.remanence_inclination), p.q, p.density};
    // With nb = 3, the density (c = 4) of body b = 1 lands in props[13].
    for (std::size_t c = 0; c < 5; ++c) props[c * nb + b] = static_cast<float>(row[c]);
  }
  return props;
}

std::int32_t model_stations(const ModelCall& call, std::size_t n, const float* sx, const float* sy, const float* sz,
                            float* res, std::size_t ld, std::int32_t* status) noexcept {
  if (n == 0) return ZARNU_TESKMAGNET_DONE;
  // The origin leads the piece unless it is the piece's first station already.
  const bool lead = !(sx[0] == call.origin[0] && sy[0] == call.origin[1] && sz[0] == call.origin[2]);
  const std::size_t m = n + (lead ? 1 : 0);
  if (m > static_cast<std::size_t>(INT32_MAX)) return ZARNU_TESKMAGNET_NO_MEMORY;
  std::vector<float> x, y, z, r;
  try {
    x.reserve(m);
    y.reserve(m);
    z.reserve(m);
    r.assign(6 * m, 0.0f);
  } catch (const std::bad_alloc&) {
    // Caught here because an exception leaving a noexcept function would end the program.
    return ZARNU_TESKMAGNET_NO_MEMORY;
  }
  if (lead) {
    x.push_back(call.origin[0]);
    y.push_back(call.origin[1]);
    z.push_back(call.origin[2]);
  }
  x.insert(x.end(), sx, sx + n);
  y.insert(y.end(), sy, sy + n);
  z.insert(z.end(), sz, sz + n);
  const std::int32_t nobs = static_cast<std::int32_t>(m);
  std::int32_t st = ZARNU_TESKMAGNET_DONE;
  TESKMAGNET(&call.nb, &call.field, &call.inclination, &call.declination, &call.sweeps, call.props, call.nvert,
             call.verts, call.nface, call.faces, &nobs, x.data(), y.data(), z.data(), r.data(), &st);
  // Returning before the copy leaves res and status untouched.
  if (st != ZARNU_TESKMAGNET_DONE) return st;
  const std::size_t skip = lead ? 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The two strides differ: with a leading origin and n = 4, m is 5, and station 0's last column
    // is read from r[26].
    for (std::size_t c = 0; c < 6; ++c) res[c * ld + i] = r[c * m + skip + i];
    status[i] = station_verdict(res + i, ld, 6);
  }
  return ZARNU_TESKMAGNET_DONE;
}

std::int32_t outranking(std::int32_t a, std::int32_t b, std::initializer_list<std::int32_t> order) noexcept {
  auto rank = [&](std::int32_t s) {
    const auto it = std::find(order.begin(), order.end(), s);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? a : b;
  // Equal ranks mean the same listed status or two unlisted ones, so the result is the same with a
  // and b swapped.
  return std::min(a, b);
}

}  // namespace zarnu::extras
