// A C++ host built against the installed library through the C++ face alone: the header
// and the status words it includes come from the install, the routines from the shared
// library.
#include <cstdio>
#include <string>

#include <zarnutil32.hpp>

int main() {
  const zarnu::MapPoint p = zarnu::Projection::utm().forward(3.0, 0.0);
  if (p.zone != 31 || p.east != 500000.0) {
    std::fprintf(stderr, "unexpected projection: zone %d, easting %.4f\n", p.zone, p.east);
    return 1;
  }
  try {
    zarnu::igrf(2020.0, 0.0, 45.0, 0.0);
    std::fprintf(stderr, "IGRF10 took a date past 2015.0\n");
    return 1;
  } catch (const zarnu::Error& e) {
    if (std::string(e.words()).find("1900.0 to 2015.0") == std::string::npos) {
      std::fprintf(stderr, "unexpected words: %s\n", e.what());
      return 1;
    }
  }
  std::puts("installed C++ face linked and called");
  return 0;
}
