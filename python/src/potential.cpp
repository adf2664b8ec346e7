// Potential fields: the magnetic body model over station arrays and the single-facet
// responses, with the checks, the remanence convention, the column names and the
// per-station verdicts of extras/checks_potential.h and extras/body_model.h.
#include <string>

#include "body_model.h"
#include "checks_potential.h"
#include "common.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// The stations of a call: (3, n) float32, rows c1, c2, c3.
std::size_t station_count(const Array<float>& stations) {
  if (stations.ndim() != 2 || stations.shape(0) != 3) throw pyb::value_error("stations are (3, n)");
  return static_cast<std::size_t>(stations.shape(1));
}

// TESKMAGNET at stations (3, nobs) float32, every piece about `origin` (c1, c2, c3: the first
// station of the whole list, which may lie in another dask chunk). props is (nb, 5) float64:
// susceptibility, density, remanence declination, remanence inclination positive down, Q.
// Returns ((6, nobs) float32, (nobs,) int32 statuses, the call's status). Stations are split
// across threads; the call's status is the same whatever the split (model_call_status).
pyb::tuple teskmagnet(int nb, float f, float inc, float dec, int nsweep, const Array<double>& props,
                      const Array<std::int32_t>& nvert, const Array<float>& verts, const Array<std::int32_t>& nface,
                      const Array<std::int32_t>& faces, const Array<float>& stations, const Array<float>& origin,
                      int threads) {
  if (nb < 1) throw pyb::value_error("no body");
  if (props.ndim() != 2 || props.shape(0) != nb || props.shape(1) != 5 || nvert.size() != nb || nface.size() != nb) {
    throw pyb::value_error("one set of properties, one vertex count and one facet count per body");
  }
  if (origin.size() != 3) throw pyb::value_error("the origin is one station");
  const std::size_t nobs = station_count(stations);
  require_int32(nobs, "model");
  std::vector<extras::BodyProperties> bodies;
  const double* p = props.data();
  for (int b = 0; b < nb; ++b, p += 5) bodies.push_back({p[0], p[1], p[2], p[3], p[4]});
  const std::vector<float> routine_props = extras::teskmagnet_props(bodies);
  extras::ModelCall call;
  call.nb = nb;
  call.field = f;
  call.inclination = inc;
  call.declination = dec;
  call.sweeps = nsweep;
  call.props = routine_props.data();
  call.nvert = nvert.data();
  call.verts = verts.data();
  call.nface = nface.data();
  call.faces = faces.data();
  for (int c = 0; c < 3; ++c) call.origin[c] = origin.data()[c];

  Array<float> res({pyb::ssize_t{6}, static_cast<pyb::ssize_t>(nobs)});
  Array<std::int32_t> status(static_cast<pyb::ssize_t>(nobs));
  float* out = res.mutable_data();
  std::int32_t* st = status.mutable_data();
  std::fill_n(out, 6 * nobs, 0.0f);
  std::fill_n(st, nobs, extras::kAccepted);
  const float* s = stations.data();
  std::int32_t call_status = ZARNU_TESKMAGNET_DONE;
  std::mutex lock;
  parallel_for(nobs, threads, [&](std::size_t i0, std::size_t i1) {
    const std::int32_t piece = extras::model_stations(call, i1 - i0, s + i0, s + nobs + i0, s + 2 * nobs + i0,
                                                      out + i0, nobs, st + i0);
    std::lock_guard<std::mutex> g(lock);
    call_status = extras::model_call_status(call_status, piece);
  }, 16);
  return pyb::make_tuple(res, status, call_status);
}

// CALCULATE_FACET_RESPONSE for one facet: vertices (3, nv) in the internal frame
// relative to station 1, stations (3, nobs); returns ((5, nobs) float64, (nobs,) int32
// statuses): a station whose result is not finite is NaN with not_finite.
pyb::tuple facet_response(bool magnetic, bool gravity, const Array<float>& m, const Array<double>& f,
                          const Array<double>& vert, const Array<double>& stations) {
  if (m.size() != 3 || f.size() != 3) throw pyb::value_error("three components");
  if (vert.ndim() != 2 || vert.shape(0) != 3) throw pyb::value_error("vertices are (3, nv)");
  if (stations.ndim() != 2 || stations.shape(0) != 3) throw pyb::value_error("stations are (3, n)");
  const std::size_t nv = static_cast<std::size_t>(vert.shape(1));
  const std::size_t nobs = static_cast<std::size_t>(stations.shape(1));
  require_int32(nobs, "facet_response");
  require_int32(nv, "facet_response");
  std::vector<double> x(nv + 1), y(nv + 1), z(nv + 1), ex(nv + 1), ey(nv + 1), ez(nv + 1);
  std::copy_n(vert.data(), nv, x.begin());
  std::copy_n(vert.data() + nv, nv, y.begin());
  std::copy_n(vert.data() + 2 * nv, nv, z.begin());
  Array<double> res({pyb::ssize_t{5}, static_cast<pyb::ssize_t>(nobs)});
  Array<std::int32_t> status(static_cast<pyb::ssize_t>(nobs));
  double* out = res.mutable_data();
  std::int32_t* st = status.mutable_data();
  std::fill_n(out, 5 * nobs, 0.0);
  const std::int32_t mag = magnetic ? 1 : 0, grav = gravity ? 1 : 0, n = static_cast<std::int32_t>(nv),
                     no = static_cast<std::int32_t>(nobs);
  {
    pyb::gil_scoped_release release;
    if (no > 0) {
      CALCULATE_FACET_RESPONSE(&mag, &grav, &m.data()[0], &m.data()[1], &m.data()[2], &f.data()[0], &f.data()[1],
                               &f.data()[2], &n, x.data(), y.data(), z.data(), ex.data(), ey.data(), ez.data(), &no,
                               stations.data(), out);
    }
    for (std::size_t i = 0; i < nobs; ++i) st[i] = extras::station_verdict(out + i, nobs, 5);
  }
  return pyb::make_tuple(res, status);
}

// CALCULATE_FACET_RESPONSE_V2 for facet `ifacet` (from 1) of a facet list (nf, nv) over
// a vertex list (nvert, 3); stations (3, nobs) float32, split across threads. Returns
// ((5, nobs) float32, (nobs,) int32 statuses, the call's status).
pyb::tuple facet_response_v2(float mag, float rho, const Array<float>& u, const Array<double>& f,
                             const Array<float>& verts, int ifacet, const Array<std::int32_t>& facets, int offset,
                             const Array<float>& stations, int threads) {
  if (u.size() != 3 || f.size() != 3) throw pyb::value_error("three components");
  if (facets.ndim() != 2) throw pyb::value_error("facets are (nf, nv)");
  const std::int32_t nv = static_cast<std::int32_t>(facets.shape(1));
  const std::size_t nobs = station_count(stations);
  require_int32(nobs, "facet_response");
  Array<float> res({pyb::ssize_t{5}, static_cast<pyb::ssize_t>(nobs)});
  Array<std::int32_t> status(static_cast<pyb::ssize_t>(nobs));
  float* out = res.mutable_data();
  std::int32_t* st = status.mutable_data();
  std::fill_n(out, 5 * nobs, 0.0f);
  const float* s = stations.data();
  const std::int32_t ifc = ifacet, off = offset;
  std::int32_t call_status = ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE;
  std::mutex lock;
  parallel_for(nobs, threads, [&](std::size_t i0, std::size_t i1) {
    const std::int32_t n = static_cast<std::int32_t>(i1 - i0);
    std::vector<float> obs(3 * static_cast<std::size_t>(n)), r(5 * static_cast<std::size_t>(n), 0.0f);
    for (std::size_t c = 0; c < 3; ++c) {
      std::copy_n(s + c * nobs + i0, n, obs.begin() + static_cast<std::ptrdiff_t>(c * static_cast<std::size_t>(n)));
    }
    std::int32_t piece = ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE;
    if (n > 0) {
      CALCULATE_FACET_RESPONSE_V2(&mag, &rho, nullptr, &u.data()[0], &u.data()[1], &u.data()[2], &f.data()[0],
                                  &f.data()[1], &f.data()[2], &nv, verts.data(), &ifc, facets.data(), &off, &n,
                                  obs.data(), r.data(), &piece);
    }
    for (std::size_t c = 0; c < 5; ++c) {
      std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(c * static_cast<std::size_t>(n)), n, out + c * nobs + i0);
    }
    for (std::size_t i = i0; i < i1; ++i) st[i] = extras::station_verdict(out + i, nobs, 5);
    std::lock_guard<std::mutex> g(lock);
    call_status = extras::facet_v2_call_status(call_status, piece);
  }, 256);
  return pyb::make_tuple(res, status, call_status);
}

// [(name, unit, words)] of a list of columns.
template <std::size_t N>
pyb::list columns(const extras::FieldColumn (&list)[N]) {
  pyb::list out;
  for (const auto& c : list) out.append(pyb::make_tuple(c.name, c.unit, c.words));
  return out;
}

// The first problem of a body's shape, with the triangles (vertex numbers from 1, turned
// outwards where the body was wound inwards): (problem, faces, turned).
pyb::tuple body_shape(const Array<float>& verts, const Array<std::int32_t>& faces) {
  if (verts.ndim() != 2 || verts.shape(1) != 3 || faces.ndim() != 2 || faces.shape(1) != 3) {
    throw pyb::value_error("vertices and faces are (n, 3)");
  }
  Array<std::int32_t> tris({faces.shape(0), pyb::ssize_t{3}});
  std::copy_n(faces.data(), faces.size(), tris.mutable_data());
  const extras::BodyShape shape =
      extras::check_body_shape(verts.data(), static_cast<std::size_t>(verts.shape(0)), tris.mutable_data(),
                               static_cast<std::size_t>(faces.shape(0)), {0, "open=True"});
  return pyb::make_tuple(shape.problem, tris, shape.turned);
}

}  // namespace

void init_potential(pyb::module_& m) {
  m.def("teskmagnet", &teskmagnet);
  m.def("facet_response", &facet_response);
  m.def("facet_response_v2", &facet_response_v2);
  m.def("model_columns", [] { return columns(extras::kModelColumns); });
  m.def("facet_columns", [] { return columns(extras::kFacetColumns); });
  m.attr("FIELD_FRAME") = extras::kFieldFrame;
  m.def("body_shape", &body_shape);
  m.def("field_problem", [](double f, double inc, double dec) {
    return extras::inducing_field_problem(f, inc, dec, {"field intensity", "field inclination", "field declination"});
  });
  m.def("body_problem", [](double k, double rho, double dr, double ir, double q) {
    return extras::body_properties_problem(k, rho, dr, ir, q,
                                           {"susceptibility", "density", "remanence declination",
                                            "remanence inclination", "Q"});
  });
  m.def("sweeps_problem", [](long long n) { return extras::sweeps_problem(n, "sweeps"); });
  m.def("coordinates_problem", [](const Array<double>& xyz, const std::string& name) {
    if (xyz.size() % 3 != 0) throw pyb::value_error(name + " are (n, 3)");
    return extras::coordinates_problem(xyz.data(), static_cast<std::size_t>(xyz.size() / 3), name);
  });
}

}  // namespace zarnu::py
