// zarnu project, zarnu datum: map projections and datum shifts from the command line.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarnutil32.h"
#include "cli.h"

namespace zarnu::cli {
namespace {

// Text options, parsed by parse_double/parse_int for messages that name the option.
struct ProjectOptions {
  // With these defaults zone 1 is centred on -177 and each zone is 6 degrees wide, so zone 31 is
  // centred on -177 + 30 * 6 = 3 degrees.
  std::string ellipsoid = "20", type = "1", cm = "-177", lat0 = "0", sp1 = "0", sp2 = "0", fe = "500000",
              fn = "0", k0 = "0.9996", zw = "6", zone = "0";
  bool inverse = false;
  std::vector<std::string> values;
};

// The shift is defined from datum 1 (from) to datum 2 (to); reverse keeps the same seven numbers
// and changes only the direction of the conversion.
struct DatumOptions {
  std::string from = "20", to = "20", dx = "0", dy = "0", dz = "0", rx = "0", ry = "0", rz = "0", ppm = "0";
  bool reverse = false;
  std::vector<std::string> values;
};

// Builds the parameter block that LL2EN, EN2LL and CONVERT_DATUM take. The routine wants
// addresses, hence the named constant for the host argument; the block is built once and then
// serves every point of a run.
std::vector<double> block_for(int32_t ell, int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
                              double fn, double k0, double zw) {
  std::vector<double> pb(20, 0.0);
  const int32_t host = 0;
  CRDPRM(&ell, &type, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.data());
  return pb;
}

// Must run before block_for, so that CRDPRM gets a code from 1 to 22 only; `what` is the option
// name that starts the message.
int32_t ellipsoid_code(const std::string& text, const std::string& what) {
  const int code = parse_int(text, what);
  if (code < 1 || code > 22) throw UsageError(what + ": ellipsoid codes run from 1 to 22 (see zarnu ellipsoids)");
  return code;
}

// Calls fn once per group of `arity` numbers: from the arguments, or else from the lines
// of standard input (blank lines and lines starting with '#' are skipped). Returns the
// number of groups for which fn reported a rejection.
template <class Fn>
int for_each_group(const std::vector<std::string>& args, std::size_t arity, const char* names, Fn fn) {
  int rejected = 0;
  // Handles one batch of fields, either all arguments or one input line; `where` names the batch
  // in messages.
  auto run = [&](const std::vector<std::string>& fields, const std::string& where) {
    // The count is checked before any group of the batch is handed on. A batch may hold several
    // groups: with arity 2, "3 0 9 0" is two points, while "3 0 9" is an error.
    if (fields.size() % arity != 0) {
      throw UsageError(where + ": expected groups of " + std::to_string(arity) + " numbers (" + names + "), got " +
                       std::to_string(fields.size()));
    }
    for (std::size_t i = 0; i < fields.size(); i += arity) {
      std::vector<double> v;
      for (std::size_t k = 0; k < arity; ++k) v.push_back(parse_double(fields[i + k], where));
      // A false result is counted and the loop goes on, whereas a number that fails to parse ends
      // the run by exception, after earlier groups may already have been printed.
      if (!fn(v)) ++rejected;
    }
  };
  // Standard input is left unread as soon as one value stands on the command line.
  if (!args.empty()) {
    run(args, "arguments");
    return rejected;
  }
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    // Skipped lines are counted too, so the number in a message matches the line in the input
    // file.
    ++number;
    const auto fields = split_fields(line);
    // The test for no fields has to come first, since the second one looks into fields[0].
    if (fields.empty() || fields[0][0] == '#') continue;
    run(fields, "input line " + std::to_string(number));
  }
  return rejected;
}

// The reason for a rejected point, on standard error after its line of output.
void note_rejection(std::size_t point, const std::vector<double>& v, const std::string& reason) {
  std::string values;
  for (double x : v) values += (values.empty() ? "" : " ") + number_text(x);
  // Results go through a buffered stream; flushing it first keeps the reason after its "rejected"
  // line when both streams end in the same terminal.
  std::cout.flush();
  std::cerr << "zarnu: point " << point << " (" << values << ") rejected: " << reason << "\n";
}

// Called after the last point, so one rejected point does not hold back the results of the others;
// the exception then turns the run into a failure.
void finish(int rejected) {
  if (rejected > 0) {
    throw std::runtime_error(std::to_string(rejected) + (rejected == 1 ? " point was" : " points were") +
                             " rejected");
  }
}

// Words for LL2EN's rejection, from the checks it makes in order.
std::string forward_reason(double lon, double lat) {
  // The reason is worked out from the input rather than from the status, so the order and the
  // strict limits matter: latitude 89 passes this test and 89.1 does not.
  if (std::fabs(lat) > 89.0) return "latitude beyond +-89 degrees";
  if (std::fabs(lon) > 180.0) return "longitude beyond +-180 degrees";
  return "the longitude falls in no zone from 0 to 60 (see --cm, --zw)";
}

std::string inverse_reason(int32_t ierr) {
  if (ierr == 1) return "zone outside 1 to 60 (give --zone)";
  if (ierr == 3) return "the foot-point latitude did not converge";
  return "status " + std::to_string(ierr);
}

// The transverse Mercator series hold near the zone's central meridian only: some 15
// degrees away, forward and inverse no longer agree to a metre. A point whose result
// does not map back onto its input within a metre lies outside the area they cover and
// is rejected, as is a result that is not finite or outside the ranges of longitude and
// latitude. (The conic inverses stop their latitude iteration at 1e-4 radians, so they
// get the range check only.)
constexpr double kBackMetres = 1.0;
constexpr double kMetresPerDegree = 111320.0;

// Checks every option and the finished parameter block before the first point is read, so a bad
// option prints no results. Each point is then projected, projected back where the type allows it,
// and written as one line; the rejections are counted and reported through finish().
void run_project(const ProjectOptions& o) {
  const int32_t ell = ellipsoid_code(o.ellipsoid, "--ellipsoid");
  const int32_t type = parse_int_range(o.type, "--type", -99, 99);
  if (type == 0) throw UsageError("--type: 0 stands for no projection; use 1 for a transverse Mercator in zones");
  // These three types have no zones and no check by projecting back; any other type is handled as
  // a transverse Mercator below.
  const bool conic = type == 3 || type == 4 || type == 5;
  const double cm = parse_range(o.cm, "--cm", -360.0, 360.0);
  const double lat0 = parse_range(o.lat0, "--lat0", -89.0, 89.0);
  const double sp1 = parse_range(o.sp1, "--sp1", -89.0, 89.0), sp2 = parse_range(o.sp2, "--sp2", -89.0, 89.0);
  const double fe = parse_range(o.fe, "--fe", -1.0e8, 1.0e8), fn = parse_range(o.fn, "--fn", -1.0e8, 1.0e8);
  const double k0 = parse_above(o.k0, "--k0", 0.0, 10.0);
  const double zw = parse_range(o.zw, "--zw", 0.0, 360.0);
  const int32_t zone_arg = parse_int_range(o.zone, "--zone", 0, 60);
  // The defaults of 0 and 0 meet this condition as well, so a conic needs at least one parallel
  // given.
  if (conic && sp1 == -sp2) {
    throw UsageError("--sp1, --sp2: standard parallels symmetric about the equator give no cone");
  }
  if (!conic && zw == 0.0 && type <= 2) throw UsageError("--zw: types 1 and 2 need a positive zone width");
  // An easting does not tell its zone: with the defaults, 500000 0 is longitude 3 in zone 31 and
  // longitude 9 in zone 32.
  if (o.inverse && !conic && zone_arg == 0) throw UsageError("--zone: the inverse projection needs the zone (1 to 60)");
  const auto pb = block_for(ell, type, cm, lat0, sp1, sp2, fe, fn, k0, zw);
  // CRDPRM is called without a status argument, so parameters it cannot handle are recognised by
  // infinities or NaN in the block.
  for (double v : pb) {
    if (!std::isfinite(v)) throw UsageError("these projection parameters give no usable projection (--sp1, --sp2, --lat0)");
  }
  // Element 17 of a conic's block is zero when no cone results; this also catches parallels that
  // get past the exact comparison above.
  if (conic && pb[17] == 0.0) throw UsageError("--sp1, --sp2: these standard parallels give no cone");
  std::size_t point = 0;
  const int rejected = for_each_group(o.values, 2, o.inverse ? "east north" : "lon lat", [&](const auto& v) {
    // The zone is set afresh for each point, because LL2EN puts the zone it chose into the
    // variable; a shared one would force the first point's zone on all that follow.
    int32_t ierr = 0, zone = zone_arg;
    std::string line, tag, reason;
    // Counts points over the whole input, so it differs from the line number where a line holds
    // several points or lines are skipped.
    ++point;
    if (o.inverse) {
      double lon = 0.0, lat = 0.0;
      EN2LL(&v[0], &v[1], &zone, &lon, &lat, pb.data(), &ierr);
      if (ierr != 0) {
        tag = "status " + std::to_string(ierr);
        reason = "EN2LL status " + std::to_string(ierr) + ": " + inverse_reason(ierr);
      } else if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) {
        tag = "no valid result";
        reason = "the point lies outside the area the projection covers (no valid longitude and latitude)";
      } else {
        // The check works on a copy of the zone, and its outputs start as NaN, so a result that
        // was not written cannot pass for a match.
        int32_t back_zone = zone, back_err = 0;
        double e = NAN, n = NAN;
        LL2EN(&lon, &lat, &back_zone, &e, &n, pb.data(), &back_err);
        // Near the poles (|lat| > 89) the forward projection takes no point back.
        const bool checkable = !conic && std::fabs(lat) <= 89.0;
        // Written as a negated <= so that a NaN distance is rejected too; a plain > would be false
        // for NaN and let the point through.
        if (checkable && (back_err != 0 || !(std::hypot(e - v[0], n - v[1]) <= kBackMetres))) {
          tag = "out of reach";
          reason = "the point lies outside the area the projection series cover (its result does not project back)";
        } else {
          line = printf_string("%.9f %.9f", lon, lat);
        }
      }
    } else {
      double east = 0.0, north = 0.0;
      // The zone goes in as 0 or the user's choice and comes out as the one used, which the output
      // line prints.
      LL2EN(&v[0], &v[1], &zone, &east, &north, pb.data(), &ierr);
      if (ierr != 0) {
        tag = "status " + std::to_string(ierr);
        reason = "LL2EN status " + std::to_string(ierr) + ": " + forward_reason(v[0], v[1]);
      } else if (!std::isfinite(east) || !std::isfinite(north)) {
        tag = "no valid result";
        reason = "the result is not finite";
      } else {
        double lon = NAN, lat = NAN;
        int32_t back_err = 0, back_zone = zone;
        // For conics lon and lat stay NaN; the distance below is then NaN as well, and the !conic
        // test keeps it out of the decision.
        if (!conic) EN2LL(&east, &north, &back_zone, &lon, &lat, pb.data(), &back_err);
        // Longitude degrees shrink with the cosine of the latitude: at 60 degrees an error of
        // 0.00001 degrees is 0.56 m in longitude, which passes, but 1.11 m in latitude, which does
        // not.
        const double off = kMetresPerDegree * std::hypot((lon - v[0]) * std::cos(v[1] * (M_PI / 180.0)), lat - v[1]);
        if (!conic && (back_err != 0 || !(off <= kBackMetres))) {
          tag = "out of reach";
          reason = "the point lies too far from the zone's central meridian for the projection series";
        } else {
          line = conic ? printf_string("%.4f %.4f", east, north) : printf_string("%.4f %.4f %d", east, north, zone);
        }
      }
    }
    // An empty reason is the mark of success, so each failing branch above must set a reason along
    // with its tag.
    if (reason.empty()) {
      std::cout << line << "\n";
      return true;
    }
    // A rejected point still takes one line on standard output, which keeps output lines in step
    // with input points.
    std::cout << "rejected (" << tag << ")\n";
    note_rejection(point, v, reason);
    return false;
  });
  finish(rejected);
}

// Defines the shift once and applies it to each triple. Input outside the ranges is reported with
// its point number, while a result that comes out invalid is counted as a rejection and the run
// goes on.
void run_datum(const DatumOptions& o) {
  const int32_t from = ellipsoid_code(o.from, "--from");
  const int32_t to = ellipsoid_code(o.to, "--to");
  const double dx = parse_range(o.dx, "--dx", -1.0e6, 1.0e6), dy = parse_range(o.dy, "--dy", -1.0e6, 1.0e6),
               dz = parse_range(o.dz, "--dz", -1.0e6, 1.0e6);
  const double rx = parse_range(o.rx, "--rx", -1.0e5, 1.0e5), ry = parse_range(o.ry, "--ry", -1.0e5, 1.0e5),
               rz = parse_range(o.rz, "--rz", -1.0e5, 1.0e5);
  const double ppm = parse_range(o.ppm, "--ppm", -1.0e5, 1.0e5);
  // Only the ellipsoid elements of the blocks are read.
  const auto pb1 = block_for(from, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 6.0);
  const auto pb2 = block_for(to, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 6.0);
  double dp[17];
  DEFINE_DATUM(&dx, &dy, &dz, &rx, &ry, &rz, &ppm, dp);
  const int32_t dir = o.reverse ? -1 : 1;
  std::size_t point = 0;
  const int rejected = for_each_group(o.values, 3, "lon lat h", [&](const auto& v) {
    ++point;
    const std::string which = "point " + std::to_string(point);
    check_range(v[0], which + ": longitude", -360.0, 360.0);
    check_range(v[1], which + ": latitude", -90.0, 90.0);
    check_range(v[2], which + ": height", -1.0e8, 1.0e8);
    // Both sides start with the input: forward conversion reads side 1 and writes side 2, the
    // reverse reads side 2 and writes side 1, so no separate set-up for each direction is needed.
    double lon1 = v[0], lat1 = v[1], h1 = v[2], lon2 = v[0], lat2 = v[1], h2 = v[2];
    CONVERT_DATUM(&dir, &lon1, &lat1, &h1, pb1.data(), &lon2, &lat2, &h2, pb2.data(), dp);
    // Takes the side that was written, which depends on the direction.
    const double lon = o.reverse ? lon1 : lon2, lat = o.reverse ? lat1 : lat2, h = o.reverse ? h1 : h2;
    if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(h) || std::fabs(lat) > 90.0) {
      std::cout << "rejected (no valid result)\n";
      note_rejection(point, v, "the converted point is not finite");
      return false;
    }
    std::cout << printf_string("%.9f %.9f %.4f", lon, lat, h) << "\n";
    return true;
  });
  finish(rejected);
}

// The option objects are shared pointers because CLI11 keeps references to their fields and fills
// them during parsing, after this function has returned; the copies held by the callbacks keep
// them alive until then.
void setup(CLI::App& app) {
  auto opts = std::make_shared<ProjectOptions>();
  auto* p = app.add_subcommand("project", "Project lon/lat to easting/northing (or back with --inverse)");
  // The field is a string, so CLI11 accepts any text here and run_project does the checking;
  // type_name changes the help text only.
  p->add_option("--ellipsoid,-e", opts->ellipsoid, "Ellipsoid code 1..22 (default 20)")->type_name("INT");
  p->add_option("--type,-t", opts->type,
                "Projection type: 3 Lambert conformal conic, 4 Albers, 5 equidistant conic; any other\n"
                "value a transverse Mercator in zones (1 = UTM-style; 0 is rejected) (default 1)")->type_name("INT");
  p->add_option("--cm", opts->cm, "Central meridian, degrees; transverse Mercator: of zone 1 (default -177)")->type_name("NUM");
  p->add_option("--lat0", opts->lat0, "Latitude of origin, degrees (default 0)")->type_name("NUM");
  p->add_option("--sp1", opts->sp1, "First standard parallel, degrees (conics)")->type_name("NUM");
  p->add_option("--sp2", opts->sp2, "Second standard parallel, degrees (conics)")->type_name("NUM");
  p->add_option("--fe", opts->fe, "False easting, metres (default 500000)")->type_name("NUM");
  p->add_option("--fn", opts->fn, "False northing, metres (default 0)")->type_name("NUM");
  p->add_option("--k0", opts->k0, "Central scale factor, transverse Mercator (default 0.9996)")->type_name("NUM");
  p->add_option("--zw", opts->zw, "Zone width, degrees, transverse Mercator (default 6)")->type_name("NUM");
  p->add_option("--zone,-z", opts->zone, "Zone; 0 (default) lets the forward projection choose it")->type_name("INT");
  p->add_flag("--inverse,-i", opts->inverse, "Read 'east north' and write 'lon lat'");
  p->add_option("values", opts->values, "lon lat pairs (east north with --inverse); else read from standard input");
  p->footer(
      "Writes one line per point: 'east north zone' (conics: 'east north'), or 'lon lat' with\n"
      "--inverse; a rejected point prints 'rejected (status N)' for the routine's status, or\n"
      "'rejected (out of reach)' or '(no valid result)', with the reason in words on standard\n"
      "error, and the exit status is 1. Every\n"
      "result is checked to map back onto its input, so points beyond the reach of the\n"
      "transverse Mercator series are rejected rather than printed.\n"
      "Examples:\n"
      "  zarnu project 3 0                      UTM on WGS84: 500000.0000 0.0000 31\n"
      "  zarnu project -i -z 32 166021.4431 0   back to 6 0\n"
      "  zarnu project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -- -75 35\n"
      "  printf '2.35 48.85\\n-3.7 40.4\\n' | zarnu project");
  // Captures the pointer by value; capturing by reference would leave the callback with a dangling
  // local variable.
  p->callback([opts] { run_project(*opts); });

  auto dopts = std::make_shared<DatumOptions>();
  auto* d = app.add_subcommand("datum", "Shift lon/lat/height between datums with seven parameters");
  d->add_option("--from", dopts->from, "Ellipsoid code of datum 1 (default 20)")->type_name("INT");
  d->add_option("--to", dopts->to, "Ellipsoid code of datum 2 (default 20)")->type_name("INT");
  d->add_option("--dx", dopts->dx, "Translation X, metres")->type_name("NUM");
  d->add_option("--dy", dopts->dy, "Translation Y, metres")->type_name("NUM");
  d->add_option("--dz", dopts->dz, "Translation Z, metres")->type_name("NUM");
  d->add_option("--rx", dopts->rx, "Rotation about X, arc-seconds (coordinate-frame convention)")->type_name("NUM");
  d->add_option("--ry", dopts->ry, "Rotation about Y, arc-seconds")->type_name("NUM");
  d->add_option("--rz", dopts->rz, "Rotation about Z, arc-seconds")->type_name("NUM");
  d->add_option("--ppm", dopts->ppm, "Scale change, parts per million")->type_name("NUM");
  d->add_flag("--reverse,-r", dopts->reverse, "Convert from datum 2 to datum 1");
  d->add_option("values", dopts->values, "lon lat h triples (degrees, metres); else read from standard input");
  d->footer(
      "Writes 'lon lat h' on the other datum, one line per point (longitude -360..360,\n"
      "latitude -90..90, height within +-1e8 m).\n"
      "Examples:\n"
      "  zarnu datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 2.35 48.85 35\n"
      "  zarnu datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 -r 2.348714461 48.849085261 83.315");
  d->callback([dopts] { run_datum(*dopts); });
}

// Projects one point and brings it back, then projects one point with a conic, using fixed
// parameters.
void demo(std::ostream& out) {
  const auto pb = block_for(20, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 6.0);
  const double lon = 2.2945, lat = 48.8584;
  int32_t zone = 0, ierr = 0;
  double east = 0.0, north = 0.0, lon2 = 0.0, lat2 = 0.0;
  // Zone 0 goes in and 31 comes out, as longitude 2.2945 lies between 0 and 6; the next call needs
  // that value to find its way back.
  LL2EN(&lon, &lat, &zone, &east, &north, pb.data(), &ierr);
  EN2LL(&east, &north, &zone, &lon2, &lat2, pb.data(), &ierr);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "LL2EN, UTM on ellipsoid 20: %.4f E %.4f N -> zone %d, E %.3f m, N %.3f m\n"
                "EN2LL back: %.9f E %.9f N (status %d)\n",
                lon, lat, zone, east, north, lon2, lat2, ierr);
  out << buf;
  // A conic takes its shape from the two parallels, so the zone width can be 0 here.
  const auto lcc = block_for(3, 3, -96.0, 23.0, 33.0, 45.0, 0.0, 0.0, 1.0, 0.0);
  const double llon = -75.0, llat = 35.0;
  LL2EN(&llon, &llat, &zone, &east, &north, lcc.data(), &ierr);
  std::snprintf(buf, sizeof buf, "Lambert conformal conic (ellipsoid 3, 33/45 N, 96 W, 23 N): 75 W 35 N -> E %.2f, N %.2f\n",
                east, north);
  out << buf;
}

// setup and demo have internal linkage, so these two objects are what connects them to the rest of
// the program; without them the subcommands and the demo section would not appear.
const Registrar reg(20, setup);
const DemoRegistrar dem(20, "Map projections and datum shifts", demo);

}  // namespace
}  // namespace zarnu::cli
