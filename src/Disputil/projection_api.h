/*
 * Map coordinates: projection forward and inverse, meridian distance, datum shifts.
 * (Fragment of the public header; the routines compute in double precision.)
 */
#ifndef ZARNU_DISPUTIL_PROJECTION_API_H
#define ZARNU_DISPUTIL_PROJECTION_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================================
 * Map coordinates: projection forward and inverse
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
 * Checks, in this order, each giving IERR = 1: |LAT| > 89; |LON| > 180; ZONE > 60;
 * PB(4) = 0 (block never set up); type 0 (no projection); zone width <= 0 with
 * type <= 2; a conic block whose cone constant is 0 or whose constants are not finite;
 * a chosen zone outside 0..60. On rejection EAST, NORTH and ZONE keep the caller's values.
 * Longitudes are not reduced: a conic takes theta = n (lambda - lambda0) as it stands.
 * Transverse Mercator: the classical series to the 6th (easting) and 8th (northing)
 * power of the longitude difference from the zone's central meridian
 * CM1 + (ZONE - 1) ZW, times k0, plus the false origin.
 *
 * Departures from the classic routine: a latitude or longitude that is NaN fails the
 * range checks (it was accepted before); a zone to be chosen with a zone width of 0
 * (types from 6 on, ZONE <= 0), which divided by zero, is rejected like any other zone
 * outside 0..60, and so is a computed zone too large for an integer; a conic block with
 * cone constant n = 0 (standard parallels symmetric about the equator) or non-finite
 * constants is rejected instead of giving NaN; a result that is not finite (possible
 * only from a hand-made block) is rejected (IERR = 1) instead of being returned.
 * The transverse Mercator evaluates the meridian distance through multiple-angle
 * identities from sin and cos of the latitude; it agrees with MERID to nanometres.
 */
ZARNU_API void ZARNU_CALL LL2EN(const double* LON, const double* LAT, int32_t* ZONE, double* EAST,
                                double* NORTH, const double* PB, int32_t* IERR) ZARNU_NOEXCEPT;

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
 *   IERR   out  always written: 0 = done; 1 = transverse Mercator family with ZONE
 *               outside 1..60, or a conic block whose cone constant is 0 or whose
 *               constants are not finite; 2 = the point has no finite geographic
 *               position (for example a transverse Mercator foot point at a pole away
 *               from the central meridian, or NaN coordinates); 3 = transverse Mercator
 *               foot-point latitude still above 1.0e-6 (single-precision value, length
 *               units) after 99 passes. LON and LAT keep the caller's values whenever
 *               IERR is not 0.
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

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_DISPUTIL_PROJECTION_API_H */
