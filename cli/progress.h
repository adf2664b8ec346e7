// A progress line on standard error for long work.
//
// The line ("model: 1200 of 5000 stations, 340/s, 11 s left") is shown only when
// standard error is a terminal, --quiet was not given, and the work has run for half a
// second and looks like taking more than a second in all; it is redrawn at most five
// times a second and cleared when the work ends, so that pipes, files and quick runs
// stay clean.
//
// --quiet is a flag of the top-level command that may stand before or after the
// subcommand (`zarnu --quiet model ...` or `zarnu model ... --quiet`); run() records
// it with set_quiet() before any subcommand's callback runs. A subcommand does not
// declare --quiet itself: it makes a Progress, which reads quiet() on its own.
//
// Use:
//   Progress progress("model", "stations", n);
//   for (std::uint64_t k = 0; k < n; ++k) { ...; progress.update(k + 1); }
//   // the destructor (or finish()) clears the line
#ifndef ZARNU_CLI_PROGRESS_H
#define ZARNU_CLI_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

namespace zarnu::cli {

// Whether --quiet was given for this run.
bool quiet();
void set_quiet(bool on);

class Progress {
 public:
  // Work of `total` units (`unit` names them, e.g. "traces") for the subcommand `task`.
  // A total of 0 shows no count of the whole, only the count done and the rate.
  Progress(std::string task, std::string unit, std::uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` units are finished. Cheap enough to call for every unit: it reads the clock
  // and returns unless a redraw is due.
  void update(std::uint64_t done);
  // Clears the line (if one was drawn); later updates draw nothing.
  void finish();

  // Whether a line would be drawn at all (terminal and not quiet); for tests and for
  // work that wants to skip its own bookkeeping.
  bool enabled() const { return enabled_; }

 private:
  void draw(std::uint64_t done, double elapsed);

  std::string task_, unit_;
  std::uint64_t total_;
  bool enabled_, shown_ = false;
  std::size_t width_ = 0;  // characters of the last line drawn
  std::chrono::steady_clock::time_point start_, last_;
};

// The text of one progress line, without the leading carriage return; for tests.
// `elapsed` in seconds.
std::string progress_text(const std::string& task, const std::string& unit, std::uint64_t done,
                          std::uint64_t total, double elapsed);

}  // namespace zarnu::cli

#endif
