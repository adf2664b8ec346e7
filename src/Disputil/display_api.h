/*
 * Display geometry: grid intervals and grid-line searches, line densification and
 * conversion, window clipping, the stroke font.
 * (Fragment of the public header.)
 */
#ifndef ZARNU_DISPUTIL_DISPLAY_API_H
#define ZARNU_DISPUTIL_DISPLAY_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 *                   min(V1, V2) itself when the range is not longer than DINT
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
 *                    output point along the line, hundredths of a map unit
 *
 * Distances are taken in the X-Y plane. The line is closed when its first and last
 * vertices lie closer than one spacing on the ground (SPACING x 0.01 x SCALE); a closed
 * line ends exactly on its first vertex and the curve is smooth through that joint.
 * Vertices closer than SCALE x 0.001 to the previous kept vertex are dropped (in place),
 * except that the last vertex always stays. With L the length of the line (less the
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
 * (single-precision value), return N = 0 with nothing else written; no more than P
 * points are ever written, and a point that rounding places a hair before the segment
 * it falls in is output at the start of that segment (the classic loops could run on
 * without end there, writing past XO).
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
 * Returns 0 inside (edges included); otherwise the sum of 1 (x < x minimum) or
 * 2 (x > x maximum) and 4 (y < y minimum) or 8 (y > y maximum).
 */
ZARNU_API int32_t ZARNU_CALL INWIN(const float* XP, const float* YP, const float* WIN) ZARNU_NOEXCEPT;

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
 *                   ISTART and IEND always suffice.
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

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_DISPUTIL_DISPLAY_API_H */
