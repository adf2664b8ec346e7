// The face's SEG-Y traces and IBM conversion against direct calls of READ_SEGY_TRACES,
// IBMTOSINGLE and SINGLETOIBM, on small files written here.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "face_test.h"
#include "segy_file.h"
#include "zarnutil32.hpp"

namespace {

using zarnu::SampleFormat;
using zarnu_test::kSamples;
using zarnu_test::TempDir;
using zarnu_test::write_segy;

// T picks the sample type of both reads. ntr is the number of traces asked for, expect_read the
// number the file can give, and only the traces the face reports are compared.
template <typename T>
void expect_face_reads_as_routine(const std::string& path, SampleFormat format, std::int32_t ntr,
                                  std::size_t expect_read) {
  const zarnu::Traces<T> t = zarnu::read_segy_traces<T>(path, format, kSamples, ntr);
  EXPECT_EQ(t.traces, expect_read);
  EXPECT_EQ(t.samples_per_trace, static_cast<std::size_t>(kSamples));
  // The buffers hold what is asked for, not what is read, since the routine is told ntr: 9 traces
  // of 7 samples need 63 floats even if the file ends after 5. range holds two floats a trace,
  // minimum first.
  std::vector<float> x(kSamples * static_cast<std::size_t>(ntr)), range(2 * static_cast<std::size_t>(ntr));
  std::vector<std::int16_t> ix(x.size());
  // 3600 bytes of file header and 240 of trace header match what write_segy lays down.
  const std::int32_t fmt = static_cast<std::int32_t>(format), kind = std::is_same_v<T, float> ? 0 : 3, h = 3600,
                     th = 240, a = 0, z = 0;
  std::int32_t status = 0;
  READ_SEGY_TRACES(path.data(), static_cast<std::int32_t>(path.size()), &fmt, &kind, &h, &th, &a, &z, &kSamples, &ntr,
                   x.data(), ix.data(), range.data(), &status);
  // A file that ends early is no failure: the status stays 0, and only the trace count tells how
  // much was read.
  ASSERT_EQ(status, 0);
  for (std::size_t k = 0; k < t.traces; ++k) {
    SCOPED_TRACE(k);
    const std::span<const T> tr = t.trace(k);
    for (std::size_t i = 0; i < tr.size(); ++i) {
      if constexpr (std::is_same_v<T, float>) {
        // Bits are compared, not values, because a NaN is unequal to itself.
        EXPECT_SAME_BITS(tr[i], x[k * kSamples + i]);
      } else {
        EXPECT_EQ(tr[i], ix[k * kSamples + i]);
      }
    }
    EXPECT_SAME_BITS(t.minimum[k], range[2 * k]);
    EXPECT_SAME_BITS(t.maximum[k], range[2 * k + 1]);
  }
  // Valid trace numbers run from 0 to traces - 1, so the count itself is the first one refused.
  EXPECT_THROW(t.trace(t.traces), std::out_of_range);
}

TEST(CppSegy, TracesAreReadSegyTracesAndCountWhatWasRead) {
  TempDir dir("zarnu-cpp");
  const std::size_t trace_bytes = 240 + 4 * kSamples;
  expect_face_reads_as_routine<float>(write_segy(dir, "ibm.sgy", SampleFormat::ibm, 5), SampleFormat::ibm, 5, 5);
  // Asking for more traces than the file holds, and a file cut inside trace 4
  expect_face_reads_as_routine<float>(dir.file("ibm.sgy"), SampleFormat::ibm, 9, 5);
  // A trace takes 240 + 4 x 7 = 268 bytes, so the cut falls at 3600 + 804 + 100 = 4504, inside the
  // header of the fourth trace, and three whole traces remain.
  expect_face_reads_as_routine<float>(write_segy(dir, "cut.sgy", SampleFormat::ibm, 5, 3600 + 3 * trace_bytes + 100),
                                      SampleFormat::ibm, 5, 3);
  // A trace whose first sample is NaN has NaN for its range and still counts as read
  expect_face_reads_as_routine<float>(write_segy(dir, "ieee.sgy", SampleFormat::ieee_be, 4), SampleFormat::ieee_be, 4,
                                      4);
  expect_face_reads_as_routine<std::int16_t>(write_segy(dir, "i16.sgy", SampleFormat::int16_be, 3),
                                             SampleFormat::int16_be, 3, 3);
  // The 16-bit file read again as floats: the sample type asked for need not be the one stored.
  expect_face_reads_as_routine<float>(dir.file("i16.sgy"), SampleFormat::int16_be, 3, 3);
}

TEST(CppSegy, RejectedCallsAreErrors) {
  TempDir dir("zarnu-cpp");
  const std::string path = write_segy(dir, "ibm.sgy", SampleFormat::ibm, 3);
  struct Row {
    const char* routine;
    std::string path;
    SampleFormat format;
    std::int32_t samples, traces;
    std::int32_t code;
  };
  for (const Row& r :
       {Row{"FOPEN", dir.file("missing.sgy"), SampleFormat::ibm, kSamples, 3, ZARNU_FOPEN_FAILED},
        Row{"READ_SEGY_TRACES", path, SampleFormat::ibm, 1, 3, ZARNU_READ_SEGY_TRACES_BAD_COUNT},
        Row{"READ_SEGY_TRACES", path, static_cast<SampleFormat>(6), kSamples, 3, ZARNU_READ_SEGY_TRACES_BAD_FORMAT}}) {
    SCOPED_TRACE(r.code);
    zarnu_test::expect_error([&] { zarnu::read_segy_traces(r.path, r.format, r.samples, r.traces); }, r.routine,
                             r.code);
  }
  // IBM floats asked for as 16-bit integers are refused with std::invalid_argument, not with a
  // routine's name and code as in the rows above.
  EXPECT_THROW(zarnu::read_segy_traces<std::int16_t>(path, SampleFormat::ibm, kSamples, 3), std::invalid_argument);
}

TEST(CppIbm, ConversionsAreIbmtosingleAndSingletoibm) {
  std::mt19937 rng(7);
  std::vector<std::byte> words(4 * 4096);
  for (auto& b : words) b = static_cast<std::byte>(rng());
  std::vector<float> face(4096), direct(4096);
  zarnu::ibm_to_float(words, face);
  const std::int32_t n = 4096;
  IBMTOSINGLE(&n, words.data(), direct.data());
  zarnu_test::expect_same_bits(face, direct);
  std::vector<std::byte> back(words.size()), dback(words.size());
  // The way back is compared with SINGLETOIBM, not with words: random IBM words need not be
  // normalised, so the round trip may give other bytes.
  zarnu::float_to_ibm(face, back);
  SINGLETOIBM(&n, face.data(), dback.data());
  EXPECT_EQ(back, dback);
  // Two floats need 8 bytes, so 7 must be refused.
  EXPECT_THROW(zarnu::ibm_to_float(std::span<const std::byte>(words).first(7), std::span<float>(face).first(2)),
               std::invalid_argument);
}

}  // namespace
