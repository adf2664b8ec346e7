// The buffered files over fuzzed runs and fuzzed state blocks. A model of the block
// arithmetic (blocks of 4096 bytes through a staging buffer of 8192) runs beside the
// routines: after every call the status, POS, FILL, COUNT, the whole staging buffer,
// the bytes delivered and the file on disk must equal the model's. Runs of data and
// the staging buffer are heap arrays of exactly their size. FCREAT and FOPEN take
// fuzzed attributes and access modes and must accept exactly the documented ones.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "zarnutil32.h"

using zarnu_fuzz::same_bits;

namespace {

constexpr std::int32_t kBlock = 4096;
constexpr std::int32_t kBuf = 8192;

void bump(std::int32_t& c) {
  if (c < INT32_MAX) ++c;
}

std::int32_t run_length(FuzzedDataProvider& in) {
  std::int32_t n = zarnu_fuzz::small_or_any(in, -2, 9000);
  if (n > 20000) n %= 20001;
  return n;
}

std::vector<std::uint8_t> run_bytes(FuzzedDataProvider& in, std::int32_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> d = in.ConsumeBytes<std::uint8_t>(static_cast<std::size_t>(std::max(n, 0)));
  for (std::size_t i = d.size(); i < static_cast<std::size_t>(std::max(n, 0)); ++i) {
    d.push_back(static_cast<std::uint8_t>(seed + i * 31));
  }
  return d;
}

long long size_on_disk(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

void handle_calls(FuzzedDataProvider& in, const std::string& path) {
  // Attribute: a sum of 1, 2 and 4, or anything else, which fails.
  const std::int32_t attr = zarnu_fuzz::small_or_any(in, -2, 9);
  const std::int32_t h = FCREAT(path.c_str(), static_cast<std::int32_t>(path.size()), &attr);
  const bool attr_ok = attr >= 0 && attr <= 7;
  FUZZ_CHECK(attr_ok ? h > 0 : h == -1);
  if (h > 0) {
    FUZZ_CHECK(FCLOSE(&h) == 0);
    FUZZ_CHECK(FCLOSE(&h) == -1);
  }
  // Access 0..2 with at most one sharing value 0x10..0x40.
  const std::int32_t mode = in.ConsumeBool() ? zarnu_fuzz::small_or_any(in, -1, 0x80)
                                             : in.ConsumeIntegralInRange<std::int32_t>(0, 2) |
                                                   (in.ConsumeIntegralInRange<std::int32_t>(0, 4) << 4);
  const bool mode_ok = (mode & ~0x73) == 0 && (mode & 0x70) <= 0x40 && (mode & 3) != 3;
  // A read-only file opens only for reading (the scratch files are ours, so no other
  // rights get in the way).
  const bool readable_only = attr_ok && (attr & 1) != 0 && geteuid() != 0;
  const std::int32_t g = FOPEN(path.c_str(), static_cast<std::int32_t>(path.size()), &mode);
  if (!attr_ok || !mode_ok) {
    if (!mode_ok) FUZZ_CHECK(g == -1);
  } else if (!readable_only || (mode & 3) == 0) {
    FUZZ_CHECK(g > 0);
  }
  if (g > 0) FUZZ_CHECK(FCLOSE(&g) == 0);
  unlink(path.c_str());
  const std::int32_t none = in.ConsumeIntegralInRange<std::int32_t>(-3, 0);
  FUZZ_CHECK(FCLOSE(&none) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string path = zarnu_fuzz::scratch_path("buffered.bin");
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
    handle_calls(in, path);
    return 0;
  }

  // --- Writing -------------------------------------------------------------------------
  // Now and then the file is a device on which every write fails for lack of space: the
  // routines must report it and keep exactly the bytes that did not reach the file.
  const bool full = in.ConsumeIntegralInRange<int>(0, 15) == 0 && access("/dev/full", W_OK) == 0;
  const std::string target = full ? std::string("/dev/full") : path;
  std::vector<char> name(target.begin(), target.end());  // exactly its length, no NUL
  // HANDLE = 0 empties the file left by the previous input; a non-zero HANDLE on a name
  // that does not exist creates it.
  std::int32_t handle = in.ConsumeBool() ? 0 : 5, pos = -9, count = -9, ierr = 777;
  if (handle != 0 && !full) unlink(path.c_str());
  OPENBUFF(name.data(), static_cast<std::int32_t>(name.size()), &handle, &pos, &count, &ierr);
  FUZZ_CHECK(handle > 0 && pos == 0 && count == 0 && ierr == 777);
  if (!full) FUZZ_CHECK(size_on_disk(path) == 0);

  std::vector<std::uint8_t> buf(kBuf), mbuf(kBuf);
  for (std::int32_t i = 0; i < kBuf; ++i) buf[i] = mbuf[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> mfile;  // what the file holds
  std::int32_t mpos = 0, mcount = 0;
  bool state_sane = true;  // the state is one the routines produce

  for (int op = 0; op < 48 && in.remaining_bytes() > 0; ++op) {
    if (in.ConsumeIntegralInRange<int>(0, 9) == 0) {
      // The caller's state block, as a buggy host might leave it.
      pos = mpos = zarnu_fuzz::small_or_any(in, -3, kBuf + 3);
      count = mcount = zarnu_fuzz::small_or_any(in, -3, 5);
      if (mcount == INT32_MAX - 1 || in.ConsumeBool()) count = mcount = INT32_MAX - in.ConsumeIntegralInRange(0, 1);
      state_sane = false;
      continue;
    }
    const std::int32_t n = run_length(in);
    const std::vector<std::uint8_t> run = run_bytes(in, n, static_cast<std::uint8_t>(op));
    std::int32_t want_ierr = 0;
    if (n < 1) {
      want_ierr = -1;
    } else if (mpos < 0 || mpos > kBuf) {
      want_ierr = -2;
    } else {
      std::int32_t done = 0;
      do {
        while (mpos >= kBlock) {
          if (full) {
            want_ierr = -2;
            break;
          }
          mfile.insert(mfile.end(), mbuf.begin(), mbuf.begin() + kBlock);
          bump(mcount);
          std::memmove(mbuf.data(), mbuf.data() + kBlock, static_cast<std::size_t>(mpos - kBlock));
          mpos -= kBlock;
        }
        if (want_ierr != 0) break;
        const std::int32_t k = std::min(n - done, kBuf - mpos);
        std::memcpy(mbuf.data() + mpos, run.data() + done, static_cast<std::size_t>(k));
        mpos += k;
        done += k;
      } while (done < n);
    }
    ierr = 555;
    PUTBUF(&n, run.data(), &handle, &pos, &count, buf.data(), &ierr);
    FUZZ_CHECK(ierr == want_ierr);
    FUZZ_CHECK(pos == mpos && count == mcount);
    FUZZ_CHECK(same_bits(buf, mbuf));
    if (!full) FUZZ_CHECK(size_on_disk(path) == static_cast<long long>(mfile.size()));
  }
  if (mpos > 0 && mpos <= kBuf) {
    mfile.insert(mfile.end(), mbuf.begin(), mbuf.begin() + mpos);
  }
  CLOSBUFF(&handle, &pos, &count, buf.data());
  FUZZ_CHECK(pos == 0 && count == 0);
  if (full) return 0;
  FUZZ_CHECK(zarnu_fuzz::read_file(path) == mfile);
  (void)state_sane;

  // --- Reading -------------------------------------------------------------------------
  handle = in.ConsumeIntegralInRange<std::int32_t>(1, 3);
  pos = count = -9;
  ierr = 777;
  OPENBUFF(name.data(), static_cast<std::int32_t>(name.size()), &handle, &pos, &count, &ierr);
  FUZZ_CHECK(handle > 0 && pos == 0 && count == 0 && ierr == 777);
  FUZZ_CHECK(zarnu_fuzz::read_file(path) == mfile);  // opening to read never empties
  std::int32_t fill = in.ConsumeIntegral<std::int32_t>(), mfill = fill;
  mpos = 0;
  mcount = 0;
  std::size_t offset = 0;  // the file position of the handle
  mbuf = buf;
  auto file_read = [&](std::uint8_t* to) {
    const std::size_t r = std::min<std::size_t>(kBlock, mfile.size() - offset);
    if (r > 0) std::memcpy(to, mfile.data() + offset, r);
    offset += r;
    return static_cast<std::int32_t>(r);
  };
  for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op) {
    if (in.ConsumeIntegralInRange<int>(0, 9) == 0) {
      pos = mpos = zarnu_fuzz::small_or_any(in, -3, kBuf + 3);
      fill = mfill = zarnu_fuzz::small_or_any(in, -3, kBuf + 3);
      count = mcount = zarnu_fuzz::small_or_any(in, 0, 3);
      continue;
    }
    const std::int32_t n = run_length(in);
    std::vector<std::uint8_t> got(static_cast<std::size_t>(std::max(n, 0)), 0xEE), want = got;
    std::int32_t want_ierr = 777;
    [&] {
      if (n < 1) {
        want_ierr = -1;
        return;
      }
      if (mcount == 0) {
        const std::int32_t r = file_read(mbuf.data());
        if (r <= 0) {
          want_ierr = -1;
          return;
        }
        mcount = 1;
        mfill = r;
        mpos = 0;
      } else if (mpos < 0 || mfill < mpos || mfill > kBuf) {
        want_ierr = -1;
        return;
      }
      std::int32_t done = 0;
      do {
        if (mpos >= kBlock) {
          if (mfill > mpos) {
            std::memmove(mbuf.data(), mbuf.data() + mpos, static_cast<std::size_t>(mfill - mpos));
            mfill -= mpos;
          } else {
            mfill = 0;
          }
          mpos = 0;
          const std::int32_t r = file_read(mbuf.data() + mfill);
          if (r == 0 && mfill == 0) {
            want_ierr = -1;
            return;
          }
          bump(mcount);
          mfill += r;
        }
        const std::int32_t k = std::min(n - done, mfill - mpos);
        std::memcpy(want.data() + done, mbuf.data() + mpos, static_cast<std::size_t>(k));
        mpos += k;
        done += k;
        if (k == 0) {
          want_ierr = -1;
          return;
        }
      } while (done < n);
    }();
    ierr = 777;
    GETBUF(&n, got.data(), &handle, &pos, &fill, &count, buf.data(), &ierr);
    FUZZ_CHECK(ierr == want_ierr);
    FUZZ_CHECK(pos == mpos && fill == mfill && count == mcount);
    FUZZ_CHECK(got == want);
    FUZZ_CHECK(same_bits(buf, mbuf));
  }
  FUZZ_CHECK(FCLOSE(&handle) == 0);
  return 0;
}
