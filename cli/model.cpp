// zarnu model: magnetic and gravity anomaly of bodies given as triangle meshes, at a
// list of stations, through TESKMAGNET.
//
// Every number is checked against model_limits before any file is read; each body is
// checked to be closed and wound outwards (cli/mesh.h) unless --open is given. The
// stations are computed in pieces when a progress line is shown; every piece starts
// with station 1, which TESKMAGNET takes as its origin, so the results do not depend on
// the pieces.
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
#include <vector>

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
    a.title = "c1 (m)";
    for (const auto& p : s) a.x.push_back(p.c1);
  } else if (std::fabs(d1) <= 1e-9 * len) {
    a.title = "c2 (m)";
    for (const auto& p : s) a.x.push_back(p.c2);
  } else {
    const double u1 = d1 / len, u2 = d2 / len;
    a.title = printf_string("along the line: %.3g c1 %c %.3g c2 (m)", u1, u2 < 0 ? '-' : '+', std::fabs(u2));
    for (const auto& p : s) a.x.push_back(u1 * p.c1 + u2 * p.c2);
  }
  return a;
}

namespace {

namespace lim = model_limits;
using Station = ModelStation;

std::string read_file(const std::string& path, const char* what) {
  check_input_file(path, what);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string("cannot open ") + what + " '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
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
    ++number;
    const auto fields = split_fields(line);
    if (fields.empty() || fields[0][0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number);
    if (out.empty() && number == 1) {
      // A header line of names.
      try {
        parse_double(fields[0], where);
      } catch (const UsageError&) {
        continue;
      }
    }
    if (fields.size() != 3) throw UsageError(where + ": expected three values c1,c2,c3");
    const double m = lim::kMaxStationCoordinate;
    out.push_back({parse_range(fields[0], where + " c1", -m, m), parse_range(fields[1], where + " c2", -m, m),
                   parse_range(fields[2], where + " c3", -m, m)});
  }
  if (out.empty()) throw UsageError(path + ": no stations found");
  if (out.size() > INT32_MAX - 1) throw UsageError(path + ": too many stations");
  return out;
}

// One value per body, or one value for every body, each within [lo, hi].
std::vector<double> per_body(const std::string& text, std::size_t nb, const std::string& what, double lo,
                             double hi) {
  auto v = parse_list(text, what);
  for (double x : v) check_range(x, what, lo, hi);
  if (v.size() == 1) v.assign(nb, v[0]);
  if (v.size() != nb) {
    throw UsageError(what + ": give one value, or one per body (" + std::to_string(nb) + ")");
  }
  return v;
}

struct Options {
  std::vector<std::string> files;
  std::string field = "50000", inc = "90", dec = "0";
  std::string k = "0", q = "0", rem_inc = "0", rem_dec = "0", density = "0";
  std::string sweeps = "0";
  std::string output, svg;
  bool open = false;
};

struct Result {
  std::vector<Station> stations;
  std::vector<float> res;  // nobs x 6, column-major
  std::vector<bool> rejected;
};

// The model at every station. `show_progress` computes the stations in pieces and
// draws the progress line between them.
Result compute(const std::vector<Mesh>& bodies, const std::vector<Station>& stations, double f, double inc,
               double dec, int sweeps, const std::vector<double> props[5], bool show_progress = false) {
  const int32_t nb = static_cast<int32_t>(bodies.size());
  std::vector<float> pr(5 * bodies.size()), verts;
  std::vector<int32_t> nv, nf, tris;
  double demag_work = 0, facets = 0;
  for (int32_t b = 0; b < nb; ++b) {
    for (int c = 0; c < 5; ++c) pr[c * nb + b] = static_cast<float>(props[c][b]);
    nv.push_back(static_cast<int32_t>(bodies[b].verts.size() / 3));
    nf.push_back(static_cast<int32_t>(bodies[b].tris.size() / 3));
    verts.insert(verts.end(), bodies[b].verts.begin(), bodies[b].verts.end());
    tris.insert(tris.end(), bodies[b].tris.begin(), bodies[b].tris.end());
    demag_work += double(sweeps) * nf.back() * nf.back();
    facets += nf.back();
  }
  const std::size_t n = stations.size();
  Result r{stations, std::vector<float>(6 * n, 0.0f), std::vector<bool>(n, false)};
  const float ff = static_cast<float>(f), fi = static_cast<float>(inc), fd = static_cast<float>(dec);
  const int32_t ns = sweeps;

  // Pieces of about 2 10^6 facet-station evaluations, but never so many that the
  // demagnetisation, repeated in every piece, adds more than a tenth to the work.
  Progress progress("model", "stations", n);
  std::size_t pieces = 1;
  if (show_progress && progress.enabled()) {
    const double station_work = double(n) * facets;
    const double by_size = std::ceil(station_work / 2e6);
    const double by_demag = demag_work > 0 ? 1 + 0.1 * (station_work + demag_work) / demag_work : by_size;
    pieces = static_cast<std::size_t>(std::clamp(std::min(by_size, by_demag), 1.0, double(n)));
  }
  for (std::size_t p = 0; p < pieces; ++p) {
    const std::size_t s0 = n * p / pieces, s1 = n * (p + 1) / pieces;
    // Station 1 leads every piece: the model's origin.
    const std::size_t lead = s0 > 0 ? 1 : 0;
    std::vector<float> sx, sy, sz;
    auto add = [&](const Station& s) {
      sx.push_back(static_cast<float>(s.c1));
      sy.push_back(static_cast<float>(s.c2));
      sz.push_back(static_cast<float>(s.c3));
    };
    if (lead) add(stations[0]);
    for (std::size_t i = s0; i < s1; ++i) add(stations[i]);
    const int32_t nobs = static_cast<int32_t>(sx.size());
    std::vector<float> res(6 * sx.size(), 0.0f);
    int32_t status = ZARNU_TESKMAGNET_DONE;
    TESKMAGNET(&nb, &ff, &fi, &fd, &ns, pr.data(), nv.data(), verts.data(), nf.data(), tris.data(), &nobs,
               sx.data(), sy.data(), sz.data(), res.data(), &status);
    if (status == ZARNU_TESKMAGNET_NO_BODY) throw UsageError(extras::status_text("TESKMAGNET", status));
    if (status != ZARNU_TESKMAGNET_DONE) {
      throw std::runtime_error("the body model failed with status " + std::to_string(status) + ": " +
                               extras::status_text("TESKMAGNET", status));
    }
    for (std::size_t i = s0; i < s1; ++i) {
      bool finite = true;
      for (int c = 0; c < 6; ++c) {
        const float v = res[c * sx.size() + (i - s0 + lead)];
        r.res[c * n + i] = v;
        finite = finite && std::isfinite(v);
      }
      r.rejected[i] = !finite;
    }
    progress.update(s1);
  }
  return r;
}

void write_csv(std::ostream& out, const Result& r) {
  const std::size_t n = r.stations.size();
  out << "c1,c2,c3,total_field_nT,b_along_field_nT,bx_nT,by_nT,bz_nT,gz_mGal\n";
  for (std::size_t i = 0; i < n; ++i) {
    const auto& s = r.stations[i];
    out << printf_string("%.10g,%.10g,%.10g", s.c1, s.c2, s.c3);
    for (int c = 0; c < 6; ++c) {
      out << (r.rejected[i] ? std::string(",rejected") : printf_string(",%.7g", static_cast<double>(r.res[c * n + i])));
    }
    out << "\n";
  }
}

// A profile of the total-field anomaly and the gravity against the stations' position
// along the line (profile_axis).
void write_svg(const std::string& path, const Result& r, const std::string& title) {
  const std::size_t n = r.stations.size();
  const ProfileAxis along = profile_axis(r.stations);
  const double w = 760, h = 640, left = 100, width = 620, ph = 200;
  Svg svg(w, h);
  svg.text(w / 2, 24, title, 14, "middle");
  struct Panel {
    int column;
    const char* label;
    const char* colour;
    double top;
  };
  const Panel panels[] = {{1, "total-field anomaly (nT)", "#c0392b", 60},
                          {6, "vertical gravity (mGal)", "#1f5fa8", 360}};
  plot::Extent xe;
  xe.add(along.x);
  const plot::Axis xa(xe, along.title);
  for (const auto& p : panels) {
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = r.rejected[i] ? std::nan("") : static_cast<double>(r.res[(p.column - 1) * n + i]);
    }
    plot::Extent ye;
    ye.add(y);
    ye.add(0.0);
    const plot::Frame frame(left, p.top, width, ph, xa, plot::Axis(ye, p.label));
    frame.draw(svg);
    if (frame.y_axis().lo() < 0 && frame.y_axis().hi() > 0) {
      svg.line(left, frame.py(0), left + width, frame.py(0), "#999999");
    }
    for (const auto& run : frame.paths(along.x, y)) svg.polyline(run, p.colour, 2.0);
    if (n <= 60) {
      for (std::size_t i = 0; i < n; ++i) {
        if (std::isfinite(y[i])) svg.circle(frame.px(along.x[i]), frame.py(y[i]), 2.5, p.colour);
      }
    }
  }
  svg.save(path);
}

void run(const Options& o) {
  if (o.files.size() < 2) throw UsageError("give at least one body file (.obj) and a station file (.csv)");
  // Numbers first, then output paths, then the files.
  const double f = parse_range(o.field, "--field", 0, lim::kMaxField);
  const double inc = parse_range(o.inc, "--inc", -90, 90);
  const double dec = parse_range(o.dec, "--dec", -lim::kMaxDeclination, lim::kMaxDeclination);
  const int sweeps = parse_int_range(o.sweeps, "--sweeps", 0, lim::kMaxSweeps);
  const std::size_t nb = o.files.size() - 1;
  const std::vector<double> props[5] = {
      per_body(o.k, nb, "--k", lim::kMinSusceptibility, lim::kMaxSusceptibility),
      per_body(o.rem_dec, nb, "--rem-dec", -lim::kMaxDeclination, lim::kMaxDeclination),
      per_body(o.rem_inc, nb, "--rem-inc", -90, 90), per_body(o.q, nb, "--q", 0, lim::kMaxQ),
      per_body(o.density, nb, "--density", -lim::kMaxDensity, lim::kMaxDensity)};
  if (!o.output.empty()) check_output_path(o.output, "--output");
  if (!o.svg.empty()) check_output_path(o.svg, "--svg");

  const std::string station_file = o.files.back();
  std::vector<Mesh> bodies;
  for (std::size_t i = 0; i < nb; ++i) {
    check_input_file(o.files[i], "body file");
    bodies.push_back(load_body(o.files[i], o.open, std::cerr));
  }
  const auto stations = load_stations(station_file);
  const Result r = compute(bodies, stations, f, inc, dec, sweeps, props, true);

  if (o.output.empty() || o.output == "-") {
    write_csv(std::cout, r);
  } else {
    std::ofstream out(o.output, std::ios::binary);
    write_csv(out, r);
    out.close();
    if (!out) throw UsageError("cannot write '" + o.output + "'");
  }
  if (!o.svg.empty()) {
    const std::string title = "Model of " + std::to_string(nb) + (nb == 1 ? " body" : " bodies") +
                              printf_string(", field %.6g nT, I %.6g, D %.6g", f, inc, dec);
    write_svg(o.svg, r, title);
  }
  const auto rejected = std::count(r.rejected.begin(), r.rejected.end(), true);
  if (rejected > 0) {
    throw std::runtime_error(std::to_string(rejected) + (rejected == 1 ? " station was" : " stations were") +
                             " rejected: the field is not finite there");
  }
}

void setup(CLI::App& app) {
  auto o = std::make_shared<Options>();
  auto* sub = app.add_subcommand("model", "Magnetic and gravity anomaly of bodies given as triangle meshes");
  sub->add_option("files", o->files,
                  "BODY.obj [BODY2.obj ...] STATIONS.csv: Wavefront OBJ meshes (v and f lines, faces "
                  "counter-clockwise seen from outside; polygons are split into triangles) and a CSV of "
                  "stations c1,c2,c3 (east, north, up in metres)")
      ->required();
  sub->add_option("--field", o->field, "inducing field intensity, nT, 0 to 1e6 (default 50000)");
  sub->add_option("--inc", o->inc, "inducing field inclination, degrees, positive down, -90 to 90 (default 90)");
  sub->add_option("--dec", o->dec, "inducing field declination, degrees from c2 towards c1, -360 to 360 (default 0)");
  sub->add_option("--k", o->k, "susceptibility (SI), -1 to 100, one value or one per body: 0.01 or 0.01,0.05 (default 0)");
  sub->add_option("--q", o->q, "Koenigsberger ratio of the remanence, 0 to 1e4, per body (default 0)");
  sub->add_option("--rem-inc", o->rem_inc, "remanence inclination, degrees, -90 to 90, per body (default 0)");
  sub->add_option("--rem-dec", o->rem_dec, "remanence declination, degrees, -360 to 360, per body (default 0)");
  sub->add_option("--density", o->density, "density contrast, g/cm^3, -30 to 30, per body (default 0); gz is in mGal");
  sub->add_option("--sweeps", o->sweeps, "self-demagnetisation sweeps, 0 to 100 (default 0: none)");
  sub->add_flag("--open", o->open,
                "take the facets as they are: no check that each body is closed and wound outwards");
  sub->add_option("-o,--output", o->output, "write the CSV here instead of standard output");
  sub->add_option("--svg", o->svg, "draw a profile of the total field and gravity along the stations");
  sub->footer(
      "Writes c1,c2,c3, the total-field anomaly |F + B| - F, B along the field, Bx, By, Bz\n"
      "(x = c2, y = c1, z = down) in nT and the vertical gravity in mGal, one line per station;\n"
      "a station where the field is not finite has 'rejected' in its columns (exit status 1).\n"
      "Each body must be closed, every edge shared by two faces running along it in opposite\n"
      "directions; a body wound inwards is turned outwards with a note. --open takes the\n"
      "facets as they are. Example:\n"
      "  zarnu model dyke.obj stations.csv --k 0.02 --density 0.3 --inc 65 --dec 10 --svg profile.svg");
  sub->callback([o] { run(*o); });
}

// A cube 200 m on a side, its top 50 m down, under a vertical field.
void demo(std::ostream& out) {
  Mesh cube;
  const double a = 100, top = -50, bottom = -250;
  const double xs[2] = {-a, a}, zs[2] = {top, bottom};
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
  const std::vector<double> props[5] = {{0.02}, {0.0}, {0.0}, {0.0}, {0.5}};
  const Result r = compute({cube}, stations, 50000, 90, 0, 0, props);
  out << "TESKMAGNET: a 200 m cube, top 50 m down, k = 0.02, density contrast 0.5 g/cm^3,\n"
         "vertical field of 50000 nT; stations eastward from above its centre:\n";
  out << "  east (m)   total field (nT)   gz (mGal)\n";
  char buf[96];
  for (std::size_t i = 0; i < stations.size(); ++i) {
    std::snprintf(buf, sizeof buf, "  %8.0f   %16.3f   %9.4f\n", stations[i].c1, r.res[i], r.res[5 * stations.size() + i]);
    out << buf;
  }
}

const Registrar reg(60, setup);
const DemoRegistrar dem(60, "Potential-field modelling", demo);

}  // namespace
}  // namespace zarnu::cli
