// Potential fields: the arguments the body model may take, the shape of a body, and each
// station's result (see the header).
#include "checks_potential.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace zarnu::extras {

// Each later test runs only while p is still empty, so the message names one argument, the
// earliest in this order, even when several are wrong.
std::string inducing_field_problem(double intensity, double inclination, double declination, const FieldNames& n) {
  std::string p = range_problem(intensity, n.intensity, kFieldIntensityNt);
  if (p.empty()) p = range_problem(inclination, n.inclination, kInclinationDeg);
  if (p.empty()) p = range_problem(declination, n.declination, kDeclinationDeg);
  return p;
}

std::string body_properties_problem(double susceptibility, double density, double remanence_declination,
                                    double remanence_inclination, double q, const BodyNames& n) {
  std::string p = range_problem(susceptibility, n.susceptibility, kSusceptibilitySi);
  if (p.empty()) p = range_problem(density, n.density, kDensityGcc);
  if (p.empty()) p = range_problem(remanence_declination, n.remanence_declination, kDeclinationDeg);
  if (p.empty()) p = range_problem(remanence_inclination, n.remanence_inclination, kInclinationDeg);
  if (p.empty()) p = range_problem(q, n.q, kKoenigsbergerQ);
  return p;
}

std::string sweeps_problem(long long sweeps, std::string_view name) { return range_problem(sweeps, name, 0, kMaxSweeps); }

namespace {

template <typename T>
std::string coordinates_problem_of(const T* xyz, std::size_t n, std::string_view name) {
  // i runs over the 3n values as one flat array, so i / 3 is the point, counted from 0, and i % 3
  // its axis: i = 7 is reported as point 2, c2.
  for (std::size_t i = 0; i < 3 * n; ++i) {
    if (!kCoordinateM.contains(static_cast<double>(xyz[i]))) {
      static const char* const kAxis[] = {"c1", "c2", "c3"};
      const std::string what =
          std::string(name) + " (point " + std::to_string(i / 3) + ", " + kAxis[i % 3] + ")";
      return range_problem(static_cast<double>(xyz[i]), what, kCoordinateM);
    }
  }
  return {};
}

// Column c of the station lies at first[c * stride]. One bad column blanks them all, so the finite
// values beside it cannot be taken for a result; the neighbouring stations' values stay untouched.
template <typename T>
std::int32_t station_verdict_of(T* first, std::size_t stride, int columns) noexcept {
  bool finite = true;
  for (int c = 0; c < columns; ++c) finite = finite && std::isfinite(first[static_cast<std::size_t>(c) * stride]);
  if (finite) return kAccepted;
  for (int c = 0; c < columns; ++c) first[static_cast<std::size_t>(c) * stride] = std::numeric_limits<T>::quiet_NaN();
  return status_of(Check::not_finite);
}

// a and b count from 1, as in tris, and first is the caller's number for the first vertex: with
// first = 0 the edge 3, 4 reads "2-3".
std::string edge_name(std::int32_t a, std::int32_t b, std::int32_t first) {
  return std::to_string(a - 1 + first) + "-" + std::to_string(b - 1 + first);
}

}  // namespace

std::string coordinates_problem(const float* xyz, std::size_t n, std::string_view name) {
  return coordinates_problem_of(xyz, n, name);
}
std::string coordinates_problem(const double* xyz, std::size_t n, std::string_view name) {
  return coordinates_problem_of(xyz, n, name);
}

std::int32_t station_verdict(float* first, std::size_t stride, int columns) noexcept {
  return station_verdict_of(first, stride, columns);
}
std::int32_t station_verdict(double* first, std::size_t stride, int columns) noexcept {
  return station_verdict_of(first, stride, columns);
}

// The stages depend on their order: vertex numbers are proved in range, then the edges are
// counted, then the volume is summed. tris is written only at the very end, so a refused body
// keeps its winding.
BodyShape check_body_shape(const float* verts, std::size_t nv, std::int32_t* tris, std::size_t nt,
                           const ShapeWords& words) {
  BodyShape r;
  if (nt == 0) {
    r.problem = "a body needs triangles";
    return r;
  }
  // The volume sum below indexes verts with these numbers and tests nothing itself. The test for
  // less than 1 comes first, so no negative number reaches the cast to an unsigned type.
  for (std::size_t k = 0; k < 3 * nt; ++k) {
    if (tris[k] < 1 || static_cast<std::size_t>(tris[k]) > nv) {
      r.problem = "a face names a missing vertex";
      return r;
    }
  }
  // Per undirected edge (low, high vertex number): triangles running low -> high and
  // high -> low.
  struct Use {
    int up = 0, down = 0;
  };
  std::map<std::pair<std::int32_t, std::int32_t>, Use> edges;
  // A triangle such as 1, 1, 2 runs along edge 1-2 both ways. Counted, it would add two uses to an
  // edge that its neighbours already share properly.
  auto degenerate = [&](std::size_t f) {
    const std::int32_t* t = &tris[3 * f];
    return t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
  };
  // Corner k to the next one, wrapping round, so k = 2 gives the edge from the third vertex back
  // to the first.
  auto edge = [&](std::size_t f, int k) {
    return std::pair<std::int32_t, std::int32_t>(tris[3 * f + k], tris[3 * f + (k + 1) % 3]);
  };
  for (std::size_t f = 0; f < nt; ++f) {
    if (degenerate(f)) continue;
    for (int k = 0; k < 3; ++k) {
      const auto [a, b] = edge(f, k);
      // The sorted pair gives both directions one entry, which starts at zero on first use.
      // Triangle 1, 2, 3 counts up on 1-2 and 2-3 and down on 1-3.
      Use& u = edges[{std::min(a, b), std::max(a, b)}];
      (a < b ? u.up : u.down) += 1;
    }
  }
  // The first offending edge in the order of the triangles.
  const std::string hint = "; give " + std::string(words.open_hint) + " if the facets are meant as they are";
  // This walks the triangles again, because the map is sorted by vertex number and would give
  // another first edge. It skips the same triangles as the counting pass, so at() finds every key.
  for (std::size_t f = 0; f < nt && r.problem.empty(); ++f) {
    if (degenerate(f)) continue;
    for (int k = 0; k < 3 && r.problem.empty(); ++k) {
      const auto [a, b] = edge(f, k);
      const Use& u = edges.at({std::min(a, b), std::max(a, b)});
      const int n = u.up + u.down;
      const std::string name = edge_name(a, b, words.first_vertex);
      if (n == 1) {
        r.problem = "the body is not closed: edge " + name + " (vertex numbers) belongs to one face only" + hint;
      } else if (n > 2) {
        r.problem = "edge " + name + " (vertex numbers) is shared by " + std::to_string(n) + " faces, not two" + hint;
      } else if (u.up != 1) {
        // Exactly two uses remain here, so an up count other than 1 is 2 or 0: both triangles run
        // the same way.
        r.problem = "the faces on edge " + name +
                    " (vertex numbers) both run along it in the same direction: the winding is not consistent" + hint;
      }
    }
  }
  if (!r.problem.empty()) return r;
  // Enclosed volume: the sum of the tetrahedra from the first vertex to every triangle
  // (taken about it to keep the products small).
  const double o[3] = {verts[0], verts[1], verts[2]};
  // At least one vertex number passed the range test, so nv is 1 or more and the first vertex
  // exists.
  double volume = 0, extent = 0;
  for (std::size_t i = 0; i < nv; ++i) {
    for (int c = 0; c < 3; ++c) extent = std::max(extent, std::fabs(double(verts[3 * i + c]) - o[c]));
  }
  for (std::size_t f = 0; f < nt; ++f) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = 3 * static_cast<std::size_t>(tris[3 * f + k] - 1);
      for (int c = 0; c < 3; ++c) p[k][c] = double(verts[at + c]) - o[c];
    }
    // A sixth of the triple product of the corners, signed by the winding: corners (1,0,0),
    // (0,1,0), (0,0,1) about the origin give +1/6, and swapping two of them gives -1/6.
    volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
              6.0;
  }
  // Against the cube of the body's extent, a volume this small is rounding alone.
  if (!(std::fabs(volume) > 1e-9 * extent * extent * extent)) {
    // An extent of 100 needs a volume above 0.001. The negated comparison also refuses NaN, and a
    // body made only of skipped triangles, which has no edges to fault, ends here with volume 0.
    r.problem = "the body encloses no volume";
    return r;
  }
  if (volume < 0) {
    // Swapping two corners reverses a triangle, 1, 2, 3 becoming 1, 3, 2. All are turned together,
    // so shared edges still run in opposite directions.
    for (std::size_t f = 0; f < nt; ++f) std::swap(tris[3 * f + 1], tris[3 * f + 2]);
    r.turned = true;
    volume = -volume;
  }
  r.volume = volume;
  return r;
}

}  // namespace zarnu::extras
