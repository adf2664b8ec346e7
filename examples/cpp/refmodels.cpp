// Reference models through the C++ face: the IGRF-10 field, the earth tide and the
// spherical-cap correction.
#include <chrono>
#include <cstdio>

#include <zarnutil32.hpp>

int main() {
  const zarnu::GeomagneticElements g = zarnu::igrf(2005.0, 0.0, 45.0, 0.0);
  std::printf("IGRF-10 2005.0 at 0E 45N: D %.4f I %.4f F %.1f nT, dF %.2f nT/yr\n", g.declination, g.inclination,
              g.intensity, g.intensity_rate);

  using namespace std::chrono;
  const sys_seconds noon = sys_days{2024y / March / 20} + 1h;
  const zarnu::Tide t = zarnu::tide(noon, 151.2, -33.9, 0.0);
  std::printf("tide: %.4f mGal (lunar %.4f, solar %.4f)\n", t.total, t.lunar, t.solar);
  std::printf("cap at 1 km: %.3f mGal\n", zarnu::cap(1.0));

  try {
    zarnu::igrf(2020.0, 0.0, 45.0, 0.0);  // IGRF-10 ends at 2015.0
  } catch (const zarnu::Error& e) {
    std::printf("%s\n", e.what());
    return 0;
  }
  return 1;
}
