// Display geometry through the C++ face: a grid interval, a line densified and clipped to
// a window, and a word of the stroke font.
#include <cstdio>
#include <vector>

#include <zarnutil32_extras.hpp>  // the stroke font; it includes zarnutil32.hpp

int main() {
  const zarnu::GridInterval grid = zarnu::grid_interval(0.0, 15.0, 1000.0f);
  std::printf("grid every %g from %g to %g\n", grid.interval, grid.first, grid.last);

  // A line in map units, resampled every 2 map units (200 hundredths) at scale 1.
  const std::vector<double> x = {0, 10, 25, 30}, y = {0, 5, 3, 12}, z = {0, 1, 2, 3};
  const zarnu::DenseLine<double> line = zarnu::densify<double>(x, y, z, 200.0, 1.0);
  std::printf("%zu points, the last %.3f %.3f at %.1f\n", line.x.size(), line.x.back(), line.y.back(),
              line.distance.back());

  // The same line clipped to a window, in single precision.
  std::vector<float> fx(line.x.begin(), line.x.end()), fy(line.y.begin(), line.y.end());
  const zarnu::MapWindow window{5.0, 28.0, 0.0, 6.0, 0.0, 0.0, 0.0, 0.0};
  for (const zarnu::Piece& piece : zarnu::clip_line(fx, fy, window)) {
    std::printf("inside: vertices %zu..%zu\n", piece.first, piece.last);
  }

  const zarnu::StrokeFont font;
  std::size_t points = 0;
  const auto strokes = font.text("Line 1042", 0.5);
  for (const auto& s : strokes) points += s.size();
  std::printf("\"Line 1042\": %zu strokes, %zu points, 'L' advances %g units\n", strokes.size(), points,
              font.glyph('L').width);
  return line.x.size() >= 4 ? 0 : 1;
}
