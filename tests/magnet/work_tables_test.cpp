// TESKMAGNET when its work tables cannot be obtained: status -2, results untouched,
// and nothing obtained before the failure is kept.
//
// This file replaces the array forms of operator new and delete for the test program,
// so that the n-th array allocation can be made to fail.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32.h"
#include "mesh.h"

namespace {
int g_fail_at = 0;  // 0: never fail; n: fail the n-th array allocation from now on
int g_count = 0;

void* take(std::size_t n) noexcept {
  if (g_fail_at > 0 && ++g_count == g_fail_at) return nullptr;
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new[](std::size_t n) {
  if (void* p = take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(Teskmagnet, WorkTablesThatCannotBeHadGiveStatusMinusTwo) {
#ifdef _WIN32
  // Windows: the tests call TESKMAGNET in the DLL, which carries its own C++ runtime, so
  // the operator new of this program never sees the DLL's allocations.
  GTEST_SKIP() << "allocations inside the DLL cannot be made to fail from the host";
#endif
  const zarnu_test::Mesh cube = zarnu_test::box_mesh(-1, 1, -1, 1, -3, -1);
  std::vector<float> verts;
  for (const auto& v : cube.verts) {
    for (double c : v) verts.push_back(static_cast<float>(c));
  }
  std::vector<int32_t> tris;
  for (const auto& t : cube.tris) tris.insert(tris.end(), t.begin(), t.end());
  const int32_t nb = 1, sweeps = 1, nobs = 2;
  const int32_t nv = static_cast<int32_t>(cube.verts.size()), nf = static_cast<int32_t>(cube.tris.size());
  const float f = 50000, inc = 90, dec = 0, props[5] = {0.01f, 0, 0, 0, 1};
  const float sx[2] = {0, 1}, sy[2] = {0, 0}, sz[2] = {0, 0};

  // The call obtains five tables; failing any one of them fails the call.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    std::vector<float> res(12, -7.0f);
    int32_t status = 0;
    g_count = 0;
    g_fail_at = n;
    TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &nv, verts.data(), &nf, tris.data(), &nobs, sx, sy, sz,
               res.data(), &status);
    g_fail_at = 0;
    EXPECT_EQ(status, -2);
    for (float v : res) EXPECT_EQ(v, -7.0f);
  }
  std::vector<float> res(12, -7.0f);
  int32_t status = 0;
  TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &nv, verts.data(), &nf, tris.data(), &nobs, sx, sy, sz, res.data(),
             &status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(res[8], 0.0f);  // Bz above the cube
}

TEST(Teskmagnet, CountsBeyondTheAddressSpaceGiveStatusMinusTwo) {
#if SIZE_MAX > UINT32_MAX
  GTEST_SKIP() << "needs a 32-bit address space";
#else
  // A facet table of 2^31 - 1 records does not fit in 32 bits; nothing is read.
  const int32_t nb = 1, sweeps = 0, nobs = 1, nv = 3, nf = INT32_MAX;
  const float f = 50000, inc = 90, dec = 0, props[5] = {0.01f, 0, 0, 0, 1};
  const float verts[9] = {}, s[1] = {0};
  const int32_t tris[3] = {1, 2, 3};
  float res[6] = {-7, -7, -7, -7, -7, -7};
  int32_t status = 0;
  TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props, &nv, verts, &nf, tris, &nobs, s, s, s, res, &status);
  EXPECT_EQ(status, -2);
  for (float v : res) EXPECT_EQ(v, -7.0f);
#endif
}

}  // namespace
