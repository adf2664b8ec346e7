// zarnu igrf, tide and cap as a user runs them: results, units, and exit status 2 with a
// message for bad input.
#include <gtest/gtest.h>

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Drives the built command-line tool through the shell and checks what a user would see. Each test
// passes an argument string to `zarnu()`, which runs the tool in a scratch folder and hands back
// the exit status with the two streams apart, so that results are looked for in `out` and messages
// in `err`.
struct CliRun {
  int status;
  std::string out, err;
};

CliRun zarnu(const std::string& args) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zarnu_igrf_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    std::to_string(std::hash<std::string>{}(args)));
  std::filesystem::create_directories(dir);
  // `args` stays unquoted for the shell to split. The `cd` comes first so that relative names, the
  // two capture files and `t.svg` alike, land in the scratch folder and go with it.
  const std::string cmd = std::string("cd '") + dir.string() + "' && '" + ZARNU_CLI_PATH + "' " + args +
                          " >out.txt 2>err.txt";
  const int raw = std::system(cmd.c_str());
  auto slurp = [&](const char* name) {
    std::ifstream f(dir / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  // Both captures must be read before the folder is removed. A tool ended by a signal gives -1,
  // which no test expects.
  CliRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt")};
  std::filesystem::remove_all(dir);
  return r;
}

TEST(IgrfCli, PrintsTheElementsWithUnitsForADecimalYearOrADate) {
  const CliRun a = zarnu("igrf 2005.0 45 0");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.out.find("-1.6083 deg"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("46412.2 nT"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("arc-min/yr"), std::string::npos) << a.out;
  // 1 January is the start of the year.
  const CliRun b = zarnu("igrf 2005-01-01 45 0");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
}

TEST(IgrfCli, TideTakesLongitudeEastPositiveAndTheClockOffset) {
  // 11:00 at UTC+11 is 00:00 UT; 151.2 E is 151.2 west-negative for the routine.
  const CliRun local = zarnu("tide 2024-03-21 11:00 151.2 -33.9 --utc-offset 11");
  const CliRun utc = zarnu("tide 2024-03-21 00:00 151.2 -33.9");
  ASSERT_EQ(local.status, 0) << local.err;
  ASSERT_EQ(utc.status, 0) << utc.err;
  // Compares from the first newline on, so the opening lines may differ; output without a newline
  // makes `substr` throw.
  auto values = [](const std::string& s) { return s.substr(s.find('\n')); };
  EXPECT_EQ(values(local.out), values(utc.out));
  const CliRun series = zarnu("tide --series 2024-03-21T00:00 2024-03-21T02:00 60 151.2 -33.9 --svg t.svg");
  ASSERT_EQ(series.status, 0) << series.err;
  EXPECT_NE(series.out.find("2024-03-21T02:00"), std::string::npos) << series.out;
  EXPECT_NE(series.err.find("wrote t.svg"), std::string::npos) << series.err;
}

TEST(IgrfCli, CapPrintsTheSlabBesideIt) {
  const CliRun r = zarnu("cap 1");
  ASSERT_EQ(r.status, 0) << r.err;
  // The cap is about 1 % above the slab: 113.0578 / 111.9469 = 1.0099.
  EXPECT_NE(r.out.find("113.0578 mGal"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("111.9469 mGal"), std::string::npos) << r.out;
}

TEST(IgrfCli, BadInputExitsWithStatusTwoAndSaysWhy) {
  // Out-of-range values (IGRF10 takes dates up to 2015.0 and latitudes to 90), impossible dates
  // and times, non-numbers, a missing argument and a series ending before it starts.
  const char* cases[] = {"igrf 2016 45 0",         "igrf 2005-02-30 45 0",        "igrf 2005 95 0",
                         "igrf 2005 45 x",         "tide 2024-13-01 12:00 0 0",   "tide 2024-03-01 24:00 0 0",
                         "tide 2024-03-01 12:00 0", "tide --series 2024-03-02 2024-03-01 30 0 0",
                         "cap abc"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const CliRun r = zarnu(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("zarnu: "), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
#endif
