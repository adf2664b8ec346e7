/*
 * Binary files: block-buffered writing and reading, unbuffered handle calls, value
 * packing, byte-order reversal and plot-vector records.
 */
#ifndef ZARNU_IOBUFFER_API_H
#define ZARNU_IOBUFFER_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================================
 * Binary files: block-buffered I/O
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
 *                           success, <= 0 on failure
 *   POS, COUNT      out     0 (also on failure: a failed open leaves a harmless state)
 *   IERR            out     -1 when the file could not be opened or created; not
 *                           written on success
 *
 * An existing file is never emptied when HANDLE is non-zero; a directory is never
 * opened. Before a read sequence, COUNT = 0 makes the first GETBUF fetch the first block.
 */
ZARNU_API void ZARNU_CALL OPENBUFF(const char* NAME, int32_t NAME_LEN, int32_t* HANDLE, int32_t* POS,
                                   int32_t* COUNT, int32_t* IERR) ZARNU_NOEXCEPT;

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
 *                    0  done; the last 1..8192 bytes may still wait in BUF, for the
 *                       next PUTBUF or CLOSBUFF
 *                   -1  N < 1; nothing taken or written
 *                   -2  a transfer failed or wrote fewer bytes than asked, or POS was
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
 *   IERR    out     -1 when fewer than N bytes could be delivered: the end of the file,
 *                   a read error, N < 1 (nothing done), or a state that the routines
 *                   cannot have produced (COUNT != 0 and not 0 <= POS <= FILL <= 8192;
 *                   nothing done). Not written otherwise
 *
 * Blocks of up to 4096 bytes are read as the buffer empties. Bytes delivered before a
 * failure stay in DATA; POS, FILL and COUNT then describe the buffer as it stands.
 */
ZARNU_API void ZARNU_CALL GETBUF(const int32_t* N, void* DATA, const int32_t* HANDLE, int32_t* POS, int32_t* FILL,
                                 int32_t* COUNT, void* BUF, int32_t* IERR) ZARNU_NOEXCEPT;

/*
 * CLOSBUFF - write the bytes still waiting in BUF and close the file of a writing
 * sequence.
 *
 *   HANDLE  in      the handle from OPENBUFF
 *   POS     in/out  bytes waiting in BUF; 0 on return
 *   COUNT   in/out  increased by 1 when the waiting bytes were written whole; 0 on return
 *   BUF     in      the staging buffer
 *
 * Short and interrupted writes are retried; on a hard error (a full disk) the routine
 * gives up on the bytes and still closes the handle. No status: to learn whether the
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
 * Result: a handle > 0, or -1 on failure.
 */
ZARNU_API int32_t ZARNU_CALL FCREAT(const char* NAME, int32_t NAME_LEN, const int32_t* ATTR) ZARNU_NOEXCEPT;

/*
 * FOPEN - open an existing file (never creates one).
 *
 *   NAME, NAME_LEN  in  file name (see above; the classic routine ignored the length)
 *   MODE            in  access: 0 read, 1 write, 2 read and write, plus at most one
 *                       sharing value 0x10 exclusive, 0x20 deny write, 0x30 deny read,
 *                       0x40 deny none (the sharing value has no effect on Linux); any
 *                       other value fails
 *
 * Result: a handle > 0, or -1 on failure (also for a directory).
 */
ZARNU_API int32_t ZARNU_CALL FOPEN(const char* NAME, int32_t NAME_LEN, const int32_t* MODE) ZARNU_NOEXCEPT;

/*
 * FCLOSE - close a handle from FCREAT, FOPEN or OPENBUFF.
 *
 *   HANDLE  in  the handle
 *
 * Result: 0 on success, -1 on failure (a handle <= 0 or one that is not open).
 */
ZARNU_API int32_t ZARNU_CALL FCLOSE(const int32_t* HANDLE) ZARNU_NOEXCEPT;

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

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_IOBUFFER_API_H */
