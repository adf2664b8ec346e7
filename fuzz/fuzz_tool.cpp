// The zarnu tool's readers in-process, over fuzzed file contents: numeric text tables,
// OBJ bodies with their station table, plot-vector files and the text they are packed
// from, and the SEG-Y summary. Whatever the file holds, the tool must end with one of
// its exit statuses (0 done, 1 failure, 2 bad input), never crash, hang or read outside
// what it was given; a table that is read has rows of exactly the asked width, all
// finite numbers.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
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
  const int which = in.ConsumeIntegralInRange<int>(0, 5);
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
