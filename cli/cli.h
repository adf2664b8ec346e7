// Shared pieces of the zarnu command-line tool.
//
// Each family of routines has one file cli/<family>.cpp that registers its subcommands
// (and, optionally, a section of `zarnu demo`) with a static Registrar. A subcommand's
// callback throws UsageError for bad input (exit status 2, message on stderr).
#ifndef ZARNU_CLI_H
#define ZARNU_CLI_H

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarnu::cli {

// Runs the tool on a command line as main() receives it; returns the exit status.
int run(int argc, char** argv);
// Adds every family's subcommands, and demo, to `app` (as run() does).
void add_subcommands(CLI::App& app);

// Bad input from the user: the tool prints "zarnu: <what>" and exits with status 2.
// Any other exception a callback throws (a fit that did not converge, rejected points)
// prints "zarnu: <what>" and exits with status 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds one or more subcommands to the top-level app.
using SetupFn = void (*)(CLI::App& app);
// Writes one section of `zarnu demo`.
using DemoFn = void (*)(std::ostream& out);

// Register a family's subcommands; order sorts the families in `zarnu --help`.
struct Registrar {
  Registrar(int order, SetupFn setup);
};
// Register a section of `zarnu demo`, shown in order under its title.
struct DemoRegistrar {
  DemoRegistrar(int order, const char* title, DemoFn demo);
};

// A whole-string decimal number; UsageError naming `what` otherwise. Accepts the usual
// forms (12, -3.5, 1e-3); rejects empty strings, trailing text, NaN and infinities.
double parse_double(const std::string& text, const std::string& what);
// A whole-string integer in the 32-bit range; UsageError otherwise.
int parse_int(const std::string& text, const std::string& what);
// Splits a line on blanks, tabs and commas, dropping empty fields.
std::vector<std::string> split_fields(const std::string& line);
// The numeric rows of a text table: fields separated by blanks, tabs or commas; blank
// lines and '#' comments skipped; a first line that is too short or not numeric is a
// header and skipped too. Each row holds the first `columns` fields of its line.
// UsageError, naming the file and line, for a file that cannot be read, a short row or a
// field that is not a number. With `header`, the fields of the header line that was
// skipped (none when the table has none), for naming the columns.
std::vector<std::vector<double>> read_table(const std::string& path, int columns,
                                            std::vector<std::string>* header = nullptr);
// The same over a stream already open; `name` is the file name used in messages.
std::vector<std::vector<double>> read_table(std::istream& in, const std::string& name, int columns,
                                            std::vector<std::string>* header = nullptr);
// A plot's axis title: `given` when it was set (it differs from the option's default
// `fallback`), else the name of the input's column `column` (0-based) where the table's
// header line has one, else `fallback`.
std::string axis_title(const std::string& given, const std::string& fallback,
                       const std::vector<std::string>& header, std::size_t column);
// The records of a plot-vector text file ("x y pen" per line, blanks or commas between
// the fields, '#' starting a comment) packed as 12-byte records: x and y as floats, the
// pen code as a 32-bit integer, in the host's byte order or, with `swap`, the other one.
// UsageError naming the file and line for anything else (a missing field, a value that
// is not a finite float, a pen code beyond 32 bits). An empty result is not an error here.
std::vector<unsigned char> read_plotvec_text(std::istream& in, const std::string& name, bool swap);
// A comma-separated list of numbers ("1,2.5,3"); UsageError otherwise.
std::vector<double> parse_list(const std::string& text, const std::string& what);

// --- Checked numbers ----------------------------------------------------------------------
// Every number a subcommand takes is checked before any work starts. Each helper returns
// the value when it is finite and inside its range, and throws UsageError otherwise with
// a message naming `what` (the option or argument, e.g. "--k0"), the value as given and
// the range, e.g. "--k0: 0 is out of range; it must lie in (0, 10]". The words and the
// ranges that Python shares are those of extras/checks.h and extras/checks_<family>.h.
//
// Closed range lo <= v <= hi.
double check_range(double v, const std::string& what, double lo, double hi);
// Half-open range lo < v <= hi (for example a scale factor that must be positive).
double check_above(double v, const std::string& what, double lo, double hi);
int check_range(int v, const std::string& what, int lo, int hi);
// parse_double / parse_int followed by the range checks above.
double parse_range(const std::string& text, const std::string& what, double lo, double hi);
double parse_above(const std::string& text, const std::string& what, double lo, double hi);
int parse_int_range(const std::string& text, const std::string& what, int lo, int hi);
// UsageError with the words of a check from extras/checks_<family>.h, unless they are
// empty (the argument passed).
void check(const std::string& problem);
// A number as the tool prints it in messages: the shortest text that reads back as the
// same double ("0.1", "1e+300", "nan").
std::string number_text(double v);
// printf into a std::string of whatever length the result needs, so that a large value
// never cuts a line short.
std::string printf_string(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// --- Numeric options -----------------------------------------------------------------------
// A subcommand keeps each number as the text given and parses and checks it itself (the
// helpers above, the checks of extras/), so that a message names the option, the value
// as given and its range. Declared with add_number, such an option shows in --help as the
// number it is, with its initial text as the default: "--field FLOAT=50000",
// "--k FLOAT,...=0", "values FLOAT ...". Parsing is left as it is.
enum class NumberType {
  real,      // FLOAT
  integer,   // INT
  reals,     // FLOAT,... (a comma-separated list)
  integers,  // INT,...
};
CLI::Option* add_number(CLI::App* app, const std::string& name, std::string& text, const std::string& description,
                        NumberType type = NumberType::real);
// The same for an option or positional argument that takes several words.
CLI::Option* add_number(CLI::App* app, const std::string& name, std::vector<std::string>& texts,
                        const std::string& description, NumberType type = NumberType::real);
// The type name add_number gives ("FLOAT", "INT", "FLOAT,...", "INT,...").
const char* number_type_name(NumberType type);

// --- Paths ----------------------------------------------------------------------------------
// Checks, before any work starts, that an output file (an SVG or CSV to write) can be
// created or replaced: not a directory, its folder exists and may be written, an existing
// file may be written. UsageError naming `what` (e.g. "--svg") and the path otherwise.
// Nothing is created. "-" (standard output) passes.
void check_output_path(const std::string& path, const std::string& what);
// Checks that an input file exists, is not a directory and can be opened for reading;
// UsageError with the reason ("is a directory", "no such file", "permission denied").
void check_input_file(const std::string& path, const std::string& what);

// Minimal SVG writer for the tool's pictures.
class Svg {
 public:
  Svg(double width, double height);
  void line(double x1, double y1, double x2, double y2, const std::string& stroke = "black",
            double width = 1.0);
  void polyline(const std::vector<double>& xy, const std::string& stroke = "black", double width = 1.0,
                const std::string& fill = "none");
  void text(double x, double y, const std::string& s, double size = 12.0,
            const std::string& anchor = "start", const std::string& fill = "black");
  void rect(double x, double y, double w, double h, const std::string& stroke, const std::string& fill);
  // Text turned by `degrees` (clockwise, as SVG turns) about its anchor point (x, y).
  void text_rotated(double x, double y, const std::string& s, double degrees, double size = 12.0,
                    const std::string& anchor = "middle", const std::string& fill = "black");
  // A filled circle (a data marker).
  void circle(double cx, double cy, double r, const std::string& fill, const std::string& stroke = "none");
  // Writes the document; UsageError when the file cannot be written. Coordinates are
  // written with two decimals, clamped to +-1e6 pixels (non-finite ones as 0), so that a
  // wild data value never yields an unreadable document.
  void save(const std::string& path) const;
  std::string str() const;

 private:
  double w_, h_;
  std::string body_;
};

// Escapes &, <, > and quotes for SVG text and attributes.
std::string xml_escape(const std::string& s);

}  // namespace zarnu::cli

#endif
