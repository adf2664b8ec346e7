// CRDPRM: ellipsoid table, derived constants, cone constants and untouched elements.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "zarnutil32.h"

namespace {

// One set of CRDPRM arguments, kept as members because the routine takes every one by address. The
// defaults form a complete type 1 call on ellipsoid 20, so a test changes just the members it is
// about.
struct Block {
  int32_t ell = 20;
  int32_t proj = 1;
  int32_t host = 7;
  double cm = 3.0, lat0 = 0.0, sp1 = 33.0, sp2 = 45.0, fe = 500000.0, fn = 0.0, k0 = 0.9996, zw = 6.0;
};

// Fills a block preset to a sentinel, so that untouched elements can be seen.
void run(Block& s, double* pb, double sentinel = -12345.0) {
  for (int i = 0; i < 20; ++i) pb[i] = sentinel;
  // CRDPRM can rewrite the ellipsoid code through its pointer, which is why the block comes in by
  // non-const reference and tests read s.ell afterwards.
  CRDPRM(&s.ell, &s.proj, &s.host, &s.cm, &s.lat0, &s.sp1, &s.sp2, &s.fe, &s.fn, &s.k0, &s.zw, pb);
}

// A code with its equatorial radius in metres and its inverse flattening; the flattening itself is
// 1 / inv_f.
struct EllRow {
  int code;
  double a, inv_f;
};
// The ellipsoid table as published with the routine.
const EllRow kTable[] = {
    {1, 6378160.0, 298.25},        {2, 6378388.0, 297.0},          {3, 6378206.4, 294.9786982},
    {4, 6378249.145, 293.465},     {5, 6377397.155, 299.1528128},  {6, 6377563.396, 299.3249646},
    {7, 6377276.345, 300.8017},    {8, 6378166.0, 298.3},          {9, 6378150.0, 298.3},
    {10, 6378160.0, 298.247167427}, {11, 6378140.0, 298.257},      {12, 6378137.0, 298.257222101},
    {13, 6378388.0, 297.0},        {14, 6378270.0, 297.0},         {15, 6378245.0, 298.3},
    {16, 6378160.0, 298.25},       {17, 6378165.0, 298.3},         {18, 6378145.0, 298.25},
    {19, 6378135.0, 298.26},       {20, 6378137.0, 298.257223563}, {21, 6377298.556, 300.8017},
    {22, 6377304.063, 300.8017},
};

TEST(Crdprm, EveryEllipsoidCodeGivesItsDerivedConstants) {
  for (const auto& row : kTable) {
    SCOPED_TRACE(row.code);
    Block s;
    s.ell = row.code;
    double pb[20];
    run(s, pb);
    EXPECT_EQ(s.ell, row.code);
    // The comparisons below are exact, so the expected values depend on the order of operations:
    // an algebraically equal form, such as 2f - f * f for the squared eccentricity, may round to a
    // different last bit and fail.
    const double f = 1.0 / row.inv_f;
    EXPECT_EQ(pb[7], row.a);
    EXPECT_EQ(pb[12], f);
    EXPECT_EQ(pb[8], (1.0 - f) * row.a);
    EXPECT_EQ(pb[10], 1.0 - (1.0 - f) * (1.0 - f));
    EXPECT_EQ(pb[9], std::sqrt(pb[10]));
    EXPECT_EQ(pb[11], 1.0 / ((1.0 - f) * (1.0 - f)) - 1.0);
  }
}

TEST(Crdprm, CodesOutsideTheTableFallBackToCodeOneAndAreRewritten) {
  // 0 and 23 lie directly outside the table's range 1 to 22; the other two are far out on either
  // side.
  for (int code : {0, -5, 23, 1000}) {
    SCOPED_TRACE(code);
    Block s;
    s.ell = code;
    double pb[20];
    run(s, pb);
    EXPECT_EQ(s.ell, 1);
    EXPECT_EQ(pb[7], 6378160.0);
    EXPECT_EQ(pb[12], 1.0 / 298.25);
  }
  Block s;
  s.ell = 16;  // the same values as code 1, but a code of its own
  double pb[20];
  run(s, pb);
  EXPECT_EQ(s.ell, 16);
  EXPECT_EQ(pb[7], 6378160.0);
}

TEST(Crdprm, CommonElementsAreWrittenForEveryType) {
  for (int32_t proj : {0, 1, 3, 4, 5, 7, -2}) {
    SCOPED_TRACE(proj);
    Block s;
    s.proj = proj;
    double pb[20];
    run(s, pb);
    EXPECT_EQ(pb[0], static_cast<double>(proj));
    EXPECT_EQ(pb[1], 7.0);
    EXPECT_EQ(pb[2], 3.141592653589793);
    // Degrees per radian, the divisor that later tests reuse to turn degrees into radians.
    EXPECT_EQ(pb[3], 180.0 / 3.141592653589793);
    EXPECT_EQ(pb[14], 500000.0);
    EXPECT_EQ(pb[15], 0.0);
  }
}

TEST(Crdprm, EccentricitySquaredOfEllipsoid20ToTheLastBit) {
  Block s;
  double pb[20];
  run(s, pb);
  EXPECT_EQ(pb[10], 0.00669437999014133);
}

TEST(Crdprm, LambertConeConstantOnEllipsoid3) {
  // Snyder's worked example: Clarke 1866, parallels 33 and 45 degrees, n = 0.6304965.
  Block s;
  s.ell = 3;
  s.proj = 3;
  s.cm = -96.0;
  s.lat0 = 23.0;
  double pb[20];
  run(s, pb);
  EXPECT_NEAR(pb[17], 0.6304964578, 5e-11);
  // The central meridian is expected in radians. Dividing by the stored factor matters for the
  // exact match, since multiplying by pi / 180 could round differently.
  EXPECT_EQ(pb[16], -96.0 / pb[3]);
}

TEST(Crdprm, SwappedParallelsGiveTheIdenticalBlock) {
  for (int32_t proj : {3, 4, 5}) {
    SCOPED_TRACE(proj);
    Block a, b;
    a.proj = b.proj = proj;
    a.lat0 = b.lat0 = 23.0;
    b.sp1 = a.sp2;
    b.sp2 = a.sp1;
    double pa[20], pbk[20];
    run(a, pa);
    run(b, pbk);
    // All twenty doubles are compared bit by bit, so even 0.0 against -0.0 would fail. Elements
    // left unwritten still match, because both blocks start from the same sentinel.
    EXPECT_EQ(std::memcmp(pa, pbk, sizeof pa), 0);
  }
}

TEST(Crdprm, ElementsAFamilyDoesNotUseKeepTheCallersValues) {
  const double sentinel = -12345.0;
  Block tm;
  double pb[20];
  run(tm, pb, sentinel);
  // e counts elements from 1, hence pb[e - 1]: elements 17 to 20 are pb[16] to pb[19].
  for (int e = 17; e <= 20; ++e) EXPECT_EQ(pb[e - 1], sentinel) << "element " << e;
  EXPECT_EQ(pb[4], 3.0);
  EXPECT_EQ(pb[5], 6.0);
  EXPECT_EQ(pb[6], 0.0);
  EXPECT_EQ(pb[13], 0.9996);

  for (int32_t proj : {3, 4, 5}) {
    SCOPED_TRACE(proj);
    Block c;
    c.proj = proj;
    run(c, pb, sentinel);
    for (int e : {5, 6, 7, 14}) EXPECT_EQ(pb[e - 1], sentinel) << "element " << e;
    for (int e = 17; e <= 20; ++e) EXPECT_NE(pb[e - 1], sentinel) << "element " << e;
  }
}

// With equal parallels the usual two-parallel cone formulas become 0/0, so the cone constant has
// to come from its limit, the sine of the parallel: -30 degrees gives -0.5.
TEST(Crdprm, EqualParallelsGiveTheOneParallelCone) {
  for (int32_t proj : {3, 4, 5}) {
    for (double sp : {40.0, -30.0, 60.0}) {
      SCOPED_TRACE(testing::Message() << "type " << proj << " parallel " << sp);
      Block s;
      s.proj = proj;
      s.sp1 = s.sp2 = sp;
      s.lat0 = 35.0;
      double pb[20];
      run(s, pb);
      for (int e = 17; e <= 20; ++e) EXPECT_TRUE(std::isfinite(pb[e - 1])) << "element " << e;
      EXPECT_DOUBLE_EQ(pb[17], std::sin(sp / pb[3]));
      // The limit of the two-parallel formulas: nearly equal parallels give nearly the
      // same cone constant.
      Block near = s;
      // A gap of 1e-4 degrees moves the middle parallel by 5e-5 degrees, about 8.7e-7 radians, so
      // the sine changes by less than 1e-6, well inside the 1e-5 tolerance.
      near.sp2 = sp + 1e-4;
      double pn[20];
      run(near, pn);
      EXPECT_NEAR(pn[17], pb[17], 1e-5);
      // Compared as a ratio, which makes the tolerance relative to the element's size.
      EXPECT_NEAR(pn[19] / pb[19], 1.0, 1e-5);
    }
  }
}

}  // namespace
