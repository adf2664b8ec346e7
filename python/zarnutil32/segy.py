"""Seismic traces: SEG-Y files read into arrays, and IBM <-> IEEE conversion.

The layout of a file comes from its own headers: the 3200-byte textual header, the
400-byte binary header and any 3200-byte extended textual headers (their count, or the
record that closes them), the byte order (from the byte-order mark of revision 2 files,
else from the plausible header), the sample format, the number of samples and the
interval. Any of these can be given instead. The traces are then read with the library's
trace reader, which decodes every supported format to float32:

    1 IBM float, 2 / 3 32- / 16-bit integers, 4 unsigned bytes, 5 IEEE float (negative
    codes: little-endian; 7: IBM float with each word reversed).
"""

import os
from dataclasses import dataclass, field

import numpy as np

from . import _core
from ._util import StatusError, path_arg, threads_arg

__all__ = ["read", "layout", "to_dask", "Traces", "ibm_to_ieee", "ieee_to_ibm", "read_traces"]

_LAYOUT_OK, _CANNOT_OPEN, _BAD_OVERRIDE = 0, 1, 2

READ_STATUS = {-1: "fewer than 2 samples or traces", -2: "the work buffer could not be had",
               -3: "a positioning or skip failed", -4: "format code not supported"}


@dataclass
class Traces:
    """Traces read from a SEG-Y file.

    data : (traces, samples) float32. ranges : (traces, 2) float32, the minimum and
    maximum of each trace. first : index (from 0) of the first trace read.
    layout : the facts from the headers (format, format_name, samples, interval_us,
    big_endian, revision, extended_headers, header_bytes, trace_bytes, traces,
    partial_bytes, ...).
    """

    data: np.ndarray
    ranges: np.ndarray
    first: int
    layout: dict = field(repr=False)

    @property
    def interval(self):
        """Sample interval, seconds (NaN when no header gives it)."""
        us = self.layout["interval_us"]
        return us * 1e-6 if us > 0 else float("nan")

    @property
    def format(self):
        return self.layout["format"]


def layout(path, format=None, header_bytes=None, samples=None, interval_us=None, trace_header_bytes=240,
           lead_bytes=0, trail_bytes=0):
    """The layout of a SEG-Y file from its headers, as a dict (see ``Traces.layout``).

    Every argument given replaces what the headers say: ``format`` a reader format code,
    ``header_bytes`` the whole file header (0 for a file of bare traces), ``samples``
    per trace, ``interval_us`` microseconds, ``trace_header_bytes`` (240), and
    ``lead_bytes``/``trail_bytes`` skipped before and after each trace.

    Raises OSError (FileNotFoundError for a missing file) when the file cannot be opened,
    ValueError when it cannot be laid out (the message says why)."""
    path = path_arg(path)
    lay = _core.segy_layout(path, format, header_bytes, samples, interval_us, trace_header_bytes, lead_bytes,
                            trail_bytes)
    st = lay["status"]
    if st == _CANNOT_OPEN:
        if not os.path.exists(path):
            raise FileNotFoundError(2, "no such file", path)
        raise OSError(f"{path}: {lay['message']}")
    if st != _LAYOUT_OK:
        raise StatusError(st, lay["message"])
    return lay


def _trace_span(lay, traces):
    total = lay["traces"]
    if traces is None:
        return 0, total
    if isinstance(traces, slice):
        start, stop, step = traces.indices(total)
        if step != 1:
            raise ValueError("a trace slice with a step is not supported; read the span and slice the array")
        return start, max(0, stop - start)
    try:
        first, count = traces
    except (TypeError, ValueError):
        raise TypeError("traces is a slice or a (first, count) pair") from None
    first, count = int(first), int(count)
    if first < 0 or count < 0 or first + count > total:
        raise ValueError(f"traces {first}..{first + count - 1} are outside the file's 0..{total - 1}")
    return first, count


def _read_span(path, lay, first, count, threads):
    data, ranges, status = _core.segy_read(path, lay, first, count, threads)
    if status != 0:
        err = OSError if status == -3 else (MemoryError if status == -2 else ValueError)
        raise err(f"{path}: the trace reader failed with status {status}: {READ_STATUS.get(status, 'unknown')}")
    # The reader drops a trace the file ends inside: a file that shrank since its layout
    # was read would leave rows unread.
    need = lay["first_trace_offset"] + (first + count) * lay["trace_bytes"]
    if os.path.getsize(path) < need:
        raise OSError(f"{path}: the file became shorter while it was read")
    return data, ranges


def read(path, traces=None, threads=1, **overrides):
    """Reads the traces of a SEG-Y file into a (traces, samples) float32 array.

    path : the file. traces : None for all, a slice (step 1), or (first, count) from 0.
    threads : the traces are split into this many calls of the reader, each in its own
        thread (0: one per core); the result does not depend on it.
    overrides : ``format``, ``header_bytes``, ``samples``, ``interval_us``,
        ``trace_header_bytes``, ``lead_bytes``, ``trail_bytes`` (see ``layout``).

    Returns a ``Traces`` (``.data``, ``.ranges`` (minimum, maximum per trace),
    ``.layout`` with the binary-header facts, ``.interval`` in seconds). A trace cut short
    at the end of the file is not read (``layout["partial_bytes"]`` says so).
    Raises OSError for files that cannot be opened or read, ValueError for files that
    cannot be laid out or a bad trace span.

    The reader takes the file header length as a 32-bit count, which is how a call
    starts at a later trace: a piece that starts more than 2 GiB into the file is read
    from the first trace on and the traces before it dropped, so on such files extra
    threads (and ``to_dask`` chunks there) cost time and memory instead of saving them.
    """
    path = path_arg(path)
    threads = threads_arg(threads)
    lay = layout(path, **overrides)
    first, count = _trace_span(lay, traces)
    if count == 0:
        ns = lay["samples"]
        return Traces(np.empty((0, ns), np.float32), np.empty((0, 2), np.float32), first, lay)
    data, ranges = _read_span(path, lay, first, count, threads)
    return Traces(data, ranges, first, lay)


def _dask_chunk(path, lay, first, count):
    data, _ = _read_span(path, lay, first, count, 1)
    return data


def to_dask(path, traces_per_chunk=4096, **overrides):
    """The traces of a SEG-Y file as a lazy dask array (traces, samples) float32.

    The layout is read now; each chunk of ``traces_per_chunk`` traces is read, when
    computed, by one call of the library's trace reader. Works with any scheduler,
    distributed workers included (they open the file by its path, so it must be
    reachable there). ``overrides`` as for ``read``."""
    import dask
    import dask.array as da

    path = os.path.abspath(path_arg(path))
    if int(traces_per_chunk) < 1:
        raise ValueError("traces_per_chunk must be 1 or more")
    lay = layout(path, **overrides)
    total, ns = lay["traces"], lay["samples"]
    step = int(traces_per_chunk)
    blocks = []
    for first in range(0, total, step):
        count = min(step, total - first)
        d = dask.delayed(_dask_chunk, pure=True)(path, lay, first, count)
        blocks.append(da.from_delayed(d, shape=(count, ns), dtype=np.float32))
    if not blocks:
        return da.zeros((0, ns), dtype=np.float32)
    return da.concatenate(blocks, axis=0)


def read_traces(path, format, samples, traces, header_bytes=3600, trace_header_bytes=240, lead_bytes=0,
                trail_bytes=0, int16=False):
    """The library's trace reader as it stands: no header is interpreted.

    Reads ``traces`` traces of ``samples`` samples of reader format ``format``; with
    ``header_bytes`` > 0 the first trace starts after the file header and each trace's
    header is skipped, with 0 reading starts at byte 0 without trace headers.
    ``int16=True`` returns int16 samples for the 16-bit and byte formats (+-3, +-4).

    Returns (data (traces, samples), ranges (traces, 2)). Traces the file does not hold
    stay NaN (0 for int16). Raises ValueError for a status that rejects the call,
    OSError for a positioning failure; a missing file raises FileNotFoundError."""
    path = path_arg(path)
    if not os.path.isfile(path):
        raise FileNotFoundError(2, "no such file", path)
    data, ranges, status = _core.read_segy_traces(path, int(format), 3 if int16 else 0, int(header_bytes),
                                                  int(trace_header_bytes), int(lead_bytes), int(trail_bytes),
                                                  int(samples), int(traces))
    if status != 0:
        err = OSError if status == -3 else (MemoryError if status == -2 else StatusError)
        msg = READ_STATUS.get(status, "unknown")
        raise (err(status, msg) if err is StatusError else err(f"{path}: status {status}: {msg}"))
    return data, ranges


def ibm_to_ieee(words, threads=1):
    """Decodes IBM System/360 hexadecimal floats to float32.

    words : bytes-like or uint8 array of 4-byte words in file order (sign and exponent
        byte first), or an integer array of 32-bit word values (0x41100000 is 1.0).
    Returns float32 (one per word; shape kept for integer input). Exact value rounded
    once to the nearest float32; words with exponent byte 0 or 127 are read as 32-bit
    integers; never NaN."""
    a = words if isinstance(words, np.ndarray) else None
    if a is not None and a.dtype.kind in "iu" and a.dtype.itemsize == 4:
        shape = a.shape
        raw = np.ascontiguousarray(a.astype(">u4", copy=False)).view(np.uint8).reshape(-1)
        return _core.ibm_to_ieee(raw, threads_arg(threads)).reshape(shape)
    if a is not None and a.dtype == np.uint8:
        raw = np.ascontiguousarray(a).reshape(-1)
    else:
        raw = np.frombuffer(bytes(memoryview(words)), dtype=np.uint8)
    return _core.ibm_to_ieee(raw, threads_arg(threads))


def ieee_to_ibm(x, threads=1):
    """Encodes float values (taken as float32) as IBM hexadecimal floats.

    Returns a big-endian uint32 array (dtype '>u4') of x's shape: its values are the IBM
    words (1.0 gives 0x41100000) and ``.tobytes()`` is the file's byte sequence. The
    fraction is truncated, not rounded."""
    a = np.asarray(x, dtype=np.float32)
    shape = a.shape
    raw = _core.ieee_to_ibm(np.ascontiguousarray(a).reshape(-1), threads_arg(threads))
    return raw.view(">u4").reshape(shape)
