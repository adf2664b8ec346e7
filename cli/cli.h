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

// Bad input from the user: the tool prints "zarnu: <what>" and exits with status 2.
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
// field that is not a number.
std::vector<std::vector<double>> read_table(const std::string& path, int columns);
// A comma-separated list of numbers ("1,2.5,3"); UsageError otherwise.
std::vector<double> parse_list(const std::string& text, const std::string& what);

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
  void raw(const std::string& element);
  // Writes the document; UsageError when the file cannot be written.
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
