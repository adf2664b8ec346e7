// Reference models: geomagnetic elements (IGRF-14 through the shared component over
// IGRF_GEO, and the library's IGRF10) over point arrays, earth tide over times, and the
// spherical-cap correction.
#include <cmath>
#include <numbers>

#include "common.h"
#include "igrf14.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rows of the element table: x y z h f d i dx dy dz dh df dd di.
constexpr std::size_t kRows = 14;

void store(double* out, std::size_t n, std::size_t i, const extras::GeomagElements& e) {
  const double v[kRows] = {e.x, e.y, e.z, e.h, e.f, e.d_deg, e.i_deg, e.dx, e.dy, e.dz, e.dh, e.df, e.dd_arcmin,
                           e.di_arcmin};
  for (std::size_t r = 0; r < kRows; ++r) out[r * n + i] = v[r];
}

void store_nan(double* out, std::size_t n, std::size_t i) {
  for (std::size_t r = 0; r < kRows; ++r) out[r * n + i] = kNaN;
}

// The arrays of one call over points: the inputs checked for equal sizes, the element
// table (kRows x n) and the status array, with their data pointers.
struct ElementCall {
  std::size_t n;
  Array<double> out;
  Array<std::int32_t> status;
  double* o;
  std::int32_t* st;
  const double *pd, *pla, *plo, *pal;

  ElementCall(const Array<double>& date, const Array<double>& lat, const Array<double>& lon, const Array<double>& alt)
      : n(size_of(date)) {
    require_same_size(n, size_of(lat), "igrf");
    require_same_size(n, size_of(lon), "igrf");
    require_same_size(n, size_of(alt), "igrf");
    out = Array<double>({static_cast<pyb::ssize_t>(kRows), static_cast<pyb::ssize_t>(n)});
    status = Array<std::int32_t>(static_cast<pyb::ssize_t>(n));
    o = out.mutable_data();
    st = status.mutable_data();
    pd = date.data();
    pla = lat.data();
    plo = lon.data();
    pal = alt.data();
  }
};

pyb::tuple igrf14(const Array<double>& date, const Array<double>& lat, const Array<double>& lon,
                  const Array<double>& alt, bool geocentric, int threads) {
  ElementCall c(date, lat, lon, alt);
  const std::size_t n = c.n;
  double* o = c.o;
  std::int32_t* st = c.st;
  const double *pd = c.pd, *pla = c.pla, *plo = c.plo, *pal = c.pal;
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    // The coefficients of a date are prepared once for a run of points of that date.
    auto coeffs = std::make_unique<extras::Igrf14Coefficients>();
    double prepared = kNaN;
    for (std::size_t i = i0; i < i1; ++i) {
      extras::Igrf14Status s = extras::Igrf14Status::ok;
      if (!(pd[i] == prepared)) {
        s = extras::igrf14_coefficients(pd[i], *coeffs);
        prepared = s == extras::Igrf14Status::ok ? pd[i] : kNaN;
      }
      extras::GeomagElements e{};
      if (s == extras::Igrf14Status::ok) s = extras::igrf14_field(*coeffs, pla[i], plo[i], pal[i], geocentric, e);
      st[i] = static_cast<std::int32_t>(s);
      if (s == extras::Igrf14Status::ok) {
        store(o, n, i, e);
      } else {
        store_nan(o, n, i);
      }
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

std::vector<std::pair<int, std::string>> igrf14_messages() {
  std::vector<std::pair<int, std::string>> m;
  for (int s = 0; s <= static_cast<int>(extras::Igrf14Status::result_not_finite); ++s) {
    m.emplace_back(s, extras::igrf14_status_message(static_cast<extras::Igrf14Status>(s)));
  }
  return m;
}

// IGRF10 gives D, I, F and their rates; X, Y, Z, H and their rates follow from them.
pyb::tuple igrf10(const Array<double>& date, const Array<double>& lat, const Array<double>& lon,
                  const Array<double>& alt, bool geocentric, int threads) {
  ElementCall c(date, lat, lon, alt);
  const std::size_t n = c.n;
  double* o = c.o;
  std::int32_t* st = c.st;
  const double *pd = c.pd, *pla = c.pla, *plo = c.plo, *pal = c.pal;
  const std::int32_t type = geocentric ? 2 : 1;
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    constexpr double rad = std::numbers::pi / 180.0;
    for (std::size_t i = i0; i < i1; ++i) {
      double a = pal[i], d = 0, dip = 0, f = 0, dd = 0, di = 0, df = 0;
      std::int32_t s = 0;
      IGRF10(&type, &pd[i], &pla[i], &plo[i], &a, &d, &dip, &f, &dd, &di, &df, &s);
      st[i] = s;
      if (s != 0) {
        store_nan(o, n, i);
        continue;
      }
      extras::GeomagElements e{};
      const double cd = std::cos(d * rad), sd = std::sin(d * rad), ci = std::cos(dip * rad), si = std::sin(dip * rad);
      // Rates of D and I are in minutes of arc per year.
      const double rd = dd * rad / 60.0, ri = di * rad / 60.0;
      e.f = f;
      e.h = f * ci;
      e.x = e.h * cd;
      e.y = e.h * sd;
      e.z = f * si;
      e.d_deg = d;
      e.i_deg = dip;
      e.df = df;
      e.dh = df * ci - f * si * ri;
      e.dx = e.dh * cd - e.h * sd * rd;
      e.dy = e.dh * sd + e.h * cd * rd;
      e.dz = df * si + f * ci * ri;
      e.dd_arcmin = dd;
      e.di_arcmin = di;
      store(o, n, i, e);
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

// ETIDE over arrays of clock times (year from 1900, month, day, hour, minute with its
// fraction) at places; returns (3, n): total, solar, lunar, mGal.
Array<double> etide(const Array<std::int32_t>& year, const Array<std::int32_t>& month, const Array<std::int32_t>& day,
                    const Array<std::int32_t>& hour, const Array<double>& minute, const Array<double>& tz,
                    const Array<double>& wlong, const Array<double>& lat, const Array<double>& height, int threads) {
  const std::size_t n = size_of(year);
  for (std::size_t k : {size_of(month), size_of(day), size_of(hour), size_of(minute), size_of(tz), size_of(wlong),
                        size_of(lat), size_of(height)}) {
    require_same_size(n, k, "tide");
  }
  Array<double> out({pyb::ssize_t{3}, static_cast<pyb::ssize_t>(n)});
  double* o = out.mutable_data();
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      ETIDE(&year.data()[i], &month.data()[i], &day.data()[i], &hour.data()[i], &minute.data()[i], &tz.data()[i],
            &wlong.data()[i], &lat.data()[i], &height.data()[i], &o[i], &o[n + i], &o[2 * n + i]);
    }
  });
  return out;
}

Array<double> gscap(const Array<double>& r, const Array<double>& s, const Array<double>& h) {
  const std::size_t n = size_of(h);
  require_same_size(n, size_of(r), "cap");
  require_same_size(n, size_of(s), "cap");
  auto out = like<double>(h);
  for (std::size_t i = 0; i < n; ++i) GSCAP(&r.data()[i], &s.data()[i], &h.data()[i], &out.mutable_data()[i]);
  return out;
}

}  // namespace

void init_refmodels(pyb::module_& m) {
  m.def("igrf14", &igrf14);
  m.def("igrf10", &igrf10);
  m.def("igrf14_messages", &igrf14_messages);
  m.def("etide", &etide);
  m.def("gscap", &gscap);
  m.attr("IGRF14_FIRST_YEAR") = extras::kIgrf14FirstYear;
  m.attr("IGRF14_LAST_YEAR") = extras::kIgrf14LastYear;
}

}  // namespace zarnu::py
