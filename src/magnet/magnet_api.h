/*
 * Magnetic body model: the magnetic and gravity anomaly of bodies bounded by triangular
 * facets, with optional self-demagnetisation.
 */
#ifndef ZARNU_MAGNET_API_H
#define ZARNU_MAGNET_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * Departures from the classic routine: status -2 for work tables that cannot be had
 * (the classic routine defines none); a facet whose vertex numbers lie outside its body
 * is skipped as degenerate instead of reading outside the vertex table.
 */
ZARNU_API void ZARNU_CALL TESKMAGNET(const int32_t* NB, const float* F, const float* INC, const float* DEC,
                                     const int32_t* NSWEEP, const float* PROPS, const int32_t* NVERT,
                                     const float* VERTS, const int32_t* NFACE, const int32_t* FACES,
                                     const int32_t* NOBS, const float* SX, const float* SY, const float* SZ,
                                     float* RES, int32_t* STATUS) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_MAGNET_API_H */
