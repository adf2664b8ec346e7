// extras/status_text.h: every named constant of the public header has its row (name and
// value as the header gives them), each table's values and names are distinct, and the
// look-up finds a routine's words, a check's words for any routine, and the words for
// values a table does not list.
#include "status_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using zarnu::extras::Check;
using zarnu::extras::status_name;
using zarnu::extras::status_table;
using zarnu::extras::status_tables;
using zarnu::extras::status_text;

// The look-up is usable in constant expressions, as a header-only face needs it.
static_assert(std::string_view(status_name("LL2EN", ZARNU_LL2EN_REJECTED)) == "REJECTED");
static_assert(status_table("NO_SUCH_ROUTINE") == nullptr);

// Every "ZARNU_<NAME> = value" of the header's enumerations, by full name.
std::map<std::string, long long> header_constants() {
  std::ifstream in(ZARNU_SOURCE_DIR "/include/zarnutil32.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::map<std::string, long long> out;
  const std::regex row(R"(\b(ZARNU_[A-Z0-9_]+) = (-?(0x[0-9A-Fa-f]+|[0-9]+)))");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), row); it != std::sregex_iterator(); ++it) {
    out[(*it)[1]] = std::stoll((*it)[2], nullptr, 0);
  }
  return out;
}

TEST(StatusText, EveryHeaderConstantHasItsRowAndNoRowIsInvented) {
  const auto constants = header_constants();
  ASSERT_GT(constants.size(), 50u) << "the header's constants were not found";
  std::set<std::string> rows;
  for (const auto& t : status_tables()) {
    const std::string routine = t.routine;
    if (routine == "IGRF14" || routine == "CHECK") continue;  // the extras' own statuses
    for (const auto& c : t.codes) {
      const std::string full = "ZARNU_" + routine + "_" + c.name;
      const auto it = constants.find(full);
      // Combined INWIN outcodes have rows of their own but no constant.
      if (it == constants.end() && routine == "INWIN") continue;
      ASSERT_NE(it, constants.end()) << full << " has a row but no constant in the header";
      EXPECT_EQ(it->second, c.value) << full;
      rows.insert(full);
    }
  }
  for (const auto& [name, value] : constants)
    EXPECT_TRUE(rows.count(name)) << name << " = " << value << " has no words";
}

TEST(StatusText, ValuesAndNamesAreDistinctWithinATable) {
  for (const auto& t : status_tables()) {
    std::set<std::int32_t> values;
    std::set<std::string> names;
    for (const auto& c : t.codes) {
      EXPECT_TRUE(values.insert(c.value).second) << t.routine << " lists " << c.value << " twice";
      EXPECT_TRUE(names.insert(c.name).second) << t.routine << " names " << c.name << " twice";
      EXPECT_GT(std::string(c.text).size(), 3u) << t.routine << " " << c.name;
    }
  }
}

TEST(StatusText, LooksUpRoutinesChecksAndOtherValues) {
  struct Row {
    const char* routine;
    std::int32_t value;
    const char* words;  // a part of the words expected
  };
  const Row rows[] = {
      {"EN2LL", ZARNU_EN2LL_NOT_SETTLED, "did not converge"},
      {"IGRF10", ZARNU_IGRF10_BAD_DATE, "1900.0 to 2015.0"},
      {"IGRF14", static_cast<std::int32_t>(zarnu::extras::Igrf14Status::date_out_of_range), "1900.0 to 2030.0"},
      // A check's status reads right whichever routine's point it rejected.
      {"LL2EN", static_cast<std::int32_t>(Check::out_of_reach), "does not map back"},
      {"IGRF10", static_cast<std::int32_t>(Check::not_finite), "not finite"},
      // Values a table does not list.
      {"LMDIF1", -7, "stopped the fit"},
      {"FSYSTEM", 3, "exit code"},
      {"LL2EN", 42, "unknown status"},
      {"NO_SUCH_ROUTINE", 0, "unknown status"},
  };
  for (const Row& r : rows) {
    EXPECT_NE(std::string(status_text(r.routine, r.value)).find(r.words), std::string::npos)
        << r.routine << " " << r.value << ": " << status_text(r.routine, r.value);
  }
  // A routine's own success is its own word, not the checks' pass.
  EXPECT_STREQ(status_name("LMDIF1", 0), "PAUSED");
  EXPECT_EQ(status_name("LMDIF1", -7), nullptr);
}

}  // namespace
