// Dates and times as the faces take them, so that one date gets one reading in the tool
// and in Python: the proleptic Gregorian calendar counted in days from 1970-01-01, decimal
// years, numpy's datetime64 counts and ISO 8601 text.
//
//   DayTime t;
//   std::string problem = parse_date_time("2024-03-20T01:00", "time", t);   // "" when read
//   double y = decimal_year(t);                                             // 2024.2158...
//
// A decimal year is the year plus the elapsed fraction of it: 2024-07-02T00:00 is
// 2024 + 183/366. Times are on one clock without time zones (UTC for the models); every
// day has 86400 seconds.
//
// The calendar holds for any day a long long counts (about 2.5e16 years either way);
// nothing wraps: a count beyond that is refused (false) or, for a decimal year, computed
// in double precision. Nothing here throws for a verdict (only std::bad_alloc can leave a
// function that builds a string), prints or keeps state; `today` reads the system clock.
#ifndef ZARNU_EXTRAS_DATES_H
#define ZARNU_EXTRAS_DATES_H

#include <string>
#include <string_view>

namespace zarnu::extras {

inline constexpr double kSecondsPerDay = 86400.0;

struct CivilDate {
  long long year;
  int month;  // 1 .. 12
  int day;    // 1 .. 31
};

bool is_leap_year(long long year) noexcept;
// 28 .. 31; month 1 .. 12.
int days_in_month(long long year, int month) noexcept;
// Days from 1970-01-01 to a date (negative before it), for |year| up to kCalendarYears.
long long days_from_civil(long long year, int month, int day) noexcept;
inline constexpr long long kCalendarYears = 20'000'000'000'000'000LL;
// The date of a day; every long long is a day.
CivilDate civil_from_days(long long day) noexcept;

// An instant: whole days from 1970-01-01 and the seconds into that day, 0 <= seconds <
// 86400.
struct DayTime {
  long long day = 0;
  double seconds = 0.0;
};

// The same instant `seconds` later (or earlier), the seconds brought back into the day.
DayTime shifted(const DayTime& t, double seconds) noexcept;

double decimal_year(const DayTime& t) noexcept;
// The instant of a decimal year; false for a value that is not finite or lies beyond
// +-1e15 years (where a double no longer tells the days of a year apart).
bool day_time_from_decimal_year(double year, DayTime& out) noexcept;

// The units of numpy's datetime64 ("Y", "M", "W", "D", "h", "m", "s", "ms", "us", "ns",
// "ps", "fs", "as"), counted from 1970-01-01T00:00.
enum class TimeUnit { year, month, week, day, hour, minute, second, ms, us, ns, ps, fs, as };
// False for any other code.
bool time_unit_from_code(std::string_view code, TimeUnit& out) noexcept;
// The decimal year of `count` units from 1970-01-01T00:00. Exact to double precision for
// every count of every unit.
double decimal_year(long long count, TimeUnit unit) noexcept;
// The instant; false where its day lies beyond what a long long counts (counts of years,
// months or weeks beyond about 2.5e16 years).
bool day_time(long long count, TimeUnit unit, DayTime& out) noexcept;

// 0 h of today's date on a clock `offset_hours` ahead of UTC.
DayTime today(double offset_hours = 0.0) noexcept;

// A date as text, read the same by every face:
//   "today"                               0 h of today's date (on a clock today_offset_h
//                                         hours ahead of UTC)
//   "YYYY-MM-DD"                          0 h of that date
//   "YYYY-MM-DDTHH:MM", "...:SS", "...:SS.fff"   with the time of day ('T' or a blank
//                                         between), seconds and their fraction optional
// with an optional trailing "Z". The date must exist in the calendar and the time of day
// lie in 00:00:00 .. 23:59:59.999...; a time zone offset is refused (give the time on the
// one clock). Returns "" and fills `out`, or the problem in words naming `what` ("time:
// '2005-02-30' is not a calendar date").
std::string parse_date_time(std::string_view text, std::string_view what, DayTime& out,
                            double today_offset_h = 0.0);

// A date argument that may also be a decimal year: the text of parse_date_time, or a
// number ("2005.5", "1e300", "nan": any double, whose range the model judges). Returns ""
// and fills `year` (and `time`, where the text names an instant or the decimal year has
// one; `has_time` says which), or the problem in words.
struct DateValue {
  double year = 0.0;
  DayTime time;
  bool has_time = false;
};
std::string parse_date(std::string_view text, std::string_view what, DateValue& out, double today_offset_h = 0.0);

// "2024-03-20" (years beyond 0 .. 9999 with their sign and digits).
std::string date_text(long long day);
// "2024-03-20T01:00", with ":SS" where the seconds are not whole minutes (to the
// second, rounded down).
std::string date_time_text(const DayTime& t);

}  // namespace zarnu::extras

#endif
