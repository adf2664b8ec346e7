// TESKMAGNET: magnetic and gravity anomaly of bodies bounded by triangular facets.
//
// Each body's magnetisation J = Jr r + k F Fhat becomes a pole density sigma = n . J on
// every facet (MAGNETISE), optionally corrected for the body's own field (DEMAG); the
// facets' fields and attractions are then summed at every station (SUMFACE) and the
// bodies' sums added. All positions enter relative to station 1. The body's edges are
// listed once each (EDGES), so that every edge's line integral is formed once per
// point however many facets share it, and weighted by their pole densities (WEIGH).
//
// Work tables: the body table for every body, and the vertex, facet, edge and point
// tables of one body at a time (sized for the largest body), since bodies are processed one after
// another and never act on one another. The field of each body is added into one
// per-station sum in body order, which is the order in which a table of the bodies'
// fields would be summed. Tables that cannot be obtained give status -2.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "magnet.h"
#include "zarnutil32.h"
#include "../boundary/args.h"

namespace zarnu::magnet {
namespace {

// A table of n entries, or null when n is out of reach of the address space or the
// memory cannot be had.
template <class T>
std::unique_ptr<T[]> obtain(std::int64_t n) noexcept {
  if (n < 1) n = 1;
  if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::size_t>::max() / sizeof(T) ||
      static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(T)) {
    return nullptr;
  }
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(n)]);
}

}  // namespace
}  // namespace zarnu::magnet

extern "C" ZARNU_API void ZARNU_CALL TESKMAGNET(const int32_t* NB, const float* F, const float* INC, const float* DEC,
                                                const int32_t* NSWEEP, const float* PROPS, const int32_t* NVERT,
                                                const float* VERTS, const int32_t* NFACE, const int32_t* FACES,
                                                const int32_t* NOBS, const float* SX, const float* SY,
                                                const float* SZ, float* RES, int32_t* STATUS) noexcept {
  using namespace zarnu::magnet;
  const int nb = *NB;
  zarnu::Vec1<const int32_t> nvert(NVERT), nface(NFACE);

  // 1. Largest vertex and facet counts.
  std::int32_t maxv = 0, maxf = 0;
  for (int b = 1; b <= nb; ++b) {
    if (nvert(b) > maxv) maxv = nvert(b);
    if (nface(b) > maxf) maxf = nface(b);
  }
  if (maxv <= 0 || maxf <= 0) {
    *STATUS = -1;
    return;
  }
  const int nobs = *NOBS;
  if (nobs < 1) return;

  // 2. Work tables.
  auto bodies = obtain<BodyRecord>(nb);
  auto verts = obtain<double>(3 * static_cast<std::int64_t>(maxv));
  auto facets = obtain<FacetRecord>(maxf);
  auto edges = obtain<Edge>(3 * static_cast<std::int64_t>(maxf));
  auto sides = obtain<Side>(3 * static_cast<std::int64_t>(maxf));
  auto point = obtain<double>(4 * static_cast<std::int64_t>(maxv));
  auto integral = obtain<double>(3 * static_cast<std::int64_t>(maxf));
  auto field = obtain<double>(4 * static_cast<std::int64_t>(nobs));
  if (!bodies || !verts || !facets || !edges || !sides || !point || !integral || !field) {
    *STATUS = -2;
    return;
  }
  Model m;
  m.bodies = bodies.get();
  m.verts = verts.get();
  m.facets = facets.get();
  m.edges = edges.get();
  m.sides = sides.get();
  m.point = point.get();
  m.integral = integral.get();

  // 3. Body table; the bodies' vertices and facets follow one another in the lists.
  zarnu::Mat1<const float> props(PROPS, nb);
  std::int64_t vnext = 0, fnext = 0;
  for (int b = 1; b <= nb; ++b) {
    BodyRecord& r = m.body(b);
    r.sweeps = *NSWEEP;
    r.nv = nvert(b) > 0 ? nvert(b) : 0;
    r.nf = nface(b) > 0 ? nface(b) : 0;
    r.k = props(b, 1);
    r.dr = props(b, 2);
    r.ir = props(b, 3);
    r.q = props(b, 4);
    r.rho = props(b, 5);
    r.vfirst = vnext;
    r.ffirst = fnext;
    vnext += r.nv;
    fnext += r.nf;
  }
  double* sum = field.get();
  for (std::int64_t i = 0; i < 4 * static_cast<std::int64_t>(nobs); ++i) sum[i] = 0.0;

  // 4. Inducing field.
  m.f = *F;
  const double inc = static_cast<double>(*INC) * kDegree, dec = static_cast<double>(*DEC) * kDegree;
  m.fhat[0] = std::cos(inc) * std::cos(dec);
  m.fhat[1] = std::cos(inc) * std::sin(dec);
  m.fhat[2] = std::sin(inc);

  const double s1[3] = {SX[0], SY[0], SZ[0]};
  for (int k = 0; k < 3; ++k) m.origin[k] = s1[k];
  // 5. Body by body: vertices relative to station 1, facet records, demagnetisation,
  // then the body's field at every station.
  for (int b = 1; b <= nb; ++b) {
    const BodyRecord& r = m.body(b);
    for (std::int32_t v = 0; v < r.nv; ++v) {
      const float* c = VERTS + 3 * (r.vfirst + v);
      for (int k = 0; k < 3; ++k) m.verts[3 * static_cast<std::ptrdiff_t>(v) + k] = static_cast<double>(c[k]) - s1[k];
    }
    for (std::int32_t f = 0; f < r.nf; ++f) {
      const int32_t* c = FACES + 3 * (r.ffirst + f);
      for (int k = 0; k < 3; ++k) m.facets[f].v[k] = c[k];
    }
    MAGNETISE(m, b);
    EDGES(m, b);
    WEIGH(m, b);
    DEMAG(m, b);
    for (int s = 0; s < nobs; ++s) {
      double bx, by, bz, gz;
      SUMFACE(m, b, -1, static_cast<double>(SX[s]) - s1[0], static_cast<double>(SY[s]) - s1[1],
              static_cast<double>(SZ[s]) - s1[2], bx, by, bz, gz);
      double* e = sum + 4 * static_cast<std::ptrdiff_t>(s);
      e[0] += bx;
      e[1] += by;
      e[2] += bz;
      e[3] += gz;
    }
  }

  // 6. The six result columns from the summed field.
  zarnu::Mat1<float> res(RES, nobs);
  for (int s = 1; s <= nobs; ++s) {
    const double* e = sum + 4 * static_cast<std::ptrdiff_t>(s - 1);
    const double tx = m.f * m.fhat[0] + e[0], ty = m.f * m.fhat[1] + e[1], tz = m.f * m.fhat[2] + e[2];
    res(s, 1) = static_cast<float>(std::sqrt(tx * tx + ty * ty + tz * tz) - m.f);
    res(s, 2) = static_cast<float>(e[0] * m.fhat[0] + e[1] * m.fhat[1] + e[2] * m.fhat[2]);
    res(s, 3) = static_cast<float>(e[0]);
    res(s, 4) = static_cast<float>(e[1]);
    res(s, 5) = static_cast<float>(e[2]);
    res(s, 6) = static_cast<float>(e[3]);
  }
  // 7. The tables go with their owners.
}
