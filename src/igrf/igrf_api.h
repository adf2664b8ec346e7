/*
 * Geomagnetic field and gravity reference models: IGRF-10 elements, field synthesis from
 * caller-supplied coefficients, earth-tide and spherical-cap gravity corrections.
 * All four routines compute in double precision and keep nothing between calls.
 */
#ifndef ZARNU_IGRF_API_H
#define ZARNU_IGRF_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * IGRF10 - geomagnetic elements and their yearly rates from the International
 * Geomagnetic Reference Field, 10th generation (built-in coefficients 1900.0 .. 2005.0
 * in five-year sets, degree 10 up to 1990 and 13 from 1995, and the 2005-2010 secular
 * variation), for a date from 1900.0 to 2015.0 inclusive.
 *
 *   ITYPE   in      1 geodetic (latitude and height relative to the spheroid with
 *                   A^2 = 40680632 km^2, B^2 = 40408296 km^2), 2 geocentric (latitude
 *                   and radial distance relative to the Earth's centre)
 *   DATE    in      decimal year (year plus fraction of the year)
 *   LAT     in      latitude, degrees, north positive, -90 .. 90
 *   ELONG   in      longitude, degrees, east positive, strictly between -360 and 360
 *                   (used as given, not reduced)
 *   ALT     in/out  type 1: height above the spheroid, metres; type 2: radial distance,
 *                   metres. Overwritten with the same quantity in KILOMETRES once the
 *                   type and date have been accepted, also when a later check rejects
 *                   the call: reset it before passing the same variable again.
 *   DEC     out     declination, degrees, east of true north positive
 *   DIP     out     inclination, degrees, downward positive
 *   FINT    out     total intensity, nT
 *   DDEC    out     rate of declination, minutes of arc per year
 *   DDIP    out     rate of inclination, minutes of arc per year
 *   DFINT   out     rate of total intensity, nT per year
 *   STATUS  out     written only when the input is rejected (preset it to 0); the
 *                   checks run in this order and the first failure is reported:
 *                   -101 ITYPE not 1 or 2
 *                   -102 DATE below 1900.0 or above 2015.0 (or not a number)
 *                   -103 type 2 and a radial distance of 3485 km or less
 *                   -104 LAT below -90 or above 90 (or not a number)
 *                   -105 ELONG below -360 or above 360 (or not a number)
 *                   -107 ELONG equal to -360 or 360
 *                   After -101 or -102 ALT is unchanged; after the others it is in km.
 *                   A rejected call writes none of DEC .. DFINT.
 *
 * Between epochs the field is interpolated linearly between the two bracketing sets and
 * the rates are the difference of the sets over five years; from 2005.0 on the field is
 * the 2005 set plus the secular variation times (DATE - 2005), and the rates come from
 * the secular variation alone. The set weights come from 0.2 * (DATE - 1900) with 0.2 in
 * single precision (0.20000000298023224), so an epoch such as 1995.0 carries a weight of
 * about 3e-7 of the following set; the reference radius is 6371.2001953125 km.
 *
 * Departure from the classic routine: there, within about 45 seconds before 1995.0,
 * 2000.0 and 2005.0 the single-precision weight already reached the next whole number
 * while the date tests still picked the earlier interval, so the wrong pair of sets was
 * combined (rates thousands of minutes per year off before 1995.0, a field about 150 nT
 * off before 2000.0 and 2005.0). Here the interval is the one of the date itself and the
 * field is continuous across every epoch; all other dates give the classic results.
 * A DATE, LAT or ELONG that is not a number is rejected instead of giving NaN results.
 */
ZARNU_API void ZARNU_CALL IGRF10(const int32_t* ITYPE, const double* DATE, const double* LAT,
                                 const double* ELONG, double* ALT, double* DEC, double* DIP, double* FINT,
                                 double* DDEC, double* DDIP, double* DFINT, int32_t* STATUS) ZARNU_NOEXCEPT;

/*
 * IGRF_GEO - internal geomagnetic field in geocentric spherical coordinates from
 * spherical-harmonic coefficients supplied by the caller (degree up to 13).
 *
 *   R      in   radial distance in units of the coefficients' reference radius
 *               (6371.2 km for IGRF); must be positive
 *   THETA  in   colatitude, radians
 *   PHI    in   east longitude, radians
 *   BR     out  radial component, nT, outward positive
 *   BT     out  colatitude component, nT, southward positive
 *   BP     out  longitude component, nT, eastward positive
 *   G, H   in   105 doubles each, indexed (from 1) by MN = N(N-1)/2 + M with N = n + 1
 *               (degree n = 0..13) and M = m + 1 (order m = 0..n); G(MN) = g(n,m) S(N,M),
 *               H(MN) = h(n,m) S(N,M), where S(1,1) = 1, S(N,1) = S(N-1,1)(2N-3)/(N-1) and
 *               S(N,M) = S(N,M-1) sqrt(a(N-M+1)/(N+M-2)), a = 2 for M = 2 and 1 otherwise.
 *               Position 1 (degree 0) is not used.
 *   REC    in   105 doubles, REC(MN) = (N+M-2)(N-M)/((2N-3)(2N-1))
 *
 * The series is truncated at degree nm = min(13, 3 + 30 div (int(R) + 2)): 13 for R up to
 * just below 2, 10 at R = 2.5, 5 at R = 10, 3 from R = 30 on. On the axis (sin THETA below
 * 1e-5 in single precision) BP is the limit of the series rather than a division by
 * sin THETA, with its sign for the southern end. No status: nothing is checked (an R
 * that is not positive gives meaningless values, never a crash).
 */
ZARNU_API void ZARNU_CALL IGRF_GEO(const double* R, const double* THETA, const double* PHI, double* BR,
                                   double* BT, double* BP, const double* G, const double* H,
                                   const double* REC) ZARNU_NOEXCEPT;

/*
 * ETIDE - vertical tidal acceleration of the Moon and the Sun at a place and time,
 * from Longman's formulas (orbital elements as polynomials in time from noon of
 * 31 December 1899).
 *
 *   IYEAR   in   year counted from 1900 (calendar year - 1900)
 *   IMONTH  in   month, 1 .. 12
 *   IDAY    in   day of the month
 *   IHOUR   in   hour of the clock time
 *   MINUTE  in   minutes of the clock time
 *   TZ      in   hours to ADD to the clock time to obtain universal time (for a clock
 *                at UTC+2 pass -2)
 *   WLONG   in   longitude, degrees, WEST positive
 *   LAT     in   latitude, degrees, north positive
 *   HEIGHT  in   height, metres
 *   GTOTAL  out  total tidal acceleration = 1.2 x (GLUNAR + GSOLAR), mGal, positive
 *                upward (largest with the Moon or the Sun overhead); within about
 *                0.3 mGal in magnitude. The factor 1.2 allows for the Earth's yielding.
 *   GSOLAR  out  solar part, mGal
 *   GLUNAR  out  lunar part, mGal
 *
 * Leap years are those whose year count is divisible by 4 (right for 1901 .. 2099). A
 * month outside 1 .. 12 sets all three outputs to a quiet NaN (the classic routine read
 * outside its table of month lengths). No status.
 */
ZARNU_API void ZARNU_CALL ETIDE(const int32_t* IYEAR, const int32_t* IMONTH, const int32_t* IDAY,
                                const int32_t* IHOUR, const double* MINUTE, const double* TZ, const double* WLONG,
                                const double* LAT, const double* HEIGHT, double* GTOTAL, double* GSOLAR,
                                double* GLUNAR) ZARNU_NOEXCEPT;

/*
 * GSCAP - vertical attraction at a station of height h of a spherical cap of uniform
 * density 2.67 g/cm^3 and thickness h (the curvature-corrected Bouguer correction),
 * closed form, G = 6.673e-11 SI.
 *
 *   R     in   Earth radius, km; a value <= 0.001 or >= 1000000 selects 6371.0
 *   S     in   cap radius along the surface, km; a value <= 0.001 or >= 2 pi R / 4 (a
 *              quarter of the circumference, R after its default) selects 166.7
 *   H     in   station height = cap thickness, km
 *   GCAP  out  attraction of the cap, mGal; 0 (to rounding, below 1e-9) for H = 0. For small H it is close to the
 *              flat slab 2 pi 6.673 2.67 H mGal (about 112 mGal per km), about 1 % above
 *              it at 1 km with the default radii.
 *
 * No status; R and S are used as given (never written back).
 */
ZARNU_API void ZARNU_CALL GSCAP(const double* R, const double* S, const double* H, double* GCAP) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_IGRF_API_H */
