// Axes with round ticks for the tool's plots (see plot.h).
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace zarnu::cli::plot {

// Turns data ranges into axes with round ticks and maps data to SVG pixels. Extent gathers the
// finite range of one or more series, Axis opens and rounds it with opened and nice_step, and
// Frame scales points between the axis ends and draws box, ticks and titles into an Svg. An axis
// fixes its step when built; ticks and tick_label then both work from that step.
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
  // The ends returned always have room between them: 5..5 becomes 4.5..5.5, 0..0 becomes -1..1,
  // and a non-finite end gives 0..1.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (lo > hi) std::swap(lo, hi);
  const double mag = std::max(std::fabs(lo), std::fabs(hi));
  if (hi - lo <= mag * 1e-12) {
    if (mag == 0.0) return {-1.0, 1.0};
    const double big = std::numeric_limits<double>::max();
    const double half = 0.1 * mag;
    return {std::max(lo - half, -big), std::min(hi + half, big)};
  }
  return {lo, hi};
}

}  // namespace

double nice_step(double lo, double hi, int intervals) {
  const auto [a, b] = opened(lo, hi);
  if (intervals < 1) intervals = 1;
  // Half-differences keep the span finite for ranges near the largest double.
  const double span = 2.0 * (b / 2.0 - a / 2.0);
  // For 0..10 and 3 intervals raw is 3.33 and mag is 1; steps 10 and 5 give too few intervals, 2
  // gives five and is taken.
  const double raw = span / intervals;
  if (!(raw > 0) || !std::isfinite(raw)) return 1.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  // The largest round step that still gives the intervals asked for.
  for (double m : {10.0, 5.0, 2.0}) {
    // The slack accepts a step whose interval count falls just short of the target through
    // rounding.
    if (span / (m * mag) >= intervals * (1 - 1e-9)) return m * mag;
  }
  return mag;
}

std::string tick_label(double v, double step) {
  char buf[64];
  if (std::fabs(v) < step * 1e-9) v = 0.0;  // no "-0" or "1e-17" at the origin
  const double mag = std::fabs(v);
  // 15000000 with step 5000000 needs ceil(log10(3)) + 1 = 2 digits and prints as 1.5e+07.
  if (mag >= 1e7 || (step < 1e-4 && mag >= step * 1e-9 && mag != 0.0) || step >= 1e7) {
    // Exponent form, with the digits the step needs.
    const int digits = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(mag, step) / step))) + 1, 1, 17);
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  } else {
    // Step 0.05 gives 2 decimals and step 20 none; the small addend keeps 0.001 at 3 if log10
    // lands just below -3.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  }
  return buf;
}

Axis::Axis(double lo, double hi, std::string title, bool round, int intervals) : title_(std::move(title)) {
  const auto [a, b] = opened(lo, hi);
  step_ = nice_step(a, b, intervals);
  if (round) {
    // 0.3..9.7 with step 2 becomes 0..10. Rounding outwards can overflow near the largest double;
    // that end then stays as given.
    const double l = std::floor(a / step_) * step_, h = std::ceil(b / step_) * step_;
    lo_ = std::isfinite(l) ? l : a;
    hi_ = std::isfinite(h) ? h : b;
  } else {
    lo_ = a;
    hi_ = b;
  }
  if (!(hi_ > lo_)) hi_ = lo_ + 1.0;
}

Axis::Axis(const Extent& e, std::string title, bool round, int intervals)
    : Axis(e.any ? e.lo : 0.0, e.any ? e.hi : 0.0, std::move(title), round, intervals) {}

std::vector<double> Axis::ticks() const {
  std::vector<double> out;
  // Ticks are whole multiples k of the step, so no error builds up along the axis; the 1e-9 keeps
  // a tick that rounding puts just outside an end.
  const double first = std::ceil(lo_ / step_ - 1e-9), last = std::floor(hi_ / step_ + 1e-9);
  if (!std::isfinite(first) || !std::isfinite(last) || last - first > 100) return {lo_, hi_};
  for (double k = first; k <= last; k += 1.0) out.push_back(k * step_);
  return out;
}

Frame::Frame(double left, double top, double width, double height, Axis x, Axis y)
    : left_(left), top_(top), width_(width), height_(height), x_(std::move(x)), y_(std::move(y)) {}

double Frame::px(double x) const { return left_ + (x - x_.lo()) / (x_.hi() - x_.lo()) * width_; }
// SVG y grows downwards, so the height is taken off the bottom edge: with top 40 and height 340,
// lo lands at 380 and hi at 40.
double Frame::py(double y) const { return top_ + height_ - (y - y_.lo()) / (y_.hi() - y_.lo()) * height_; }

std::vector<double> Frame::path(const std::vector<double>& x, const std::vector<double>& y) const {
  std::vector<double> out;
  const std::size_t n = std::min(x.size(), y.size());
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // A skipped point leaves no gap here: a polyline through the result joins its neighbours. Use
    // paths to keep the gap.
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
      // Several bad points in a row start one new run, not several: 1, 2, NaN, NaN, 3 gives a run
      // of two points and a run of one.
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    out.back().push_back(px(x[i]));
    out.back().push_back(py(y[i]));
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// Labels and titles lie outside the plot area, down to 38 pixels below it and 14 above, so the
// caller must leave margins for them.
void Frame::draw(Svg& svg, const std::string& title, bool grid) const {
  const double bottom = top_ + height_, right = left_ + width_;
  for (double t : x_.ticks()) {
    const double p = px(t);
    if (grid) svg.line(p, top_, p, bottom, "#e4e4e4", 1);
    svg.line(p, bottom, p, bottom + 5, "black", 1);
    svg.text(p, bottom + 18, tick_label(t, x_.step()), 11, "middle");
  }
  double widest = 0;
  for (double t : y_.ticks()) {
    const double p = py(t);
    if (grid) svg.line(left_, p, right, p, "#e4e4e4", 1);
    svg.line(left_ - 5, p, left_, p, "black", 1);
    const std::string label = tick_label(t, y_.step());
    widest = std::max(widest, static_cast<double>(label.size()));
    svg.text(left_ - 8, p + 4, label, 11, "end");
  }
  svg.rect(left_, top_, width_, height_, "black", "none");
  svg.text(left_ + width_ / 2, bottom + 38, x_.title(), 12, "middle");
  // The y title beside the widest tick label (about 6.5 px a character at 11 px).
  const double yx = std::max(12.0, left_ - 14 - 6.5 * widest);
  svg.text_rotated(yx, top_ + height_ / 2, y_.title(), -90, 12, "middle");
  if (!title.empty()) svg.text(left_ + width_ / 2, top_ - 14, title, 13, "middle");
}

}  // namespace zarnu::cli::plot
