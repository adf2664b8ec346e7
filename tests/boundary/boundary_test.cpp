// Argument conventions: 1-based accessors, character arguments, logicals; the public
// header from C.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "boundary/args.h"

extern "C" int zarnu_c_header_check(void);

namespace {

TEST(Boundary, PublicHeaderWorksFromC) { EXPECT_EQ(zarnu_c_header_check(), 1); }

TEST(Boundary, LogicalIsTheLowestBit) {
  EXPECT_TRUE(zarnu::logical(1));
  EXPECT_TRUE(zarnu::logical(-1));
  EXPECT_TRUE(zarnu::logical(3));
  EXPECT_FALSE(zarnu::logical(0));
  EXPECT_FALSE(zarnu::logical(2));
  EXPECT_FALSE(zarnu::logical(-2));
}

TEST(Boundary, AccessorsAreOneBasedAndColumnMajor) {
  double a[6] = {11, 21, 31, 12, 22, 32};  // 3 x 2, leading dimension 3
  zarnu::Mat1<double> m(a, 3);
  EXPECT_EQ(m(1, 1), 11);
  EXPECT_EQ(m(3, 1), 31);
  EXPECT_EQ(m(2, 2), 22);
  EXPECT_EQ(m.col(2), a + 3);
  zarnu::Vec1<double> v(a);
  EXPECT_EQ(v(1), 11);
  EXPECT_EQ(v(6), 32);
}

TEST(Boundary, CharacterArgumentNames) {
  struct Row {
    const char* bytes;
    int32_t len;
    const char* name;
  };
  // Where the name ends: at the first NUL within the length, else at the length, and
  // trailing blanks are never part of it.
  const Row rows[] = {
      {"data.bin", 8, "data.bin"},     {"data.bin   ", 11, "data.bin"}, {"data.bin\0xyz", 12, "data.bin"},
      {"a b  ", 5, "a b"},             {"abcdef", 3, "abc"},           {"    ", 4, ""},
      {"x", 0, ""},                    {"x", -4, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string out;
    ASSERT_TRUE(zarnu::arg_to_name(r.bytes, r.len, out));
    EXPECT_EQ(out, r.name);
  }
  std::string out = "stale";
  EXPECT_TRUE(zarnu::arg_to_name(nullptr, 5, out));
  EXPECT_EQ(out, "");
}

TEST(Boundary, CharacterArgumentIsNeverReadPastItsLength) {
  // The name fills its storage exactly, with no NUL after it: a reader that looked for
  // one would run off the end of the allocation (AddressSanitizer sees it).
  char* exact = new char[4];
  std::memcpy(exact, "abcd", 4);
  std::string out;
  EXPECT_TRUE(zarnu::arg_to_name(exact, 4, out));
  EXPECT_EQ(out, "abcd");
  delete[] exact;
}

}  // namespace
