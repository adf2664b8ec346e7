// Every routine that obtains memory, with each of its allocations failed in turn: the
// call must return its documented status, write nothing, leave no file behind, start no
// command, call no callback and keep nothing it obtained before the failure.
//
// This file replaces the global operator new and delete of the test program. Only the
// thread that arms the counter sees failures; every other allocation passes straight
// to malloc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// live is a balance, not a list of blocks: a release while armed lowers it even if the block was
// obtained earlier. It proves something only when the armed span covers just the call under test.
struct Counter {
  bool armed = false;
  long fail_at = 0;  // the allocation to fail, counted from 1; 0: none
  long made = 0;     // allocations asked for while armed
  long live = 0;     // obtained and not yet released while armed
};
// The initial values are constants, so the first use from inside operator new runs no constructor
// that could allocate in turn.
thread_local Counter tl_counter;

void* take(std::size_t n) noexcept {
  Counter& c = tl_counter;
  if (c.armed) {
    // made is raised before the comparison, so it is at least 1 and fail_at = 0 never matches.
    // With fail_at = 2 the first request succeeds, the second returns null and the third succeeds
    // again: one failure per run.
    if (++c.made == c.fail_at) return nullptr;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    void* p = std::malloc(n ? n : 1);
    if (p != nullptr) ++c.live;
    return p;
  }
  return std::malloc(n ? n : 1);
}

void give(void* p) noexcept {
  // Deleting null is legal and releases nothing, so it must not lower the balance.
  if (p != nullptr && tl_counter.armed) --tl_counter.live;
  std::free(p);
}

}  // namespace

// The throwing forms may not return null, so the null from take() becomes bad_alloc here, while
// the nothrow forms pass it on. Array and single forms share take() and give(), so either kind is
// counted alike.
void* operator new(std::size_t n) {
  if (void* p = take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = take(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
// The sized forms ignore the size, since free() needs none. They must be replaced too, so that
// each release goes through give() and the balance holds.
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }

namespace {

namespace fs = std::filesystem;

void set_path_variable(const std::string& value) {
#ifdef _WIN32
  _putenv_s("PATH", value.c_str());
#else
  setenv("PATH", value.c_str(), 1);
#endif
}

// Runs call() once to count its allocations, then once per allocation with that one
// failed; check(failed) inspects the outcome of each run, reset() prepares the next.
// Returns the number of allocations of the successful call.
long each_allocation_failed(const std::function<void()>& reset, const std::function<void()>& call,
                            const std::function<void(bool failed)>& check) {
  // reset() runs before the counter is armed, so what it allocates is neither counted nor failed.
  reset();
  tl_counter = Counter{true, 0, 0, 0};
  call();
  const long count = tl_counter.made;
  // Disarmed before the expectations and check(), which may allocate themselves; count was copied
  // first, and live stays frozen from here on.
  tl_counter.armed = false;
  EXPECT_EQ(tl_counter.live, 0) << "memory kept after a successful call";
  check(false);
  // Works only if call() asks for memory in the same order each time, so that the n-th request is
  // the same one as in the counting run. A count of 3 means four calls in all: one that succeeds
  // and three that fail.
  for (long n = 1; n <= count; ++n) {
    // The trace text is built before arming and released after disarming, so it does not touch the
    // balance.
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count) + " failed");
    reset();
    tl_counter = Counter{true, n, 0, 0};
    call();
    // Read before any expectation runs: 0 means that whatever was obtained ahead of the failed
    // request was given back.
    const long live = tl_counter.live;
    tl_counter.armed = false;
    EXPECT_EQ(live, 0) << "memory obtained before the failure was kept";
    check(true);
  }
  return count;
}

class Allocation : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // The routines run in the DLL, which carries its own C++ runtime: the operator new
    // of this program never sees their allocations.
    GTEST_SKIP() << "allocations inside the DLL cannot be made to fail from the host";
#endif
    dir_ = (fs::temp_directory_path() / ("zarnu-allocation-test-directory-" + std::to_string(std::random_device{}())))
               .string();
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // dir_ is still empty when SetUp skipped the test, and then there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A name long enough that no string keeps it within its own storage.
  std::string path(const char* leaf) const { return (fs::path(dir_) / leaf).string(); }
  std::string dir_;
};

TEST_F(Allocation, FileHandlesAndBufferedOpen) {
  const std::string name = path("created-by-the-handle-routines.bin");
  const std::string existing = path("existing-file-opened-by-handle.bin");
  std::FILE* f = std::fopen(existing.c_str(), "wb");
  std::fputs("keep", f);
  std::fclose(f);
  const auto len = [](const std::string& s) { return static_cast<int32_t>(s.size()); };
  const int32_t attr = 0, mode = 2;

  int32_t h = 0;
  // The file is removed before each run, so finding none after a failure shows that this run left
  // none. The outer EXPECT_GT demands at least one counted allocation; without it the failure loop
  // could run zero times and still pass.
  EXPECT_GT(each_allocation_failed([&] { fs::remove(name); }, [&] { h = FCREAT(name.c_str(), len(name), &attr); },
                                   [&](bool failed) {
                                     if (failed) {
                                       EXPECT_EQ(h, -1);
                                       EXPECT_FALSE(fs::exists(name));
                                     } else {
                                       EXPECT_GT(h, 0);
                                       // Closed after the balance was checked, so an open handle
                                       // may not itself hold memory from operator new.
                                       FCLOSE(&h);
                                     }
                                   }),
            0);
  // No reset is needed, as opening does not alter the file. h still holds the positive value of
  // the successful run, so the -1 must be written by each failed call.
  EXPECT_GT(each_allocation_failed([] {}, [&] { h = FOPEN(existing.c_str(), len(existing), &mode); },
                                   [&](bool failed) {
                                     if (failed) {
                                       EXPECT_EQ(h, -1);
                                     } else {
                                       EXPECT_GT(h, 0);
                                       FCLOSE(&h);
                                     }
                                   }),
            0);
  // OPENBUFF both ways: creating, and opening an existing file (which must keep its bytes).
  for (const std::string* target : {&name, &existing}) {
    int32_t handle = 0, pos = 0, count = 0, ierr = 0;
    // handle carries the mode in and the handle out, so it has to be set again before every call:
    // 0 creates the file, 1 opens the existing one.
    const int32_t mode_in = target == &name ? 0 : 1;
    EXPECT_GT(each_allocation_failed(
                  [&] {
                    if (target == &name) fs::remove(name);
                    // 77 is a marker: pos and count must come back as 0 on success and on failure
                    // alike, which shows that the call wrote them.
                    handle = mode_in, pos = count = 77, ierr = 0;
                  },
                  [&] { OPENBUFF(target->c_str(), len(*target), &handle, &pos, &count, &ierr); },
                  [&](bool failed) {
                    EXPECT_EQ(pos, 0);
                    EXPECT_EQ(count, 0);
                    if (failed) {
                      EXPECT_EQ(ierr, -1);
                      EXPECT_LE(handle, 0);
                      if (target == &name) {
                        EXPECT_FALSE(fs::exists(name));
                      }
                    } else {
                      EXPECT_EQ(ierr, 0);
                      EXPECT_GT(handle, 0);
                      FCLOSE(&handle);
                    }
                    if (target == &existing) {
                      // Four bytes are the "keep" written above; a failed open that truncated the
                      // file would give 0.
                      EXPECT_EQ(fs::file_size(existing), 4u);
                    }
                  }),
              0);
  }
}

TEST_F(Allocation, PathSearch) {
  // A PATH of a missing directory, a relative entry and the test's own directory, so that
  // the search builds several candidates and, for the relative entry, the full path.
  const char* old = std::getenv("PATH");
  // Copied because the pointer from getenv may become invalid once PATH is set.
  const std::string saved = old ? old : "";
  fs::create_directories(path("bin-directory-on-the-search-path"));
  const std::string leaf = "tool-found-on-the-search-path";
  // The file is empty and fopen gives it no execute permission, so the search has to report it by
  // name alone.
  std::FILE* f = std::fopen((path("bin-directory-on-the-search-path") + "/" + leaf).c_str(), "wb");
  std::fclose(f);
  const fs::path here = fs::current_path();
  // The relative entry in PATH is resolved against the current directory, so this must be the
  // fixture's directory while the search runs.
  fs::current_path(dir_);
  set_path_variable(path("missing-directory") + ":bin-directory-on-the-search-path");
  std::vector<char> buf(512, '#');
  int32_t got = 0;
  const long count = each_allocation_failed(
      [&] { buf.assign(512, '#'); },
      [&] { got = FINDFILEINPATH(leaf.c_str(), static_cast<int32_t>(leaf.size()), buf.data(), 512); },
      [&](bool failed) {
        if (failed) {
          EXPECT_EQ(got, 0);
          EXPECT_EQ(buf, std::vector<char>(512, '#'));
        } else {
          EXPECT_GT(got, 0);
          // The expected result is the full path, although the matching PATH entry is relative.
          EXPECT_EQ(std::string(buf.data(), got), path("bin-directory-on-the-search-path") + "/" + leaf);
        }
      });
  EXPECT_GE(count, 3);
  // PATH and the current directory belong to the whole process. Both are put back before TearDown
  // deletes the directory, so later tests do not start inside a removed one.
  set_path_variable(saved);
  fs::current_path(here);
}

TEST_F(Allocation, CommandIsNotStarted) {
  const std::string mark = path("written-by-the-command");
  // The quotes keep the shell from splitting the path if the temporary directory has a space in
  // its name.
  const std::string cmd = "echo ran > '" + mark + "'";
  int32_t rc = 0;
  EXPECT_GT(each_allocation_failed([&] { fs::remove(mark); }, [&] { rc = FSYSTEM(cmd.c_str(), static_cast<int32_t>(cmd.size())); },
                                   [&](bool failed) {
                                     EXPECT_EQ(rc, failed ? -1 : 0);
                                     // Looked at as soon as FSYSTEM returns, so on success the
                                     // call must have waited for the command to finish.
                                     EXPECT_EQ(fs::exists(mark), !failed);
                                   }),
            0);
}

TEST_F(Allocation, SegyReader) {
  const std::string name = path("three-traces-of-four-samples.sgy");
  // Three traces of four samples at 4 bytes each: 48 bytes, with no header of any kind in front.
  std::vector<uint8_t> bytes(3 * 4 * 4);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  const int32_t fmt = 2, kind = 0, h = 0, t = 0, a = 0, z = 0, ns = 4, ntr = 3;
  std::vector<float> x, range;
  std::vector<int16_t> ix;
  int32_t status = 0;
  EXPECT_GT(each_allocation_failed(
                [&] {
                  // The outputs hold 3 x 4 = 12 samples and two range values per trace, 6 in all.
                  // They are filled with -1 so that a write can be seen.
                  x.assign(12, -1.0f), range.assign(6, -1.0f), ix.assign(12, -1);
                  status = 0;
                },
                [&] {
                  READ_SEGY_TRACES(name.c_str(), static_cast<int32_t>(name.size()), &fmt, &kind, &h, &t, &a, &z,
                                   &ns, &ntr, x.data(), ix.data(), range.data(), &status);
                },
                [&](bool failed) {
                  EXPECT_EQ(status, failed ? -2 : 0);
                  EXPECT_EQ(x == std::vector<float>(12, -1.0f), failed);
                  EXPECT_EQ(range == std::vector<float>(6, -1.0f), failed);
                  // With these arguments the samples go to x, so ix must keep its filler on
                  // success as well.
                  EXPECT_EQ(ix, std::vector<int16_t>(12, -1));
                }),
            0);
}

// The solvers' callback counts its calls; a failed work-storage request calls it never.
int g_calls = 0;
// The residuals vanish at x = (2, 0.5), the solution both solvers must reach. From (0, 0) the
// entry for i = 3 is -3.5.
void ZARNU_CALL line_residuals(const int32_t* m, const int32_t*, const float* x, float* fvec, int32_t*) {
  ++g_calls;
  for (int32_t i = 0; i < *m; ++i) fvec[i] = x[0] + x[1] * static_cast<float>(i) - (2.0f + 0.5f * static_cast<float>(i));
}

TEST_F(Allocation, Solvers) {
  const int32_t m = 6, n = 2, nret = 100;
  const float tol = 1e-5f;
  const std::vector<float> x0 = {0, 0, -10, -10, 10, 10, 1, 1};
  std::vector<float> x, fvec, fvec0(m);
  int32_t one = 1;
  // LMDIF1 is handed the residuals at the start point in fvec, so they are computed once here.
  // reset() sets g_calls back to 0, which keeps this call out of the count.
  line_residuals(&m, &n, x0.data(), fvec0.data(), &one);
  int32_t info = 0, iter = 0;
  float par = 0, xnorm = 0, fnorm = 0, gnorm = 0, delta = 0;
  EXPECT_GT(each_allocation_failed(
                [&] {
                  x = x0, fvec = fvec0, g_calls = 0, info = 99, iter = 0, fnorm = -1;
                },
                [&] {
                  LMDIF1(line_residuals, &m, &n, x.data(), fvec.data(), &tol, &info, &iter, &nret, &par, &xnorm,
                         &fnorm, &gnorm, &delta, nullptr);
                },
                [&](bool failed) {
                  if (failed) {
                    // The two solvers report the same failure differently: 8 from LMDIF1, -2 from
                    // NLSQ below.
                    EXPECT_EQ(info, 8);
                    EXPECT_EQ(g_calls, 0);
                    EXPECT_EQ(x, x0);
                    EXPECT_EQ(fvec, fvec0);
                    EXPECT_EQ(iter, 0);
                    EXPECT_EQ(fnorm, -1.0f);
                  } else {
                    EXPECT_GE(info, 1);
                    EXPECT_LE(info, 4);
                    EXPECT_NEAR(x[0], 2.0f, 1e-3f);
                  }
                }),
            0);
  float lambda = 0;
  EXPECT_GT(each_allocation_failed(
                [&] {
                  // NLSQ gets no residuals in advance. The filler of -3 differs from those at the
                  // start, -2, -2.5 and so on to -4.5, so an evaluation there would show.
                  x = x0, fvec.assign(m, -3.0f), g_calls = 0, info = 0, iter = -1, fnorm = -1, lambda = -1;
                },
                [&] {
                  NLSQ(line_residuals, &m, &n, x.data(), fvec.data(), &tol, &iter, nullptr, &lambda, &fnorm, nullptr,
                       &info);
                },
                [&](bool failed) {
                  if (failed) {
                    EXPECT_EQ(info, -2);
                    EXPECT_EQ(g_calls, 0);
                    EXPECT_EQ(x, x0);
                    EXPECT_EQ(fvec, std::vector<float>(m, -3.0f));
                    EXPECT_EQ(iter, -1);
                    EXPECT_EQ(fnorm, -1.0f);
                    EXPECT_EQ(lambda, -1.0f);
                  } else {
                    EXPECT_EQ(info, 0);
                    EXPECT_GE(iter, 1);
                    EXPECT_NEAR(x[1], 0.5f, 1e-2f);
                  }
                }),
            0);
}

TEST_F(Allocation, MagneticBodyModel) {
  // A tetrahedron under a vertical field.
  const std::vector<float> verts = {0, 0, -1, 1, 0, -1, 0, 1, -1, 0, 0, -2};
  // Vertex numbers count from 1, three to a face, so with nvert = 4 they must lie in 1 to 4.
  const std::vector<int32_t> faces = {1, 3, 2, 1, 2, 4, 2, 3, 4, 3, 1, 4};
  const int32_t nb = 1, sweeps = 1, nvert = 4, nface = 4, nobs = 2;
  const float f = 50000, inc = 90, dec = 0, props[5] = {0.05f, 0, 0, 0, 1};
  const float sx[2] = {0, 1}, sy[2] = {0, 0}, sz[2] = {0, 0};
  std::vector<float> res;
  int32_t status = 0;
  EXPECT_GT(each_allocation_failed([&] { res.assign(12, -7.0f), status = 0; },
                                   [&] {
                                     TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &nvert, verts.data(), &nface,
                                                faces.data(), &nobs, sx, sy, sz, res.data(), &status);
                                   },
                                   [&](bool failed) {
                                     EXPECT_EQ(status, failed ? -2 : 0);
                                     // On success at least one value must differ from the filler;
                                     // the test does not check the field itself.
                                     EXPECT_EQ(res == std::vector<float>(12, -7.0f), failed);
                                   }),
            0);
}

}  // namespace
