// The extras' C++ face (zarnutil32_extras.hpp) against direct calls of the extras: the
// IGRF-14 field and the geomagnetic elements bit for bit, the checked projections and
// datum shifts (points the routines accept and the checks reject), the fit verdict and
// the stroke font; rejections as zarnu::Error and as NaN with the status.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "face_test.h"
#include "segy_file.h"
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

TEST(CppGeomag, EitherModelIsTheExtrasElementsWithTheirVerdict) {
  struct Row {
    zarnu::GeomagModel model;
    double year, lon, lat, height;
  };
  for (const Row& r : {Row{zarnu::GeomagModel::igrf14, 2026.0, 0.0, 45.0, 0.0},
                       Row{zarnu::GeomagModel::igrf10, 2005.0, 0.0, 45.0, 0.0},
                       Row{zarnu::GeomagModel::igrf10, 2005.0, 0.0, 45.0, 1.0e12},  // the faces refuse the height
                       Row{zarnu::GeomagModel::igrf10, 2020.0, 0.0, 45.0, 0.0}}) {
    SCOPED_TRACE(r.height);
    zarnu::extras::GeomagElements want{};
    const std::int32_t s = zarnu::extras::geomag_elements(r.model, r.year, r.lat, r.lon, r.height, false, want);
    if (s == zarnu::extras::kAccepted) {
      expect_same(zarnu::geomag(r.model, r.year, r.lon, r.lat, r.height), want);
    } else {
      const char* routine = zarnu::extras::geomag_routine(r.model);
      zarnu_test::expect_error([&] { zarnu::geomag(r.model, r.year, r.lon, r.lat, r.height); }, routine, s);
    }
  }
}

TEST(CppChecked, ProjectionsAreTheExtrasCheckedProjection) {
  const zarnu::Projection utm = zarnu::Projection::utm();
  const zarnu::extras::CheckedProjection direct(utm.block().data());
  // Accepted by LL2EN and EN2LL as they stand, rejected by the checks: a forward far
  // outside the zone, an inverse to a latitude beyond 90 degrees
  EXPECT_NO_THROW(utm.forward(90.0, 10.0, 31));
  zarnu_test::expect_error([&] { zarnu::checked::forward(utm, 90.0, 10.0, 31); }, "LL2EN",
                           static_cast<std::int32_t>(zarnu::extras::Check::out_of_reach));
  EXPECT_NO_THROW(utm.inverse(500000.0, 2.0e7, 31));
  zarnu_test::expect_error([&] { zarnu::checked::inverse(utm, 500000.0, 2.0e7, 31); }, "EN2LL",
                           static_cast<std::int32_t>(zarnu::extras::Check::out_of_range));
  // Spans: zones chosen (none given), one zone for all, or one per point
  const std::vector<double> lon = {9.0, 90.0, 3.0, 200.0, 180.0}, lat = {45.0, 10.0, 0.0, 0.0, 0.0};
  std::vector<double> e(5), n(5), lo(5), la(5);
  std::vector<std::int32_t> zone(5), status(5), back(5);
  zarnu::checked::forward(utm, lon, lat, {}, e, n, zone, status);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    SCOPED_TRACE(i);
    const zarnu::extras::ForwardPoint f = direct.forward(lon[i], lat[i], 0);
    EXPECT_EQ(status[i], f.status);
    EXPECT_SAME_BITS(e[i], f.east);
    EXPECT_SAME_BITS(n[i], f.north);
    EXPECT_EQ(zone[i], f.zone);
  }
  EXPECT_EQ(status[3], ZARNU_LL2EN_REJECTED);
  EXPECT_EQ(zone[4], 60);  // longitude 180 is zone 60
  // The forward's zones feed the inverse, the rejected point's NaN included
  zarnu::checked::inverse(utm, e, n, zone, lo, la, back);
  EXPECT_EQ(back[0], ZARNU_EN2LL_DONE);
  EXPECT_NEAR(lo[0], 9.0, 1e-9);
  EXPECT_NE(back[3], ZARNU_EN2LL_DONE);
  EXPECT_SAME_BITS(la[0], direct.inverse(e[0], n[0], zone[0]).lat);
  const std::vector<std::int32_t> z31 = {31};
  zarnu::checked::forward(utm, lon, lat, z31, e, n, {}, status);
  EXPECT_SAME_BITS(e[2], direct.forward(3.0, 0.0, 31).east);
  EXPECT_EQ(status[1], static_cast<std::int32_t>(zarnu::extras::Check::out_of_reach));
  // Zones outside 1..60 are rejected calls, before any point is projected
  const std::vector<std::int32_t> bad = {31, 0, 31, 31, 31};
  EXPECT_THROW(zarnu::checked::forward(utm, lon, lat, bad, e, n, zone, status), std::invalid_argument);
  EXPECT_THROW(zarnu::checked::inverse(utm, e, n, {}, lo, la, back), std::invalid_argument);
}

TEST(CppChecked, ConicsTakeTheLongitudeWithin180AndTheirInversesAreRefined) {
  const zarnu::Projection lcc = zarnu::checked::lambert_conformal(
      zarnu::Ellipsoid::clarke1866,
      {.central_meridian = -96.0, .latitude_of_origin = 23.0, .parallel1 = 33.0, .parallel2 = 45.0});
  // EN2LL alone stops the latitude some 0.4 m off; the checked inverse maps back to the
  // point within a few nanometres
  const zarnu::MapPoint p = zarnu::checked::forward(lcc, -75.0, 35.0);
  EXPECT_GT(std::fabs(lcc.inverse(p.east, p.north).lat - 35.0), 1e-6);
  const zarnu::GeoPoint g = zarnu::checked::inverse(lcc, p.east, p.north);
  EXPECT_NEAR(g.lat, 35.0, 1e-12);
  EXPECT_NEAR(g.lon, -75.0, 1e-12);
  // Longitude 180 lies 276 degrees east of the centre, -180 84 west: the same meridian,
  // where LL2EN alone puts the two points far apart
  const zarnu::MapPoint east = zarnu::checked::forward(lcc, 180.0, 35.0);
  const zarnu::MapPoint west = zarnu::checked::forward(lcc, -180.0, 35.0);
  EXPECT_SAME_BITS(east.east, west.east);
  EXPECT_SAME_BITS(east.north, west.north);
  EXPECT_GT(std::fabs(lcc.forward(180.0, 35.0).east - lcc.forward(-180.0, 35.0).east), 1e6);
}

TEST(CppChecked, EllipsoidsGridsAndLinesAsTheOtherFacesTakeThem) {
  EXPECT_EQ(zarnu::checked::ellipsoid("WGS 84"), zarnu::Ellipsoid::wgs84);
  EXPECT_EQ(zarnu::checked::ellipsoid("clarke-1866"), zarnu::Ellipsoid::clarke1866);
  EXPECT_EQ(zarnu::checked::ellipsoid("13"), zarnu::Ellipsoid{13});
  EXPECT_THROW(zarnu::checked::ellipsoid("23"), std::invalid_argument);
  EXPECT_STREQ(zarnu::checked::ellipsoid_name(zarnu::Ellipsoid::wgs84), "WGS 84");
  EXPECT_STREQ(zarnu::checked::ellipsoid_name(zarnu::Ellipsoid{0}), "");
  // The grid interval is SETGRT's where its arguments pass
  const zarnu::GridInterval want = zarnu::grid_interval(0.0, 15.0, 1000.0f);
  const zarnu::GridInterval got = zarnu::checked::grid_interval(0.0, 15.0, 1000.0f);
  EXPECT_SAME_BITS(got.interval, want.interval);
  EXPECT_SAME_BITS(got.first, want.first);
  // A line whose distances overflow at its scale is refused, not handed out
  const std::vector<double> x = {0.0, 1.0}, y = {0.0, 0.0}, z = {0.0, 0.0};
  EXPECT_THROW(zarnu::checked::densify<double>(x, y, z, 1.0, 5e-324), std::invalid_argument);
  const std::vector<double> xs = {0.0, 1.0, 2.0, 3.0, 4.0}, ys = {0.0, 0.5, 0.0, -0.5, 0.0}, zs(5, 1.0);
  const zarnu::DenseLine<double> d = zarnu::checked::densify<double>(xs, ys, zs, 5.0, 1000.0);
  zarnu_test::expect_same_bits(d.x, zarnu::densify<double>(xs, ys, zs, 5.0, 1000.0).x);
  // Geographic clipping: every vertex must have a longitude and latitude, and the zone
  const zarnu::Projection utm = zarnu::Projection::utm();
  const zarnu::MapWindow w{0.0, 1e6, 0.0, 1e7, 0.0, 6.0, 0.0, 60.0};
  std::vector<float> cx = {500000.0f, 1e7f}, cy = {0.0f, 0.0f};
  EXPECT_THROW(zarnu::checked::clip_line(utm, cx, cy, w, 31), std::invalid_argument);
  cx = {300000.0f, 500000.0f, 700000.0f, 900000.0f};
  cy = {4.0e6f, 4.5e6f, 5.0e6f, 5.5e6f};
  std::vector<float> ex = cx, ey = cy;
  EXPECT_THROW(zarnu::checked::clip_line(utm, cx, cy, w), std::invalid_argument);  // no zone
  std::int32_t zone = 31;
  const std::vector<zarnu::Piece> want_pieces = utm.clip_line(ex, ey, w, zone);
  const std::vector<zarnu::Piece> pieces = zarnu::checked::clip_line(utm, cx, cy, w, 31);
  ASSERT_EQ(pieces.size(), want_pieces.size());
  zarnu_test::expect_same_bits(cx, ex);
}

TEST(CppChecked, DatumShifts) {
  const zarnu::Datum d(zarnu::Ellipsoid::international1924, zarnu::Ellipsoid::wgs84, {.dx = -87.0, .dy = -98.0});
  std::array<double, 17> dp = d.parameters();
  const zarnu::extras::DatumPoint want = zarnu::extras::convert_datum_point(
      1, 2.35, 48.85, 35.0, d.first_block().data(), d.second_block().data(), dp.data());
  const zarnu::GeoPoint3 got = zarnu::checked::forward(d, {2.35, 48.85, 35.0});
  EXPECT_SAME_BITS(got.lon, want.lon);
  EXPECT_SAME_BITS(got.height, want.h);
  // A point 6400 km below the ellipsoid lands past the Earth's centre, outside the range
  // of a latitude; a height the shift cannot carry is no point to convert
  zarnu_test::expect_error([&] { zarnu::checked::inverse(d, {0.0, 0.0, -6.4e6}); }, "CONVERT_DATUM",
                           static_cast<std::int32_t>(zarnu::extras::Check::out_of_range));
  EXPECT_THROW(zarnu::checked::forward(d, {0.0, 0.0, 1.0e300}), std::invalid_argument);
  EXPECT_NO_THROW(d.forward({0.0, 0.0, 1.0e300}));  // the routine itself says nothing
  // Spans: the point out of range comes back NaN with its status, the other converted
  const std::vector<double> lon = {2.35, 0.0}, lat = {48.85, 0.0}, h = {35.0, -6.4e6};
  std::vector<double> lo(2), la(2), ho(2);
  std::vector<std::int32_t> status(2);
  zarnu::checked::inverse(d, lon, lat, h, lo, la, ho, status);
  EXPECT_EQ(status[0], zarnu::extras::kAccepted);
  EXPECT_EQ(status[1], static_cast<std::int32_t>(zarnu::extras::Check::out_of_range));
  EXPECT_SAME_BITS(lo[0], zarnu::checked::inverse(d, {2.35, 48.85, 35.0}).lon);
  EXPECT_TRUE(std::isnan(la[1]) && std::isnan(ho[1]));
}

TEST(CppSegyFile, ReadsAsTheExtrasReaderAndAsReadSegyTraces) {
  zarnu_test::TempDir dir("zarnu-cpp");
  const std::string path = zarnu_test::write_segy(dir, "ibm.sgy", zarnu::SampleFormat::ibm, 6);
  const zarnu::SegyFile file(path);
  EXPECT_EQ(file.traces(), 6);
  EXPECT_EQ(file.samples(), zarnu_test::kSamples);
  EXPECT_EQ(file.layout().interval_us, 1000);
  // Traces 2..5 and then past the end: the file's last four are read and the face says so
  const zarnu::SegyTraces<float> mid = file.read(1, 4);
  const zarnu::SegyTraces<float> tail = file.read(2, 100);
  EXPECT_FALSE(mid.past_end);
  EXPECT_TRUE(tail.past_end);
  ASSERT_EQ(tail.traces, 4u);
  const zarnu::extras::SegyReader direct = zarnu::extras::SegyReader::open(path);
  std::vector<float> samples(4 * zarnu_test::kSamples), ranges(8);
  ASSERT_TRUE(direct.read<float>(1, 4, std::span<float>(samples), std::span<float>(ranges)).ok());
  zarnu_test::expect_same_bits(mid.samples, samples);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_SAME_BITS(mid.minimum[k], ranges[2 * k]);
    EXPECT_SAME_BITS(mid.maximum[k], ranges[2 * k + 1]);
  }
  // READ_SEGY_TRACES through the core face reads the same samples
  const zarnu::Traces<float> all = zarnu::read_segy_traces(path, zarnu::SampleFormat::ibm, zarnu_test::kSamples, 6);
  zarnu_test::expect_same_bits(mid.samples, std::span<const float>(all.samples).subspan(zarnu_test::kSamples, 28));
  // The trace headers' sequence numbers, by byte position
  EXPECT_EQ(file.header("1", 3, 10), (std::vector<std::int64_t>{4, 5, 6}));
  EXPECT_THROW(file.header("no_such_field", 0, 1), std::invalid_argument);
  EXPECT_EQ(file.text().size(), 1u);
  EXPECT_FALSE(file.binary_header().empty());
}

TEST(CppSegyFile, FilesThatCannotBeReadAreErrorsWithTheLayoutsMessage) {
  zarnu_test::TempDir dir("zarnu-cpp");
  try {
    zarnu::SegyFile missing(dir.file("missing.sgy"));
    ADD_FAILURE() << "no Error";
  } catch (const zarnu::Error& e) {
    EXPECT_STREQ(e.routine(), "segy_layout");
    EXPECT_EQ(e.code(), static_cast<std::int32_t>(zarnu::extras::SegyStatus::cannot_open));
    EXPECT_STREQ(e.words(), zarnu::extras::segy_status_name(zarnu::extras::SegyStatus::cannot_open));
  }
  const zarnu::SegyFile file(zarnu_test::write_segy(dir, "i16.sgy", zarnu::SampleFormat::int16_be, 3));
  const zarnu::SegyTraces<float> beyond = file.read(5, 1);  // a span that starts past the end
  EXPECT_TRUE(beyond.past_end && beyond.traces == 0 && !beyond.message.empty());
  EXPECT_THROW(file.read(-1, 1), std::out_of_range);
  const zarnu::SegyTraces<std::int16_t> native = file.read<std::int16_t>(0, 3);
  EXPECT_EQ(native.trace(2)[0], 0);  // (2 + 1) * 10 - 30
  EXPECT_THROW(file.read<double>(0, 1), zarnu::Error);  // not the format's own type
}

TEST(CppStrokeFont, GlyphsAreTheExtrasDecodingAndTextSetsThemInARow) {
  const zarnu::StrokeFont font;
  const zarnu::extras::StrokeFont direct;
  for (int code = zarnu::StrokeFont::kFirst; code <= zarnu::StrokeFont::kLast; ++code) {
    const zarnu::Glyph& g = font.glyph(static_cast<char>(code));
    const zarnu::extras::GlyphStrokes* d = direct.glyph(code);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g.offset, d->offset);
    EXPECT_EQ(g.width, d->width);
    EXPECT_EQ(g.strokes, d->strokes);
  }
  EXPECT_THROW(font.glyph('\t'), std::out_of_range);
  const auto strokes = font.text("AA", 2.0);
  const zarnu::Glyph& a = font.glyph('A');
  ASSERT_EQ(strokes.size(), 2 * a.strokes.size());
  EXPECT_EQ(strokes[a.strokes.size()][0].x, 2.0 * (a.width + a.strokes[0][0].first));
  EXPECT_EQ(strokes[a.strokes.size()][0].y, 2.0 * a.strokes[0][0].second);
}

}  // namespace
