// extras/dates: the calendar at any day count, decimal years of every datetime64 unit,
// and the ISO text both faces read.
#include "dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <string>

namespace {

using namespace zarnu::extras;

TEST(Dates, CivilDaysRoundTripAndKnownDays) {
  // 2000-03-01 is day 11017 (30 years of 365 days, 7 leap days, 59 + 1 days of 2000).
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  // The days sit next to calendar turns: 59 is 1970-03-01, 11016 is 2000-02-29, -146097 is 400
  // years before the epoch and 2932896 is 9999-12-31.
  for (long long day : {-800000LL, -146097LL, -1LL, 0LL, 59LL, 11016LL, 11017LL, 2932896LL}) {
    SCOPED_TRACE(day);
    const CivilDate c = civil_from_days(day);
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), day);
  }
  // The ends of a long long: no overflow, and 400 years are 146097 days there too.
  for (long long day : {LLONG_MIN, LLONG_MAX - 146097}) {
    const CivilDate a = civil_from_days(day), b = civil_from_days(day + 146097);
    EXPECT_EQ(b.year - a.year, 400);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.day, b.day);
  }
}

TEST(Dates, DecimalYearIsTheElapsedFractionOfTheYear) {
  const struct {
    DayTime t;
    double year;
  } rows[] = {
      {{days_from_civil(2024, 7, 2), 0.0}, 2024.5},                    // 183 of 366 days
      {{days_from_civil(2023, 7, 2), 43200.0}, 2023.0 + 182.5 / 365},  // noon
      {{days_from_civil(1969, 12, 31), 0.0}, 1969.0 + 364.0 / 365},
      {{days_from_civil(-4713, 1, 1), 0.0}, -4713.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.year);
    EXPECT_DOUBLE_EQ(decimal_year(r.t), r.year);
    DayTime back;
    // The way back must land on the same day, even where the fraction, such as 364/365, has no
    // exact double.
    ASSERT_TRUE(day_time_from_decimal_year(r.year, back));
    EXPECT_EQ(back.day, r.t.day);
    // Near 2024 neighbouring doubles are about 2.3e-13 years apart, some 7 microseconds, so the
    // seconds cannot be expected back exactly.
    EXPECT_NEAR(back.seconds, r.t.seconds, 1e-4);
  }
  DayTime t;
  EXPECT_FALSE(day_time_from_decimal_year(std::nan(""), t));
  // This one is finite but still refused; doubles of that size are 2 apart and can hold no part of
  // a year.
  EXPECT_FALSE(day_time_from_decimal_year(1e16, t));
}

// One instant, 2000-01-01T00:00, in every unit that holds it; and counts at the ends of
// a long long, which must neither wrap nor fail.
TEST(Dates, EveryDatetime64UnitGivesTheSameDecimalYear) {
  // Each count is 30 years from 1970: 360 months, or 10957 days (30 * 365 + 7 leap days), times 24
  // for the hours and so on. Case matters in the codes: "M" is months, "m" minutes.
  const struct {
    const char* code;
    long long count;
  } rows[] = {{"Y", 30},           {"M", 360},
              {"D", 10957},        {"h", 262968},
              {"m", 15778080},     {"s", 946684800},
              {"ms", 946684800000}, {"us", 946684800000000},
              {"ns", 946684800000000000}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    TimeUnit u{};
    ASSERT_TRUE(time_unit_from_code(r.code, u));
    // Compared exactly, since the start of a year has no fraction to round.
    EXPECT_EQ(decimal_year(r.count, u), 2000.0);
    DayTime t;
    ASSERT_TRUE(day_time(r.count, u, t));
    EXPECT_EQ(t.day, 10957);
    EXPECT_EQ(t.seconds, 0.0);
  }
  TimeUnit u{};
  EXPECT_FALSE(time_unit_from_code("generic", u));
  // 1969-12-31T23:59:59.5 in attoseconds: a negative count splits into the day before.
  DayTime t;
  // The count is -0.5 s. Division that rounds towards zero would give day 0 and -0.5 s; rounding
  // down gives day -1 and 86399.5 s, which keeps the seconds from being negative.
  ASSERT_TRUE(day_time(-500000000000000000LL, TimeUnit::as, t));
  EXPECT_EQ(t.day, -1);
  EXPECT_DOUBLE_EQ(t.seconds, 86399.5);
  // Far counts: weeks beyond the days a long long holds still have a decimal year
  // (20871 weeks are exactly 400 years), but no day.
  EXPECT_DOUBLE_EQ(decimal_year(LLONG_MAX - 20871, TimeUnit::week) + 400.0, decimal_year(LLONG_MAX, TimeUnit::week));
  // LLONG_MAX weeks are about 1.77e17 years; a product that wrapped on the way to days would fall
  // far from that.
  EXPECT_GT(decimal_year(LLONG_MAX, TimeUnit::week), 1.7e17);
  // Seven days a week, or some 365 a year, take these counts past a long long, so the conversion
  // has to report failure.
  EXPECT_FALSE(day_time(LLONG_MAX, TimeUnit::week, t));
  EXPECT_FALSE(day_time(LLONG_MAX, TimeUnit::year, t));
  EXPECT_DOUBLE_EQ(decimal_year(LLONG_MIN + 1, TimeUnit::year), 1970.0 - 9223372036854775807.0);
  // Twelve months back is exactly one year, so a negative count on a year's boundary must not slip
  // into the year before.
  EXPECT_DOUBLE_EQ(decimal_year(-12, TimeUnit::month), 1969.0);
}

TEST(Dates, IsoTextAsBothFacesReadIt) {
  const long long d = days_from_civil(2024, 3, 20);
  const struct {
    const char* text;
    long long day;
    double seconds;
  } good[] = {
      {"2024-03-20", d, 0.0},
      {"2024-03-20T01:00", d, 3600.0},
      {"2024-03-20 01:00", d, 3600.0},
      {"2024-03-20T01:00:30", d, 3630.0},
      {"2024-03-20T01:00:30.25Z", d, 3630.25},
      {"2024-03-20T23:59:59.999", d, 86399.999},
      {"2024-02-29", days_from_civil(2024, 2, 29), 0.0},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.text);
    DayTime t;
    EXPECT_EQ(parse_date_time(g.text, "DATE", t), "");
    EXPECT_EQ(t.day, g.day);
    EXPECT_NEAR(t.seconds, g.seconds, 1e-9);
  }
  // The words tell the stages apart. Text of the right shape with an impossible value, such as
  // 2024-13-01, is called no calendar date or no time of day; text of the wrong shape, such as
  // 2024-3-20, gets the list of accepted forms.
  const struct {
    const char* text;
    const char* words;
  } bad[] = {
      {"2023-02-29", "DATE: '2023-02-29' is not a calendar date"},
      {"2024-13-01", "DATE: '2024-13-01' is not a calendar date"},
      {"2024-03-20T24:00", "DATE: '2024-03-20T24:00' is not a time of day (00:00 to 23:59:59)"},
      {"2024-03-20T01:60", "is not a time of day"},
      {"2024-03-20T01", "is not a date and time YYYY-MM-DDTHH:MM[:SS]"},
      {"2024-03-20T01:00:", "is not a date and time"},
      {"2024-03-20T01:00:00.", "is not a date and time"},
      {"2024-03-20T01:00+11:00", "has a time zone offset; give the time without one (UTC)"},
      {"2024-3-20", "is not a date YYYY-MM-DD, a date and time YYYY-MM-DDTHH:MM[:SS], or today"},
      {"20 March 2024", "is not a date YYYY-MM-DD"},
      {"2024-03-20x", "is not a date YYYY-MM-DD"},
      {"", "is not a date YYYY-MM-DD"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    DayTime t;
    const std::string words = parse_date_time(b.text, "DATE", t);
    // The words may stand anywhere in the message, so some rows give only its telling part.
    EXPECT_NE(words.find(b.words), std::string::npos) << words;
  }
}

TEST(Dates, ADateArgumentMayBeADecimalYearOrToday) {
  // One value serves all the calls below, so each parse has to set has_time afresh: it is true
  // after 2005.5 and must be false after "nan".
  DateValue v;
  EXPECT_EQ(parse_date("2005.5", "DATE", v), "");
  EXPECT_EQ(v.year, 2005.5);
  EXPECT_TRUE(v.has_time);
  // Half of 365 days is 182.5; day 182 counted from 0 is 2 July, and the half day makes it noon.
  EXPECT_EQ(date_time_text(v.time), "2005-07-02T12:00");
  EXPECT_EQ(parse_date("nan", "DATE", v), "");  // a number, whose range the model judges
  EXPECT_TRUE(std::isnan(v.year));
  EXPECT_FALSE(v.has_time);
  EXPECT_EQ(parse_date("1e300", "DATE", v), "");
  // Parsing succeeds although no day can hold this year, so an empty message alone does not mean
  // that time is usable; has_time tells.
  EXPECT_FALSE(v.has_time);
  EXPECT_NE(parse_date("2005.5x", "DATE", v).find("is not a decimal year or a date"), std::string::npos);
  EXPECT_NE(parse_date("2005-02-30", "DATE", v).find("not a calendar date"), std::string::npos);
  // today: 0 h of the date on the clock asked for.
  using namespace std::chrono;
  const long long now_day = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() / 86400;
  EXPECT_EQ(parse_date("today", "DATE", v), "");
  // Midnight may pass between the two clock readings, so the days may differ by one.
  EXPECT_LE(std::llabs(v.time.day - now_day), 1);
  EXPECT_EQ(v.time.seconds, 0.0);
  DayTime ahead;
  EXPECT_EQ(parse_date_time("today", "DATE", ahead, 14.0), "");
  // Depending on the hour, the clock set ahead shows the same date or a later one, so only a lower
  // bound holds at every time of day.
  EXPECT_GE(ahead.day, v.time.day);
}

TEST(Dates, TextOfDaysAndShiftsAcrossMidnight) {
  EXPECT_EQ(date_text(0), "1970-01-01");
  // The year is padded to four digits after its sign, and one beyond 9999 gets a plus sign.
  EXPECT_EQ(date_text(days_from_civil(-44, 3, 15)), "-0044-03-15");
  EXPECT_EQ(date_text(days_from_civil(12345, 1, 1)), "+12345-01-01");
  // 600 - 3600 is -3000 s, which borrows a day: 86400 - 3000 = 83400 s, or 23:10 on the leap day.
  const DayTime t = shifted(DayTime{days_from_civil(2024, 3, 1), 600.0}, -3600.0);
  EXPECT_EQ(date_time_text(t), "2024-02-29T23:10");
  // 83400 + 3630.5 passes midnight by 630.5 s. The text drops the half second, and it shows
  // seconds here but not above, where they are zero.
  EXPECT_EQ(date_time_text(shifted(t, 3630.5)), "2024-03-01T00:10:30");
}

}  // namespace
