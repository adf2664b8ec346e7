// FINDFILEINPATH: the full path of a file found in one of the directories of PATH,
// written blank-padded into the caller's buffer only when it fits.
#include <cstdint>
#include <cstring>
#include <string>

#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../platform/platform.h"

namespace {
constexpr std::int32_t kNotFound = 0;  // no path written
}

extern "C" ZARNU_API int32_t ZARNU_CALL FINDFILEINPATH(const char* NAME, int32_t NAME_LEN, char* PATHBUF,
                                                       int32_t PATHBUF_LEN) noexcept {
  std::string name, full;
  if (!zarnu::arg_to_name(NAME, NAME_LEN, name) || name.empty()) return kNotFound;
  if (!zarnu::plat::find_in_path(name.c_str(), full)) return kNotFound;
  if (PATHBUF_LEN < 0 || full.size() > static_cast<std::size_t>(PATHBUF_LEN)) return kNotFound;
  const std::size_t n = full.size();
  std::memcpy(PATHBUF, full.data(), n);
  std::memset(PATHBUF + n, ' ', static_cast<std::size_t>(PATHBUF_LEN) - n);
  return static_cast<std::int32_t>(n);
}
