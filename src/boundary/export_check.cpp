// Compile-time check of the exported surface: every row of the export table names a
// routine declared in the public header with exactly the row's number of argument
// slots. A wrong count would make the callee of a __stdcall routine pop the wrong
// number of bytes and corrupt the host's stack, so it must never build.
#include "zarnutil32.h"
#include "export_table.h"

namespace {

template <class R, class... A>
constexpr int slot_count(R(ZARNU_CALL*)(A...) noexcept) {
  return static_cast<int>(sizeof...(A));
}

#define ZARNU_CHECK_SLOTS(name, slots) \
  static_assert(slot_count(&name) == (slots), #name ": prototype and export table disagree");
ZARNU_EXPORTS(ZARNU_CHECK_SLOTS)
#undef ZARNU_CHECK_SLOTS

}  // namespace
