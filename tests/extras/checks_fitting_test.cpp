// extras/checks_fitting: which of LMDIF1's statuses end at a minimum, and a result that
// is not finite.
#include "checks_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

// Each status is tried alone and streamed into the assertion, so a failure prints the number
// misjudged.
TEST(ChecksFitting, ConvergedStatusesOfLmdif1) {
  // The two too-small-tolerance statuses count as converged: in MINPACK they mean that no further
  // improvement is possible, not that the search broke off.
  for (int32_t info : {ZARNU_LMDIF1_SUM_CONVERGED, ZARNU_LMDIF1_X_CONVERGED, ZARNU_LMDIF1_BOTH_CONVERGED,
                       ZARNU_LMDIF1_ORTHOGONAL, ZARNU_LMDIF1_TOL_TOO_SMALL_SUM, ZARNU_LMDIF1_TOL_TOO_SMALL_X}) {
    EXPECT_TRUE(lmdif1_converged(info)) << info;
  }
  for (int32_t info :
       std::initializer_list<int32_t>{ZARNU_LMDIF1_IMPROPER_INPUT, ZARNU_LMDIF1_PAUSED, ZARNU_LMDIF1_CALL_LIMIT,
                                      ZARNU_LMDIF1_NO_MEMORY, ZARNU_IFLAG_STOP}) {
    EXPECT_FALSE(lmdif1_converged(info)) << info;
  }
}

TEST(ChecksFitting, AResultThatIsNotFiniteFails) {
  // One input is spoilt at a time, so x, f and the last scalar must each be examined. The bad
  // entry is never element 0, which a check of the first value alone would miss.
  const float x[2] = {1.0f, 2.0f}, f[3] = {0.1f, 0.2f, 0.3f};
  const float bad_x[2] = {1.0f, INFINITY}, bad_f[3] = {0.1f, NAN, 0.3f};
  EXPECT_EQ(fit_result(x, 2, f, 3, 0.4f), Check::pass);
  EXPECT_EQ(fit_result(bad_x, 2, f, 3, 0.4f), Check::not_finite);
  EXPECT_EQ(fit_result(x, 2, bad_f, 3, 0.4f), Check::not_finite);
  EXPECT_EQ(fit_result(x, 2, f, 3, NAN), Check::not_finite);
}

}  // namespace
