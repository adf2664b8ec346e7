// Splines: cubic splines (CUBSPL, CUBVAL), splines under tension (TCUBSPL, TCUBVAL) and
// the interval searches, evaluated over arrays.
#include "common.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// CUBSPL: returns the (n, 4) coefficients (value and three derivatives per break).
Array<double> cubspl(const Array<double>& tau, const Array<double>& y, int ibcbeg, double vbeg, int ibcend,
                     double vend) {
  const std::size_t n = size_of(tau);
  require_same_size(n, size_of(y), "CubicSpline");
  require_int32(n, "CubicSpline");
  Array<double> c({static_cast<pyb::ssize_t>(n), pyb::ssize_t{4}});
  double* p = c.mutable_data();
  std::fill_n(p, 4 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) p[4 * i] = y.data()[i];
  p[1] = vbeg;
  p[4 * (n - 1) + 1] = vend;
  const std::int32_t nn = static_cast<std::int32_t>(n), b = ibcbeg, e = ibcend;
  CUBSPL(&nn, tau.data(), p, &b, &e);
  return c;
}

Array<double> cubval(const Array<double>& tau, const Array<double>& c, const Array<double>& x, int threads) {
  const std::int32_t n = static_cast<std::int32_t>(tau.size());
  auto out = like<double>(x);
  const double *pt = tau.data(), *pc = c.data(), *px = x.data();
  double* po = out.mutable_data();
  parallel_for(size_of(x), threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) po[i] = CUBVAL(&n, pt, pc, &px[i]);
  });
  return out;
}

// TCUBSPL: returns ((n, 3) coefficients, IERR).
pyb::tuple tcubspl(const Array<double>& x, const Array<double>& y, double slp1, double slpn, int islpsw,
                   double sigma) {
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "TensionSpline");
  require_int32(n, "TensionSpline");
  Array<double> c({static_cast<pyb::ssize_t>(n), pyb::ssize_t{3}});
  double* p = c.mutable_data();
  std::fill_n(p, 3 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) p[3 * i] = y.data()[i];
  const std::int32_t nn = static_cast<std::int32_t>(n), sw = islpsw;
  std::int32_t ierr = ZARNU_TCUBSPL_DONE;
  TCUBSPL(&nn, x.data(), p, &slp1, &slpn, &sw, &sigma, &ierr);
  return pyb::make_tuple(c, ierr);
}

Array<double> tcubval(const Array<double>& x, const Array<double>& c, const Array<double>& t, int threads) {
  const std::int32_t n = static_cast<std::int32_t>(x.size());
  auto out = like<double>(t);
  const double *px = x.data(), *pc = c.data(), *pt = t.data();
  double* po = out.mutable_data();
  parallel_for(size_of(t), threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) po[i] = TCUBVAL(&n, px, pc, &pt[i]);
  });
  return out;
}

// INTERV or RINTERV over points: (left from 0, mflag).
pyb::tuple interval(const Array<double>& xs, const Array<double>& x, bool decreasing, int threads) {
  const std::size_t n = size_of(xs);
  require_int32(n, "interval");
  const std::int32_t lxt = static_cast<std::int32_t>(n);
  auto left = like<std::int32_t>(x), flag = like<std::int32_t>(x);
  const double *ps = xs.data(), *px = x.data();
  std::int32_t *pl = left.mutable_data(), *pf = flag.mutable_data();
  parallel_for(size_of(x), threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      std::int32_t l = 0, f = ZARNU_INTERV_INSIDE;
      if (decreasing) {
        RINTERV(ps, &lxt, &px[i], &l, &f);
      } else {
        INTERV(ps, &lxt, &px[i], &l, &f);
      }
      pl[i] = l - 1;
      pf[i] = f;
    }
  });
  return pyb::make_tuple(left, flag);
}

}  // namespace

void init_splines(pyb::module_& m) {
  m.def("cubspl", &cubspl);
  m.def("cubval", &cubval);
  m.def("tcubspl", &tcubspl);
  m.def("tcubval", &tcubval);
  m.def("interval", &interval);
}

}  // namespace zarnu::py
