"""Binary files: plot-vector records in either byte order, and byte reversal of arrays.

A plot-vector record is 12 bytes: X (float32), Y (float32), pen code (int32; 3 moves to
the point, 2 draws to it), with no padding.
"""

import os
import sys

import numpy as np

from . import _core
from ._util import as_array, check, path_arg

__all__ = ["read_plot_vectors", "write_plot_vectors", "reverse_bytes"]

_ORDERS = ("native", "little", "big")


def _reversed(byteorder):
    if byteorder not in _ORDERS:
        raise ValueError(f"byteorder is one of {', '.join(_ORDERS)}, not {byteorder!r}")
    return byteorder != "native" and byteorder != sys.byteorder


def read_plot_vectors(source, byteorder="native"):
    """Reads plot-vector records.

    source : a path (str or os.PathLike), or the records as bytes-like data.
    byteorder : "native", "little" or "big": the order the records were written in.

    Returns (x, y, pen): float32, float32, int32 arrays. A pen-3 record in the middle of
    the run that repeats the last point exactly is dropped (it draws nothing). Raises
    OSError for a file that cannot be read, ValueError for data that is not a whole
    number of records.
    """
    rev = _reversed(byteorder)
    if isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as fh:
            data = fh.read()
    else:
        data = _record_bytes(source)
    buf = np.frombuffer(data, dtype=np.uint8)
    return _core.read_plot_vectors(buf, -1 if rev else 1)


def _record_bytes(source):
    """The bytes of records given as data: bytes-like objects, and numpy arrays of bytes
    (uint8, int8) or of records (a structured dtype). An array of numbers is refused: its
    values are not the records' bytes."""
    if isinstance(source, np.ndarray):
        if not (source.dtype.kind == "V" or (source.dtype.kind in "ui" and source.dtype.itemsize == 1)):
            raise TypeError(f"records given as an array are bytes (uint8) or structured records, not {source.dtype} "
                            "values (pass a.tobytes() to read an array's memory as records)")
        source = np.ascontiguousarray(source)
    try:
        view = memoryview(source)
    except TypeError:
        raise TypeError("source is a path (str or os.PathLike) or the records' bytes (bytes, bytearray, "
                        f"memoryview, a uint8 array), not {type(source).__name__}") from None
    return view.tobytes()


def write_plot_vectors(path, x, y, pen, byteorder="native"):
    """Writes plot-vector records (x, y float32, pen int32, broadcast together) to a file,
    through the library's block-buffered writer, in the byte order asked for.

    Raises ValueError for a record that does not fit its fields (x or y not finite or
    beyond single precision, a pen that is not a whole number within 32 bits: the tool's
    plotvec-pack refuses the same), OSError when the file cannot be created or not all of
    it was written."""
    rev = _reversed(byteorder)
    for v, name in ((x, "x"), (y, "y"), (pen, "pen")):
        if np.asarray(v).dtype.kind not in "biuf":
            raise TypeError(f"{name} must be an array of real numbers, not of {np.asarray(v).dtype}")
    x, y, pen = np.broadcast_arrays(as_array(x, np.float64, "x"), as_array(y, np.float64, "y"),
                                    as_array(pen, np.float64, "pen"))
    wide = [np.ascontiguousarray(a).ravel() for a in (x, y, pen)]
    check(_core.plot_vectors_problem(*wide))
    x, y, pen = wide[0].astype(np.float32), wide[1].astype(np.float32), wide[2].astype(np.int32)
    path = path_arg(path)
    failure = _core.write_plot_vectors(path, np.ascontiguousarray(x).ravel(), np.ascontiguousarray(y).ravel(),
                                       np.ascontiguousarray(pen).ravel(), rev)
    if failure:
        raise OSError(f"{path}: {failure}")
    expected = 12 * x.size
    if os.path.getsize(path) != expected:
        raise OSError(f"{path}: {os.path.getsize(path)} of {expected} bytes written")


def reverse_bytes(a, inplace=False):
    """Reverses the bytes of every item of an array of 4- or 8-byte items (int32, float32,
    float64, ...): the bit patterns are swapped, the dtype is kept. Returns a new array,
    or ``a`` itself reversed in place when ``inplace`` (``a`` must then be a writeable
    contiguous numpy array)."""
    if inplace:
        if not isinstance(a, np.ndarray):
            raise TypeError(f"reverse in place needs a numpy array, not {type(a).__name__}")
        if not a.flags.c_contiguous or not a.flags.writeable:
            raise ValueError("reverse in place needs a writeable contiguous numpy array")
        out = a
    else:
        out = np.array(a, copy=True, order="C")
    # Numbers only: a complex item is two numbers (swapped one by one, not as one item),
    # text and objects have no byte order of their own.
    if out.dtype.kind not in "iufMm":
        raise TypeError(f"reverse_bytes takes an array of 4- or 8-byte integers or floats, not of {out.dtype}")
    if out.dtype.itemsize not in (4, 8):
        raise ValueError(f"items of 4 or 8 bytes, not {out.dtype}")
    if out.size:
        _core.reverse_items(out.reshape(-1).view(np.uint8), out.dtype.itemsize)
    return out
