// Helpers shared by the binding files: contiguous numpy views, splitting a loop over
// threads with the interpreter lock released, and errors that carry a status.
#ifndef ZARNU_PYTHON_COMMON_H
#define ZARNU_PYTHON_COMMON_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <limits>
#include <memory>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

namespace zarnu::py {

namespace pyb = pybind11;

template <typename T>
using Array = pyb::array_t<T, pyb::array::c_style | pyb::array::forcecast>;

// Fewer items than this per thread are not worth a thread of their own.
inline constexpr std::size_t kMinPerThread = 2048;

// Number of threads to use for n items: `threads` 0 means one per core.
inline int thread_count(int threads, std::size_t n, std::size_t min_per_thread = kMinPerThread) {
  if (threads < 0) throw pyb::value_error("threads must be 0 (one per core) or more");
  if (threads == 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t most = std::max<std::size_t>(1, n / std::max<std::size_t>(1, min_per_thread));
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), most));
}

// Runs fn(begin, end) over [0, n) in `threads` contiguous pieces, the interpreter lock
// released. fn must not touch Python objects. An exception from a piece is rethrown
// after every piece has ended.
template <typename Fn>
void parallel_for(std::size_t n, int threads, Fn&& fn, std::size_t min_per_thread = kMinPerThread) {
  const int t = thread_count(threads, n, min_per_thread);
  pyb::gil_scoped_release release;
  if (t <= 1) {
    fn(std::size_t{0}, n);
    return;
  }
  std::vector<std::thread> pool;
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(t));
  pool.reserve(static_cast<std::size_t>(t));
  for (int k = 0; k < t; ++k) {
    const std::size_t b = n * static_cast<std::size_t>(k) / static_cast<std::size_t>(t);
    const std::size_t e = n * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(t);
    pool.emplace_back([&, b, e, k] {
      try {
        fn(b, e);
      } catch (...) {
        errors[static_cast<std::size_t>(k)] = std::current_exception();
      }
    });
  }
  for (auto& th : pool) th.join();
  for (auto& err : errors) {
    if (err) std::rethrow_exception(err);
  }
}

// Flat element count of an array, checked against the length the caller expects.
template <typename T>
std::size_t size_of(const Array<T>& a) {
  return static_cast<std::size_t>(a.size());
}

inline void require_same_size(std::size_t n, std::size_t m, const char* what) {
  if (n != m) throw pyb::value_error(std::string(what) + ": arrays of different sizes");
}

inline void require_int32(std::size_t n, const char* what) {
  if (n > static_cast<std::size_t>(INT32_MAX)) {
    throw pyb::value_error(std::string(what) + ": more than 2147483647 items in one call");
  }
}

// Raises ValueError with the first non-empty words that problem(i) gives over [0, n):
// the checks of extras/checks_<family>.h on every point of a call.
template <typename Fn>
void require_no_problem(std::size_t n, Fn&& problem) {
  for (std::size_t i = 0; i < n; ++i) {
    std::string p = problem(i);
    if (!p.empty()) throw pyb::value_error(p);
  }
}

// Output arrays of the same shape as an input.
template <typename T, typename U>
Array<T> like(const Array<U>& a) {
  std::vector<pyb::ssize_t> shape(a.shape(), a.shape() + a.ndim());
  return Array<T>(shape);
}

void init_coordinates(pyb::module_& m);
void init_binary(pyb::module_& m);
void init_seismic(pyb::module_& m);
void init_potential(pyb::module_& m);
void init_refmodels(pyb::module_& m);
void init_fitting(pyb::module_& m);
void init_splines(pyb::module_& m);
void init_timeseries(pyb::module_& m);
void init_status(pyb::module_& m);

}  // namespace zarnu::py

#endif
