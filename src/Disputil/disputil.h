// Internal helpers of the map-coordinate unit.
#ifndef ZARNU_DISPUTIL_H
#define ZARNU_DISPUTIL_H

#include <cstdint>

#include "../boundary/args.h"

namespace zarnu::disputil {

// One of the reference ellipsoids: semi-major axis (metres) and inverse flattening.
struct Ellipsoid {
  double a;
  double inv_f;
};

constexpr int kEllipsoidCount = 22;

// The ellipsoid of code 1..22; any other code gives code 1.
Ellipsoid ellipsoid(int code) noexcept;

// CRDPRM's work: the parameter block PB(1..20) for an ellipsoid and a projection type.
void fill_block(const Ellipsoid& ell, int type, std::int32_t host, double cm, double lat0, double sp1, double sp2,
                double fe, double fn, double k0, double zw, Vec1<double> pb) noexcept;

}  // namespace zarnu::disputil

#endif
