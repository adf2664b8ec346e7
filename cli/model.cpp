// zarnu model: magnetic and gravity anomaly of bodies given as triangle meshes, at a
// list of stations, through TESKMAGNET.
//
// Every number is checked with the checks Python makes too (extras/checks_potential.h)
// before any file is read; each body is checked to be closed and wound outwards unless
// --open is given. The remanence is taken as the inducing field is given, inclination
// positive down, and the columns are named as in Python (extras/body_model.h). The
// stations are computed in pieces when a progress line is shown, through
// extras::model_stations, which computes every piece about station 1 so that the
// results do not depend on the pieces.
#include "model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "body_model.h"
#include "checks_potential.h"
#include "cli.h"
#include "mesh.h"
#include "plot.h"
#include "progress.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {

ProfileAxis profile_axis(const std::vector<ModelStation>& s) {
  ProfileAxis a;
  if (s.empty()) return a;
  const double d1 = s.back().c1 - s.front().c1, d2 = s.back().c2 - s.front().c2;
  const double len = std::hypot(d1, d2);
  // A line whose ends differ in one coordinate only (to a part in 10^9) runs along it.
  if (s.size() == 1 || len == 0 || std::fabs(d2) <= 1e-9 * len) {
    // A list that ends where it starts has length 0 and gives no direction, so it lands here too
    // and is drawn against c1.
    a.title = "east (m)";
    for (const auto& p : s) a.x.push_back(p.c1);
  } else if (std::fabs(d1) <= 1e-9 * len) {
    a.title = "north (m)";
    for (const auto& p : s) a.x.push_back(p.c2);
  } else {
    const double u1 = d1 / len, u2 = d2 / len;
    // The sign of the north part is printed as its own character and the value as a magnitude, so
    // that a south-going line reads "0.6 east - 0.8 north" and not "+ -0.8".
    a.title = printf_string("along the line: %.3g east %c %.3g north (m)", u1, u2 < 0 ? '-' : '+', std::fabs(u2));
    for (const auto& p : s) a.x.push_back(u1 * p.c1 + u2 * p.c2);
  }
  return a;
}

namespace {

using Station = ModelStation;

// `what` names the kind of file in the messages. An empty file is no error here: it comes back as
// an empty string, and load_stations then reports that it holds no stations.
std::string read_file(const std::string& path, const char* what) {
  check_input_file(path, what);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string("cannot open ") + what + " '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  // Opening can succeed and reading still fail, so the stream is tested again after the copy;
  // otherwise a cut-off text would pass for the whole file.
  if (in.bad()) throw UsageError(std::string("cannot read ") + what + " '" + path + "'");
  return s.str();
}

std::vector<Station> load_stations(const std::string& path) {
  const std::string text = read_file(path, "station file");
  std::istringstream in(text);
  std::string line;
  std::vector<Station> out;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted before they are skipped, so that the number in a message
    // is the line's place in the file.
    ++number;
    const auto fields = split_fields(line);
    if (fields.empty() || fields[0][0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    // Only the first line of the file may be a header. Names that follow a comment or a blank line
    // are read as a station like any other line.
    if (out.empty() && number == 1) {
      // A header line of names.
      try {
        // The value is thrown away; only whether the first field parses matters. "east,north,up"
        // fails and is skipped, while a first line "0,north,up" counts as data and goes on to the
        // checks below.
        parse_double(fields[0], where);
      } catch (const UsageError&) {
        continue;
      }
    }
    if (fields.size() != 3) throw UsageError(where + ": expected three values east,north,up");
    const double m = extras::kMaxCoordinateM;
    // Each field is held to the coordinate limit of the mesh vertices, and the message names line
    // and column, as in "stations.csv:7 c2".
    out.push_back({parse_range(fields[0], where + " c1", -m, m), parse_range(fields[1], where + " c2", -m, m),
                   parse_range(fields[2], where + " c3", -m, m)});
  }
  if (out.empty()) throw UsageError(path + ": no stations found");
  if (out.size() > INT32_MAX - 1) throw UsageError(path + ": too many stations");
  return out;
}

// One value per body, or one value for every body.
std::vector<double> per_body(const std::string& text, std::size_t nb, const std::string& what) {
  auto v = parse_list(text, what);
  if (v.size() == 1) v.assign(nb, v[0]);
  // Tested after a single value has been spread, so one value fits however many bodies there are.
  // With three bodies "0.01" passes and "0.01,0.02" stops here. The values belong to the bodies by
  // position, in the order of the files.
  if (v.size() != nb) {
    throw UsageError(what + ": give one value, or one per body (" + std::to_string(nb) + ")");
  }
  return v;
}

// The numbers stay text until read_numbers parses them, because a body option may hold a list
// whose length can be judged only once the number of body files is known. By default
// susceptibility and density are 0, so a body gives no anomaly until one of them is set.
struct Options {
  std::vector<std::string> files;
  std::string field = "50000", inc = "90", dec = "0";
  std::string k = "0", q = "0", rem_inc = "0", rem_dec = "0", density = "0";
  std::string sweeps = "0";
  std::string output, svg;
  bool open = false;
};

// The inducing field and the bodies' properties, checked.
struct Magnetisation {
  double field = 0, inc = 0, dec = 0;
  int sweeps = 0;
  // One entry per body in the order of the body files; compute pairs them with the meshes by
  // position, so both lists must keep the same order and length.
  std::vector<extras::BodyProperties> bodies;
};

struct Result {
  std::vector<Station> stations;
  // Column c of station i is at res[c * n + i]. With 5 stations the gravity, column 5, of station
  // index 2 is at 5 * 5 + 2 = 27.
  std::vector<float> res;             // 6 x nobs, column-major (the columns of kModelColumns)
  std::vector<std::int32_t> status;   // per station: the checks' pass or not_finite
};

// The model at every station. `show_progress` computes the stations in pieces and
// draws the progress line between them.
Result compute(const std::vector<Mesh>& bodies, const std::vector<Station>& stations, const Magnetisation& m,
               bool show_progress = false) {
  const std::vector<float> props = extras::teskmagnet_props(m.bodies);
  std::vector<float> verts;
  std::vector<int32_t> nv, nf, tris;
  double demag_work = 0, facets = 0;
  for (const Mesh& b : bodies) {
    nv.push_back(static_cast<int32_t>(b.verts.size() / 3));
    nf.push_back(static_cast<int32_t>(b.tris.size() / 3));
    verts.insert(verts.end(), b.verts.begin(), b.verts.end());
    // The vertex numbers are appended without an offset: each body's triangles go on counting that
    // body's own vertices from 1, and the counts in nv and nf tell where one body ends and the
    // next begins.
    tris.insert(tris.end(), b.tris.begin(), b.tris.end());
    // A sweep is costed as the square of the body's facet count. The product starts from a double
    // because it outgrows 32 bits: 100 sweeps over 12000 facets are 1.44e10.
    demag_work += double(m.sweeps) * nf.back() * nf.back();
    facets += nf.back();
  }
  const std::size_t n = stations.size();
  std::vector<float> sx(n), sy(n), sz(n);
  for (std::size_t i = 0; i < n; ++i) {
    sx[i] = static_cast<float>(stations[i].c1);
    sy[i] = static_cast<float>(stations[i].c2);
    sz[i] = static_cast<float>(stations[i].c3);
  }
  // The call holds plain pointers into props, nv, verts, nf and tris. These vectors must be
  // complete before the pointers are taken and must not grow or go out of scope until the last
  // piece is done.
  extras::ModelCall call;
  call.nb = static_cast<int32_t>(bodies.size());
  call.field = static_cast<float>(m.field);
  call.inclination = static_cast<float>(m.inc);
  call.declination = static_cast<float>(m.dec);
  call.sweeps = m.sweeps;
  call.props = props.data();
  call.nvert = nv.data();
  call.verts = verts.data();
  call.nface = nf.data();
  call.faces = tris.data();
  // The first station of the whole list, set once outside the loop, so that a piece starting
  // further along still refers to the same point. This needs at least one station, which
  // load_stations guarantees for a command-line run.
  call.origin[0] = sx[0];
  call.origin[1] = sy[0];
  call.origin[2] = sz[0];
  Result r{stations, std::vector<float>(6 * n, 0.0f), std::vector<std::int32_t>(n, extras::kAccepted)};

  // Pieces of about 2 10^6 facet-station evaluations, but never so many that the
  // demagnetisation, repeated in every piece, adds more than a tenth to the work.
  Progress progress("model", "stations", n);
  // Without a progress line there is nothing to show between pieces, so everything goes in one
  // call and the demagnetisation is done once.
  std::size_t pieces = 1;
  if (show_progress && progress.enabled()) {
    const double station_work = double(n) * facets;
    // P pieces repeat the demagnetisation P - 1 times, and by_demag keeps that extra within a
    // tenth of the total. For 5000 stations and one body of 12000 facets, by_size is 6e7 / 2e6 =
    // 30; one sweep adds 1.44e8 of work, by_demag falls to about 1.14, and a single piece is left.
    const double by_size = std::ceil(station_work / 2e6);
    const double by_demag = demag_work > 0 ? 1 + 0.1 * (station_work + demag_work) / demag_work : by_size;
    // The upper limit of n keeps every piece from being empty, the lower one makes sure the loop
    // runs, and the cast rounds down so that neither bound is exceeded.
    pieces = static_cast<std::size_t>(std::clamp(std::min(by_size, by_demag), 1.0, double(n)));
  }
  std::int32_t status = ZARNU_TESKMAGNET_DONE;
  for (std::size_t p = 0; p < pieces && status == ZARNU_TESKMAGNET_DONE; ++p) {
    // Each piece starts where the one before ended, and the last ends at n, whatever the
    // remainder: 10 stations in 3 pieces are split as 0 to 3, 3 to 6 and 6 to 10.
    const std::size_t s0 = n * p / pieces, s1 = n * (p + 1) / pieces;
    // The output pointer starts at row s0, but the column spacing passed is n and not the length
    // of the piece, so that each piece fills its own rows of the full table. A status other than
    // done ends the loop.
    status = extras::model_call_status(
        status, extras::model_stations(call, s1 - s0, &sx[s0], &sy[s0], &sz[s0], &r.res[s0], n, &r.status[s0]));
    progress.update(s1);
  }
  // Having no body is put down to the input and raised as a UsageError; other failures are runtime
  // errors. Either throw keeps a partly filled table from reaching the writers.
  if (status == ZARNU_TESKMAGNET_NO_BODY) throw UsageError(extras::status_text("TESKMAGNET", status));
  if (status != ZARNU_TESKMAGNET_DONE) {
    throw std::runtime_error("the body model failed with status " + std::to_string(status) + ": " +
                             extras::status_text("TESKMAGNET", status));
  }
  return r;
}

void write_csv(std::ostream& out, const Result& r) {
  const std::size_t n = r.stations.size();
  const char* sep = "";
  // The exchange hands out the empty separator once and a comma from then on, so the header line
  // does not start with a comma.
  for (const char* name : extras::kStationColumns) out << std::exchange(sep, ",") << name;
  for (const auto& c : extras::kModelColumns) out << "," << c.name;
  out << "\n";
  for (std::size_t i = 0; i < n; ++i) {
    const auto& s = r.stations[i];
    // The coordinates are doubles and get ten digits, so 1234567.891 comes back as it was given;
    // the results are floats, which carry about seven digits.
    out << printf_string("%.10g,%.10g,%.10g", s.c1, s.c2, s.c3);
    if (r.status[i] != extras::kAccepted) {
      // A rejected station keeps its line, so output lines still match the stations in order, but
      // the line has four fields instead of nine.
      out << ",rejected (" << extras::status_tag(r.status[i]) << ")\n";
      continue;
    }
    for (int c = 0; c < 6; ++c) out << printf_string(",%.7g", static_cast<double>(r.res[c * n + i]));
    out << "\n";
  }
}

// What a panel of the profile cannot show: the words that stand in its place of a line
// that would be flat (no property gives that anomaly), or "".
std::string magnetic_absence(const Magnetisation& m) {
  // Remanence is Q k F, so a zero field removes it along with the induced part. For the same
  // reason the loop below looks only at the susceptibility: with k at 0, no value of Q gives a
  // magnetisation.
  if (m.field == 0) return "no magnetic anomaly: the inducing field is 0 (--field)";
  for (const auto& b : m.bodies) {
    if (b.susceptibility != 0) return {};
  }
  return "no magnetic anomaly: no body is magnetised (--k is 0 for every body)";
}
std::string gravity_absence(const Magnetisation& m) {
  for (const auto& b : m.bodies) {
    if (b.density != 0) return {};
  }
  return "no gravity anomaly: no body has a density contrast (--density is 0 for every body)";
}

// A profile of the total-field anomaly and the gravity against the stations' position
// along the line (profile_axis). A panel whose anomaly no body can give says so in words
// instead of drawing a flat line.
void write_svg(const std::string& path, const Result& r, const Magnetisation& m, const std::string& title) {
  const std::size_t n = r.stations.size();
  const ProfileAxis along = profile_axis(r.stations);
  // The panels are 200 high and start at 60 and 360, which leaves 100 between them for the tick
  // labels and axis title that Frame::draw puts below the upper one.
  const double w = 760, h = 640, left = 100, width = 620, ph = 200;
  Svg svg(w, h);
  svg.text(w / 2, 24, title, 14, "middle");
  struct Panel {
    int column;
    const char* label;
    const char* colour;
    double top;
    std::string absence;
  };
  // The first number is the column of Result::res that the panel draws, so it has to follow the
  // order of kModelColumns.
  const Panel panels[] = {{0, "total-field anomaly (nT)", "#c0392b", 60, magnetic_absence(m)},
                          {5, "vertical gravity (mGal)", "#1f5fa8", 360, gravity_absence(m)}};
  plot::Extent xe;
  xe.add(along.x);
  const plot::Axis xa(xe, along.title);
  for (const auto& p : panels) {
    if (!p.absence.empty()) {
      svg.rect(left, p.top, width, ph, "#999999", "none");
      svg.text(left + width / 2, p.top - 8, p.label, 12, "middle");
      svg.text(left + width / 2, p.top + ph / 2, p.absence, 13, "middle", "#555555");
      continue;
    }
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
      // NaN marks a rejected station for everything that follows: Extent::add ignores it,
      // Frame::paths breaks the curve at it, and no marker is drawn.
      y[i] = r.status[i] != extras::kAccepted ? std::nan("") : static_cast<double>(r.res[p.column * n + i]);
    }
    plot::Extent ye;
    ye.add(y);
    // Zero is always in the range, so that heights can be read as sizes of the anomaly. It also
    // gives the axis a value when every station was rejected.
    ye.add(0.0);
    const plot::Frame frame(left, p.top, width, ph, xa, plot::Axis(ye, p.label));
    frame.draw(svg);
    // Strict comparisons: when zero is an end of the axis, the border of the frame already runs
    // there.
    if (frame.y_axis().lo() < 0 && frame.y_axis().hi() > 0) {
      svg.line(left, frame.py(0), left + width, frame.py(0), "#999999");
    }
    // One polyline per unbroken run, so a rejected station leaves a gap instead of being bridged.
    // Points are joined in the order of the file, not sorted by position.
    for (const auto& run : frame.paths(along.x, y)) svg.polyline(run, p.colour, 2.0);
    // Besides showing where the stations are, the markers make visible a lone station between two
    // rejected ones, whose run of one point has no line to draw. Beyond 60 they are left out.
    if (n <= 60) {
      for (std::size_t i = 0; i < n; ++i) {
        if (std::isfinite(y[i])) svg.circle(frame.px(along.x[i]), frame.py(y[i]), 2.5, p.colour);
      }
    }
  }
  svg.save(path);
}

const extras::FieldNames kFieldNames{"--field", "--inc", "--dec"};
// The names stand in the order in which read_numbers passes the values to body_properties_problem,
// declination before inclination. The options are declared in another order, so a name moved here
// would put the wrong option in a message.
const extras::BodyNames kBodyNames{"--k", "--density", "--rem-dec", "--rem-inc", "--q"};

// The numbers of the command line, each checked before any file is read.
Magnetisation read_numbers(const Options& o, std::size_t nb) {
  Magnetisation m;
  m.field = parse_double(o.field, "--field");
  m.inc = parse_double(o.inc, "--inc");
  m.dec = parse_double(o.dec, "--dec");
  check(extras::inducing_field_problem(m.field, m.inc, m.dec, kFieldNames));
  m.sweeps = parse_int(o.sweeps, "--sweeps");
  check(extras::sweeps_problem(m.sweeps, "--sweeps"));
  // Every list is brought to nb values before the loop, which can then index all five by body
  // without further tests.
  const auto k = per_body(o.k, nb, "--k"), rho = per_body(o.density, nb, "--density"),
             rem_dec = per_body(o.rem_dec, nb, "--rem-dec"), rem_inc = per_body(o.rem_inc, nb, "--rem-inc"),
             q = per_body(o.q, nb, "--q");
  for (std::size_t b = 0; b < nb; ++b) {
    check(extras::body_properties_problem(k[b], rho[b], rem_dec[b], rem_inc[b], q[b], kBodyNames));
    m.bodies.push_back({k[b], rho[b], rem_dec[b], rem_inc[b], q[b]});
  }
  return m;
}

void run(const Options& o) {
  if (o.files.size() < 2) throw UsageError("give at least one body file (.obj) and a station file (.csv)");
  // Numbers first, then output paths, then the files.
  const std::size_t nb = o.files.size() - 1;
  const Magnetisation m = read_numbers(o, nb);
  // Tested before any mesh is loaded or computed, so that an unusable output path is reported
  // without the wait for the model.
  if (!o.output.empty()) check_output_path(o.output, "--output");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");

  const std::string station_file = o.files.back();
  std::vector<Mesh> bodies;
  for (std::size_t i = 0; i < nb; ++i) {
    check_input_file(o.files[i], "body file");
    // Notes on turned bodies go to standard error, so that standard output carries nothing but the
    // CSV.
    bodies.push_back(load_body(o.files[i], o.open, std::cerr));
  }
  const auto stations = load_stations(station_file);
  const Result r = compute(bodies, stations, m, true);

  if (o.output.empty() || o.output == "-") {
    write_csv(std::cout, r);
  } else {
    std::ofstream out(o.output, std::ios::binary);
    write_csv(out, r);
    // Closing flushes what is still buffered, so a full disk may show only now; the test has to
    // come after it. A file that could not be opened is caught by the same test.
    out.close();
    if (!out) throw UsageError("cannot write '" + o.output + "'");
  }
  if (!o.svg.empty()) {
    const std::string title = "Model of " + std::to_string(nb) + (nb == 1 ? " body" : " bodies") +
                              printf_string(", field %.6g nT, I %.6g, D %.6g", m.field, m.inc, m.dec);
    write_svg(o.svg, r, m, title);
  }
  // Rejections are raised last, after the CSV and the plot are written, so the good stations are
  // kept although the command fails. The message counts all rejected stations but gives the reason
  // of the first only.
  const auto rejected = std::count_if(r.status.begin(), r.status.end(), [](std::int32_t s) { return s != 0; });
  if (rejected > 0) {
    const auto first = std::find_if(r.status.begin(), r.status.end(), [](std::int32_t s) { return s != 0; });
    throw std::runtime_error(std::to_string(rejected) + (rejected == 1 ? " station was" : " stations were") +
                             " rejected: " + extras::status_text("TESKMAGNET", *first));
  }
}

// The --help footer: the columns and their frame from the list Python's result names too.
std::string footer() {
  // Built from the same two lists as the header of write_csv, so that the help and the file name
  // the same columns in the same order.
  std::string columns;
  for (const char* name : extras::kStationColumns) columns += std::string(columns.empty() ? "" : ",") + name;
  std::string list;
  for (const auto& c : extras::kModelColumns) {
    columns += std::string(",") + c.name;
    list += printf_string("  %-14s %s, %s\n", c.name, c.words, c.unit);
  }
  return "Writes a CSV with the columns\n  " + columns + "\none line per station:\n" + list +
         "The field's frame:\n  " + extras::kFieldFrame +
         ".\n"
         "A station where a value is not finite prints 'rejected (not finite)' in place of its\n"
         "values, with the reason on standard error, and the exit status is 1.\n"
         "The remanence is given as the inducing field is: declination, inclination positive\n"
         "down, and Q (remanent magnetisation Q k F): --rem-inc 90 --rem-dec 0 --q 1 under\n"
         "--inc 90 doubles the induced field B, --rem-inc -90 cancels it.\n"
         "Each body must be closed, every edge shared by two faces running along it in opposite\n"
         "directions; a body wound inwards is turned outwards with a note. --open takes the\n"
         "facets as they are. Example:\n"
         "  zarnu model dyke.obj stations.csv --k 0.02 --density 0.3 --inc 65 --dec 10 --svg profile.svg";
}

void setup(CLI::App& app) {
  // The options are bound to members of this object and the callback runs after setup has
  // returned; the copy of the shared pointer held by the callback keeps it alive until then.
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("model", "Magnetic and gravity anomaly of bodies given as triangle meshes");
  sub->add_option("files", o->files,
                  "BODY.obj [BODY2.obj ...] STATIONS.csv: Wavefront OBJ meshes (v and f lines, faces "
                  "counter-clockwise seen from outside; polygons are split into triangles) and a CSV of "
                  "stations east,north,up in metres")
      ->required();
  add_number(sub, "--field", o->field, "inducing field intensity, nT, 0 to 1e6");
  add_number(sub, "--inc", o->inc, "inducing field inclination, degrees, positive down, -90 to 90");
  add_number(sub, "--dec", o->dec, "inducing field declination, degrees from north (c2) towards east (c1), -360 to 360");
  add_number(sub, "--k", o->k, "susceptibility (SI), -1 to 100, one value or one per body: 0.01 or 0.01,0.05",
             NumberType::reals);
  add_number(sub, "--q", o->q, "Koenigsberger ratio of the remanence, 0 to 1e4, per body", NumberType::reals);
  add_number(sub, "--rem-inc", o->rem_inc,
             "remanence inclination, degrees, positive down as --inc, -90 to 90, per body", NumberType::reals);
  add_number(sub, "--rem-dec", o->rem_dec, "remanence declination, degrees as --dec, -360 to 360, per body",
             NumberType::reals);
  add_number(sub, "--density", o->density, "density contrast, g/cm^3, -30 to 30, per body; gz is in mGal",
             NumberType::reals);
  add_number(sub, "--sweeps", o->sweeps, "self-demagnetisation sweeps, 0 to 100 (0: none)", NumberType::integer);
  sub->add_flag("--open", o->open,
                "take the facets as they are: no check that each body is closed and wound outwards");
  sub->add_option("-o,--output", o->output, "write the CSV here instead of standard output");
  sub->add_option("--svg", o->svg, "draw a profile of the total field and gravity along the stations");
  sub->footer(footer());
  sub->callback([o] { run(*o); });
}

// A cube 200 m on a side, its top 50 m down, under a vertical field.
void demo(std::ostream& out) {
  // This mesh goes straight to compute without check_body, so nothing would turn its faces: the
  // triangles below have to be wound outwards as written. Heights are positive up, which makes the
  // top -50.
  Mesh cube;
  const double a = 100, top = -50, bottom = -250;
  const double xs[2] = {-a, a}, zs[2] = {top, bottom};
  // The nesting fixes the numbering the triangles rely on: 1, plus 1 for the second x, 2 for the
  // second y and 4 for the bottom. Vertex 6 is therefore (100, -100, -250).
  for (double z : zs) {
    for (double y : xs) {
      for (double x : xs) {
        cube.verts.insert(cube.verts.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
      }
    }
  }
  // Vertices: 1..4 top (x fastest), 5..8 bottom; outward counter-clockwise triangles.
  cube.tris = {1, 2, 4, 1, 4, 3, 5, 7, 8, 5, 8, 6, 1, 5, 6, 1, 6, 2,
               3, 4, 8, 3, 8, 7, 1, 3, 7, 1, 7, 5, 2, 6, 8, 2, 8, 4};
  std::vector<Station> stations;
  for (int i = 0; i <= 4; ++i) stations.push_back({100.0 * i, 0.0, 0.0});
  Magnetisation m;
  m.field = 50000;
  m.inc = 90;
  // In the order susceptibility, density, remanence declination, remanence inclination, Q, as in
  // read_numbers.
  m.bodies = {{0.02, 0.5, 0.0, 0.0, 0.0}};
  const Result r = compute({cube}, stations, m);
  out << "TESKMAGNET: a 200 m cube, top 50 m down, k = 0.02, density contrast 0.5 g/cm^3,\n"
         "vertical field of 50000 nT; stations eastward from above its centre:\n";
  out << "  east (m)   total field (nT)   gz (mGal)\n";
  char buf[96];
  for (std::size_t i = 0; i < stations.size(); ++i) {
    // Column 0 is the total field and column 5 the gravity. At these widths a row takes 42
    // characters of the 96.
    std::snprintf(buf, sizeof buf, "  %8.0f   %16.3f   %9.4f\n", stations[i].c1, r.res[i], r.res[5 * stations.size() + i]);
    out << buf;
  }
}

// Nothing in this file calls setup or demo by name; they are handed over when these two objects
// are constructed at start-up.
const Registrar reg(60, setup);
const DemoRegistrar dem(60, "Potential-field modelling", demo);

}  // namespace
}  // namespace zarnu::cli
