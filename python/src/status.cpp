// The library's status codes for the Python side: every table of extras/status_text.h
// (the header's constants with their names and words, and the checks' statuses), from
// which zarnutil32.status makes one IntEnum per routine, and the look-up of the words.
#include "common.h"
#include "status_text.h"

namespace zarnu::py {
namespace {

// [(routine, argument, [(name, value, words), ...], words for other values), ...]
pyb::list status_tables() {
  pyb::list out;
  for (const extras::StatusTable& t : extras::status_tables()) {
    pyb::list codes;
    for (const extras::StatusCode& c : t.codes) codes.append(pyb::make_tuple(c.name, c.value, c.text));
    out.append(pyb::make_tuple(t.routine, t.argument, codes, t.other));
  }
  return out;
}

std::string status_text(const std::string& routine, std::int32_t value) { return extras::status_text(routine, value); }

}  // namespace

void init_status(pyb::module_& m) {
  m.def("status_tables", &status_tables);
  m.def("status_text", &status_text);
}

}  // namespace zarnu::py
