// The layout of a SEG-Y file as its own headers describe it: where the traces start,
// how long each one is, how many whole traces the file holds, the sample format and
// byte order, so that READ_SEGY_TRACES can be called with the right lengths.
//
// The file header is the 3200-byte textual header, the 400-byte binary header and
// 3200 bytes for each extended textual header. Their count stands in binary-header
// bytes 3505-3506; a count of -1 ("variable") is resolved by finding the record that
// holds the ((SEG: EndText)) stanza. The byte order comes from bytes 3297-3300, which
// hold 16909060 (0x01020304) in the file's own order where a writer put it there;
// otherwise it is the order in which the format code (bytes 3225-3226) and the sample
// count (bytes 3221-3222) are plausible, big-endian when both orders are. A sample
// count of 0 in the binary header is taken from the first trace header (bytes 115-116
// of the trace); likewise the sample interval (bytes 3217-3218, else 117-118).
//
// Every value the caller gives in SegyOverrides wins over the headers. Nothing here
// throws; a file that cannot be laid out comes back with a status and a message.
//
// Format codes are those of READ_SEGY_TRACES: 1 IBM float as SEG-Y stores it, 7 IBM
// float with each word reversed (as a little-endian writer stores it), +-2 32-bit and
// +-3 16-bit integers, +-5 IEEE floats (negative: little-endian), 4 unsigned bytes.
#ifndef ZARNU_EXTRAS_SEGY_LAYOUT_H
#define ZARNU_EXTRAS_SEGY_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarnu::extras {

enum class SegyLayoutStatus {
  ok = 0,
  cannot_open,        // missing, unreadable, or not a regular file (a directory)
  bad_override,       // a length or count given by the caller is out of range
  no_binary_header,   // the file is shorter than 3600 bytes, or the header length given
                      // leaves no binary header, and the format or sample count is missing
  bad_format,         // the format code of the binary header is not one the reader takes
  bad_sample_count,   // fewer than 2 samples per trace, neither header says how many
  bad_extended_count, // the extended-header count is below -1 or runs past the file's end
  no_end_text,        // a variable count, and no ((SEG: EndText)) record was found
};

// Values that replace what the headers say. Unset optionals are read from the file.
struct SegyOverrides {
  std::optional<int> format;        // READ_SEGY_TRACES format code
  std::optional<int> header_bytes;  // whole file header, bytes; 0 for a headerless file
  std::optional<int> samples;       // samples per trace, 2 or more
  std::optional<int> interval_us;   // sample interval, microseconds, 1 or more
  int trace_header_bytes = 240;     // used only when the file header is > 0
  int lead_bytes = 0;               // skipped before each trace (record markers)
  int trail_bytes = 0;              // skipped after each trace
};

struct SegyLayout {
  SegyLayoutStatus status = SegyLayoutStatus::ok;
  std::string message;              // empty when status is ok

  std::int64_t file_bytes = 0;
  bool binary_header = false;       // a binary header was read
  bool big_endian = true;           // byte order of the binary header
  bool order_from_constant = false; // ... taken from the 16909060 constant
  int revision = 0;                 // format revision, bytes 3501-3502 (0x0100 = 1.0)
  int extended_headers = 0;         // 3200-byte extended textual headers
  bool extended_variable = false;   // the count was -1 and found from the stanza
  int header_format = 0;            // format code as the binary header gives it (0 if none)

  // The arguments for READ_SEGY_TRACES.
  int format = 0;                   // reader's format code
  int header_bytes = 3600;          // H
  int trace_header_bytes = 240;     // T (skipped only when H > 0)
  int lead_bytes = 0;               // A
  int trail_bytes = 0;              // Z
  int samples = 0;                  // NS
  int interval_us = 0;              // 0 when no header gives it and the caller did not

  std::int64_t first_trace_offset = 0;  // byte where trace 1 starts (its leading skip)
  std::int64_t trace_bytes = 0;         // bytes from one trace's start to the next
  std::int64_t traces = 0;              // whole traces in the file
  std::int64_t partial_bytes = 0;       // bytes of a trace cut short at the end, 0 if none
};

// Lays out the file at `path`. Reads the headers only (and, for a variable extended
// count, the textual records until the stanza).
SegyLayout segy_layout(const std::string& path, const SegyOverrides& overrides = {});

// The same for a file held in memory: `data` holds the first `size` bytes of a file of
// `file_bytes` bytes (at least `size`); what lies past `size` is treated as unknown
// text, so a variable extended count needs its stanza within `size`.
SegyLayout segy_layout_from_bytes(const unsigned char* data, std::size_t size, std::int64_t file_bytes,
                                  const SegyOverrides& overrides = {});

// Bytes per sample of a reader format code, 0 for a code the reader does not take.
int segy_sample_bytes(int format);
// A short description of a reader format code ("IBM float, big-endian").
const char* segy_format_name(int format);

}  // namespace zarnu::extras

#endif
