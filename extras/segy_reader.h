// Reading a SEG-Y file laid out by segy_layout.h: any span of traces at any position of
// a file of any size, in memory proportional to the span, with the trace-header fields
// asked for in the same pass; the trace headers alone; the textual and binary headers.
//
// Reads are positioned (segy_io.h), so one SegyReader serves several threads at once
// and a span at the end of a 100 GB file costs what a span at its start costs. Samples
// are decoded through the library's exported conversions where it has them (IBM floats
// through IBMTOSINGLE, little-endian IBM words reversed by CHREVARR first) and by plain
// integer and IEEE arithmetic otherwise; where READ_SEGY_TRACES can read a file too
// (under 2 GiB, its formats), both give the same bits, samples and ranges alike.
//
// IBM words whose exponent byte is 0 or 127 are IBM floats by default, as the SEG-Y
// standard has them: exponent 0 underflows to a zero of the word's sign, exponent 127
// overflows to an infinity of its sign, a zero fraction is +0. SegyIbm::integers keeps
// IBMTOSINGLE's own reading of such words as 24-bit integers.
//
// Errors are values: every call returns a SegyResult whose status says what happened
// and whose message says it in words. Nothing throws.
#ifndef ZARNU_EXTRAS_SEGY_READER_H
#define ZARNU_EXTRAS_SEGY_READER_H

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "segy_headers.h"
#include "segy_io.h"
#include "segy_layout.h"

namespace zarnu::extras {

// How IBM words with exponent byte 0 or 127 are read (see above).
enum class SegyIbm { floats, integers };

// The type samples are delivered in: float32 for every format, or the format's own.
enum class SegySampleType { float32, float64, int8, uint8, int16, uint16, int32, uint32, int64, uint64 };

// The format's own type: float32 for IBM and IEEE floats, float64 for IEEE doubles, the
// integer of the format's width and signedness otherwise (3-byte integers widen to 4).
SegySampleType segy_native_type(int format);
int segy_type_bytes(SegySampleType type);
// The type's name as numpy spells it ("float32", "uint16").
const char* segy_type_name(SegySampleType type);
// The SegySampleType of a C++ type (float, double, std::int8_t, ...).
template <class T>
constexpr SegySampleType segy_type_of();

struct SegyResult {
  SegyStatus status = SegyStatus::ok;
  std::string message;      // empty when status is ok
  std::int64_t traces = 0;  // traces delivered (past_end: those the file holds)
  bool ok() const { return status == SegyStatus::ok; }
  // True when the traces asked for, or those of them the file holds, were delivered.
  bool delivered() const { return status == SegyStatus::ok || status == SegyStatus::past_end; }
};

struct SegyReadOptions {
  SegyIbm ibm = SegyIbm::floats;
  // Trace-header fields read in the same pass: the value of field j for the k-th trace
  // delivered goes to header_values[j * n + k], n being the traces delivered.
  std::span<const SegyField* const> header_fields = {};
  std::span<std::int64_t> header_values = {};
};

class SegyReader {
 public:
  SegyReader() = default;  // reads nothing: status cannot_open

  // Opens and lays out the file. The reader keeps the file open until it is destroyed;
  // ok() and layout() say whether it can be read.
  static SegyReader open(const std::string& path, const SegyOverrides& overrides = {});

  bool ok() const { return layout_.ok() && file_.is_open(); }
  SegyStatus status() const { return layout_.status; }
  const std::string& message() const { return layout_.message; }
  const SegyLayout& layout() const { return layout_; }
  const std::string& path() const { return path_; }

  // Reads traces first .. first + count - 1 (counted from 0): the samples of the k-th
  // trace delivered to samples[k * ns .. k * ns + ns - 1] (ns = layout().samples) and,
  // where `ranges` is not empty, its minimum and maximum to ranges[2k] and ranges[2k + 1]
  // (in sample order: a NaN first sample gives NaN for both, later NaNs are ignored).
  // T is float for float32 samples of any format, or the format's own type
  // (segy_native_type); other types are refused. Where the file ends before the span
  // does, the traces it holds are delivered and the status is past_end. `samples` must
  // hold n * ns values and `ranges` 2n, n the traces delivered.
  template <class T>
  SegyResult read(std::int64_t first, std::int64_t count, std::span<T> samples, std::span<T> ranges = {},
                  const SegyReadOptions& options = {}) const;

  // Reads only the trace headers' fields: as the header fields of read(). Reads no
  // more of the file than the headers where traces are long.
  SegyResult read_headers(std::int64_t first, std::int64_t count, std::span<const SegyField* const> fields,
                          std::span<std::int64_t> values) const;

 private:
  template <class T>
  SegyResult read_span(std::int64_t first, std::int64_t n, T* samples, T* ranges, const SegyReadOptions& o) const;

  std::string path_;
  PositionedFile file_;
  SegyLayout layout_ = failed_layout();
  static SegyLayout failed_layout();
};

// One value of the binary header; `real` for the float64 fields, `integer` for the rest.
struct SegyValue {
  const SegyField* field;
  std::int64_t integer;
  double real;
};

// The fields of the binary header of the file at `path`, in the file's byte order (or
// the one given in `overrides`). Needs only the 3600-byte file header; a file that is
// laid out with difficulty (differing sample counts, a format that cannot be read) has
// its binary header read all the same.
SegyResult segy_binary_header(const std::string& path, std::vector<SegyValue>& values,
                              const SegyOverrides& overrides = {});

struct SegyText {
  SegyTextEncoding encoding;
  std::string text;  // as segy_text_decode gives it
};

// The 3200-byte textual header and each extended textual header, decoded. A file
// without a binary header (shorter than 3600 bytes) gives what it has of the first.
SegyResult segy_text(const std::string& path, std::vector<SegyText>& records, const SegyOverrides& overrides = {});

template <class T>
constexpr SegySampleType segy_type_of() {
  if constexpr (std::is_same_v<T, float>) return SegySampleType::float32;
  else if constexpr (std::is_same_v<T, double>) return SegySampleType::float64;
  else if constexpr (std::is_same_v<T, std::int8_t>) return SegySampleType::int8;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return SegySampleType::uint8;
  else if constexpr (std::is_same_v<T, std::int16_t>) return SegySampleType::int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>) return SegySampleType::uint16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return SegySampleType::int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>) return SegySampleType::uint32;
  else if constexpr (std::is_same_v<T, std::int64_t>) return SegySampleType::int64;
  else {
    static_assert(std::is_same_v<T, std::uint64_t>, "samples are float, double or a fixed-width integer");
    return SegySampleType::uint64;
  }
}

}  // namespace zarnu::extras

#endif
