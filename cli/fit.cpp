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

#include "checks_fitting.h"
#include "cli.h"
#include "plot.h"
#include "progress.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// --- Models ----------------------------------------------------------------------------

enum class Kind { Exp, Gauss, Poly };

struct Model {
  Kind kind = Kind::Exp;
  int degree = 2;  // poly only

  int params() const { return kind == Kind::Exp ? 3 : kind == Kind::Gauss ? 4 : degree + 1; }
  std::string formula() const {
    switch (kind) {
      case Kind::Exp: return "y = a*exp(-x/b) + c";
      case Kind::Gauss: return "y = a*exp(-((x-m)/s)^2/2) + c";
      default: break;
    }
    std::string f = "y = p0";
    for (int k = 1; k <= degree; ++k) f += " + p" + std::to_string(k) + (k == 1 ? "*x" : "*x^" + std::to_string(k));
    return f;
  }
  std::string name(int j) const {
    static const char* exp_names[] = {"a", "b", "c"};
    static const char* gauss_names[] = {"a", "m", "s", "c"};
    if (kind == Kind::Exp) return exp_names[j];
    if (kind == Kind::Gauss) return gauss_names[j];
    return "p" + std::to_string(j);
  }
  float eval(const float* p, float x) const {
    switch (kind) {
      case Kind::Exp: return p[0] * std::exp(-x / p[1]) + p[2];
      case Kind::Gauss: {
        const float z = (x - p[1]) / p[2];
        return p[0] * std::exp(-0.5f * z * z) + p[3];
      }
      default: break;
    }
    float y = 0.0f;  // Horner
    for (int k = degree; k >= 0; --k) y = y * x + p[k];
    return y;
  }
};

struct Data {
  std::vector<float> x, y;
};

// What the residual callback fits; one per thread, so fits in different threads do
// not meet.
struct Problem {
  const Model* model = nullptr;
  const Data* data = nullptr;
  // The call budget: once `calls` reaches `budget` (0: none), the next call at a trial
  // point asks the solver to stop. NLSQ returns from a trial point with the state of
  // its last accepted iteration, whereas a stop during the Jacobian would leave one
  // parameter displaced, so calls on the solver's own parameter array (`own`: the
  // start and the Jacobian columns) are let through.
  long long calls = 0, budget = 0;
  const float* own = nullptr;
  bool stopped = false;
  Progress* progress = nullptr;  // shown for long runs of the svd solver
};
thread_local Problem current;

// A residual standing in for a model value that is not finite.
constexpr float kNotFinite = 1.0e12f;

// Residuals model(x_i) - y_i. A parameter set at which the model is not finite (b or s
// at 0, overflowing exponentials) gets large residuals, so that the solvers step away
// from it instead of stopping.
void ZARNU_CALL residuals(const int32_t* m, const int32_t*, const float* p, float* f, int32_t* iflag) {
  if (current.budget > 0 && current.calls >= current.budget && p != current.own) {
    current.stopped = true;
    *iflag = ZARNU_IFLAG_STOP;
    return;
  }
  ++current.calls;
  if (current.progress != nullptr) current.progress->update(static_cast<std::uint64_t>(current.calls));
  for (int32_t i = 0; i < *m; ++i) {
    const float v = current.model->eval(p, current.data->x[static_cast<std::size_t>(i)]) -
                    current.data->y[static_cast<std::size_t>(i)];
    f[i] = std::isfinite(v) ? v : kNotFinite;
  }
}

// --- Data --------------------------------------------------------------------------------

Data read_csv(const std::string& path) {
  Data d;
  for (const auto& row : read_table(path, 2)) {
    if (std::fabs(row[0]) > 1e30 || std::fabs(row[1]) > 1e30) {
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
  const auto [xlo, xhi] = std::minmax_element(d.x.begin(), d.x.end());
  const auto [ylo, yhi] = std::minmax_element(d.y.begin(), d.y.end());
  const float span = *xhi - *xlo;
  std::vector<float> p(static_cast<std::size_t>(model.params()), 0.0f);
  if (model.kind == Kind::Exp) {
    const float y_first = d.y[static_cast<std::size_t>(xlo - d.x.begin())];
    const float y_last = d.y[static_cast<std::size_t>(xhi - d.x.begin())];
    p = {y_first - y_last, span / 3.0f, y_last};
  } else if (model.kind == Kind::Gauss) {
    // Peak or trough, whichever stands further from the median level.
    std::vector<float> sorted = d.y;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float base = sorted[sorted.size() / 2];
    const bool peak = *yhi - base >= base - *ylo;
    const std::size_t top = static_cast<std::size_t>((peak ? yhi : ylo) - d.y.begin());
    const float a = d.y[top] - base;
    // Width from the points above half the height.
    float wlo = d.x[top], whi = d.x[top];
    for (std::size_t i = 0; i < d.x.size(); ++i) {
      if ((d.y[i] - base) / a > 0.5f) {
        wlo = std::min(wlo, d.x[i]);
        whi = std::max(whi, d.x[i]);
      }
    }
    const float s = whi > wlo ? (whi - wlo) / 2.3548f : span / 10.0f;
    p = {a, d.x[top], s, base};
  }
  return p;
}

// --- Fitting -----------------------------------------------------------------------------

struct Result {
  std::vector<float> p;
  std::vector<float> fvec;
  float fnorm = 0.0f;
  int32_t info = ZARNU_LMDIF1_PAUSED, iter = 0;
  float lambda = 0.0f;
  long long calls = 0;
  bool ok = false;
  std::string status;
};

// The bounded parameter array for unbounded parameters, typical magnitudes from the
// start values (1 where a start value is 0).
std::vector<float> bounded(const std::vector<float>& p0) {
  const std::size_t n = p0.size();
  std::vector<float> x(4 * n);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = p0[j];
    x[n + j] = -1.0e30f;
    x[2 * n + j] = 1.0e30f;
    x[3 * n + j] = p0[j] != 0.0f ? std::fabs(p0[j]) : 1.0f;
  }
  return x;
}

// The default call budget of the svd solver: some thousands of iterations, a few
// seconds at most on small data sets.
constexpr long long kDefaultBudget = 100000;

Result fit(const Model& model, const Data& data, const std::vector<float>& p0, bool svd, float tol,
           long long budget = kDefaultBudget) {
  current = Problem{};
  current.model = &model;
  current.data = &data;
  int32_t m = static_cast<int32_t>(data.x.size()), n = model.params();
  std::vector<float> x = bounded(p0);
  Result r;
  r.fvec.assign(static_cast<std::size_t>(m), 0.0f);
  if (svd) {
    int32_t info = ZARNU_NLSQ_DONE;
    current.budget = budget;
    current.own = x.data();
    Progress progress("fit", "residual evaluations of the budget", static_cast<std::uint64_t>(budget));
    current.progress = &progress;
    NLSQ(residuals, &m, &n, x.data(), r.fvec.data(), &tol, &r.iter, nullptr, &r.lambda, &r.fnorm, nullptr, &info);
    current.progress = nullptr;
    progress.finish();
    r.info = info;
    r.ok = info == ZARNU_NLSQ_DONE && !current.stopped;
    r.status = current.stopped ? "call budget of " + std::to_string(budget) +
                                     " residual evaluations reached: not converged (raise it with --max-calls)"
                               : extras::status_text("NLSQ", info);
  } else {
    int32_t iflag = ZARNU_IFLAG_POINT;
    residuals(&m, &n, x.data(), r.fvec.data(), &iflag);
    const int32_t nret = 1000;
    float par = 0.0f, xnorm = 0.0f, gnorm = 0.0f, delta = 0.0f;
    int calls = 0;
    do {
      LMDIF1(residuals, &m, &n, x.data(), r.fvec.data(), &tol, &r.info, &r.iter, &nret, &par, &xnorm, &r.fnorm,
             &gnorm, &delta, nullptr);
    } while (r.info == ZARNU_LMDIF1_PAUSED && ++calls < 20);
    r.ok = extras::lmdif1_converged(r.info);
    r.status =
        r.info == ZARNU_LMDIF1_PAUSED ? "iteration limit of the tool reached" : extras::status_text("LMDIF1", r.info);
  }
  r.p.assign(x.begin(), x.begin() + n);
  if (model.kind == Kind::Gauss) r.p[2] = std::fabs(r.p[2]);  // the width enters squared
  // A fit is only as good as its numbers: non-finite parameters, a residual norm that is
  // not finite, or a model that is not finite at the result is a failure, whatever the
  // solver's status says.
  bool finite = extras::fit_result(r.p.data(), r.p.size(), r.fvec.data(), r.fvec.size(), r.fnorm) ==
                extras::Check::pass;
  for (std::size_t i = 0; i < data.x.size() && finite; ++i) {
    finite = std::isfinite(model.eval(r.p.data(), data.x[i]));
  }
  if (!finite) {
    r.ok = false;
    r.status = "the result is not finite (" + r.status + "): try other --start values";
  }
  r.calls = current.calls;
  return r;
}

// --- Output ------------------------------------------------------------------------------

std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// A value for the report; a number that is not finite is named as such, never printed.
std::string shown(const char* f, double v) { return std::isfinite(v) ? fmt(f, v) : std::string("not finite"); }

void print_result(std::ostream& out, const Model& model, const Data& data, const Result& r, bool svd) {
  out << "model     " << model.formula() << "\n";
  out << "solver    " << (svd ? "svd (NLSQ)" : "lm (LMDIF1)") << ", " << r.status;
  if (!svd) out << " (INFO " << r.info << ")";
  out << "\n";
  out << "points    " << data.x.size() << "\n";
  for (int j = 0; j < model.params(); ++j) {
    out << "  " << model.name(j) << " = " << shown("%.7g", r.p[static_cast<std::size_t>(j)]) << "\n";
  }
  out << "residual norm " << shown("%.6g", r.fnorm) << ", rms "
      << shown("%.6g", r.fnorm / std::sqrt(static_cast<double>(data.x.size()))) << "\n";
  out << (svd ? "iterations " : "successful iterations ") << (svd ? r.iter - 1 : r.iter);
  if (svd) out << ", last damping factor " << shown("%.4g", r.lambda) << ", residual evaluations " << r.calls;
  out << "\n";
}

void write_svg(const std::string& path, const Model& model, const Data& data, const Result& r,
               const std::string& x_title, const std::string& y_title) {
  plot::Extent ex, ey;
  for (float v : data.x) ex.add(v);
  for (float v : data.y) ey.add(v);
  double xlo = ex.lo, xhi = ex.hi;
  if (xhi <= xlo) xhi = xlo + 1;
  std::vector<double> curve_x, curve_y;
  for (int k = 0; k <= 300; ++k) {
    const double xv = xlo + (xhi - xlo) * k / 300.0;
    const double yv = model.eval(r.p.data(), static_cast<float>(xv));
    curve_x.push_back(xv);
    curve_y.push_back(yv);
    ey.add(yv);
  }
  const plot::Frame frame(80, 40, 620, 330, plot::Axis(ex, x_title), plot::Axis(ey, y_title));
  Svg svg(720, 440);
  std::string title = model.formula() + ":";
  for (int j = 0; j < model.params(); ++j) {
    title += " " + model.name(j) + "=" + shown("%.4g", r.p[static_cast<std::size_t>(j)]);
  }
  frame.draw(svg, title);
  for (std::size_t i = 0; i < data.x.size(); ++i) svg.circle(frame.px(data.x[i]), frame.py(data.y[i]), 3, "#1f5fa8");
  for (const auto& run : frame.paths(curve_x, curve_y)) svg.polyline(run, "#c0392b", 2);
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
  std::string model, csv, solver = "lm", start, svg, degree = "2", tol = "1e-5", max_calls = "100000";
  std::string x_title = "x (units of the data)", y_title = "y (units of the data)";
};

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

void run(const Options& o) {
  const Model model = parse_model(o);
  if (o.solver != "lm" && o.solver != "svd") throw UsageError("--solver: use lm or svd");
  const double tol = parse_range(o.tol, "--tol", 0.0, 1.0);
  const long long budget = parse_int_range(o.max_calls, "--max-calls", 100, 2000000000);
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  std::vector<double> start;
  if (!o.start.empty()) {
    start = parse_list(o.start, "--start");
    for (double v : start) check_range(v, "--start", -1.0e30, 1.0e30);
  }
  const Data data = read_csv(o.csv);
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
    if ((model.kind == Kind::Exp || model.kind == Kind::Gauss) && p0[model.kind == Kind::Exp ? 1 : 2] == 0.0f) {
      throw UsageError(std::string("--start: the ") + (model.kind == Kind::Exp ? "decay length b" : "width s") +
                       " must not be 0");
    }
  } else {
    p0 = guess(model, data);
  }
  const bool svd = o.solver == "svd";
  const Result r = fit(model, data, p0, svd, static_cast<float>(tol), budget);
  print_result(std::cout, model, data, r, svd);
  if (!o.svg.empty()) {
    write_svg(o.svg, model, data, r, o.x_title, o.y_title);
    std::cerr << "zarnu: wrote " << o.svg << "\n";
  }
  if (!r.ok) throw std::runtime_error("the fit did not converge: " + r.status);  // exit status 1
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
  sub->add_option("--start", o->start, "Start values, comma separated, in the order of the model's parameters "
                                       "(default: estimated from the data)");
  sub->add_option("--degree", o->degree, "Degree of the poly model, 0 to 10")->capture_default_str();
  sub->add_option("--tol", o->tol, "Tolerance of the lm solver (relative reduction and step), 0 to 1")
      ->capture_default_str();
  sub->add_option("--max-calls", o->max_calls,
                  "Residual evaluations the svd solver may make before it is stopped (it has no iteration "
                  "limit of its own), 100 to 2e9")
      ->capture_default_str();
  sub->add_option("--svg", o->svg, "Plot the data and the fitted curve to this SVG file");
  sub->add_option("--x-title", o->x_title, "Title of the plot's x axis, with its unit")->capture_default_str();
  sub->add_option("--y-title", o->y_title, "Title of the plot's y axis, with its unit")->capture_default_str();
  sub->footer("Prints the parameters, the residual norm and the solver's status; exit status 1 when the fit\n"
              "does not converge, when the svd solver reaches its call budget (--max-calls), or when the\n"
              "result is not finite. Both solvers work in single precision.\n"
              "Examples:\n"
              "  zarnu fit exp decay.csv\n"
              "  zarnu fit gauss peak.csv --solver svd --svg peak.svg\n"
              "  zarnu fit poly line.csv --degree 1 --start 0,1");
  sub->callback([o] { run(*o); });
}

// --- Demo ---------------------------------------------------------------------------------

void demo(std::ostream& out) {
  Data d;
  for (int i = 0; i < 25; ++i) {
    const float x = 0.4f * static_cast<float>(i);
    d.x.push_back(x);
    d.y.push_back(4.0f * std::exp(-x / 2.0f) + 0.5f + 0.02f * static_cast<float>((i * 7) % 5 - 2));
  }
  const Model model;  // exp
  out << "25 samples of 4*exp(-x/2) + 0.5 with a small wobble, fitted as " << model.formula() << "\n";
  for (bool svd : {false, true}) {
    const Result r = fit(model, d, guess(model, d), svd, 1.0e-5f);
    out << (svd ? "  NLSQ  " : "  LMDIF1") << ": a = " << fmt("%.5f", r.p[0]) << ", b = " << fmt("%.5f", r.p[1])
        << ", c = " << fmt("%.5f", r.p[2]) << ", |F| = " << fmt("%.5f", r.fnorm) << " (" << r.status << ")\n";
  }
}

const Registrar reg(80, setup);
const DemoRegistrar dem(80, "Nonlinear least squares", demo);

}  // namespace
}  // namespace zarnu::cli
