// zarnu plotvec, plotvec-pack, byteswap: plot-vector files drawn as SVG, made from text,
// and binary files turned into the other byte order, all through the library's
// buffered-file, packing and plot-vector routines.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "checks_binary.h"
#include "cli.h"
#include "plot.h"
#include "status_text.h"
#include "zarnutil32.h"

namespace zarnu::cli {
namespace {

// Bytes in one record: x and y as 4-byte floats, then a 4-byte pen code. plot() refuses a file
// that is not a multiple of this, decode() divides by it to count records, and read_plotvec_text()
// grows its result by it, so the three must change together.
constexpr std::int32_t kRecord = 12;

// The whole file through FOPEN and GETBUF. UsageError when it cannot be read.
std::vector<unsigned char> read_all(const std::string& path) {
  check_input_file(path, "input");
  std::error_code ec;
  // The size is needed before the data can be read, so directories and pipes are refused here. The
  // error_code overload gives false on failure instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) throw UsageError("cannot read '" + path + "': not a regular file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw UsageError("cannot read '" + path + "'");
  // The library counts bytes in an int32, so 2147483647 bytes is the largest file taken. The test
  // must come before the casts below.
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
    throw UsageError("'" + path + "' is too large");
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  // An empty file is returned without being opened. The callers decide what that means: plot()
  // refuses it, byteswap() goes on with zero items.
  if (data.empty()) return data;
  const std::int32_t read_only = 0;
  std::int32_t handle = FOPEN(path.data(), static_cast<std::int32_t>(path.size()), &read_only);
  if (handle == ZARNU_FOPEN_FAILED)
    throw UsageError("cannot open '" + path + "': " + extras::status_text("FOPEN", handle));
  std::int32_t pos = 0, fill = 0, count = 0, ierr = ZARNU_GETBUF_DONE;
  std::vector<unsigned char> buf(8192);
  const auto n = static_cast<std::int32_t>(data.size());
  // One call asks for the whole file; n is the size measured before the open, so a file that
  // shrank in between cannot supply it.
  GETBUF(&n, data.data(), &handle, &pos, &fill, &count, buf.data(), &ierr);
  // Closed before the status is looked at, so that the handle is released on the failing path too.
  FCLOSE(&handle);
  if (ierr != ZARNU_GETBUF_DONE) {
    throw UsageError("cannot read '" + path + "': " + extras::status_text("GETBUF", ierr) +
                     " (it changed while being read?)");
  }
  return data;
}

// Writes bytes through OPENBUFF, PUTBUF and CLOSBUFF, and checks the result's size,
// since CLOSBUFF has no status.
void write_all(const std::string& path, const std::vector<unsigned char>& data) {
  std::int32_t handle = 0, pos = 0, count = 0, ierr = ZARNU_OPENBUFF_DONE;
  OPENBUFF(path.data(), static_cast<std::int32_t>(path.size()), &handle, &pos, &count, &ierr);
  if (ierr != ZARNU_OPENBUFF_DONE)
    throw UsageError("cannot create '" + path + "': " + extras::status_text("OPENBUFF", ierr));
  std::vector<unsigned char> buf(8192);
  if (!data.empty()) {
    // The cast holds because the producers of data keep within an int32: read_all() limits the
    // file size and read_plotvec_text() the number of records.
    const auto n = static_cast<std::int32_t>(data.size());
    PUTBUF(&n, data.data(), &handle, &pos, &count, buf.data(), &ierr);
  }
  // Runs before ierr is tested, so a failed PUTBUF does not leave the handle open. It takes the
  // same buffer and position that PUTBUF worked on, so buf has to live until here.
  CLOSBUFF(&handle, &pos, &count, buf.data());
  std::error_code ec;
  if (ierr != ZARNU_PUTBUF_DONE)
    throw UsageError("cannot write '" + path + "': " + extras::status_text("PUTBUF", ierr));
  // file_size() runs first and sets ec, which is then read on the right of the ||; a size that
  // cannot be read counts as a failed write.
  if (std::filesystem::file_size(path, ec) != data.size() || ec)
    throw UsageError("cannot write '" + path + "' (disk full?)");
}

// Parallel arrays: entry i of x, y and pen is one point. decode() keeps the three lengths equal,
// and plot() indexes them all by pen.size().
struct Drawing {
  std::vector<float> x, y;
  std::vector<std::int32_t> pen;
};

// Splits raw records into arrays. The arrays are first sized for every record, because RDPLTVEC
// may drop some, and then cut to the nout points it kept. The division ignores a trailing part
// record (30 bytes would count as 2), so callers check the size first.
Drawing decode(const std::vector<unsigned char>& bytes, bool swap) {
  const auto nv = static_cast<std::int32_t>(bytes.size() / kRecord);
  Drawing d;
  d.x.resize(static_cast<std::size_t>(nv));
  d.y.resize(static_cast<std::size_t>(nv));
  d.pen.resize(static_cast<std::size_t>(nv));
  std::int32_t pos = 0, nout = 0;
  const std::int32_t order = swap ? -1 : 1;
  // With no records the call is skipped, nout stays 0 and the arrays come back empty.
  if (nv > 0) RDPLTVEC(&pos, bytes.data(), &order, &nv, d.x.data(), d.y.data(), d.pen.data(), &nout);
  d.x.resize(static_cast<std::size_t>(nout));
  d.y.resize(static_cast<std::size_t>(nout));
  d.pen.resize(static_cast<std::size_t>(nout));
  return d;
}

// Six significant digits for the summary, so 1234567 prints as 1.23457e+06. The longest result,
// with sign and three-digit exponent, fits well within 32 bytes.
std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

// Works in two passes over the decoded points: the first finds the range and counts the pen codes,
// the second draws, since pixel positions need the finished axes. The output path is checked
// first, so that a bad one stops the run before the file is read.
void plot(const std::string& file, bool swap, const std::string& out) {
  check_output_path(out, "--svg");
  const auto bytes = read_all(file);
  // Needs its own test, because 0 is a multiple of 12 and would pass the next one.
  if (bytes.empty()) throw UsageError("'" + file + "' holds no plot-vector records");
  if (bytes.size() % kRecord != 0)
    throw UsageError("'" + file + "' has " + std::to_string(bytes.size()) +
                     " bytes, not a whole number of 12-byte records");
  const std::size_t records = bytes.size() / kRecord;
  const Drawing d = decode(bytes, swap);

  // Starting from opposite infinities lets the first finite point set all four limits. A single
  // point leaves x0 equal to x1, which Axis widens.
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  std::size_t moves = 0, draws = 0, others = 0, bad = 0;
  for (std::size_t i = 0; i < d.pen.size(); ++i) {
    // Counted before the finite test, so the three tallies add up to the number of points,
    // including those that cannot be shown.
    if (d.pen[i] == 3) ++moves;
    else if (d.pen[i] == 2) ++draws;
    else ++others;
    if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i])) {
      ++bad;
      continue;
    }
    x0 = std::min(x0, double(d.x[i]));
    x1 = std::max(x1, double(d.x[i]));
    y0 = std::min(y0, double(d.y[i]));
    y1 = std::max(y1, double(d.y[i]));
  }
  // Also true when no point was decoded at all (0 equals 0). Past this line the four limits are
  // finite, which the axes and the scale depend on.
  if (bad == d.pen.size())
    throw UsageError("no record of '" + file + "' has finite coordinates" + (swap ? "" : " (try --swap)"));

  // Round axes around the drawing, one scale for both so that it keeps its shape, the
  // plot area at most 700 x 500 pixels; y points up.
  const plot::Axis ax(x0, x1, "x (plot units)"), ay(y0, y1, "y (plot units)");
  const double span_x = ax.hi() - ax.lo(), span_y = ay.hi() - ay.lo();
  // The tighter direction decides. Axis spans of 20 by 10 give min(35, 50) = 35 pixels per unit
  // and an area of 700 x 350.
  const double scale = std::min(700.0 / span_x, 500.0 / span_y);
  const double left = 90, top = 30, right = 30, bottom = 80;
  // At least one pixel each way for very flat drawings: spans of 1000 by 1 give a scale of 0.7 and
  // a height of 0.7, raised to 1.
  const double pw = std::max(span_x * scale, 1.0), ph = std::max(span_y * scale, 1.0);
  const plot::Frame frame(left, top, pw, ph, ax, ay);
  // A narrow plot still gets a page 360 wide: an area of 100 would need only 90 + 100 + 30 = 220.
  const double w = std::max(left + pw + right, 360.0), h = top + ph + bottom;
  auto px = [&](float x) { return frame.px(double(x)); };
  auto py = [&](float y) { return frame.py(double(y)); };

  Svg svg(w, h);
  frame.draw(svg, "", false);
  std::vector<double> line;
  // Ends the current run as one polyline and empties it for the next. It is also called on empty
  // runs and on lone points, for instance between two moves in a row.
  auto flush = [&] {
    svg.polyline(line, "black", 1.0);
    line.clear();
  };
  // Each run collects x, y pairs until something lifts the pen. Codes 3, 2, 2, 5, 2 give a line
  // through the first three points, a red circle at the fourth, and a second line from the fourth
  // to the fifth.
  for (std::size_t i = 0; i < d.pen.size(); ++i) {
    const bool finite = std::isfinite(d.x[i]) && std::isfinite(d.y[i]);
    if (!finite) {  // a point that cannot be shown lifts the pen
      flush();
      continue;
    }
    // With an empty run, at the start or after a point that was not finite, this point only begins
    // a run and no line leads to it.
    if (d.pen[i] == 2) {
      line.push_back(px(d.x[i]));
      line.push_back(py(d.y[i]));
      continue;
    }
    flush();
    // The run restarts at this point whatever the code, so a following pen 2 draws from here.
    line = {px(d.x[i]), py(d.y[i])};
    if (d.pen[i] != 3) svg.circle(px(d.x[i]), py(d.y[i]), 3, "none", "red");
  }
  // The last run has no later move to end it, so without this call it would be missing from the
  // drawing.
  flush();
  svg.text(8, h - 8.0,
           std::filesystem::path(file).filename().string() + ": " + std::to_string(records) + " records" +
               (swap ? ", byte-reversed" : ""),
           11.0, "start", "#555");
  // Saved before the summary is printed, so that "wrote" appears only once save() has returned.
  svg.save(out);

  std::cout << file << ": " << records << " records" << (swap ? " (byte-reversed)" : "") << ", " << d.pen.size()
            << " points after dropping repeated moves\n"
            << "  pen 3 (move): " << moves << ", pen 2 (draw): " << draws << ", other pen codes: " << others
            << (bad ? ", points with non-finite coordinates: " + std::to_string(bad) : "") << "\n"
            << "  x " << fmt(x0) << " .. " << fmt(x1) << ", y " << fmt(y0) << " .. " << fmt(y1) << "\n"
            << "wrote " << out << "\n";
  // In the wrong byte order pen 3 reads as 50331648 and pen 2 as 33554432, so both tallies stay at
  // zero. This is only a note: the SVG has been written and the run still succeeds.
  if (records > 0 && moves + draws == 0)
    std::cerr << "zarnu: note: no record has pen code 2 or 3; is the byte order right?"
              << (swap ? " (try without --swap)" : " (try --swap)") << "\n";
}

// The whole text is parsed into memory before write_all() opens OUT, so a bad line ends the run
// before that point. A text of only blanks and comments gives no bytes and is refused too.
void pack(const std::string& text, const std::string& out, bool swap) {
  check_input_file(text, "TEXT");
  check_output_path(out, "OUT");
  std::ifstream in(text);
  if (!in) throw UsageError("cannot read '" + text + "'");
  const std::vector<unsigned char> bytes = read_plotvec_text(in, text, swap);
  if (bytes.empty()) throw UsageError("'" + text + "' holds no 'x y pen' lines");
  write_all(out, bytes);
  std::cout << "wrote " << bytes.size() / kRecord << " records to " << out << (swap ? " (byte-reversed)" : "")
            << "\n";
}

// IN and OUT may be the same file because read_all() has loaded and closed the input before
// write_all() opens the output. The width must be 4 or 8, which the option check in setup()
// ensures.
void byteswap(const std::string& in, const std::string& out, int width) {
  check_output_path(out, "OUT");
  auto bytes = read_all(in);
  // For example, 20 bytes are five 4-byte items but leave 4 over at width 8, so they are refused
  // there.
  if (bytes.size() % static_cast<std::size_t>(width) != 0)
    throw UsageError("'" + in + "' has " + std::to_string(bytes.size()) + " bytes, not a whole number of " +
                     std::to_string(width) + "-byte items");
  const auto nel = static_cast<std::int32_t>(bytes.size() / static_cast<std::size_t>(width));
  // Both routines take a count of items, not bytes, and reverse the array in place. Width 4 suits
  // plot-vector files, whose fields are all 4 bytes.
  if (width == 4) CHREVARR(&nel, bytes.data());
  else CHREVARR8(&nel, bytes.data());
  write_all(out, bytes);
  std::cout << "reversed " << nel << " items of " << width << " bytes into " << out << "\n";
}

void setup(CLI::App& app) {
  auto* pv = app.add_subcommand("plotvec", "Draw a file of plot-vector records (x, y float; pen int32) as SVG");
  // Options live as long as the callbacks that read them, fresh for every run().
  struct PlotOptions {
    std::string file, out;
    bool swap = false;
  };
  // The options are bound to this object's members and filled during parsing, after setup() has
  // returned. The copy of the pointer held by the callback keeps them alive until then.
  auto pvo = std::make_shared<PlotOptions>();
  pv->add_option("FILE", pvo->file, "plot-vector file: 12-byte records x (float), y (float), pen code (int32)")
      ->required();
  pv->add_flag("--swap", pvo->swap, "the records are in the other byte order (every 4-byte field reversed)");
  pv->add_option("--svg", pvo->out, "SVG file to write")->required();
  pv->footer(
      "Pen 3 moves to the point, pen 2 draws a line to it. A record with any other pen code\n"
      "is marked by a red circle and moves the pen there without drawing; a point with a\n"
      "non-finite coordinate is not shown and lifts the pen. Pen-3 moves that repeat the\n"
      "point already reached are dropped, as RDPLTVEC does. The drawing is scaled to fit\n"
      "800 x 600 pixels, y up.\n"
      "Example:\n  zarnu plotvec drawing.plt --svg drawing.svg\n"
      "  zarnu plotvec big-endian.plt --swap --svg drawing.svg");
  pv->callback([pvo] { plot(pvo->file, pvo->swap, pvo->out); });

  auto* pk = app.add_subcommand("plotvec-pack", "Write a plot-vector file from a text file of 'x y pen' lines");
  auto pko = std::make_shared<PlotOptions>();
  pk->add_option("TEXT", pko->file, "text file: one 'x y pen' record per line (blanks or commas; # comments)")
      ->required();
  pk->add_option("OUT", pko->out, "plot-vector file to write (replaced if it exists)")->required();
  pk->add_flag("--swap", pko->swap, "write the other byte order (every 4-byte field reversed)");
  pk->footer("Example:\n  printf '0 0 3\\n10 0 2\\n10 10 2\\n0 0 2\\n' > tri.txt\n"
             "  zarnu plotvec-pack tri.txt tri.plt && zarnu plotvec tri.plt --svg tri.svg");
  pk->callback([pko] { pack(pko->file, pko->out, pko->swap); });

  auto* bs = app.add_subcommand("byteswap", "Reverse the byte order of every 4- or 8-byte item of a binary file");
  auto bso = std::make_shared<PlotOptions>();
  // Held separately because PlotOptions has no width; the callback captures this pointer as well,
  // for the same lifetime.
  auto bs_width = std::make_shared<int>(4);
  bs->add_option("IN", bso->file, "binary file to read")->required();
  bs->add_option("OUT", bso->out, "file to write (may be IN itself)")->required();
  // Other widths are refused during parsing. byteswap() relies on this, as it treats whatever is
  // not 4 as 8.
  bs->add_option("--width", *bs_width, "item width in bytes, 4 or 8 (default 4)")->check(CLI::IsMember({4, 8}));
  bs->footer("The file's size must be a whole number of items.\n"
             "Example:\n  zarnu byteswap little.plt big.plt          # 4-byte fields\n"
             "  zarnu byteswap doubles.bin swapped.bin --width 8");
  bs->callback([bso, bs_width] { byteswap(bso->file, bso->out, *bs_width); });
}

void demo(std::ostream& out) {
  // A square drawn from one corner, with repeated moves that the decoder drops.
  const float pts[][3] = {{0, 0, 3}, {0, 0, 3}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2},
                          {0, 0, 2}, {5, 5, 3}, {5, 5, 3}, {5, 5, 3}, {7, 5, 2}};
  // Must equal the number of rows in pts, since the buffer is sized from it: 10 records of 12
  // bytes make 120.
  const std::int32_t nrec = 10;
  std::vector<unsigned char> bytes(kRecord * nrec);
  // Shared by all the VAL2BUF calls, each of which moves it on by 4 bytes, so the order of the
  // calls is the order of the fields.
  std::int32_t pos = 0;
  const std::int32_t w = 4;
  for (const auto& p : pts) {
    // The table holds pens as floats; the record needs an int32, and VAL2BUF is given only an
    // address and a width, so the conversion has to happen first.
    const std::int32_t pen = static_cast<std::int32_t>(p[2]);
    VAL2BUF(&pos, bytes.data(), &w, &p[0]);
    VAL2BUF(&pos, bytes.data(), &w, &p[1]);
    VAL2BUF(&pos, bytes.data(), &w, &pen);
  }
  // The random number keeps runs at the same time from using the same file.
  const auto path = (std::filesystem::temp_directory_path() /
                     ("zarnu-demo-" + std::to_string(std::random_device{}()) + ".plt"))
                        .string();
  try {
    write_all(path, bytes);
    const auto back = read_all(path);
    const Drawing d = decode(back, false);
    out << "VAL2BUF packed " << nrec << " plot-vector records (" << bytes.size()
        << " bytes), PUTBUF/CLOSBUFF wrote them, GETBUF read them back;\n"
        << "RDPLTVEC kept " << d.pen.size() << " points, dropping " << nrec - static_cast<std::int32_t>(d.pen.size())
        << " pen-3 moves that repeat the point already reached.\n";
  } catch (const UsageError& e) {
    // A file that cannot be written or read skips only this part, and the rest of the demo still
    // runs.
    out << "(plot-vector round trip skipped: " << e.what() << ")\n";
  }
  // Reached after success and failure alike; ec absorbs the error when there is no file to remove.
  std::error_code ec;
  std::filesystem::remove(path, ec);

  const unsigned char be[4] = {0x01, 0x02, 0x03, 0x04};
  std::int32_t bpos = 0, value = 0;
  // The sign of the width selects the byte order, as in read_plotvec_text(), where -4 goes with
  // --swap.
  const std::int32_t minus4 = -4;
  BUF2VAL(&bpos, be, &minus4, &value);
  char line[96];
  std::snprintf(line, sizeof line, "BUF2VAL of bytes 01 02 03 04 with width -4 (big-endian): 0x%08" PRIX32 "\n",
                static_cast<std::uint32_t>(value));
  out << line;
#ifndef _WIN32
  // The second argument is the length of the command text, so it must change with it.
  out << "FSYSTEM(\"exit 3\") returned " << FSYSTEM("exit 3", 6) << "\n";
#endif
}

// Nothing else here refers to setup() or demo(); constructing these two objects at program start
// is what hands them over.
const Registrar reg(40, setup);
const DemoRegistrar dem(40, "Binary files, byte order and plot vectors", demo);

}  // namespace

// Turns each line that holds fields into one packed record, and throws with the file name and line
// number at the first bad one. The result is empty when there are no records, which the caller has
// to handle.
std::vector<unsigned char> read_plotvec_text(std::istream& in, const std::string& name, bool swap) {
  std::vector<unsigned char> bytes;
  std::string line;
  long long lineno = 0;
  const std::int32_t width = swap ? -4 : 4;
  while (std::getline(in, line)) {
    ++lineno;
    // A comment may follow data: "10 0 2 # corner" is cut to three fields. Lines left empty are
    // skipped but still counted, so messages give the true line number.
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const auto f = split_fields(line);
    if (f.empty()) continue;
    const std::string where = name + " line " + std::to_string(lineno);
    if (f.size() != 3) throw UsageError(where + ": expected 'x y pen'");
    const double xd = parse_double(f[0], where + ", x"), yd = parse_double(f[1], where + ", y");
    const std::int32_t pen = parse_int(f[2], where + ", pen");
    // The record's fields as Python's write_plot_vectors checks them.
    if (const std::string problem = extras::plot_vector_problem(xd, yd, pen); !problem.empty()) {
      throw UsageError(where + ": " + problem);
    }
    // Narrowed only after the check above has seen the full double values.
    const float x = static_cast<float>(xd), y = static_cast<float>(yd);
    // Written as a subtraction so that nothing can overflow. It keeps the total within the int32
    // that write_all() casts to, which allows 178956970 records.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - kRecord) {
      throw UsageError(name + ": too many records");
    }
    const std::size_t at = bytes.size();
    bytes.resize(at + kRecord);
    // Positions count from the start of this record, so pos begins at 0 each time. rec is taken
    // after the resize, which may have moved the storage.
    std::int32_t pos = 0;
    unsigned char* rec = bytes.data() + at;
    VAL2BUF(&pos, rec, &width, &x);
    VAL2BUF(&pos, rec, &width, &y);
    VAL2BUF(&pos, rec, &width, &pen);
  }
  // getline() stops the loop at the end of the input and on a read error alike; without this test
  // a partly read file would pass as complete.
  if (in.bad()) throw UsageError("cannot read '" + name + "'");
  return bytes;
}

}  // namespace zarnu::cli
