// FCREAT, FOPEN, FCLOSE: the handle calls under the buffered routines, for the host's
// own unbuffered use. Attributes and access modes are those of the classic Windows file
// calls; the platform layer maps them and rejects values it does not know.
#include <cstdint>
#include <string>

#include "zarnutil32.h"
#include "../boundary/args.h"
#include "../platform/platform.h"

namespace {
constexpr std::int32_t kNoHandle = -1;  // the handle of a file that was not created or opened
}

extern "C" ZARNU_API int32_t ZARNU_CALL FCREAT(const char* NAME, int32_t NAME_LEN, const int32_t* ATTR) noexcept {
  std::string name;
  if (!zarnu::arg_to_name(NAME, NAME_LEN, name) || name.empty()) return kNoHandle;
  return zarnu::plat::file_create(name.c_str(), *ATTR);
}

extern "C" ZARNU_API int32_t ZARNU_CALL FOPEN(const char* NAME, int32_t NAME_LEN, const int32_t* MODE) noexcept {
  std::string name;
  if (!zarnu::arg_to_name(NAME, NAME_LEN, name) || name.empty()) return kNoHandle;
  return zarnu::plat::file_open(name.c_str(), *MODE);
}

extern "C" ZARNU_API int32_t ZARNU_CALL FCLOSE(const int32_t* HANDLE) noexcept {
  return zarnu::plat::file_close(*HANDLE);
}
