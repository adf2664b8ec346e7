// zarnu model: magnetic and gravity anomaly of bodies given as triangle meshes, at a
// list of stations, through TESKMAGNET.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef ZARNU_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

#include "cli.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

struct Body {
  std::string name;
  std::vector<float> verts;   // c1, c2, c3 per vertex
  std::vector<int32_t> tris;  // vertex numbers from 1, three per triangle
};

struct Station {
  double c1, c2, c3;
};

std::string read_file(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(std::string("cannot open ") + what + " '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw UsageError(std::string("cannot read ") + what + " '" + path + "'");
  return s.str();
}

// Statements a triangle mesh may carry; anything else (lines, points, curves, surfaces)
// is not a closed surface of facets.
void check_obj_statements(const std::string& text, const std::string& path) {
  static const char* const kAllowed[] = {"v", "vn", "vt", "f", "g", "o", "s", "usemtl", "mtllib"};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    if (std::find_if(std::begin(kAllowed), std::end(kAllowed), [&](const char* a) { return key == a; }) ==
        std::end(kAllowed)) {
      throw UsageError(path + ":" + std::to_string(number) + ": '" + key +
                       "' statements are not supported (only v and f lines of a triangle mesh)");
    }
  }
}

Body load_obj(const std::string& path) {
  const std::string text = read_file(path, "body file");
  check_obj_statements(text, path);
  Body body;
  body.name = path;
#ifdef ZARNU_HAVE_TINYOBJLOADER
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(text, "", config)) {
    std::string err = reader.Error();
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    throw UsageError(path + ": not a readable OBJ mesh" + (err.empty() ? std::string() : ": " + err));
  }
  const auto& attrib = reader.GetAttrib();
  for (double v : attrib.vertices) {
    if (!std::isfinite(v)) throw UsageError(path + ": vertex coordinates must be finite numbers");
    body.verts.push_back(static_cast<float>(v));
  }
  const int nv = static_cast<int>(attrib.vertices.size() / 3);
  for (const auto& shape : reader.GetShapes()) {
    if (!shape.lines.indices.empty() || !shape.points.indices.empty()) {
      throw UsageError(path + ": lines and points are not facets");
    }
    for (const auto& idx : shape.mesh.indices) {
      if (idx.vertex_index < 0 || idx.vertex_index >= nv) throw UsageError(path + ": a face names a missing vertex");
      body.tris.push_back(idx.vertex_index + 1);
    }
  }
#else
  throw UsageError("this zarnu was built without OBJ support (tinyobjloader)");
#endif
  if (body.tris.empty()) throw UsageError(path + ": no faces (f lines) found");
  if (body.tris.size() / 3 > INT32_MAX || body.verts.size() / 3 > INT32_MAX) {
    throw UsageError(path + ": too many vertices or faces");
  }
  return body;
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
    out.push_back({parse_double(fields[0], where + " c1"), parse_double(fields[1], where + " c2"),
                   parse_double(fields[2], where + " c3")});
  }
  if (out.empty()) throw UsageError(path + ": no stations found");
  return out;
}

// One value per body, or one value for every body.
std::vector<double> per_body(const std::string& text, std::size_t nb, const std::string& what) {
  auto v = parse_list(text, what);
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
};

struct Result {
  std::vector<Station> stations;
  std::vector<float> res;  // nobs x 6
};

Result compute(const std::vector<Body>& bodies, const std::vector<Station>& stations, double f, double inc,
               double dec, int sweeps, const std::vector<double> props[5]) {
  const int32_t nb = static_cast<int32_t>(bodies.size());
  std::vector<float> pr(5 * bodies.size()), verts;
  std::vector<int32_t> nv, nf, tris;
  for (int32_t b = 0; b < nb; ++b) {
    for (int c = 0; c < 5; ++c) pr[c * nb + b] = static_cast<float>(props[c][b]);
    nv.push_back(static_cast<int32_t>(bodies[b].verts.size() / 3));
    nf.push_back(static_cast<int32_t>(bodies[b].tris.size() / 3));
    verts.insert(verts.end(), bodies[b].verts.begin(), bodies[b].verts.end());
    tris.insert(tris.end(), bodies[b].tris.begin(), bodies[b].tris.end());
  }
  const int32_t nobs = static_cast<int32_t>(stations.size());
  std::vector<float> sx, sy, sz;
  for (const auto& s : stations) {
    sx.push_back(static_cast<float>(s.c1));
    sy.push_back(static_cast<float>(s.c2));
    sz.push_back(static_cast<float>(s.c3));
  }
  Result r{stations, std::vector<float>(6 * stations.size(), 0.0f)};
  const float ff = static_cast<float>(f), fi = static_cast<float>(inc), fd = static_cast<float>(dec);
  const int32_t ns = sweeps;
  int32_t status = 0;
  TESKMAGNET(&nb, &ff, &fi, &fd, &ns, pr.data(), nv.data(), verts.data(), nf.data(), tris.data(), &nobs, sx.data(),
             sy.data(), sz.data(), r.res.data(), &status);
  if (status == -1) throw UsageError("no body has vertices and facets");
  if (status == -2) throw std::runtime_error("not enough memory for the model's work tables");
  return r;
}

void write_csv(std::ostream& out, const Result& r) {
  const std::size_t n = r.stations.size();
  out << "c1,c2,c3,total_field_nT,b_along_field_nT,bx_nT,by_nT,bz_nT,gz_mGal\n";
  char buf[64];
  for (std::size_t i = 0; i < n; ++i) {
    const auto& s = r.stations[i];
    std::snprintf(buf, sizeof buf, "%.10g,%.10g,%.10g", s.c1, s.c2, s.c3);
    out << buf;
    for (int c = 0; c < 6; ++c) {
      std::snprintf(buf, sizeof buf, ",%.7g", static_cast<double>(r.res[c * n + i]));
      out << buf;
    }
    out << "\n";
  }
}

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// A profile of the total-field anomaly and the gravity along the stations, against the
// horizontal distance from station 1 measured along the station path.
void write_svg(const std::string& path, const Result& r, const std::string& title) {
  const std::size_t n = r.stations.size();
  std::vector<double> dist(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) {
    dist[i] = dist[i - 1] + std::hypot(r.stations[i].c1 - r.stations[i - 1].c1, r.stations[i].c2 - r.stations[i - 1].c2);
  }
  const double w = 760, h = 560, left = 80, right = 30;
  Svg svg(w, h);
  svg.text(w / 2, 24, title, 15, "middle");
  struct Panel {
    int column;
    const char* label;
    const char* colour;
    double top;
  };
  const Panel panels[] = {{1, "total-field anomaly (nT)", "#c0392b", 50}, {6, "vertical gravity (mGal)", "#1f5fa8", 300}};
  const double ph = 200;
  const double d0 = dist.front(), d1 = std::max(dist.back(), d0 + 1e-9);
  for (const auto& p : panels) {
    double lo = 0.0, hi = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      lo = std::min(lo, static_cast<double>(r.res[(p.column - 1) * n + i]));
      hi = std::max(hi, static_cast<double>(r.res[(p.column - 1) * n + i]));
    }
    if (hi - lo < 1e-12) {
      hi += 1.0;
      lo -= 1.0;
    }
    const double pad = 0.08 * (hi - lo);
    lo -= pad;
    hi += pad;
    auto px = [&](double d) { return left + (d - d0) / (d1 - d0) * (w - left - right); };
    auto py = [&](double v) { return p.top + (hi - v) / (hi - lo) * ph; };
    svg.rect(left, p.top, w - left - right, ph, "#888888", "none");
    for (int t = 0; t <= 4; ++t) {
      const double v = lo + (hi - lo) * t / 4.0;
      svg.line(left - 5, py(v), left, py(v), "#444444");
      svg.text(left - 8, py(v) + 4, fmt(v), 11, "end");
      const double d = d0 + (d1 - d0) * t / 4.0;
      svg.line(px(d), p.top + ph, px(d), p.top + ph + 5, "#444444");
      svg.text(px(d), p.top + ph + 18, fmt(d), 11, "middle");
    }
    if (lo < 0.0 && hi > 0.0) svg.line(left, py(0.0), w - right, py(0.0), "#bbbbbb");
    std::vector<double> xy;
    for (std::size_t i = 0; i < n; ++i) {
      xy.push_back(px(dist[i]));
      xy.push_back(py(r.res[(p.column - 1) * n + i]));
    }
    if (n == 1) {
      svg.rect(xy[0] - 3, xy[1] - 3, 6, 6, p.colour, p.colour);
    } else {
      svg.polyline(xy, p.colour, 2.0);
    }
    svg.text(left + 8, p.top + 16, p.label, 12, "start", p.colour);
  }
  svg.text(w / 2, h - 12, "distance along the stations from station 1 (c1, c2 units)", 12, "middle");
  svg.save(path);
}

void run(const Options& o) {
  if (o.files.size() < 2) throw UsageError("give at least one body file (.obj) and a station file (.csv)");
  const std::string station_file = o.files.back();
  std::vector<Body> bodies;
  for (std::size_t i = 0; i + 1 < o.files.size(); ++i) bodies.push_back(load_obj(o.files[i]));
  const auto stations = load_stations(station_file);
  if (stations.size() > INT32_MAX) throw UsageError(station_file + ": too many stations");

  const double f = parse_double(o.field, "--field");
  const double inc = parse_double(o.inc, "--inc");
  const double dec = parse_double(o.dec, "--dec");
  const int sweeps = parse_int(o.sweeps, "--sweeps");
  if (f < 0.0) throw UsageError("--field: the intensity cannot be negative");
  if (inc < -90.0 || inc > 90.0) throw UsageError("--inc: the inclination lies in -90..90 degrees");
  if (sweeps < 0) throw UsageError("--sweeps: cannot be negative");
  const std::size_t nb = bodies.size();
  const std::vector<double> props[5] = {per_body(o.k, nb, "--k"), per_body(o.rem_dec, nb, "--rem-dec"),
                                        per_body(o.rem_inc, nb, "--rem-inc"), per_body(o.q, nb, "--q"),
                                        per_body(o.density, nb, "--density")};
  const Result r = compute(bodies, stations, f, inc, dec, sweeps, props);

  if (o.output.empty() || o.output == "-") {
    write_csv(std::cout, r);
  } else {
    std::ofstream out(o.output, std::ios::binary);
    write_csv(out, r);
    out.close();
    if (!out) throw UsageError("cannot write '" + o.output + "'");
  }
  if (!o.svg.empty()) {
    char field[96];
    std::snprintf(field, sizeof field, ", field %.6g nT, I %.6g, D %.6g", f, inc, dec);
    const std::string title = "Model of " + std::to_string(nb) + (nb == 1 ? " body" : " bodies") + field;
    write_svg(o.svg, r, title);
  }
}

void setup(CLI::App& app) {
  static Options o;
  auto* sub = app.add_subcommand("model", "Magnetic and gravity anomaly of bodies given as triangle meshes");
  sub->add_option("files", o.files,
                  "BODY.obj [BODY2.obj ...] STATIONS.csv: Wavefront OBJ meshes (v and f lines, faces "
                  "counter-clockwise seen from outside; polygons are split into triangles) and a CSV of "
                  "stations c1,c2,c3 (e.g. east, north, up in metres)")
      ->required();
  sub->add_option("--field", o.field, "inducing field intensity, nT (default 50000)");
  sub->add_option("--inc", o.inc, "inducing field inclination, degrees, positive down (default 90)");
  sub->add_option("--dec", o.dec, "inducing field declination, degrees from c2 towards c1 (default 0)");
  sub->add_option("--k", o.k, "susceptibility (SI), one value or one per body: 0.01 or 0.01,0.05 (default 0)");
  sub->add_option("--q", o.q, "Koenigsberger ratio of the remanence, per body (default 0)");
  sub->add_option("--rem-inc", o.rem_inc, "remanence inclination, degrees, per body (default 0)");
  sub->add_option("--rem-dec", o.rem_dec, "remanence declination, degrees, per body (default 0)");
  sub->add_option("--density", o.density, "density, g/cm^3, per body (default 0); gz is in mGal");
  sub->add_option("--sweeps", o.sweeps, "self-demagnetisation sweeps (default 0: none)");
  sub->add_option("-o,--output", o.output, "write the CSV here instead of standard output");
  sub->add_option("--svg", o.svg, "draw a profile of the total field and gravity along the stations");
  sub->footer(
      "Writes c1,c2,c3, the total-field anomaly |F + B| - F, B along the field, Bx, By, Bz\n"
      "(x = c2, y = c1, z = down) in nT and the vertical gravity in mGal, one line per station.\n"
      "Example:\n"
      "  zarnu model dyke.obj stations.csv --k 0.02 --density 0.3 --inc 65 --dec 10 --svg profile.svg");
  sub->callback([] { run(o); });
}

// A cube 200 m on a side, its top 50 m down, under a vertical field.
void demo(std::ostream& out) {
  Body cube;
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
