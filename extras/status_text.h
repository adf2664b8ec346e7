// A routine's status in words, for every face of the library: the tool, the Python module
// and the C++ face read the words from here, and no face keeps words or numbers of its own.
//
// Header-only and constexpr: it needs the public header, the declarations of
// extras/igrf14.h and the C++ standard library, nothing compiled, so a host that has only
// the shared library (or the DLL and its import library) uses it as it is. It is installed
// beside zarnutil32.h, as <include>/zarnutil32/status_text.h (with igrf14.h), and the build
// tree has the same layout for every target that links the library:
//     #include "zarnutil32/status_text.h"
//
// One table per routine that reports a status, beside the constants' names: each row
// is a value (a constant of include/zarnutil32.h), the constant's name without its
// ZARNU_<ROUTINE>_ prefix, and the words. Two more tables follow the same form: IGRF14
// (the statuses of extras/igrf14.h) and CHECK, the statuses the faces' own checks give
// to a point or a call (extras/checks.h), which never share a value with a routine's code.
//
//   const char* status_text(std::string_view routine, std::int32_t value)
//       The words for `value` as `routine` reports it ("LL2EN", "IGRF10", "IFLAG",
//       "IGRF14", "CHECK", ...). A value of the CHECK table is found for any routine, so
//       a point's status reads right whether the routine or a check rejected it. A value
//       neither table lists gets the routine's words for other values (LMDIF1: stopped
//       by the callback) or "unknown status"; an unknown routine gets "unknown status".
//       Never null; a static string.
//   const char* status_name(std::string_view routine, std::int32_t value)
//       The short name ("REJECTED"), or nullptr when the value has none.
//   const StatusTable* status_table(std::string_view routine)
//       The whole table (for binding the names, e.g. as Python IntEnums), or nullptr.
//   std::span<const StatusTable> status_tables()
//       Every table, in the order of the header.
//
// Everything is constexpr and noexcept: usable in constant expressions and from any
// thread.
#ifndef ZARNU_EXTRAS_STATUS_TEXT_H
#define ZARNU_EXTRAS_STATUS_TEXT_H

#include <cstdint>
#include <span>
#include <string_view>

#include "igrf14.h"
#include "zarnutil32.h"

namespace zarnu::extras {

struct StatusCode {
  std::int32_t value;
  const char* name;  // the constant's name without ZARNU_<ROUTINE>_, e.g. "REJECTED"
  const char* text;  // the words, lower case, no full stop
};

struct StatusTable {
  const char* routine;                // "LL2EN"
  const char* argument;               // what carries the status: "IERR", "result", ...
  std::span<const StatusCode> codes;  // in the order of the header
  const char* other;                  // the words for a value not in `codes`
};

// The statuses of the faces' checks (extras/checks.h): a point or a call that a routine
// accepted but whose input or result a face must not pass on. Their values lie far from
// every routine's codes (see the static_assert at the end).
enum class Check : std::int32_t {
  pass = 0,
  not_finite = 1001,           // a result is infinite or NaN
  out_of_range = 1002,         // a result lies outside the range of its quantity (a latitude beyond 90)
  out_of_reach = 1003,         // the point lies where the routine's series no longer hold
  height_out_of_range = 1004,  // a height the face does not take (IGRF-10)
  radius_out_of_range = 1005,  // a distance from the Earth's centre the face does not take (IGRF-10)
  // New checks take the next values; a value is never reused.
};

namespace status_rows {

// A row from the header's constant: the value and the name come from the same token.
#define ZARNU_STATUS_ROW(ROUTINE, NAME, TEXT) \
  StatusCode { ZARNU_##ROUTINE##_##NAME, #NAME, TEXT }

inline constexpr StatusCode kLl2en[] = {
    ZARNU_STATUS_ROW(LL2EN, DONE, "done"),
    ZARNU_STATUS_ROW(LL2EN, REJECTED,
                     "rejected: latitude beyond 89 degrees, longitude beyond 180 degrees, a zone outside 0 to 60, "
                     "or a parameter block that does not project"),
};
inline constexpr StatusCode kEn2ll[] = {
    ZARNU_STATUS_ROW(EN2LL, DONE, "done"),
    ZARNU_STATUS_ROW(EN2LL, BAD_ZONE_OR_BLOCK, "zone outside 1 to 60, or a conic that does not project"),
    ZARNU_STATUS_ROW(EN2LL, NO_POSITION, "the point has no finite geographic position"),
    ZARNU_STATUS_ROW(EN2LL, NOT_SETTLED, "the transverse Mercator foot-point latitude did not converge"),
};
inline constexpr StatusCode kInwin[] = {
    ZARNU_STATUS_ROW(INWIN, INSIDE, "inside the window (edges included)"),
    ZARNU_STATUS_ROW(INWIN, LEFT, "left of the window"),
    ZARNU_STATUS_ROW(INWIN, RIGHT, "right of the window"),
    ZARNU_STATUS_ROW(INWIN, BELOW, "below the window"),
    ZARNU_STATUS_ROW(INWIN, ABOVE, "above the window"),
    {ZARNU_INWIN_LEFT | ZARNU_INWIN_BELOW, "LEFT_BELOW", "left of and below the window"},
    {ZARNU_INWIN_LEFT | ZARNU_INWIN_ABOVE, "LEFT_ABOVE", "left of and above the window"},
    {ZARNU_INWIN_RIGHT | ZARNU_INWIN_BELOW, "RIGHT_BELOW", "right of and below the window"},
    {ZARNU_INWIN_RIGHT | ZARNU_INWIN_ABOVE, "RIGHT_ABOVE", "right of and above the window"},
};
inline constexpr StatusCode kOpenbuff[] = {
    ZARNU_STATUS_ROW(OPENBUFF, DONE, "done"),
    ZARNU_STATUS_ROW(OPENBUFF, FAILED, "the file could not be opened or created"),
};
inline constexpr StatusCode kPutbuf[] = {
    ZARNU_STATUS_ROW(PUTBUF, DONE, "done"),
    ZARNU_STATUS_ROW(PUTBUF, NOTHING, "nothing to write (a count below 1)"),
    ZARNU_STATUS_ROW(PUTBUF, WRITE_FAILED, "a write failed (disk full or no access); the file is incomplete"),
};
inline constexpr StatusCode kGetbuf[] = {
    ZARNU_STATUS_ROW(GETBUF, DONE, "done"),
    ZARNU_STATUS_ROW(GETBUF, SHORT, "fewer bytes than asked for: the end of the file or a read error"),
};
inline constexpr StatusCode kFcreat[] = {
    ZARNU_STATUS_ROW(FCREAT, FAILED, "the file could not be created"),
};
inline constexpr StatusCode kFopen[] = {
    ZARNU_STATUS_ROW(FOPEN, FAILED, "the file could not be opened"),
};
inline constexpr StatusCode kFclose[] = {
    ZARNU_STATUS_ROW(FCLOSE, DONE, "done"),
    ZARNU_STATUS_ROW(FCLOSE, FAILED, "the handle is not open"),
};
inline constexpr StatusCode kFsystem[] = {
    ZARNU_STATUS_ROW(FSYSTEM, NOT_STARTED, "the command could not be started"),
    ZARNU_STATUS_ROW(FSYSTEM, ERROR_NOT_FOUND, "the command interpreter or the path was not found"),
    ZARNU_STATUS_ROW(FSYSTEM, ERROR_NOT_EXECUTABLE, "the command interpreter is not a program"),
    ZARNU_STATUS_ROW(FSYSTEM, ERROR_OTHER, "the command could not be started"),
};
inline constexpr StatusCode kFindfileinpath[] = {
    ZARNU_STATUS_ROW(FINDFILEINPATH, NOT_FOUND, "no directory of PATH holds a file of that name"),
};
inline constexpr StatusCode kReadSegyTraces[] = {
    ZARNU_STATUS_ROW(READ_SEGY_TRACES, DONE, "done"),
    ZARNU_STATUS_ROW(READ_SEGY_TRACES, BAD_COUNT, "fewer than 2 samples per trace or fewer than 2 traces"),
    ZARNU_STATUS_ROW(READ_SEGY_TRACES, NO_MEMORY, "the work buffer could not be obtained"),
    ZARNU_STATUS_ROW(READ_SEGY_TRACES, SEEK_FAILED, "a position in the file could not be reached"),
    ZARNU_STATUS_ROW(READ_SEGY_TRACES, BAD_FORMAT, "the sample format code is not one the reader takes"),
};
inline constexpr StatusCode kFacetV2[] = {
    ZARNU_STATUS_ROW(CALCULATE_FACET_RESPONSE_V2, DONE, "done"),
    ZARNU_STATUS_ROW(CALCULATE_FACET_RESPONSE_V2, REJECTED,
                     "more than 7 vertices, or a facet or vertex number below 1"),
};
inline constexpr StatusCode kTeskmagnet[] = {
    ZARNU_STATUS_ROW(TESKMAGNET, DONE, "done"),
    ZARNU_STATUS_ROW(TESKMAGNET, NO_BODY, "no body has a vertex or no body has a facet"),
    ZARNU_STATUS_ROW(TESKMAGNET, NO_MEMORY, "the work tables of the body model could not be obtained"),
};
inline constexpr StatusCode kIgrf10[] = {
    ZARNU_STATUS_ROW(IGRF10, DONE, "done"),
    ZARNU_STATUS_ROW(IGRF10, BAD_TYPE, "coordinate type not 1 (geodetic) or 2 (geocentric)"),
    ZARNU_STATUS_ROW(IGRF10, BAD_DATE, "the IGRF-10 model covers dates from 1900.0 to 2015.0"),
    ZARNU_STATUS_ROW(IGRF10, INSIDE_CORE, "the radial distance must exceed 3485 km (the core)"),
    ZARNU_STATUS_ROW(IGRF10, BAD_LATITUDE, "latitude must lie between -90 and 90 degrees"),
    ZARNU_STATUS_ROW(IGRF10, BAD_LONGITUDE, "longitude must lie strictly between -360 and 360 degrees for IGRF-10"),
    ZARNU_STATUS_ROW(IGRF10, LONGITUDE_360, "longitude must lie strictly between -360 and 360 degrees for IGRF-10"),
};
inline constexpr StatusCode kIflag[] = {
    ZARNU_STATUS_ROW(IFLAG, POINT, "residuals at a starting or trial point"),
    ZARNU_STATUS_ROW(IFLAG, JACOBIAN, "residuals for a difference step of the Jacobian"),
    ZARNU_STATUS_ROW(IFLAG, STOP, "the residual function stopped the fit"),
};
inline constexpr StatusCode kLmdif1[] = {
    ZARNU_STATUS_ROW(LMDIF1, IMPROPER_INPUT, "improper input (n < 1, m < n, tol < 0, no residual function)"),
    ZARNU_STATUS_ROW(LMDIF1, PAUSED, "more iterations to go: call again to continue"),
    ZARNU_STATUS_ROW(LMDIF1, SUM_CONVERGED,
                     "both actual and predicted relative reductions of the sum of squares are at most tol"),
    ZARNU_STATUS_ROW(LMDIF1, X_CONVERGED, "relative change of the parameters is at most tol"),
    ZARNU_STATUS_ROW(LMDIF1, BOTH_CONVERGED, "both the reduction and the parameter change are at most tol"),
    ZARNU_STATUS_ROW(LMDIF1, ORTHOGONAL, "the residuals are orthogonal to the columns of the Jacobian"),
    ZARNU_STATUS_ROW(LMDIF1, CALL_LIMIT, "too many residual evaluations (200 x (n + 1) in one call): not converged"),
    ZARNU_STATUS_ROW(LMDIF1, TOL_TOO_SMALL_SUM,
                     "tol is too small: no further reduction of the sum of squares is possible"),
    ZARNU_STATUS_ROW(LMDIF1, TOL_TOO_SMALL_X, "tol is too small: no further improvement of the parameters is possible"),
    ZARNU_STATUS_ROW(LMDIF1, NO_MEMORY, "the solver's work storage could not be obtained"),
};
inline constexpr StatusCode kNlsq[] = {
    ZARNU_STATUS_ROW(NLSQ, DONE, "the residual norm fell no further"),
    ZARNU_STATUS_ROW(NLSQ, IMPROPER_INPUT, "improper input (n < 1, m < n, tol < 0, no residual function)"),
    ZARNU_STATUS_ROW(NLSQ, NO_MEMORY, "the solver's work storage could not be obtained"),
};
inline constexpr StatusCode kInterv[] = {
    ZARNU_STATUS_ROW(INTERV, BELOW, "below the first element"),
    ZARNU_STATUS_ROW(INTERV, INSIDE, "inside the sequence"),
    ZARNU_STATUS_ROW(INTERV, ABOVE, "at or above the last element"),
};
inline constexpr StatusCode kRinterv[] = {
    ZARNU_STATUS_ROW(RINTERV, ABOVE, "at or above the first (largest) element"),
    ZARNU_STATUS_ROW(RINTERV, INSIDE, "inside the sequence"),
    ZARNU_STATUS_ROW(RINTERV, BELOW, "below the last (smallest) element"),
};
inline constexpr StatusCode kTcubspl[] = {
    ZARNU_STATUS_ROW(TCUBSPL, DONE, "done"),
    ZARNU_STATUS_ROW(TCUBSPL, TOO_FEW, "fewer than 2 points"),
    ZARNU_STATUS_ROW(TCUBSPL, NOT_INCREASING, "x is not strictly increasing"),
};

#undef ZARNU_STATUS_ROW

inline constexpr StatusCode kIgrf14[] = {
    {static_cast<std::int32_t>(Igrf14Status::ok), "OK", "done"},
    {static_cast<std::int32_t>(Igrf14Status::date_out_of_range), "DATE_OUT_OF_RANGE",
     "the IGRF-14 model covers dates from 1900.0 to 2030.0"},
    {static_cast<std::int32_t>(Igrf14Status::latitude_out_of_range), "LATITUDE_OUT_OF_RANGE",
     "latitude must lie between -90 and 90 degrees"},
    {static_cast<std::int32_t>(Igrf14Status::longitude_out_of_range), "LONGITUDE_OUT_OF_RANGE",
     "longitude must lie between -360 and 360 degrees"},
    {static_cast<std::int32_t>(Igrf14Status::height_out_of_range), "HEIGHT_OUT_OF_RANGE",
     "the height must be a number of metres no lower than -20000 (20 km below the ellipsoid)"},
    {static_cast<std::int32_t>(Igrf14Status::radius_out_of_range), "RADIUS_OUT_OF_RANGE",
     "the distance from the Earth's centre must exceed 3485 km (the core) and be at most 637120 km (100 Earth radii)"},
    {static_cast<std::int32_t>(Igrf14Status::result_not_finite), "RESULT_NOT_FINITE",
     "the field elements are undefined there (no horizontal field, at a dip pole)"},
};

inline constexpr StatusCode kCheck[] = {
    {static_cast<std::int32_t>(Check::pass), "PASS", "done"},
    {static_cast<std::int32_t>(Check::not_finite), "NOT_FINITE", "the result is not finite"},
    {static_cast<std::int32_t>(Check::out_of_range), "OUT_OF_RANGE",
     "the result lies outside the range of its quantity (no valid longitude and latitude)"},
    {static_cast<std::int32_t>(Check::out_of_reach), "OUT_OF_REACH",
     "the point lies outside the area the projection covers: its result does not map back onto it "
     "within 1 m (a transverse Mercator point too far from the zone's central meridian, or a conic's map "
     "point that no longitude and latitude project to)"},
    {static_cast<std::int32_t>(Check::height_out_of_range), "HEIGHT_OUT_OF_RANGE",
     "the height must lie between -20000 m (20 km below the ellipsoid) and 630000 km"},
    {static_cast<std::int32_t>(Check::radius_out_of_range), "RADIUS_OUT_OF_RANGE",
     "the distance from the Earth's centre must be at most 637120 km (100 Earth radii)"},
};

}  // namespace status_rows

inline constexpr StatusTable kStatusTables[] = {
    {"LL2EN", "IERR", status_rows::kLl2en, "unknown status"},
    {"EN2LL", "IERR", status_rows::kEn2ll, "unknown status"},
    {"INWIN", "result", status_rows::kInwin, "unknown outcode"},
    {"OPENBUFF", "IERR", status_rows::kOpenbuff, "unknown status"},
    {"PUTBUF", "IERR", status_rows::kPutbuf, "unknown status"},
    {"GETBUF", "IERR", status_rows::kGetbuf, "unknown status"},
    {"FCREAT", "result", status_rows::kFcreat, "a handle"},
    {"FOPEN", "result", status_rows::kFopen, "a handle"},
    {"FCLOSE", "result", status_rows::kFclose, "unknown status"},
    {"FSYSTEM", "result", status_rows::kFsystem, "the command's exit code"},
    {"FINDFILEINPATH", "result", status_rows::kFindfileinpath, "the length of the path found"},
    {"READ_SEGY_TRACES", "STATUS", status_rows::kReadSegyTraces, "unknown status"},
    {"CALCULATE_FACET_RESPONSE_V2", "STATUS", status_rows::kFacetV2, "unknown status"},
    {"TESKMAGNET", "STATUS", status_rows::kTeskmagnet, "unknown status"},
    {"IGRF10", "STATUS", status_rows::kIgrf10, "unknown status"},
    {"IFLAG", "IFLAG", status_rows::kIflag, "the residual function stopped the fit"},
    {"LMDIF1", "INFO", status_rows::kLmdif1, "the residual function stopped the fit"},
    {"NLSQ", "INFO", status_rows::kNlsq, "unknown status"},
    {"INTERV", "MFLAG", status_rows::kInterv, "unknown status"},
    {"RINTERV", "MFLAG", status_rows::kRinterv, "unknown status"},
    {"TCUBSPL", "IERR", status_rows::kTcubspl, "unknown status"},
    {"IGRF14", "status", status_rows::kIgrf14, "unknown status"},
    {"CHECK", "status", status_rows::kCheck, "unknown status"},
};

constexpr std::span<const StatusTable> status_tables() noexcept { return kStatusTables; }

namespace status_detail {
// The position of the routine's table in kStatusTables, or -1. (Look-ups go by position
// rather than by comparing a table's address with null, which gcc's
// -fsanitize=undefined does not allow in a constant expression.)
constexpr std::ptrdiff_t table_index(std::string_view routine) noexcept {
  for (std::size_t i = 0; i < std::size(kStatusTables); ++i) {
    if (routine == kStatusTables[i].routine) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}
}  // namespace status_detail

constexpr const StatusTable* status_table(std::string_view routine) noexcept {
  const std::ptrdiff_t i = status_detail::table_index(routine);
  return i >= 0 ? &kStatusTables[i] : nullptr;
}

namespace status_detail {
// The row of `value` in a table's codes, as its position, or -1.
constexpr std::ptrdiff_t find_code(std::span<const StatusCode> codes, std::int32_t value) noexcept {
  for (std::size_t k = 0; k < codes.size(); ++k) {
    if (codes[k].value == value) return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}
// The row of `value` in the routine's table, else in the checks' table (except their
// pass, which is the routine's own success value); an empty span when neither has it.
constexpr std::span<const StatusCode> lookup(std::string_view routine, std::int32_t value) noexcept {
  const std::ptrdiff_t i = table_index(routine);
  if (i >= 0) {
    const std::span<const StatusCode> codes = kStatusTables[i].codes;
    const std::ptrdiff_t k = find_code(codes, value);
    if (k >= 0) return codes.subspan(static_cast<std::size_t>(k), 1);
  }
  if (value != static_cast<std::int32_t>(Check::pass)) {
    const std::span<const StatusCode> checks = status_rows::kCheck;
    const std::ptrdiff_t k = find_code(checks, value);
    if (k >= 0) return checks.subspan(static_cast<std::size_t>(k), 1);
  }
  return {};
}
}  // namespace status_detail

constexpr const char* status_text(std::string_view routine, std::int32_t value) noexcept {
  const std::span<const StatusCode> row = status_detail::lookup(routine, value);
  if (!row.empty()) return row[0].text;
  const std::ptrdiff_t i = status_detail::table_index(routine);
  return i >= 0 ? kStatusTables[i].other : "unknown status";
}

constexpr const char* status_name(std::string_view routine, std::int32_t value) noexcept {
  const std::span<const StatusCode> row = status_detail::lookup(routine, value);
  return row.empty() ? nullptr : row[0].name;
}

// The words of a face's check.
constexpr const char* check_text(Check c) noexcept { return status_text("CHECK", static_cast<std::int32_t>(c)); }

namespace status_detail {
// No check status shares a value with a routine's listed code, so that a status array
// can carry both.
constexpr bool checks_apart() noexcept {
  for (const StatusCode& c : status_rows::kCheck) {
    if (c.value == static_cast<std::int32_t>(Check::pass)) continue;
    for (const StatusTable& t : kStatusTables) {
      if (std::string_view(t.routine) == "CHECK") continue;
      if (find_code(t.codes, c.value) >= 0) return false;
    }
  }
  return true;
}
static_assert(checks_apart(), "a check status shares its value with a routine's code");
}  // namespace status_detail

}  // namespace zarnu::extras

#endif
