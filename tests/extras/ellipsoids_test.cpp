// extras/ellipsoids: every code named once, each name found from its key, its name as
// people write it and its other name, and the words for what is not an ellipsoid.
#include "ellipsoids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zarnutil32.h"

namespace {

using namespace zarnu::extras;

TEST(Ellipsoids, EveryCodeHasOneNameAndEveryNameLeadsBack) {
  std::set<std::string> keys;
  int32_t expected = 1;
  for (const EllipsoidName& e : ellipsoid_names()) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.code, expected++);
    EXPECT_TRUE(keys.insert(e.key).second);
    EXPECT_EQ(ellipsoid_code(e.key), e.code);
    EXPECT_EQ(ellipsoid_code(e.name), e.code);
    if (e.alias[0] != '\0') {
      EXPECT_EQ(ellipsoid_code(e.alias), e.code);
    }
  }
  EXPECT_EQ(expected, 23);
}

// The names follow the axes CRDPRM gives the codes: a few whose values identify them
// beyond doubt (a in metres, 1/f).
TEST(Ellipsoids, NamesMatchTheAxesOfTheirCodes) {
  struct Row {
    const char* name;
    double a, inverse_flattening;
  };
  const Row rows[] = {
      {"WGS 84", 6378137.0, 298.257223563},    {"GRS 80", 6378137.0, 298.257222101},
      {"Clarke 1866", 6378206.4, 294.9786982}, {"Bessel 1841", 6377397.155, 299.1528128},
      {"Airy 1830", 6377563.396, 299.3249646}, {"International 1924", 6378388.0, 297.0},
      {"Krassovsky 1940", 6378245.0, 298.3},   {"WGS 72", 6378135.0, 298.26},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int32_t code = ellipsoid_code(r.name);
    const int32_t proj = 1, host = 0;
    const double zero = 0.0, one = 1.0, six = 6.0;
    double pb[20] = {};
    CRDPRM(&code, &proj, &host, &zero, &zero, &zero, &zero, &zero, &zero, &one, &six, pb);
    EXPECT_EQ(pb[7], r.a);
    EXPECT_NEAR(1.0 / pb[12], r.inverse_flattening, 1e-9);
  }
}

TEST(Ellipsoids, TheFacesTextAsCodeOrName) {
  struct Row {
    const char* text;
    int32_t code;
    const char* words;  // the start of the problem, "" when there is none
  };
  const Row rows[] = {
      {"20", 20, ""},
      {"wgs84", 20, ""},
      {"WGS 84", 20, ""},
      {"wgs-84", 20, ""},
      {"Clarke 1866", 3, ""},
      {"krassovsky", 15, ""},
      {"Everest (Sabah and Sarawak)", 21, ""},
      {"0", 0, "--ellipsoid: 0 is out of range; it must lie in 1 to 22 (or a name: australiannational,"},
      {"23", 0, "--ellipsoid: 23 is out of range"},
      {"99999999999999999999", 0, "--ellipsoid: 99999999999999999999 is out of range"},
      {"wgs85", 0, "--ellipsoid: unknown ellipsoid 'wgs85'; give a code 1 to 22 or a name: "},
      {"", 0, "--ellipsoid: unknown ellipsoid ''"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string problem;
    EXPECT_EQ(ellipsoid_from_text(r.text, "--ellipsoid", problem), r.code);
    EXPECT_EQ(problem.rfind(r.words, 0), 0u) << problem;
    EXPECT_EQ(problem.empty(), r.words[0] == '\0');
  }
}

}  // namespace
