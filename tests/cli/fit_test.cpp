// zarnu fit: both solvers recover a known exponential, the call budget stops a run without
// losing the last accepted parameters, and a fit whose difference steps are lost fails
// and says how to give the parameters' scale.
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
  std::string text = "t,signal (mV)\n";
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
    EXPECT_NE(svg.find(">time (s)</text>"), std::string::npos);  // given
    EXPECT_NE(svg.find(">signal (mV)</text>"), std::string::npos);  // the data's column name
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

TEST(FitCli, AStepLostInLargeValuesFailsAndTypicalMagnitudesMendIt) {
  // Counts near 1e7 (float spacing 1) for a slope started at 1: its step of 0.001 changes
  // none of them.
  const zarnu_test::TempDir dir("zarnu-fit");
  std::string text = "x,y\n";
  for (int i = 0; i <= 8; ++i) text += std::to_string(0.25 * i) + "," + std::to_string(12345678.9 * 0.25 * i) + "\n";
  const std::string data = dir.write("gain.csv", text);
  const auto lost = zarnu_test::run_cli("fit poly '" + data + "' --degree 1 --start 0,1");
  EXPECT_EQ(lost.status, 1) << lost.text;
  EXPECT_NE(lost.text.find("verdict   failed: the Jacobian has a zero column at the result"), std::string::npos)
      << lost.text;
  EXPECT_NE(lost.text.find("the difference step of p1 changes no residual"), std::string::npos) << lost.text;
  EXPECT_NE(lost.text.find("--typical"), std::string::npos) << lost.text;
  // (The svd solver's first step from a zero Jacobian goes where its SVD's vectors of a
  // zero matrix point, and here happens to lead on; both solvers take the given scale.)
  for (const char* solver : {"lm", "svd"}) {
    SCOPED_TRACE(solver);
    const std::string fit = "fit poly '" + data + "' --degree 1 --start 0,1 --solver " + solver;
    const auto scaled = zarnu_test::run_cli(fit + " --typical 1,1e7");
    EXPECT_EQ(scaled.status, 0) << scaled.text;
    EXPECT_NEAR(printed(scaled.text, "p1"), 12345678.9, 2.0) << scaled.text;
  }
}

}  // namespace
#endif
