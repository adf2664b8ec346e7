// The progress line of long subcommands (see progress.h).
#include "progress.h"

#include <cmath>
#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <io.h>
#define ZARNU_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define ZARNU_ISATTY(fd) ::isatty(fd)
#endif

namespace zarnu::cli {
namespace {

bool g_quiet = false;

// Rounds to whole seconds before the unit is chosen, so 59.6 becomes 60 and prints "1 min 00 s";
// from an hour up the seconds are dropped, and 3725 prints "1 h 02 min".
std::string duration(double seconds) {
  char buf[48];
  if (!std::isfinite(seconds) || seconds < 0) return "?";
  const auto s = static_cast<long long>(seconds + 0.5);
  if (s < 60) std::snprintf(buf, sizeof buf, "%lld s", s);
  else if (s < 3600) std::snprintf(buf, sizeof buf, "%lld min %02lld s", s / 60, s % 60);
  else std::snprintf(buf, sizeof buf, "%lld h %02lld min", s / 3600, (s / 60) % 60);
  return buf;
}

}  // namespace

bool quiet() { return g_quiet; }
void set_quiet(bool on) { g_quiet = on; }

std::string progress_text(const std::string& task, const std::string& unit, std::uint64_t done,
                          std::uint64_t total, double elapsed) {
  // Without elapsed time the rate is 0, which leaves out both the rate and the time left.
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
  char buf[160];
  std::string line = task + ": " + std::to_string(done);
  if (total > 0) line += " of " + std::to_string(total);
  line += " " + unit;
  if (rate > 0) {
    std::snprintf(buf, sizeof buf, ", %.3g/s", rate);
    line += buf;
    // The test comes before an unsigned subtraction that would wrap once done passes total. 1200
    // of 5000 after 4 s is 300/s, so 3800 / 300 gives "13 s left".
    if (total > done) line += ", " + duration(static_cast<double>(total - done) / rate) + " left";
  }
  return line;
}

// Quiet and the terminal are looked at once, here, so set_quiet() has to come before construction.
Progress::Progress(std::string task, std::string unit, std::uint64_t total)
    : task_(std::move(task)),
      unit_(std::move(unit)),
      total_(total),
      enabled_(!g_quiet && ZARNU_ISATTY(2) != 0),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

Progress::~Progress() { finish(); }

void Progress::update(std::uint64_t done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  const double since = std::chrono::duration<double>(now - last_).count();
  if (since < 0.2) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  if (!shown_) {
    // Quick work stays silent: wait half a second, then show the line only when the
    // whole looks like taking more than a second.
    if (elapsed < 0.5) return;
    // Projects the whole time from the share done: 80 of 100 units after 0.6 s means 0.75 s, so
    // nothing is shown.
    if (total_ > 0 && done > 0 && elapsed * static_cast<double>(total_) / static_cast<double>(done) < 1.0) return;
  }
  // Moves on a redraw only, so silent returns do not delay the next one.
  last_ = now;
  draw(done, elapsed);
}

void Progress::draw(std::uint64_t done, double elapsed) {
  std::string line = progress_text(task_, unit_, done, total_, elapsed);
  const std::size_t width = line.size();
  if (width < width_) line.append(width_ - width, ' ');  // cover the end of a longer line
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  // The unpadded width, which the next draw and finish() must cover.
  width_ = width;
  shown_ = true;
}

// A second call, such as the destructor's, finds shown_ false and prints nothing.
void Progress::finish() {
  if (shown_) {
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(stderr);
  }
  shown_ = false;
  enabled_ = false;
}

}  // namespace zarnu::cli
