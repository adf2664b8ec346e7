// zarnu segy: summary, samples and a wiggle plot of the traces of a SEG-Y file. The
// layout comes from the file's own headers (extras/segy_layout.h), the traces from
// READ_SEGY_TRACES; the demo section writes a small synthetic file and reads it back.
#include "segy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "plot.h"
#include "progress.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

namespace fs = std::filesystem;
using extras::SegyLayout;
using extras::SegyLayoutStatus;

// Samples held per call of the reader (16 MiB of floats): large files are read in
// pieces of whole traces, so that the summary alone keeps little in memory and the
// progress line has something to count.
constexpr std::int64_t kChunkSamples = std::int64_t(1) << 22;

// Seven significant digits, about what a float holds, without trailing zeros: 4.0 prints as "4"
// and 0.5 as "0.5".
std::string fmt_g(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// What the user can give to replace a header value that the file lacks.
std::string hint(SegyLayoutStatus s) {
  // Each text starts with "; " because it is appended directly to the layout's message; a status
  // that no option can mend adds nothing.
  switch (s) {
    case SegyLayoutStatus::no_binary_header: return "; give --ns and --format";
    case SegyLayoutStatus::bad_format: return "; give --format";
    case SegyLayoutStatus::bad_sample_count: return "; give --ns";
    case SegyLayoutStatus::bad_extended_count:
    case SegyLayoutStatus::no_end_text: return "; give the file header length with --header";
    default: return "";
  }
}

// Interval to draw and print times with: the header's, or 1 ms where none gives one.
int interval_or_default(const SegyLayout& l) { return l.interval_us > 0 ? l.interval_us : 1000; }

}  // namespace

// Lays the file out, settles the trace range, then reads it in pieces. Each piece goes into a
// scratch buffer, from which the wanted traces are copied to their columns, so the result does not
// depend on where the pieces are cut. Failures are thrown as UsageError. A piece_samples of 0 or
// less selects the default size.
SegyRead read_segy(const std::string& path, const extras::SegyOverrides& overrides, int from, int to,
                   bool keep_samples, const SegyProgress& progress, std::int64_t piece_samples) {
  SegyRead r;
  r.layout = extras::segy_layout(path, overrides);
  const SegyLayout& l = r.layout;
  if (l.status != SegyLayoutStatus::ok) throw UsageError(l.message + hint(l.status));
  if (l.traces < 1) {
    throw UsageError("no whole trace in '" + path + "' (" + std::to_string(l.file_bytes) + " bytes, file header " +
                     std::to_string(l.header_bytes) + ", traces of " + std::to_string(l.trace_bytes) + " bytes)");
  }
  // Trace numbers are ints from here on, so a larger count is cut to what an int holds.
  const int traces = static_cast<int>(std::min<std::int64_t>(l.traces, INT32_MAX));
  // 0 stands for the last trace and must be replaced before the range is checked.
  if (to == 0) to = traces;
  if (from < 1 || from > traces || to < from || to > traces) {
    throw UsageError("trace range " + std::to_string(from) + "-" + std::to_string(to) + " is outside 1-" +
                     std::to_string(traces));
  }
  r.first = from;
  r.count = to - from + 1;
  const std::size_t ns = static_cast<std::size_t>(l.samples);
  const std::int64_t piece = piece_samples > 0 ? piece_samples : kChunkSamples;
  // With 250 samples a trace a piece is 4194304 / 250 = 16777 traces. The lower limit of 2 matters
  // for very long traces, since the reader wants at least two.
  const int per_chunk = static_cast<int>(std::clamp<std::int64_t>(piece / l.samples, 2, INT32_MAX));
  // Rounding down makes pieces larger rather than leaving a small rest: 25 traces at 10 per piece
  // give two pieces of 12 and 13. A piece is thus shorter than two traces only when a single trace
  // was asked for.
  const int chunks = std::max(1, r.count / per_chunk);

  // Sample counts in size_t: a request past the address space is too little memory.
  const auto fits = [](std::uint64_t samples) {
    // Divides the limit rather than multiplying the count, so the test itself cannot overflow.
    return samples <= static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(float);
  };
  // With keep_samples the whole range has to fit, otherwise about one piece. This runs before the
  // products are formed in size_t, which may be narrower than 64 bits.
  if (!fits(std::uint64_t(ns) * std::uint64_t(keep_samples ? r.count : std::max(per_chunk, 2)))) {
    throw UsageError("not enough memory for " + std::to_string(r.count) + " traces; choose fewer with --from/--to");
  }
  std::vector<float> x;
  try {
    // Trace after trace, sample i of column k at k * ns + i. NaN marks what the reader did not
    // fill, so it cannot be taken for a real zero.
    if (keep_samples) r.samples.assign(ns * static_cast<std::size_t>(r.count), std::nanf(""));
    r.range.assign(2 * static_cast<std::size_t>(r.count), std::nanf(""));
  } catch (const std::bad_alloc&) {
    throw UsageError("not enough memory for " + std::to_string(r.count) + " traces; choose fewer with --from/--to");
  }
  const std::int64_t wrap = 2 * (std::int64_t(l.lead_bytes) + l.trail_bytes);
  for (int c = 0; c < chunks; ++c) {
    // Traces k0..k1 of the file, columns k0 - from .. k1 - from of the result.
    const int k0 = from + static_cast<int>(std::int64_t(r.count) * c / chunks);
    const int k1 = from + static_cast<int>(std::int64_t(r.count) * (c + 1) / chunks) - 1;
    // The reader starts at trace 1; a later trace is reached by a file header that
    // ends where it begins (and, for a headerless file, no trace header). Where that
    // header would not fit in 32 bits, the traces before are read and dropped.
    std::int32_t h = l.header_bytes, t = l.trace_header_bytes;
    // The number of the trace that lands first in the buffer; it stays 1 when the reader has to go
    // through the file from its beginning.
    int start = 1;
    if (k0 > 1) {
      // With a first trace at 3600, traces of 1240 bytes and no skips, trace 5 gets a header of
      // 3600 + 4 * 1240 = 8560 bytes.
      const std::int64_t nh = l.first_trace_offset + std::int64_t(k0 - 1) * l.trace_bytes - wrap;
      if (nh > 0 && nh <= INT32_MAX) {
        h = static_cast<std::int32_t>(nh);
        // The reader skips trace headers once the file header is above 0, and the substitute
        // header is. Left at its old value, t would swallow samples of a headerless file as if
        // they were a trace header.
        if (l.header_bytes <= 0) t = 0;
        start = k0;
      }
    }
    // The reader wants at least two traces; a single one is read as a pair, the second
    // left as it was where the file ends.
    const std::int32_t ntr = std::max(k1 - start + 1, 2);
    try {
      // Refilled for each piece, so values of the piece before cannot show through where the
      // reader writes nothing.
      x.assign(ns * static_cast<std::size_t>(ntr), std::nanf(""));
    } catch (const std::bad_alloc&) {
      throw UsageError("not enough memory for " + std::to_string(ntr) + " traces; choose fewer with --from/--to");
    }
    std::vector<float> range(2 * static_cast<std::size_t>(ntr), std::nanf(""));
    std::int16_t dummy = 0;
    std::int32_t status = 0;
    // The reader takes all of its parameters by address, hence these local copies of the layout's
    // fields.
    const std::int32_t fmt = l.format, kind = 0, a = l.lead_bytes, z = l.trail_bytes, nsi = l.samples;
    READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &fmt, &kind, &h, &t, &a, &z, &nsi, &ntr,
                     x.data(), &dummy, range.data(), &status);
    if (status != 0) throw UsageError("READ_SEGY_TRACES failed with status " + std::to_string(status));
    // skip is 0 when the reader started at k0, and k0 - 1 when it started at trace 1. n counts the
    // wanted traces only, so the extra one of a padded pair is not copied.
    const std::size_t skip = static_cast<std::size_t>(k0 - start), n = static_cast<std::size_t>(k1 - k0 + 1);
    const std::size_t col = static_cast<std::size_t>(k0 - from);
    // Two values per trace, minimum then maximum, so all offsets are doubled.
    std::copy_n(range.begin() + 2 * skip, 2 * n, r.range.begin() + 2 * col);
    if (keep_samples) std::copy_n(x.begin() + skip * ns, n * ns, r.samples.begin() + col * ns);
    // Reports the traces finished within the range, not the trace number; the last piece reports
    // r.count.
    if (progress) progress(k1 - from + 1, r.count);
  }
  return r;
}

std::string segy_partial_note(const std::string& path, const SegyLayout& l) {
  // An empty string means that the file ends on a whole trace, and callers test for that.
  if (l.partial_bytes <= 0) return "";
  return "'" + path + "' ends " + std::to_string(l.partial_bytes) + " bytes into trace " +
         std::to_string(l.traces + 1) + " (of " + std::to_string(l.trace_bytes) +
         " bytes): that partial trace is not read";
}

std::string segy_summary(const std::string& path, const SegyRead& r) {
  const SegyLayout& l = r.layout;
  std::ostringstream out;
  const int dt = interval_or_default(l);
  out << "file      " << path << " (" << l.file_bytes << " bytes)\n";
  if (l.binary_header) {
    char rev[32];
    // The high byte is the major number and the low byte the minor one: 0x0100 prints as "1.0".
    std::snprintf(rev, sizeof rev, "%d.%d", l.revision >> 8, l.revision & 0xff);
    out << "header    " << (l.big_endian ? "big" : "little") << "-endian"
        << (l.order_from_constant ? " (byte-order mark)" : "") << ", revision " << rev << ", "
        << l.extended_headers << (l.extended_variable ? " (variable)" : "") << " extended textual header"
        << (l.extended_headers == 1 ? "" : "s") << "\n";
  }
  // The length counts the intervals between samples, not the samples: 250 samples at 4 ms last 249
  // * 4 = 996 ms.
  out << "format    " << l.format << " (" << extras::segy_format_name(l.format) << ")\n"
      << "samples   " << l.samples << " per trace at " << fmt_g(dt / 1000.0) << " ms ("
      << fmt_g((l.samples - 1) * dt / 1000.0) << " ms long)" << (l.interval_us > 0 ? "" : "; no interval given, 1 ms assumed")
      << "\n"
      << "traces    " << l.traces << " (file header " << l.header_bytes << ", trace header "
      << (l.header_bytes > 0 ? std::to_string(l.trace_header_bytes) : std::string("none")) << ", skips "
      << l.lead_bytes << "/" << l.trail_bytes << " bytes)\n";
  if (l.partial_bytes > 0) {
    out << "partial   trace " << l.traces + 1 << " cut short: " << l.partial_bytes << " of " << l.trace_bytes
        << " bytes, not read\n";
  }
  out << "read      traces " << r.first << "-" << r.first + r.count - 1 << "\n\n"
      << " trace        minimum        maximum\n";
  // Columns count from 0 and traces from r.first, so reading from trace 5 labels column 0 with 5.
  for (int k = 0; k < r.count; ++k) {
    char line[96];
    std::snprintf(line, sizeof line, "%6d  %13.6g  %13.6g\n", r.first + k, r.range[2 * std::size_t(k)],
                  r.range[2 * std::size_t(k) + 1]);
    out << line;
  }
  return out.str();
}

namespace {

// Filled by CLI11 while parsing. The Option pointers are kept because a value alone cannot tell
// whether the user gave it or it is the default; run() asks their count().
struct Options {
  std::string file;
  int ns = 0, dt_us = 0, format = 0;
  std::int64_t traces = 0;
  int h = 3600, t = 240, a = 0, z = 0;
  int from = 1, to = 0;
  std::string csv, svg;
  bool quiet = false;
  bool write_example = false, force = false;
  CLI::Option *ns_opt = nullptr, *dt_opt = nullptr, *fmt_opt = nullptr, *ntr_opt = nullptr, *h_opt = nullptr;
};

// Needs a result read with keep_samples, since it goes through r.samples.
void write_csv(const Options& o, const SegyRead& r) {
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (o.csv != "-") {
    // Binary mode keeps line ends as a bare newline on Windows too.
    file.open(o.csv, std::ios::binary);
    if (!file) throw UsageError("cannot write '" + o.csv + "'");
    out = &file;
  }
  const int ns = r.layout.samples, dt = interval_or_default(r.layout);
  *out << "time_ms";
  // Column names carry the trace number in the file, so an export from trace 5 starts with
  // trace_5.
  for (int k = 0; k < r.count; ++k) *out << ",trace_" << r.first + k;
  *out << "\n";
  for (int i = 0; i < ns; ++i) {
    *out << fmt_g(i * double(dt) / 1000.0);
    // Rows are times while the samples are stored trace by trace, so each step along a row jumps
    // ns values.
    for (int k = 0; k < r.count; ++k) *out << "," << fmt_g(r.samples[static_cast<std::size_t>(k) * ns + i]);
    *out << "\n";
  }
  // Buffered data may fail only when it is written out, so the flush has to come before the
  // stream's state is tested.
  out->flush();
  if (!*out) throw UsageError("cannot write '" + o.csv + "'");
}

// A small synthetic gather: a Ricker wavelet on a hyperbolic reflection and a flat one,
// 24 traces of 250 samples at 4 ms, IBM samples.
std::vector<std::vector<float>> synthetic_gather(int ntr, int ns, double dt) {
  std::vector<std::vector<float>> g(ntr, std::vector<float>(ns));
  // The fixed seed repeats the same noise on each run with one standard library; the
  // distribution's algorithm is not fixed by the standard, so another library may give other
  // values.
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 0.02f);
  // Equals 1 at t = 0 and has negative side lobes, so a reflection's time is where its peak
  // stands.
  auto ricker = [](double t, double f) {
    const double a = std::numbers::pi * f * t;
    return (1 - 2 * a * a) * std::exp(-a * a);
  };
  for (int k = 0; k < ntr; ++k) {
    const double offset = 50.0 * k;
    // The travel time grows with offset: 0.3 s on the first trace, and sqrt(0.09 + 0.575 * 0.575),
    // about 0.649 s, at 1150 on the 24th.
    const double t1 = std::sqrt(0.3 * 0.3 + std::pow(offset / 2000.0, 2));
    const double t2 = std::sqrt(0.65 * 0.65 + std::pow(offset / 2600.0, 2));
    for (int i = 0; i < ns; ++i) {
      const double t = i * dt;
      // The second event is weaker and of opposite sign, so it shows as a trough; it runs from
      // 0.65 s to about 0.79 s on trace 24, inside the 996 ms of the record.
      g[k][i] = static_cast<float>(ricker(t - t1, 25) - 0.6 * ricker(t - t2, 20)) + noise(rng);
    }
  }
  return g;
}

// Builds the whole file in memory and writes it in one go. With 24 traces of 250 samples that is
// 3600 + 24 * (240 + 1000) = 33360 bytes.
void write_example_file(const std::string& path, int ntr, int ns, int dt_us) {
  const auto g = synthetic_gather(ntr, ns, dt_us * 1e-6);
  // 3200 bytes of text header and 400 of binary header, zero wherever nothing is set below.
  std::vector<unsigned char> f(3600, 0);
  const char* text = "C 1 SYNTHETIC GATHER WRITTEN BY ZARNU: RICKER WAVELETS ON TWO REFLECTIONS";
  for (std::size_t i = 0; text[i] != '\0'; ++i) f[i] = static_cast<unsigned char>(text[i]);  // ASCII, not EBCDIC
  // High byte first, the byte order of the SEG-Y standard; 4000 becomes 0F A0. A value has to fit
  // in 16 bits.
  auto put16 = [&](std::size_t at, unsigned v) {
    f[at] = static_cast<unsigned char>(v >> 8);
    f[at + 1] = static_cast<unsigned char>(v);
  };
  // Offsets count from 0, so 3216 is byte 3217 of the file, where the layout looks for the sample
  // interval.
  put16(3216, static_cast<unsigned>(dt_us));
  put16(3220, static_cast<unsigned>(ns));
  put16(3224, 1);
  for (int k = 0; k < ntr; ++k) {
    std::vector<unsigned char> header(240, 0);
    // Sets the lowest byte of a four-byte number, which is enough for up to 255 traces.
    header[3] = static_cast<unsigned char>(k + 1);                 // trace sequence number
    header[114] = static_cast<unsigned char>(ns >> 8);              // samples in this trace
    header[115] = static_cast<unsigned char>(ns);
    f.insert(f.end(), header.begin(), header.end());
    std::vector<unsigned char> words(4 * static_cast<std::size_t>(ns));
    const int32_t n = ns;
    // Yields four bytes per sample, already in file order, so they are appended without swapping.
    SINGLETOIBM(&n, g[k].data(), words.data());
    f.insert(f.end(), words.begin(), words.end());
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  // Closing first brings out errors of the final write; a file that could not be opened is caught
  // by the same test.
  out.close();
  if (!out) throw UsageError("cannot write '" + path + "'");
}


// Wiggle traces with the positive lobes filled (variable area): time down the page on
// the left, trace numbers along the top, both at round ticks.
void write_svg(const Options& o, const SegyRead& r) {
  const int n = r.count, ns = r.layout.samples, dt = interval_or_default(r.layout);
  const double left = 80, top = 70, right = 30, bottom = 20;
  // 24 traces get 900 / 24 = 37.5 each. Beyond 150 traces the lower limit of 6 holds and the page
  // grows wider: 200 traces take 6 * 201 = 1206.
  const double spacing = std::clamp(900.0 / n, 6.0, 40.0);
  const double plot_w = spacing * (n + 1), plot_h = std::clamp(ns * 1.0, 300.0, 700.0);
  Svg svg(left + plot_w + right, top + plot_h + bottom);
  double amax = 0;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < ns; ++i) {
      const double v = std::fabs(r.samples[static_cast<std::size_t>(k) * ns + i]);
      // One infinite sample would otherwise bring the gain to 0 and flatten the whole plot.
      if (std::isfinite(v)) amax = std::max(amax, v);
    }
  // Traces of zeros get gain 0 and are drawn as straight lines, which avoids a division by zero.
  const double gain = amax > 0 ? spacing / amax : 0;  // the largest peak spans one trace spacing
  const plot::Axis time(0, (ns - 1) * dt / 1000.0, "time (ms)");
  // One trace number of room on each side matches the n + 1 spacings of plot_w, so the outer
  // wiggles stay inside the frame.
  const plot::Axis trace(r.first - 1, r.first + n, "trace (number)", false);
  auto y_of_t = [&](double t) { return top + plot_h * (t - time.lo()) / (time.hi() - time.lo()); };
  auto y_of = [&](int i) { return y_of_t(i * dt / 1000.0); };
  auto x_of = [&](double k) { return left + plot_w * (k - trace.lo()) / (trace.hi() - trace.lo()); };
  svg.text(left + plot_w / 2, 18, fs::path(o.file).filename().string(), 13, "middle");
  for (double t : time.ticks()) {
    const double y = y_of_t(t);
    svg.line(left - 5, y, left, y, "black");
    // SVG paints later elements over earlier ones, so the grid has to be drawn before the traces.
    svg.line(left, y, left + plot_w, y, "#e4e4e4", 1);
    svg.text(left - 8, y + 4, plot::tick_label(t, time.step()), 11, "end");
  }
  svg.text_rotated(22, top + plot_h / 2, time.title(), -90, 12, "middle");
  // Trace numbers are whole: round ticks of at least 1.
  std::vector<double> trace_ticks;
  // With few traces the axis may step by fractions, which name no trace; each trace then gets its
  // own tick.
  if (trace.step() >= 1) {
    for (double k : trace.ticks()) {
      // The axis reaches one number past the traces on both sides, so ticks there are dropped.
      if (k >= r.first && k <= r.first + n - 1) trace_ticks.push_back(k);
    }
  } else {
    for (int k = 0; k < n; ++k) trace_ticks.push_back(r.first + k);
  }
  for (double k : trace_ticks) {
    svg.line(x_of(k), top - 5, x_of(k), top, "black");
    svg.text(x_of(k), top - 9, plot::tick_label(k, std::max(1.0, trace.step())), 11, "middle");
  }
  svg.text(left + plot_w / 2, top - 30, trace.title(), 12, "middle");
  for (int k = 0; k < n; ++k) {
    const double x0 = x_of(r.first + k);
    const float* s = &r.samples[static_cast<std::size_t>(k) * ns];
    // A sample that is not finite is drawn on the baseline, which keeps NaN out of the
    // coordinates.
    auto v = [&](int i) { return std::isfinite(s[i]) ? static_cast<double>(s[i]) : 0.0; };
    // Filled positive lobes: the wiggle clipped at the baseline, zero crossings interpolated.
    std::vector<double> fill{x0, y_of(0)};
    for (int i = 0; i < ns; ++i) {
      // A crossing lies where one neighbour is above zero and the other is not, so the divisor
      // below cannot be 0.
      if (i > 0 && (v(i - 1) > 0) != (v(i) > 0)) {
        // The share of the interval before the crossing: from 3 to -1 it is 3 / 4 = 0.75. Without
        // this point the filled edge would slope on to the next sample instead of ending at the
        // crossing.
        const double f = v(i - 1) / (v(i - 1) - v(i));
        fill.insert(fill.end(), {x0, y_of(i - 1) + f * (y_of(i) - y_of(i - 1))});
      }
      fill.insert(fill.end(), {x0 + gain * std::max(0.0, v(i)), y_of(i)});
    }
    // Ends on the baseline, where the outline also began, so the closing edge runs along the
    // baseline.
    fill.insert(fill.end(), {x0, y_of(ns - 1)});
    svg.polyline(fill, "none", 0, "black");
    std::vector<double> wiggle;
    // The line itself uses the unclipped samples and so shows the troughs, which the fill leaves
    // out.
    for (int i = 0; i < ns; ++i) wiggle.insert(wiggle.end(), {x0 + gain * v(i), y_of(i)});
    svg.polyline(wiggle, "black", 0.6);
  }
  // Drawn after the traces, so the frame stays visible on top of the fill.
  svg.rect(left, top, plot_w, plot_h, "black", "none");
  svg.save(o.svg);
}

// Either writes the example and stops, or reads a file and puts out the summary, CSV and plot.
// Options are checked and output paths tested before the reading, which may take long.
void run(Options& o) {
  if (o.write_example) {
    std::error_code ec;
    // Comes before the test for an existing file, so that --force does not get past it. The
    // overloads with an error code do not throw.
    if (fs::is_directory(o.file, ec)) throw UsageError("'" + o.file + "' is a directory");
    if (fs::exists(o.file, ec) && !o.force) {
      throw UsageError("'" + o.file + "' exists; give --force to overwrite it");
    }
    check_output_path(o.file, "FILE");
    write_example_file(o.file, 24, 250, 4000);
    std::cout << "wrote " << o.file << ": 24 traces of 250 IBM samples at 4 ms\n";
    return;
  }
  if (o.force) throw UsageError("--force applies to --write-example only");
  // Output files are checked before the input is read.
  if (!o.csv.empty()) check_output_path(o.csv, "--csv");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  // Sets the flag but does not clear it, so a --quiet given at the top level stays in force.
  if (o.quiet) set_quiet(true);

  extras::SegyOverrides over;
  // An override is set only for an option that was given; otherwise the defaults in Options would
  // take the place of the file's own header values.
  if (o.fmt_opt->count()) over.format = o.format;
  // o.h holds 3600 even when the option is absent; passing that on would hide any extended textual
  // headers.
  if (o.h_opt->count()) over.header_bytes = o.h;
  if (o.ns_opt->count()) over.samples = o.ns;
  if (o.dt_opt->count()) over.interval_us = o.dt_us;
  over.trace_header_bytes = o.t;
  over.lead_bytes = o.a;
  over.trail_bytes = o.z;

  // --traces caps the count the file size gives: lay the file out first.
  int to = o.to;
  if (o.ntr_opt->count()) {
    const SegyLayout l = extras::segy_layout(o.file, over);
    // Asking for more traces than there are gives a warning, and the read goes on with what the
    // file holds. A layout that failed is left to read_segy, which lays the file out again and
    // reports the error.
    if (l.status == SegyLayoutStatus::ok && o.traces > l.traces) {
      std::cerr << "zarnu: '" << o.file << "' holds only " << l.traces << " whole traces of " << l.trace_bytes
                << " bytes\n";
    } else if (l.status == SegyLayoutStatus::ok) {
      // Takes the nearer end: --traces 10 with --to 20 stops at 10, with --to 5 at 5.
      if (to == 0 || to > o.traces) to = static_cast<int>(o.traces);
      if (o.from > o.traces) {
        throw UsageError("--from " + std::to_string(o.from) + " is past the " + std::to_string(o.traces) +
                         " traces asked for");
      }
    }
  }
  // The summary needs the ranges only, so the samples are kept in memory just for the CSV and the
  // plot.
  const bool keep = !o.csv.empty() || !o.svg.empty();
  std::unique_ptr<Progress> progress;
  const SegyRead r = read_segy(o.file, over, o.from, to, keep, [&](std::int64_t done, std::int64_t total) {
    // Made on the first call, because the number of traces to read is known only once read_segy
    // has settled the range.
    if (!progress) progress = std::make_unique<Progress>("segy", "traces", static_cast<std::uint64_t>(total));
    progress->update(static_cast<std::uint64_t>(done));
  });
  // Clears the progress line before the note and the summary are written, as they may go to the
  // same terminal.
  progress.reset();
  const std::string partial = segy_partial_note(o.file, r.layout);
  // Printed under --quiet as well, since it tells of data left out.
  if (!partial.empty()) std::cerr << "zarnu: note: " << partial << "\n";
  if (!o.quiet) {
    // With the CSV on standard output, the summary goes to standard error.
    (o.csv == "-" ? std::cerr : std::cout) << segy_summary(o.file, r) << std::flush;
  }
  if (!o.csv.empty()) write_csv(o, r);
  if (!o.svg.empty()) write_svg(o, r);
}

// The callback's copy of the shared pointer keeps the options alive after this function returns,
// as CLI11 writes into them later, during parsing.
void setup(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("segy", "Summarise, export and plot the traces of a SEG-Y file");
  sub->add_option("FILE", o->file, "SEG-Y file (or, with --write-example, the file to create)")->required();
  // The pointer must be stored, as run() calls count() on it without a null test.
  o->ns_opt = sub->add_option("--ns", o->ns, "Samples per trace (default: binary header bytes 3221-3222)")
                  ->check(CLI::Range(2, INT32_MAX));
  o->dt_opt = sub->add_option("--dt", o->dt_us, "Sample interval in microseconds (default: bytes 3217-3218)")
                  ->check(CLI::Range(1, INT32_MAX));
  o->fmt_opt = sub->add_option("--format", o->format,
                               "Sample format: 1 IBM float, 7 IBM little-endian, 2/-2 int32, 3/-3 int16, "
                               "4 unsigned byte, 5/-5 IEEE float (negative: little-endian; default: the binary "
                               "header's format in the header's byte order)");
  o->ntr_opt = sub->add_option("--traces", o->traces, "Number of traces (default: from the file size)")
                   ->check(CLI::Range(std::int64_t(1), std::int64_t(INT32_MAX)));
  o->h_opt = sub->add_option("--header", o->h,
                             "File header bytes (default 3600 plus 3200 per extended textual header; 0 for a "
                             "headerless file)")
                 ->check(CLI::Range(0, INT32_MAX));
  sub->add_option("--trace-header", o->t, "Trace header bytes, skipped when the file header is > 0 (default 240)")
      ->check(CLI::Range(0, INT32_MAX));
  // The limit here and for --trail keeps twice their sum within 32 bits: 2 * (536870911 +
  // 536870911) = 2147483644.
  sub->add_option("--lead", o->a, "Bytes skipped before every trace, e.g. 4 for record markers (default 0)")
      ->check(CLI::Range(0, INT32_MAX / 4));
  sub->add_option("--trail", o->z, "Bytes skipped after every trace (default 0)")->check(CLI::Range(0, INT32_MAX / 4));
  sub->add_option("--from", o->from, "First trace to read (default 1)")->check(CLI::Range(1, INT32_MAX));
  // 0 is refused from the user, so inside the program it can stand for "up to the last trace".
  sub->add_option("--to", o->to, "Last trace to read (default: the last one)")->check(CLI::Range(1, INT32_MAX));
  sub->add_option("--csv", o->csv, "Write the samples as CSV (one column per trace, '-' for standard output)");
  sub->add_option("--svg", o->svg, "Draw a wiggle plot with variable-area fill of the traces read");
  sub->add_flag("-q,--quiet", o->quiet, "No summary and no progress line, only the files asked for");
  sub->add_flag("--write-example", o->write_example,
                "Write a small synthetic IBM-float SEG-Y file to FILE instead of reading one");
  sub->add_flag("--force", o->force, "With --write-example: overwrite FILE if it exists");
  sub->footer(
      "Sample count, interval, format and byte order come from the binary header unless given,\n"
      "the file header length from its count of extended textual headers, the trace count from\n"
      "the file size. With --csv -, the summary goes to standard error. Examples:\n"
      "  zarnu segy --write-example shot.sgy --force\n"
      "  zarnu segy shot.sgy\n"
      "  zarnu segy shot.sgy --from 5 --to 12 --csv traces.csv -q\n"
      "  zarnu segy shot.sgy --svg shot.svg\n"
      "  zarnu segy raw.bin --header 0 --format -2 --ns 1000 --dt 2000");
  sub->callback([o] { run(*o); });
}

void demo(std::ostream& out) {
  // The first two values are exact in both formats: 1 is 41 10 00 00 and -118.625 is C2 76 A0 00.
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
  // The random number keeps runs at the same time from writing to each other's file.
  const fs::path path = fs::temp_directory_path(ec) / ("zarnu_demo_" + std::to_string(std::random_device{}()) + ".sgy");
  try {
    // A folder that cannot be written to ends this section with a note instead of failing the
    // whole demo.
    write_example_file(path.string(), 24, 250, 4000);
  } catch (const UsageError&) {
    out << "(no temporary folder to write a SEG-Y file in)\n";
    return;
  }
  const std::string name = path.string();
  const int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0, ns = 250, ntr = 24;
  // One block of 250 samples per trace, and a minimum and a maximum for each of the 24 traces.
  std::vector<float> x(250 * 24), range(48);
  int16_t dummy = 0;
  int32_t status = 0;
  READ_SEGY_TRACES(name.data(), static_cast<int32_t>(name.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr, x.data(),
                   &dummy, range.data(), &status);
  // Removed before anything is printed; the error code keeps a failed removal from throwing.
  fs::remove(path, ec);
  out << "READ_SEGY_TRACES of a synthetic 24-trace gather (IBM floats, 250 samples at 4 ms): status " << status
      << "\n";
  for (int k : {0, 11, 23}) {
    // The iterator's distance from the start of the trace is the sample number, and 4 ms a sample
    // makes it a time: sample 75 of trace 1 gives 300 ms.
    const auto peak = std::max_element(x.begin() + k * 250, x.begin() + (k + 1) * 250);
    char line[128];
    std::snprintf(line, sizeof line, "  trace %2d: min %.4f, max %.4f, first peak at %.0f ms\n", k + 1, range[2 * k],
                  range[2 * k + 1], 4.0 * static_cast<double>(peak - (x.begin() + k * 250)));
    out << line;
  }
}

// Hands setup and demo, which have internal linkage, to the rest of the program; nothing else in
// this file refers to them.
const Registrar reg(50, setup);
const DemoRegistrar dem(50, "SEG-Y traces and IBM floating point", demo);

}  // namespace
}  // namespace zarnu::cli
