// zarnu ellipsoids: the built-in reference ellipsoids, as CRDPRM derives them, with
// their names.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli.h"
#include "ellipsoids.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// The parameter block that CRDPRM fills. The code here reads a at index 7, b at 8, e^2 at 10 and
// the flattening at 12, which is printed as its reciprocal.
struct Derived {
  int code;
  double pb[20];
};

Derived derive(int code) {
  Derived d{code, {}};
  const int32_t proj = 1, host = 0;
  const double zero = 0.0, one = 1.0, six = 6.0, cm = -177.0;
  // CRDPRM takes its arguments by address, hence the named constants. The callers read only the
  // ellipsoid's own values from the result; the projection arguments just complete the call.
  CRDPRM(&d.code, &proj, &host, &cm, &zero, &zero, &zero, &zero, &zero, &one, &six, d.pb);
  return d;
}

void print_table(std::ostream& out) {
  out << "code  a (m)          1/f             b (m)               e^2                    key                  name\n";
  for (const extras::EllipsoidName& e : extras::ellipsoid_names()) {
    const Derived d = derive(e.code);
    // An ellipsoid without an alias has an empty string there and is listed by its name alone.
    const std::string name = e.alias[0] != '\0' ? std::string(e.name) + " (" + e.alias + ")" : e.name;
    // Seventeen significant digits for e^2 are enough to read back the same double.
    out << printf_string("%4d  %-13.3f  %-14.9f  %-18.6f  %-21.17g  %-19s  %s\n", e.code, d.pb[7], 1.0 / d.pb[12],
                         d.pb[8], d.pb[10], e.key, name.c_str());
  }
}

void setup(CLI::App& app) {
  auto* sub = app.add_subcommand("ellipsoids",
                                 "List the 22 built-in reference ellipsoids (code, a, 1/f, b, e^2, key, name)");
  sub->footer("--ellipsoid, --from and --to take the code, the key or the name (any case, with or\n"
              "without blanks: 20, wgs84, \"WGS 84\"). Codes 1 and 16, and 2 and 13, carry the same\n"
              "values under their two names. CRDPRM itself takes any other code as code 1.\n"
              "Example:\n  zarnu ellipsoids");
  sub->callback([] { print_table(std::cout); });
}

void demo(std::ostream& out) {
  const Derived d = derive(20);
  char buf[96];
  std::snprintf(buf, sizeof buf, "CRDPRM, ellipsoid 20: a = %.3f m, 1/f = %.9f, e^2 = %.17g\n", d.pb[7],
                1.0 / d.pb[12], d.pb[10]);
  out << buf;
  int32_t ell = 3;
  const int32_t proj = 3, host = 0;
  const double cm = -96.0, lat0 = 23.0, sp1 = 33.0, sp2 = 45.0, zero = 0.0, one = 1.0;
  double pb[20] = {};
  // Unlike derive(), this sets up projection 3 with two standard parallels, because the cone
  // constant read from index 17 below depends on them.
  CRDPRM(&ell, &proj, &host, &cm, &lat0, &sp1, &sp2, &zero, &zero, &one, &zero, pb);
  std::snprintf(buf, sizeof buf, "%.10f", pb[17]);
  out << "Lambert conformal conic on ellipsoid 3, parallels 33 and 45: cone constant n = " << buf << "\n";
}

// Order 10 puts this family ahead of those with higher numbers, such as the display family at 30.
const Registrar reg(10, setup);
const DemoRegistrar dem(10, "Ellipsoids and projection set-up", demo);

}  // namespace
}  // namespace zarnu::cli
