// Potential fields through the C++ face: a magnetised, dense cube 50 m below a line of
// stations, then the same cube with a remanence along the inducing field, given as the
// tool and Python take it (declination, inclination positive down, Q): with Q = 1 it
// doubles the induced field.
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>
#include <zarnutil32_extras.hpp>

int main() {
  zarnu::Body cube;
  for (float z : {-150.0f, -50.0f})
    for (float y : {-50.0f, 50.0f})
      for (float x : {-50.0f, 50.0f}) cube.vertices.push_back({x, y, z});
  cube.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                    {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  cube.properties.susceptibility = 0.02f;
  cube.properties.density = 0.5f;

  std::vector<float> east, north, up;
  for (int i = -4; i <= 4; ++i) {
    east.push_back(50.0f * static_cast<float>(i));
    north.push_back(0.0f);
    up.push_back(0.0f);
  }
  const zarnu::InducingField field{50000.0f, 60.0f, 10.0f};
  const zarnu::Anomaly a = zarnu::model(std::span(&cube, 1), field, east, north, up);

  const zarnu::checked::Body remanent(cube.vertices, cube.triangles,
                                      {.susceptibility = 0.02, .density = 0.5, .remanence = {10.0, 60.0, 1.0}});
  const zarnu::checked::ModelResult r = zarnu::checked::model(std::span(&remanent, 1), field, east, north, up);
  std::printf("station     total field  with remanence  gz\n");
  for (std::size_t i = 0; i < east.size(); ++i) {
    std::printf("%6.0f m: %9.3f nT %12.3f nT %8.4f mGal\n", east[i], a.total_field()[i], r.total_field()[i],
                r.gz()[i]);
  }
  return a.gravity()[4] > 0.0f && r.b_along_field()[4] > 1.9f * a.column(1)[4] ? 0 : 1;
}
