// The body model as the faces hand it out: the remanence taken positive down (parallel to
// the inducing field doubles the induced field, antiparallel cancels it), results that do
// not depend on how the stations are cut into pieces, and one status per call whatever
// the pieces report and in whatever order they end.
#include "body_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks.h"

namespace {

using namespace zarnu::extras;

// A 100 m cube, top 40 m down (vertex numbers from 1, triangles wound outwards).
const std::vector<float> kCube = {-50, -50, -40,  50, -50, -40,  -50, 50, -40,  50, 50, -40,
                                  -50, -50, -140, 50, -50, -140, -50, 50, -140, 50, 50, -140};
const std::vector<std::int32_t> kTris = {1, 2, 4, 1, 4, 3, 5, 7, 8, 5, 8, 6, 1, 5, 6, 1, 6, 2,
                                         3, 4, 8, 3, 8, 7, 1, 3, 7, 1, 7, 5, 2, 6, 8, 2, 8, 4};

struct Model {
  std::vector<float> props;
  std::int32_t nv = 8, nf = 12;
  ModelCall call;
  Model(BodyProperties p, float inc, float dec, std::int32_t sweeps = 0) : props(teskmagnet_props({&p, 1})) {
    call.nb = 1;
    call.field = 50000;
    call.inclination = inc;
    call.declination = dec;
    call.sweeps = sweeps;
    call.props = props.data();
    call.nvert = &nv;
    call.verts = kCube.data();
    call.nface = &nf;
    call.faces = kTris.data();
  }
};

// Stations along an oblique line, east, north, up.
struct Stations {
  std::vector<float> x, y, z;
  explicit Stations(int n) {
    for (int i = 0; i < n; ++i) {
      x.push_back(-300.0f + 37.0f * i);
      y.push_back(-120.0f + 11.5f * i);
      z.push_back(i % 3 == 0 ? 0.0f : 7.5f);
    }
  }
};

// Every station of `s` in pieces of `piece`, about station 1: (6 x n results, statuses).
std::pair<std::vector<float>, std::vector<std::int32_t>> run(Model& m, const Stations& s, std::size_t piece) {
  const std::size_t n = s.x.size();
  std::vector<float> res(6 * n, -1.0f);
  std::vector<std::int32_t> st(n, -1);
  m.call.origin[0] = s.x[0];
  m.call.origin[1] = s.y[0];
  m.call.origin[2] = s.z[0];
  for (std::size_t i0 = 0; i0 < n; i0 += piece) {
    const std::size_t k = std::min(piece, n - i0);
    EXPECT_EQ(model_stations(m.call, k, &s.x[i0], &s.y[i0], &s.z[i0], &res[i0], n, &st[i0]), ZARNU_TESKMAGNET_DONE);
  }
  return {res, st};
}

TEST(BodyModel, RemanenceAlongTheFieldDoublesTheInducedFieldAndAgainstItCancelsIt) {
  const Stations s(9);
  const std::pair<float, float> fields[] = {{90.0f, 0.0f}, {60.0f, 20.0f}, {-35.0f, -150.0f}};
  for (const auto& [inc, dec] : fields) {
    SCOPED_TRACE(inc);
    Model induced({0.01, 0, 0, 0, 0}, inc, dec), parallel({0.01, 0, dec, inc, 1}, inc, dec),
        anti({0.01, 0, dec + 180, -inc, 1}, inc, dec);
    const auto i = run(induced, s, 9).first, p = run(parallel, s, 9).first, a = run(anti, s, 9).first;
    const std::size_t n = s.x.size();
    for (std::size_t c = 1; c <= 4; ++c) {  // B . Fhat, Bx, By, Bz
      float scale = 0;
      for (std::size_t k = 0; k < n; ++k) scale = std::max(scale, std::fabs(i[c * n + k]));
      ASSERT_GT(scale, 0.1f);
      for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(p[c * n + k], 2 * i[c * n + k], 1e-5 * scale) << "column " << c << " station " << k;
        EXPECT_NEAR(a[c * n + k], 0.0f, 1e-5 * scale) << "column " << c << " station " << k;
      }
    }
  }
  // The routine's own sign: the props carry the inclination negated.
  const BodyProperties p{0.01, 2.0, 10.0, 40.0, 0.5};
  EXPECT_EQ(teskmagnet_props({&p, 1}), (std::vector<float>{0.01f, 10.0f, -40.0f, 0.5f, 2.0f}));
}

TEST(BodyModel, ResultsDoNotDependOnThePiecesTheStationsRunIn) {
  const Stations s(23);
  Model m({0.05, 1.5, 30, 50, 0.8}, 62, 8, 2);
  const auto whole = run(m, s, 23);
  for (std::size_t piece : {1u, 4u, 7u}) {
    SCOPED_TRACE(piece);
    const auto cut = run(m, s, piece);
    EXPECT_EQ(cut.first, whole.first);
    EXPECT_EQ(cut.second, whole.second);
  }
  EXPECT_TRUE(std::all_of(whole.second.begin(), whole.second.end(), [](std::int32_t v) { return v == kAccepted; }));
  float unused = 0;
  std::int32_t st = 0;
  EXPECT_EQ(model_stations(m.call, 0, &unused, &unused, &unused, &unused, 0, &st), ZARNU_TESKMAGNET_DONE);
}

TEST(BodyModel, ABodyWithoutFacetsFailsEveryPieceAndWritesNothing) {
  Model m({0.05, 1, 0, 0, 0}, 60, 0);
  m.nf = 0;
  const Stations s(3);
  std::vector<float> res(18, 7.0f);
  std::vector<std::int32_t> st(3, 7);
  EXPECT_EQ(model_stations(m.call, 3, s.x.data(), s.y.data(), s.z.data(), res.data(), 3, st.data()),
            ZARNU_TESKMAGNET_NO_BODY);
  EXPECT_EQ(res, std::vector<float>(18, 7.0f));
  EXPECT_EQ(st, std::vector<std::int32_t>(3, 7));
}

TEST(BodyModel, ACallsStatusIsTheSameWhateverOrderItsPiecesEndIn) {
  struct Row {
    std::vector<std::int32_t> pieces;
    std::int32_t call;
  };
  const std::int32_t done = ZARNU_TESKMAGNET_DONE, no_body = ZARNU_TESKMAGNET_NO_BODY,
                     no_memory = ZARNU_TESKMAGNET_NO_MEMORY;
  const Row rows[] = {
      {{done, done, done}, done},
      {{done, no_memory, done}, no_memory},
      {{no_memory, no_body, no_body}, no_body},
      {{no_body, no_memory, done, -7}, -7},  // a status no table lists outranks them all
      {{-7, -9, done}, -9},                  // and of two such the smaller
  };
  for (const Row& r : rows) {
    std::vector<std::int32_t> order = r.pieces;
    std::sort(order.begin(), order.end());
    do {
      std::int32_t call = done;
      for (std::int32_t p : order) call = model_call_status(call, p);
      EXPECT_EQ(call, r.call);
    } while (std::next_permutation(order.begin(), order.end()));
  }
  EXPECT_EQ(facet_v2_call_status(ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE, ZARNU_CALCULATE_FACET_RESPONSE_V2_REJECTED),
            ZARNU_CALCULATE_FACET_RESPONSE_V2_REJECTED);
}

}  // namespace
