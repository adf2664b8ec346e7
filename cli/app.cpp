// zarnu: the registry of subcommands, the shared helpers and the tool's entry, run().
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "checks.h"
#include "cli.h"
#include "progress.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zarnu::cli {
namespace {

// Keeps process-wide lists of subcommand set-ups and demo sections, which registrar objects fill,
// and builds and runs the command line from them in run(). A set-up must be registered before
// run() calls add_subcommands(), since the list is read there once. Argument text goes through the
// parse and check helpers, which return the value or throw UsageError; run() turns that into exit
// status 2 and other standard exceptions into 1. Tables are read into rows of numbers by the same
// parsers, and drawings are gathered as SVG text and written out at the end.
struct DemoSection {
  int order;
  const char* title;
  DemoFn fn;
};

// A function-local static is built on first use, so a registrar that is itself a static object in
// another source file can append to it whatever the order of static initialization. demos() relies
// on the same.
std::vector<std::pair<int, SetupFn>>& setups() {
  static std::vector<std::pair<int, SetupFn>> v;
  return v;
}
std::vector<DemoSection>& demos() {
  static std::vector<DemoSection> v;
  return v;
}

void add_demo(CLI::App& app) {
  auto* sub = app.add_subcommand("demo", "A short tour of what the library can do");
  sub->callback([] {
    // A sorted copy, taken when the subcommand runs; the registry itself stays in order of
    // registration.
    auto list = demos();
    std::stable_sort(list.begin(), list.end(),
                     [](const DemoSection& a, const DemoSection& b) { return a.order < b.order; });
    std::cout << "Zarnutil32: a tour of the library through its own routines\n";
    for (const auto& d : list) {
      std::cout << "\n== " << d.title << " ==\n";
      d.fn(std::cout);
    }
  });
}

}  // namespace

Registrar::Registrar(int order, SetupFn setup) { setups().emplace_back(order, setup); }
// Only the title pointer is kept, so the text must live as long as the registry, as a string
// literal does.
DemoRegistrar::DemoRegistrar(int order, const char* title, DemoFn demo) {
  demos().push_back({order, title, demo});
}

// The whole text must be used up: "1.5x" stops after 3 of its 4 characters and is refused.
// Infinities and NaN, which std::stod reads, are refused too, so callers get a finite value.
double parse_double(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  double v = 0.0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    // Text without a number and a number too large for a double both end here, and share the
    // message below.
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v)) {
    throw UsageError(what + ": '" + text + "' is not a number");
  }
  return v;
}

// Reads into a long long first, so that 3000000000 is seen to be out of range before the narrowing
// cast. "2.5" stops at the point, with 1 of 3 characters used, and is refused.
int parse_int(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || v < INT32_MIN || v > INT32_MAX) {
    throw UsageError(what + ": '" + text + "' is not a whole number");
  }
  return static_cast<int>(v);
}

// A run of separators counts as one, so "1, 2" gives two fields and no field is ever empty;
// read_table relies on that when it looks at f[0][0]. Treating '\r' as a separator drops the end
// of a Windows line.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has unspecified contents, so it is cleared before the next field.
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

namespace {
// The column names of a header line: split at commas or tabs where it has them, so that
// a name may hold blanks ("depth (m)"), else at blanks; each name trimmed of blanks.
std::vector<std::string> header_names(const std::string& line) {
  const bool delimited = line.find_first_of(",\t") != std::string::npos;
  std::vector<std::string> names;
  std::string cur;
  auto flush = [&] {
    const auto a = cur.find_first_not_of(" \t\r"), b = cur.find_last_not_of(" \t\r");
    // A name of blanks only is kept as an empty string, so that later names keep their column
    // numbers.
    names.push_back(a == std::string::npos ? std::string() : cur.substr(a, b - a + 1));
    cur.clear();
  };
  for (char ch : line) {
    if (ch == ',' || ch == '\t' || (!delimited && ch == ' ')) {
      // With commas or tabs each delimiter ends a name, even an empty one: "a,,b" gives three
      // names. With blanks a run separates only once.
      if (delimited || !cur.empty()) flush();
    } else {
      cur += ch;
    }
  }
  if (delimited || !cur.empty()) flush();
  return names;
}
}  // namespace

// Takes the first `columns` numbers of each line and ignores further fields. Blank lines and lines
// starting with '#' are skipped. The first remaining line may fail to parse and is then the
// header; a failure on a later line is thrown to the caller. The result may hold no rows.
std::vector<std::vector<double>> read_table(std::istream& in, const std::string& name, int columns,
                                            std::vector<std::string>* header) {
  if (columns < 1) throw UsageError(name + ": at least one column must be read");
  // Names left from an earlier table must not survive when this one has no header.
  if (header != nullptr) header->clear();
  std::vector<std::vector<double>> rows;
  std::string line;
  long long lineno = 0;
  bool first = true;
  while (std::getline(in, line)) {
    // Skipped lines are counted as well, so the number in a message matches the file.
    ++lineno;
    const auto f = split_fields(line);
    if (f.empty() || f[0][0] == '#') continue;
    const std::string where = name + " line " + std::to_string(lineno);
    const bool is_header = first;
    // Cleared before parsing, so that the first line uses up the allowance whether it parses or
    // not; a second line of names is an error.
    first = false;
    try {
      if (static_cast<int>(f.size()) < columns) {
        throw UsageError(where + ": " + std::to_string(columns) + " fields are needed");
      }
      std::vector<double> row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) row.push_back(parse_double(f[static_cast<std::size_t>(c)], where));
      rows.push_back(std::move(row));
    } catch (const UsageError&) {
      if (!is_header) throw;
      if (header != nullptr) *header = header_names(line);
    }
  }
  // getline ends the loop alike at the end of the data and on a read error; only bad() tells a
  // broken read from a complete table.
  if (in.bad()) throw UsageError("cannot read '" + name + "'");
  return rows;
}

std::vector<std::vector<double>> read_table(const std::string& path, int columns, std::vector<std::string>* header) {
  check_input_file(path, "data file");
  std::ifstream in(path);
  if (!in) throw UsageError("cannot open '" + path + "'");
  return read_table(in, path, columns, header);
}

// A title that differs from the fallback was chosen by the caller and wins. Otherwise the header's
// name for the zero-based column is used, if there is a non-empty one.
std::string axis_title(const std::string& given, const std::string& fallback, const std::vector<std::string>& header,
                       std::size_t column) {
  if (given != fallback || column >= header.size() || header[column].empty()) return given;
  return header[column];
}

// An empty item inside the list, as in "1,,2", is refused by parse_double. Empty text yields no
// items at all and gets the message below.
std::vector<double> parse_list(const std::string& text, const std::string& what) {
  std::vector<double> out;
  std::string cur;
  std::istringstream in(text);
  while (std::getline(in, cur, ',')) out.push_back(parse_double(cur, what));
  if (out.empty()) throw UsageError(what + ": a list of numbers is needed");
  return out;
}

// --- Checked numbers and paths --------------------------------------------------------------

std::string number_text(double v) { return extras::number_text(v); }

// Formats into a small buffer first and repeats the work at full size only when the text does not
// fit. A formatting error gives an empty string.
std::string printf_string(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy, made beforehand.
  va_copy(again, args);
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    out = "";
  } else if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else {
    // One extra place for the null that vsnprintf writes, cut off again afterwards.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return out;
}

namespace {
// Returns the value unchanged, so a check can wrap an expression. As in check() below, an empty
// problem text means that the value passed.
double checked(double v, const std::string& what, const extras::Interval& r) {
  const std::string problem = extras::range_problem(v, what, r);
  if (!problem.empty()) throw UsageError(problem);
  return v;
}
}  // namespace

double check_range(double v, const std::string& what, double lo, double hi) {
  return checked(v, what, extras::closed(lo, hi));
}

double check_above(double v, const std::string& what, double lo, double hi) {
  return checked(v, what, extras::above(lo, hi));
}

int check_range(int v, const std::string& what, int lo, int hi) {
  const std::string problem = extras::range_problem(static_cast<long long>(v), what, lo, hi);
  if (!problem.empty()) throw UsageError(problem);
  return v;
}

void check(const std::string& problem) {
  if (!problem.empty()) throw UsageError(problem);
}

// Parsing comes first, so text that is no number is reported as such and never reaches the range
// test.
double parse_range(const std::string& text, const std::string& what, double lo, double hi) {
  return check_range(parse_double(text, what), what, lo, hi);
}
double parse_above(const std::string& text, const std::string& what, double lo, double hi) {
  return check_above(parse_double(text, what), what, lo, hi);
}
int parse_int_range(const std::string& text, const std::string& what, int lo, int hi) {
  return check_range(parse_int(text, what), what, lo, hi);
}

const char* number_type_name(NumberType type) {
  switch (type) {
    case NumberType::integer:
      return "INT";
    case NumberType::reals:
      return "FLOAT,...";
    case NumberType::integers:
      return "INT,...";
    case NumberType::real:
      break;
  }
  return "FLOAT";
}

// The option is bound to a string, leaving the conversion and its messages to the parse helpers
// above. CLI11 writes into `text` during parsing, so it must outlive the parse. Text already
// present is shown as the default in the help.
CLI::Option* add_number(CLI::App* app, const std::string& name, std::string& text, const std::string& description,
                        NumberType type) {
  CLI::Option* opt = app->add_option(name, text, description)->type_name(number_type_name(type));
  if (!text.empty()) opt->default_str(text);
  return opt;
}

CLI::Option* add_number(CLI::App* app, const std::string& name, std::vector<std::string>& texts,
                        const std::string& description, NumberType type) {
  return app->add_option(name, texts, description)->type_name(number_type_name(type));
}

// Creates and changes nothing, so it can run before a long computation. An existing file must
// itself be writable; for a new one the folder must accept an entry. "-" passes without a look at
// the file system.
void check_output_path(const std::string& path, const std::string& what) {
  namespace fs = std::filesystem;
  if (path == "-") return;
  if (path.empty()) throw UsageError(what + ": an output file name is needed");
  // The error_code form of status() does not throw filesystem_error, which run() would report with
  // status 1 instead of 2.
  std::error_code ec;
  const fs::path p(path);
  const auto st = fs::status(p, ec);
  if (fs::is_directory(st)) throw UsageError(what + ": '" + path + "' is a directory, not a file to write");
  if (fs::exists(st)) {
#ifndef _WIN32
    if (::access(path.c_str(), W_OK) != 0) throw UsageError(what + ": cannot write '" + path + "': permission denied");
#endif
    return;
  }
  fs::path folder = p.parent_path();
  // A bare name such as "out.svg" has an empty parent path, meaning the current folder.
  if (folder.empty()) folder = ".";
  const auto fst = fs::status(folder, ec);
  if (!fs::exists(fst)) {
    throw UsageError(what + ": cannot write '" + path + "': the folder '" + folder.string() + "' does not exist");
  }
  if (!fs::is_directory(fst)) {
    throw UsageError(what + ": cannot write '" + path + "': '" + folder.string() + "' is not a folder");
  }
#ifndef _WIN32
  // Creating a file needs both write and search permission on its folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw UsageError(what + ": cannot write '" + path + "': the folder '" + folder.string() + "' is not writable");
  }
#endif
}

void check_input_file(const std::string& path, const std::string& what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto st = fs::status(fs::path(path), ec);
  if (!fs::exists(st)) throw UsageError(what + ": cannot open '" + path + "': no such file");
  // Tested before opening, because on some systems a directory opens as a stream and fails only
  // when read.
  if (fs::is_directory(st)) throw UsageError(what + ": '" + path + "' is a directory, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(what + ": cannot open '" + path + "': permission denied");
}

// Each input character is replaced once, so the '&' of an inserted entity is not escaped again.
// Both quotes are covered, which makes the result fit for attributes as well as text. UTF-8 passes
// through unchanged.
std::string xml_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
// A coordinate as written into the document: two decimals, clamped to +-1e6 so that the
// text stays short, non-finite values as 0.
std::string num(double v) {
  // Must come before the clamp, which does not handle NaN; it also sends infinities to 0 and not
  // to the limit. The longest text is then "-1000000.00", well within the buffer.
  if (!std::isfinite(v)) v = 0.0;
  v = std::clamp(v, -1.0e6, 1.0e6);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

Svg::Svg(double width, double height) : w_(width), h_(height) {}

// Appends to body_, as the other drawing calls do, so later shapes cover earlier ones. The width
// goes through num() too: 0.004 becomes "0.00".
void Svg::line(double x1, double y1, double x2, double y2, const std::string& stroke, double width) {
  body_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
           "\" stroke=\"" + xml_escape(stroke) + "\" stroke-width=\"" + num(width) + "\"/>\n";
}

void Svg::polyline(const std::vector<double>& xy, const std::string& stroke, double width,
                   const std::string& fill) {
  // The values are x, y pairs, so fewer than four make no line. An odd last value is ignored by
  // the loop: five values give two points.
  if (xy.size() < 4) return;
  std::string pts;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) pts += num(xy[i]) + "," + num(xy[i + 1]) + " ";
  body_ += "<polyline points=\"" + pts + "\" fill=\"" + xml_escape(fill) + "\" stroke=\"" + xml_escape(stroke) +
           "\" stroke-width=\"" + num(width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

void Svg::text(double x, double y, const std::string& s, double size, const std::string& anchor,
               const std::string& fill) {
  body_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-family=\"sans-serif\" font-size=\"" + num(size) +
           "\" text-anchor=\"" + xml_escape(anchor) + "\" fill=\"" + xml_escape(fill) + "\">" + xml_escape(s) +
           "</text>\n";
}

void Svg::rect(double x, double y, double w, double h, const std::string& stroke, const std::string& fill) {
  body_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
           "\" stroke=\"" + xml_escape(stroke) + "\" fill=\"" + xml_escape(fill) + "\"/>\n";
}

// Rotates about the text's own anchor point, which therefore stays in place. With y pointing down,
// positive degrees turn clockwise.
void Svg::text_rotated(double x, double y, const std::string& s, double degrees, double size,
                       const std::string& anchor, const std::string& fill) {
  body_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" transform=\"rotate(" + num(degrees) + " " + num(x) + " " +
           num(y) + ")\" font-family=\"sans-serif\" font-size=\"" + num(size) + "\" text-anchor=\"" +
           xml_escape(anchor) + "\" fill=\"" + xml_escape(fill) + "\">" + xml_escape(s) + "</text>\n";
}

void Svg::circle(double cx, double cy, double r, const std::string& fill, const std::string& stroke) {
  body_ += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\" fill=\"" + xml_escape(fill) +
           "\" stroke=\"" + xml_escape(stroke) + "\"/>\n";
}

// The viewBox equals the size, so one drawing unit is one pixel. The white rectangle precedes the
// body and so lies behind it.
std::string Svg::str() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         num(w_) + "\" height=\"" + num(h_) + "\" viewBox=\"0 0 " + num(w_) + " " + num(h_) +
         "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + body_ + "</svg>\n";
}

void Svg::save(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << str();
  // Closing flushes the buffer, so the test below catches a failed open as well as a late write
  // error such as a full disk.
  f.close();
  if (!f) throw UsageError("cannot write '" + path + "'");
}

namespace {

// Edit distance, for the suggestion after a mistyped subcommand.
std::size_t distance(const std::string& a, const std::string& b) {
  // One row of the distance table is kept: row[k] is the cost of turning the part of a read so far
  // into the first k characters of b. For "ab" and "b" it goes from 0 1 to 1 1 to 2 1, giving 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t k = 0; k <= b.size(); ++k) row[k] = k;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t k = 1; k <= b.size(); ++k) {
      // The old value is saved before it is overwritten, as it is the diagonal neighbour of the
      // next column.
      const std::size_t up = row[k];
      row[k] = std::min({row[k] + 1, row[k - 1] + 1, diag + (a[i - 1] == b[k - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// The first word of the command line that is not an option must name a subcommand.
// CLI11 would report it as "A subcommand is required"; this names it instead.
void check_subcommand(const CLI::App& app, int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    // The options that run() gives the app take no value. If one did, its value would be taken for
    // the subcommand here.
    if (word.empty() || word[0] == '-') continue;
    std::string best;
    // Only names at distance 1 or 2 are suggested; on a tie the first one listed stays.
    std::size_t best_d = 3;
    // The empty filter makes CLI11 return every subcommand; without an argument it would return
    // only those already parsed.
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == word) return;
      const std::size_t d = distance(word, sub->get_name());
      if (d < best_d) best_d = d, best = sub->get_name();
    }
    throw UsageError("unknown subcommand '" + word + "'" + (best.empty() ? "" : "; did you mean '" + best + "'?") +
                     " (zarnu --help lists them)");
  }
}

}  // namespace

// Set-ups with equal order numbers keep their order of registration, and demo is added last.
void add_subcommands(CLI::App& app) {
  auto list = setups();
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& s : list) s.second(app);
  add_demo(app);
}

int run(int argc, char** argv) {
  CLI::App app{"zarnu: geophysical utilities from the Zarnutil32 library (map projections, SEG-Y,\n"
               "potential-field modelling, IGRF, earth tides, fitting, splines, time series)",
               "zarnu"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zarnu 0.1.0");
  bool quiet = false;
  app.add_flag("--quiet", quiet, "Show no progress line on standard error (also after the subcommand)");
  // Set back first, so that --quiet from an earlier call of run() does not carry over.
  set_quiet(false);
  add_subcommands(app);
  // --quiet may follow the subcommand's own options.
  for (CLI::App* sub : app.get_subcommands({})) sub->fallthrough();
  try {
    // Before the parse, so that a mistyped name gets this message and not CLI11's.
    check_subcommand(app, argc, argv);
    // CLI11 calls this once the options are read but before the subcommand's callback, so the
    // setting holds from the start of its work, even with --quiet at the end.
    app.parse_complete_callback([&quiet] { set_quiet(quiet); });
    // Subcommand callbacks run inside this call, so errors from their work reach the handlers
    // below.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Used for printing the message; CLI11's own exit code is dropped in favour of 2.
    app.exit(e);
    return 2;
  } catch (const UsageError& e) {
    // Output already produced goes out before the error message.
    std::cout.flush();
    std::cerr << "zarnu: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "zarnu: " << e.what() << "\n";
    return 1;
  }
  // Buffered output may fail only when flushed, for example on a full disk, so the stream is
  // tested after this and a lost result does not end with status 0.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "zarnu: cannot write standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace zarnu::cli
