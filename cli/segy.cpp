// zarnu segy: summary, samples, trace headers, textual headers and a wiggle plot of the
// traces of a SEG-Y file. The layout comes from the file's own headers
// (extras/segy_layout.h), the traces and headers from the positioned reader of
// extras/segy_reader.h; the demo section writes a small synthetic file and reads it
// back with READ_SEGY_TRACES.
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
#include "segy_headers.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

namespace fs = std::filesystem;
using extras::SegyLayout;
using extras::SegyStatus;

// Samples held per call of the reader (16 MiB of floats): large files are read in
// pieces of whole traces, so that the summary alone keeps little in memory and the
// progress line has something to count.
constexpr std::int64_t kChunkSamples = std::int64_t(1) << 22;
// The wiggle plot draws at most this many traces and samples per trace; a larger span
// is decimated, so that the picture stays a few MB whatever the file.
constexpr std::int64_t kDrawnTraces = 240;
constexpr std::int64_t kDrawnSamples = 600;

// Samples as CSV prints them: 9 significant digits give every float32 back exactly.
std::string fmt_sample(double v) {
  // Nine digits with sign, point and exponent stay well below 40 characters, and snprintf cuts
  // rather than overruns, so the buffer size needs no check.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Seven digits are for the times in the summary, where short output matters more than an exact
// round trip: 4000 microseconds become "4" and the length of 250 such samples "996". Values
// written to a CSV go through fmt_sample or fmt_native instead.
std::string fmt_g(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// What the user can give to replace a header value that the file lacks.
std::string hint(SegyStatus s) {
  // The text is appended directly to the reader's message in open_reader, so each entry brings its
  // own leading punctuation. A status that no listed option can help with adds nothing.
  switch (s) {
    case SegyStatus::no_binary_header: return "; give --ns and --format";
    case SegyStatus::bad_format: return "; give --format";
    case SegyStatus::bad_sample_count:
    case SegyStatus::samples_disagree: return " (--ns)";
    case SegyStatus::bad_extended_count:
    case SegyStatus::no_end_text:
    case SegyStatus::bad_first_trace: return "; give the file header length with --header";
    default: return "";
  }
}

// Interval to draw and print times with: the header's, or 1 ms where none gives one.
int interval_or_default(const SegyLayout& l) { return l.interval_us > 0 ? l.interval_us : 1000; }

// Turns a failed open into a UsageError and also refuses a file without one whole trace. Callers
// can therefore count on layout().traces being at least 1, which last_trace needs for a range from
// 1 to traces to exist.
extras::SegyReader open_reader(const std::string& path, const extras::SegyOverrides& overrides) {
  extras::SegyReader reader = extras::SegyReader::open(path, overrides);
  if (!reader.ok()) throw UsageError(reader.message() + hint(reader.status()));
  const SegyLayout& l = reader.layout();
  if (l.traces < 1) {
    // The three lengths are printed because a wrong --header, --ns or --format shows up here: a
    // file header or trace length larger than the file leaves room for no trace.
    throw UsageError("no whole trace in '" + path + "' (" + std::to_string(l.file_bytes) + " bytes, file header " +
                     std::to_string(l.header_bytes) + ", traces of " + std::to_string(l.trace_bytes) + " bytes)");
  }
  return reader;
}

// The trace range from..to (from 1; to = 0: the last trace), checked against the file.
std::int64_t last_trace(const SegyLayout& l, std::int64_t from, std::int64_t to) {
  // The 0 is replaced before the test, so the message shows real numbers. In a file of 24 traces,
  // from 5 with to 0 gives 5-24, while from 30 with to 0 fails as "30-24 is outside 1-24". After
  // this, to - from + 1 is at least 1.
  if (to == 0) to = l.traces;
  if (from < 1 || from > l.traces || to < from || to > l.traces) {
    throw UsageError("trace range " + std::to_string(from) + "-" + std::to_string(to) + " is outside 1-" +
                     std::to_string(l.traces));
  }
  return to;
}

void check(const extras::SegyResult& r) {
  if (!r.ok()) throw UsageError(r.message);
}

}  // namespace

// Reads the range in pieces of whole traces through one reused buffer. The minimum, maximum and
// delay are recorded for each trace read, whatever the step; samples are copied out for every
// step-th trace, and just when keep_samples is set. Throws UsageError on a bad range, too little
// memory or a failed read.
SegyRead read_segy(const std::string& path, const extras::SegyOverrides& overrides, std::int64_t from,
                   std::int64_t to, const ReadSegyOptions& options) {
  const extras::SegyReader reader = open_reader(path, overrides);
  SegyRead r;
  r.layout = reader.layout();
  // l refers to the copy inside the result, so the layout used for the arithmetic below is the
  // same one the caller gets back.
  const SegyLayout& l = r.layout;
  to = last_trace(l, from, to);
  r.first = from;
  r.count = to - from + 1;
  // A step below 1 becomes 1, because the code below divides by it and takes remainders.
  r.step = std::max<std::int64_t>(1, options.step);
  const auto ns = static_cast<std::size_t>(l.samples);
  const std::int64_t piece = options.piece_samples > 0 ? options.piece_samples : kChunkSamples;
  // Whole traces that fit in one piece. With 250 samples per trace, 4194304 / 250 gives 16777
  // traces, cut to 24 when just 24 are wanted. A trace longer than a piece gives 0, raised to 1,
  // so the buffer then grows to hold that one trace. The clamp needs r.count >= 1, which
  // last_trace ensures.
  const std::int64_t per_piece = std::clamp<std::int64_t>(piece / l.samples, 1, r.count);
  // Rounded up, since the first trace of the range is kept: 24 traces with step 5 keep 5 of them,
  // those at offsets 0, 5, 10, 15 and 20.
  const std::int64_t kept = options.keep_samples ? (r.count + r.step - 1) / r.step : 0;
  const auto too_much = [&] {
    return UsageError("not enough memory for " + std::to_string(r.count) + " traces of " + std::to_string(ns) +
                      " samples; choose fewer with --from/--to");
  };
  // Done by division before the products ns * kept and ns * per_piece are formed, so that neither
  // can wrap round to a small size. It also keeps absurd sizes away from resize, which reports a
  // length above the vector's maximum with std::length_error, an exception the catch below does
  // not handle.
  if (static_cast<std::uint64_t>(std::max(kept, per_piece)) > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(float) / ns) {
    throw too_much();
  }
  std::vector<float> x;
  std::vector<std::int64_t> delay;
  try {
    // samples holds the kept traces one after another, ns floats each. range holds two floats per
    // trace read, the minimum at 2k and the maximum at 2k + 1. The delays start at 0 and keep that
    // value when the trace headers are too short to read them from.
    r.samples.resize(ns * static_cast<std::size_t>(kept));
    r.range.resize(2 * static_cast<std::size_t>(r.count));
    r.delay_ms.assign(static_cast<std::size_t>(r.count), 0);
    x.resize(ns * static_cast<std::size_t>(per_piece));
    delay.resize(static_cast<std::size_t>(per_piece));
  } catch (const std::bad_alloc&) {
    throw too_much();
  }
  // The reader fills delay through ro while it reads the samples, so one pass over the file gives
  // both. delay_field and delay must therefore outlive the loop, and delay must not be resized
  // once ro refers to it.
  const extras::SegyField* delay_field[] = {extras::segy_trace_field("delay_time")};
  extras::SegyReadOptions ro;
  ro.ibm = options.ibm;
  if (l.trace_header_bytes >= 240) {
    ro.header_fields = delay_field;
    ro.header_values = delay;
  }
  // k0 counts from 0 within the range, while from counts from 1 within the file; from - 1 + k0 is
  // the reader's zero-based index. With from = 5 the first piece starts at index 4.
  for (std::int64_t k0 = 0; k0 < r.count; k0 += per_piece) {
    const std::int64_t m = std::min(per_piece, r.count - k0);
    // The minima and maxima go straight to their final place in r.range, but x is overwritten by
    // the next piece, so samples worth keeping must be copied out before the loop goes round.
    check(reader.read<float>(from - 1 + k0, m, x, std::span(r.range).subspan(2 * static_cast<std::size_t>(k0)), ro));
    // Just m entries are valid: the last piece may be shorter than the buffer.
    if (l.trace_header_bytes >= 240) std::copy_n(delay.begin(), m, r.delay_ms.begin() + k0);
    if (options.keep_samples) {
      for (std::int64_t k = 0; k < m; ++k) {
        // The remainder is taken of the position in the whole range, not in the piece, so the
        // pattern runs on across piece borders. With step 5 and pieces of 12 traces, the second
        // piece keeps its k = 3 and 8, which are offsets 15 and 20 and go to slots 3 and 4.
        if ((k0 + k) % r.step != 0) continue;
        std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k) * ns), ns,
                    r.samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>((k0 + k) / r.step) * ns));
      }
    }
    // Reported after the piece is complete, so the last call has both arguments equal to r.count.
    if (options.progress) options.progress(k0 + m, r.count);
  }
  return r;
}

// An empty string means that the file ends on a trace boundary; run prints a note for anything
// else. The cut trace is numbered traces + 1 because traces counts whole ones.
std::string segy_partial_note(const std::string& path, const SegyLayout& l) {
  if (l.partial_bytes <= 0) return "";
  return "'" + path + "' ends " + std::to_string(l.partial_bytes) + " bytes into trace " +
         std::to_string(l.traces + 1) + " (of " + std::to_string(l.trace_bytes) +
         " bytes): that partial trace is not read";
}

// Builds the whole text in memory and writes nothing itself, which lets run choose the stream. It
// needs r.range and r.layout but no samples, so it works on a result read without keep_samples.
std::string segy_summary(const std::string& path, const SegyRead& r) {
  const SegyLayout& l = r.layout;
  std::ostringstream out;
  const int dt = interval_or_default(l);
  out << "file      " << path << " (" << l.file_bytes << " bytes)\n";
  // A file without a binary header has no byte-order source, revision or extended headers to
  // report, so the line is left out and the layout shows in the lines below.
  if (l.binary_header) {
    out << "header    " << (l.big_endian ? "big" : "little") << "-endian"
        << (l.order_from_constant ? " (byte-order mark)" : l.order_given ? " (given)" : "") << ", revision "
        << l.revision_major << "." << l.revision_minor << ", " << l.extended_headers
        << (l.extended_variable ? " (variable)" : "") << " extended textual header"
        << (l.extended_headers == 1 ? "" : "s");
    if (l.additional_headers > 0) {
      out << ", " << l.additional_headers << " additional trace header" << (l.additional_headers == 1 ? "" : "s");
    }
    if (l.first_trace_from_header) out << ", first trace at byte " << l.header_bytes;
    out << "\n";
  }
  // The length counts intervals, not samples: 250 samples at 4 ms span 249 intervals, 996 ms.
  // Where the file header length is 0 the trace header is printed as "none", since trace headers
  // are skipped just in files that have a file header.
  out << "format    " << l.format << " (" << extras::segy_format_name(l.format) << ")\n"
      << "samples   " << l.samples << " per trace at " << fmt_g(dt / 1000.0) << " ms ("
      << fmt_g((l.samples - 1) * dt / 1000.0) << " ms long)"
      << (l.interval_us > 0 ? "" : "; no interval given, 1 ms assumed") << "\n"
      << "traces    " << l.traces << " (file header " << l.header_bytes << ", trace header "
      << (l.header_bytes > 0 ? std::to_string(l.trace_header_bytes) : std::string("none")) << ", skips "
      << l.lead_bytes << "/" << l.trail_bytes << " bytes)\n";
  if (l.partial_bytes > 0) {
    out << "partial   trace " << l.traces + 1 << " cut short: " << l.partial_bytes << " of " << l.trace_bytes
        << " bytes, not read\n";
  }
  out << "read      traces " << r.first << "-" << r.first + r.count - 1 << "\n\n"
      << " trace        minimum        maximum\n";
  for (std::int64_t k = 0; k < r.count; ++k) {
    out << printf_string("%6lld  %13.6g  %13.6g\n", static_cast<long long>(r.first + k),
                         static_cast<double>(r.range[2 * static_cast<std::size_t>(k)]),
                         static_cast<double>(r.range[2 * static_cast<std::size_t>(k) + 1]));
  }
  return out.str();
}

namespace {

// Filled by the command-line parser through the bindings made in setup and then passed to run. A
// to of 0 stands for the last trace, and an empty string for an output or list that was not asked
// for.
struct Options {
  std::string file;
  int ns = 0, dt_us = 0, format = 0;
  std::int64_t traces = 0;
  // The initial values of h and t do not reach the reader by themselves: run passes them on when
  // --header or --trace-header was given, and otherwise leaves the choice to the file's own
  // headers.
  std::int64_t h = 3600;
  int t = 240, a = 0, z = 0;
  std::int64_t from = 1, to = 0;
  std::string csv, svg, headers, byte_order;
  bool quiet = false, native = false, ibm_integers = false, scaled = false, text = false;
  bool write_example = false, force = false;
  // Kept so that run can ask count() whether an option was given. The values alone can't tell:
  // --header 3600 forces that length, whereas the same default leaves it to the file.
  CLI::Option *ns_opt = nullptr, *dt_opt = nullptr, *fmt_opt = nullptr, *ntr_opt = nullptr, *h_opt = nullptr,
              *t_opt = nullptr;
};

// An output stream: standard output for "-", else the file.
class Output {
 public:
  // Opening empties an existing file at once, so callers construct this after the steps that may
  // still fail. Binary mode keeps line ends as a single \n on Windows too.
  explicit Output(const std::string& path) : path_(path) {
    if (path != "-") {
      file_.open(path, std::ios::binary);
      if (!file_) throw UsageError("cannot write '" + path + "'");
    }
  }
  std::ostream& out() { return path_ == "-" ? std::cout : file_; }
  void close() {
    // Writes are buffered, so a full disk may show up at the flush and not before. Callers must
    // finish with close(): the stream's destructor would drop such an error without a word.
    out().flush();
    if (!out()) throw UsageError("cannot write '" + path_ + "'");
  }

 private:
  std::string path_;
  std::ofstream file_;
};

// The time of sample i of the first trace read: its delay recording time plus i
// intervals. A note goes to standard error when the traces' delays differ.
struct TimeAxis {
  double start_ms = 0, step_ms = 1;
  // With a delay of 100 ms and a step of 4 ms, sample 3 lies at 100 + 3 * 4 = 112 ms.
  double at(std::int64_t i) const { return start_ms + static_cast<double>(i) * step_ms; }
};

TimeAxis time_axis(const SegyRead& r) {
  TimeAxis t;
  t.step_ms = interval_or_default(r.layout) / 1000.0;
  // front() and the minimum and maximum need at least one entry. The delays compared are those of
  // all traces read, including ones that decimation leaves out of the samples.
  if (!r.delay_ms.empty()) {
    t.start_ms = static_cast<double>(r.delay_ms.front());
    const auto [lo, hi] = std::minmax_element(r.delay_ms.begin(), r.delay_ms.end());
    if (*lo != *hi) {
      std::cerr << "zarnu: note: the delay recording times of the traces read differ (" << *lo << " to " << *hi
                << " ms); times are those of trace " << r.first << ", " << r.delay_ms.front() << " ms\n";
    }
  }
  return t;
}

// Shared by both CSV writers, so their columns match. The names carry trace numbers of the file,
// not of the range: --from 5 starts with trace_5.
void csv_head(std::ostream& out, const SegyRead& r) {
  out << "time_ms";
  for (std::int64_t k = 0; k < r.count; ++k) out << ",trace_" << r.first + k;
  out << "\n";
}

// Needs every sample of the range in r, that is keep_samples with step 1, because it indexes
// r.count full traces. run sees to that, and thins the samples for the picture after this has
// returned.
void write_csv(const Options& o, const SegyRead& r) {
  Output file(o.csv);
  std::ostream& out = file.out();
  const std::int64_t ns = r.layout.samples;
  const TimeAxis time = time_axis(r);
  Progress progress("segy", "CSV rows", static_cast<std::uint64_t>(ns));
  csv_head(out, r);
  for (std::int64_t i = 0; i < ns; ++i) {
    out << fmt_sample(time.at(i));
    for (std::int64_t k = 0; k < r.count; ++k) {
      // Samples are stored trace by trace but a row is one time, so the inner loop jumps ns values
      // from column to column. With ns = 250, row 3 takes elements 3, 253, 503 and so on.
      out << "," << fmt_sample(r.samples[static_cast<std::size_t>(k * ns + i)]);
    }
    out << "\n";
    progress.update(static_cast<std::uint64_t>(i + 1));
  }
  file.close();
}

template <class T>
std::string fmt_native(T v) {
  // The integers are widened before printing because a stream would write int8_t and uint8_t as
  // characters. Signed and unsigned go separate ways so that large uint64 values don't come out
  // negative.
  if constexpr (std::is_same_v<T, float>) return fmt_sample(v);
  else if constexpr (std::is_same_v<T, double>) return printf_string("%.17g", v);
  else if constexpr (std::is_signed_v<T>) return std::to_string(static_cast<long long>(v));
  else return std::to_string(static_cast<unsigned long long>(v));
}

// The samples in the format's own type: integers as integers, doubles with 17 digits.
template <class T>
void write_csv_native(const Options& o, const SegyRead& r, const extras::SegyReader& reader,
                      const extras::SegyReadOptions& ro) {
  const std::int64_t ns = r.layout.samples;
  std::vector<T> x;
  try {
    // The whole range is held at once in type T, unlike the pieces of read_segy, since each CSV
    // row needs a value from each trace.
    x.resize(static_cast<std::size_t>(ns * r.count));
  } catch (const std::bad_alloc&) {
    throw UsageError("not enough memory for " + std::to_string(r.count) + " traces; choose fewer with --from/--to");
  }
  // The empty range argument skips the minima and maxima, which r already has. Reading comes
  // before the output is opened, so a failed read doesn't empty an existing CSV.
  check(reader.read<T>(r.first - 1, r.count, x, {}, ro));
  Output file(o.csv);
  std::ostream& out = file.out();
  const TimeAxis time = time_axis(r);
  Progress progress("segy", "CSV rows", static_cast<std::uint64_t>(ns));
  csv_head(out, r);
  for (std::int64_t i = 0; i < ns; ++i) {
    out << fmt_sample(time.at(i));
    for (std::int64_t k = 0; k < r.count; ++k) out << "," << fmt_native(x[static_cast<std::size_t>(k * ns + i)]);
    out << "\n";
    progress.update(static_cast<std::uint64_t>(i + 1));
  }
  file.close();
}

// Picks the element type at run time from the format code, and with it an instance of
// write_csv_native. The samples are read from the file again in that type, because the floats in r
// can't hold every 32-bit or 64-bit value.
void write_native(const Options& o, const SegyRead& r, const extras::SegyReader& reader,
                  const extras::SegyReadOptions& ro) {
  using extras::SegySampleType;
  switch (extras::segy_native_type(r.layout.format)) {
    case SegySampleType::float32: write_csv_native<float>(o, r, reader, ro); break;
    case SegySampleType::float64: write_csv_native<double>(o, r, reader, ro); break;
    case SegySampleType::int8: write_csv_native<std::int8_t>(o, r, reader, ro); break;
    case SegySampleType::uint8: write_csv_native<std::uint8_t>(o, r, reader, ro); break;
    case SegySampleType::int16: write_csv_native<std::int16_t>(o, r, reader, ro); break;
    case SegySampleType::uint16: write_csv_native<std::uint16_t>(o, r, reader, ro); break;
    case SegySampleType::int32: write_csv_native<std::int32_t>(o, r, reader, ro); break;
    case SegySampleType::uint32: write_csv_native<std::uint32_t>(o, r, reader, ro); break;
    case SegySampleType::int64: write_csv_native<std::int64_t>(o, r, reader, ro); break;
    case SegySampleType::uint64: write_csv_native<std::uint64_t>(o, r, reader, ro); break;
  }
}

// A text8 header field as text (its 8 bytes in ASCII or EBCDIC), quoted for CSV.
std::string field_text(std::int64_t v) {
  unsigned char b[8];
  // The first character sits in the top byte of the integer: i = 0 shifts by 56 and i = 7 by 0.
  // The shift is done on the unsigned value so that a set top bit brings in no sign bits.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (56 - 8 * i));
  std::string s = extras::segy_text_decode(b, 8, extras::segy_text_encoding(b, 8));
  std::string q = "\"";
  // Doubling a quote is how CSV escapes it inside a quoted field: a"b becomes "a""b".
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// --headers: one row per trace, its number and the fields asked for.
void write_headers(const Options& o, const extras::SegyOverrides& over) {
  // All names are resolved before the file is opened, so a misspelt field is reported without
  // touching the input or the output. names keeps the user's own spelling for the heading row,
  // which may be a byte number.
  std::vector<const extras::SegyField*> fields;
  std::vector<std::string> names;
  for (const std::string& name : split_fields(o.headers)) {
    std::string why;
    const extras::SegyField* f = extras::segy_find_trace_field(name, &why);
    if (f == nullptr) throw UsageError("--headers: " + why);
    fields.push_back(f);
    names.push_back(name);
  }
  if (fields.empty()) throw UsageError("--headers: no field named");
  const extras::SegyReader reader = open_reader(o.file, over);
  const SegyLayout& l = reader.layout();
  const std::int64_t to = last_trace(l, o.from, o.to);
  const std::int64_t n = to - o.from + 1;
  // Each scaled field needs its scalar: read them beside the fields asked for.
  std::vector<const extras::SegyField*> all = fields;
  // Index into all of the scalar that belongs to field j, with SIZE_MAX for none. For two fields
  // of which just the first has a scalar, all has three entries and scalar_of is {2, SIZE_MAX}.
  // Fields sharing a scalar each get their own copy of it. The requested fields stay in front, so
  // index j means the same in fields and all.
  std::vector<std::size_t> scalar_of(fields.size(), SIZE_MAX);
  if (o.scaled) {
    for (std::size_t j = 0; j < fields.size(); ++j) {
      if (const extras::SegyField* s = extras::segy_scalar_field(*fields[j])) {
        scalar_of[j] = all.size();
        all.push_back(s);
      }
    }
  }
  Output file(o.csv.empty() ? std::string("-") : o.csv);
  std::ostream& out = file.out();
  out << "trace";
  for (const std::string& name : names) out << "," << name;
  out << "\n";
  constexpr std::int64_t kPerPiece = 65536;
  // One buffer serves all pieces, sized for the largest: 65536 traces, or n if that is less.
  std::vector<std::int64_t> v(all.size() * static_cast<std::size_t>(std::min(n, kPerPiece)));
  Progress progress("segy", "traces", static_cast<std::uint64_t>(n));
  for (std::int64_t k0 = 0; k0 < n; k0 += kPerPiece) {
    const std::int64_t m = std::min(kPerPiece, n - k0);
    const auto mm = static_cast<std::size_t>(m);
    // The values come back field by field: all traces of the first field, then all of the second.
    // The span is cut to exactly this piece, because the stride is the piece's trace count and not
    // kPerPiece. For 70000 traces the second piece has 4464, and its second field starts at
    // v[4464].
    check(reader.read_headers(o.from - 1 + k0, m, all, std::span(v).first(all.size() * mm)));
    for (std::size_t k = 0; k < mm; ++k) {
      out << o.from + k0 + static_cast<std::int64_t>(k);
      for (std::size_t j = 0; j < fields.size(); ++j) {
        const std::int64_t raw = v[j * mm + k];
        out << ",";
        // Tested first because a text field's integer is eight packed characters and has no
        // meaning as a number.
        if (fields[j]->type == extras::SegyFieldType::text8) {
          out << field_text(raw);
        } else if (scalar_of[j] != SIZE_MAX) {
          // Applies the scalar of the same trace, as it may differ from trace to trace. In the
          // example file a group x of 5000 with scalar -100 stands for 50 m.
          out << number_text(extras::segy_scaled(raw, v[scalar_of[j] * mm + k]));
        } else {
          out << raw;
        }
      }
      out << "\n";
    }
    progress.update(static_cast<std::uint64_t>(k0 + m));
  }
  file.close();
}

// --text: the textual header and each extended one.
void write_text(const Options& o, const extras::SegyOverrides& over) {
  std::vector<extras::SegyText> records;
  const extras::SegyResult r = extras::segy_text(o.file, records, over);
  // A failure is fatal just when nothing was decoded. If some records were read before the
  // trouble, they are printed and the message follows as a note on standard error, so a damaged
  // extended header doesn't hide the main one.
  if (records.empty()) throw UsageError(r.message.empty() ? "'" + o.file + "' holds no textual header" : r.message);
  for (std::size_t k = 0; k < records.size(); ++k) {
    std::cout << (k == 0 ? std::string("textual header") : "extended textual header " + std::to_string(k)) << " ("
              << (records[k].encoding == extras::SegyTextEncoding::ebcdic ? "EBCDIC" : "ASCII") << ")\n"
              << records[k].text << "\n\n";
  }
  if (!r.ok()) std::cerr << "zarnu: note: " << r.message << "\n";
}

// A small synthetic gather: a Ricker wavelet on a hyperbolic reflection and a flat one,
// 24 traces of 250 samples at 4 ms, IBM samples.
std::vector<std::vector<float>> synthetic_gather(int ntr, int ns, double dt) {
  // Returns one vector per trace, with dt in seconds. The fixed seed makes repeated runs of a
  // build give the same gather.
  std::vector<std::vector<float>> g(ntr, std::vector<float>(ns));
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 0.02f);
  // The pulse is 1 at t = 0 and dips below zero on both sides; f in hertz sets its width.
  auto ricker = [](double t, double f) {
    const double a = std::numbers::pi * f * t;
    return (1 - 2 * a * a) * std::exp(-a * a);
  };
  for (int k = 0; k < ntr; ++k) {
    const double offset = 50.0 * k;
    // Reflection time sqrt(t0^2 + (offset / velocity)^2), with t0 = 0.3 s and 2000 m/s, then 0.65
    // s and 2600 m/s. At the last of 24 traces the offset is 1150 m, which gives about 0.649 s and
    // 0.786 s, both inside the 0.996 s of a trace.
    const double t1 = std::sqrt(0.3 * 0.3 + std::pow(offset / 2000.0, 2));
    const double t2 = std::sqrt(0.65 * 0.65 + std::pow(offset / 2600.0, 2));
    for (int i = 0; i < ns; ++i) {
      const double t = i * dt;
      // The second arrival is subtracted, so it has the opposite polarity at 0.6 of the first
      // one's strength.
      g[k][i] = static_cast<float>(ricker(t - t1, 25) - 0.6 * ricker(t - t2, 20)) + noise(rng);
    }
  }
  return g;
}

// Writes a big-endian integer of `bytes` bytes at a 1-based byte position.
void put_be(std::vector<unsigned char>& f, std::size_t at1, std::int64_t v, int bytes) {
  // Most significant byte first, in two's complement: 24 in two bytes is 00 18 and -100 is FF 9C.
  // The buffer must already reach byte at1 + bytes - 1, since nothing here makes it longer.
  for (int i = 0; i < bytes; ++i) {
    f[at1 - 1 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * (bytes - 1 - i)));
  }
}

// A revision 1 file as such files are: an EBCDIC textual header of 40 card images, the
// binary header (revision 1.0, fixed-length traces), and trace headers with the line,
// offset and coordinates (in centimetres, scalar -100) of a split spread.
void write_example_file(const std::string& path, int ntr, int ns, int dt_us) {
  const auto g = synthetic_gather(ntr, ns, dt_us * 1e-6);
  std::string text;
  // The cards state the trace count, sample count, interval and offsets as fixed text. They agree
  // with the arguments 24, 250 and 4000 that both callers pass; a change there needs a change
  // here.
  const char* lines[] = {
      "SYNTHETIC GATHER WRITTEN BY ZARNU: RICKER WAVELETS ON TWO REFLECTIONS",
      "24 TRACES OF 250 SAMPLES AT 4 MS, IBM FLOATS, BIG-ENDIAN",
      "INLINE 1, CROSSLINE AND CDP = TRACE NUMBER, OFFSETS 0 TO 1150 M",
      "COORDINATES IN CENTIMETRES (SCALAR -100), SOURCE AT X = 0",
  };
  for (int i = 1; i <= 40; ++i) {
    const std::string body = i <= 4 ? lines[i - 1] : i == 39 ? "SEG-Y REV1" : i == 40 ? "END TEXTUAL HEADER" : "";
    std::string card = printf_string("C%2d %s", i, body.c_str());
    // Padded or cut to exactly 80 characters, so that 40 cards fill the 3200 bytes of the textual
    // header and the binary header starts where readers look for it.
    card.resize(80, ' ');
    text += card;
  }
  std::vector<unsigned char> f = extras::segy_text_encode_ebcdic(text);
  // Adds the 400 bytes of the binary header as zeros, so fields not set below read as 0. The
  // positions passed to put_be count from the start of the file, as the format's tables do.
  f.resize(3600, 0);
  put_be(f, 3213, ntr, 2);     // traces per ensemble
  put_be(f, 3217, dt_us, 2);   // interval
  put_be(f, 3221, ns, 2);      // samples
  put_be(f, 3225, 1, 2);       // IBM float
  put_be(f, 3229, 1, 2);       // sorting: as recorded
  put_be(f, 3255, 1, 2);       // metres
  put_be(f, 3501, 0x0100, 2);  // revision 1.0
  put_be(f, 3503, 1, 2);       // all traces of one length
  for (int k = 0; k < ntr; ++k) {
    // A fresh header of zeros for each trace. The delay recording time is among the fields left at
    // 0, so times in this file start at 0 ms.
    std::vector<unsigned char> h(240, 0);
    put_be(h, 1, k + 1, 4);           // trace sequence number within the line
    put_be(h, 5, k + 1, 4);           // ... within the file
    put_be(h, 9, 1, 4);               // field record
    put_be(h, 13, k + 1, 4);          // trace within the field record
    put_be(h, 21, k + 1, 4);          // CDP
    put_be(h, 29, 1, 2);              // seismic data
    put_be(h, 37, 50 * k, 4);         // offset, m
    put_be(h, 71, -100, 2);           // coordinates in centimetres
    // 5000 cm is 50 m, the same spacing as the offset above, and the CDP lies halfway: for the
    // last trace the group is at 115000 (1150 m) and the CDP at 57500 (575 m). Change the three
    // together.
    put_be(h, 81, 5000 * k, 4);       // group x
    put_be(h, 89, 1, 2);              // length units
    put_be(h, 115, ns, 2);
    put_be(h, 117, dt_us, 2);
    put_be(h, 181, 2500 * k, 4);      // CDP x, midway
    put_be(h, 189, 1, 4);             // inline
    put_be(h, 193, k + 1, 4);         // crossline
    f.insert(f.end(), h.begin(), h.end());
    std::vector<unsigned char> words(4 * static_cast<std::size_t>(ns));
    // SINGLETOIBM takes its count by address, hence a named int32_t. It writes four bytes per
    // sample into words, which must be sized beforehand and go into the file unchanged.
    const int32_t n = ns;
    SINGLETOIBM(&n, g[k].data(), words.data());
    f.insert(f.end(), words.begin(), words.end());
  }
  // The file is assembled in memory and written in one go. The stream is tested after close(),
  // when buffered bytes have been handed over, so a late write error is caught too.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  out.close();
  if (!out) throw UsageError("cannot write '" + path + "'");
}

// The samples of one drawn trace, at most kDrawnSamples of them: where a trace is
// longer, each drawn point stands for a run of samples and takes the one of largest
// magnitude, so that peaks survive. pos gets the sample index each point is drawn at.
void drawn_samples(const float* s, std::int64_t ns, std::int64_t bin, std::vector<double>& v,
                   std::vector<double>& pos) {
  // v and pos are emptied but keep their storage, so a caller drawing many traces reuses the same
  // two vectors. bin must be at least 1 or the loop would not advance.
  v.clear();
  pos.clear();
  for (std::int64_t i0 = 0; i0 < ns; i0 += bin) {
    const std::int64_t i1 = std::min(ns, i0 + bin);
    double best = 0;
    for (std::int64_t i = i0; i < i1; ++i) {
      // A sample that is not finite counts as 0, since a NaN or infinity would spoil the
      // coordinates. The sign is kept and the first of equal magnitudes wins: a run of 1, -3, 3
      // gives -3.
      const double x = std::isfinite(s[i]) ? static_cast<double>(s[i]) : 0.0;
      if (std::fabs(x) > std::fabs(best)) best = x;
    }
    v.push_back(best);
    // The point sits in the middle of its run: samples 3 to 5 are drawn at 4. The last run may be
    // shorter, so with 8 samples in bins of 3 it covers 6 and 7 and is drawn at 6.5.
    pos.push_back(bin == 1 ? static_cast<double>(i0) : 0.5 * static_cast<double>(i0 + i1 - 1));
  }
}

// Wiggle traces with the positive lobes filled (variable area): time down the page on
// the left, trace numbers along the top, both at round ticks. The traces drawn are
// those kept in r (every r.step-th one), each of at most kDrawnSamples points. Every
// trace has the same gain: the largest |sample| of the traces shown spans one trace
// spacing, and the picture says so under the traces.
void write_svg(const Options& o, const SegyRead& r) {
  // n is the number of traces held in r.samples, while r.count stays the number read. The two must
  // agree through r.step, because trace k is taken at k * ns below.
  const std::int64_t n = (r.count + r.step - 1) / r.step, ns = r.layout.samples;
  // Rounded up so that the limit holds: 1500 samples give runs of 3 and 500 points, 601 give runs
  // of 2 and 301 points, and up to 600 are drawn one by one.
  const std::int64_t bin = (ns + kDrawnSamples - 1) / kDrawnSamples;
  const TimeAxis time_of = time_axis(r);
  // The taller bottom margin makes room for the second line of text, the decimation note, under
  // the same condition that prints it at the end.
  const double left = 80, top = 70, right = 30, bottom = r.step > 1 || bin > 1 ? 48 : 32;
  // Between 3 and 40 units per drawn trace, times the step; the uses below divide the step out
  // again. For 24 traces this is 900 / 24 = 37.5, and plot_w is 37.5 * 25 = 937.5, which leaves a
  // gap of one spacing at either side.
  const double spacing = std::clamp(900.0 / static_cast<double>(n), 3.0, 40.0) * static_cast<double>(r.step);
  const double plot_w = spacing / static_cast<double>(r.step) * static_cast<double>(n + 1);
  const double plot_h = std::clamp(static_cast<double>(ns), 300.0, 700.0);
  Svg svg(left + plot_w + right, top + plot_h + bottom);
  double amax = 0;
  bool not_finite = false;
  for (float v : r.samples) {
    if (std::isfinite(v)) {
      amax = std::max(amax, std::fabs(static_cast<double>(v)));
    } else {
      not_finite = true;
    }
  }
  // With a largest sample of 2 and a spacing of 37.5 the gain is 18.75, so that sample just
  // reaches the neighbour's baseline. Traces of zeros alone get gain 0 instead of a division by
  // zero, and come out as straight lines.
  const double gain = amax > 0 ? spacing / static_cast<double>(r.step) / amax : 0;  // the largest peak spans one spacing
  const plot::Axis time(time_of.at(0), time_of.at(ns - 1), "time (ms)");
  // The axis is asked to run one step past the first and last trace, so that the outermost wiggles
  // have room inside the frame.
  const plot::Axis trace(static_cast<double>(r.first - r.step), static_cast<double>(r.first + r.count - 1 + r.step),
                         "trace (number)", false);
  // y_of_t takes a time in ms, y_of a sample index, which may be fractional for the middle of a
  // run or a zero crossing. x_of takes a trace number of the file.
  auto y_of_t = [&](double t) { return top + plot_h * (t - time.lo()) / (time.hi() - time.lo()); };
  auto y_of = [&](double i) { return y_of_t(time_of.start_ms + i * time_of.step_ms); };
  auto x_of = [&](double k) { return left + plot_w * (k - trace.lo()) / (trace.hi() - trace.lo()); };
  svg.text(left + plot_w / 2, 18, fs::path(o.file).filename().string(), 13, "middle");
  for (double t : time.ticks()) {
    const double y = y_of_t(t);
    svg.line(left - 5, y, left, y, "black");
    svg.line(left, y, left + plot_w, y, "#e4e4e4", 1);
    svg.text(left - 8, y + 4, plot::tick_label(t, time.step()), 11, "end");
  }
  svg.text_rotated(22, top + plot_h / 2, time.title(), -90, 12, "middle");
  // Trace numbers are whole: round ticks of at least 1.
  std::vector<double> trace_ticks;
  if (trace.step() >= 1) {
    for (double k : trace.ticks()) {
      // The axis reaches beyond the traces read, so ticks there would label traces that are not in
      // the range.
      if (k >= static_cast<double>(r.first) && k <= static_cast<double>(r.first + r.count - 1)) trace_ticks.push_back(k);
    }
  } else {
    // With few traces the round tick spacing falls below 1 and would put ticks between traces;
    // each trace gets its own tick instead.
    for (std::int64_t k = 0; k < n; ++k) trace_ticks.push_back(static_cast<double>(r.first + k));
  }
  for (double k : trace_ticks) {
    svg.line(x_of(k), top - 5, x_of(k), top, "black");
    svg.text(x_of(k), top - 9, plot::tick_label(k, std::max(1.0, trace.step())), 11, "middle");
  }
  svg.text(left + plot_w / 2, top - 30, trace.title(), 12, "middle");
  // Declared outside the loop for reuse, and because the decimation note below reads v.size()
  // after it. All traces have the same length and bin, so the last one's point count holds for
  // each of them.
  std::vector<double> v, pos;
  for (std::int64_t k = 0; k < n; ++k) {
    const double x0 = x_of(static_cast<double>(r.first + k * r.step));
    drawn_samples(&r.samples[static_cast<std::size_t>(k * ns)], ns, bin, v, pos);
    // Filled positive lobes: the wiggle clipped at the baseline, zero crossings interpolated.
    std::vector<double> fill{x0, y_of(0)};
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i > 0 && (v[i - 1] > 0) != (v[i] > 0)) {
        // Linear interpolation of the crossing: from 2 to -1, f is 2 / 3, two thirds of the way to
        // the next point. The divisor can't be 0, because one value is above zero and the other is
        // not.
        const double f = v[i - 1] / (v[i - 1] - v[i]);
        fill.insert(fill.end(), {x0, y_of(pos[i - 1] + f * (pos[i] - pos[i - 1]))});
      }
      // Negative values are held at the baseline, so just positive lobes have area. Without the
      // crossing points above, a lobe's edge would slant to the next sample and not follow the
      // wiggle.
      fill.insert(fill.end(), {x0 + gain * std::max(0.0, v[i]), y_of(pos[i])});
    }
    fill.insert(fill.end(), {x0, y_of(static_cast<double>(ns - 1))});
    svg.polyline(fill, "none", 0, "black");
    // The full curve, both signs, is drawn after the fill so that the line lies on top of it.
    std::vector<double> wiggle;
    for (std::size_t i = 0; i < v.size(); ++i) wiggle.insert(wiggle.end(), {x0 + gain * v[i], y_of(pos[i])});
    svg.polyline(wiggle, "black", 0.6);
  }
  svg.rect(left, top, plot_w, plot_h, "black", "none");
  std::string scaling = amax > 0 ? printf_string("amplitudes scaled by the largest |sample| of the traces shown, %.6g, "
                                                 "which spans one trace spacing; the same gain for every trace",
                                                 amax)
                                 : std::string("every sample of the traces shown is 0");
  if (not_finite) scaling += "; samples that are not finite drawn as 0";
  svg.text(left, top + plot_h + 18, scaling, 11, "start", "#333333");
  if (r.step > 1 || bin > 1) {
    std::string note = "decimated:";
    if (r.step > 1) note += " every " + std::to_string(r.step) + "th of " + std::to_string(r.count) + " traces";
    if (r.step > 1 && bin > 1) note += ",";
    if (bin > 1) {
      note += " " + std::to_string(v.size()) + " points per trace of " + std::to_string(ns) +
              " samples (the largest of each " + std::to_string(bin) + ")";
    }
    svg.text(left, top + plot_h + 36, note, 11, "start", "#804000");
    std::cerr << "zarnu: note: the picture is " << note << "\n";
  }
  svg.save(o.svg);
}

// Modes that return early come first: the example file, the textual headers, then the header
// table. What remains is one pass of read_segy, followed by notes, summary, CSV and picture.
// Conflicting options are refused before any file is opened.
void run(Options& o) {
  if (o.write_example) {
    std::error_code ec;
    // The error_code overloads report a path that can't be examined as false instead of throwing.
    // The directory test stands before the --force test, so --force does not lift it.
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
  if (o.text && (!o.csv.empty() || !o.svg.empty() || !o.headers.empty())) {
    throw UsageError("--text prints the textual headers only; give it without --csv, --svg and --headers");
  }
  if (!o.headers.empty() && (!o.svg.empty() || o.native)) {
    throw UsageError("--headers writes a CSV of trace-header fields; --svg and --native apply to samples");
  }
  if (o.scaled && o.headers.empty()) throw UsageError("--scaled applies to --headers only");
  if (o.native && o.csv.empty()) throw UsageError("--native applies to --csv only");
  // Output files are checked before the input is read.
  if (!o.csv.empty()) check_output_path(o.csv, "--csv");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");
  if (o.quiet) set_quiet(true);

  extras::SegyOverrides over;
  // An override is set just for an option that was given; anything else stays with the file's
  // headers. The lead and trail bytes are passed regardless, as their default of 0 already means
  // none.
  if (o.fmt_opt->count()) over.format = o.format;
  if (!o.byte_order.empty()) over.big_endian = o.byte_order == "big";
  if (o.h_opt->count()) over.header_bytes = o.h;
  if (o.ns_opt->count()) over.samples = o.ns;
  if (o.dt_opt->count()) over.interval_us = o.dt_us;
  if (o.t_opt->count()) over.trace_header_bytes = o.t;
  over.lead_bytes = o.a;
  over.trail_bytes = o.z;

  if (o.text) {
    write_text(o, over);
    return;
  }
  // --traces caps the count the file size gives, and may not ask for more than it holds.
  std::int64_t to = o.to;
  // Opens the file once more just to learn how many traces it holds. With 24 in the file, --traces
  // 10 --from 3 reads 3-10, and --to 20 is lowered to 10 as well.
  if (o.ntr_opt->count()) {
    const extras::SegyReader reader = open_reader(o.file, over);
    const SegyLayout& l = reader.layout();
    if (o.traces > l.traces) {
      throw UsageError("--traces " + std::to_string(o.traces) + ": '" + o.file + "' holds only " +
                       std::to_string(l.traces) + " whole traces of " + std::to_string(l.trace_bytes) + " bytes");
    }
    if (o.from > o.traces) {
      throw UsageError("--from " + std::to_string(o.from) + " is past the " + std::to_string(o.traces) +
                       " traces asked for");
    }
    if (to == 0 || to > o.traces) to = o.traces;
  }
  if (!o.headers.empty()) {
    // write_headers takes its range from the options, so it gets a copy with the end worked out
    // above, and o keeps what the user typed.
    Options h = o;
    h.to = to;
    write_headers(h, over);
    return;
  }
  ReadSegyOptions ro;
  ro.ibm = o.ibm_integers ? extras::SegyIbm::integers : extras::SegyIbm::floats;
  // A native CSV reads its own samples later, and the summary needs just the ranges, so in those
  // cases no samples are kept and memory stays at one piece.
  ro.keep_samples = (!o.csv.empty() && !o.native) || !o.svg.empty();
  if (!o.svg.empty() && (o.csv.empty() || o.native)) {
    // Only the picture wants samples: keep those of the traces it draws.
    const extras::SegyReader reader = open_reader(o.file, over);
    const std::int64_t n = last_trace(reader.layout(), o.from, to) - o.from + 1;
    // Rounded up so that at most 240 traces remain: 1000 traces give step 5 and 200 drawn. If a
    // float CSV is written from the same read, the step stays 1, because write_csv needs every
    // trace.
    ro.step = (n + kDrawnTraces - 1) / kDrawnTraces;
  }
  // Created at the first callback, when the total is known. It is declared before the lambda that
  // refers to it and reset right after the read, so that progress ends before notes and summary
  // are printed.
  std::unique_ptr<Progress> progress;
  ro.progress = [&](std::int64_t done, std::int64_t total) {
    if (!progress) progress = std::make_unique<Progress>("segy", "traces", static_cast<std::uint64_t>(total));
    progress->update(static_cast<std::uint64_t>(done));
  };
  SegyRead r = read_segy(o.file, over, o.from, to, ro);
  progress.reset();
  const std::string partial = segy_partial_note(o.file, r.layout);
  if (!partial.empty()) std::cerr << "zarnu: note: " << partial << "\n";
  if (!o.quiet) {
    // With the CSV on standard output, the summary goes to standard error.
    (o.csv == "-" ? std::cerr : std::cout) << segy_summary(o.file, r) << std::flush;
  }
  if (!o.csv.empty() && o.native) {
    // The native writer takes the layout, the range and the delays from r but not its samples, so
    // it doesn't matter if these were thinned for the picture.
    const extras::SegyReader reader = open_reader(o.file, over);
    extras::SegyReadOptions native;
    native.ibm = ro.ibm;
    write_native(o, r, reader, native);
  } else if (!o.csv.empty()) {
    write_csv(o, r);
  }
  if (!o.svg.empty()) {
    // Moves the wanted traces to the front in place. This must follow write_csv, which needs them
    // all. Trace k comes from k * step, at or beyond its new place, so going upwards overwrites
    // nothing still needed. For 1000 traces, step 5 leaves 200. r.count stays unchanged, as
    // write_svg works out the number drawn from count and step.
    if (r.step == 1 && r.count > kDrawnTraces) {
      // All samples were kept for the CSV: draw every step-th trace of them.
      const std::int64_t step = (r.count + kDrawnTraces - 1) / kDrawnTraces;
      const auto ns = static_cast<std::size_t>(r.layout.samples);
      for (std::int64_t k = 0; k * step < r.count; ++k) {
        std::copy_n(r.samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k * step) * ns), ns,
                    r.samples.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k) * ns));
      }
      r.samples.resize(static_cast<std::size_t>((r.count + step - 1) / step) * ns);
      r.step = step;
    }
    write_svg(o, r);
  }
}

void setup(CLI::App& app) {
  // The option bindings and the callback refer to this object after setup has returned. The
  // callback's copy of the shared pointer keeps it alive as long as the subcommand.
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("segy", "Summarise, export and plot the traces and headers of a SEG-Y file");
  sub->add_option("FILE", o->file, "SEG-Y file (or, with --write-example, the file to create)")->required();
  o->ns_opt = sub->add_option("--ns", o->ns,
                              "Samples per trace (default: binary header bytes 3221-3222, or 3269-3272 in revision 2)")
                  ->check(CLI::Range(1, INT32_MAX));
  o->dt_opt = sub->add_option("--dt", o->dt_us, "Sample interval in microseconds (default: bytes 3217-3218)")
                  ->check(CLI::Range(1, INT32_MAX));
  o->fmt_opt = sub->add_option("--format", o->format,
                               "Sample format as the binary header numbers it: 1 IBM float, 2/3 4-/2-byte integer, "
                               "5/6 IEEE float/double, 7 3-byte, 8 1-byte, 9 8-byte integer, 10/11/12/15/16 "
                               "unsigned 4-/2-/8-/3-/1-byte integer; negative: little-endian (default: bytes "
                               "3225-3226)");
  sub->add_option("--byte-order", o->byte_order, "Byte order of the whole file (default: from the binary header)")
      ->check(CLI::IsMember({"big", "little"}));
  o->ntr_opt = sub->add_option("--traces", o->traces, "Number of traces (default: from the file size)")
                   ->check(CLI::Range(std::int64_t(1), INT64_MAX));
  o->h_opt = sub->add_option("--header", o->h,
                             "File header bytes (default 3600 plus 3200 per extended textual header, or the first-"
                             "trace offset of a revision 2 file; 0 for a headerless file)")
                 ->check(CLI::Range(std::int64_t(0), INT64_MAX / 4));
  o->t_opt = sub->add_option("--trace-header", o->t,
                             "Trace header bytes, skipped when the file header is > 0 (default 240 times one plus "
                             "the additional trace headers of a revision 2 file)")
                 ->check(CLI::Range(0, INT32_MAX));
  sub->add_option("--lead", o->a, "Bytes skipped before every trace, e.g. 4 for record markers (default 0)")
      ->check(CLI::Range(0, INT32_MAX / 4));
  sub->add_option("--trail", o->z, "Bytes skipped after every trace (default 0)")->check(CLI::Range(0, INT32_MAX / 4));
  sub->add_option("--from", o->from, "First trace to read (default 1)")->check(CLI::Range(std::int64_t(1), INT64_MAX));
  // The lower limit of 1 leaves 0 free to mean that --to was not given.
  sub->add_option("--to", o->to, "Last trace to read (default: the last one)")->check(CLI::Range(std::int64_t(1), INT64_MAX));
  sub->add_option("--csv", o->csv,
                  "Write the samples as CSV (one column per trace, '-' for standard output), or with --headers "
                  "the header fields");
  sub->add_option("--svg", o->svg, "Draw a wiggle plot with variable-area fill of the traces read");
  sub->add_flag("--native", o->native, "With --csv: samples in the format's own type (integers as integers)");
  sub->add_flag("--ibm-integers", o->ibm_integers,
                "Read IBM words of exponent 0 and 127 as IBMTOSINGLE does (24-bit integers), not as IBM floats");
  sub->add_option("--headers", o->headers,
                  "Write a CSV of trace number and these trace-header fields, by name or byte (e.g. "
                  "inline,crossline,cdp_x,cdp_y or 189,193), to standard output or --csv");
  sub->add_flag("--scaled", o->scaled, "With --headers: coordinates and elevations with their scalars applied");
  sub->add_flag("--text", o->text, "Print the textual header and the extended textual headers");
  sub->add_flag("-q,--quiet", o->quiet, "No summary and no progress line, only the files asked for");
  sub->add_flag("--write-example", o->write_example,
                "Write a small synthetic revision 1 SEG-Y file (IBM floats, EBCDIC text) to FILE instead of reading one");
  sub->add_flag("--force", o->force, "With --write-example: overwrite FILE if it exists");
  sub->footer(
      "Sample count, interval, format and byte order come from the binary header unless given,\n"
      "the file header length from its count of extended textual headers, the trace count from\n"
      "the file size. The CSV's times start at the first trace's delay recording time. With\n"
      "--csv -, the summary goes to standard error. Examples:\n"
      "  zarnu segy --write-example shot.sgy --force\n"
      "  zarnu segy shot.sgy\n"
      "  zarnu segy shot.sgy --from 5 --to 12 --csv traces.csv -q\n"
      "  zarnu segy shot.sgy --headers inline,crossline,cdp_x,offset --scaled\n"
      "  zarnu segy shot.sgy --text\n"
      "  zarnu segy shot.sgy --svg shot.svg\n"
      "  zarnu segy raw.bin --header 0 --format -2 --ns 1000 --dt 2000");
  sub->callback([o] { run(*o); });
}

void demo(std::ostream& out) {
  const float values[] = {1.0f, -118.625f, 3.1415927f};
  unsigned char words[12];
  const int32_t three = 3;
  // Converts to IBM words and back, to show the bytes. -118.625 is -0x76.A, stored as C2 76 A0 00:
  // the sign bit with exponent 66, then the fraction 0x76A000.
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
  // The random number in the name keeps demos running at the same time from writing to the same
  // file.
  const fs::path path = fs::temp_directory_path(ec) / ("zarnu_demo_" + std::to_string(std::random_device{}()) + ".sgy");
  try {
    write_example_file(path.string(), 24, 250, 4000);
  } catch (const UsageError&) {
    out << "(no temporary folder to write a SEG-Y file in)\n";
    return;
  }
  const std::string name = path.string();
  // READ_SEGY_TRACES takes its arguments by address and is told the layout here, so these values
  // must match what write_example_file has just written: 3600 header bytes, 240 per trace header,
  // nothing skipped, 24 traces of 250 samples.
  const int32_t fmt = 1, kind = 0, h = 3600, t = 240, a = 0, z = 0, ns = 250, ntr = 24;
  std::vector<float> x(250 * 24), range(48);
  int16_t dummy = 0;
  int32_t status = 0;
  READ_SEGY_TRACES(name.data(), static_cast<int32_t>(name.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr, x.data(),
                   &dummy, range.data(), &status);
  // Removed before the status is looked at, so a failed read leaves no file behind. The error_code
  // form keeps a failed removal from throwing.
  fs::remove(path, ec);
  out << "READ_SEGY_TRACES of a synthetic 24-trace gather (IBM floats, 250 samples at 4 ms): status " << status
      << "\n";
  for (int k : {0, 11, 23}) {
    // The first, twelfth and last trace, each 250 values long. The index of the largest sample
    // times 4 ms gives its time: the first trace's reflection at 0.3 s falls on sample 75, hence
    // 300 ms.
    const auto peak = std::max_element(x.begin() + k * 250, x.begin() + (k + 1) * 250);
    char line[128];
    std::snprintf(line, sizeof line, "  trace %2d: min %.4f, max %.4f, first peak at %.0f ms\n", k + 1, range[2 * k],
                  range[2 * k + 1], 4.0 * static_cast<double>(peak - (x.begin() + k * 250)));
    out << line;
  }
}

// These objects register setup and demo from their constructors during static initialisation,
// which is why nothing in this code calls either function.
const Registrar reg(50, setup);
const DemoRegistrar dem(50, "SEG-Y traces and IBM floating point", demo);

}  // namespace
}  // namespace zarnu::cli
