// zarnu fit: both solvers recover a known exponential, and the svd solver's call budget
// stops a run without losing the last accepted parameters.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "common/cli_run.h"
#include "common/temp_dir.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
namespace {

// The value printed as "  NAME = value", or NaN when missing.
double printed(const std::string& text, const std::string& name) {
  const auto at = text.find("  " + name + " = ");
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + name.size() + 5, nullptr);
}

std::string decay_file(const zarnu_test::TempDir& dir) {
  std::string text = "x,y\n";
  char buf[80];
  for (int i = 0; i < 20; ++i) {
    const double x = 0.5 * i;
    std::snprintf(buf, sizeof buf, "%.17g,%.17g\n", x, 3.0 * std::exp(-x / 2.0) + 1.0);
    text += buf;
  }
  return dir.write("decay.csv", text);
}

TEST(FitCli, BothSolversRecoverAnExponentialAndPlotIt) {
  const zarnu_test::TempDir dir("zarnu-fit");
  const std::string data = decay_file(dir);
  for (const char* solver : {"lm", "svd"}) {
    SCOPED_TRACE(solver);
    const auto o = zarnu_test::run_cli("fit exp '" + data + "' --solver " + solver + " --svg '" + dir.file("fit.svg") +
                                       "' --x-title 'time (s)'");
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NEAR(printed(o.text, "a"), 3.0, 1e-3) << o.text;
    EXPECT_NEAR(printed(o.text, "b"), 2.0, 1e-3) << o.text;
    EXPECT_NEAR(printed(o.text, "c"), 1.0, 1e-3) << o.text;
    const std::string svg = dir.read("fit.svg");
    EXPECT_NE(svg.find(">time (s)</text>"), std::string::npos);
    EXPECT_NE(svg.find("rotate(-90"), std::string::npos);  // the y axis title
  }
}

TEST(FitCli, CallBudgetStopsAtAnAcceptedPoint) {
  const zarnu_test::TempDir dir("zarnu-fit");
  const std::string data = decay_file(dir);
  const auto full = zarnu_test::run_cli("fit exp '" + data + "' --solver svd");
  ASSERT_EQ(full.status, 0) << full.text;
  const auto cut = zarnu_test::run_cli("fit exp '" + data + "' --solver svd --max-calls 100");
  EXPECT_EQ(cut.status, 1) << cut.text;
  // Stopped part way, the parameters are those of an accepted iteration: near the
  // answer, finite, and not the start values.
  for (const char* name : {"a", "b", "c"}) {
    const double v = printed(cut.text, name);
    EXPECT_TRUE(std::isfinite(v)) << cut.text;
    EXPECT_NEAR(v, printed(full.text, name), 0.2) << name << "\n" << cut.text;
  }
  EXPECT_NE(cut.text.find("residual evaluations 10"), std::string::npos) << cut.text;
}

}  // namespace
#endif
