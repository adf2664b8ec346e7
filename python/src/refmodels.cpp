// Reference models: geomagnetic elements (IGRF-14 through the shared component over
// IGRF_GEO, and the library's IGRF10) over point arrays, the earth tide over universal
// times, the spherical-cap correction, and the dates all three read (extras/dates.h, so
// that a date reads as the tool reads it).
#include <cmath>
#include <climits>
#include <string>
#include <vector>

#include "checks_refmodels.h"
#include "common.h"
#include "dates.h"
#include "earth_tide.h"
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
  const double *pd, *plo, *pla, *ph;

  ElementCall(const Array<double>& date, const Array<double>& lon, const Array<double>& lat,
              const Array<double>& height)
      : n(size_of(date)) {
    require_same_size(n, size_of(lon), "igrf");
    require_same_size(n, size_of(lat), "igrf");
    require_same_size(n, size_of(height), "igrf");
    out = Array<double>({static_cast<pyb::ssize_t>(kRows), static_cast<pyb::ssize_t>(n)});
    status = Array<std::int32_t>(static_cast<pyb::ssize_t>(n));
    o = out.mutable_data();
    st = status.mutable_data();
    pd = date.data();
    plo = lon.data();
    pla = lat.data();
    ph = height.data();
  }
};

// The elements of either model at points, through extras/geomag_elements.h: a rejected
// point is NaN with the model's status or the check's.
pyb::tuple igrf14(const Array<double>& date, const Array<double>& lon, const Array<double>& lat,
                  const Array<double>& height, bool geocentric, int threads) {
  ElementCall c(date, lon, lat, height);
  parallel_for(c.n, threads, [&](std::size_t i0, std::size_t i1) {
    // The coefficients of a date are prepared once for a run of points of that date.
    auto coeffs = std::make_unique<extras::Igrf14Coefficients>();
    double prepared = kNaN;
    extras::Igrf14Status date_status = extras::Igrf14Status::ok;
    for (std::size_t i = i0; i < i1; ++i) {
      if (!(c.pd[i] == prepared) || date_status != extras::Igrf14Status::ok) {
        date_status = extras::igrf14_coefficients(c.pd[i], *coeffs);
        prepared = c.pd[i];
      }
      extras::GeomagElements e = extras::geomag_nan();
      c.st[i] = date_status == extras::Igrf14Status::ok
                    ? extras::geomag_elements(*coeffs, c.pla[i], c.plo[i], c.ph[i], geocentric, e)
                    : static_cast<std::int32_t>(date_status);
      store(c.o, c.n, i, e);
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

pyb::tuple igrf10(const Array<double>& date, const Array<double>& lon, const Array<double>& lat,
                  const Array<double>& height, bool geocentric, int threads) {
  ElementCall c(date, lon, lat, height);
  parallel_for(c.n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      extras::GeomagElements e{};
      c.st[i] = extras::geomag_elements(extras::GeomagModel::igrf10, c.pd[i], c.pla[i], c.plo[i], c.ph[i], geocentric,
                                        e);
      store(c.o, c.n, i, e);
    }
  }, 256);
  return pyb::make_tuple(c.out, c.status);
}

// --- Dates ---------------------------------------------------------------------------------

// Decimal years, days and seconds of n instants; an instant the input does not name (NaT,
// a decimal year beyond the calendar) has seconds NaN and day 0.
struct Dates {
  Array<double> years, seconds;
  Array<std::int64_t> days;
  double *y, *s;
  std::int64_t* d;

  explicit Dates(std::size_t n)
      : years(static_cast<pyb::ssize_t>(n)), seconds(static_cast<pyb::ssize_t>(n)), days(static_cast<pyb::ssize_t>(n)),
        y(years.mutable_data()), s(seconds.mutable_data()), d(days.mutable_data()) {}

  void set(std::size_t i, double year, bool has_time, const extras::DayTime& t) {
    y[i] = year;
    d[i] = has_time ? t.day : 0;
    s[i] = has_time ? t.seconds : kNaN;
  }
  pyb::tuple tuple() const { return pyb::make_tuple(years, days, seconds); }
};

// datetime64 counts of one unit (numpy's code: "D", "us", ...); numpy's NaT (the least
// int64) gives a NaN year.
pyb::tuple dates_from_counts(const Array<std::int64_t>& counts, const std::string& unit) {
  extras::TimeUnit u{};
  if (!extras::time_unit_from_code(unit, u)) throw pyb::value_error("datetime64 of unit '" + unit + "' is not a date");
  const std::size_t n = size_of(counts);
  Dates out(n);
  const std::int64_t* c = counts.data();
  {
    pyb::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      extras::DayTime t;
      if (c[i] == LLONG_MIN) {
        out.set(i, kNaN, false, t);
        continue;
      }
      const bool has_time = extras::day_time(c[i], u, t);
      out.set(i, extras::decimal_year(c[i], u), has_time, t);
    }
  }
  return out.tuple();
}

pyb::tuple dates_from_years(const Array<double>& years) {
  const std::size_t n = size_of(years);
  Dates out(n);
  const double* y = years.data();
  {
    pyb::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) {
      extras::DayTime t;
      const bool has_time = extras::day_time_from_decimal_year(y[i], t);
      out.set(i, y[i], has_time, t);
    }
  }
  return out.tuple();
}

// Text as the tool reads it; ValueError naming `what` for the first that is not a date.
pyb::tuple parse_dates(const std::vector<std::string>& texts, const std::string& what) {
  Dates out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    extras::DateValue v;
    if (std::string p = extras::parse_date(texts[i], what, v); !p.empty()) throw pyb::value_error(p);
    out.set(i, v.year, v.has_time, v.time);
  }
  return out.tuple();
}

// --- Earth tide and spherical cap ---------------------------------------------------------

// The tide at universal times (days and seconds) and places: ValueError for the first
// place or time the checks refuse (Python's names), then (total, solar, lunar, status).
pyb::tuple tide(const Array<std::int64_t>& days, const Array<double>& seconds, const Array<double>& lon,
                const Array<double>& lat, const Array<double>& height, int threads) {
  const std::size_t n = size_of(days);
  for (std::size_t k : {size_of(seconds), size_of(lon), size_of(lat), size_of(height)}) require_same_size(n, k, "tide");
  const std::int64_t* d = days.data();
  const double *s = seconds.data(), *plo = lon.data(), *pla = lat.data(), *ph = height.data();
  require_no_problem(n, [&](std::size_t i) {
    std::string p = extras::tide_time_problem(extras::DayTime{d[i], s[i]}, "time");
    return p.empty() ? extras::tide_place_problem(plo[i], pla[i], ph[i], "lon", "lat", "height") : p;
  });
  Array<double> out({pyb::ssize_t{3}, static_cast<pyb::ssize_t>(n)});
  Array<std::int32_t> status(static_cast<pyb::ssize_t>(n));
  double* o = out.mutable_data();
  std::int32_t* st = status.mutable_data();
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1; ++i) {
      extras::EarthTide v{};
      st[i] = extras::earth_tide(extras::DayTime{d[i], s[i]}, plo[i], pla[i], ph[i], v);
      o[i] = v.total;
      o[n + i] = v.solar;
      o[2 * n + i] = v.lunar;
    }
  });
  return pyb::make_tuple(out, status);
}

// The cap at heights and radii: ValueError for the first that the checks refuse.
Array<double> cap(const Array<double>& h, const Array<double>& r, const Array<double>& s) {
  const std::size_t n = size_of(h);
  require_same_size(n, size_of(r), "cap");
  require_same_size(n, size_of(s), "cap");
  const double *ph = h.data(), *pr = r.data(), *ps = s.data();
  require_no_problem(n, [&](std::size_t i) {
    return extras::cap_problem(ph[i], pr[i], ps[i], "height", "earth_radius", "cap_radius");
  });
  auto out = like<double>(h);
  double* o = out.mutable_data();
  for (std::size_t i = 0; i < n; ++i) GSCAP(&pr[i], &ps[i], &ph[i], &o[i]);
  return out;
}

}  // namespace

void init_refmodels(pyb::module_& m) {
  m.def("igrf14", &igrf14);
  m.def("igrf10", &igrf10);
  m.def("dates_from_counts", &dates_from_counts);
  m.def("dates_from_years", &dates_from_years);
  m.def("parse_dates", &parse_dates);
  m.def("tide", &tide);
  m.def("cap", &cap);
  m.attr("IGRF14_FIRST_YEAR") = extras::kIgrf14FirstYear;
  m.attr("IGRF14_LAST_YEAR") = extras::kIgrf14LastYear;
}

}  // namespace zarnu::py
