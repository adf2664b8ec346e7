// Map coordinates with the verdicts of the tool and Python (zarnutil32_extras.hpp): the
// ellipsoid by name, zones 1..60 or none (longitude 180 is zone 60), the transverse
// Mercator's 1 m round trip, a Lambert inverse refined until it maps back onto its
// point, and a parameter no projection takes refused.
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <zarnutil32.hpp>
#include <zarnutil32_extras.hpp>

int main() {
  const zarnu::Projection utm = zarnu::checked::utm(zarnu::checked::ellipsoid("WGS 84"));
  const zarnu::MapPoint edge = zarnu::checked::forward(utm, 180.0, 0.0);
  std::printf("longitude 180: zone %d, %.4f %.4f\n", edge.zone, edge.east, edge.north);

  // A batch with one zone for every point: the last lies 27 degrees from zone 31's
  // meridian, where the series no longer map back, and comes back NaN with its status
  const std::vector<double> lon = {2.35, 4.9, 30.0}, lat = {48.85, 52.37, 10.0};
  const std::vector<std::int32_t> zone31 = {31};
  std::vector<double> east(3), north(3);
  std::vector<std::int32_t> status(3);
  zarnu::checked::forward(utm, lon, lat, zone31, east, north, {}, status);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    std::printf("%6.2f %6.2f -> %14.4f %14.4f status %d (%s)\n", lon[i], lat[i], east[i], north[i], status[i],
                zarnu::extras::status_text("LL2EN", status[i]));
  }

  const zarnu::Projection lcc = zarnu::checked::lambert_conformal(
      zarnu::checked::ellipsoid("clarke1866"),
      {.central_meridian = -96.0, .latitude_of_origin = 23.0, .parallel1 = 33.0, .parallel2 = 45.0});
  const zarnu::MapPoint q = zarnu::checked::forward(lcc, -75.0, 35.0);
  const zarnu::GeoPoint back = zarnu::checked::inverse(lcc, q.east, q.north);
  std::printf("Lambert back: %.9f %.9f (EN2LL alone: latitude %.9f)\n", back.lon, back.lat,
              lcc.inverse(q.east, q.north).lat);

  int refused = 0;
  for (const std::int32_t zone : {0, 61}) {
    try {
      zarnu::checked::forward(utm, 9.0, 45.0, zone);
    } catch (const std::invalid_argument& e) {
      std::printf("refused: %s\n", e.what());
      ++refused;
    }
  }
  try {
    zarnu::checked::zoned(zarnu::Ellipsoid::wgs84, {.scale = 0.0});
  } catch (const std::invalid_argument& e) {
    std::printf("refused: %s\n", e.what());
    ++refused;
  }
  return edge.zone == 60 && status[0] == 0 && status[2] != 0 && refused == 3 ? 0 : 1;
}
