// Read-only mapped views from the platform layer, which the trace reader decodes from:
// the bytes of every view, windows that are remapped as the range moves on or grows past
// them, and the files that are not mapped (the reader then reads them instead).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/platform.h"
#include "segy/reader.h"
#include "zarnutil32.h"

namespace {

namespace fs = std::filesystem;
using zarnu::plat::InputFile;
using zarnu::plat::MappedFile;

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("zarnu_mapped_" + std::to_string(counter++) + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const fs::path p = dir_ / name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
    return p.string();
  }
  fs::path path(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

std::vector<unsigned char> pattern(std::size_t n) {
  std::vector<unsigned char> b(n);
  std::mt19937 rng(7);
  for (auto& v : b) v = static_cast<unsigned char>(rng());
  return b;
}

// Every view shows the file's bytes, whatever the window: the whole file, windows much
// smaller than the ranges asked for, and windows of a few pages that the ranges cross.
TEST(MappedFile, ViewsShowTheFileBytesAcrossWindows) {
  TempDir tmp;
  const std::vector<unsigned char> bytes = pattern(3 * 65536 + 1234);  // not a whole number of pages
  const std::string path = tmp.write("f.bin", bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (const std::int64_t window : {std::int64_t{0}, std::int64_t{1}, std::int64_t{70000}}) {
    SCOPED_TRACE(window);
    InputFile in;
    ASSERT_TRUE(in.open(path.c_str()));
    MappedFile map;
    ASSERT_TRUE(map.open(in, window));
    EXPECT_EQ(map.size(), size);
    // Forward walks, steps back into an earlier window, ranges ending at the last byte,
    // empty ranges and one range of the whole file.
    const std::int64_t ranges[][2] = {{0, 10},        {5, 4240},     {65530, 20},  {4, 2},      {131000, 65536},
                                      {size - 1, 1},  {size - 7, 7}, {size, 0},    {0, size},   {100000, 90000},
                                      {65536, 65536}, {3, 0}};
    for (const auto& r : ranges) {
      const unsigned char* p = map.view(r[0], r[1]);
      ASSERT_NE(p, nullptr) << r[0] << "+" << r[1];
      EXPECT_EQ(std::memcmp(p, bytes.data() + r[0], static_cast<std::size_t>(r[1])), 0) << r[0] << "+" << r[1];
    }
    // Nothing outside the file.
    EXPECT_EQ(map.view(size, 1), nullptr);
    EXPECT_EQ(map.view(size - 3, 4), nullptr);
    EXPECT_EQ(map.view(-1, 2), nullptr);
    EXPECT_EQ(map.view(0, -1), nullptr);
    // And the mapping recovers after a refused range.
    const unsigned char* p = map.view(7, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, bytes.data() + 7, 3), 0);
    map.close();
    EXPECT_FALSE(map.is_open());
    EXPECT_EQ(map.view(0, 1), nullptr);
  }
}

TEST(MappedFile, EmptyOrClosedFilesAreNotMapped) {
  TempDir tmp;
  const std::string empty = tmp.write("empty.bin", {});
  InputFile in;
  MappedFile map;
  EXPECT_FALSE(map.open(in));  // not open
  ASSERT_TRUE(in.open(empty.c_str()));
  EXPECT_FALSE(map.open(in));
  EXPECT_FALSE(map.is_open());
  EXPECT_EQ(map.view(0, 0), nullptr);
}

#ifndef _WIN32
// A pipe cannot be mapped: READ_SEGY_TRACES reads it through its buffer (headerless, so
// that nothing needs repositioning), and a trace cut short at the end is dropped.
TEST(MappedFile, PipeIsReadThroughTheBuffer) {
  TempDir tmp;
  std::vector<unsigned char> file;
  for (int v : {1, -2, 3, 0, 1, -2, 3, 1, 9}) {
    const auto u = static_cast<std::uint32_t>(v * 1000);
    for (int i = 3; i >= 0; --i) file.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  const std::string fifo = tmp.path("pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    // Opening a pipe waits for the other end, so a writer that only opens and closes it.
    std::thread writer([&] { std::ofstream out(fifo, std::ios::binary); });
    InputFile in;
    const bool opened = in.open(fifo.c_str());
    writer.join();
    ASSERT_TRUE(opened);
    MappedFile map;
    EXPECT_FALSE(map.open(in));
  }
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  });
  const int32_t fmt = 2, kind = 0, h = 0, t = 240, a = 0, z = 0, ns = 4, ntr = 3;
  std::vector<float> x(12, -5.0f), range(6, -5.0f);
  int16_t ix = 0;
  int32_t status = 0;
  READ_SEGY_TRACES(fifo.data(), static_cast<int32_t>(fifo.size()), &fmt, &kind, &h, &t, &a, &z, &ns, &ntr, x.data(),
                   &ix, range.data(), &status);
  writer.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x, (std::vector<float>{1000, -2000, 3000, 0, 1000, -2000, 3000, 1000, -5, -5, -5, -5}));
  EXPECT_EQ(range, (std::vector<float>{-2000, 3000, -2000, 3000, -5, -5}));
}
#endif

}  // namespace
