// zarnu igrf, zarnu tide, zarnu cap: the geomagnetic reference field, the earth tide and
// the spherical-cap gravity correction from the command line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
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

std::string fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string lat_text(double lat) { return fmt("%g", std::fabs(lat)) + (lat < 0 ? " S" : " N"); }
std::string lon_text(double lon) { return fmt("%g", std::fabs(lon)) + (lon < 0 ? " W" : " E"); }

// --- igrf --------------------------------------------------------------------------------

struct Elements {
  double d, i, f, dd, di, df;
};

const char* igrf_status_text(int32_t status) {
  switch (status) {
    case -102: return "the model covers dates from 1900.0 to 2015.0";
    case -103: return "the radial distance must exceed 3485 km (the core)";
    case -104: return "latitude must lie between -90 and 90";
    case -105:
    case -107: return "longitude must lie strictly between -360 and 360";
    default: return "the input was rejected";
  }
}

Elements igrf(int32_t type, double date, double lat, double lon, double height_m) {
  Elements e{};
  int32_t status = 0;
  double alt = height_m;
  IGRF10(&type, &date, &lat, &lon, &alt, &e.d, &e.i, &e.f, &e.dd, &e.di, &e.df, &status);
  if (status != 0) throw UsageError(std::string(igrf_status_text(status)) + " (status " + std::to_string(status) + ")");
  return e;
}

void print_elements(std::ostream& out, const Elements& e) {
  const double rad = 3.14159265358979323846 / 180.0;
  const double h = e.f * std::cos(e.i * rad);
  out << "  declination      D = " << fmt("%+10.4f", e.d) << " deg   rate " << fmt("%+8.2f", e.dd)
      << " arc-min/yr  (east of true north positive)\n";
  out << "  inclination      I = " << fmt("%+10.4f", e.i) << " deg   rate " << fmt("%+8.2f", e.di)
      << " arc-min/yr  (downward positive)\n";
  out << "  total intensity  F = " << fmt("%10.1f", e.f) << " nT    rate " << fmt("%+8.2f", e.df) << " nT/yr\n";
  out << "  components       H = " << fmt("%.1f", h) << " nT, X (north) = " << fmt("%.1f", h * std::cos(e.d * rad))
      << " nT, Y (east) = " << fmt("%.1f", h * std::sin(e.d * rad)) << " nT, Z (down) = "
      << fmt("%.1f", e.f * std::sin(e.i * rad)) << " nT\n";
}

struct IgrfOptions {
  std::string date, lat, lon, height;
  bool geocentric = false;
};

void run_igrf(const IgrfOptions& o) {
  const double date = decimal_year(o.date);
  const double lat = parse_double(o.lat, "LAT");
  const double lon = parse_double(o.lon, "LON");
  const double height = o.height.empty() ? (o.geocentric ? 6371200.0 : 0.0) : parse_double(o.height, "HEIGHT_M");
  const Elements e = igrf(o.geocentric ? 2 : 1, date, lat, lon, height);
  std::cout << "IGRF-10 at " << fmt("%.4f", date) << ", latitude " << lat_text(lat) << ", longitude " << lon_text(lon)
            << (o.geocentric ? ", " + fmt("%.0f", height) + " m from the Earth's centre (geocentric)\n"
                             : ", height " + fmt("%g", height) + " m above the spheroid (geodetic)\n");
  print_elements(std::cout, e);
}

void setup_igrf(CLI::App& app) {
  auto o = std::make_shared<IgrfOptions>();
  auto* sub = app.add_subcommand("igrf", "Geomagnetic field (IGRF-10): declination, inclination, intensity, rates");
  sub->add_option("DATE", o->date, "Decimal year (2005.5) or date YYYY-MM-DD, 1900.0 .. 2015.0")->required();
  sub->add_option("LAT", o->lat, "Latitude, degrees, north positive")->required();
  sub->add_option("LON", o->lon, "Longitude, degrees, east positive")->required();
  sub->add_option("HEIGHT_M", o->height,
                  "Height above the spheroid in metres (default 0); with --geocentric the distance from "
                  "the Earth's centre in metres (default 6371200)");
  sub->add_flag("--geocentric", o->geocentric, "Latitude and distance are geocentric (a sphere, not the spheroid)");
  sub->footer("Dates after 2005.0 extrapolate with the 2005-2010 secular variation.\n"
              "Examples:\n  zarnu igrf 2005.0 45 0\n  zarnu igrf 2012-06-30 -33.9 18.4 1200\n"
              "  zarnu igrf 2000 60 -100 7000000 --geocentric");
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
  const int y = civil_from_days(day).y;
  // The routine's leap years are the years divisible by 4, right from 1901 to 2099.
  if (y < 1901 || y > 2099) throw UsageError(what + ": dates from 1901 to 2099 are supported");
}

struct TideOptions {
  std::vector<std::string> args;
  std::string offset = "0";
  std::vector<std::string> series;
  std::string svg;
};

std::string offset_text(double h) { return "UTC" + fmt("%+g", h); }

void write_tide_svg(const std::string& path, const std::vector<long long>& t, const std::vector<TideValue>& v,
                    const std::string& title) {
  const double w = 900, h = 420, left = 70, right = 20, top = 40, bottom = 50;
  double lo = 0.0, hi = 0.0;
  for (const auto& x : v) {
    lo = std::min({lo, x.total, x.lunar, x.solar});
    hi = std::max({hi, x.total, x.lunar, x.solar});
  }
  const double pad = 0.05 * (hi - lo + 1e-9);
  lo -= pad;
  hi += pad;
  const double t0 = static_cast<double>(t.front()), t1 = static_cast<double>(std::max(t.back(), t.front() + 1));
  auto px = [&](long long m) { return left + (static_cast<double>(m) - t0) / (t1 - t0) * (w - left - right); };
  auto py = [&](double g) { return top + (hi - g) / (hi - lo) * (h - top - bottom); };
  Svg svg(w, h);
  svg.text(w / 2, 22, title, 14, "middle");
  svg.rect(left, top, w - left - right, h - top - bottom, "black", "none");
  // Horizontal grid every 0.05 mGal.
  for (double g = std::ceil(lo / 0.05) * 0.05; g <= hi; g += 0.05) {
    svg.line(left, py(g), w - right, py(g), std::fabs(g) < 1e-9 ? "#888" : "#ddd", 1);
    svg.text(left - 6, py(g) + 4, fmt("%.2f", g), 11, "end");
  }
  for (int k = 0; k <= 4; ++k) {
    const long long m = t.front() + static_cast<long long>((t1 - t0) * k / 4);
    svg.text(px(m), h - bottom + 18, clock_text(m), 11, k == 0 ? "start" : k == 4 ? "end" : "middle");
  }
  svg.text(18, top + (h - top - bottom) / 2, "mGal", 12, "middle");
  const struct {
    const char* name;
    const char* colour;
    double TideValue::*field;
  } curves[] = {{"total", "black", &TideValue::total}, {"lunar", "#1f6fd0", &TideValue::lunar},
                {"solar", "#e07b00", &TideValue::solar}};
  double legend_x = left + 10;
  for (const auto& c : curves) {
    std::vector<double> xy;
    for (std::size_t i = 0; i < t.size(); ++i) {
      xy.push_back(px(t[i]));
      xy.push_back(py(v[i].*c.field));
    }
    svg.polyline(xy, c.colour, c.field == &TideValue::total ? 1.8 : 1.2);
    svg.line(legend_x, top + 14, legend_x + 24, top + 14, c.colour, 2);
    svg.text(legend_x + 30, top + 18, c.name, 12);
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
  if (std::fabs(offset) > 14.0) throw UsageError("--utc-offset: clock offsets lie between -14 and 14 hours");
  const double lon = parse_double(o.args[fixed], "LON");
  const double lat = parse_double(o.args[fixed + 1], "LAT");
  const double height = o.args.size() > fixed + 2 ? parse_double(o.args[fixed + 2], "HEIGHT_M") : 0.0;
  if (lat < -90.0 || lat > 90.0) throw UsageError("LAT: latitude must lie between -90 and 90");
  const std::string where = "longitude " + lon_text(lon) + ", latitude " + lat_text(lat) + ", height " +
                            fmt("%g", height) + " m";

  if (!series) {
    const long long t = clock_minutes(ymd_or_throw(o.args[0], "DATE"), hhmm_or_throw(o.args[1], "TIME"));
    check_tide_year(t, "DATE");
    const TideValue v = tide_at(t, offset, lon, lat, height);
    std::cout << "Earth tide at " << clock_text(t) << " " << offset_text(offset) << ", " << where << "\n";
    std::cout << "  total  " << fmt("%+.4f", v.total) << " mGal  (1.2 x (lunar + solar))\n";
    std::cout << "  lunar  " << fmt("%+.4f", v.lunar) << " mGal\n";
    std::cout << "  solar  " << fmt("%+.4f", v.solar) << " mGal\n";
    return;
  }

  const long long start = date_time_or_throw(o.series[0], "--series START");
  const long long end = date_time_or_throw(o.series[1], "--series END");
  const double step = parse_double(o.series[2], "--series STEP");
  if (!(step >= 1.0) || step != std::floor(step)) throw UsageError("--series STEP: a whole number of minutes, 1 or more");
  if (end < start) throw UsageError("--series: END is before START");
  check_tide_year(start, "--series START");
  check_tide_year(end, "--series END");
  const long long istep = static_cast<long long>(step);
  const long long count = (end - start) / istep + 1;
  if (count > 1000000) throw UsageError("--series: more than 1000000 values; take a longer STEP");
  std::vector<long long> times;
  std::vector<TideValue> values;
  times.reserve(static_cast<std::size_t>(count));
  values.reserve(static_cast<std::size_t>(count));
  std::cout << "# earth tide, " << where << ", clock " << offset_text(offset) << "\n";
  std::cout << "# time              total_mGal  lunar_mGal  solar_mGal\n";
  for (long long t = start; t <= end; t += istep) {
    const TideValue v = tide_at(t, offset, lon, lat, height);
    times.push_back(t);
    values.push_back(v);
    std::cout << clock_text(t) << "  " << fmt("%+10.5f", v.total) << "  " << fmt("%+10.5f", v.lunar) << "  "
              << fmt("%+10.5f", v.solar) << "\n";
  }
  if (!o.svg.empty()) {
    write_tide_svg(o.svg, times, values,
                   "Earth tide, " + where + " (" + offset_text(offset) + ")");
    std::cerr << "zarnu: wrote " << o.svg << "\n";
  }
}

void setup_tide(CLI::App& app) {
  auto o = std::make_shared<TideOptions>();
  auto* sub = app.add_subcommand("tide", "Earth-tide gravity (Moon and Sun) at a place and time, in mGal");
  sub->add_option("ARGS", o->args,
                  "YYYY-MM-DD HH:MM LON LAT [HEIGHT_M] (with --series only LON LAT [HEIGHT_M]); "
                  "LON east positive, degrees")
      ->required();
  sub->add_option("--utc-offset", o->offset,
                  "The clock's offset from UTC in hours (10 for UTC+10, -5 for UTC-5); default 0, i.e. UTC");
  sub->add_option("--series", o->series,
                  "START END STEP: a time series from START to END (YYYY-MM-DDTHH:MM or YYYY-MM-DD, "
                  "clock time) every STEP minutes")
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
  double r = parse_double(o.radius, "--radius");
  double s = parse_double(o.cap, "--cap");
  // The routine replaces radii outside its ranges by its defaults; say so.
  if (r <= 0.001 || r >= 1000000.0) {
    std::cerr << "zarnu: --radius " << o.radius << " is outside 0.001 .. 1000000 km: 6371 km used\n";
    r = 6371.0;
  }
  if (s <= 0.001 || s >= 6.28318530717958 * r / 4.0) {
    std::cerr << "zarnu: --cap " << o.cap << " is outside 0.001 km .. a quarter of the circumference: 166.7 km used\n";
    s = 166.7;
  }
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  const double slab = kSlabPerKm * h;
  std::cout << "Spherical cap of " << fmt("%g", s) << " km radius on a sphere of " << fmt("%g", r)
            << " km, density 2.67 g/cm3, station height " << fmt("%g", h) << " km\n";
  std::cout << "  spherical cap    " << fmt("%12.4f", g) << " mGal\n";
  std::cout << "  flat slab        " << fmt("%12.4f", slab) << " mGal  (2 pi G rho h)\n";
  std::cout << "  cap - slab       " << fmt("%12.4f", g - slab) << " mGal\n";
}

void setup_cap(CLI::App& app) {
  auto o = std::make_shared<CapOptions>();
  auto* sub = app.add_subcommand("cap", "Spherical-cap (curvature-corrected Bouguer) gravity correction, mGal");
  sub->add_option("HEIGHT_KM", o->height, "Station height = cap thickness, km")->required();
  sub->add_option("--radius", o->radius, "Earth radius R, km (default 6371)");
  sub->add_option("--cap", o->cap, "Cap radius along the surface, km (default 166.7, the outer radius of zone O)");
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
  out << "IGRF10, 2005.0 at 45 N, 0 E, sea level:\n";
  print_elements(out, igrf(1, 2005.0, 45.0, 0.0, 0.0));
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
