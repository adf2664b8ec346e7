"""Argument checking, broadcasting and dask dispatch shared by the package's modules."""

import numbers

import numpy as np


class StatusError(ValueError):
    """A call rejected as a whole: ``status`` holds the library's code, ``str()`` says
    what it means."""

    def __init__(self, status, message):
        super().__init__(f"status {status}: {message}")
        self.status = status


def check(problem):
    """Raises ValueError with the words of a check of extras/ (an argument no call may
    take), unless they are empty."""
    if problem:
        raise ValueError(problem)


def threads_arg(threads):
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or not 0 <= threads <= 2**31 - 1:
        raise ValueError(f"threads must be a whole number, 0 (one per core) or more (at most 2147483647); "
                         f"got {threads!r}")
    return int(threads)


def is_dask(*arrays):
    return any(type(a).__module__.split(".")[0] == "dask" for a in arrays)


def number(value, name, *, positive=False, integer=False):
    """A finite scalar argument, or ValueError naming it."""
    # Not bools, text or complex numbers, which float() would take (or cut to their real part).
    if isinstance(value, (bool, np.bool_, str, bytes, complex, np.complexfloating)):
        raise TypeError(f"{name} must be a real number, not {value!r}")
    try:
        v = float(value)
    except OverflowError:
        text = repr(value)
        text = text if len(text) <= 40 else text[:20] + "..." + text[-8:]
        raise ValueError(f"{name} must be finite, not {text} (beyond the range of doubles)") from None
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be a number, not {value!r}") from None
    if not np.isfinite(v):
        raise ValueError(f"{name} must be finite, not {value!r}")
    if positive and v <= 0:
        raise ValueError(f"{name} must be positive, not {value!r}")
    if integer:
        if v != int(v):
            raise ValueError(f"{name} must be a whole number, not {value!r}")
        return int(v)
    return v


def as_array(a, dtype, name, *, finite=False, ndim=None):
    if isinstance(a, (np.ndarray, np.generic)) and a.dtype.kind in ("c", "m", "M", "V"):
        # numpy would drop an imaginary part with a warning only
        raise TypeError(f"{name} must be an array of real numbers, not of {a.dtype}")
    try:
        arr = np.asarray(a, dtype=dtype)
    except OverflowError:
        raise ValueError(f"{name} holds a value beyond the range of {np.dtype(dtype).name}") from None
    except (TypeError, ValueError):
        raise TypeError(f"{name} must be an array of numbers") from None
    if ndim is not None and arr.ndim != ndim:
        raise ValueError(f"{name} must be {ndim}-D, not of shape {arr.shape}")
    if finite and arr.dtype.kind == "f" and not np.all(np.isfinite(arr)):
        raise ValueError(f"{name} holds values that are not finite")
    return arr


def numbers_array(a, name, what="real numbers"):
    """a as an array of bools, integers or floats, as numpy holds them; text, complex
    numbers, dates and objects that are not real numbers are a TypeError naming `name`."""
    if isinstance(a, (str, bytes)):
        raise TypeError(f"{name} must be {what}, not {type(a).__name__}")
    arr = np.asarray(a)
    if arr.dtype.kind == "O":
        # np.asarray makes None NaN and strings numbers: only real numbers pass.
        if not all(isinstance(v, numbers.Real) for v in arr.flat):
            raise TypeError(f"{name} must be {what}")
        arr = arr.astype(np.float64)
    if arr.dtype.kind not in "biuf":
        raise TypeError(f"{name} must be {what}, not of dtype {arr.dtype}")
    return arr


def real_array(a, name):
    """a as a float64 array, refusing what is not real numbers (complex, text, objects)."""
    kind = np.asarray(a).dtype.kind if not isinstance(a, np.ndarray) else a.dtype.kind
    if kind == "c":
        raise TypeError(f"{name} must be real numbers, not complex")
    if kind not in "biuf":
        raise TypeError(f"{name} must be an array of real numbers, not of {np.asarray(a).dtype}")
    return as_array(a, np.float64, name)


def shaped(out, shape):
    """out reshaped to `shape`; a scalar for the shape of a scalar."""
    out = out.reshape(shape)
    return out[()] if shape == () else out


def broadcast(names, arrays, dtypes):
    """Converts and broadcasts per-point arguments; returns (shape, flat contiguous arrays)."""
    conv = [as_array(a, d, n) for a, d, n in zip(arrays, dtypes, names)]
    try:
        b = np.broadcast_arrays(*conv)
    except ValueError:
        shapes = ", ".join(f"{n} {c.shape}" for n, c in zip(names, conv))
        raise ValueError(f"shapes do not broadcast together: {shapes}") from None
    shape = b[0].shape
    return shape, [np.ascontiguousarray(x).reshape(-1) for x in b]


def scalars(shape, *arrays):
    """The flat result arrays in the points' shape; for a scalar input (shape ()), numpy
    scalars, as numpy's functions give."""
    if shape == ():
        return tuple(a.reshape(())[()] for a in arrays)
    return tuple(a.reshape(shape) for a in arrays)


def dask_points(func, arrays, nout, dtypes):
    """Applies func (numpy blocks -> tuple of nout arrays of the blocks' broadcast shape)
    chunk by chunk to dask arrays of points; returns a tuple of dask arrays."""
    import dask.array as da

    arrays = da.broadcast_arrays(*[da.asarray(a) for a in arrays])
    ref = arrays[0]
    arrays = [a.rechunk(ref.chunks) for a in arrays]
    stacked = da.map_blocks(_stack_outputs, func, *arrays, dtype=np.float64, new_axis=ref.ndim,
                            chunks=ref.chunks + ((nout,),), meta=np.empty((0,) * (ref.ndim + 1), np.float64))
    return tuple(stacked[..., k].astype(dt) for k, dt in enumerate(dtypes))


def _stack_outputs(func, *blocks):
    return np.stack([np.asarray(o, dtype=np.float64) for o in func(*blocks)], axis=-1)


def path_arg(path):
    """A file name as the library's routines take it. They end a name at its first NUL
    and drop trailing blanks, so such names would reach another file: refused."""
    import os

    p = os.fspath(path)
    if isinstance(p, bytes):
        p = os.fsdecode(p)
    if "\0" in p:
        raise ValueError("file name with an embedded NUL character")
    if p != p.rstrip(" "):
        raise ValueError(f"file name ending in a blank: {p!r} (the library drops trailing blanks)")
    if not p:
        raise ValueError("empty file name")
    return p
