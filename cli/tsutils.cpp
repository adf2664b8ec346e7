// zarnu detrend: smooth, detrend and summarise one channel of a time series read from a
// CSV file, with FILTER_DATA_CHANNEL and DETREND_DATA_CHANNEL over equal blocks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

struct Options {
  std::string file, svg, output, trend = "spline";
  int column = 1, blocks = 4, period = 0, divisor = 1, rate = 0;
  double smooth = 0.0;
};

std::vector<double> read_column(const std::string& path, int column) {
  if (column < 1) throw UsageError("--column counts from 1");
  std::vector<double> v;
  for (const auto& row : read_table(path, column)) v.push_back(row.back());
  return v;
}

struct Summary {
  double mean, rms;
};
Summary summarise(const std::vector<float>& v) {
  double s = 0, s2 = 0;
  for (float x : v) s += x, s2 += double(x) * x;
  const double n = double(v.size());
  return {s / n, std::sqrt(s2 / n)};
}

void panel(Svg& svg, double top, double height, const std::vector<std::vector<float>>& series,
           const std::vector<std::string>& colours, const std::string& title) {
  const double w = 800, l = 70, r = 20;
  float lo = INFINITY, hi = -INFINITY;
  for (const auto& s : series) {
    for (float v : s) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  if (!(hi > lo)) hi = lo + 1;
  const size_t n = series[0].size();
  auto px = [&](size_t i) { return l + (w - l - r) * double(i) / double(std::max<size_t>(n - 1, 1)); };
  auto py = [&](float v) { return top + height - (v - lo) / (hi - lo) * height; };
  svg.rect(l, top, w - l - r, height, "#888", "none");
  svg.text(l + 6, top + 14, title, 12);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", double(hi));
  svg.text(l - 6, top + 10, buf, 11, "end");
  std::snprintf(buf, sizeof buf, "%.4g", double(lo));
  svg.text(l - 6, top + height, buf, 11, "end");
  const size_t step = std::max<size_t>(1, n / 2000);
  for (size_t k = 0; k < series.size(); ++k) {
    std::vector<double> xy;
    for (size_t i = 0; i < n; i += step) xy.insert(xy.end(), {px(i), py(series[k][i])});
    svg.polyline(xy, colours[k], k == 0 ? 1.0 : 2.0);
  }
}

void run(const Options& o) {
  const std::vector<double> raw = read_column(o.file, o.column);
  const int32_t ns = static_cast<int32_t>(raw.size());
  if (o.blocks < 1 || o.blocks > 256) throw UsageError("--blocks: 1 to 256");
  const int32_t len = ns / o.blocks;
  if (len < 8) throw UsageError("too few samples: every block needs at least 8 (" + std::to_string(ns) + " read)");
  int32_t mode = 0, type = 0;
  if (o.trend == "constant") {
    type = 3;
  } else if (o.trend == "block") {
    mode = 1;
  } else if (o.trend != "spline") {
    throw UsageError("--trend: spline, constant or block");
  }
  const int32_t p = o.period > 0 ? o.period : len;
  if (o.period < 0 || p > len) throw UsageError("--period: 1 to the block length (" + std::to_string(len) + ")");
  if (o.divisor < 1) throw UsageError("--divisor: a positive integer");

  // The channel, smoothed when asked (16-bit counts only).
  std::vector<float> data(raw.size());
  const int32_t one = 1, unused = 0;
  if (o.smooth > 0.0) {
    if (o.rate < 1) throw UsageError("--smooth needs --rate, the samples per unit of time");
    std::vector<int16_t> counts(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != std::floor(raw[i]) || raw[i] < -32768 || raw[i] > 32767) {
        throw UsageError("--smooth works on 16-bit integer counts; sample " + std::to_string(i + 1) + " is not one");
      }
      counts[i] = static_cast<int16_t>(raw[i]);
    }
    const float a = static_cast<float>(o.smooth);
    const int32_t b = o.rate;
    FILTER_DATA_CHANNEL(&unused, &a, &b, &one, &ns, &one, counts.data(), data.data());
  } else {
    for (size_t i = 0; i < raw.size(); ++i) data[i] = static_cast<float>(raw[i]);
  }
  const std::vector<float> before = data;

  // Equal blocks, every one flagged, split in the middle.
  const int32_t nb = o.blocks, ldb = 1, nc = 2 * nb + 1, q = o.divisor;
  std::vector<int32_t> start(256, 0), split(256, 0), end(256, 0), flag(256, 0);
  for (int32_t j = 0; j < nb; ++j) {
    start[j] = j * len + 1;
    end[j] = j == nb - 1 ? ns : (j + 1) * len;
    split[j] = start[j] + (end[j] - start[j]) / 2;
    flag[j] = 1;
  }
  std::vector<double> tau(nc, 0.0), c(4 * nc, 0.0);
  double tmean = 0.0, tspread = 0.0;
  std::vector<float> trend(raw.size(), 0.0f);
  DETREND_DATA_CHANNEL(&mode, &type, &p, &ldb, &one, &nb, &q, &one, &ns, start.data(), split.data(), end.data(),
                       flag.data(), &nc, tau.data(), c.data(), &tmean, &tspread, nullptr, trend.data(), data.data());

  const Summary sb = summarise(before), sa = summarise(data);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "samples %d, blocks %d of %d, trend %s, period %d%s\n"
                "trend   mean %.6g  spread %.6g\n"
                "before  mean %.6g  rms %.6g\n"
                "after   mean %.6g  rms %.6g\n",
                ns, nb, len, o.trend.c_str(), p, o.smooth > 0 ? ", smoothed" : "", tmean, tspread, sb.mean, sb.rms,
                sa.mean, sa.rms);
  std::cout << buf;
  if (!o.output.empty()) {
    std::ofstream out(o.output);
    out << "sample,input,trend,detrended\n";
    for (int32_t i = 0; i < ns; ++i) {
      std::snprintf(buf, sizeof buf, "%d,%.9g,%.9g,%.9g\n", i + 1, double(before[i]), double(trend[i]), double(data[i]));
      out << buf;
    }
    out.close();
    if (!out) throw UsageError("cannot write '" + o.output + "'");
  }
  if (!o.svg.empty()) {
    Svg svg(800, 520);
    panel(svg, 30, 210, {before, trend}, {"#777", "#d62728"}, "before: input (grey) and trend (red)");
    panel(svg, 280, 210, {data}, {"#1f5fbf"}, "after: detrended");
    svg.save(o.svg);
  }
}

void setup(CLI::App& app) {
  auto* sub = app.add_subcommand("detrend", "Smooth and detrend one channel of a CSV time series, print statistics");
  auto o = std::make_shared<Options>();
  sub->add_option("CHANNEL", o->file, "CSV/whitespace file, one sample per row")->required();
  sub->add_option("--column", o->column, "Column holding the samples (from 1, default 1)");
  sub->add_option("--blocks", o->blocks, "Number of equal blocks, 1 to 256 (default 4)");
  sub->add_option("--trend", o->trend, "spline (default), constant or block");
  sub->add_option("--period", o->period, "Period P in samples for the windows P/8, P/4 (default: block length)");
  sub->add_option("--divisor", o->divisor, "Time divisor of the drift fit (default 1)");
  sub->add_option("--smooth", o->smooth, "Running-mean frequency A: a window of one period, rate/A samples");
  sub->add_option("--rate", o->rate, "Samples per unit of time, for --smooth");
  sub->add_option("--output", o->output, "Write sample,input,trend,detrended rows to this CSV file");
  sub->add_option("--svg", o->svg, "Plot the channel before and after to this SVG file");
  sub->footer(
      "Every block is flagged; the spline trend splits each block in the middle.\n"
      "Examples:\n"
      "  zarnu detrend channel.csv --blocks 8 --svg drift.svg\n"
      "  zarnu detrend counts.csv --smooth 10 --rate 100 --trend block --output out.csv\n");
  sub->callback([o] { run(*o); });
}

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

const Registrar reg(95, setup);
const DemoRegistrar dem(95, "Time-series detrending", demo);

}  // namespace
}  // namespace zarnu::cli
