"""Zarnutil32 for Python: numerical and file utilities for geophysical data, as numpy
functions over the routines of the shared library libzarnutil32.

Families (each also a submodule):

- coordinates: ``Projection`` (transverse Mercator zones and three conics) with
  ``forward``/``inverse`` over arrays and a status per point, ``Datum`` shifts,
  ``grid_interval``, ``grid_crossings``, ``densify``, ``outcode``, ``clip_line``,
  ``meridian_distance``;
- binary: ``read_plot_vectors``, ``write_plot_vectors``, ``reverse_bytes``;
- segy: ``segy.read``, ``segy.headers``, ``segy.binary_header``, ``segy.text``, ``segy.layout``,
  ``segy.to_dask``, ``segy.to_zarr``, ``ibm_to_ieee``, ``ieee_to_ibm``;
- potential: ``Body``, ``model`` (a ``ModelResult`` of named columns), ``facet_response``,
  ``facet_response_v2`` (a ``FacetResponse``);
- refmodels: ``igrf``, ``tide``, ``cap``;
- fitting: ``least_squares``;
- splines: ``CubicSpline``, ``TensionSpline``, ``interval``;
- timeseries: ``filter_channels``, ``detrend_channels``;
- status: the status codes by name (``status.LL2EN.REJECTED``, ``status.CHECK.OUT_OF_REACH``)
  and their words (``status.text``).

Loops run in C++ with the interpreter lock released; ``threads=`` splits large arrays
across threads (0: one per core) and never changes a result. Per-point rejections give
NaN and a status array; a call rejected as a whole raises ``ValueError`` (a
``StatusError`` carrying the status code) or ``OSError`` for files. Projections and the
body model accept dask arrays and return dask arrays.
"""

from . import _core, status
from ._util import StatusError
from . import binary, coordinates, fitting, potential, refmodels, segy, splines, timeseries
from .binary import read_plot_vectors, reverse_bytes, write_plot_vectors
from .coordinates import (ELLIPSOID_NAMES, ELLIPSOIDS, Datum, Projection, clip_line, densify, grid_crossings,
                          grid_interval, meridian_distance, outcode)
from .fitting import FitResult, least_squares
from .potential import Body, FacetResponse, ModelResult, facet_response, facet_response_v2, model
from .refmodels import IgrfResult, Tide, cap, decimal_year, igrf, tide
from .segy import ibm_to_ieee, ieee_to_ibm
from .splines import CubicSpline, TensionSpline, interval
from .timeseries import Detrended, detrend_channels, filter_channels

__version__ = "0.1.0"

__all__ = [
    "StatusError", "status", "Projection", "Datum", "ELLIPSOIDS", "ELLIPSOID_NAMES", "grid_interval", "grid_crossings", "densify", "outcode",
    "clip_line", "meridian_distance", "read_plot_vectors", "write_plot_vectors", "reverse_bytes", "segy", "ibm_to_ieee", "ieee_to_ibm",
    "Body", "model", "ModelResult", "facet_response", "facet_response_v2", "FacetResponse", "igrf", "IgrfResult", "tide", "Tide", "cap",
    "decimal_year", "least_squares", "FitResult", "CubicSpline", "TensionSpline", "interval", "filter_channels",
    "detrend_channels", "Detrended",
]
