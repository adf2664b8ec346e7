// The face's binary files against direct calls: buffered files (and their ownership),
// value packing and byte reversal, plot-vector records, commands and the PATH search.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "common/temp_dir.h"
#include "face_test.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::BufferedFile;
using zarnu::ByteOrder;
using zarnu_test::TempDir;

std::vector<std::byte> as_bytes(const std::vector<unsigned char>& v) {
  std::vector<std::byte> b(v.size());
  std::memcpy(b.data(), v.data(), v.size());
  return b;
}

// The file OPENBUFF, PUTBUF (one call per run) and CLOSBUFF write.
std::vector<unsigned char> direct_file(const std::string& path, const std::vector<unsigned char>& data,
                                       const std::vector<std::size_t>& runs) {
  // The three routines keep their state in these variables and in buf, so the same ones must go to
  // each call and live until CLOSBUFF.
  std::int32_t handle = 0, pos = 0, count = 0, ierr = 0;
  std::vector<std::byte> buf(8192);
  OPENBUFF(path.data(), static_cast<std::int32_t>(path.size()), &handle, &pos, &count, &ierr);
  std::size_t at = 0;
  for (const std::size_t r : runs) {
    const std::int32_t n = static_cast<std::int32_t>(r);
    PUTBUF(&n, data.data() + at, &handle, &pos, &count, buf.data(), &ierr);
    at += r;
  }
  CLOSBUFF(&handle, &pos, &count, buf.data());
  return zarnu_test::read_file(path);
}

TEST(CppBufferedFile, WritesTheFileThatTheRoutinesWriteAndReadsItBack) {
  TempDir dir("zarnu-cpp");
  // The runs end at 1, 4096, 12288, 12388 and 12415: a short write, one that ends exactly on a
  // 4096-byte boundary, two full blocks at once, and a tail of 127 bytes that fills no block.
  const std::vector<std::size_t> runs = {1, 4095, 2 * 4096, 100, 27};
  const std::vector<unsigned char> data = zarnu_test::pattern(1 + 4095 + 2 * 4096 + 100 + 27);
  const std::vector<std::byte> bytes = as_bytes(data);
  {
    BufferedFile f = BufferedFile::create(dir.file("face.bin"));
    std::size_t at = 0;
    for (const std::size_t r : runs) {
      f.write(std::span<const std::byte>(bytes).subspan(at, r));
      at += r;
    }
    EXPECT_EQ(f.bytes_written(), data.size());
    f.close();
    EXPECT_FALSE(f.is_open());
    f.close();  // a second close does nothing
  }
  EXPECT_EQ(zarnu_test::read_file(dir.file("face.bin")), direct_file(dir.file("direct.bin"), data, runs));

  BufferedFile in = BufferedFile::open(dir.file("face.bin"));
  std::vector<std::byte> got(data.size());
  ASSERT_TRUE(in.read(std::span<std::byte>(got).first(5000)));
  ASSERT_TRUE(in.read(std::span<std::byte>(got).subspan(5000)));
  EXPECT_EQ(got, bytes);
  std::array<std::byte, 1> more{};
  EXPECT_FALSE(in.read(more));  // the end of the file
  EXPECT_THROW(in.write(std::span<const std::byte>(bytes).first(1)), std::logic_error);
  in.close();
  EXPECT_THROW(in.read(more), std::logic_error);
}

TEST(CppBufferedFile, IsMoveOnlyAndClosesItsHandleOnce) {
  static_assert(!std::is_copy_constructible_v<BufferedFile> && !std::is_copy_assignable_v<BufferedFile>);
  static_assert(std::is_nothrow_move_constructible_v<BufferedFile>);
  TempDir dir("zarnu-cpp");
  const std::vector<std::byte> bytes = as_bytes(zarnu_test::pattern(100));
  std::int32_t handle = 0;
  {
    // The return may build b in place or move a into it; either way one object owns the handle.
    // The first 40 bytes may still be waiting in the buffer then, so they have to go along with
    // the move.
    BufferedFile b = [&] {
      BufferedFile a = BufferedFile::create(dir.file("moved.bin"));
      handle = a.handle();
      a.write(std::span<const std::byte>(bytes).first(40));
      return a;  // moved out; the moved-from object is destroyed here and must not close
    }();
    EXPECT_EQ(b.handle(), handle);
    b.write(std::span<const std::byte>(bytes).subspan(40));
    BufferedFile c = std::move(b);
    // b is looked at after the move on purpose: it must report itself closed, so that its
    // destructor leaves c's handle alone.
    EXPECT_FALSE(b.is_open());
    EXPECT_EQ(c.handle(), handle);
    // Assigning over an open file closes it first, with its bytes
    c = BufferedFile::create(dir.file("other.bin"));
    EXPECT_NE(c.handle(), 0);
  }
  // All 100 bytes are there although moved.bin was never closed by name: the assignment to c wrote
  // the 40 + 60 bytes out.
  EXPECT_EQ(zarnu_test::read_file(dir.file("moved.bin")).size(), bytes.size());
  // Has to come after the block: while other.bin was open it could have been given the same handle
  // number.
  EXPECT_EQ(FCLOSE(&handle), -1);  // already closed
}

TEST(CppBufferedFile, FailuresAreErrorsOfTheRoutineThatFailed) {
  TempDir dir("zarnu-cpp");
  // Reading never creates the file
  zarnu_test::expect_error([&] { BufferedFile::open(dir.file("missing.bin")); }, "FOPEN", ZARNU_FOPEN_FAILED);
  EXPECT_FALSE(std::filesystem::exists(dir.path("missing.bin")));
  zarnu_test::expect_error([&] { BufferedFile::create(dir.file("no/such/folder.bin")); }, "OPENBUFF",
                           ZARNU_OPENBUFF_FAILED);
  // The length 3 keeps the zero byte in the string. Passed on as a C string the name would end at
  // "a" and stand for another file.
  EXPECT_THROW(BufferedFile::create(std::string("a\0b", 3)), std::invalid_argument);
#ifndef _WIN32
  // A full disk: PUTBUF reports the failed transfer
  if (std::filesystem::exists("/dev/full")) {
    BufferedFile full = BufferedFile::create("/dev/full");
    // 12288 bytes are enough to force a transfer inside write(); the 5000 bytes further down stay
    // waiting until close().
    zarnu_test::expect_error([&] { full.write(std::vector<std::byte>(3 * 4096)); }, "PUTBUF",
                             ZARNU_PUTBUF_WRITE_FAILED);
  }
  // A file that cannot grow past 4100 bytes: CLOSBUFF writes the 5000 bytes waiting in
  // one transfer, loses what does not fit and says nothing; close() finds the file short.
  struct FileSizeLimit {
    rlimit saved{};
    // The limit applies to the whole process. Going past it raises SIGXFSZ, which ends the process
    // by default; with the signal ignored the write fails or comes up short instead.
    explicit FileSizeLimit(rlim_t bytes) {
      ::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &saved);
      rlimit small = saved;
      // Only the soft limit is lowered, since a process without privileges cannot raise a lowered
      // hard limit again.
      small.rlim_cur = bytes;
      EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved); }
  };
  {
    // Declared before the file so that it outlives it; the end of the block then restores the old
    // limit for whatever is written later.
    const FileSizeLimit limit(4100);
    BufferedFile small = BufferedFile::create(dir.file("short.bin"));
    small.write(std::vector<std::byte>(5000));
    zarnu_test::expect_error([&] { small.close(); }, "CLOSBUFF", ZARNU_PUTBUF_WRITE_FAILED, "PUTBUF");
    EXPECT_FALSE(small.is_open());
  }
  EXPECT_EQ(std::filesystem::file_size(dir.path("short.bin")), 4100u);
#endif
}

TEST(CppPacking, ValuesAreVal2bufAndBuf2val) {
  std::vector<std::byte> face(32), direct(32);
  // An odd start shows that values need no alignment; pos moves on by each value's size, 3 to 11
  // to 15.
  std::size_t pos = 3;
  const double d = -1234.5678;
  const std::int32_t i = 0x01020304;
  zarnu::put_value(std::span<std::byte>(face), pos, d, ByteOrder::reversed);
  zarnu::put_value(std::span<std::byte>(face), pos, i);
  EXPECT_EQ(pos, 3u + 8u + 4u);
  std::int32_t at = 3;
  // VAL2BUF takes the byte order from the sign of the length: -8 is eight bytes reversed, 4 is
  // four in host order.
  const std::int32_t m8 = -8, p4 = 4;
  VAL2BUF(&at, direct.data(), &m8, &d);
  VAL2BUF(&at, direct.data(), &p4, &i);
  EXPECT_EQ(face, direct);
  pos = 3;
  EXPECT_SAME_BITS(zarnu::get_value<double>(face, pos, ByteOrder::reversed), d);
  EXPECT_EQ(zarnu::get_value<std::int32_t>(face, pos), i);
  pos = 30;
  EXPECT_THROW(zarnu::put_value(std::span<std::byte>(face), pos, i), std::out_of_range);
  EXPECT_THROW(zarnu::get_value<std::int32_t>(face, pos), std::out_of_range);
  EXPECT_EQ(pos, 30u);
}

TEST(CppPacking, ByteReversalIsChrevarrAndRevbyt) {
  std::vector<float> f = {1.0f, -2.5f, 3.25e7f}, df = f;
  std::vector<double> g = {1.0, -2.5e-300, 7.0}, dg = g;
  zarnu::reverse_bytes(std::span<float>(f));
  zarnu::reverse_bytes(std::span<double>(g));
  const std::int32_t n = 3;
  CHREVARR(&n, df.data());
  CHREVARR8(&n, dg.data());
  // Bits are compared, not values: a reversed pattern can be a NaN, which equals nothing, itself
  // included.
  zarnu_test::expect_same_bits(f, df);
  zarnu_test::expect_same_bits(g, dg);
  std::uint32_t w = 0x11223344u;
  std::uint64_t q = 0x0102030405060708ull;
  EXPECT_EQ(zarnu::reversed(w), 0x44332211u);
  REVBYT8(&q);
  EXPECT_EQ(zarnu::reversed(std::uint64_t{0x0102030405060708ull}), q);
}

TEST(CppPlotVectors, PackedAndDecodedAsRdpltvecDoes) {
  const std::vector<float> x = {0, 0, 5, 5, 1}, y = {0, 0, 5, 5, 1};
  // Records 2 and 4 are pen 3 at the point of the record before them, (0,0) and (5,5); without
  // them three remain.
  const std::vector<std::int32_t> pen = {3, 3, 2, 3, 2};
  for (const ByteOrder order : {ByteOrder::host, ByteOrder::reversed}) {
    const std::vector<std::byte> rec = zarnu::pack_plot_vectors(x, y, pen, order);
    // Twelve bytes a record, two floats and a 32-bit pen, times five; the 13 bytes further down
    // are no whole number of records and are refused.
    ASSERT_EQ(rec.size(), 60u);
    const zarnu::PlotVectors v = zarnu::read_plot_vectors(rec, order);
    std::vector<float> dx(5), dy(5);
    std::vector<std::int32_t> dp(5);
    std::int32_t pos = 0, nout = 0, nv = 5;
    const std::int32_t ord = order == ByteOrder::host ? 1 : -1;
    RDPLTVEC(&pos, rec.data(), &ord, &nv, dx.data(), dy.data(), dp.data(), &nout);
    ASSERT_EQ(v.x.size(), static_cast<std::size_t>(nout));
    EXPECT_EQ(nout, 3);  // the pen-3 records in the middle at the last point are dropped
    dx.resize(3), dy.resize(3), dp.resize(3);
    EXPECT_EQ(v.x, dx);
    EXPECT_EQ(v.y, dy);
    EXPECT_EQ(v.pen, dp);
  }
  EXPECT_THROW(zarnu::read_plot_vectors(std::vector<std::byte>(13)), std::invalid_argument);
}

TEST(CppCommands, RunAndFind) {
  EXPECT_EQ(zarnu::run_command("exit 3"), 3);
  EXPECT_THROW(zarnu::run_command(std::string(256, ' ')), std::length_error);
  // The explicit length of 11 keeps the zero byte and what follows it. Cut at that byte, the
  // command would run as a plain "exit 0" and the loss would go unnoticed, hence the refusal.
  EXPECT_THROW(zarnu::run_command(std::string("exit 0\0rm x", 11)), std::invalid_argument);
#ifdef _WIN32
  const char* present = "cmd.exe";
#else
  const char* present = "sh";
#endif
  const std::optional<std::string> found = zarnu::find_in_path(present);
  ASSERT_TRUE(found.has_value());
  std::string direct(4096, ' ');
  // The buffer starts as blanks and the routine returns the length of the path, so only the first
  // n characters count.
  const std::int32_t n = FINDFILEINPATH(present, static_cast<std::int32_t>(std::strlen(present)), direct.data(), 4096);
  EXPECT_EQ(*found, direct.substr(0, static_cast<std::size_t>(n)));
  EXPECT_FALSE(zarnu::find_in_path("no-such-program-zarnu-cpp").has_value());
}

}  // namespace
