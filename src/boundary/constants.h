// Constants that more than one unit computes with, each written once with the exact value
// the routines use.
//
// Two kinds of value appear here. Double-precision constants are the correctly rounded
// doubles (pi, pi/180). Single-precision constants are the float values that define the
// routines' results, widened to double exactly; each carries the float it came from in its
// comment and a static_assert that widening that float gives this double, so that a typo
// cannot slip in. Where a routine computes with a shorter decimal (the tide and cap
// corrections' 15-digit pi/180 and 2 pi), that decimal is kept as it is, because the
// results of those routines are defined by it; see the comments at each.
#ifndef ZARNU_BOUNDARY_CONSTANTS_H
#define ZARNU_BOUNDARY_CONSTANTS_H

namespace zarnu::constants {

// --- Double precision ----------------------------------------------------------------------
inline constexpr double kPi = 3.141592653589793;        // pi
inline constexpr double kHalfPi = 1.5707963267948966;   // pi / 2
inline constexpr double kFourPi = 12.566370614359172;   // 4 pi
inline constexpr double kDegree = 0.017453292519943295; // pi / 180: radians per degree

// --- Single-precision values, widened exactly ----------------------------------------------
// 2 pi rounded to float (6.2831855f): the solid-angle routines add this, not the double 2 pi,
// so that their angles stay the single-precision ones their results are defined by.
inline constexpr double kTwoPiSingle = 6.2831854820251465;
static_assert(double(float(kTwoPiSingle)) == kTwoPiSingle);
// pi / 180 and 180 / pi rounded to float (0.017453292f, 57.295776f): the geomagnetic
// synthesis works with these. (The damped solver's angle test uses the float nearest the
// decimal 57.29578, one float step above 180 / pi: a value of its own, kept in its unit.)
inline constexpr double kDegreeSingle = 0.01745329238474369;
static_assert(double(float(kDegreeSingle)) == kDegreeSingle);
inline constexpr double kRadianSingle = 57.2957763671875;
static_assert(double(float(kRadianSingle)) == kRadianSingle);
// The gravitational constant as the facet and body models use it (6.67e-3f): with
// densities in g/cm^3 and lengths in metres it gives mGal.
inline constexpr double kGravitySingle = 0.006670000031590462;
static_assert(double(float(kGravitySingle)) == kGravitySingle);
// 1.0e-6f and 1.0e-4f: tolerances and near-zero thresholds of several routines.
inline constexpr double kMillionthSingle = 9.999999974752427e-07;
static_assert(double(float(kMillionthSingle)) == kMillionthSingle);
inline constexpr double kTenThousandthSingle = 9.999999747378752e-05;
static_assert(double(float(kTenThousandthSingle)) == kTenThousandthSingle);
// 0.01f and 0.001f: the grid and line routines' fractions of a map unit.
inline constexpr double kHundredthSingle = 0.009999999776482582;
static_assert(double(float(kHundredthSingle)) == kHundredthSingle);
inline constexpr double kThousandthSingle = 0.0010000000474974513;
static_assert(double(float(kThousandthSingle)) == kThousandthSingle);

// --- Decimals of the tide and cap corrections ----------------------------------------------
// The earth-tide and spherical-cap formulas are stated with these 15-digit decimals, which
// differ from pi / 180 and 2 pi in the last digits (kDegreeTide is 5e-17 below kDegree);
// their results are defined with them, so they are kept rather than replaced by kDegree.
inline constexpr double kDegreeTide = 0.0174532925199433;
inline constexpr double kTwoPiTide = 6.28318530717958;
// The gravitational constant of the cap correction, in units of 1e-11 m^3 kg^-1 s^-2 (the
// value the correction's mGal-per-km factor 2 pi * 6.673 * 2.67 is built from).
inline constexpr double kGravityCap = 6.673;

}  // namespace zarnu::constants

#endif
