// CALCULATE_FACET_RESPONSE: one facet's gravity and magnetic term at a list of stations,
// from the solid angle by spherical excess and the line integrals of 1/r along the edges.
//
// For a facet with outward unit normal N, the field of a unit pole density and, after a
// factor h = N . (V1 - o), the vertical attraction of a uniform body through its faces
// are both carried by the facet vector
//   T = Omega N - N x P,   P = sum_j I_j E_j,   I_j = (1/L_j) ln((R2 + L_j + t) / (R1 + t)),
// with Omega the signed solid angle and t the projection of r1 on edge j (the
// solid-angle and line-integral formulation of polyhedral potential fields).
//
// Symbols: V vertices and E edges (internal frame, relative to station 1), o the
// station, r_k = V_k - o, R = |r|, h the signed height of the facet's plane above the
// station, s its sign, sigma = N . M the pole density.
//
// Stations on and near the facet's geometry are evaluated where they stand. Near an
// edge's line (|r1 x r2| / sqrt(R1 R2) < 0.1), and wherever R1 + t or the far end's
// distance would cancel, the edge's line integral is taken in a form without
// cancellation (line_integral in facet.h); a station on the closed segment itself, where
// the integral has no finite value, gets 0 for that edge. A station in the facet's plane
// gets no gravity (the limit, the same from both sides) and the solid angle seen from
// just outside, the side the normal points to: 2 pi inside the polygon, pi on a side,
// the interior angle at a vertex, 0 beyond it.
//
// A vertex given twice makes a zero-length edge: it has no line integral, and the
// corner angles are taken round the polygon without the repeated vertex.
#include <cmath>

#include "facet.h"
#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::facet {
namespace {

// Near-edge threshold on |r1 x r2| / sqrt(R1 R2), and the limit of a "nearly horizontal"
// edge's vertical extent (0.1f).
constexpr double kNearEdge = 0.10000000149011612;
static_assert(double(float(kNearEdge)) == kNearEdge);
// Pole densities below this magnitude give no magnetic work (1.0e-6f).
constexpr double kSigmaMin = constants::kMillionthSingle;
// A station whose height above the facet's plane is below this fraction of its distance
// from the first vertex plus the size of its coordinates lies in the plane to within
// rounding: h = N . r1 of such a station is rounding noise, not a side of the plane, and
// the corner angles of its flat spherical polygon are all 0 or pi. It gets the solid
// angle seen from just outside and no gravity, as a station with h = 0 exactly does.
constexpr double kInPlane = 1e-12;
// Fraction of rr1 below which rr1 + t has lost ten bits to cancellation, and of the edge
// length below which the distance from the far end, formed from rr1 and t, has.
constexpr double kCancel = 1.0 / 1024.0;

// Closes the polygon (entry nv + 1 = entry 1), forms the edges and the unit normal n from
// the fan sum of the vertex order (right-hand rule). False, n unset, when the normal sum
// is exactly 0: the facet is degenerate.
bool close_facet(int nv, Vec1<double> x, Vec1<double> y, Vec1<double> z, Vec1<double> ex, Vec1<double> ey,
                 Vec1<double> ez, double n[3]) noexcept {
  // Close the polygon and form the edges.
  x(nv + 1) = x(1);
  y(nv + 1) = y(1);
  z(nv + 1) = z(1);
  for (int j = 1; j <= nv; ++j) {
    ex(j) = x(j + 1) - x(j);
    ey(j) = y(j + 1) - y(j);
    ez(j) = z(j + 1) - z(j);
  }

  // Unit normal from the fan sum of the vertex order (right-hand rule).
  double nsx = 0.0, nsy = 0.0, nsz = 0.0;
  for (int j = 2; j <= nv - 1; ++j) {
    double cx, cy, cz, m;
    CROSS(x(j) - x(1), y(j) - y(1), z(j) - z(1), x(j + 1) - x(1), y(j + 1) - y(1), z(j + 1) - z(1), cx, cy, cz, m);
    nsx += cx;
    nsy += cy;
    nsz += cz;
  }
  const double nlen = std::sqrt(nsx * nsx + nsy * nsy + nsz * nsz);
  if (nlen == 0.0) return false;
  n[0] = nsx / nlen;
  n[1] = nsy / nlen;
  n[2] = nsz / nlen;
  return true;

}

// Adds the facet's term at the nobs stations into res: with pole density sigma the
// magnetic columns 1 and 3..5 (field direction f), the gravity column 2.
void add_response(bool magnetic, bool gravity, double sigma, double fx, double fy, double fz, int nv, Vec1<double> x,
                  Vec1<double> y, Vec1<double> z, Vec1<double> ex, Vec1<double> ey, Vec1<double> ez,
                  const double n[3], int nobs, Mat1<const double> obs, Mat1<double> res) noexcept {
  // A vertex equal to its successor (the closing vertex 1 included) is dropped from the
  // corner-angle sum; the normal being non-zero, at least three vertices remain.
  const auto kept = [&](int k) { return ex(k) != 0.0 || ey(k) != 0.0 || ez(k) != 0.0; };
  const auto next_kept = [&](int k) {
    do {
      k = k % nv + 1;
    } while (!kept(k));
    return k;
  };
  int first = 1, nkept = 0;
  while (!kept(first)) ++first;
  for (int k = 1; k <= nv; ++k) nkept += kept(k) ? 1 : 0;
  const double npoly = static_cast<double>(nkept - 2) * kPi;

  for (int i = 1; i <= nobs; ++i) {
    const double ox = obs(i, 2) - obs(1, 2);
    const double oy = obs(i, 1) - obs(1, 1);
    const double oz = obs(1, 3) - obs(i, 3);
    double h = n[0] * (x(1) - ox) + n[1] * (y(1) - oy) + n[2] * (z(1) - oz);
    const double s = h < 0.0 ? -1.0 : 1.0;

    double omega;
    const double d1x = x(1) - ox, d1y = y(1) - oy, d1z = z(1) - oz;
    const double reach = std::sqrt(d1x * d1x + d1y * d1y + d1z * d1z) +
                         larger(std::fabs(obs(i, 1)), larger(std::fabs(obs(i, 2)), std::fabs(obs(i, 3))));
    if (std::fabs(h) > kInPlane * reach) {
      // Corner angles of the spherical polygon; triples wrap past the last vertex.
      const int ka = first, kb = next_kept(ka);
      double ra[3] = {x(ka) - ox, y(ka) - oy, z(ka) - oz};
      double rb[3] = {x(kb) - ox, y(kb) - oy, z(kb) - oz};
      double sum = 0.0;
      int k3 = kb;
      for (int k = 1; k <= nkept; ++k) {
        k3 = next_kept(k3);
        const double rc[3] = {x(k3) - ox, y(k3) - oy, z(k3) - oz};
        double turn;
        sum += SOLID_ANGLE(ra, rb, rc, n, turn);
        for (int c = 0; c < 3; ++c) {
          ra[c] = rb[c];
          rb[c] = rc[c];
        }
      }
      omega = -s * (sum - npoly);
    } else {
      // In the plane: the solid angle from outside, and no gravity.
      h = 0.0;
      omega = in_plane_solid_angle(
          nv,
          [&](int k, double a[3], double b[3]) {
            a[0] = x(k) - ox, a[1] = y(k) - oy, a[2] = z(k) - oz;
            b[0] = x(k + 1) - ox, b[1] = y(k + 1) - oy, b[2] = z(k + 1) - oz;
          },
          n);
    }

    double px = 0.0, py = 0.0, pz = 0.0;
    for (int j = 1; j <= nv; ++j) {
      if (!kept(j)) continue;  // zero-length edge
      const double r1x = x(j) - ox, r1y = y(j) - oy, r1z = z(j) - oz;
      const double r2x = x(j + 1) - ox, r2y = y(j + 1) - oy, r2z = z(j + 1) - oz;
      const double rr1 = std::sqrt(r1x * r1x + r1y * r1y + r1z * r1z);
      const double rr2 = std::sqrt(r2x * r2x + r2y * r2y + r2z * r2z);
      double cx, cy, cz, m;
      CROSS(r1x, r1y, r1z, r2x, r2y, r2z, cx, cy, cz, m);
      const double ejx = ex(j), ejy = ey(j), ejz = ez(j);
      const double len = std::sqrt(ejx * ejx + ejy * ejy + ejz * ejz);
      const double b = 2.0 * (r1x * ejx + r1y * ejy + r1z * ejz);
      const double t = b / (2.0 * len);
      double ij;
      // Near the edge's line (the test is false for a station at an end, where it is
      // 0 / 0), where rr1 + t cancels, or close to the far end, where the square root
      // below loses rr2: the form without cancellation. |r1 x r2| = |r1 x E| gives the
      // distance from the line.
      if (!(m / std::sqrt(rr1 * rr2) >= kNearEdge) || rr1 + t < kCancel * rr1 || rr2 < kCancel * len) {
        ij = line_integral(rr1, rr2, t, t + len, [&] { return (m / len) * (m / len); }) / len;
      } else {
        ij = (1.0 / len) * std::log((std::sqrt(len * len + b + rr1 * rr1) + len + t) / (rr1 + t));
      }
      px += ij * ejx;
      py += ij * ejy;
      pz += ij * ejz;
    }

    const double tx = n[0] * omega + n[2] * py - n[1] * pz;
    const double ty = n[1] * omega + n[0] * pz - n[2] * px;
    const double tz = n[2] * omega + n[1] * px - n[0] * py;
    if (magnetic) {
      const double hx = sigma * tx, hy = sigma * ty, hz = sigma * tz;
      res(i, 1) += hx * fx + hy * fy + hz * fz;
      res(i, 3) += hx;
      res(i, 4) += hy;
      res(i, 5) += hz;
    }
    if (gravity && h != 0.0) res(i, 2) -= h * tz;
  }
}

}  // namespace
}  // namespace zarnu::facet

extern "C" ZARNU_API void ZARNU_CALL CALCULATE_FACET_RESPONSE(
    const int32_t* MAGNETIC, const int32_t* GRAVITY, const float* MX, const float* MY, const float* MZ,
    const double* FX, const double* FY, const double* FZ, const int32_t* NV, double* X, double* Y,
    double* Z, double* EX, double* EY, double* EZ, const int32_t* NOBS, const double* OBS,
    double* RES) noexcept {
  using namespace zarnu::facet;
  const int nv = *NV;
  if (nv < 1) return;
  const zarnu::Vec1<double> x(X), y(Y), z(Z), ex(EX), ey(EY), ez(EZ);
  double n[3];
  if (!close_facet(nv, x, y, z, ex, ey, ez, n)) return;

  // Nothing is added without a response wanted, or with only a magnetic one from a
  // negligible pole density.
  const bool magnetic = zarnu::logical(*MAGNETIC);
  const bool gravity = zarnu::logical(*GRAVITY);
  double sigma = 0.0;
  if (magnetic) {
    sigma = n[0] * static_cast<double>(*MX) + n[1] * static_cast<double>(*MY) + n[2] * static_cast<double>(*MZ);
    if (std::fabs(sigma) < kSigmaMin && !gravity) return;
  }
  if (!magnetic && !gravity) return;

  const int nobs = *NOBS;
  add_response(magnetic, gravity, sigma, *FX, *FY, *FZ, nv, x, y, z, ex, ey, ez, n, nobs,
               zarnu::Mat1<const double>(OBS, nobs), zarnu::Mat1<double>(RES, nobs));
}
