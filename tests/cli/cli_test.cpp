// The zarnu tool as a user runs it: one table of command lines, the exit status each
// must end with and a pattern its output must show (and, where a result must never be
// printed as a number, a pattern it must not show). Bad input ends with status 2 and a
// message naming what was wrong; points or results the routines reject end with
// status 1. Other subcommands keep their tables in tests/cli/<subcommand>_*.cpp.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/cli_table.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
namespace {

using zarnu_test::CliCase;
using zarnu_test::TempDir;

// The input files of the table, written once.
class Cli : public testing::Test {
 protected:
  // Runs once before the first test of the suite. GoogleTest builds a new fixture object for each
  // test, so the folder is held in a static member, and files that one command writes are still
  // there for later ones.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>("zarnu-cli");
    dir_->write("xy.csv", "x,y\n0,0\n1,1\n2,0\n3,1\n4,0\n");
    // Samples of 3 exp(-x/2) + 1 for x from 0 to 9.5, without noise. The fit rows therefore expect
    // a = 3, b = 2 and c = 1; changing these constants means changing those patterns.
    std::string decay = "x,y\n";
    for (int i = 0; i < 20; ++i) {
      const double x = 0.5 * i;
      decay += zarnu_test::number(x) + "," + zarnu_test::number(3.0 * std::exp(-x / 2.0) + 1.0) + "\n";
    }
    dir_->write("decay.csv", decay);
    // A drift that climbs to about 53 under an oscillation of amplitude 1, so detrending has
    // something plain to remove. The 400 samples split evenly into the 4 blocks of 100 that the
    // detrend row expects.
    std::string channel;
    for (int i = 0; i < 400; ++i) {
      const double t = i / 400.0;
      channel += zarnu_test::number(50 * t * t + 3 * t + std::sin(0.3 * i)) + "\n";
    }
    dir_->write("channel.csv", channel);
    // Whole numbers within 20 of 100, the cast dropping the fraction, as a channel of integer
    // counts would hold.
    std::string counts;
    for (int i = 0; i < 400; ++i) counts += std::to_string(100 + static_cast<int>(20 * std::sin(0.1 * i))) + "\n";
    dir_->write("counts.csv", counts);
    // Forty ordinary samples come first so that the bad one is number 41, counted from 1, as the
    // expected message says.
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "1\n";
    dir_->write("huge.csv", huge + "1e300\n");
    // Each value is a finite double; the trouble is the slope. A rise of 1e307 over a step of 1e-3
    // is 1e310, beyond the largest double of about 1.8e308, so the check has to look at
    // derivatives and not just at the input.
    dir_->write("huge_xy.csv", "0,1\n1e-3,1e307\n2e-3,0\n");
    dir_->write("bad.csv", "1,2\n3,abc\n");
    // Seven lines but six records, since the comment line is not packed; the plotvec-pack row
    // expects "wrote 6 records". Commas and blanks are mixed on purpose.
    dir_->write("tri.txt", "# triangle\n0 0 3\n0 0 3\n10 0 2\n10 10 2\n0,0,2\n5 5 9\n");
    // Five bytes are a multiple of neither 12 nor 4, so the one file serves both the plotvec and
    // the byteswap size checks.
    dir_->write("odd.bin", "abcde");
    dir_->write("short.txt", "1 2\n");
    // Stands in for a file argument, as input and as output, to show that a directory is named as
    // such.
    std::filesystem::create_directories(dir_->path() / "folder");
  }
  // Drops the folder object as soon as the suite ends instead of leaving it to static destruction
  // at program exit.
  static void TearDownTestSuite() { dir_.reset(); }
  static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> Cli::dir_;

TEST_F(Cli, EverySubcommandRunsAsDocumented) {
  // Each row holds the arguments, the exit status and a pattern to find; a fourth field is text
  // fed to the command, as in the project row without coordinates, and a fifth a pattern that must
  // be absent. {d} stands for the test folder, and [^]* also crosses line ends. Numbers can be
  // checked by hand: longitude 3 is the central meridian of zone 31, hence easting 500000, while 6
  // already belongs to zone 32. From -17 to 38 at interval 5, the first and last multiples inside
  // are -15 and 35.
  const CliCase cases[] = {
      {"demo", 0, "a tour of the library[^]*== Cubic splines and splines under tension ==[^]*Time-series detrending"},
      {"--version", 0, "zarnu [0-9]"},
      {"--help", 0, "--quiet[^]*project"},
      {"fit --help", 0, "--max-calls"},
      {"ellipsoids", 0, "\n  20  6378137\\.000 +298\\.257223563"},
      {"project 3 0 6 0", 0, "^500000\\.0000 0\\.0000 31\n166021\\.4431 0\\.0000 32\n$"},
      {"project", 0, "^500000\\.0000 0\\.0000 31\n166021\\.4431 0\\.0000 32\n$", "# lon lat\n3 0\n\n6,0\n"},
      {"project -i -z 32 166021.4431 0", 0, "^6\\.000000000 0\\.000000000\n$"},
      {"project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -75 35", 0, "^1894410\\.8984 1564649\\.4785\n$"},
      {"datum --rx 1 90 0 0", 0, "^90\\.000000000 -0\\.000279650 0\\.0000\n$"},
      {"project -i -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -- 1894410.8984 1564649.4785", 0,
       "^-75\\.000000000 35\\.000000000\n$"},
      {"datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 2.35 48.85 35", 0,
       "^2\\.348714461 48\\.849085261 83\\.3150\n$"},
      {"grid -17 38 --scale 100 --interval 5", 0, "interval 5\nfirst -15\nlast 35\n"},
      {"grid 0 15 --scale 1000", 0, "interval 5\nfirst 0\nlast 15\nvalues 0 5 10 15\n"},
      {"font --svg {d}/font_charset.svg", 0, "wrote .*font_charset.svg \\(95 characters\\)"},
      {"font --svg {d}/label.svg --size 3 'Line 1042'", 0, "wrote .*label.svg \\(9 characters\\)"},
      {"spline {d}/xy.csv --points 5", 0, "not-a-knot, 5 points\nx,y\n0,0\n1,1\n2,0\n3,1\n4,0\n"},
      {"spline {d}/xy.csv --ends 2,2 --slopes 0,0 --at 0.5,1.5", 0, "0\\.5,0\\.7678571429\n1\\.5,0\\.4464285714\n"},
      {"spline {d}/xy.csv --tension 10 --at 0.5 --svg {d}/curve.svg", 0, "sigma 10[^]*\n0\\.5,0\\.5520735484\n"},
      {"detrend {d}/channel.csv --blocks 4 --svg {d}/drift.svg --output {d}/drift.csv", 0,
       "samples 400, blocks 4 of 100, trend spline[^]*after   mean [-0-9.e]+  rms [0-9]"},
      {"detrend {d}/counts.csv --smooth 1 --rate 10 --trend block", 0, "smoothed"},
      {"fit exp {d}/decay.csv --svg {d}/fit.svg", 0, "a = 3\n  b = 2\n  c = (1|0\\.99999)"},
      {"fit poly {d}/decay.csv --degree 1 --start 0,1", 0, "p1 = "},
      {"plotvec-pack {d}/tri.txt {d}/tri.plt", 0, "wrote 6 records"},
      // --quiet stands before or after the subcommand.
      {"--quiet grid 0 15 --scale 1000", 0, "interval 5"},
      {"grid 0 15 --scale 1000 --quiet", 0, "interval 5"},
  };
  zarnu_test::run_cli_table(cases, *dir_);
}

// Status 2 is kept for input that can be refused as given. Input that is accepted but leads to a
// rejected point or a failed fit belongs in the next table, with status 1.
TEST_F(Cli, BadInputExitsTwoWithAMessageNamingIt) {
  // Zone 4294967327 is 2^32 + 31: cut to 32 bits it would become the valid zone 31, so the range
  // must be checked before narrowing. A start value of 0 for b is refused because the model
  // divides by b. For outputs that cannot be written, absent patterns such as "x,y", "samples" and
  // "model" show that the command stopped before printing results. The tab in the font row is
  // produced by the shell's printf, so these lines depend on shell expansion.
  const CliCase cases[] = {
      // Unknown subcommands and options are named.
      {"projct 3 0", 2, "unknown subcommand 'projct'; did you mean 'project'\\?", "", "A subcommand is required"},
      {"", 2, "subcommand"},
      {"project --frobnicate 3 0", 2, "--frobnicate"},
      {"ellipsoids extra", 2, "extra"},
      // project and datum: every option and value in its range.
      {"project --k0 0 3 0", 2, "--k0: 0 is out of range; it must lie in \\(0, 10\\]"},
      {"project --k0 nan 3 0", 2, "--k0: 'nan' is not a number"},
      {"project --lat0 91 3 0", 2, "--lat0"},
      {"project --zone 61 3 0", 2, "--zone: 61 is out of range"},
      {"project -t 0 3 0", 2, "--type: 0 stands for no projection"},
      {"project -e 99 3 0", 2, "--ellipsoid"},
      {"project --zone x 3 0", 2, "--zone: 'x' is not a number"},
      {"project --zone 32.7 3 0", 2, "--zone: 32\\.7 is not a whole number"},
      {"project --zone 4294967327 3 0", 2, "--zone: 4294967327 is out of range"},
      {"project --zone 0 3 0", 2, "--zone: 0 is out of range; it must lie in 1 to 60"},
      {"project -i 500000 0", 2, "--zone: the inverse projection needs the zone"},
      {"project abc 1", 2, "'abc' is not a number"},
      {"project 3", 2, "groups of 2 numbers"},
      {"datum 2 95 0", 2, "latitude: 95 is out of range", "", "85\\.0"},
      {"datum --dx 1e300 2 45 0", 2, "--dx: 1e\\+300 is out of range", "", "inf"},
      {"datum 2 45 1e300", 2, "height: 1e\\+300 is out of range", "", "inf"},
      {"datum --dx nan 1 2 3", 2, "--dx"},
      {"datum 1 2", 2, "groups of 3 numbers"},
      // spline
      {"spline {d}/xy.csv --tension nan", 2, "--tension: 'nan' is not a number", "", "nan\n"},
      {"spline {d}/xy.csv --tension inf", 2, "--tension: 'inf' is not a number"},
      {"spline {d}/xy.csv --ends 7,7", 2, "--ends: 7 is not an end-condition code"},
      {"spline {d}/xy.csv --ends 1", 2, "--ends: two codes"},
      {"spline {d}/xy.csv --points 1", 2, "--points: 1 is out of range"},
      {"spline {d}/xy.csv --at 1,x", 2, "--at"},
      {"spline {d}/huge_xy.csv", 2, "huge_xy.csv: the spline's derivatives exceed the range of doubles"},
      // fit
      {"fit exp {d}/no-such-file.csv", 2, "no such file"},
      {"fit cubic {d}/decay.csv", 2, "model 'cubic': use exp, gauss or poly"},
      {"fit exp {d}/decay.csv --solver foo", 2, "--solver"},
      {"fit exp {d}/decay.csv --start 1,2", 2, "--start: 3 values are needed"},
      {"fit exp {d}/decay.csv --start 1,0,0", 2, "decay length b must not be 0"},
      {"fit exp {d}/decay.csv --start 1e31,1,1", 2, "--start: 1e\\+31 is out of range"},
      {"fit poly {d}/bad.csv", 2, "bad.csv line 2"},
      {"fit poly {d}/decay.csv --degree 11", 2, "--degree: 11 is out of range"},
      {"fit exp {d}/decay.csv --tol nan", 2, "--tol"},
      {"fit exp {d}/decay.csv --solver svd --max-calls 5", 2, "--max-calls: 5 is out of range"},
      // detrend
      {"detrend {d}/huge.csv", 2, "sample 41: 1e\\+300 is out of range"},
      {"detrend {d}/counts.csv --smooth nan --rate 10", 2, "--smooth: 'nan' is not a number"},
      {"detrend {d}/counts.csv --smooth -1 --rate 10", 2, "--smooth: -1 is out of range"},
      {"detrend {d}/counts.csv --smooth 0 --rate 10", 2, "--smooth: 0 is out of range"},
      {"detrend {d}/counts.csv --smooth 1", 2, "--smooth needs --rate"},
      {"detrend {d}/counts.csv --blocks 0", 2, "--blocks: 0 is out of range"},
      {"detrend {d}/counts.csv --trend wobbly", 2, "--trend"},
      // grid and font
      {"grid 0 15 --scale 0", 2, "--scale: 0 is out of range"},
      {"grid 0 15 --scale -1", 2, "--scale: -1 is out of range"},
      {"grid 0 1e301", 2, "V2"},
      {"font --svg {d}/x.svg \"$(printf '\\t')\"", 2, "character code 9 is not in the font"},
      {"font --svg {d}/x.svg --size 0", 2, "--size: 0 is out of range"},
      // plot vectors
      {"plotvec {d}/missing.plt --svg {d}/x.svg", 2, "no such file"},
      {"plotvec {d}/odd.bin --svg {d}/x.svg", 2, "not a whole number of 12-byte records"},
      {"plotvec {d}/odd.bin", 2, "--svg"},
      {"plotvec-pack {d}/short.txt {d}/x.plt", 2, "short.txt line 1: expected 'x y pen'"},
      {"byteswap {d}/odd.bin {d}/x.bin", 2, "not a whole number of 4-byte items"},
      {"byteswap {d}/odd.bin {d}/x.bin --width 3", 2, "--width"},
      // A directory given as input is named as one.
      {"spline {d}/folder", 2, "folder' is a directory"},
      {"fit exp {d}/folder", 2, "folder' is a directory"},
      {"detrend {d}/folder", 2, "folder' is a directory"},
      {"plotvec {d}/folder --svg {d}/x.svg", 2, "folder' is a directory"},
      {"plotvec-pack {d}/folder {d}/x.plt", 2, "folder' is a directory"},
      {"byteswap {d}/folder {d}/x.bin", 2, "folder' is a directory"},
      // An output that cannot be written fails before any work or output.
      {"spline {d}/xy.csv --svg {d}/none/curve.svg", 2, "--svg: cannot write .*the folder .* does not exist", "",
       "x,y"},
      {"spline {d}/xy.csv --svg {d}/folder", 2, "--svg: .*folder' is a directory", "", "x,y"},
      {"fit exp {d}/decay.csv --svg {d}/folder", 2, "is a directory", "", "model"},
      {"detrend {d}/channel.csv --output {d}/none/out.csv", 2, "--output", "", "samples"},
      {"detrend {d}/channel.csv --svg {d}/folder", 2, "--svg", "", "samples"},
      {"plotvec {d}/tri.plt --svg {d}/none/x.svg", 2, "--svg"},
      {"font --svg {d}/folder", 2, "--svg"},
      {"plotvec-pack {d}/tri.txt {d}/folder", 2, "OUT"},
  };
  zarnu_test::run_cli_table(cases, *dir_);
}

// Scripts may read the output as numbers, so a failed point must leave a word in its place and a
// nonzero status, not a plausible value.
TEST_F(Cli, RejectedResultsAreNamedNeverPrintedAsNumbers) {
  // One bad point does not hide the good ones: for "3 0 180 89.5" the first result is printed, the
  // second is rejected, and the status is still 1. The same holds for the spline at 2 and 1000,
  // where 2 is a knot with value 0. The limits meet those of the table above: a fit start of 1e30
  // is accepted and then fails to converge, while 1e31 is refused with status 2; likewise
  // --max-calls 100 is valid but runs out, while 5 is out of range. The bare -- keeps -170 from
  // being read as an option.
  const CliCase cases[] = {
      {"project -i -z 31 1e30 0", 1, "^rejected \\(out of range\\)\n[^]*point 1 \\(1e\\+30 0\\) rejected", "",
       "[0-9]{12}"},
      {"project -i -z 31 1e7 0", 1, "^rejected \\(out of reach\\)\n", "", "62\\.9"},
      {"project -i -z 31 500000 2e7", 1, "^rejected", "", "180\\.0"},
      {"project -z 31 30 10", 1, "^rejected \\(out of reach\\)\n[^]*too far from the zone's central meridian"},
      {"project 3 0 180 89.5", 1, "500000\\.0000 0\\.0000 31\nrejected \\(status 1\\)\n[^]*latitude beyond \\+-89"},
      {"project --cm 100 -- -170 0", 1, "^rejected \\(status 1\\)\n[^]*no zone from 0 to 60"},
      {"fit exp {d}/decay.csv --start 1e30,1e30,1e30", 1, "residual norm not finite[^]*did not converge", "",
       "inf|converged\\)"},
      {"fit exp {d}/decay.csv --solver svd --max-calls 100", 1,
       "verdict   failed: the budget of residual evaluations ran out[^]*zarnu: the fit did not converge"},
      {"spline {d}/xy.csv --tension 1 --at 2,1000", 1, "\n2,0\n1000,rejected \\(not finite\\)\n", "", "inf|nan"},
  };
  zarnu_test::run_cli_table(cases, *dir_);
}

}  // namespace
#endif
