// Seismic traces: IBM <-> IEEE conversion of arrays, the file layout from a SEG-Y
// file's own headers, and traces read with READ_SEGY_TRACES straight into an array.
#include <filesystem>
#include <optional>
#include <string>

#include "common.h"
#include "segy_layout.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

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

// Mirror of ibm_to_ieee: four bytes come out for each float, in a one-dimensional array, so value
// i lands at byte 4 * i.
Array<std::uint8_t> ieee_to_ibm(const Array<float>& x, int threads) {
  const std::size_t n = size_of(x);
  Array<std::uint8_t> out(static_cast<pyb::ssize_t>(4 * n));
  const float* in = x.data();
  std::uint8_t* o = out.mutable_data();
  parallel_for(n, threads, [&](std::size_t i0, std::size_t i1) {
    for (std::size_t i = i0; i < i1;) {
      const std::int32_t k = static_cast<std::int32_t>(std::min<std::size_t>(i1 - i, 1u << 30));
      SINGLETOIBM(&k, in + i, o + 4 * i);
      i += static_cast<std::size_t>(k);
    }
  }, 1 << 16);
  return out;
}

// An option left empty by the caller stays empty in the overrides, which keeps "not given"
// distinct from a given 0. The last three byte counts have no such state and are passed as they
// are.
extras::SegyOverrides overrides_of(std::optional<int> format, std::optional<int> header_bytes,
                                   std::optional<int> samples, std::optional<int> interval_us,
                                   int trace_header_bytes, int lead_bytes, int trail_bytes) {
  extras::SegyOverrides o;
  o.format = format;
  o.header_bytes = header_bytes;
  o.samples = samples;
  o.interval_us = interval_us;
  o.trace_header_bytes = trace_header_bytes;
  o.lead_bytes = lead_bytes;
  o.trail_bytes = trail_bytes;
  return o;
}

// The key names are a contract: segy_read looks up eight of these entries by name, so a key
// renamed here must be renamed there too. A failed layout travels in status and message like any
// other result; nothing is thrown here.
pyb::dict layout_dict(const extras::SegyLayout& l) {
  pyb::dict d;
  d["status"] = static_cast<int>(l.status);
  d["message"] = l.message;
  d["file_bytes"] = l.file_bytes;
  d["binary_header"] = l.binary_header;
  d["big_endian"] = l.big_endian;
  d["order_from_constant"] = l.order_from_constant;
  d["revision"] = l.revision;
  d["extended_headers"] = l.extended_headers;
  d["extended_variable"] = l.extended_variable;
  d["header_format"] = l.header_format;
  d["format"] = l.format;
  d["format_name"] = std::string(extras::segy_format_name(l.format));
  d["header_bytes"] = l.header_bytes;
  d["trace_header_bytes"] = l.trace_header_bytes;
  d["lead_bytes"] = l.lead_bytes;
  d["trail_bytes"] = l.trail_bytes;
  d["samples"] = l.samples;
  d["interval_us"] = l.interval_us;
  d["first_trace_offset"] = l.first_trace_offset;
  d["trace_bytes"] = l.trace_bytes;
  d["traces"] = l.traces;
  d["partial_bytes"] = l.partial_bytes;
  return d;
}

pyb::dict segy_layout(const std::string& path, std::optional<int> format, std::optional<int> header_bytes,
                      std::optional<int> samples, std::optional<int> interval_us, int trace_header_bytes,
                      int lead_bytes, int trail_bytes) {
  extras::SegyLayout l;
  const auto o = overrides_of(format, header_bytes, samples, interval_us, trace_header_bytes, lead_bytes,
                              trail_bytes);
  {
    // The file access touches plain C++ values alone, so other Python threads may run meanwhile.
    // The dict is built after this scope has closed, because creating it needs the GIL again.
    pyb::gil_scoped_release release;
    l = extras::segy_layout(path, o);
  }
  return layout_dict(l);
}

// The dict entries read_span needs, as plain integers: the worker threads run without the GIL and
// so must not touch the dict itself.
struct Layout {
  std::int32_t format, header_bytes, trace_header_bytes, lead, trail, samples;
  std::int64_t first_trace_offset, trace_bytes;
};

// Traces k0 .. k0 + n - 1 (from 0) into out (n x samples) and range (n x 2), one call of
// the reader. The reader always starts at trace 1: a later trace is reached by a file
// header that ends where that trace begins (for a headerless file, without trace
// headers). Where that offset does not fit the reader's 32-bit header length, or a
// single trace is asked for (the reader takes two or more), the call reads into a
// scratch matrix and the wanted traces are copied out.
std::int32_t read_span(const std::string& path, const Layout& l, std::int64_t k0, std::int64_t n, float* out,
                       float* range) {
  // Lead and trail bytes counted twice, taken off the offset below so that h is a header length
  // without them. With lead = trail = 4, first_trace_offset = 3616 and trace_bytes = 4248, trace
  // 10 gives 3616 + 42480 - 16 = 46080.
  const std::int64_t wrap = 2 * (std::int64_t(l.lead) + l.trail);
  std::int32_t h = l.header_bytes, t = l.trace_header_bytes;
  std::int64_t start = 0;
  if (k0 > 0) {
    const std::int64_t nh = l.first_trace_offset + k0 * l.trace_bytes - wrap;
    // When this fails, h, t and start keep the file's own values and the read begins at trace 0.
    // With a first offset of 3600, traces of 4240 bytes and no wrap, k0 = 506481 still fits and
    // 506482 does not.
    if (nh > 0 && nh <= INT32_MAX) {
      h = static_cast<std::int32_t>(nh);
      if (l.header_bytes <= 0) t = 0;
      start = k0;
    }
  }
  // Traces to read from start on: n when the header trick worked, k0 + n when it did not. A single
  // trace gives 1, which is raised to 2 for the reader.
  const std::int64_t want = k0 - start + n;
  if (want > INT32_MAX) throw pyb::value_error("too many traces for one call of the reader");
  const std::int32_t ntr = static_cast<std::int32_t>(std::max<std::int64_t>(want, 2));
  // Kind 0 delivers samples through the float matrix, so the int16 argument is given just a dummy.
  const std::int32_t kind = 0, fmt = l.format, a = l.lead, z = l.trail, ns = l.samples;
  std::int16_t dummy = 0;
  std::int32_t status = 0;
  const std::size_t nss = static_cast<std::size_t>(ns);
  if (start == k0 && want >= 2) {
    READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr,
                     out, &dummy, range, &status);
    return status;
  }
  // The scratch matrix holds everything from start on, so its size grows with k0 when the offset
  // did not fit.
  std::vector<float> x(nss * static_cast<std::size_t>(ntr)), r(2 * static_cast<std::size_t>(ntr));
  READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr,
                   x.data(), &dummy, r.data(), &status);
  // Leading traces to drop: 0 for a lone trace reached directly, k0 otherwise. The copy is made
  // whatever the status; the scratch starts zeroed, so parts the reader did not write arrive as
  // zeros.
  const std::size_t skip = static_cast<std::size_t>(k0 - start);
  std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(skip * nss), static_cast<std::size_t>(n) * nss, out);
  std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(2 * skip), 2 * static_cast<std::size_t>(n), range);
  return status;
}

// Reads traces first .. first + count - 1 (from 0) with the layout's lengths, split into
// `threads` calls of the reader. Returns (samples, ranges, status): samples is
// count x samples float32, ranges count x 2 (minimum, maximum).
pyb::tuple segy_read(const std::string& path, const pyb::dict& layout, std::int64_t first, std::int64_t count,
                     int threads) {
  Layout l{};
  // A missing key or a value of the wrong type throws here, before anything is allocated or any
  // thread started.
  l.format = layout["format"].cast<std::int32_t>();
  l.header_bytes = layout["header_bytes"].cast<std::int32_t>();
  l.trace_header_bytes = layout["trace_header_bytes"].cast<std::int32_t>();
  l.lead = layout["lead_bytes"].cast<std::int32_t>();
  l.trail = layout["trail_bytes"].cast<std::int32_t>();
  l.samples = layout["samples"].cast<std::int32_t>();
  l.first_trace_offset = layout["first_trace_offset"].cast<std::int64_t>();
  l.trace_bytes = layout["trace_bytes"].cast<std::int64_t>();
  if (l.samples < 2) throw pyb::value_error("fewer than 2 samples per trace");
  if (first < 0 || count < 1) throw pyb::value_error("no traces asked for");
  const auto ns = static_cast<pyb::ssize_t>(l.samples);
  Array<float> data({static_cast<pyb::ssize_t>(count), ns});
  Array<float> ranges({static_cast<pyb::ssize_t>(count), pyb::ssize_t{2}});
  // Raw pointers are taken while the GIL is held; the workers then write through them without
  // calling into Python.
  float* out = data.mutable_data();
  float* rng = ranges.mutable_data();
  // Pieces of at least 64 traces; each thread makes one call of the reader.
  const int t = thread_count(threads, static_cast<std::size_t>(count), 64);
  // One slot per piece, so no two threads write the same status.
  std::vector<std::int32_t> status(static_cast<std::size_t>(t), 0);
  {
    pyb::gil_scoped_release release;
    std::vector<std::thread> pool;
    for (int k = 0; k < t; ++k) {
      // Each piece ends where the next begins, which leaves no gap or overlap: 1000 traces in 3
      // pieces give 0-333, 333-666 and 666-1000, ends excluded.
      const std::int64_t b = count * k / t, e = count * (k + 1) / t;
      // b, e and k are copied because the loop moves on before the thread may run. The rest is
      // held by reference and outlives the threads, which are joined below.
      auto piece = [&, b, e, k] {
        status[static_cast<std::size_t>(k)] =
            read_span(path, l, first + b, e - b, out + static_cast<std::size_t>(b) * static_cast<std::size_t>(ns),
                      rng + 2 * static_cast<std::size_t>(b));
      };
      if (t == 1) {
        piece();
      } else {
        pool.emplace_back(piece);
      }
    }
    // Joining must come before the pool is destroyed, since destroying a running std::thread ends
    // the process, and before the arrays are handed back.
    for (auto& th : pool) th.join();
  }
  std::int32_t st = 0;
  // The last failing piece decides the result: statuses 0, 5, 7 give 7. The arrays are returned
  // with it, so the caller has to look at the status.
  for (auto s : status) {
    if (s != 0) st = s;
  }
  return pyb::make_tuple(data, ranges, st);
}

// READ_SEGY_TRACES as it stands: (samples ntr x ns, ranges ntr x 2, status); kind 3
// gives int16 samples for the 16-bit and byte formats.
pyb::tuple read_segy_traces(const std::string& path, int fmt, int kind, int h, int t, int a, int z, int ns, int ntr) {
  // Sizes below the reader's minimum are answered with None arrays and status -1 instead of an
  // exception, before any array is allocated.
  if (ns < 2 || ntr < 2) {
    return pyb::make_tuple(pyb::none(), pyb::none(), -1);
  }
  const std::int32_t f = fmt, kd = kind, hh = h, tt = t, aa = a, zz = z, nss = ns, nt = ntr;
  // Both conditions count: kind 3 with any other format takes the float branch below.
  const bool ints = kind == 3 && (fmt == 3 || fmt == -3 || fmt == 4 || fmt == -4);
  Array<float> ranges({static_cast<pyb::ssize_t>(ntr), pyb::ssize_t{2}});
  // NaN marks traces whose range the reader never wrote. It matters most for int16 samples, which
  // have no NaN and are prefilled with 0.
  std::fill_n(ranges.mutable_data(), 2 * static_cast<std::size_t>(ntr), std::numeric_limits<float>::quiet_NaN());
  std::int32_t status = 0;
  if (ints) {
    Array<std::int16_t> ix({static_cast<pyb::ssize_t>(ntr), static_cast<pyb::ssize_t>(ns)});
    std::fill_n(ix.mutable_data(), static_cast<std::size_t>(ix.size()), std::int16_t{0});
    float dummy = 0;
    {
      pyb::gil_scoped_release release;
      READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &f, &kd, &hh, &tt, &aa, &zz, &nss, &nt,
                       &dummy, ix.mutable_data(), ranges.mutable_data(), &status);
    }
    return pyb::make_tuple(ix, ranges, status);
  }
  Array<float> x({static_cast<pyb::ssize_t>(ntr), static_cast<pyb::ssize_t>(ns)});
  std::fill_n(x.mutable_data(), static_cast<std::size_t>(x.size()), std::numeric_limits<float>::quiet_NaN());
  std::int16_t dummy = 0;
  {
    pyb::gil_scoped_release release;
    READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &f, &kd, &hh, &tt, &aa, &zz, &nss, &nt,
                     x.mutable_data(), &dummy, ranges.mutable_data(), &status);
  }
  return pyb::make_tuple(x, ranges, status);
}

}  // namespace

// The functions are registered without argument names or defaults, so Python callers pass every
// argument by position, with None for an empty option.
void init_seismic(pyb::module_& m) {
  m.def("ibm_to_ieee", &ibm_to_ieee);
  m.def("ieee_to_ibm", &ieee_to_ibm);
  m.def("segy_layout", &segy_layout);
  m.def("segy_read", &segy_read);
  m.def("read_segy_traces", &read_segy_traces);
  m.def("segy_sample_bytes", &extras::segy_sample_bytes);
}

}  // namespace zarnu::py
