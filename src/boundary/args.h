// Argument conventions shared by every routine of the library.
//
// Callers pass every argument by address (except the by-value length that follows a
// character argument), count indices from 1 and store two-dimensional arrays column by
// column with a separate leading dimension. These helpers let the routines read like the
// algorithms they implement: v(i) and a(i, j) with the caller's 1-based indices.
//
// How the library names things, in every unit:
//   - exported routines: the upper-case names of the public header, defined extern "C"
//     in the unit's file; their bodies check and convert the arguments and call the
//     unit's C++ function, which holds the algorithm;
//   - internal routines known by their classic names (CROSS, SOLID_ANGLE, MAGNETISE,
//     DEMAG, FDJAC2, SVD, BICTL, SNHCSH, IGRF10SYN, MOVE_POINT, ...): those names, upper
//     case, in the unit's namespace zarnu::<unit>, so that a reader finds them;
//   - everything else internal: lower-case C++ names (snake_case), constants kName;
//   - status codes that a unit returns from more than one place: named constants.
#ifndef ZARNU_BOUNDARY_ARGS_H
#define ZARNU_BOUNDARY_ARGS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarnu {

// A logical argument is true when its lowest bit is set.
constexpr bool logical(std::int32_t v) noexcept { return (v & 1) != 0; }

// A 1-based view of a contiguous array: v(1) is the first element.
template <class T>
class Vec1 {
 public:
  constexpr explicit Vec1(T* p) noexcept : p_(p) {}
  constexpr T& operator()(std::ptrdiff_t i) const noexcept { return p_[i - 1]; }
  constexpr T* data() const noexcept { return p_; }

 private:
  T* p_;
};

// A 1-based, column-major view with leading dimension ld: a(i, j) is element
// ((j - 1) * ld + (i - 1)).
template <class T>
class Mat1 {
 public:
  constexpr Mat1(T* p, std::ptrdiff_t ld) noexcept : p_(p), ld_(ld) {}
  constexpr T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const noexcept {
    return p_[(j - 1) * ld_ + (i - 1)];
  }
  // Address of the first element of column j.
  constexpr T* col(std::ptrdiff_t j) const noexcept { return p_ + (j - 1) * ld_; }
  constexpr std::ptrdiff_t ld() const noexcept { return ld_; }

 private:
  T* p_;
  std::ptrdiff_t ld_;
};

// Length of the name held in a character argument: the characters before the first
// NUL within the first len bytes, with trailing blanks dropped. Never reads past len
// bytes; a null pointer or a length below 1 gives 0.
std::size_t arg_name_length(const char* s, std::int32_t len) noexcept;

// The name held in a character argument (see arg_name_length) as a string that can be
// handed to the operating system. Returns false, leaving out empty, when the memory
// for the copy cannot be had.
bool arg_to_name(const char* s, std::int32_t len, std::string& out) noexcept;

}  // namespace zarnu

#endif
