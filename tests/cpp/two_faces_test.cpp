// The C++ face gives the verdicts of the tool and of Python: the inputs of the two-face
// tables (python/tests/test_two_faces_*.py, where each input runs through `zarnu` and
// through Python) through zarnu::checked, each with the verdict both other faces give it.
// A rejected point must carry the status Python gives it (the code the tool's
// "rejected (...)" names), and a rejected call the words of the shared check (Python's
// own words where the argument has the same name in both faces).
//
// Verdicts in the C++ face: accepted, a result with every value finite; a rejected point,
// zarnu::Error with the point's status (or NaN for a value that has no status); a
// rejected call, std::invalid_argument.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zarnutil32_extras.hpp"

namespace {

namespace checked = zarnu::checked;
using zarnu::extras::Check;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Verdict { accepted, point, call };

// Words instead of enum numbers, so a failed comparison prints the two verdicts by name.
const char* name(Verdict v) {
  return v == Verdict::accepted ? "accepted" : v == Verdict::point ? "rejected point" : "rejected call";
}

// status and words keep their defaults unless the verdict uses them, so a status of 0 on a
// rejected point stands for a NaN result.
struct Outcome {
  Verdict verdict;
  std::int32_t status = 0;  // a rejected point's status (0: a value without one, NaN)
  std::string words = {};   // a rejected call's words
};

// What the face did with one input: its result's values, or what it threw.
Outcome outcome(const std::function<std::vector<double>()>& call) {
  // Two exception types are turned into verdicts. Another, such as std::out_of_range, passes
  // through and fails the test, since no verdict covers it.
  try {
    const std::vector<double> values = call();
    // Both flags start true and are lowered by a value that breaks them. {1, 2} leaves finite,
    // {NaN, NaN} leaves nan, and {1, NaN} or an infinity leaves neither, which the check below
    // reports. An empty list leaves both and counts as accepted.
    bool finite = true, nan = true;
    for (const double v : values) {
      finite = finite && std::isfinite(v);
      nan = nan && std::isnan(v);
    }
    EXPECT_TRUE(finite || nan) << "a result both finite and not";
    return {finite ? Verdict::accepted : Verdict::point};
  } catch (const zarnu::Error& e) {
    // Code 0 is kept for NaN results, so an error carrying it could not be told from them.
    EXPECT_NE(e.code(), 0);
    return {Verdict::point, e.code()};
  } catch (const std::invalid_argument& e) {
    return {Verdict::call, 0, e.what()};
  }
}

// One input and the verdict expected of it. cpp is run only in expect_verdicts; many rows hold
// lambdas that capture the test's locals by reference, so the table has to be used inside the test
// that builds it.
struct Row {
  const char* tool;  // the row's `zarnu` command line (its name in the Python table)
  std::function<std::vector<double>()> cpp;
  Verdict verdict;          // the verdict of the tool and Python
  std::int32_t status = 0;  // a rejected point's status, as Python gives it
  const char* words = "";   // a rejected call's words
};

void expect_verdicts(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tool);
    const Outcome o = outcome(r.cpp);
    // An accepted row asks only for finite values; the numbers themselves are not compared here.
    // Status and words are checked only where the expected verdict has them.
    EXPECT_STREQ(name(o.verdict), name(r.verdict));
    if (r.verdict == Verdict::point) {
      EXPECT_EQ(o.status, r.status);
    } else if (r.verdict == Verdict::call) {
      EXPECT_EQ(o.words, r.words);
    }
  }
}

constexpr auto point = Verdict::point;
constexpr auto call = Verdict::call;
constexpr auto accepted = Verdict::accepted;
// The shared checks' codes as plain numbers, since Outcome stores a status as an int32_t whether
// it came from a routine or from a check.
constexpr std::int32_t kOutOfRange = static_cast<std::int32_t>(Check::out_of_range);
constexpr std::int32_t kOutOfReach = static_cast<std::int32_t>(Check::out_of_reach);

// These overloads flatten a result into the list of doubles that outcome examines; a field left
// out of the list would escape the test for finite values.
std::vector<double> values(const zarnu::Igrf14Elements& e) { return {e.x, e.y, e.z, e.f, e.d_deg, e.i_deg, e.df}; }
std::vector<double> values(const zarnu::Tide& t) { return {t.total, t.solar, t.lunar}; }
std::vector<double> values(const zarnu::MapPoint& p) { return {p.east, p.north}; }
std::vector<double> values(const zarnu::GeoPoint& g) { return {g.lon, g.lat}; }
std::vector<double> values(const zarnu::GeoPoint3& g) { return {g.lon, g.lat, g.height}; }

TEST(CppTwoFaces, ReferenceModels) {
  using zarnu::GeomagModel;
  using zarnu::geomag;
  // These are constants, so the lambdas below can name them without a capture; t and instant are
  // not, and the rows that use them capture by reference.
  constexpr auto igrf14 = GeomagModel::igrf14, igrf10 = GeomagModel::igrf10;
  constexpr auto geocentric = zarnu::Coordinates::geocentric;
  const char* t = "2024-03-20T01:00";
  using namespace std::chrono;
  const sys_seconds instant = sys_days{2024y / March / 20} + 1h;
  // The same fault gets different verdicts by model: latitude 95 is a rejected point with status 2
  // for geomag, but a rejected call for checked::tide, whose words name the argument and its
  // range. In the row with an earth radius of 2, a quarter of the circumference is 2 x pi x 2 / 4
  // = 3.14159, so the cap radius of 166.7 is refused though it passes with the default radius. The
  // last row shows an open limit: 1e6 itself is outside (0.001, 1e+06).
  const std::vector<Row> rows = {
      {"igrf 2026.98 0 45", [] { return values(geomag(igrf14, 2026.98, 0.0, 45.0)); }, accepted},
      {"igrf today 151.2 -33.9", [] { return values(geomag(igrf14, "today", 151.2, -33.9)); }, accepted},
      {"igrf 2024-03-20T01:00 151.2 -33.9", [&] { return values(geomag(igrf14, t, 151.2, -33.9)); }, accepted},
      {"igrf 2005-02-30 0 45", [] { return values(geomag(igrf14, "2005-02-30", 0.0, 45.0)); }, call, 0,
       "date: '2005-02-30' is not a calendar date"},
      {"igrf 2030.5 0 45", [] { return values(geomag(igrf14, 2030.5, 0.0, 45.0)); }, point, 1},
      {"igrf nan 0 45", [] { return values(geomag(igrf14, kNaN, 0.0, 45.0)); }, point, 1},
      {"igrf 2005 0 95", [] { return values(geomag(igrf14, 2005.0, 0.0, 95.0)); }, point, 2},
      {"igrf 2005 0 45 -1e7", [] { return values(geomag(igrf14, 2005.0, 0.0, 45.0, -1e7)); }, point, 4},
      {"igrf 2005 0 45 --model igrf10", [] { return values(geomag(igrf10, 2005.0, 0.0, 45.0)); }, accepted},
      {"igrf 2016 0 45 --model igrf10", [] { return values(geomag(igrf10, 2016.0, 0.0, 45.0)); }, point,
       ZARNU_IGRF10_BAD_DATE},
      {"igrf 2005 0 45 1e100 --model igrf10", [] { return values(geomag(igrf10, 2005.0, 0.0, 45.0, 1e100)); }, point,
       static_cast<std::int32_t>(Check::height_out_of_range)},
      {"igrf 2005 0 45 nan --model igrf10", [] { return values(geomag(igrf10, 2005.0, 0.0, 45.0, kNaN)); }, point,
       static_cast<std::int32_t>(Check::height_out_of_range)},
      {"igrf 2005 0 45 1e12 --geocentric --model igrf10",
       [] { return values(geomag(igrf10, 2005.0, 0.0, 45.0, 1e12, geocentric)); }, point,
       static_cast<std::int32_t>(Check::radius_out_of_range)},
      {"tide 2024-03-20T01:00 151.2 -33.9", [&] { return values(checked::tide(t, 151.2, -33.9)); }, accepted},
      {"tide 2024-03-20 01:00 151.2 -33.9", [&] { return values(checked::tide(instant, 151.2, -33.9)); }, accepted},
      {"tide 2024.5 0 0", [] { return values(checked::tide(2024.5, 0.0, 0.0)); }, accepted},
      {"tide 2024.50000 0 0", [] { return values(checked::tide("2024.50000", 0.0, 0.0)); }, accepted},
      {"tide today 00:00 0 0", [] { return values(checked::tide("today", 0.0, 0.0)); }, accepted},
      {"tide 2024-02-30T00:00 0 0", [] { return values(checked::tide("2024-02-30T00:00", 0.0, 0.0)); }, call, 0,
       "time: '2024-02-30T00:00' is not a calendar date"},
      {"tide 2024-03-20T01:00 0 95", [&] { return values(checked::tide(t, 0.0, 95.0)); }, call, 0,
       "lat: 95 is out of range; it must lie in [-90, 90]"},
      {"tide 2024-03-20T01:00 0 0 1e9", [&] { return values(checked::tide(t, 0.0, 0.0, 1e9)); }, call, 0,
       "height: 1e+09 is out of range; it must lie in [-20000, 1e+05]"},
      {"tide 2150-01-01 00:00 0 0", [] { return values(checked::tide("2150-01-01T00:00", 0.0, 0.0)); }, call, 0,
       "time: dates from 1901 to 2099 are supported"},
      {"cap 1", [] { return std::vector{checked::cap(1.0)}; }, accepted},
      {"cap 1000", [] { return std::vector{checked::cap(1000.0)}; }, call, 0,
       "height: 1000 is out of range; it must lie in [-20, 100]"},
      {"cap 0 --radius 2", [] { return std::vector{checked::cap(0.0, {.earth_radius = 2.0})}; }, call, 0,
       "cap_radius: 166.7 is out of range; it must lie in (0.001, 3.14159265358979), below a quarter of the "
       "circumference"},
      {"cap 1 --radius 1e6", [] { return std::vector{checked::cap(1.0, {.earth_radius = 1e6})}; }, call, 0,
       "earth_radius: 1e+06 is out of range; it must lie in (0.001, 1e+06)"},
  };
  expect_verdicts(rows);
}

TEST(CppTwoFaces, Splines) {
  using checked::CubicSpline;
  using checked::TensionSpline;
  const std::vector<double> x = {0.0, 1.0, 2.0, 3.0}, y = {0.0, 1.0, 0.0, 1.0};
  // 0.5 - t + 0.75 t^2 - 0.3 t^3 times 2^1018: finite coefficients, working values beyond
  // the range of doubles
  std::vector<double> near_x = {0.0, 0.6, 1.5, 1.75, 3.0, 4.5}, near_y;
  // The polynomial is largest in size at 4.5, about -16.15, which times 2^1018 is just above
  // 2^1022 and within the 2^1024 limit, so the data themselves are finite.
  for (const double v : near_x) near_y.push_back((0.5 - v + 0.75 * v * v - 0.3 * v * v * v) * std::ldexp(1.0, 1018));
  // Neighbouring values differ by 2e307 over a step of 1e-3, a slope of 2e310, beyond the largest
  // double of about 1.8e308.
  const std::vector<double> steep_x = {0.0, 1e-3, 2e-3}, steep_y = {1e307, -1e307, 1e307};
  const std::vector<double> unsorted = {0.0, 2.0, 1.0}, zigzag = {0.0, 1.0, 0.0};
  const std::vector<double> x3 = {0.0, 1.0, 2.0}, nan_y = {0.0, kNaN, 0.0};
  // Each spline is built inside its lambda, so a refusal by the constructor reaches outcome as a
  // verdict; built outside, it would end the test. Tensions of -5, 1e-300 and 1e300 are accepted
  // for the plain points, while 1e305 is refused with the steep ones. The last row names no
  // status, so the value far left of the first break has to come back as NaN, not as an error with
  // a code.
  const std::vector<Row> rows = {
      {"spline xy.csv --at 0.5", [&] { return std::vector{CubicSpline(x, y)(0.5)}; }, accepted},
      {"spline xy.csv --at 9", [&] { return std::vector{CubicSpline(x, y)(9.0)}; }, accepted},
      {"spline xy.csv --nu 2 --at 1.5", [&] { return std::vector{CubicSpline(x, y)(1.5, 2)}; }, accepted},
      {"spline near_max.csv --at 0.6", [&] { return std::vector{CubicSpline(near_x, near_y)(0.6)}; }, accepted},
      {"spline steep.csv", [&] { return std::vector{CubicSpline(steep_x, steep_y)(0.0)}; },
       call, 0,
       "the spline's derivatives exceed the range of doubles: values too large for the spacing of their breaks"},
      {"spline unsorted.csv", [&] { return std::vector{CubicSpline(unsorted, zigzag)(0.5)}; }, call, 0,
       "x must be strictly increasing"},
      {"spline nan.csv", [&] { return std::vector{CubicSpline(x3, nan_y)(0.5)}; }, call, 0,
       "x and y hold values that are not finite"},
      {"spline xy.csv --tension -5 --at 1.5", [&] { return std::vector{TensionSpline(x, y, -5.0)(1.5)}; }, accepted},
      {"spline xy.csv --tension 1e-300 --at 1.5", [&] { return std::vector{TensionSpline(x, y, 1e-300)(1.5)}; },
       accepted},
      {"spline xy.csv --tension 1e300 --at 1.5", [&] { return std::vector{TensionSpline(x, y, 1e300)(1.5)}; },
       accepted},
      {"spline xy.csv --tension 1e300 --nu 1 --at 1.5", [&] { return std::vector{TensionSpline(x, y, 1e300)(1.5, 1)}; },
       accepted},
      {"spline steep.csv --tension 1e305", [&] { return std::vector{TensionSpline(steep_x, steep_y, 1e305)(0.0)}; },
       call, 0,
       "the tension 1e+305 is too large for these points: the curve's effective tension or second derivatives "
       "exceed the range of doubles"},
      // Python refuses this one with words of its own ("sigma must be finite"); these are
      // the shared check's, as the tool gives them
      {"spline xy.csv --tension nan", [&] { return std::vector{TensionSpline(x, y, kNaN)(0.0)}; }, call, 0,
       "the tension must be a finite number"},
      {"spline xy.csv --tension 1e4 --at -100", [&] { return std::vector{TensionSpline(x, y, 1e4)(-100.0)}; }, point},
  };
  expect_verdicts(rows);
}

TEST(CppTwoFaces, Coordinates) {
  using zarnu::Ellipsoid;
  // Projections with good settings are built here, outside the rows. Settings that must be refused
  // are given inside a row's lambda instead, where outcome can catch the throw. With utm, forward
  // is accepted without a zone, but inverse is refused until it is told one, because the same
  // easting and northing occur in every zone.
  const zarnu::Projection utm = checked::utm();
  const zarnu::Conic lcc{.central_meridian = -96.0, .latitude_of_origin = 23.0, .parallel1 = 33.0, .parallel2 = 45.0};
  const zarnu::Projection lambert = checked::lambert_conformal(Ellipsoid::clarke1866, lcc);
  const zarnu::Projection eqdc = checked::equidistant(
      Ellipsoid::wgs84, {.central_meridian = 10.0, .latitude_of_origin = 30.0, .parallel1 = 40.0, .parallel2 = 60.0});
  // Python's Projection("tm", zone_width=0): a single transverse Mercator on Python's
  // default meridian, -177 (and on 1)
  const zarnu::TransverseMercator tm{.central_meridian = -177.0, .scale = 0.9996, .false_easting = 500000.0};
  const zarnu::Projection single = checked::transverse_mercator(Ellipsoid::wgs84, tm);
  // Only the central meridian changes. The point (1, 1) lies 178 degrees from the meridian -177
  // and is out of reach there, but beside the meridian 1 it is accepted.
  zarnu::TransverseMercator on1 = tm;
  on1.central_meridian = 1.0;
  const zarnu::Projection single1 = checked::transverse_mercator(Ellipsoid::wgs84, on1);
  const zarnu::Datum wgs = checked::datum(Ellipsoid::wgs84, Ellipsoid::wgs84, {});
  const zarnu::Shift ed50{.dx = -87.0, .dy = -98.0, .dz = -121.0};
  // Zones that are no whole 32-bit number (32.7, 2^40, 2^32 + 31) cannot be given to the
  // C++ face: its zone is an int32_t
  const std::vector<Row> rows = {
      {"project 3 0", [&] { return values(checked::forward(utm, 3.0, 0.0)); }, accepted},
      {"project 180 0", [&] { return values(checked::forward(utm, 180.0, 0.0)); }, accepted},
      {"project -z 1 0 0", [&] { return values(checked::forward(utm, 0.0, 0.0, 1)); }, point, kOutOfReach},
      {"project -z -5 9 45", [&] { return values(checked::forward(utm, 9.0, 45.0, -5)); }, call, 0,
       "zone: -5 is out of range; it must lie in 1 to 60"},
      {"project -z 0 9 45", [&] { return values(checked::forward(utm, 9.0, 45.0, 0)); }, call, 0,
       "zone: 0 is out of range; it must lie in 1 to 60"},
      {"project -z 61 9 45", [&] { return values(checked::forward(utm, 9.0, 45.0, 61)); }, call, 0,
       "zone: 61 is out of range; it must lie in 1 to 60"},
      {"project -z 31 30 10", [&] { return values(checked::forward(utm, 30.0, 10.0, 31)); }, point, kOutOfReach},
      {"project -z 31 90 0", [&] { return values(checked::forward(utm, 90.0, 0.0, 31)); }, point, kOutOfReach},
      {"project -t 6 --zw 0 -z 1 1 1", [&] { return values(checked::forward(single, 1.0, 1.0)); }, point, kOutOfReach},
      {"project -i -z 32 166021.4431 0", [&] { return values(checked::inverse(utm, 166021.4431, 0.0, 32)); },
       accepted},
      {"project -i -z 31 500000 2e7", [&] { return values(checked::inverse(utm, 500000.0, 2e7, 31)); }, point,
       kOutOfRange},
      {"project -i -z 31 3900000 9700000", [&] { return values(checked::inverse(utm, 3900000.0, 9700000.0, 31)); },
       point, kOutOfRange},
      {"project -i -z 31 1e30 0", [&] { return values(checked::inverse(utm, 1e30, 0.0, 31)); }, point, kOutOfRange},
      {"project -i -z 31 500000 1.2e7", [&] { return values(checked::inverse(utm, 500000.0, 1.2e7, 31)); }, point,
       kOutOfRange},
      {"project -i 500000 5e6", [&] { return values(checked::inverse(utm, 500000.0, 5e6)); }, call, 0,
       "zone: the inverse projection needs the zone (1 to 60)"},
      {"project -t 6 --zw 0 --cm 1 1 1", [&] { return values(checked::forward(single1, 1.0, 1.0)); }, accepted},
      {"project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -- -75 35",
       [&] { return values(checked::forward(lambert, -75.0, 35.0)); }, accepted},
      {"project -e 3 -t 3 ... -i -- 1894410.8984 1564649.4785",
       [&] { return values(checked::inverse(lambert, 1894410.8984, 1564649.4785)); }, accepted},
      {"project -e 3 -t 3 ... -- 180 35", [&] { return values(checked::forward(lambert, 180.0, 35.0)); }, accepted},
      {"project -e 3 -t 3 ... -i -- 0 2e7", [&] { return values(checked::inverse(lambert, 0.0, 2e7)); }, point,
       kOutOfReach},
      {"project -e wgs84 -t 5 --cm 10 --lat0 30 --sp1 40 --sp2 60 --fe 0 -i -- 0 1e9",
       [&] { return values(checked::inverse(eqdc, 0.0, 1e9)); }, point, kOutOfRange},
      {"project -e 'Clarke 1866' 3 0",
       [] { return values(checked::forward(checked::utm(checked::ellipsoid("Clarke 1866")), 3.0, 0.0)); }, accepted},
      {"project -e clarke1867 3 0",
       [] { return values(checked::forward(checked::utm(checked::ellipsoid("clarke1867")), 3.0, 0.0)); }, call, 0,
       "ellipsoid: unknown ellipsoid 'clarke1867'; give a code 1 to 22 or a name: australiannational, "
       "international1924, clarke1866, clarke1880, bessel1841, airy1830, everest1830, fischer1960, fischer1968, "
       "grs67, iau1976, grs80, hayford1909, hough1960, krassovsky, southamerican1969, wgs60, wgs66, wgs72, wgs84, "
       "everestsabahsarawak, everest1948"},
      {"project -t 3 --sp1 30 --sp2 -30 -- -75 35",
       [] {
         // Parallels at 30 and -30 have the same radius, so a cone through both would have no
         // apex: it would be a cylinder.
         return values(checked::forward(
             checked::lambert_conformal(Ellipsoid::wgs84, {.parallel1 = 30.0, .parallel2 = -30.0}), -75.0, 35.0));
       },
       call, 0, "parallel1, parallel2: standard parallels symmetric about the equator give no cone"},
      {"project --k0 0 3 0", [] { return values(checked::forward(checked::zoned(Ellipsoid::wgs84, {.scale = 0.0}), 3.0, 0.0)); },
       call, 0, "scale: 0 is out of range; it must lie in (0, 10]"},
      {"project --lat0 89.5 3 0",
       [] {
         // The projection is made inside the lambda because the refusal concerns its own settings,
         // not the point: 89.5 lies past the limit of 89.
         return values(checked::forward(checked::zoned(Ellipsoid::wgs84, {.latitude_of_origin = 89.5}), 3.0, 0.0));
       },
       call, 0, "latitude_of_origin: 89.5 is out of range; it must lie in [-89, 89]"},
      {"project -e 23 3 0", [] { return values(checked::forward(checked::utm(Ellipsoid{23}), 3.0, 0.0)); }, call, 0,
       "ellipsoid: 23 is out of range; it must lie in 1 to 22 (or a name: australiannational, international1924, "
       "clarke1866, clarke1880, bessel1841, airy1830, everest1830, fischer1960, fischer1968, grs67, iau1976, grs80, "
       "hayford1909, hough1960, krassovsky, southamerican1969, wgs60, wgs66, wgs72, wgs84, everestsabahsarawak, "
       "everest1948)"},
      {"grid 0 15 --scale 1000",
       [] {
         // All three numbers go to outcome, so an infinite end of the grid would show as well as a
         // bad interval.
         const zarnu::GridInterval g = checked::grid_interval(0.0, 15.0, 1000.0f);
         return std::vector{g.interval, g.first, g.last};
       },
       accepted},
      // The scale is a float in the C++ face: its words give that float
      {"grid 0 15 --scale 0.0001", [] { return std::vector{checked::grid_interval(0.0, 15.0, 1e-4f).interval}; }, call,
       0, "scale: 9.999999747378752e-05 is out of range; it must lie in [0.001, 3.4e+38]"},
      {"grid 0 1e301", [] { return std::vector{checked::grid_interval(0.0, 1e301, 1.0f).interval}; }, call, 0,
       "v2: 1e+301 is out of range; it must lie in [-1e+300, 1e+300]"},
      {"datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 2.35 48.85 35",
       [&] {
         // Ellipsoids 2 and 20 of the command line are international1924 and wgs84, second and
         // twentieth in the list of names in the messages above.
         const zarnu::Datum d = checked::datum(Ellipsoid::international1924, Ellipsoid::wgs84, ed50);
         return values(checked::forward(d, {2.35, 48.85, 35.0}));
       },
       accepted},
      {"datum --from international1924 --to wgs84 --dx -87 --dy -98 --dz -121 2.35 48.85 35",
       [&] {
         const zarnu::Datum d = checked::datum(checked::ellipsoid("international1924"), checked::ellipsoid("wgs84"), ed50);
         return values(checked::forward(d, {2.35, 48.85, 35.0}));
       },
       accepted},
      {"datum 1 100 0", [&] { return values(checked::forward(wgs, {1.0, 100.0, 0.0})); }, call, 0,
       "lat: 100 is out of range; it must lie in [-90, 90]"},
      {"datum 1 1 1e9", [&] { return values(checked::forward(wgs, {1.0, 1.0, 1e9})); }, call, 0,
       "height: 1e+09 is out of range; it must lie in [-1e+08, 1e+08]"},
      {"datum --ppm 2e5 1 1 0",
       [] { return values(checked::forward(checked::datum(Ellipsoid::wgs84, Ellipsoid::wgs84, {.ppm = 2e5}), {1.0, 1.0, 0.0})); },
       call, 0, "ppm: 2e+05 is out of range; it must lie in [-1e+05, 1e+05]"},
  };
  expect_verdicts(rows);
}

// The channel of the time-series table: 400 samples of a parabola with a wobble, and
// 16-bit counts.
struct Series {
  // The rows share one Series, which stays unchanged: detrend takes its data by value and filtered
  // writes to a new vector.
  std::vector<float> channel;
  std::vector<std::int16_t> counts;
  Series() {
    for (int i = 0; i < 400; ++i) {
      const double t = i / 400.0;
      channel.push_back(static_cast<float>(50.0 * t * t + std::sin(0.3 * i)));
      counts.push_back(static_cast<std::int16_t>(100.0 + 20.0 * std::sin(0.1 * i)));
    }
  }
};

// What `zarnu detrend --blocks n` does: equal blocks, every one flagged, split in the
// middle, the period the block length.
std::vector<double> detrend(std::vector<float> data, std::size_t blocks, zarnu::Trend trend = zarnu::Trend::spline) {
  // Integer division rounds the block length down, and the last block takes what is left. 400
  // samples in 4 blocks give n = 100 and blocks 0-99, 100-199, 200-299 and 300-399, the first
  // split at 0 + 99 / 2 = 49; 410 samples would give n = 102 and a last block of 306-409.
  const std::size_t ns = data.size(), n = ns / blocks;
  std::vector<zarnu::Block> b;
  for (std::size_t k = 0; k < blocks; ++k) {
    const std::size_t first = k * n, last = k + 1 == blocks ? ns - 1 : (k + 1) * n - 1;
    b.push_back({first, first + (last - first) / 2, last});
  }
  std::vector<float> out(ns);
  // One channel of one, so its samples lie side by side. data is changed in place, which is why it
  // was taken by value.
  const zarnu::Detrended d = checked::detrend_channel({data, 1, 0}, out, b, static_cast<std::int32_t>(n), 1, trend);
  // outcome reads doubles, so the detrended samples are widened and the mean is added: a value
  // that is not finite in either spoils the accepted verdict. The trend and the spread are not
  // looked at.
  std::vector<double> v(data.begin(), data.end());
  v.push_back(d.mean);
  return v;
}

std::vector<float> filtered(const std::vector<std::int16_t>& counts, float frequency, std::int32_t rate) {
  std::vector<float> out(counts.size());
  // A bad frequency or rate throws here, before detrend is entered, so such a row gets the
  // filter's words.
  checked::filter_channel({counts, 1, 0}, out, frequency, rate);
  return out;
}

TEST(CppTwoFaces, TimeSeriesAndPlotVectors) {
  const Series s;
  // Forty ones put the outsized sample at index 40, the number the words below must name.
  std::vector<float> huge(40, 1.0f);
  huge.push_back(1e31f);
  // Packs a single vector and reads it back, so an accepted row has passed through the bytes both
  // ways. The pen is written but not returned.
  const auto record = [](float x, float y, std::int32_t pen) {
    const std::vector<std::byte> bytes = checked::pack_plot_vectors(std::vector{x}, std::vector{y}, std::vector{pen});
    const zarnu::PlotVectors v = zarnu::read_plot_vectors(bytes);
    return std::vector<double>{v.x[0], v.y[0]};
  };
  // A frequency of 1e7 at a rate of 10 is accepted, so a high frequency is no fault, but a NaN is.
  // The rate must be at least 1; the row without --rate passes 0 and is refused.
  const std::vector<Row> rows = {
      {"detrend channel.csv --blocks 4", [&] { return detrend(s.channel, 4); }, accepted},
      {"detrend channel.csv --blocks 4 --trend block",
       [&] { return detrend(s.channel, 4, zarnu::Trend::block_constant); }, accepted},
      {"detrend counts.csv --smooth 1 --rate 10", [&] { return detrend(filtered(s.counts, 1.0f, 10), 4); }, accepted},
      {"detrend counts.csv --smooth 1e7 --rate 10", [&] { return detrend(filtered(s.counts, 1e7f, 10), 4); },
       accepted},
      {"detrend counts.csv --smooth nan --rate 10",
       [&] { return detrend(filtered(s.counts, std::numeric_limits<float>::quiet_NaN(), 10), 4); }, call, 0,
       "frequency: 'nan' is not a finite number"},
      {"detrend counts.csv --smooth 1", [&] { return detrend(filtered(s.counts, 1.0f, 0), 4); }, call, 0,
       "rate: 0 is out of range; it must lie in 1 to 2147483647"},
      {"plotvec-pack ok.txt ok.plt", [&] { return record(1.0f, 2.0f, 3); }, accepted},
      // 1e39 has no single-precision value: the float a C++ caller holds is the infinity
      {"plotvec-pack big.txt big.plt", [&] { return record(1.0f, std::numeric_limits<float>::infinity(), 3); }, call,
       0, "record 0: y: 'inf' is not a finite number"},
  };
  expect_verdicts(rows);
  // A sample beyond the working range of single precision; its words give the float the
  // sample is, where the other faces give the text or the double read
  const Outcome o = outcome([&] { return detrend(huge, 1); });
  EXPECT_EQ(o.verdict, Verdict::call);
  // rfind with position 0 can match only at the start, so this asks whether the words begin with
  // the index.
  EXPECT_EQ(o.words.rfind("data[40]: ", 0), 0u) << o.words;
}

// The fit table: one data set, model, start, typical magnitudes, solver and budget per
// row, fitted by `zarnu fit` and by Python's least_squares, and both succeed or fail alike
// for the same reason. The model is evaluated in single precision as the tool does.
struct FitData {
  std::vector<float> x, y;
};

FitData gain() {  // counts near 1e7: a slope of 12345678.9
  FitData d;
  for (int i = 0; i < 9; ++i) {
    d.x.push_back(0.25f * static_cast<float>(i));
    // Worked out in double and rounded once to float. At the last point, near 2 x 12345678.9 =
    // 24691357.8, floats are 2 apart, so the offset of 3.2 is hardly above the rounding.
    d.y.push_back(static_cast<float>(static_cast<double>(d.x.back()) * 12345678.9 + 3.2));
  }
  return d;
}

FitData decay() {  // 3 exp(-x / 2) + 1
  FitData d;
  for (int i = 0; i < 20; ++i) {
    d.x.push_back(0.5f * static_cast<float>(i));
    // At the last x, 9.5, the exponential part is down to about 0.03, so the late points fix the
    // constant 1 and the early ones the rest.
    d.y.push_back(static_cast<float>(3.0 * std::exp(-static_cast<double>(d.x.back()) / 2.0) + 1.0));
  }
  return d;
}

TEST(CppTwoFaces, Fits) {
  const FitData g = gain(), e = decay();
  // Residuals are model minus data, with p[0] the offset and p[1] the slope, in float throughout.
  // The lambda reads the data by reference and fills as many residuals as there are points, which
  // must equal the m given to the solver.
  const auto line = [&g](std::span<const float> p, std::span<float> r) {
    for (std::size_t i = 0; i < g.x.size(); ++i) r[i] = p[1] * g.x[i] + p[0] - g.y[i];  // Horner, as the tool
  };
  // The parameters are amplitude, decay length and constant; the data were made with 3, 2 and 1.
  const auto exponential = [&e](std::span<const float> p, std::span<float> r) {
    for (std::size_t i = 0; i < e.x.size(); ++i) r[i] = p[0] * std::exp(-e.x[i] / p[1]) + p[2] - e.y[i];
  };
  struct FitRow {
    const char* tool;  // after `zarnu fit MODEL DATA`
    bool exp_model, svd;
    std::vector<zarnu::Parameter> start;  // the tool's default typical: |start|, 1 for 0
    std::int64_t max_calls;
    bool success;
    const char* verdict;  // what both faces give
    const char* head;     // the failure's words before the detail
  };
  // The first two rows differ only in the typical size given for the slope. With 1 the fit ends at
  // a zero column, with 1e7 it converges, so the typical sizes decide whether a slope of 12
  // million is found from a start of 1. The row with 100 calls has the same start as the one
  // before it but the other solver, and runs out of budget. The last start is finite, but so large
  // that the result is not.
  const std::vector<FitRow> rows = {
      {"poly gain.csv --degree 1 --start 0,1", false, false, {{.value = 0.0f, .typical = 1.0f}, {.value = 1.0f, .typical = 1.0f}},
       100000, false, "zero column", "the Jacobian has a zero column at the result"},
      {"poly gain.csv --degree 1 --start 0,1 --typical 1,1e7", false, false, {{.value = 0.0f, .typical = 1.0f},
                                                                              {.value = 1.0f, .typical = 1e7f}},
       100000, true, "converged", ""},
      {"poly gain.csv --degree 1 --start 0,1 --typical 1,1e7 --solver svd", false, true,
       {{.value = 0.0f, .typical = 1.0f}, {.value = 1.0f, .typical = 1e7f}}, 100000, true, "converged", ""},
      {"exp decay.csv --start 2,1,0", true, false,
       {{.value = 2.0f, .typical = 2.0f}, {.value = 1.0f, .typical = 1.0f}, {.value = 0.0f, .typical = 1.0f}},
       100000, true, "converged", ""},
      {"exp decay.csv --start 2,1,0 --solver svd --max-calls 100", true, true,
       {{.value = 2.0f, .typical = 2.0f}, {.value = 1.0f, .typical = 1.0f}, {.value = 0.0f, .typical = 1.0f}}, 100,
       false, "budget", "the budget of residual evaluations ran out before the fit converged"},
      {"exp decay.csv --start 1e30,1e30,1e30", true, false,
       {{.value = 1e30f, .typical = 1e30f}, {.value = 1e30f, .typical = 1e30f}, {.value = 1e30f, .typical = 1e30f}},
       100000, false, "not finite", "the result is not finite"},
  };
  for (const FitRow& r : rows) {
    SCOPED_TRACE(r.tool);
    zarnu::FitOptions o;
    o.max_calls = r.max_calls;
    const std::size_t m = r.exp_model ? e.x.size() : g.x.size();
    // There are four calls because model and solver are chosen at run time, while each lambda has
    // a type of its own, so a plain ?: cannot pick between the two models.
    const checked::Fit f = r.exp_model ? (r.svd ? checked::damped_svd(exponential, r.start, m, o)
                                                : checked::least_squares(exponential, r.start, m, o))
                                       : (r.svd ? checked::damped_svd(line, r.start, m, o)
                                                : checked::least_squares(line, r.start, m, o));
    EXPECT_EQ(f.success, r.success) << f.message;
    EXPECT_STREQ(zarnu::extras::fit_end_name(f.verdict), r.verdict);
    if (!r.success) {
      // The detail in brackets is left open, so only the words up to the bracket are compared; the
      // text must also name the field the caller can change.
      EXPECT_EQ(f.message.rfind(std::string(r.head) + " (", 0), 0u) << f.message;
      EXPECT_NE(f.message.find("Parameter::typical"), std::string::npos) << f.message;
    }
  }
  // Arguments no fit takes: rejected calls in every face
  const auto start = [](float a, float typical) {
    // Only the first parameter varies; the other two hold good values, so the words must name
    // start[0].
    return std::vector<zarnu::Parameter>{{.value = a, .typical = typical}, {.value = 1.0f}, {.value = 0.0f}};
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // In the rows with an infinite or NaN value the typical size is 0, which the range [0, 1e+30]
  // allows, so value is the only thing wrong.
  for (const auto& [p, words] : {std::pair{start(inf, 0.0f), "start[0].value: 'inf' is not a finite number"},
                                 std::pair{start(2.0f, -1.0f), "start[0].typical: -1 is out of range; it must lie in "
                                                               "[0, 1e+30]"},
                                 std::pair{start(nan, 0.0f), "start[0].value: 'nan' is not a finite number"}}) {
    SCOPED_TRACE(words);
    const Outcome o = outcome([&] { return std::vector{checked::least_squares(exponential, p, 20).cost}; });
    EXPECT_EQ(o.verdict, Verdict::call);
    EXPECT_EQ(o.words, words);
  }
}

// A box as 12 triangles, each counter-clockwise seen from outside (python/tests/bodies.py).
struct Box {
  std::vector<zarnu::Vec3<float>> v;
  std::vector<std::array<std::int32_t, 3>> f;
  Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    // With z outermost and x innermost, the corner number is 4 for the upper z, plus 2 for the
    // upper y, plus 1 for the upper x: corner 5 is (x1, y0, z1). The quads below rely on this
    // order.
    for (const float z : {z0, z1})
      for (const float y : {y0, y1})
        for (const float x : {x0, x1}) v.push_back({x, y, z});
    const float c[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
    // Each quad goes round one side of the box, so the cut from its first to its third corner
    // gives two triangles that do not overlap; the first quad is the side at z0. Some quads turn
    // inward and some outward, and the loop puts that right.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
      for (const std::array<std::int32_t, 3> t : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
        const auto& a = v[t[0]];
        const auto& b = v[t[1]];
        const auto& d = v[t[2]];
        const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // The centre of the triangle as seen from the centre of the box. A box is convex, so this
        // points outward, and its dot product with the normal n is positive exactly when the
        // corners are in the right order.
        const float m[3] = {(a.x + b.x + d.x) / 3 - c[0], (a.y + b.y + d.y) / 3 - c[1], (a.z + b.z + d.z) / 3 - c[2]};
        const bool out = n[0] * m[0] + n[1] * m[1] + n[2] * m[2] > 0;
        // Reading the corners backwards turns the normal round. The first triangle, 0, 1, 3 on the
        // side z0, has its normal along +z, into the box, so it is stored as 3, 1, 0.
        f.push_back(out ? t : std::array{t[2], t[1], t[0]});
      }
    }
  }
};

TEST(CppTwoFaces, PotentialFields) {
  using checked::Properties;
  const Box box(-100.0f, 100.0f, -100.0f, 100.0f, -250.0f, -50.0f);
  Box far = box;
  // Corner 0 moves to x = -2e9, outside the limit of 1e9 on coordinates, which the words for
  // far.obj report as point 0, c1.
  far.v[0].x = -2e9f;
  // Ten square sheets 1 cm apart, taken as they are: under a strong susceptibility the
  // demagnetisation sweeps grow without bound and overflow
  std::vector<zarnu::Vec3<float>> sheets;
  std::vector<std::array<std::int32_t, 3>> sheet_faces;
  for (int i = 0; i < 10; ++i) {
    // Four corners a sheet, in order round the square, so sheet i owns vertices 4i to 4i + 3.
    for (const auto& [x, y] : {std::pair{-50.0f, -50.0f}, {50.0f, -50.0f}, {50.0f, 50.0f}, {-50.0f, 50.0f}}) {
      sheets.push_back({x, y, static_cast<float>(-100.0 - 0.01 * i)});
    }
  }
  // Two triangles a sheet, both starting from its first corner b and turning the same way; 40
  // vertices give 20 faces.
  for (std::int32_t b = 0; b < 40; b += 4) sheet_faces.push_back({b, b + 1, b + 2});
  for (std::int32_t b = 0; b < 40; b += 4) sheet_faces.push_back({b, b + 2, b + 3});
  // Leaving out the first face, 3, 1, 0, opens the box. Its edge 3-0 is then left to the face 2,
  // 3, 0 alone, and that is the edge the words for open.obj name. inward keeps all the faces, each
  // turned inside out by the swap.
  std::vector<std::array<std::int32_t, 3>> open_faces(box.f.begin() + 1, box.f.end()), inward = box.f;
  for (auto& t : inward) std::swap(t[0], t[2]);
  // A row's input as a callable object. It owns copies of the mesh and settings, so one row's
  // change cannot reach another, and the defaults stand for the options a command line leaves out.
  struct Model {
    std::vector<zarnu::Vec3<float>> v;
    std::vector<std::array<std::int32_t, 3>> f;
    Properties p;
    zarnu::InducingField field{50000.0f, 60.0f, 10.0f};
    std::int32_t sweeps = 0;
    bool open = false;
    std::array<float, 3> station{30.0f, -20.0f, 0.0f};
    std::vector<double> operator()() const {
      // The body is built at call time, so a bad property or an open mesh throws inside outcome.
      const checked::Body body(v, f, p, open);
      const checked::ModelResult r = checked::model(std::span(&body, 1), field, std::vector{station[0]},
                                                    std::vector{station[1]}, std::vector{station[2]}, sweeps);
      // A station that could not be computed is reported in the status, not by a throw. Turning
      // that into an Error lets outcome see a rejected point with its code.
      if (r.status[0] != 0) throw zarnu::Error("TESKMAGNET", r.status[0], "");
      return std::vector<double>(r.values.begin(), r.values.end());
    }
  };
  const Model cube{box.v, box.f, {}};
  // Copies the cube, applies one change and stores the copy in a std::function. The change runs
  // while the table is being built, the model only later in expect_verdicts.
  const auto with = [&cube](auto change) {
    Model m = cube;
    change(m);
    return std::function<std::vector<double>()>(m);
  };
  const std::vector<Row> rows = {
      {"model cube.obj st.csv --k 0.02 --density 0.5",
       with([](Model& m) { m.p = {.susceptibility = 0.02, .density = 0.5}; }), accepted},
      {"model cube.obj st.csv --k 100 --q 1e4 --rem-inc 90 --rem-dec -360 --density -30 --field 1e6 --sweeps 100",
       with([](Model& m) {
         // Susceptibility, density, remanence, field and sweeps all sit on their limits at once,
         // and the limits are inclusive. The remanence is given as declination, inclination, q, an
         // order the refusals of 95 and 400 below confirm.
         m.p = {.susceptibility = 100.0, .density = -30.0, .remanence = {-360.0, 90.0, 1e4}};
         m.field.intensity = 1e6f;
         m.sweeps = 100;
       }),
       accepted},
      {"model cube.obj st.csv --k 0.02 --q 1 --rem-inc 60 --rem-dec 10",
       with([](Model& m) { m.p = {.susceptibility = 0.02, .remanence = {10.0, 60.0, 1.0}}; }), accepted},
      {"model cube.obj st.csv --k 200", with([](Model& m) { m.p.susceptibility = 200.0; }), call, 0,
       "susceptibility: 200 is out of range; it must lie in [-1, 100]"},
      {"model cube.obj st.csv --k -1.5", with([](Model& m) { m.p.susceptibility = -1.5; }), call, 0,
       "susceptibility: -1.5 is out of range; it must lie in [-1, 100]"},
      {"model cube.obj st.csv --k 0.1 --q 2e4",
       with([](Model& m) { m.p = {.susceptibility = 0.1, .remanence = {0.0, 0.0, 2e4}}; }), call, 0,
       "remanence.q: 20000 is out of range; it must lie in [0, 10000]"},
      {"model cube.obj st.csv --k 0.1 --q 1 --rem-inc 95",
       with([](Model& m) { m.p = {.susceptibility = 0.1, .remanence = {0.0, 95.0, 1.0}}; }), call, 0,
       "remanence.inclination: 95 is out of range; it must lie in [-90, 90]"},
      {"model cube.obj st.csv --k 0.1 --q 1 --rem-dec 400",
       with([](Model& m) { m.p = {.susceptibility = 0.1, .remanence = {400.0, 0.0, 1.0}}; }), call, 0,
       "remanence.declination: 400 is out of range; it must lie in [-360, 360]"},
      {"model cube.obj st.csv --density 31", with([](Model& m) { m.p.density = 31.0; }), call, 0,
       "density: 31 is out of range; it must lie in [-30, 30]"},
      {"model cube.obj st.csv --field 2e6", with([](Model& m) { m.field = {2e6f, 90.0f, 0.0f}; }), call, 0,
       "field.intensity: 2e+06 is out of range; it must lie in [0, 1e+06]"},
      {"model cube.obj st.csv --inc -91", with([](Model& m) { m.field = {50000.0f, -91.0f, 0.0f}; }), call, 0,
       "field.inclination: -91 is out of range; it must lie in [-90, 90]"},
      {"model cube.obj st.csv --dec 400", with([](Model& m) { m.field = {50000.0f, 90.0f, 400.0f}; }), call, 0,
       "field.declination: 400 is out of range; it must lie in [-360, 360]"},
      {"model cube.obj st.csv --sweeps 101", with([](Model& m) { m.sweeps = 101; }), call, 0,
       "sweeps: 101 is out of range; it must lie in 0 to 100"},
      {"model cube.obj far.csv --density 1", with([](Model& m) {
         m.p.density = 1.0;
         // The station's middle coordinate is the one out of range, hence c2 in the words.
         m.station = {0.0f, 2e9f, 0.0f};
       }),
       call, 0, "stations (point 0, c2): 2e+09 is out of range; it must lie in [-1e+09, 1e+09]"},
      {"model far.obj st.csv --density 1", with([&far](Model& m) {
         m.v = far.v;
         m.p.density = 1.0;
       }),
       call, 0, "vertices (point 0, c1): -2e+09 is out of range; it must lie in [-1e+09, 1e+09]"},
      {"model open.obj st.csv --density 1", with([&](Model& m) {
         m.f = open_faces;
         m.p.density = 1.0;
       }),
       call, 0,
       "the body is not closed: edge 3-0 (vertex numbers) belongs to one face only; give open = true if the facets "
       "are meant as they are"},
      {"model open.obj st.csv --density 1 --open", with([&](Model& m) {
         m.f = open_faces;
         m.p.density = 1.0;
         // The mesh and density are those of the row before; open = true is the only difference
         // and turns the refusal into a result.
         m.open = true;
       }),
       accepted},
      {"model sheets.obj st.csv --open --k 100 --sweeps 100", with([&](Model& m) {
         m.v = sheets;
         m.f = sheet_faces;
         m.open = true;
         // The largest susceptibility allowed and the most sweeps let the growth described above
         // run on until a value overflows. Each setting is within its range, so this is a rejected
         // point and not a rejected call.
         m.p.susceptibility = 100.0;
         m.sweeps = 100;
       }),
       point, static_cast<std::int32_t>(Check::not_finite)},
      {"model inward.obj st.csv --density 1", with([&](Model& m) {
         // A mesh with all its faces turned inside out is still closed, and is accepted; only the
         // verdict is tested here, not the sign of the values.
         m.f = inward;
         m.p.density = 1.0;
       }),
       accepted},
  };
  expect_verdicts(rows);
}

}  // namespace
