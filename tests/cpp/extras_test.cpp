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

TEST(CppChecked, ProjectionsGiveTheVerdictOfTheToolAndPython) {
  const zarnu::Projection utm = zarnu::Projection::utm();
  const std::array<double, 20>& pb = utm.block();
  // Accepted by LL2EN and EN2LL as they stand, rejected by the checks: a forward far
  // outside the zone, an inverse to a latitude beyond 90 degrees
  EXPECT_NO_THROW(utm.forward(90.0, 10.0, 31));
  zarnu_test::expect_error([&] { zarnu::checked::forward(utm, 90.0, 10.0, 31); }, "LL2EN",
                           static_cast<std::int32_t>(zarnu::extras::Check::out_of_reach));
  EXPECT_NO_THROW(utm.inverse(500000.0, 2.0e7, 31));
  zarnu_test::expect_error([&] { zarnu::checked::inverse(utm, 500000.0, 2.0e7, 31); }, "EN2LL",
                           static_cast<std::int32_t>(zarnu::extras::Check::out_of_range));
  const std::vector<double> lon = {9.0, 90.0, 3.0, 200.0}, lat = {45.0, 10.0, 0.0, 0.0};
  std::vector<double> e(4), n(4), lo(4), la(4);
  std::vector<std::int32_t> zone = {0, 31, 0, 0}, status(4), back(4);
  zarnu::checked::forward(utm, lon, lat, e, n, zone, status);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    SCOPED_TRACE(i);
    const zarnu::extras::ForwardPoint f = zarnu::extras::project_forward(pb.data(), lon[i], lat[i], i == 1 ? 31 : 0);
    EXPECT_EQ(status[i], f.status);
    EXPECT_SAME_BITS(e[i], f.east);
    EXPECT_SAME_BITS(n[i], f.north);
    EXPECT_EQ(zone[i], f.zone);
  }
  EXPECT_EQ(status[0], ZARNU_LL2EN_DONE);
  EXPECT_NE(status[1], ZARNU_LL2EN_DONE);
  EXPECT_TRUE(std::isnan(e[1]));
  EXPECT_EQ(status[3], ZARNU_LL2EN_REJECTED);
  zarnu::checked::inverse(utm, e, n, zone, lo, la, back);
  EXPECT_EQ(back[0], ZARNU_EN2LL_DONE);
  EXPECT_NEAR(lo[0], 9.0, 1e-9);
  const zarnu::extras::InversePoint g = zarnu::extras::project_inverse(pb.data(), e[0], n[0], zone[0]);
  EXPECT_SAME_BITS(la[0], g.lat);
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
