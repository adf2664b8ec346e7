/*
 * Facet response: the gravity and magnetic term of one plane polygonal facet at a list
 * of stations, added into a caller-owned result matrix.
 */
#ifndef ZARNU_FACET_RESPONSE_API_H
#define ZARNU_FACET_RESPONSE_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * 3) adds nothing; for NV below 1 no array is touched. When the
 * magnetic response is wanted and |N . M| < 1.0e-6 and gravity is not wanted, nothing is
 * added. A station in the facet's plane gets a solid angle of 0 and no gravity.
 *
 * Near an edge's line (|r1 x r2| / sqrt(R1 R2) < 0.1) the station is moved up by one
 * unit (and, for a nearly horizontal edge, sideways by a tenth of the edge) and the
 * station is evaluated again, up to ten passes; from the tenth pass on, an edge that
 * still fires the test is evaluated at the displaced station. The result is that of the
 * displaced station. The thresholds and the move are in the caller's length unit and
 * suit coordinates in metres: bodies given in kilometres, or very small bodies, get
 * large errors at stations near their edges.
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
 * and Strackee); stations near an edge's line are displaced along the normal and the
 * result extrapolated back to the true station. Double precision on single-precision
 * inputs; the result matrix is single precision.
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
 * Near an edge's line (|r1 x r2| R1 R2 < 1.0e-6) the station is moved along the facet
 * normal by the pass number, up to ten passes; the result f(d) at the first displacement
 * d that clears the test and f(2d) give 2 f(d) - f(2d) at the true station. The
 * threshold and the moves are in the caller's length unit and suit coordinates in
 * metres: bodies given in kilometres, or very small bodies, get large errors at
 * stations near their edges.
 *
 * Departures from the classic routine: a facet of more than 7 vertices is rejected
 * with status -1 instead of overrunning fixed tables, and so are a facet number or a
 * vertex number below 1, which would lie before the caller's arrays. A fan triangle
 * whose vertex order runs against the facet normal (a facet that is not star-shaped
 * from its first vertex, such as an L-shaped hexagon started at an arm's tip) now
 * contributes its negative solid angle instead of 2 pi minus its magnitude, so every
 * plane polygon gets its true solid angle; convex and star-shaped facets give the
 * classic result bit for bit.
 */
ZARNU_API void ZARNU_CALL CALCULATE_FACET_RESPONSE_V2(
    const float* MAG, const float* RHO, const void* UNUSED, const float* UX, const float* UY,
    const float* UZ, const double* FX, const double* FY, const double* FZ, const int32_t* NV,
    const float* VERT, const int32_t* IFACET, const int32_t* FACETS, const int32_t* OFFSET,
    const int32_t* NOBS, const float* OBS, float* RES, int32_t* STATUS) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_FACET_RESPONSE_API_H */
