// zarnu spline as a user runs it: derivatives (--nu), the verdicts the Python face gives
// on the same input (data whose spline overflows in the working values only, tensions of
// either sign or of extreme size), and the derivative's plot.
#include <string>

#include <gtest/gtest.h>

#include "common/cli_table.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
namespace {

using zarnu_test::CliCase;

TEST(SplineCli, DerivativesAndVerdicts) {
  const zarnu_test::TempDir dir("zarnu-spline");
  // Closed forms: the natural spline through (0,0) (1,1) (2,0) (3,1) has slopes 5/3,
  // -1/3, -1/3, 5/3 at the breaks and second derivatives 0, -4, 4, 0.
  dir.write("xy.csv", "x,y\n0,0\n1,1\n2,0\n3,1\n");
  dir.write("named.csv", "depth (m),temperature (C)\n0,0\n1,1\n2,0\n3,1\n");
  // 0.5 - x + 0.75 x^2 - 0.3 x^3 times 2^1018 (tests/spline/cubspl_test.cpp shows that its
  // working values overflow).
  dir.write("near_max.csv",
            "0,1.4044477616111843e+306\n0.6,2.9549580904299334e+305\n1.5,-9.128910450472697e+305\n"
            "1.75,-1.575614832557547e+306\n3,-1.0814247764406118e+307\n4.5,-4.536366270004125e+307\n");
  dir.write("steep.csv", "0,1e307\n1e-3,-1e307\n2e-3,1e307\n");
  const CliCase cases[] = {
      {"spline {d}/xy.csv --ends 2,2 --slopes 0,0 --nu 1 --at 0,1,3", 0,
       "derivative 1, 4 points\nx,dy/dx\n0,1\\.66666666[67]\n1,-0\\.333333333[34]\n3,1\\.666666667\n"},
      {"spline {d}/xy.csv --ends 2,2 --slopes 0,0 --nu 2 --at 1,2,-1,9", 0, "\n1,-4\n2,4\n-1,0\n9,0\n"},
      {"spline {d}/xy.csv --nu 4", 2, "--nu: 4 is out of range"},
      {"spline {d}/xy.csv --tension 0.0000001 --nu 3 --at 0.5", 0, "x,d3y/dx3\n0\\.5,"},
      // Values near 1e307 whose working values overflowed: the breaks come back as given.
      {"spline {d}/near_max.csv --at 0.6,3", 0, "\n0\\.6,2\\.95495809e\\+305\n3,-1\\.081424776e\\+307\n"},
      {"spline {d}/steep.csv", 2, "steep.csv: the spline's derivatives exceed the range of doubles"},
      {"spline {d}/xy.csv --tension -5 --at 1.5", 0, "sigma -5[^]*\n1\\.5,"},
      {"spline {d}/xy.csv --tension 1e-300 --at 1.5", 0, "\n1\\.5,0\\.5\n"},
      {"spline {d}/xy.csv --tension 1e300 --at 1.5", 0, "\n1\\.5,0\\.5\n"},
      {"spline {d}/steep.csv --tension 1e305", 2, "too large for these points"},
      {"spline {d}/xy.csv --nu 1 --svg {d}/slope.svg --y-title 'y (K)'", 0, "x,dy/dx"},
      {"spline {d}/named.csv --nu 2 --svg {d}/named.svg", 0, "x,d2y/dx2"},
  };
  zarnu_test::run_cli_table(cases, dir);
  // Titles not given are the columns' names, and a derivative's title says what it is of.
  EXPECT_NE(dir.read("slope.svg").find(">y (K)</text>"), std::string::npos);
  const std::string named = dir.read("named.svg");
  EXPECT_NE(named.find(">depth (m)</text>"), std::string::npos);
  EXPECT_NE(named.find("derivative 2 of temperature (C) per depth (m)^2"), std::string::npos);
}

}  // namespace
#endif
