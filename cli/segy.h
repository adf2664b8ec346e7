// zarnu segy's reading of a SEG-Y file, callable in-process: the layout from the file's
// headers and the traces through the positioned reader of extras/segy_reader.h, and
// the summary text the subcommand prints.
#ifndef ZARNU_CLI_SEGY_H
#define ZARNU_CLI_SEGY_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "segy_layout.h"
#include "segy_reader.h"

namespace zarnu::cli {

struct SegyRead {
  extras::SegyLayout layout;
  std::int64_t first = 1;              // number of the first trace read (from 1)
  std::int64_t count = 0;              // traces read
  std::int64_t step = 1;               // samples kept of every step-th trace from first
  std::vector<float> samples;          // layout.samples per kept trace, trace by trace
  std::vector<float> range;            // minimum and maximum of each trace read, 2 x count
  std::vector<std::int64_t> delay_ms;  // delay recording time of each trace read (bytes
                                       // 109-110; 0 for a file without trace headers)
};

struct ReadSegyOptions {
  bool keep_samples = false;          // keep the samples of the traces read ...
  std::int64_t step = 1;              // ... of every step-th one only
  extras::SegyIbm ibm = extras::SegyIbm::floats;
  std::int64_t piece_samples = 0;     // samples per call of the reader (0: 4 Mi)
  // Called after each piece: traces done of the total.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
};

// Lays the file out and reads traces `from`..`to` (to = 0: the last whole trace).
// Throws UsageError, with a message for the user, for a file that cannot be laid out, a
// trace range outside the file, or too little memory.
SegyRead read_segy(const std::string& path, const extras::SegyOverrides& overrides, std::int64_t from,
                   std::int64_t to, const ReadSegyOptions& options = {});

// The summary `zarnu segy` prints: the layout, then one line of minimum and maximum per
// trace read.
std::string segy_summary(const std::string& path, const SegyRead& r);

// A note for standard error when the file ends inside a trace; empty otherwise.
std::string segy_partial_note(const std::string& path, const extras::SegyLayout& l);

}  // namespace zarnu::cli

#endif
