// Library entry. On Windows the only work at load is to switch off the per-thread
// attach and detach notifications; nothing runs at unload. Elsewhere the library has
// no entry code at all.
#ifdef _WIN32
#include "../platform/platform.h"

extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void* /*reserved*/) {
  constexpr unsigned long kProcessAttach = 1;
  if (reason == kProcessAttach) zarnu::plat::disable_thread_notifications(instance);
  return 1;
}
#endif
