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
 * Status codes have names. A routine that reports a status (a status argument such as
 * IERR, INFO, STATUS or MFLAG, or a status-like result) is followed by an enumeration
 * ZarnuCodes_<ROUTINE> whose constants ZARNU_<ROUTINE>_<MEANING> carry the values its
 * documentation lists, each named there beside its value; the residual callback's IFLAG
 * values are ZARNU_IFLAG_<MEANING>. The arguments and results stay int32_t and the values
 * are fixed, so a host compares with the names: if (ierr == ZARNU_LL2EN_REJECTED). For a
 * status written only on failure, the DONE constant (0) is the value to preset.
 *
 * Working values are per call: unlike the classic routines, in which every working
 * variable had static storage, the routines may be called from several threads at once
 * as long as the threads do not share output storage. The only values kept between
 * calls are the remembered start indices of the interval searches and a count of how
 * well their even-spacing guess fares, which are kept per thread and never change a
 * result (for numbers in sorted sequences; see INTERV).
 *
 * File names are byte strings handed to the operating system as they are (UTF-8 on
 * Linux, the ANSI code page on Windows).
 *
 * On 32-bit Windows the routines use the __stdcall convention and are exported both as
 * NAME and as _NAME@bytes (bytes = 4 x argument slots). On other platforms they use the
 * platform's C convention under the plain name.
 *
 * Index, in the order of this header (family: section, then one line per routine):
 *
 * Map coordinates: ellipsoids and projection set-up
 *   CRDPRM                      fill a coordinate parameter block for an ellipsoid and a projection
 * Map coordinates: projection forward and inverse
 *   LL2EN                       longitude and latitude to easting and northing
 *   EN2LL                       easting and northing back to longitude and latitude
 *   MERID                       meridian distance from the equator to a latitude
 * Map coordinates: datum shifts
 *   DEFINE_DATUM                fill a datum parameter block for a seven-parameter shift
 *   CONVERT_DATUM               move one point from one datum to the other
 * Display geometry: grid intervals and grid-line searches
 *   SETGRT                      grid interval and the first and last grid values of a range
 *   CLCEST, CLCNTH              where a grid line of easting or northing meets the window's edges
 *   CLCLAT, CLCLON              where a grid line of latitude or longitude meets the window's edges
 * Display geometry: line densification and conversion
 *   INTERP_LINE, INTERP_LINE8   resample a line at an even spacing along a smooth curve
 *   LL2EN_LINE, EN2LL_LINE      project or unproject every vertex of a line
 * Display geometry: window clipping
 *   INWIN                       outcode of a point against a window
 *   WINDOW_LINE                 cut a polyline into the pieces inside a window
 * Display geometry: stroke font
 *   FONTDEF                     copy the built-in stroke font
 * Binary files: block-buffered I/O
 *   OPENBUFF                    open or create a file for buffered I/O
 *   PUTBUF, GETBUF              append bytes to, or take bytes from, a buffered file
 *   CLOSBUFF                    write what waits in the buffer and close the file
 *   FCREAT, FOPEN, FCLOSE       create, open and close a file handle
 * Binary files: value packing and byte order
 *   BUF2VAL, VAL2BUF            take or append the bytes of a value at a running position
 *   REVBYT, REVBYT8             reverse the bytes of one 4- or 8-byte value
 *   CHREVARR, CHREVARR8         reverse the bytes of every item of an array
 *   CPYBYT                      copy four bytes unchanged
 * Binary files: plot-vector records
 *   RDPLTVEC                    decode plot-vector records into point and pen arrays
 * Binary files: command and path helpers
 *   FSYSTEM                     run a command and wait for its exit code
 *   FINDFILEINPATH              find a file in the directories of PATH
 * Seismic traces: IBM hexadecimal floating point
 *   IBMTOSINGLE                 IBM floating-point words to IEEE singles
 *   SINGLETOIBM, SINGLETOIBM_OLD  IEEE singles to IBM floating-point words
 * Seismic traces: SEG-Y trace reader
 *   READ_SEGY_TRACES            read traces into a sample matrix with per-trace ranges
 * Potential-field modelling: facet response
 *   CALCULATE_FACET_RESPONSE    one facet's gravity and magnetic term at stations
 *   CALCULATE_FACET_RESPONSE_V2 the same, the facet taken from vertex and facet lists
 * Potential-field modelling: magnetic body model
 *   TESKMAGNET                  magnetic and gravity anomaly of triangulated bodies
 * Reference models: geomagnetic field, earth tide and spherical cap
 *   IGRF10                      IGRF-10 geomagnetic elements and their yearly rates
 *   IGRF_GEO                    field synthesis from the caller's coefficients
 *   ETIDE                       vertical tidal acceleration of the Moon and the Sun
 *   GSCAP                       attraction of a spherical cap (curved Bouguer correction)
 * Fitting: Levenberg-Marquardt solver and its kernels
 *   ZarnuResidualFcn            the caller's residual callback (a type)
 *   LMDIF1                      resumable Levenberg-Marquardt fit
 *   LMPAR                       the Levenberg-Marquardt parameter for a step bound
 *   QRFAC, QRSOLV               QR factorisation; the damped least-squares solve
 *   ENORM                       Euclidean norm of a float vector
 * Fitting: damped SVD solver
 *   NLSQ                        damped-SVD least-squares fit in one call
 * Interpolation: cubic splines and interval search
 *   CUBSPL, CUBVAL              build a cubic spline; evaluate it
 *   INTERV, RINTERV             interval search in a non-decreasing or non-increasing sequence
 * Interpolation: splines under tension
 *   TCUBSPL, TCUBVAL            build a spline under tension; evaluate it
 * Time series: channel filtering and detrending
 *   FILTER_DATA_CHANNEL         a 16-bit channel to floats, optionally smoothed
 *   DETREND_DATA_CHANNEL        remove a block-wise trend from a channel
 * Time series: telluric evaluation
 *   EVALUATE_TELLURIC_QUADRATIC the quadratic through three control points
 *   EVALUATE_TELLURIC           telluric estimate from control points per block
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

/* ===================================================================================
 * Map coordinates: projection forward and inverse
 *
 * Projection forward and inverse and the meridian distance; the datum shifts follow.
 * The routines compute in double precision.
 * =================================================================================== */

/*
 * LL2EN - project one geographic position to map coordinates with a coordinate
 * parameter block filled by CRDPRM (read only). Double precision.
 *
 *   LON    in      longitude, degrees
 *   LAT    in      latitude, degrees
 *   ZONE   in/out  transverse Mercator family: zone to use (any positive zone is used as
 *                  given, whether or not LON lies in it); 0 or less asks the routine to
 *                  choose z = trunc((LON - CM1)/ZW + 1.5) and write it back (a zone
 *                  boundary belongs to the zone east of it). Not read or written by the
 *                  conics (types 3, 4, 5).
 *   EAST   out     easting, unit of the semi-major axis (metres)
 *   NORTH  out     northing, same unit
 *   PB     in      coordinate parameter block (20 doubles)
 *   IERR   out     always written: 0 = done, 1 = rejected
 *
 * Checks, each giving IERR = 1: |LAT| > 89; |LON| > 180; PB(4) = 0 (block never set
 * up); type 0 (no projection); zone width <= 0 with type <= 2; ZONE > 60 (transverse
 * Mercator family only); a conic block whose cone constant is 0 or whose constants are
 * not finite; a chosen zone outside 0..60. On rejection EAST, NORTH and ZONE keep the
 * caller's values.
 * Longitudes are not reduced: a conic takes theta = n (lambda - lambda0) as it stands.
 * Transverse Mercator: the classical (Redfearn) series in the longitude difference w from
 * the zone's central meridian CM1 + (ZONE - 1) ZW: the easting to the 7th power of w
 * (w times a bracket to the 6th power) and the northing to the 8th, times k0, plus the
 * false origin.
 *
 * Departures from the classic routine: a latitude or longitude that is NaN fails the
 * range checks (it was accepted before); ZONE > 60 rejects a transverse Mercator point
 * only (it rejected a conic point too, whose projection does not read ZONE); a zone to be chosen with a zone width of 0
 * (types from 6 on, ZONE <= 0), which divided by zero, is rejected like any other zone
 * outside 0..60, and so is a computed zone too large for an integer; a conic block with
 * cone constant n = 0 (standard parallels symmetric about the equator) or non-finite
 * constants is rejected instead of giving NaN; a result that is not finite (possible
 * only from a hand-made block) is rejected (IERR = 1) instead of being returned; an
 * Albers latitude beyond which the cone closes (C - n q(phi) < 0, possible only with an
 * extreme or hand-made block) is put on the cone's apex (rho = 0) instead of giving NaN.
 * The transverse Mercator evaluates the meridian distance through multiple-angle
 * identities from sin and cos of the latitude; it agrees with MERID to nanometres.
 */
ZARNU_API void ZARNU_CALL LL2EN(const double* LON, const double* LAT, int32_t* ZONE, double* EAST,
                                double* NORTH, const double* PB, int32_t* IERR) ZARNU_NOEXCEPT;

/* LL2EN's IERR. */
enum ZarnuCodes_LL2EN {
  ZARNU_LL2EN_DONE = 0,     /* projected */
  ZARNU_LL2EN_REJECTED = 1  /* one of the checks failed; EAST, NORTH and ZONE unchanged */
};

/*
 * EN2LL - map coordinates back to a geographic position with a coordinate parameter
 * block filled by CRDPRM (read only). Double precision.
 *
 *   EAST   in   easting, unit of the semi-major axis (metres)
 *   NORTH  in   northing, same unit
 *   ZONE   in   zone, 1..60 (transverse Mercator family only; the conics do not read it)
 *   LON    out  longitude, degrees (not reduced to +-180: the zone arithmetic or
 *               theta/n + lambda0 as it comes)
 *   LAT    out  latitude, degrees
 *   PB     in   coordinate parameter block (20 doubles)
 *   IERR   out  always written:
 *                0  ZARNU_EN2LL_DONE: done
 *                1  ZARNU_EN2LL_BAD_ZONE_OR_BLOCK: transverse Mercator family with ZONE
 *                   outside 1..60, or a conic block whose cone constant is 0 or whose
 *                   constants are not finite
 *                2  ZARNU_EN2LL_NO_POSITION: the point has no finite geographic position
 *                   (for example a transverse Mercator foot point at a pole away from
 *                   the central meridian, or NaN coordinates)
 *                3  ZARNU_EN2LL_NOT_SETTLED: transverse Mercator foot point not settled:
 *                   the meridian-distance misfit measured at the start of a pass was
 *                   above 1.0e-6 (single-precision value, length units) in each of the
 *                   first 98 passes, so that the 99th ran (its outcome is not tested)
 *               LON and LAT keep the caller's values whenever IERR is not 0.
 *
 * The block's type is not checked: type 0 is treated as transverse Mercator. The
 * Lambert (type 3) and Albers (type 4) latitude iterations stop after 100 passes or
 * when a pass changes the latitude by no more than 1.0e-4 radians (single-precision
 * value); the latitude is then the last iterate, so the Lambert inverse lands a few
 * millionths of a degree from the true latitude. The equidistant conic (type 5) uses the
 * closed-form rectifying-latitude series. Round trips EN2LL(LL2EN(p)) come back within
 * 1e-8 degree (about a millimetre, in practice a few micrometres) for the transverse
 * Mercator within 3 degrees of the central meridian, 5e-5 degree for the Lambert conic,
 * 2e-6 degree for Albers (both set by the 1.0e-4 radian stop) and 2e-8 degree for the
 * equidistant conic. The transverse Mercator foot point keeps the classic start
 * y/b + phi0, step delta/rho', pass limit and 1.0e-6 tolerance; the series are then
 * evaluated at the final foot point.
 *
 * Departures from the classic routine: the conic blocks rejected by LL2EN are rejected
 * here too (IERR = 1); an Albers point beyond the pole circle (where the classic routine
 * took the arcsine of a value above 1 and returned NaN) returns the pole, latitude +-90;
 * a result that is not finite is reported with IERR = 2 instead of being returned.
 */
ZARNU_API void ZARNU_CALL EN2LL(const double* EAST, const double* NORTH, const int32_t* ZONE,
                                double* LON, double* LAT, const double* PB, int32_t* IERR) ZARNU_NOEXCEPT;

/* EN2LL's IERR. */
enum ZarnuCodes_EN2LL {
  ZARNU_EN2LL_DONE = 0,
  ZARNU_EN2LL_BAD_ZONE_OR_BLOCK = 1,
  ZARNU_EN2LL_NO_POSITION = 2,
  ZARNU_EN2LL_NOT_SETTLED = 3
};

/*
 * MERID - meridian distance from the equator to latitude PHI, by the series
 *   A [ (1 - E/4 - 3E^2/64 - 5E^3/256) PHI - 3/8 (E + E^2/4 + 15E^3/128) sin 2PHI
 *       + 15/256 (E^2 + 3E^3/4) sin 4PHI - 35/3072 E^3 sin 6PHI ],   E = ESQ.
 * Double precision; PHI = 0 gives 0 and ESQ = 0 gives A*PHI.
 *
 *   A     in   semi-major axis
 *   ESQ   in   first eccentricity squared
 *   PHI   in   latitude, radians
 *   DIST  out  meridian distance, unit of A (negative south of the equator)
 */
ZARNU_API void ZARNU_CALL MERID(const double* A, const double* ESQ, const double* PHI,
                                double* DIST) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Map coordinates: datum shifts
 * =================================================================================== */

/*
 * DEFINE_DATUM - fill a datum parameter block DP[17] (doubles) for a seven-parameter
 * similarity transform between two earth-centred frames (coordinate-frame rotation
 * convention). Double precision.
 *
 *   DX, DY, DZ  in   translations, metres (unit of the semi-major axes)
 *   RX, RY, RZ  in   rotations about X, Y, Z, arc-seconds
 *   PPM         in   scale change, parts per million
 *   DP          out  1..7 the seven parameters as given; 8 scale factor
 *                    s = 1 + PPM * 1.0e-6 (the factor is the single-precision value
 *                    9.999999974752427e-07); 9..17 the exact rotation matrix
 *                    Rx(rx) Ry(ry) Rz(rz) by rows (R11, R12, R13, R21, ..., R33), with
 *                    4.84813681109536e-06 radians per arc-second.
 *
 * No status. To first order X2 = DX + s (X + rz Y - ry Z), Y2 = DY + s (-rz X + Y + rx Z),
 * Z2 = DZ + s (ry X - rx Y + Z). PPM = -1e6 gives s = 2.5e-9, not 0, because of the
 * single-precision factor.
 */
ZARNU_API void ZARNU_CALL DEFINE_DATUM(const double* DX, const double* DY, const double* DZ,
                                       const double* RX, const double* RY, const double* RZ,
                                       const double* PPM, double* DP) ZARNU_NOEXCEPT;

/*
 * CONVERT_DATUM - move one point (longitude, latitude, ellipsoidal height) from one
 * datum to the other through geocentric X, Y, Z. Double precision.
 *
 *   DIR   in      >= 0: datum 1 to datum 2 (reads LON1, LAT1, H1, writes LON2, LAT2, H2);
 *                 < 0: datum 2 to datum 1 (reads LON2, LAT2, H2, writes LON1, LAT1, H1)
 *   LON1, LAT1    in/out  position on datum 1, degrees
 *   H1            in/out  ellipsoidal height on datum 1, metres
 *   PB1   in      coordinate parameter block of datum 1's ellipsoid
 *   LON2, LAT2    in/out  position on datum 2, degrees
 *   H2            in/out  ellipsoidal height on datum 2, metres
 *   PB2   in      coordinate parameter block of datum 2's ellipsoid
 *   DP    in/out  datum parameter block (DEFINE_DATUM); when DP(8) is 0 on entry,
 *                 elements 8..17 are first derived from elements 1..7 and stored
 *
 * Only the ellipsoid elements of PB1 and PB2 are read (4, 8..13), so any projection
 * type may have been set up. Datum 1 to 2 applies X2 = s R X + T; datum 2 to 1 applies
 * X1 = R^T (X2 - T) / s. The geodetic position on the target ellipsoid comes from one
 * closed-form step (no iteration): sub-millimetre for heights from -100 m to 100 km.
 * Longitudes come back in -180..180. A point on the polar axis gives latitude +-90,
 * longitude 0 and h = |Z| - b. No status.
 *
 * Departures from the classic routine: the earth's centre (X = Y = Z = 0), which had no
 * result (NaN), gives latitude 90, longitude 0 and h = -b; a datum 2 to 1 conversion
 * with a scale factor of exactly 0 (which cannot be inverted) leaves the outputs as
 * they were.
 */
ZARNU_API void ZARNU_CALL CONVERT_DATUM(const int32_t* DIR, double* LON1, double* LAT1, double* H1,
                                        const double* PB1, double* LON2, double* LAT2, double* H2,
                                        const double* PB2, double* DP) ZARNU_NOEXCEPT;

/*
 * Display geometry: grid intervals and grid-line searches, line densification and
 * conversion, window clipping, the stroke font.
 */
/* ===================================================================================
 * Display geometry: grid intervals and grid-line searches
 * =================================================================================== */

/*
 * SETGRT - choose a grid interval for a range and the first and last grid values in it.
 * Double precision on a single-precision scale.
 *
 *   DINT    in/out  grid interval. |DINT| < 0.01: chosen automatically (written back);
 *                   DINT <= -0.01: a length in hundredths of a map unit, replaced by
 *                   |SCALE| |DINT| / 100 (written back); DINT >= 0.01: used as given.
 *   V1, V2  in      the two ends of the range, either order
 *   SCALE   in      line units per map unit (for metres, the map scale denominator)
 *   GFIRST  out     smallest multiple of DINT not below min(V1, V2) - 0.01 DINT, or
 *                   min(V1, V2) itself when the range is not longer than DINT. The
 *                   multiple is found by truncation toward zero, so for a negative
 *                   minimum the 0.01 DINT allowance does not apply: the result is the
 *                   smallest multiple not below the minimum itself
 *   GLAST   out     largest multiple of DINT not above max(V1, V2) + 0.01 DINT, or
 *                   max(V1, V2) itself when the range is not longer than DINT
 *
 * With R = |V2 - V1|: when |SCALE| < 0.001 or the range is shorter than a hundredth of a
 * map unit (R / |SCALE| x 100 < 1), a DINT below 0.01 in magnitude becomes R and
 * GFIRST and GLAST are not written. The automatic interval is the first of 1, 2, 5,
 * 10, 20, 50, ... giving at most nmax = nint(max(R / |SCALE| x 100 / 5, 3)) <= 20
 * intervals (one per 5 hundredths of a map unit, at least 3), divided by 10 until the
 * range holds at least two, then doubled, or made 5/2 times larger, while the range
 * holds more than nmax, and set to R if the range holds fewer than two. nint rounds
 * halves away from zero. The constants 0.001 and 0.01 are single-precision values
 * (0.0010000000474974513 and 0.009999999776482582).
 *
 * Departure from the classic routine: a range or scale that is not finite (NaN or
 * infinite ends), on which the classic interval search never ended, writes nothing.
 */
ZARNU_API void ZARNU_CALL SETGRT(double* DINT, const double* V1, const double* V2, const float* SCALE,
                                 double* GFIRST, double* GLAST) ZARNU_NOEXCEPT;

/*
 * CLCEST, CLCNTH, CLCLAT, CLCLON - where a grid line meets the edges of a map window,
 * found by repeated projection with LL2EN / EN2LL. Double precision.
 *
 *   W       in      map window (8 doubles): 1, 2 easting range; 3, 4 northing range;
 *                   5, 6 longitude range; 7, 8 latitude range (degrees)
 *   SCALE   in      line units per map unit; the tolerance in line units is
 *                   T = SCALE x 0.01 / 100, a ten-thousandth of a map unit (float,
 *                   single-precision factors)
 *   ZONE    in/out  zone handed to the projections (LL2EN may choose and return one)
 *   PB      in      coordinate parameter block (20 doubles, filled by CRDPRM)
 *   FIXED   in      the constant coordinate of the grid line
 *   V1, V2  in/out  first estimates in; out, the searched coordinate at which the line
 *                   meets the first and the second target
 *
 *   routine  FIXED      searched   projection  compared   targets    slope
 *   CLCEST   northing   easting    EN2LL       longitude  W5, W6     (W2-W1)/(W6-W5)
 *   CLCNTH   easting    northing   EN2LL       latitude   W7, W8     (W4-W3)/(W8-W7)
 *   CLCLAT   longitude  latitude   LL2EN       northing   W3, W4     (W8-W7)/(W4-W3)
 *   CLCLON   latitude   longitude  LL2EN       easting    W1, W2     (W6-W5)/(W2-W1)
 *
 * Each estimate v is projected at most 10 times: the search stops when the compared
 * coordinate is within the tolerance of its target (T / slope in degrees for CLCEST and
 * CLCNTH, T in map units for CLCLAT and CLCLON), otherwise v = v - (compared - target)
 * x slope. The estimate receives the value that met the tolerance, or the value
 * corrected after the 10th projection.
 *
 * Departures from the classic routines: a window with equal limits in either of the two
 * ranges of the slope (which divided by zero) leaves V1 and V2 as given and projects
 * nothing; a projection that rejects the point (IERR not 0) ends that search, and the
 * estimate keeps the value that was rejected, instead of being corrected by the output
 * of an earlier point.
 */
ZARNU_API void ZARNU_CALL CLCEST(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                 const double* FIXED, double* V1, double* V2) ZARNU_NOEXCEPT;
ZARNU_API void ZARNU_CALL CLCNTH(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                 const double* FIXED, double* V1, double* V2) ZARNU_NOEXCEPT;
ZARNU_API void ZARNU_CALL CLCLAT(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                 const double* FIXED, double* V1, double* V2) ZARNU_NOEXCEPT;
ZARNU_API void ZARNU_CALL CLCLON(const double* W, const float* SCALE, int32_t* ZONE, const double* PB,
                                 const double* FIXED, double* V1, double* V2) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Display geometry: line densification and conversion
 * =================================================================================== */

/*
 * INTERP_LINE - resample a line to points at an even spacing along a smooth curve
 * through its vertices, measured on the map. Single precision: every argument and every
 * intermediate is a 32-bit float. INTERP_LINE8 is the same routine in double precision.
 *
 *   N        in/out  vertex count in; number of output points out (0 when nothing
 *                    is output)
 *   X, Y     in/out  vertex plane coordinates in; output points out. Both hold at
 *                    least max(N + 1, output points) elements: element N + 1 is
 *                    working space.
 *   Z        in/out  a third value per vertex (for example a data value), interpolated
 *                    along with the position; same extent as X
 *   SPACING  in      wanted distance between output points, hundredths of a map unit
 *   SCALE    in      line units per map unit (for metres, the map scale denominator)
 *   XO       in/out  element 1 in: with ZO(1) = -99999 and XO(1) not 0, the call
 *                    continues a line and XO(1) is the distance along this line of its
 *                    first output point (what was left of a spacing at the end of the
 *                    previous piece); out: copy of the output X. At most 4095 elements.
 *   YO       out     copy of the output Y
 *   ZO       in/out  element 1 in: -99999 marks a continuation; out: distance of each
 *                    output point along the line from the first output point,
 *                    hundredths of a map unit ((j - 1) x spacing for point j)
 *
 * Distances are taken in the X-Y plane. The line is closed when its first and last
 * vertices lie closer than one spacing on the ground (SPACING x 0.01 x SCALE); a closed
 * line ends exactly on its first vertex and the curve is smooth through that joint.
 * Vertices closer than SCALE x 0.001 to the previous kept vertex are dropped (in place),
 * except that the last vertex always stays (in the place of the last kept vertex when it
 * lies that close to it). With L the length of the line (less the
 * continuation offset), P = nint(L x 100 / SCALE / SPACING) + 1 points are output, at
 * most 4095, at the spacing L / (P - 1), on the cubic Hermite curve through the vertices
 * whose tangents come from the parabola through each vertex and its neighbours; the
 * first point is the first vertex (unless continuing), the last the last vertex.
 * Fewer than 4 points: N = 0 and nothing else is written (the vertex arrays may have
 * been thinned). The factors 0.01 and 0.001 are single-precision values in both
 * routines (in INTERP_LINE8 widened to 0.009999999776482582 and 0.0010000000474974513);
 * the shortest segment length is 1.0e-4 (INTERP_LINE: the float value; INTERP_LINE8:
 * the double 0.0001).
 *
 * Departures from the classic routines: N < 1, and a continuation offset below -1.0e-4
 * (single-precision value), return N = 0 with nothing else written; a SPACING or SCALE
 * of 0, a line of no finite length (an infinite vertex, or a NaN first or last vertex)
 * and a line thinned to a single vertex return N = 0 like a short line, and so does a
 * length to divide that is not positive (a continuation offset past the end of the piece
 * with a negative SPACING or SCALE), where the classic loops gave one or two points or
 * thousands never asked for (vertex arrays possibly thinned; a NaN vertex between the ends fails the distance test and is
 * dropped by the thinning); no more than P points are ever written, and a point that
 * rounding places a hair before the segment it falls in is output at the start of that
 * segment (the classic loops could run on without end there, writing past XO).
 */
ZARNU_API void ZARNU_CALL INTERP_LINE(int32_t* N, float* X, float* Y, float* Z, const float* SPACING,
                                      const float* SCALE, float* XO, float* YO, float* ZO) ZARNU_NOEXCEPT;

/*
 * INTERP_LINE8 - INTERP_LINE in double precision: every real argument and intermediate
 * is a double; the single-precision factors 0.01 and 0.001 are used widened to double,
 * the shortest segment length is 0.0001, the tolerance for a point before its segment
 * -9.999999747378752e-05. Otherwise identical.
 */
ZARNU_API void ZARNU_CALL INTERP_LINE8(int32_t* N, double* X, double* Y, double* Z, const double* SPACING,
                                       const double* SCALE, double* XO, double* YO,
                                       double* ZO) ZARNU_NOEXCEPT;

/*
 * LL2EN_LINE - project every vertex of a single-precision line with LL2EN.
 *
 *   N     in      number of vertices (nothing is done when N <= 0)
 *   X     in/out  longitudes in degrees in; eastings out
 *   Y     in/out  latitudes in degrees in; northings out
 *   ZONE  in/out  as for LL2EN; when it is 0 or less the first vertex that projects
 *                 chooses the zone, every later vertex is projected in that zone, and
 *                 the zone is returned
 *   PB    in      coordinate parameter block
 *
 * Each vertex is widened to double, projected, and stored back rounded to float. There
 * is no status. Departure from the classic routine: a vertex that LL2EN rejects keeps
 * its input values (the classic routine stored the previous vertex's result there).
 */
ZARNU_API void ZARNU_CALL LL2EN_LINE(const int32_t* N, float* X, float* Y, int32_t* ZONE,
                                     const double* PB) ZARNU_NOEXCEPT;

/*
 * EN2LL_LINE - convert every vertex of a single-precision line back to longitude and
 * latitude (degrees) with EN2LL.
 *
 *   N     in      number of vertices (nothing is done when N <= 0)
 *   X     in/out  eastings in; longitudes out
 *   Y     in/out  northings in; latitudes out
 *   ZONE  in      zone, as for EN2LL
 *   PB    in      coordinate parameter block
 *
 * There is no status. Departure from the classic routine: a vertex that EN2LL rejects
 * keeps its input values.
 */
ZARNU_API void ZARNU_CALL EN2LL_LINE(const int32_t* N, float* X, float* Y, const int32_t* ZONE,
                                     const double* PB) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Display geometry: window clipping
 * =================================================================================== */

/*
 * INWIN - outcode of a point against a four-value window, single precision.
 *
 *   XP, YP  in  the point
 *   WIN     in  4 floats: x minimum, x maximum, y minimum, y maximum
 *
 * Returns 0 (ZARNU_INWIN_INSIDE) inside (edges included); otherwise the sum of
 * 1 (ZARNU_INWIN_LEFT, x < x minimum) or 2 (ZARNU_INWIN_RIGHT, x > x maximum) and
 * 4 (ZARNU_INWIN_BELOW, y < y minimum) or 8 (ZARNU_INWIN_ABOVE, y > y maximum). A NaN
 * coordinate fails every comparison and counts as inside on its axis.
 */
ZARNU_API int32_t ZARNU_CALL INWIN(const float* XP, const float* YP, const float* WIN) ZARNU_NOEXCEPT;

/* INWIN's result: INSIDE, or the sum of one x bit and one y bit. */
enum ZarnuCodes_INWIN {
  ZARNU_INWIN_INSIDE = 0,
  ZARNU_INWIN_LEFT = 1,
  ZARNU_INWIN_RIGHT = 2,
  ZARNU_INWIN_BELOW = 4,
  ZARNU_INWIN_ABOVE = 8
};

/*
 * WINDOW_LINE - cut a single-precision polyline in map coordinates into the pieces that
 * lie inside a map window, in place: each piece is a range of vertex numbers, and the
 * vertices where the line crosses the window edge are moved onto the edge.
 *
 *   N       in      number of vertices
 *   X, Y    in/out  map coordinates of the vertices; crossing vertices are moved onto
 *                   the edge (to within 1.0e-5 or 1/2^20 of their segment)
 *   MODE    in      1: clip against the map rectangle W(1..4); any other value: against
 *                   the geographic rectangle W(5..8), testing each vertex after EN2LL
 *                   while the line stays in map coordinates
 *   W       in      map window (8 doubles, as for the grid-line searches), rounded to
 *                   floats for the tests
 *   NSEG    out     number of pieces
 *   ISTART  out     first vertex of each piece
 *   IEND    out     last vertex of each piece; ISTART(k) < IEND(k). N - 1 elements of
 *                   ISTART and IEND always suffice; elements past NSEG may be written
 *                   too (a piece that was begun and then dropped or merged)
 *   (9, 10)         not used
 *   ZONE    in/out  zone for EN2LL and LL2EN (geographic mode only)
 *   PB      in      coordinate parameter block (geographic mode only)
 *
 * Map mode: a piece starts at the vertex before the first inside vertex (moved onto the
 * edge) and ends at the first outside vertex after it (moved onto the edge). When the
 * line leaves at one vertex and is back inside at the next, or after one further outside
 * vertex, the two pieces are merged into one that passes through the line's own
 * vertices there (the exit vertex gets its input coordinates back). Geographic mode:
 * each crossing vertex is moved along the geographic segment onto the edge and projected
 * back with LL2EN; a line that leaves at vertex j and re-enters at j + 1 gives two pieces
 * that share vertex j. Vertices that are not crossing points keep their coordinates.
 * A segment whose two ends both lie outside is dropped even when it passes through the
 * window: the pieces are ranges of the caller's own vertices, which cannot represent it.
 * N < 2 gives NSEG = 0 and writes nothing else.
 *
 * Departures from the classic routine: in map mode a last vertex that re-enters the
 * window ends a piece from the entry crossing to it (the classic routine dropped that
 * final visible segment); the merge over one outside vertex restores the exit vertex
 * itself (the classic routine wrote the exit vertex's coordinates into the outside
 * vertex after it). In geographic mode a vertex that EN2LL rejects, or that converts to
 * no finite position, counts as outside and is not moved: a piece ends at the vertex
 * before it and the next starts at the vertex after it; a crossing point that LL2EN
 * rejects leaves its vertex where it was. N < 2 writes no ISTART or IEND element.
 */
ZARNU_API void ZARNU_CALL WINDOW_LINE(const int32_t* N, float* X, float* Y, const int32_t* MODE, const double* W,
                                      int32_t* NSEG, int32_t* ISTART, int32_t* IEND, const void* UNUSED9,
                                      const void* UNUSED10, int32_t* ZONE, const double* PB) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Display geometry: stroke font
 * =================================================================================== */

/*
 * FONTDEF - copy the built-in stroke font (95 characters, space to tilde) into FONT.
 *
 *   FONT  out  5052 bytes: the glyph codes of codes 32..126 back to back in code order
 *              from byte 1 (4949 bytes), then zeros
 *
 * A glyph code starts at the character origin (left end of the baseline) with a pen-up
 * operation and ends with the pen up at (advance width, 0). Operations: 01 pen down;
 * 02 pen up; 08 bx by relative move by (bx - 128, by - 128); 16 L + D, L = 1..15, L
 * steps in direction D (sixteenths of a turn counter-clockwise from +x; one step is
 * (1, 0), (1, 1/2), (1, 1), (1/2, 1), (0, 1), ... for D = 0, 1, 2, 3, 4, ...; odd
 * directions occur only with even L). Font units: capitals from 0 to 21, descenders to
 * -7. The glyph codes are not self-delimiting: a reader needs each character's offset
 * (space 1, ! 5, - 636, . 658, 0 704, A 1908, M 2530, T 3012, a 3468, z 4750, ~ 4910).
 * The letter shapes are the Hershey Roman Duplex font (see the library's NOTICE).
 */
ZARNU_API void ZARNU_CALL FONTDEF(uint8_t* FONT) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Binary files: block-buffered I/O
 *
 * The binary-file routines: block-buffered writing and reading, unbuffered handle calls,
 * value packing, byte-order reversal and plot-vector records.
 *
 * A buffered file is a caller-owned state block: HANDLE, POS, FILL (reading only),
 * COUNT and an 8192-byte staging buffer BUF, passed to every call of one file. The
 * file is transferred in blocks of 4096 bytes; its content is exactly the bytes written,
 * in order, whatever the lengths of the runs. Any number of files may be open at once,
 * each with its own state block.
 *
 *   writing: OPENBUFF, any number of PUTBUF, CLOSBUFF
 *   reading: OPENBUFF with HANDLE != 0 on an existing file, any number of GETBUF,
 *            FCLOSE(HANDLE)
 *
 * File names are character arguments: the name is the text before the first NUL within
 * the given length, with trailing blanks dropped; no byte past the length is read. (The
 * classic routines handed the address to the system and relied on a NUL placed after
 * the name by the caller; a name must now lie within its length.)
 *
 * Handles are those of FCREAT/FOPEN: > 0 when open, <= 0 marks failure. On Linux they
 * are file descriptors (never 0) that commands started by FSYSTEM do not inherit.
 *
 * Write failures are reported (the classic routines ignored them): short and
 * interrupted writes are retried until complete, and a transfer the system refuses
 * (a full disk, a bad handle) makes PUTBUF return IERR = -2. Interrupted reads are
 * retried. PUTBUF and GETBUF check the POS and FILL they are given and never touch a
 * byte outside the 8192 bytes of BUF.
 * =================================================================================== */

/*
 * OPENBUFF - open or create a file for buffered I/O and reset its state.
 *
 *   NAME, NAME_LEN  in      file name (see above)
 *   HANDLE          in/out  in: 0 = create the file, or empty it if it exists;
 *                           non-zero = open it for reading and writing (access mode 2)
 *                           when it exists, else create it. Out: the handle, > 0 on
 *                           success, -1 (ZARNU_OPENBUFF_FAILED) on failure (also for an
 *                           empty name)
 *   POS, COUNT      out     0 (also on failure: a failed open leaves a harmless state)
 *   IERR            out     -1 ZARNU_OPENBUFF_FAILED: the file could not be opened or
 *                           created; not written on success (preset ZARNU_OPENBUFF_DONE)
 *
 * An existing file is never emptied when HANDLE is non-zero; a directory is never
 * opened. Before a read sequence, COUNT = 0 makes the first GETBUF fetch the first block.
 */
ZARNU_API void ZARNU_CALL OPENBUFF(const char* NAME, int32_t NAME_LEN, int32_t* HANDLE, int32_t* POS,
                                   int32_t* COUNT, int32_t* IERR) ZARNU_NOEXCEPT;

/* OPENBUFF's IERR (FAILED is also the HANDLE of a failed open). */
enum ZarnuCodes_OPENBUFF {
  ZARNU_OPENBUFF_DONE = 0,
  ZARNU_OPENBUFF_FAILED = -1
};

/*
 * PUTBUF - append N bytes to a buffered file.
 *
 *   N       in      number of bytes to append
 *   DATA    in      the N bytes
 *   HANDLE  in      the handle from OPENBUFF
 *   POS     in/out  bytes of BUF waiting to be written, 0..8192
 *   COUNT   in/out  number of 4096-byte transfers written whole
 *   BUF     in/out  the 8192-byte staging buffer
 *   IERR    out     always written:
 *                    0  ZARNU_PUTBUF_DONE: done; the last 1..8192 bytes may still wait in
 *                       BUF, for the next PUTBUF or CLOSBUFF
 *                   -1  ZARNU_PUTBUF_NOTHING: N < 1; nothing taken or written
 *                   -2  ZARNU_PUTBUF_WRITE_FAILED: a transfer failed or wrote fewer bytes
 *                       than asked, or POS was
 *                       outside 0..8192 on entry (then nothing is taken or written).
 *                       After a failed transfer, BUF and POS hold exactly the bytes not
 *                       yet in the file (bytes that did reach the file are removed from
 *                       the front of BUF); the bytes of DATA not yet taken into BUF when
 *                       the transfer failed are not taken, so the file is incomplete
 *
 * Whole 4096-byte blocks are written as the buffer fills; a run of 2*4096 + r bytes
 * from an empty buffer writes two blocks and leaves POS = r.
 */
ZARNU_API void ZARNU_CALL PUTBUF(const int32_t* N, const void* DATA, const int32_t* HANDLE, int32_t* POS,
                                 int32_t* COUNT, void* BUF, int32_t* IERR) ZARNU_NOEXCEPT;

/* PUTBUF's IERR. */
enum ZarnuCodes_PUTBUF {
  ZARNU_PUTBUF_DONE = 0,
  ZARNU_PUTBUF_NOTHING = -1,
  ZARNU_PUTBUF_WRITE_FAILED = -2
};

/*
 * GETBUF - deliver the next N bytes of a buffered file.
 *
 *   N       in      number of bytes wanted
 *   DATA    out     the bytes delivered
 *   HANDLE  in      the handle from OPENBUFF
 *   POS     in/out  bytes of BUF already delivered
 *   FILL    in/out  bytes of BUF holding file data
 *   COUNT   in/out  number of read transfers made; 0 = nothing read yet (set by
 *                   OPENBUFF), which makes this call fetch the first block
 *   BUF     in/out  the 8192-byte staging buffer
 *   IERR    out     -1 ZARNU_GETBUF_SHORT: fewer than N bytes could be delivered: the end
 *                   of the file,
 *                   a read error, N < 1 (nothing done), or a state that the routines
 *                   cannot have produced (COUNT != 0 and not 0 <= POS <= FILL <= 8192;
 *                   nothing done). Not written otherwise (preset ZARNU_GETBUF_DONE)
 *
 * Blocks of up to 4096 bytes are read as the buffer empties. Bytes delivered before a
 * failure stay in DATA; POS, FILL and COUNT then describe the buffer as it stands.
 */
ZARNU_API void ZARNU_CALL GETBUF(const int32_t* N, void* DATA, const int32_t* HANDLE, int32_t* POS, int32_t* FILL,
                                 int32_t* COUNT, void* BUF, int32_t* IERR) ZARNU_NOEXCEPT;

/* GETBUF's IERR. */
enum ZarnuCodes_GETBUF {
  ZARNU_GETBUF_DONE = 0,
  ZARNU_GETBUF_SHORT = -1
};

/*
 * CLOSBUFF - write the bytes still waiting in BUF and close the file of a writing
 * sequence.
 *
 *   HANDLE  in      the handle from OPENBUFF
 *   POS     in/out  bytes waiting in BUF; 0 on return
 *   COUNT   out     0 on return
 *   BUF     in      the staging buffer
 *
 * The waiting bytes go out in one transfer (which may exceed a block). Short and
 * interrupted writes are retried; on a hard error (a full disk) the routine gives up on
 * the bytes and still closes the handle. No status: to learn whether the
 * file is complete, call PUTBUF for the last run with enough data to fill a block, or
 * check the file's size. A POS outside 1..8192 writes nothing.
 */
ZARNU_API void ZARNU_CALL CLOSBUFF(const int32_t* HANDLE, int32_t* POS, int32_t* COUNT,
                                   const void* BUF) ZARNU_NOEXCEPT;

/*
 * FCREAT - create a file, or empty an existing one, for reading and writing.
 *
 *   NAME, NAME_LEN  in  file name (see above; the classic routine ignored the length)
 *   ATTR            in  file attributes, a sum of 1 read-only, 2 hidden, 4 system;
 *                       0 = a normal file. On Linux 1 makes a new file read-only for
 *                       everyone (the returned handle still writes), 2 and 4 are
 *                       accepted without effect; any other value fails
 *
 * Result: a handle > 0, or -1 (ZARNU_FCREAT_FAILED) on failure.
 */
ZARNU_API int32_t ZARNU_CALL FCREAT(const char* NAME, int32_t NAME_LEN, const int32_t* ATTR) ZARNU_NOEXCEPT;

/* FCREAT's result when no handle was made (a handle is > 0). */
enum ZarnuCodes_FCREAT { ZARNU_FCREAT_FAILED = -1 };

/*
 * FOPEN - open an existing file (never creates one).
 *
 *   NAME, NAME_LEN  in  file name (see above; the classic routine ignored the length)
 *   MODE            in  access: 0 read, 1 write, 2 read and write, plus at most one
 *                       sharing value 0x10 exclusive, 0x20 deny write, 0x30 deny read,
 *                       0x40 deny none (the sharing value has no effect on Linux); any
 *                       other value fails
 *
 * Result: a handle > 0, or -1 (ZARNU_FOPEN_FAILED) on failure (also for a directory).
 */
ZARNU_API int32_t ZARNU_CALL FOPEN(const char* NAME, int32_t NAME_LEN, const int32_t* MODE) ZARNU_NOEXCEPT;

/* FOPEN's result when no handle was made (a handle is > 0). */
enum ZarnuCodes_FOPEN { ZARNU_FOPEN_FAILED = -1 };

/*
 * FCLOSE - close a handle from FCREAT, FOPEN or OPENBUFF.
 *
 *   HANDLE  in  the handle
 *
 * Result: 0 (ZARNU_FCLOSE_DONE) on success, -1 (ZARNU_FCLOSE_FAILED) on failure (a handle
 * <= 0 or one that is not open).
 */
ZARNU_API int32_t ZARNU_CALL FCLOSE(const int32_t* HANDLE) ZARNU_NOEXCEPT;

/* FCLOSE's result. */
enum ZarnuCodes_FCLOSE {
  ZARNU_FCLOSE_DONE = 0,
  ZARNU_FCLOSE_FAILED = -1
};

/* ===================================================================================
 * Binary files: value packing and byte order
 *
 * These routines move raw bytes and never interpret them. Buffer bounds are not
 * checked: the caller sizes BUF for POS + abs(N) bytes. Moves are byte by byte in
 * increasing buffer order.
 * =================================================================================== */

/*
 * BUF2VAL - take abs(N) bytes from a byte buffer at a running position.
 *
 *   POS  in/out  bytes of BUF already used; the value starts at byte POS + 1 (0-based
 *                offset POS); advanced by abs(N)
 *   BUF  in      the byte buffer
 *   N    in      width in bytes; N > 0 keeps the byte order, N < 0 reverses it (the
 *                first buffer byte becomes the last byte of VAL); 0 moves nothing
 *   VAL  out     abs(N) bytes
 */
ZARNU_API void ZARNU_CALL BUF2VAL(int32_t* POS, const void* BUF, const int32_t* N, void* VAL) ZARNU_NOEXCEPT;

/*
 * VAL2BUF - append the abs(N) bytes of a value to a byte buffer at a running position.
 *
 *   POS  in/out  bytes of BUF already used; the value goes to byte POS + 1 onwards;
 *                advanced by abs(N)
 *   BUF  in/out  the byte buffer
 *   N    in      width in bytes; N > 0 keeps the byte order, N < 0 reverses it (the last
 *                byte of VAL goes first); 0 moves nothing
 *   VAL  in      abs(N) bytes
 */
ZARNU_API void ZARNU_CALL VAL2BUF(int32_t* POS, void* BUF, const int32_t* N, const void* VAL) ZARNU_NOEXCEPT;

/* REVBYT - reverse the four bytes of X in place (1 2 3 4 become 4 3 2 1). */
ZARNU_API void ZARNU_CALL REVBYT(void* X) ZARNU_NOEXCEPT;

/* REVBYT8 - reverse the eight bytes of X in place. */
ZARNU_API void ZARNU_CALL REVBYT8(void* X) ZARNU_NOEXCEPT;

/* CHREVARR - reverse the bytes of each of the NEL 4-byte items of ARR; nothing when
 * NEL <= 0. */
ZARNU_API void ZARNU_CALL CHREVARR(const int32_t* NEL, void* ARR) ZARNU_NOEXCEPT;

/* CHREVARR8 - reverse the bytes of each of the NEL 8-byte items of ARR; nothing when
 * NEL <= 0. */
ZARNU_API void ZARNU_CALL CHREVARR8(const int32_t* NEL, void* ARR) ZARNU_NOEXCEPT;

/* CPYBYT - copy the four bytes of SRC to DST unchanged (for example the bit pattern of
 * a float into an int32_t: 1.0f gives 0x3F800000). */
ZARNU_API void ZARNU_CALL CPYBYT(const void* SRC, void* DST) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Binary files: plot-vector records
 * =================================================================================== */

/*
 * RDPLTVEC - decode NV plot-vector records from a byte buffer and append them to point
 * and pen arrays.
 *
 * A record is 12 bytes: X (float), Y (float), pen code (int32_t), with no padding
 * between records. Pen 3 moves to the point, pen 2 draws to it.
 *
 *   POS    in/out  bytes of BUF already used; the records start at byte POS + 1;
 *                  advanced by 12 * NV
 *   BUF    in      the byte buffer, at least POS + 12 * NV bytes
 *   ORDER  in      > 0 or 0: the records are in the host's byte order; < 0: every
 *                  4-byte field is byte-reversed
 *   NV     in      number of records; NV <= 0 appends nothing and leaves POS
 *   X, Y   in/out  floats: the points, appended at entries NOUT + 1 ...
 *   PEN    in/out  int32_t: the pen codes, appended likewise
 *   NOUT   in/out  entries already in X, Y, PEN; increased by the number appended
 *                  (at most NV; the arrays need room for NOUT + NV entries)
 *
 * Record i is appended when it is the first or the last of the call, when its pen code
 * is not 3, or when |x - X(NOUT)| + |y - Y(NOUT)| != 0 (in float); a pen-3 record in the
 * middle of the run at exactly the last appended point is dropped. The values are
 * copied bit for bit.
 *
 * Departures from the classic routine, which decoded through a 4096-byte work area:
 * any NV is decoded (the classic one overran its work area above 341 records), and
 * ORDER = 0 means the host's order (the classic one decoded the work area as an earlier
 * call had left it).
 */
ZARNU_API void ZARNU_CALL RDPLTVEC(int32_t* POS, const void* BUF, const int32_t* ORDER, const int32_t* NV, float* X,
                                   float* Y, int32_t* PEN, int32_t* NOUT) ZARNU_NOEXCEPT;

/*
 * Command and path helpers: run a command through the command interpreter, find a file
 * on the search path.
 */
/* ===================================================================================
 * Binary files: command and path helpers
 * =================================================================================== */

/*
 * FSYSTEM - run a command through the command interpreter and wait for it.
 *
 *   CMD, CMD_LEN  in  the command: the text before the first NUL within the first
 *                     min(CMD_LEN, 255) characters, with trailing blanks dropped, so at
 *                     most 255 characters. (The classic routine always read 255
 *                     characters, past the end of a shorter argument; now no byte past
 *                     CMD_LEN is read.)
 *
 * The interpreter runs with the caller's environment and current directory and waits
 * without a time limit. On Windows the command line is COMSPEC (or "cmd.exe" when unset
 * or empty), " /c ", then the command; on Linux it is /bin/sh -c with the command, and
 * the files opened by the buffered-file routines are not passed to it.
 *
 * Result: the command's exit code (on Linux 0..255, and 128 + the signal number when
 * the command was killed by a signal); -1 (ZARNU_FSYSTEM_NOT_STARTED) when it could not
 * be started: on Linux errno says why, on Windows the last-error value holds 0x2FFF0000
 * plus 2 (ZARNU_FSYSTEM_ERROR_NOT_FOUND: interpreter or path not found, also for a
 * COMSPEC over 260 characters), 8 (ZARNU_FSYSTEM_ERROR_NOT_EXECUTABLE: not an
 * executable) or 12 (ZARNU_FSYSTEM_ERROR_OTHER: any other failure to start).
 */
ZARNU_API int32_t ZARNU_CALL FSYSTEM(const char* CMD, int32_t CMD_LEN) ZARNU_NOEXCEPT;

/* FSYSTEM's result when the command did not start, and the Windows last-error values
 * that then say why (any other result is the command's exit code). */
enum ZarnuCodes_FSYSTEM {
  ZARNU_FSYSTEM_NOT_STARTED = -1,
  ZARNU_FSYSTEM_ERROR_NOT_FOUND = 0x2FFF0002,
  ZARNU_FSYSTEM_ERROR_NOT_EXECUTABLE = 0x2FFF0008,
  ZARNU_FSYSTEM_ERROR_OTHER = 0x2FFF000C
};

/*
 * FINDFILEINPATH - look a file up in the directories of the PATH environment variable.
 *
 *   NAME, NAME_LEN        in   file name: the text before the first NUL within NAME_LEN
 *                              characters, trailing blanks dropped
 *   PATHBUF, PATHBUF_LEN  out  the full path of the first match, padded with blanks to
 *                              PATHBUF_LEN; no NUL is added
 *
 * Result: the length of the path written; 0 (ZARNU_FINDFILEINPATH_NOT_FOUND) when no
 * directory of PATH holds a file (not a directory) of that name, when the name is empty, or when the full path is longer
 * than PATHBUF_LEN: then PATHBUF is not written at all. On Linux the directories are
 * tried in the order of PATH, an empty entry meaning the current directory, and a
 * relative entry is made absolute with the current directory.
 */
ZARNU_API int32_t ZARNU_CALL FINDFILEINPATH(const char* NAME, int32_t NAME_LEN, char* PATHBUF,
                                            int32_t PATHBUF_LEN) ZARNU_NOEXCEPT;

/* FINDFILEINPATH's result when no path was written (otherwise the path's length). */
enum ZarnuCodes_FINDFILEINPATH { ZARNU_FINDFILEINPATH_NOT_FOUND = 0 };

/*
 * Seismic traces: IBM hexadecimal floating point and the SEG-Y trace reader.
 */
/* ===================================================================================
 * Seismic traces: IBM hexadecimal floating point
 * =================================================================================== */

/*
 * IBMTOSINGLE - decode N IBM System/360 hexadecimal floating-point words to IEEE single
 * precision.
 *
 *   N     in   number of words; N <= 0 converts nothing
 *   IBM   in   N words of 4 bytes (any alignment), each taken byte by byte: byte 0
 *              holds the sign (top bit) and the excess-64 exponent e, bytes 1..3 the
 *              24-bit fraction F, most significant byte first (the order of a SEG-Y
 *              file, whatever the host's byte order)
 *   X     out  N floats
 *
 * For e in 1..126 the result is the exact value F * 16^(e - 70), rounded once to the
 * nearest single (ties to even), negated when the sign is set: values beyond the single
 * range give infinity, values at or below half the smallest subnormal give zero (of the
 * word's sign); unnormalised words decode by the same formula. A zero fraction with e in
 * 1..126 gives +0.0 whatever the sign. Words with e = 0 or 127 are not decoded as
 * floats: the result is the integer F, less 16777216 when the sign is set, so a 32-bit
 * big-endian integer from -16777216 to 16777215 comes out as its own value (00 00 00 01
 * gives 1.0, FF FF FF FF gives -1.0, 80 00 00 00 gives -16777216.0, 7F 00 00 05 gives
 * 5.0). The decode never produces a NaN.
 *
 * IBM and X may be the same array (conversion in place); arrays that overlap in any
 * other way are converted element by element in index order. No status.
 */
ZARNU_API void ZARNU_CALL IBMTOSINGLE(const int32_t* N, const void* IBM, float* X) ZARNU_NOEXCEPT;

/*
 * SINGLETOIBM - encode N IEEE single-precision floats as IBM hexadecimal floating-point
 * words.
 *
 *   N     in   number of values; N <= 0 converts nothing
 *   X     in   N floats
 *   IBM   out  N words of 4 bytes, byte 0 (sign and exponent) first, fraction most
 *              significant byte first, whatever the host's byte order
 *
 * +0.0 and -0.0 give four zero bytes. Otherwise the exponent X is chosen so that
 * 1/16 <= |x| / 16^(X-64) < 1 and the fraction F = floor(|x| / 16^(X-64) * 2^24) is
 * truncated, never rounded, so up to three low-order bits are lost (1.0 gives
 * 41 10 00 00, 3.1415927 gives 41 32 43 F6). Subnormals, infinities and NaNs are
 * encoded as if their significand had the hidden bit: a subnormal lands between 2^-127
 * and 2^-126 (the smallest gives 21 20 00 00), +infinity gives 61 10 00 00, -infinity
 * E1 10 00 00, the default quiet NaN 61 18 00 00. Integer arithmetic on the float's bit
 * pattern. X and IBM may be the same array (conversion in place). No status.
 */
ZARNU_API void ZARNU_CALL SINGLETOIBM(const int32_t* N, const float* X, void* IBM) ZARNU_NOEXCEPT;

/*
 * SINGLETOIBM_OLD - the same encoding as SINGLETOIBM, reached through the classic
 * single-precision arithmetic (every step exact). It gives the same word as SINGLETOIBM
 * for every one of the 2^32 float bit patterns. Arguments as for SINGLETOIBM.
 */
ZARNU_API void ZARNU_CALL SINGLETOIBM_OLD(const int32_t* N, const float* X, void* IBM) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Seismic traces: SEG-Y trace reader
 * =================================================================================== */

/*
 * READ_SEGY_TRACES - read NTR traces of NS samples each from a SEG-Y-style file into a
 * sample matrix, with the minimum and maximum of every trace. No header field is
 * interpreted: the caller gives the sample format and every length.
 *
 *   FNAME, FNAME_LEN  in  file name; it ends at the first NUL within FNAME_LEN bytes,
 *                         trailing blanks are dropped, nothing past FNAME_LEN is read
 *   FMT   in   sample format code:
 *                1  IBM float, 4 bytes, sign/exponent byte first      -> float
 *                7  IBM float, 4 bytes, each word reversed            -> float
 *                2 / -2  32-bit two's-complement integer, big / little-endian
 *                                                  -> float (nearest single)
 *                3 / -3  16-bit two's-complement integer, big / little-endian
 *                                                  -> float, or int16 when KIND = 3
 *                4 / -4  unsigned byte 0..255      -> float, or int16 0..255 when KIND = 3
 *                5 / -5  IEEE single float, big / little-endian -> float, bits unchanged
 *   KIND  in   3 selects the 16-bit output IX for codes +-3 and +-4; any other value,
 *              and every other code, fills the float output X. Only the selected
 *              matrix is written; the other may be a dummy.
 *   H     in   file header length, bytes. When H > 0 the first trace starts at byte
 *              2*(A+Z) + H (the file header counts as two blocks wrapped like a trace)
 *              and every trace header of T bytes is skipped; when H <= 0 reading starts
 *              at byte 0 and no trace header is skipped, whatever T is.
 *   T     in   trace header length, bytes (skipped only when H > 0)
 *   A     in   bytes skipped before each trace (when A > 0)
 *   Z     in   bytes skipped after each trace's samples (when Z > 0)
 *   NS    in   samples per trace
 *   NTR   in   number of traces to read
 *   X     out  NS x NTR floats, column-major with leading dimension NS: trace k in
 *              column k
 *   IX    out  NS x NTR 16-bit integers, as X (KIND = 3 with codes +-3, +-4 only)
 *   RANGE out  2 x NTR floats: row 1 of column k the minimum of trace k, row 2 its
 *              maximum, scanned in sample order (a NaN first sample gives NaN for both;
 *              a later NaN is ignored). With the 16-bit output the values are read as
 *              unsigned, so -1 counts as 65535.
 *   STATUS out written only on failure; set it to 0 (ZARNU_READ_SEGY_TRACES_DONE) before
 *              the call:
 *               -1  ZARNU_READ_SEGY_TRACES_BAD_COUNT: NS < 2 or NTR < 2; nothing opened
 *                   or written
 *               -2  ZARNU_READ_SEGY_TRACES_NO_MEMORY: the work buffer cannot be had;
 *                   nothing opened or written
 *               -3  ZARNU_READ_SEGY_TRACES_SEEK_FAILED: a positioning or skip fails (a
 *                   position before the start of the file); traces before the failing
 *                   one are complete; when a trailing skip fails, that trace's samples
 *                   are stored but not its range
 *               -4  ZARNU_READ_SEGY_TRACES_BAD_FORMAT: format code not in the list above
 *                   (0, -1, +-6, -7, |code| >= 8); checked after the counts, before
 *                   anything is opened or written
 *
 * Outcomes left in the data, status unchanged: all NTR traces read; the end of the file
 * or a read error before NTR traces (earlier traces complete, a trace cut short is
 * dropped whole, later columns and ranges untouched; the number read is not reported);
 * a file that does not exist or cannot be opened (nothing written).
 *
 * File offsets are 64-bit, so files beyond 2 GiB are read in full. Each call opens the
 * file, reads forward from the start and closes it before it returns.
 *
 * Departures from the classic routine: codes 5 and -5 read IEEE floats (the IEEE
 * format of the SEG-Y standard), where the classic routine stored nothing; codes -1,
 * -7 and every code it did not know, which it read without storing samples and then
 * ranged over whatever X held, are rejected with status -4.
 */
ZARNU_API void ZARNU_CALL READ_SEGY_TRACES(const char* FNAME, int32_t FNAME_LEN, const int32_t* FMT,
                                           const int32_t* KIND, const int32_t* H, const int32_t* T,
                                           const int32_t* A, const int32_t* Z, const int32_t* NS,
                                           const int32_t* NTR, float* X, int16_t* IX, float* RANGE,
                                           int32_t* STATUS) ZARNU_NOEXCEPT;

/* READ_SEGY_TRACES's STATUS. */
enum ZarnuCodes_READ_SEGY_TRACES {
  ZARNU_READ_SEGY_TRACES_DONE = 0,
  ZARNU_READ_SEGY_TRACES_BAD_COUNT = -1,
  ZARNU_READ_SEGY_TRACES_NO_MEMORY = -2,
  ZARNU_READ_SEGY_TRACES_SEEK_FAILED = -3,
  ZARNU_READ_SEGY_TRACES_BAD_FORMAT = -4
};

/*
 * Facet response: the gravity and magnetic term of one plane polygonal facet at a list
 * of stations, added into a caller-owned result matrix.
 */
/* ===================================================================================
 * Potential-field modelling: facet response
 * =================================================================================== */

/*
 * CALCULATE_FACET_RESPONSE - add one facet's gravity and magnetic term at NOBS stations
 * into RES. The host calls it once per facet of its bodies; the facet's term is formed
 * from the solid angle that it subtends at a station (by spherical excess of the corner
 * angles) and the line integrals of 1/r along its edges. Double precision throughout.
 *
 * Internal frame: x = c2, y = c1, z = -c3 (z down) for caller coordinates (c1, c2, c3),
 * e.g. north, east, down for east, north, up.
 *
 *   MAGNETIC   in      logical: magnetic response wanted (columns 1, 3, 4, 5)
 *   GRAVITY    in      logical: gravity response wanted (column 2)
 *   MX..MZ     in      magnetisation vector M, internal frame (float); no 1/(4 pi) or
 *                      other constant is applied: include it in M
 *   FX..FZ     in      unit vector of the inducing field, internal frame
 *   NV         in      number of vertices, 3 or more; vertices run counter-clockwise
 *                      seen from outside the body (outward right-hand normal)
 *   X, Y, Z    in/out  NV + 1 vertex coordinates, internal frame, relative to station
 *                      1; entry NV + 1 is overwritten with entry 1
 *   EX, EY, EZ out     NV edge vectors V(j+1) - V(j)
 *   NOBS       in      number of stations
 *   OBS        in      NOBS x 3, stations (c1, c2, c3), column-major
 *   RES        added   NOBS x 5, column-major: 1 total-field anomaly (H . F),
 *                      2 vertical gravity in units of G rho, 3..5 H along internal
 *                      x, y, z. Added into, never cleared.
 *
 * No status. A facet whose normal sum is exactly 0 (degenerate, which includes NV below
 * 3) adds nothing; for NV below 1 no array is touched. When the magnetic response is
 * wanted and |N . M| < 1.0e-6 and gravity is not wanted, nothing is added.
 *
 * Stations on and near the facet: every station is evaluated where it stands, on a
 * face, an edge, a vertex or an edge's line, and at any distance from them. Gravity
 * takes its limit, which is the same from every side: a station in the facet's plane
 * (|h| <= 1.0e-12 (|r1| + its largest coordinate), r1 = V1 - station) gets no gravity
 * from it. The magnetic columns, which jump across a magnetised face, take the limit
 * from outside the body, the side N points to (what an instrument on the surface
 * reads): a station in the plane gets the solid angle seen from just outside, 2 pi
 * inside the polygon, pi on a side, the interior angle at a vertex, 0 beyond it. An
 * edge whose closed segment holds the station, where the field of a magnetised body
 * grows without bound (as the logarithm of the distance), adds no line integral, so a
 * station on an edge or at a vertex gets a finite field that stands for none; an edge
 * shared by two facets in one plane (a face's diagonal) leaves the face's value there.
 * Near an edge's line the line integral is formed without cancellation. No station
 * gives NaN or infinity.
 *
 * Departures from the classic routine, each leaving every other result bit for bit.
 * (1) A station near an edge's line (|r1 x r2| / sqrt(R1 R2) <
 * 0.1) was moved up by one unit, and sideways for a nearly horizontal edge, and
 * evaluated again, up to ten passes: results there were off by up to about 20 % on
 * an edge and within a few mm of it, by several % along the whole line of a nearly
 * horizontal edge, and at the middle of a triangulated face (its diagonal). It is now
 * evaluated in place as described above, and so is a station close enough to an
 * edge's line that R1 + t or the far end's distance would lose ten bits. (2) A station in the facet's plane inside the
 * polygon got a solid angle of 0, the mean of the two sides, where the field outside
 * the body has 2 pi. (3) A station at one of the facet's vertices ended in NaN (a
 * distance formed as a square root of a difference that rounds below 0). (4) A station
 * whose height above the facet's plane is at rounding level, as stations in the plane
 * of an inclined facet outside it are, is taken in the plane, where the spherical
 * excess of the flat polygon came out a multiple of pi off. (5) A vertex in the middle
 * of a side (three vertices on a line) has a corner of pi, where the classic routine
 * counted 0 (where rounding leaves the corner's cosine just above -1, the arccosine
 * gives pi to about 1e-8 rad). (6) A vertex given twice (a zero-length edge) adds
 * nothing and the corner-angle sum is taken round the polygon without it, where the
 * classic routine ended in NaN.
 */
ZARNU_API void ZARNU_CALL CALCULATE_FACET_RESPONSE(
    const int32_t* MAGNETIC, const int32_t* GRAVITY, const float* MX, const float* MY, const float* MZ,
    const double* FX, const double* FY, const double* FZ, const int32_t* NV, double* X, double* Y,
    double* Z, double* EX, double* EY, double* EZ, const int32_t* NOBS, const double* OBS,
    double* RES) ZARNU_NOEXCEPT;

/*
 * CALCULATE_FACET_RESPONSE_V2 - add one facet's gravity and magnetic term at NOBS
 * stations into RES, with the facet taken from a vertex list through a facet list. The
 * solid angle is summed over the fan of triangles from the first vertex (Van Oosterom
 * and Strackee). Double precision on single-precision inputs; the result matrix is
 * single precision.
 *
 *   MAG        in      magnetisation magnitude m (float); 0 means no magnetic response
 *                      (column 1 untouched, columns 3..5 then receive the facet vector T,
 *                      as for a unit pole density)
 *   RHO        in      density (float), g/cm^3; 0 means no gravity response
 *   UNUSED     in      not read
 *   UX..UZ     in      magnetisation direction u, internal frame (float)
 *   FX..FZ     in      unit vector of the inducing field, internal frame
 *   NV         in      vertices per facet, 3 to 7; also the leading dimension of FACETS
 *   VERT       in      3 x (number of vertices), (c1, c2, c3) per vertex (float)
 *   IFACET     in      the column of FACETS to use
 *   FACETS     in      NV x (number of facets): vertex numbers of each facet, in order
 *                      (counter-clockwise seen from outside the body)
 *   OFFSET     in      added to every FACETS entry to give the column of VERT
 *   NOBS       in      number of stations
 *   OBS        in      NOBS x 3, stations (c1, c2, c3) (float)
 *   RES        added   NOBS x 5 (float), column-major: 1 H . F, 2 vertical gravity in
 *                      milligals for g/cm^3 and metres (rho x 0.00667 x the G rho term),
 *                      3..5 H along internal x, y, z. Added into, never cleared.
 *   STATUS     out     0 after all stations were processed; -1 when NV is above 7,
 *                      IFACET is below 1 or a vertex number (OFFSET + entry) is below 1,
 *                      and nothing is added.
 *                      Not written when the facet is degenerate (normal sum exactly 0,
 *                      which includes NV below 3), when m = 0 and rho = 0, or when
 *                      |m (N . u)| < 1.0e-6 and rho = 0: those calls add nothing.
 *
 * Stations on and near the facet are evaluated where they stand, as by
 * CALCULATE_FACET_RESPONSE (gravity's limit, no gravity from a facet in whose plane the
 * station lies, the magnetic columns' limit from outside the body, no line integral
 * from an edge through the station, no NaN or infinity), with heights measured against
 * the largest coordinate of the station and the facet's vertices: up to 1.0e-12 of it
 * the station is in the plane; a station behind the plane (h > 0) by no more than 2^-21
 * of it, the rounding of single-precision coordinates, is taken as its mirror image in
 * front, so that a station placed on a face reads the outside value whichever way its
 * coordinates rounded.
 *
 * Departures from the classic routine. (1) A station near an edge's line (|r1 x r2| R1
 * R2 < 1.0e-6) was moved along the normal by the pass number, up to ten passes, and
 * 2 f(d) - f(2d) taken back to the true station: 1-3 % off on edges and at vertices.
 * It is now evaluated in place, and so are stations close enough to an edge's line
 * that R1 + t or the far end's distance would lose twenty bits to cancellation; every
 * other result is kept bit for bit. (2) A station on a face got the value of whichever
 * side rounding put it on, or 0 when exactly in the plane; it now gets the outside
 * value. (3) A facet of more than 7 vertices is rejected with status -1 instead of
 * overrunning fixed tables, and so are a facet number or a vertex number below 1, which
 * would lie before the caller's arrays. (4) A fan triangle whose vertex order runs
 * against the facet normal (a facet that is not star-shaped from its first vertex, such
 * as an L-shaped hexagon started at an arm's tip) contributes its negative solid angle
 * instead of 2 pi minus its magnitude, so every plane polygon gets its true solid angle;
 * convex and star-shaped facets give the classic result bit for bit. (5) A vertex given
 * twice (a zero-length edge) adds nothing: the edge has no line integral and fan
 * triangles with a repeated vertex no solid angle, where the classic routine ended in
 * NaN.
 */
ZARNU_API void ZARNU_CALL CALCULATE_FACET_RESPONSE_V2(
    const float* MAG, const float* RHO, const void* UNUSED, const float* UX, const float* UY,
    const float* UZ, const double* FX, const double* FY, const double* FZ, const int32_t* NV,
    const float* VERT, const int32_t* IFACET, const int32_t* FACETS, const int32_t* OFFSET,
    const int32_t* NOBS, const float* OBS, float* RES, int32_t* STATUS) ZARNU_NOEXCEPT;

/* CALCULATE_FACET_RESPONSE_V2's STATUS. */
enum ZarnuCodes_CALCULATE_FACET_RESPONSE_V2 {
  ZARNU_CALCULATE_FACET_RESPONSE_V2_DONE = 0,     /* every station processed */
  ZARNU_CALCULATE_FACET_RESPONSE_V2_REJECTED = -1 /* NV, IFACET or a vertex number out of range */
};

/*
 * Magnetic body model: the magnetic and gravity anomaly of bodies bounded by triangular
 * facets, with optional self-demagnetisation.
 */
/* ===================================================================================
 * Potential-field modelling: magnetic body model
 * =================================================================================== */

/*
 * TESKMAGNET - magnetic and gravity anomaly of NB bodies, each a closed surface of
 * triangles, at NOBS stations. Each body's magnetisation (induced plus remanent) becomes
 * a pole density on every facet, optionally corrected for the body's own field, and the
 * facets' fields and attractions are summed at every station. Bodies do not act on one
 * another; their anomalies add. Double precision on single-precision inputs; results in
 * single precision.
 *
 * Caller coordinates (c1, c2, c3), e.g. east, north, up, in metres; the internal frame
 * is x = c2, y = c1, z = -c3 (north, east, down for that example). Field directions
 * and output components refer to the internal frame.
 *
 *   NB       in   number of bodies (1 or more)
 *   F        in   inducing field intensity, nT
 *   INC      in   inducing field inclination, degrees (positive down)
 *   DEC      in   inducing field declination, degrees (from internal x towards y)
 *   NSWEEP   in   demagnetisation sweeps for every body; 0 or less: none. Each sweep
 *                 sets every facet's pole density to (n . J' + sigma0) / (k/2 + 1) with
 *                 J' = Jr r + k H, H the field of the body's other facets at the facet's
 *                 centroid, all facets together (Jacobi); there is no convergence test.
 *                 The remanent magnetisation enters a sweep twice, through sigma0 (which
 *                 already holds n . Jr r) and through J': kept as in the classic model,
 *                 since stored results depend on it. Cost per sweep grows with the
 *                 square of the body's facet count.
 *   PROPS    in   NB x 5, column-major (body in the row): susceptibility k (SI),
 *                 remanence declination Dr and inclination Ir (degrees), Koenigsberger
 *                 ratio Q, density rho (g/cm^3). Remanence direction
 *                 (cos Ir cos Dr, cos Ir sin Dr, -sin Ir): its vertical component has the
 *                 opposite sign to the inducing field's; Jr = Q k F.
 *   NVERT    in   NB vertex counts (a negative count is taken as 0)
 *   VERTS    in   3 x (total vertices), (c1, c2, c3) per vertex, bodies one after another
 *   NFACE    in   NB facet counts (a negative count is taken as 0)
 *   FACES    in   3 x (total facets), vertex numbers counting from 1 within their own
 *                 body, bodies one after another. Each triangle runs counter-clockwise
 *                 seen from outside its body; reversing every facet reverses B and gz.
 *   NOBS     in   number of stations
 *   SX,SY,SZ in   NOBS station coordinates c1, c2, c3
 *   RES      out  NOBS x 6, column-major, written (not added to): 1 total-field anomaly
 *                 |F Fhat + B| - F (nT), 2 B . Fhat, 3 Bx, 4 By, 5 Bz (internal frame,
 *                 nT), 6 vertical gravity gz in milligals for g/cm^3 and metres
 *   STATUS   out  -1 when no body has a vertex or no body has a facet (nothing written);
 *                 -2 when the work tables cannot be obtained (nothing written);
 *                 otherwise not written: set it to 0 before the call.
 *
 * A facet with zero area, or with a vertex number outside 1..(its body's vertex count),
 * is degenerate and contributes nothing. NOBS below 1 computes nothing.
 *
 * Stations on and near the bodies' surfaces are evaluated where they stand. Gravity is
 * continuous there. The field, which jumps across a magnetised face, takes the value
 * just outside the body (what an instrument on the surface reads): a station in a
 * facet's plane (to 1.0e-12 of the largest coordinate of the station and the facet)
 * gets the facet's solid angle seen from just outside, and one behind the plane by no
 * more than 2^-21 of that size (the rounding of the single-precision coordinates) that
 * of its mirror image in front. An edge through the station, where the field of a
 * magnetised body grows as the logarithm of the distance, adds no line integral, so a
 * station on an edge or at a vertex gets a finite field that stands for none.
 *
 * Each facet's field and attraction come from its solid angle (one arctangent per facet
 * and station, Van Oosterom and Strackee) and the line integrals of 1/r along its
 * edges, each edge's formed once per station for the two facets that share it: about
 * four times the speed of the per-facet form, with results within the rounding of the
 * single-precision output of it at ordinary stations.
 *
 * Departures from the classic routine: status -2 for work tables that cannot be had
 * (the classic routine defines none); a facet whose vertex numbers lie outside its body
 * is skipped as degenerate instead of reading outside the vertex table. A station on a
 * face got the inside or the outside value as the rounding of its coordinates fell,
 * and on a face's diagonal (a face split into triangles) a field several times too
 * large; it now gets the outside value. The per-facet arithmetic is reorganised as
 * above (the results move within float rounding; demagnetisation sweeps compute the
 * same field at the facets' centroids).
 */
ZARNU_API void ZARNU_CALL TESKMAGNET(const int32_t* NB, const float* F, const float* INC, const float* DEC,
                                     const int32_t* NSWEEP, const float* PROPS, const int32_t* NVERT,
                                     const float* VERTS, const int32_t* NFACE, const int32_t* FACES,
                                     const int32_t* NOBS, const float* SX, const float* SY, const float* SZ,
                                     float* RES, int32_t* STATUS) ZARNU_NOEXCEPT;

/* TESKMAGNET's STATUS. */
enum ZarnuCodes_TESKMAGNET {
  ZARNU_TESKMAGNET_DONE = 0,       /* the value to preset; not written on success */
  ZARNU_TESKMAGNET_NO_BODY = -1,   /* no body has a vertex, or no body has a facet */
  ZARNU_TESKMAGNET_NO_MEMORY = -2  /* the work tables cannot be obtained */
};

/* ===================================================================================
 * Reference models: geomagnetic field, earth tide and spherical cap
 *
 * Geomagnetic field and gravity reference models: IGRF-10 elements, field synthesis from
 * caller-supplied coefficients, earth-tide and spherical-cap gravity corrections.
 * All four routines compute in double precision and keep nothing between calls.
 * =================================================================================== */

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
 *                   -101 ZARNU_IGRF10_BAD_TYPE: ITYPE not 1 or 2
 *                   -102 ZARNU_IGRF10_BAD_DATE: DATE below 1900.0 or above 2015.0 (or not
 *                        a number)
 *                   -103 ZARNU_IGRF10_INSIDE_CORE: type 2 and a radial distance of
 *                        3485 km or less
 *                   -104 ZARNU_IGRF10_BAD_LATITUDE: LAT below -90 or above 90 (or not a
 *                        number)
 *                   -105 ZARNU_IGRF10_BAD_LONGITUDE: ELONG below -360 or above 360 (or
 *                        not a number)
 *                   -107 ZARNU_IGRF10_LONGITUDE_360: ELONG equal to -360 or 360
 *                   After -101 or -102 ALT is unchanged; after the others it is in km.
 *                   A rejected call writes none of DEC .. DFINT.
 *
 * Between epochs the field is interpolated linearly between the two bracketing sets and
 * the rates are the difference of the sets over five years; from 2005.0 on the field is
 * the 2005 set plus the secular variation times (DATE - 2005), and the rates come from
 * the secular variation alone. The set weights come from 0.2 * (DATE - 1900) with 0.2 in
 * single precision (0.20000000298023224), so an epoch such as 1995.0 carries a weight of
 * about 3e-7 of the following set; the reference radius is 6371.2001953125 km. Degrees
 * and radians are converted with the single-precision factors 0.01745329238474369 and
 * 57.2957763671875 (relative errors of about 8e-9 and 5e-8: DEC, DIP and their rates
 * come out about 5e-8 of their size away from the exact conversion).
 *
 * Departure from the classic routine: there, within about 45 seconds before 1995.0,
 * 2000.0 and 2005.0 the single-precision weight already reached the next whole number
 * while the date tests still picked the earlier interval, so the wrong pair of sets was
 * combined (rates thousands of minutes per year off before 1995.0, a field about 150 nT
 * off before 2000.0 and 2005.0). Here the interval is the one of the date itself and the
 * field is continuous across every epoch; all other dates give the classic results.
 * A DATE, LAT or ELONG that is not a number is rejected instead of giving NaN results
 * (an ALT that is not a number passes the checks and gives NaN results).
 */
ZARNU_API void ZARNU_CALL IGRF10(const int32_t* ITYPE, const double* DATE, const double* LAT,
                                 const double* ELONG, double* ALT, double* DEC, double* DIP, double* FINT,
                                 double* DDEC, double* DDIP, double* DFINT, int32_t* STATUS) ZARNU_NOEXCEPT;

/* IGRF10's STATUS. */
enum ZarnuCodes_IGRF10 {
  ZARNU_IGRF10_DONE = 0,
  ZARNU_IGRF10_BAD_TYPE = -101,
  ZARNU_IGRF10_BAD_DATE = -102,
  ZARNU_IGRF10_INSIDE_CORE = -103,
  ZARNU_IGRF10_BAD_LATITUDE = -104,
  ZARNU_IGRF10_BAD_LONGITUDE = -105,
  ZARNU_IGRF10_LONGITUDE_360 = -107
};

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
 * just below 2, 10 at R = 2.5, 5 at R = 10, 3 from R = 29 on. On the axis (sin THETA below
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

/* ===================================================================================
 * Fitting: Levenberg-Marquardt solver and its kernels
 *
 * Moré's trust-region form of the Levenberg-Marquardt method (MINPACK's lmdif, lmpar,
 * qrfac, qrsolv, enorm) with a forward-difference Jacobian. Every real is a 32-bit
 * float and every intermediate is stored as a float; the machine precision used in the
 * tests is 1.0e-6 and the smallest positive magnitude 1.0e-32.
 *
 * Bounded parameter array X (N x 4 floats, leading dimension N): for parameter j,
 * X(j,1) is its value, X(j,2) its lower bound, X(j,3) its upper bound and X(j,4) a
 * typical magnitude. The bounds and magnitudes only size the difference steps of the
 * Jacobian; the solver's own steps are not limited to the bounds.
 *
 * Working values are per call: several fits may run at once in different threads, each
 * with its own storage. A callback must not re-enter the fit that is calling it.
 * =================================================================================== */

/*
 * ZarnuResidualFcn - the caller's residual routine, called by LMDIF1 and NLSQ as
 * FCN(M, N, X, FVEC, IFLAG), all five arguments by address, in the library's calling
 * convention (ZARNU_CALL: __stdcall on 32-bit Windows, so the callback removes its 20
 * bytes of arguments itself).
 *
 *   M      in      number of residuals
 *   N      in      number of parameters
 *   X      in      the parameter values at which to evaluate; only X[0..N-1] may be
 *                  read. For a Jacobian column this is the caller's bounded parameter
 *                  array itself (column 1 with one entry moved); for a trial point it
 *                  is a separate vector of N values.
 *   FVEC   out     the M residuals at X
 *   IFLAG  in/out  1 (ZARNU_IFLAG_POINT) for an evaluation at a starting or trial
 *                  point, 2 (ZARNU_IFLAG_JACOBIAN) for a difference step of the
 *                  Jacobian; set it negative (for example ZARNU_IFLAG_STOP) to stop the
 *                  fit (LMDIF1 reports that value in INFO, where -1 would read as its
 *                  improper input). Zero and positive values set by the callback have
 *                  no effect.
 *
 * A C++ callback must not let an exception escape (the solvers are noexcept).
 */
typedef void(ZARNU_CALL* ZarnuResidualFcn)(const int32_t* M, const int32_t* N, const float* X, float* FVEC,
                                           int32_t* IFLAG);

/* The residual callback's IFLAG: what the solver asks for, and a value that stops it. */
enum ZarnuCodes_IFLAG {
  ZARNU_IFLAG_POINT = 1,
  ZARNU_IFLAG_JACOBIAN = 2,
  ZARNU_IFLAG_STOP = -2
};

/*
 * LMDIF1 - minimise the sum of squares of M residuals in N parameters by the
 * Levenberg-Marquardt method, resumably. The residuals at the start values are passed
 * in (the routine never evaluates the starting point); after every NRET successful
 * iterations the routine returns with INFO = 0 and the fit state in its arguments, and a
 * further call with that state continues the fit.
 *
 *   FCN    in      residual callback (see ZarnuResidualFcn)
 *   M      in      number of residuals, M >= N
 *   N      in      number of parameters, N >= 1
 *   X      in/out  bounded parameter array (N x 4). Column 1 in: start values; out: the
 *                  best values found. Columns 2..4 are only read.
 *   FVEC   in/out  M residuals. In: the residuals at X(.,1); out: those at the
 *                  returned X(.,1)
 *   TOL    in      tolerance, >= 0: the relative reduction tolerance and the relative
 *                  step tolerance (the gradient tolerance is 0)
 *   INFO   out     result code, always written:
 *                   -1  ZARNU_LMDIF1_IMPROPER_INPUT: N < 1, M < N, TOL < 0, NRET < 1 or
 *                       FCN null; nothing else is changed and the callback is not called
 *                   other negative: the callback set IFLAG to this value; the fit
 *                       stopped
 *                    0  ZARNU_LMDIF1_PAUSED: NRET more successful iterations done; call
 *                       again to continue
 *                    1  ZARNU_LMDIF1_SUM_CONVERGED: actual and predicted relative
 *                       reductions of the sum of squares are at most TOL
 *                    2  ZARNU_LMDIF1_X_CONVERGED: relative change of the parameters is
 *                       at most TOL
 *                    3  ZARNU_LMDIF1_BOTH_CONVERGED: both 1 and 2
 *                    4  ZARNU_LMDIF1_ORTHOGONAL: FVEC is orthogonal to the columns of the
 *                       Jacobian (a gradient cosine of 0, or at most 1.0e-6); also a
 *                       zero FVEC on entry
 *                    5  ZARNU_LMDIF1_CALL_LIMIT: the callback has been called at least
 *                       200 x (N + 1) times in this call (counted after each trial
 *                       point, so a Jacobian just before the limit can take the count up
 *                       to 2N past it); the state is written, and a further call may
 *                       continue the fit
 *                    6  ZARNU_LMDIF1_TOL_TOO_SMALL_SUM: TOL is too small: no further
 *                       reduction of the sum of squares is possible
 *                    7  ZARNU_LMDIF1_TOL_TOO_SMALL_X: TOL is too small: no further
 *                       improvement of the parameters is possible
 *                    8  ZARNU_LMDIF1_NO_MEMORY: work storage could not be obtained;
 *                       nothing else is changed and the callback is not called (a code
 *                       no callback can produce)
 *   ITER   in/out  successful iterations so far; 0 starts a new fit
 *   NRET   in      return after the iteration that makes ITER a multiple of NRET, >= 1
 *   PAR    in/out  Levenberg-Marquardt parameter; set to 0.1 when ITER is 0
 *   XNORM  in/out  norm of DIAG * X(.,1); set on the first iteration of a new fit
 *   FNORM  out     Euclidean norm of the returned FVEC
 *   GNORM  out     largest absolute cosine of the angle between FVEC and a column of the
 *                  last Jacobian
 *   DELTA  in/out  step bound; set on the first iteration of a new fit (factor 1.0)
 *   UNUSED in      ignored
 *
 * To resume, pass back X, FVEC, ITER, PAR, XNORM and DELTA as returned. Each call may
 * make up to 200 x (N + 1) + 2N callback calls: N per Jacobian (IFLAG = 2), one more for
 * each column differenced a second time (below), and one per trial point (IFLAG = 1).
 * No callback call is made at the end.
 *
 * On every exit X(.,1) and FVEC belong together (the best point so far), except after a
 * stop by the callback during a Jacobian, when the parameter being differenced keeps
 * its displaced value.
 *
 * Jacobian steps: h = 0.001 x max(|X(j,1)|, |X(j,4)|), or 0.001 when both are 0;
 * reversed when X(j,1) + h would pass the upper bound X(j,3), and replaced by +0.001
 * when the reversed step would then pass the lower bound X(j,2). A column from a step
 * shorter than 0.001 that changes no residual by more than 1.0e-6 times the largest
 * residual (a column of zeros, or of rounding noise) is differenced once more with the
 * step 0.001 (turned by the bounds in the same way). A zero column that remains (a
 * parameter whose step changes no residual in single precision, for instance a value of
 * 1 whose step of 0.001 is lost in residuals near 1e7) counts as orthogonal to FVEC, so a
 * Jacobian of zeros ends the fit with INFO = 4 where it was taken: give such a parameter
 * its typical magnitude X(j,4).
 *
 * Departures from the classic driver: improper input is INFO = -1 (not 0); the
 * orthogonality test reports 4 whether it comes from the gradient tolerance or from the
 * machine precision; the tests are applied in a fixed order, ending at the first that
 * holds. The parameter weights DIAG (the column norms of the Jacobian, 1.0 for a zero
 * column, raised to any larger norm met later) are not carried between calls: each call
 * starts them again from the column norms of its first Jacobian, so a fit resumed every
 * NRET iterations can take a slightly different path from one long call (it converges
 * to the same minimum within TOL). NRET < 1 and a null FCN are rejected as improper
 * input instead of failing. Three departures mend fits that stopped short of the
 * minimum and were reported as finished; a fit that meets none of their cases takes
 * the classic path to the bit:
 *   - the second differencing of a column of zeros or noise from a step shorter than
 *     0.001 (above). A step in proportion to a value near 0 (1.2e-10 at -1.2e-7) is lost
 *     in residuals of ordinary size: f = (x + 5, 2 (x + 5)) from x = 1 first steps to
 *     -1.2e-7, where the zero Jacobian ended the fit as INFO = 4 at a residual norm of
 *     11.2 instead of the minimum 0 at x = -5; f = (7 x + 1, x) from 0.5 ended at
 *     x = 3e-8, its first column 0 where it is 7. Of the classic problems only Helical
 *     Valley (without typical magnitudes) meets the case near its minimum: one call more,
 *     the same minimum;
 *   - the first step bound of a new fit: DELTA = 1.0 x |DIAG * X(.,1)| (1.0 when that
 *     is 0), as in MINPACK with a factor of 1.0 (its default is 100), but at least the
 *     length |DIAG * h| of the first difference steps. This lengthens it only where a
 *     typical magnitude exceeds its value about a thousandfold: f = (x - 12345678.9) t
 *     from x = 1 with X(.,4) = 1e7 was held to steps of about 1 and ended at x = 2;
 *   - the reduction tests (INFO 1, 3 and 6) do not hold after a step that the bound
 *     held short (LMPAR's parameter above 0) and that did not fall short of its
 *     prediction (ratio above 0.25, so the bound is not cut back) while the Gauss-Newton
 *     step promises a relative reduction of more than the test's tolerance beyond it:
 *     such a step says how short the bound is, not how close the minimum is. With
 *     X(.,4) = 1e4 the fit above took steps of 14 and ended at x = 11; f = 6 x - 1 from
 *     1.5e-8 ended at 4.5e-8.
 *
 * Even so the first bound is only as long as the start vector (or the difference steps):
 * a start far below the parameters' scale without typical magnitudes that say so takes
 * many short steps, and where its difference steps are lost in the residuals' rounding
 * it ends with INFO = 4 and a zero column at the start.
 */
ZARNU_API void ZARNU_CALL LMDIF1(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X, float* FVEC,
                                 const float* TOL, int32_t* INFO, int32_t* ITER, const int32_t* NRET, float* PAR,
                                 float* XNORM, float* FNORM, float* GNORM, float* DELTA,
                                 const float* UNUSED) ZARNU_NOEXCEPT;

/* LMDIF1's INFO (a negative value other than IMPROPER_INPUT is the callback's IFLAG). */
enum ZarnuCodes_LMDIF1 {
  ZARNU_LMDIF1_IMPROPER_INPUT = -1,
  ZARNU_LMDIF1_PAUSED = 0,
  ZARNU_LMDIF1_SUM_CONVERGED = 1,
  ZARNU_LMDIF1_X_CONVERGED = 2,
  ZARNU_LMDIF1_BOTH_CONVERGED = 3,
  ZARNU_LMDIF1_ORTHOGONAL = 4,
  ZARNU_LMDIF1_CALL_LIMIT = 5,
  ZARNU_LMDIF1_TOL_TOO_SMALL_SUM = 6,
  ZARNU_LMDIF1_TOL_TOO_SMALL_X = 7,
  ZARNU_LMDIF1_NO_MEMORY = 8
};

/*
 * LMPAR - the Levenberg-Marquardt parameter for a step bound. Given the QR factorisation
 * with column pivoting A*P = Q*R, the diagonal D and Q^T*b, finds PAR >= 0 such that the
 * solution x of min |(A x - b, sqrt(PAR) D x)| has |(|D x| - DELTA)| <= 0.1 DELTA, or
 * PAR = 0 when the Gauss-Newton step already has |D x| <= 1.1 DELTA (no damped solve is
 * made then). At most ten damped solves (QRSOLV) are made; as in MINPACK the search
 * also ends, short of the 10 % band, when the lower bound of PAR is 0 and |D x| - DELTA
 * is negative and did not rise at the last solve. The result is the PAR of the last
 * solve, and X its step.
 *
 *   N      in      order of R
 *   R      in/out  N x N within leading dimension LDR. In: upper triangle of R. Out:
 *                  upper triangle unchanged, strict lower triangle holds the strict
 *                  upper triangle of S transposed (left untouched when PAR = 0 results
 *                  from the Gauss-Newton test)
 *   LDR    in      leading dimension of R, >= N
 *   IPVT   in      N column indices of the permutation P (1-based)
 *   DIAG   in      N non-zero diagonal elements of D
 *   QTB    in      first N elements of Q^T * b
 *   DELTA  in      step bound, > 0
 *   PAR    in/out  in: initial estimate, >= 0; out: final value
 *   X      out     N floats: the step
 *   SDIAG  out     N floats: diagonal of S (not written when the Gauss-Newton step fits)
 *   WA1, WA2       N floats each, work
 *   UNUSED         not read
 */
ZARNU_API void ZARNU_CALL LMPAR(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                const float* DIAG, const float* QTB, const float* DELTA, float* PAR, float* X,
                                float* SDIAG, float* WA1, float* WA2, const float* UNUSED) ZARNU_NOEXCEPT;

/*
 * QRFAC - Householder QR factorisation of an M x N matrix, optionally with column
 * pivoting (the column of largest remaining norm first): A*P = Q*R.
 *
 *   M, N   in      dimensions of A
 *   A      in/out  M x N within leading dimension LDA. In: the matrix. Out: the strict
 *                  upper trapezoid holds the strict upper part of R, the lower
 *                  trapezoid (diagonal included) the Householder vectors u_j, with
 *                  Q = prod(I - u_j u_j^T / u_j(j))
 *   LDA    in      leading dimension, >= M
 *   PIVOT  in      logical (true when its lowest bit is 1): use column pivoting
 *   IPVT   out     when PIVOT is true, LIPVT >= N integers: column j of A*P is column
 *                  IPVT(j) of A (1-based); not written otherwise
 *   LIPVT  in      length of IPVT; not read
 *   RDIAG  out     N floats: the diagonal of R (when N > M, elements M+1..N hold the
 *                  remaining column norms, working values)
 *   ACNORM out     N floats: the Euclidean norms of the columns of the input A
 *   WA     work    N floats
 */
ZARNU_API void ZARNU_CALL QRFAC(const int32_t* M, const int32_t* N, float* A, const int32_t* LDA,
                                const int32_t* PIVOT, int32_t* IPVT, const int32_t* LIPVT, float* RDIAG,
                                float* ACNORM, float* WA) ZARNU_NOEXCEPT;

/*
 * QRSOLV - solve min |(A x - b, D x)| given the QR factorisation with pivoting
 * A*P = Q*R and Q^T*b, by Givens rotations that eliminate D from the stacked system.
 * Where the resulting triangle S is singular the least-squares solution of its leading
 * non-singular part is taken (the remaining components are 0).
 *
 *   N      in      order of R
 *   R      in/out  N x N within leading dimension LDR. In: upper triangle of R. Out:
 *                  diagonal and upper triangle unchanged; strict lower triangle holds
 *                  the strict upper triangle of S transposed
 *   LDR    in      leading dimension, >= N
 *   IPVT   in      N column indices of P (1-based)
 *   DIAG   in      N diagonal elements of D; zeros allowed
 *   QTB    in      first N elements of Q^T * b
 *   X      out     N floats: the solution
 *   SDIAG  out     N floats: diagonal of S
 *   WA     work    N floats
 */
ZARNU_API void ZARNU_CALL QRSOLV(const int32_t* N, float* R, const int32_t* LDR, const int32_t* IPVT,
                                 const float* DIAG, const float* QTB, float* X, float* SDIAG,
                                 float* WA) ZARNU_NOEXCEPT;

/*
 * ENORM - Euclidean norm of N floats: sqrt of the sum of squares taken in index order,
 * each partial sum stored as a 32-bit float. There is no scaling against overflow or
 * underflow of the squares (elements beyond about 1.8e19 in magnitude give infinity,
 * below about 1e-23 contribute nothing). Returns 0.0 when N <= 0.
 */
ZARNU_API float ZARNU_CALL ENORM(const int32_t* N, const float* X) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Fitting: damped SVD solver
 *
 * NLSQ fits N parameters to M residuals from the same residual callback and bounded
 * parameter array as LMDIF1 (above). Each iteration linearises the
 * residuals with a forward-difference Jacobian J = U diag(W) V^T and searches a damping
 * added to every singular value, judging trials by their residual norm and by the
 * angle between the trial step and a strongly damped reference step. All arithmetic is
 * in 32-bit floats. Working values are per call, so fits may run in several threads at
 * once; the callback must not re-enter the solver that is calling it.
 * =================================================================================== */

/*
 * NLSQ - minimise the sum of squares of M residuals in N parameters with a damped SVD
 * step, in one call that runs the whole fit.
 *
 *   FCN     in      residual callback (ZarnuResidualFcn). It is called with X itself
 *                   at the start (IFLAG = 1) and for the Jacobian columns (IFLAG = 2,
 *                   one parameter moved), and with a separate trial array (N x 4,
 *                   columns 2..4 copied from X) at trial points (IFLAG = 1). A
 *                   negative IFLAG ends the run.
 *   M       in      number of residuals, M >= N
 *   N       in      number of parameters, N >= 1
 *   X       in/out  bounded parameter array (N x 4, as for LMDIF1). Column 1 in: start
 *                   values; out: the last accepted values. Columns 2..4 steer only the
 *                   Jacobian's difference steps; trial points are not limited to them.
 *   FVEC    out     M residuals at the returned X(.,1)
 *   TOL     in      must not be negative; it has no other effect
 *   ITER    out     1 plus the number of accepted iterations
 *   UNUSED1         not read
 *   LAMBDA  out     damping factor of the last accepted iteration (the damping added to
 *                   the singular values was 100 times this); unchanged when no
 *                   iteration was accepted
 *   FNORM   out     Euclidean norm of FVEC at the returned parameters
 *   UNUSED2         not read
 *   INFO    out     written only on failure, so preset it to 0 (ZARNU_NLSQ_DONE):
 *                    -1  ZARNU_NLSQ_IMPROPER_INPUT: N < 1, M < 1, M < N, TOL < 0 or FCN
 *                        null; no callback call, nothing else changed
 *                    -2  ZARNU_NLSQ_NO_MEMORY: work storage could not be obtained; no
 *                        callback call, nothing else changed
 *                   A normal end (an iteration that brings no reduction of the residual
 *                   norm) and a stop by the callback leave INFO alone; tell them apart
 *                   by the callback's own record, ITER and FNORM.
 *
 * Iteration: with FNORM at the current point, the Jacobian (difference precision
 * 1.0e-6, so the steps of LMDIF1 with its second differencing of a column of zeros or
 * noise; N to 2N callback calls) is decomposed, U^T FVEC formed, and trial steps DXT = V diag(1/(W + 100 L))
 * U^T FVEC are tried at damping factors L: first L3, L3/2, L3/4 with L3 = 100 |X(.,1)|
 * (100 when that is 0) on the first iteration and 1.2 x the last accepted factor later,
 * then as a three-point bracket control moves or narrows them, at most 11 trials in all:
 * the last (after ten, or once the three norms differ by less than 0.1 % of the middle
 * one or the factors are out of order) is made at the larger of the two indices of the
 * smallest residual norm and of the smallest angle. A trial step with norm below
 * 1.0e-10 ends the search at once. The trial point is X(.,1) - DXT, the damped
 * Gauss-Newton direction. The last trial is accepted when its residual norm is below
 * FNORM; otherwise the run ends with X, FVEC, FNORM and LAMBDA as they were at the start
 * of that iteration. There is no iteration limit: the residual norm falls strictly with
 * every accepted iteration.
 *
 * A stop by the callback at the start returns at once; during a Jacobian the parameter
 * being differenced keeps its displaced value; at a trial point the state of the last
 * accepted iteration is kept.
 *
 * Departures from the classic solver: the sign of the trial step is the descent
 * direction X - DXT (the other sign raises the linearised sum of squares). M < N and a
 * null FCN are rejected as improper input. A trial whose residual norm is not a number
 * is never accepted. INFO = -2 is new. The Jacobian differences a column of zeros or
 * noise a second time as LMDIF1 does (a step in proportion to a value near 0 can vanish
 * in the residuals); fits without such a column take the classic path to the bit.
 *
 * The run ends without reduction as readily at a point where a step of the Jacobian was
 * lost in the residuals' rounding (a zero column) as at a minimum, and it has no
 * evaluation limit: a caller that needs to tell these apart, or to bound the work, keeps
 * its own count in the callback and stops the run at a trial point (the state of the
 * last accepted iteration is kept).
 */
ZARNU_API void ZARNU_CALL NLSQ(ZarnuResidualFcn FCN, const int32_t* M, const int32_t* N, float* X, float* FVEC,
                               const float* TOL, int32_t* ITER, const void* UNUSED1, float* LAMBDA,
                               float* FNORM, const void* UNUSED2, int32_t* INFO) ZARNU_NOEXCEPT;

/* NLSQ's INFO. */
enum ZarnuCodes_NLSQ {
  ZARNU_NLSQ_DONE = 0,
  ZARNU_NLSQ_IMPROPER_INPUT = -1,
  ZARNU_NLSQ_NO_MEMORY = -2
};

/* ===================================================================================
 * Interpolation: cubic splines and interval search
 *
 * Cubic splines in piecewise-polynomial form and interval searches; splines under
 * tension follow. Double precision throughout.
 * =================================================================================== */

/*
 * CUBSPL - cubic spline interpolant in piecewise-polynomial form (de Boor's method: the
 * slopes at the breaks from a tridiagonal system, eliminated without pivoting).
 *
 *   N       in      number of breaks, >= 2
 *   TAU     in      breaks TAU(1) < ... < TAU(N), strictly increasing
 *   C       in/out  4 x N doubles, column by column (the four values of break i together).
 *                   In:  C(1,i) data value at TAU(i); C(2,1) and C(2,N) the end-condition
 *                        values where the codes need them.
 *                   Out: for i = 1..N-1 C(1,i) = s(TAU(i)), C(2,i) = s'(TAU(i)),
 *                        C(3,i) = s''(TAU(i)), C(4,i) = s''' on [TAU(i), TAU(i+1)];
 *                        C(1,N) keeps the last value, C(2,N) = s'(TAU(N)); C(3,N) and
 *                        C(4,N) are working values.
 *   IBCBEG  in      end condition at TAU(1), IBCEND at TAU(N):
 *   IBCEND  in        0 not-a-knot (third derivative continuous across the second or the
 *                       last but one break; N = 2 gives the straight line, N = 3 with
 *                       both ends 0 the parabola through the three points);
 *                     1 slope given in C(2,1) or C(2,N);
 *                     2 or more: second derivative given in C(2,1) or C(2,N) (0 gives
 *                       the natural end).
 *
 * On the piece i: s(x) = C(1,i) + h C(2,i) + h^2 C(3,i)/2 + h^3 C(4,i)/6, h = x - TAU(i).
 * No status: the caller guarantees N >= 2 (a smaller N returns with C untouched) and
 * distinct breaks.
 *
 * Departures from the classic routine: a negative end-condition code is taken as 0
 * (not-a-knot); the classic routine ran negative codes into a singular last equation
 * for N = 3. Finite data whose working values overflow (values near 1e307, breaks more
 * than about 1e154 apart) gave NaN coefficients, and CUBVAL NaN even at the breaks:
 * such data is now solved again scaled by powers of two, which is exact, so every
 * coefficient is the one the classic arithmetic gives without overflow. A coefficient
 * that is itself beyond the range of doubles (a large step over a short interval)
 * comes back infinite or NaN: callers that take extreme data test C(2..4, 1..N-1) and
 * C(2,N) for finiteness. Data with finite coefficients takes the classic path alone,
 * with the classic results to the bit.
 */
ZARNU_API void ZARNU_CALL CUBSPL(const int32_t* N, const double* TAU, double* C, const int32_t* IBCBEG,
                                 const int32_t* IBCEND) ZARNU_NOEXCEPT;

/*
 * CUBVAL - value at X of the cubic spline (N, TAU, C) built by CUBSPL.
 *
 * X <= TAU(1) returns C(1,1) and X >= TAU(N) returns C(1,N): the spline is held
 * constant outside its breaks, not extrapolated. Inside, the piece is the one INTERV
 * gives over TAU(1..N-1), so the last interval uses the last piece; the search starts
 * from INTERV's remembered index and leaves the piece found there. Returns NaN for a
 * NaN X.
 */
ZARNU_API double ZARNU_CALL CUBVAL(const int32_t* N, const double* TAU, const double* C,
                                   const double* X) ZARNU_NOEXCEPT;

/*
 * INTERV - locate X in a non-decreasing sequence XS(1..LXT), LXT >= 1.
 *
 *   XS     in   the sequence
 *   LXT    in   its length
 *   X      in   the point
 *   LEFT   out  MFLAG out:
 *   MFLAG  out    XS(LEFT) <= X < XS(LEFT+1)       LEFT in 1..LXT-1,  0 ZARNU_INTERV_INSIDE
 *                 X < XS(1)                         LEFT = 1,         -1 ZARNU_INTERV_BELOW
 *                 X >= XS(LXT) (equality included)  LEFT = LXT,        1 ZARNU_INTERV_ABOVE
 *
 * The search starts from the bracket of the calling thread's previous INTERV (or CUBVAL)
 * call, so ordered calls are fast; the start never changes a result for a number X in
 * a non-decreasing sequence. A NaN X gives MFLAG = 0 with some LEFT in 1..LXT-1 that
 * depends on the start; LXT < 1 gives LEFT = 1, MFLAG = -1 and reads nothing.
 */
ZARNU_API void ZARNU_CALL INTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                 int32_t* MFLAG) ZARNU_NOEXCEPT;

/* INTERV's MFLAG. */
enum ZarnuCodes_INTERV {
  ZARNU_INTERV_BELOW = -1,
  ZARNU_INTERV_INSIDE = 0,
  ZARNU_INTERV_ABOVE = 1
};

/*
 * RINTERV - INTERV for a non-increasing sequence XS(1..LXT), with its own remembered
 * start index. The intervals are closed at the higher index:
 *     XS(LEFT) > X >= XS(LEFT+1)                   LEFT in 1..LXT-1,   0 ZARNU_RINTERV_INSIDE
 *     X >= XS(1), the largest element (included)    LEFT = 1,          -1 ZARNU_RINTERV_ABOVE
 *     X < XS(LXT), below the smallest element        LEFT = LXT,         1 ZARNU_RINTERV_BELOW
 * A NaN X gives MFLAG = 0 with some LEFT in 1..LXT-1, as for INTERV.
 */
ZARNU_API void ZARNU_CALL RINTERV(const double* XS, const int32_t* LXT, const double* X, int32_t* LEFT,
                                  int32_t* MFLAG) ZARNU_NOEXCEPT;

/* RINTERV's MFLAG (the sequence falls: ABOVE is at the first element's end). */
enum ZarnuCodes_RINTERV {
  ZARNU_RINTERV_ABOVE = -1,
  ZARNU_RINTERV_INSIDE = 0,
  ZARNU_RINTERV_BELOW = 1
};

/* ===================================================================================
 * Interpolation: splines under tension
 * =================================================================================== */

/*
 * TCUBSPL - spline under tension through (X(i), C(1,i)) (Cline's method: on each
 * interval y'''' - s^2 y'' = 0; tension 0 is the cubic spline, a growing tension draws
 * the curve to the broken line through the points).
 *
 *   N      in      number of points
 *   X      in      abscissae, strictly increasing
 *   C      in/out  3 x N doubles, column by column. In: C(1,i) the values. Out: C(2,i)
 *                  second derivatives of the curve; C(3,1) = the effective tension s
 *                  that TCUBVAL reads; C(3,2..N-1) working values; C(3,N) not written.
 *   SLP1   in      slope at X(1), used when ISLPSW is 0 or 1 (or less)
 *   SLPN   in      slope at X(N), used when ISLPSW is 0 or 2 (or not 1 and not 3)
 *   ISLPSW in      0 both slopes given; 1 first given, last estimated; 2 first estimated,
 *                  last given; 3 both estimated. The first slope is estimated for every
 *                  value >= 2, the last only for 1 and 3. Estimates are three-point
 *                  (two-point secant when N = 2) under the same tension.
 *   SIGMA  in      tension factor; |SIGMA| is used. s = |SIGMA| (N-1)/(X(N) - X(1)),
 *                  independent of the unit of X.
 *   IERR   out     always written: 0 ZARNU_TCUBSPL_DONE: done; 1 ZARNU_TCUBSPL_TOO_FEW:
 *                  N < 2; 2 ZARNU_TCUBSPL_NOT_INCREASING: X not strictly increasing or NaN
 *                  (X(N) > X(1) is tested first, before anything is written; each step
 *                  where it is used, C then partly written and not usable).
 *
 * Departure: where s times an interval length (or, in the end-slope estimate, s times
 * the span of the three end points) is so large that the hyperbolic functions of the
 * classic formulas overflow (from about 704), the same quantities are computed from
 * exp(-s h) ratios instead. The classic routine returned NaN with IERR = 0 there; the
 * curve now stays finite and tends to the broken line. At the other end, where s times
 * an interval is below about 1e-153 (tensions below about 1e-160 on unit steps) the
 * hyperbolic remainders underflowed: NaN with IERR = 0, or results wrong in their
 * leading digits just above. There the cubic-spline terms are used, which the
 * hyperbolic ones equal to far below rounding, and where only a denominator s^2 h
 * underflows the same quotients are formed with s divided out. Results elsewhere are
 * unchanged. An effective tension beyond the range of doubles (|SIGMA| (N-1) above
 * about 1e308 times X(N) - X(1)), or second derivatives that are (about s times the
 * change of slope at a point), come back infinite or NaN with IERR = 0: callers that
 * take such tensions test C(3,1) and C(2,1..N) for finiteness.
 */
ZARNU_API void ZARNU_CALL TCUBSPL(const int32_t* N, const double* X, double* C, const double* SLP1,
                                  const double* SLPN, const int32_t* ISLPSW, const double* SIGMA,
                                  int32_t* IERR) ZARNU_NOEXCEPT;

/* TCUBSPL's IERR. */
enum ZarnuCodes_TCUBSPL {
  ZARNU_TCUBSPL_DONE = 0,
  ZARNU_TCUBSPL_TOO_FEW = 1,
  ZARNU_TCUBSPL_NOT_INCREASING = 2
};

/*
 * TCUBVAL - value at T of the tension spline that TCUBSPL built in (N, X, C); reads the
 * effective tension from C(3,1). Points outside [X(1), X(N)] are extrapolated with the
 * end pieces; a T on an interior abscissa X(i) is evaluated on the piece that starts
 * there. A NaN T returns NaN without reading X or C. No other checks: N >= 2 and a
 * successful TCUBSPL on the same X and C are required; only X(1..N) and C are read,
 * whatever X holds. The interval search remembers, per thread, the interval it found
 * last; the value never depends on it. Large- and tiny-tension departures as for
 * TCUBSPL.
 *
 * Departure from the classic routine: at an interior abscissa the classic search took
 * either neighbouring piece depending on the previous call, so the value there could
 * differ in its last bit from call to call; it is now always the piece that starts at
 * X(i).
 */
ZARNU_API double ZARNU_CALL TCUBVAL(const int32_t* N, const double* X, const double* C,
                                    const double* T) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Time series: channel filtering and detrending
 *
 * Time series: running-mean conversion of 16-bit channels, block-wise trend removal and
 * telluric estimates from control points.
 *
 * Channel arrays hold one row per channel and one column per sample, column by column
 * with leading dimension NCH: sample i of channel CH is element (i-1)*NCH + (CH-1).
 * Block tables (start, split, end, flag) are int32_t [LDB, 256], element (CH, j) for
 * block j at (j-1)*LDB + (CH-1). Only row CH of any channel array is ever written.
 * No routine reports an error; each states the conditions the caller guarantees.
 * =================================================================================== */

/*
 * FILTER_DATA_CHANNEL - convert row CH of a 16-bit channel array to float, optionally
 * smoothed by a running mean of 2M samples. Single precision out; the running sum is
 * kept in double precision and is exact.
 *
 *   UNUSED  -       not read
 *   A       in      frequency; A <= 0 (or NaN) turns smoothing off: OUT = IN as floats
 *   B       in      rate in samples per unit of 1/A; the half-window is
 *                   M = trunc(B/A/2) computed in single precision, so the 2M-sample
 *                   window spans one period of A
 *   NCH     in      leading dimension of both channel arrays
 *   NS      in      number of samples, >= 1
 *   CH      in      channel, 1..NCH
 *   IN      in      int16_t [NCH, NS]
 *   OUT     out     float [NCH, NS]; only row CH is written
 *
 * Smoothed output j is the mean of the 2M samples j-M .. j+M-1 (M before j, j itself,
 * M-1 after), indices below 1 read as 1 and above NS as NS; the first output is
 * ((M+1) x(1) + x(2) + ... + x(M)) / (2M).
 *
 * Departures: M = 0 (B < 2A) or M < 0 returns the samples unsmoothed, as for A <= 0
 * (the classic routine divided by zero). The products with M are formed in 64-bit
 * integers, so M x(1) no longer wraps for M > 65535. A window longer than the row
 * (M > NS) reads its clamped indices as NS instead of past the row.
 */
ZARNU_API void ZARNU_CALL FILTER_DATA_CHANNEL(const int32_t* UNUSED, const float* A, const int32_t* B,
                                              const int32_t* NCH, const int32_t* NS, const int32_t* CH,
                                              const int16_t* IN, float* OUT) ZARNU_NOEXCEPT;

/*
 * DETREND_DATA_CHANNEL - estimate the trend of row CH of DATA block by block, store it
 * in row CH of TREND, subtract it from DATA in place and report its mean and spread.
 * Samples are floats; means and sums are double precision.
 *
 *   MODE    in      0: spline trend (or the constant trend, see TYPE); other: one
 *                   constant per block
 *   TYPE    in      with MODE = 0, 3 or 5 selects the constant trend; with MODE != 0,
 *                   3 or 5 leaves TMEAN and TSPREAD unwritten
 *   P       in      period in samples; windows are bounded by P/128, P/8 and P/4
 *                   (integer division)
 *   LDB     in      leading dimension of the block tables, length of TMEAN and TSPREAD
 *   CH      in      channel, 1..NCH and <= LDB
 *   NB      in      number of blocks, 0..256
 *   Q       in      time divisor of the drift fit, > 0 (spline trend)
 *   NCH     in      leading dimension of TREND and DATA
 *   NS      in      number of samples
 *   START, SPLIT, END, FLAG  in  block tables: block j covers START..END; the spline
 *                   trend evaluates the spline over START..SPLIT and a straight line
 *                   over SPLIT+1..END (END >= SPLIT+2); FLAG = 1 marks a block that
 *                   supplies knots (spline) or enters the mean (constant trend)
 *   NC      in      capacity of the knot arrays, >= 2 NB + 1
 *   TAU     out     knot abscissae (sample numbers)
 *   C       out     4 x NC knot coefficients in the layout of CUBSPL
 *   TMEAN   out     element CH: mean of the trend over the counted samples
 *   TSPREAD out     element CH: sqrt(|mean of trend^2 - mean^2|); both 0 when no
 *                   sample is counted
 *   UNUSED  -       not read
 *   TREND   out     float [NCH, NS], row CH written where a trend is defined
 *   DATA    in/out  float [NCH, NS], row CH has the trend subtracted
 *
 * Constant trend: m = pooled mean of DATA over END-P/8 .. END of every flagged block
 * (0 if none); knots 1..2NB+1 get coefficients (m, 0, 0, 0), TAU is not written; every
 * sample 1..NS gets TREND = m and DATA - m (formed in double, stored as float);
 * TMEAN = m, TSPREAD = 0.
 *
 * Spline trend: knot 1 at e+1 with the mean of samples max(1, e-P/8) .. e, where
 * e = max(1, START(1)-1); per flagged block a knot at SPLIT with the drift of a least-squares fit
 * over SPLIT+P/128 .. SPLIT+P/4 (t = ((i - SPLIT) div Q) x 1000; x ~ a/t + b + k t,
 * the value b; the end-window value when the fit is singular, |D| <= 1e-6 as float)
 * and a knot at END with the mean of END-P/8 .. END. A not-a-knot CUBSPL spline
 * through the knots (held constant beyond its end knots) gives the trend over
 * START..SPLIT, a straight line between its values at SPLIT+1 and END the rest; DATA
 * minus TREND in single precision. Every sample of every block is counted.
 *
 * Block-constant trend: per block the mean v of END-P/4 .. END; knots 2j-1 and 2j at
 * START and END carry v (first coefficient only); TREND = v and DATA - v over
 * START..END. Only blocks 1 .. 2 floor(NB/2) are counted.
 *
 * Samples outside every block keep their values (except under the constant trend).
 *
 * Departures: the drift fit's integer time is formed in 64 bits (it wrapped for blocks
 * longer than about 2.1 million samples over Q). A knot at or before the previous one
 * (START(1) = 1 with a split of 2 or less) is merged into it, keeping the earlier one,
 * instead of making CUBSPL divide by zero. With no flagged block the spline trend is
 * the constant value of knot 1 for every block (no one-knot spline is built).
 */
ZARNU_API void ZARNU_CALL DETREND_DATA_CHANNEL(const int32_t* MODE, const int32_t* TYPE, const int32_t* P,
                                               const int32_t* LDB, const int32_t* CH, const int32_t* NB,
                                               const int32_t* Q, const int32_t* NCH, const int32_t* NS,
                                               const int32_t* START, const int32_t* SPLIT, const int32_t* END,
                                               const int32_t* FLAG, const int32_t* NC, double* TAU, double* C,
                                               double* TMEAN, double* TSPREAD, const void* UNUSED, float* TREND,
                                               float* DATA) ZARNU_NOEXCEPT;

/* ===================================================================================
 * Time series: telluric evaluation
 * =================================================================================== */

/*
 * EVALUATE_TELLURIC_QUADRATIC - write the quadratic through (I1, V1), (I2, V2),
 * (I3, V3) into samples I1..I3 of row CH of OUT (float [NCH, NS]). Coefficients and
 * values in double precision, stored as float. The caller guarantees I1 < I2 < I3
 * inside 1..NS.
 *
 * Departure: the squared offsets (I2-I1)^2 and (I3-I1)^2 are formed in 64-bit
 * integers; in 32 bits they wrapped for segments of 46341 samples or more.
 */
ZARNU_API void ZARNU_CALL EVALUATE_TELLURIC_QUADRATIC(const int32_t* CH, const int32_t* I1, const int32_t* I2,
                                                      const int32_t* I3, const double* V1, const double* V2,
                                                      const double* V3, const int32_t* NCH, const int32_t* NS,
                                                      float* OUT) ZARNU_NOEXCEPT;

/*
 * EVALUATE_TELLURIC - telluric estimate for row CH of OUT from three control points per
 * block.
 *
 *   MODE    in   0: spline over START..SPLIT, then a quadratic over SPLIT+1..END;
 *                other: a quadratic over START..END only
 *   UNUSED  -    not read
 *   LDB     in   leading dimension of the block tables
 *   CH      in   channel
 *   NB      in   number of blocks, 1..256
 *   NCH     in   leading dimension of OUT, CTRL and STORE
 *   NS      in   number of samples
 *   START, SPLIT, END  in  block tables as for DETREND_DATA_CHANNEL
 *   NC      in   capacity of the knot arrays, >= 3 NB
 *   TAU     out  knot abscissae: the x values of every block's control points
 *   C       out  4 x NC knot coefficients (CUBSPL layout)
 *   CTRL    in   float [6, NCH, NB]: record (CH, j) = x1, y1, x2, y2, x3, y3; the x values
 *                strictly increasing over all blocks of the channel
 *   STORE   out  double [4, NCH, 3 NB]: coefficient m of knot k of channel CH at
 *                ((k-1) NCH + (CH-1)) 4 + (m-1)
 *   OUT     out  float [NCH, NS]; row CH written inside the blocks only
 *
 * The not-a-knot spline through the 3 NB control points is built in every mode and its
 * coefficients copied to STORE; the mode only decides whether it is evaluated. Each
 * block's quadratic runs through y1, y2, y3 at its segment's first, middle
 * ((u + w) div 2, the lower middle for an even length) and last sample; the control x
 * values play no part in it. Segments must be at least three samples long.
 */
ZARNU_API void ZARNU_CALL EVALUATE_TELLURIC(const int32_t* MODE, const void* UNUSED, const int32_t* LDB,
                                            const int32_t* CH, const int32_t* NB, const int32_t* NCH,
                                            const int32_t* NS, const int32_t* START, const int32_t* SPLIT,
                                            const int32_t* END, const int32_t* NC, double* TAU, double* C,
                                            const float* CTRL, double* STORE, float* OUT) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNUTIL32_H */
