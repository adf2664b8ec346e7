// zarnu font, zarnu grid: the built-in stroke font drawn as SVG, and grid intervals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks_coordinates.h"
#include "cli.h"
#include "font_strokes.h"
#include "plot.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

using zarnu::extras::GlyphStrokes;
using zarnu::extras::kFontFirstCode;
using zarnu::extras::kFontLastCode;
using zarnu::extras::StrokeFont;

// The comparison with 0.0 also holds for -0.0, which is then replaced by plain 0. Ten significant
// digits hide rounding noise in computed grid values: 3 * 0.1 prints as 0.3, not
// 0.30000000000000004.
std::string fmt(double v) { return printf_string("%.10g", v == 0.0 ? 0.0 : v); }  // no "-0"

const StrokeFont& font() {
  // Built on the first call and shared from then on, so references and glyph pointers taken from
  // it stay valid between calls. The test below runs on each call, so a font that failed to decode
  // throws each time.
  static const StrokeFont f;
  if (!f.ok()) throw std::runtime_error("the stroke font from FONTDEF does not decode");
  return f;
}

// Draws one character's strokes from origin (x0, y0) at `size` pixels per font unit, y up
// in font units and down in the picture; appends one polyline per stroke. Returns the
// advance width in font units.
double draw_glyph(int code, double x0, double y0, double size, std::vector<std::vector<double>>& lines) {
  // The pointer is used without a test, so callers must pass a code from kFontFirstCode to
  // kFontLastCode. run_font checks the text before it draws.
  const GlyphStrokes* g = font().glyph(code);
  for (const auto& stroke : g->strokes) {
    // One flat list x0, y0, x1, y1, ... per stroke. The reference stays good because nothing else
    // is added to `lines` while the stroke is being copied.
    auto& line = lines.emplace_back();
    for (const auto& [x, y] : stroke) {
      line.push_back(x0 + size * x);
      // The minus sign turns the font's upward y into the picture's downward y: with origin (10,
      // 100) and size 2, font point (3, 21) lands at (16, 58).
      line.push_back(y0 - size * y);
    }
  }
  return g->width;
}

// An empty `text` selects the picture of the whole character set.
struct FontOptions {
  std::string svg;
  std::string text;
  std::string size = "2";
};

// Both layouts fill the same `lines` and set the picture size. `frame` is created for a line of
// text only, and the drawing steps further down test it to tell the two layouts apart.
void run_font(const FontOptions& o) {
  const double size = parse_range(o.size, "--size", 0.1, 50.0);
  check_output_path(o.svg, "--svg");
  // Read as unsigned so that bytes above 127 do not turn negative. A UTF-8 letter such as é
  // arrives as two bytes, and its first is reported as code 195.
  for (unsigned char c : o.text) {
    if (c < kFontFirstCode || c > kFontLastCode) {
      throw UsageError("TEXT: character code " + std::to_string(static_cast<int>(c)) +
                       " is not in the font, which has the printable ASCII characters (space to ~) only");
    }
  }
  std::vector<std::vector<double>> lines;
  const double margin = 10 * size;
  double width = 0, height = 0;
  std::vector<std::pair<std::pair<double, double>, std::string>> labels;
  std::unique_ptr<plot::Frame> frame;
  if (!o.text.empty()) {
    // One line of text over rulers in font units, baseline at 0: the frame's scale is
    // exactly `size` pixels per unit, so that the glyphs and the rulers agree.
    const double advance = font().advance(o.text);
    // The lower limit of 1 keeps the x range from being empty when the text has no advance.
    const plot::Axis ax(0.0, std::max(advance, 1.0), "x (font units)"), ay(-10.0, 30.0, "y (font units, baseline 0)");
    const double left = 80, top = 20;
    // The frame is sized from the limits the axes report, not from the numbers passed to them, so
    // the scale holds even if an axis has other limits. A y range of 40 units at size 2 makes 80
    // pixels.
    frame = std::make_unique<plot::Frame>(left, top, size * (ax.hi() - ax.lo()), size * (ay.hi() - ay.lo()), ax, ay);
    double x = frame->px(0.0);
    const double baseline = frame->py(0.0);
    // draw_glyph returns font units, hence the factor: a glyph 18 units wide at size 2 moves the
    // pen 36 pixels.
    for (unsigned char c : o.text) x += size * draw_glyph(c, x, baseline, size, lines);
    width = std::max(left + frame->width() + 30, 360.0);
    height = top + frame->height() + 70;
  } else {
    // The whole set, 16 characters a row, each in a cell with its code below it.
    const int per_row = 16;
    const double cell_w = 36 * size, cell_h = 48 * size;
    for (int code = kFontFirstCode; code <= kFontLastCode; ++code) {
      const int k = code - kFontFirstCode;
      // The remainder gives the column and the integer quotient the row. 'A' is code 65, so k = 33
      // when the set starts at the space (32): row 2, column 1, both counted from 0.
      const double cx = margin + (k % per_row) * cell_w, cy = margin + (k / per_row) * cell_h;
      const double w = font().glyph(code)->width;
      // Centres the glyph by its advance width: 18 units in a cell of 36 leave 9 on either side.
      // The baseline lies 27 units below the cell's top, and the code label 15 units below that.
      draw_glyph(code, cx + (cell_w - w * size) / 2, cy + 27 * size, size, lines);
      labels.push_back({{cx + cell_w / 2, cy + 42 * size}, std::to_string(code)});
    }
    width = 2 * margin + per_row * cell_w;
    // 95 characters at 16 a row need 6 rows; the extra 24 pixels hold the caption. At size 2 the
    // picture is 1192 by 640 pixels.
    height = 2 * margin + 6 * cell_h + 24;
  }
  Svg svg(width, height);
  // SVG paints in document order, so the frame goes in first and the strokes lie on top of it.
  if (frame) frame->draw(svg, "", true);
  for (const auto& l : labels) svg.text(l.first.first, l.first.second, l.second, 5 * size, "middle", "#888");
  for (const auto& l : lines) {
    if (l.size() == 2) {  // a dot: pen down without a move
      // The pen width follows the scale, 1.4 pixels at size 2, but stops at 0.6 so that small
      // pictures stay legible.
      svg.line(l[0], l[1], l[0], l[1], "black", std::max(0.6, size * 0.7));
    } else {
      svg.polyline(l, "black", std::max(0.6, size * 0.7));
    }
  }
  if (!frame) {
    svg.text(margin, height - 12,
             "cells of 36 x 48 font units at " + number_text(size) +
                 " px per unit; capitals 21 units tall; character codes in grey",
             11, "start", "#555");
  }
  svg.save(o.svg);
  // The text has passed the ASCII check, so its byte count is its character count.
  std::cout << "wrote " << o.svg << " (" << (o.text.empty() ? 95 : o.text.size()) << " characters)\n";
}

struct GridOptions {
  std::string v1, v2, scale = "1", interval = "0";
};

// SETGRT takes its arguments by address, and `dint` goes both ways: the requested interval in, the
// one used out. The checks come first because they name the arguments as the user knows them.
void run_grid(const GridOptions& o) {
  const double v1 = parse_double(o.v1, "V1"), v2 = parse_double(o.v2, "V2");
  const double s = parse_double(o.scale, "--scale");
  double dint = parse_double(o.interval, "--interval");
  check(extras::grid_problem(v1, v2, s, dint, {"V1", "V2", "--scale", "--interval"}));
  const float scale = static_cast<float>(s);
  // NaN marks both values as not set. Starting from 0 would make a range without grid values look
  // like a real grid line at 0.
  double first = std::nan(""), last = std::nan("");
  SETGRT(&dint, &v1, &v2, &scale, &first, &last);
  if (!std::isfinite(dint)) throw std::runtime_error("SETGRT gave no finite grid interval for this range");
  std::cout << "interval " << fmt(dint) << "\n";
  if (std::isnan(first)) {
    std::cout << "no grid values: the range is shorter than a hundredth of a map unit at this scale\n";
    return;
  }
  std::cout << "first " << fmt(first) << "\nlast " << fmt(last) << "\n";
  // Guards the division below against a zero interval.
  if (dint > 0) {
    // Rounds to the nearest whole number of steps, so that a quotient such as 9.9999999 does not
    // lose the last value. From -15 to 35 by 5 there are 10 steps and so 11 values.
    const double count = std::floor((last - first) / dint + 0.5) + 1;
    // A longer list is left out; the interval and both ends have already been printed.
    if (count >= 1 && count <= 200) {
      std::cout << "values";
      // Each value is computed from `first` rather than by repeated addition, so rounding errors
      // do not pile up.
      for (int k = 0; k < static_cast<int>(count); ++k) std::cout << " " << fmt(first + k * dint);
      std::cout << "\n";
    }
  }
}

void setup(CLI::App& app) {
  // Options live as long as the callbacks that read them, fresh for every run().
  auto font = std::make_shared<FontOptions>();
  auto* f = app.add_subcommand("font", "Draw the built-in stroke font (or a line of text) as an SVG picture");
  f->add_option("--svg", font->svg, "SVG file to write")->required();
  f->add_option("text", font->text, "Text to draw (printable ASCII); the whole character set when left out");
  add_number(f, "--size", font->size, "Pixels per font unit (capitals are 21 units tall)");
  f->footer("The picture is drawn by executing the glyph codes that FONTDEF hands to a host.\n"
            "Examples:\n  zarnu font --svg charset.svg\n  zarnu font --svg label.svg --size 3 \"Line 1042 (km 0-15)\"");
  f->callback([font] { run_font(*font); });

  auto grid = std::make_shared<GridOptions>();
  auto* g = app.add_subcommand("grid", "Choose a grid interval and the first and last grid values of a range (SETGRT)");
  // Names without dashes are positional arguments, filled in the order they are added here.
  add_number(g, "v1", grid->v1, "One end of the range")->required();
  add_number(g, "v2", grid->v2, "The other end of the range")->required();
  add_number(g, "--scale", grid->scale, "Line units per map unit (the map scale for metres), 0.001 or more");
  add_number(g, "--interval", grid->interval,
             "Grid interval: 0 chooses one; a negative value is a length on the map in hundredths of a map unit");
  g->footer("Examples:\n  zarnu grid 0 15 --scale 1000            # interval 5, first 0, last 15\n"
            "  zarnu grid 0 10000 --scale 50000 --interval -2  # a line every 2 cm: interval 1000\n"
            "  zarnu grid -17 38 --scale 100 --interval 5       # -15, -10, ..., 35");
  g->callback([grid] { run_grid(*grid); });
}

void demo(std::ostream& out) {
  // An interval of 0 asks SETGRT to choose one, like the default of --interval.
  double dint = 0.0;
  const double v1 = 0.0, v2 = 15.0;
  const float scale = 1000.0f;
  double first = 0, last = 0;
  SETGRT(&dint, &v1, &v2, &scale, &first, &last);
  out << "SETGRT, range 0..15 at scale 1000: interval " << fmt(dint) << ", first " << fmt(first) << ", last "
      << fmt(last) << "\n";

  // `n` goes in as 3 vertices and comes back as the number of points, which are read from x and y
  // themselves. The line is 100 cm long on the map, so a 10 cm spacing needs about 11 points,
  // within the 16 places each array has.
  int32_t n = 3;
  float x[16] = {0, 500, 500}, y[16] = {0, 0, 500}, z[16] = {0, 1, 2}, xo[16] = {}, yo[16] = {}, zo[16] = {};
  const float spacing = 10.0f, line_scale = 1000.0f;
  INTERP_LINE(&n, x, y, z, &spacing, &line_scale, xo, yo, zo);
  out << "INTERP_LINE, an L-shaped line of 1000 m at 1:1000 every 10 cm: " << n << " points, e.g.";
  // Starts behind the three input vertices' places and stops at `n`, so that unused places are not
  // printed.
  for (int k = 3; k < 8 && k < n; ++k) {
    out << " (" << fmt(std::round(x[k] * 10) / 10) << ", " << fmt(std::round(y[k] * 10) / 10) << ")";
  }
  out << "\n";

  int32_t nv = 6, nseg = 0, istart[5] = {}, iend[5] = {}, mode = 1, zone = 0;
  float cx[6] = {-5, 5, 15, 15, 15, 5}, cy[6] = {5, 5, 5, 7, 9, 9};  // out, in, out, out, out, in
  const double w[8] = {0, 10, 0, 10, 0, 0, 0, 0};
  const double pb[20] = {};
  // cx and cy are changed in place: cx[0] goes in as -5, outside the window, and is printed below
  // as it comes back.
  WINDOW_LINE(&nv, cx, cy, &mode, w, &nseg, istart, iend, nullptr, nullptr, &zone, pb);
  out << "WINDOW_LINE, a line crossing the window 0..10 x 0..10 four times: pieces";
  for (int k = 0; k < nseg; ++k) out << " [" << istart[k] << ".." << iend[k] << "]";
  out << ", first vertex moved to x = " << fmt(std::round(cx[0] * 1e4) / 1e4) << "\n";

  out << "FONTDEF: 95 characters in " << font().code_bytes() << " bytes of glyph codes; 'A' is "
      << font().glyph('A')->length << " bytes, " << fmt(font().glyph('A')->width)
      << " units wide (zarnu font --svg FILE)\n";
}

// The constructors run during static initialization, before main, so linking this file in is
// enough to register the family. Nothing else refers to these objects; the unnamed namespace lets
// other families reuse the names.
const Registrar reg(30, setup);
const DemoRegistrar dem(30, "Display geometry: grids, smooth lines, clipping, stroke font", demo);

}  // namespace
}  // namespace zarnu::cli
