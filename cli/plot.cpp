// Axes with round ticks for the tool's plots (see plot.h).
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "dates.h"

namespace zarnu::cli::plot {

// NaN and infinities are dropped, so one bad value cannot spoil an axis. `any` turns true with the
// first finite value, and lo and hi mean nothing before that. Both vector forms come through here.
void Extent::add(double v) {
  if (!std::isfinite(v)) return;
  if (!any) {
    lo = hi = v;
    any = true;
  } else {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}
void Extent::add(const std::vector<double>& v) {
  for (double x : v) add(x);
}
void Extent::add(const std::vector<float>& v) {
  for (float x : v) add(static_cast<double>(x));
}

namespace {

// A range with room in it: a zero range is opened around its value.
std::pair<double, double> opened(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (lo > hi) std::swap(lo, hi);
  const double mag = std::max(std::fabs(lo), std::fabs(hi));
  // The test is relative, so rounding noise around a large value counts as a zero range too. A
  // constant 100 opens to 90 to 110, and a constant 0, which has no size to scale by, to -1 to 1.
  if (hi - lo <= mag * 1e-12) {
    if (mag == 0.0) return {-1.0, 1.0};
    const double big = std::numeric_limits<double>::max();
    const double half = 0.1 * mag;
    return {std::max(lo - half, -big), std::min(hi + half, big)};
  }
  return {lo, hi};
}

}  // namespace

// Returns 1, 2 or 5 times a power of ten, chosen so that the range holds at least `intervals`
// steps. For 0 to 100 and 5 intervals it is 20; for 0 to 7 a step of 2 gives only 3.5, so it is 1.
double nice_step(double lo, double hi, int intervals) {
  const auto [a, b] = opened(lo, hi);
  if (intervals < 1) intervals = 1;
  // Half-differences keep the span finite for ranges near the largest double.
  const double span = 2.0 * (b / 2.0 - a / 2.0);
  const double raw = span / intervals;
  // A span that still overflows, or a step that underflows to 0, has no usable logarithm; 1 stands
  // in for it.
  if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  // The largest round step that still gives the intervals asked for.
  for (double m : {10.0, 5.0, 2.0}) {
    // The small allowance keeps an exact fit, such as 100 / 20 against 5, from being lost to
    // rounding.
    if (span / (m * mag) >= intervals * (1 - 1e-9)) return m * mag;
  }
  return mag;
}

std::string tick_label(double v, double step) {
  char buf[64];
  if (std::fabs(v) < step * 1e-9) v = 0.0;  // no "-0" or "1e-17" at the origin
  const double mag = std::fabs(v);
  if (mag >= 1e7 || (step < 1e-4 && mag >= step * 1e-9 && mag != 0.0) || step >= 1e7) {
    // Exponent form, with the digits the step needs.
    const int digits = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(mag, step) / step))) + 1, 1, 17);
    // The digits count the places between the value and the step, plus one: 1.25e8 with a step of
    // 5e6 is a ratio of 25, which gives three digits and "1.25e+08". Fewer could make neighbouring
    // ticks read alike.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  } else {
    // One decimal for steps of 0.2 or 0.5, two for 0.05, none from 1 up. The 1e-9 stops a
    // logarithm that falls just short of a whole number from adding a decimal.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  }
  return buf;
}

// With `round`, both ends move out to multiples of the step: 3 to 97 with 5 intervals has a step
// of 10 and becomes 0 to 100. An end that overflows in rounding keeps its unrounded value.
Axis::Axis(double lo, double hi, std::string title, bool round, int intervals) : title_(std::move(title)) {
  const auto [a, b] = opened(lo, hi);
  step_ = nice_step(a, b, intervals);
  if (round) {
    const double l = std::floor(a / step_) * step_, h = std::ceil(b / step_) * step_;
    lo_ = std::isfinite(l) ? l : a;
    hi_ = std::isfinite(h) ? h : b;
  } else {
    lo_ = a;
    hi_ = b;
  }
  // Frame::px and Frame::py divide by hi_ - lo_, so the two ends must differ.
  if (!(hi_ > lo_)) hi_ = lo_ + 1.0;
}

// An empty extent is passed on as 0 to 0, which opened() widens to -1 to 1, so a plot without data
// still gets an axis.
Axis::Axis(const Extent& e, std::string title, bool round, int intervals)
    : Axis(e.any ? e.lo : 0.0, e.any ? e.hi : 0.0, std::move(title), round, intervals) {}

Axis::Axis(double lo, double hi, std::string title, std::vector<double> ticks, std::vector<std::string> labels)
    : lo_(lo), hi_(hi > lo ? hi : lo + 1.0), title_(std::move(title)), ticks_(std::move(ticks)),
      labels_(std::move(labels)) {
  // Frame::draw reads ticks and labels with one index, so the labels are cut or filled with empty
  // strings to match.
  labels_.resize(ticks_.size());
  // With no ticks given, the step is the whole range and ticks() falls back to multiples of it.
  step_ = ticks_.size() > 1 ? ticks_[1] - ticks_[0] : hi_ - lo_;
}

std::vector<double> Axis::ticks() const {
  if (!ticks_.empty()) return ticks_;
  std::vector<double> out;
  // Ticks are whole multiples of the step, not a running sum, so rounding errors do not build up.
  // The 1e-9 keeps a tick that falls on an end of the axis. Past about a hundred ticks only the
  // two ends are returned.
  const double first = std::ceil(lo_ / step_ - 1e-9), last = std::floor(hi_ / step_ + 1e-9);
  if (!std::isfinite(first) || !std::isfinite(last) || last - first > 100) return {lo_, hi_};
  for (double k = first; k <= last; k += 1.0) out.push_back(k * step_);
  return out;
}

std::vector<std::string> Axis::labels() const {
  if (!ticks_.empty()) return labels_;
  std::vector<std::string> out;
  for (double t : ticks()) out.push_back(tick_label(t, step_));
  return out;
}

namespace {

using extras::CivilDate;
using extras::civil_from_days;
using extras::days_from_civil;

constexpr double kDay = extras::kSecondsPerDay;
// The tick functions below return false rather than exceed this, and calendar_axis then tries the
// next coarser spacing.
constexpr std::size_t kMostCalendarTicks = 8;

struct CalendarTicks {
  std::vector<double> at;
  std::vector<std::string> labels;
};

std::string two_digits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Ticks every `step` seconds (a divisor of a day), or none when there would be too many.
bool clock_ticks(double lo, double hi, double step, CalendarTicks& out) {
  const double first = std::ceil(lo / step), last = std::floor(hi / step);
  if (last - first + 1 > kMostCalendarTicks) return false;
  for (double k = first; k <= last; k += 1.0) {
    const double t = k * step;
    // Rounding down, not towards zero, keeps times before day 0 right: -3600 s is day -1 with
    // 82800 s gone, labelled 23:00. Midnight shows the date instead of 00:00.
    const double day = std::floor(t / kDay);
    const long long s = static_cast<long long>(t - day * kDay);
    out.at.push_back(t);
    out.labels.push_back(s == 0 ? extras::date_text(static_cast<long long>(day))
                                : two_digits(s / 3600) + ":" + two_digits(s / 60 % 60));
  }
  return true;
}

// Midnights of the days of the month in `days` (1, 8, 15, 22 for weekly ticks).
bool day_ticks(double lo, double hi, const std::vector<int>& days, CalendarTicks& out) {
  const double first = std::ceil(lo / kDay), last = std::floor(hi / kDay);
  // Ends the attempt before a long range is walked day by day.
  if (last - first > 500) return false;
  for (double d = first; d <= last; d += 1.0) {
    const long long day = static_cast<long long>(d);
    const CivilDate c = civil_from_days(day);
    if (std::find(days.begin(), days.end(), c.day) == days.end()) continue;
    // Tested before adding, so exactly eight ticks still pass. Ticks already added stay in `out`
    // on failure, which is why the caller starts each attempt with an empty set.
    if (out.at.size() == kMostCalendarTicks) return false;
    out.at.push_back(d * kDay);
    out.labels.push_back(extras::date_text(day));
  }
  return true;
}

// The first of every `months`-th month (counted from January), or of every `years`-th
// year when `years` is not 0.
bool month_ticks(double lo, double hi, long long months, long long years, CalendarTicks& out) {
  const CivilDate a = civil_from_days(static_cast<long long>(std::floor(lo / kDay)));
  const CivilDate b = civil_from_days(static_cast<long long>(std::floor(hi / kDay)));
  // Months are numbered in one sequence, year * 12 + month - 1, so that stepping needs no carry
  // from one year to the next.
  const long long first = a.year * 12 + (a.month - 1), last = b.year * 12 + (b.month - 1);
  const long long step = years > 0 ? 12LL * years : months;
  for (long long m = first - first % step + (first % step < 0 ? -step : 0); m <= last; m += step) {
    // The remainder takes the sign of the dividend, so the loop start and this division both
    // correct for negative months. Month -5 with a step of 3 starts at -6, and month -1 is
    // December of year -1.
    const long long year = m >= 0 ? m / 12 : -((-m + 11) / 12);
    const int month = static_cast<int>(m - 12 * year) + 1;
    const double t = static_cast<double>(days_from_civil(year, month, 1)) * kDay;
    // The first multiple can lie before the axis begins.
    if (t < lo || t > hi) continue;
    if (out.at.size() == kMostCalendarTicks) return false;
    out.at.push_back(t);
    out.labels.push_back(years > 0 ? std::to_string(year) : std::to_string(year) + "-" + two_digits(month));
  }
  return true;
}

}  // namespace

Axis calendar_axis(double first, double last, const std::string& clock) {
  double lo = std::min(first, last), hi = std::max(first, last);
  if (!(hi - lo >= 60.0)) {  // a single instant (or a minute): an hour around it
    lo -= 1800.0;
    hi += 1800.0;
  }
  CalendarTicks t;
  for (double step : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0}) {
    t = {};
    if (!clock_ticks(lo, hi, step, t)) continue;
    const double day = std::floor(lo / kDay);
    // Within one day the tick labels may show only hours and minutes, so the title has to carry
    // the date.
    const std::string what = std::floor(hi / kDay) == day
                                 ? "time on " + extras::date_text(static_cast<long long>(day))
                                 : std::string("date and time");
    return Axis(lo, hi, what + " " + clock, t.at, t.labels);
  }
  const std::string title = "date " + clock;
  // Every day, every other day of the month, weekly from the 1st, twice a month.
  std::vector<std::vector<int>> day_sets(2);
  for (int d = 1; d <= 31; ++d) {
    day_sets[0].push_back(d);
    // Since the 31st is odd, it and the following 1st are neighbouring ticks a single day apart.
    if (d % 2 == 1) day_sets[1].push_back(d);
  }
  day_sets.push_back({1, 8, 15, 22});
  day_sets.push_back({1, 15});
  for (const std::vector<int>& days : day_sets) {
    t = {};
    if (day_ticks(lo, hi, days, t)) return Axis(lo, hi, title, t.at, t.labels);
  }
  for (int months : {1, 2, 3, 6}) {
    t = {};
    if (month_ticks(lo, hi, months, 0, t)) return Axis(lo, hi, title, t.at, t.labels);
  }
  // Tries 1, 2, 5, 10, 20, 50 years and so on, and takes the first spacing that needs no more than
  // eight ticks.
  for (long long mag = 1; mag <= 1000000000; mag *= 10) {
    for (long long m : {1, 2, 5}) {
      t = {};
      if (month_ticks(lo, hi, 0, m * mag, t)) return Axis(lo, hi, title, t.at, t.labels);
    }
  }
  return Axis(lo, hi, title, {}, {});  // beyond any calendar: the values themselves
}

Frame::Frame(double left, double top, double width, double height, Axis x, Axis y)
    : left_(left), top_(top), width_(width), height_(height), x_(std::move(x)), y_(std::move(y)) {}

double Frame::px(double x) const { return left_ + (x - x_.lo()) / (x_.hi() - x_.lo()) * width_; }
// SVG counts y downwards, so the height is measured up from the bottom edge: lo() lies on the
// bottom line and hi() on the top one.
double Frame::py(double y) const { return top_ + height_ - (y - y_.lo()) / (y_.hi() - y_.lo()) * height_; }

// Returns x and y alternating in one list. Points that are not finite are left out and their
// neighbours joined; paths() breaks the line there instead.
std::vector<double> Frame::path(const std::vector<double>& x, const std::vector<double>& y) const {
  std::vector<double> out;
  const std::size_t n = std::min(x.size(), y.size());
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    out.push_back(px(x[i]));
    out.push_back(py(y[i]));
  }
  return out;
}

std::vector<std::vector<double>> Frame::paths(const std::vector<double>& x, const std::vector<double>& y) const {
  std::vector<std::vector<double>> out(1);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      // A new run starts only after one that holds points, so leading or repeated gaps leave no
      // empty runs: 1, NaN, NaN, 4 gives two runs of one point each.
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    out.back().push_back(px(x[i]));
    out.back().push_back(py(y[i]));
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

void Frame::draw(Svg& svg, const std::string& title, bool grid) const {
  const double bottom = top_ + height_, right = left_ + width_;
  const std::vector<double> xt = x_.ticks(), yt = y_.ticks();
  const std::vector<std::string> xl = x_.labels(), yl = y_.labels();
  for (std::size_t k = 0; k < xt.size(); ++k) {
    const double p = px(xt[k]);
    if (grid) svg.line(p, top_, p, bottom, "#e4e4e4", 1);
    svg.line(p, bottom, p, bottom + 5, "black", 1);
    svg.text(p, bottom + 18, xl[k], 11, "middle");
  }
  double widest = 0;
  for (std::size_t k = 0; k < yt.size(); ++k) {
    const double p = py(yt[k]);
    if (grid) svg.line(left_, p, right, p, "#e4e4e4", 1);
    svg.line(left_ - 5, p, left_, p, "black", 1);
    widest = std::max(widest, static_cast<double>(yl[k].size()));
    svg.text(left_ - 8, p + 4, yl[k], 11, "end");
  }
  // Drawn after the grid so that grid lines at the ends of an axis do not cover the border. The
  // caller draws its curves after this method, on top of the grid.
  svg.rect(left_, top_, width_, height_, "black", "none");
  svg.text(left_ + width_ / 2, bottom + 38, x_.title(), 12, "middle");
  // The y title beside the widest tick label (about 6.5 px a character at 11 px).
  const double yx = std::max(12.0, left_ - 14 - 6.5 * widest);
  // With the frame at 100 and a widest label of six characters, the title stands at 100 - 14 - 39
  // = 47. The minimum of 12 keeps it on the page when labels are long.
  svg.text_rotated(yx, top_ + height_ / 2, y_.title(), -90, 12, "middle");
  if (!title.empty()) svg.text(left_ + width_ / 2, top_ - 14, title, 13, "middle");
}

}  // namespace zarnu::cli::plot
