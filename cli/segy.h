// zarnu segy's reading of a SEG-Y file, callable in-process: the layout from the file's
// headers (extras/segy_layout.h), the traces through READ_SEGY_TRACES, and the summary
// text the subcommand prints.
#ifndef ZARNU_CLI_SEGY_H
#define ZARNU_CLI_SEGY_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "segy_layout.h"

namespace zarnu::cli {

struct SegyRead {
  extras::SegyLayout layout;
  int first = 1;               // number of the first trace read
  int count = 0;               // traces read
  std::vector<float> samples;  // layout.samples x count, trace by trace; empty unless kept
  std::vector<float> range;    // minimum and maximum of each trace read, 2 x count
};

// Called now and then while traces are read: traces done of the total.
using SegyProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Lays the file out and reads traces `from`..`to` (to = 0: the last whole trace). The
// samples are kept only when `keep_samples` is set; the ranges always. The reader is
// called for pieces of whole traces of about `piece_samples` samples (0: 4 Mi samples).
// Throws UsageError, with a message for the user, for a file that cannot be laid out, a
// trace range outside the file, or too little memory.
SegyRead read_segy(const std::string& path, const extras::SegyOverrides& overrides, int from, int to,
                   bool keep_samples, const SegyProgress& progress = {}, std::int64_t piece_samples = 0);

// The summary `zarnu segy` prints: the layout, then one line of minimum and maximum per
// trace read.
std::string segy_summary(const std::string& path, const SegyRead& r);

// A note for standard error when the file ends inside a trace; empty otherwise.
std::string segy_partial_note(const std::string& path, const extras::SegyLayout& l);

}  // namespace zarnu::cli

#endif
