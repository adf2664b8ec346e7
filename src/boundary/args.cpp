// Character-argument helpers: see args.h.
#include "args.h"

#include <cstring>
#include <new>

namespace zarnu {

std::size_t arg_name_length(const char* s, std::int32_t len) noexcept {
  if (s == nullptr || len < 1) return 0;
  const void* nul = std::memchr(s, '\0', static_cast<std::size_t>(len));
  // Without a NUL the count starts at len, so "AB  " with len 4 starts at 4 and trims to 2.
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s)
                      : static_cast<std::size_t>(len);
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

bool arg_to_name(const char* s, std::int32_t len, std::string& out) noexcept {
  try {
    // A null s has length 0, so nothing is copied from the literal.
    out.assign(s == nullptr ? "" : s, arg_name_length(s, len));
    return true;
  } catch (const std::bad_alloc&) {
    // Clearing allocates nothing, so no exception escapes this noexcept function.
    out.clear();
    return false;
  }
}

}  // namespace zarnu
