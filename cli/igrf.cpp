// zarnu igrf, zarnu tide, zarnu cap: the geomagnetic reference field, the earth tide and
// the spherical-cap gravity correction from the command line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "checks.h"
#include "checks_refmodels.h"
#include "cli.h"
#include "dates.h"
#include "earth_tide.h"
#include "geomag_elements.h"
#include "plot.h"
#include "progress.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// --- Dates and numbers ----------------------------------------------------------------

using extras::DateValue;
using extras::DayTime;

// A date argument as both faces read it (extras/dates.h): a decimal year, a date or date
// and time, or today.
DateValue date_or_throw(const std::string& text, const std::string& what, double today_offset_h = 0.0) {
  // d is filled through its reference argument while the parser's return value goes to check, so d
  // is handed back only when check has returned normally.
  DateValue d;
  check(extras::parse_date(text, what, d, today_offset_h));
  return d;
}

// A number of a point: any double, NaN and infinities included (the model rejects the
// point, as Python returns it NaN with its status); only what is not a number is bad input.
double point_number(const std::string& text, const std::string& what) {
  // end stays null unless strtod runs, so empty text and text with leading white space (which
  // strtod would skip) fail the same test below as trailing characters do. " 12" never reaches
  // strtod; "12x" leaves end on the x; "1e999" is read whole, as an infinity, and is returned.
  char* end = nullptr;
  double v = 0.0;
  // isspace is undefined for a negative char, hence the cast to unsigned char.
  if (!text.empty() && !std::isspace(static_cast<unsigned char>(text[0]))) v = std::strtod(text.c_str(), &end);
  // Comparing with the full size, not looking for a terminating zero, also refuses text with a
  // zero byte inside it.
  if (end == nullptr || end != text.c_str() + text.size()) throw UsageError(what + ": '" + text + "' is not a number");
  return v;
}

// A result in a fixed format, without a minus sign on a value that rounds to zero
// ("-0.0000" for -1e-17 becomes "+0.0000" with a sign flag, "0.0000" without one).
std::string fmt(const char* format, double v) {
  // The text is formatted first and corrected afterwards, because whether a value rounds to zero
  // depends on the precision in the format: -0.004 is "-0.0" with %.1f but "-0.0040" with %.4f.
  std::string r = printf_string(format, v);
  const std::size_t minus = r.find('-');
  // For a finite value, a minus sign without a digit from 1 to 9 means that each printed digit is
  // a zero.
  if (minus != std::string::npos && r.find_first_of("123456789") == std::string::npos) {
    // A format with a sign flag keeps its sign column, now as a plus. Without the flag, a minus in
    // first place is dropped ("-0.0" becomes "0.0"), and one behind padding becomes a blank, so
    // that the field keeps its width and the columns stay aligned.
    if (std::string(format).find('+') != std::string::npos) r[minus] = '+';
    else if (minus == 0) r.erase(0, 1);
    else r[minus] = ' ';
  }
  return r;
}

// Echoed inputs in full: whole numbers as they are, others as the shortest text that
// reads back as the same number.
std::string full_text(double v) {
  // Below 1e15 a double holds whole numbers exactly, so %.0f loses nothing: 6371200.0 gives
  // "6371200". NaN fails the first comparison and an infinity the second, so both go to
  // number_text with the fractions.
  return v == std::trunc(v) && std::fabs(v) < 1e15 ? printf_string("%.0f", v) : number_text(v);
}
// The sign becomes a letter: -33.9 gives "33.9 S". Zero counts as north, and so does NaN, since
// its comparison is false.
std::string lat_text(double lat) { return full_text(std::fabs(lat)) + (lat < 0 ? " S" : " N"); }
// The value is not wrapped into another range, so the user sees the number as typed: 200 stays
// "200 E" and -100 gives "100 W".
std::string lon_text(double lon) { return full_text(std::fabs(lon)) + (lon < 0 ? " W" : " E"); }

// --- igrf --------------------------------------------------------------------------------

using extras::GeomagElements;
using extras::GeomagModel;

// The words of a model's status, with the tool's hint where the other model would serve.
std::string rejection(GeomagModel model, std::int32_t status) {
  // The text is looked up under the routine of the chosen model, since a status number has its
  // meaning within one routine.
  std::string why = extras::status_text(extras::geomag_routine(model), status);
  if (model == GeomagModel::igrf10 && status == ZARNU_IGRF10_BAD_DATE)
    why += " (--model igrf14 covers 1900.0 to 2030.0)";
  // A status without a name under "CHECK" belongs to the model's own routine, so the model and the
  // number are put in front. This comes after the hint above, which therefore stays at the end of
  // the message.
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
  // F is a magnitude and has no sign flag, but its rate has one; the widths match the two rows
  // above so that the columns line up.
  out << "  total intensity  F = " << fmt("%10.1f", e.f) << " nT    rate " << fmt("%+8.2f", e.df) << " nT/yr\n";
  out << "  components       H = " << fmt("%.1f", e.h) << " nT, X (north) = " << fmt("%.1f", e.x)
      << " nT, Y (east) = " << fmt("%.1f", e.y) << " nT, Z (down) = " << fmt("%.1f", e.z) << " nT\n";
  out << "  component rates  H = " << fmt("%+.2f", e.dh) << " nT/yr, X = " << fmt("%+.2f", e.dx)
      << " nT/yr, Y = " << fmt("%+.2f", e.dy) << " nT/yr, Z = " << fmt("%+.2f", e.dz) << " nT/yr\n";
}

// The numbers are held as text, so that run_igrf can parse them with point_number and let "nan"
// through to the model. An empty height means that none was given.
struct IgrfOptions {
  std::string date, lon, lat, height;
  std::string model = "igrf14";
  bool geocentric = false;
};

// The position is a point, checked with the model (extras/geomag_elements.h): one out of
// the model's reach (a date, latitude, height or distance outside it, NaN included) is
// rejected (exit status 1), as Python returns it NaN with its status; only what is not a
// number or a date at all is bad input.
void run_igrf(const IgrfOptions& o) {
  // setup_igrf admits just the two model names, so whatever is not "igrf14" here is "igrf10".
  const GeomagModel model = o.model == "igrf14" ? GeomagModel::igrf14 : GeomagModel::igrf10;
  // The model takes a decimal year, so the day and time that the parser may also have found are
  // not needed here.
  const double date = date_or_throw(o.date, "DATE").year;
  const double lon = point_number(o.lon, "LON");
  const double lat = point_number(o.lat, "LAT");
  // The default has to follow the meaning of the argument: 0 is sea level for a geodetic height
  // but would be the Earth's centre for a geocentric distance, which starts from 6371200 m
  // instead.
  double height = o.geocentric ? 6371200.0 : 0.0;
  if (!o.height.empty())
    height = point_number(o.height, o.geocentric ? "HEIGHT_M (distance from the centre)" : "HEIGHT_M");
  GeomagElements e{};
  // Latitude comes before longitude in this call, the reverse of the command line; both are
  // doubles, so the compiler would not notice a swap.
  const std::int32_t status = extras::geomag_elements(model, date, lat, lon, height, o.geocentric, e);
  const bool v14 = model == GeomagModel::igrf14;
  // The heading is printed before the status is examined, so a rejected point is echoed as well
  // and the output shows which input the rejection belongs to.
  std::cout << (v14 ? "IGRF-14" : "IGRF-10") << " at " << fmt("%.4f", date) << ", longitude " << lon_text(lon)
            << ", latitude " << lat_text(lat)
            << (o.geocentric ? ", " + full_text(height) + " m from the Earth's centre (geocentric)\n"
                : v14        ? ", height " + full_text(height) + " m above the WGS 84 ellipsoid (geodetic)\n"
                             : ", height " + full_text(height) + " m above the spheroid (geodetic)\n");
  if (status != extras::kAccepted) {
    std::cout << "  rejected (" << extras::status_tag(status) << ")\n";
    // Flushing puts the rejection line out before the exception leads to the message on standard
    // error; otherwise the two could appear in the wrong order on a terminal.
    std::cout.flush();
    throw std::runtime_error("the point was rejected: " + rejection(model, status));
  }
  print_elements(std::cout, e);
}

void setup_igrf(CLI::App& app) {
  // The options bind to the fields of this object and are filled during parsing, after this
  // function has returned, so the object has to live on the heap.
  auto o = std::make_shared<IgrfOptions>();
  auto* sub = app.add_subcommand(
      "igrf", "Geomagnetic field (IGRF-14 by default, or IGRF-10): declination, inclination, intensity, rates");
  sub->add_option("DATE", o->date,
                  "Decimal year (2005.5), date YYYY-MM-DD, date and time YYYY-MM-DDTHH:MM[:SS] (UTC) or today; "
                  "1900.0 .. 2030.0 (IGRF-10: 1900.0 .. 2015.0)")
      ->required()
      ->type_name("DATE");
  // LON is registered before LAT, and LAT before HEIGHT_M, because positional arguments are filled
  // in the order of registration.
  add_number(sub, "LON", o->lon, "Longitude, degrees, east positive, -360 .. 360")->required();
  add_number(sub, "LAT", o->lat, "Latitude, degrees, north positive, -90 .. 90")->required();
  add_number(sub, "HEIGHT_M", o->height,
             "Height above the ellipsoid in metres (default 0; -20000 .. 630000000); with --geocentric "
             "the distance from the Earth's centre in metres (default 6371200; above 3485000, the core, "
             "up to 637120000)");
  sub->add_option("--model", o->model,
                  "igrf14 (default): IGRF-14, 1900.0 .. 2030.0, on WGS 84; igrf10: the library's IGRF10, "
                  "1900.0 .. 2015.0, on its own spheroid")
      ->check(CLI::IsMember({"igrf14", "igrf10"}));
  sub->add_flag("--geocentric", o->geocentric, "Latitude and distance are geocentric (a sphere, not the ellipsoid)");
  sub->footer("Positions are LON LAT [HEIGHT_M], longitude first, as everywhere in zarnu and Python.\n"
              "The default model is IGRF-14 (definitive to 2020.0, predictive secular variation\n"
              "2025-2030), so that today's date works; --model igrf10 is the library's IGRF-10\n"
              "routine, whose dates after 2005.0 extrapolate the 2005-2010 secular variation.\n"
              "A date or position outside the model prints 'rejected (...)' in place of the\n"
              "elements, with the reason on standard error, and the exit status is 1.\n"
              "Examples:\n  zarnu igrf 2026-12-25 0 45\n  zarnu igrf today 151.2 -33.9\n"
              "  zarnu igrf 2012-06-30 18.4 -33.9 1200\n"
              "  zarnu igrf 2005.0 0 45 --model igrf10\n  zarnu igrf 2000 -100 60 7000000 --geocentric");
  // The callback holds its own copy of the shared pointer, which keeps the bound fields alive
  // until the command has run.
  sub->callback([o] { run_igrf(*o); });
}

// --- tide --------------------------------------------------------------------------------

using extras::EarthTide;

// Seconds from 1970-01-01T00:00 on the instant's clock (for the plot's time axis).
double clock_seconds(const DayTime& t) { return static_cast<double>(t.day) * extras::kSecondsPerDay + t.seconds; }

// args holds the positional words unsorted, because their meaning depends on --series and on
// whether the second one is a time of day; run_tide sorts them out. series is either empty or
// holds START, END and STEP.
struct TideOptions {
  std::vector<std::string> args;
  std::string offset = "0";
  std::vector<std::string> series;
  std::string svg;
};

// The sign is written separately so that zero and positive offsets show a plus: 10 gives "UTC+10",
// -5 gives "UTC-5", 5.5 gives "UTC+5.5" and 0 gives "UTC+0".
std::string offset_text(double h) { return "UTC" + std::string(h < 0 ? "-" : "+") + full_text(std::fabs(h)); }

// A clock time: DATE (a date or today) and TIME (HH:MM[:SS]) as two arguments, or one
// date and time (YYYY-MM-DDTHH:MM[:SS] or a decimal year). A date alone is refused, so
// that a time given without its colon ("12") is never read as the longitude.
DayTime clock_time_or_throw(const std::string& date, const std::string* time, const std::string& what,
                            double offset_h, bool date_alone = false) {
  // A null time means that the whole instant is in the one argument. The result stays on the
  // user's clock; the shift to UTC is left to tide_at and check_tide_time.
  if (time == nullptr) {
    // The length is tested before date[4] is read. "2024-03-20" is refused here, while
    // "2024-03-20T01:00" is longer and "2005.5" shorter, so both go on to the parser.
    if (!date_alone && (date == "today" || (date.size() == 10 && date[4] == '-')))
      throw UsageError(what + ": '" + date + "' is a date; give the time of day too (DATE HH:MM or YYYY-MM-DDTHH:MM)");
    const DateValue d = date_or_throw(date, what, offset_h);
    // A value can parse as a date and still carry no clock time, so has_time must be tested before
    // d.time is used.
    if (!d.has_time) throw UsageError(what + ": '" + date + "' is not a time between 1901 and 2099");
    return d.time;
  }
  DayTime day;
  check(extras::parse_date_time(date, "DATE", day, offset_h));
  // The length test is needed beside the seconds: "2024-03-20T00:00" also has zero seconds, yet it
  // does hold a time.
  if (day.seconds != 0.0 || date.size() > 10) throw UsageError("DATE: '" + date + "' holds a time; give TIME once");
  DayTime t;
  // The date is written out again from its day number, so "today" has become a calendar date
  // before the time is appended. The offset has done its work in the first parse and is not passed
  // again.
  check(extras::parse_date_time(extras::date_text(day.day) + "T" + *time, "TIME", t));
  return t;
}

// t and v must have the same length and hold at least one entry, since v is indexed by t's
// positions and the axis takes the first and last time. run_tide ensures both: it appends to the
// two together and counts at least one value.
void write_tide_svg(const std::string& path, const std::vector<DayTime>& t, const std::vector<EarthTide>& v,
                    const std::string& title, double offset) {
  std::vector<double> x, total, lunar, solar;
  plot::Extent ey;
  for (std::size_t k = 0; k < t.size(); ++k) {
    x.push_back(clock_seconds(t[k]));
    total.push_back(v[k].total);
    lunar.push_back(v[k].lunar);
    solar.push_back(v[k].solar);
  }
  ey.add(total);
  ey.add(lunar);
  ey.add(solar);
  // Zero is added so that the value axis always includes it; the grey zero line drawn below would
  // otherwise fall outside the frame when the tide keeps one sign.
  ey.add(0.0);
  // The time axis ends with the series, its ticks on calendar steps; the value axis at
  // round ticks.
  const plot::Axis ax = plot::calendar_axis(x.front(), x.back(), "(" + offset_text(offset) + ")");
  const plot::Axis ay(ey, "tidal acceleration, upward (mGal)");
  const double w = 900, h = 460;
  const plot::Frame frame(80, 50, w - 110, h - 130, ax, ay);
  Svg svg(w, h);
  frame.draw(svg, title);
  svg.line(frame.px(ax.lo()), frame.py(0.0), frame.px(ax.hi()), frame.py(0.0), "#888", 1);
  // The table points at the vectors above instead of copying them, so they must not change while
  // it is in use.
  const struct {
    const char* name;
    const char* colour;
    const std::vector<double>* y;
    double width;
  } curves[] = {{"total", "black", &total, 1.8}, {"lunar", "#1f6fd0", &lunar, 1.2}, {"solar", "#e07b00", &solar, 1.2}};
  double legend_x = frame.left() + 10;
  for (const auto& c : curves) {
    // A curve can come back as several runs, and each gets a polyline of its own, so that no
    // stroke joins one run to the next.
    for (const auto& run : frame.paths(x, *c.y)) svg.polyline(run, c.colour, c.width);
    // A single value gives no line to draw, so it is marked by a dot, provided that it is finite.
    if (t.size() == 1 && std::isfinite(c.y->front())) svg.circle(frame.px(x[0]), frame.py(c.y->front()), 3.5, c.colour);
    svg.line(legend_x, frame.top() + 14, legend_x + 24, frame.top() + 14, c.colour, 2);
    svg.text(legend_x + 30, frame.top() + 18, c.name, 12);
    legend_x += 90;
  }
  svg.save(path);
}

// The tide at a clock time on a clock offset_h hours ahead of UTC.
std::int32_t tide_at(const DayTime& clock, double offset_h, double lon, double lat, double height, EarthTide& v) {
  // The offset is subtracted to get UTC: 12:00 on a clock at +11 is shifted by -39600 s to 01:00
  // UTC.
  return extras::earth_tide(extras::shifted(clock, -offset_h * 3600.0), lon, lat, height, v);
}

// The limits apply to the UTC instant, so the shift must match the one in tide_at. A clock time of
// 05:00 on 1901-01-01 at +10 is still in 1900 by UTC.
void check_tide_time(const DayTime& clock, double offset_h, const std::string& what) {
  check(extras::tide_time_problem(extras::shifted(clock, -offset_h * 3600.0), what));
}

// The hyphen tells a full date and time from a bare time: "12:00" qualifies, "2024-03-20T01:00"
// has a colon but also hyphens, and "-33.9" has no colon.
bool looks_like_time_of_day(const std::string& s) {
  return s.find(':') != std::string::npos && s.find('-') == std::string::npos;
}

// Arguments, offset and place are checked before either branch runs, so the single time and the
// series share the same rules. Bad input is thereby reported before anything is printed.
void run_tide(const TideOptions& o) {
  const bool series = !o.series.empty();
  // DATE TIME LON LAT [HEIGHT_M] or DATETIME LON LAT [HEIGHT_M]: a time of day has a colon.
  const bool two_part = !series && o.args.size() >= 2 && looks_like_time_of_day(o.args[1]);
  // The number of leading words that belong to the time, and so the index of LON: 2 for DATE TIME,
  // 1 for a joined date and time, 0 with --series.
  const std::size_t fixed = series ? 0 : two_part ? 2 : 1;
  // LON and LAT are required and HEIGHT_M is optional, so a DATE TIME call has 4 or 5 words. The
  // indexing below relies on this test.
  if (o.args.size() < fixed + 2 || o.args.size() > fixed + 3) {
    throw UsageError(series ? "with --series give LON LAT [HEIGHT_M]"
                            : "give DATE TIME LON LAT [HEIGHT_M] (or DATE_TIME LON LAT [HEIGHT_M])");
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
    // The time's address is passed just in the two-part form; a null pointer selects the
    // one-argument form.
    const DayTime t = clock_time_or_throw(o.args[0], two_part ? &o.args[1] : nullptr, "DATE", offset);
    check_tide_time(t, offset, "DATE");
    EarthTide v{};
    const std::int32_t status = tide_at(t, offset, lon, lat, height, v);
    std::cout << "Earth tide at " << extras::date_time_text(t) << " " << offset_text(offset) << ", " << where << "\n";
    // The status is still tested after the checks above, so that values from a rejected call are
    // never printed as a tide.
    if (status != extras::kAccepted) {
      std::cout << "  rejected (" << extras::status_tag(status) << ")\n";
      std::cout.flush();
      throw std::runtime_error(std::string("the point was rejected: ") + extras::status_text("CHECK", status));
    }
    std::cout << "  total  " << fmt("%+.4f", v.total) << " mGal  (1.2 x (lunar + solar))\n";
    std::cout << "  lunar  " << fmt("%+.4f", v.lunar) << " mGal\n";
    std::cout << "  solar  " << fmt("%+.4f", v.solar) << " mGal\n";
    return;
  }

  // START and END may be bare dates, because they belong to their own option and no neighbouring
  // word can be a time mistaken for the longitude.
  const DayTime start = clock_time_or_throw(o.series[0], nullptr, "--series START", offset, true);
  const DayTime end = clock_time_or_throw(o.series[1], nullptr, "--series END", offset, true);
  const double step = parse_range(o.series[2], "--series STEP (minutes)", 1.0, 1e9);
  if (step != std::floor(step)) throw UsageError("--series STEP: a whole number of minutes, 1 or more");
  // Both ends are on the same clock, so the offset cancels out and the difference needs no shift.
  const double span = clock_seconds(end) - clock_seconds(start);
  if (span < 0) throw UsageError("--series: END is before START");
  // Checking the two ends is enough, since each instant of the series lies between them.
  check_tide_time(start, offset, "--series START");
  check_tide_time(end, offset, "--series END");
  // The path is checked before the table is computed, so an unusable one does not cost the user a
  // long run.
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  // Both ends count when STEP divides the span: two days at 30 minutes give 172800 / 1800 + 1 = 97
  // values. Otherwise the series stops short of END: 50 minutes at 30 give 2 values. Equal START
  // and END give 1.
  const double count = std::floor(span / (60.0 * step)) + 1;
  // The limit is tested while the count is still a double, before the conversion to an integer and
  // before memory is reserved from it.
  if (count > 1000000) throw UsageError("--series: more than 1000000 values; take a longer STEP");

  // The table is formed in memory first (with a progress line on a terminal) and printed
  // after, so that the progress line never runs into the printed rows.
  const std::size_t n = static_cast<std::size_t>(count);
  std::vector<DayTime> times;
  std::vector<EarthTide> values;
  times.reserve(n);
  values.reserve(n);
  std::string text = "# earth tide, " + where + ", clock " + offset_text(offset) + "\n" +
                     "# time              total_mGal  lunar_mGal  solar_mGal\n";
  // The allowance per row is an estimate that saves repeated growth; a longer text would still
  // fit, as the string grows when it needs to.
  text.reserve(text.size() + n * 56);
  std::size_t rejected = 0;
  std::int32_t last_status = extras::kAccepted;
  {
    // The enclosing block ends this object's life before the table is printed.
    Progress progress("tide", "values", n);
    for (std::size_t k = 0; k < n; ++k) {
      // Each time is worked out from START, not from the previous row, so rounding errors do not
      // add up over a long series.
      const DayTime t = extras::shifted(start, static_cast<double>(k) * 60.0 * step);
      EarthTide v{};
      const std::int32_t status = tide_at(t, offset, lon, lat, height, v);
      // Time and value are stored for rejected points too, which keeps the two vectors in step for
      // the plot.
      times.push_back(t);
      values.push_back(v);
      if (status == extras::kAccepted) {
        text += extras::date_time_text(t) + "  " + fmt("%+10.5f", v.total) + "  " + fmt("%+10.5f", v.lunar) + "  " +
                fmt("%+10.5f", v.solar) + "\n";
      } else {
        ++rejected;
        // The last status alone is kept; the closing message gives the number of rejections with
        // this one reason, while each rejected row shows its own tag.
        last_status = status;
        text += extras::date_time_text(t) + "  rejected (" + extras::status_tag(status) + ")\n";
      }
      progress.update(times.size());
    }
  }
  std::cout << text;
  if (!o.svg.empty()) {
    write_tide_svg(o.svg, times, values, "Earth tide, " + where, offset);
    // The notice goes to standard error so that a redirected standard output holds the table and
    // nothing else.
    std::cerr << "zarnu: wrote " << o.svg << "\n";
  }
  // The failure is raised last, so the accepted rows and the plot are delivered even when some
  // values were rejected.
  if (rejected > 0) {
    std::cout.flush();
    throw std::runtime_error(std::to_string(rejected) + " of " + std::to_string(times.size()) +
                             " values rejected: " + extras::status_text("CHECK", last_status));
  }
}

void setup_tide(CLI::App& app) {
  auto o = std::make_shared<TideOptions>();
  auto* sub = app.add_subcommand("tide", "Earth-tide gravity (Moon and Sun) at a place and time, in mGal");
  // One list takes all the positional words, because their number and meaning vary with the form
  // of the call; run_tide checks the count.
  sub->add_option("ARGS", o->args,
                  "DATE TIME LON LAT [HEIGHT_M], or DATE_TIME LON LAT [HEIGHT_M] (with --series only LON LAT "
                  "[HEIGHT_M]); DATE YYYY-MM-DD or today, TIME HH:MM[:SS], DATE_TIME YYYY-MM-DDTHH:MM[:SS] or a "
                  "decimal year, on the clock of --utc-offset; LON east positive, -360 .. 360 degrees; LAT -90 .. "
                  "90 degrees; HEIGHT_M -20000 .. 100000 (default 0)")
      ->required()
      ->type_name("ARG");
  add_number(sub, "--utc-offset", o->offset,
             "The clock's offset from UTC in hours, -14 .. 14 (10 for UTC+10, -5 for UTC-5); 0 is UTC");
  // Exactly three values are taken and no more, so the words after STEP stay positional: in
  // "--series 2024-03-01 2024-03-03 30 -0.1 51.5" the last two are LON and LAT.
  sub->add_option("--series", o->series,
                  "START END STEP: a time series from START to END (YYYY-MM-DDTHH:MM[:SS], YYYY-MM-DD or today, "
                  "clock time) every STEP minutes (at most 1000000 values); a progress line on a terminal, "
                  "off with --quiet")
      ->expected(3)
      ->allow_extra_args(false)
      ->type_name("ARG");
  sub->add_option("--svg", o->svg, "Plot the series (total, lunar, solar) against the calendar to this SVG file")
      ->type_name("FILE");
  sub->footer("Positions are LON LAT [HEIGHT_M], longitude first, as everywhere in zarnu and Python.\n"
              "Longitude is taken east positive and turned into the west-positive longitude that\n"
              "the tide formulas count in. The total is 1.2 x (lunar + solar), positive upward;\n"
              "universal times from 1901 to 2099.\n"
              "Examples:\n  zarnu tide 2024-03-20 12:00 151.2 -33.9 --utc-offset 11\n"
              "  zarnu tide 2024-03-20T01:00 151.2 -33.9\n"
              "  zarnu tide --series 2024-03-01 2024-03-03 30 -0.1 51.5 --svg tide.svg");
  sub->callback([o] { run_tide(*o); });
}

// --- cap -----------------------------------------------------------------------------------

constexpr double kSlabPerKm = 6.28318530717958 * 6.673 * 2.67;  // mGal per km of a flat slab

// The defaults are text because they pass through the same parser and checks as typed values.
struct CapOptions {
  std::string height, radius = "6371", cap = "166.7";
};

void run_cap(const CapOptions& o) {
  const double h = parse_double(o.height, "HEIGHT_KM");
  const double r = parse_double(o.radius, "--radius (km)");
  const double s = parse_double(o.cap, "--cap (km)");
  // The three values are checked together before the library routine is called, as the limit on
  // the cap depends on the radius and, for a negative height, on the height too.
  check(extras::cap_problem(h, r, s, "HEIGHT_KM", "--radius (km)", "--cap (km)"));
  double g = 0.0;
  // The routine takes its arguments by address, in the order radius, cap, height, which differs
  // from the order in the check above.
  GSCAP(&r, &s, &h, &g);
  // The slab grows in proportion to the height: 1 km gives about 111.947 mGal, and a negative
  // height gives a negative value.
  const double slab = kSlabPerKm * h;
  std::cout << "Spherical cap of " << full_text(s) << " km radius on a sphere of " << full_text(r)
            << " km, density 2.67 g/cm3, station height " << full_text(h) << " km\n";
  // Finite input can still yield a result that is not finite, so g is tested before it is printed
  // or compared with the slab.
  if (!std::isfinite(g)) {  // a rejected point, as Python returns it NaN
    std::cout << "  rejected (" << extras::status_tag(extras::status_of(extras::Check::not_finite)) << ")\n";
    std::cout.flush();
    throw std::runtime_error(std::string("the point was rejected: ") + extras::check_text(extras::Check::not_finite));
  }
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
             "(of the sphere through the station for a negative height; 166.7: the outer radius of zone O)");
  sub->footer("The flat-slab value is printed beside the cap for comparison.\n"
              "Examples:\n  zarnu cap 1\n  zarnu cap 0.35 --cap 100");
  sub->callback([o] { run_cap(*o); });
}

void setup(CLI::App& app) {
  setup_igrf(app);
  setup_tide(app);
  setup_cap(app);
}

// Runs the routines on fixed inputs. Where the model does not accept a point, its heading stands
// without elements.
void demo(std::ostream& out) {
  GeomagElements e{};
  out << "IGRF10, 2005.0 at 0 E, 45 N, sea level:\n";
  if (extras::geomag_elements(GeomagModel::igrf10, 2005.0, 45.0, 0.0, 0.0, false, e) == extras::kAccepted) print_elements(out, e);
  out << "IGRF-14 (over IGRF_GEO), 2025.0 at 0 E, 45 N, sea level:\n";
  if (extras::geomag_elements(GeomagModel::igrf14, 2025.0, 45.0, 0.0, 0.0, false, e) == extras::kAccepted) print_elements(out, e);
  {
    // IGRF_GEO on its own: an axial dipole, g(1,0) alone (position 2), at the reference
    // radius, on the equator and over the north pole.
    double g[105] = {}, hc[105] = {}, rec[105] = {};
    // Position 2 counted from one is index 1 here; the other coefficients stay zero from the
    // initialisation.
    g[1] = -29350.0;
    // n and m run one above degree and order, packed by rows: n = 2, m = 1 lands at index 1 with
    // (1 x 1) / (1 x 3) = 1/3, and n = m = 14 at index 104, the last of the 105. Entries with n =
    // m are zero through the factor n - m.
    for (int n = 1; n <= 14; ++n)
      for (int m = 1; m <= n; ++m)
        rec[n * (n - 1) / 2 + m - 1] = n == 1 ? 0.0 : (n + m - 2.0) * (n - m) / ((2.0 * n - 3.0) * (2.0 * n - 1.0));
    // The angle is a colatitude in radians, counted from the north pole, and the radius is in
    // units of the reference radius. They are named variables because the routine takes addresses.
    const double one = 1.0, equator = std::numbers::pi / 2, pole = 0.0, lon0 = 0.0;
    double br = 0, bt = 0, bp = 0, br_pole = 0, bt_pole = 0, bp_pole = 0;
    IGRF_GEO(&one, &equator, &lon0, &br, &bt, &bp, g, hc, rec);
    IGRF_GEO(&one, &pole, &lon0, &br_pole, &bt_pole, &bp_pole, g, hc, rec);
    out << "IGRF_GEO, axial dipole g(1,0) = -29350 nT at 6371.2 km: B_theta = " << fmt("%.1f", bt)
        << " nT on the equator, B_r = " << fmt("%.1f", br_pole) << " nT over the north pole\n";
  }
  const DayTime day{extras::days_from_civil(2024, 3, 25), 0.0};
  double lo = 1e9, hi = -1e9;
  // Samples every 10 minutes from 00:00 to 23:50 UTC, 144 in all, so the printed range is that of
  // the samples and a peak between two of them can be slightly larger.
  for (int m = 0; m < 1440; m += 10) {
    EarthTide v{};
    if (tide_at(extras::shifted(day, m * 60.0), 0.0, 0.0, 51.5, 0.0, v) != extras::kAccepted) continue;
    lo = std::min(lo, v.total);
    hi = std::max(hi, v.total);
  }
  out << "ETIDE, 2024-03-25 at 0 E, 51.5 N: the tide ranges from " << fmt("%+.4f", lo) << " to " << fmt("%+.4f", hi)
      << " mGal over the day\n";
  // The same radius and cap as the defaults of the cap command, so "zarnu cap 1" computes the same
  // case.
  const double r = 6371.0, s = 166.7, h = 1.0;
  double g = 0.0;
  GSCAP(&r, &s, &h, &g);
  out << "GSCAP, 1 km station: spherical cap " << fmt("%.3f", g) << " mGal against a flat slab of "
      << fmt("%.3f", kSlabPerKm * h) << " mGal\n";
}

// These two objects are built during start-up, before main is entered, and hand over setup and
// demo; nothing else here refers to those functions, so without the objects the commands and the
// demonstration would not be registered.
const Registrar reg(70, setup);
const DemoRegistrar dem(70, "Geomagnetic field, earth tide and spherical-cap corrections", demo);

}  // namespace
}  // namespace zarnu::cli
