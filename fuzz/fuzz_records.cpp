// Value packing, byte reversal and plot-vector records over fuzzed bytes. Every result
// is compared with a byte-by-byte reading of the layout; buffers and value arrays are
// heap arrays of exactly the bytes a call may touch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_util.h"
#include "zarnutil32.h"

using zarnu_fuzz::same_bits;

namespace {

// Each round draws a signed width n and an offset pos0, then checks BUF2VAL and VAL2BUF against a
// plain copy loop. The size of n is the byte count and its sign the direction; n of 0 must move
// nothing and leave the position alone.
void packing(FuzzedDataProvider& in) {
  for (int op = 0; op < 16 && in.remaining_bytes() > 0; ++op) {
    const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(-24, 24);
    const std::int32_t w = std::abs(n);
    const std::int32_t pos0 = in.ConsumeIntegralInRange<std::int32_t>(0, 64);
    std::vector<std::uint8_t> buf = in.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(pos0 + w));
    // Short input is padded with 0x11 here and 0x22 below, so that a call which copies nothing
    // still shows once the fuzz bytes have run out.
    buf.resize(static_cast<std::size_t>(pos0 + w), 0x11);
    std::vector<std::uint8_t> val = in.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(w));
    val.resize(static_cast<std::size_t>(w), 0x22);

    // BUF2VAL: bytes pos0+1.. into VAL, reversed for n < 0.
    std::vector<std::uint8_t> out = val, want = val;
    // For n = -4 and buffer bytes 1 2 3 4, the expected value is 4 3 2 1.
    for (std::int32_t i = 0; i < w; ++i) want[n > 0 ? i : w - 1 - i] = buf[pos0 + i];
    std::int32_t pos = pos0;
    BUF2VAL(&pos, buf.data(), &n, out.data());
    FUZZ_CHECK(pos == pos0 + w && out == want);

    // VAL2BUF: the inverse, and BUF2VAL of it gives VAL back.
    std::vector<std::uint8_t> b = buf, wb = buf;
    // Starting from a copy of buf means the bytes before pos0 must come through unchanged.
    for (std::int32_t i = 0; i < w; ++i) wb[pos0 + i] = val[n > 0 ? i : w - 1 - i];
    pos = pos0;
    VAL2BUF(&pos, b.data(), &n, val.data());
    FUZZ_CHECK(pos == pos0 + w && b == wb);
    // Both calls advance pos, so it has to go back to pos0 before the same bytes are read again.
    pos = pos0;
    BUF2VAL(&pos, b.data(), &n, out.data());
    FUZZ_CHECK(out == val);
  }
  // Byte reversal of single items and arrays, and CPYBYT.
  const std::int32_t nel = in.ConsumeIntegralInRange<std::int32_t>(-3, 40);
  for (int width : {4, 8}) {
    // A zero or negative count stands for no items, so the arrays are empty and must stay so.
    const std::size_t bytes = static_cast<std::size_t>(std::max(nel, 0)) * width;
    std::vector<std::uint8_t> arr = in.ConsumeBytes<std::uint8_t>(bytes);
    arr.resize(bytes, 0x33);
    std::vector<std::uint8_t> want = arr;
    // Each item is turned round in place and the order of items is kept: with width 4, 1 2 3 4 5 6
    // 7 8 becomes 4 3 2 1 8 7 6 5.
    for (std::size_t i = 0; i < bytes; i += width) std::reverse(want.begin() + i, want.begin() + i + width);
    std::vector<std::uint8_t> a = arr;
    if (width == 4) CHREVARR(&nel, a.data()); else CHREVARR8(&nel, a.data());
    FUZZ_CHECK(a == want);
    // The single-item routines need one whole item, and their result must equal the first item of
    // the array result.
    if (bytes >= static_cast<std::size_t>(width)) {
      std::vector<std::uint8_t> one(arr.begin(), arr.begin() + width);
      if (width == 4) REVBYT(one.data()); else REVBYT8(one.data());
      FUZZ_CHECK(std::equal(one.begin(), one.end(), want.begin()));
    }
  }
  std::vector<std::uint8_t> src = in.ConsumeBytes<std::uint8_t>(4);
  src.resize(4, 0x44);
  std::vector<std::uint8_t> dst(4, 0x55);
  CPYBYT(src.data(), dst.data());
  FUZZ_CHECK(dst == src);
}

// A record is 12 bytes: x, y and pen, 4 bytes each, byte-reversed when order is negative. The
// expected arrays are built first, then RDPLTVEC must append the same points after the nout0
// already present.
void plot_vectors(FuzzedDataProvider& in) {
  const std::int32_t order = zarnu_fuzz::small_or_any(in, -2, 2);
  const std::int32_t nv = in.ConsumeIntegralInRange<std::int32_t>(-3, 600);
  const std::int32_t nout0 = in.ConsumeIntegralInRange<std::int32_t>(0, 8);
  const std::int32_t pos0 = in.ConsumeIntegralInRange<std::int32_t>(0, 40);
  const std::int32_t records = std::max(nv, 0);
  // Records often sit on the last point with pen 3, which is the case that drops them.
  const bool repeat = in.ConsumeBool();
  std::vector<std::uint8_t> buf = in.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(pos0 + 12 * records));
  buf.resize(static_cast<std::size_t>(pos0 + 12 * records), 0);
  if (repeat) {
    // Odd records copy the still encoded x and y of the record before. With four records, 1 and 3
    // are changed; 1 is dropped if its coordinates are finite, while 3 stays because it is last.
    for (std::int32_t i = 1; i < records; i += 2) {
      std::uint8_t* r = buf.data() + pos0 + 12 * i;
      std::memcpy(r, r - 12, 8);
      const std::int32_t pen = 3;
      std::memcpy(r + 8, &pen, 4);
      // The pen was written in host order, so it needs reversing to read back as 3.
      if (order < 0) std::reverse(r + 8, r + 12);
    }
  }
  // Room for the case where no record is dropped.
  const std::size_t cap = static_cast<std::size_t>(nout0 + records);
  std::vector<float> x(cap), y(cap);
  std::vector<std::int32_t> pen(cap);
  // Values that differ by index expose a point stored in the wrong slot or written past the final
  // count.
  for (std::size_t i = 0; i < cap; ++i) {
    x[i] = y[i] = static_cast<float>(i) - 99.0f;
    pen[i] = -5;
  }
  if (nout0 > 0) {
    x[nout0 - 1] = zarnu_fuzz::any_float(in, -10, 10);
    y[nout0 - 1] = zarnu_fuzz::any_float(in, -10, 10);
  }
  std::vector<float> wx = x, wy = y;
  std::vector<std::int32_t> wpen = pen;
  std::int32_t wnout = nout0;
  // Gives one field in host byte order. Going through memcpy also allows for pos0 leaving the
  // record unaligned.
  auto field = [&](std::int32_t rec, int f) {
    std::uint8_t b[4];
    std::memcpy(b, buf.data() + pos0 + 12 * rec + 4 * f, 4);
    if (order < 0) std::reverse(b, b + 4);
    return std::vector<std::uint8_t>(b, b + 4);
  };
  for (std::int32_t i = 0; i < records; ++i) {
    float fx, fy;
    std::int32_t p;
    std::memcpy(&fx, field(i, 0).data(), 4);
    std::memcpy(&fy, field(i, 1).data(), 4);
    std::memcpy(&p, field(i, 2).data(), 4);
    // A record is dropped only between the first and last, with pen 3 and no move from the last
    // kept point. Keeping record 0 first also ensures that wnout - 1 is a valid index later on. A
    // NaN difference compares unequal to zero, so such a record is kept.
    const bool keep = i == 0 || i == records - 1 || p != 3 ||
                      std::fabs(fx - wx[wnout - 1]) + std::fabs(fy - wy[wnout - 1]) != 0.0f;
    if (!keep) continue;
    ++wnout;
    std::memcpy(&wx[wnout - 1], &fx, 4);
    std::memcpy(&wy[wnout - 1], &fy, 4);
    wpen[wnout - 1] = p;
  }
  std::int32_t pos = pos0, nout = nout0;
  RDPLTVEC(&pos, buf.data(), &order, &nv, x.data(), y.data(), pen.data(), &nout);
  // Dropped records still count towards the position, though not towards nout.
  FUZZ_CHECK(pos == pos0 + 12 * records);
  FUZZ_CHECK(nout == wnout);
  FUZZ_CHECK(same_bits(x, wx) && same_bits(y, wy) && pen == wpen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    packing(in);
  } else {
    plot_vectors(in);
  }
  return 0;
}
