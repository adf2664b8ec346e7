// zarnu datum: the reverse shift undoes the forward one, through the printed digits.
#include <string>

#include <gtest/gtest.h>

#include "common/cli_run.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
namespace {

TEST(DatumCli, ReverseUndoesForward) {
  const std::string shift = "datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 ";
  const auto fwd = zarnu_test::run_cli(shift + "2.35 48.85 35");
  ASSERT_EQ(fwd.status, 0) << fwd.text;
  const auto back = zarnu_test::run_cli(shift + "-r " + fwd.text.substr(0, fwd.text.size() - 1));
  EXPECT_EQ(back.status, 0) << back.text;
  EXPECT_EQ(back.text, "2.350000000 48.850000000 35.0000\n");
}

}  // namespace
#endif
