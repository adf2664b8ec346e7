// XTY, ATB and AXB: products against closed forms.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "nlsq/nlsq.h"

namespace {

using namespace zarnu::nlsq;

TEST(Xty, SumsPositiveAndNegativeProductsApart) {
  struct Row {
    const char* what;
    std::vector<float> x, y;
    int32_t incx, incy, n;
    float expected;
  };
  // The strides row reads x at 0, 2, 4 and y at 0, 3, 6, giving 4 + 14 + 30 = 48; the entries
  // between are fillers that would change the sum if read.
  const Row rows[] = {
      // 1 + 1e-8 is 1 in float before -1 is added; an index-order sum gives 1e-8.
      {"split sums", {1.0f, -1.0f, 1.0e-8f}, {1.0f, 1.0f, 1.0f}, 1, 1, 3, 0.0f},
      {"strides", {1.0f, 9.0f, 2.0f, 9.0f, 3.0f}, {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, 2, 3, 3,
       1.0f * 4.0f + 2.0f * 7.0f + 3.0f * 10.0f},
      {"n = 0", {1.0f}, {1.0f}, 1, 1, 0, 0.0f},
      {"n < 0", {1.0f}, {1.0f}, 1, 1, -3, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Exact comparison is right here: the strided products are small integers, which float holds
    // without rounding.
    EXPECT_EQ(XTY(r.x.data(), r.incx, r.y.data(), r.incy, r.n), r.expected);
  }
}

TEST(MatrixProducts, FormATransposeBAndABAndLeaveMismatchesAlone) {
  // A = [1 2 3; 4 5 6] (2 x 3), B = [1 0; 0 1; 1 1] (3 x 2), C = [1; 2] (2 x 1).
  const float a[6] = {1, 4, 2, 5, 3, 6}, b[6] = {1, 0, 1, 0, 1, 1}, c[2] = {1, 2};
  // Matrices are stored by columns, so A B = [4 5; 10 11] reads 4, 10, 5, 11. Six elements cover
  // both results, 3 x 1 and 2 x 2.
  float p[6];
  ATB(a, 2, 3, c, 2, 1, p);  // A^T C = (9, 12, 15)
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{9, 12, 15}));
  AXB(a, 2, 3, b, 3, 2, p);  // A B = [4 5; 10 11]
  EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{4, 10, 5, 11}));

  const std::vector<float> sentinel(6, -7.0f);
  struct Row {
    const char* what;
    bool at;
    int32_t ma, na, mb;
  };
  // In the rows with a zero size the inner dimensions agree (0 and 0), so the empty size alone
  // must stop the write.
  const Row rows[] = {{"ATB with MA != MB", true, 2, 3, 3},
                      {"ATB with MA = 0", true, 0, 3, 0},
                      {"AXB with NA != MB", false, 2, 3, 2},
                      {"AXB with NA = 0", false, 2, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh copy for each row, so a write in one case cannot show up in the next.
    std::vector<float> q = sentinel;
    if (r.at) {
      ATB(a, r.ma, r.na, b, r.mb, 2, q.data());
    } else {
      AXB(a, r.ma, r.na, b, r.mb, 2, q.data());
    }
    EXPECT_EQ(q, sentinel);
  }
}

}  // namespace
