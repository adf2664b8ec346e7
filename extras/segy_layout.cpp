// The layout of a SEG-Y file from its textual and binary headers; see segy_layout.h.
#include "segy_layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

namespace zarnu::extras {
namespace {

// Works out where the traces of a SEG-Y file lie and how their samples are coded. The two public
// entry points differ only in the ReadAt they build, one over an open file and one over a buffer
// in memory; lay_out then does the work for both. It goes from the overrides to the byte order,
// the file header length, the format, the sample count and last the trace count, and each step
// needs the ones before it: no 16-bit field means anything until the byte order is settled. An
// override wins over the header field it replaces. Errors leave through fail as a status and a
// message.
constexpr int kTextual = 3200;
constexpr int kBinary = 400;
constexpr int kFileHeader = kTextual + kBinary;
constexpr int kTraceHeader = 240;
// The extended-header count is a 16-bit field; a variable count is searched for no
// further than the largest count the field can hold.
constexpr int kMaxExtended = 32767;

// Byte offsets (from 0) of the binary-header fields used, as the standard numbers them
// from 1: bytes 3217-3218 and so on.
constexpr int kInterval = 3217 - 1;
constexpr int kSamples = 3221 - 1;
constexpr int kFormat = 3225 - 1;
constexpr int kOrderConstant = 3297 - 1;
constexpr int kRevision = 3501 - 1;
constexpr int kExtended = 3505 - 1;
// In a trace header: bytes 115-116 and 117-118.
constexpr int kTraceSamples = 115 - 1;
constexpr int kTraceInterval = 117 - 1;

constexpr std::uint32_t kOrderMark = 16909060;  // 0x01020304

// Reads up to n bytes at a position; returns the count read (short at the end).
using ReadAt = std::function<std::size_t(std::int64_t, unsigned char*, std::size_t)>;

// Built from single bytes, so neither the host's byte order nor alignment matters: 00 05 gives 5
// when big, 1280 otherwise.
std::uint32_t get16(const unsigned char* p, bool big) {
  return big ? (std::uint32_t(p[0]) << 8 | p[1]) : (std::uint32_t(p[1]) << 8 | p[0]);
}
std::uint32_t get32(const unsigned char* p, bool big) {
  return big ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
             : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

// Format codes the standard defines (1.0 and 2.x): a header whose code is one of these
// in some byte order is plausibly read in that order.
bool known_segy_format(std::uint32_t code) {
  // Wider than what reader_format accepts: codes such as 6 or 8 help to settle the byte order,
  // though lay_out then refuses them unless a format override is given.
  switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 15: case 16:
      return true;
    default:
      return false;
  }
}

// The reader's code for a SEG-Y format code in a given byte order; 0 if it has none.
int reader_format(std::uint32_t code, bool big) {
  // The result is not a SEG-Y code: a negative sign marks low byte first, and the reader's 4 comes
  // from header code 16, while header code 4 falls through to 0.
  switch (code) {
    case 1: return big ? 1 : 7;  // an IBM word stored low byte first is the reversed word
    case 2: return big ? 2 : -2;
    case 3: return big ? 3 : -3;
    case 5: return big ? 5 : -5;
    case 16: return 4;           // unsigned byte
    default: return 0;
  }
}

// The stanza that closes a variable number of extended textual headers, in ASCII and in
// EBCDIC (code page 037), as it stands at the start of one of the record's 80-byte lines.
constexpr char kEndText[] = "((SEG: EndText))";
// Leaves out the terminating NUL, which the file's text does not hold; 16 characters remain.
constexpr std::size_t kEndTextLen = sizeof kEndText - 1;

// Covers just the characters of kEndText. A character added there without a case here becomes 0,
// and the EBCDIC form would no longer match.
unsigned char ebcdic_of(char c) {
  switch (c) {
    case '(': return 0x4D;
    case ')': return 0x5D;
    case ':': return 0x7A;
    case ' ': return 0x40;
    case 'S': return 0xE2;
    case 'E': return 0xC5;
    case 'G': return 0xC7;
    case 'T': return 0xE3;
    case 'n': return 0x95;
    case 'd': return 0x84;
    case 'e': return 0x85;
    case 'x': return 0xA7;
    case 't': return 0xA3;
    default: return 0;
  }
}

// The record must hold all 3200 bytes. The match is exact and at a line start, so an indented
// stanza or one in other letter case is not found.
bool holds_end_text(const unsigned char* record) {
  static const auto ebcdic = [] {
    std::array<unsigned char, kEndTextLen> e{};
    for (std::size_t i = 0; i < kEndTextLen; ++i) e[i] = ebcdic_of(kEndText[i]);
    return e;
  }();
  for (int line = 0; line < kTextual / 80; ++line) {
    const unsigned char* p = record + 80 * line;
    if (std::memcmp(p, kEndText, kEndTextLen) == 0 || std::memcmp(p, ebcdic.data(), kEndTextLen) == 0) return true;
  }
  return false;
}

// Takes the layout by value, so the caller also gets the fields filled in before the failure.
SegyLayout fail(SegyLayout l, SegyLayoutStatus s, std::string message) {
  l.status = s;
  l.message = std::move(message);
  return l;
}

// size is the length of the whole file and may be more than read_at can deliver, so each read
// checks the count it got.
SegyLayout lay_out(const ReadAt& read_at, std::int64_t size, const SegyOverrides& o) {
  SegyLayout l;
  l.file_bytes = size;
  l.trace_header_bytes = o.trace_header_bytes;
  l.lead_bytes = o.lead_bytes;
  l.trail_bytes = o.trail_bytes;
  // Zero is allowed and means a file with no header at all, whose traces start at byte 0.
  if (o.header_bytes && *o.header_bytes < 0) {
    return fail(l, SegyLayoutStatus::bad_override, "the file header length cannot be negative");
  }
  if (o.trace_header_bytes < 0 || o.lead_bytes < 0 || o.trail_bytes < 0) {
    return fail(l, SegyLayoutStatus::bad_override, "the trace header and skip lengths cannot be negative");
  }
  if (o.samples && *o.samples < 2) {
    return fail(l, SegyLayoutStatus::bad_override, "a trace needs at least 2 samples");
  }
  if (o.interval_us && *o.interval_us < 1) {
    return fail(l, SegyLayoutStatus::bad_override, "the sample interval must be at least 1 microsecond");
  }
  if (o.format && segy_sample_bytes(*o.format) == 0) {
    return fail(l, SegyLayoutStatus::bad_override,
                "format " + std::to_string(*o.format) + " is not one of 1, 7, 2, -2, 3, -3, 4, -4, 5, -5");
  }

  // The binary header, where the file header is long enough to hold one.
  std::array<unsigned char, kFileHeader> head{};
  // A given header length of 3600 or more still has its binary header read, for the fields not
  // overridden. A short read counts as no binary header.
  const bool has_binary = (!o.header_bytes || *o.header_bytes >= kFileHeader) && size >= kFileHeader &&
                          read_at(0, head.data(), head.size()) == head.size();
  std::uint32_t hdr_samples = 0, hdr_interval = 0;
  if (has_binary) {
    l.binary_header = true;
    const std::uint32_t mark_be = get32(&head[kOrderConstant], true);
    // The mark is read as big-endian, so a file written low byte first shows it reversed, as
    // 0x04030201. Other values leave the order to the plausibility test.
    if (mark_be == kOrderMark || mark_be == 0x04030201u) {
      l.big_endian = mark_be == kOrderMark;
      l.order_from_constant = true;
    } else {
      auto plausible = [&](bool big) {
        return int(known_segy_format(get16(&head[kFormat], big))) + int(get16(&head[kSamples], big) > 0);
      };
      // Format bytes 00 05 are the known code 5 read big-endian but 1280 read little-endian, so
      // big-endian wins. A tie also goes to big-endian.
      l.big_endian = plausible(true) >= plausible(false);
    }
    const bool big = l.big_endian;
    l.revision = static_cast<int>(get16(&head[kRevision], big));
    l.header_format = static_cast<int>(get16(&head[kFormat], big));
    hdr_samples = get16(&head[kSamples], big);
    hdr_interval = get16(&head[kInterval], big);
  } else if (!o.format || !o.samples) {
    const std::string why = o.header_bytes && *o.header_bytes < kFileHeader
                                ? "with a file header of " + std::to_string(*o.header_bytes) + " bytes there is no binary header"
                                : "the file is shorter than the 3600 bytes of a SEG-Y file header";
    return fail(l, SegyLayoutStatus::no_binary_header, why + "; the sample format and count must be given");
  }

  // The file header: given, or the standard one with its extended textual headers.
  if (o.header_bytes) {
    l.header_bytes = *o.header_bytes;
  } else {
    // The cast makes the field signed: FF FF becomes -1, the variable count, instead of 65535.
    const auto count = static_cast<std::int16_t>(get16(&head[kExtended], l.big_endian));
    if (count < -1) {
      return fail(l, SegyLayoutStatus::bad_extended_count,
                  "the binary header gives " + std::to_string(count) + " extended textual headers");
    }
    if (count == -1) {
      l.extended_variable = true;
      std::vector<unsigned char> record(kTextual);
      int found = -1;
      for (int k = 0; k < kMaxExtended; ++k) {
        const std::int64_t at = kFileHeader + std::int64_t(kTextual) * k;
        if (at + kTextual > size || read_at(at, record.data(), record.size()) != record.size()) break;
        if (holds_end_text(record.data())) {
          // The closing record counts as a header too. With the stanza in the second record, k is
          // 1, found is 2 and the file header is 3600 + 2 * 3200 = 10000 bytes.
          found = k + 1;
          break;
        }
      }
      if (found < 0) {
        return fail(l, SegyLayoutStatus::no_end_text,
                    "the binary header gives a variable number of extended textual headers, and no "
                    "((SEG: EndText)) record closes them");
      }
      l.extended_headers = found;
    } else {
      l.extended_headers = count;
      if (kFileHeader + std::int64_t(kTextual) * count > size) {
        return fail(l, SegyLayoutStatus::bad_extended_count,
                    "the binary header gives " + std::to_string(count) + " extended textual headers, more than the " +
                        std::to_string(size) + "-byte file holds");
      }
    }
    // At the largest count, 32767, this is 104858000, which still fits an int.
    l.header_bytes = kFileHeader + kTextual * l.extended_headers;
  }

  const std::int64_t h = l.header_bytes, a = l.lead_bytes, z = l.trail_bytes;
  // Without a file header the traces are taken to have no headers either, whatever length was
  // asked for.
  const std::int64_t t = h > 0 ? l.trace_header_bytes : 0;
  // The lead and trail bytes count twice ahead of the first trace: a 3600-byte header with 4 of
  // each puts it at 3616.
  l.first_trace_offset = h > 0 ? 2 * (a + z) + h : 0;

  // Format.
  if (o.format) {
    l.format = *o.format;
  } else {
    l.format = reader_format(static_cast<std::uint32_t>(l.header_format), l.big_endian);
    if (l.format == 0) {
      return fail(l, SegyLayoutStatus::bad_format,
                  "the binary header gives sample format " + std::to_string(l.header_format) +
                      ", which cannot be read (1 IBM float, 2 and 3 integers, 5 IEEE float, 16 unsigned byte can)");
    }
  }

  // Sample count and interval, from the first trace header where the binary header has
  // none.
  std::array<unsigned char, kTraceHeader> trace{};
  // Needs the binary header because the byte order comes from there, and a full 240 bytes so that
  // the fields lie inside. The lead bytes come before the trace header and are skipped.
  const bool has_trace_header = has_binary && t >= kTraceHeader &&
                                read_at(l.first_trace_offset + a, trace.data(), trace.size()) == trace.size();
  if (o.samples) {
    l.samples = *o.samples;
  } else {
    std::uint32_t ns = hdr_samples;
    // Only a zero falls back to the trace header; a count of 1 is refused below.
    if (ns == 0 && has_trace_header) ns = get16(&trace[kTraceSamples], l.big_endian);
    if (ns < 2) {
      return fail(l, SegyLayoutStatus::bad_sample_count,
                  "the headers give " + std::to_string(ns) + " samples per trace; the sample count must be given");
    }
    l.samples = static_cast<int>(ns);
  }
  if (o.interval_us) {
    l.interval_us = *o.interval_us;
  } else {
    std::uint32_t dt = hdr_interval;
    if (dt == 0 && has_trace_header) dt = get16(&trace[kTraceInterval], l.big_endian);
    // May stay 0 when no header gives an interval. That is no failure, since the layout does not
    // depend on it.
    l.interval_us = static_cast<int>(dt);
  }

  // Whole traces, and the bytes of a last one cut short.
  l.trace_bytes = a + t + std::int64_t(l.samples) * segy_sample_bytes(l.format) + z;
  const std::int64_t body = size - l.first_trace_offset;
  // With 4240-byte traces, a body of 10000 bytes gives 2 traces and 1520 partial bytes. A file
  // that ends with its header keeps the initial values and still succeeds.
  if (body > 0) {
    l.traces = body / l.trace_bytes;
    l.partial_bytes = body % l.trace_bytes;
  }
  return l;
}

}  // namespace

// The 0 for an unknown code is also lay_out's test of a format override, so a new reader code must
// be added here to be accepted.
int segy_sample_bytes(int format) {
  switch (format) {
    case 1: case 7: case 2: case -2: case 5: case -5: return 4;
    case 3: case -3: return 2;
    case 4: case -4: return 1;
    default: return 0;
  }
}

const char* segy_format_name(int format) {
  switch (format) {
    case 1: return "IBM float, big-endian";
    case 7: return "IBM float, little-endian";
    case 2: return "32-bit integer, big-endian";
    case -2: return "32-bit integer, little-endian";
    case 3: return "16-bit integer, big-endian";
    case -3: return "16-bit integer, little-endian";
    case 4: case -4: return "unsigned byte";
    case 5: return "IEEE float, big-endian";
    case -5: return "IEEE float, little-endian";
    default: return "unsupported";
  }
}

SegyLayout segy_layout(const std::string& path, const SegyOverrides& overrides) {
  namespace fs = std::filesystem;
  // With an error code, the status and size calls report failure through ec instead of throwing.
  std::error_code ec;
  const auto st = fs::status(path, ec);
  SegyLayout l;
  if (ec || !fs::exists(st)) return fail(l, SegyLayoutStatus::cannot_open, "'" + path + "' does not exist");
  if (fs::is_directory(st)) return fail(l, SegyLayoutStatus::cannot_open, "'" + path + "' is a directory, not a file");
  if (!fs::is_regular_file(st)) return fail(l, SegyLayoutStatus::cannot_open, "'" + path + "' is not a regular file");
  const auto size = fs::file_size(path, ec);
  if (ec) return fail(l, SegyLayoutStatus::cannot_open, "cannot read the size of '" + path + "'");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(l, SegyLayoutStatus::cannot_open, "cannot open '" + path + "'");
  const ReadAt read_at = [&in](std::int64_t at, unsigned char* buf, std::size_t n) -> std::size_t {
    // A read that ran into the end leaves the stream in a failed state, and later reads would fail
    // too without this reset.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    if (!in) return 0;
    in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount());
  };
  return lay_out(read_at, static_cast<std::int64_t>(size), overrides);
}

SegyLayout segy_layout_from_bytes(const unsigned char* data, std::size_t size, std::int64_t file_bytes,
                                  const SegyOverrides& overrides) {
  // A caller holding just the first bytes passes the full length in file_bytes, so that traces
  // beyond the buffer are counted; a smaller value is raised to the buffer's size.
  const std::int64_t total = std::max<std::int64_t>(file_bytes, static_cast<std::int64_t>(size));
  const ReadAt read_at = [data, size](std::int64_t at, unsigned char* buf, std::size_t n) -> std::size_t {
    if (at < 0 || static_cast<std::uint64_t>(at) >= size) return 0;
    // Cuts the read at the buffer's end: with 3700 bytes held, a trace header at 3600 yields 100,
    // and lay_out does without it.
    const std::size_t m = std::min(n, size - static_cast<std::size_t>(at));
    std::memcpy(buf, data + at, m);
    return m;
  };
  return lay_out(read_at, total, overrides);
}

}  // namespace zarnu::extras
