// Seismic traces: IBM <-> IEEE conversion of arrays; SEG-Y files laid out, read and their
// headers decoded through the positioned reader of extras/segy_reader.h, straight into
// arrays; and READ_SEGY_TRACES as it stands.
#include <optional>
#include <string>
#include <utility>

#include "common.h"
#include "segy_headers.h"
#include "segy_ibm.h"
#include "segy_layout.h"
#include "segy_reader.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

using extras::SegyReader;
using extras::SegyResult;
using extras::SegyStatus;

// Words that may hold a file name, as Python spells file names: the file system's
// encoding, and bytes it cannot decode kept as they are (os.fsdecode), so that a message
// about a file whose name is not UTF-8 still reaches the caller.
pyb::str fs_text(const std::string& s) {
  PyObject* o = PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
  if (o == nullptr) throw pyb::error_already_set();
  return pyb::reinterpret_steal<pyb::str>(o);
}

// A trace read runs in two steps: segy_layout resolves the file's geometry into a dict, and
// segy_read takes that dict back, cuts the trace range into one piece per thread and hands each
// piece to read_span, which fills its own rows of the shared output arrays. read_segy_traces goes
// round the layout and passes the caller's numbers to the reader directly. File work runs with the
// GIL released, so Python objects are unpacked and allocated before it and wrapped up after it.
// The two word converters stand apart from this path and split a flat array among threads.
Array<float> ibm_to_ieee(const Array<std::uint8_t>& words, int threads) {
  const std::size_t bytes = size_of(words);
  if (bytes % 4 != 0) throw pyb::value_error("IBM words are 4 bytes each");
  const std::size_t n = bytes / 4;
  Array<float> out(static_cast<pyb::ssize_t>(n));
  const std::uint8_t* in = words.data();
  float* o = out.mutable_data();
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1;) {
      // The library takes a 32-bit count, so a range goes in runs of at most 2^30 words: 2^30 + 5
      // words make two calls, of 2^30 and of 5. The loop steps by the same k, so no word is
      // skipped or converted twice.
      const std::int32_t k = static_cast<std::int32_t>(std::min<std::size_t>(i1 - i, 1u << 30));
      IBMTOSINGLE(&k, in + 4 * i, o + i);
      i += static_cast<std::size_t>(k);
    }
  }, 1 << 16);
  return out;
}

Array<std::uint8_t> ieee_to_ibm(const Array<float>& x, int threads) {
  const std::size_t n = size_of(x);
  Array<std::uint8_t> out(static_cast<pyb::ssize_t>(4 * n));
  const float* in = x.data();
  std::uint8_t* o = out.mutable_data();
  parallel_for(
      n, threads, [&](std::size_t i0, std::size_t i1) { extras::segy_ibm_encode(in + i0, i1 - i0, o + 4 * i0); },
      1 << 16);
  return out;
}

// The overrides as segy.py passes them: a dict of the keys below, None for unset.
extras::SegyOverrides overrides_of(const pyb::dict& d) {
  extras::SegyOverrides o;
  auto get = [&](const char* key) -> pyb::object {
    return d.contains(key) ? pyb::reinterpret_borrow<pyb::object>(d[key]) : pyb::none();
  };
  if (!get("format").is_none()) o.format = get("format").cast<int>();
  if (!get("big_endian").is_none()) o.big_endian = get("big_endian").cast<bool>();
  if (!get("header_bytes").is_none()) o.header_bytes = get("header_bytes").cast<std::int64_t>();
  if (!get("samples").is_none()) o.samples = get("samples").cast<int>();
  if (!get("interval_us").is_none()) o.interval_us = get("interval_us").cast<int>();
  if (!get("trace_header_bytes").is_none()) o.trace_header_bytes = get("trace_header_bytes").cast<int>();
  if (!get("lead_bytes").is_none()) o.lead_bytes = get("lead_bytes").cast<int>();
  if (!get("trail_bytes").is_none()) o.trail_bytes = get("trail_bytes").cast<int>();
  return o;
}

const char* samples_from_name(extras::SegySamplesFrom f) {
  switch (f) {
    case extras::SegySamplesFrom::given: return "given";
    case extras::SegySamplesFrom::binary_header: return "binary_header";
    case extras::SegySamplesFrom::extended: return "extended";
    case extras::SegySamplesFrom::trace_header: return "trace_header";
  }
  return "";
}

pyb::dict layout_dict(const extras::SegyLayout& l) {
  pyb::dict d;
  d["status"] = l.status;
  d["message"] = fs_text(l.message);
  d["file_bytes"] = l.file_bytes;
  d["binary_header"] = l.binary_header;
  d["big_endian"] = l.big_endian;
  d["samples_big_endian"] = l.samples_big_endian;
  d["order_from_constant"] = l.order_from_constant;
  d["revision"] = pyb::make_tuple(l.revision_major, l.revision_minor);
  d["extended_headers"] = l.extended_headers;
  d["extended_variable"] = l.extended_variable;
  d["additional_headers"] = l.additional_headers;
  d["header_format"] = l.header_format;
  d["format"] = l.format;
  d["format_name"] = std::string(extras::segy_format_name(l.format));
  d["native_dtype"] = std::string(extras::segy_type_name(extras::segy_native_type(l.format)));
  d["header_bytes"] = l.header_bytes;
  d["trace_header_bytes"] = l.trace_header_bytes;
  d["lead_bytes"] = l.lead_bytes;
  d["trail_bytes"] = l.trail_bytes;
  d["samples"] = l.samples;
  d["samples_from"] = std::string(samples_from_name(l.samples_from));
  d["interval_us"] = l.interval_us;
  d["first_trace_offset"] = l.first_trace_offset;
  d["trace_bytes"] = l.trace_bytes;
  d["traces"] = l.traces;
  d["partial_bytes"] = l.partial_bytes;
  return d;
}

pyb::dict segy_layout(const std::string& path, const pyb::dict& overrides) {
  const extras::SegyOverrides o = overrides_of(overrides);
  extras::SegyLayout l;
  {
    pyb::gil_scoped_release release;
    l = extras::segy_layout(path, o);
  }
  return layout_dict(l);
}

// The fields a caller names (a name or a byte position); ValueError saying why for one
// the trace header does not have.
std::vector<const extras::SegyField*> fields_of(const std::vector<std::string>& names) {
  std::vector<const extras::SegyField*> fields;
  for (const std::string& name : names) {
    std::string why;
    const extras::SegyField* f = extras::segy_find_trace_field(name, &why);
    if (f == nullptr) throw pyb::value_error(why);
    fields.push_back(f);
  }
  return fields;
}

// A span [first, first + count) split into `threads` pieces, each read by fn(b, e, slot)
// with the interpreter lock released; the first result that is not ok wins, else the
// last piece's (which carries past_end).
template <class Fn>
SegyResult in_pieces(std::int64_t count, int threads, std::int64_t min_per_thread, Fn&& fn) {
  const int t = thread_count(threads, static_cast<std::size_t>(std::max<std::int64_t>(count, 1)),
                             static_cast<std::size_t>(min_per_thread));
  std::vector<SegyResult> results(static_cast<std::size_t>(t));
  {
    pyb::gil_scoped_release release;
    std::vector<std::thread> pool;
    for (int k = 0; k < t; ++k) {
      const std::int64_t b = count * k / t, e = count * (k + 1) / t;
      auto piece = [&, b, e, k] { results[static_cast<std::size_t>(k)] = fn(b, e, k); };
      if (t == 1) {
        piece();
      } else {
        pool.emplace_back(piece);
      }
    }
    for (auto& th : pool) th.join();
  }
  for (const SegyResult& r : results) {
    if (!r.ok()) return r;
  }
  return results.back();
}

// Reads traces [first, first + count) (count already within the file) as T, with the
// header fields, in `threads` pieces.
template <class T>
pyb::tuple read_as(const SegyReader& reader, std::int64_t first, std::int64_t count, int threads, bool ibm_integers,
                   const std::vector<const extras::SegyField*>& fields) {
  const auto ns = static_cast<pyb::ssize_t>(reader.layout().samples);
  const auto n = static_cast<pyb::ssize_t>(count);
  Array<T> data({n, ns});
  Array<T> ranges({n, pyb::ssize_t{2}});
  const auto nf = static_cast<pyb::ssize_t>(fields.size());
  Array<std::int64_t> headers({nf, n});
  T* out = data.mutable_data();
  T* rng = ranges.mutable_data();
  std::int64_t* hv = headers.mutable_data();
  const SegyResult r = in_pieces(count, threads, 64, [&](std::int64_t b, std::int64_t e, int) {
    const auto m = static_cast<std::size_t>(e - b);
    const auto nss = static_cast<std::size_t>(ns);
    std::vector<std::int64_t> h(fields.size() * m);
    extras::SegyReadOptions o;
    o.ibm = ibm_integers ? extras::SegyIbm::integers : extras::SegyIbm::floats;
    o.header_fields = fields;
    o.header_values = h;
    SegyResult res = reader.read<T>(first + b, e - b, std::span<T>(out + static_cast<std::size_t>(b) * nss, m * nss),
                                    std::span<T>(rng + 2 * static_cast<std::size_t>(b), 2 * m), o);
    for (std::size_t j = 0; j < fields.size(); ++j) {
      std::copy_n(h.begin() + static_cast<std::ptrdiff_t>(j * m), m, hv + j * static_cast<std::size_t>(n) + static_cast<std::size_t>(b));
    }
    return res;
  });
  return pyb::make_tuple(data, ranges, headers, r.status, fs_text(r.message));
}

// (data, ranges, headers (fields x traces), status, message) of traces
// [first, first + count), count within the file; native: the format's own type.
pyb::tuple segy_read(const std::string& path, const pyb::dict& overrides, std::int64_t first, std::int64_t count,
                     int threads, bool native, bool ibm_integers, const std::vector<std::string>& names) {
  const extras::SegyOverrides o = overrides_of(overrides);
  const auto fields = fields_of(names);
  SegyReader reader;
  {
    pyb::gil_scoped_release release;
    reader = SegyReader::open(path, o);
  }
  if (!reader.ok()) {
    return pyb::make_tuple(pyb::none(), pyb::none(), pyb::none(), reader.status(), fs_text(reader.message()));
  }
  if (first < 0 || count < 0 || first + count > reader.layout().traces) {
    throw pyb::value_error("the span lies outside the file");
  }
  using extras::SegySampleType;
  switch (native ? extras::segy_native_type(reader.layout().format) : SegySampleType::float32) {
    case SegySampleType::float32: return read_as<float>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::float64: return read_as<double>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::int8: return read_as<std::int8_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::uint8: return read_as<std::uint8_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::int16: return read_as<std::int16_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::uint16: return read_as<std::uint16_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::int32: return read_as<std::int32_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::uint32: return read_as<std::uint32_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::int64: return read_as<std::int64_t>(reader, first, count, threads, ibm_integers, fields);
    case SegySampleType::uint64: return read_as<std::uint64_t>(reader, first, count, threads, ibm_integers, fields);
  }
  return pyb::make_tuple();
}

// (values (fields x traces) int64, status, message) of the trace headers of traces
// [first, first + count), count within the file.
pyb::tuple segy_headers(const std::string& path, const pyb::dict& overrides, std::int64_t first, std::int64_t count,
                        const std::vector<std::string>& names, int threads) {
  const extras::SegyOverrides o = overrides_of(overrides);
  const auto fields = fields_of(names);
  SegyReader reader;
  {
    pyb::gil_scoped_release release;
    reader = SegyReader::open(path, o);
  }
  if (!reader.ok()) return pyb::make_tuple(pyb::none(), reader.status(), fs_text(reader.message()));
  if (first < 0 || count < 0 || first + count > reader.layout().traces) {
    throw pyb::value_error("the span lies outside the file");
  }
  const auto n = static_cast<std::size_t>(count);
  Array<std::int64_t> values({static_cast<pyb::ssize_t>(fields.size()), static_cast<pyb::ssize_t>(count)});
  std::int64_t* hv = values.mutable_data();
  const SegyResult r = in_pieces(count, threads, 4096, [&](std::int64_t b, std::int64_t e, int) {
    const auto m = static_cast<std::size_t>(e - b);
    std::vector<std::int64_t> h(fields.size() * m);
    SegyResult res = reader.read_headers(first + b, e - b, fields, h);
    for (std::size_t j = 0; j < fields.size(); ++j) {
      std::copy_n(h.begin() + static_cast<std::ptrdiff_t>(j * m), m, hv + j * n + static_cast<std::size_t>(b));
    }
    return res;
  });
  return pyb::make_tuple(values, r.status, fs_text(r.message));
}

// A header field's scaled values: value times a positive scalar, divided by a negative one.
Array<double> segy_scaled(const Array<std::int64_t>& values, const Array<std::int64_t>& scalars) {
  require_same_size(size_of(values), size_of(scalars), "segy_scaled");
  Array<double> out(static_cast<pyb::ssize_t>(size_of(values)));
  const std::int64_t* v = values.data();
  const std::int64_t* s = scalars.data();
  double* o = out.mutable_data();
  for (std::size_t i = 0; i < size_of(values); ++i) o[i] = extras::segy_scaled(v[i], s[i]);
  return out;
}

const char* type_name(extras::SegyFieldType t) {
  switch (t) {
    case extras::SegyFieldType::int16: return "int16";
    case extras::SegyFieldType::int32: return "int32";
    case extras::SegyFieldType::uint8: return "uint8";
    case extras::SegyFieldType::uint64: return "uint64";
    case extras::SegyFieldType::float64: return "float64";
    case extras::SegyFieldType::text8: return "S8";
  }
  return "";
}

// (name, byte, numpy type, scalar field name or None) of a field.
pyb::tuple field_tuple(const extras::SegyField& f) {
  const extras::SegyField* s = extras::segy_scalar_field(f);
  return pyb::make_tuple(std::string(f.name), f.byte, std::string(type_name(f.type)),
                         s == nullptr ? pyb::object(pyb::none()) : pyb::object(pyb::str(s->name)));
}

pyb::list segy_trace_fields() {
  pyb::list out;
  for (const extras::SegyField& f : extras::segy_trace_fields()) out.append(field_tuple(f));
  return out;
}

pyb::tuple segy_field(const std::string& name) { return field_tuple(*fields_of({name}).front()); }

// (list of (name, value), status, message) of the binary header.
pyb::tuple segy_binary_header(const std::string& path, const pyb::dict& overrides) {
  const extras::SegyOverrides o = overrides_of(overrides);
  std::vector<extras::SegyValue> values;
  SegyResult r;
  {
    pyb::gil_scoped_release release;
    r = extras::segy_binary_header(path, values, o);
  }
  pyb::list out;
  for (const extras::SegyValue& v : values) {
    const pyb::object value = v.field->type == extras::SegyFieldType::float64 ? pyb::object(pyb::float_(v.real))
                              : v.field->type == extras::SegyFieldType::uint64
                                  ? pyb::object(pyb::int_(static_cast<std::uint64_t>(v.integer)))
                                  : pyb::object(pyb::int_(v.integer));
    out.append(pyb::make_tuple(std::string(v.field->name), value));
  }
  return pyb::make_tuple(out, r.status, fs_text(r.message));
}

// (list of (encoding, text), status, message) of the textual headers.
pyb::tuple segy_text(const std::string& path, const pyb::dict& overrides) {
  const extras::SegyOverrides o = overrides_of(overrides);
  std::vector<extras::SegyText> records;
  SegyResult r;
  {
    pyb::gil_scoped_release release;
    r = extras::segy_text(path, records, o);
  }
  pyb::list out;
  for (const extras::SegyText& t : records) {
    out.append(pyb::make_tuple(t.encoding == extras::SegyTextEncoding::ebcdic ? "ebcdic" : "ascii", t.text));
  }
  return pyb::make_tuple(out, r.status, fs_text(r.message));
}

// How many whole traces READ_SEGY_TRACES finds in a file of `size` bytes with these
// lengths: it reads trace k where its samples end within the file.
std::int64_t traces_for_routine(std::int64_t size, int h, int t, int a, int z, std::int64_t need) {
  const std::int64_t start = h > 0 ? 2 * (std::int64_t(a) + z) + h : 0;
  const std::int64_t lead = std::max(a, 0) + (h > 0 ? t : 0);
  const std::int64_t step = lead + need + std::max(z, 0);
  const std::int64_t first_end = start + lead + need;
  if (step <= 0 || first_end > size) return 0;
  return (size - first_end) / step + 1;
}

// READ_SEGY_TRACES as it stands: (samples ntr x ns, ranges ntr x 2, status, its name
// (None for 0), its words, traces the file holds, why the file cannot be opened or
// None); kind 3 gives int16 samples for the 16-bit and byte formats. Only the traces
// the file can hold are asked for and allocated: none where it holds none, and none for
// a format code, which the routine refuses before it opens the file.
pyb::tuple read_segy_traces(const std::string& path, int fmt, int kind, int h, int t, int a, int z, int ns, int ntr) {
  const auto result = [](pyb::object x, pyb::object ranges, std::int32_t status, std::int64_t held,
                         pyb::object cannot_open = pyb::none()) {
    const char* name = extras::status_name("READ_SEGY_TRACES", status);
    return pyb::make_tuple(x, ranges, status,
                           status == ZARNU_READ_SEGY_TRACES_DONE || name == nullptr ? pyb::object(pyb::none())
                                                                                     : pyb::object(pyb::str(name)),
                           std::string(extras::status_text("READ_SEGY_TRACES", status)), held, cannot_open);
  };
  extras::PositionedFile file;
  std::string why;
  if (!file.open(path, &why)) return result(pyb::none(), pyb::none(), ZARNU_READ_SEGY_TRACES_DONE, 0, pyb::str(why));
  const std::int64_t size = file.size();
  file.close();
  if (ns < 2 || ntr < 2) return result(pyb::none(), pyb::none(), ZARNU_READ_SEGY_TRACES_BAD_COUNT, 0);
  int bytes = 0;
  switch (fmt) {
    case 1: case 7: case 2: case -2: case 5: case -5: bytes = 4; break;
    case 3: case -3: bytes = 2; break;
    case 4: case -4: bytes = 1; break;
    default: return result(pyb::none(), pyb::none(), ZARNU_READ_SEGY_TRACES_BAD_FORMAT, 0);
  }
  const bool ints = kind == 3 && (fmt == 3 || fmt == -3 || fmt == 4 || fmt == -4);
  const std::int64_t held = std::min<std::int64_t>(ntr, traces_for_routine(size, h, t, a, z, std::int64_t(ns) * bytes));
  if (held == 0) {
    const std::vector<pyb::ssize_t> shape{0, static_cast<pyb::ssize_t>(ns)}, range_shape{0, 2};
    const pyb::object none_read = ints ? pyb::object(Array<std::int16_t>(shape)) : pyb::object(Array<float>(shape));
    return result(none_read, Array<float>(range_shape), ZARNU_READ_SEGY_TRACES_DONE, 0);
  }
  // The routine takes two traces or more: a file of one is read as a call for two.
  const std::int32_t want = static_cast<std::int32_t>(std::max<std::int64_t>(2, held));
  const std::int32_t f = fmt, kd = kind, hh = h, tt = t, aa = a, zz = z, nss = ns, nt = want;
  Array<float> ranges({static_cast<pyb::ssize_t>(want), pyb::ssize_t{2}});
  std::fill_n(ranges.mutable_data(), 2 * static_cast<std::size_t>(want), std::numeric_limits<float>::quiet_NaN());
  std::int32_t status = ZARNU_READ_SEGY_TRACES_DONE;
  if (ints) {
    Array<std::int16_t> ix({static_cast<pyb::ssize_t>(want), static_cast<pyb::ssize_t>(ns)});
    std::fill_n(ix.mutable_data(), static_cast<std::size_t>(ix.size()), std::int16_t{0});
    float dummy = 0;
    {
      pyb::gil_scoped_release release;
      READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &f, &kd, &hh, &tt, &aa, &zz, &nss, &nt,
                       &dummy, ix.mutable_data(), ranges.mutable_data(), &status);
    }
    return result(ix, ranges, status, held);
  }
  Array<float> x({static_cast<pyb::ssize_t>(want), static_cast<pyb::ssize_t>(ns)});
  std::fill_n(x.mutable_data(), static_cast<std::size_t>(x.size()), std::numeric_limits<float>::quiet_NaN());
  std::int16_t dummy = 0;
  {
    pyb::gil_scoped_release release;
    READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &f, &kd, &hh, &tt, &aa, &zz, &nss, &nt,
                     x.mutable_data(), &dummy, ranges.mutable_data(), &status);
  }
  return result(x, ranges, status, held);
}

}  // namespace

void init_seismic(pyb::module_& m) {
  pyb::enum_<SegyStatus> status(m, "SegyStatus", "What became of a request to lay out or read a SEG-Y file");
  for (int s = static_cast<int>(SegyStatus::ok); s <= static_cast<int>(SegyStatus::out_of_memory); ++s) {
    status.value(extras::segy_status_name(static_cast<SegyStatus>(s)), static_cast<SegyStatus>(s));
  }
  m.def("ibm_to_ieee", &ibm_to_ieee);
  m.def("ieee_to_ibm", &ieee_to_ibm);
  m.def("segy_layout", &segy_layout);
  m.def("segy_read", &segy_read);
  m.def("segy_headers", &segy_headers);
  m.def("segy_scaled", &segy_scaled);
  m.def("segy_trace_fields", &segy_trace_fields);
  m.def("segy_field", &segy_field);
  m.def("segy_binary_header", &segy_binary_header);
  m.def("segy_text", &segy_text);
  m.def("read_segy_traces", &read_segy_traces);
}

}  // namespace zarnu::py
