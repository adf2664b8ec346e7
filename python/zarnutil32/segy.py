"""Seismic traces: SEG-Y files read into arrays, their headers in words, Dask and Zarr for
files larger than memory, and IBM <-> IEEE conversion.

The layout of a file comes from its own headers (revisions 0, 1, 2.0 and 2.1): the
3200-byte textual header, the 400-byte binary header and any 3200-byte extended textual
headers (their count, the record that closes them, or the first-trace offset of a
revision 2 file), the byte order (from the byte-order mark of revision 2 files, else
from the plausible header), the sample format, the number of samples (or its extended
word), additional trace headers, and the interval. Any of these can be given instead:

    format       the binary header's format code: 1 IBM float, 2 / 3 4- / 2-byte
                 integers, 5 / 6 IEEE float / double, 7 / 8 / 9 3- / 1- / 8-byte
                 integers, 10 / 11 / 12 / 15 / 16 unsigned 4- / 2- / 8- / 3- / 1-byte
                 integers; a negative code has little-endian samples
    byteorder    "big" or "little", the whole file's
    header_bytes, samples, interval_us, trace_header_bytes, lead_bytes, trail_bytes

Files are read with positioned reads, so a span at the end of a 100 GB file costs what
a span at its start costs, in memory of the span's size. Samples come as float32, or in
the format's own type with ``dtype="native"``. IBM words whose exponent byte is 0 or 127
are IBM floats (zero and infinity) as the SEG-Y standard has them; ``ibm="integers"``
keeps the library's ``ibm_to_ieee``/IBMTOSINGLE reading of them as 24-bit integers.
"""

import errno
import numbers
import os
import warnings
from dataclasses import dataclass, field

import numpy as np

from . import _core
from ._util import StatusError, path_arg, threads_arg

__all__ = ["read", "headers", "binary_header", "text", "layout", "to_dask", "to_zarr", "fields", "Traces",
           "SegyError", "SegyWarning", "ibm_to_ieee", "ieee_to_ibm", "read_traces"]

Status = _core.SegyStatus

_OVERRIDES = ("format", "byteorder", "header_bytes", "samples", "interval_us", "trace_header_bytes", "lead_bytes",
              "trail_bytes")
# The whole numbers the layout holds: the file header length as a 64-bit offset, the rest
# as 32-bit counts.
_INT32 = (-2**31, 2**31 - 1)
_INT64 = (-2**63, 2**63 - 1)


class SegyError(StatusError):
    """A SEG-Y file that cannot be laid out or read as asked (a ValueError): ``status``
    names why (a ``SegyStatus``: ``bad_format``, ``samples_disagree``, ...), ``str()``
    says it in words."""


class SegyWarning(UserWarning):
    """Fewer traces than asked for: the file ends before the span does."""


@dataclass
class Traces:
    """Traces read from a SEG-Y file.

    data : (traces, samples), float32 or the format's own type. ranges : (traces, 2) of
    the same type, the minimum and maximum of each trace. first : index (from 0) of the
    first trace read. headers : the trace-header fields asked for, a dict of arrays.
    layout : the facts from the headers (format, format_name, samples, interval_us,
    big_endian, revision, extended_headers, additional_headers, header_bytes,
    trace_bytes, traces, partial_bytes, ...).
    """

    data: np.ndarray
    ranges: np.ndarray
    first: int
    layout: dict = field(repr=False)
    headers: dict = field(default_factory=dict, repr=False)

    @property
    def interval(self):
        """Sample interval, seconds (NaN when no header gives it)."""
        us = self.layout["interval_us"]
        return us * 1e-6 if us > 0 else float("nan")

    @property
    def format(self):
        return self.layout["format"]


def _raise(status, message, path):
    if status == Status.cannot_open:
        if not os.path.lexists(path):
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), os.fsdecode(path))
        raise OSError(message)
    if status == Status.read_error:
        raise OSError(message)
    if status == Status.out_of_memory:
        raise MemoryError(message)
    raise SegyError(status, message)


def _overrides(kw):
    bad = sorted(set(kw) - set(_OVERRIDES))
    if bad:
        raise TypeError(f"unknown argument{'s' if len(bad) > 1 else ''} {', '.join(bad)}; the layout takes "
                        + ", ".join(_OVERRIDES))
    out = {}
    for key in _OVERRIDES:
        v = kw.get(key)
        if v is None:
            continue
        if key == "byteorder":
            if not isinstance(v, str):
                raise TypeError(f"byteorder is 'big' or 'little', not {v!r}")
            if v not in ("big", "little"):
                raise ValueError(f"byteorder is 'big' or 'little', not {v!r}")
            out["big_endian"] = v == "big"
            continue
        out[key] = _whole(v, key, _INT64 if key == "header_bytes" else _INT32, Status.bad_override)
    return out


def _whole(v, name, bounds=_INT32, status=None):
    """A whole-number argument as an int: TypeError for another kind, ValueError (a
    SegyError with `status` where one is given) beyond `bounds`."""
    if isinstance(v, (bool, np.bool_)) or not isinstance(v, numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {v!r}")
    v = int(v)
    if not bounds[0] <= v <= bounds[1]:
        message = f"{name} {v} is out of range ({bounds[0]} to {bounds[1]})"
        raise SegyError(status, message) if status is not None else ValueError(message)
    return v


def _mode(dtype, ibm):
    if isinstance(dtype, str):
        known = dtype in ("float32", "native")
    else:
        try:
            known = np.dtype(dtype) == np.float32  # np.float32, np.dtype("float32")
        except TypeError:
            known = False
    if not known:
        raise ValueError(f"dtype is 'float32' or 'native' (the format's own type), not {dtype!r}")
    if not isinstance(ibm, str) or ibm not in ("floats", "integers"):
        raise ValueError(f"ibm is 'floats' or 'integers', not {ibm!r}")
    return isinstance(dtype, str) and dtype == "native", ibm == "integers"


def layout(path, **overrides):
    """The layout of a SEG-Y file from its headers, as a dict (see ``Traces.layout``).

    Every override given (see the module's help) replaces what the headers say.

    Raises FileNotFoundError for a missing file, OSError for one that cannot be opened,
    SegyError (a ValueError) when it cannot be laid out: the message says why, and which
    override would help."""
    path = _path(path)
    lay = _core.segy_layout(path, _overrides(overrides))
    if lay["status"] != Status.ok:
        _raise(lay["status"], lay["message"], path)
    return lay


def _path(path):
    """A file name as the system takes it: its bytes, so that names that are not UTF-8
    reach their file."""
    return os.fsencode(path_arg(path))


def _span_kind(traces):
    """TypeError or ValueError for a ``traces`` argument that no file can serve."""
    if traces is None:
        return
    if isinstance(traces, slice):
        if not all(v is None or isinstance(v, numbers.Integral) and not isinstance(v, (bool, np.bool_))
                   for v in (traces.start, traces.stop, traces.step)):
            raise TypeError(f"a trace slice takes whole numbers, not {traces!r}")
        if traces.step not in (None, 1):
            raise ValueError("a trace slice with a step is not supported; read the span and slice the array")
        return
    try:
        first, count = traces
    except (TypeError, ValueError):
        raise TypeError("traces is a slice or a (first, count) pair") from None
    if any(isinstance(v, (bool, np.bool_)) or not isinstance(v, numbers.Integral) for v in (first, count)):
        raise TypeError(f"traces (first, count) are whole numbers, not {traces!r}")
    if first < 0 or count < 0:
        raise ValueError(f"traces ({first}, {count}): the first trace and the count cannot be negative")


def _trace_span(lay, traces, path):
    """(first, count) within the file for a ``traces`` argument; a span running past the
    end is cut to the file with a SegyWarning."""
    total = lay["traces"]
    _span_kind(traces)
    if traces is None:
        return 0, total
    if isinstance(traces, slice):
        start, stop, _ = traces.indices(total)
        return start, max(0, stop - start)
    first, count = (int(v) for v in traces)
    if first + count > total:
        held = max(0, min(count, total - first))
        warnings.warn(f"{os.fsdecode(path)} holds {total} traces (0..{total - 1}); of traces "
                      f"{first}..{first + count - 1}, {held} {'was' if held == 1 else 'were'} read", SegyWarning,
                      stacklevel=3)
        return min(first, total), held
    return first, count


def _field_keys(fields):
    """The header fields asked for, as given: one name or byte position, or several."""
    if isinstance(fields, (str, numbers.Integral)):
        return [fields]
    if isinstance(fields, (bytes, bytearray, memoryview)):
        raise TypeError(f"a header field is a name (str) or a 1-based byte position, not {fields!r}")
    try:
        return list(fields)
    except TypeError:
        raise TypeError(f"header fields are a name, a 1-based byte position or a list of them, not {fields!r}") \
            from None


def _field_names(keys):
    """The names the library looks fields up by; ValueError (a SegyError) for a field the
    trace header does not have."""
    out = []
    for f in keys:
        if isinstance(f, (bool, np.bool_)) or not isinstance(f, (str, numbers.Integral)):
            raise TypeError(f"a header field is a name or a 1-based byte position, not {f!r}")
        out.append(str(int(f)) if isinstance(f, numbers.Integral) else f)
    for n in out:
        try:
            _core.segy_field(n)
        except ValueError as e:
            raise SegyError(Status.bad_field, str(e)) from None
    return out


def _header_dict(keys, names, values, path, first, count, overrides, scaled):
    """The dict of header arrays, keyed as the fields were given, each in the standard's
    type (or float64 where scaled)."""
    info = [_core.segy_field(n) for n in names]
    scalars = {}
    if scaled:
        wanted = sorted({i[3] for i in info if i[3] is not None} - set(names))
        if wanted:
            extra, status, message = _core.segy_headers(path, overrides, first, count, wanted, 1)
            if status not in (Status.ok, Status.past_end):
                _raise(status, message, path)
            scalars = dict(zip(wanted, extra))
        scalars.update({n: v for n, v in zip(names, values)})
    out = {}
    for key, (name, _, dtype, scalar), v in zip(keys, info, values):
        if scaled and scalar is not None:
            out[key] = _core.segy_scaled(v, scalars[scalar])
        elif dtype == "S8":
            out[key] = v.astype(">u8").view("S8")
        else:
            out[key] = v.astype(dtype)
    return out


def read(path, traces=None, threads=1, dtype="float32", ibm="floats", headers=None, **overrides):
    """Reads the traces of a SEG-Y file into a (traces, samples) array.

    path : the file. traces : None for all, a slice (step 1), or (first, count) from 0;
        a span past the end of the file reads the traces it holds, with a SegyWarning.
    threads : the span is split into this many pieces, each read in its own thread
        (0: one per core); the result does not depend on it.
    dtype : "float32" (default), or "native" for the format's own type (float64 for
        format 6, int16 for 3, uint8 for 16, ...).
    ibm : "floats" (default) or "integers" for IBM words of exponent 0 and 127.
    headers : trace-header fields to read in the same pass (names such as "inline",
        "cdp_x", or 1-based byte positions); ``Traces.headers`` holds them.
    overrides : see the module's help.

    Returns a ``Traces`` (``.data``, ``.ranges`` (minimum, maximum per trace),
    ``.headers``, ``.layout`` with the binary-header facts, ``.interval`` in seconds). A
    trace cut short at the end of the file is not read (``layout["partial_bytes"]``).
    Raises FileNotFoundError / OSError for files that cannot be opened or read,
    SegyError (a ValueError) for files that cannot be laid out or a bad field.
    """
    path = _path(path)
    threads = threads_arg(threads)
    native, integers = _mode(dtype, ibm)
    over = _overrides(overrides)
    keys = [] if headers is None else _field_keys(headers)
    names = _field_names(keys)
    _span_kind(traces)
    lay = layout(path, **overrides)
    first, count = _trace_span(lay, traces, path)
    data, ranges, values, status, message = _core.segy_read(path, over, first, count, threads, native, integers, names)
    if status != Status.ok:
        _raise(status, message, path)
    hdrs = _header_dict(keys, names, values, path, first, count, over, False) if keys else {}
    return Traces(data, ranges, first, lay, hdrs)


def headers(path, fields=None, traces=None, scaled=False, threads=1, **overrides):
    """Trace-header fields of a SEG-Y file, one array per field.

    fields : names of the standard trace header of revision 2.1 (``fields()`` lists
        them: "inline", "crossline", "cdp_x", "cdp_y", "offset", "source_x", "group_x",
        "delay_time", "samples", "interval", "scalar_coordinate", ...) or 1-based byte
        positions where a field starts (an int, read as the standard's type for that
        position); None for every field.
    traces : as for ``read``.
    scaled : False gives the raw integers (int16 or int32 as the standard has them);
        True gives the coordinates and elevations as float64 with their scalars applied
        the standard's way (a positive scalar multiplies, a negative one divides).

    Returns a dict keyed as the fields were given. Raises SegyError for a field the
    trace header does not have, as ``read`` for the file."""
    path = _path(path)
    threads = threads_arg(threads)
    over = _overrides(overrides)
    keys = [f[0] for f in _core.segy_trace_fields()] if fields is None else _field_keys(fields)
    names = _field_names(keys)
    _span_kind(traces)
    lay = layout(path, **overrides)
    first, count = _trace_span(lay, traces, path)
    values, status, message = _core.segy_headers(path, over, first, count, names, threads)
    if status != Status.ok:
        _raise(status, message, path)
    return _header_dict(keys, names, values, path, first, count, over, scaled)


def fields():
    """The fields of the standard trace header: a list of (name, first byte, numpy type,
    name of the scalar that applies or None)."""
    return _core.segy_trace_fields()


def binary_header(path, **overrides):
    """The binary header of a SEG-Y file as a dict by name (``job_id``, ``interval``,
    ``samples``, ``format``, ..., the revision 2 fields ``ext_samples``,
    ``additional_trace_headers``, ``first_trace_offset``, ...), each value as the file
    holds it. Read even where the traces cannot be laid out."""
    path = _path(path)
    values, status, message = _core.segy_binary_header(path, _overrides(overrides))
    if status != Status.ok:
        _raise(status, message, path)
    return dict(values)


def text(path, **overrides):
    """The textual header and each extended textual header of a SEG-Y file, as str:
    EBCDIC or ASCII told apart and decoded, 40 lines of at most 80 characters joined
    by newlines (trailing blanks dropped)."""
    path = _path(path)
    records, status, message = _core.segy_text(path, _overrides(overrides))
    if status != Status.ok and not records:
        _raise(status, message, path)
    if status != Status.ok:
        warnings.warn(message, SegyWarning, stacklevel=2)
    return [t for _, t in records]


def _dask_chunk(path, over, first, count, native, integers, names, shape):
    """One chunk of traces read at its place in the file: the samples, or where header
    fields are named, (samples, their values (fields x traces)) from the same pass."""
    data, _, values, status, message = _core.segy_read(path, over, first, count, 1, native, integers, names)
    if status != Status.ok:
        _raise(status, message, path)
    if data.shape != shape:
        raise OSError(f"{os.fsdecode(path)} changed since its layout was read")
    return (data, values) if names else data


def _part(chunk, k):
    return chunk[0] if k is None else chunk[1][k]


def _chunk_traces(traces_per_chunk):
    if isinstance(traces_per_chunk, (bool, np.bool_)) or not isinstance(traces_per_chunk, numbers.Integral):
        raise TypeError(f"traces_per_chunk must be a whole number, not {traces_per_chunk!r}")
    if traces_per_chunk < 1:
        raise ValueError(f"traces_per_chunk must be 1 or more, not {traces_per_chunk!r}")
    return int(traces_per_chunk)


def _chunks(total, traces_per_chunk):
    step = _chunk_traces(traces_per_chunk)
    return [(f, min(step, total - f)) for f in range(0, total, step)]


def _header_dtype(name):
    """The numpy type of a header field's array (the 8-byte text field as the integer of
    its bytes, first byte highest)."""
    dtype = _core.segy_field(name)[2]
    return np.dtype("uint64" if dtype == "S8" else dtype)


def _lazy(path, over, lay, traces_per_chunk, native, integers, names=()):
    """The samples of a laid-out file as a dask array (traces, samples) and the header
    fields `names` as 1-D dask arrays: one task per chunk reads a chunk's samples and its
    fields in one pass, which every array shares."""
    import dask.array as da
    from dask.base import tokenize
    from dask.highlevelgraph import HighLevelGraph

    names = list(names)
    ns = lay["samples"]
    dt = np.dtype(lay["native_dtype"] if native else np.float32)
    spans = _chunks(lay["traces"], traces_per_chunk)
    if not spans:
        return da.zeros((0, ns), dtype=dt), [da.zeros((0,), dtype=_header_dtype(n)) for n in names]
    counts = tuple(n for _, n in spans)
    token = tokenize(path, over, spans, native, integers, names, ns)
    read = "segy-read-" + token
    reads = {(read, i): (_dask_chunk, path, over, f, n, native, integers, names, (n, ns))
             for i, (f, n) in enumerate(spans)}
    if not names:
        graph = HighLevelGraph.from_collections(read, {(read, i, 0): t for (_, i), t in reads.items()})
        return da.Array(graph, read, (counts, (ns,)), dtype=dt, meta=np.empty((0, 0), dt)), []

    def array(name, part, chunks, dtype):
        keys = {(name,) + ((i, 0) if part is None else (i,)): (_part, (read, i), part) for i in range(len(spans))}
        graph = HighLevelGraph({read: reads, name: keys}, {read: set(), name: {read}})
        return da.Array(graph, name, chunks, dtype=dtype, meta=np.empty((0,) * len(chunks), dtype))

    samples = array("segy-samples-" + token, None, (counts, (ns,)), dt)
    columns = [array(f"segy-header-{j}-" + token, j, (counts,), np.int64).astype(_header_dtype(n))
               for j, n in enumerate(names)]
    return samples, columns


def to_dask(path, traces_per_chunk=4096, dtype="float32", ibm="floats", **overrides):
    """The traces of a SEG-Y file as a lazy dask array (traces, samples).

    The layout is read now; each chunk of ``traces_per_chunk`` traces is read, when
    computed, at its own place in the file (positioned reads, memory of the chunk's
    size), so chunks at the end of a 100 GB file cost what chunks at its start cost.
    Works with any scheduler, distributed workers included (they open the file by its
    path, so it must be reachable there). ``dtype``, ``ibm`` and ``overrides`` as for
    ``read``."""
    path = os.path.abspath(_path(path))
    native, integers = _mode(dtype, ibm)
    over = _overrides(overrides)
    _chunk_traces(traces_per_chunk)
    lay = layout(path, **overrides)
    return _lazy(path, over, lay, traces_per_chunk, native, integers)[0]


def to_zarr(path, store, traces_per_chunk=4096, headers=None, dtype="float32", ibm="floats", overwrite=False,
            **overrides):
    """Writes a SEG-Y file to a Zarr group through Dask: the samples as the 2-D array
    ``samples`` (traces, samples), chunked by ``traces_per_chunk`` traces, and each
    trace-header field asked for in ``headers`` (names or byte positions) as a 1-D
    array beside it, named as given (the 8-byte text field ``header_name`` as the
    uint64 of its bytes, first byte highest). Each chunk of traces is read once, its
    samples and header fields in the same pass.

    store : a path or a Zarr store (it must be reachable from every worker where a
        ``distributed`` cluster computes). Runs on the current Dask scheduler (threads,
        processes or a distributed client). ``overwrite`` replaces arrays that exist.
    Returns the Zarr group, opened for reading. ``dtype``, ``ibm`` and ``overrides`` as
    for ``read``."""
    import dask.array as da
    import zarr

    path = os.path.abspath(_path(path))
    if isinstance(store, (str, os.PathLike)):
        store = os.path.abspath(os.fspath(store))
    native, integers = _mode(dtype, ibm)
    over = _overrides(overrides)
    per_chunk = _chunk_traces(traces_per_chunk)
    keys = [] if headers is None else list(dict.fromkeys(_field_keys(headers)))
    names = _field_names(keys)
    if "samples" in keys:
        raise ValueError("the trace-header field 'samples' would be written over the samples array; ask for it "
                         "by its byte position, 115")
    lay = layout(path, **overrides)
    samples, columns = _lazy(path, over, lay, per_chunk, native, integers, names)
    # Zarr chunks of the dask chunks (at least one trace long, so that a file without
    # traces gives empty arrays).
    rows = max(1, min(per_chunk, lay["traces"]))
    root = zarr.open_group(store, mode="a")
    targets = [root.create_dataset("samples", shape=samples.shape, chunks=(rows, lay["samples"]), dtype=samples.dtype,
                                   overwrite=overwrite)]
    targets += [root.create_dataset(str(key), shape=c.shape, chunks=(rows,), dtype=c.dtype, overwrite=overwrite)
                for key, c in zip(keys, columns)]
    da.store([samples] + columns, targets, lock=False)
    root.attrs.update({"source": os.fsdecode(path), "interval_us": lay["interval_us"], "format": lay["format"],
                       "format_name": lay["format_name"], "traces": lay["traces"], "samples": lay["samples"]})
    return zarr.open_group(store, mode="r")


def read_traces(path, format, samples, traces, header_bytes=3600, trace_header_bytes=240, lead_bytes=0,
                trail_bytes=0, int16=False):
    """The library's trace reader READ_SEGY_TRACES as it stands: no header is
    interpreted, and ``format`` is the routine's own code (1 IBM float, 7 IBM float
    with each word reversed, +-2 and +-3 32- and 16-bit integers, 4 unsigned bytes,
    +-5 IEEE floats; negative: little-endian).

    Reads ``traces`` traces of ``samples`` samples; with ``header_bytes`` > 0 the first
    trace starts after the file header and each trace's header is skipped, with 0
    reading starts at byte 0 without trace headers. ``int16=True`` returns int16 samples
    for the 16-bit and byte formats (+-3, +-4).

    Returns (data (traces, samples), ranges (traces, 2)). Where the file holds fewer
    traces, those it holds are returned, with a SegyWarning. Raises TypeError for
    arguments that are not whole numbers, ValueError for values beyond 32 bits and for a
    status that rejects the call, OSError for a positioning failure or a file that cannot
    be opened (FileNotFoundError for a missing one)."""
    path = _path(path)
    args = {k: _whole(v, k) for k, v in (("format", format), ("header_bytes", header_bytes),
                                         ("trace_header_bytes", trace_header_bytes), ("lead_bytes", lead_bytes),
                                         ("trail_bytes", trail_bytes), ("samples", samples), ("traces", traces))}
    data, ranges, status, name, words, held, cannot_open = _core.read_segy_traces(
        path, args["format"], 3 if int16 else 0, args["header_bytes"], args["trace_header_bytes"], args["lead_bytes"],
        args["trail_bytes"], args["samples"], args["traces"])
    if cannot_open is not None:
        if not os.path.lexists(path):
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), os.fsdecode(path))
        raise OSError(f"{os.fsdecode(path)!r} {cannot_open}")
    if name == "SEEK_FAILED":
        raise OSError(f"{os.fsdecode(path)}: status {status}: {words}")
    if name == "NO_MEMORY":
        raise MemoryError(f"{os.fsdecode(path)}: status {status}: {words}")
    if name is not None:
        raise StatusError(status, words)
    if held < args["traces"]:
        warnings.warn(f"{os.fsdecode(path)} holds {held} traces of {args['samples']} samples with these lengths; "
                      f"{args['traces']} were asked for", SegyWarning, stacklevel=2)
    return data[:held], ranges[:held]


def ibm_to_ieee(words, threads=1):
    """Decodes IBM System/360 hexadecimal floats to float32.

    words : the 32-bit word values (0x41100000 is 1.0) as an integer array of any
        integer dtype whose values fit in 32 bits, a Python int or a list of ints; or
        the bytes of the words in file order (sign and exponent byte first) as bytes,
        bytearray or a uint8 array (a memoryview is taken as the array it views).
        Float arrays are refused (a float's own bytes are not IBM words: convert the
        values with ``.astype(np.uint32)`` if they are word values, or pass
        ``x.tobytes()`` if they hold the raw bytes).
    Returns float32, one per word (shape kept for word values). Exact value rounded once
    to the nearest float32; words with exponent byte 0 or 127 are read as 24-bit
    integers, as IBMTOSINGLE reads them; never NaN."""
    threads = threads_arg(threads)
    if isinstance(words, (bytes, bytearray)):
        return _core.ibm_to_ieee(np.frombuffer(bytes(words), dtype=np.uint8), threads)
    try:
        a = np.asarray(words)
    except ValueError:  # lists of differing lengths
        raise TypeError("ibm_to_ieee takes IBM words as integers or bytes, not a ragged list") from None
    if a.dtype == np.uint8:
        return _core.ibm_to_ieee(np.ascontiguousarray(a).reshape(-1), threads)
    if a.size == 0:
        return np.zeros(a.shape, np.float32)
    if a.dtype.kind in "fc":
        raise TypeError(f"ibm_to_ieee takes IBM words as integers or bytes, not {a.dtype} values: a float's bytes "
                        "are not IBM words (use .astype(np.uint32) for word values, .tobytes() for raw bytes)")
    if a.dtype == object and all(isinstance(v, numbers.Integral) and not isinstance(v, bool) for v in a.flat):
        if min(a.flat) < -2**31 or max(a.flat) > 2**32 - 1:
            raise ValueError("IBM words are 32-bit values: some lie outside -2**31 .. 2**32 - 1")
        a = a.astype(np.int64)
    if a.dtype.kind not in "iu":
        raise TypeError(f"ibm_to_ieee takes IBM words as integers or bytes, not {a.dtype}")
    if int(a.min()) < -2**31 or int(a.max()) > 2**32 - 1:
        raise ValueError("IBM words are 32-bit values: some lie outside -2**31 .. 2**32 - 1")
    raw = np.ascontiguousarray(a.astype(np.int64).astype(">u4")).view(np.uint8).reshape(-1)
    return _core.ibm_to_ieee(raw, threads).reshape(a.shape)


def ieee_to_ibm(x, threads=1):
    """Encodes real numbers (taken as float32) as IBM hexadecimal floats.

    x : floats, integers or booleans, any shape; complex numbers, text and dates are
        refused (TypeError).
    Returns a big-endian uint32 array (dtype '>u4') of x's shape: its values are the IBM
    words (1.0 gives 0x41100000) and ``.tobytes()`` is the file's byte sequence. The
    fraction is truncated, not rounded; subnormal floats get the words of their own
    values. IBM floats have no infinity or NaN: those become words of 2**128 or more
    (infinity 0x61100000), which decode to an infinity of their sign."""
    threads = threads_arg(threads)
    try:
        kind = np.asarray(x).dtype.kind
    except ValueError:  # lists of differing lengths
        kind = "O"
    if kind not in "biuf":
        what = type(x).__name__ if kind == "O" else np.asarray(x).dtype
        raise TypeError(f"ieee_to_ibm takes real numbers, not {what}" + (" (complex)" if kind == "c" else ""))
    with np.errstate(over="ignore"):  # beyond float32: an infinity, as documented
        a = np.asarray(x, dtype=np.float32)
    shape = a.shape
    raw = _core.ieee_to_ibm(np.ascontiguousarray(a).reshape(-1), threads)
    return raw.view(">u4").reshape(shape)
