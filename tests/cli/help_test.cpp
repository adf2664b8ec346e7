// --help shows every numeric option as the number it is: each option of every subcommand
// has a number type (FLOAT, INT, FLOAT,..., INT,..., with CLI11's range or set after it)
// unless it takes text by its nature (a file, a title, a name, a date), and the numbers
// kept as text show the default they start with.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cli.h"

namespace {

bool numeric(const std::string& type) { return type.rfind("FLOAT", 0) == 0 || type.rfind("INT", 0) == 0; }

TEST(Help, EveryNumericOptionShowsAsANumber) {
  CLI::App app;
  zarnu::cli::add_subcommands(app);
  // Options that take text: files, titles, names, dates, mixed arguments, and ellipsoids
  // (a code or a name).
  const std::set<std::string> text = {
      "--svg", "--csv", "--output", "--headers", "--byte-order", "files", "FILE", "IN", "OUT", "TEXT", "text",
      "DATE", "--model", "ARGS", "--series", "model", "csv", "--solver", "--x-title", "--y-title", "DATA",
      "CHANNEL", "--trend", "--ellipsoid", "--from", "--to"};
  std::size_t numbers = 0;
  for (const CLI::App* sub : app.get_subcommands({})) {
    for (const CLI::Option* opt : sub->get_options()) {
      if (opt->get_expected_max() == 0) continue;  // flags
      bool takes_text = text.count(opt->get_name()) > 0;
      for (const std::string& n : opt->get_lnames()) takes_text = takes_text || text.count("--" + n) > 0;
      if (takes_text) continue;
      SCOPED_TRACE("zarnu " + sub->get_name() + " " + opt->get_name() + " " + opt->get_type_name());
      EXPECT_TRUE(numeric(opt->get_type_name())) << "declare it with add_number (cli/cli.h)";
      ++numbers;
    }
  }
  EXPECT_GT(numbers, 40u);
  // Defaults, as --help prints them.
  const std::map<std::pair<std::string, std::string>, std::string> defaults = {
      {{"model", "--field"}, "50000"}, {{"model", "--k"}, "0"},     {{"project", "--cm"}, "-177"},
      {{"cap", "--radius"}, "6371"},   {{"detrend", "--blocks"}, "4"}, {{"spline", "--points"}, "21"},
      {{"fit", "--tol"}, "1e-5"},      {{"grid", "--scale"}, "1"},     {{"datum", "--ppm"}, "0"},
  };
  for (const auto& [where, value] : defaults) {
    SCOPED_TRACE(where.first + " " + where.second);
    const CLI::Option* opt = app.get_subcommand(where.first)->get_option(where.second);
    EXPECT_EQ(opt->get_default_str(), value);
    EXPECT_TRUE(numeric(opt->get_type_name()));
  }
}

}  // namespace
