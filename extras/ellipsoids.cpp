// The names of the built-in ellipsoids, identified from the semi-major axis and the
// inverse flattening that CRDPRM gives each code.
#include "ellipsoids.h"

#include <array>
#include <charconv>

#include "checks_coordinates.h"

namespace zarnu::extras {
namespace {

// code, name, key, alias: a (m) and 1/f of each code beside it.
constexpr std::array<EllipsoidName, 22> kNames{{
    {1, "Australian National", "australiannational", "ANS"},         // 6378160,     298.25
    {2, "International 1924", "international1924", ""},              // 6378388,     297
    {3, "Clarke 1866", "clarke1866", ""},                            // 6378206.4,   294.9786982
    {4, "Clarke 1880", "clarke1880", ""},                            // 6378249.145, 293.465
    {5, "Bessel 1841", "bessel1841", ""},                            // 6377397.155, 299.1528128
    {6, "Airy 1830", "airy1830", ""},                                // 6377563.396, 299.3249646
    {7, "Everest 1830", "everest1830", ""},                          // 6377276.345, 300.8017
    {8, "Fischer 1960", "fischer1960", "Mercury 1960"},              // 6378166,     298.3
    {9, "Fischer 1968", "fischer1968", ""},                          // 6378150,     298.3
    {10, "GRS 67", "grs67", "GRS 1967"},                             // 6378160,     298.247167427
    {11, "IAU 1976", "iau1976", "GRS 75"},                           // 6378140,     298.257
    {12, "GRS 80", "grs80", "GRS 1980"},                             // 6378137,     298.257222101
    {13, "Hayford 1909", "hayford1909", ""},                         // 6378388,     297
    {14, "Hough 1960", "hough1960", ""},                             // 6378270,     297
    {15, "Krassovsky 1940", "krassovsky", "Krasovsky 1940"},         // 6378245,     298.3
    {16, "South American 1969", "southamerican1969", "SAD69"},       // 6378160,     298.25
    {17, "WGS 60", "wgs60", ""},                                     // 6378165,     298.3
    {18, "WGS 66", "wgs66", ""},                                     // 6378145,     298.25
    {19, "WGS 72", "wgs72", ""},                                     // 6378135,     298.26
    {20, "WGS 84", "wgs84", ""},                                     // 6378137,     298.257223563
    {21, "Everest (Sabah and Sarawak)", "everestsabahsarawak", "Everest 1967"},  // 6377298.556, 300.8017
    {22, "Everest 1948", "everest1948", "Modified Everest"},         // 6377304.063, 300.8017
}};
// Checks only the two ends; together with the fixed size of 22 this catches a lost or added row at
// either end, but not two middle rows swapped. Keep the rows in code order, as ellipsoid_names()
// hands the table out as it stands.
static_assert(kNames.front().code == kFirstEllipsoid && kNames.back().code == kLastEllipsoid);

// Letters in lower case and digits; everything else dropped.
std::string folded(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Plain ASCII ranges, so the result does not depend on the locale; bytes of accented letters
    // are dropped like blanks and hyphens.
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    }
  }
  return out;
}

std::string keys_text() {
  std::string keys;
  // The separator goes in front of each key but the first, which is the one met while the string
  // is still empty.
  for (const EllipsoidName& e : kNames) keys += (keys.empty() ? "" : ", ") + std::string(e.key);
  return keys;
}

}  // namespace

std::span<const EllipsoidName> ellipsoid_names() noexcept { return kNames; }

std::int32_t ellipsoid_code(std::string_view name) noexcept {
  // Folding allocates, and an exception leaving a noexcept function would end the program, so the
  // whole search sits inside the try.
  try {
    const std::string f = folded(name);
    if (f.empty()) return 0;
    for (const EllipsoidName& e : kNames) {
      // The keys are stored already folded and are compared as they are; names and aliases are
      // folded here. The whole text must match: "Krasovsky 1940" becomes "krasovsky1940" and finds
      // code 15 by its alias, while "everest" alone finds nothing.
      if (f == e.key || f == folded(e.name) || (e.alias[0] != '\0' && f == folded(e.alias))) return e.code;
    }
  } catch (...) {  // std::bad_alloc: no name found
  }
  return 0;
}

std::string ellipsoid_code_problem(long long code, std::string_view what) {
  // Takes a long long so that a parsed number is tested before it is narrowed to 32 bits.
  if (code >= kFirstEllipsoid && code <= kLastEllipsoid) return {};
  return range_problem(code, what, kFirstEllipsoid, kLastEllipsoid) + " (or a name: " + keys_text() + ")";
}

std::int32_t ellipsoid_from_text(std::string_view text, std::string_view what, std::string& problem) {
  long long code = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, code);
  // Only text that is a number to its last character counts as a code. "23" and "-3" get the range
  // message, while "+20" and "20 " fall through to the name search, fold to "20" and match no
  // name.
  if (r.ec == std::errc() && r.ptr == end) {
    problem = ellipsoid_code_problem(code, what);
    return problem.empty() ? static_cast<std::int32_t>(code) : 0;
  }
  // Digits too many for a long long leave code at 0, so the message quotes the text itself.
  if (r.ec == std::errc::result_out_of_range && r.ptr == end) {
    problem = std::string(what) + ": " + std::string(text) + " is out of range; it must lie in 1 to 22";
    return 0;
  }
  const std::int32_t found = ellipsoid_code(text);
  // Assigned on success too, so words left in problem by an earlier call do not survive.
  problem = found != 0 ? std::string()
                       : std::string(what) + ": unknown ellipsoid '" + std::string(text) +
                             "'; give a code 1 to 22 or a name: " + keys_text();
  return found;
}

}  // namespace zarnu::extras
