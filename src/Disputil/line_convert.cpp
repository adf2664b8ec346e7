// LL2EN_LINE, EN2LL_LINE: convert every vertex of a single-precision line between
// geographic and map coordinates, one LL2EN or EN2LL call per vertex.
//
// Vertices are widened to double for the projection and rounded back to float. The
// zone is passed through by address, so a zone that LL2EN chooses for the first vertex
// is used for all later ones. Departure: a vertex whose conversion is rejected keeps its
// input values (the classic routines stored whatever the projection had left in its
// outputs, the previous vertex's result).
#include "zarnutil32.h"
#include "../boundary/args.h"

extern "C" ZARNU_API void ZARNU_CALL LL2EN_LINE(const int32_t* N, float* X, float* Y, int32_t* ZONE,
                                                const double* PB) noexcept {
  const zarnu::Vec1<float> x(X), y(Y);
  for (int32_t i = 1; i <= *N; ++i) {
    const double lon = x(i), lat = y(i);
    double east = 0.0, north = 0.0;
    int32_t ierr = 0;
    LL2EN(&lon, &lat, ZONE, &east, &north, PB, &ierr);
    if (ierr != 0) continue;
    x(i) = static_cast<float>(east);
    y(i) = static_cast<float>(north);
  }
}

extern "C" ZARNU_API void ZARNU_CALL EN2LL_LINE(const int32_t* N, float* X, float* Y, const int32_t* ZONE,
                                                const double* PB) noexcept {
  const zarnu::Vec1<float> x(X), y(Y);
  for (int32_t i = 1; i <= *N; ++i) {
    const double east = x(i), north = y(i);
    double lon = 0.0, lat = 0.0;
    int32_t ierr = 0;
    EN2LL(&east, &north, ZONE, &lon, &lat, PB, &ierr);
    if (ierr != 0) continue;
    x(i) = static_cast<float>(lon);
    y(i) = static_cast<float>(lat);
  }
}
