/*
 * Time series: running-mean conversion of 16-bit channels, block-wise trend removal and
 * telluric estimates from control points. (Fragment of the public header.)
 *
 * Channel arrays hold one row per channel and one column per sample, column by column
 * with leading dimension NCH: sample i of channel CH is element (i-1)*NCH + (CH-1).
 * Block tables (start, split, end, flag) are int32_t [LDB, 256], element (CH, j) for
 * block j at (j-1)*LDB + (CH-1). Only row CH of any channel array is ever written.
 * No routine reports an error; each states the conditions the caller guarantees.
 */
#ifndef ZARNU_TSUTILS_TSUTILS_API_H
#define ZARNU_TSUTILS_TSUTILS_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================================
 * Time series: channel filtering and detrending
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

#endif /* ZARNU_TSUTILS_TSUTILS_API_H */
