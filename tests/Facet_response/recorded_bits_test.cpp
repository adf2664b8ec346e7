// CALCULATE_FACET_RESPONSE and CALCULATE_FACET_RESPONSE_V2 on ordinary facets and
// stations, against results recorded bit for bit: the handling of repeated vertices,
// straight corners, stations in a facet's plane and stations on a steep edge's line
// beyond its ends must leave every other result exactly as it was.
//
// Stations 6 and 7 stand 2 cm from the vertical rectangle's steep edge and 1 cm from the
// line of its horizontal top edge. The first routine once moved them up by a unit
// before evaluating; its rows for them now hold their values in place, which agree
// with the independent polyhedron sum to 1e-15 (surface_stations_test.cpp covers such
// stations on every body). The second routine's rows are unchanged.
//
// The table was made with the GNU C library's logarithm, square root, arccosine and
// arctangent; under another C library the comparison allows a small tolerance.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Facet_response/ordinary_cases.h"
#include "Facet_response/runners.h"

namespace {

using zarnu_test::First;
using zarnu_test::ordinary_facets;
using zarnu_test::ordinary_stations;
using zarnu_test::Second;
using zarnu_test::swap_frame;
using zarnu_test::to_caller;
using zarnu_test::Vec3;

// One row per facet of ordinary_facets(): NOBS x 5 results, column-major.
const double kFirst[][50] = {
    {
     -0x1.a20becc98d1dcp-4, -0x1.95138472cbbdcp-4, -0x1.c69a1599134e4p-5, 0x1.d8917ddd6ff1ap-3,
     0x1.edcaedddc3764p-7, -0x1.d5e3b341fd644p-4, -0x1.d86984d29cfp-4, -0x1.cf662e155404p-4,
     -0x1.ac947611ec9bp-4, 0x1.48a399096452cp+0, 0x1.8426575ba08dep+1, 0x1.2990467cd2e3ap+2,
     0x1.bd4d6975b4847p-1, 0x1.dff2ff394e46cp+2, 0x1.311df5de257fap-3, 0x1.9d60cb7cc527p+1,
     0x1.eaadc6ce04ce2p+1, 0x1.8fc80e34b1c38p+1, 0x1.367eae1eea882p+1, 0x1.cbb53cf89714p+1,
     -0x1.405c678b0c0d3p-5, -0x1.14a3643bb6d14p-7, -0x1.94577aecd774ap-5, -0x1.33f81a517df11p-5,
     0x1.16cfc8ee910b6p-4, -0x1.62675160c5c79p-5, -0x1.02c7455652418p-5, -0x1.6d5d47b856ddbp-5,
     -0x1.a7c0cfe4ab6cep-5, -0x1.0ce817cb2a21ap+1, -0x1.efe9875636ceap-8, 0x1.a52ad9db04343p-13,
     0x1.107e1c7e313adp-6, 0x1.e467edc14dc7dp-6, -0x1.203e92c3945acp-3, -0x1.22d5adbc1f32cp-7,
     -0x1.291975e045361p-7, -0x1.0a811bd1dc888p-7, -0x1.02db4f2046b52p-7, -0x1.c51a1fd1d1bdcp+0,
     -0x1.84d3272660899p-4, -0x1.b59bbfa77c577p-4, -0x1.65e61b492ab15p-5, 0x1.129eb4bd701dap-2,
     0x1.24e990000be35p-6, -0x1.b5f9ebba704dcp-4, -0x1.ce010bbbe0b8dp-4, -0x1.acf2f24286f22p-4,
     -0x1.792d75499d93ep-4, 0x1.62a1c1797573dp+1,
    },
    {
     -0x1.0eaf9090e3c76p-3, -0x1.090831de56a1ap-3, -0x1.39a9521f8edc4p-4, 0x1.3aaedddbc8c13p-2,
     0x1.f249844d43934p-8, -0x1.2ed38ee2f6ce3p-3, -0x1.302b9297b0dafp-3, -0x1.2b096a6e717e4p-3,
     -0x1.15bbdcb554d12p-3, 0x1.3642df68d4e94p+0, 0x1.f2f116761fa8dp+1, 0x1.806824a46e2p+2,
     0x1.3239d54542574p+0, 0x1.56d8afe22576cp+3, 0x1.06bc2b1c9ac57p-3, 0x1.0863608afcf36p+2,
     0x1.390bacfce1ff7p+2, 0x1.00164fb177406p+2, 0x1.900992e6b1544p+1, 0x1.c4896956c55aap+1,
     -0x1.9bf1dd0451032p-5, -0x1.95d59a799690cp-7, -0x1.104e1e734925fp-4, -0x1.7382475c94cbep-4,
     0x1.435f531c012fap-4, -0x1.c517d8670c4aap-5, -0x1.4ec1b77107bc6p-5, -0x1.d3180697dc166p-5,
     -0x1.0eabee8ad7a24p-4, -0x1.0d103c2550e7ap+1, -0x1.dd940a05af64ep-7, -0x1.4a893955cc2d4p-8,
     0x1.33f1cf5f5e65bp-6, 0x1.239d367baf8ep-8, -0x1.82836e96416f2p-3, -0x1.16c823cbbe946p-6,
     -0x1.1a6dc12b7fcf9p-6, -0x1.069778debb5bcp-6, -0x1.f6110681809c5p-7, -0x1.eee238d0f2e4dp+0,
     -0x1.f3cf39e3bc1b5p-4, -0x1.1aa9647d4ca1ap-3, -0x1.ec3d879d36567p-5, 0x1.8857edba1646dp-2,
     0x1.f873863187eacp-7, -0x1.181ee3e6dd2b8p-3, -0x1.26c066bf22cd5p-3, -0x1.12c55c8a9a9d4p-3,
     -0x1.e5f355e39a2afp-4, 0x1.5d198bed6231cp+1,
    },
    {
     -0x1.be51d239cd279p-5, -0x1.e93c525216698p-7, -0x1.698472df46e96p-8, 0x1.998377bfcf96dp-9,
     0x1.2bca309ca9c32p-9, -0x1.4602133cd154bp-4, -0x1.cb98e98007a12p-5, -0x1.41a7f922f07ddp-4,
     -0x1.d705d7902cff6p-5, 0x1.79cb556ca0252p-7, -0x1.4ef48b794aa32p+0, 0x1.3d7ccaa08df0ap+0,
     -0x1.2ca402251d8b2p-3, -0x1.fc3f7075af03fp-3, 0x0p+0, -0x1.87c4f3eb3475ep+0,
     0x1.ad7fe57eda73bp-9, -0x1.aadd0abca266dp+0, -0x1.04fcd159d74b8p+1, -0x1.f66ed61f7cc51p-2,
     -0x1.bc6d882383a2fp-7, 0x1.15edbdace4b4p-6, -0x1.44eccd82df57cp-7, 0x1.7c96c5b1ef5f3p-11,
     0x1.04513350dc794p-9, -0x1.0f04c9c3bc9e5p-6, 0x1.99b079653004fp-7, -0x1.5f0d46ddb3b05p-6,
     -0x1.20bbaaac8bd18p-5, 0x1.345d1ccb98c6dp-8, -0x1.6ff43a37694abp-7, 0x1.33a983e5a997cp-9,
     0x1.6098ccdb0a7fp-8, 0x1.374926863e8b7p-12, -0x1.04513350dc794p-9, -0x1.493631bd5ccefp-6,
     -0x1.976c30890f644p-7, -0x1.2cffe7fe785bp-6, -0x1.d6ae567ac4bf4p-7, -0x1.138e86235705cp-11,
     -0x1.acbe217dded6ap-5, -0x1.9662497490d48p-6, -0x1.80d1ecc32aecep-9, 0x1.9699252df2dc6p-9,
     0x1.14f76c622fa88p-9, -0x1.3bc8a99525a61p-4, -0x1.0c6fee62d8a0ep-4, -0x1.2f8c1d347596ep-4,
     -0x1.732eab2358db3p-5, 0x1.65491f67265a5p-7,
    },
    {
     -0x1.fb55b8560da3fp-2, 0x1.b4b8748248914p-10, -0x1.2f8a5ac77f63fp-12, 0x1.1cc9dfc9e75f3p-11,
     0x1.09a85360366eep-11, 0x1.b28218de04eadp+0, 0x1.17c2d253d95fep-6, 0x1.5baebec1ee527p-1,
     -0x1.29ffa8a1be2d6p-5, 0x1.99f330ac2217dp-10, 0x0p+0, 0x1.66b6bd102a0ep-6,
     -0x1.714017947a9fp-7, -0x1.eaf47ce3e69a8p-8, 0x1.80d7fdb69933cp-6, 0x1.47ae147ae147bp-59,
     0x1.416e072eb2decp-12, -0x1.999999999999ap-54, 0x0p+0, -0x1.83738c29d6b3p-9,
     -0x1.4p-52, 0x1.66bc6add1526p-7, -0x1.48394557f5aap-9, 0x1.0edf27a1686p-13,
     0x1.84e509ed584p-12, 0x1.0115b23d379fdp+2, 0x1.3ae6e605e2338p-4, 0x1.af4c151b67628p-2,
     -0x1.01a5dadd01d15p-3, 0x1.3143ae3e2176p-11, 0x0p+0, 0x1.68de87423d8p-9,
     0x1.ed1ccff7cp-10, 0x1.0ef262421p-14, -0x1.4430284e14p-12, 0x1.cf73a9b16e5dp-2,
     0x1.4f3c31819p-13, 0x1.46c7692b900e4p+1, 0x0p+0, 0x1.780251b58p-15,
     -0x1.1b9bda4aef88p-1, -0x1.de48fc158d68p-9, 0x1.89ddf704c71p-12, 0x1.188bb51483c6p-11,
     0x1.ec9996ac4938p-12, -0x1p-53, -0x1.f63beb38f77cp-7, 0x1p-52,
     0x1.fee335b7b1bfp-7, 0x1.83738c29d6b3p-10,
    },};
// Results of the second routine for the same facets and stations, in the same order and layout as
// kFirst: row f is facet f + 1, and column c of station s (both from 0) is entry c * 10 + s. The
// values are floats because that routine returns single precision, and hexadecimal literals hold
// them without any decimal rounding. The rows depend on the mag, rho, u and f set in the test
// below, so changing one of those inputs makes the table stale.
const float kSecond[][50] = {
    {
     -0x1.3988f2p-3f, -0x1.2fcea4p-3f, -0x1.54f39p-4f, 0x1.626d1ep-2f,
     0x1.725832p-6f, -0x1.606ac6p-3f, -0x1.624f24p-3f, -0x1.5b8ca2p-3f,
     -0x1.416f58p-3f, 0x1.ecf568p+0f, 0x1.6c8682p-5f, 0x1.1773e2p-4f,
     0x1.a23314p-7f, 0x1.c2bcd2p-4f, 0x1.1e8bep-9f, 0x1.8437ep-5f,
     0x1.ccd06cp-5f, 0x1.7772fep-5f, 0x1.2398cep-5f, 0x1.afba74p-5f,
     -0x1.e08a9cp-5f, -0x1.9ef516p-7f, -0x1.2f419cp-4f, -0x1.cdf428p-5f,
     0x1.a237aep-4f, -0x1.09cd7ep-4f, -0x1.842ae8p-5f, -0x1.1205f6p-4f,
     -0x1.3dd09cp-4f, -0x1.935c24p+1f, -0x1.73ef26p-7f, 0x1.3be024p-12f,
     0x1.98bd2ap-6f, 0x1.6b4df2p-5f, -0x1.b05ddcp-3f, -0x1.b44084p-7f,
     -0x1.bda63p-7f, -0x1.8fc1aap-7f, -0x1.8448f6p-7f, -0x1.53d398p+1f,
     -0x1.239e5ep-3f, -0x1.4834dp-3f, -0x1.0c6c94p-4f, 0x1.9bee1p-2f,
     0x1.b75e58p-6f, -0x1.487b7p-3f, -0x1.5a80c8p-3f, -0x1.41b636p-3f,
     -0x1.1ae218p-3f, 0x1.09f952p+2f,
    },
    {
     -0x1.960758p-3f, -0x1.8d8c4ap-3f, -0x1.d67dfcp-4f, 0x1.d8064cp-2f,
     0x1.75b724p-7f, -0x1.c63d56p-3f, -0x1.c8415cp-3f, -0x1.c08e2p-3f,
     -0x1.a099ccp-3f, 0x1.d16452p+0f, 0x1.d492fcp-5f, 0x1.6902a2p-4f,
     0x1.1f967ap-6f, 0x1.41fabcp-3f, 0x1.ed7ce4p-10f, 0x1.f097ccp-5f,
     0x1.25fe0ep-4f, 0x1.e10058p-5f, 0x1.77b086p-5f, 0x1.a8fe5ep-5f,
     -0x1.34f566p-4f, -0x1.306034p-6f, -0x1.98752ep-4f, -0x1.16a1b6p-3f,
     0x1.e50efcp-4f, -0x1.53d1e2p-4f, -0x1.f62294p-5f, -0x1.5e5204p-4f,
     -0x1.9601e6p-4f, -0x1.93985cp+1f, -0x1.662f08p-6f, -0x1.efcdd6p-8f,
     0x1.cdeab8p-6f, 0x1.b56bd2p-8f, -0x1.21e292p-2f, -0x1.a22c36p-6f,
     -0x1.a7a4a2p-6f, -0x1.89e336p-6f, -0x1.788cc4p-6f, -0x1.7329acp+1f,
     -0x1.76db6cp-3f, -0x1.a7fe16p-3f, -0x1.712e26p-4f, 0x1.2641f2p-1f,
     0x1.7a56a4p-6f, -0x1.a42e56p-3f, -0x1.ba209ap-3f, -0x1.9c280ap-3f,
     -0x1.6c768p-3f, 0x1.05d32ap+2f,
    },
    {
     -0x1.4ebd5ep-4f, -0x1.6eed3ep-6f, -0x1.0f2356p-7f, 0x1.33229ap-8f,
     0x1.c1af48p-9f, -0x1.e9031cp-4f, -0x1.58b2bp-4f, -0x1.e27bf6p-4f,
     -0x1.614462p-4f, 0x1.1b588p-6f, -0x1.3a918cp-6f, 0x1.2a29f6p-6f,
     -0x1.1a57acp-9f, -0x1.dd5058p-9f, 0x0p+0f, -0x1.6fecbap-6f,
     0x1.935bc8p-15f, -0x1.90e202p-6f, -0x1.ea34a6p-6f, -0x1.d7da56p-8f,
     -0x1.4d5226p-6f, 0x1.a0e49cp-6f, -0x1.e76334p-7f, 0x1.1d7114p-10f,
     0x1.8679ccp-9f, -0x1.96872ep-6f, 0x1.33445cp-6f, -0x1.0749f6p-5f,
     -0x1.b1198p-5f, 0x1.ce8bacp-8f, -0x1.13f72cp-6f, 0x1.cd7e46p-9f,
     0x1.08729ap-7f, 0x1.d2edbap-12f, -0x1.8679ccp-9f, -0x1.edd14ap-6f,
     -0x1.319124p-6f, -0x1.c37fdcp-6f, -0x1.6102cp-6f, -0x1.9d55cap-11f,
     -0x1.418e9ap-4f, -0x1.30c9b8p-5f, -0x1.209d72p-8f, 0x1.30f2dcp-8f,
     0x1.9f7322p-9f, -0x1.d9acfep-4f, -0x1.92a7e6p-4f, -0x1.c7522cp-4f,
     -0x1.1663p-4f, 0x1.0bf6d8p-6f,
    },
    {
     -0x1.7c804ap-1f, 0x1.478a58p-9f, -0x1.c74f88p-12f, 0x1.ab2edp-11f,
     0x1.8e7c7ep-11f, 0x1.45e198p+1f, 0x1.a3a43cp-6f, 0x1.04c31p+0f,
     -0x1.beff7cp-5f, 0x1.337664p-9f, 0x0p+0f, 0x1.50e18ep-12f,
     -0x1.5ac6bcp-13f, -0x1.cd12d4p-14f, 0x1.696bacp-12f, 0x1.33bc7p-64f,
     0x1.2dddc6p-18f, 0x1.80ab8ep-61f, 0x0p+0f, -0x1.6bde9ap-15f,
     -0x1.ep-52f, 0x1.0d0d5p-6f, -0x1.ec55e8p-9f, 0x1.964ebcp-13f,
     0x1.23abc8p-11f, 0x1.81a09p+2f, 0x1.d85a5ap-4f, 0x1.43791p-1f,
     -0x1.8278c8p-3f, 0x1.c9e586p-11f, 0x0p+0f, 0x1.0ea6e6p-8f,
     0x1.71d59cp-9f, 0x1.966b94p-14f, -0x1.e6483cp-12f, 0x1.5b96d2p-1f,
     0x1.f6da4ap-13f, 0x1.ea2b1ep+1f, 0x0p+0f, 0x1.1a01bep-14f,
     -0x1.a969c8p-1f, -0x1.66b6bep-8f, 0x1.27667ap-11f, 0x1.a4d19p-11f,
     0x1.717332p-11f, -0x1.8p-52f, -0x1.78acfp-6f, -0x1.8p-53f,
     0x1.7f2a68p-6f, 0x1.2296aap-9f,
    },};

// True when a computed result matches its table entry. T is double for the first routine and float
// for the second; got and want share one T, so a float result cannot be compared with a double
// entry by accident.
template <typename T>
bool same(T got, T want) {
#if defined(__GLIBC__)
  // The unsigned type must have the same size as T, or bit_cast does not compile: 8 bytes select
  // uint64_t, otherwise uint32_t. Comparing bits is stricter than ==, because +0 and -0 differ.
  // Entries written 0x0p+0, such as gravity of facet 3 at station 5, therefore require a positive
  // zero.
  return std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(got) ==
         std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(want);
#else
  // The tolerance follows the precision of T: 1e-12 for the double results and 1e-6 for the float
  // ones.
  const double tol = sizeof(T) == 8 ? 1e-12 : 1e-6;
  // The 1.0 makes the limit absolute for small entries and the fabs(want) term makes it relative
  // for large ones. An entry near 7.5 in the double table may differ by about 8.5e-12, while the
  // entries near 1e-17, which are rounding residue, may differ by about 1e-12 and so need not be
  // reproduced digit for digit. A NaN result fails, since its comparison is false.
  return std::fabs(static_cast<double>(got) - static_cast<double>(want)) <= tol * (1.0 + std::fabs(want));
#endif
}

// The ordinary stations in the caller coordinates that both runners expect. swap_frame exchanges
// the first two coordinates and negates the third, so (1, 2, 3) becomes (2, 1, -3). The map is its
// own inverse, so a second application would put the stations back in the internal frame. Order is
// kept, because the station's position selects its table entry.
std::vector<Vec3> caller_stations() {
  std::vector<Vec3> out;
  for (const auto& s : ordinary_stations()) out.push_back(swap_frame(s));
  return out;
}

// Runs both routines on one facet at a time and compares 5 * nobs results per routine with that
// facet's table row. The first runner takes the facet in the internal frame relative to station 1,
// the second takes it in caller coordinates with no shift. The two therefore describe the same
// geometry only while station 1 is the origin; a different first station would need its position
// subtracted from the first runner's facet, as run_first does in surface_stations_test.cpp.
TEST(FacetResponseRecorded, OrdinaryFacetsGiveTheRecordedBits) {
  const auto facets = ordinary_facets();
  const auto stations = caller_stations();
  const std::size_t nobs = stations.size();
  // These checks are ASSERTs because the loops below index the tables by f and k, and a mismatch
  // would read past their ends.
  ASSERT_EQ(facets.size(), std::size(kFirst));
  ASSERT_EQ(facets.size(), std::size(kSecond));
  // With 50 entries in a row this requires exactly 10 stations. It checks the declared width, not
  // how many values were typed: a row with too few initialisers is filled up with zeros and shows
  // up as mismatches in the comparison instead.
  ASSERT_EQ(5 * nobs, std::size(kFirst[0]));
  for (std::size_t f = 0; f < facets.size(); ++f) {
    // The runner's magnetic and gravity switches stay at their default of 1, as the table holds
    // both kinds of column.
    First a;
    // The magnetisation is not a unit vector (its squares sum to 0.98), whereas f is one (0.16 +
    // 0.04 + 0.8). The components of m are floats, so the f suffix is part of the recorded input.
    a.m[0] = 0.3f;
    a.m[1] = -0.5f;
    a.m[2] = 0.8f;
    a.f[0] = 0.4;
    a.f[1] = 0.2;
    a.f[2] = 0.8944271909999159;
    // Declared inside the loop because run adds into the matrix: its resize zeroes only newly
    // created elements. A vector kept from the previous facet would hold the sum of both facets
    // and miss the table from facet 2 on.
    std::vector<double> res1;
    a.run(facets[f], stations, res1);
    Second b;
    // These factors relate the two tables. For facet 1 at station 1, column 1 is 1.5 times the
    // first routine's value (-0.1531 against -0.1021), and column 2 is 2.2 * 0.00667 = 0.014674
    // times it (0.0445 against 3.0324).
    b.mag = 1.5f;
    b.rho = 2.2f;
    // Both routines get the same directions. u and m are floats and both f arrays are doubles, so
    // the copies are exact.
    for (int c = 0; c < 3; ++c) {
      b.u[c] = a.m[c];
      b.f[c] = a.f[c];
    }
    std::vector<float> res2;
    // The runner presets the status to 77, so 0 here shows that the routine wrote it. As an
    // EXPECT, a wrong status still lets the values be compared.
    EXPECT_EQ(b.run(to_caller(facets[f]), stations, res2), 0);
    // Column-major index: k / nobs is the column and k % nobs the station, both from 0. With 10
    // stations, k = 23 is reported as column 3, station 4.
    for (std::size_t k = 0; k < 5 * nobs; ++k) {
      // EXPECT rather than ASSERT, so one run lists all differing entries and shows whether a
      // change touched a single station, a column or a whole facet.
      EXPECT_TRUE(same(res1[k], kFirst[f][k])) << "first routine, facet " << f + 1 << ", column " << k / nobs + 1
                                               << ", station " << k % nobs + 1 << ": " << res1[k];
      EXPECT_TRUE(same(res2[k], kSecond[f][k])) << "second routine, facet " << f + 1 << ", column "
                                                << k / nobs + 1 << ", station " << k % nobs + 1 << ": " << res2[k];
    }
  }
}

}  // namespace
