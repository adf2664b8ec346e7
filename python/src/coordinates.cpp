// Map coordinates and display geometry: projection set-up, projections over point
// arrays, datum shifts, grid intervals and grid-line searches, line densification and
// conversion, window clipping.
#include <array>
#include <cmath>
#include <limits>

#include "checks_coordinates.h"
#include "common.h"
#include "ellipsoids.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// Wrappers between numpy arrays and the library's coordinate routines check sizes, copy small
// parameter blocks into local storage, allocate results and hand the points to the library. crdprm
// produces the 20-element block that the projection, datum, grid-search and clipping calls take,
// and define_datum the 17-element one for convert_datum. A zone argument can first go through
// zones, whose int32 result suits ll2en and en2ll. The larger point loops run in parallel_for with
// the interpreter lock released, so their bodies use plain memory and build no Python objects.
// Wrong sizes raise ValueError, while the checked projections and datum shifts mark a rejected
// result with NaN and a status.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Block = std::array<double, 20>;

// Matched by position with the ten values that projection_problem passes, so the two lists must
// keep the same order. The fifth and sixth entries are the same word because sp1 and sp2 are
// reported under one argument name.
const extras::ProjectionNames kProjectionNames{
    "ellipsoid",      "kind",          "central_meridian", "latitude_of_origin", "standard_parallels",
    "standard_parallels", "false_easting", "false_northing",   "scale",              "zone_width"};

// Copies the block out of the numpy array, so later code, threads included, reads it without the
// Python object. Only the total element count is checked: a (4, 5) array passes as well as a flat
// one of 20.
Block block_of(const Array<double>& pb) {
  if (pb.size() != 20) throw pyb::value_error("a coordinate parameter block has 20 elements");
  Block b{};
  std::copy_n(pb.data(), 20, b.begin());
  return b;
}

// The ellipsoid code goes in through the local e and is returned from it after the call, so the
// caller gets the code as CRDPRM leaves it, next to the block.
pyb::tuple crdprm(int ell, int proj, int hostcode, double cm, double lat0, double sp1, double sp2, double fe,
                  double fn, double k0, double zw) {
  Array<double> pb(20);
  // A new numpy array holds uninitialised memory; the zeros give a defined value to any element
  // that CRDPRM does not write.
  std::fill_n(pb.mutable_data(), 20, 0.0);
  std::int32_t e = ell, p = proj, h = hostcode;
  CRDPRM(&e, &p, &h, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.mutable_data());
  return pyb::make_tuple(pb, e);
}

// The zone argument as int32, every value checked (a ValueError with the words of the
// first that extras refuses). With east and north (the inverse's points, of the zones'
// size), a point whose easting or northing is NaN, which EN2LL rejects whatever its
// zone, may carry any zone (the forward's result for a point it rejected): it gets 1.
template <typename T>
Array<std::int32_t> zones(const Array<T>& zone, const Array<double>& pb, const Array<double>& east,
                          const Array<double>& north) {
  const Block b = block_of(pb);
  const bool conic = extras::conic_block(b.data());
  const std::size_t n = size_of(zone);
  // Arrays of another size switch the NaN exemption off, and the size match is also what makes
  // e[i] and no[i] valid to read below.
  const bool exempt = size_of(east) == n && size_of(north) == n;
  auto out = like<std::int32_t>(zone);
  const T* z = zone.data();
  const double *e = east.data(), *no = north.data();
  std::int32_t* o = out.mutable_data();
  for (std::size_t i = 0; i < n; ++i) {
    const double v = static_cast<double>(z[i]);
    // The check comes before the cast because converting a NaN or an out-of-range double to int32
    // is undefined. It also comes before the NaN exemption, so a good zone is kept even where the
    // point itself is NaN.
    if (extras::zone_ok(v, conic)) {
      o[i] = static_cast<std::int32_t>(z[i]);
    } else if (exempt && (std::isnan(e[i]) || std::isnan(no[i]))) {
      o[i] = 1;
    } else {
      throw pyb::value_error(extras::zone_problem(v, b.data(), "zone"));
    }
  }
  return out;
}

// The step through the zone array: one zone for every point, or one per point.
std::size_t zone_step(std::size_t n, std::size_t zones, const char* what) {
  // A step of 0 keeps zi + i0 * step on the first zone for each piece. With 5000 zones for 5000
  // points the step is 1, and the piece starting at point 2500 reads from zone 2500. A single zone
  // is accepted for any n, 0 included.
  if (zones == 1) return 0;
  require_same_size(n, zones, what);
  return 1;
}

// LL2EN over points with the checks of extras/checks_coordinates.h: a rejected point is
// NaN with LL2EN's status or the check's.
pyb::tuple ll2en(const Array<double>& pb, const Array<double>& lon, const Array<double>& lat,
                 const Array<std::int32_t>& zone, int threads) {
  // The temporary block ends with this statement, so the constructor must take what it needs from
  // the pointer and not keep it.
  const extras::CheckedProjection proj(block_of(pb).data());
  const std::size_t n = size_of(lon);
  require_same_size(n, size_of(lat), "forward");
  const std::size_t step = zone_step(n, size_of(zone), "forward");
  auto e = like<double>(lon), no = like<double>(lon);
  auto zo = like<std::int32_t>(lon), st = like<std::int32_t>(lon);
  // The pointers are fetched here, while the lock is held, so the worker threads deal only in raw
  // memory.
  const double *x = lon.data(), *y = lat.data();
  const std::int32_t* zi = zone.data();
  double *pe = e.mutable_data(), *pn = no.mutable_data();
  std::int32_t *pz = zo.mutable_data(), *ps = st.mutable_data();
  // Each piece gets its own count and pointers moved on by i0, so no two threads write the same
  // element; proj is shared by them. For 5000 points and 4 threads asked, 5000 / 2048 allows 2
  // pieces: [0, 2500) and [2500, 5000).
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    proj.forward(i1 - i0, x + i0, y + i0, zi + i0 * step, step, pe + i0, pn + i0, pz + i0, ps + i0);
  });
  return pyb::make_tuple(e, no, zo, st);
}

// EN2LL over points with the checks, as ll2en.
pyb::tuple en2ll(const Array<double>& pb, const Array<double>& east, const Array<double>& north,
                 const Array<std::int32_t>& zone, int threads) {
  const extras::CheckedProjection proj(block_of(pb).data());
  const std::size_t n = size_of(east);
  require_same_size(n, size_of(north), "inverse");
  const std::size_t step = zone_step(n, size_of(zone), "inverse");
  auto lo = like<double>(east), la = like<double>(east);
  auto st = like<std::int32_t>(east);
  const double *x = east.data(), *y = north.data();
  const std::int32_t* zi = zone.data();
  double *plo = lo.mutable_data(), *pla = la.mutable_data();
  std::int32_t* ps = st.mutable_data();
  // Splitting starts at smaller sizes than in ll2en, through the minimum of 256 points per thread.
  // 1000 points with 8 threads asked give 1000 / 256 = 3 pieces, [0, 333), [333, 666) and [666,
  // 1000), where the default minimum would give one.
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    proj.inverse(i1 - i0, x + i0, y + i0, zi + i0 * step, step, plo + i0, pla + i0, ps + i0);
  }, 256);
  return pyb::make_tuple(lo, la, st);
}

// The problem with projection parameters under the Python names, "" when they pass.
std::string projection_problem(long long ellipsoid, long long type, double cm, double lat0, double sp1, double sp2,
                               double fe, double fn, double k0, double zw) {
  // The two codes arrive as long long, so a number too large for crdprm's int arguments still gets
  // this check's wording instead of a conversion error from pybind11.
  return extras::projection_problem({ellipsoid, type, cm, lat0, sp1, sp2, fe, fn, k0, zw}, kProjectionNames);
}

// The same kind of answer for a finished block: a problem comes back as text, but a block of the
// wrong size still raises ValueError from block_of.
std::string block_problem(const Array<double>& pb) {
  return extras::block_problem(block_of(pb).data(), kProjectionNames);
}

// Values and names are paired by position, in the argument order of define_datum. The problem is
// returned as text, so the caller decides whether to raise.
std::string datum_problem(double dx, double dy, double dz, double rx, double ry, double rz, double ppm) {
  return extras::datum_problem({dx, dy, dz, rx, ry, rz, ppm}, {"dx", "dy", "dz", "rx", "ry", "rz", "ppm"});
}

// Runs on the calling thread with the lock held. The result has the shape of phi, and an empty phi
// gives an empty array.
Array<double> merid(double a, double esq, const Array<double>& phi) {
  auto out = like<double>(phi);
  const std::size_t n = size_of(phi);
  for (std::size_t i = 0; i < n; ++i) MERID(&a, &esq, &phi.data()[i], &out.mutable_data()[i]);
  return out;
}

// The array returned here is not changed by later conversions, since convert_datum works on copies
// of it.
Array<double> define_datum(double dx, double dy, double dz, double rx, double ry, double rz, double ppm) {
  Array<double> dp(17);
  DEFINE_DATUM(&dx, &dy, &dz, &rx, &ry, &rz, &ppm, dp.mutable_data());
  return dp;
}

// CONVERT_DATUM over points: every point first checked as an argument (a ValueError
// naming the first that fails), then converted with the checks of its result (NaN where
// they reject it).
pyb::tuple convert_datum(int dir, const Array<double>& lon, const Array<double>& lat, const Array<double>& h,
                         const Array<double>& pb1, const Array<double>& pb2, const Array<double>& dp, int threads) {
  const Block b1 = block_of(pb1), b2 = block_of(pb2);
  if (dp.size() != 17) throw pyb::value_error("a datum parameter block has 17 elements");
  std::array<double, 17> d{};
  std::copy_n(dp.data(), 17, d.begin());
  const std::size_t n = size_of(lon);
  require_same_size(n, size_of(lat), "convert_datum");
  require_same_size(n, size_of(h), "convert_datum");
  // This pass over the points finishes before any output is allocated or thread started, so one
  // bad point, even the last, stops the call with no partial result.
  require_no_problem(n, [&](std::size_t i) {
    return extras::datum_point_problem(lon.data()[i], lat.data()[i], h.data()[i], "lon", "lat", "height");
  });
  // The results take the shape of lon; lat and h need only the same number of elements.
  auto lo = like<double>(lon), la = like<double>(lon), ho = like<double>(lon);
  auto st = like<std::int32_t>(lon);
  const std::int32_t di = dir;
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    std::array<double, 17> dd = d;  // CONVERT_DATUM may complete the block: one per thread
    for (std::size_t i = i0; i < i1; ++i) {
      const extras::DatumPoint r =
          extras::convert_datum_point(di, lon.data()[i], lat.data()[i], h.data()[i], b1.data(), b2.data(), dd.data());
      lo.mutable_data()[i] = r.lon;
      la.mutable_data()[i] = r.lat;
      ho.mutable_data()[i] = r.h;
      st.mutable_data()[i] = r.status;
    }
  });
  return pyb::make_tuple(lo, la, ho, st);
}

// dint is a by-value copy passed by address, so the interval is returned as SETGRT leaves it. The
// two line positions start as NaN, which is what the caller sees if SETGRT does not set them.
pyb::tuple setgrt(double dint, double v1, double v2, float scale) {
  double first = kNaN, last = kNaN;
  SETGRT(&dint, &v1, &v2, &scale, &first, &last);
  return pyb::make_tuple(dint, first, last);
}

using GridSearch = void(ZARNU_CALL*)(const double*, const float*, std::int32_t*, const double*, const double*,
                                     double*, double*) ZARNU_NOEXCEPT;

// Runs one search per element of fixed. Unlike ll2en, it does not spread a single zone over the
// points: zone, v1 and v2 must each have as many elements as fixed.
pyb::tuple grid_search(int kind, const Array<double>& w, float scale, const Array<std::int32_t>& zone,
                       const Array<double>& pb, const Array<double>& fixed, const Array<double>& v1,
                       const Array<double>& v2, int threads) {
  // The position in this table is the meaning of kind: 0 CLCEST, 1 CLCNTH, 2 CLCLAT, 3 CLCLON.
  // Reordering it would change what Python callers get.
  static constexpr GridSearch fns[] = {CLCEST, CLCNTH, CLCLAT, CLCLON};
  if (kind < 0 || kind > 3) throw pyb::value_error("grid search kind 0..3");
  if (w.size() != 8) throw pyb::value_error("a map window has 8 elements");
  const Block b = block_of(pb);
  std::array<double, 8> win{};
  std::copy_n(w.data(), 8, win.begin());
  const std::size_t n = size_of(fixed);
  require_same_size(n, size_of(v1), "grid search");
  require_same_size(n, size_of(v2), "grid search");
  require_same_size(n, size_of(zone), "grid search");
  auto o1 = like<double>(fixed), o2 = like<double>(fixed);
  auto oz = like<std::int32_t>(fixed);
  const GridSearch fn = fns[kind];
  // At least 64 searches go to each thread, so 200 of them use at most 3 pieces.
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      // The routine takes these values and the zone through non-const pointers, so it works on
      // locals and the input arrays stay unchanged.
      double a = v1.data()[i], c = v2.data()[i];
      std::int32_t z = zone.data()[i];
      fn(win.data(), &scale, &z, b.data(), &fixed.data()[i], &a, &c);
      o1.mutable_data()[i] = a;
      o2.mutable_data()[i] = c;
      oz.mutable_data()[i] = z;
    }
  }, 64);
  return pyb::make_tuple(o1, o2, oz);
}

// INTERP_LINE (float) and INTERP_LINE8 (double) over one line; output at most 4095
// points, and the vertex arrays need one element of working space beyond N.
template <typename T, auto Fn>
pyb::tuple interp_line(const Array<T>& x, const Array<T>& y, const Array<T>& z, T spacing, T scale,
                       pyb::object offset) {
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "interp_line");
  require_same_size(n, size_of(z), "interp_line");
  require_int32(n, "interp_line");
  constexpr std::size_t kMaxOut = 4095;
  // The vertex arrays carry the input in and the densified line out, so they must fit the larger
  // of the two. For n = 100 the size is 4096; for n = 5000 it is 5001.
  const std::size_t cap = std::max(n + 1, kMaxOut + 1);
  std::vector<T> vx(cap), vy(cap), vz(cap), xo(kMaxOut + 1), yo(kMaxOut + 1), zo(kMaxOut + 1);
  std::copy_n(x.data(), n, vx.begin());
  std::copy_n(y.data(), n, vy.begin());
  std::copy_n(z.data(), n, vz.begin());
  // An offset travels in the first elements of two output arrays, xo[0] with the value and zo[0]
  // with the marker. Without one both stay at the zero the vectors were created with.
  if (!offset.is_none()) {
    xo[0] = offset.cast<T>();
    zo[0] = T(-99999);
  }
  // Goes in as the number of input vertices and comes out as the number of output points; zero or
  // a negative number yields empty arrays.
  std::int32_t count = static_cast<std::int32_t>(n);
  Fn(&count, vx.data(), vy.data(), vz.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  const std::size_t m = count > 0 ? static_cast<std::size_t>(count) : 0;
  Array<T> ox(m), oy(m), oz(m), od(m);
  std::copy_n(vx.begin(), m, ox.mutable_data());
  std::copy_n(vy.begin(), m, oy.mutable_data());
  std::copy_n(vz.begin(), m, oz.mutable_data());
  std::copy_n(zo.begin(), m, od.mutable_data());
  // The finished line is judged as a whole: a single problem raises ValueError and nothing of the
  // line is returned.
  const std::string problem = extras::densified_problem(m, ox.data(), oy.data(), oz.data(), od.data());
  if (!problem.empty()) throw pyb::value_error(problem);
  return pyb::make_tuple(ox, oy, oz, od);
}

// LL2EN_LINE and EN2LL_LINE with the checks of each vertex (NaN with its status where
// the routines keep the vertex's input): the converted line, its statuses and the zone.
pyb::tuple line_project(const Array<double>& pb, const Array<float>& x, const Array<float>& y, int zone,
                        bool inverse) {
  const extras::CheckedProjection proj(block_of(pb).data());
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "line");
  Array<float> ox(static_cast<pyb::ssize_t>(n)), oy(static_cast<pyb::ssize_t>(n));
  Array<std::int32_t> st(static_cast<pyb::ssize_t>(n));
  // The conversion works in place, so it is given copies and the caller's vertices stay as they
  // were.
  std::copy_n(x.data(), n, ox.mutable_data());
  std::copy_n(y.data(), n, oy.mutable_data());
  std::int32_t z = zone;
  {
    // The inner scope takes the lock back before the result tuple is built, which needs it.
    pyb::gil_scoped_release release;
    if (inverse) {
      proj.inverse_line(n, ox.mutable_data(), oy.mutable_data(), z, st.mutable_data());
    } else {
      // Only the forward direction replaces the zone; after an inverse the caller gets back the
      // zone it passed.
      z = proj.forward_line(n, ox.mutable_data(), oy.mutable_data(), z, st.mutable_data());
    }
  }
  return pyb::make_tuple(ox, oy, z, st);
}

// Gives INWIN's integer code for each point against one window, in the shape of x. The window is
// copied to a local array that the threads share for reading.
Array<std::int32_t> inwin(const Array<float>& x, const Array<float>& y, const Array<float>& win, int threads) {
  if (win.size() != 4) throw pyb::value_error("a window has 4 elements");
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "outcode");
  std::array<float, 4> w{};
  std::copy_n(win.data(), 4, w.begin());
  auto out = like<std::int32_t>(x);
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) out.mutable_data()[i] = INWIN(&x.data()[i], &y.data()[i], w.data());
  });
  return out;
}

// Clips copies of the vertices and returns them as WINDOW_LINE leaves them, with the segments as
// index pairs into those arrays and the zone after the call.
pyb::tuple window_line(const Array<float>& x, const Array<float>& y, int mode, const Array<double>& w, int zone,
                       const Array<double>& pb) {
  if (w.size() != 8) throw pyb::value_error("a map window has 8 elements");
  const Block b = block_of(pb);
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "window_line");
  require_int32(n, "window_line");
  Array<float> ox(static_cast<pyb::ssize_t>(n)), oy(static_cast<pyb::ssize_t>(n));
  std::copy_n(x.data(), n, ox.mutable_data());
  std::copy_n(y.data(), n, oy.mutable_data());
  // The vertices are checked before WINDOW_LINE can change them. Mode 1 skips this check.
  if (mode != 1) {
    const std::string problem = extras::clip_vertices_problem(extras::CheckedProjection(b.data()), n, ox.data(),
                                                              oy.data(), zone);
    if (!problem.empty()) throw pyb::value_error(problem);
  }
  // One start and one end slot per vertex, and at least one of each so that data() points at real
  // storage for an empty line.
  std::vector<std::int32_t> is(std::max<std::size_t>(n, 1)), ie(std::max<std::size_t>(n, 1));
  const std::int32_t nn = static_cast<std::int32_t>(n), md = mode;
  std::int32_t nseg = 0, z = zone;
  WINDOW_LINE(&nn, ox.mutable_data(), oy.mutable_data(), &md, w.data(), &nseg, is.data(), ie.data(), nullptr,
              nullptr, &z, b.data());
  const std::size_t k = nseg > 0 ? static_cast<std::size_t>(nseg) : 0;
  Array<std::int32_t> starts(static_cast<pyb::ssize_t>(k)), ends(static_cast<pyb::ssize_t>(k));
  // A segment from vertex 1 to vertex 4 becomes 0 and 3, so a Python slice over it is x[0:4], with
  // one added to the end.
  for (std::size_t i = 0; i < k; ++i) {
    starts.mutable_data()[i] = is[i] - 1;  // 0-based, end inclusive
    ends.mutable_data()[i] = ie[i] - 1;
  }
  return pyb::make_tuple(ox, oy, starts, ends, z);
}

}  // namespace

// Array arguments are converted by pybind11 to the element type and contiguous C order before a
// wrapper runs, which is why the wrappers can index them as flat memory.
void init_coordinates(pyb::module_& m) {
  m.def("crdprm", &crdprm);
  m.def("ll2en", &ll2en);
  m.def("en2ll", &en2ll);
  m.def("merid", &merid);
  m.def("define_datum", &define_datum);
  m.def("convert_datum", &convert_datum);
  m.def("projection_problem", &projection_problem);
  m.def("is_conic", [](long long type) { return extras::is_conic(type); });
  m.def("block_problem", &block_problem);
  // The conversion comes before the zone check: 31.7 given to zones_int32 would be cut to 31 and
  // checked as that. Callers must therefore pick the name that matches the array's type.
  m.def("zones_int32", &zones<std::int32_t>);
  m.def("zones_int64", &zones<std::int64_t>);
  m.def("zones_float", &zones<double>);
  m.def("zone_problem", [](double zone, const Array<double>& pb) {
    return extras::zone_problem(zone, block_of(pb).data(), "zone");
  });
  m.def("default_zone", [](const Array<double>& pb) { return extras::default_zone(block_of(pb).data()); });
  m.def("zone_needed_problem", [](const Array<double>& pb) {
    return extras::zone_needed_problem(block_of(pb).data(), "zone");
  });
  m.def("ellipsoid_names", [] {
    pyb::list out;
    for (const extras::EllipsoidName& e : extras::ellipsoid_names()) {
      out.append(pyb::make_tuple(e.code, e.name, e.key, e.alias));
    }
    return out;
  });
  // Returns the code and the problem text together and does not raise for unknown text; the text
  // has to be looked at before the code is used.
  m.def("ellipsoid_from_text", [](const std::string& text) {
    std::string problem;
    const std::int32_t code = extras::ellipsoid_from_text(text, "ellipsoid", problem);
    return pyb::make_tuple(code, problem);
  });
  m.def("ellipsoid_code_problem", [](long long code) { return extras::ellipsoid_code_problem(code, "ellipsoid"); });
  m.def("datum_problem", &datum_problem);
  m.def("grid_problem", [](double v1, double v2, double scale, double interval) {
    return extras::grid_problem(v1, v2, scale, interval, {"v1", "v2", "scale", "interval"});
  });
  m.def("setgrt", &setgrt);
  m.def("grid_search", &grid_search);
  // The routine is a template argument and must agree with the element type: double with
  // INTERP_LINE8, float with INTERP_LINE.
  m.def("interp_line8", &interp_line<double, INTERP_LINE8>);
  m.def("interp_line4", &interp_line<float, INTERP_LINE>);
  m.def("line_project", &line_project);
  m.def("inwin", &inwin);
  m.def("window_line", &window_line);
}

}  // namespace zarnu::py
