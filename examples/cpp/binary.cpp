// Binary files through the C++ face: plot-vector records packed big-endian, written
// through a buffered file, read back and decoded.
#include <cstdio>
#include <filesystem>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  const std::string path = (std::filesystem::temp_directory_path() / "zarnu-example-star.plt").string();
  const std::vector<float> x = {0, 4, 1.5f, 3, 0.5f, 0};
  const std::vector<float> y = {1, 1, 3.5f, 0, 3.5f, 1};
  const std::vector<std::int32_t> pen = {3, 2, 2, 2, 2, 2};
  // Records in the other byte order than a little-endian host's: each field reversed.
  const std::vector<std::byte> records = zarnu::pack_plot_vectors(x, y, pen, zarnu::ByteOrder::reversed);
  {
    zarnu::BufferedFile out = zarnu::BufferedFile::create(path);
    out.write(std::span<const std::byte>(records));
    out.close();  // throws if the file did not get every byte
  }

  std::vector<std::byte> back(records.size());
  zarnu::BufferedFile in = zarnu::BufferedFile::open(path);
  if (!in.read(back)) return 1;
  in.close();
  const zarnu::PlotVectors v = zarnu::read_plot_vectors(back, zarnu::ByteOrder::reversed);
  for (std::size_t i = 0; i < v.x.size(); ++i)
    std::printf("%s %4.1f %4.1f\n", v.pen[i] == 3 ? "move" : "draw", v.x[i], v.y[i]);

  std::vector<float> words = {1.0f, -118.625f};
  zarnu::reverse_bytes(std::span<float>(words));
  std::printf("1.0f with its bytes reversed: %08x\n", static_cast<unsigned>(std::bit_cast<std::uint32_t>(words[0])));
  std::filesystem::remove(path);
  return v.x.size() == x.size() ? 0 : 1;
}
