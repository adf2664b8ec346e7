// zarnu fit from the command line: a fit through each solver, and bad input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "common/cli_run.h"

namespace {

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)

using Output = zarnu_test::CliOutput;

Output run(const std::string& args, const std::string& input = "") {
  return zarnu_test::run_cli(args, input);
}

// The value printed as "  NAME = value", or NaN when missing.
double printed(const std::string& text, const std::string& name) {
  // The match starts at the two leading spaces, so the number begins name.size() + 5 characters
  // later: two spaces, the name, then " = ". For "a" that is 6.
  const auto at = text.find("  " + name + " = ");
  // NaN fails any EXPECT_NEAR, so a parameter absent from the output cannot pass as a number.
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + name.size() + 5, nullptr);
}

class FitCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zarnu_fit_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    std::ofstream f(dir_ / "decay.csv");
    f << "x,y\n";
    // Twenty points from x = 0 to 9.5 on 3 exp(-x / 2) + 1, so a = 3, b = 2, c = 1 is the answer
    // up to the rounding of the text.
    for (int i = 0; i < 20; ++i) {
      const double x = 0.5 * i;
      f << x << "," << 3.0 * std::exp(-x / 2.0) + 1.0 << "\n";
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(FitCli, BothSolversRecoverAnExponentialAndPlotIt) {
  for (const char* solver : {"lm", "svd"}) {
    SCOPED_TRACE(solver);
    const Output o = run("fit exp " + path("decay.csv") + " --solver " + solver + " --svg " + path("fit.svg"));
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NEAR(printed(o.text, "a"), 3.0, 1e-3) << o.text;
    EXPECT_NEAR(printed(o.text, "b"), 2.0, 1e-3) << o.text;
    EXPECT_NEAR(printed(o.text, "c"), 1.0, 1e-3) << o.text;
    EXPECT_TRUE(std::filesystem::exists(path("fit.svg")));
  }
}

TEST_F(FitCli, BadInputIsAUsageError) {
  std::ofstream(path("bad.csv")) << "1,2\n3,abc\n";
  const char* cases[] = {"fit exp no-such-file.csv", "fit cubic decay.csv", "fit exp decay.csv --solver foo",
                         "fit exp decay.csv --start 1,2", "fit exp decay.csv --start 1,0,0", "fit poly bad.csv"};
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::string args = c;
    // Puts the fixture's directory before the bare file name. In "fit exp decay.csv --solver foo"
    // at is 13 and sp is 7, so the 9 characters from index 8 are replaced. A case must name a .csv
    // file with a space before it; no-such-file.csv stays missing because the directory holds just
    // decay.csv and bad.csv.
    const auto at = args.find(".csv");
    const auto sp = args.rfind(' ', at);
    args.replace(sp + 1, at + 4 - sp - 1, path(args.substr(sp + 1, at + 4 - sp - 1).c_str()));
    const Output o = run(args);
    // Status and prefix are checked together: the exit code is what a script sees, the message
    // what a user sees.
    EXPECT_EQ(o.status, 2) << o.text;
    EXPECT_NE(o.text.find("zarnu: "), std::string::npos) << o.text;
  }
}

#endif

}  // namespace
