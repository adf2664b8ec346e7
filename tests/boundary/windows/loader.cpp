// A Windows host in miniature: loads Zarnutil32.dll by name, finds every routine of the
// export table under its plain and its decorated name, checks that both lead to the same
// entry, and calls routines through each name by a pointer of the exact __stdcall
// prototype. Under __stdcall the callee removes its arguments, so a wrong slot count
// leaves the stack pointer off after the call: the calls check it.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "zarnutil32.h"
#include "boundary/export_table.h"

namespace {

int failures = 0;

void fail(const char* what, const char* name) {
  std::printf("FAILED: %s: %s\n", what, name);
  ++failures;
}

// Calls f(args...) and reports whether the stack pointer is where it was; a routine's
// result, if any, goes to *result.
template <class Fn, class... A>
bool call_keeps_stack(Fn f, A... args) {
  std::uintptr_t before = 0, after = 0;
  asm volatile("mov %%esp, %0" : "=r"(before));
  f(args...);
  asm volatile("mov %%esp, %0" : "=r"(after));
  return before == after;
}
template <class R, class Fn, class... A>
bool call_keeps_stack_result(R* result, Fn f, A... args) {
  std::uintptr_t before = 0, after = 0;
  asm volatile("mov %%esp, %0" : "=r"(before));
  const R r = f(args...);
  asm volatile("mov %%esp, %0" : "=r"(after));
  *result = r;
  return before == after;
}

template <class Fn>
Fn lookup(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

void check_names(HMODULE dll, const char* name, int slots) {
  char decorated[96];
  std::snprintf(decorated, sizeof decorated, "_%s@%d", name, 4 * slots);
  const FARPROC plain = GetProcAddress(dll, name);
  const FARPROC dec = GetProcAddress(dll, decorated);
  if (plain == nullptr) fail("plain name not found", name);
  if (dec == nullptr) fail("decorated name not found", decorated);
  if (plain != dec) fail("plain and decorated names lead to different entries", name);
  // A name decorated with any other byte count must not exist.
  for (int other = 0; other <= 30; ++other) {
    if (other == slots) continue;
    std::snprintf(decorated, sizeof decorated, "_%s@%d", name, 4 * other);
    if (GetProcAddress(dll, decorated) != nullptr) fail("extra decorated name", decorated);
    std::snprintf(decorated, sizeof decorated, "%s@%d", name, 4 * other);
    if (GetProcAddress(dll, decorated) != nullptr) fail("undecorated-underscore name", decorated);
  }
}

void call_crdprm(HMODULE dll, const char* name) {
  auto f = lookup<decltype(&CRDPRM)>(dll, name);
  if (f == nullptr) return fail("cannot call", name);
  int32_t ell = 20, proj = 1, host = 0;
  double cm = -177.0, lat0 = 0.0, sp = 0.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
  double pb[20] = {};
  for (int i = 0; i < 1000; ++i) {
    if (!call_keeps_stack(f, &ell, &proj, &host, &cm, &lat0, &sp, &sp, &fe, &fn, &k0, &zw, pb)) {
      return fail("stack pointer moved across the call", name);
    }
  }
  if (pb[7] != 6378137.0 || pb[10] != 0.00669437999014133) fail("wrong result", name);
}

// Results come back where the convention puts them: an integer in EAX, a float or a
// double on the x87 stack. Each routine is called through the given name.
void call_results(HMODULE dll, const char* enorm, const char* cubval, const char* revbyt) {
  auto en = lookup<decltype(&ENORM)>(dll, enorm);
  auto cv = lookup<decltype(&CUBVAL)>(dll, cubval);
  auto rb = lookup<decltype(&REVBYT)>(dll, revbyt);
  if (en == nullptr || cv == nullptr || rb == nullptr) return fail("cannot call", enorm);
  const int32_t n2 = 2;
  const float x[2] = {3.0f, 4.0f};
  float norm = 0.0f;
  if (!call_keeps_stack_result(&norm, en, &n2, x) || norm != 5.0f) {
    fail("float result", enorm);
  }
  // A straight line through (0, 1) and (1, 3), as value and slope at each break.
  const double tau[2] = {0.0, 1.0};
  const double c[8] = {1.0, 2.0, 0.0, 0.0, 3.0, 2.0, 0.0, 0.0};
  const double at = 0.5;
  double value = 0.0;
  if (!call_keeps_stack_result(&value, cv, &n2, tau, c, &at) || value != 2.0) {
    fail("double result", cubval);
  }
  uint32_t word = 0x01020304u;
  if (!call_keeps_stack(rb, &word) || word != 0x04030201u) fail("byte reversal", revbyt);
}

}  // namespace

int main() {
  HMODULE dll = LoadLibraryA("Zarnutil32.dll");
  if (dll == nullptr) {
    std::printf("FAILED: LoadLibraryA(\"Zarnutil32.dll\"): error %lu\n", GetLastError());
    return 1;
  }
  int rows = 0;
#define ZARNU_CHECK_ROW(name, slots) \
  check_names(dll, #name, slots);    \
  ++rows;
  ZARNU_EXPORTS(ZARNU_CHECK_ROW)
#undef ZARNU_CHECK_ROW

  call_crdprm(dll, "CRDPRM");
  call_crdprm(dll, "_CRDPRM@48");
  call_results(dll, "ENORM", "CUBVAL", "REVBYT");
  call_results(dll, "_ENORM@8", "_CUBVAL@16", "_REVBYT@4");

  FreeLibrary(dll);
  std::printf("%d routines found under both names; %s\n", rows, failures ? "FAILURES" : "all calls clean");
  return failures ? 1 : 0;
}
