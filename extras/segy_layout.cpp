// The layout of a SEG-Y file from its textual and binary headers; see segy_layout.h.
#include "segy_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "segy_headers.h"
#include "segy_io.h"

namespace zarnu::extras {
namespace {

constexpr int kTextual = 3200;
constexpr int kBinary = 400;
constexpr int kFileHeader = kTextual + kBinary;
constexpr int kTraceHeader = 240;
// The extended-header count is a 16-bit field; a variable count is searched for no
// further than the largest count the field can hold.
constexpr int kMaxExtended = 32767;
// A file header longer than this lies beyond any file, and its sum with the leading and
// trailing skips would no longer fit in a 64-bit offset.
constexpr std::int64_t kMaxHeaderBytes = std::int64_t(1) << 62;
// More additional trace headers than this would make one trace's headers longer than
// a 32-bit length.
constexpr std::int64_t kMaxAdditional = std::numeric_limits<std::int32_t>::max() / kTraceHeader - 1;

// Byte offsets (from 0) of the binary-header fields used, as the standard numbers them
// from 1: bytes 3217-3218 and so on.
constexpr int kInterval = 3217 - 1;
constexpr int kSamples = 3221 - 1;
constexpr int kFormat = 3225 - 1;
constexpr int kExtSamples = 3269 - 1;
constexpr int kOrderConstant = 3297 - 1;
constexpr int kRevision = 3501 - 1;
constexpr int kExtended = 3505 - 1;
constexpr int kAdditional = 3507 - 1;
constexpr int kFirstTrace = 3521 - 1;
constexpr int kTrailer = 3529 - 1;
// In a trace header: bytes 115-116 and 117-118.
constexpr int kTraceSamples = 115 - 1;
constexpr int kTraceInterval = 117 - 1;

constexpr std::uint32_t kOrderMark = 16909060;  // 0x01020304

// Reads up to n bytes at a position; returns the count read (short at the end).
using ReadAt = std::function<std::size_t(std::int64_t, unsigned char*, std::size_t)>;

// Builds the value from its most significant byte down, so the host's own byte order plays no
// part. The bytes 01 02 give 258 when big and 513 when not; n may be at most 8.
std::uint64_t get(const unsigned char* p, int n, bool big) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[big ? i : n - 1 - i];
  return v;
}
// The result is unsigned; callers that need a signed field cast it to int16_t, which turns 65535
// into -1.
std::uint32_t get16(const unsigned char* p, bool big) { return static_cast<std::uint32_t>(get(p, 2, big)); }
std::uint32_t get32(const unsigned char* p, bool big) { return static_cast<std::uint32_t>(get(p, 4, big)); }

// Format codes the standard defines (revisions 1.0 and 2.x): a header whose code is one
// of these in some byte order is plausibly read in that order.
bool known_segy_format(std::uint32_t code) {
  // Code 4 counts here although segy_format_bytes gives it 0: it still tells the byte order, and
  // the layout is refused later for its format with a message of its own.
  switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

// Used to recognize swapped revision bytes, not to refuse a file: a revision outside this list is
// kept as read.
bool known_revision(int major, int minor) {
  return (major == 0 && minor == 0) || (major == 1 && minor == 0) || (major == 2 && (minor == 0 || minor == 1));
}

// The layout comes in by value and goes out again, so whatever was filled in before the failure
// still reaches the caller beside the status and message.
SegyLayout fail(SegyLayout l, SegyStatus s, std::string message) {
  l.status = s;
  l.message = std::move(message);
  return l;
}

// `where` is the start of the sentence, so that one wording serves both a format the caller gave
// and one read from the binary header.
std::string format_refusal(int code, const char* where) {
  if (code == 4) {
    return std::string(where) +
           " format 4 (fixed point with gain) was withdrawn in revision 2 of the standard and cannot be read";
  }
  return std::string(where) + " format " + std::to_string(code) +
         " is not a sample format of the standard (1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16)";
}

// "(200 more)" or "(200 fewer)".
std::string difference(std::int64_t a, std::int64_t b) {
  std::string d = "(";
  d.append(std::to_string(std::llabs(a - b))).append(a > b ? " more)" : " fewer)");
  return d;
}

// How many traces of `length` bytes `body` bytes hold, in words.
std::string fit_text(std::int64_t body, std::int64_t length) {
  if (length <= 0 || body <= 0) return "no";
  if (body % length == 0) return "exactly " + std::to_string(body / length);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(body) / static_cast<double>(length));
  return buf;
}

// Each step rests on the ones before: overrides are checked before anything is read, the byte
// order is settled before any other multi-byte field is read, the header lengths before the first
// trace header is located, and the format and sample count before traces are counted. Both public
// entry points come here and differ only in read_at and size.
SegyLayout lay_out(const ReadAt& read_at, std::int64_t size, const SegyOverrides& o) {
  SegyLayout l;
  l.file_bytes = size;
  l.lead_bytes = o.lead_bytes;
  l.trail_bytes = o.trail_bytes;
  if (o.header_bytes && *o.header_bytes < 0) {
    return fail(l, SegyStatus::bad_override, "the file header length cannot be negative");
  }
  if (o.header_bytes && *o.header_bytes > kMaxHeaderBytes) {
    return fail(l, SegyStatus::bad_override,
                "a file header of " + std::to_string(*o.header_bytes) + " bytes lies beyond any file (at most 2^62)");
  }
  if ((o.trace_header_bytes && *o.trace_header_bytes < 0) || o.lead_bytes < 0 || o.trail_bytes < 0) {
    return fail(l, SegyStatus::bad_override, "the trace header and skip lengths cannot be negative");
  }
  if (o.samples && *o.samples < 1) return fail(l, SegyStatus::bad_override, "a trace needs at least 1 sample");
  if (o.interval_us && *o.interval_us < 1) {
    return fail(l, SegyStatus::bad_override, "the sample interval must be at least 1 microsecond");
  }
  // The range is tested before the magnitude is looked up, so abs sees only -16 to 16. A negative
  // code means little-endian samples of that format; 0 and 4 are refused because they have no
  // size.
  if (o.format && (*o.format < -16 || *o.format > 16 || segy_format_bytes(std::abs(*o.format)) == 0)) {
    return fail(l, SegyStatus::bad_override, format_refusal(*o.format, "sample"));
  }
  if (o.format && *o.format < 0 && o.big_endian && *o.big_endian) {
    return fail(l, SegyStatus::bad_override,
                "format " + std::to_string(*o.format) + " is little-endian, but a big-endian file was asked for");
  }
  const std::optional<bool> order = o.big_endian;
  l.order_given = order.has_value();

  // The binary header, where the file header is long enough to hold one.
  std::array<unsigned char, kFileHeader> head{};
  // A given file header shorter than 3600 bytes means there is no binary header, even if the file
  // is long enough. A read that comes back short counts as none too.
  const bool has_binary = (!o.header_bytes || *o.header_bytes >= kFileHeader) && size >= kFileHeader &&
                          read_at(0, head.data(), head.size()) == head.size();
  std::uint32_t hdr_samples = 0;
  std::int32_t ext_samples = 0, hdr_interval = 0;
  std::uint64_t first_trace = 0;
  std::int64_t trailer_records = 0;
  if (has_binary) {
    l.binary_header = true;
    const std::uint32_t mark_be = get32(&head[kOrderConstant], true);
    if (order) {
      // The constant settles the order when it appears in either form: the bytes 01 02 03 04 mean
      // big-endian, 04 03 02 01 little-endian. Any other value, such as 0 in a file that leaves it
      // unset, falls through to the guess below.
      l.big_endian = *order;
    } else if (mark_be == kOrderMark || mark_be == 0x04030201u) {
      l.big_endian = mark_be == kOrderMark;
      l.order_from_constant = true;
    } else {
      auto plausible = [&](bool big) {
        return int(known_segy_format(get16(&head[kFormat], big))) + int(get16(&head[kSamples], big) > 0);
      };
      // A tie goes to big-endian. Format bytes 05 00 with sample bytes DC 05 score 1 read big
      // (format 1280 is unknown, 56325 samples) and 2 read little (format 5, 1500 samples), so the
      // file is taken as little-endian.
      l.big_endian = plausible(true) >= plausible(false);
    }
    const bool big = l.big_endian;
    l.revision_major = head[kRevision];
    l.revision_minor = head[kRevision + 1];
    // Swapped only when the bytes make no known revision as they stand but do when exchanged: 00
    // 01 reads as 0.1 and becomes 1.0, 01 02 becomes 2.1. This has to come before the revision is
    // tested below.
    if (!known_revision(l.revision_major, l.revision_minor) && known_revision(l.revision_minor, l.revision_major)) {
      std::swap(l.revision_major, l.revision_minor);  // a 16-bit word in little-endian order
    }
    l.header_format = static_cast<int>(get16(&head[kFormat], big));
    hdr_samples = get16(&head[kSamples], big);
    ext_samples = static_cast<std::int32_t>(get32(&head[kExtSamples], big));
    // Read as signed, so a field above 32767 turns negative and is passed over when the interval
    // is chosen.
    hdr_interval = static_cast<std::int16_t>(get16(&head[kInterval], big));
    // These fields are read from revision 2 on only; for older files they stay 0, so stray bytes
    // there cannot move the first trace.
    if (l.revision_major >= 2) {
      std::uint32_t extra = get32(&head[kAdditional], big);
      // A 16-bit count in bytes 3507-3508 of a big-endian file reads as count * 65536.
      if (extra > 0xFFFFu && big && (extra & 0xFFFFu) == 0) extra >>= 16;
      // The comparison is made in 64 bits, so a field with its top bit set is refused as huge
      // rather than taken as negative. The largest count let through, 8947847, makes 2147483520
      // bytes of headers per trace, which still fits in an int.
      if (extra > kMaxAdditional) {
        return fail(l, SegyStatus::bad_extended_count,
                    "the binary header gives " + std::to_string(extra) + " additional trace headers per trace");
      }
      l.additional_headers = static_cast<int>(extra);
      first_trace = get(&head[kFirstTrace], 8, big);
      // Signed, so that a negative count stays negative and sets no trailer bytes aside below.
      trailer_records = static_cast<std::int32_t>(get32(&head[kTrailer], big));
    }
  } else if (!o.format || !o.samples) {
    // Without a binary header the layout can go on only when both the format and the sample count
    // are given; the message says which of the two causes left it missing.
    const std::string why = o.header_bytes && *o.header_bytes < kFileHeader
                                ? "with a file header of " + std::to_string(*o.header_bytes) + " bytes there is no binary header"
                                : "the file is shorter than the 3600 bytes of a SEG-Y file header";
    return fail(l, SegyStatus::no_binary_header, why + "; the sample format and count must be given");
  } else if (order) {
    // With no binary header there is nothing to detect the order from, so only a given order
    // changes the layout's default.
    l.big_endian = *order;
  }

  // The file header: given, placed by the binary header, or the standard one with its
  // extended textual headers.
  if (o.header_bytes) {
    l.header_bytes = *o.header_bytes;
  } else {
    // Signed, so that the field FF FF reads as -1, the mark of a variable number of extended
    // headers.
    const auto count = static_cast<std::int16_t>(get16(&head[kExtended], l.big_endian));
    if (count < -1) {
      return fail(l, SegyStatus::bad_extended_count,
                  "the binary header gives " + std::to_string(count) + " extended textual headers");
    }
    // A first-trace offset takes precedence over counting the extended headers, and spares the
    // search for the closing stanza when their number is variable. It must still leave room for a
    // positive count: with 2 extended headers the least offset accepted is 3600 + 6400 = 10000.
    if (first_trace > 0) {
      // Revision 2: the first trace's offset is given; the extended headers lie before it.
      if (first_trace < static_cast<std::uint64_t>(kFileHeader) ||
          (count > 0 && first_trace < static_cast<std::uint64_t>(kFileHeader + std::int64_t(kTextual) * count))) {
        return fail(l, SegyStatus::bad_first_trace,
                    "the binary header puts the first trace at byte " + std::to_string(first_trace) +
                        ", inside the file header");
      }
      // Compared as unsigned, so a field of 2^63 or more is refused here; past this test the value
      // fits in the signed header length.
      if (first_trace > static_cast<std::uint64_t>(size)) {
        return fail(l, SegyStatus::bad_first_trace,
                    "the binary header puts the first trace at byte " + std::to_string(first_trace) +
                        ", past the end of the " + std::to_string(size) + "-byte file");
      }
      l.first_trace_from_header = true;
      l.header_bytes = static_cast<std::int64_t>(first_trace);
      l.extended_variable = count == -1;
      // With a variable count the number follows from the room before the first trace: an offset
      // of 10000 gives (10000 - 3600) / 3200 = 2. A remainder is dropped from the number but stays
      // in header_bytes.
      l.extended_headers = count >= 0 ? count : static_cast<int>((l.header_bytes - kFileHeader) / kTextual);
    } else if (count == -1) {
      l.extended_variable = true;
      std::vector<unsigned char> record(kTextual);
      int found = -1;
      for (int k = 0; k < kMaxExtended && found < 0; ++k) {
        const std::int64_t at = kFileHeader + std::int64_t(kTextual) * k;
        // Only whole records are examined; the search ends at the first one that the file, or the
        // bytes at hand, cannot fill.
        if (at + kTextual > size || read_at(at, record.data(), record.size()) != record.size()) break;
        for (int line = 0; line < kTextual / 80; ++line) {
          if (segy_is_end_text(record.data() + 80 * line, 80)) {
            // The record with the stanza counts as a header itself: found in the second record (k
            // = 1), it gives 2 and a header of 10000 bytes.
            found = k + 1;
            break;
          }
        }
      }
      // Without the stanza nothing tells where the traces begin, so no start is guessed.
      if (found < 0) {
        return fail(l, SegyStatus::no_end_text,
                    "the binary header gives a variable number of extended textual headers, and no "
                    "((SEG: EndText)) record closes them");
      }
      l.extended_headers = found;
      l.header_bytes = kFileHeader + std::int64_t(kTextual) * found;
    } else {
      l.extended_headers = count;
      l.header_bytes = kFileHeader + std::int64_t(kTextual) * count;
      if (l.header_bytes > size) {
        return fail(l, SegyStatus::bad_extended_count,
                    "the binary header gives " + std::to_string(count) + " extended textual headers, more than the " +
                        std::to_string(size) + "-byte file holds");
      }
    }
  }
  // A given header length leaves the trailer out: the bytes after the header then all count as
  // traces. Otherwise 2 trailer records take 6400 bytes off the end of the trace data.
  if (trailer_records > 0 && !o.header_bytes) l.trailer_bytes = std::int64_t(kTextual) * trailer_records;

  const std::int64_t h = l.header_bytes, a = l.lead_bytes, z = l.trail_bytes;
  // A file header of 0 bytes means bare traces: they get no trace headers either, even if a length
  // was given. Otherwise a given length wins over the binary header's, where 1 additional header
  // makes 480 bytes.
  l.trace_header_bytes = h > 0 ? o.trace_header_bytes.value_or(kTraceHeader * (1 + l.additional_headers)) : 0;
  const std::int64_t t = l.trace_header_bytes;
  // The skips count twice ahead of the first trace: with 4 leading and 4 trailing bytes and a
  // 3600-byte header it starts at 2 * 8 + 3600 = 3616. Without skips this is just the header
  // length.
  l.first_trace_offset = h > 0 ? 2 * (a + z) + h : 0;

  // Format.
  if (o.format) {
    l.format = std::abs(*o.format);
  } else {
    // Reached only with a binary header, since a layout without one has already required a given
    // format.
    l.format = l.header_format;
    if (segy_format_bytes(l.format) == 0) {
      return fail(l, SegyStatus::bad_format, format_refusal(l.header_format, "the binary header gives sample"));
    }
  }
  l.sample_bytes = segy_format_bytes(l.format);
  // A negative given format makes only the samples little-endian; header fields go on being read
  // in l.big_endian's order.
  l.samples_big_endian = o.format && *o.format < 0 ? false : l.big_endian;

  // Sample count and interval: the binary header's, else the first trace header's.
  std::array<unsigned char, kTraceHeader> trace{};
  // The offset and header lengths in l are set by now, which this call needs. A trace header
  // shorter than the standard 240 bytes, or one cut off by the end of the data, is not
  // interpreted.
  const bool has_trace_header = has_binary && t >= kTraceHeader &&
                                read_at(l.header_offset(0), trace.data(), trace.size()) == trace.size();
  if (has_trace_header) l.trace_header_samples = static_cast<int>(get16(&trace[kTraceSamples], l.big_endian));
  // This can be zero or negative when the file ends within its headers or trailer; the uses below
  // allow for that.
  const std::int64_t body = size - l.first_trace_offset - l.trailer_bytes;
  if (o.samples) {
    l.samples = *o.samples;
    l.samples_from = SegySamplesFrom::given;
  } else {
    std::int64_t ns = 0;
    // The 32-bit count comes first from revision 2 on, as the 16-bit field cannot exceed 65535. In
    // older files it is used only when the 16-bit field is 0, and the first trace header is the
    // last resort. A negative extended count is passed over.
    if (l.revision_major >= 2 && ext_samples > 0) {
      ns = ext_samples;
      l.samples_from = SegySamplesFrom::extended;
    } else if (hdr_samples > 0) {
      ns = hdr_samples;
      l.samples_from = SegySamplesFrom::binary_header;
    } else if (ext_samples > 0) {
      ns = ext_samples;
      l.samples_from = SegySamplesFrom::extended;
    } else if (l.trace_header_samples > 0) {
      ns = l.trace_header_samples;
      l.samples_from = SegySamplesFrom::trace_header;
    }
    if (ns < 1) {
      return fail(l, SegyStatus::bad_sample_count,
                  "the headers give no sample count per trace; the sample count must be given");
    }
    l.samples = static_cast<int>(ns);
    const std::int64_t ns_t = l.trace_header_samples;
    // A caller who gives the file or trace header length has taken charge of the placement, so the
    // two counts are not held against each other.
    const bool placed = o.header_bytes || o.trace_header_bytes;
    // Above 65535 samples the trace header's 16-bit field cannot hold the true count, so a
    // difference there proves nothing. A trace-header count of 0 means unset and does not count as
    // a disagreement either.
    if (!placed && l.samples_from != SegySamplesFrom::trace_header && ns_t > 0 && ns_t != ns && ns <= 0xFFFF) {
      const std::int64_t fixed = a + t + z;
      const std::string from =
          l.samples_from == SegySamplesFrom::extended ? "extended sample count (bytes 3269-3272)"
                                                      : "sample count (bytes 3221-3222)";
      // The message lets the user see which count fits. With 4-byte samples, no skips and 504000
      // bytes of traces, counts of 1000 and 1200 give traces of 4240 and 5040 bytes: 118.87 traces
      // of the first, exactly 100 of the second.
      return fail(l, SegyStatus::samples_disagree,
                  "the binary header's " + from + " is " + std::to_string(ns) +
                      " samples per trace, the first trace header's (bytes 115-116) " + std::to_string(ns_t) + " " +
                      difference(ns_t, ns) + "; the " + std::to_string(std::max<std::int64_t>(body, 0)) +
                      " bytes of traces hold " + fit_text(body, fixed + ns * l.sample_bytes) + " traces of " +
                      std::to_string(ns) + " samples and " + fit_text(body, fixed + ns_t * l.sample_bytes) +
                      " of " + std::to_string(ns_t) +
                      ", so the traces may differ in length; give the sample count to read them as traces of "
                      "one length");
    }
  }
  if (o.interval_us) {
    l.interval_us = *o.interval_us;
  } else if (hdr_interval > 0) {
    l.interval_us = hdr_interval;
  } else if (has_trace_header) {
    // A negative interval becomes 0 here, so the trace header cannot put a negative value into the
    // layout.
    l.interval_us = std::max<std::int32_t>(0, static_cast<std::int16_t>(get16(&trace[kTraceInterval], l.big_endian)));
  }

  // Whole traces, and the bytes of a last one cut short.
  l.trace_bytes = a + t + std::int64_t(l.samples) * l.sample_bytes + z;
  // The divisor is at least 1, since samples and sample_bytes are both positive by now. With
  // 4240-byte traces, 10000 bytes give 2 whole traces and 1520 left over; with no bytes for traces
  // both results keep their defaults.
  if (body > 0) {
    l.traces = body / l.trace_bytes;
    l.partial_bytes = body % l.trace_bytes;
  }
  return l;
}

}  // namespace

const char* segy_status_name(SegyStatus s) {
  switch (s) {
    case SegyStatus::ok: return "ok";
    case SegyStatus::cannot_open: return "cannot_open";
    case SegyStatus::bad_override: return "bad_override";
    case SegyStatus::no_binary_header: return "no_binary_header";
    case SegyStatus::bad_format: return "bad_format";
    case SegyStatus::bad_sample_count: return "bad_sample_count";
    case SegyStatus::bad_extended_count: return "bad_extended_count";
    case SegyStatus::no_end_text: return "no_end_text";
    case SegyStatus::bad_first_trace: return "bad_first_trace";
    case SegyStatus::samples_disagree: return "samples_disagree";
    case SegyStatus::bad_request: return "bad_request";
    case SegyStatus::bad_field: return "bad_field";
    case SegyStatus::past_end: return "past_end";
    case SegyStatus::read_error: return "read_error";
    case SegyStatus::out_of_memory: return "out_of_memory";
  }
  // Reached only by a value outside the enumerators above. The switch has no default, so a
  // compiler can warn when a new status lacks its name.
  return "unknown";
}

int segy_format_bytes(int format) {
  switch (format) {
    case 1: case 2: case 5: case 10: return 4;
    case 3: case 11: return 2;
    case 6: case 9: case 12: return 8;
    case 7: case 15: return 3;
    case 8: case 16: return 1;
    // 0 doubles as "cannot be read", and lay_out refuses a format by it; 4, 13 and 14 end here. A
    // format added above thus becomes acceptable to lay_out at once, and needs its name and
    // routine code as well.
    default: return 0;
  }
}

const char* segy_format_name(int format) {
  switch (format) {
    case 1: return "IBM float";
    case 2: return "4-byte signed integer";
    case 3: return "2-byte signed integer";
    case 4: return "fixed point with gain (withdrawn)";
    case 5: return "IEEE float";
    case 6: return "IEEE double";
    case 7: return "3-byte signed integer";
    case 8: return "1-byte signed integer";
    case 9: return "8-byte signed integer";
    case 10: return "4-byte unsigned integer";
    case 11: return "2-byte unsigned integer";
    case 12: return "8-byte unsigned integer";
    case 15: return "3-byte unsigned integer";
    case 16: return "1-byte unsigned integer";
    default: return "not a format of the standard";
  }
}

// Turns a standard format and the samples' byte order into the code of a conversion routine, a
// numbering of its own: the 7 and 4 returned here are not the standard's formats 7 and 4. A
// negative result means little-endian, 0 that no routine takes the format. It expects the positive
// code, as SegyLayout::format holds it.
int segy_routine_format(int format, bool big_endian) {
  switch (format) {
    case 1: return big_endian ? 1 : 7;  // an IBM word stored low byte first is the reversed word
    case 2: return big_endian ? 2 : -2;
    case 3: return big_endian ? 3 : -3;
    case 5: return big_endian ? 5 : -5;
    case 16: return 4;  // unsigned byte
    default: return 0;
  }
}

SegyLayout segy_layout(const std::string& path, const SegyOverrides& overrides) {
  PositionedFile file;
  std::string why;
  // The reason from open() completes the sentence: "'a.sgy' does not exist".
  if (!file.open(path, &why)) return fail(SegyLayout{}, SegyStatus::cannot_open, "'" + path + "' " + why);
  const ReadAt read_at = [&file](std::int64_t at, unsigned char* buf, std::size_t n) -> std::size_t {
    const std::int64_t got = file.read_at(at, buf, n);
    // A read error is passed on as 0 bytes. lay_out compares each count with the length it asked
    // for, so an error has the same effect there as the end of the file.
    return got < 0 ? 0 : static_cast<std::size_t>(got);
  };
  return lay_out(read_at, file.size(), overrides);
}

SegyLayout segy_layout_from_bytes(const unsigned char* data, std::size_t size, std::int64_t file_bytes,
                                  const SegyOverrides& overrides) {
  // The bytes may be just the start of a longer file: the traces are counted from the full length,
  // while reads reach only what is in memory. A file_bytes smaller than the data is raised to the
  // data's size.
  const std::int64_t total = std::max<std::int64_t>(file_bytes, static_cast<std::int64_t>(size));
  const ReadAt read_at = [data, size](std::int64_t at, unsigned char* buf, std::size_t n) -> std::size_t {
    if (at < 0 || static_cast<std::uint64_t>(at) >= size) return 0;
    // Near the end the copy is cut short: with 3700 bytes in memory, a 240-byte read at 3600
    // returns 100, and lay_out then does without that trace header.
    const std::size_t m = std::min(n, size - static_cast<std::size_t>(at));
    std::memcpy(buf, data + at, m);
    return m;
  };
  return lay_out(read_at, total, overrides);
}

}  // namespace zarnu::extras
