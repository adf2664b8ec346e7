// Shared pieces of the fuzz targets: a check that aborts with a message (libFuzzer
// reports the abort and keeps the input), a scratch directory of the process for the
// file routines, and byte-exact comparisons.
#ifndef ZARNU_FUZZ_UTIL_H
#define ZARNU_FUZZ_UTIL_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zarnu_fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: contract violated: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(cond) \
  do {                   \
    if (!(cond)) ::zarnu_fuzz::fail(__FILE__, __LINE__, #cond); \
  } while (0)

// The same bytes (so NaNs and signed zeros compare by their bits).
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A directory of this process for scratch files, removed at exit. /dev/shm when it is
// there, so that the file routines run at memory speed.
inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = base + "/zarnu-fuzz-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string made(buf.data());
    std::atexit([] {
      std::error_code ignored;  // a folder that cannot be removed is left behind; no result depends on it
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return dir;
}

inline std::string scratch_path(const char* leaf) { return scratch_dir() + "/" + leaf; }

inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t n) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror("open");
    std::abort();
  }
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = write(fd, data + done, n - done);
    if (w <= 0) {
      std::perror("write");
      std::abort();
    }
    done += static_cast<std::size_t>(w);
  }
  close(fd);
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::vector<std::uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// A count that is mostly small and sometimes anything: small values reach the
// interesting branches, the rest probe the limits.
inline std::int32_t small_or_any(FuzzedDataProvider& in, std::int32_t lo, std::int32_t hi) {
  if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeIntegral<std::int32_t>();
  return in.ConsumeIntegralInRange<std::int32_t>(lo, hi);
}

// A double that is often special: NaN, infinities, zeros of both signs, huge, tiny.
inline double any_double(FuzzedDataProvider& in, double lo, double hi) {
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return in.ConsumeBool() ? 0.0 : -0.0;
    case 4: {
      double v;
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      std::memcpy(&v, &bits, 8);
      return v;
    }
    default: return in.ConsumeFloatingPointInRange<double>(lo, hi);
  }
}
inline float any_float(FuzzedDataProvider& in, float lo, float hi) {
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    case 3: return in.ConsumeBool() ? 0.0f : -0.0f;
    case 4: {
      float v;
      const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
      std::memcpy(&v, &bits, 4);
      return v;
    }
    default: return in.ConsumeFloatingPointInRange<float>(lo, hi);
  }
}

}  // namespace zarnu_fuzz

#endif
