// The header fields and textual-header coding of SEG-Y files; see segy_headers.h.
#include "segy_headers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zarnu::extras {
namespace {

using T = SegyFieldType;
using S = SegyScalar;

// The standard trace header of revision 2.1, bytes 1-240.
constexpr SegyField kTraceFields[] = {
    {"trace_sequence_line", 1, T::int32, S::none},
    {"trace_sequence_file", 5, T::int32, S::none},
    {"field_record", 9, T::int32, S::none},
    {"field_trace", 13, T::int32, S::none},
    {"energy_source_point", 17, T::int32, S::none},
    {"cdp", 21, T::int32, S::none},
    {"cdp_trace", 25, T::int32, S::none},
    {"trace_id", 29, T::int16, S::none},
    {"vertically_summed", 31, T::int16, S::none},
    {"horizontally_stacked", 33, T::int16, S::none},
    {"data_use", 35, T::int16, S::none},
    {"offset", 37, T::int32, S::none},
    {"receiver_elevation", 41, T::int32, S::elevation},
    {"source_elevation", 45, T::int32, S::elevation},
    {"source_depth", 49, T::int32, S::elevation},
    {"receiver_datum_elevation", 53, T::int32, S::elevation},
    {"source_datum_elevation", 57, T::int32, S::elevation},
    {"source_water_depth", 61, T::int32, S::elevation},
    {"receiver_water_depth", 65, T::int32, S::elevation},
    {"scalar_elevation", 69, T::int16, S::none},
    {"scalar_coordinate", 71, T::int16, S::none},
    {"source_x", 73, T::int32, S::coordinate},
    {"source_y", 77, T::int32, S::coordinate},
    {"group_x", 81, T::int32, S::coordinate},
    {"group_y", 85, T::int32, S::coordinate},
    {"coordinate_units", 89, T::int16, S::none},
    {"weathering_velocity", 91, T::int16, S::none},
    {"subweathering_velocity", 93, T::int16, S::none},
    {"source_uphole_time", 95, T::int16, S::none},
    {"group_uphole_time", 97, T::int16, S::none},
    {"source_static", 99, T::int16, S::none},
    {"group_static", 101, T::int16, S::none},
    {"total_static", 103, T::int16, S::none},
    {"lag_time_a", 105, T::int16, S::none},
    {"lag_time_b", 107, T::int16, S::none},
    {"delay_time", 109, T::int16, S::none},
    {"mute_start", 111, T::int16, S::none},
    {"mute_end", 113, T::int16, S::none},
    {"samples", 115, T::int16, S::none},
    {"interval", 117, T::int16, S::none},
    {"gain_type", 119, T::int16, S::none},
    {"gain_constant", 121, T::int16, S::none},
    {"initial_gain", 123, T::int16, S::none},
    {"correlated", 125, T::int16, S::none},
    {"sweep_frequency_start", 127, T::int16, S::none},
    {"sweep_frequency_end", 129, T::int16, S::none},
    {"sweep_length", 131, T::int16, S::none},
    {"sweep_type", 133, T::int16, S::none},
    {"sweep_taper_start", 135, T::int16, S::none},
    {"sweep_taper_end", 137, T::int16, S::none},
    {"taper_type", 139, T::int16, S::none},
    {"alias_filter_frequency", 141, T::int16, S::none},
    {"alias_filter_slope", 143, T::int16, S::none},
    {"notch_filter_frequency", 145, T::int16, S::none},
    {"notch_filter_slope", 147, T::int16, S::none},
    {"low_cut_frequency", 149, T::int16, S::none},
    {"high_cut_frequency", 151, T::int16, S::none},
    {"low_cut_slope", 153, T::int16, S::none},
    {"high_cut_slope", 155, T::int16, S::none},
    {"year", 157, T::int16, S::none},
    {"day_of_year", 159, T::int16, S::none},
    {"hour", 161, T::int16, S::none},
    {"minute", 163, T::int16, S::none},
    {"second", 165, T::int16, S::none},
    {"time_basis", 167, T::int16, S::none},
    {"weighting_factor", 169, T::int16, S::none},
    {"group_roll", 171, T::int16, S::none},
    {"group_first", 173, T::int16, S::none},
    {"group_last", 175, T::int16, S::none},
    {"gap_size", 177, T::int16, S::none},
    {"over_travel", 179, T::int16, S::none},
    {"cdp_x", 181, T::int32, S::coordinate},
    {"cdp_y", 185, T::int32, S::coordinate},
    {"inline", 189, T::int32, S::none},
    {"crossline", 193, T::int32, S::none},
    {"shot_point", 197, T::int32, S::none},
    {"scalar_shot_point", 201, T::int16, S::none},
    {"measurement_unit", 203, T::int16, S::none},
    {"transduction_mantissa", 205, T::int32, S::none},
    {"transduction_exponent", 209, T::int16, S::none},
    {"transduction_unit", 211, T::int16, S::none},
    {"device_id", 213, T::int16, S::none},
    {"scalar_time", 215, T::int16, S::none},
    {"source_type", 217, T::int16, S::none},
    {"source_direction_mantissa", 219, T::int32, S::none},
    {"source_direction_exponent", 223, T::int16, S::none},
    {"source_measurement_mantissa", 225, T::int32, S::none},
    {"source_measurement_exponent", 229, T::int16, S::none},
    {"source_measurement_unit", 231, T::int16, S::none},
    {"header_name", 233, T::text8, S::none},
};

// The binary header of revision 2.1, bytes 3201-3600 of the file.
constexpr SegyField kBinaryFields[] = {
    {"job_id", 3201, T::int32, S::none},
    {"line_number", 3205, T::int32, S::none},
    {"reel_number", 3209, T::int32, S::none},
    {"traces_per_ensemble", 3213, T::int16, S::none},
    {"aux_traces_per_ensemble", 3215, T::int16, S::none},
    {"interval", 3217, T::int16, S::none},
    {"interval_original", 3219, T::int16, S::none},
    {"samples", 3221, T::int16, S::none},
    {"samples_original", 3223, T::int16, S::none},
    {"format", 3225, T::int16, S::none},
    {"ensemble_fold", 3227, T::int16, S::none},
    {"sorting", 3229, T::int16, S::none},
    {"vertical_sum", 3231, T::int16, S::none},
    {"sweep_frequency_start", 3233, T::int16, S::none},
    {"sweep_frequency_end", 3235, T::int16, S::none},
    {"sweep_length", 3237, T::int16, S::none},
    {"sweep_type", 3239, T::int16, S::none},
    {"sweep_channel", 3241, T::int16, S::none},
    {"sweep_taper_start", 3243, T::int16, S::none},
    {"sweep_taper_end", 3245, T::int16, S::none},
    {"taper_type", 3247, T::int16, S::none},
    {"correlated", 3249, T::int16, S::none},
    {"gain_recovered", 3251, T::int16, S::none},
    {"amplitude_recovery", 3253, T::int16, S::none},
    {"measurement_system", 3255, T::int16, S::none},
    {"impulse_polarity", 3257, T::int16, S::none},
    {"vibratory_polarity", 3259, T::int16, S::none},
    {"ext_traces_per_ensemble", 3261, T::int32, S::none},
    {"ext_aux_traces_per_ensemble", 3265, T::int32, S::none},
    {"ext_samples", 3269, T::int32, S::none},
    {"ext_interval", 3273, T::float64, S::none},
    {"ext_interval_original", 3281, T::float64, S::none},
    {"ext_samples_original", 3289, T::int32, S::none},
    {"ext_ensemble_fold", 3293, T::int32, S::none},
    {"byte_order_constant", 3297, T::int32, S::none},
    {"revision_major", 3501, T::uint8, S::none},
    {"revision_minor", 3502, T::uint8, S::none},
    {"fixed_length", 3503, T::int16, S::none},
    {"extended_headers", 3505, T::int16, S::none},
    {"additional_trace_headers", 3507, T::int32, S::none},
    {"time_basis", 3511, T::int16, S::none},
    {"traces_in_file", 3513, T::uint64, S::none},
    {"first_trace_offset", 3521, T::uint64, S::none},
    {"trailer_records", 3529, T::int32, S::none},
};

// Shifts n bytes together, most significant first; for little-endian data the index runs from the
// far end. Bytes 01 02 give 258 when big and 513 when not. The result is not sign-extended, so
// signed fields must be narrowed by the caller, and n may be at most 8, or the leading bytes are
// shifted out.
std::uint64_t load(const unsigned char* p, int n, bool big) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[big ? i : n - 1 - i];
  return v;
}

// Code page 037: the Unicode code point (all within Latin-1) of each EBCDIC byte.
constexpr std::array<std::uint8_t, 256> kEbcdic = {
    0x00, 0x01, 0x02, 0x03, 0x9C, 0x09, 0x86, 0x7F, 0x97, 0x8D, 0x8E, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x9D, 0x85, 0x08, 0x87, 0x18, 0x19, 0x92, 0x8F, 0x1C, 0x1D, 0x1E, 0x1F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x0A, 0x17, 0x1B, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x05, 0x06, 0x07,
    0x90, 0x91, 0x16, 0x93, 0x94, 0x95, 0x96, 0x04, 0x98, 0x99, 0x9A, 0x9B, 0x14, 0x15, 0x9E, 0x1A,
    0x20, 0xA0, 0xE2, 0xE4, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7, 0xF1, 0xA2, 0x2E, 0x3C, 0x28, 0x2B, 0x7C,
    0x26, 0xE9, 0xEA, 0xEB, 0xE8, 0xED, 0xEE, 0xEF, 0xEC, 0xDF, 0x21, 0x24, 0x2A, 0x29, 0x3B, 0xAC,
    0x2D, 0x2F, 0xC2, 0xC4, 0xC0, 0xC1, 0xC3, 0xC5, 0xC7, 0xD1, 0xA6, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0xF8, 0xC9, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0xD8, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0xAB, 0xBB, 0xF0, 0xFD, 0xFE, 0xB1,
    0xB0, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0xAA, 0xBA, 0xE6, 0xB8, 0xC6, 0xA4,
    0xB5, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0xA1, 0xBF, 0xD0, 0xDD, 0xDE, 0xAE,
    0x5E, 0xA3, 0xA5, 0xB7, 0xA9, 0xA7, 0xB6, 0xBC, 0xBD, 0xBE, 0x5B, 0x5D, 0xAF, 0xA8, 0xB4, 0xD7,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0xAD, 0xF4, 0xF6, 0xF2, 0xF3, 0xF5,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0xB9, 0xFB, 0xFC, 0xF9, 0xFA, 0xFF,
    0x5C, 0xF7, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xB2, 0xD4, 0xD6, 0xD2, 0xD3, 0xD5,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xB3, 0xDB, 0xDC, 0xD9, 0xDA, 0x9F,
};

// The code point of a byte in an encoding, control characters (C0, DEL, C1) as blanks.
unsigned code_point(unsigned char b, SegyTextEncoding e) {
  const unsigned c = e == SegyTextEncoding::ebcdic ? kEbcdic[b] : b;
  // This test has to precede the ASCII one: a byte 0x85 in an ASCII record becomes a blank as a C1
  // control, while 0xE9 passes on and becomes the replacement character.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0x20;
  if (e == SegyTextEncoding::ascii && c >= 0x80) return 0xFFFD;  // not ASCII
  return c;
}

// Three bytes suffice because code_point yields nothing above 0xFFFD. 0xE9 takes the two-byte
// branch and becomes C3 A9; 0xFFFD takes the last one and becomes EF BF BD.
void append_utf8(std::string& out, unsigned c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Characters per line of a textual header; the records hold no line breaks, so segy_text_decode
// cuts them by this count alone.
constexpr int kLine = 80;

}  // namespace

// These sizes must agree with the byte counts that segy_field_value loads; segy_find_trace_field
// also uses them to name a field's last byte.
int segy_field_bytes(SegyFieldType type) {
  switch (type) {
    case T::int16: return 2;
    case T::int32: return 4;
    case T::uint8: return 1;
    case T::uint64: case T::float64: case T::text8: return 8;
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so
  // compilers can warn when a new type is left out.
  return 0;
}

// Both spans view constant tables of static storage, so they and the pointers returned by the
// lookups below stay valid for the whole run and are not to be freed.
std::span<const SegyField> segy_trace_fields() { return kTraceFields; }
std::span<const SegyField> segy_binary_fields() { return kBinaryFields; }

// Exact, case-sensitive match by a linear scan; an unknown name gives nullptr.
const SegyField* segy_trace_field(std::string_view name) {
  for (const SegyField& f : kTraceFields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Matches only the first byte of a field, counted from 1: 189 finds 'inline', while 190, inside
// the same field, gives nullptr.
const SegyField* segy_trace_field_at(int byte) {
  for (const SegyField& f : kTraceFields) {
    if (f.byte == byte) return &f;
  }
  return nullptr;
}

// Tries the text as a name first and as a byte number second. why may be null, and it is written
// only when nothing was found, so a successful call leaves its old content in place.
const SegyField* segy_find_trace_field(std::string_view text, std::string* why) {
  if (const SegyField* f = segy_trace_field(text)) return f;
  int byte = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), byte);
  // The whole text must be a number: "189" passes, while "189x", an empty text or a number too
  // large for int falls through to the message about names. A negative number does parse and is
  // reported as outside the header.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
    if (const SegyField* f = segy_trace_field_at(byte)) return f;
    if (why != nullptr) {
      if (byte < 1 || byte > 240) {
        *why = "byte " + std::string(text) + " lies outside the 240-byte trace header";
      } else {
        // Relies on the table being in ascending byte order and starting at byte 1: the last field
        // that starts at or before the byte is the one that holds it, and in cannot stay null
        // here. Byte 191 ends at 'inline', reported as bytes 189-192. A field added out of order
        // would make the message name the wrong one.
        const SegyField* in = nullptr;
        for (const SegyField& f : kTraceFields) {
          if (f.byte <= byte) in = &f;
        }
        *why = "no trace-header field starts at byte " + std::string(text) + " (it lies in '" + in->name +
               "', bytes " + std::to_string(in->byte) + "-" +
               std::to_string(in->byte + segy_field_bytes(in->type) - 1) + ")";
      }
    }
    return nullptr;
  }
  if (why != nullptr) {
    std::string w = "'";
    w.append(text).append(
        "' is not a trace-header field; give a name (inline, crossline, cdp_x, cdp_y, offset, source_x, group_x, "
        "delay_time, samples, ...) or the byte where a field starts");
    *why = std::move(w);
  }
  return nullptr;
}

std::int64_t segy_field_value(const SegyField& field, const unsigned char* header, bool big_endian) {
  // Field bytes count from 1, hence the -1. The binary fields are numbered from the start of the
  // file, so for them header has to stand for the file's first byte: job_id, at 3201, is read at
  // header + 3200.
  const unsigned char* p = header + (field.byte - 1);
  switch (field.type) {
    // The narrowing cast brings back the sign that load drops: bytes FF FE load as 65534 and
    // become -2. The int32 case works the same way.
    case T::int16: return static_cast<std::int16_t>(load(p, 2, big_endian));
    case T::int32: return static_cast<std::int32_t>(load(p, 4, big_endian));
    case T::uint8: return p[0];
    case T::uint64: return static_cast<std::int64_t>(load(p, 8, big_endian));
    case T::float64: {
      const double d = std::bit_cast<double>(load(p, 8, big_endian));
      // Converting a NaN, an infinity or a double beyond the range of int64 is undefined
      // behaviour, so these give 0; 9.2e18 lies just below 2^63. Other values lose their fraction,
      // 2.5 becoming 2; segy_field_double keeps it.
      return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    // Text has no byte order, so it is packed in file order whatever big_endian says: the first
    // character ends up in the top byte, and shifting down from there gives the characters back in
    // sequence.
    case T::text8: return static_cast<std::int64_t>(load(p, 8, true));
  }
  return 0;
}

double segy_field_double(const SegyField& field, const unsigned char* header, bool big_endian) {
  // Read directly, since the way through segy_field_value would cut the fraction and turn large
  // values into 0. The other types do go through the integer, which a double holds exactly up to
  // 2^53.
  if (field.type == T::float64) return std::bit_cast<double>(load(header + (field.byte - 1), 8, big_endian));
  return static_cast<double>(segy_field_value(field, header, big_endian));
}

// A positive scalar multiplies, a negative one divides by its magnitude, and 0 leaves the value as
// it is. The value 123456 gives 1234.56 with -100 and 1234560 with 10.
double segy_scaled(std::int64_t value, std::int64_t scalar) {
  const double v = static_cast<double>(value);
  if (scalar > 0) return v * static_cast<double>(scalar);
  // The scalar is negated after the conversion to double, because negating the lowest int64 as an
  // integer would overflow.
  if (scalar < 0) return v / -static_cast<double>(scalar);
  return v;
}

// Gives the field whose value is to be passed to segy_scaled as the scalar, or nullptr when the
// field is not scaled. It is found by its start byte, so 69 and 71 must stay equal to the
// positions of the two scalars in the trace table.
const SegyField* segy_scalar_field(const SegyField& field) {
  switch (field.scalar) {
    case S::elevation: return segy_trace_field_at(69);
    case S::coordinate: return segy_trace_field_at(71);
    case S::none: break;
  }
  return nullptr;
}

SegyTextEncoding segy_text_encoding(const unsigned char* record, std::size_t n) {
  std::size_t ascii = 0, ebcdic = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = record[i];
    // 0x40 is the EBCDIC blank, and EBCDIC letters and digits lie at 0x80 and above, where ASCII
    // has nothing. EBCDIC punctuation below 0x80 is counted for ASCII, which is why the majority
    // decides and not a single byte.
    if (b == 0x40 || b >= 0x80) {
      ++ebcdic;
    } else if (b >= 0x20 && b < 0x7F) {
      ++ascii;
    }
  }
  // A tie goes to ASCII, and so does an empty record or one of nothing but zeros.
  return ebcdic > ascii ? SegyTextEncoding::ebcdic : SegyTextEncoding::ascii;
}

std::string segy_text_decode(const unsigned char* record, std::size_t n, SegyTextEncoding encoding) {
  std::string out;
  out.reserve(n + n / kLine);
  // A record whose length is no multiple of 80 ends in a shorter line: 170 bytes give lines of 80,
  // 80 and 10.
  for (std::size_t line = 0; line < n; line += kLine) {
    const std::size_t end = std::min(n, line + kLine);
    std::size_t last = line;  // one past the last character that is not a blank
    for (std::size_t i = line; i < end; ++i) {
      // Compares the decoded character, so trailing control characters and NULs are trimmed like
      // blanks, while blanks inside the line stay.
      if (code_point(record[i], encoding) != 0x20) last = i + 1;
    }
    // The break goes in front of every line but the first, even when the line is empty, so line
    // numbers survive and the text has no final newline: 3200 bytes give 40 lines with 39 breaks.
    if (line > 0) out += '\n';
    for (std::size_t i = line; i < last; ++i) append_utf8(out, code_point(record[i], encoding));
  }
  return out;
}

std::vector<unsigned char> segy_text_encode_ebcdic(std::string_view text) {
  // The reverse of kEbcdic for code points below 0x80, built on the first call; initialisation of
  // a local static is thread-safe.
  static const auto inverse = [] {
    std::array<unsigned char, 128> inv{};
    inv.fill(0x40);
    // Counting down means that the lowest byte would win if two bytes shared a code point. The
    // test against 0x80 keeps the index inside the 128 entries.
    for (int b = 255; b >= 0; --b) {
      if (kEbcdic[static_cast<std::size_t>(b)] < 0x80) inv[kEbcdic[static_cast<std::size_t>(b)]] = static_cast<unsigned char>(b);
    }
    return inv;
  }();
  // One byte comes out for each byte in, without padding or line handling; a caller who needs full
  // 80-character lines has to lay them out beforehand.
  std::vector<unsigned char> out(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Anything but printable ASCII becomes a blank, including newlines and each byte of a UTF-8
    // sequence, so a two-byte character leaves two blanks. The test also guards the index into
    // inverse.
    out[i] = c >= 0x20 && c < 0x7F ? inverse[c] : 0x40;
  }
  return out;
}

// Tries the line in both encodings, so no encoding has to be known. The stanza must be the first
// thing in the line apart from blanks and NULs; whatever follows it is not looked at.
bool segy_is_end_text(const unsigned char* line, std::size_t n) {
  static constexpr std::string_view kStanza = "((seg:endtext))";
  for (const SegyTextEncoding e : {SegyTextEncoding::ascii, SegyTextEncoding::ebcdic}) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < n && k < kStanza.size(); ++i) {
      unsigned c = e == SegyTextEncoding::ebcdic ? kEbcdic[line[i]] : line[i];
      // Blanks and NULs are skipped wherever they occur, so "(( SEG: EndText ))" matches as well.
      if (c == 0x20 || c == 0x00) continue;
      // Folding case after decoding lets one range test serve both encodings, since the letters
      // are not contiguous in EBCDIC.
      if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      if (c != static_cast<unsigned char>(kStanza[k])) break;
      ++k;
    }
    // Only a complete stanza counts: a mismatch, or a line that runs out early, leaves k short and
    // the next encoding is tried.
    if (k == kStanza.size()) return true;
  }
  return false;
}

}  // namespace zarnu::extras
