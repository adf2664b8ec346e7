// zarnu spline: interpolate x,y data with a cubic spline (CUBSPL/CUBVAL) or a spline
// under tension (TCUBSPL/TCUBVAL), print the curve and optionally plot it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

struct Options {
  std::string file, svg, at, ends, slopes;
  double tension = 0.0;
  bool tension_set = false;
  int points = 21;
};

// x,y rows: blanks, tabs or commas between the fields; blank lines, '#' comments and a
// first line that is not numeric (a header) are skipped.
void read_xy(const std::string& path, std::vector<double>& x, std::vector<double>& y) {
  for (const auto& row : read_table(path, 2)) {
    x.push_back(row[0]);
    y.push_back(row[1]);
  }
  if (x.size() < 2) throw UsageError(path + ": at least two data rows are needed");
  for (size_t i = 1; i < x.size(); ++i) {
    if (!(x[i] > x[i - 1])) throw UsageError(path + ": x must increase strictly (row " + std::to_string(i + 1) + ")");
  }
}

int to_code(double v) {
  if (v != std::floor(v) || std::fabs(v) > 1e6) throw UsageError("--ends: end-condition codes are integers");
  return static_cast<int>(v);
}

// The curve as a function, built once.
struct Curve {
  std::vector<double> x, c;
  bool tension = false;
  double operator()(double t) const {
    const int32_t n = static_cast<int32_t>(x.size());
    return tension ? TCUBVAL(&n, x.data(), c.data(), &t) : CUBVAL(&n, x.data(), c.data(), &t);
  }
};

Curve build(const Options& o, const std::vector<double>& x, const std::vector<double>& y, std::string& what) {
  Curve k;
  k.x = x;
  const int32_t n = static_cast<int32_t>(x.size());
  std::vector<double> slopes;
  if (!o.slopes.empty()) {
    slopes = parse_list(o.slopes, "--slopes");
    if (slopes.size() != 2) throw UsageError("--slopes: two values are needed, as A,B");
  }
  if (o.tension_set) {
    if (!o.ends.empty()) throw UsageError("--ends applies to the cubic spline only; with --tension give --slopes");
    k.tension = true;
    k.c.assign(3 * x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i) k.c[3 * i] = y[i];
    const int32_t sw = slopes.empty() ? 3 : 0;
    const double s1 = slopes.empty() ? 0.0 : slopes[0], sn = slopes.empty() ? 0.0 : slopes[1];
    int32_t ierr = 0;
    TCUBSPL(&n, k.x.data(), k.c.data(), &s1, &sn, &sw, &o.tension, &ierr);
    if (ierr != 0) throw UsageError("TCUBSPL failed with error flag " + std::to_string(ierr));
    char buf[160];
    std::snprintf(buf, sizeof buf, "tension spline, sigma %g, %s end slopes", o.tension,
                  slopes.empty() ? "estimated" : "given");
    what = buf;
    return k;
  }
  int32_t beg = slopes.empty() ? 0 : 1, end = beg;
  if (!o.ends.empty()) {
    const auto e = parse_list(o.ends, "--ends");
    if (e.size() != 2) throw UsageError("--ends: two codes are needed, as CODE,CODE");
    beg = to_code(e[0]);
    end = to_code(e[1]);
  }
  if (((beg == 1 || beg >= 2) || (end == 1 || end >= 2)) && slopes.empty()) slopes = {0.0, 0.0};
  k.c.assign(4 * x.size(), 0.0);
  for (size_t i = 0; i < x.size(); ++i) k.c[4 * i] = y[i];
  if (!slopes.empty()) {
    k.c[1] = slopes[0];
    k.c[4 * (x.size() - 1) + 1] = slopes[1];
  }
  CUBSPL(&n, k.x.data(), k.c.data(), &beg, &end);
  auto name = [](int code) {
    return code == 1 ? std::string("slope") : code >= 2 ? std::string("curvature") : std::string("not-a-knot");
  };
  what = "cubic spline, ends " + name(beg) + " / " + name(end);
  return k;
}

void plot(const std::string& path, const std::vector<double>& x, const std::vector<double>& y, const Curve& k,
          const std::string& title) {
  const double w = 720, h = 440, l = 60, r = 20, t = 40, b = 40;
  const double x0 = x.front(), x1 = x.back();
  std::vector<double> cx, cy;
  for (int i = 0; i <= 600; ++i) {
    cx.push_back(x0 + (x1 - x0) * i / 600.0);
    cy.push_back(k(cx.back()));
  }
  double y0 = std::min(*std::min_element(y.begin(), y.end()), *std::min_element(cy.begin(), cy.end()));
  double y1 = std::max(*std::max_element(y.begin(), y.end()), *std::max_element(cy.begin(), cy.end()));
  if (y1 == y0) y1 = y0 + 1;
  const double pad = 0.05 * (y1 - y0);
  y0 -= pad, y1 += pad;
  auto px = [&](double v) { return l + (v - x0) / (x1 - x0) * (w - l - r); };
  auto py = [&](double v) { return h - b - (v - y0) / (y1 - y0) * (h - t - b); };
  Svg svg(w, h);
  svg.rect(l, t, w - l - r, h - t - b, "#888", "none");
  svg.text(w / 2, 24, title, 14, "middle");
  char buf[64];
  for (int i = 0; i <= 4; ++i) {
    const double vx = x0 + (x1 - x0) * i / 4, vy = y0 + (y1 - y0) * i / 4;
    std::snprintf(buf, sizeof buf, "%.4g", vx);
    svg.text(px(vx), h - b + 16, buf, 11, "middle");
    std::snprintf(buf, sizeof buf, "%.4g", vy);
    svg.text(l - 6, py(vy) + 4, buf, 11, "end");
  }
  std::vector<double> data, curve;
  for (size_t i = 0; i < x.size(); ++i) data.insert(data.end(), {px(x[i]), py(y[i])});
  for (size_t i = 0; i < cx.size(); ++i) curve.insert(curve.end(), {px(cx[i]), py(cy[i])});
  svg.polyline(data, "#bbb", 1.0);
  svg.polyline(curve, "#1f5fbf", 2.0);
  for (size_t i = 0; i < x.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%.2f", px(x[i]));
    std::string e = "<circle cx=\"" + std::string(buf);
    std::snprintf(buf, sizeof buf, "%.2f", py(y[i]));
    svg.raw(e + "\" cy=\"" + buf + "\" r=\"4\" fill=\"#d62728\"/>");
  }
  svg.text(w - r - 8, h - b - 8, "data (red), curve (blue), broken line (grey)", 11, "end");
  svg.save(path);
}

void run(const Options& o) {
  std::vector<double> x, y;
  read_xy(o.file, x, y);
  std::string what;
  const Curve k = build(o, x, y, what);
  std::vector<double> at;
  if (!o.at.empty()) {
    at = parse_list(o.at, "--at");
  } else {
    if (o.points < 2) throw UsageError("--points: at least 2");
    for (int i = 0; i < o.points; ++i) at.push_back(x.front() + (x.back() - x.front()) * i / (o.points - 1));
  }
  std::cout << "# " << what << ", " << x.size() << " points\nx,y\n";
  char buf[96];
  for (double t : at) {
    std::snprintf(buf, sizeof buf, "%.10g,%.10g\n", t, k(t));
    std::cout << buf;
  }
  if (!o.svg.empty()) plot(o.svg, x, y, k, what);
}

void setup(CLI::App& app) {
  auto* sub = app.add_subcommand("spline", "Interpolate x,y data with a cubic spline or a spline under tension");
  auto o = std::make_shared<Options>();
  sub->add_option("DATA", o->file, "CSV/whitespace file of x,y rows, x strictly increasing")->required();
  sub->add_option("--tension", o->tension,
                  "Use a spline under tension with this factor (0: cubic, large: towards the broken line)")
      ->each([o](const std::string&) { o->tension_set = true; });
  sub->add_option("--ends", o->ends,
                  "Cubic end conditions CODE,CODE: 0 not-a-knot, 1 slope given, 2 second derivative given "
                  "(default 0,0, or 1,1 when --slopes is given)");
  sub->add_option("--slopes", o->slopes,
                  "End values A,B: slopes (code 1), second derivatives (code 2), or the end slopes of the "
                  "tension spline (estimated from three points when omitted)");
  sub->add_option("--at", o->at, "Comma-separated abscissae to evaluate at");
  sub->add_option("--points", o->points, "Number of evenly spaced abscissae over the data (default 21)");
  sub->add_option("--svg", o->svg, "Write a plot of the data and the curve to this SVG file");
  sub->footer(
      "The cubic spline is held at its end values outside the data; the tension spline continues its end pieces.\n"
      "Examples:\n"
      "  zarnu spline data.csv --points 11\n"
      "  zarnu spline data.csv --ends 2,2 --slopes 0,0 --at 0.5,1.5   (natural spline)\n"
      "  zarnu spline data.csv --tension 10 --svg curve.svg\n");
  sub->callback([o] { run(*o); });
}

void demo(std::ostream& out) {
  const std::vector<double> x{0, 1, 2, 3, 4}, y{0, 1, 0, 1, 0};
  const int32_t n = 5, two = 2;
  std::vector<double> c(20, 0.0);
  for (int i = 0; i < 5; ++i) c[4 * i] = y[i];
  CUBSPL(&n, x.data(), c.data(), &two, &two);
  std::vector<double> tc(15, 0.0);
  for (int i = 0; i < 5; ++i) tc[3 * i] = y[i];
  const double zero = 0.0;
  const int32_t est = 3;
  char buf[160];
  out << "Natural cubic spline and splines under tension through (0,0) (1,1) (2,0) (3,1) (4,0), value at x = 0.5:\n";
  const double t = 0.5;
  std::snprintf(buf, sizeof buf, "  cubic (CUBSPL/CUBVAL)        %.6f\n", CUBVAL(&n, x.data(), c.data(), &t));
  out << buf;
  for (double sigma : {1.0, 10.0, 1000.0}) {
    int32_t ierr = 0;
    TCUBSPL(&n, x.data(), tc.data(), &zero, &zero, &est, &sigma, &ierr);
    std::snprintf(buf, sizeof buf, "  tension %-6g (TCUBSPL)      %.6f  (broken line: 0.5)\n", sigma,
                  TCUBVAL(&n, x.data(), tc.data(), &t));
    out << buf;
  }
}

const Registrar reg(90, setup);
const DemoRegistrar dem(90, "Cubic splines and splines under tension", demo);

}  // namespace
}  // namespace zarnu::cli
