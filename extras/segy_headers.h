// The headers of a SEG-Y file in words: the fields of the standard 240-byte trace header
// and of the 400-byte binary header as revision 2.1 of the SEG-Y standard lays them out,
// each under a snake-case name, with the value read as the standard's type; the
// coordinate and elevation scalars applied the standard's way; and the 3200-byte
// textual headers decoded, EBCDIC (code page 037) or ASCII told apart.
//
// Byte positions are 1-based as the standard numbers them: a trace-header field at
// byte 189 starts 188 bytes into its trace header; a binary-header field at byte 3225
// starts 3224 bytes into the file (24 into the binary header). Values are read in the
// file's byte order; every function here takes it as `big_endian`.
#ifndef ZARNU_EXTRAS_SEGY_HEADERS_H
#define ZARNU_EXTRAS_SEGY_HEADERS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarnu::extras {

// The type of a header field as the standard gives it.
enum class SegyFieldType {
  int16,    // 2-byte two's-complement integer
  int32,    // 4-byte two's-complement integer
  uint8,    // 1 byte (the revision bytes 3501 and 3502)
  uint64,   // 8-byte unsigned integer (revision 2: traces in the file, first-trace offset)
  float64,  // 8-byte IEEE double (revision 2: the extended sample intervals)
  text8,    // 8 bytes of text (trace-header bytes 233-240, the header's name)
};

// Which scalar the standard applies to a trace-header field.
enum class SegyScalar {
  none,
  elevation,   // bytes 69-70, for the elevations and depths of bytes 41-68
  coordinate,  // bytes 71-72, for the coordinates of bytes 73-88 and 181-188
};

struct SegyField {
  const char* name;    // "inline", "cdp_x", ...
  int byte;            // 1-based position of its first byte
  SegyFieldType type;
  SegyScalar scalar;   // trace-header fields only
};

// Bytes a field of this type takes.
int segy_field_bytes(SegyFieldType type);

// Every field of the standard trace header (90 of them), in byte order.
std::span<const SegyField> segy_trace_fields();
// Every field of the binary header, in byte order.
std::span<const SegyField> segy_binary_fields();

// The trace-header field of a name, or of a 1-based byte position where a field starts;
// nullptr for neither.
const SegyField* segy_trace_field(std::string_view name);
const SegyField* segy_trace_field_at(int byte);
// The field a user names: a name, or a byte position written in decimal ("189").
// nullptr, with `why` in words, when it is neither.
const SegyField* segy_find_trace_field(std::string_view name_or_byte, std::string* why = nullptr);

// The value of a field of a header in memory: `header` points at the header's first
// byte (a trace header, or the file's first byte for a binary-header field). Integers as
// they stand (int16 and int32 sign-extended, uint64 as its bits); float64 fields give
// their value truncated toward zero, so use segy_field_double for them; text8 gives its
// 8 bytes as a big-endian integer (the first byte in the top bits).
std::int64_t segy_field_value(const SegyField& field, const unsigned char* header, bool big_endian);
double segy_field_double(const SegyField& field, const unsigned char* header, bool big_endian);

// A value with its scalar applied as the standard has it: a positive scalar multiplies,
// a negative one divides by its magnitude, 0 leaves the value as it is.
double segy_scaled(std::int64_t value, std::int64_t scalar);
// The field holding the scalar for `field` (bytes 69-70 or 71-72); nullptr for none.
const SegyField* segy_scalar_field(const SegyField& field);

// --- Textual headers ---------------------------------------------------------------------

enum class SegyTextEncoding { ascii, ebcdic };

// The encoding of a textual record: EBCDIC where more bytes are EBCDIC blanks, letters
// and digits (0x40 and 0x80 and above) than printable ASCII other than '@'.
SegyTextEncoding segy_text_encoding(const unsigned char* record, std::size_t n);
// A textual record as UTF-8 text: lines of 80 characters, each without its trailing
// blanks, joined by newlines; control characters become blanks.
std::string segy_text_decode(const unsigned char* record, std::size_t n, SegyTextEncoding encoding);
// ASCII text as EBCDIC bytes (code page 037), for writing textual headers; characters
// with no code page 037 form become EBCDIC blanks.
std::vector<unsigned char> segy_text_encode_ebcdic(std::string_view text);
// True when an 80-byte line of a textual record holds the stanza that ends the extended
// textual headers, "((SEG: EndText))", in either encoding, in any case and with any
// blanks inside or before it.
bool segy_is_end_text(const unsigned char* line, std::size_t n);

}  // namespace zarnu::extras

#endif
