// Dates: the calendar in days from 1970-01-01 (counted in eras of 400 years, 146097 days,
// so that no count overflows), decimal years, datetime64 counts and ISO 8601 text.
#include "dates.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>

namespace zarnu::extras {
namespace {

// Converts between day counts, calendar dates, decimal years, datetime64 counts and text, with
// DayTime as the common form in between. A day count is split by floor_div and floor_mod into an
// era and a remainder; the calendar work runs on the small remainder, and the era returns as a
// multiple of 400 years. Text is checked field by field, turned into a day by days_from_civil and
// given its time of day by shifted. The parsers return a problem in words, or an empty string when
// the text was read.
constexpr long long kEraDays = 146097;   // 400 Gregorian years
// An era is a whole number of weeks, 7 * 20871 = 146097, so weeks can be reduced by eras without a
// remainder in days.
constexpr long long kEraWeeks = 20871;   // the same, in weeks
constexpr long long kEraYears = 400;

// Division rounded towards minus infinity, for b > 0.
constexpr long long floor_div(long long a, long long b) noexcept {
  const long long q = a / b;
  // C++ division truncates towards zero, so a negative remainder means the quotient is one too
  // high: -1 / 400 is 0, corrected to -1.
  return (a % b < 0) ? q - 1 : q;
}
// a - floor_div(a, b) * b, in 0 .. b - 1, without forming the product (which leaves the
// range of a long long for a near its lower end).
constexpr long long floor_mod(long long a, long long b) noexcept {
  const long long r = a % b;
  return r < 0 ? r + b : r;
}

// The date of a day less than one era from 1970-01-01 (0 <= z < kEraDays), civil-from-days
// over the era that starts on 0000-03-01.
CivilDate civil_within_era(long long z) noexcept {
  // Years here start in March, which puts the leap day last. The sum is never negative, so plain
  // division is enough below. Day 0 becomes 719468, giving era 4 and doe 135080.
  z += 719468;  // days from 0000-03-01
  const long long era = z / kEraDays;
  const long long doe = z - era * kEraDays;
  // Leap days are taken out before dividing by 365. The last term is 1 only on the era's final
  // day, 146096, where it keeps yoe at 399 instead of 400. Day 0 continues with yoe 369 and doy
  // 306.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March span 153 days, so month lengths follow from whole-number arithmetic. A
  // doy of 306 gives mp 10, which is January, day 1.
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, hence the added 1: 1600 + 369 + 1
  // = 1970.
  return {yoe + era * kEraYears + (m <= 2 ? 1 : 0), m, d};
}

int days_before_month(long long year, int month) noexcept {
  int n = 0;
  for (int m = 1; m < month; ++m) n += days_in_month(year, m);
  return n;
}

double year_length(long long year) noexcept { return is_leap_year(year) ? 366.0 : 365.0; }

bool digits(std::string_view s, std::size_t from, std::size_t n, int& value) noexcept {
  // The length is tested first, so no index passes the end of the text. A failure at a later
  // character leaves a partial number in value, to be used only after true.
  if (s.size() < from + n) return false;
  value = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

std::string quoted(std::string_view what, std::string_view text) {
  return std::string(what) + ": '" + std::string(text) + "' ";
}

std::string pad2(int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

bool is_leap_year(long long year) noexcept {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(long long year, int month) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be in 1 .. 12, since it indexes the table; parse_date_time tests that
  // first in the same condition.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

long long days_from_civil(long long year, int month, int day) noexcept {
  const long long y = year - (month <= 2 ? 1 : 0);
  const long long era = floor_div(y, kEraYears);
  const long long yoe = y - era * kEraYears;
  // Counts days from 1 March, the inverse of civil_within_era. For 2024-03-20, era is 5, yoe 24
  // and doy 19, so doe is 8785 and the result 19802.
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * kEraDays + doe - 719468;
}

CivilDate civil_from_days(long long day) noexcept {
  const long long era = floor_div(day, kEraDays);
  // Day -1 gives era -1 and remainder 146096, which is 2369-12-31; moving it back 400 years yields
  // 1969-12-31.
  CivilDate c = civil_within_era(floor_mod(day, kEraDays));
  c.year += era * kEraYears;
  return c;
}

DayTime shifted(const DayTime& t, double seconds) noexcept {
  const double s = t.seconds + seconds;
  // Floor, not truncation, keeps the seconds non-negative: -1 second from midnight is the day
  // before at 86399.
  const double whole_days = std::floor(s / kSecondsPerDay);
  DayTime out{t.day + static_cast<long long>(whole_days), s - whole_days * kSecondsPerDay};
  // For s = -1e-20, whole_days is -1 and the remainder rounds to 86400.0, which DayTime does not
  // allow.
  if (out.seconds >= kSecondsPerDay) {  // rounding of a value just below a midnight
    out.seconds = 0.0;
    ++out.day;
  }
  return out;
}

double decimal_year(const DayTime& t) noexcept {
  const long long era = floor_div(t.day, kEraDays);
  const long long within = floor_mod(t.day, kEraDays);
  // The leap pattern repeats every 400 years, so the date within the era, from 1970 to 2369, has
  // the right year length and day of year for the real year too.
  const CivilDate c = civil_within_era(within);
  const long long start = days_from_civil(c.year, 1, 1);
  const double fraction = (static_cast<double>(within - start) + t.seconds / kSecondsPerDay) / year_length(c.year);
  return (static_cast<double>(kEraYears) * static_cast<double>(era) + static_cast<double>(c.year)) + fraction;
}

bool day_time_from_decimal_year(double year, DayTime& out) noexcept {
  // The bound also keeps the casts and day counts below in range: 1e15 years are about 3.65e17
  // days.
  if (!(std::fabs(year) <= 1e15)) return false;  // NaN too
  const double whole = std::floor(year);
  const long long y = static_cast<long long>(whole);
  // Floor makes the fraction count forward for negative years as well: -0.5 is the middle of year
  // -1. For 2005.5 this gives 182.5 days, that is 2005-07-02 at 43200 seconds.
  const double days = (year - whole) * year_length(y);
  const double d = std::floor(days);
  out = shifted(DayTime{days_from_civil(y, 1, 1) + static_cast<long long>(d), 0.0}, (days - d) * kSecondsPerDay);
  return true;
}

bool time_unit_from_code(std::string_view code, TimeUnit& out) noexcept {
  static constexpr struct {
    std::string_view code;
    TimeUnit unit;
  } kUnits[] = {{"Y", TimeUnit::year},   {"M", TimeUnit::month},   {"W", TimeUnit::week},  {"D", TimeUnit::day},
                {"h", TimeUnit::hour},   {"m", TimeUnit::minute},  {"s", TimeUnit::second}, {"ms", TimeUnit::ms},
                {"us", TimeUnit::us},    {"ns", TimeUnit::ns},     {"ps", TimeUnit::ps},    {"fs", TimeUnit::fs},
                {"as", TimeUnit::as}};
  for (const auto& u : kUnits) {
    // Case matters: "M" is months and "m" minutes. An unmatched code leaves out unchanged.
    if (u.code == code) {
      out = u.unit;
      return true;
    }
  }
  return false;
}

namespace {

// The instant of a count of a unit of a day or less; never fails.
DayTime day_time_within_days(long long count, TimeUnit unit) noexcept {
  switch (unit) {
    case TimeUnit::hour:
    case TimeUnit::minute:
    case TimeUnit::second: {
      const long long per_day = unit == TimeUnit::hour ? 24 : unit == TimeUnit::minute ? 1440 : 86400;
      const double seconds = unit == TimeUnit::hour ? 3600.0 : unit == TimeUnit::minute ? 60.0 : 1.0;
      // The day is split off in whole numbers before anything becomes a double. Hour -1 is day -1
      // at 82800 seconds.
      const long long day = floor_div(count, per_day);
      return {day, static_cast<double>(floor_mod(count, per_day)) * seconds};
    }
    case TimeUnit::ms:
    case TimeUnit::us:
    case TimeUnit::ns:
    case TimeUnit::ps:
    case TimeUnit::fs:
    case TimeUnit::as: {
      // Relies on the order of TimeUnit from ms to as, each step adding three decimals: ms gives
      // 3, as gives 18. The largest power, 10^18, still fits a long long.
      const int decimals = 3 * (static_cast<int>(unit) - static_cast<int>(TimeUnit::ms) + 1);
      long long per_second = 1;
      for (int k = 0; k < decimals; ++k) per_second *= 10;
      const long long whole = floor_div(count, per_second);
      const long long day = floor_div(whole, 86400);
      // Whole seconds and the fraction are reduced separately, so large counts do not cost
      // precision. A count of -1 ms is day -1 at 86399 + 0.999.
      return {day, static_cast<double>(floor_mod(whole, 86400)) +
                       static_cast<double>(floor_mod(count, per_second)) / static_cast<double>(per_second)};
    }
    default:
      // Years, months and weeks would land here as days, so callers handle them first.
      return {count, 0.0};  // days
  }
}

}  // namespace

double decimal_year(long long count, TimeUnit unit) noexcept {
  switch (unit) {
    case TimeUnit::year:
      return 1970.0 + static_cast<double>(count);
    case TimeUnit::month: {
      const long long y = floor_div(count, 12);
      const long long year = 1970 + y;
      // Month -1 gives year 1969 and month 12, so 1969 + 334/365.
      const int month = static_cast<int>(floor_mod(count, 12)) + 1;
      return static_cast<double>(year) + days_before_month(year, month) / year_length(year);
    }
    case TimeUnit::week: {
      // Whole eras of 400 years first, so that the days of the rest cannot overflow.
      const long long era = floor_div(count, kEraWeeks);
      const long long rest = floor_mod(count, kEraWeeks);
      // rest is below kEraWeeks, so 7 * rest stays within one era.
      return static_cast<double>(kEraYears) * static_cast<double>(era) + decimal_year(DayTime{7 * rest, 0.0});
    }
    default:
      return decimal_year(day_time_within_days(count, unit));
  }
}

bool day_time(long long count, TimeUnit unit, DayTime& out) noexcept {
  const long long years = kCalendarYears - 1970;
  switch (unit) {
    case TimeUnit::year:
      // Tested before 1970 is added, so the year passed on stays within kCalendarYears.
      if (count > years || count < -years) return false;
      out = {days_from_civil(1970 + count, 1, 1), 0.0};
      return true;
    case TimeUnit::month: {
      const long long y = floor_div(count, 12);
      if (y > years || y < -years) return false;
      out = {days_from_civil(1970 + y, static_cast<int>(floor_mod(count, 12)) + 1, 1), 0.0};
      return true;
    }
    case TimeUnit::week:
      // Dividing the limits avoids an overflowing product in the test itself.
      if (count > LLONG_MAX / 7 || count < LLONG_MIN / 7) return false;
      out = {7 * count, 0.0};
      return true;
    default:
      out = day_time_within_days(count, unit);
      return true;
  }
}

DayTime today(double offset_hours) noexcept {
  using namespace std::chrono;
  // The offset is added before rounding down to a day: 23:30 UTC with an offset of 1 is already
  // tomorrow.
  const double now = duration<double>(system_clock::now().time_since_epoch()).count() + offset_hours * 3600.0;
  return {static_cast<long long>(std::floor(now / kSecondsPerDay)), 0.0};
}

std::string parse_date_time(std::string_view text, std::string_view what, DayTime& out, double today_offset_h) {
  if (text == "today") {
    out = today(today_offset_h);
    return {};
  }
  int y = 0, mo = 0, d = 0;
  // The length test comes first and guards the fixed positions. The year is exactly four digits,
  // so signed or longer years are refused here.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, y) || !digits(text, 5, 2, mo) ||
      !digits(text, 8, 2, d)) {
    return quoted(what, text) + "is not a date YYYY-MM-DD, a date and time YYYY-MM-DDTHH:MM[:SS], or today";
  }
  if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo)) return quoted(what, text) + "is not a calendar date";
  double seconds = 0.0;
  std::size_t at = 10;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    int h = 0, mi = 0, s = 0;
    // The hour and minute part takes six characters with its separator, as in "T01:00"; the length
    // test precedes the look at the colon.
    if (!digits(text, at + 1, 2, h) || text.size() < at + 6 || text[at + 3] != ':' || !digits(text, at + 4, 2, mi))
      return quoted(what, text) + "is not a date and time YYYY-MM-DDTHH:MM[:SS]";
    at += 6;
    double fraction = 0.0;
    if (at < text.size() && text[at] == ':') {
      if (!digits(text, at + 1, 2, s)) return quoted(what, text) + "is not a date and time YYYY-MM-DDTHH:MM[:SS]";
      at += 3;
      if (at < text.size() && text[at] == '.') {
        std::size_t end = at + 1;
        double scale = 0.1;
        // Any number of digits is taken, each weighing a tenth of the one before: ".25" adds 0.2
        // and 0.05. A point without digits is refused below.
        for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end, scale /= 10) {
          fraction += (text[end] - '0') * scale;
        }
        if (end == at + 1) return quoted(what, text) + "is not a date and time YYYY-MM-DDTHH:MM[:SS]";
        at = end;
      }
    }
    if (h > 23 || mi > 59 || s > 59) return quoted(what, text) + "is not a time of day (00:00 to 23:59:59)";
    seconds = h * 3600.0 + mi * 60.0 + s + fraction;
    if (at < text.size() && text[at] == 'Z') ++at;
  }
  if (at != text.size()) {
    // A position beyond 10 means a time was read, so a sign here starts an offset and gets its own
    // message.
    if (at > 10 && (text[at] == '+' || text[at] == '-'))
      return quoted(what, text) + "has a time zone offset; give the time without one (UTC)";
    return quoted(what, text) + "is not a date YYYY-MM-DD, a date and time YYYY-MM-DDTHH:MM[:SS], or today";
  }
  // A long run of nines can round the seconds up to 86400; shifted then moves the result to the
  // next midnight.
  out = shifted(DayTime{days_from_civil(y, mo, d), 0.0}, seconds);
  return {};
}

std::string parse_date(std::string_view text, std::string_view what, DateValue& out, double today_offset_h) {
  const bool looks_like_date = text == "today" || (text.size() >= 5 && text[4] == '-' && text[0] != '-');
  if (looks_like_date) {
    std::string problem = parse_date_time(text, what, out.time, today_offset_h);
    if (!problem.empty()) return problem;
    out.year = decimal_year(out.time);
    out.has_time = true;
    return {};
  }
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "2005.5x" stops early and is refused.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return quoted(what, text) +
           "is not a decimal year or a date (YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS], today)";
  }
  out.year = v;
  // A number without an instant is still accepted: "1e300" sets year and leaves has_time false.
  out.has_time = day_time_from_decimal_year(v, out.time);
  return {};
}

std::string date_text(long long day) {
  const CivilDate c = civil_from_days(day);
  // The sign is taken off before padding and put back after, so year -5 reads -0005, and 12024
  // reads +12024.
  std::string y = std::to_string(c.year < 0 ? -c.year : c.year);
  if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
  if (c.year < 0) y.insert(0, 1, '-');
  if (c.year > 9999) y.insert(0, 1, '+');
  return y + "-" + pad2(c.month) + "-" + pad2(c.day);
}

std::string date_time_text(const DayTime& t) {
  // Fractions are dropped, never rounded up, so 59.9 seconds cannot turn into 60: 3661.9 reads
  // 01:01:01.
  const long long s = static_cast<long long>(std::floor(t.seconds));
  const int h = static_cast<int>(s / 3600), mi = static_cast<int>(s / 60 % 60), sec = static_cast<int>(s % 60);
  std::string out = date_text(t.day) + "T" + pad2(h) + ":" + pad2(mi);
  if (sec != 0) {
    out += ':';  // appended piece by piece: gcc 12 at -O3 warns falsely (-Wrestrict) on ":" + std::string
    out += pad2(sec);
  }
  return out;
}

}  // namespace zarnu::extras
