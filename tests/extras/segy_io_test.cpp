// Positioned reads: what a file that cannot be opened says, reads short at the end and
// refused before the start, and a moved-from file that reads nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/temp_dir.h"
#include "segy_io.h"

namespace {

using zarnu::extras::PositionedFile;

TEST(PositionedFile, SaysWhyItCannotOpen) {
  zarnu_test::TempDir dir;
  PositionedFile f;
  std::string why;
  EXPECT_FALSE(f.open(dir.file("none"), &why));
  EXPECT_EQ(why, "does not exist");
  EXPECT_FALSE(f.open(dir.path().string(), &why));
  EXPECT_EQ(why, "is a directory, not a file");
  EXPECT_FALSE(f.is_open());
  char b;
  EXPECT_EQ(f.read_at(0, &b, 1), -1);
}

TEST(PositionedFile, ReadsAtAnyOffsetShortAtTheEnd) {
  zarnu_test::TempDir dir;
  PositionedFile f;
  ASSERT_TRUE(f.open(dir.write("ten", "0123456789")));
  EXPECT_EQ(f.size(), 10);
  char buf[8] = {};
  EXPECT_EQ(f.read_at(7, buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "789");
  EXPECT_EQ(f.read_at(10, buf, 8), 0);
  EXPECT_EQ(f.read_at(-1, buf, 1), -1);
  EXPECT_EQ(f.read_at(2, buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "23");
  PositionedFile g = std::move(f);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(g.read_at(0, buf, 1), 1);
  EXPECT_EQ(g.current_size(), 10);
}

}  // namespace
