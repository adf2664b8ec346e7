// zarnu segy: summary, samples and a wiggle plot of the traces of a SEG-Y file, read with
// READ_SEGY_TRACES; the demo section writes a small synthetic file and reads it back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "cli.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string file;
  int ns = 0, dt_us = 0, format = 0, traces = 0;
  int h = 3600, t = 240, a = 0, z = 0;
  int from = 1, to = 0;
  int kind = 0;
  std::string csv, svg;
  bool quiet = false;
  bool write_example = false;
  CLI::Option *ns_opt = nullptr, *dt_opt = nullptr, *fmt_opt = nullptr, *ntr_opt = nullptr;
};

int sample_bytes(int code) {
  switch (code) {
    case 1: case 7: case 2: case -2: case 5: case -5: return 4;
    case 3: case -3: return 2;
    case 4: case -4: return 1;
    default: return 0;
  }
}

const char* format_name(int code) {
  switch (code) {
    case 1: return "IBM float, big-endian";
    case 7: return "IBM float, byte-reversed words";
    case 2: return "32-bit integer, big-endian";
    case -2: return "32-bit integer, little-endian";
    case 3: return "16-bit integer, big-endian";
    case -3: return "16-bit integer, little-endian";
    case 4: case -4: return "unsigned byte";
    case 5: return "IEEE float, big-endian";
    case -5: return "IEEE float, little-endian";
    default: return "unsupported";
  }
}

unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

// Sample count, interval and format from the binary header, where the user gave none.
void take_binary_header(Options& o) {
  const bool need = !o.ns_opt->count() || !o.dt_opt->count() || !o.fmt_opt->count();
  if (!need) return;
  if (o.h < 3600) {
    // No standard binary header to read: the sample count and format must be given.
    if (!o.ns_opt->count() || !o.fmt_opt->count()) {
      throw UsageError("with a file header of " + std::to_string(o.h) + " bytes there is no binary header; give --ns and --format");
    }
    return;
  }
  std::ifstream in(o.file, std::ios::binary);
  unsigned char bin[400];
  in.seekg(3200);
  if (!in.read(reinterpret_cast<char*>(bin), sizeof bin)) {
    throw UsageError("'" + o.file + "' has no 400-byte binary header after 3200 bytes; give --ns, --dt and --format");
  }
  if (!o.dt_opt->count()) o.dt_us = static_cast<int>(be16(bin + 16));   // bytes 3217-3218
  if (!o.ns_opt->count()) o.ns = static_cast<int>(be16(bin + 20));      // bytes 3221-3222
  if (!o.fmt_opt->count()) {
    const unsigned code = be16(bin + 24);                                  // bytes 3225-3226
    if (code != 1 && code != 2 && code != 3 && code != 5) {
      throw UsageError("the binary header gives sample format " + std::to_string(code) +
                       ", which cannot be read; give --format (1, 2, 3, 5 or their variants)");
    }
    o.format = static_cast<int>(code);
  }
}

// Bytes from the start of one trace block to the next, and where trace 1 begins.
std::int64_t trace_stride(const Options& o) {
  return std::int64_t(o.a) * (o.a > 0) + (o.h > 0 ? std::int64_t(o.t) : 0) +
         std::int64_t(o.ns) * sample_bytes(o.format) + std::int64_t(o.z) * (o.z > 0);
}
std::int64_t first_trace_offset(const Options& o) { return o.h > 0 ? 2 * (std::int64_t(o.a) + o.z) + o.h : 0; }

struct Traces {
  int first = 1;  // number of the trace in column 1
  int count = 0;
  std::vector<float> x;
  std::vector<float> range;
};

// Reads traces from..to. The reader has no start trace, so a later start is reached by
// lengthening the file header (or, without one, by a header that spans the skipped
// traces and no trace header); when that does not fit in 32 bits, the traces before
// are read and dropped.
Traces read_traces(const Options& o) {
  const int n = o.to - o.from + 1;
  int32_t h = o.h, t = o.t, first = o.from;
  if (o.from > 1) {
    const std::int64_t start = first_trace_offset(o) + (o.from - 1) * trace_stride(o);
    const std::int64_t nh = start - 2 * (std::int64_t(o.a) + o.z);
    if (nh > 0 && nh <= INT32_MAX) {
      h = static_cast<int32_t>(nh);
      if (o.h <= 0) t = 0;
    } else {
      first = 1;
    }
  }
  const int32_t ntr = o.to - first + 1;
  Traces tr;
  tr.first = o.from;
  try {
    tr.x.assign(static_cast<std::size_t>(o.ns) * static_cast<std::size_t>(ntr), std::nanf(""));
    tr.range.assign(2 * static_cast<std::size_t>(ntr), std::nanf(""));
  } catch (const std::bad_alloc&) {
    throw UsageError("not enough memory for " + std::to_string(ntr) + " traces; choose fewer with --from/--to");
  }
  std::vector<int16_t> dummy(1);
  int32_t status = 0;
  const int32_t fmt = o.format, kind = 0, a = o.a, z = o.z, ns = o.ns;
  // The reader wants at least two traces; a single trace is read as a pair.
  const int32_t ntr_read = std::max<int32_t>(ntr, 2);
  if (ntr_read > ntr) {
    tr.x.resize(static_cast<std::size_t>(o.ns) * 2, std::nanf(""));
    tr.range.resize(4, std::nanf(""));
  }
  READ_SEGY_TRACES(o.file.data(), static_cast<int32_t>(o.file.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr_read,
                   tr.x.data(), dummy.data(), tr.range.data(), &status);
  if (status != 0) throw UsageError("READ_SEGY_TRACES failed with status " + std::to_string(status));
  // Every trace asked for lies whole within the file (run() checks the count against
  // the file size), so all of them came back.
  const int skip = o.from - first;
  tr.count = n;
  if (skip > 0) {
    tr.x.erase(tr.x.begin(), tr.x.begin() + static_cast<std::ptrdiff_t>(skip) * o.ns);
    tr.range.erase(tr.range.begin(), tr.range.begin() + 2 * skip);
  }
  return tr;
}

std::string fmt_g(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

void write_csv(const Options& o, const Traces& tr) {
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (o.csv != "-") {
    file.open(o.csv, std::ios::binary);
    if (!file) throw UsageError("cannot write '" + o.csv + "'");
    out = &file;
  }
  *out << "time_ms";
  for (int k = 0; k < tr.count; ++k) *out << ",trace_" << tr.first + k;
  *out << "\n";
  for (int i = 0; i < o.ns; ++i) {
    *out << fmt_g(i * o.dt_us / 1000.0);
    for (int k = 0; k < tr.count; ++k) *out << "," << fmt_g(tr.x[static_cast<std::size_t>(k) * o.ns + i]);
    *out << "\n";
  }
  if (!*out) throw UsageError("cannot write '" + o.csv + "'");
}

// Wiggle traces with the positive lobes filled (variable area), time down the page.
void write_svg(const Options& o, const Traces& tr) {
  const int n = tr.count;
  const double left = 70, top = 50, right = 20, bottom = 30;
  const double spacing = std::clamp(900.0 / n, 6.0, 40.0);
  const double plot_w = spacing * (n + 1), plot_h = std::clamp(o.ns * 1.0, 300.0, 700.0);
  Svg svg(left + plot_w + right, top + plot_h + bottom);
  double amax = 0;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < o.ns; ++i) {
      const double v = std::fabs(tr.x[static_cast<std::size_t>(k) * o.ns + i]);
      if (std::isfinite(v)) amax = std::max(amax, v);
    }
  const double gain = amax > 0 ? spacing / amax : 0;  // the largest peak spans one trace spacing
  const double tmax = (o.ns - 1) * o.dt_us / 1000.0;
  auto y_of = [&](int i) { return top + plot_h * i / (o.ns - 1); };
  svg.text(left + plot_w / 2, 18, fs::path(o.file).filename().string() + ": traces " + std::to_string(tr.first) +
                                      "-" + std::to_string(tr.first + n - 1), 13, "middle");
  svg.rect(left, top, plot_w, plot_h, "#888", "none");
  // Time axis.
  const double step_ms = tmax > 0 ? std::pow(10.0, std::floor(std::log10(tmax / 5))) : 1;
  const double tick = tmax / step_ms > 20 ? 5 * step_ms : (tmax / step_ms > 10 ? 2 * step_ms : step_ms);
  for (double tm = 0; tm <= tmax + 1e-9 && tmax > 0; tm += tick) {
    const double y = top + plot_h * tm / tmax;
    svg.line(left - 5, y, left, y, "#444");
    svg.line(left, y, left + plot_w, y, "#ddd", 0.5);
    svg.text(left - 8, y + 4, fmt_g(tm), 10, "end");
  }
  svg.text(16, top + plot_h / 2, "ms", 11, "middle");
  const int label_every = std::max(1, static_cast<int>(std::ceil(30.0 / spacing)));
  for (int k = 0; k < n; ++k) {
    const double x0 = left + spacing * (k + 1);
    const float* s = &tr.x[static_cast<std::size_t>(k) * o.ns];
    auto v = [&](int i) { return std::isfinite(s[i]) ? static_cast<double>(s[i]) : 0.0; };
    if (k % label_every == 0) svg.text(x0, top - 6, std::to_string(tr.first + k), 9, "middle");
    // Filled positive lobes: the wiggle clipped at the baseline, zero crossings interpolated.
    std::vector<double> fill{x0, y_of(0)};
    for (int i = 0; i < o.ns; ++i) {
      if (i > 0 && (v(i - 1) > 0) != (v(i) > 0)) {
        const double f = v(i - 1) / (v(i - 1) - v(i));
        fill.insert(fill.end(), {x0, y_of(i - 1) + f * (y_of(i) - y_of(i - 1))});
      }
      fill.insert(fill.end(), {x0 + gain * std::max(0.0, v(i)), y_of(i)});
    }
    fill.insert(fill.end(), {x0, y_of(o.ns - 1)});
    svg.polyline(fill, "none", 0, "black");
    std::vector<double> wiggle;
    for (int i = 0; i < o.ns; ++i) wiggle.insert(wiggle.end(), {x0 + gain * v(i), y_of(i)});
    svg.polyline(wiggle, "black", 0.6);
  }
  svg.save(o.svg);
}

// A small synthetic gather: a Ricker wavelet on a hyperbolic reflection and a flat one,
// 24 traces of 250 samples at 4 ms, IBM samples.
std::vector<std::vector<float>> synthetic_gather(int ntr, int ns, double dt) {
  std::vector<std::vector<float>> g(ntr, std::vector<float>(ns));
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 0.02f);
  auto ricker = [](double t, double f) {
    const double a = std::numbers::pi * f * t;
    return (1 - 2 * a * a) * std::exp(-a * a);
  };
  for (int k = 0; k < ntr; ++k) {
    const double offset = 50.0 * k;
    const double t1 = std::sqrt(0.3 * 0.3 + std::pow(offset / 2000.0, 2));
    const double t2 = std::sqrt(0.65 * 0.65 + std::pow(offset / 2600.0, 2));
    for (int i = 0; i < ns; ++i) {
      const double t = i * dt;
      g[k][i] = static_cast<float>(ricker(t - t1, 25) - 0.6 * ricker(t - t2, 20)) + noise(rng);
    }
  }
  return g;
}

void write_example_file(const std::string& path, int ntr, int ns, int dt_us) {
  const auto g = synthetic_gather(ntr, ns, dt_us * 1e-6);
  std::vector<unsigned char> f(3600, 0);
  const char* text = "C 1 SYNTHETIC GATHER WRITTEN BY ZARNU: RICKER WAVELETS ON TWO REFLECTIONS";
  for (std::size_t i = 0; text[i] != '\0'; ++i) f[i] = static_cast<unsigned char>(text[i]);  // ASCII, not EBCDIC
  auto put16 = [&](std::size_t at, unsigned v) {
    f[at] = static_cast<unsigned char>(v >> 8);
    f[at + 1] = static_cast<unsigned char>(v);
  };
  put16(3216, static_cast<unsigned>(dt_us));
  put16(3220, static_cast<unsigned>(ns));
  put16(3224, 1);
  for (int k = 0; k < ntr; ++k) {
    std::vector<unsigned char> header(240, 0);
    header[3] = static_cast<unsigned char>(k + 1);                 // trace sequence number
    header[114] = static_cast<unsigned char>(ns >> 8);              // samples in this trace
    header[115] = static_cast<unsigned char>(ns);
    f.insert(f.end(), header.begin(), header.end());
    std::vector<unsigned char> words(4 * static_cast<std::size_t>(ns));
    const int32_t n = ns;
    SINGLETOIBM(&n, g[k].data(), words.data());
    f.insert(f.end(), words.begin(), words.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  out.close();
  if (!out) throw UsageError("cannot write '" + path + "'");
}

void run(Options& o) {
  if (o.write_example) {
    if (fs::exists(o.file)) throw UsageError("'" + o.file + "' exists; not overwritten");
    write_example_file(o.file, 24, 250, 4000);
    std::cout << "wrote " << o.file << ": 24 traces of 250 IBM samples at 4 ms\n";
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(o.file, ec)) throw UsageError("'" + o.file + "' is not a readable file");
  const std::int64_t size = static_cast<std::int64_t>(fs::file_size(o.file, ec));
  if (ec) throw UsageError("cannot read the size of '" + o.file + "'");
  take_binary_header(o);
  if (sample_bytes(o.format) == 0) {
    throw UsageError("format " + std::to_string(o.format) + " is not one of 1, 7, 2, -2, 3, -3, 4, -4, 5, -5");
  }
  if (o.ns < 1) throw UsageError("the sample count is " + std::to_string(o.ns) + "; give --ns");
  if (o.ns < 2) throw UsageError("traces need at least 2 samples");
  if (o.dt_us <= 0) o.dt_us = 1000;
  const std::int64_t stride = trace_stride(o), start = first_trace_offset(o);
  const std::int64_t whole = stride > 0 && size > start ? std::min<std::int64_t>((size - start) / stride, INT32_MAX) : 0;
  if (!o.ntr_opt->count()) {
    o.traces = static_cast<int>(whole);
  } else if (o.traces > whole) {
    std::cerr << "zarnu: '" << o.file << "' holds only " << whole << " whole traces of " << stride << " bytes\n";
    o.traces = static_cast<int>(whole);
  }
  if (o.traces < 1) throw UsageError("no whole trace in '" + o.file + "' with these lengths");
  if (o.to == 0) o.to = o.traces;
  if (o.from < 1 || o.from > o.traces || o.to < o.from || o.to > o.traces) {
    throw UsageError("trace range " + std::to_string(o.from) + "-" + std::to_string(o.to) + " is outside 1-" +
                     std::to_string(o.traces));
  }
  const Traces tr = read_traces(o);
  if (!o.quiet) {
    std::cout << "file      " << o.file << " (" << size << " bytes)\n"
              << "format    " << o.format << " (" << format_name(o.format) << ")\n"
              << "samples   " << o.ns << " per trace at " << fmt_g(o.dt_us / 1000.0) << " ms ("
              << fmt_g((o.ns - 1) * o.dt_us / 1000.0) << " ms long)\n"
              << "traces    " << o.traces << " (file header " << o.h << ", trace header "
              << (o.h > 0 ? std::to_string(o.t) : std::string("none")) << ", skips " << o.a
              << "/" << o.z << " bytes)\n"
              << "read      traces " << o.from << "-" << o.from + tr.count - 1 << "\n\n"
              << " trace        minimum        maximum\n";
    for (int k = 0; k < tr.count; ++k) {
      char line[96];
      std::snprintf(line, sizeof line, "%6d  %13.6g  %13.6g\n", tr.first + k, tr.range[2 * k], tr.range[2 * k + 1]);
      std::cout << line;
    }
  }
  if (!o.csv.empty()) write_csv(o, tr);
  if (!o.svg.empty()) {
    if (tr.count < 1) throw UsageError("no trace to draw");
    write_svg(o, tr);
  }
}

void setup(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("segy", "Summarise, export and plot the traces of a SEG-Y file");
  sub->add_option("FILE", o->file, "SEG-Y file (or, with --write-example, the file to create)")->required();
  o->ns_opt = sub->add_option("--ns", o->ns, "Samples per trace (default: binary header bytes 3221-3222)")
                  ->check(CLI::Range(2, INT32_MAX));
  o->dt_opt = sub->add_option("--dt", o->dt_us, "Sample interval in microseconds (default: bytes 3217-3218)")
                  ->check(CLI::Range(1, INT32_MAX));
  o->fmt_opt = sub->add_option("--format", o->format,
                               "Sample format: 1 IBM float, 7 IBM byte-reversed, 2/-2 int32, 3/-3 int16, "
                               "4 unsigned byte, 5/-5 IEEE float (negative: little-endian; default: bytes 3225-3226)");
  o->ntr_opt = sub->add_option("--traces", o->traces, "Number of traces (default: from the file size)")
                   ->check(CLI::Range(1, INT32_MAX));
  sub->add_option("--header", o->h, "File header bytes (default 3600; 0 for a headerless file)");
  sub->add_option("--trace-header", o->t, "Trace header bytes, skipped when the file header is > 0 (default 240)");
  sub->add_option("--lead", o->a, "Bytes skipped before every trace, e.g. 4 for record markers (default 0)");
  sub->add_option("--trail", o->z, "Bytes skipped after every trace (default 0)");
  sub->add_option("--from", o->from, "First trace to read (default 1)");
  sub->add_option("--to", o->to, "Last trace to read (default: the last one)");
  sub->add_option("--csv", o->csv, "Write the samples as CSV (one column per trace, '-' for standard output)");
  sub->add_option("--svg", o->svg, "Draw a wiggle plot with variable-area fill of the traces read");
  sub->add_flag("-q,--quiet", o->quiet, "No summary, only the files asked for");
  sub->add_flag("--write-example", o->write_example,
                "Write a small synthetic IBM-float SEG-Y file to FILE instead of reading one");
  sub->footer(
      "Sample count, interval and format come from the binary header unless given; the trace\n"
      "count from the file size. Examples:\n"
      "  zarnu segy --write-example shot.sgy\n"
      "  zarnu segy shot.sgy\n"
      "  zarnu segy shot.sgy --from 5 --to 12 --csv traces.csv -q\n"
      "  zarnu segy shot.sgy --svg shot.svg\n"
      "  zarnu segy raw.bin --header 0 --format -2 --ns 1000 --dt 2000");
  sub->callback([o] { run(*o); });
}

void demo(std::ostream& out) {
  const float values[] = {1.0f, -118.625f, 3.1415927f};
  unsigned char words[12];
  const int32_t three = 3;
  SINGLETOIBM(&three, values, words);
  float back[3];
  IBMTOSINGLE(&three, words, back);
  for (int i = 0; i < 3; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%-10.7g -> IBM %02X %02X %02X %02X -> %.7g\n", values[i], words[4 * i],
                  words[4 * i + 1], words[4 * i + 2], words[4 * i + 3], back[i]);
    out << line;
  }
  std::error_code ec;
  const fs::path path = fs::temp_directory_path(ec) / ("zarnu_demo_" + std::to_string(std::random_device{}()) + ".sgy");
  try {
    write_example_file(path.string(), 24, 250, 4000);
  } catch (const UsageError&) {
    out << "(no temporary folder to write a SEG-Y file in)\n";
    return;
  }
  const std::string name = path.string();
  const int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0, ns = 250, ntr = 24;
  std::vector<float> x(250 * 24), range(48);
  int16_t dummy = 0;
  int32_t status = 0;
  READ_SEGY_TRACES(name.data(), static_cast<int32_t>(name.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr, x.data(),
                   &dummy, range.data(), &status);
  fs::remove(path, ec);
  out << "READ_SEGY_TRACES of a synthetic 24-trace gather (IBM floats, 250 samples at 4 ms): status " << status
      << "\n";
  for (int k : {0, 11, 23}) {
    const auto peak = std::max_element(x.begin() + k * 250, x.begin() + (k + 1) * 250);
    char line[128];
    std::snprintf(line, sizeof line, "  trace %2d: min %.4f, max %.4f, first peak at %.0f ms\n", k + 1, range[2 * k],
                  range[2 * k + 1], 4.0 * static_cast<double>(peak - (x.begin() + k * 250)));
    out << line;
  }
}

const Registrar reg(50, setup);
const DemoRegistrar dem(50, "SEG-Y traces and IBM floating point", demo);

}  // namespace
}  // namespace zarnu::cli
