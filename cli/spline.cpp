// zarnu spline: interpolate x,y data with a cubic spline (CUBSPL/CUBVAL) or a spline
// under tension (TCUBSPL/TCUBVAL), print the curve or a derivative and optionally plot it.
// The points, the tension, the built spline and each value pass the checks the Python
// face makes (extras/checks_splines); derivatives come from extras/spline_calculus.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "checks.h"
#include "checks_splines.h"
#include "cli.h"
#include "plot.h"
#include "spline_calculus.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// Turns the option texts of one command into a curve and prints it as CSV rows. Numeric options
// stay text until run parses them, apart from the tension, end codes and slopes, which build
// parses. run reads the points through read_xy, has build solve for the coefficients, then sets
// the derivative order on the returned Curve and evaluates it at each abscissa. plot samples the
// same Curve again for the picture. setup binds the options and calls run from its callback, while
// demo calls the spline routines directly with fixed data.
struct Options {
  // An empty text means the option was not given, and run and build branch on that. points and nu
  // carry their defaults as text so that they go through the same parsing as typed values.
  std::string file, svg, at, ends, slopes, tension, points = "21", nu = "0";
  // plot compares against these defaults to tell whether a title was given, so typing exactly the
  // default text counts as not giving one.
  std::string x_title = "x (units of the data)", y_title = "y (units of the data)";
};

// x,y rows: blanks, tabs or commas between the fields; blank lines, '#' comments and a
// first line that is not numeric (a header) are skipped. The points pass the spline
// faces' shared check.
void read_xy(const std::string& path, std::vector<double>& x, std::vector<double>& y,
             std::vector<std::string>& header) {
  for (const auto& row : read_table(path, 2, &header)) {
    x.push_back(row[0]);
    y.push_back(row[1]);
  }
  // Later code uses x.front(), x.back() and x.size() - 1 without testing for an empty list, so
  // this check has to come before build.
  const std::string problem = extras::spline_points_problem(x.data(), y.data(), x.size());
  if (!problem.empty()) throw UsageError(path + ": " + problem);
}

int to_code(double v) {
  // A fraction such as 1.5 differs from its floor, and so does NaN, which compares unequal to
  // everything; infinity fails the range test. Only 0, 1 and 2 reach the cast.
  if (v != std::floor(v) || v < 0 || v > 2) {
    throw UsageError("--ends: " + number_text(v) + " is not an end-condition code; use 0, 1 or 2");
  }
  return static_cast<int>(v);
}

// The curve as a function, built once: the value or derivative nu at t, held at the end
// values outside the data (cubic) or continued with the end pieces (tension), as the
// routines have it.
struct Curve {
  // c holds 4 numbers per point for the cubic and 3 for the tension spline, y first in each group.
  // The tension flag must match that layout, since it picks the evaluator that reads c.
  std::vector<double> x, c;
  bool tension = false;
  // Not part of the fit: build leaves it 0 and run sets it afterwards, so the same coefficients
  // serve every order.
  int nu = 0;
  double operator()(double t) const {
    const int32_t n = static_cast<int32_t>(x.size());
    return tension ? extras::tension_value(n, x.data(), c.data(), t, nu, extras::Outside::extend)
                   : extras::cubic_value(n, x.data(), c.data(), t, nu, extras::Outside::hold);
  }
};

// Returns the fitted curve and writes its description to what, which becomes the output's first
// line and the plot title. Bad options and failed fits leave as UsageError.
Curve build(const Options& o, const std::vector<double>& x, const std::vector<double>& y, std::string& what) {
  Curve k;
  k.x = x;
  const int32_t n = static_cast<int32_t>(x.size());
  std::vector<double> slopes;
  if (!o.slopes.empty()) {
    slopes = parse_list(o.slopes, "--slopes");
    if (slopes.size() != 2) throw UsageError("--slopes: two values are needed, as A,B");
  }
  // The test is on the text, not the value, so "--tension 0" also takes this branch and is solved
  // by TCUBSPL.
  if (!o.tension.empty()) {
    if (!o.ends.empty()) throw UsageError("--ends applies to the cubic spline only; with --tension give --slopes");
    k.tension = true;
    k.c.assign(3 * x.size(), 0.0);
    // The routine works in place: y goes in at every third slot (0, 3, 6 for three points) and the
    // solved coefficients come back in the same array.
    for (size_t i = 0; i < x.size(); ++i) k.c[3 * i] = y[i];
    // Switch 3 asks for both end slopes to be estimated, which makes the zeros passed as s1 and sn
    // mere placeholders; 0 uses the two given values.
    const int32_t sw = slopes.empty() ? 3 : 0;
    const double s1 = slopes.empty() ? 0.0 : slopes[0], sn = slopes.empty() ? 0.0 : slopes[1];
    int32_t ierr = ZARNU_TCUBSPL_DONE;
    const double sigma = parse_double(o.tension, "--tension");
    if (const std::string problem = extras::tension_problem(sigma); !problem.empty()) {
      throw UsageError("--tension: " + problem);
    }
    TCUBSPL(&n, k.x.data(), k.c.data(), &s1, &sn, &sw, &sigma, &ierr);
    if (ierr != ZARNU_TCUBSPL_DONE) {
      throw UsageError("TCUBSPL status " + std::to_string(ierr) + ": " + extras::status_text("TCUBSPL", ierr));
    }
    // A good status alone is not enough: the coefficients are checked as well before anything
    // evaluates them.
    if (const std::string problem = extras::tension_spline_problem(n, k.c.data(), sigma); !problem.empty()) {
      throw UsageError(problem);
    }
    what = "tension spline, sigma " + number_text(sigma) + ", " + (slopes.empty() ? "estimated" : "given") +
           " end slopes";
    return k;
  }
  // Without --ends, both ends share one code: 0 when no slopes are given, 1 when they are. An
  // explicit --ends replaces both.
  int32_t beg = slopes.empty() ? 0 : 1, end = beg;
  if (!o.ends.empty()) {
    const auto e = parse_list(o.ends, "--ends");
    if (e.size() != 2) throw UsageError("--ends: two codes are needed, as CODE,CODE");
    beg = to_code(e[0]);
    end = to_code(e[1]);
  }
  // A code of 1 or 2 needs an end value, and zero stands in when --slopes is missing. So "--ends
  // 2,2" alone gives the natural spline, the same as adding "--slopes 0,0".
  if (((beg == 1 || beg >= 2) || (end == 1 || end >= 2)) && slopes.empty()) slopes = {0.0, 0.0};
  k.c.assign(4 * x.size(), 0.0);
  for (size_t i = 0; i < x.size(); ++i) k.c[4 * i] = y[i];
  if (!slopes.empty()) {
    // End values travel in the second slot of the first and last point, whether they are slopes or
    // second derivatives. With 5 points these are c[1] and c[17].
    k.c[1] = slopes[0];
    k.c[4 * (x.size() - 1) + 1] = slopes[1];
  }
  // This call has no status argument, so the outcome is judged from the coefficients afterwards.
  CUBSPL(&n, k.x.data(), k.c.data(), &beg, &end);
  if (const std::string problem = extras::cubic_spline_problem(n, k.c.data()); !problem.empty()) {
    throw UsageError(o.file + ": " + problem);
  }
  auto name = [](int code) {
    return code == 1 ? std::string("slope") : code >= 2 ? std::string("curvature") : std::string("not-a-knot");
  };
  what = "cubic spline, ends " + name(beg) + " / " + name(end);
  return k;
}

void plot(const Options& o, const std::vector<double>& x, const std::vector<double>& y, const Curve& k,
          const std::string& title, const std::vector<std::string>& header) {
  const double x0 = x.front(), x1 = x.back();
  std::vector<double> cx, cy;
  // 601 samples over 600 equal steps include both end points. The picture covers the data range
  // only, whatever abscissae --at lists.
  for (int i = 0; i <= 600; ++i) {
    cx.push_back(x0 + (x1 - x0) * i / 600.0);
    cy.push_back(k(cx.back()));
  }
  plot::Extent ey;
  // The data share the y axis only with the curve itself; a derivative has another unit, so its
  // axis is scaled from the samples alone.
  if (k.nu == 0) ey.add(y);
  ey.add(cy);
  // Titles not given are the input's column names where its header line has them. A
  // derivative has the unit of y per unit of x to its order; the default title says so.
  const std::string x_title = axis_title(o.x_title, Options{}.x_title, header, 0);
  const std::string y_name = axis_title(o.y_title, Options{}.y_title, header, 1);
  const std::string order = k.nu > 1 ? "^" + std::to_string(k.nu) : std::string();
  std::string y_title = y_name;
  // A title the user gave stands unchanged. Otherwise, with header columns t and v and order 2,
  // the title becomes "derivative 2 of v per t^2"; without a header it falls back to the generic
  // wording.
  if (k.nu > 0 && o.y_title == Options{}.y_title) {
    y_title = "derivative " + std::to_string(k.nu) + " of " +
              (y_name != o.y_title ? y_name + " per " + x_title + order
                                   : "y (units of y per unit of x" + order + ")");
  }
  const plot::Frame frame(80, 40, 620, 330, plot::Axis(x0, x1, x_title), plot::Axis(ey, y_title));
  Svg svg(720, 440);
  frame.draw(svg, title);
  if (k.nu > 0) {
    for (const auto& run : frame.paths(cx, cy)) svg.polyline(run, "#1f5fbf", 2.0);
    svg.save(o.svg);
    return;
  }
  // SVG paints in document order, so the broken line lies beneath the curve and the data points on
  // top. The legend comes last and its white box covers what is under it.
  svg.polyline(frame.path(x, y), "#bbb", 1.0);
  for (const auto& run : frame.paths(cx, cy)) svg.polyline(run, "#1f5fbf", 2.0);
  for (std::size_t i = 0; i < x.size(); ++i) svg.circle(frame.px(x[i]), frame.py(y[i]), 4, "#d62728");
  const double lx = frame.left() + frame.width() - 150, ly = frame.top() + 14;
  svg.rect(lx - 8, ly - 10, 154, 56, "#bbb", "white");
  svg.circle(lx + 10, ly, 4, "#d62728");
  svg.text(lx + 26, ly + 4, "data", 11);
  svg.line(lx, ly + 16, lx + 20, ly + 16, "#1f5fbf", 2);
  svg.text(lx + 26, ly + 20, "spline", 11);
  svg.line(lx, ly + 32, lx + 20, ly + 32, "#bbb", 1);
  svg.text(lx + 26, ly + 36, "broken line", 11);
  svg.save(o.svg);
}

void run(const Options& o) {
  // Checked first, so that an unusable output path stops the command before any rows are printed.
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  std::vector<double> at;
  if (!o.at.empty()) at = parse_list(o.at, "--at");
  // The lower limit of 2 keeps the divisor points - 1 below from being zero.
  const int points = parse_int_range(o.points, "--points", 2, 1000000);
  // The upper limit of 3 also keeps nu inside kColumn.
  const int nu = parse_int_range(o.nu, "--nu", 0, 3);
  std::vector<double> x, y;
  std::vector<std::string> header;
  read_xy(o.file, x, y, header);
  std::string what;
  Curve k = build(o, x, y, what);
  k.nu = nu;
  if (nu > 0) what += ", derivative " + std::to_string(nu);
  // --points matters only without --at. With the default 21 over x from 0 to 4, the step is 0.2
  // and both ends are included.
  if (o.at.empty()) {
    for (int i = 0; i < points; ++i) at.push_back(x.front() + (x.back() - x.front()) * i / (points - 1));
  }
  static const char* const kColumn[] = {"y", "dy/dx", "d2y/dx2", "d3y/dx3"};
  std::cout << "# " << what << ", " << x.size() << " points\nx," << kColumn[nu] << "\n";
  int rejected = 0;
  for (double t : at) {
    const double v = k(t);
    const std::int32_t status = extras::spline_value_status(v);
    if (status == extras::kAccepted) {
      std::cout << printf_string("%.10g,%.10g\n", t, v);
    } else {
      // Far outside the data the tension spline's end pieces grow beyond any double.
      std::cout << printf_string("%.10g,rejected (%s)\n", t, extras::status_tag(status).c_str());
      ++rejected;
    }
  }
  // Comes before the throw below, so the plot is still written when some abscissae were rejected.
  if (!o.svg.empty()) plot(o, x, y, k, what, header);
  if (rejected > 0) {
    throw std::runtime_error(std::to_string(rejected) + (rejected == 1 ? " abscissa gives" : " abscissae give") +
                             " no finite value of the curve (beyond the range of doubles, as far outside the data "
                             "under a large tension)");
  }
}

void setup(CLI::App& app) {
  auto* sub = app.add_subcommand("spline", "Interpolate x,y data with a cubic spline or a spline under tension");
  // The options are bound to this object and read when the callback runs, after setup has
  // returned; the callback's copy of the pointer keeps it alive.
  auto o = std::make_shared<Options>();
  sub->add_option("DATA", o->file, "CSV/whitespace file of x,y rows, x strictly increasing")->required();
  add_number(sub, "--tension", o->tension,
             "Use a spline under tension with this factor, a finite number whose magnitude is used (0: cubic, "
             "large: towards the broken line)");
  add_number(sub, "--ends", o->ends,
             "Cubic end conditions CODE,CODE: 0 not-a-knot, 1 slope given, 2 second derivative given "
             "(default 0,0, or 1,1 when --slopes is given)",
             NumberType::integers);
  add_number(sub, "--slopes", o->slopes,
             "End values A,B: slopes (code 1), second derivatives (code 2), or the end slopes of the "
             "tension spline (estimated from three points when omitted)",
             NumberType::reals);
  add_number(sub, "--at", o->at, "Comma-separated abscissae to evaluate at", NumberType::reals);
  add_number(sub, "--points", o->points, "Number of evenly spaced abscissae over the data, 2 to 1e6",
             NumberType::integer);
  add_number(sub, "--nu", o->nu, "Print (and plot) the derivative of this order instead, 0 to 3", NumberType::integer);
  sub->add_option("--svg", o->svg, "Write a plot of the data and the curve to this SVG file");
  sub->add_option("--x-title", o->x_title, "Title of the plot's x axis, with its unit")->capture_default_str();
  sub->add_option("--y-title", o->y_title, "Title of the plot's y axis, with its unit")->capture_default_str();
  sub->footer(
      "The cubic spline is held at its end values outside the data (its derivatives are 0 there); the tension\n"
      "spline continues its end pieces.\n"
      "An abscissa where the curve is not finite prints 'rejected (not finite)' and the exit status is 1.\n"
      "Examples:\n"
      "  zarnu spline data.csv --points 11\n"
      "  zarnu spline data.csv --ends 2,2 --slopes 0,0 --at 0.5,1.5   (natural spline)\n"
      "  zarnu spline data.csv --tension 10 --svg curve.svg\n"
      "  zarnu spline data.csv --nu 1 --at 0.5,1.5   (slopes)\n");
  sub->callback([o] { run(*o); });
}

void demo(std::ostream& out) {
  const std::vector<double> x{0, 1, 2, 3, 4}, y{0, 1, 0, 1, 0};
  const int32_t n = 5, two = 2;
  std::vector<double> c(20, 0.0);
  for (int i = 0; i < 5; ++i) c[4 * i] = y[i];
  // Code 2 at both ends with c[1] and c[17] left at zero makes the natural spline. Its second
  // derivative at x = 1 is -30/7, so the value at 0.5 is 0.5 + (30/7)/16, printed as 0.767857.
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
  // tc is filled once and reused for each sigma, which relies on TCUBSPL leaving the y slots as
  // they were.
  for (double sigma : {1.0, 10.0, 1000.0}) {
    int32_t ierr = ZARNU_TCUBSPL_DONE;
    TCUBSPL(&n, x.data(), tc.data(), &zero, &zero, &est, &sigma, &ierr);
    std::snprintf(buf, sizeof buf, "  tension %-6g (TCUBSPL)      %.6f  (broken line: 0.5)\n", sigma,
                  TCUBVAL(&n, x.data(), tc.data(), &t));
    out << buf;
  }
}

// Constructing these two objects at static initialisation is what hands setup and demo over;
// nothing else here refers to them.
const Registrar reg(90, setup);
const DemoRegistrar dem(90, "Cubic splines and splines under tension", demo);

}  // namespace
}  // namespace zarnu::cli
