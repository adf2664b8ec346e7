// The zarnu tool's readers in-process, over fuzzed file contents: numeric text tables,
// OBJ bodies, the SEG-Y layout and summary, and, through the tool's run(), plot-vector
// files, the text they are packed from, splines through a table and the body model.
// Bad input must come back as the tool's UsageError (or exit status 2), never as a
// crash or a read outside what was given; what a reader accepts must hold what it
// promises: table rows of the asked width, all finite; meshes whose triangles name
// vertices they have, within the coordinate limit; a checked body enclosing a positive
// volume; a SEG-Y layout whose first trace, trace length and trace count add up to the
// file's size.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "mesh.h"
#include "segy.h"
#include "segy_layout.h"
#include "fuzz_util.h"

namespace {

// Silences the tool's output for the length of a call.
class Quiet {
 public:
  Quiet() : out_(std::cout.rdbuf(sink_.rdbuf())), err_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~Quiet() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }

 private:
  std::ostringstream sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

int run_tool(std::vector<std::string> args) {
  std::vector<char*> argv;
  args.insert(args.begin(), "zarnu");
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Quiet quiet;
  return zarnu::cli::run(static_cast<int>(args.size()), argv.data());
}

void write_text(const std::string& path, const std::string& text) {
  zarnu_fuzz::write_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange<int>(0, 7);
  const std::string a = zarnu_fuzz::scratch_path("a"), b = zarnu_fuzz::scratch_path("b");
  const std::string svg = zarnu_fuzz::scratch_path("out.svg");
  int status = 0;
  switch (which) {
    case 0: {  // numeric text tables
      const int columns = in.ConsumeIntegralInRange<int>(1, 4);
      write_text(a, in.ConsumeRemainingBytesAsString());
      try {
        Quiet quiet;
        for (const auto& row : zarnu::cli::read_table(a, columns)) {
          FUZZ_CHECK(row.size() == static_cast<std::size_t>(columns));
          for (double v : row) FUZZ_CHECK(std::isfinite(v));
        }
      } catch (const zarnu::cli::UsageError&) {
      }
      return 0;
    }
    case 6: {  // OBJ bodies, read and checked in memory
      using zarnu::cli::Mesh;
      const std::string text = in.ConsumeRemainingBytesAsString();
      try {
        Mesh mesh = zarnu::cli::read_obj(text, "body.obj");
        FUZZ_CHECK(mesh.verts.size() % 3 == 0 && mesh.tris.size() % 3 == 0);
        const auto nv = static_cast<std::int64_t>(mesh.verts.size() / 3);
        for (float v : mesh.verts) FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= zarnu::cli::kMaxCoordinate);
        for (std::int32_t t : mesh.tris) FUZZ_CHECK(t >= 1 && t <= nv);
        const zarnu::cli::BodyCheck check = zarnu::cli::check_body(mesh);
        FUZZ_CHECK(check.volume > 0);
      } catch (const zarnu::cli::UsageError&) {
      }
      return 0;
    }
    case 7: {  // the SEG-Y layout and summary, with fuzzed lengths given by the caller
      zarnu::extras::SegyOverrides o;
      if (in.ConsumeBool()) o.format = in.ConsumeIntegralInRange<int>(-17, 17);
      if (in.ConsumeBool()) o.big_endian = in.ConsumeBool();
      if (in.ConsumeBool()) o.header_bytes = in.ConsumeIntegralInRange<int>(-1, 4000);
      if (in.ConsumeBool()) o.samples = in.ConsumeIntegralInRange<int>(-1, 300);
      if (in.ConsumeBool()) o.trace_header_bytes = in.ConsumeIntegralInRange<int>(0, 300);
      o.lead_bytes = in.ConsumeIntegralInRange<int>(0, 8);
      o.trail_bytes = in.ConsumeIntegralInRange<int>(0, 8);
      const std::string bytes = in.ConsumeRemainingBytesAsString();
      write_text(a, bytes);
      const zarnu::extras::SegyLayout l = zarnu::extras::segy_layout(a, o);
      if (l.status == zarnu::extras::SegyStatus::ok) {
        FUZZ_CHECK(l.file_bytes == static_cast<std::int64_t>(bytes.size()));
        const int sample_bytes = zarnu::extras::segy_format_bytes(l.format);
        FUZZ_CHECK(sample_bytes > 0 && sample_bytes == l.sample_bytes && l.samples >= 1);
        FUZZ_CHECK(l.first_trace_offset ==
                   (l.header_bytes > 0 ? 2 * (std::int64_t{l.lead_bytes} + l.trail_bytes) + l.header_bytes : 0));
        FUZZ_CHECK(l.trace_bytes == std::int64_t{l.lead_bytes} + (l.header_bytes > 0 ? l.trace_header_bytes : 0) +
                                        std::int64_t{l.samples} * sample_bytes + l.trail_bytes);
        FUZZ_CHECK(l.traces >= 0 && l.partial_bytes >= 0 && l.partial_bytes < l.trace_bytes);
        if (l.first_trace_offset + l.trailer_bytes <= l.file_bytes) {
          FUZZ_CHECK(l.first_trace_offset + l.traces * l.trace_bytes + l.partial_bytes + l.trailer_bytes == l.file_bytes);
        }
      } else {
        FUZZ_CHECK(!l.message.empty());
      }
      try {
        zarnu::cli::ReadSegyOptions keep;
        keep.keep_samples = true;
        const zarnu::cli::SegyRead r = zarnu::cli::read_segy(a, o, 1, 0, keep);
        FUZZ_CHECK(r.range.size() == 2 * static_cast<std::size_t>(r.count));
        FUZZ_CHECK(r.samples.size() == static_cast<std::size_t>(r.layout.samples) * static_cast<std::size_t>(r.count));
        FUZZ_CHECK(!zarnu::cli::segy_summary(a, r).empty());
      } catch (const zarnu::cli::UsageError&) {
      }
      return 0;
    }
    case 1: {  // an OBJ body and its stations
      const std::string stations = in.ConsumeRandomLengthString(200);
      write_text(a + ".obj", in.ConsumeRemainingBytesAsString());
      write_text(b, stations.empty() ? std::string("0,0,0\n") : stations);
      status = run_tool({"model", a + ".obj", b, "--k", "0.01", "--density", "0.5", "--sweeps", "1"});
      break;
    }
    case 2: {  // a plot-vector file
      const bool swap = in.ConsumeBool();
      write_text(a, in.ConsumeRemainingBytesAsString());
      std::vector<std::string> args = {"plotvec", a, "--svg", svg};
      if (swap) args.push_back("--swap");
      status = run_tool(args);
      break;
    }
    case 3: {  // plot-vector text packed into records
      write_text(a, in.ConsumeRemainingBytesAsString());
      status = run_tool({"plotvec-pack", a, b});
      break;
    }
    case 4: {  // SEG-Y summary, the layout from the file's own headers
      write_text(a, in.ConsumeRemainingBytesAsString());
      status = run_tool({"segy", a});
      break;
    }
    default: {  // spline through a table
      write_text(a, in.ConsumeRemainingBytesAsString());
      status = run_tool({"spline", a});
      break;
    }
  }
  FUZZ_CHECK(status >= 0 && status <= 2);
  return 0;
}
