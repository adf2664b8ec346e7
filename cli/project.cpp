// zarnu project, zarnu datum: map projections and datum shifts from the command line.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks_coordinates.h"
#include "cli.h"
#include "ellipsoids.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// Text options, parsed by parse_double/parse_int for messages that name the option.
struct ProjectOptions {
  // The defaults describe UTM on ellipsoid 20. cm is the meridian of zone 1 and zw the spacing, so
  // zone 31 is centred on -177 + 30 * 6 = 3 degrees. An empty zone means that the option was not
  // given, which run_project() tells apart from a number.
  std::string ellipsoid = "20", type = "1", cm = "-177", lat0 = "0", sp1 = "0", sp2 = "0", fe = "500000",
              fn = "0", k0 = "0.9996", zw = "6", zone;  // no zone: see extras::default_zone
  bool inverse = false;
  std::vector<std::string> values;
};

// Kept as text for the same reason as the projection options. The defaults are the same ellipsoid
// on both sides and a zero shift.
struct DatumOptions {
  std::string from = "20", to = "20", dx = "0", dy = "0", dz = "0", rx = "0", ry = "0", rz = "0", ppm = "0";
  bool reverse = false;
  std::vector<std::string> values;
};

// Builds the 20-number parameter block that the projection and datum routines read. Nothing is
// validated here: run_project() checks the parameters before the call and the block after it,
// while run_datum() passes fixed values with a checked ellipsoid.
std::vector<double> block_for(int32_t ell, int32_t type, double cm, double lat0, double sp1, double sp2, double fe,
                              double fn, double k0, double zw) {
  std::vector<double> pb(20, 0.0);
  const int32_t host = 0;
  CRDPRM(&ell, &type, &host, &cm, &lat0, &sp1, &sp2, &fe, &fn, &k0, &zw, pb.data());
  return pb;
}

// A code 1..22 or a name of zarnu ellipsoids.
int32_t ellipsoid_code(const std::string& text, const std::string& what) {
  std::string problem;
  // Trouble is reported through problem, not through the code, so check() has to see it before the
  // code is used. what is the option's name for the message.
  const int32_t code = extras::ellipsoid_from_text(text, what, problem);
  check(problem);
  return code;
}

// Calls fn once per group of `arity` numbers: from the arguments, or else from the lines
// of standard input (blank lines and lines starting with '#' are skipped). Returns the
// number of groups for which fn reported a rejection.
template <class Fn>
int for_each_group(const std::vector<std::string>& args, std::size_t arity, const char* names, Fn fn) {
  int rejected = 0;
  // Shared by both sources; where names the source in messages. The count is tested before the
  // first group runs, so five arguments in groups of two print nothing at all.
  auto run = [&](const std::vector<std::string>& fields, const std::string& where) {
    if (fields.size() % arity != 0) {
      throw UsageError(where + ": expected groups of " + std::to_string(arity) + " numbers (" + names + "), got " +
                       std::to_string(fields.size()));
    }
    for (std::size_t i = 0; i < fields.size(); i += arity) {
      std::vector<double> v;
      // Numbers are parsed group by group, so a bad one in a later group stops the run after the
      // earlier points have been printed.
      for (std::size_t k = 0; k < arity; ++k) v.push_back(parse_double(fields[i + k], where));
      // A rejection is only counted and the next group still runs; exceptions are what end the
      // loop early.
      if (!fn(v)) ++rejected;
    }
  };
  // With arguments present, standard input is not read.
  if (!args.empty()) {
    run(args, "arguments");
    return rejected;
  }
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    const auto fields = split_fields(line);
    // A '#' counts only at the start of a line's first field; one after the numbers is not cut off
    // and is parsed as a field.
    if (fields.empty() || fields[0][0] == '#') continue;
    // Each line must hold whole groups by itself, though it may hold several: four numbers on a
    // line are two lon lat pairs, but a pair cannot be split over two lines.
    run(fields, "input line " + std::to_string(number));
  }
  return rejected;
}

// The reason for a rejected point, on standard error after its line of output.
void note_rejection(std::size_t point, const std::vector<double>& v, const std::string& reason) {
  std::string values;
  for (double x : v) values += (values.empty() ? "" : " ") + number_text(x);
  // Pushes out the buffered result line first, so that on a terminal showing both streams the
  // reason follows the line it belongs to.
  std::cout.flush();
  std::cerr << "zarnu: point " << point << " (" << values << ") rejected: " << reason << "\n";
}

// Called after the last point, so that rejections make the command fail without cutting the output
// short. It throws runtime_error rather than UsageError, since the command line itself was in
// order.
void finish(int rejected) {
  if (rejected > 0) {
    throw std::runtime_error(std::to_string(rejected) + (rejected == 1 ? " point was" : " points were") +
                             " rejected");
  }
}

// The words of a rejected point: the routine's status with its number, or the check's.
std::string reason(const char* routine, std::int32_t status) {
  // The checks have status names of their own under "CHECK". A status without a name there came
  // from the routine, so its name and number are put in front of the words.
  const bool own = extras::status_name("CHECK", status) == nullptr;
  return (own ? std::string(routine) + " status " + std::to_string(status) + ": " : std::string()) +
         extras::status_text(routine, status);
}

// The values are positional, in the same order in which run_project() fills ProjectionParams; a
// new option has to go in the same place in both.
const extras::ProjectionNames kNames{"--ellipsoid", "--type", "--cm", "--lat0", "--sp1",
                                     "--sp2",       "--fe",   "--fn", "--k0",   "--zw"};

// Validates in stages, each relying on the one before: the option texts, the parameters together,
// the block built from them, then the zone against that block. Only then are points read, so a bad
// option is reported before any output.
void run_project(const ProjectOptions& o) {
  const int32_t ell = ellipsoid_code(o.ellipsoid, "--ellipsoid");
  // Braced initialisers are evaluated left to right, so with several bad options the first in this
  // order is the one reported.
  const extras::ProjectionParams params{ell,
                                        parse_int(o.type, "--type"),
                                        parse_double(o.cm, "--cm"),
                                        parse_double(o.lat0, "--lat0"),
                                        parse_double(o.sp1, "--sp1"),
                                        parse_double(o.sp2, "--sp2"),
                                        parse_double(o.fe, "--fe"),
                                        parse_double(o.fn, "--fn"),
                                        parse_double(o.k0, "--k0"),
                                        parse_double(o.zw, "--zw")};
  check(extras::projection_problem(params, kNames));
  const int32_t type = static_cast<int32_t>(params.type);
  const bool conic = extras::is_conic(type);
  const auto pb = block_for(ell, type, params.cm, params.lat0, params.sp1, params.sp2, params.fe, params.fn, params.k0,
                            params.zw);
  // The parameters passed on their own; this looks at what CRDPRM made of them before any point
  // uses the block.
  check(extras::block_problem(pb.data(), kNames));
  // The value used when no --zone is given. It depends on the block, so it can only be found once
  // that is built.
  int32_t zone_arg = extras::default_zone(pb.data());
  if (o.zone.empty()) {
    // Going back, an easting and northing do not say which zone they belong to, so a block that
    // needs a zone must be given one. The forward direction can choose it from the longitude.
    if (o.inverse) check(extras::zone_needed_problem(pb.data(), "--zone"));
  } else {
    const double zone = parse_double(o.zone, "--zone");
    check(extras::zone_problem(zone, pb.data(), "--zone"));
    // Converted only after zone_problem() has judged the value as typed, so that the cast cannot
    // hide a bad number.
    zone_arg = static_cast<int32_t>(zone);
  }
  // Made once and used for each point; pb stays in scope as long as proj does.
  const extras::CheckedProjection proj(pb.data());
  std::size_t point = 0;
  const int rejected = for_each_group(o.values, 2, o.inverse ? "east north" : "lon lat", [&](const auto& v) {
    std::string line, why;
    std::int32_t status = extras::kAccepted;
    // Counts points from 1 across all input lines, rejected ones included, so the number in a
    // message is the position in the input.
    ++point;
    if (o.inverse) {
      const extras::InversePoint r = proj.inverse(v[0], v[1], zone_arg);
      status = r.status;
      if (status == ZARNU_EN2LL_DONE) {
        line = printf_string("%.9f %.9f", r.lon, r.lat);
      } else {
        why = reason("EN2LL", status);
      }
    } else {
      const extras::ForwardPoint r = proj.forward(v[0], v[1], zone_arg);
      status = r.status;
      if (status == ZARNU_LL2EN_DONE) {
        // The conics have no zones, so their lines carry two numbers instead of three.
        line = conic ? printf_string("%.4f %.4f", r.east, r.north)
                     : printf_string("%.4f %.4f %d", r.east, r.north, r.zone);
      } else {
        // For this status the words are worked out from the longitude and latitude themselves;
        // other statuses are described by number alone.
        why = status == ZARNU_LL2EN_REJECTED
                  ? "LL2EN status " + std::to_string(status) + ": " + extras::forward_rejection(v[0], v[1])
                  : reason("LL2EN", status);
      }
    }
    // An empty why is what marks a point as accepted, so a branch that fails has to set it.
    if (why.empty()) {
      std::cout << line << "\n";
      return true;
    }
    // A rejected point still takes one line on standard output, which keeps the output lines in
    // step with the input points.
    std::cout << "rejected (" << extras::status_tag(status) << ")\n";
    note_rejection(point, v, why);
    return false;
  });
  finish(rejected);
}

// The shift and both ellipsoid blocks are prepared once, then applied to each lon lat h triple.
// Options are checked before the first point is read.
void run_datum(const DatumOptions& o) {
  const int32_t from = ellipsoid_code(o.from, "--from");
  const int32_t to = ellipsoid_code(o.to, "--to");
  const extras::DatumParams params{parse_double(o.dx, "--dx"), parse_double(o.dy, "--dy"),
                                   parse_double(o.dz, "--dz"), parse_double(o.rx, "--rx"),
                                   parse_double(o.ry, "--ry"), parse_double(o.rz, "--rz"),
                                   parse_double(o.ppm, "--ppm")};
  check(extras::datum_problem(params, {"--dx", "--dy", "--dz", "--rx", "--ry", "--rz", "--ppm"}));
  // Only the ellipsoid elements of the blocks are read.
  const auto pb1 = block_for(from, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 6.0);
  const auto pb2 = block_for(to, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 6.0);
  // Filled by DEFINE_DATUM from the seven parameters and then passed unchanged to each conversion.
  double dp[17];
  DEFINE_DATUM(&params.dx, &params.dy, &params.dz, &params.rx, &params.ry, &params.rz, &params.ppm, dp);
  // Only the direction changes for --reverse. pb1 stays the block of --from and pb2 that of --to,
  // so the blocks must not be swapped as well.
  const int32_t dir = o.reverse ? -1 : 1;
  std::size_t point = 0;
  const int rejected = for_each_group(o.values, 3, "lon lat h", [&](const auto& v) {
    ++point;
    const std::string which = "point " + std::to_string(point);
    // Input outside the allowed range goes through check() like a bad option, and is not counted
    // as a rejection. Only a failed conversion takes the path below, after which the next point is
    // still tried.
    check(extras::datum_point_problem(v[0], v[1], v[2], which + ": longitude", which + ": latitude",
                                      which + ": height"));
    const extras::DatumPoint r = extras::convert_datum_point(dir, v[0], v[1], v[2], pb1.data(), pb2.data(), dp);
    if (r.status != extras::kAccepted) {
      std::cout << "rejected (" << extras::status_tag(r.status) << ")\n";
      note_rejection(point, v, extras::status_text("CHECK", r.status));
      return false;
    }
    std::cout << printf_string("%.9f %.9f %.4f", r.lon, r.lat, r.h) << "\n";
    return true;
  });
  // Reached once all the points are done, so the accepted ones have been printed by the time it
  // throws.
  finish(rejected);
}

void setup(CLI::App& app) {
  // Parsing writes into this object after setup() has returned; the pointer captured by the
  // callback keeps it alive for that.
  auto opts = std::make_shared<ProjectOptions>();
  auto* p = app.add_subcommand("project", "Project lon/lat to easting/northing (or back with --inverse)");
  p->add_option("--ellipsoid,-e", opts->ellipsoid,
                "Ellipsoid: a code 1..22 or a name of zarnu ellipsoids (default 20, WGS 84)")->type_name("CODE|NAME");
  add_number(p, "--type,-t", opts->type,
             "Projection type: 3 Lambert conformal conic, 4 Albers, 5 equidistant conic; any other\n"
             "value a transverse Mercator in zones (1 = UTM-style; 0 is rejected)",
             NumberType::integer);
  add_number(p, "--cm", opts->cm, "Central meridian, degrees; transverse Mercator: of zone 1");
  add_number(p, "--lat0", opts->lat0, "Latitude of origin, degrees");
  add_number(p, "--sp1", opts->sp1, "First standard parallel, degrees (conics)");
  add_number(p, "--sp2", opts->sp2, "Second standard parallel, degrees (conics)");
  add_number(p, "--fe", opts->fe, "False easting, metres");
  add_number(p, "--fn", opts->fn, "False northing, metres");
  add_number(p, "--k0", opts->k0, "Central scale factor, transverse Mercator");
  add_number(p, "--zw", opts->zw, "Zone width, degrees, transverse Mercator");
  // Left as an empty string when absent, which is how run_project() knows that the forward may
  // choose the zone.
  add_number(p, "--zone,-z", opts->zone,
             "Zone 1..60; without it the forward chooses each point's zone (longitude 180: zone 60)\n"
             "and a single transverse Mercator (--zw 0) uses zone 1; the conics have none",
             NumberType::integer);
  p->add_flag("--inverse,-i", opts->inverse, "Read 'east north' and write 'lon lat'");
  add_number(p, "values", opts->values, "lon lat pairs (east north with --inverse); else read from standard input");
  p->footer(
      "Writes one line per point: 'east north zone' (conics: 'east north'), or 'lon lat' with\n"
      "--inverse; a rejected point prints 'rejected (status N)' for the routine's status, or\n"
      "'rejected (out of reach)', '(out of range)' or '(not finite)' for a result the checks\n"
      "refuse, with the reason in words on standard error, and the exit status is 1. Every\n"
      "transverse Mercator result is checked to map back onto its input within 1 m, so points\n"
      "beyond the reach of its series are rejected rather than printed. The conics take a\n"
      "longitude's difference from --cm within -180..180 degrees, and their inverse is refined\n"
      "against the forward until it maps back to within nanometres.\n"
      "Examples:\n"
      "  zarnu project 3 0                      UTM on WGS84: 500000.0000 0.0000 31\n"
      "  zarnu project -i -z 32 166021.4431 0   back to 6 0\n"
      "  zarnu project -e 3 -t 3 --cm -96 --lat0 23 --sp1 33 --sp2 45 --fe 0 -- -75 35\n"
      "  printf '2.35 48.85\\n-3.7 40.4\\n' | zarnu project");
  // The parsed options are read only here, when the subcommand runs. Usage errors and the failure
  // from finish() leave through this call.
  p->callback([opts] { run_project(*opts); });

  auto dopts = std::make_shared<DatumOptions>();
  auto* d = app.add_subcommand("datum", "Shift lon/lat/height between datums with seven parameters");
  d->add_option("--from", dopts->from, "Ellipsoid of datum 1: a code 1..22 or a name (default 20, WGS 84)")
      ->type_name("CODE|NAME");
  d->add_option("--to", dopts->to, "Ellipsoid of datum 2: a code 1..22 or a name (default 20, WGS 84)")
      ->type_name("CODE|NAME");
  add_number(d, "--dx", dopts->dx, "Translation X, metres");
  add_number(d, "--dy", dopts->dy, "Translation Y, metres");
  add_number(d, "--dz", dopts->dz, "Translation Z, metres");
  add_number(d, "--rx", dopts->rx, "Rotation about X, arc-seconds (coordinate-frame convention)");
  add_number(d, "--ry", dopts->ry, "Rotation about Y, arc-seconds");
  add_number(d, "--rz", dopts->rz, "Rotation about Z, arc-seconds");
  add_number(d, "--ppm", dopts->ppm, "Scale change, parts per million");
  d->add_flag("--reverse,-r", dopts->reverse, "Convert from datum 2 to datum 1");
  add_number(d, "values", dopts->values, "lon lat h triples (degrees, metres); else read from standard input");
  d->footer(
      "Writes 'lon lat h' on the other datum, one line per point (longitude -360..360,\n"
      "latitude -90..90, height within +-1e8 m).\n"
      "Examples:\n"
      "  zarnu datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 2.35 48.85 35\n"
      "  zarnu datum --from international1924 --to wgs84 --dx -87 --dy -98 --dz -121 2.35 48.85 35\n"
      "  zarnu datum --from 2 --to 20 --dx -87 --dy -98 --dz -121 -r 2.348714461 48.849085261 83.315");
  d->callback([dopts] { run_datum(*dopts); });
}

// Runs one point there and back through UTM, then one through a Lambert conic, calling the library
// directly rather than through CheckedProjection.
void demo(std::ostream& out) {
  const auto pb = block_for(20, 1, -177.0, 0.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 6.0);
  const double lon = 2.2945, lat = 48.8584;
  // LL2EN picks the zone and stores it here: longitude 2.2945 falls in the six degrees around 3,
  // which is zone 31. EN2LL then needs that value to go back.
  int32_t zone = 0, ierr = ZARNU_LL2EN_DONE;
  double east = 0.0, north = 0.0, lon2 = 0.0, lat2 = 0.0;
  LL2EN(&lon, &lat, &zone, &east, &north, pb.data(), &ierr);
  // Overwrites ierr, so the status printed below is that of the inverse.
  EN2LL(&east, &north, &zone, &lon2, &lat2, pb.data(), &ierr);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "LL2EN, UTM on ellipsoid 20: %.4f E %.4f N -> zone %d, E %.3f m, N %.3f m\n"
                "EN2LL back: %.9f E %.9f N (status %d)\n",
                lon, lat, zone, east, north, lon2, lat2, ierr);
  out << buf;
  // Both standard parallels matter for this type; the zone width is 0, as a conic has no zones.
  const auto lcc = block_for(3, 3, -96.0, 23.0, 33.0, 45.0, 0.0, 0.0, 1.0, 0.0);
  const double llon = -75.0, llat = 35.0;
  LL2EN(&llon, &llat, &zone, &east, &north, lcc.data(), &ierr);
  std::snprintf(buf, sizeof buf, "Lambert conformal conic (ellipsoid 3, 33/45 N, 96 W, 23 N): 75 W 35 N -> E %.2f, N %.2f\n",
                east, north);
  out << buf;
}

// As nothing else here calls setup() or demo(), these two objects, constructed at program start,
// are their only link to the rest of the program.
const Registrar reg(20, setup);
const DemoRegistrar dem(20, "Map projections and datum shifts", demo);

}  // namespace
}  // namespace zarnu::cli
