// Coordinate parameter blocks for the map-coordinate tests of extras/, made by CRDPRM.
#ifndef ZARNU_TESTS_EXTRAS_COORDINATE_BLOCKS_H
#define ZARNU_TESTS_EXTRAS_COORDINATE_BLOCKS_H

#include <cstdint>
#include <vector>

#include "zarnutil32.h"

namespace zarnu_test {

// CRDPRM's block for an ellipsoid code, a projection type and its parameters (k0 and zw
// are read by the transverse Mercator family only, sp1 and sp2 by the conics).
inline std::vector<double> block(int32_t ell, int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
                                 double k0, double zw, double fn = 0.0) {
  std::vector<double> pb(20, 0.0);
  const int32_t host = 0;
  CRDPRM(&ell, &type, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.data());
  return pb;
}

// A conic's block (types 3, 4, 5).
inline std::vector<double> conic(int32_t ell, int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
                                 double fn) {
  return block(ell, type, cm, lat0, sp1, sp2, fe, 1.0, 0.0, fn);
}

}  // namespace zarnu_test

#endif
