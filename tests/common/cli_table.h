// Table-driven runs of the zarnu tool: each case is a command line, the exit status it
// must end with and a pattern its output (standard output and standard error together)
// must contain.
//
//   const zarnu_test::CliCase cases[] = {
//       {"grid 0 15 --scale 1000", 0, "interval 5\nfirst 0\nlast 15"},
//       {"spline {d}/xy.csv --tension nan", 2, "--tension"},
//   };
//   zarnu_test::TempDir dir;            // fixtures written into it first
//   zarnu_test::run_cli_table(cases, dir);
//
// In a command line, "{d}" stands for the fixture folder (quoted for the shell), so
// "{d}/xy.csv" names a file in it. Patterns are ECMAScript regular expressions searched
// anywhere in the output; an empty pattern checks the status only. A case may give a
// text for standard input, and `absent`, a pattern the output must NOT contain (such
// as "nan|inf" where a result must never be printed as a number).
#ifndef ZARNU_TESTS_COMMON_CLI_TABLE_H
#define ZARNU_TESTS_COMMON_CLI_TABLE_H

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "common/cli_run.h"
#include "common/temp_dir.h"

namespace zarnu_test {

struct CliCase {
  const char* args;
  int status;
  const char* pattern;
  const char* input = "";
  const char* absent = "";
};

// A double as the shortest text that reads back as the same value, for fixture files.
inline std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The command line with every "{d}" replaced by the folder, quoted.
inline std::string expand(const std::string& args, const std::string& dir) {
  std::string out = args;
  const std::string quoted = "'" + dir + "'";
  for (std::size_t at = out.find("{d}"); at != std::string::npos; at = out.find("{d}", at + quoted.size())) {
    out.replace(at, 3, quoted);
  }
  return out;
}

inline void run_cli_case(const CliCase& c, const std::string& dir) {
  const std::string args = expand(c.args, dir);
  SCOPED_TRACE("zarnu " + args);
  const CliOutput o = run_cli(args, c.input);
  EXPECT_EQ(o.status, c.status) << o.text;
  if (c.pattern[0] != '\0') {
    EXPECT_TRUE(std::regex_search(o.text, std::regex(c.pattern))) << "pattern: " << c.pattern << "\noutput:\n"
                                                                  << o.text;
  }
  if (c.absent[0] != '\0') {
    EXPECT_FALSE(std::regex_search(o.text, std::regex(c.absent))) << "must not match: " << c.absent
                                                                  << "\noutput:\n"
                                                                  << o.text;
  }
}

template <class Cases>
void run_cli_table(const Cases& cases, const TempDir& dir) {
  for (const CliCase& c : cases) run_cli_case(c, dir.path().string());
}

}  // namespace zarnu_test

#endif
#endif
