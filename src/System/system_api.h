/*
 * Command and path helpers: run a command through the command interpreter, find a file
 * on the search path.
 */
#ifndef ZARNU_SYSTEM_API_H
#define ZARNU_SYSTEM_API_H

#include "zarnutil32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ===================================================================================
 * Command and path helpers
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
 * the command was killed by a signal); -1 when it could not be started: on Linux errno
 * says why, on Windows the last-error value holds 0x2FFF0000 plus 2 (interpreter or path
 * not found, also for a COMSPEC over 260 characters), 8 (not an executable) or 12
 * (any other failure to start).
 */
ZARNU_API int32_t ZARNU_CALL FSYSTEM(const char* CMD, int32_t CMD_LEN) ZARNU_NOEXCEPT;

/*
 * FINDFILEINPATH - look a file up in the directories of the PATH environment variable.
 *
 *   NAME, NAME_LEN        in   file name: the text before the first NUL within NAME_LEN
 *                              characters, trailing blanks dropped
 *   PATHBUF, PATHBUF_LEN  out  the full path of the first match, padded with blanks to
 *                              PATHBUF_LEN; no NUL is added
 *
 * Result: the length of the path written; 0 when no directory of PATH holds a file (not
 * a directory) of that name, when the name is empty, or when the full path is longer
 * than PATHBUF_LEN: then PATHBUF is not written at all. On Linux the directories are
 * tried in the order of PATH, an empty entry meaning the current directory, and a
 * relative entry is made absolute with the current directory.
 */
ZARNU_API int32_t ZARNU_CALL FINDFILEINPATH(const char* NAME, int32_t NAME_LEN, char* PATHBUF,
                                            int32_t PATHBUF_LEN) ZARNU_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZARNU_SYSTEM_API_H */
