// Argument conventions: 1-based accessors, character arguments, logicals; the public
// header from C.
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The index at the top of the public header names every routine and section once, in the
// order in which the header documents them, so that a reader can trust it as a map.
TEST(Boundary, HeaderIndexFollowsTheHeader) {
  std::ifstream in(std::string(ZARNU_SOURCE_DIR) + "/include/zarnutil32.h");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const auto index_end = text.find("#ifndef ZARNUTIL32_H");
  ASSERT_NE(index_end, std::string::npos);
  const auto index_start = text.find(" * Index,");
  ASSERT_LT(index_start, index_end);
  const std::string index = text.substr(index_start, index_end - index_start), body = text.substr(index_end);

  // Names in the index: "  NAME" or "  NAME, NAME" after " *", one section per line
  // without indentation.
  std::vector<std::string> index_names, index_sections;
  std::istringstream lines(index);
  std::string line;
  const std::regex entry(R"(^ \*   ([A-Za-z0-9_]+(, [A-Za-z0-9_]+)*) )");
  const std::regex section(R"(^ \* ([A-Z][a-z-]+( [a-z-]+)*: .+)$)");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, entry)) {
      std::stringstream names(m[1].str());
      std::string n;
      while (std::getline(names, n, ',')) index_names.push_back(n.substr(n.find_first_not_of(' ')));
    } else if (std::regex_match(line, m, section)) {
      index_sections.push_back(m[1].str());
    }
  }

  // Sections are the banners; routines are the declarations, in order of appearance.
  std::vector<std::string> body_names, body_sections;
  const std::regex banner(R"(/\* =+\n \* ([^\n]+)\n)");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), banner); it != std::sregex_iterator(); ++it)
    body_sections.push_back((*it)[1].str());
  const std::regex decl(R"(\n(?:ZARNU_API [a-z0-9_ ]+ ZARNU_CALL ([A-Z][A-Z0-9_]+)\(|typedef [^(]+\(ZARNU_CALL\* ([A-Za-z]+)\)))");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), decl); it != std::sregex_iterator(); ++it)
    body_names.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());

  EXPECT_EQ(index_sections, body_sections);
  EXPECT_EQ(index_names, body_names);
}

}  // namespace
