// zarnu: the registry of subcommands, the shared helpers and the tool's entry, run().
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "cli.h"

namespace zarnu::cli {
namespace {

struct DemoSection {
  int order;
  const char* title;
  DemoFn fn;
};

std::vector<std::pair<int, SetupFn>>& setups() {
  static std::vector<std::pair<int, SetupFn>> v;
  return v;
}
std::vector<DemoSection>& demos() {
  static std::vector<DemoSection> v;
  return v;
}

void add_demo(CLI::App& app) {
  auto* sub = app.add_subcommand("demo", "A short tour of what the library can do");
  sub->callback([] {
    auto list = demos();
    std::stable_sort(list.begin(), list.end(),
                     [](const DemoSection& a, const DemoSection& b) { return a.order < b.order; });
    std::cout << "Zarnutil32: a tour of the library through its own routines\n";
    for (const auto& d : list) {
      std::cout << "\n== " << d.title << " ==\n";
      d.fn(std::cout);
    }
  });
}

}  // namespace

Registrar::Registrar(int order, SetupFn setup) { setups().emplace_back(order, setup); }
DemoRegistrar::DemoRegistrar(int order, const char* title, DemoFn demo) {
  demos().push_back({order, title, demo});
}

double parse_double(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  double v = 0.0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v)) {
    throw UsageError(what + ": '" + text + "' is not a number");
  }
  return v;
}

int parse_int(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || v < INT32_MIN || v > INT32_MAX) {
    throw UsageError(what + ": '" + text + "' is not a whole number");
  }
  return static_cast<int>(v);
}

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

std::vector<std::vector<double>> read_table(const std::string& path, int columns) {
  std::ifstream in(path);
  if (!in) throw UsageError("cannot open '" + path + "'");
  std::vector<std::vector<double>> rows;
  std::string line;
  int lineno = 0;
  bool first = true;
  while (std::getline(in, line)) {
    ++lineno;
    const auto f = split_fields(line);
    if (f.empty() || f[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(lineno);
    const bool header = first;
    first = false;
    try {
      if (static_cast<int>(f.size()) < columns) {
        throw UsageError(where + ": " + std::to_string(columns) + " fields are needed");
      }
      std::vector<double> row;
      for (int c = 0; c < columns; ++c) row.push_back(parse_double(f[static_cast<std::size_t>(c)], where));
      rows.push_back(std::move(row));
    } catch (const UsageError&) {
      if (!header) throw;
    }
  }
  return rows;
}

std::vector<double> parse_list(const std::string& text, const std::string& what) {
  std::vector<double> out;
  std::string cur;
  std::istringstream in(text);
  while (std::getline(in, cur, ',')) out.push_back(parse_double(cur, what));
  if (out.empty()) throw UsageError(what + ": a list of numbers is needed");
  return out;
}

std::string xml_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

Svg::Svg(double width, double height) : w_(width), h_(height) {}

void Svg::line(double x1, double y1, double x2, double y2, const std::string& stroke, double width) {
  body_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
           "\" stroke=\"" + xml_escape(stroke) + "\" stroke-width=\"" + num(width) + "\"/>\n";
}

void Svg::polyline(const std::vector<double>& xy, const std::string& stroke, double width,
                   const std::string& fill) {
  if (xy.size() < 4) return;
  std::string pts;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) pts += num(xy[i]) + "," + num(xy[i + 1]) + " ";
  body_ += "<polyline points=\"" + pts + "\" fill=\"" + xml_escape(fill) + "\" stroke=\"" + xml_escape(stroke) +
           "\" stroke-width=\"" + num(width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

void Svg::text(double x, double y, const std::string& s, double size, const std::string& anchor,
               const std::string& fill) {
  body_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-family=\"sans-serif\" font-size=\"" + num(size) +
           "\" text-anchor=\"" + xml_escape(anchor) + "\" fill=\"" + xml_escape(fill) + "\">" + xml_escape(s) +
           "</text>\n";
}

void Svg::rect(double x, double y, double w, double h, const std::string& stroke, const std::string& fill) {
  body_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
           "\" stroke=\"" + xml_escape(stroke) + "\" fill=\"" + xml_escape(fill) + "\"/>\n";
}

void Svg::raw(const std::string& element) { body_ += element + "\n"; }

std::string Svg::str() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         num(w_) + "\" height=\"" + num(h_) + "\" viewBox=\"0 0 " + num(w_) + " " + num(h_) +
         "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + body_ + "</svg>\n";
}

void Svg::save(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << str();
  f.close();
  if (!f) throw UsageError("cannot write '" + path + "'");
}

int run(int argc, char** argv) {
  CLI::App app{"zarnu: geophysical utilities from the Zarnutil32 library (map projections, SEG-Y,\n"
               "potential-field modelling, IGRF, earth tides, fitting, splines, time series)",
               "zarnu"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "zarnu 0.1.0");
  auto list = setups();
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& s : list) s.second(app);
  add_demo(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  } catch (const UsageError& e) {
    std::cerr << "zarnu: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zarnu: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zarnu::cli
