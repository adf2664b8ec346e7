// What every family's checks share: ranges in words and the tool's tag of a status.
#include "checks.h"

#include <charconv>
#include <cmath>

namespace zarnu::extras {

// Numbers, intervals and statuses become the words of a verdict. The floating-point range_problem
// builds its message from number_text and interval_text, while the whole-number one formats its
// bounds directly. status_tag searches the CHECK table and falls back on the bare number.
std::string number_text(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating null, so the string's end comes from r.ptr.
  return std::string(buf, r.ptr);
}

std::string interval_text(const Interval& r) {
  return std::string(r.open_lo ? "(" : "[") + number_text(r.lo) + ", " + number_text(r.hi) + (r.open_hi ? ")" : "]");
}

std::string range_problem(double v, std::string_view what, const Interval& r) {
  // Tested before the range, since NaN also fails contains and would be reported as out of range.
  if (!std::isfinite(v)) return std::string(what) + ": '" + number_text(v) + "' is not a finite number";
  if (r.contains(v)) return {};
  return std::string(what) + ": " + number_text(v) + " is out of range; it must lie in " + interval_text(r);
}

std::string range_problem(long long v, std::string_view what, long long lo, long long hi) {
  if (v >= lo && v <= hi) return {};
  return std::string(what) + ": " + std::to_string(v) + " is out of range; it must lie in " + std::to_string(lo) +
         " to " + std::to_string(hi);
}

std::string status_tag(std::int32_t status) {
  const StatusTable* checks = status_table("CHECK");
  for (const StatusCode& c : checks->codes) {
    // A pass is excluded by value, so it gets the numeric form too.
    if (c.value == status && status != status_of(Check::pass)) {
      std::string tag = c.name;
      for (char& ch : tag) {
        if (ch == '_')
          ch = ' ';
        else if (ch >= 'A' && ch <= 'Z')
          ch = static_cast<char>(ch - 'A' + 'a');
      }
      return tag;
    }
  }
  return "status " + std::to_string(status);
}

}  // namespace zarnu::extras
