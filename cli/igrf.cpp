// zarnu igrf, zarnu tide, zarnu cap: the geomagnetic reference field, the earth tide and
// the spherical-cap gravity correction from the command line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "checks.h"
#include "checks_refmodels.h"
#include "cli.h"
#include "geomag_elements.h"
#include "plot.h"
#include "progress.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// --- Calendar ------------------------------------------------------------------------

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to a Gregorian date, and back (civil-from-days counting in eras
// of 400 years, so that it holds for any year).
long long days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int y, m, d;
};
Civil civil_from_days(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool all_digits(const std::string& s, std::size_t from, std::size_t n) {
  if (s.size() < from + n) return false;
  for (std::size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// YYYY-MM-DD, checked against the calendar.
bool parse_ymd(const std::string& s, Civil& out) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !all_digits(s, 0, 4) || !all_digits(s, 5, 2) ||
      !all_digits(s, 8, 2))
    return false;
  out = {std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2))};
  return out.m >= 1 && out.m <= 12 && out.d >= 1 && out.d <= days_in_month(out.y, out.m);
}

Civil ymd_or_throw(const std::string& s, const std::string& what) {
  Civil c{};
  if (!parse_ymd(s, c)) throw UsageError(what + ": '" + s + "' is not a date YYYY-MM-DD");
  return c;
}

// HH:MM (00:00 .. 23:59), as minutes.
int hhmm_or_throw(const std::string& s, const std::string& what) {
  if (s.size() != 5 || s[2] != ':' || !all_digits(s, 0, 2) || !all_digits(s, 3, 2))
    throw UsageError(what + ": '" + s + "' is not a time HH:MM");
  const int h = std::stoi(s.substr(0, 2)), m = std::stoi(s.substr(3, 2));
  if (h > 23 || m > 59) throw UsageError(what + ": '" + s + "' is not a time of day");
  return h * 60 + m;
}

// A decimal year (2005.5) or a date YYYY-MM-DD (0 h of that day).
double decimal_year(const std::string& text) {
  Civil c{};
  if (parse_ymd(text, c)) {
    const long long start = days_from_civil(c.y, 1, 1);
    return c.y + static_cast<double>(days_from_civil(c.y, c.m, c.d) - start) / (is_leap(c.y) ? 366.0 : 365.0);
  }
  if (text.size() == 10 && text[4] == '-') throw UsageError("DATE: '" + text + "' is not a calendar date");
  return parse_double(text, "DATE");
}

// A result in a fixed format, without a minus sign on a value that rounds to zero
// ("-0.0000" for -1e-17 becomes "+0.0000" with a sign flag, "0.0000" without one).
std::string fmt(const char* format, double v) {
  std::string r = printf_string(format, v);
  const std::size_t minus = r.find('-');
  if (minus != std::string::npos && r.find_first_of("123456789") == std::string::npos) {
    if (std::string(format).find('+') != std::string::npos) r[minus] = '+';
    else if (minus == 0) r.erase(0, 1);
    else r[minus] = ' ';
  }
  return r;
}

// Echoed inputs in full: whole numbers as they are, others as the shortest text that
// reads back as the same number.
std::string full_text(double v) {
  return v == std::trunc(v) && std::fabs(v) < 1e15 ? printf_string("%.0f", v) : number_text(v);
}
std::string lat_text(double lat) { return full_text(std::fabs(lat)) + (lat < 0 ? " S" : " N"); }
std::string lon_text(double lon) { return full_text(std::fabs(lon)) + (lon < 0 ? " W" : " E"); }

// --- igrf --------------------------------------------------------------------------------

using extras::GeomagElements;
using extras::GeomagModel;

// The words of a model's status, with the tool's hint where the other model would serve.
std::string rejection(GeomagModel model, std::int32_t status) {
  std::string why = extras::status_text(extras::geomag_routine(model), status);
  if (model == GeomagModel::igrf10 && status == ZARNU_IGRF10_BAD_DATE)
    why += " (--model igrf14 covers 1900.0 to 2030.0)";
  if (extras::status_name("CHECK", status) == nullptr) {
    why = std::string(model == GeomagModel::igrf14 ? "IGRF-14" : "IGRF10") + " status " + std::to_string(status) +
          ": " + why;
  }
  return why;
}

void print_elements(std::ostream& out, const GeomagElements& e) {
  out << "  declination      D = " << fmt("%+10.4f", e.d_deg) << " deg   rate " << fmt("%+8.2f", e.dd_arcmin)
      << " arc-min/yr  (east of true north positive)\n";
  out << "  inclination      I = " << fmt("%+10.4f", e.i_deg) << " deg   rate " << fmt("%+8.2f", e.di_arcmin)
      << " arc-min/yr  (downward positive)\n";
  out << "  total intensity  F = " << fmt("%10.1f", e.f) << " nT    rate " << fmt("%+8.2f", e.df) << " nT/yr\n";
  out << "  components       H = " << fmt("%.1f", e.h) << " nT, X (north) = " << fmt("%.1f", e.x)
      << " nT, Y (east) = " << fmt("%.1f", e.y) << " nT, Z (down) = " << fmt("%.1f", e.z) << " nT\n";
  out << "  component rates  H = " << fmt("%+.2f", e.dh) << " nT/yr, X = " << fmt("%+.2f", e.dx)
      << " nT/yr, Y = " << fmt("%+.2f", e.dy) << " nT/yr, Z = " << fmt("%+.2f", e.dz) << " nT/yr\n";
}

struct IgrfOptions {
  std::string date, lat, lon, height;
  std::string model = "igrf14";
  bool geocentric = false;
};

// The position is a point, checked with the model (extras/geomag_elements.h): one out of
// the model's reach is rejected (exit status 1), as Python returns it NaN with its
// status; only what is not a number at all is bad input.
void run_igrf(const IgrfOptions& o) {
  const GeomagModel model = o.model == "igrf14" ? GeomagModel::igrf14 : GeomagModel::igrf10;
  const double date = decimal_year(o.date);
  const double lat = parse_double(o.lat, "LAT");
  const double lon = parse_double(o.lon, "LON");
  double height = o.geocentric ? 6371200.0 : 0.0;
  if (!o.height.empty())
    height = parse_double(o.height, o.geocentric ? "HEIGHT_M (distance from the centre)" : "HEIGHT_M");
  GeomagElements e{};
  const std::int32_t status = extras::geomag_elements(model, date, lat, lon, height, o.geocentric, e);
  const bool v14 = model == GeomagModel::igrf14;
  std::cout << (v14 ? "IGRF-14" : "IGRF-10") << " at " << fmt("%.4f", date) << ", latitude " << lat_text(lat)
            << ", longitude " << lon_text(lon)
            << (o.geocentric ? ", " + full_text(height) + " m from the Earth's centre (geocentric)\n"
                : v14        ? ", height " + full_text(height) + " m above the WGS 84 ellipsoid (geodetic)\n"
                             : ", height " + full_text(height) + " m above the spheroid (geodetic)\n");
  if (status != extras::kAccepted) {
    std::cout << "  rejected (" << extras::status_tag(status) << ")\n";
    std::cout.flush();
    throw std::runtime_error("the point was rejected: " + rejection(model, status));
  }
  print_elements(std::cout, e);
}

void setup_igrf(CLI::App& app) {
  auto o = std::make_shared<IgrfOptions>();
  auto* sub = app.add_subcommand(
      "igrf", "Geomagnetic field (IGRF-14 by default, or IGRF-10): declination, inclination, intensity, rates");
  sub->add_option("DATE", o->date,
                  "Decimal year (2005.5) or date YYYY-MM-DD; 1900.0 .. 2030.0 (IGRF-10: 1900.0 .. 2015.0)")
      ->required();
  add_number(sub, "LAT", o->lat, "Latitude, degrees, north positive, -90 .. 90")->required();
  add_number(sub, "LON", o->lon, "Longitude, degrees, east positive, -360 .. 360")->required();
  add_number(sub, "HEIGHT_M", o->height,
             "Height above the ellipsoid in metres (default 0; -20000 .. 630000000); with --geocentric "
             "the distance from the Earth's centre in metres (default 6371200; above 3485000, the core, "
             "up to 637120000)");
  sub->add_option("--model", o->model,
                  "igrf14 (default): IGRF-14, 1900.0 .. 2030.0, on WGS 84; igrf10: the library's IGRF10, "
                  "1900.0 .. 2015.0, on its own spheroid")
      ->check(CLI::IsMember({"igrf14", "igrf10"}));
  sub->add_flag("--geocentric", o->geocentric, "Latitude and distance are geocentric (a sphere, not the ellipsoid)");
  sub->footer("The default model is IGRF-14 (definitive to 2020.0, predictive secular variation\n"
              "2025-2030), so that today's date works; --model igrf10 is the library's IGRF-10\n"
              "routine, whose dates after 2005.0 extrapolate the 2005-2010 secular variation.\n"
              "A date or position outside the model prints 'rejected (...)' in place of the\n"
              "elements, with the reason on standard error, and the exit status is 1.\n"
              "Examples:\n  zarnu igrf 2026-12-25 45 0\n  zarnu igrf 2012-06-30 -33.9 18.4 1200\n"
              "  zarnu igrf 2005.0 45 0 --model igrf10\n  zarnu igrf 2000 60 -100 7000000 --geocentric");
  sub->callback([o] { run_igrf(*o); });
}

// --- tide --------------------------------------------------------------------------------

// A clock time as minutes from 1970-01-01 00:00 on that clock.
long long clock_minutes(const Civil& c, int minute_of_day) { return days_from_civil(c.y, c.m, c.d) * 1440 + minute_of_day; }

struct TideValue {
  double total, solar, lunar;
};

// The tide at a clock time on a clock offset_h hours ahead of UTC, at an east longitude.
TideValue tide_at(long long minutes, double offset_h, double lon_east, double lat, double height) {
  const long long day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const Civil c = civil_from_days(day);
  const int mod = static_cast<int>(minutes - day * 1440);
  const int32_t year = c.y - 1900, month = c.m, dom = c.d, hour = mod / 60;
  const double minute = mod % 60;
  const double to_ut = -offset_h;    // hours added to the clock to give UT
  const double wlong = -lon_east;    // the routine counts longitude west positive
  TideValue v{};
  ETIDE(&year, &month, &dom, &hour, &minute, &to_ut, &wlong, &lat, &height, &v.total, &v.solar, &v.lunar);
  return v;
}

std::string clock_text(long long minutes) {
  const long long day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const Civil c = civil_from_days(day);
  const int mod = static_cast<int>(minutes - day * 1440);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", c.y, c.m, c.d, mod / 60, mod % 60);
  return buf;
}

// YYYY-MM-DDTHH:MM or YYYY-MM-DD (00:00).
long long date_time_or_throw(const std::string& s, const std::string& what) {
  const Civil c = ymd_or_throw(s.substr(0, 10), what);
  int minute = 0;
  if (s.size() > 10) {
    if (s[10] != 'T' && s[10] != ' ') throw UsageError(what + ": '" + s + "' is not YYYY-MM-DDTHH:MM");
    minute = hhmm_or_throw(s.substr(11), what);
  }
  return clock_minutes(c, minute);
}

void check_tide_year(long long minutes, const std::string& what) {
  const long long day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  check(extras::tide_year_problem(civil_from_days(day).y, what));
}

struct TideOptions {
  std::vector<std::string> args;
  std::string offset = "0";
  std::vector<std::string> series;
  std::string svg;
};

std::string offset_text(double h) { return "UTC" + std::string(h < 0 ? "-" : "+") + full_text(std::fabs(h)); }

bool finite(const TideValue& v) { return std::isfinite(v.total) && std::isfinite(v.lunar) && std::isfinite(v.solar); }

void write_tide_svg(const std::string& path, const std::vector<long long>& t, const std::vector<TideValue>& v,
                    const std::string& title, double offset) {
  // Time as hours (or days, over more than ten days) from the first value, so that the
  // ticks fall on round numbers of hours or days.
  const double span_min = static_cast<double>(t.back() - t.front());
  const bool days = span_min > 10.0 * 1440.0;
  const double unit = days ? 1440.0 : 60.0;
  std::vector<double> x, total, lunar, solar;
  plot::Extent ey;
  for (std::size_t k = 0; k < t.size(); ++k) {
    x.push_back(static_cast<double>(t[k] - t.front()) / unit);
    const bool ok = finite(v[k]);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    total.push_back(ok ? v[k].total : nan);
    lunar.push_back(ok ? v[k].lunar : nan);
    solar.push_back(ok ? v[k].solar : nan);
  }
  ey.add(total);
  ey.add(lunar);
  ey.add(solar);
  ey.add(0.0);
  // The time axis ends with the series (ticks inside it), the value axis at round ticks.
  const plot::Axis ax(x.front(), x.back(),
                      std::string(days ? "days" : "hours") + " from " + clock_text(t.front()) + " (" +
                          offset_text(offset) + ")",
                      false);
  const plot::Axis ay(ey, "tidal acceleration, upward (mGal)");
  const double w = 900, h = 460;
  const plot::Frame frame(80, 50, w - 110, h - 130, ax, ay);
  Svg svg(w, h);
  frame.draw(svg, title);
  svg.line(frame.px(ax.lo()), frame.py(0.0), frame.px(ax.hi()), frame.py(0.0), "#888", 1);
  const struct {
    const char* name;
    const char* colour;
    const std::vector<double>* y;
    double width;
  } curves[] = {{"total", "black", &total, 1.8}, {"lunar", "#1f6fd0", &lunar, 1.2}, {"solar", "#e07b00", &solar, 1.2}};
  double legend_x = frame.left() + 10;
  for (const auto& c : curves) {
    for (const auto& run : frame.paths(x, *c.y)) svg.polyline(run, c.colour, c.width);
    if (t.size() == 1 && std::isfinite(c.y->front())) svg.circle(frame.px(x[0]), frame.py(c.y->front()), 3.5, c.colour);
    svg.line(legend_x, frame.top() + 14, legend_x + 24, frame.top() + 14, c.colour, 2);
    svg.text(legend_x + 30, frame.top() + 18, c.name, 12);
    legend_x += 90;
  }
  svg.save(path);
}

void run_tide(const TideOptions& o) {
  const bool series = !o.series.empty();
  const std::size_t fixed = series ? 0 : 2;
  if (o.args.size() < fixed + 2 || o.args.size() > fixed + 3) {
    throw UsageError(series ? "with --series give LON LAT [HEIGHT_M]" : "give YYYY-MM-DD HH:MM LON LAT [HEIGHT_M]");
  }
  if (!o.svg.empty() && !series) throw UsageError("--svg plots a series: give --series START END STEP too");
  const double offset = parse_double(o.offset, "--utc-offset");
  check(extras::range_problem(offset, "--utc-offset", extras::kUtcOffsetH));
  const double lon = parse_double(o.args[fixed], "LON");
  const double lat = parse_double(o.args[fixed + 1], "LAT");
  const double height = o.args.size() > fixed + 2 ? parse_double(o.args[fixed + 2], "HEIGHT_M") : 0.0;
  check(extras::tide_place_problem(lon, lat, height, "LON", "LAT", "HEIGHT_M"));
  const std::string where = "longitude " + lon_text(lon) + ", latitude " + lat_text(lat) + ", height " +
                            full_text(height) + " m";

  if (!series) {
    const long long t = clock_minutes(ymd_or_throw(o.args[0], "DATE"), hhmm_or_throw(o.args[1], "TIME"));
    check_tide_year(t, "DATE");
    const TideValue v = tide_at(t, offset, lon, lat, height);
    if (!finite(v)) throw UsageError("rejected: the tide formulas gave no finite value at " + clock_text(t));
    std::cout << "Earth tide at " << clock_text(t) << " " << offset_text(offset) << ", " << where << "\n";
    std::cout << "  total  " << fmt("%+.4f", v.total) << " mGal  (1.2 x (lunar + solar))\n";
    std::cout << "  lunar  " << fmt("%+.4f", v.lunar) << " mGal\n";
    std::cout << "  solar  " << fmt("%+.4f", v.solar) << " mGal\n";
    return;
  }

  const long long start = date_time_or_throw(o.series[0], "--series START");
  const long long end = date_time_or_throw(o.series[1], "--series END");
  const double step = parse_range(o.series[2], "--series STEP (minutes)", 1.0, 1e9);
  if (step != std::floor(step)) throw UsageError("--series STEP: a whole number of minutes, 1 or more");
  if (end < start) throw UsageError("--series: END is before START");
  check_tide_year(start, "--series START");
  check_tide_year(end, "--series END");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  const long long istep = static_cast<long long>(step);
  const long long count = (end - start) / istep + 1;
  if (count > 1000000) throw UsageError("--series: more than 1000000 values; take a longer STEP");

  // The table is formed in memory first (with a progress line on a terminal) and printed
  // after, so that the progress line never runs into the printed rows.
  std::vector<long long> times;
  std::vector<TideValue> values;
  times.reserve(static_cast<std::size_t>(count));
  values.reserve(static_cast<std::size_t>(count));
  std::string text = "# earth tide, " + where + ", clock " + offset_text(offset) + "\n" +
                     "# time              total_mGal  lunar_mGal  solar_mGal\n";
  text.reserve(text.size() + static_cast<std::size_t>(count) * 56);
  std::size_t rejected = 0;
  {
    Progress progress("tide", "values", static_cast<std::uint64_t>(count));
    for (long long t = start; t <= end; t += istep) {
      const TideValue v = tide_at(t, offset, lon, lat, height);
      times.push_back(t);
      values.push_back(v);
      if (finite(v)) {
        text += clock_text(t) + "  " + fmt("%+10.5f", v.total) + "  " + fmt("%+10.5f", v.lunar) + "  " +
                fmt("%+10.5f", v.solar) + "\n";
      } else {
        ++rejected;
        text += clock_text(t) + "  rejected: no finite value\n";
      }
      progress.update(times.size());
    }
  }
  std::cout << text;
  if (rejected > 0) std::cerr << "zarnu: " << rejected << " of " << times.size() << " values rejected (not finite)\n";
  if (!o.svg.empty()) {
    write_tide_svg(o.svg, times, values, "Earth tide, " + where, offset);
    std::cerr << "zarnu: wrote " << o.svg << "\n";
  }
}

void setup_tide(CLI::App& app) {
  auto o = std::make_shared<TideOptions>();
  auto* sub = app.add_subcommand("tide", "Earth-tide gravity (Moon and Sun) at a place and time, in mGal");
  sub->add_option("ARGS", o->args,
                  "YYYY-MM-DD HH:MM LON LAT [HEIGHT_M] (with --series only LON LAT [HEIGHT_M]); "
                  "LON east positive, -360 .. 360 degrees; LAT -90 .. 90 degrees; HEIGHT_M -20000 .. 100000 "
                  "(default 0)")
      ->required();
  add_number(sub, "--utc-offset", o->offset,
             "The clock's offset from UTC in hours, -14 .. 14 (10 for UTC+10, -5 for UTC-5); 0 is UTC");
  sub->add_option("--series", o->series,
                  "START END STEP: a time series from START to END (YYYY-MM-DDTHH:MM or YYYY-MM-DD, "
                  "clock time) every STEP minutes (at most 1000000 values); a progress line on a terminal, "
                  "off with --quiet")
      ->expected(3)
      ->allow_extra_args(false);
  sub->add_option("--svg", o->svg, "Plot the series (total, lunar, solar) to this SVG file");
  sub->footer("Longitude is taken east positive, as usual, and turned into the west-positive\n"
              "longitude that the tide formulas count in. The total is 1.2 x (lunar + solar),\n"
              "positive upward; dates from 1901 to 2099.\n"
              "Examples:\n  zarnu tide 2024-03-20 12:00 151.2 -33.9 --utc-offset 11\n"
              "  zarnu tide --series 2024-03-01 2024-03-03 30 -0.1 51.5 --svg tide.svg");
  sub->callback([o] { run_tide(*o); });
}

// --- cap -----------------------------------------------------------------------------------

constexpr double kSlabPerKm = 6.28318530717958 * 6.673 * 2.67;  // mGal per km of a flat slab

struct CapOptions {
  std::string height, radius = "6371", cap = "166.7";
};

void run_cap(const CapOptions& o) {
  const double h = parse_double(o.height, "HEIGHT_KM");
  const double r = parse_double(o.radius, "--radius (km)");
  const double s = parse_double(o.cap, "--cap (km)");
  check(extras::cap_problem(h, r, s, "HEIGHT_KM", "--radius (km)", "--cap (km)"));
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  const double slab = kSlabPerKm * h;
  if (!std::isfinite(g)) throw UsageError("rejected: the spherical-cap formula gave no finite value");
  std::cout << "Spherical cap of " << full_text(s) << " km radius on a sphere of " << full_text(r)
            << " km, density 2.67 g/cm3, station height " << full_text(h) << " km\n";
  std::cout << "  spherical cap    " << fmt("%12.4f", g) << " mGal\n";
  std::cout << "  flat slab        " << fmt("%12.4f", slab) << " mGal  (2 pi G rho h)\n";
  std::cout << "  cap - slab       " << fmt("%12.4f", g - slab) << " mGal\n";
}

void setup_cap(CLI::App& app) {
  auto o = std::make_shared<CapOptions>();
  auto* sub = app.add_subcommand("cap", "Spherical-cap (curvature-corrected Bouguer) gravity correction, mGal");
  add_number(sub, "HEIGHT_KM", o->height, "Station height = cap thickness, km, -20 .. 100")->required();
  add_number(sub, "--radius", o->radius, "Earth radius R, km, above 0.001 and below 1000000");
  add_number(sub, "--cap", o->cap,
             "Cap radius along the surface, km, above 0.001 and below a quarter of the circumference "
             "(166.7: the outer radius of zone O)");
  sub->footer("The flat-slab value is printed beside the cap for comparison.\n"
              "Examples:\n  zarnu cap 1\n  zarnu cap 0.35 --cap 100");
  sub->callback([o] { run_cap(*o); });
}

void setup(CLI::App& app) {
  setup_igrf(app);
  setup_tide(app);
  setup_cap(app);
}

void demo(std::ostream& out) {
  GeomagElements e{};
  out << "IGRF10, 2005.0 at 45 N, 0 E, sea level:\n";
  if (extras::geomag_elements(GeomagModel::igrf10, 2005.0, 45.0, 0.0, 0.0, false, e) == extras::kAccepted) print_elements(out, e);
  out << "IGRF-14 (over IGRF_GEO), 2025.0 at 45 N, 0 E, sea level:\n";
  if (extras::geomag_elements(GeomagModel::igrf14, 2025.0, 45.0, 0.0, 0.0, false, e) == extras::kAccepted) print_elements(out, e);
  {
    // IGRF_GEO on its own: an axial dipole, g(1,0) alone (position 2), at the reference
    // radius, on the equator and over the north pole.
    double g[105] = {}, hc[105] = {}, rec[105] = {};
    g[1] = -29350.0;
    for (int n = 1; n <= 14; ++n)
      for (int m = 1; m <= n; ++m)
        rec[n * (n - 1) / 2 + m - 1] = n == 1 ? 0.0 : (n + m - 2.0) * (n - m) / ((2.0 * n - 3.0) * (2.0 * n - 1.0));
    const double one = 1.0, equator = std::numbers::pi / 2, pole = 0.0, lon0 = 0.0;
    double br = 0, bt = 0, bp = 0, br_pole = 0, bt_pole = 0, bp_pole = 0;
    IGRF_GEO(&one, &equator, &lon0, &br, &bt, &bp, g, hc, rec);
    IGRF_GEO(&one, &pole, &lon0, &br_pole, &bt_pole, &bp_pole, g, hc, rec);
    out << "IGRF_GEO, axial dipole g(1,0) = -29350 nT at 6371.2 km: B_theta = " << fmt("%.1f", bt)
        << " nT on the equator, B_r = " << fmt("%.1f", br_pole) << " nT over the north pole\n";
  }
  const Civil day{2024, 3, 25};
  double lo = 1e9, hi = -1e9;
  for (int m = 0; m < 1440; m += 10) {
    const double g = tide_at(clock_minutes(day, m), 0.0, 0.0, 51.5, 0.0).total;
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  out << "ETIDE, 2024-03-25 at 51.5 N, 0 E: the tide ranges from " << fmt("%+.4f", lo) << " to " << fmt("%+.4f", hi)
      << " mGal over the day\n";
  const double r = 6371.0, s = 166.7, h = 1.0;
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  out << "GSCAP, 1 km station: spherical cap " << fmt("%.3f", g) << " mGal against a flat slab of "
      << fmt("%.3f", kSlabPerKm * h) << " mGal\n";
}

const Registrar reg(70, setup);
const DemoRegistrar dem(70, "Geomagnetic field, earth tide and spherical-cap corrections", demo);

}  // namespace
}  // namespace zarnu::cli
