// Plots the tool draws: an x-y frame with round ticks and axis titles, over Svg.
//
//   plot::Axis x(xmin, xmax, "offset (m)"), y(ymin, ymax, "anomaly (mGal)");
//   plot::Frame frame(70, 40, 620, 340, x, y);   // plot area in pixels: left, top, w, h
//   Svg svg(720, 440);
//   frame.draw(svg);                               // box, ticks, tick labels, titles
//   svg.polyline(frame.path(xs, ys), "#1f5fbf", 2);
//   svg.circle(frame.px(x0), frame.py(y0), 3, "#d62728");
//
// Ticks stand at multiples of 1, 2 or 5 times a power of ten; the axis range is widened
// to the ticks just outside the data. A single value or a zero range still gets an axis
// around it (0 gives -1..1, v gives a tenth of |v| either side). Non-finite values are
// left out of ranges, and map to no pixel (path() breaks the line there).
#ifndef ZARNU_CLI_PLOT_H
#define ZARNU_CLI_PLOT_H

#include <string>
#include <vector>

#include "cli.h"

namespace zarnu::cli::plot {

// The smallest and largest finite values of one or more series; {0, 0} with
// `any` false when there is none.
struct Extent {
  double lo = 0.0, hi = 0.0;
  bool any = false;
  void add(double v);
  void add(const std::vector<double>& v);
  void add(const std::vector<float>& v);
};

// The largest round step (1, 2 or 5 times 10^k) that divides [lo, hi] into at least
// `intervals` parts (between that and about 2.5 times as many).
double nice_step(double lo, double hi, int intervals = 3);
// A tick value as text, with the decimals the step needs ("0.25", "-15", "1.5e+07").
std::string tick_label(double v, double step);

class Axis {
 public:
  Axis() = default;
  // An axis over [lo, hi] (either order), widened to round ticks unless `round` is off
  // (then the ticks fall inside the range as given); `intervals` as for nice_step. `title` carries the unit, e.g.
  // "time (s)" or "sample (number)".
  Axis(double lo, double hi, std::string title, bool round = true, int intervals = 3);
  Axis(const Extent& e, std::string title, bool round = true, int intervals = 3);
  // An axis over [lo, hi] with ticks of its own and their labels (calendar_axis).
  Axis(double lo, double hi, std::string title, std::vector<double> ticks, std::vector<std::string> labels);

  double lo() const { return lo_; }
  double hi() const { return hi_; }
  double step() const { return step_; }
  const std::string& title() const { return title_; }
  // Tick values, from lo to hi.
  std::vector<double> ticks() const;
  // The label of each tick: its value with the decimals the step needs, or the axis's
  // own labels.
  std::vector<std::string> labels() const;

 private:
  double lo_ = 0.0, hi_ = 1.0, step_ = 0.2;
  std::string title_;
  std::vector<double> ticks_;  // an axis's own ticks, with their labels
  std::vector<std::string> labels_;
};

// A time axis from `first` to `last` (seconds from 1970-01-01T00:00 on one clock) with
// ticks on calendar steps (minutes, hours, days, months or years, at most 8 ticks) and
// labels in calendar terms: "06:00" between midnights, the date "2024-03-02" at
// midnight or for steps of days, "2024-03" for months, "2024" for years. The title says
// which, followed by `clock` (e.g. "(UTC+11)"): "date and time (UTC+11)", or "time on
// 2024-03-02 (UTC+11)" for a span within one day. A single instant gets an hour around it.
Axis calendar_axis(double first, double last, const std::string& clock);

class Frame {
 public:
  // A plot area of left, top, width, height pixels for the given axes; y points up.
  Frame(double left, double top, double width, double height, Axis x, Axis y);

  double px(double x) const;
  double py(double y) const;
  // Pixel coordinates x0, y0, x1, y1, ... of the finite points, for Svg::polyline.
  std::vector<double> path(const std::vector<double>& x, const std::vector<double>& y) const;
  // The same, split into runs at non-finite points.
  std::vector<std::vector<double>> paths(const std::vector<double>& x, const std::vector<double>& y) const;

  // The box, ticks and labels, grid lines (light) and the two axis titles; a title
  // above the box when `title` is not empty.
  void draw(Svg& svg, const std::string& title = "", bool grid = true) const;

  const Axis& x_axis() const { return x_; }
  const Axis& y_axis() const { return y_; }
  double left() const { return left_; }
  double top() const { return top_; }
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  double left_, top_, width_, height_;
  Axis x_, y_;
};

}  // namespace zarnu::cli::plot

#endif
