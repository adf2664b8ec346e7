// zarnu model as a user meets it: a quad mesh and the same mesh as triangles give the
// same CSV, several bodies add up, a body wound inwards is turned with a note and gives
// the outward body's results, an open mesh is refused unless --open, and every number
// is range-checked before work (exit status 2 and a message, never a NaN printed). The
// profile's axis, in-process: the station coordinate along the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "body_model.h"
#include "model.h"

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)
#include <regex>
#include <sstream>

#include "common/cli_run.h"
#include "common/cli_table.h"
#include "common/temp_dir.h"
#endif

namespace {

// Calls profile_axis directly instead of running the program, so this test sits outside the
// platform guard and is built even where the command-line tests are not.
TEST(ModelProfile, AxisIsTheStationCoordinateAlongTheLine) {
  using zarnu::cli::ModelStation;
  // Each station lists east, north and up. The expected x holds one coordinate per station, in
  // input order.
  struct Row {
    const char* what;
    std::vector<ModelStation> stations;
    const char* title;
    std::vector<double> x;
  };
  // The coordinate is a projection onto the line's direction, not a distance from the first
  // station. From (0, 100) to (30, 60) the step is (30, -40) with length 50, so the direction is
  // (0.6, -0.8) and the coordinates are -80 and 18 - 48 = -30. A line along one axis keeps that
  // plain coordinate, even when it decreases, and height plays no part. A single station, or one
  // place twice, has no direction and falls back to east.
  const Row rows[] = {
      {"along c1", {{1000, 5000, 0}, {1100, 5000, 0}, {1300, 5000, 5}}, "east (m)", {1000, 1100, 1300}},
      {"along c1, westwards", {{300, 7, 0}, {200, 7, 0}}, "east (m)", {300, 200}},
      {"along c2", {{-20, 400, 0}, {-20, 450, 0}}, "north (m)", {400, 450}},
      {"a single station", {{1234, 77, 0}}, "east (m)", {1234}},
      {"one place twice", {{5, 6, 0}, {5, 6, 10}}, "east (m)", {5, 5}},
      {"oblique", {{0, 0, 0}, {30, 40, 0}, {60, 80, 0}}, "along the line: 0.6 east + 0.8 north (m)", {0, 50, 100}},
      {"oblique, south-east", {{0, 100, 0}, {30, 60, 0}}, "along the line: 0.6 east - 0.8 north (m)", {-80, -30}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto a = zarnu::cli::profile_axis(r.stations);
    EXPECT_EQ(a.title, r.title);
    // Must stop the test on a mismatch, because the loop below indexes a.x by the expected size.
    ASSERT_EQ(a.x.size(), r.x.size());
    for (std::size_t i = 0; i < r.x.size(); ++i) EXPECT_NEAR(a.x[i], r.x[i], 1e-9);
  }
}

#if !defined(_WIN32) && defined(ZARNU_CLI_PATH)

using zarnu_test::CliCase;
using zarnu_test::run_cli;

const char kCube[] =
    "# a 200 m cube, its top 50 m down\n"
    "v -100 -100 -50\nv 100 -100 -50\nv -100 100 -50\nv 100 100 -50\n"
    "v -100 -100 -250\nv 100 -100 -250\nv -100 100 -250\nv 100 100 -250\n"
    "f 1 2 4 3\nf 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";
// Each quad a b c d of kCube is split along its a-c diagonal into a b c and a c d, in the same
// order and winding: 1 2 4 3 becomes 1 2 4 and 1 4 3. Keep the two meshes in step, as their CSVs
// are compared as text.
const char kCubeTriangles[] =
    "v -100 -100 -50\nv 100 -100 -50\nv -100 100 -50\nv 100 100 -50\n"
    "v -100 -100 -250\nv 100 -100 -250\nv -100 100 -250\nv 100 100 -250\n"
    "f 1 2 4\nf 1 4 3\nf 5 7 8\nf 5 8 6\nf 1 5 6\nf 1 6 2\n"
    "f 3 4 8\nf 3 8 7\nf 1 3 7\nf 1 7 5\nf 2 6 8\nf 2 8 4\n";
// Every face of kCube with its vertex list reversed, so 1 2 4 3 becomes 3 4 2 1. All faces must be
// reversed together: a mixture would be inconsistently wound rather than inward.
const char kInward[] =
    "v -100 -100 -50\nv 100 -100 -50\nv -100 100 -50\nv 100 100 -50\n"
    "v -100 -100 -250\nv 100 -100 -250\nv -100 100 -250\nv 100 100 -250\n"
    "f 3 4 2 1\nf 6 8 7 5\nf 2 6 5 1\nf 7 8 4 3\nf 5 7 3 1\nf 4 8 6 2\n";
// The cube without its top face.
const char kOpen[] =
    "v -100 -100 -50\nv 100 -100 -50\nv -100 100 -50\nv 100 100 -50\n"
    "v -100 -100 -250\nv 100 -100 -250\nv -100 100 -250\nv 100 100 -250\n"
    "f 5 7 8 6\nf 1 5 6 2\nf 3 4 8 7\nf 1 3 7 5\nf 2 6 8 4\n";

// Writes all input files into the test's own directory before each test, so tests share no state
// and can reuse output names. Bad inputs are kept beside good ones, and each test picks the files
// it needs by name.
class ModelCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("quads.obj", kCube);
    dir_.write("tris.obj", kCubeTriangles);
    dir_.write("inward.obj", kInward);
    dir_.write("open.obj", kOpen);
    dir_.write("line.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");
    dir_.write("badv.obj", std::string("v a b c\n") + kCube);
    dir_.write("nanv.obj", std::string(kCube) + "v nan 0 0\n");
    // The first station lies over the cube's centre, which the magnitude checks rely on. The three
    // places are not on a line of constant east or north, so the profile gets an oblique axis
    // title.
    dir_.write("st.csv", "east,north,up\n0,0,0\n150,20,0\n300,-40,10\n");
    dir_.write("short.csv", "1,2\n");
    // 1e300 is finite as a double but far beyond the largest float, about 3.4e38, so a check for
    // finite doubles alone would let it through.
    dir_.write("far.csv", "0,0,1e300\n");
    // Ten square sheets 1 cm apart: under k = 100 the demagnetisation sweeps grow without
    // bound and, after 100 of them, beyond single precision.
    std::string sheets;
    // Each sheet adds four vertices at one height, from -100.00 down to -100.09. The six decimals
    // of to_string are enough to keep the 0.01 steps.
    for (int i = 0; i < 10; ++i) {
      const std::string z = std::to_string(-100.0 - 0.01 * i);
      sheets += "v -50 -50 " + z + "\nv 50 -50 " + z + "\nv 50 50 " + z + "\nv -50 50 " + z + "\n";
    }
    // b is the number of a sheet's first vertex, counted from 1 as the format requires: 1, 5, and
    // so on to 37. The bound 41 is 10 * 4 + 1, so it must change with the number of sheets above.
    for (int b = 1; b < 41; b += 4) {
      sheets += "f " + std::to_string(b) + " " + std::to_string(b + 1) + " " + std::to_string(b + 2) + " " +
                std::to_string(b + 3) + "\n";
    }
    dir_.write("sheets.obj", sheets);
  }
  // Single quotes keep a path with spaces as one shell argument. A path that itself contains a
  // single quote would break the command.
  std::string q(const std::string& name) const { return "'" + dir_.file(name) + "'"; }
  zarnu_test::TempDir dir_;
};

const char kOpts[] = " --k 0.02 --density 0.5 --inc 60 --dec 10";

TEST_F(ModelCli, QuadsTrianglesAndTurnedBodiesGiveTheSameCsv) {
  ASSERT_EQ(run_cli("model " + q("quads.obj") + " " + q("st.csv") + kOpts + " -o " + q("q.csv") + " --svg " +
                    q("p.svg"))
                .status,
            0);
  ASSERT_EQ(run_cli("model " + q("tris.obj") + " " + q("st.csv") + kOpts + " -o " + q("t.csv")).status, 0);
  // Output and messages are captured separately here, so the note about turned faces can be
  // checked without mixing it into the CSV that is compared below.
  const auto inward = zarnu_test::run_cli_streams("model " + q("inward.obj") + " " + q("st.csv") + kOpts);
  ASSERT_EQ(inward.status, 0) << inward.err;
  EXPECT_NE(inward.err.find("is wound inwards; its faces were turned outwards"), std::string::npos) << inward.err;
  const std::string csv = dir_.read("q.csv");
  // Compared as text, not within a tolerance, so even a last-digit difference between the meshes
  // fails.
  EXPECT_EQ(csv, dir_.read("t.csv"));
  EXPECT_EQ(csv, inward.out);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);  // a header and three stations
  // Above the centre: a positive total-field anomaly and about 1 mGal.
  std::istringstream rows(csv);
  std::string line;
  // The first read drops the header and the second keeps the station at (0, 0, 0).
  std::getline(rows, line);
  std::getline(rows, line);
  std::vector<double> v;
  std::istringstream cells(line);
  for (std::string c; std::getline(cells, c, ',');) v.push_back(std::stod(c));
  // Three coordinates and six results. The fixed indices below need this: v[3] is total_field and
  // v[8] is gz.
  ASSERT_EQ(v.size(), 9u);
  EXPECT_GT(v[3], 100);
  // A point mass at the cube's centre gives an estimate: 0.00667 * 0.5 * 8000000 / 150^2 is about
  // 1.19 mGal. The nearby cube is expected a little below that.
  EXPECT_GT(v[8], 0.9);
  EXPECT_LT(v[8], 1.1);
  const std::string svg = dir_.read("p.svg");
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find("along the line: "), std::string::npos);
  EXPECT_NE(svg.find("total-field anomaly (nT)"), std::string::npos);
}

// The numbers of a CSV's rows after its header line.
std::vector<std::vector<double>> rows_of(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::vector<double> v;
    std::istringstream cells(line);
    // stod throws on text, so this helper suits only runs whose stations all succeeded; a row
    // marked as rejected would end the test with an exception.
    for (std::string c; std::getline(cells, c, ',');) v.push_back(std::stod(c));
    rows.push_back(v);
  }
  return rows;
}

TEST_F(ModelCli, ColumnsAreNamedAsPythonNamesThem) {
  const auto out = zarnu_test::run_cli_streams("model " + q("quads.obj") + " " + q("st.csv") + kOpts);
  ASSERT_EQ(out.status, 0) << out.err;
  std::string header = "east,north,up";
  // The expected header is built from the shared column table and then also compared with a
  // literal. The first check ties the program to the table, the second makes a renamed or
  // reordered column in the table itself fail.
  for (const auto& c : zarnu::extras::kModelColumns) header += std::string(",") + c.name;
  EXPECT_EQ(out.out.substr(0, out.out.find('\n')), header);
  EXPECT_EQ(header, "east,north,up,total_field,b_along_field,bx_north,by_east,bz_down,gz");
}

// The remanence is given as the inducing field is, inclination positive down: along the
// field with Q = 1 it doubles the induced field, against it it cancels it.
TEST_F(ModelCli, RemanenceAlongTheFieldDoublesTheInducedFieldAndAgainstItCancelsIt) {
  struct Row {
    const char* field;
    const char* parallel;
    const char* antiparallel;
  };
  // The opposite direction negates the inclination and turns the declination by 180 degrees: 60
  // and 20 become -60 and 20 - 180 = -160. At inclination 90 the field is vertical, so declination
  // has no effect and stays 0.
  const Row rows[] = {
      {" --inc 90 --dec 0", " --rem-inc 90 --rem-dec 0", " --rem-inc -90 --rem-dec 0"},
      {" --inc 60 --dec 20", " --rem-inc 60 --rem-dec 20", " --rem-inc -60 --rem-dec -160"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    const std::string base = "model " + q("quads.obj") + " " + q("st.csv") + " --k 0.01" + r.field;
    const auto induced = zarnu_test::run_cli_streams(base);
    const auto parallel = zarnu_test::run_cli_streams(base + " --q 1" + r.parallel);
    const auto anti = zarnu_test::run_cli_streams(base + " --q 1" + r.antiparallel);
    ASSERT_EQ(induced.status + parallel.status + anti.status, 0) << induced.err << parallel.err << anti.err;
    const auto i = rows_of(induced.out), p = rows_of(parallel.out), a = rows_of(anti.out);
    ASSERT_EQ(i.size(), 3u);
    for (std::size_t s = 0; s < i.size(); ++s) {
      double scale = 0;
      // The largest of the four components sets the tolerance for the station, since a single
      // component may be close to zero. Column 3, total_field, is left out because it is a change
      // in the length of the field vector and does not scale exactly with magnetisation.
      for (int c = 4; c <= 7; ++c) scale = std::max(scale, std::fabs(i[s][c]));
      // Without a real signal the cancellation check would pass on a table of zeros.
      ASSERT_GT(scale, 1.0);
      for (int c = 4; c <= 7; ++c) {  // b_along_field, bx_north, by_east, bz_down
        EXPECT_NEAR(p[s][c], 2 * i[s][c], 1e-5 * scale) << "station " << s << " column " << c;
        EXPECT_NEAR(a[s][c], 0.0, 1e-5 * scale) << "station " << s << " column " << c;
      }
    }
  }
}

TEST_F(ModelCli, APanelWithoutItsPropertySaysSoInsteadOfAFlatLine) {
  ASSERT_EQ(run_cli("model " + q("quads.obj") + " " + q("st.csv") + " --k 0.02 --svg " + q("k.svg")).status, 0);
  ASSERT_EQ(run_cli("model " + q("quads.obj") + " " + q("st.csv") + " --density 0.5 --svg " + q("rho.svg")).status, 0);
  const std::string k = dir_.read("k.svg"), rho = dir_.read("rho.svg");
  // Each picture is checked both ways: the empty panel must carry its message and the other panel
  // must not.
  EXPECT_NE(k.find("no gravity anomaly: no body has a density contrast"), std::string::npos);
  EXPECT_EQ(k.find("no magnetic anomaly"), std::string::npos);
  EXPECT_NE(rho.find("no magnetic anomaly: no body is magnetised"), std::string::npos);
  EXPECT_EQ(rho.find("no gravity anomaly"), std::string::npos);
  // One profile line in each picture: the panel with a property.
  auto lines = [](const std::string& svg) {
    std::size_t n = 0;
    // Searching from at + 1 moves past the current match; searching from at would find it again
    // without end.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(lines(k), 1u);
  EXPECT_EQ(lines(rho), 1u);
}

TEST_F(ModelCli, TableOfInputs) {
  // Exit status 0 means results, 1 means the run finished but stations were rejected, and 2 means
  // the input was refused. Comma lists follow body order: --k 0.02,0 with --density 0,0.5 makes
  // the first body only magnetic and the second only dense, while two values for one body are
  // refused. Limits are tried just outside (91, 90.5, -1) and at sizes a double holds but a float
  // cannot, such as 1e39.
  const CliCase cases[] = {
      {"model {d}/quads.obj {d}/tris.obj {d}/st.csv --k 0.02,0 --density 0,0.5", 0, "gz\n"},
      {"model {d}/open.obj {d}/st.csv --density 0.5 --open", 0, "gz\n", "", "nan|inf"},
      {"model {d}/quads.obj {d}/st.csv --sweeps 100 --k 0.1", 0, "gz\n", "", "nan|inf"},
      {"model --help", 0, "Example:"},
      // A station whose values are not finite: the place, "rejected (not finite)", the reason.
      {"model {d}/sheets.obj {d}/st.csv --open --k 100 --sweeps 100", 1,
       "\n0,0,0,rejected \\(not finite\\)\n[^]*zarnu: 3 stations were rejected: the result is not finite", "",
       "inf|nan"},
      {"model --help", 0, "--field FLOAT=50000 [^]*--k FLOAT,\\.\\.\\.=0 [^]*--sweeps INT=0 "},
      // Meshes.
      {"model {d}/open.obj {d}/st.csv --density 0.5", 2,
       "^zarnu: .*open.obj: the body is not closed: edge [0-9]+-[0-9]+ \\(vertex numbers\\).*--open"},
      {"model {d}/badv.obj {d}/st.csv", 2, "^zarnu: .*badv.obj:1: 'a' is not a finite number"},
      {"model {d}/nanv.obj {d}/st.csv", 2, "^zarnu: .*nanv.obj:16: 'nan' is not a finite number"},
      {"model {d}/line.obj {d}/st.csv", 2, "^zarnu: .*line.obj:3: 'l' statements are not supported"},
      {"model {d} {d}/st.csv", 2, "^zarnu: .*is a directory"},
      // Stations.
      {"model {d}/quads.obj {d}/none.csv", 2, "^zarnu: "},
      {"model {d}/st.csv", 2, "^zarnu: give at least one body file"},
      {"model {d}/quads.obj {d}/short.csv", 2, "^zarnu: "},
      {"model {d}/quads.obj {d}/far.csv", 2, "^zarnu: .*c3"},
      {"model {d}/quads.obj {d}", 2, "^zarnu: .*is a directory"},
      // Numbers, each checked before any work.
      {"model {d}/quads.obj {d}/st.csv --inc north", 2, "^zarnu: --inc"},
      {"model {d}/quads.obj {d}/st.csv --k 0.1,0.2", 2, "^zarnu: --k: give one value, or one per body"},
      {"model {d}/quads.obj {d}/st.csv --k 1e300", 2, "^zarnu: --k: 1e\\+300 is out of range", "", "nan"},
      {"model {d}/quads.obj {d}/st.csv --k -2", 2, "^zarnu: --k"},
      {"model {d}/quads.obj {d}/st.csv --q -1", 2, "^zarnu: --q"},
      {"model {d}/quads.obj {d}/st.csv --q 1e30", 2, "^zarnu: --q"},
      {"model {d}/quads.obj {d}/st.csv --rem-inc 91", 2, "^zarnu: --rem-inc"},
      {"model {d}/quads.obj {d}/st.csv --rem-dec 1e9", 2, "^zarnu: --rem-dec"},
      {"model {d}/quads.obj {d}/st.csv --density nan", 2, "^zarnu: --density"},
      {"model {d}/quads.obj {d}/st.csv --density 1e40", 2, "^zarnu: --density"},
      {"model {d}/quads.obj {d}/st.csv --field -1", 2, "^zarnu: --field"},
      {"model {d}/quads.obj {d}/st.csv --field 1e39", 2, "^zarnu: --field"},
      {"model {d}/quads.obj {d}/st.csv --inc 90.5", 2, "^zarnu: --inc"},
      {"model {d}/quads.obj {d}/st.csv --dec inf", 2, "^zarnu: --dec"},
      {"model {d}/quads.obj {d}/st.csv --sweeps 1000000000", 2, "^zarnu: --sweeps: 1000000000 is out of range"},
      {"model {d}/quads.obj {d}/st.csv --sweeps -1", 2, "^zarnu: --sweeps"},
      // Output paths, before any work.
      {"model {d}/quads.obj {d}/st.csv --svg {d}/none/p.svg", 2, "^zarnu: --svg", "", "gz\n"},
      {"model {d}/quads.obj {d}/st.csv -o {d}", 2, "^zarnu: --output", "", "gz\n"},
  };
  zarnu_test::run_cli_table(cases, dir_);
}

#endif

}  // namespace
