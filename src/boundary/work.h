// Work storage of one call: one block of elements obtained at once and carved into the
// arrays the algorithm names, so that a failed allocation is one status and nothing
// leaks on any path.
#ifndef ZARNU_BOUNDARY_WORK_H
#define ZARNU_BOUNDARY_WORK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarnu {

template <class T>
class WorkBlock {
 public:
  // The largest element count a block may hold: what the address space can index.
  static constexpr std::int64_t kMaxCount =
      static_cast<std::int64_t>(PTRDIFF_MAX / static_cast<std::ptrdiff_t>(sizeof(T)));

  // Obtains count zeroed elements; false (and nothing held) when count is negative or
  // beyond kMaxCount, or when the memory cannot be had.
  bool obtain(std::int64_t count) noexcept {
    if (count < 0 || count > kMaxCount) return false;
    try {
      data_.assign(static_cast<std::size_t>(count), T{});
    } catch (...) {
      data_.clear();
      return false;
    }
    used_ = 0;
    return true;
  }

  // The next k elements of the block; the caller's sizes add up to what it obtained.
  T* take(std::int64_t k) noexcept {
    T* p = data_.data() + used_;
    used_ += k;
    return p;
  }

 private:
  std::vector<T> data_;
  std::int64_t used_ = 0;
};

}  // namespace zarnu

#endif
