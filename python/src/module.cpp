// zarnutil32._core: the loops over the library's routines. The package's Python side
// (zarnutil32/__init__.py) checks and broadcasts the arguments and documents the public
// functions; the functions here take flat contiguous arrays of equal size.
#include "common.h"

PYBIND11_MODULE(_core, m) {
  m.doc() = "Loops over the routines of libzarnutil32 (use the zarnutil32 package, not this module).";
  zarnu::py::init_coordinates(m);
  zarnu::py::init_binary(m);
  zarnu::py::init_seismic(m);
  zarnu::py::init_potential(m);
  zarnu::py::init_refmodels(m);
  zarnu::py::init_fitting(m);
  zarnu::py::init_splines(m);
  zarnu::py::init_timeseries(m);
  zarnu::py::init_status(m);
}
