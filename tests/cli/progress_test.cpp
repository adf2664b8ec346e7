// The progress line: its text, silence off a terminal or with --quiet, and on a
// terminal a line drawn only once the work has taken a while, then cleared.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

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

// Standard error on a pseudo-terminal for the life of the object; text() is what was
// written to it.
class TerminalStderr {
 public:
  TerminalStderr() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(slave, 2);
    ::close(slave);
  }
  ~TerminalStderr() {
    restore();
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return saved_ >= 0; }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string text() const {
    std::string out;
    char buf[512];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1, saved_ = -1;
};

TEST(Progress, OnATerminalSlowWorkIsShownAndClearedQuickWorkIsNot) {
  zarnu::cli::set_quiet(false);
  TerminalStderr term;
  if (!term.ok()) GTEST_SKIP() << "no pseudo-terminal";
  {
    Progress quick("quick", "items", 100);
    for (int k = 1; k <= 100; ++k) quick.update(static_cast<std::uint64_t>(k));
  }
  std::string quick_text = term.text();
  {
    Progress slow("slow", "items", 100);
    slow.update(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    slow.update(10);
  }
  const std::string slow_text = term.text();
  term.restore();
  EXPECT_EQ(quick_text, "");
  EXPECT_NE(slow_text.find("\rslow: 10 of 100 items, "), std::string::npos) << slow_text;
  EXPECT_NE(slow_text.find(" left"), std::string::npos) << slow_text;
  // Cleared at the end: blanks over the line, the cursor back at its start.
  ASSERT_GE(slow_text.size(), 2u);
  EXPECT_EQ(slow_text.back(), '\r');
  EXPECT_NE(slow_text.find("\r     "), std::string::npos) << slow_text;
}

}  // namespace
