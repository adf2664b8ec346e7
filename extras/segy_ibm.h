// IBM hexadecimal floats as the faces encode them: SINGLETOIBM's words, except for
// subnormal floats. SINGLETOIBM encodes a subnormal as if it had the hidden bit, so that
// every one of them lands between 2^-127 and 2^-126 (the smallest, about 1.4e-45, becomes
// a word of about 5.9e-39); IBM floats reach down to about 5.4e-79, so here a subnormal
// gets the word of its own value, its fraction truncated as every other value's is.
// +0 and -0 are four zero bytes; infinities and NaNs, which IBM floats do not have, keep
// SINGLETOIBM's words (2^128 or more in magnitude, which decode to an infinity of their
// sign).
#ifndef ZARNU_EXTRAS_SEGY_IBM_H
#define ZARNU_EXTRAS_SEGY_IBM_H

#include <cstddef>

namespace zarnu::extras {

// Encodes n floats as n IBM words, 4 bytes each, sign and exponent byte first. The
// floats and the words must not overlap.
void segy_ibm_encode(const float* x, std::size_t n, unsigned char* words);

}  // namespace zarnu::extras

#endif
