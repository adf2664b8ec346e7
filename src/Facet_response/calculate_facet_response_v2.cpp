// CALCULATE_FACET_RESPONSE_V2: one facet's gravity and magnetic term at a list of
// stations, with the facet taken from a vertex list through a facet list.
//
// The facet vector T = Omega N - N x P is formed as in CALCULATE_FACET_RESPONSE, but:
// the solid angle is the sum of the Van Oosterom-Strackee angles of the fan of
// triangles from the first vertex; the reference point is the facet's first vertex;
// gravity is scaled to milligals by rho x 0.00667.
//
// Stations on and near the facet's geometry are evaluated where they stand: near an
// edge's line (|r1 x r2| R1 R2 < 1e-6), and wherever R1 + t or the far end's distance
// would cancel, the edge's line integral is taken in a form without cancellation
// (line_integral in facet.h), 0 for a station on the closed segment, where it has no
// finite value. A station in the facet's plane gets no gravity and the solid angle seen
// from just outside (the side the normal points to); one behind the plane by no more
// than the rounding of its single-precision coordinates is taken as its mirror image on
// the outside, where an instrument on the surface reads.
//
// SOLID_ANGLE_OS returns a triangle's angle reduced into [0, 2 pi). A fan triangle
// whose own vertex order runs against the facet normal (a facet that is not star-shaped
// from its first vertex) must contribute minus its magnitude; reduced, it would come
// back as 2 pi minus the magnitude, so the 2 pi constant is taken off again for exactly
// those triangles. Convex and star-shaped facets have no such triangle.
//
// A vertex given twice makes a zero-length edge, which has no line integral, and fan
// triangles with a repeated vertex, which have no solid angle; both are left out.
//
// Facets have at most 7 vertices (the vertex, edge and length tables hold NV + 1 <= 8
// entries); larger facets and vertex numbers below 1 are rejected with status -1.
#include <cmath>
#include <cstdint>

#include "facet.h"
#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::facet {
namespace {

constexpr int kMaxVertices = 7;
// STATUS codes.
constexpr std::int32_t kDone = 0;       // every station processed
constexpr std::int32_t kRejected = -1;  // too many vertices, or a facet or vertex number below 1
// Near-edge threshold on |r1 x r2| R1 R2, and the pole-density floor (both 1.0e-6f).
constexpr double kNearEdge = constants::kMillionthSingle;
constexpr double kSigmaMin = constants::kMillionthSingle;
// Fraction of rr1 below which rr1 + t has lost twenty bits to cancellation, and of the
// edge length below which the far end's distance, formed from rr1 and t, has: the
// single-precision results keep their bits down to there.
constexpr double kCancel = 1.0 / 1048576.0;
// Heights above the facet's plane relative to the size of the station's and the facet's
// coordinates: up to kInPlane the station is in the plane to within the rounding of this
// arithmetic; up to kSide (2^-21, a few units of the last place of a float) it is on
// the plane to within the rounding of its single-precision input, and a station that
// far behind the plane is taken on the outside.
constexpr double kInPlane = 1e-12;
constexpr double kSide = 1.0 / 2097152.0;
// Gravitational constant in milligals for g/cm^3 and metres (0.00667f).
constexpr double kGravity = constants::kGravitySingle;

// The facet's geometry in the internal frame, relative to its first vertex (ref1, ref2,
// ref3 in caller coordinates): vertices v (entry nv + 1 closes), edges e with squared
// lengths l2 and lengths len, unit normal n, and per fan triangle (1, k + 1, k + 2)
// whether it runs against n or has a vertex twice.
struct Facet {
  int nv = 0;
  double ref1 = 0.0, ref2 = 0.0, ref3 = 0.0;
  double v[kMaxVertices + 2][3] = {};
  double e[kMaxVertices + 1][3] = {}, l2[kMaxVertices + 1] = {}, len[kMaxVertices + 1] = {};
  double n[3] = {};
  double size = 0.0;  // largest magnitude of the vertices' coordinates
  bool against[kMaxVertices + 1] = {};
  bool repeated[kMaxVertices + 1] = {};
};

// Builds the facet of nv vertices (3..kMaxVertices) from the columns col[1..nv] of vert.
// False when the normal sum is exactly 0: the facet is degenerate.
bool make_facet(int nv, Mat1<const float> vert, const std::int64_t col[], Facet& f) noexcept {
  f.nv = nv;
  f.ref1 = vert(1, col[1]);
  f.ref2 = vert(2, col[1]);
  f.ref3 = vert(3, col[1]);
  const double ref1 = f.ref1, ref2 = f.ref2, ref3 = f.ref3;
  auto& v = f.v;
  for (int k = 1; k <= nv; ++k) {
    v[k][0] = static_cast<double>(vert(2, col[k])) - ref2;
    v[k][1] = static_cast<double>(vert(1, col[k])) - ref1;
    v[k][2] = -(static_cast<double>(vert(3, col[k])) - ref3);
  }
  for (int c = 0; c < 3; ++c) v[nv + 1][c] = v[1][c];
  for (int k = 1; k <= nv; ++k) {
    for (int c = 1; c <= 3; ++c) f.size = std::fmax(f.size, std::fabs(static_cast<double>(vert(c, col[k]))));
  }

  auto& e = f.e;
  auto& l2 = f.l2;
  auto& len = f.len;
  for (int j = 1; j <= nv; ++j) {
    for (int c = 0; c < 3; ++c) e[j][c] = v[j + 1][c] - v[j][c];
    l2[j] = e[j][0] * e[j][0] + e[j][1] * e[j][1] + e[j][2] * e[j][2];
    len[j] = std::sqrt(l2[j]);
  }

  // Normal from the fan sum; each fan triangle's own normal is one of its terms.
  double fan[kMaxVertices + 1][3];
  double nsx = 0.0, nsy = 0.0, nsz = 0.0;
  for (int j = 2; j <= nv - 1; ++j) {
    double m;
    CROSS(v[j][0] - v[1][0], v[j][1] - v[1][1], v[j][2] - v[1][2], v[j + 1][0] - v[1][0], v[j + 1][1] - v[1][1],
          v[j + 1][2] - v[1][2], fan[j][0], fan[j][1], fan[j][2], m);
    nsx += fan[j][0];
    nsy += fan[j][1];
    nsz += fan[j][2];
  }
  const double nlen = std::sqrt(nsx * nsx + nsy * nsy + nsz * nsz);
  if (nlen == 0.0) return false;
  auto& n = f.n;
  n[0] = nsx / nlen;
  n[1] = nsy / nlen;
  n[2] = nsz / nlen;
  // Fan triangle (1, k + 1, k + 2) runs against the facet normal, or has a vertex twice.
  const auto same = [&](int a, int b) { return v[a][0] == v[b][0] && v[a][1] == v[b][1] && v[a][2] == v[b][2]; };
  auto& against = f.against;
  auto& repeated = f.repeated;
  for (int k = 1; k <= nv - 2; ++k) {
    against[k] = fan[k + 1][0] * n[0] + fan[k + 1][1] * n[1] + fan[k + 1][2] * n[2] < 0.0;
    repeated[k] = same(1, k + 1) || same(1, k + 2) || same(k + 1, k + 2);
  }

  return true;
}

// Adds the facet's term at the nobs stations into res: magnetic columns 1 (when m is not
// 0) and 3..5 with pole density sigma (field direction f), gravity column 2 (when rho is
// not 0).
void add_response(const Facet& f, double m, double rho, double sigma, double fx, double fy, double fz, int nobs,
                  Mat1<const float> obs, Mat1<float> res) noexcept {
  const int nv = f.nv;
  const double ref1 = f.ref1, ref2 = f.ref2, ref3 = f.ref3;
  const auto& v = f.v;
  const auto& e = f.e;
  const auto& l2 = f.l2;
  const auto& len = f.len;
  const auto& n = f.n;
  const auto& against = f.against;
  const auto& repeated = f.repeated;


  for (int i = 1; i <= nobs; ++i) {
    const double o[3] = {static_cast<double>(obs(i, 2)) - ref2, static_cast<double>(obs(i, 1)) - ref1,
                         -(static_cast<double>(obs(i, 3)) - ref3)};
    double r[kMaxVertices + 2][3];
    for (int k = 1; k <= nv + 1; ++k) {
      for (int c = 0; c < 3; ++c) r[k][c] = v[k][c] - o[c];
    }
    double h = n[0] * r[1][0] + n[1] * r[1][1] + n[2] * r[1][2];
    const std::int32_t is = h < 0.0 ? -1 : 1;
    const double s = is;

    const double reach = larger(f.size, larger(std::fabs(static_cast<double>(obs(i, 1))),
                                               larger(std::fabs(static_cast<double>(obs(i, 2))),
                                                      std::fabs(static_cast<double>(obs(i, 3))))));
    double omega;
    if (std::fabs(h) > kInPlane * reach) {
      double sum = 0.0;
      for (int k = 1; k <= nv - 2; ++k) {
        if (repeated[k]) continue;
        double w = SOLID_ANGLE_OS(r[1], r[k + 1], r[k + 2], is);
        if (against[k] && w > 0.0) w -= kTwoPiSingle;
        sum += w;
      }
      // A station behind the plane by no more than the rounding of its coordinates is
      // taken on the outside, as the mirror image of itself.
      omega = (h > kSide * reach ? -s : 1.0) * std::fabs(sum);
    } else {
      // In the plane: the solid angle from outside, and no gravity.
      h = 0.0;
      omega = in_plane_solid_angle(
          nv,
          [&](int k, double a[3], double b[3]) {
            for (int c = 0; c < 3; ++c) {
              a[c] = r[k][c];
              b[c] = r[k + 1][c];
            }
          },
          n);
    }

    double px = 0.0, py = 0.0, pz = 0.0;
    for (int j = 1; j <= nv; ++j) {
      if (len[j] == 0.0) continue;  // zero-length edge
      const double* r1 = r[j];
      const double* r2 = r[j + 1];
      const double rr1 = std::sqrt(r1[0] * r1[0] + r1[1] * r1[1] + r1[2] * r1[2]);
      const double rr2 = std::sqrt(r2[0] * r2[0] + r2[1] * r2[1] + r2[2] * r2[2]);
      double cx, cy, cz, cm;
      CROSS(r1[0], r1[1], r1[2], r2[0], r2[1], r2[2], cx, cy, cz, cm);
      const double b = 2.0 * (r1[0] * e[j][0] + r1[1] * e[j][1] + r1[2] * e[j][2]);
      const double t = b / (2.0 * len[j]);
      double ij;
      // On or near the edge's line, where rr1 + t cancels, or close to the far end: the
      // form without cancellation; |r1 x r2| = |r1 x E| gives the distance from the line.
      if (cm * rr1 * rr2 < kNearEdge || rr1 + t < kCancel * rr1 || rr2 < kCancel * len[j]) {
        ij = line_integral(rr1, rr2, t, t + len[j], [&] { return (cm / len[j]) * (cm / len[j]); }) / len[j];
      } else if (rr1 + t != 0.0) {
        ij = std::log((std::sqrt(b + l2[j] + rr1 * rr1) + len[j] + t) / (rr1 + t)) / len[j];
      } else {
        ij = std::log(std::fabs(len[j] - rr1) / rr1) / len[j];
      }
      px += ij * e[j][0];
      py += ij * e[j][1];
      pz += ij * e[j][2];
    }

    const double tx = n[0] * omega + n[2] * py - n[1] * pz;
    const double ty = n[1] * omega + n[0] * pz - n[2] * px;
    const double tz = n[2] * omega + n[1] * px - n[0] * py;
    const double hf[3] = {sigma * tx, sigma * ty, sigma * tz};
    const double gz = h != 0.0 ? h * rho * kGravity * tz : 0.0;

    if (m != 0.0) res(i, 1) = static_cast<float>(res(i, 1) + (hf[0] * fx + hf[1] * fy + hf[2] * fz));
    if (rho != 0.0) res(i, 2) = static_cast<float>(res(i, 2) - gz);
    res(i, 3) = static_cast<float>(res(i, 3) + hf[0]);
    res(i, 4) = static_cast<float>(res(i, 4) + hf[1]);
    res(i, 5) = static_cast<float>(res(i, 5) + hf[2]);
  }
}

}  // namespace
}  // namespace zarnu::facet

extern "C" ZARNU_API void ZARNU_CALL CALCULATE_FACET_RESPONSE_V2(
    const float* MAG, const float* RHO, const void* /*UNUSED*/, const float* UX, const float* UY,
    const float* UZ, const double* FX, const double* FY, const double* FZ, const int32_t* NV,
    const float* VERT, const int32_t* IFACET, const int32_t* FACETS, const int32_t* OFFSET,
    const int32_t* NOBS, const float* OBS, float* RES, int32_t* STATUS) noexcept {
  using namespace zarnu::facet;
  const int nv = *NV;
  if (nv > kMaxVertices || *IFACET < 1) {
    *STATUS = kRejected;
    return;
  }
  if (nv < 3) return;  // no area: a degenerate facet

  // The columns of VERT that the facet's vertex numbers name.
  const zarnu::Mat1<const int32_t> facets(FACETS, nv);
  std::int64_t col[kMaxVertices + 1];
  for (int k = 1; k <= nv; ++k) {
    col[k] = static_cast<std::int64_t>(*OFFSET) + facets(k, *IFACET);
    if (col[k] < 1) {
      *STATUS = kRejected;
      return;
    }
  }
  Facet f;
  if (!make_facet(nv, zarnu::Mat1<const float>(VERT, 3), col, f)) return;

  // Nothing is added without a response wanted, or with only a magnetic one from a
  // negligible pole density.
  const double m = *MAG, rho = *RHO;
  double sigma = 1.0;
  if (m != 0.0) {
    const double* n = f.n;
    sigma = m * (n[0] * static_cast<double>(*UX) + n[1] * static_cast<double>(*UY) + n[2] * static_cast<double>(*UZ));
    if (std::fabs(sigma) < kSigmaMin && rho == 0.0) return;
  } else if (rho == 0.0) {
    return;
  }

  const int nobs = *NOBS;
  add_response(f, m, rho, sigma, *FX, *FY, *FZ, nobs, zarnu::Mat1<const float>(OBS, nobs),
               zarnu::Mat1<float>(RES, nobs));
  *STATUS = kDone;
}
