// OPENBUFF, PUTBUF, GETBUF, CLOSBUFF: block counts and positions, file contents, the
// end of data, failed writes and state blocks that the routines cannot have produced.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "common/temp_dir.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using zarnu_test::pattern;
using zarnu_test::read_file;
using zarnu_test::TempDir;
using zarnu_test::write_file;

constexpr int32_t kBlock = 4096;

// One buffered file's state block, as a host keeps it. BUF lives on the heap with
// exactly 8192 bytes, so that a step outside it is caught by the address sanitizer.
struct State {
  int32_t handle = 0, pos = 0, fill = 0, count = 0, ierr = 0;
  std::unique_ptr<unsigned char[]> buf{new unsigned char[8192]()};

  void open(const std::string& name, int32_t mode) {
    handle = mode;
    ierr = 0;
    OPENBUFF(name.data(), static_cast<int32_t>(name.size()), &handle, &pos, &count, &ierr);
  }
  int32_t put(const void* data, int32_t n) {
    PUTBUF(&n, data, &handle, &pos, &count, buf.get(), &ierr);
    return ierr;
  }
  int32_t put(const std::vector<unsigned char>& data) { return put(data.data(), static_cast<int32_t>(data.size())); }
  int32_t get(void* data, int32_t n) {
    GETBUF(&n, data, &handle, &pos, &fill, &count, buf.get(), &ierr);
    return ierr;
  }
  void close() { CLOSBUFF(&handle, &pos, &count, buf.get()); }
};

TEST(Putbuf, TwoBlocksAndARestWriteTwoTransfersAndLeaveTheRestWaiting) {
  for (int32_t r : {1, 100, kBlock - 1}) {
    SCOPED_TRACE(r);
    TempDir dir;
    const std::string name = dir.file("out.bin");
    const auto data = pattern(2 * kBlock + r);
    State s;
    s.open(name, 0);
    ASSERT_EQ(s.ierr, 0);
    ASSERT_GT(s.handle, 0);
    EXPECT_EQ(s.put(data), 0);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.pos, r);
    EXPECT_EQ(read_file(name).size(), 2u * kBlock);  // the rest is still in BUF
    s.close();
    EXPECT_EQ(s.pos, 0);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(read_file(name), data);
  }
}

TEST(Putbuf, AnySplitOfTheRunsGivesTheSameFile) {
  for (int32_t n : {1, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock, 2 * kBlock + 1, 3 * kBlock + 17, 12345}) {
    SCOPED_TRACE(n);
    TempDir dir;
    const auto data = pattern(static_cast<std::size_t>(n), static_cast<unsigned>(n));
    State whole, bytes, mixed;
    whole.open(dir.file("whole"), 0);
    bytes.open(dir.file("bytes"), 0);
    mixed.open(dir.file("mixed"), 0);
    EXPECT_EQ(whole.put(data), 0);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(bytes.put(&data[i], 1), 0);
    // Runs of changing lengths, some longer than the whole buffer.
    const int32_t steps[] = {7, 9000, 1, 4096, 333};
    for (int32_t at = 0, k = 0; at < n; ++k) {
      const int32_t len = std::min(steps[k % 5], n - at);
      ASSERT_EQ(mixed.put(&data[at], len), 0);
      at += len;
    }
    whole.close();
    bytes.close();
    mixed.close();
    EXPECT_EQ(read_file(dir.file("whole")), data);
    EXPECT_EQ(read_file(dir.file("bytes")), data);
    EXPECT_EQ(read_file(dir.file("mixed")), data);
  }
}

TEST(Putbuf, AnEmptyOrNegativeRunIsRejectedAndBuffersNothing) {
  TempDir dir;
  State s;
  s.open(dir.file("out.bin"), 0);
  const unsigned char byte = 42;
  ASSERT_EQ(s.put(&byte, 1), 0);
  for (int32_t n : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s.put(&byte, n), -1);
    EXPECT_EQ(s.pos, 1);
  }
  s.close();
  EXPECT_EQ(read_file(dir.file("out.bin")), std::vector<unsigned char>{42});
}

// A file of 2*4096 + r bytes read back in one call, then one byte more.
TEST(Getbuf, OneRunOfTheWholeFileMakesThreeTransfers) {
  TempDir dir;
  const int32_t r = 700;
  const auto data = pattern(2 * kBlock + r);
  write_file(dir.file("in.bin"), data);
  State s;
  s.open(dir.file("in.bin"), 5);
  ASSERT_GT(s.handle, 0);
  s.ierr = 77;  // not written on success
  std::vector<unsigned char> got(data.size());
  EXPECT_EQ(s.get(got.data(), static_cast<int32_t>(got.size())), 77);
  EXPECT_EQ(got, data);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.pos, r);
  EXPECT_EQ(s.fill, r);
  unsigned char more = 0;
  EXPECT_EQ(s.get(&more, 1), -1);
  EXPECT_EQ(FCLOSE(&s.handle), 0);
}

TEST(Getbuf, RunsOfAHundredEndWithTheLastBytesAndThenMinusOne) {
  struct Case {
    int32_t size;
    int32_t good_runs;     // runs delivered whole
    int32_t last_bytes;    // bytes of the failing run that were still delivered
    int32_t pos, fill;     // state after the failing run
  };
  const Case cases[] = {
      {8192, 81, 92, 0, 0},        // the 82nd run's refill transfer finds no byte
      {10000, 100, 0, 1808, 1808}, // the third block holds 1808 bytes, all delivered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    const auto data = pattern(static_cast<std::size_t>(c.size), 3);
    write_file(dir.file("in.bin"), data);
    State s;
    s.open(dir.file("in.bin"), 1);
    std::vector<unsigned char> got;
    for (int32_t run = 0; run < c.good_runs; ++run) {
      unsigned char chunk[100];
      ASSERT_EQ(s.get(chunk, 100), 0) << "run " << run + 1;
      got.insert(got.end(), chunk, chunk + 100);
    }
    unsigned char chunk[100];
    std::memset(chunk, 0xEE, sizeof chunk);
    EXPECT_EQ(s.get(chunk, 100), -1);
    got.insert(got.end(), chunk, chunk + c.last_bytes);
    EXPECT_EQ(chunk[c.last_bytes], 0xEE);  // nothing beyond the file's end is delivered
    EXPECT_EQ(got, data);
    EXPECT_EQ(s.pos, c.pos);
    EXPECT_EQ(s.fill, c.fill);
    EXPECT_EQ(FCLOSE(&s.handle), 0);
  }
}

TEST(Getbuf, AnEmptyFileFailsAtTheFirstRead) {
  TempDir dir;
  write_file(dir.file("empty"), {});
  State s;
  s.open(dir.file("empty"), 1);
  ASSERT_GT(s.handle, 0);
  unsigned char b = 0;
  EXPECT_EQ(s.get(&b, 1), -1);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(FCLOSE(&s.handle), 0);
}

TEST(Getbuf, AnEmptyRunFailsWithoutReading) {
  TempDir dir;
  write_file(dir.file("in.bin"), pattern(10));
  State s;
  s.open(dir.file("in.bin"), 1);
  unsigned char b = 0;
  for (int32_t n : {0, -3}) {
    s.ierr = 0;
    EXPECT_EQ(s.get(&b, n), -1);
    EXPECT_EQ(s.count, 0);
  }
  EXPECT_EQ(FCLOSE(&s.handle), 0);
}

TEST(Openbuff, ModeDecidesBetweenOpeningAndEmptying) {
  TempDir dir;
  const std::string name = dir.file("f.bin");
  State s;
  s.open(name, 5);  // a missing file is created even when an open is asked for
  ASSERT_GT(s.handle, 0);
  EXPECT_EQ(s.ierr, 0);
  ASSERT_EQ(s.put(pattern(10)), 0);
  s.close();
  EXPECT_EQ(read_file(name), pattern(10));

  s.open(name, 1);  // an existing file is opened, not emptied
  ASSERT_GT(s.handle, 0);
  EXPECT_EQ(FCLOSE(&s.handle), 0);
  EXPECT_EQ(read_file(name).size(), 10u);

  s.open(name, 0);  // 0 empties it
  ASSERT_GT(s.handle, 0);
  EXPECT_EQ(FCLOSE(&s.handle), 0);
  EXPECT_TRUE(read_file(name).empty());
}

TEST(Openbuff, AFailedOpenLeavesAHarmlessState) {
  TempDir dir;
  for (const std::string& name : {dir.file("no/such/folder/f.bin"), dir.path().string(), std::string()}) {
    SCOPED_TRACE(name);
    for (int32_t mode : {0, 1}) {
      State s;
      s.pos = 9000;  // stale values that a PUTBUF would have used as an index
      s.count = 55;
      s.open(name, mode);
      EXPECT_EQ(s.ierr, -1);
      EXPECT_LE(s.handle, 0);
      EXPECT_EQ(s.pos, 0);
      EXPECT_EQ(s.count, 0);
    }
  }
}

TEST(Openbuff, TheNameEndsAtANulOrTheLengthWithTrailingBlanksDropped) {
  TempDir dir;
  const std::string base = dir.file("named.bin");
  const std::string forms[] = {base + "   ", base + std::string("\0xyz", 4)};
  for (const auto& form : forms) {
    // Exactly the characters the length covers, with no NUL after them.
    std::unique_ptr<char[]> arg(new char[form.size()]);
    std::memcpy(arg.get(), form.data(), form.size());
    int32_t handle = 0, pos = 1, count = 1, ierr = 0;
    OPENBUFF(arg.get(), static_cast<int32_t>(form.size()), &handle, &pos, &count, &ierr);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(FCLOSE(&handle), 0);
    EXPECT_TRUE(std::filesystem::exists(base));
    std::filesystem::remove(base);
  }
}

// State blocks that no sequence of calls can produce are errors, never indices.
TEST(BufferedIo, ImpossiblePositionsAreRejectedWithoutTouchingTheBuffer) {
  TempDir dir;
  State w;
  w.open(dir.file("w.bin"), 0);
  unsigned char byte = 1;
  for (int32_t pos : {-1, 8193, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(pos);
    w.pos = pos;
    EXPECT_EQ(w.put(&byte, 1), -2);
    EXPECT_EQ(w.pos, pos);
  }
  w.pos = 0;
  w.close();
  EXPECT_TRUE(read_file(dir.file("w.bin")).empty());

  write_file(dir.file("r.bin"), pattern(100));
  State r;
  r.open(dir.file("r.bin"), 1);
  struct Bad {
    int32_t pos, fill;
  };
  for (const Bad& b : {Bad{-1, 10}, Bad{20, 10}, Bad{0, 8193}, Bad{9000, 9000}, Bad{5000, -1}}) {
    SCOPED_TRACE(testing::Message() << b.pos << " " << b.fill);
    r.count = 1;
    r.pos = b.pos;
    r.fill = b.fill;
    r.ierr = 0;
    byte = 0xAB;
    EXPECT_EQ(r.get(&byte, 1), -1);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(r.count, 1);
  }
  EXPECT_EQ(FCLOSE(&r.handle), 0);
}

// The largest state GETBUF accepts: a full buffer with its second block undelivered.
TEST(Getbuf, AFullBufferIsDeliveredAndRefilledWithinItsBytes) {
  TempDir dir;
  const auto file = pattern(300, 5);
  write_file(dir.file("r.bin"), file);
  State s;
  s.open(dir.file("r.bin"), 1);
  const auto staged = pattern(8192, 6);
  std::memcpy(s.buf.get(), staged.data(), staged.size());
  s.count = 2;
  s.pos = kBlock;
  s.fill = 8192;
  std::vector<unsigned char> got(kBlock + 300);
  EXPECT_EQ(s.get(got.data(), static_cast<int32_t>(got.size())), 0);
  std::vector<unsigned char> want(staged.begin() + kBlock, staged.end());
  want.insert(want.end(), file.begin(), file.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(FCLOSE(&s.handle), 0);
}

#ifndef _WIN32
// A device that refuses every write: the failure is reported, and CLOSBUFF still
// returns and closes the handle.
TEST(Putbuf, AWriteTheSystemRefusesIsReported) {
  State s;
  s.open("/dev/full", 1);
  ASSERT_GT(s.handle, 0);
  const auto data = pattern(10000);
  EXPECT_EQ(s.put(data), -2);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.pos, 8192);  // nothing reached the file, everything taken is still here
  EXPECT_EQ(std::memcmp(s.buf.get(), data.data(), 8192), 0);
  const int32_t handle = s.handle;
  s.close();
  EXPECT_EQ(s.pos, 0);
  EXPECT_EQ(s.count, 0);
  int32_t again = handle;
  EXPECT_EQ(FCLOSE(&again), -1);  // already closed
}

// A file-size limit lets part of a block through: the buffer then holds exactly the
// bytes that the file lacks, so the file plus the buffer is still the data.
TEST(Putbuf, AShortWriteKeepsTheBytesThatDidNotReachTheFile) {
  TempDir dir;
  const std::string name = dir.file("limited.bin");
  const auto data = pattern(3 * kBlock);
  const int32_t limit = 6000;
  struct sigaction ignore {}, old_action {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit lim = old_limit;
  lim.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);

  State s;
  s.open(name, 0);
  const int32_t ierr = s.put(data);
  const int32_t count = s.count, pos = s.pos;
  std::vector<unsigned char> held(s.buf.get(), s.buf.get() + (pos > 0 ? pos : 0));
  s.close();  // its write fails as well and must still return

  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &old_action, nullptr);

  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(count, 1);
  const auto in_file = read_file(name);
  ASSERT_EQ(in_file.size(), static_cast<std::size_t>(limit));
  ASSERT_EQ(pos, 8192 - limit);
  std::vector<unsigned char> joined = in_file;
  joined.insert(joined.end(), held.begin(), held.end());
  EXPECT_EQ(joined, std::vector<unsigned char>(data.begin(), data.begin() + 8192));
}
#endif

}  // namespace
