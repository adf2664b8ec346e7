// DEMAG: correction of one body's pole densities for its own field by Jacobi sweeps.
//
// At each facet's centroid the field of all other facets, with their current pole
// densities, gives J' = Jr r + k H; the facet's own field just inside its face is
// -sigma / 2 along n, which moves into the denominator:
//   sigma'_f = (n . J' + sigma0_f) / (k / 2 + 1).
// The remanent term enters twice, through sigma0 (which already holds n . Jr r) and
// through J'; results stored by hosts depend on that, so it stays. All facets take their
// new densities together at the end of a sweep (and the edges' weights follow them);
// there is no convergence test.
#include "magnet.h"

namespace zarnu::magnet {

void DEMAG(Model& m, int b) noexcept {
  const BodyRecord& body = m.body(b);
  const double k = body.k;
  for (int sweep = 1; sweep <= body.sweeps; ++sweep) {
    for (int f = 1; f <= body.nf; ++f) {
      FacetRecord& r = m.facet(f);
      if (r.area2 == 0.0) continue;
      double hx, hy, hz, gz;
      SUMFACE(m, b, f, r.cx, r.cy, r.cz, hx, hy, hz, gz);
      const double jx = m.jrem[0] + k * hx;
      const double jy = m.jrem[1] + k * hy;
      const double jz = m.jrem[2] + k * hz;
      r.sigma_next = (r.nx * jx + r.ny * jy + r.nz * jz + r.sigma0) / (k / 2.0 + 1.0);
    }
    for (int f = 1; f <= body.nf; ++f) {
      FacetRecord& r = m.facet(f);
      if (r.area2 != 0.0) r.sigma = r.sigma_next;
    }
    WEIGH(m, b);
  }
}

}  // namespace zarnu::magnet
