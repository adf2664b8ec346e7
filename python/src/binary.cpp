// Binary files: plot-vector records decoded from and written to files through the
// library's buffered writer, and byte reversal of arrays.
#include <cstring>
#include <string>

#include "checks_binary.h"
#include "common.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::py {
namespace {

// RDPLTVEC over a whole buffer; `order` < 0 reverses every 4-byte field.
pyb::tuple read_plot_vectors(const Array<std::uint8_t>& buf, int order) {
  const std::size_t bytes = size_of(buf);
  if (bytes % 12 != 0) {
    throw pyb::value_error("plot-vector data of " + std::to_string(bytes) +
                           " bytes is not a whole number of 12-byte records");
  }
  const std::size_t nv = bytes / 12;
  require_int32(bytes, "read_plot_vectors");
  std::vector<float> x(nv), y(nv);
  std::vector<std::int32_t> pen(nv);
  std::int32_t pos = 0, nout = 0;
  const std::int32_t n = static_cast<std::int32_t>(nv), ord = order;
  if (n > 0) RDPLTVEC(&pos, buf.data(), &ord, &n, x.data(), y.data(), pen.data(), &nout);
  const auto k = static_cast<pyb::ssize_t>(nout);
  Array<float> ox(k), oy(k);
  Array<std::int32_t> op(k);
  std::copy_n(x.begin(), nout, ox.mutable_data());
  std::copy_n(y.begin(), nout, oy.mutable_data());
  std::copy_n(pen.begin(), nout, op.mutable_data());
  return pyb::make_tuple(ox, oy, op);
}

// Writes records (x, y, pen) to `path` through OPENBUFF, PUTBUF and CLOSBUFF, every
// 4-byte field reversed when `reverse`. Returns an empty string, or what failed.
std::string write_plot_vectors(const std::string& path, const Array<float>& x, const Array<float>& y,
                               const Array<std::int32_t>& pen, bool reverse) {
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "write_plot_vectors");
  require_same_size(n, size_of(pen), "write_plot_vectors");
  require_int32(n * 3, "write_plot_vectors");
  std::vector<std::uint8_t> rec(n * 12);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(&rec[12 * i], &x.data()[i], 4);
    std::memcpy(&rec[12 * i + 4], &y.data()[i], 4);
    std::memcpy(&rec[12 * i + 8], &pen.data()[i], 4);
  }
  if (reverse && n > 0) {
    const std::int32_t nel = static_cast<std::int32_t>(3 * n);
    CHREVARR(&nel, rec.data());
  }
  std::int32_t handle = 0, pos = 0, count = 0, ierr = ZARNU_OPENBUFF_DONE;
  std::vector<std::uint8_t> stage(8192);
  OPENBUFF(path.data(), static_cast<std::int32_t>(path.size()), &handle, &pos, &count, &ierr);
  if (ierr != ZARNU_OPENBUFF_DONE || handle == ZARNU_OPENBUFF_FAILED) {
    return std::string(extras::status_text("OPENBUFF", ZARNU_OPENBUFF_FAILED)) + " (status " +
           std::to_string(ZARNU_OPENBUFF_FAILED) + ")";
  }
  // Runs of at most 1 MiB; a run long enough to fill a block reports a failed transfer.
  std::string failure;
  constexpr std::size_t kRun = std::size_t(1) << 20;
  for (std::size_t off = 0; off < rec.size() && failure.empty(); off += kRun) {
    const std::int32_t len = static_cast<std::int32_t>(std::min(kRun, rec.size() - off));
    PUTBUF(&len, rec.data() + off, &handle, &pos, &count, stage.data(), &ierr);
    if (ierr != ZARNU_PUTBUF_DONE) {
      failure = std::string(extras::status_text("PUTBUF", ierr)) + " (status " + std::to_string(ierr) + ")";
    }
  }
  CLOSBUFF(&handle, &pos, &count, stage.data());
  return failure;
}

// Reverses the bytes of every item (4 or 8 bytes) of a contiguous buffer in place.
void reverse_items(pyb::buffer b, int itemsize) {
  pyb::buffer_info info = b.request(true);
  if (itemsize != 4 && itemsize != 8) throw pyb::value_error("items of 4 or 8 bytes");
  auto* p = static_cast<std::uint8_t*>(info.ptr);
  std::size_t items = static_cast<std::size_t>(info.size) * static_cast<std::size_t>(info.itemsize) /
                      static_cast<std::size_t>(itemsize);
  pyb::gil_scoped_release release;
  constexpr std::size_t kPiece = std::size_t(1) << 30;
  while (items > 0) {
    const std::int32_t nel = static_cast<std::int32_t>(std::min(items, kPiece));
    if (itemsize == 4) {
      CHREVARR(&nel, p);
    } else {
      CHREVARR8(&nel, p);
    }
    p += static_cast<std::size_t>(nel) * static_cast<std::size_t>(itemsize);
    items -= static_cast<std::size_t>(nel);
  }
}

// The first record that the plot-vector check refuses, in words naming it by its index
// from 0; "" when all pass.
std::string plot_vectors_problem(const Array<double>& x, const Array<double>& y, const Array<double>& pen) {
  const std::size_t n = size_of(x);
  require_same_size(n, size_of(y), "write_plot_vectors");
  require_same_size(n, size_of(pen), "write_plot_vectors");
  for (std::size_t i = 0; i < n; ++i) {
    const std::string p = extras::plot_vector_problem(x.data()[i], y.data()[i], pen.data()[i]);
    if (!p.empty()) return "record " + std::to_string(i) + ": " + p;
  }
  return {};
}

}  // namespace

void init_binary(pyb::module_& m) {
  m.def("plot_vectors_problem", &plot_vectors_problem);
  m.def("read_plot_vectors", &read_plot_vectors);
  m.def("write_plot_vectors", &write_plot_vectors);
  m.def("reverse_items", &reverse_items);
}

}  // namespace zarnu::py
