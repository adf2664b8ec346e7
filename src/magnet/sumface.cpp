// SUMFACE and FACETFIELD: the field and attraction of a body's facets at one point.
//
// FACETFIELD evaluates, in a facet's own frame, the closed forms for a uniformly charged
// plane triangle: per edge a logarithm term Lambda (the line integral of 1/r along the
// edge) and an angle term Theta (the edge's share of the solid angle). Summed over the
// three edges they give the field of a unit pole density (u1 along strike, u2 along the
// normal, u3 down dip) and the attraction term u4 = sum (Theta zeta - w Lambda) of a
// unit-density lamina. SUMFACE rotates the point into each facet's frame, scales by the
// facet's pole density / 4 pi and by its density x 0.00667, rotates back and sums.
//
// Symbols: (x1, y1), (x2, y2) the edge's ends relative to the point, in-plane; (ce, se)
// the edge direction; w the offset of the edge's line from the point; m1, m2 the
// positions of the ends along the edge; R1, R2 their distances from the point; zeta the
// point's distance from the plane. All comparisons with 0 are exact.
#include <cmath>

#include "magnet.h"

namespace zarnu::magnet {
namespace {

constexpr double kLambdaLimit = 1.0e9;

inline double sgn(double t) noexcept { return t >= 0.0 ? 1.0 : -1.0; }

// ln(R - m), or the same quantity as ln((zeta^2 + q^2) / (R + m)) where R - m has
// cancelled to 0 or below; 0 where neither is defined.
inline double lambda_end(double rr, double mm, double zeta2, double q) noexcept {
  if (rr - mm > 0.0) return std::log(rr - mm);
  if (rr + mm > 0.0) return std::log((zeta2 + q * q) / (rr + mm));
  return 0.0;
}

}  // namespace

void FACETFIELD(const Model& m, int f, double s0, double /*nu0*/, double d0, double zeta, double& u1, double& u2,
                double& u3, double& u4) noexcept {
  u1 = u2 = u3 = u4 = 0.0;
  const EdgeSlot* slot = m.slots(f);
  const double zeta2 = zeta * zeta;
  // Distances of the three vertices from the point; each serves two edges.
  double rv[kSlots];
  for (int c = 0; c < 3; ++c) {
    const double xc = slot[c].s - s0, yc = slot[c].d - d0;
    rv[c] = std::sqrt(zeta2 + xc * xc + yc * yc);
  }
  rv[3] = rv[0];

  for (int k = 1; k <= 3; ++k) {
    const double ce = slot[k - 1].ce, se = slot[k - 1].se;
    const double x1 = slot[k - 1].s - s0, y1 = slot[k - 1].d - d0;
    const double x2 = slot[k].s - s0, y2 = slot[k].d - d0;
    const double w = ((y1 * se - x1 * ce) + (y2 * se - x2 * ce)) / 2.0;
    const double m1 = x1 * se + y1 * ce, m2 = x2 * se + y2 * ce;
    const double r1 = rv[k - 1], r2 = rv[k];

    double lam = 0.0, theta = 0.0;
    if (zeta == 0.0) {
      double ratio;
      if (w == 0.0 && m1 > 0.0) {
        ratio = r1 > 0.0 ? r2 / r1 : 0.0;
      } else {
        ratio = r2 - m2 == 0.0 ? 0.0 : (r1 - m1) / (r2 - m2);
      }
      lam = ratio > 0.0 ? std::log(ratio) : 0.0;
      if (w != 0.0) {
        double t1, t2;
        if (ce == 0.0) {
          t1 = y1 * w / r1;
          t2 = y2 * w / r2;
        } else {
          t1 = y1 * w / (r1 * ce);
          t2 = y2 * w / (r2 * ce);
        }
        theta = (sgn(t1) - sgn(t2)) * kHalfPi;
      }
    } else {
      lam = lambda_end(r1, m1, zeta2, x1 * ce - y1 * se) - lambda_end(r2, m2, zeta2, x2 * ce - y2 * se);
      const double tau1 = zeta2 * se + y1 * w, tau2 = zeta2 * se + y2 * w;
      if (ce == 0.0) {
        theta = (sgn(tau1 / (-r1 * zeta)) - sgn(tau2 / (-r2 * zeta))) * kHalfPi;
      } else {
        theta = std::atan(tau1 / (-ce * zeta * r1)) - std::atan(tau2 / (-ce * zeta * r2));
      }
    }
    if (lam > kLambdaLimit) lam = 0.0;

    u1 -= ce * lam;
    u2 -= theta;
    u3 += se * lam;
    u4 += theta * zeta - w * lam;
  }
}

void SUMFACE(const Model& m, int b, int skip, double x, double y, double z, double& bx, double& by, double& bz,
             double& gz) noexcept {
  bx = by = bz = gz = 0.0;
  const double o[3] = {y, x, -z};
  const int nf = m.body(b).nf;
  for (int f = 1; f <= nf; ++f) {
    const FacetRecord& r = m.facet(f);
    if (f == skip || !(r.area2 > 0.0)) continue;
    double s0, nu0, d0, zeta;
    facet_frame(r, o, s0, nu0, d0, zeta);
    double u1, u2, u3, u4;
    FACETFIELD(m, f, s0, nu0, d0, zeta, u1, u2, u3, u4);
    const double pole = r.sigma / kFourPi;
    u1 *= pole;
    u2 *= pole;
    u3 *= pole;
    u4 *= r.rho * kGravity;
    bx += r.b * u1 + r.a * r.h * u2 - r.a * r.nz * u3;
    by += -r.a * u1 + r.b * r.h * u2 - r.b * r.nz * u3;
    bz += r.nz * u2 + r.h * u3;
    gz += r.nz * u4;
  }
}

}  // namespace zarnu::magnet
