// CLCEST, CLCNTH, CLCLAT, CLCLON: where a grid line of constant easting, northing,
// longitude or latitude meets the edges of a map window.
//
// Each search is a fixed-slope secant iteration: project the estimate, compare the
// projected coordinate with its target edge of the window, and correct the estimate by
// the miss times the window's own slope between map and geographic units. At most 10
// projections are made per estimate. The tolerance is a ten-thousandth of a map unit in
// line units, formed in single precision as in the classic routines.
//
// Departures: a window whose slope needs a division by an empty range (or gives a zero
// slope) leaves the estimates as given; a projection that rejects the point ends that
// search with its current estimate rather than correcting it by a stale output.
#include <cmath>

#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::disputil {
namespace {

// The quantities the four searches differ in.
enum class Search { kEasting, kNorthing, kLatitude, kLongitude };

struct Setup {
  double slope;      // searched units per compared unit
  double tolerance;  // on the compared coordinate
  double target1, target2;
};

// Projects the grid-line point for estimate v; false when the projection rejects it.
bool compared_at(Search kind, double v, double fixed, int32_t* zone, const double* pb, double& out) {
  int32_t ierr = 0;
  double a = 0.0, b = 0.0;
  switch (kind) {
    case Search::kEasting:  // (easting v, northing fixed) -> longitude
      EN2LL(&v, &fixed, zone, &a, &b, pb, &ierr);
      out = a;
      break;
    case Search::kNorthing:  // (easting fixed, northing v) -> latitude
      EN2LL(&fixed, &v, zone, &a, &b, pb, &ierr);
      out = b;
      break;
    case Search::kLatitude:  // (longitude fixed, latitude v) -> northing
      LL2EN(&fixed, &v, zone, &a, &b, pb, &ierr);
      out = b;
      break;
    case Search::kLongitude:  // (longitude v, latitude fixed) -> easting
      LL2EN(&v, &fixed, zone, &a, &b, pb, &ierr);
      out = a;
      break;
  }
  return ierr == 0;
}

double search_one(Search kind, const Setup& s, double target, double v, double fixed, int32_t* zone,
                  const double* pb) {
  for (int pass = 0; pass < 10; ++pass) {
    double compared = 0.0;
    if (!compared_at(kind, v, fixed, zone, pb, compared)) return v;
    const double miss = compared - target;
    if (std::fabs(miss) <= s.tolerance) return v;
    v = v - miss * s.slope;
  }
  return v;
}

void search(Search kind, const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
            const double* FIXED, double* V1, double* V2) {
  const zarnu::Vec1<const double> w(W);
  // Searched range over compared range, both taken from the window.
  double searched = 0.0, compared = 0.0, target1 = 0.0, target2 = 0.0;
  switch (kind) {
    case Search::kEasting:
      searched = w(2) - w(1), compared = w(6) - w(5), target1 = w(5), target2 = w(6);
      break;
    case Search::kNorthing:
      searched = w(4) - w(3), compared = w(8) - w(7), target1 = w(7), target2 = w(8);
      break;
    case Search::kLatitude:
      searched = w(8) - w(7), compared = w(4) - w(3), target1 = w(3), target2 = w(4);
      break;
    case Search::kLongitude:
      searched = w(6) - w(5), compared = w(2) - w(1), target1 = w(1), target2 = w(2);
      break;
  }
  if (searched == 0.0 || compared == 0.0) return;
  const double slope = searched / compared;
  // Tolerance in line units: a ten-thousandth of a map unit.
  const float t = *SCALE * 0.01f / 100.0f;
  const bool map_to_geo = kind == Search::kEasting || kind == Search::kNorthing;
  const Setup s{slope, map_to_geo ? static_cast<double>(t) / slope : static_cast<double>(t), target1, target2};
  *V1 = search_one(kind, s, s.target1, *V1, *FIXED, ZONE, PB);
  *V2 = search_one(kind, s, s.target2, *V2, *FIXED, ZONE, PB);
}

}  // namespace
}  // namespace zarnu::disputil

using zarnu::disputil::Search;

extern "C" ZARNU_API void ZARNU_CALL CLCEST(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                            const double* FIXED, double* V1, double* V2) noexcept {
  zarnu::disputil::search(Search::kEasting, W, SCALE, ZONE, PB, FIXED, V1, V2);
}

extern "C" ZARNU_API void ZARNU_CALL CLCNTH(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                            const double* FIXED, double* V1, double* V2) noexcept {
  zarnu::disputil::search(Search::kNorthing, W, SCALE, ZONE, PB, FIXED, V1, V2);
}

extern "C" ZARNU_API void ZARNU_CALL CLCLAT(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                            const double* FIXED, double* V1, double* V2) noexcept {
  zarnu::disputil::search(Search::kLatitude, W, SCALE, ZONE, PB, FIXED, V1, V2);
}

extern "C" ZARNU_API void ZARNU_CALL CLCLON(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                            const double* FIXED, double* V1, double* V2) noexcept {
  zarnu::disputil::search(Search::kLongitude, W, SCALE, ZONE, PB, FIXED, V1, V2);
}
