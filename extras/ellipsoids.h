// The names of the 22 built-in ellipsoids of CRDPRM, for the faces: each code with the
// name of the reference ellipsoid its semi-major axis and flattening are, and the key a
// face takes for it ("wgs84" for code 20). A name is taken in any case and with or
// without blanks, hyphens, underscores, dots or brackets: "WGS 84", "wgs-84" and "wgs84"
// are code 20.
//
// Codes 1 and 16 (a = 6378160 m, 1/f = 298.25) and codes 2 and 13 (a = 6378388 m,
// 1/f = 297) carry the same values; each pair has the two names those values go by
// (Australian National and South American 1969; International 1924 and Hayford 1909).
#ifndef ZARNU_EXTRAS_ELLIPSOIDS_H
#define ZARNU_EXTRAS_ELLIPSOIDS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zarnu::extras {

struct EllipsoidName {
  std::int32_t code;
  const char* name;   // as people write it: "WGS 84", "Clarke 1866"
  const char* key;    // what the faces show and take: "wgs84", "clarke1866"
  const char* alias;  // another name it goes by, or ""
};

// The 22 codes in order, code 1 first.
std::span<const EllipsoidName> ellipsoid_names() noexcept;

// The code of a name or key (see the top of this file), 0 for none.
std::int32_t ellipsoid_code(std::string_view name) noexcept;

// The code of an ellipsoid given as the face reads it: a code 1..22 or a name. Returns
// the code, or 0 with `problem` set to words that name the argument (`what`) and list
// the keys.
std::int32_t ellipsoid_from_text(std::string_view text, std::string_view what, std::string& problem);

// The words for a code outside 1..22, or "".
std::string ellipsoid_code_problem(long long code, std::string_view what);

}  // namespace zarnu::extras

#endif
