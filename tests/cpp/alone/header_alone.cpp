// zarnutil32.hpp on its own, first include, under the strictest warnings a host may use
// (-Wall -Wextra -Wpedantic -Werror, and -Wshadow -Wconversion -Wsign-conversion): the
// build fails on any warning. Every template of the face is instantiated, so that its
// code is checked too.
#include "zarnutil32.hpp"

namespace {

[[maybe_unused]] void instantiate() {
  std::vector<float> f(8);
  std::vector<double> d(8);
  zarnu::densify<float>(f, f, f, 1.0f, 1.0f);
  zarnu::densify<double>(d, d, d, 1.0, 1.0, 0.5);
  zarnu::read_segy_traces<float>("x", zarnu::SampleFormat::ibm, 2, 2);
  zarnu::read_segy_traces<std::int16_t>("x", zarnu::SampleFormat::int16_be, 2, 2);
  std::vector<std::byte> b(16);
  std::size_t pos = 0;
  zarnu::put_value(std::span<std::byte>(b), pos, 1.0);
  pos = 0;
  [[maybe_unused]] const double v = zarnu::get_value<double>(b, pos, zarnu::ByteOrder::reversed);
  zarnu::reverse_bytes(std::span<float>(f));
  zarnu::reverse_bytes(std::span<double>(d));
  [[maybe_unused]] const std::uint64_t r = zarnu::reversed(std::uint64_t{1});
  zarnu::BufferedFile::create("x").write(std::span<const float>(f));
  const std::vector<zarnu::Parameter> p = {{1.0f}};
  auto fn = [](std::span<const float> x, std::span<float> res) { res[0] = x[0]; };
  zarnu::least_squares(fn, p, 1);
  zarnu::damped_svd(fn, p, 1, zarnu::FitOptions{});
}

}  // namespace
