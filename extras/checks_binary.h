// The checks of the binary-file faces: the fields of a plot-vector record as the tool
// packs them from text and the Python module writes them from arrays, so that both give
// one verdict. An empty string means the record passes.
#ifndef ZARNU_EXTRAS_CHECKS_BINARY_H
#define ZARNU_EXTRAS_CHECKS_BINARY_H

#include <string>

namespace zarnu::extras {

// A record's x and y (stored as single-precision floats) and pen code (a 32-bit
// integer): x and y finite and within single precision, the pen a whole number within
// 32 bits.
std::string plot_vector_problem(double x, double y, double pen);

}  // namespace zarnu::extras

#endif
