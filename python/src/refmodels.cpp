// Reference models: geomagnetic elements (IGRF-14 through the shared component over
// IGRF_GEO, and the library's IGRF10) over point arrays, earth tide over times, and the
// spherical-cap correction.
#include <cmath>

#include "checks_refmodels.h"
#include "common.h"
#include "geomag_elements.h"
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

// The elements of either model at points, through extras/geomag_elements.h: a rejected
// point is NaN with the model's status or the check's.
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
    extras::Igrf14Status date_status = extras::Igrf14Status::ok;
    for (std::size_t i = i0; i < i1; ++i) {
      if (!(pd[i] == prepared) || date_status != extras::Igrf14Status::ok) {
        date_status = extras::igrf14_coefficients(pd[i], *coeffs);
        prepared = pd[i];
      }
      extras::GeomagElements e = extras::geomag_nan();
      st[i] = date_status == extras::Igrf14Status::ok
                  ? extras::geomag_elements(*coeffs, pla[i], plo[i], pal[i], geocentric, e)
                  : static_cast<std::int32_t>(date_status);
      store(o, n, i, e);
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

pyb::tuple igrf10(const Array<double>& date, const Array<double>& lat, const Array<double>& lon,
                  const Array<double>& alt, bool geocentric, int threads) {
  ElementCall c(date, lat, lon, alt);
  const std::size_t n = c.n;
  double* o = c.o;
  std::int32_t* st = c.st;
  const double *pd = c.pd, *pla = c.pla, *plo = c.plo, *pal = c.pal;
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      extras::GeomagElements e{};
      st[i] = extras::geomag_elements(extras::GeomagModel::igrf10, pd[i], pla[i], plo[i], pal[i], geocentric, e);
      store(o, n, i, e);
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

// The places of a tide call (Python's names): ValueError for the first that fails.
void check_tide(const Array<double>& lon, const Array<double>& lat, const Array<double>& height) {
  const std::size_t n = size_of(lon);
  require_same_size(n, size_of(lat), "tide");
  require_same_size(n, size_of(height), "tide");
  require_no_problem(n, [&](std::size_t i) {
    return extras::tide_place_problem(lon.data()[i], lat.data()[i], height.data()[i], "lon", "lat", "height");
  });
}

std::string tide_year_problem(long long year) { return extras::tide_year_problem(year, "time"); }

// The heights and radii of a cap call: ValueError for the first that fails.
void check_cap(const Array<double>& h, const Array<double>& r, const Array<double>& s) {
  const std::size_t n = size_of(h);
  require_same_size(n, size_of(r), "cap");
  require_same_size(n, size_of(s), "cap");
  require_no_problem(n, [&](std::size_t i) {
    return extras::cap_problem(h.data()[i], r.data()[i], s.data()[i], "height", "earth_radius", "cap_radius");
  });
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
  m.def("check_tide", &check_tide);
  m.def("tide_year_problem", &tide_year_problem);
  m.def("check_cap", &check_cap);
  m.def("etide", &etide);
  m.def("gscap", &gscap);
  m.attr("IGRF14_FIRST_YEAR") = extras::kIgrf14FirstYear;
  m.attr("IGRF14_LAST_YEAR") = extras::kIgrf14LastYear;
}

}  // namespace zarnu::py
