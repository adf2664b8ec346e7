// Splines: cubic splines (CUBSPL, CUBVAL), splines under tension (TCUBSPL, TCUBVAL) and
// the interval searches, evaluated over arrays; their derivatives, antiderivatives and
// integrals through extras/spline_calculus.
#include <cmath>

#include "checks_splines.h"
#include "common.h"
#include "spline_calculus.h"
#include "checks.h"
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
  // Row i belongs to break i and its first column takes the value. Working in a fresh table leaves
  // the caller's y untouched when CUBSPL overwrites it.
  for (std::size_t i = 0; i < n; ++i) p[4 * i] = y.data()[i];
  // The boundary values travel inside the table, in the second column of the first and last rows:
  // for n = 5 these are p[1] and p[17]. The codes ibcbeg and ibcend tell CUBSPL how to use them.
  p[1] = vbeg;
  p[4 * (n - 1) + 1] = vend;
  const std::int32_t nn = static_cast<std::int32_t>(n), b = ibcbeg, e = ibcend;
  CUBSPL(&nn, tau.data(), p, &b, &e);
  return c;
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

extras::Outside outside_of(int code) {
  if (code < 0 || code > 2) throw pyb::value_error("outside rule is 0 (hold), 1 (extend) or 2 (NaN)");
  return static_cast<extras::Outside>(code);
}

// A value the face hands out: NaN for a point that the checks reject (a value that is
// not finite), never an infinity.
double handed_out(double v) {
  return extras::spline_value_status(v) == extras::kAccepted ? v : std::numeric_limits<double>::quiet_NaN();
}

// f at every point, each value checked as handed out; the loop split over threads.
template <typename F>
Array<double> at_points(const Array<double>& x, int threads, F&& f) {
  auto out = like<double>(x);
  const double* px = x.data();
  double* po = out.mutable_data();
  parallel_for(size_of(x), threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) po[i] = handed_out(f(px[i]));
  });
  return out;
}

// f(b) - f(a) at every pair of points, checked as a value.
template <typename F>
Array<double> differences(const Array<double>& a, const Array<double>& b, F&& f) {
  require_same_size(size_of(a), size_of(b), "integrate");
  auto out = like<double>(a);
  const double *pa = a.data(), *pb = b.data();
  double* po = out.mutable_data();
  parallel_for(size_of(a), 1, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) po[i] = handed_out(f(pb[i]) - f(pa[i]));
  });
  return out;
}

// The nu-th derivative of the CUBSPL spline (tau, c) at the points x.
Array<double> cubic_eval(const Array<double>& tau, const Array<double>& c, const Array<double>& x, int nu, int outside,
                         int threads) {
  const std::int32_t n = static_cast<std::int32_t>(tau.size());
  const extras::Outside rule = outside_of(outside);
  return at_points(x, threads, [&](double t) { return extras::cubic_value(n, tau.data(), c.data(), t, nu, rule); });
}

// The Taylor rows (n, 4) and the outside rows (4,) each (None for NaN outside) of a CUBSPL spline.
pyb::tuple cubic_rows(const Array<double>& tau, const Array<double>& c, int outside) {
  const std::int32_t n = static_cast<std::int32_t>(tau.size());
  const extras::Outside rule = outside_of(outside);
  Array<double> rows({static_cast<pyb::ssize_t>(n), pyb::ssize_t{4}}), left(4), right(4);
  extras::cubic_taylor_rows(n, tau.data(), c.data(), rule, rows.mutable_data(), left.mutable_data(),
                            right.mutable_data());
  if (rule == extras::Outside::nan) return pyb::make_tuple(rows, pyb::none(), pyb::none());
  return pyb::make_tuple(rows, left, right);
}

// A Taylor-form piecewise polynomial from Python: rows (n, m), outside rows (m,) or None.
struct Pieces {
  extras::TaylorPieces p;
  Array<double> rows, left, right;
  Pieces(const Array<double>& tau, const Array<double>& r, const pyb::object& l, const pyb::object& rt)
      : rows(r) {
    if (rows.ndim() != 2 || rows.shape(0) != tau.size() || rows.shape(1) < 1) {
      throw pyb::value_error("rows are (n, m) for n breaks");
    }
    p.n = static_cast<std::int32_t>(tau.size());
    p.m = static_cast<std::int32_t>(rows.shape(1));
    p.tau = tau.data();
    p.rows = rows.data();
    if (!l.is_none()) {
      left = l.cast<Array<double>>();
      if (left.size() != p.m) throw pyb::value_error("an outside row has m values");
      p.left = left.data();
    }
    if (!rt.is_none()) {
      right = rt.cast<Array<double>>();
      if (right.size() != p.m) throw pyb::value_error("an outside row has m values");
      p.right = right.data();
    }
  }
};

Array<double> taylor_eval(const Array<double>& tau, const Array<double>& rows, const pyb::object& left,
                          const pyb::object& right, const Array<double>& x, int nu, int threads) {
  const Pieces pc(tau, rows, left, right);
  return at_points(x, threads, [&](double t) { return extras::taylor_value(pc.p, t, nu); });
}

// The antiderivative that is 0 at tau(1): (rows (n, m + 1), left, right).
pyb::tuple taylor_antiderivative(const Array<double>& tau, const Array<double>& rows, const pyb::object& left,
                                 const pyb::object& right) {
  const Pieces pc(tau, rows, left, right);
  const auto m1 = static_cast<pyb::ssize_t>(pc.p.m + 1);
  Array<double> out({static_cast<pyb::ssize_t>(pc.p.n), m1}), l(m1), r(m1);
  extras::taylor_antiderivative(pc.p, out.mutable_data(), l.mutable_data(), r.mutable_data());
  return pyb::make_tuple(out, left.is_none() ? pyb::object(pyb::none()) : pyb::object(l),
                         right.is_none() ? pyb::object(pyb::none()) : pyb::object(r));
}

Array<double> tension_eval(const Array<double>& x, const Array<double>& c, const Array<double>& t, int nu, int outside,
                           int threads) {
  const std::int32_t n = static_cast<std::int32_t>(x.size());
  const extras::Outside rule = outside_of(outside);
  return at_points(t, threads, [&](double v) { return extras::tension_value(n, x.data(), c.data(), v, nu, rule); });
}

Array<double> tension_integrals(const Array<double>& x, const Array<double>& c) {
  Array<double> k(x.size());
  extras::tension_integrals(static_cast<std::int32_t>(x.size()), x.data(), c.data(), k.mutable_data());
  return k;
}

Array<double> tension_integral(const Array<double>& x, const Array<double>& c, const Array<double>& k,
                               const Array<double>& t, int outside, int threads) {
  const std::int32_t n = static_cast<std::int32_t>(x.size());
  const extras::Outside rule = outside_of(outside);
  return at_points(t, threads,
                   [&](double v) { return extras::tension_integral(n, x.data(), c.data(), k.data(), v, rule); });
}

// f(b) - f(a) at pairs of points, for f the nu-th derivative of a Taylor-form piecewise
// polynomial (an integral: its antiderivative's value), checked as a value.
Array<double> taylor_difference(const Array<double>& tau, const Array<double>& rows, const pyb::object& left,
                                const pyb::object& right, const Array<double>& a, const Array<double>& b, int nu) {
  const Pieces pc(tau, rows, left, right);
  return differences(a, b, [&](double t) { return extras::taylor_value(pc.p, t, nu); });
}

// f(b) - f(a) for the tension spline's nu-th derivative, or with nu = -1 its integral
// (k: its integrals from tension_integrals).
Array<double> tension_difference(const Array<double>& x, const Array<double>& c, const Array<double>& k,
                                 const Array<double>& a, const Array<double>& b, int nu, int outside) {
  const std::int32_t n = static_cast<std::int32_t>(x.size());
  const extras::Outside rule = outside_of(outside);
  return differences(a, b, [&](double t) {
    return nu < 0 ? extras::tension_integral(n, x.data(), c.data(), k.data(), t, rule)
                  : extras::tension_value(n, x.data(), c.data(), t, nu, rule);
  });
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
      const std::int32_t status = extras::interval_point_status(px[i]);
      if (status != extras::kAccepted) {
        pl[i] = -1;  // no interval
        pf[i] = status;
        continue;
      }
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

std::string points_problem(const Array<double>& x, const Array<double>& y) {
  require_same_size(size_of(x), size_of(y), "spline points");
  return extras::spline_points_problem(x.data(), y.data(), size_of(x));
}

std::string cubic_problem(const Array<double>& c) {
  return extras::cubic_spline_problem(static_cast<std::int32_t>(c.shape(0)), c.data());
}

std::string tension_spline_problem(const Array<double>& c, double sigma) {
  return extras::tension_spline_problem(static_cast<std::int32_t>(c.shape(0)), c.data(), sigma);
}

}  // namespace

void init_splines(pyb::module_& m) {
  m.def("spline_points_problem", &points_problem);
  m.def("tension_problem", &extras::tension_problem);
  m.def("cubic_spline_problem", &cubic_problem);
  m.def("tension_spline_problem", &tension_spline_problem);
  m.def("cubspl", &cubspl);
  m.def("tcubspl", &tcubspl);
  m.def("interval", &interval);
  m.def("cubic_eval", &cubic_eval);
  m.def("cubic_rows", &cubic_rows);
  m.def("taylor_eval", &taylor_eval);
  m.def("taylor_antiderivative", &taylor_antiderivative);
  m.def("tension_eval", &tension_eval);
  m.def("tension_integrals", &tension_integrals);
  m.def("tension_integral", &tension_integral);
  m.def("taylor_difference", &taylor_difference);
  m.def("tension_difference", &tension_difference);
}

}  // namespace zarnu::py
