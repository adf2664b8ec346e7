// The extras' C++ face (zarnutil32_extras.hpp) against direct calls of the extras: the
// IGRF-14 field bit for bit, rejections as zarnu::Error and as NaN with the status.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "face_test.h"
#include "zarnutil32_extras.hpp"

namespace {

using zarnu::extras::Igrf14Status;

void expect_same(const zarnu::Igrf14Elements& a, const zarnu::Igrf14Elements& b) {
  for (const auto m : {&zarnu::Igrf14Elements::x, &zarnu::Igrf14Elements::y, &zarnu::Igrf14Elements::z,
                       &zarnu::Igrf14Elements::h, &zarnu::Igrf14Elements::f, &zarnu::Igrf14Elements::d_deg,
                       &zarnu::Igrf14Elements::i_deg, &zarnu::Igrf14Elements::dx, &zarnu::Igrf14Elements::dy,
                       &zarnu::Igrf14Elements::dz, &zarnu::Igrf14Elements::dh, &zarnu::Igrf14Elements::df,
                       &zarnu::Igrf14Elements::dd_arcmin, &zarnu::Igrf14Elements::di_arcmin}) {
    EXPECT_SAME_BITS(a.*m, b.*m);
  }
}

TEST(CppIgrf14, FieldIsTheExtrasFieldAndRejectionsSayWhy) {
  const zarnu::Igrf14 model(2026.5);
  EXPECT_EQ(model.year(), 2026.5);
  const std::vector<double> lon = {0.0, 151.2, -70.0, 10.0, 10.0}, lat = {45.0, -33.9, -33.4, 95.0, 45.0},
                            h = {0.0, 120.0, 3000.0, 0.0, -30000.0};
  std::vector<zarnu::Igrf14Elements> out(lon.size());
  std::vector<std::int32_t> status(lon.size());
  model.field(lon, lat, h, out, status);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    SCOPED_TRACE(i);
    zarnu::extras::GeomagElements want{};
    const Igrf14Status s = zarnu::extras::igrf14_field(2026.5, lat[i], lon[i], h[i], false, want);
    EXPECT_EQ(status[i], static_cast<std::int32_t>(s));
    if (s == Igrf14Status::ok) {
      expect_same(out[i], want);
      expect_same(model.field(lon[i], lat[i], h[i]), want);
      expect_same(zarnu::igrf14(2026.5, lon[i], lat[i], h[i]), want);
    } else {
      EXPECT_TRUE(std::isnan(out[i].f) && std::isnan(out[i].d_deg));
      zarnu_test::expect_error([&] { model.field(lon[i], lat[i], h[i]); }, "igrf14_field",
                               static_cast<std::int32_t>(s), "IGRF14");
    }
  }
  EXPECT_NE(status[3], 0);
  EXPECT_NE(status[4], 0);
  zarnu_test::expect_error([] { zarnu::Igrf14 late(2031.0); }, "igrf14_coefficients",
                           static_cast<std::int32_t>(Igrf14Status::date_out_of_range), "IGRF14");
}

TEST(CppIgrf14, GeocentricPositions) {
  zarnu::extras::GeomagElements want{};
  ASSERT_EQ(zarnu::extras::igrf14_field(2000.0, -20.0, 30.0, 6.4e6, true, want), Igrf14Status::ok);
  expect_same(zarnu::igrf14(2000.0, 30.0, -20.0, 6.4e6, zarnu::Coordinates::geocentric), want);
}

}  // namespace
