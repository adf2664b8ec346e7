// zarnu igrf, tide and cap as a user runs them: results, units, the two field models,
// plots, exit status 2 with a message for bad input, and rejected points (exit status 1)
// for positions outside the model.
#include <gtest/gtest.h>

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CliRun {
  // The tool's exit status, or -1 when the shell did not exit normally; no test expects -1, so
  // such a run fails its check.
  int status;
  std::string out, err;
  std::string file;  // the contents of the file `keep` in the working folder, if any
};

// Runs the tool in a folder of its own, standard output and standard error apart.
CliRun zarnu(const std::string& args, const std::string& keep = "") {
  // The hash of the arguments gives different command lines different folders, barring a
  // collision. Running the same line twice in turn is fine, since the folder is removed at the end
  // of each call.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zarnu_igrf_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    std::to_string(std::hash<std::string>{}(args)));
  std::filesystem::create_directories(dir);
  // The cd comes first, so relative names such as t.svg and the two capture files land in the new
  // folder; ZARNU_CLI_PATH must therefore be absolute. The arguments are not quoted here, so the
  // shell splits them and a caller must quote any that hold spaces. Input from /dev/null makes a
  // tool that reads standard input see its end at once instead of waiting.
  const std::string cmd = std::string("cd '") + dir.string() + "' && '" + ZARNU_CLI_PATH + "' " + args +
                          " >out.txt 2>err.txt </dev/null";
  // std::system returns a wait status, not the exit code, so it has to be unpacked with the macros
  // below.
  const int raw = std::system(cmd.c_str());
  // A file that was not written reads as an empty string, so a missing plot shows up as a failed
  // search in the test and not as an exception.
  auto slurp = [&](const std::string& name) {
    std::ifstream f(dir / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  // Everything is read into strings here, before the folder and its files are removed.
  CliRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt"), keep.empty() ? "" : slurp(keep)};
  std::filesystem::remove_all(dir);
  return r;
}

// The number after `label` in the text ("X (north) = 22829.4 nT"), NaN when absent.
double number_after(const std::string& text, const std::string& label) {
  // The first match counts, so a label that occurs in several sections needs the text cut to the
  // right section first. A NaN result fails every EXPECT_NEAR, because comparisons with NaN are
  // false.
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  // strtod skips leading blanks and stops at the unit, so "22829.4 nT" gives 22829.4. The label
  // must include the equals sign, or nothing is parsed and the result is 0.
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

TEST(IgrfCli, PrintsTheElementsWithUnitsForADecimalYearOrADate) {
  const CliRun a = zarnu("igrf 2005.0 0 45 --model igrf10");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.out.find("-1.6083 deg"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("46412.2 nT"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("arc-min/yr"), std::string::npos) << a.out;
  // 1 January is the start of the year.
  const CliRun b = zarnu("igrf 2005-01-01 0 45 --model igrf10");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
}

TEST(IgrfCli, NamesTheModelItUsesAndDefaultsToIgrf14) {
  struct Case {
    const char* args;
    const char* first_line_starts;
  };
  const Case cases[] = {
      {"igrf 2026-12-25 0 45", "IGRF-14 at 2026.9808, longitude 0 E, latitude 45 N, height 0 m above the WGS 84"},
      {"igrf 2026-12-25 0 45 --model igrf14", "IGRF-14 at 2026.9808"},
      {"igrf 2026-12-25T12:00 0 45", "IGRF-14 at 2026.9822"},
      {"igrf 2005 0 45 --model igrf10", "IGRF-10 at 2005.0000"},
      {"igrf 2000 -100 60 7000000 --geocentric", "IGRF-14 at 2000.0000, longitude 100 W, latitude 60 N, 7000000 m"},
      {"igrf 2000 -100 60 7000000 --geocentric --model igrf10",
       "IGRF-10 at 2000.0000, longitude 100 W, latitude 60 N, 7000000 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = zarnu(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.first_line_starts, 0), 0u) << r.out;
  }
  const CliRun help = zarnu("igrf --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("igrf14 (default)"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("1900.0 .. 2030.0"), std::string::npos) << help.out;
}

TEST(IgrfCli, GeocentricAndGeodeticAgreeWhereTheyDescribeTheSamePointForBothModels) {
  // On the equator the geocentric and the geodetic verticals coincide; 6378137 m from the
  // centre is 0 m above the WGS 84 equator (IGRF-10's spheroid has the same equator to
  // 0.4 m, well within the printed 0.1 nT).
  for (const char* model : {"igrf14", "igrf10"}) {
    SCOPED_TRACE(model);
    const CliRun geodetic = zarnu(std::string("igrf 2005 30 0 0 --model ") + model);
    const CliRun geocentric = zarnu(std::string("igrf 2005 30 0 6378137 --geocentric --model ") + model);
    ASSERT_EQ(geodetic.status, 0) << geodetic.err;
    ASSERT_EQ(geocentric.status, 0) << geocentric.err;
    EXPECT_NEAR(number_after(geodetic.out, "Z (down) = "), number_after(geocentric.out, "Z (down) = "), 0.15);
    EXPECT_NEAR(number_after(geodetic.out, "X (north) = "), number_after(geocentric.out, "X (north) = "), 0.15);
  }
}

// NOAA NCEI geomagnetic calculator, 2010-01-01, 5 km above WGS 84 (nT, nT/yr).
TEST(IgrfCli, MatchesTheNceiCalculatorAtTheStartOf2010) {
  struct Row {
    const char* where;
    double x, y, z, dx, dy, dz;
  };
  const Row rows[] = {
      {"0 45", 22829.4, -393.2, 40421.6, 18.5, 56.4, 15.9},
      {"18 -33", 9572.3, -4159.0, -23725.4, -14.5, -8.9, 50.6},
      {"-60 0", 25899.6, -6897.1, 7187.9, -44.4, -40.9, -175.8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    const CliRun r = zarnu(std::string("igrf 2010-01-01 ") + row.where + " 5000");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string comps = r.out.substr(r.out.find("components"));
    const std::string rates = r.out.substr(r.out.find("component rates"));
    EXPECT_NEAR(number_after(comps, "X (north) = "), row.x, 0.2);
    EXPECT_NEAR(number_after(comps, "Y (east) = "), row.y, 0.2);
    EXPECT_NEAR(number_after(comps, "Z (down) = "), row.z, 0.2);
    EXPECT_NEAR(number_after(rates, "X = "), row.dx, 0.2);
    EXPECT_NEAR(number_after(rates, "Y = "), row.dy, 0.2);
    EXPECT_NEAR(number_after(rates, "Z = "), row.dz, 0.2);
  }
}

TEST(IgrfCli, TideTakesLongitudeEastPositiveAndTheClockOffset) {
  // 11:00 at UTC+11 is 00:00 UT; 151.2 E is 151.2 west-negative for the routine.
  const CliRun local = zarnu("tide 2024-03-21 11:00 151.2 -33.9 --utc-offset 11");
  const CliRun utc = zarnu("tide 2024-03-21 00:00 151.2 -33.9");
  ASSERT_EQ(local.status, 0) << local.err;
  ASSERT_EQ(utc.status, 0) << utc.err;
  // Drops the first line, the only part in which the two runs may differ. What remains must be
  // identical to the last digit, so the offset must lead to exactly the same instant.
  auto values = [](const std::string& s) { return s.substr(s.find('\n')); };
  EXPECT_EQ(values(local.out), values(utc.out));
  // From 00:00 to 02:00 in steps of 60 minutes gives three values, and the check for 02:00 makes
  // sure that the end is included. The note about the plot goes to standard error, which keeps the
  // series on standard output free of it.
  const CliRun series = zarnu("tide --series 2024-03-21T00:00 2024-03-21T02:00 60 151.2 -33.9 --svg t.svg", "t.svg");
  ASSERT_EQ(series.status, 0) << series.err;
  EXPECT_NE(series.out.find("2024-03-21T02:00"), std::string::npos) << series.out;
  EXPECT_NE(series.err.find("wrote t.svg"), std::string::npos) << series.err;
}

// The time axis is in calendar terms: ticks on round clock times, days, months or years,
// labelled as such, at most 8 of them, and a title that names the clock.
TEST(IgrfCli, TidePlotHasACalendarTimeAxis) {
  struct Case {
    const char* series;
    const char* x_title;
    std::vector<std::string> x_labels;
  };
  const Case cases[] = {
      {"2024-03-21T00:00 2024-03-21T02:00 10", "time on 2024-03-21 (UTC+0)",
       {"2024-03-21", "00:30", "01:00", "01:30", "02:00"}},
      {"2024-03-01 2024-03-03 30", "date and time (UTC+0)",
       {"2024-03-01", "12:00", "2024-03-02", "12:00", "2024-03-03"}},
      {"2024-03-01 2024-04-01 60", "date (UTC+0)",
       {"2024-03-01", "2024-03-08", "2024-03-15", "2024-03-22", "2024-04-01"}},
      {"2024-01-01 2024-12-31 720", "date (UTC+0)", {"2024-01", "2024-03", "2024-05", "2024-07", "2024-09", "2024-11"}},
      {"1990-01-01 2030-01-01 43200", "date (UTC+0)", {"1990", "2000", "2010", "2020", "2030"}},
      // One value: an hour around it.
      {"2024-03-01T12:00 2024-03-01T12:00 10", "time on 2024-03-01 (UTC+0)",
       {"11:30", "11:40", "11:50", "12:00", "12:10", "12:20", "12:30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.series);
    const CliRun r = zarnu(std::string("tide --series ") + c.series + " -0.1 51.5 --svg t.svg --quiet", "t.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.file.find(">" + std::string(c.x_title) + "<"), std::string::npos);
    EXPECT_NE(r.file.find("tidal acceleration, upward (mGal)"), std::string::npos);
    // Tick labels under the axis are the texts anchored in the middle that hold only
    // digits, dashes and colons (the titles hold words).
    const std::regex label(R"re(text-anchor="middle"[^>]*>([0-9:-]+)</text>)re");
    std::vector<std::string> x_labels;
    for (auto it = std::sregex_iterator(r.file.begin(), r.file.end(), label); it != std::sregex_iterator(); ++it)
      x_labels.push_back((*it)[1]);
    EXPECT_EQ(x_labels, c.x_labels);
  }
  // The clock of --utc-offset names the axis.
  const CliRun local =
      zarnu("tide --series 2024-03-01 2024-03-03 30 151.2 -33.9 --utc-offset 11 --svg t.svg --quiet", "t.svg");
  ASSERT_EQ(local.status, 0) << local.err;
  EXPECT_NE(local.file.find(">date and time (UTC+11)<"), std::string::npos);
}

TEST(IgrfCli, CapPrintsTheSlabBesideIt) {
  // The slab for 1 km is 2*pi*G times density times height: with G = 6.673e-11, 2670 kg/m3 and
  // 1000 m this is 111.9469 mGal. The cap's 113.0578 must stand beside it, so the two cannot be
  // the same formula printed twice.
  const CliRun r = zarnu("cap 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("113.0578 mGal"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("111.9469 mGal"), std::string::npos) << r.out;
  // A station on the datum has no cap: no "-0.0000" from rounding.
  const CliRun zero = zarnu("cap 0");
  ASSERT_EQ(zero.status, 0) << zero.err;
  EXPECT_EQ(zero.out.find("-0.0"), std::string::npos) << zero.out;
}

TEST(IgrfCli, BadInputExitsWithStatusTwoAndSaysWhy) {
  const char* cases[] = {"igrf 2005-02-30 0 45",      "igrf 2005 x 45",
                         "tide 2024-13-01 12:00 0 0", "tide 2024-03-01 24:00 0 0",
                         "tide 2024-03-01 12:00 0",   "tide --series 2024-03-02 2024-03-01 30 0 0",
                         "cap abc"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const CliRun r = zarnu(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("zarnu: "), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// Every number is checked before any work: out of range or not finite is status 2 with
// a message naming the argument and its range, and nothing on standard output.
TEST(IgrfCli, NumbersOutOfRangeAreRefusedBeforeAnyWork) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"igrf 2005 0 45 --model igrf11", "igrf11"},
      {"igrf 2005-02-30 0 45", "DATE: '2005-02-30' is not a calendar date"},
      {"igrf 2005-03-01T12:00+01:00 0 45", "time zone offset"},
      {"tide 2024-03-20 151.2 -33.9", "give the time of day too"},
      {"tide 2024-03-20T01:00 12:00 151.2 -33.9", "give TIME once"},
      {"tide 2150-01-01T00:00 0 0", "dates from 1901 to 2099"},
      {"tide 2099-12-31 23:00 0 0 --utc-offset -5", "dates from 1901 to 2099"},
      {"tide 2024-03-01 12:00 0 0 1e30", "HEIGHT_M: 1e+30 is out of range"},
      {"tide 2024-03-01 12:00 1000 0", "LON: 1000 is out of range"},
      {"tide 2024-03-01 12:00 0 -91", "LAT: -91 is out of range"},
      {"tide 2024-03-01 12:00 0 0 --utc-offset 15", "--utc-offset: 15 is out of range"},
      {"tide 2024-03-01 12:00 0 0 --utc-offset nan", "--utc-offset"},
      {"tide --series 2024-03-01 2024-03-02 0 0 0", "--series STEP"},
      {"tide --series 2024-03-01 2024-03-02 1.5 0 0", "--series STEP"},
      {"tide --series 2024-03-01 2024-03-02 1e300 0 0", "--series STEP"},
      {"tide --series 2000-01-01 2003-01-01 1 0 0", "more than 1000000 values"},
      {"tide --series 2024-03-01 2024-03-02 30 0 0 --svg no-such-folder/t.svg", "--svg"},
      {"cap --radius 0 1", "--radius (km): 0 is out of range"},
      {"cap --radius 1e6 1", "--radius (km): 1e+06 is out of range"},
      {"cap 1 --cap 0", "--cap (km): 0 is out of range"},
      {"cap 1 --cap 20000", "--cap (km): 20000 is out of range"},
      {"cap 1e30", "HEIGHT_KM: 1e+30 is out of range"},
      {"cap -- -1e30", "HEIGHT_KM: -1e+30 is out of range"},
      {"cap nan", "HEIGHT_KM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = zarnu(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// A position the model does not cover is a rejected point, as in Python (NaN with the
// status): the place is echoed, "rejected (...)" stands for the elements, the reason is on
// standard error, and the exit status is 1.
TEST(IgrfCli, PointsOutsideTheModelAreRejected) {
  struct Case {
    const char* args;
    const char* tag;
    const char* message;
  };
  const Case cases[] = {
      {"igrf 2030.5 0 45", "status 1", "covers dates from 1900.0 to 2030.0"},
      {"igrf 1899.9 0 45", "status 1", "covers dates from 1900.0 to 2030.0"},
      {"igrf inf 0 45", "status 1", "covers dates from 1900.0 to 2030.0"},
      {"igrf 2026 0 45 --model igrf10", "status -102", "covers dates from 1900.0 to 2015.0 (--model igrf14"},
      {"igrf 2005 0 45 -1e7", "status 4", "no lower than -20000"},
      {"igrf 2005 0 45 -1e7 --model igrf10", "height out of range", "between -20000 m"},
      {"igrf 2005 0 45 1e300", "status 5", "distance from the Earth's centre"},
      {"igrf 2005 0 45 1e300 --model igrf10", "height out of range", "630000 km"},
      {"igrf 2005 0 45 nan --model igrf10", "height out of range", "630000 km"},
      {"igrf 2005 0 45 3485000 --geocentric", "status 5", "(the core)"},
      {"igrf 2005 0 45 3485000 --geocentric --model igrf10", "status -103", "3485 km"},
      {"igrf 2005 0 45 1e12 --geocentric --model igrf10", "radius out of range", "637120 km"},
      {"igrf 2005 1000 45", "status 3", "longitude must lie between -360 and 360"},
      {"igrf 2005 0 -90.5", "status 2", "latitude must lie between -90 and 90"},
      {"igrf 2005 360 45 --model igrf10", "status -107", "strictly between -360 and 360"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = zarnu(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(std::string("\n  rejected (") + c.tag + ")\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("declination"), std::string::npos) << r.out;
  }
}

}  // namespace
#endif
