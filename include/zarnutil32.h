/*
 * Zarnutil32: numerical and file utilities for geophysical data processing, display
 * and modelling.
 *
 * The library is a flat C interface of upper-case routines. Every argument is passed by
 * address (scalars included), except the length of a character argument, which follows
 * that argument by value as an int32_t. Indices count from 1; two-dimensional arrays are
 * stored column by column with the leading dimension passed separately. Logical
 * arguments are int32_t, true when their lowest bit is set.
 *
 * Nothing is thrown, printed or logged: failures are reported through status arguments
 * and function results only. Several status arguments are written only on failure and
 * keep the caller's value otherwise; set them to 0 before the call. Routines trust the
 * counts and dimensions they are given.
 *
 * Working values are per call: unlike the classic design, in which every working
 * variable had static storage, the routines may be called from several threads at once
 * as long as the threads do not share output storage. The only values kept between
 * calls are the remembered start indices of the interval searches, which are kept per
 * thread and never change a result.
 *
 * File names are byte strings handed to the operating system as they are (UTF-8 on
 * Linux, the ANSI code page on Windows).
 *
 * On 32-bit Windows the routines use the __stdcall convention and are exported both as
 * NAME and as _NAME@bytes (bytes = 4 x argument slots). On other platforms they use the
 * platform's C convention under the plain name.
 */
#ifndef ZARNUTIL32_H
#define ZARNUTIL32_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define ZARNU_CALL __stdcall
#else
#define ZARNU_CALL
#endif

#if defined(_WIN32)
#define ZARNU_API
#elif defined(__GNUC__)
#define ZARNU_API __attribute__((visibility("default")))
#else
#define ZARNU_API
#endif

#ifdef __cplusplus
#define ZARNU_NOEXCEPT noexcept
extern "C" {
#else
#define ZARNU_NOEXCEPT
#endif

/* ===================================================================================
 * Map coordinates: ellipsoids and projection set-up
 * =================================================================================== */

/*
 * CRDPRM - fill a coordinate parameter block PB[20] (doubles) for an ellipsoid and a
 * map projection. The block is read by the projection, line, grid and clipping routines.
 *
 *   ELL       in/out  ellipsoid code 1..22; any other code is replaced by 1 (written back)
 *   PROJ      in      projection type: 3 Lambert conformal conic, 4 Albers equal-area
 *                     conic, 5 equidistant conic (all with two standard parallels); any
 *                     other value: transverse Mercator in zones of equal width (0 means
 *                     no projection and is rejected by LL2EN)
 *   HOSTCODE  in      stored in PB[2] for the host's own use
 *   CM        in      central meridian, degrees (transverse Mercator: of zone 1)
 *   LAT0      in      latitude of origin, degrees
 *   SP1, SP2  in      standard parallels, degrees, either order (conics only)
 *   FE, FN    in      false easting and northing, metres
 *   K0        in      central scale factor (transverse Mercator only)
 *   ZW        in      zone width, degrees (transverse Mercator only)
 *   PB        out     the block: 1 type, 2 HOSTCODE, 3 pi, 4 degrees per radian,
 *                     5 CM (deg), 6 ZW (deg), 7 LAT0 (rad), 8 a, 9 b, 10 e, 11 e^2,
 *                     12 e'^2, 13 f, 14 K0, 15 FE, 16 FN, 17 CM (rad), 18 cone constant
 *                     n, 19 F/C/G, 20 rho0 (radius of the parallel of origin)
 *
 * Elements a type does not use keep the caller's values: a conic leaves 5, 6, 7, 14,
 * a transverse Mercator leaves 17..20. No status; nothing is rejected.
 *
 * Departure: when the two standard parallels coincide (the two-parallel cone constant
 * is 0/0), the one-parallel form is used: n = sin(phi1) for all three conics, with F, C
 * or G and rho0 from the usual formulas. Parallels symmetric about the equator give
 * n = 0 and infinite constants, which the projection routines reject.
 */
ZARNU_API void ZARNU_CALL CRDPRM(int32_t* ELL, const int32_t* PROJ, const int32_t* HOSTCODE,
                                 const double* CM, const double* LAT0, const double* SP1,
                                 const double* SP2, const double* FE, const double* FN,
                                 const double* K0, const double* ZW, double* PB) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNUTIL32_H */
