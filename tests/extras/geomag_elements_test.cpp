// extras/geomag_elements: each point's status for both models (the model's own, or a
// check's), NaN elements where rejected, and IGRF-10's components and rates from its
// declination, inclination and intensity.
#include "geomag_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "checks.h"
#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

// Runs each row through geomag_elements and checks two things together: the returned code and
// whether the elements were blanked.
TEST(GeomagElements, StatusOfEachPoint) {
  struct Row {
    GeomagModel model;
    double date, lat, lon, height;
    // When true, height is the distance from the earth's centre in metres. 3e6 then passes the
    // radius check and is turned down by IGRF10 itself, while 1e12 stops at the check.
    bool geocentric;
    std::int32_t status;
  };
  // Igrf14Status is a scoped enum, so it needs a cast to share the integer column with IGRF10's
  // codes and the checks' codes.
  const auto igrf14 = [](Igrf14Status s) { return static_cast<std::int32_t>(s); };
  const Row rows[] = {
      {GeomagModel::igrf14, 2026.98, 45, 0, 0, false, igrf14(Igrf14Status::ok)},
      {GeomagModel::igrf14, 2030.5, 45, 0, 0, false, igrf14(Igrf14Status::date_out_of_range)},
      {GeomagModel::igrf14, 2005, 91, 0, 0, false, igrf14(Igrf14Status::latitude_out_of_range)},
      {GeomagModel::igrf10, 2005, 45, 0, 0, false, ZARNU_IGRF10_DONE},
      {GeomagModel::igrf10, 2016, 45, 0, 0, false, ZARNU_IGRF10_BAD_DATE},
      {GeomagModel::igrf10, 2005, 45, 360, 0, false, ZARNU_IGRF10_LONGITUDE_360},
      // IGRF10 takes any height; the faces do not.
      {GeomagModel::igrf10, 2005, 45, 0, NAN, false, status_of(Check::height_out_of_range)},
      {GeomagModel::igrf10, 2005, 45, 0, 1e100, false, status_of(Check::height_out_of_range)},
      {GeomagModel::igrf10, 2005, 45, 0, -3e4, false, status_of(Check::height_out_of_range)},
      {GeomagModel::igrf10, 2005, 45, 0, 1e12, true, status_of(Check::radius_out_of_range)},
      {GeomagModel::igrf10, 2005, 45, 0, 3e6, true, ZARNU_IGRF10_INSIDE_CORE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.date) + " " + std::to_string(r.height));
    // Starts at zero, so a NaN found below was written by the call.
    GeomagElements e{};
    EXPECT_EQ(geomag_elements(r.model, r.date, r.lat, r.lon, r.height, r.geocentric, e), r.status);
    // Three elements stand for the whole struct: a component, the intensity and a rate.
    EXPECT_EQ(std::isnan(e.x) && std::isnan(e.f) && std::isnan(e.di_arcmin), r.status != kAccepted);
  }
}

TEST(GeomagElements, Igrf10ComponentsFollowFromItsDeclinationInclinationAndIntensity) {
  // Type 1 goes with geocentric = false in the call below; both calls must describe the same
  // point.
  const int32_t type = 1;
  double date = 2001.5, lat = 30.0, lon = 40.0, alt = 1000.0, d, i, f, dd, di, df;
  int32_t status = ZARNU_IGRF10_DONE;
  IGRF10(&type, &date, &lat, &lon, &alt, &d, &i, &f, &dd, &di, &df, &status);
  ASSERT_EQ(status, ZARNU_IGRF10_DONE);
  GeomagElements e{};
  ASSERT_EQ(geomag_elements(GeomagModel::igrf10, 2001.5, 30.0, 40.0, 1000.0, false, e), kAccepted);
  // Exact equality: D, I, F and the rate of D must come through without any arithmetic that
  // rounds.
  EXPECT_EQ(e.d_deg, d);
  EXPECT_EQ(e.i_deg, i);
  EXPECT_EQ(e.f, f);
  EXPECT_EQ(e.dd_arcmin, dd);
  // H and Z are derived, so they get a relative tolerance.
  EXPECT_NEAR(std::hypot(e.h, e.z), f, 1e-9 * f);
  EXPECT_NEAR(std::atan2(e.y, e.x) * 180.0 / std::numbers::pi, d, 1e-9);
  // The rate of H against a one-year difference (the field is linear inside an interval).
  GeomagElements later{};
  // Both dates lie between the 2000 and 2005 epochs, and one year apart the plain difference is
  // already the yearly rate. H is not linear in the components, hence the 0.5 nT margin.
  ASSERT_EQ(geomag_elements(GeomagModel::igrf10, 2002.5, 30.0, 40.0, 1000.0, false, later), kAccepted);
  EXPECT_NEAR(later.h - e.h, e.dh, 0.5);
  EXPECT_NEAR(later.z - e.z, e.dz, 0.5);
}

}  // namespace
