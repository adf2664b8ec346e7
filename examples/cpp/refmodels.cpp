// Reference models through the C++ face: the IGRF-10 routine, and the field, the earth
// tide and the spherical-cap correction with the verdicts of the tool and Python (dates
// as decimal years or ISO text, positions longitude first, arguments out of range
// refused).
#include <cstdio>
#include <stdexcept>

#include <zarnutil32.hpp>
#include <zarnutil32_extras.hpp>

int main() {
  const zarnu::GeomagneticElements g = zarnu::igrf(2005.0, 0.0, 45.0, 0.0);
  std::printf("IGRF-10 2005.0 at 0E 45N: D %.4f I %.4f F %.1f nT, dF %.2f nT/yr\n", g.declination, g.inclination,
              g.intensity, g.intensity_rate);
  const zarnu::Igrf14Elements e = zarnu::geomag(zarnu::GeomagModel::igrf14, "2026-12-25", 151.2, -33.9);
  std::printf("IGRF-14 2026-12-25 at 151.2E 33.9S: D %.4f I %.4f F %.1f nT\n", e.d_deg, e.i_deg, e.f);

  const zarnu::Tide t = zarnu::checked::tide("2024-03-20T01:00", 151.2, -33.9);
  std::printf("tide: %.4f mGal (lunar %.4f, solar %.4f)\n", t.total, t.lunar, t.solar);
  std::printf("cap at 1 km: %.3f mGal; with a 100 km cap: %.3f mGal\n", zarnu::checked::cap(1.0),
              zarnu::checked::cap(1.0, {.cap_radius = 100.0}));

  int refused = 0;
  try {
    zarnu::checked::cap(1000.0);  // metres where kilometres are meant
  } catch (const std::invalid_argument& x) {
    std::printf("refused: %s\n", x.what());
    ++refused;
  }
  try {
    zarnu::igrf(2020.0, 0.0, 45.0, 0.0);  // IGRF-10 ends at 2015.0
  } catch (const zarnu::Error& x) {
    std::printf("%s\n", x.what());
    ++refused;
  }
  return refused == 2 ? 0 : 1;
}
