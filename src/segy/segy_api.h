/*
 * Seismic traces: IBM hexadecimal floating point and the SEG-Y trace reader.
 */
#ifndef ZARNU_SEGY_API_H
#define ZARNU_SEGY_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * word's sign); unnormalised words decode by the same formula. A zero fraction gives
 * +0.0 whatever the sign and exponent. Words with e = 0 or 127 are not decoded as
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
 *   STATUS out written only on failure; set it to 0 before the call:
 *               -1  NS < 2 or NTR < 2; nothing opened or written
 *               -2  the work buffer cannot be had; nothing opened or written
 *               -3  a positioning or skip fails (a position before the start of the
 *                   file); traces before the failing one are complete; when a trailing
 *                   skip fails, that trace's samples are stored but not its range
 *               -4  format code not in the list above (0, -1, +-6, -7, |code| >= 8);
 *                   checked after the counts, before anything is opened or written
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

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_SEGY_API_H */
