// Map coordinates through the C++ face: UTM and a Lambert conic, a batch with a point
// the projection rejects, and a datum shift.
#include <cstdio>
#include <vector>

#include <zarnutil32.hpp>

int main() {
  const zarnu::Projection utm = zarnu::Projection::utm(zarnu::Ellipsoid::wgs84);
  const zarnu::MapPoint p = utm.forward(9.0, 45.0);
  std::printf("UTM zone %d: %.4f %.4f\n", p.zone, p.east, p.north);
  const zarnu::GeoPoint g = utm.inverse(p.east, p.north, p.zone);
  std::printf("back: %.9f %.9f\n", g.lon, g.lat);

  // A batch: the third point lies beyond 89 degrees and comes back NaN with its status.
  const std::vector<double> lon = {2.35, -3.7, 10.0}, lat = {48.85, 40.4, 89.5};
  std::vector<double> east(3), north(3);
  std::vector<std::int32_t> zone(3, 0), status(3);
  utm.forward(lon, lat, east, north, zone, status);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    std::printf("%8.2f %6.2f -> %14.4f %14.4f zone %2d status %d\n", lon[i], lat[i], east[i], north[i], zone[i],
                status[i]);
  }

  const auto lcc = zarnu::Projection::lambert_conformal(
      zarnu::Ellipsoid::clarke1866,
      {.central_meridian = -96.0, .latitude_of_origin = 23.0, .parallel1 = 33.0, .parallel2 = 45.0});
  const zarnu::MapPoint q = lcc.forward(-75.0, 35.0);
  std::printf("Lambert: %.4f %.4f\n", q.east, q.north);

  const zarnu::Datum ed50(zarnu::Ellipsoid::international1924, zarnu::Ellipsoid::wgs84,
                          {.dx = -87.0, .dy = -98.0, .dz = -121.0});
  const zarnu::GeoPoint3 w = ed50.forward({2.35, 48.85, 35.0});
  std::printf("ED50 to WGS 84: %.8f %.8f %.3f\n", w.lon, w.lat, w.height);

  try {
    utm.forward(200.0, 45.0);
  } catch (const zarnu::Error& e) {
    std::printf("rejected: %s\n", e.what());
  }
  return status[0] == 0 && status[2] != 0 ? 0 : 1;
}
