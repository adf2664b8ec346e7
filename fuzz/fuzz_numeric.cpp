// The numeric routines of every family over fuzzed doubles, floats and counts,
// non-finite and extreme values included. Each call checks the routine's promises:
// statuses from the documented set, outputs left alone where a call is rejected or a
// routine says it writes nothing, arrays of exactly the documented size, and the
// simple readings that hold exactly (the interval searches, the two IBM encoders, a
// NaN in giving a NaN out).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_util.h"
#include "zarnutil32.h"

using zarnu_fuzz::any_double;
using zarnu_fuzz::any_float;
using zarnu_fuzz::same_bits;
using zarnu_fuzz::small_or_any;

namespace {

// Outputs are set to this before a call, and finding it unchanged afterwards shows that the
// routine did not write them. It is finite because a NaN would fail the == comparisons used in the
// checks.
constexpr double kSentinel = -8.25e7;

// A coordinate parameter block set up by CRDPRM from fuzzed arguments; now and then a
// block of raw fuzzed doubles instead, as a careless host might pass.
std::vector<double> parameter_block(FuzzedDataProvider& in) {
  std::vector<double> pb(20, 0.0);
  // About one block in ten takes this path. Once the input is used up the range draw returns its
  // minimum, 0, so an exhausted input lands here as well.
  if (in.ConsumeIntegralInRange<int>(0, 9) == 0) {
    for (double& v : pb) v = any_double(in, -1e7, 1e7);
    return pb;
  }
  // The drawn range 0 to 23 reaches one step past each end of 1 to 22. The variable is not const
  // because CRDPRM may write a corrected number back, and the check after the call requires that
  // number to be in range whatever went in.
  std::int32_t ell = small_or_any(in, 0, 23);
  const std::int32_t proj = small_or_any(in, 0, 7), host = in.ConsumeIntegral<std::int32_t>();
  const double cm = any_double(in, -200, 200), lat0 = any_double(in, -95, 95);
  const double sp1 = any_double(in, -95, 95), sp2 = any_double(in, -95, 95);
  const double fe = any_double(in, -1e6, 1e6), fn = any_double(in, -1e7, 1e7);
  const double k0 = any_double(in, 0, 2), zw = any_double(in, -10, 30);
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.data());
  FUZZ_CHECK(ell >= 1 && ell <= 22);
  return pb;
}

// Runs one parameter block through the forward and inverse projections, then through the line
// versions and the window clipper. The block comes from parameter_block and may hold raw doubles,
// so the checks cover status codes, untouched outputs and finite results, not the accuracy of a
// coordinate.
void projections(FuzzedDataProvider& in) {
  const std::vector<double> pb = parameter_block(in);
  for (int i = 0; i < 4 && in.remaining_bytes() > 0; ++i) {
    const double lon = any_double(in, -190, 190), lat = any_double(in, -92, 92);
    // The status starts at 99, a value outside the accepted set, so a call that returns without
    // setting it fails the check. ierr2 below works the same way.
    std::int32_t zone = small_or_any(in, -2, 62), ierr = 99;
    // The zone is both input and output of LL2EN, so its old value is kept to show that a rejected
    // point leaves it alone.
    const std::int32_t zone0 = zone;
    double e = kSentinel, n = kSentinel;
    LL2EN(&lon, &lat, &zone, &e, &n, pb.data(), &ierr);
    FUZZ_CHECK(ierr == 0 || ierr == 1);
    if (ierr == 1) FUZZ_CHECK(e == kSentinel && n == kSentinel && zone == zone0);
    if (ierr == 0) FUZZ_CHECK(std::isfinite(e) && std::isfinite(n));
    // After a successful forward call each of easting, northing and zone is carried over on its
    // own coin toss. The inverse therefore sees true round trips, mixtures of real and arbitrary
    // values, and wholly arbitrary points. After a failure e and n still hold the sentinel, so
    // fresh values are drawn instead.
    const double ee = ierr == 0 && in.ConsumeBool() ? e : any_double(in, -1e7, 1e7);
    const double nn = ierr == 0 && in.ConsumeBool() ? n : any_double(in, -1e7, 1e7);
    const std::int32_t z2 = ierr == 0 && in.ConsumeBool() ? zone : small_or_any(in, -1, 61);
    double lo = kSentinel, la = kSentinel;
    std::int32_t ierr2 = 99;
    EN2LL(&ee, &nn, &z2, &lo, &la, pb.data(), &ierr2);
    FUZZ_CHECK(ierr2 >= 0 && ierr2 <= 3);
    if (ierr2 != 0) FUZZ_CHECK(lo == kSentinel && la == kSentinel);
    if (ierr2 == 0) FUZZ_CHECK(std::isfinite(lo) && std::isfinite(la));
  }
  const double a = any_double(in, 6e6, 7e6), esq = any_double(in, 0, 0.1), phi = any_double(in, -2, 2);
  double dist;
  MERID(&a, &esq, &phi, &dist);

  // Lines: exact arrays, nothing for N <= 0.
  const std::int32_t nl = in.ConsumeIntegralInRange<std::int32_t>(-2, 12);
  // Negative counts still go to the routines through nl, while the arrays get length 0. A routine
  // that touched an element for N <= 0 would then be outside its array.
  const std::size_t len = static_cast<std::size_t>(std::max(nl, 0));
  std::vector<float> x(len), y(len);
  for (std::size_t i = 0; i < len; ++i) {
    x[i] = any_float(in, -200, 200);
    y[i] = any_float(in, -95, 95);
  }
  std::int32_t zone = small_or_any(in, -1, 61);
  // The inverse runs on whatever the forward call left in x, y and zone, so the two calls form a
  // chain and their order matters.
  LL2EN_LINE(&nl, x.data(), y.data(), &zone, pb.data());
  EN2LL_LINE(&nl, x.data(), y.data(), &zone, pb.data());

  // Window clipping: pieces are ranges of the caller's vertices, within N - 1 entries.
  std::vector<double> w(8);
  for (double& v : w) v = any_double(in, -1e6, 1e6);
  std::vector<float> win4 = {any_float(in, -10, 10), any_float(in, -10, 10), any_float(in, -10, 10),
                             any_float(in, -10, 10)};
  const float px = any_float(in, -20, 20), py = any_float(in, -20, 20);
  const std::int32_t code = INWIN(&px, &py, win4.data());
  // The code holds two pairs of bits, 1 with 2 and 4 with 8, and the two bits of a pair exclude
  // each other. That leaves 0, 1, 2, 4, 5, 6, 8, 9 and 10; for instance 7 is refused because its
  // low bits are 3.
  FUZZ_CHECK(code >= 0 && code <= 10 && (code & 3) != 3 && (code & 12) != 12);
  for (std::size_t i = 0; i < len; ++i) {
    x[i] = any_float(in, -1e6, 1e6);
    y[i] = any_float(in, -1e6, 1e6);
  }
  // N vertices have N - 1 segments, so 12 vertices allow at most 11 pieces. The test on len
  // matters because len is unsigned and 0 - 1 would wrap to a huge size.
  const std::size_t pieces = len > 1 ? len - 1 : 0;
  std::vector<std::int32_t> is(pieces, -3), ie(pieces, -3);
  const std::int32_t mode = in.ConsumeBool() ? 1 : small_or_any(in, -1, 3);
  // A negative start value makes the range check fail if WINDOW_LINE returns without setting the
  // count.
  std::int32_t nseg = -77;
  WINDOW_LINE(&nl, x.data(), y.data(), &mode, w.data(), &nseg, is.data(), ie.data(), nullptr, nullptr, &zone,
              pb.data());
  FUZZ_CHECK(nseg >= 0 && static_cast<std::size_t>(nseg) <= pieces);
  for (std::int32_t k = 0; k < nseg; ++k) {
    // Piece limits are vertex numbers counted from 1. The strict is < ie means that a piece spans
    // at least two vertices, and ie may equal nl, the last vertex.
    FUZZ_CHECK(is[k] >= 1 && is[k] < ie[k] && ie[k] <= nl);
  }
}

void datum_and_grid(FuzzedDataProvider& in) {
  const std::vector<double> pb1 = parameter_block(in), pb2 = parameter_block(in);
  double p[7];
  for (double& v : p) v = any_double(in, -1000, 1000);
  std::vector<double> dp(17);
  DEFINE_DATUM(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], dp.data());
  const std::int32_t dir = small_or_any(in, -1, 1);
  double lon1 = any_double(in, -200, 200), lat1 = any_double(in, -95, 95), h1 = any_double(in, -1e3, 1e5);
  double lon2 = any_double(in, -200, 200), lat2 = any_double(in, -95, 95), h2 = any_double(in, -1e3, 1e5);
  // The two points have separate parameter blocks, and dir, drawn around -1 to 1, is passed with
  // both sets of coordinates filled. The variables are not const because the routine may write to
  // either side. No result is compared here.
  CONVERT_DATUM(&dir, &lon1, &lat1, &h1, pb1.data(), &lon2, &lat2, &h2, pb2.data(), dp.data());

  double dint = any_double(in, -100, 100), gf = kSentinel, gl = kSentinel;
  const double v1 = any_double(in, -1e6, 1e6), v2 = any_double(in, -1e6, 1e6);
  const float scale = any_float(in, -1e5, 1e5);
  SETGRT(&dint, &v1, &v2, &scale, &gf, &gl);
  // A non-finite limit or scale must leave both grid outputs alone. The interval dint is left out
  // of the condition, so a non-finite dint alone promises nothing here.
  if (!std::isfinite(v1) || !std::isfinite(v2) || !std::isfinite(scale)) {
    FUZZ_CHECK(gf == kSentinel && gl == kSentinel);
  }
  std::vector<double> w(8);
  for (double& v : w) v = any_double(in, -1e6, 1e6);
  std::int32_t zone = small_or_any(in, -1, 61);
  const double fixed = any_double(in, -1e6, 1e6);
  double a = 0, b = 0;
  // The four routines share one argument list, so a single set of fuzzed values serves whichever
  // is drawn. Their results in a and b are not compared with anything.
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: CLCEST(w.data(), &scale, &zone, pb1.data(), &fixed, &a, &b); break;
    case 1: CLCNTH(w.data(), &scale, &zone, pb1.data(), &fixed, &a, &b); break;
    case 2: CLCLAT(w.data(), &scale, &zone, pb1.data(), &fixed, &a, &b); break;
    default: CLCLON(w.data(), &scale, &zone, pb1.data(), &fixed, &a, &b); break;
  }
  std::vector<std::uint8_t> font(5052);
  FONTDEF(font.data());
}

// R selects the routine: float runs INTERP_LINE and double runs INTERP_LINE8, under the same
// checks. The point count n goes in as the number of input vertices and comes back as the number
// of output points.
template <class R>
void densify(FuzzedDataProvider& in) {
  const std::int32_t n0 = in.ConsumeIntegralInRange<std::int32_t>(-1, 20);
  // n0 is at most 20, so n0 + 1 is at most 21 and the 4095 decides the size. The input arrays are
  // thus as long as the output arrays.
  const std::size_t cap = std::max<std::size_t>(static_cast<std::size_t>(std::max(n0, 0)) + 1, 4095);
  std::vector<R> x(cap), y(cap), z(cap), xo(4095, R(-5)), yo(4095, R(-5)), zo(4095, R(-5));
  for (std::int32_t i = 0; i < n0; ++i) {
    x[i] = static_cast<R>(any_double(in, -1e4, 1e4));
    y[i] = static_cast<R>(any_double(in, -1e4, 1e4));
    z[i] = static_cast<R>(any_double(in, -1e3, 1e3));
  }
  if (in.ConsumeBool()) {
    zo[0] = R(-99999);
    xo[0] = static_cast<R>(any_double(in, -10, 1e4));
  }
  const R spacing = static_cast<R>(any_double(in, 0, 1e4)), scale = static_cast<R>(any_double(in, 0, 1e5));
  // The copies are taken after xo[0] may have been given its own value, so the later comparison is
  // with what the routine really received. zo has no copy, and nothing is claimed about it.
  const std::vector<R> xo0 = xo, yo0 = yo;
  std::int32_t n = n0;
  // The choice has to be made at compile time. With a plain if, both calls would be compiled for
  // each R, and a float pointer does not convert to a double pointer.
  if constexpr (sizeof(R) == 4) {
    INTERP_LINE(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  } else {
    INTERP_LINE8(&n, x.data(), y.data(), z.data(), &spacing, &scale, xo.data(), yo.data(), zo.data());
  }
  // Either no line comes out, with n = 0 and xo and yo untouched, or there are 4 to 4095 points.
  // The upper limit equals the length of the output arrays.
  FUZZ_CHECK(n == 0 || (n >= 4 && n <= 4095));
  if (n == 0) FUZZ_CHECK(same_bits(xo, xo0) && same_bits(yo, yo0));
}

void ibm_words(FuzzedDataProvider& in) {
  const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(-2, 64);
  const std::size_t len = static_cast<std::size_t>(std::max(n, 0));
  std::vector<std::uint8_t> words = in.ConsumeBytes<std::uint8_t>(4 * len);
  // ConsumeBytes returns fewer bytes than asked when the input runs short, so the rest is padded.
  // With n = 3 and 5 bytes left, 7 bytes of 0x41 complete the 12.
  words.resize(4 * len, 0x41);
  std::vector<float> f(len, -3.0f), g(len);
  IBMTOSINGLE(&n, words.data(), f.data());
  std::vector<std::uint8_t> inplace = words;
  // Source and destination are the same buffer here. The decoder must read a word before it
  // overwrites it, and the result has to match the decode into a separate array byte for byte.
  IBMTOSINGLE(&n, inplace.data(), reinterpret_cast<float*>(inplace.data()));
  // For a zero length the vectors may hand out null pointers, which memcmp must not be given, so
  // the length is tested first.
  FUZZ_CHECK(len == 0 || std::memcmp(inplace.data(), f.data(), 4 * len) == 0);
  for (std::size_t i = 0; i < len; ++i) std::memcpy(&g[i], words.data() + 4 * i, 4);  // any float bits
  // The two buffers start with different fills. A byte that neither encoder writes would stay 0xAA
  // in one and 0x55 in the other and so fail the comparison, where equal fills would hide it.
  std::vector<std::uint8_t> w1(4 * len, 0xAA), w2(4 * len, 0x55);
  SINGLETOIBM(&n, g.data(), w1.data());
  SINGLETOIBM_OLD(&n, g.data(), w2.data());
  FUZZ_CHECK(w1 == w2);
  // Encoding truncates, so decoding an encoded normal float never grows its magnitude.
  std::vector<float> back(len);
  IBMTOSINGLE(&n, w1.data(), back.data());
  for (std::size_t i = 0; i < len; ++i) {
    // Zeros, subnormals, infinities and NaNs are left out by isnormal. The sign is compared by its
    // bit, so it must survive the round trip whatever the magnitude became.
    if (std::isnormal(g[i])) FUZZ_CHECK(std::fabs(back[i]) <= std::fabs(g[i]) && std::signbit(back[i]) == std::signbit(g[i]));
  }
}

// Two coin tosses choose one of three routines; the first two branches return early and the
// TESKMAGNET part is the fall-through. The observation and vertex counts are drawn before the
// choice, though only the first two routines use nv and v.
void potential_fields(FuzzedDataProvider& in) {
  const std::int32_t nobs = in.ConsumeIntegralInRange<std::int32_t>(0, 4);
  const std::int32_t nv = in.ConsumeIntegralInRange<std::int32_t>(-1, 9);
  const std::size_t v = static_cast<std::size_t>(std::max(nv, 0));
  if (in.ConsumeBool()) {
    const std::int32_t mag = small_or_any(in, 0, 1), grav = small_or_any(in, 0, 1);
    const float mx = any_float(in, -10, 10), my = any_float(in, -10, 10), mz = any_float(in, -10, 10);
    const double fx = any_double(in, -1, 1), fy = any_double(in, -1, 1), fz = any_double(in, -1, 1);
    // The vertex arrays have one element more than the facet has vertices, while the edge arrays
    // have exactly v. Observations take 3 values and results 5 per station. With nv = -1, v is 0
    // and the vertex arrays still hold one element.
    std::vector<double> x(v + 1), y(v + 1), z(v + 1), ex(v), ey(v), ez(v), obs(3 * nobs), res(5 * nobs, 1.0);
    for (std::size_t i = 0; i < v; ++i) {
      x[i] = any_double(in, -100, 100);
      y[i] = any_double(in, -100, 100);
      z[i] = any_double(in, -100, 100);
    }
    for (double& o : obs) o = any_double(in, -100, 100);
    CALCULATE_FACET_RESPONSE(&mag, &grav, &mx, &my, &mz, &fx, &fy, &fz, &nv, x.data(), y.data(), z.data(), ex.data(),
                             ey.data(), ez.data(), &nobs, obs.data(), res.data());
    return;
  }
  if (in.ConsumeBool()) {
    const std::int32_t nvert = in.ConsumeIntegralInRange<std::int32_t>(0, 10);
    const std::int32_t nfac = in.ConsumeIntegralInRange<std::int32_t>(1, 3);
    const std::int32_t ifacet = in.ConsumeIntegralInRange<std::int32_t>(-1, nfac);
    const std::int32_t offset = in.ConsumeIntegralInRange<std::int32_t>(-2, 1);
    const float m = any_float(in, -10, 10), rho = any_float(in, -5, 5);
    const float ux = any_float(in, -1, 1), uy = any_float(in, -1, 1), uz = any_float(in, -1, 1);
    const double fx = any_double(in, -1, 1), fy = any_double(in, -1, 1), fz = any_double(in, -1, 1);
    // The list has room for nvert + offset + 2 vertices. Facet entries go up to nvert, so the
    // largest number after the offset is nvert + offset, two short of the end. With nvert = 4 and
    // offset = -2 there are 4 vertices and the largest number is 2; with nvert = 0 the list is
    // empty and no number reaches 1.
    std::vector<float> vert(3 * static_cast<std::size_t>(nvert + offset + 2));
    for (float& c : vert) c = any_float(in, -100, 100);
    // Vertex numbers within the vertex list (after OFFSET), or below 1 now and then.
    std::vector<std::int32_t> facets(v * nfac);
    for (auto& f : facets) f = in.ConsumeIntegralInRange<std::int32_t>(-1, nvert) ;
    bool below = false;
    if (ifacet >= 1 && nv >= 3 && nv <= 7) {  // fewer than 3: degenerate, not checked
      // Facets lie one after another with v entries each, and ifacet counts from 1. An entry of 1
      // with an offset of -1 gives 0, which is below the first vertex and must be refused.
      for (std::size_t i = 0; i < v; ++i) below |= facets[(ifacet - 1) * v + i] + offset < 1;
    }
    std::vector<float> obs(3 * nobs), res(5 * nobs, 2.0f);
    for (float& o : obs) o = any_float(in, -100, 100);
    const std::vector<float> res0 = res;
    // 99 is an accepted outcome for this routine, meaning that it returned without writing a
    // status. The checks below treat that like a refusal: any status other than 0 requires the
    // results to be unchanged.
    std::int32_t status = 99;
    CALCULATE_FACET_RESPONSE_V2(&m, &rho, nullptr, &ux, &uy, &uz, &fx, &fy, &fz, &nv, vert.data(), &ifacet,
                                facets.data(), &offset, &nobs, obs.data(), res.data(), &status);
    FUZZ_CHECK(status == 99 || status == 0 || status == -1);
    if (nv > 7 || ifacet < 1 || below) FUZZ_CHECK(status == -1);
    if (status != 0) FUZZ_CHECK(same_bits(res, res0));
    return;
  }
  // TESKMAGNET: one or two small bodies, facets that may point outside their body.
  const std::int32_t nb = in.ConsumeIntegralInRange<std::int32_t>(1, 2);
  const float f = any_float(in, 0, 60000), inc = any_float(in, -90, 90), dec = any_float(in, -180, 180);
  const std::int32_t sweeps = in.ConsumeIntegralInRange<std::int32_t>(-1, 2);
  std::vector<float> props(5 * nb);
  for (float& p : props) p = any_float(in, -1, 3);
  std::vector<std::int32_t> nvert(nb), nface(nb);
  // Vertices and faces of the bodies are stored end to end, so the totals give the array lengths.
  // A count of -1 is passed on as it is but adds nothing: counts of -1 and 4 make a total of 4.
  std::size_t tv = 0, tf = 0;
  for (std::int32_t b = 0; b < nb; ++b) {
    nvert[b] = in.ConsumeIntegralInRange<std::int32_t>(-1, 6);
    nface[b] = in.ConsumeIntegralInRange<std::int32_t>(-1, 6);
    tv += static_cast<std::size_t>(std::max(nvert[b], 0));
    tf += static_cast<std::size_t>(std::max(nface[b], 0));
  }
  std::vector<float> verts(3 * tv);
  for (float& c : verts) c = any_float(in, -50, 50);
  std::vector<std::int32_t> faces(3 * tf);
  // A body has at most 6 vertices, so 7 lies past the end of whichever body it is used in, and -1
  // lies before the start.
  for (auto& c : faces) c = in.ConsumeIntegralInRange<std::int32_t>(-1, 7);
  std::vector<float> sx(nobs), sy(nobs), sz(nobs), res(6 * nobs, -7.0f);
  for (std::int32_t i = 0; i < nobs; ++i) {
    sx[i] = any_float(in, -100, 100);
    sy[i] = any_float(in, -100, 100);
    sz[i] = any_float(in, -100, 100);
  }
  const std::vector<float> res0 = res;
  std::int32_t status = 99;
  TESKMAGNET(&nb, &f, &inc, &dec, &sweeps, props.data(), nvert.data(), verts.data(), nface.data(), faces.data(),
             &nobs, sx.data(), sy.data(), sz.data(), res.data(), &status);
  // There is no success code: the status is either left at 99 or set to -1. An empty total of
  // vertices or faces must give -1, and with -1 the results must stay as they were.
  FUZZ_CHECK(status == 99 || status == -1);
  if (tv == 0 || tf == 0) FUZZ_CHECK(status == -1);
  if (status == -1) FUZZ_CHECK(same_bits(res, res0));
}

void reference_models(FuzzedDataProvider& in) {
  const std::int32_t type = small_or_any(in, 0, 3);
  const double date = any_double(in, 1890, 2020), lat = any_double(in, -95, 95), lon = any_double(in, -400, 400);
  double alt = any_double(in, -1e4, 1e7);
  // The altitude is passed by address and may be rewritten. It is checked as unchanged only for
  // -101 and -102, so the other error codes make no such promise here.
  const double alt0 = alt;
  double out[6];
  std::fill(out, out + 6, kSentinel);
  std::int32_t status = 0;
  IGRF10(&type, &date, &lat, &lon, &alt, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &status);
  FUZZ_CHECK(status == 0 || status == -101 || status == -102 || status == -103 || status == -104 ||
             status == -105 || status == -107);
  if (status != 0) {
    for (double o : out) FUZZ_CHECK(o == kSentinel);
  }
  if (status == -101 || status == -102) FUZZ_CHECK(same_bits(alt, alt0));
  // A wrong type must be reported as -101 even if the date or position is bad too, which fixes the
  // type test as the first to decide.
  if (type != 1 && type != 2) FUZZ_CHECK(status == -101);

  std::vector<double> g(105), h(105), rec(105);
  for (int i = 0; i < 105; ++i) {
    g[i] = in.ConsumeFloatingPointInRange<double>(-1e4, 1e4);
    h[i] = in.ConsumeFloatingPointInRange<double>(-1e4, 1e4);
    rec[i] = in.ConsumeFloatingPointInRange<double>(0, 1);
  }
  const double r = any_double(in, -2, 40), th = any_double(in, -4, 4), ph = any_double(in, -7, 7);
  double br, bt, bp;
  IGRF_GEO(&r, &th, &ph, &br, &bt, &bp, g.data(), h.data(), rec.data());

  // Month, day and hour are drawn a little beyond their calendar ranges, and now and then far
  // beyond. Only the month has a checked outcome: outside 1 to 12 the three results must be NaN,
  // so the routine has to write them even then.
  const std::int32_t yr = small_or_any(in, 0, 200), mo = small_or_any(in, -1, 14), dy = small_or_any(in, 0, 32),
                     hr = small_or_any(in, -1, 25);
  const double mi = any_double(in, 0, 60), tz = any_double(in, -12, 12), wl = any_double(in, -180, 180),
               la = any_double(in, -90, 90), ht = any_double(in, -500, 9000);
  double gt, gs, gl;
  ETIDE(&yr, &mo, &dy, &hr, &mi, &tz, &wl, &la, &ht, &gt, &gs, &gl);
  if (mo < 1 || mo > 12) FUZZ_CHECK(std::isnan(gt) && std::isnan(gs) && std::isnan(gl));
  const double cr = any_double(in, -1, 1e7), cs = any_double(in, -1, 1e5), chh = any_double(in, -10, 10);
  double cap;
  GSCAP(&cr, &cs, &chh, &cap);
}

// Residual callbacks: a two-exponential model with fuzzed data, and a budget of calls
// after which the callback stops the fit.
struct Problem {
  std::int32_t m = 0, n = 0;
  std::vector<float> t, y, coef;
  int calls = 0, budget = 0;
  bool bad_args = false;
};
// The callback signature carries no user pointer, so the fit's data reach the callback through
// this global. It must be filled before a solver or residuals is called, and two fits cannot run
// at the same time.
Problem g_problem;

// Even parameters add x[j] * coef[j], the same for each row; odd ones add exp(-|x[j]| * t[i]),
// which cannot exceed 1 because t is drawn from 0 to 10. With x = {2, 0.5}, coef[0] = 1.5, t = 2
// and y = 3, the residual is 3 + exp(-1) - 3, about 0.37.
void ZARNU_CALL residuals(const int32_t* m, const int32_t* n, const float* x, float* fvec, int32_t* iflag) {
  Problem& p = g_problem;
  ++p.calls;
  // A mismatch is only recorded, and solvers checks the flag after the solver has returned. The
  // loops use p.m and p.n because the arrays were sized from those.
  if (*m != p.m || *n != p.n || (*iflag != 1 && *iflag != 2)) p.bad_args = true;
  for (std::int32_t i = 0; i < p.m; ++i) {
    float v = 0;
    for (std::int32_t j = 0; j < p.n; ++j) {
      v += (j % 2 == 0 ? x[j] * p.coef[j] : std::exp(-std::fabs(x[j]) * p.t[i]));
    }
    fvec[i] = v - p.y[i];
  }
  // A negative flag asks the solver to stop. A budget of 0 would switch the limit off; a budget of
  // 40 stops the fit at the 40th call.
  if (p.budget > 0 && p.calls >= p.budget) *iflag = -7;
}

void solvers(FuzzedDataProvider& in) {
  Problem& p = g_problem;
  // The global outlives a run, so it is reset first. Otherwise the push_back calls below would
  // append to the data of an earlier input and the result would depend on run order.
  p = Problem{};
  const std::int32_t m = in.ConsumeIntegralInRange<std::int32_t>(-1, 8);
  const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(-1, 4);
  p.m = m;
  p.n = n;
  const std::size_t ms = static_cast<std::size_t>(std::max(m, 0)), nsz = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t i = 0; i < ms; ++i) {
    p.t.push_back(in.ConsumeFloatingPointInRange<float>(0, 10));
    p.y.push_back(any_float(in, -10, 10));
  }
  for (std::size_t j = 0; j < nsz; ++j) p.coef.push_back(in.ConsumeFloatingPointInRange<float>(-3, 3));
  // x is four blocks of n values: the start point, then values from -100 to 0, from 0 to 100 and
  // from 0 to 10. With n = 3, x[4] belongs to parameter 2 in the second block. Nothing in the
  // second block exceeds its partner in the third.
  std::vector<float> x(4 * nsz), fvec(ms);
  for (std::size_t j = 0; j < nsz; ++j) {
    x[j] = any_float(in, -5, 5);
    x[nsz + j] = in.ConsumeFloatingPointInRange<float>(-100, 0);
    x[2 * nsz + j] = in.ConsumeFloatingPointInRange<float>(0, 100);
    x[3 * nsz + j] = in.ConsumeFloatingPointInRange<float>(0, 10);
  }
  const float tol = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<float>(0, 1e-2f) : any_float(in, -1, 1);
  const bool valid = n >= 1 && m >= n && !(tol < 0);  // a NaN tolerance is not negative
  // The large budget is meant to stay out of the way: with n = 4 the LMDIF1 check below allows
  // 1008 calls a round, well under 3000. The small one cuts the fit off early.
  p.budget = in.ConsumeBool() ? 3000 : in.ConsumeIntegralInRange<int>(1, 40);
  const std::vector<float> x0 = x;

  if (in.ConsumeBool()) {
    if (valid) {
      std::int32_t one = 1;
      // LMDIF1 is given the residuals at the start point, so they are computed here. The call
      // count is then cleared so that this call does not use up the budget or count in the checks.
      // A stop request stored in one has no effect.
      residuals(&m, &n, x.data(), fvec.data(), &one);
      p.calls = 0;
    }
    const std::vector<float> f0 = fvec;
    const std::int32_t nret = small_or_any(in, 0, 5);
    std::int32_t info = 99, iter = 0;
    float par = 0, xnorm = 0, fnorm = 0, gnorm = 0, delta = 0;
    // An info of 0 means that the fit can go on, so the next round passes back the same x, fvec,
    // info, iter and scalars. They must not be reset between rounds; only the call count is, since
    // the limits below hold per round.
    for (int round = 0; round < 4; ++round) {
      p.calls = 0;
      LMDIF1(residuals, &m, &n, x.data(), fvec.data(), &tol, &info, &iter, &nret, &par, &xnorm, &fnorm, &gnorm,
             &delta, nullptr);
      // The value -7 is the one the callback sets to stop the fit, returned to the caller as info.
      // Since && binds tighter than ||, the range test is one unit.
      FUZZ_CHECK(info >= -1 && info <= 7 || info == -7);
      if (info == -1) {
        FUZZ_CHECK(!(valid && nret >= 1) && p.calls == 0 && same_bits(x, x0) && same_bits(fvec, f0));
        break;
      }
      FUZZ_CHECK(valid && nret >= 1);
      // The call limit is tested after each trial point, so the last Jacobian (N calls,
      // up to 2N with its second differences) and trial may pass it by up to 2N calls;
      // INFO = 5 means the limit was reached.
      FUZZ_CHECK(p.calls <= 200 * (n + 1) + 2 * n);
      // With n = 4 the limit is 1000 calls, and the check above tolerates up to 1008.
      if (info == 5) FUZZ_CHECK(p.calls >= 200 * (n + 1));
      if (info != 0) break;
    }
  } else {
    float lambda = kSentinel, fnorm = kSentinel;
    std::int32_t iter = -5, info = 0;
    NLSQ(residuals, &m, &n, x.data(), fvec.data(), &tol, &iter, nullptr, &lambda, &fnorm, nullptr, &info);
    FUZZ_CHECK(info == 0 || info == -1);
    if (!valid || m < 1) {
      FUZZ_CHECK(info == -1 && p.calls == 0 && same_bits(x, x0) && iter == -5 && lambda == kSentinel);
    } else {
      // Success is required even when the budget stopped the callback, so for this routine a
      // stopped fit still gives info 0, with at least one iteration counted.
      FUZZ_CHECK(info == 0 && iter >= 1);
    }
  }
  FUZZ_CHECK(!p.bad_args);

  // The kernels on fuzzed matrices.
  const std::int32_t km = in.ConsumeIntegralInRange<std::int32_t>(1, 6), kn = in.ConsumeIntegralInRange<std::int32_t>(1, 6);
  std::vector<float> a(static_cast<std::size_t>(km) * kn), rdiag(kn), acnorm(kn), wa(kn);
  for (float& v : a) v = any_float(in, -1e3, 1e3);
  std::vector<std::int32_t> ipvt(kn, -1);
  const std::int32_t pivot = in.ConsumeBool();
  QRFAC(&km, &kn, a.data(), &km, &pivot, ipvt.data(), &kn, rdiag.data(), acnorm.data(), wa.data());
  if (pivot) {
    // With pivoting, ipvt must be a permutation of the column numbers from 1: {3, 1, 2} sorts to
    // 1, 2, 3. Without pivoting it must keep its fill of -1.
    std::vector<std::int32_t> s = ipvt;
    std::sort(s.begin(), s.end());
    for (std::int32_t j = 0; j < kn; ++j) FUZZ_CHECK(s[j] == j + 1);
  } else {
    for (std::int32_t v : ipvt) FUZZ_CHECK(v == -1);
  }
  const std::int32_t en = in.ConsumeIntegralInRange<std::int32_t>(-2, 12);
  std::vector<float> ev(static_cast<std::size_t>(std::max(en, 0)));
  // Magnitudes reach 1e20, whose square of 1e40 is beyond the float range, so a plain sum of
  // squares would overflow. NaN is an accepted norm because the entries themselves may be NaN.
  for (float& v : ev) v = any_float(in, -1e20f, 1e20f);
  const float norm = ENORM(&en, ev.data());
  FUZZ_CHECK(std::isnan(norm) || norm >= 0);
  if (en <= 0) FUZZ_CHECK(norm == 0.0f);
}

// A strictly increasing sequence of doubles from fuzzed positive steps.
std::vector<double> breaks(FuzzedDataProvider& in, std::size_t n) {
  std::vector<double> t(n);
  double v = in.ConsumeFloatingPointInRange<double>(-1e3, 1e3);
  for (std::size_t i = 0; i < n; ++i) {
    t[i] = v;
    // The callers ask for at most 10 values, so v stays within about 1500 in magnitude. A step of
    // at least 0.001 is far above the rounding of a double there, and the sequence is therefore
    // strictly increasing.
    v += in.ConsumeFloatingPointInRange<double>(1e-3, 50);
  }
  return t;
}

void splines(FuzzedDataProvider& in) {
  // Interval searches against their definition.
  const std::int32_t lxt = in.ConsumeIntegralInRange<std::int32_t>(1, 12);
  std::vector<double> xs(lxt);
  double v = in.ConsumeFloatingPointInRange<double>(-10, 10);
  for (double& e : xs) {
    e = v;
    v += in.ConsumeIntegralInRange<int>(0, 3) * 0.5;  // repeats allowed
  }
  for (int k = 0; k < 3; ++k) {
    // Half of the queries fall exactly on a break, where the choice of side matters. The others
    // cover -15 to 30, which reaches beyond both ends: the breaks start at -10 or above and end at
    // 26.5 at most.
    const double q = in.ConsumeBool() ? xs[in.ConsumeIntegralInRange<std::int32_t>(0, lxt - 1)]
                                      : in.ConsumeFloatingPointInRange<double>(-15, 30);
    std::int32_t left = -9, mflag = -9;
    INTERV(xs.data(), &lxt, &q, &left, &mflag);
    if (q < xs[0]) {
      FUZZ_CHECK(left == 1 && mflag == -1);
    } else if (q >= xs[lxt - 1]) {
      FUZZ_CHECK(left == lxt && mflag == 1);
    } else {
      // left counts from 1, and a query on a repeated break belongs to the last copy. For {0, 1,
      // 1, 2} and q = 1 the condition holds only for left = 3.
      FUZZ_CHECK(mflag == 0 && left >= 1 && left < lxt && xs[left - 1] <= q && q < xs[left]);
    }
    std::vector<double> rs(xs.rbegin(), xs.rend());
    left = mflag = -9;
    RINTERV(rs.data(), &lxt, &q, &left, &mflag);
    if (q >= rs[0]) {
      FUZZ_CHECK(left == 1 && mflag == -1);
    } else if (q < rs[lxt - 1]) {
      FUZZ_CHECK(left == lxt && mflag == 1);
    } else {
      // In the decreasing list ties go the other way. For {2, 1, 1, 0} and q = 1, rs[left - 1]
      // must be strictly greater, so left = 1.
      FUZZ_CHECK(mflag == 0 && left >= 1 && left < lxt && rs[left - 1] > q && q >= rs[left]);
    }
  }

  // Cubic spline: held constant outside, NaN for NaN.
  const std::int32_t n = in.ConsumeIntegralInRange<std::int32_t>(2, 10);
  const std::vector<double> tau = breaks(in, n);
  std::vector<double> c(4 * static_cast<std::size_t>(n));
  for (double& e : c) e = in.ConsumeFloatingPointInRange<double>(-100, 100);
  const std::int32_t b1 = small_or_any(in, -1, 3), b2 = small_or_any(in, -1, 3);
  CUBSPL(&n, tau.data(), c.data(), &b1, &b2);
  for (int k = 0; k < 3; ++k) {
    const double q = any_double(in, tau[0] - 10, tau[n - 1] + 10);
    const double s = CUBVAL(&n, tau.data(), c.data(), &q);
    if (std::isnan(q)) FUZZ_CHECK(std::isnan(s));
    // The coefficients come in groups of four, with the function value first, so the end values
    // are c[0] and c[4 * (n - 1)], which is c[8] for n = 3. A NaN query fails both comparisons and
    // falls under the NaN check alone.
    if (q <= tau[0]) FUZZ_CHECK(same_bits(s, c[0]));
    if (q >= tau[n - 1]) FUZZ_CHECK(same_bits(s, c[4 * (n - 1)]));
  }

  // Tension spline: abscissae that are not strictly increasing (NaN included) give
  // IERR = 2; a NaN abscissa of evaluation gives NaN.
  const std::int32_t tn = small_or_any(in, 0, 10);
  // A wild count is clamped, so -500 becomes 0 and 70000 becomes 10. The routine thus gets a count
  // that matches the arrays, including the too short lengths 0 and 1.
  const std::size_t tl = static_cast<std::size_t>(std::clamp(tn, 0, 10));
  const std::int32_t tn_used = static_cast<std::int32_t>(tl);
  std::vector<double> tx = breaks(in, tl);
  const bool disturb = in.ConsumeBool();
  if (disturb && tl > 0) tx[in.ConsumeIntegralInRange<std::size_t>(0, tl - 1)] = any_double(in, -1e3, 1e3);
  // Abscissae far apart against their magnitude keep their differences ordered in
  // double arithmetic; closer or wider ones may round two differences equal, which the
  // routine may refuse as not increasing.
  bool increasing = true, separated = true;
  double span = 1.0;
  for (double e : tx) span = std::max(span, std::fabs(e));
  for (std::size_t i = 1; i < tl; ++i) {
    increasing &= tx[i - 1] < tx[i];
    // The gap is measured against the largest magnitude, taken as at least 1. With abscissae up to
    // 1000 a gap must exceed 1e-6 to count as separated. A NaN abscissa makes both comparisons
    // false.
    separated &= tx[i] - tx[i - 1] > 1e-9 * span;
  }
  for (double e : tx) separated &= std::isfinite(e) && std::fabs(e) < 1e150;
  std::vector<double> tc(3 * tl);
  for (std::size_t i = 0; i < tl; ++i) tc[3 * i] = in.ConsumeFloatingPointInRange<double>(-100, 100);
  const double s1 = any_double(in, -10, 10), sn = any_double(in, -10, 10), sigma = any_double(in, -50, 50);
  const std::int32_t sw = small_or_any(in, 0, 3);
  std::int32_t ierr = 99;
  TCUBSPL(&tn_used, tx.data(), tc.data(), &s1, &sn, &sw, &sigma, &ierr);
  FUZZ_CHECK(ierr >= 0 && ierr <= 2);
  if (tl < 2) FUZZ_CHECK(ierr == 1);
  if (tl >= 2 && !increasing) FUZZ_CHECK(ierr == 2);
  // Increasing input must be accepted when it is well separated. When it is not, either acceptance
  // or a refusal with 2 is correct, but not the code 1, which belongs to fewer than two points.
  if (tl >= 2 && increasing) FUZZ_CHECK(ierr == 0 || (!separated && ierr == 2));
  if (ierr == 0) {
    for (int k = 0; k < 3; ++k) {
      const double q = any_double(in, tx[0] - 10, tx[tl - 1] + 10);
      const double s = TCUBVAL(&tn_used, tx.data(), tc.data(), &q);
      if (std::isnan(q)) FUZZ_CHECK(std::isnan(s));
    }
  }
}

// Block tables that keep every window inside the channel, as the callers guarantee:
// blocks in order, END >= SPLIT + 3, END - P/4 >= 1 and SPLIT + P/4 <= NS.
struct Blocks {
  std::int32_t ldb = 0, nb = 0, ns = 0, p = 0;
  // Entry (ch, j) of a table is at j * ldb + (ch - 1), so the channels of one block lie next to
  // each other.
  std::vector<std::int32_t> start, split, end, flag;
};
Blocks block_tables(FuzzedDataProvider& in, std::int32_t nch, std::int32_t ch) {
  Blocks b;
  // The leading dimension is sometimes one more than the channel count, so a routine that steps by
  // the channel count instead of ldb would read the wrong entries.
  b.ldb = nch + in.ConsumeIntegralInRange<std::int32_t>(0, 1);
  b.p = in.ConsumeIntegralInRange<std::int32_t>(8, 256);
  const std::int32_t p4 = b.p / 4;
  for (auto* t : {&b.start, &b.split, &b.end, &b.flag}) t->assign(static_cast<std::size_t>(b.ldb) * 256, -1);
  // Starting at 1 + p4 leaves a quarter window before the first block. With p = 8 and the smallest
  // draws, the cursor is 3 and the first block has start 3, split 5 and end 8. With one block, ns
  // is then 9 + 2 = 11.
  std::int32_t cursor = 1 + p4;
  const std::int32_t wanted = in.ConsumeIntegralInRange<std::int32_t>(0, 5);
  for (std::int32_t j = 0; j < wanted; ++j) {
    const std::size_t at = static_cast<std::size_t>(j) * b.ldb + (ch - 1);
    b.start[at] = cursor + in.ConsumeIntegralInRange<std::int32_t>(0, 3);
    b.split[at] = b.start[at] + in.ConsumeIntegralInRange<std::int32_t>(2, 30);
    b.end[at] = b.split[at] + in.ConsumeIntegralInRange<std::int32_t>(3, 40);
    b.flag[at] = in.ConsumeIntegralInRange<std::int32_t>(0, 1);
    // The next block starts after the end of this one, so blocks do not overlap, though gaps of up
    // to 3 samples may lie between them.
    cursor = b.end[at] + 1;
    ++b.nb;
  }
  b.ns = cursor + p4 + in.ConsumeIntegralInRange<std::int32_t>(0, 10);
  return b;
}

// Only row CH of a channel array, and only inside the blocks where `inside` says so.
void expect_row_only(const std::vector<float>& v, float fill, std::int32_t nch, std::int32_t ch) {
  // Samples of the channels are interleaved, so index i belongs to channel i % nch + 1. With nch =
  // 3 and ch = 2, indices 1, 4, 7 and so on are skipped and the rest must keep the fill.
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (static_cast<std::int32_t>(i % nch) != ch - 1) FUZZ_CHECK(same_bits(v[i], fill));
  }
}

void blocks_of_channel(FuzzedDataProvider& in) {
  const std::int32_t nch = in.ConsumeIntegralInRange<std::int32_t>(1, 3);
  const std::int32_t ch = in.ConsumeIntegralInRange<std::int32_t>(1, nch);
  Blocks b = block_tables(in, nch, ch);
  const std::size_t cells = static_cast<std::size_t>(nch) * b.ns;
  if (in.ConsumeBool()) {
    const std::int32_t mode = small_or_any(in, 0, 2), type = in.ConsumeBool() ? 3 : small_or_any(in, 0, 6);
    const std::int32_t q = in.ConsumeIntegralInRange<std::int32_t>(1, 5), nc = 2 * b.nb + 1;
    std::vector<float> data(cells, -0.5f), trend(cells, -0.25f);
    for (std::size_t i = static_cast<std::size_t>(ch - 1); i < cells; i += nch) data[i] = any_float(in, -1e4f, 1e4f);
    std::vector<double> tau(nc), c(4 * static_cast<std::size_t>(nc)), mean(b.ldb, kSentinel), spread(b.ldb, kSentinel);
    DETREND_DATA_CHANNEL(&mode, &type, &b.p, &b.ldb, &ch, &b.nb, &q, &nch, &b.ns, b.start.data(), b.split.data(),
                         b.end.data(), b.flag.data(), &nc, tau.data(), c.data(), mean.data(), spread.data(), nullptr,
                         trend.data(), data.data());
    expect_row_only(data, -0.5f, nch, ch);
    expect_row_only(trend, -0.25f, nch, ch);
    for (std::int32_t k = 0; k < b.ldb; ++k) {
      // These arrays have one entry per row of the tables, so the spare row that exists when ldb
      // is nch + 1 is checked too.
      if (k != ch - 1) FUZZ_CHECK(mean[k] == kSentinel && spread[k] == kSentinel);
    }
    return;
  }
  // Without a block there are no control points and nc would be 0, so the telluric routine is not
  // called. The detrending branch above does accept zero blocks, where nc is 1.
  if (b.nb < 1) return;
  const std::int32_t mode = small_or_any(in, 0, 1), nc = 3 * b.nb;
  // Control points with x strictly increasing over all blocks of the channel.
  std::vector<float> ctrl(6 * static_cast<std::size_t>(nch) * b.nb, -3.0f);
  float x = in.ConsumeFloatingPointInRange<float>(-100, 100);
  for (std::int32_t j = 0; j < b.nb; ++j) {
    for (int k = 0; k < 3; ++k) {
      // A block holds six floats per channel, three x and y pairs. With nch = 2, ch = 2, j = 1 and
      // k = 2 the index is (2 + 1) * 6 + 4 = 22, and its y at 23 is the last element when there
      // are two blocks.
      const std::size_t at = (static_cast<std::size_t>(j) * nch + (ch - 1)) * 6 + 2 * k;
      ctrl[at] = x;
      ctrl[at + 1] = any_float(in, -1e3f, 1e3f);
      x += in.ConsumeFloatingPointInRange<float>(0.5f, 20.0f);
    }
  }
  std::vector<double> tau(nc), c(4 * static_cast<std::size_t>(nc)), store(4 * static_cast<std::size_t>(nch) * nc, kSentinel);
  std::vector<float> out(cells, -0.5f);
  EVALUATE_TELLURIC(&mode, nullptr, &b.ldb, &ch, &b.nb, &nch, &b.ns, b.start.data(), b.split.data(), b.end.data(),
                    &nc, tau.data(), c.data(), ctrl.data(), store.data(), out.data());
  expect_row_only(out, -0.5f, nch, ch);
  for (std::size_t i = 0; i < out.size(); i += 1) {
    // The index is turned into a sample number counted from 1 to match the block tables, whose
    // start and end both belong to the block. Samples in gaps between blocks must keep the fill as
    // well.
    const auto sample = static_cast<std::int32_t>(i / nch) + 1;
    bool inside = false;
    for (std::int32_t j = 0; j < b.nb; ++j) {
      const std::size_t at = static_cast<std::size_t>(j) * b.ldb + (ch - 1);
      inside |= sample >= b.start[at] && sample <= b.end[at];
    }
    if (!inside) FUZZ_CHECK(same_bits(out[i], -0.5f));
  }
  for (std::size_t i = 0; i < store.size(); ++i) {
    // The stored coefficients come in groups of four, one group per channel in turn. With nch = 2
    // and ch = 1, elements 0 to 3 may change and 4 to 7 must not.
    if (static_cast<std::int32_t>((i / 4) % nch) != ch - 1) FUZZ_CHECK(store[i] == kSentinel);
  }
}

void time_series(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) {
    blocks_of_channel(in);
    return;
  }
  const std::int32_t nch = in.ConsumeIntegralInRange<std::int32_t>(1, 3);
  const std::int32_t ns = in.ConsumeIntegralInRange<std::int32_t>(1, 300);
  const std::int32_t ch = in.ConsumeIntegralInRange<std::int32_t>(1, nch);
  const std::size_t cells = static_cast<std::size_t>(nch) * ns;
  std::vector<std::int16_t> raw(cells);
  for (auto& r : raw) r = in.ConsumeIntegral<std::int16_t>();
  std::vector<float> out(cells, -0.5f);
  const float a = any_float(in, -1, 10);
  const std::int32_t b = small_or_any(in, 0, 400);
  FILTER_DATA_CHANNEL(nullptr, &a, &b, &nch, &ns, &ch, raw.data(), out.data());
  for (std::size_t i = 0; i < cells; ++i) {
    if (static_cast<std::int32_t>(i % nch) != ch - 1) FUZZ_CHECK(same_bits(out[i], -0.5f));
  }
  // Three different sample numbers need at least three samples. Each draw leaves room for the
  // later ones, so i1 < i2 < i3 <= ns; with ns = 3 they must be 1, 2 and 3.
  if (ns >= 3) {
    std::int32_t i1 = in.ConsumeIntegralInRange<std::int32_t>(1, ns - 2);
    std::int32_t i2 = in.ConsumeIntegralInRange<std::int32_t>(i1 + 1, ns - 1);
    std::int32_t i3 = in.ConsumeIntegralInRange<std::int32_t>(i2 + 1, ns);
    const double v1 = any_double(in, -1e3, 1e3), v2 = any_double(in, -1e3, 1e3), v3 = any_double(in, -1e3, 1e3);
    // FILTER_DATA_CHANNEL may have written the channel's row, so the fill is restored. Without
    // this the check for samples outside i1 to i3 would trip over the filter's output.
    std::fill(out.begin(), out.end(), -0.5f);
    EVALUATE_TELLURIC_QUADRATIC(&ch, &i1, &i2, &i3, &v1, &v2, &v3, &nch, &ns, out.data());
    for (std::size_t i = 0; i < cells; ++i) {
      const auto sample = static_cast<std::int32_t>(i / nch) + 1;
      if (static_cast<std::int32_t>(i % nch) != ch - 1 || sample < i1 || sample > i3) {
        FUZZ_CHECK(same_bits(out[i], -0.5f));
      }
    }
  }
}

}  // namespace

// One draw from the input picks a family, and the rest of the bytes supply its arguments. An empty
// input gives 0 and so runs projections on minimum values. The last choice is split once more
// between splines and time series.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange<int>(0, 8)) {
    case 0: projections(in); break;
    case 1: datum_and_grid(in); break;
    case 2: densify<float>(in); break;
    case 3: densify<double>(in); break;
    case 4: ibm_words(in); break;
    case 5: potential_fields(in); break;
    case 6: reference_models(in); break;
    case 7: solvers(in); break;
    default:
      if (in.ConsumeBool()) splines(in); else time_series(in);
  }
  return 0;
}
