// zarnu fit: least-squares fits of a small model family to x,y data, with either the
// Levenberg-Marquardt solver (LMDIF1) or the damped SVD solver (NLSQ).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli.h"
#include "fit_run.h"
#include "fit_verdict.h"
#include "plot.h"
#include "progress.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// --- Models ----------------------------------------------------------------------------

enum class Kind { Exp, Gauss, Poly };

// The parameter order is a convention shared by name(), eval(), guess() and the --start and
// --typical lists: a, b, c for exp; a, m, s, c for gauss; p0, p1, ... for poly. A change of order
// must be made in all of them, and in the places that pick out b or s by index.
struct Model {
  Kind kind = Kind::Exp;
  int degree = 2;  // poly only

  // A polynomial has one parameter more than its degree, so even degree 0 has one.
  int params() const { return kind == Kind::Exp ? 3 : kind == Kind::Gauss ? 4 : degree + 1; }
  std::string formula() const {
    switch (kind) {
      case Kind::Exp: return "y = a*exp(-x/b) + c";
      case Kind::Gauss: return "y = a*exp(-((x-m)/s)^2/2) + c";
      default: break;
    }
    std::string f = "y = p0";
    // Degree 2 gives "y = p0 + p1*x + p2*x^2"; degree 0 leaves "y = p0".
    for (int k = 1; k <= degree; ++k) f += " + p" + std::to_string(k) + (k == 1 ? "*x" : "*x^" + std::to_string(k));
    return f;
  }
  // `j` must lie in 0 .. params() - 1; the name tables are indexed without a test.
  std::string name(int j) const {
    static const char* exp_names[] = {"a", "b", "c"};
    static const char* gauss_names[] = {"a", "m", "s", "c"};
    if (kind == Kind::Exp) return exp_names[j];
    if (kind == Kind::Gauss) return gauss_names[j];
    return "p" + std::to_string(j);
  }
  // `p` must hold params() values. With b or s at 0 the floating-point division gives an infinity
  // or NaN rather than an error, and residuals() deals with the outcome.
  float eval(const float* p, float x) const {
    switch (kind) {
      case Kind::Exp: return p[0] * std::exp(-x / p[1]) + p[2];
      case Kind::Gauss: {
        const float z = (x - p[1]) / p[2];
        // z enters squared, so s and -s give the same curve; fit() relies on this when it reports
        // the width.
        return p[0] * std::exp(-0.5f * z * z) + p[3];
      }
      default: break;
    }
    float y = 0.0f;  // Horner
    // Runs from the highest power down. For p = 1, 2, 3 at x = 2, y becomes 3, then 3*2+2 = 8,
    // then 8*2+1 = 17, which equals 1 + 2*2 + 3*4.
    for (int k = degree; k >= 0; --k) y = y * x + p[k];
    return y;
  }
};

// x[i] and y[i] form one point, so both vectors must keep the same length.
struct Data {
  std::vector<float> x, y;
  std::vector<std::string> header;  // the column names of the file's header line, if it has one
};

// A residual standing in for a model value that is not finite.
constexpr float kNotFinite = 1.0e12f;

// Residuals model(x_i) - y_i. A parameter set at which the model is not finite (b or s
// at 0, overflowing exponentials) gets large residuals, so that the solvers step away
// from it instead of stopping; `raw` keeps the values as they are (for the verdict).
void residuals(const Model& model, const Data& data, const float* p, float* f, bool raw = false) {
  for (std::size_t i = 0; i < data.x.size(); ++i) {
    const float v = model.eval(p, data.x[i]) - data.y[i];
    f[i] = raw || std::isfinite(v) ? v : kNotFinite;
  }
}

// --- Data --------------------------------------------------------------------------------

Data read_csv(const std::string& path) {
  Data d;
  for (const auto& row : read_table(path, 2, &d.header)) {
    // Floats reach about 3.4e38, so the limit of 1e30 keeps the conversions below from
    // overflowing.
    if (std::fabs(row[0]) > 1e30 || std::fabs(row[1]) > 1e30) {
      // The number counts data rows from 1, not lines of the file: comments, blank lines and the
      // header are left out. The current row is not stored yet, hence the + 1.
      throw UsageError(path + " row " + std::to_string(d.x.size() + 1) +
                       ": value out of single-precision range (|v| <= 1e30)");
    }
    d.x.push_back(static_cast<float>(row[0]));
    d.y.push_back(static_cast<float>(row[1]));
  }
  return d;
}

// Start values from the data when --start is not given.
std::vector<float> guess(const Model& model, const Data& d) {
  // The iterators are dereferenced below, so the data must not be empty. run() ensures this by
  // asking for at least as many points as parameters.
  const auto [xlo, xhi] = std::minmax_element(d.x.begin(), d.x.end());
  const auto [ylo, yhi] = std::minmax_element(d.y.begin(), d.y.end());
  const float span = *xhi - *xlo;
  std::vector<float> p(static_cast<std::size_t>(model.params()), 0.0f);
  if (model.kind == Kind::Exp) {
    // Takes y at the smallest and the largest x, so the rows may come in any order. For the demo's
    // data, with x from 0 to 9.6, this gives a of about 3.91, b = 3.2 and c of about 0.55.
    const float y_first = d.y[static_cast<std::size_t>(xlo - d.x.begin())];
    const float y_last = d.y[static_cast<std::size_t>(xhi - d.x.begin())];
    p = {y_first - y_last, span / 3.0f, y_last};
  } else if (model.kind == Kind::Gauss) {
    // Peak or trough, whichever stands further from the median level.
    std::vector<float> sorted = d.y;
    // Works on a copy, because nth_element reorders its input and d.y must stay paired with d.x.
    // Only the middle element is put in its sorted place; for an even count it is the upper of the
    // two middle ones.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float base = sorted[sorted.size() / 2];
    const bool peak = *yhi - base >= base - *ylo;
    // ylo and yhi point into d.y, not into the sorted copy, so this index also fits d.x.
    const std::size_t top = static_cast<std::size_t>((peak ? yhi : ylo) - d.y.begin());
    const float a = d.y[top] - base;
    // Width from the points above half the height.
    float wlo = d.x[top], whi = d.x[top];
    for (std::size_t i = 0; i < d.x.size(); ++i) {
      // Dividing by the signed height lets one test serve peaks and troughs: with base 10 and a
      // trough at 2, a = -8 and y = 5 gives 0.625, which counts. If all y are equal this is 0/0, a
      // NaN that fails the test, and the width falls back to a tenth of the span.
      if ((d.y[i] - base) / a > 0.5f) {
        wlo = std::min(wlo, d.x[i]);
        whi = std::max(whi, d.x[i]);
      }
    }
    // 2.3548 is the ratio of a Gaussian's full width at half height to its s, so a width of 4.71
    // gives s of about 2. A single point above half the height has no width to measure, hence the
    // fallback.
    const float s = whi > wlo ? (whi - wlo) / 2.3548f : span / 10.0f;
    p = {a, d.x[top], s, base};
  }
  // A polynomial keeps the zeros set at the top.
  return p;
}

// --- Fitting -----------------------------------------------------------------------------

struct Result {
  // What the solver returned, untouched: a Gaussian's width in run.x may still be negative.
  extras::FitRun run;
  extras::FitVerdict verdict;
  std::vector<float> p;  // the parameters as reported (a Gaussian's width made positive)
};

// The bounded parameter array for unbounded parameters with the given typical magnitudes.
std::vector<float> bounded(const std::vector<float>& p0, const std::vector<float>& typical) {
  const std::size_t n = p0.size();
  // Four blocks of n values: start values, lower bounds, upper bounds, typical magnitudes. For n =
  // 3 they begin at indices 0, 3, 6 and 9. `typical` must have as many entries as `p0`.
  std::vector<float> x(4 * n);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = p0[j];
    x[n + j] = -extras::kNoBound;
    x[2 * n + j] = extras::kNoBound;
    x[3 * n + j] = typical[j];
  }
  return x;
}

// The default typical magnitudes: those of the start values, 1 where a start value is 0.
std::vector<float> default_typical(const std::vector<float>& p0) {
  std::vector<float> t;
  // Start values -4 and 0 give the magnitudes 4 and 1.
  for (float v : p0) t.push_back(v != 0.0f ? std::fabs(v) : 1.0f);
  return t;
}

// Evaluates the residuals at the start, hands them with the bounded parameters to run_fit, then
// has judge_fit decide whether the outcome counts as a success. A failed fit is returned, not
// thrown, so that the caller can still report it.
Result fit(const Model& model, const Data& data, const std::vector<float>& p0, const std::vector<float>& typical,
           bool svd, float tol, long long budget = extras::kDefaultMaxNfev) {
  const int32_t m = static_cast<int32_t>(data.x.size()), n = model.params();
  // Captures the model and the data by reference, so the function object must not outlive this
  // call.
  const extras::FitResiduals f = [&](const float* p, float* r) { residuals(model, data, p, r); };
  std::vector<float> f0(static_cast<std::size_t>(m));
  // This evaluation happens outside run_fit; print_result adds 1 to the solver's count for it.
  f(p0.data(), f0.data());
  Progress progress("fit", "residual evaluations of the budget", static_cast<std::uint64_t>(budget));
  extras::FitSettings settings;
  settings.method = svd ? extras::FitMethod::svd : extras::FitMethod::lm;
  settings.tol = tol;
  settings.max_nfev = budget;
  // Refers to the local `progress`, which is declared before `settings` and so outlives it.
  settings.progress = [&progress](long long calls) { progress.update(static_cast<std::uint64_t>(calls)); };
  Result r;
  r.run = extras::run_fit(f, m, n, bounded(p0, typical), f0, settings);
  progress.finish();
  // Only the first n entries are parameters; the input array carried bounds and magnitudes behind
  // them.
  r.p.assign(r.run.x.begin(), r.run.x.begin() + n);
  // The verdict judges the model's own values at the result, not the stand-ins.
  std::vector<float> raw(static_cast<std::size_t>(m));
  residuals(model, data, r.p.data(), raw.data(), true);
  extras::FitWords words;
  // The verdict's messages name the option a user can change, in this tool's own spelling.
  words.typical = "--typical";
  words.max_nfev = "--max-calls";
  words.start = "--start";
  words.parameter = [&model](int32_t j) { return model.name(j); };
  r.verdict = extras::judge_fit(r.run, raw.data(), words);
  // Index 2 is s in the gauss order. Only the reported copy changes: a width of -1.5 is shown as
  // 1.5 and describes the same curve.
  if (model.kind == Kind::Gauss) r.p[2] = std::fabs(r.p[2]);  // the width enters squared
  return r;
}

// --- Output ------------------------------------------------------------------------------

std::string fmt(const char* f, double v) {
  char buf[64];
  // snprintf cuts the text at 63 characters instead of writing past the buffer.
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// A value for the report; a number that is not finite is named as such, never printed.
std::string shown(const char* f, double v) { return std::isfinite(v) ? fmt(f, v) : std::string("not finite"); }

void print_result(std::ostream& out, const Model& model, const Data& data, const Result& r, bool svd) {
  const extras::FitRun& run = r.run;
  out << "model     " << model.formula() << "\n";
  // When the budget ended the fit, that is said in place of the text for the solver's own status
  // code.
  out << "solver    " << (svd ? "svd (NLSQ)" : "lm (LMDIF1)") << ", "
      << (run.budget_reached ? "stopped by the call budget" : extras::status_text(svd ? "NLSQ" : "LMDIF1", run.info));
  if (!svd) out << " (INFO " << run.info << ")";
  out << "\n";
  // Prints just the short form of a failure; run() puts the full message into the exception it
  // throws.
  out << "verdict   " << (r.verdict.success ? extras::fit_end_name(r.verdict.end) : "failed: " + r.verdict.head)
      << "\n";
  out << "points    " << data.x.size() << "\n";
  for (int j = 0; j < model.params(); ++j) {
    out << "  " << model.name(j) << " = " << shown("%.7g", r.p[static_cast<std::size_t>(j)]) << "\n";
  }
  // The rms is the norm divided by the square root of the number of points: a norm of 2 over 25
  // points gives 0.4.
  out << "residual norm " << shown("%.6g", run.fnorm) << ", rms "
      << shown("%.6g", run.fnorm / std::sqrt(static_cast<double>(data.x.size()))) << "\n";
  // The two solvers' counters are not alike, so the label differs and the svd count is printed one
  // lower.
  out << (svd ? "iterations " : "successful iterations ") << (svd ? run.iter - 1 : run.iter);
  if (svd) out << ", last damping factor " << shown("%.4g", run.lambda);
  // The added 1 is the evaluation at the start values that fit() makes itself.
  out << ", residual evaluations " << run.nfev + 1 << "\n";
}

void write_svg(const std::string& path, const Model& model, const Data& data, const Result& r,
               const std::string& x_title, const std::string& y_title) {
  // The y extent collects the data and the fitted curve before the axes are built, so that the
  // axis covers both.
  plot::Extent ex, ey;
  for (float v : data.x) ex.add(v);
  for (float v : data.y) ey.add(v);
  double xlo = ex.lo, xhi = ex.hi;
  // Data at a single x would make all curve samples coincide; a range of 1 spreads them out.
  if (xhi <= xlo) xhi = xlo + 1;
  std::vector<double> curve_x, curve_y;
  // 301 samples, so that k = 0 and k = 300 fall on both ends of the data's range.
  for (int k = 0; k <= 300; ++k) {
    const double xv = xlo + (xhi - xlo) * k / 300.0;
    const double yv = model.eval(r.p.data(), static_cast<float>(xv));
    curve_x.push_back(xv);
    curve_y.push_back(yv);
    ey.add(yv);
  }
  // A plot area of 620 by 330 at (80, 40) in a picture of 720 by 440 leaves 70 pixels below and 80
  // on the left for labels, and 20 on the right.
  const plot::Frame frame(80, 40, 620, 330, plot::Axis(ex, x_title), plot::Axis(ey, y_title));
  Svg svg(720, 440);
  std::string title = model.formula() + ":";
  for (int j = 0; j < model.params(); ++j) {
    title += " " + model.name(j) + "=" + shown("%.4g", r.p[static_cast<std::size_t>(j)]);
  }
  frame.draw(svg, title);
  for (std::size_t i = 0; i < data.x.size(); ++i) svg.circle(frame.px(data.x[i]), frame.py(data.y[i]), 3, "#1f5fa8");
  // The frame may return the curve in several pieces, each drawn as its own polyline. They come
  // after the markers and so lie on top of them.
  for (const auto& run : frame.paths(curve_x, curve_y)) svg.polyline(run, "#c0392b", 2);
  // The legend is placed from the frame's top right corner: lx = 610 and ly = 56, so its box runs
  // from (600, 44) to (690, 86), inside the plot's right edge at 700.
  const double lx = frame.left() + frame.width() - 90, ly = frame.top() + 16;
  svg.rect(lx - 10, ly - 12, 90, 42, "#bbb", "white");
  svg.line(lx, ly, lx + 24, ly, "#c0392b", 2);
  svg.text(lx + 30, ly + 4, "fit", 12);
  svg.circle(lx + 12, ly + 18, 3, "#1f5fa8");
  svg.text(lx + 30, ly + 22, "data", 12);
  svg.save(path);
}

// --- Subcommand ---------------------------------------------------------------------------

struct Options {
  // Numbers stay text until parse_model() and run() check them. An empty `start`, `typical` or
  // `svg` means the option was not given.
  std::string model, csv, solver = "lm", start, typical, svg, degree = "2", tol = "1e-5",
      max_calls = std::to_string(extras::kDefaultMaxNfev);
  std::string x_title = "x (units of the data)", y_title = "y (units of the data)";
};

// --degree is parsed for poly only; the other models ignore it.
Model parse_model(const Options& o) {
  Model m;
  if (o.model == "exp") {
    m.kind = Kind::Exp;
  } else if (o.model == "gauss") {
    m.kind = Kind::Gauss;
  } else if (o.model == "poly") {
    m.kind = Kind::Poly;
    m.degree = parse_int_range(o.degree, "--degree", 0, 10);
  } else {
    throw UsageError("model '" + o.model + "': use exp, gauss or poly");
  }
  return m;
}

// Options are checked before the data file is read, except the number of --start values. The order
// then is read, choose start values, fit, print, plot, and last report a failure.
void run(const Options& o) {
  const Model model = parse_model(o);
  if (o.solver != "lm" && o.solver != "svd") throw UsageError("--solver: use lm or svd");
  const double tol = parse_range(o.tol, "--tol", 0.0, 1.0);
  // The upper limit of 2000000000 still fits a 32-bit integer, whose largest value is 2147483647.
  const long long budget = parse_int_range(o.max_calls, "--max-calls", 100, 2000000000);
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  std::vector<double> start, typical;
  if (!o.start.empty()) {
    start = parse_list(o.start, "--start");
    for (double v : start) {
      // The check returns an empty string for an acceptable value, otherwise the words of the
      // message.
      if (auto p = extras::fit_start_problem(v, "--start"); !p.empty()) throw UsageError(p);
    }
  }
  if (!o.typical.empty()) {
    typical = parse_list(o.typical, "--typical");
    for (double v : typical) {
      if (auto p = extras::fit_typical_problem(v, "--typical"); !p.empty()) throw UsageError(p);
    }
    // bounded() reads one magnitude per parameter, so a shorter list would be read past its end.
    if (static_cast<int>(typical.size()) != model.params()) {
      throw UsageError("--typical: " + std::to_string(model.params()) + " values are needed for " + model.formula());
    }
  }
  const Data data = read_csv(o.csv);
  // Every model has at least one parameter, so this also turns away an empty table, which guess()
  // could not handle.
  if (static_cast<int>(data.x.size()) < model.params()) {
    throw UsageError("'" + o.csv + "' holds " + std::to_string(data.x.size()) + " data point(s); the model has " +
                     std::to_string(model.params()) + " parameters");
  }
  std::vector<float> p0;
  if (!o.start.empty()) {
    for (double v : start) p0.push_back(static_cast<float>(v));
    if (static_cast<int>(p0.size()) != model.params()) {
      throw UsageError("--start: " + std::to_string(model.params()) + " values are needed for " + model.formula());
    }
    // Index 1 is b for exp and index 2 is s for gauss; both are divisors in eval(). The test looks
    // at the float values, because a tiny double can become 0 in the conversion.
    if ((model.kind == Kind::Exp || model.kind == Kind::Gauss) && p0[model.kind == Kind::Exp ? 1 : 2] == 0.0f) {
      throw UsageError(std::string("--start: the ") + (model.kind == Kind::Exp ? "decay length b" : "width s") +
                       " must not be 0");
    }
  } else {
    p0 = guess(model, data);
  }
  // The magnitudes follow the start values, given or estimated, unless --typical replaces the
  // whole set.
  std::vector<float> typ = default_typical(p0);
  if (!typical.empty()) typ.assign(typical.begin(), typical.end());
  const bool svd = o.solver == "svd";
  const Result r = fit(model, data, p0, typ, svd, static_cast<float>(tol), budget);
  // The report and the plot come before the verdict is acted on, so a fit that failed can still be
  // looked at.
  print_result(std::cout, model, data, r, svd);
  if (!o.svg.empty()) {
    // Titles not given are the data's column names where its header line has them.
    write_svg(o.svg, model, data, r, axis_title(o.x_title, Options{}.x_title, data.header, 0),
              axis_title(o.y_title, Options{}.y_title, data.header, 1));
    // Goes to stderr so that stdout carries the report alone.
    std::cerr << "zarnu: wrote " << o.svg << "\n";
  }
  if (!r.verdict.success) throw std::runtime_error("the fit did not converge: " + r.verdict.message);  // exit 1
}

void setup(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("fit", "Least-squares fit of a model (exp, gauss, poly) to x,y data from a CSV file");
  sub->add_option("model", o->model, "exp: a*exp(-x/b)+c, gauss: a*exp(-((x-m)/s)^2/2)+c, poly: polynomial")
      ->required();
  sub->add_option("csv", o->csv, "Data file: x and y in the first two columns (comma, blank or tab separated; "
                                 "lines starting with # and a header line are skipped)")
      ->required();
  sub->add_option("--solver", o->solver, "lm (Levenberg-Marquardt, LMDIF1) or svd (damped SVD, NLSQ)")
      ->capture_default_str();
  add_number(sub, "--start", o->start,
             "Start values, comma separated, in the order of the model's parameters (default: estimated from the data)",
             NumberType::reals);
  add_number(sub, "--typical", o->typical,
             "Typical magnitudes of the parameters, comma separated, 0 to 1e30: the scale that sizes the "
             "difference steps of the Jacobian and the first steps (default: those of the start values, "
             "1 for a start value of 0)",
             NumberType::reals);
  add_number(sub, "--degree", o->degree, "Degree of the poly model, 0 to 10", NumberType::integer);
  add_number(sub, "--tol", o->tol, "Tolerance of the lm solver (relative reduction and step), 0 to 1");
  add_number(sub, "--max-calls", o->max_calls,
             "Residual evaluations either solver may make before it is stopped, 100 to 2e9", NumberType::integer);
  sub->add_option("--svg", o->svg, "Plot the data and the fitted curve to this SVG file");
  sub->add_option("--x-title", o->x_title, "Title of the plot's x axis, with its unit")->capture_default_str();
  sub->add_option("--y-title", o->y_title, "Title of the plot's y axis, with its unit")->capture_default_str();
  sub->footer("Prints the parameters, the residual norm and the solver's status. Exit status 1 when the fit\n"
              "fails: the call budget (--max-calls) runs out, the result is not finite, the Jacobian has a\n"
              "zero column at the result (a parameter whose difference step changes no residual), or the\n"
              "residual norm did not fall from the start; the message says which. Both solvers work in\n"
              "single precision: give --typical when the parameters' scale is far from the start values.\n"
              "Examples:\n"
              "  zarnu fit exp decay.csv\n"
              "  zarnu fit gauss peak.csv --solver svd --svg peak.svg\n"
              "  zarnu fit poly line.csv --degree 1 --start 0,1\n"
              "  zarnu fit poly gain.csv --degree 1 --start 0,1 --typical 1,1e7");
  // Calls the run(const Options&) of this file, which hides the run(int, char**) declared in
  // cli.h. The captured pointer keeps the options alive after setup() returns.
  sub->callback([o] { run(*o); });
}

// --- Demo ---------------------------------------------------------------------------------

void demo(std::ostream& out) {
  Data d;
  for (int i = 0; i < 25; ++i) {
    const float x = 0.4f * static_cast<float>(i);
    d.x.push_back(x);
    // The wobble is computed, not random, so the data are the same each time: the factors repeat
    // as -2, 0, 2, -1, 1, which sum to 0, and shift y by at most 0.04.
    d.y.push_back(4.0f * std::exp(-x / 2.0f) + 0.5f + 0.02f * static_cast<float>((i * 7) % 5 - 2));
  }
  const Model model;  // exp
  out << "25 samples of 4*exp(-x/2) + 0.5 with a small wobble, fitted as " << model.formula() << "\n";
  // Both solvers get the same start values, magnitudes and tolerance, so their lines can be
  // compared directly.
  for (bool svd : {false, true}) {
    const std::vector<float> p0 = guess(model, d);
    const Result r = fit(model, d, p0, default_typical(p0), svd, 1.0e-5f);
    out << (svd ? "  NLSQ  " : "  LMDIF1") << ": a = " << fmt("%.5f", r.p[0]) << ", b = " << fmt("%.5f", r.p[1])
        << ", c = " << fmt("%.5f", r.p[2]) << ", |F| = " << fmt("%.5f", r.run.fnorm) << " (" << r.verdict.message
        << ")\n";
  }
}

// Order 80 sorts this family and its demo section behind those with lower numbers, such as 10 and
// 30.
const Registrar reg(80, setup);
const DemoRegistrar dem(80, "Nonlinear least squares", demo);

}  // namespace
}  // namespace zarnu::cli
