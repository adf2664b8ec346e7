// Seismic traces through the C++ face: a small SEG-Y file of IBM floats written here, then
// read into a vector with its shape and per-trace ranges.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  const std::string path = (std::filesystem::temp_directory_path() / "zarnu-example.sgy").string();
  constexpr int kTraces = 4, kSamples = 50;
  {
    zarnu::BufferedFile out = zarnu::BufferedFile::create(path);
    out.write(std::vector<std::byte>(3600));  // textual and binary headers, left blank here
    std::vector<float> samples(kSamples);
    std::vector<std::byte> ibm(4 * kSamples);
    for (int k = 0; k < kTraces; ++k) {
      for (int i = 0; i < kSamples; ++i) samples[i] = static_cast<float>((k + 1) * std::sin(0.3 * i));
      zarnu::float_to_ibm(samples, ibm);
      out.write(std::vector<std::byte>(240));  // trace header
      out.write(std::span<const std::byte>(ibm));
    }
    out.close();
  }
  // Ask for more traces than the file holds: the result says how many were read.
  const zarnu::Traces<float> t = zarnu::read_segy_traces(path, zarnu::SampleFormat::ibm, kSamples, 10);
  std::printf("%zu traces of %zu samples\n", t.traces, t.samples_per_trace);
  for (std::size_t k = 0; k < t.traces; ++k) {
    std::printf("trace %zu: min %.6f max %.6f, sample 5 %.6f\n", k, t.minimum[k], t.maximum[k], t.trace(k)[5]);
  }
  std::filesystem::remove(path);
  return t.traces == kTraces ? 0 : 1;
}
