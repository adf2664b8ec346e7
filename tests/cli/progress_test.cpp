// The progress line: its text, and that it stays silent off a terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include "progress.h"

namespace {

using zarnu::cli::Progress;
using zarnu::cli::progress_text;

TEST(Progress, LineShowsDoneOfTotalRateAndTimeLeft) {
  EXPECT_EQ(progress_text("model", "stations", 200, 1000, 2.0), "model: 200 of 1000 stations, 100/s, 8 s left");
  EXPECT_EQ(progress_text("segy", "traces", 5000, 0, 1.0), "segy: 5000 traces, 5e+03/s");
  EXPECT_EQ(progress_text("tide", "steps", 10, 100000, 1.0), "tide: 10 of 100000 steps, 10/s, 2 h 46 min left");
  EXPECT_EQ(progress_text("fit", "calls", 0, 10, 0.0), "fit: 0 of 10 calls");
}

TEST(Progress, QuietOrNoTerminalDrawsNothing) {
  zarnu::cli::set_quiet(true);
  EXPECT_FALSE(Progress("x", "items", 10).enabled());
  zarnu::cli::set_quiet(false);
  EXPECT_EQ(Progress("x", "items", 10).enabled(), ::isatty(2) != 0);
}

}  // namespace
