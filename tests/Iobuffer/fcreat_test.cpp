// FCREAT, FOPEN, FCLOSE: handles above 0, the attribute and mode values, and failures.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "common/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using zarnu_test::read_file;
using zarnu_test::TempDir;
using zarnu_test::write_file;

// The name is passed as characters plus a length, and the attribute by address. A result above 0
// is a handle.
int32_t create(const std::string& name, int32_t attr) {
  return FCREAT(name.data(), static_cast<int32_t>(name.size()), &attr);
}
int32_t open(const std::string& name, int32_t mode) {
  return FOPEN(name.data(), static_cast<int32_t>(name.size()), &mode);
}

TEST(Fcreat, CreatesOrEmptiesForKnownAttributesOnly) {
  TempDir dir;
  const std::string name = dir.file("c.bin");
  for (int32_t attr : {0, 2, 4, 6}) {
    SCOPED_TRACE(attr);
    // The file is refilled before each attribute, so that finding it empty afterwards proves that
    // the call emptied it.
    write_file(name, {1, 2, 3});
    int32_t h = create(name, attr);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FCLOSE(&h), 0);
    EXPECT_TRUE(read_file(name).empty());
  }
  // A refused attribute must be noticed before anything is created, hence the check that no file
  // appeared.
  for (int32_t attr : {8, 16, 32, -1}) {
    SCOPED_TRACE(attr);
    EXPECT_LE(create(dir.file("bad.bin"), attr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.bin")));
  }
  EXPECT_LE(create(dir.file("missing/c.bin"), 0), 0);
  EXPECT_LE(create("", 0), 0);
}

TEST(Fopen, OpensExistingFilesInTheKnownModesOnly) {
  TempDir dir;
  const std::string name = dir.file("o.bin");
  write_file(name, {9});
  // The accepted values combine a low digit of 0 to 2 with a high digit up to 4; 0x22 has 2 in
  // both.
  for (int32_t mode : {0, 1, 2, 0x10, 0x22, 0x40}) {
    SCOPED_TRACE(mode);
    int32_t h = open(name, mode);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FCLOSE(&h), 0);
  }
  for (int32_t mode : {3, 4, 0x50, 0x70, 0x80, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_LE(open(name, mode), 0);
  }
  EXPECT_LE(open(dir.file("missing.bin"), 2), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.bin")));  // never created
  EXPECT_LE(open(dir.path().string(), 0), 0);                      // a directory
  // The single byte is still there, so none of the opens above emptied the file.
  EXPECT_EQ(read_file(name), std::vector<unsigned char>{9});
}

TEST(Fclose, ReportsAHandleThatIsNotOpen) {
  TempDir dir;
  int32_t h = create(dir.file("x"), 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FCLOSE(&h), 0);
  EXPECT_EQ(FCLOSE(&h), -1);
  for (int32_t bad : {0, -1}) EXPECT_EQ(FCLOSE(&bad), -1);
}

#ifndef _WIN32
// With standard input closed the system would hand out descriptor 0, which callers
// would take for a failure.
TEST(Fcreat, NeverReturnsHandleZero) {
  TempDir dir;
  const int saved = dup(0);
  // Checked before descriptor 0 is closed, because without a saved copy standard input could not
  // be restored.
  ASSERT_GE(saved, 0);
  close(0);
  int32_t h = create(dir.file("z.bin"), 0);
  int32_t h2 = open(dir.file("z.bin"), 0);
  // Standard input is put back before the results are checked. Both calls ran while it was closed,
  // so each could have been given 0.
  dup2(saved, 0);
  close(saved);
  EXPECT_GT(h, 0);
  EXPECT_GT(h2, 0);
  FCLOSE(&h);
  FCLOSE(&h2);
}
#endif

}  // namespace
