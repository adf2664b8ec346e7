// The layout of a SEG-Y file as its own headers describe it: the byte order, the sample
// format, where the first trace starts, how long each trace is and how many whole
// traces the file holds, for files of revision 0, 1, 2.0 and 2.1.
//
// File header. The 3200-byte textual header, the 400-byte binary header and 3200 bytes
// for each extended textual header, whose count stands in bytes 3505-3506; a count of -1
// ("variable") is resolved by finding the record that holds the ((SEG: EndText)) stanza
// (matched ignoring case and blanks, ASCII or EBCDIC). In a file of revision 2 or later
// a first-trace offset in bytes 3521-3528 wins over that sum, and the 3200-byte trailer
// records counted in bytes 3529-3532 are not taken for traces.
//
// Byte order. Bytes 3297-3300 hold 16909060 (0x01020304) in the file's own order where
// a writer put it there; otherwise the order is the one in which the format code
// (bytes 3225-3226) and the sample count (bytes 3221-3222) are plausible, big-endian
// when both orders are.
//
// Revision. Major byte 3501, minor byte 3502 (0x0100 is 1.0, 0x0201 is 2.1); a writer
// that stored 0x0100 as a little-endian 16-bit word is read as 1.0 too.
//
// Trace length. Each trace is a 240-byte standard trace header, as many additional
// 240-byte trace headers as bytes 3507-3510 give (revision 2; a count written as 16 bits
// in bytes 3507-3508 is read the same), and the samples. The sample count is bytes
// 3221-3222 (read unsigned), or the 32-bit extended count of bytes 3269-3272 where the
// revision is 2 or later and it is not 0, or where bytes 3221-3222 are 0; failing
// both, the first trace header's (bytes 115-116). The sample interval is bytes 3217-3218
// where positive, else the first trace header's bytes 117-118 where positive, else 0.
// The first trace header's count is checked against the count found: where both are
// given and differ, the traces may differ in length, and the layout says so and by how
// much instead of guessing (status samples_disagree). A file header or trace header
// length given by the caller places the trace headers where the caller says, and that
// check is left out.
//
// Every value the caller gives in SegyOverrides wins over the headers. Nothing here
// throws; a file that cannot be laid out comes back with a status and a message.
#ifndef ZARNU_EXTRAS_SEGY_LAYOUT_H
#define ZARNU_EXTRAS_SEGY_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zarnu::extras {

// What became of a request to lay out or read a file. Every status but ok comes with a
// message in words; past_end alone still delivers data (the traces the file holds).
enum class SegyStatus {
  ok = 0,
  cannot_open,        // missing, unreadable, or not a regular file (a directory)
  bad_override,       // a length, count or format given by the caller is out of range
  no_binary_header,   // the file is shorter than 3600 bytes, or the header length given
                      // leaves no binary header, and the format or sample count is missing
  bad_format,         // the sample format cannot be read (4, withdrawn, or a code the
                      // standard does not define)
  bad_sample_count,   // neither header gives a sample count
  bad_extended_count, // the extended-header count is below -1 or runs past the file's end
  no_end_text,        // a variable count, and no ((SEG: EndText)) record was found
  bad_first_trace,    // the first-trace offset lies inside the file header or past the end
  samples_disagree,   // the binary header and the first trace header give different
                      // sample counts (the traces may differ in length)
  bad_request,        // a trace span that starts outside the file, a negative count, an
                      // output too small, or an output type the format does not have
  bad_field,          // a header field that the trace header does not have
  past_end,           // the file ends before the last trace asked for: the traces it
                      // holds were read
  read_error,         // the system failed a read, or the file shrank while it was read
  out_of_memory,      // a work buffer could not be had
};

// The status's name as it stands in the enumeration ("samples_disagree").
const char* segy_status_name(SegyStatus s);

// Sample formats, numbered as the binary header (bytes 3225-3226) numbers them.
enum class SegyFormat : int {
  ibm = 1,         // 4-byte IBM hexadecimal float
  int32 = 2,       // 4-byte two's-complement integer
  int16 = 3,       // 2-byte two's-complement integer
  fixed_gain = 4,  // 4-byte fixed point with gain (withdrawn in revision 2; not read)
  ieee32 = 5,      // 4-byte IEEE float
  ieee64 = 6,      // 8-byte IEEE float
  int24 = 7,       // 3-byte two's-complement integer
  int8 = 8,        // 1-byte two's-complement integer
  int64 = 9,       // 8-byte two's-complement integer
  uint32 = 10,     // 4-byte unsigned integer
  uint16 = 11,     // 2-byte unsigned integer
  uint64 = 12,     // 8-byte unsigned integer
  uint24 = 15,     // 3-byte unsigned integer
  uint8 = 16,      // 1-byte unsigned integer
};

// Bytes per sample of a format code, 0 for a code that cannot be read (4 included).
int segy_format_bytes(int format);
// A short description of a format code ("IBM float", "3-byte signed integer").
const char* segy_format_name(int format);
// The format code of READ_SEGY_TRACES that reads the same samples in the same byte
// order, 0 where the routine has none (it reads 1, 2, 3, 5 and 16 only).
int segy_routine_format(int format, bool big_endian);

// Values that replace what the headers say. Unset optionals are read from the file.
struct SegyOverrides {
  std::optional<int> format;              // a format code; a negative code is the same
                                          // format with little-endian samples
  std::optional<bool> big_endian;         // byte order of the whole file (the samples'
                                          // too, unless a negative format is given)
  std::optional<std::int64_t> header_bytes;  // whole file header, bytes; 0 for a file of
                                             // bare traces
  std::optional<int> samples;             // samples per trace, 1 or more
  std::optional<int> interval_us;         // sample interval, microseconds, 1 or more
  std::optional<int> trace_header_bytes;  // per trace, all trace headers together (used
                                          // only when the file header is > 0)
  int lead_bytes = 0;                     // skipped before each trace (record markers)
  int trail_bytes = 0;                    // skipped after each trace
};

// Where the sample count came from.
enum class SegySamplesFrom { given, binary_header, extended, trace_header };

struct SegyLayout {
  SegyStatus status = SegyStatus::ok;
  std::string message;               // empty when status is ok

  std::int64_t file_bytes = 0;
  bool binary_header = false;        // a binary header was read
  bool big_endian = true;            // byte order of the headers
  bool samples_big_endian = true;    // byte order of the samples
  bool order_from_constant = false;  // ... taken from the 16909060 constant
  bool order_given = false;          // ... given by the caller
  int revision_major = 0;            // byte 3501
  int revision_minor = 0;            // byte 3502
  int extended_headers = 0;          // 3200-byte extended textual headers
  bool extended_variable = false;    // the count was -1 and found from the stanza
  int additional_headers = 0;        // additional 240-byte trace headers per trace
  int header_format = 0;             // format code as the binary header gives it (0 if none)
  int trace_header_samples = 0;      // the first trace header's count (0 if none)

  int format = 0;                    // format code of the samples
  int sample_bytes = 0;              // bytes per sample
  std::int64_t header_bytes = 3600;  // whole file header (H)
  int trace_header_bytes = 240;      // all trace headers of a trace (T; 0 when H is 0)
  int lead_bytes = 0;                // skipped before each trace (A)
  int trail_bytes = 0;               // skipped after each trace (Z)
  int samples = 0;                   // samples per trace
  SegySamplesFrom samples_from = SegySamplesFrom::given;
  int interval_us = 0;               // 0 when no header gives it and the caller did not
  bool first_trace_from_header = false;  // bytes 3521-3528 placed the first trace
  std::int64_t trailer_bytes = 0;    // 3200-byte trailer records at the end, bytes

  std::int64_t first_trace_offset = 0;  // byte where trace 1 starts (its leading skip):
                                        // 2 * (A + Z) + H when H > 0, else 0
  std::int64_t trace_bytes = 0;         // bytes from one trace's start to the next
  std::int64_t traces = 0;              // whole traces in the file
  std::int64_t partial_bytes = 0;       // bytes of a trace cut short at the end, 0 if none

  bool ok() const { return status == SegyStatus::ok; }
  // Byte offset of the first trace header of trace k (from 0), and of its first sample.
  std::int64_t header_offset(std::int64_t k) const { return first_trace_offset + k * trace_bytes + lead_bytes; }
  std::int64_t samples_offset(std::int64_t k) const { return header_offset(k) + trace_header_bytes; }
  // Revision as one number, major in the high byte (0x0201 is 2.1).
  int revision() const { return revision_major << 8 | revision_minor; }
};

// Lays out the file at `path`. Reads the headers only (and, for a variable extended
// count, the textual records until the stanza).
SegyLayout segy_layout(const std::string& path, const SegyOverrides& overrides = {});

// The same for a file held in memory: `data` holds the first `size` bytes of a file of
// `file_bytes` bytes (at least `size`); what lies past `size` is treated as unknown
// text, so a variable extended count needs its stanza within `size`.
SegyLayout segy_layout_from_bytes(const unsigned char* data, std::size_t size, std::int64_t file_bytes,
                                  const SegyOverrides& overrides = {});

}  // namespace zarnu::extras

#endif
