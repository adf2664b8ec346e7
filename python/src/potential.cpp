// Potential fields: the magnetic body model over station arrays and the single-facet
// responses.
#include <string>

#include "common.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// TESKMAGNET at stations (3, nobs) float32 (rows c1, c2, c3); returns ((nobs, 6) float32,
// status). Stations are split across threads; each piece is one call.
pyb::tuple teskmagnet(int nb, float f, float inc, float dec, int nsweep, const Array<float>& props,
                      const Array<std::int32_t>& nvert, const Array<float>& verts, const Array<std::int32_t>& nface,
                      const Array<std::int32_t>& faces, const Array<float>& stations, int threads) {
  if (nb < 1) throw pyb::value_error("no body");
  if (props.size() != 5 * nb || nvert.size() != nb || nface.size() != nb) {
    throw pyb::value_error("one set of properties, one vertex count and one facet count per body");
  }
  if (stations.ndim() != 2 || stations.shape(0) != 3) throw pyb::value_error("stations are (3, n)");
  const std::size_t nobs = static_cast<std::size_t>(stations.shape(1));
  require_int32(nobs, "model");
  Array<float> res({static_cast<pyb::ssize_t>(nobs), pyb::ssize_t{6}});
  float* out = res.mutable_data();
  const float* s = stations.data();
  const std::int32_t nbi = nb, ns = nsweep;
  std::int32_t worst = ZARNU_TESKMAGNET_DONE;
  std::mutex lock;
  parallel_for(nobs, threads, [&](std::size_t i0, std::size_t i1) {
    const std::int32_t n = static_cast<std::int32_t>(i1 - i0);
    if (n <= 0) return;
    std::vector<float> r(6 * static_cast<std::size_t>(n));
    std::int32_t status = ZARNU_TESKMAGNET_DONE;
    TESKMAGNET(&nbi, &f, &inc, &dec, &ns, props.data(), nvert.data(), verts.data(), nface.data(), faces.data(), &n,
               s + i0, s + nobs + i0, s + 2 * nobs + i0, r.data(), &status);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      for (std::size_t c = 0; c < 6; ++c) out[(i0 + i) * 6 + c] = r[c * static_cast<std::size_t>(n) + i];
    }
    if (status != ZARNU_TESKMAGNET_DONE) {
      std::lock_guard<std::mutex> g(lock);
      worst = status;
    }
  }, 16);
  return pyb::make_tuple(res, worst);
}

// CALCULATE_FACET_RESPONSE for one facet: vertices (3, nv) in the internal frame
// relative to station 1, stations (3, nobs); returns (5, nobs) float64.
Array<double> facet_response(bool magnetic, bool gravity, const Array<float>& m, const Array<double>& f,
                             const Array<double>& vert, const Array<double>& stations) {
  if (m.size() != 3 || f.size() != 3) throw pyb::value_error("three components");
  if (vert.ndim() != 2 || vert.shape(0) != 3) throw pyb::value_error("vertices are (3, nv)");
  if (stations.ndim() != 2 || stations.shape(0) != 3) throw pyb::value_error("stations are (3, n)");
  const std::size_t nv = static_cast<std::size_t>(vert.shape(1));
  const std::size_t nobs = static_cast<std::size_t>(stations.shape(1));
  require_int32(nobs, "facet_response");
  std::vector<double> x(nv + 1), y(nv + 1), z(nv + 1), ex(nv + 1), ey(nv + 1), ez(nv + 1);
  std::copy_n(vert.data(), nv, x.begin());
  std::copy_n(vert.data() + nv, nv, y.begin());
  std::copy_n(vert.data() + 2 * nv, nv, z.begin());
  Array<double> res({pyb::ssize_t{5}, static_cast<pyb::ssize_t>(nobs)});
  std::fill_n(res.mutable_data(), 5 * nobs, 0.0);
  const std::int32_t mag = magnetic ? 1 : 0, grav = gravity ? 1 : 0, n = static_cast<std::int32_t>(nv),
                     no = static_cast<std::int32_t>(nobs);
  {
    pyb::gil_scoped_release release;
    CALCULATE_FACET_RESPONSE(&mag, &grav, &m.data()[0], &m.data()[1], &m.data()[2], &f.data()[0], &f.data()[1],
                             &f.data()[2], &n, x.data(), y.data(), z.data(), ex.data(), ey.data(), ez.data(), &no,
                             stations.data(), res.mutable_data());
  }
  return res;
}

// CALCULATE_FACET_RESPONSE_V2 for facet `ifacet` (from 1) of a facet list (nf, nv) over
// a vertex list (nvert, 3); stations (3, nobs) float32, split across threads. Returns
// ((5, nobs) float32, status).
pyb::tuple facet_response_v2(float mag, float rho, const Array<float>& u, const Array<double>& f,
                             const Array<float>& verts, int ifacet, const Array<std::int32_t>& facets, int offset,
                             const Array<float>& stations, int threads) {
  if (u.size() != 3 || f.size() != 3) throw pyb::value_error("three components");
  if (facets.ndim() != 2) throw pyb::value_error("facets are (nf, nv)");
  if (stations.ndim() != 2 || stations.shape(0) != 3) throw pyb::value_error("stations are (3, n)");
  const std::int32_t nv = static_cast<std::int32_t>(facets.shape(1));
  const std::size_t nobs = static_cast<std::size_t>(stations.shape(1));
  require_int32(nobs, "facet_response");
  Array<float> res({pyb::ssize_t{5}, static_cast<pyb::ssize_t>(nobs)});
  float* out = res.mutable_data();
  std::fill_n(out, 5 * nobs, 0.0f);
  const float* s = stations.data();
  const std::int32_t ifc = ifacet, off = offset;
  std::int32_t status = ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE;
  std::mutex lock;
  parallel_for(nobs, threads, [&](std::size_t i0, std::size_t i1) {
    const std::int32_t n = static_cast<std::int32_t>(i1 - i0);
    std::vector<float> obs(3 * static_cast<std::size_t>(n)), r(5 * static_cast<std::size_t>(n), 0.0f);
    for (std::size_t c = 0; c < 3; ++c) {
      std::copy_n(s + c * nobs + i0, n, obs.begin() + static_cast<std::ptrdiff_t>(c * static_cast<std::size_t>(n)));
    }
    std::int32_t st = ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE;
    CALCULATE_FACET_RESPONSE_V2(&mag, &rho, nullptr, &u.data()[0], &u.data()[1], &u.data()[2], &f.data()[0],
                                &f.data()[1], &f.data()[2], &nv, verts.data(), &ifc, facets.data(), &off, &n,
                                obs.data(), r.data(), &st);
    for (std::size_t c = 0; c < 5; ++c) {
      std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(c * static_cast<std::size_t>(n)), n, out + c * nobs + i0);
    }
    if (st != ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE) {
      std::lock_guard<std::mutex> g(lock);
      status = st;
    }
  }, 256);
  return pyb::make_tuple(res, status);
}

}  // namespace

void init_potential(pyb::module_& m) {
  m.def("teskmagnet", &teskmagnet);
  m.def("facet_response", &facet_response);
  m.def("facet_response_v2", &facet_response_v2);
}

}  // namespace zarnu::py
