// zarnu detrend: smooth, detrend and summarise one channel of a time series read from a
// CSV file, with FILTER_DATA_CHANNEL and DETREND_DATA_CHANNEL over equal blocks.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks_timeseries.h"
#include "cli.h"
#include "plot.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// Adds a detrend subcommand and a matching demo to the command-line tool. Option text lands in a
// shared struct, and once parsing has finished a callback converts and checks it, reads one CSV
// column and optionally smooths it. The samples are then cut into equal blocks and detrended in
// place, so a copy of the channel has to be taken before that step for the comparison. Statistics
// go to standard output only after the results prove finite, and the CSV and SVG files follow if
// asked for. Bad input stops the run with a UsageError, a non-finite result with a runtime_error.
struct Options {
  std::string file, svg, output, trend = "spline", smooth;
  std::string column = "1", blocks = "4", period = "0", divisor = "1", rate = "0";
  std::string y_title = "value (units of the channel)";
};

// The samples of one column, each passing the time-series faces' shared check.
std::vector<double> read_column(const std::string& path, int column, std::vector<std::string>& header) {
  std::vector<double> v;
  // The sample is the last value of each returned row, so this relies on read_table ending its
  // rows at the requested column.
  for (const auto& row : read_table(path, column, &header)) {
    // v.size() + 1 is the one-based number of the sample being checked, because it has not been
    // appended yet.
    const std::string problem = extras::sample_problem(row.back(), path + " sample " + std::to_string(v.size() + 1));
    if (!problem.empty()) throw UsageError(problem);
    v.push_back(row.back());
  }
  return v;
}

struct Summary {
  double mean, rms;
};
// Sums are kept in double, where the square of even the largest float still fits. For {3, 4} the
// mean is 3.5 and the rms is sqrt(25 / 2), about 3.54. An empty vector would give 0 / 0, so
// callers must pass at least one sample.
Summary summarise(const std::vector<float>& v) {
  double s = 0, s2 = 0;
  for (float x : v) s += x, s2 += double(x) * x;
  const double n = double(v.size());
  return {s / n, std::sqrt(s2 / n)};
}

// One panel of the plot: the series against the sample number.
void panel(Svg& svg, double top, double height, const std::vector<std::vector<float>>& series,
           const std::vector<std::string>& colours, const std::string& title, const std::string& y_title) {
  // One extent covers every series, so curves drawn in the same panel share a value axis.
  plot::Extent ey;
  for (const auto& v : series) ey.add(v);
  // The first series sets the length for all: the others must be at least as long, and colours
  // needs one entry per series.
  const std::size_t n = series[0].size();
  const plot::Frame frame(90, top, 690, height, plot::Axis(1.0, static_cast<double>(n), "sample (number)", false),
                          plot::Axis(ey, y_title));
  frame.draw(svg, title);
  // Thins long channels to fewer than 4000 points per curve: 1500 samples give step 1, 10000 give
  // step 5 and 2000 points. Skipped samples are not averaged, so a narrow peak can be absent from
  // the plot, as can the last sample.
  const std::size_t step = std::max<std::size_t>(1, n / 2000);
  for (std::size_t k = 0; k < series.size(); ++k) {
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < n; i += step) {
      xs.push_back(static_cast<double>(i + 1));
      ys.push_back(series[k][i]);
    }
    // The first series is drawn thin and later ones thicker on top, which keeps the trend visible
    // over the input.
    for (const auto& run : frame.paths(xs, ys)) svg.polyline(run, colours[k], k == 0 ? 1.0 : 2.0);
  }
}

void run(const Options& o) {
  const int column = parse_int_range(o.column, "--column", 1, 10000);
  const int blocks = parse_int_range(o.blocks, "--blocks", 1, 256);
  const int period = parse_int_range(o.period, "--period", 0, INT32_MAX);
  const int divisor = parse_int_range(o.divisor, "--divisor", 1, INT32_MAX);
  const int rate = parse_int_range(o.rate, "--rate", 0, INT32_MAX);
  // Zero stands for "no smoothing" from here on; an empty option is the only way to get it, as an
  // explicit value is parsed with 0 as its lower limit.
  const double smooth =
      o.smooth.empty() ? 0.0 : parse_above(o.smooth, "--smooth", 0.0, std::numeric_limits<double>::max());
  if (!o.smooth.empty() && rate < 1) throw UsageError("--smooth needs --rate, the samples per unit of time");
  if (const std::string problem = extras::smoothing_problem(smooth, rate, "--smooth", "--rate"); !problem.empty()) {
    throw UsageError(problem);
  }
  // Output paths are checked before the input is read, so an unusable one is reported before any
  // work is done.
  if (!o.output.empty()) check_output_path(o.output, "--output");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  std::vector<std::string> header;
  const std::vector<double> raw = read_column(o.file, column, header);
  // The routines take 32-bit counts, so the size must be checked before it is narrowed.
  if (raw.size() > static_cast<std::size_t>(INT32_MAX)) throw UsageError(o.file + ": too many samples");
  const int32_t ns = static_cast<int32_t>(raw.size());
  // Integer division: 4003 samples in 4 blocks give 1000, and the 3 left over go to the last
  // block.
  const int32_t len = ns / blocks;
  // This also refuses an empty file, so the statistics and plots below always have samples to work
  // on.
  if (len < 8) throw UsageError("too few samples: every block needs at least 8 (" + std::to_string(ns) + " read)");
  // The trend name becomes a pair of codes: spline is mode 0 type 0, constant is mode 0 type 3,
  // and block is mode 1 with type left at 0.
  int32_t mode = 0, type = 0;
  if (o.trend == "constant") {
    type = 3;
  } else if (o.trend == "block") {
    mode = 1;
  } else if (o.trend != "spline") {
    throw UsageError("--trend: spline, constant or block");
  }
  const int32_t p = period > 0 ? period : len;
  if (p > len) throw UsageError("--period: 1 to the block length (" + std::to_string(len) + ")");

  // The channel, smoothed when asked (16-bit counts only).
  std::vector<float> data(raw.size());
  const int32_t one = 1, unused = 0;
  if (smooth > 0.0) {
    std::vector<int16_t> counts(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      // The floor comparison rejects fractions and NaN, the limits reject infinities. It must
      // precede the cast, since converting an out-of-range double to int16_t is undefined.
      if (raw[i] != std::floor(raw[i]) || raw[i] < -32768 || raw[i] > 32767) {
        throw UsageError("--smooth works on 16-bit integer counts; sample " + std::to_string(i + 1) + " is not one");
      }
      counts[i] = static_cast<int16_t>(raw[i]);
    }
    const float a = static_cast<float>(smooth);
    const int32_t b = rate;
    FILTER_DATA_CHANNEL(&unused, &a, &b, &one, &ns, &one, counts.data(), data.data());
  } else {
    for (size_t i = 0; i < raw.size(); ++i) data[i] = static_cast<float>(raw[i]);
  }
  // Copied after smoothing, so the "before" figures, the input column and the grey curve show the
  // smoothed channel when smoothing was applied.
  const std::vector<float> before = data;

  // Equal blocks, every one flagged, split in the middle.
  const int32_t nb = blocks, ldb = 1, nc = 2 * nb + 1, q = divisor;
  // The arrays hold 256 entries, the upper limit of --blocks; only the first nb are filled.
  std::vector<int32_t> start(256, 0), split(256, 0), end(256, 0), flag(256, 0);
  for (int32_t j = 0; j < nb; ++j) {
    // Bounds are one-based and inclusive. With 4003 samples in 4 blocks, the last one starts at
    // 3001, ends at 4003 and splits at 3001 + 1002 / 2 = 3502.
    start[j] = j * len + 1;
    end[j] = j == nb - 1 ? ns : (j + 1) * len;
    split[j] = start[j] + (end[j] - start[j]) / 2;
    flag[j] = 1;
  }
  {
    // The routine's own conditions on the blocks, as the Python face checks them.
    const std::vector<long long> st(start.begin(), start.begin() + nb), sp(split.begin(), split.begin() + nb),
        en(end.begin(), end.begin() + nb), fl(flag.begin(), flag.begin() + nb);
    // Turns the codes back into the enum the shared check expects; mode is tested first because a
    // block trend leaves type at 0.
    const extras::Trend kind = mode == 1 ? extras::Trend::block : type == 3 ? extras::Trend::constant
                                                                           : extras::Trend::spline;
    const std::string problem =
        extras::detrend_blocks_problem(kind, p, q, ns, nb, st.data(), sp.data(), en.data(), fl.data(), 1);
    if (!problem.empty()) throw UsageError(problem);
  }
  // Sized from nc = 2 * nb + 1, with four coefficients for each entry of tau: 4 blocks need 9 and
  // 36.
  std::vector<double> tau(nc, 0.0), c(4 * nc, 0.0);
  double tmean = 0.0, tspread = 0.0;
  std::vector<float> trend(raw.size(), 0.0f);
  // Scalars are passed by address. data is both input and output: it comes back detrended, while
  // trend receives what was removed.
  DETREND_DATA_CHANNEL(&mode, &type, &p, &ldb, &one, &nb, &q, &one, &ns, start.data(), split.data(), end.data(),
                       flag.data(), &nc, tau.data(), c.data(), &tmean, &tspread, nullptr, trend.data(), data.data());

  // Single-precision arithmetic over extreme samples can overflow: such a result is a
  // failure to report, never numbers to print.
  bool finite = std::isfinite(tmean) && std::isfinite(tspread);
  for (int32_t i = 0; i < ns && finite; ++i) finite = std::isfinite(trend[i]) && std::isfinite(data[i]);
  if (!finite) {
    throw std::runtime_error("the trend is not finite for these samples (values too large for single precision)");
  }
  const Summary sb = summarise(before), sa = summarise(data);
  // A window of rate/A samples below 2 leaves the channel as it is (the routine's rule).
  const char* smoothing = smooth <= 0.0                          ? ""
                          : static_cast<double>(rate) / smooth >= 2.0 ? ", smoothed"
                                                                 : ", not smoothed (window rate/A below 2 samples)";
  std::cout << printf_string(
      "samples %d, blocks %d of %d, trend %s, period %d%s\n"
      "trend   mean %.6g  spread %.6g\n"
      "before  mean %.6g  rms %.6g\n"
      "after   mean %.6g  rms %.6g\n",
      ns, nb, len, o.trend.c_str(), p, smoothing, tmean, tspread, sb.mean, sb.rms, sa.mean,
      sa.rms);
  if (!o.output.empty()) {
    std::ofstream out(o.output);
    out << "sample,input,trend,detrended\n";
    for (int32_t i = 0; i < ns; ++i) {
      // Nine significant digits are enough to recover a float exactly when the file is read back.
      out << printf_string("%d,%.9g,%.9g,%.9g\n", i + 1, double(before[i]), double(trend[i]), double(data[i]));
    }
    // Closing first flushes the buffer, so the test below also catches a write that fails only at
    // that point, such as on a full disk.
    out.close();
    if (!out) throw UsageError("cannot write '" + o.output + "'");
  }
  if (!o.svg.empty()) {
    // A title not given is the channel's column name where the header line has one.
    const std::string y_title =
        axis_title(o.y_title, Options{}.y_title, header, static_cast<std::size_t>(column - 1));
    Svg svg(800, 600);
    // Each panel scales its own value axis, so a small detrended signal is not flattened by the
    // range of the input above it.
    panel(svg, 40, 200, {before, trend}, {"#777", "#d62728"}, "before: input (grey) and trend (red)", y_title);
    panel(svg, 340, 200, {data}, {"#1f5fbf"}, "after: detrended", y_title);
    svg.save(o.svg);
  }
}

void setup(CLI::App& app) {
  auto* sub = app.add_subcommand("detrend", "Smooth and detrend one channel of a CSV time series, print statistics");
  // add_option keeps references to these fields, and parsing happens after setup has returned. The
  // callback's copy of the shared pointer keeps them alive until then.
  auto o = std::make_shared<Options>();
  sub->add_option("CHANNEL", o->file, "CSV/whitespace file, one sample per row")->required();
  add_number(sub, "--column", o->column, "Column holding the samples (from 1)", NumberType::integer);
  add_number(sub, "--blocks", o->blocks, "Number of equal blocks, 1 to 256", NumberType::integer);
  sub->add_option("--trend", o->trend, "spline (default), constant or block");
  add_number(sub, "--period", o->period, "Period P in samples for the windows P/8, P/4 (0: the block length)",
             NumberType::integer);
  add_number(sub, "--divisor", o->divisor, "Time divisor of the drift fit", NumberType::integer);
  add_number(sub, "--smooth", o->smooth,
             "Running-mean frequency A > 0: a window of one period, rate/A samples (16-bit counts only; a "
             "window below 2 samples leaves the channel unsmoothed)");
  add_number(sub, "--rate", o->rate, "Samples per unit of time, which --smooth needs", NumberType::integer);
  sub->add_option("--output", o->output, "Write sample,input,trend,detrended rows to this CSV file");
  sub->add_option("--svg", o->svg, "Plot the channel before and after to this SVG file");
  sub->add_option("--y-title", o->y_title, "Title of the plot's value axis, with its unit")->capture_default_str();
  sub->footer(
      "Every block is flagged; the spline trend splits each block in the middle.\n"
      "Examples:\n"
      "  zarnu detrend channel.csv --blocks 8 --svg drift.svg\n"
      "  zarnu detrend counts.csv --smooth 10 --rate 100 --trend block --output out.csv\n");
  sub->callback([o] { run(*o); });
}

// Uses the same layout as the command, with fixed sizes: nc is 2 * 4 + 1 = 9, and the first block
// runs from 1 to 1000 with its split at 500. The drift climbs from 0 to almost 53, so the rms
// falls towards that of the sine alone, 1 / sqrt(2), if the spline follows it well.
void demo(std::ostream& out) {
  // A drifting channel: a slow parabola plus a fast oscillation, in four blocks.
  const int32_t ns = 4000, nb = 4, one = 1, mode = 0, type = 0, p = 1000, q = 1, ldb = 1, nc = 9;
  std::vector<float> data(ns), trend(ns);
  for (int32_t i = 0; i < ns; ++i) {
    const double t = i / double(ns);
    data[i] = static_cast<float>(50.0 * t * t + 3.0 * t + std::sin(0.3 * i));
  }
  std::vector<int32_t> start(256), split(256), end(256), flag(256);
  for (int32_t j = 0; j < nb; ++j) {
    start[j] = j * 1000 + 1, end[j] = (j + 1) * 1000, split[j] = start[j] + 499, flag[j] = 1;
  }
  std::vector<double> tau(nc), c(4 * nc);
  double tm = 0, ts = 0;
  // Must be computed before the call below, which overwrites data with the detrended channel.
  const Summary sb = summarise(data);
  DETREND_DATA_CHANNEL(&mode, &type, &p, &ldb, &one, &nb, &q, &one, &ns, start.data(), split.data(), end.data(),
                       flag.data(), &nc, tau.data(), c.data(), &tm, &ts, nullptr, trend.data(), data.data());
  const Summary sa = summarise(data);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "Spline trend of a drifting 4000-sample channel in 4 blocks: trend mean %.4f, spread %.4f;\n"
                "  rms %.4f before, %.4f after (the oscillation alone has rms 0.7071)\n",
                tm, ts, sb.rms, sa.rms);
  out << buf;
}

// These namespace-scope objects register the command and the demo through their constructors, so
// nothing in this code calls setup or demo directly.
const Registrar reg(95, setup);
const DemoRegistrar dem(95, "Time-series detrending", demo);

}  // namespace
}  // namespace zarnu::cli
