"""Property tests of zarnutil32.segy and the IBM conversions over generated arguments.

Files are written here, byte by byte, from generated layouts: every sample format in both
byte orders, revisions 0, 1 and 2.1, extended textual headers, additional trace headers,
trace headers of random bytes (their sample count now and then disagreeing with the
binary header's), random sample bytes (NaN, infinities and IBM words of every exponent
among them) and a last trace cut short. Calls get generated overrides, trace spans and
header field lists, of the right kinds and of wrong ones.

A call either raises, before any work, TypeError for an argument of the wrong kind,
ValueError (SegyError for a layout or field the file cannot give) for a value that cannot
be right, OSError for a file that cannot be read; or it returns what the file's bytes
hold at the places the returned layout names, decoded here independently of the library.
"""

import os
import warnings

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z
from zarnutil32 import segy

SETTINGS = settings(max_examples=200, deadline=None, derandomize=True, database=None,
                    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])
FEW = settings(SETTINGS, max_examples=40)

# format: (bytes per sample, numpy type of a big-endian sample, native type); 7 and 15 are
# 3-byte integers, decoded by hand.
FORMATS = {1: (4, ">u4", np.float32), 2: (4, ">i4", np.int32), 3: (2, ">i2", np.int16), 5: (4, ">f4", np.float32),
           6: (8, ">f8", np.float64), 7: (3, None, np.int32), 8: (1, "i1", np.int8), 9: (8, ">i8", np.int64),
           10: (4, ">u4", np.uint32), 11: (2, ">u2", np.uint16), 12: (8, ">u8", np.uint64), 15: (3, None, np.uint32),
           16: (1, "u1", np.uint8)}
FIELDS = segy.fields()
BY_NAME = {f[0]: f for f in FIELDS}
BY_BYTE = {f[1]: f for f in FIELDS}
FIELD_BYTES = {"int16": 2, "int32": 4, "S8": 8}


# --- Files ----------------------------------------------------------------------------------

class Bytes(bytes):
    """A generated file's bytes, shown by their length in a falsifying example."""

    def __repr__(self):
        return f"<{len(self)} bytes>"


@st.composite
def segy_files(draw):
    """(file bytes, facts) of a generated SEG-Y file."""
    fmt = draw(st.sampled_from(sorted(FORMATS)))
    big = draw(st.booleans())
    revision = draw(st.sampled_from([(0, 0), (1, 0), (2, 1)]))
    ns, ntr = draw(st.integers(1, 24)), draw(st.integers(0, 6))
    ext = draw(st.integers(0, 2))
    additional = draw(st.integers(0, 2)) if revision[0] >= 2 else 0
    rng = np.random.default_rng(draw(st.integers(0, 2**32 - 1)))
    size = FORMATS[fmt][0]
    order = ">" if big else "<"
    binh = np.zeros(200, order + "i2")
    binh[8], binh[10], binh[12] = 2000, ns, fmt
    head = bytearray(b"\x40" * 3200) + bytearray(binh.tobytes())
    head[3500:3502] = bytes(revision)
    if draw(st.booleans()):
        head[3296:3300] = np.array([16909060], order + "u4").tobytes()
    head[3504:3506] = np.array([ext], order + "i2").tobytes()
    if additional:
        head[3506:3510] = np.array([additional], order + "i4").tobytes()
    out = bytearray(head) + b" " * (3200 * ext)
    disagree = draw(st.integers(0, 5)) == 0
    trace_ns = ns + 1 if disagree else ns
    theaders = rng.integers(0, 256, (ntr, 240 * (1 + additional)), dtype=np.uint8)
    samples = rng.integers(0, 256, (ntr, ns * size), dtype=np.uint8)
    for k in range(ntr):
        theaders[k, 114:118] = np.frombuffer(np.array([trace_ns, 2000], order + "i2").tobytes(), np.uint8)
        out += theaders[k].tobytes() + samples[k].tobytes()
    out += rng.integers(0, 256, draw(st.integers(0, 3)) * (ntr > 0), dtype=np.uint8).tobytes()
    return Bytes(out), dict(format=fmt, big=big, ns=ns, traces=ntr, ext=ext, additional=additional,
                            revision=revision, disagree=disagree)


def put(tmp_path_factory, data, name="g.sgy"):
    path = tmp_path_factory.getbasetemp() / name
    path.write_bytes(data)
    return path


# --- The file decoded here -------------------------------------------------------------------

def ibm_decode(words, integers=False):
    """IBM words (uint32 values) as float32: F * 16**(e - 70) exact in float64, rounded once;
    a zero fraction +0; with integers, exponents 0 and 127 as 24-bit integers."""
    shape = np.shape(words)
    w = np.asarray(words, np.uint64).reshape(-1).astype(np.int64)
    sign, e, f = (w >> 31) & 1, (w >> 24) & 0x7F, w & 0xFFFFFF
    v = f.astype(np.float64) * np.exp2(4.0 * (e - 70))
    v = np.where(f == 0, 0.0, np.where(sign == 1, -v, v))
    with np.errstate(over="ignore"):
        out = v.astype(np.float32)
    if integers:
        edge = (e == 0) | (e == 127)
        out[edge] = (f - (sign << 24))[edge].astype(np.float32)
    return out.reshape(shape)


def decode_samples(raw, fmt, big, native, integers):
    """Samples of one format from their bytes (an (n, ns * bytes) uint8 array)."""
    size, dt, own = FORMATS[fmt]
    n, ns = raw.shape[0], raw.shape[1] // size
    if dt is None:
        b = raw.reshape(n, ns, 3).astype(np.int64)
        b = b if big else b[:, :, ::-1]
        v = b[:, :, 0] << 16 | b[:, :, 1] << 8 | b[:, :, 2]
        v = (v - ((v >> 23) << 24)) if fmt == 7 else v
        v = v.astype(own)
    else:
        v = np.ascontiguousarray(raw).view(dt if big or size == 1 else dt.replace(">", "<")).reshape(n, ns)
        if fmt == 1:
            return ibm_decode(v, integers)
        v = v.astype(own)
    if native:
        return v
    with np.errstate(over="ignore"):
        return v.astype(np.float32)


def decode_field(header, byte, dtype, big):
    """A trace-header field from (n, 240) header bytes, as the library widens it."""
    nb = FIELD_BYTES[dtype]
    raw = np.ascontiguousarray(header[:, byte - 1:byte - 1 + nb])
    if dtype == "S8":
        return raw.view("S8").reshape(-1)
    return raw.view((">" if big else "<") + dtype[0] + str(nb)).reshape(-1).astype(dtype)


def trace_bytes_at(data, lay, first, n, what):
    """(n, k) bytes of traces first.. first + n - 1: their headers or their samples."""
    buf = np.frombuffer(data, np.uint8)
    if what == "header":
        start, length = lay["first_trace_offset"] + lay["lead_bytes"], 240
    else:
        start, length = lay["first_trace_offset"] + lay["lead_bytes"] + lay["trace_header_bytes"], \
            lay["samples"] * FORMATS[lay["format"]][0]
    offs = start + (first + np.arange(n)) * lay["trace_bytes"]
    return buf[offs[:, None] + np.arange(length)[None, :]] if n else np.zeros((0, length), np.uint8)


def sequential_range(v):
    """Minimum and maximum per trace as the readers keep them: from the first sample, later
    NaNs ignored, a NaN first sample NaN for both."""
    if v.shape[1] == 0 or v.shape[0] == 0:
        return np.zeros((v.shape[0], 2), v.dtype)
    if v.dtype.kind != "f":
        return np.c_[v.min(axis=1), v.max(axis=1)]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        lo, hi = np.nanmin(v, axis=1), np.nanmax(v, axis=1)
    first_nan = np.isnan(v[:, 0])
    lo[first_nan] = hi[first_nan] = np.nan
    return np.c_[lo, hi]


# --- Arguments ---------------------------------------------------------------------------

class Wrong:
    """An argument of a kind no parameter takes."""


WRONG_INT = st.sampled_from([1.0, 2.5, "3", True, b"1", Wrong()])
HUGE = st.sampled_from([2**31 - 1, 2**31, -2**31 - 1, 2**40, 2**63, 2**70, -2**70])


def override_values(facts):
    fmt, ns, ext = facts["format"], facts["ns"], facts["ext"]
    return {
        "format": st.one_of(st.sampled_from([fmt, -fmt, 1, 5, -16, 4, 0, 13, 17, -17]), HUGE, WRONG_INT),
        "byteorder": st.sampled_from(["big", "little", "BIG", "", 1, b"big", Wrong()]),
        "header_bytes": st.one_of(st.sampled_from([0, 3600 + 3200 * ext, 3600, 3599, 100, -1, 2**62]), HUGE,
                                  WRONG_INT),
        "samples": st.one_of(st.sampled_from([ns, ns + 1, 1, 0, -1]), HUGE, WRONG_INT),
        "interval_us": st.one_of(st.sampled_from([1, 4000, 0, -5]), HUGE, WRONG_INT),
        "trace_header_bytes": st.one_of(st.sampled_from([240, 480, 0, 100, -1]), HUGE, WRONG_INT),
        "lead_bytes": st.one_of(st.sampled_from([0, 4, -1]), HUGE, WRONG_INT),
        "trail_bytes": st.one_of(st.sampled_from([0, 4, -1]), HUGE, WRONG_INT),
    }


def overrides(facts):
    values = override_values(facts)
    keys = st.lists(st.sampled_from(sorted(values)), unique=True, max_size=3)
    return keys.flatmap(lambda ks: st.fixed_dictionaries({k: values[k] for k in ks}))


def integral(v):
    return isinstance(v, (int, np.integer)) and not isinstance(v, (bool, np.bool_))


def overrides_verdict(over):
    """'type' for a wrong kind, 'value' for a value no file can take, None otherwise."""
    def one(key, v):
        if key == "byteorder":
            return "type" if not isinstance(v, str) else None if v in ("big", "little") else "value"
        if not integral(v):
            return "type"
        lo, hi = (0, 2**62) if key == "header_bytes" else (-2**31, 2**31 - 1)
        return None if lo <= v <= hi else "value"

    return worst(*(one(k, v) for k, v in over.items()))


SPANS = st.one_of(
    st.none(),
    st.builds(slice, st.one_of(st.none(), st.integers(-9, 9)), st.one_of(st.none(), st.integers(-9, 9), HUGE)),
    st.tuples(st.one_of(st.integers(-2, 9), HUGE), st.one_of(st.integers(-2, 9), HUGE)),
    st.sampled_from([slice(0, 4, 2), slice(None, None, -1), (1.5, 2), (0, 2.0), "ab", 5, (True, 1), (0,),
                     slice("a", None), (np.int64(1), np.uint8(2))]),
)


def span_verdict(traces):
    if traces is None:
        return None
    if isinstance(traces, slice):
        if not all(v is None or integral(v) for v in (traces.start, traces.stop, traces.step)):
            return "type"
        return None if traces.step in (None, 1) else "value"
    if not isinstance(traces, tuple) or len(traces) != 2 or not all(integral(v) for v in traces):
        return "type"
    return "value" if min(traces) < 0 else None


def span_of(traces, total):
    """(first, count, past the end) for a span argument judged right."""
    if traces is None:
        return 0, total, False
    if isinstance(traces, slice):
        start, stop, _ = traces.indices(total)
        return start, max(0, stop - start), False
    first, count = int(traces[0]), int(traces[1])
    if first + count > total:
        return min(first, total), max(0, min(count, total - first)), True
    return first, count, False


FIELD_ITEMS = st.one_of(
    st.sampled_from([f[0] for f in FIELDS]),
    st.sampled_from([f[1] for f in FIELDS]),
    st.sampled_from(["nosuch", "", "INLINE", "inline ", "189x", 190, 0, -1, 241, 2**70]),
    st.sampled_from([1.5, None, b"inline", True, Wrong()]),
)
FIELD_LISTS = st.one_of(st.none(), FIELD_ITEMS, st.lists(FIELD_ITEMS, max_size=4))


def fields_verdict(fields):
    items = [] if fields is None else [fields] if isinstance(fields, (str, bytes, int, float, Wrong)) or \
        fields is True else list(fields)
    if isinstance(fields, (bytes, float, Wrong)) or fields is True:
        return "type", []
    if any(not (isinstance(f, str) or integral(f)) for f in items):
        return "type", []
    if any(f not in BY_NAME and (not integral(f) or f not in BY_BYTE) for f in items):
        return "value", []
    return None, items


def field_info(f):
    return BY_NAME[f] if isinstance(f, str) else BY_BYTE[f]


def outcome(call):
    """(result, exception, warnings) of a call."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            return call(), None, caught
        except Exception as e:  # judged by the caller
            return None, e, caught


def check_refusal(e, verdict):
    """A refusal of the right type: TypeError for a wrong kind, ValueError for a value,
    either where a call has both, OSError for a file."""
    assert e is not None, f"no exception for an argument judged {verdict}"
    if verdict == "os":
        assert isinstance(e, OSError), f"{type(e).__name__}: {e}"
    elif verdict == "type":
        assert isinstance(e, TypeError), f"{type(e).__name__}: {e}"
    elif verdict == "value":
        assert isinstance(e, ValueError) and not isinstance(e, TypeError), f"{type(e).__name__}: {e}"
    else:
        assert isinstance(e, (TypeError, ValueError)), f"{type(e).__name__}: {e}"
    assert str(e)


def check_layout_refusal(e):
    """What a readable file may give that cannot be laid out or read as asked."""
    assert isinstance(e, segy.SegyError), f"{type(e).__name__}: {e}"
    assert isinstance(e.status, segy.Status) and e.status != segy.Status.ok and str(e)


def worst(*verdicts):
    """The verdict on a call from those on its arguments."""
    found = {v for v in verdicts if v is not None}
    return None if not found else found.pop() if len(found) == 1 else "either"


# --- segy.read, segy.headers, segy.layout ---------------------------------------------------

@st.composite
def read_cases(draw):
    data, facts = draw(segy_files())
    return (data, facts, draw(overrides(facts)), draw(SPANS), draw(FIELD_LISTS),
            draw(st.sampled_from(["float32", "native", np.float32, "int8"])),
            draw(st.sampled_from(["floats", "integers", "ints"])), draw(st.sampled_from([1, 2, 0])))


def check_layout(lay, size):
    assert lay["status"] == segy.Status.ok and lay["file_bytes"] == size
    assert lay["samples"] >= 1 and lay["trace_bytes"] >= lay["samples"] * FORMATS[lay["format"]][0]
    assert lay["traces"] >= 0 and 0 <= lay["partial_bytes"] < lay["trace_bytes"]
    if lay["traces"] or lay["partial_bytes"]:  # the first trace may start past the end of a file without any
        assert lay["first_trace_offset"] + lay["traces"] * lay["trace_bytes"] + lay["partial_bytes"] <= size


def layout_if_served(e, verdict, path, over, fields):
    """Judges a call that either refused its arguments or the file, or served them: the
    file's layout where it must have served them, else None (the refusal checked)."""
    if verdict is not None:
        check_refusal(e, verdict)
        return None
    lay, le, _ = outcome(lambda: segy.layout(path, **over))
    if le is not None:
        check_layout_refusal(le)
        check_layout_refusal(e)
        assert e.status == le.status
        return None
    check_layout(lay, os.path.getsize(path))
    if fields and lay["trace_header_bytes"] < 240:  # no trace header to read them from
        check_layout_refusal(e)
        assert e.status == segy.Status.bad_field
        return None
    assert e is None, f"{type(e).__name__}: {e}"
    return lay


@SETTINGS
@given(read_cases())
def test_read_gives_the_files_bytes_or_says_why(tmp_path_factory, case):
    data, facts, over, traces, fields, dtype, ibm, threads = case
    path = put(tmp_path_factory, data)
    fv, items = fields_verdict(fields)
    mode = None if dtype in ("float32", "native", np.float32) and ibm in ("floats", "integers") else "value"
    verdict = worst(overrides_verdict(over), span_verdict(traces), fv, mode)
    got, e, caught = outcome(lambda: segy.read(path, traces=traces, threads=threads, dtype=dtype, ibm=ibm,
                                               headers=fields, **over))
    lay = layout_if_served(e, verdict, path, over, items)
    if lay is None:
        return
    first, count, past = span_of(traces, lay["traces"])
    assert past == any(issubclass(w.category, segy.SegyWarning) for w in caught)
    native = dtype == "native"
    want = decode_samples(trace_bytes_at(data, lay, first, count, "samples"), lay["format"],
                          lay["samples_big_endian"], native, ibm == "integers")
    assert got.data.shape == (count, lay["samples"]) and got.data.dtype == want.dtype and got.first == first
    np.testing.assert_array_equal(got.data, want)
    np.testing.assert_array_equal(got.ranges, sequential_range(want))
    heads = trace_bytes_at(data, lay, first, count, "header")
    assert list(got.headers) == list(dict.fromkeys(items))
    for f in items:
        _, byte, dt, _ = field_info(f)
        np.testing.assert_array_equal(got.headers[f], decode_field(heads, byte, dt, lay["big_endian"]))


@st.composite
def header_cases(draw):
    data, facts = draw(segy_files())
    return data, facts, draw(overrides(facts)), draw(SPANS), draw(FIELD_LISTS), draw(st.booleans())


@SETTINGS
@given(header_cases())
def test_headers_give_the_fields_bytes_or_say_why(tmp_path_factory, case):
    data, facts, over, traces, fields, scaled = case
    path = put(tmp_path_factory, data)
    fv, items = fields_verdict(fields)
    if fields is None:
        items = [f[0] for f in FIELDS]
    verdict = worst(overrides_verdict(over), span_verdict(traces), fv)
    got, e, _ = outcome(lambda: segy.headers(path, fields, traces=traces, scaled=scaled, **over))
    # segy.headers reads trace headers whatever the fields, none included.
    lay = layout_if_served(e, verdict, path, over, True)
    if lay is None:
        return
    first, count, _ = span_of(traces, lay["traces"])
    heads = trace_bytes_at(data, lay, first, count, "header")
    big = lay["big_endian"]
    assert list(got) == list(dict.fromkeys(items))
    for f in items:
        name, byte, dt, scalar = field_info(f)
        raw = decode_field(heads, byte, dt, big)
        if scaled and scalar is not None:
            s = decode_field(heads, BY_NAME[scalar][1], "int16", big).astype(np.float64)
            v = raw.astype(np.float64)
            want = np.where(s > 0, v * s, np.where(s < 0, v / -np.where(s < 0, s, -1), v))
            assert got[f].dtype == np.float64
            np.testing.assert_array_equal(got[f], want)
        else:
            assert got[f].dtype == raw.dtype
            np.testing.assert_array_equal(got[f], raw)


@SETTINGS
@given(segy_files(), st.sampled_from([{}, {"byteorder": "little"}, {"byteorder": "big"}, {"header_bytes": 0},
                                      {"format": 4}, {"samples": 2}]))
def test_binary_header_text_and_layout_of_generated_files(tmp_path_factory, file, over):
    data, facts = file
    path = put(tmp_path_factory, data)
    lay, le, _ = outcome(lambda: segy.layout(path, **over))
    if le is None:
        check_layout(lay, len(data))
        if not over and not facts["disagree"]:
            assert (lay["format"], lay["samples"], lay["traces"], lay["extended_headers"],
                    lay["additional_headers"], lay["big_endian"], lay["revision"]) == \
                (facts["format"], facts["ns"], facts["traces"], facts["ext"], facts["additional"], facts["big"],
                 facts["revision"])
    else:
        check_layout_refusal(le)
        assert over or facts["disagree"], str(le)
        if le.status == segy.Status.bad_override:
            for call in (segy.binary_header, segy.text):
                with pytest.raises(segy.SegyError, match="withdrawn") as e:
                    call(path, **over)
                assert e.value.status == segy.Status.bad_override
            return
    b = segy.binary_header(path, **over)
    big = over.get("byteorder", "big" if facts["big"] else "little") == "big"
    head = np.frombuffer(data[3200:3600], (">" if big else "<") + "i2")
    assert (b["interval"], b["samples"], b["format"]) == tuple(int(v) for v in head[[8, 10, 12]])
    assert (b["revision_major"], b["revision_minor"]) == facts["revision"]
    texts, _, caught = outcome(lambda: segy.text(path, **over))
    assert all(isinstance(t, str) and len(t.split("\n")) == 40 for t in texts)
    # Read in the other byte order, a count of extended headers runs past the file: the
    # first record is given, with a word about the rest.
    flipped = "byteorder" in over and big != facts["big"] and facts["ext"] > 0
    assert len(texts) == (1 if flipped else 1 + facts["ext"])
    assert flipped == any(issubclass(w.category, segy.SegyWarning) for w in caught)


@FEW
@given(segy_files(), st.sampled_from(["float32", "native"]), st.sampled_from([1, 2, 5, 2**40]))
def test_dask_chunks_equal_read(tmp_path_factory, file, dtype, per_chunk):
    import dask

    data, facts = file
    path = put(tmp_path_factory, data, "d.sgy")
    over = {"samples": facts["ns"]} if facts["disagree"] else {}
    lazy = segy.to_dask(path, traces_per_chunk=per_chunk, dtype=dtype, **over)
    want = segy.read(path, dtype=dtype, **over).data
    got = dask.compute(lazy, scheduler="sync")[0]
    assert got.dtype == want.dtype and got.shape == want.shape
    np.testing.assert_array_equal(got, want)


@pytest.mark.parametrize("per_chunk", [0, -1, 2.5, "8", True, None])
def test_dask_chunk_sizes_that_cannot_be(tmp_path_factory, per_chunk):
    path = put(tmp_path_factory, bytes(3600), "c.sgy")
    with pytest.raises(TypeError if not integral(per_chunk) else ValueError):
        segy.to_dask(path, traces_per_chunk=per_chunk, format=1, samples=1)


# --- Files that are not there, and names ------------------------------------------------------

def test_files_that_cannot_be_read_are_os_errors(tmp_path):
    for call in (segy.read, segy.headers, segy.layout, segy.binary_header, segy.text, segy.to_dask):
        with pytest.raises(FileNotFoundError):
            call(tmp_path / "missing.sgy")
        with pytest.raises(OSError):
            call(tmp_path)
    with pytest.raises(FileNotFoundError):
        segy.read_traces(tmp_path / "missing.sgy", 1, 10, 2)
    with pytest.raises(OSError):
        segy.read_traces(tmp_path, 1, 10, 2)


def test_a_file_name_that_is_not_utf8_is_read(tmp_path):
    data = bytearray(3600)
    data[3220:3222], data[3224:3226] = (3).to_bytes(2, "big"), (16).to_bytes(2, "big")
    data += bytes(240) + b"\x01\x02\x03"
    name = os.path.join(os.fsencode(tmp_path), b"caf\xe9.sgy")
    with open(name, "wb") as fh:
        fh.write(data)
    np.testing.assert_array_equal(segy.read(name).data, [[1, 2, 3]])
    assert segy.layout(name)["traces"] == 1 and segy.headers(name, ["inline"])["inline"].tolist() == [0]
    with pytest.raises(FileNotFoundError):
        segy.read(os.path.join(os.fsencode(tmp_path), b"caf\xe9-missing.sgy"))
    with pytest.raises(segy.SegyError, match="caf.*read without trace headers"):
        segy.headers(name, [1], header_bytes=0, format=16, samples=1)


# --- segy.to_zarr ----------------------------------------------------------------------------

@FEW
@given(segy_files(), st.lists(FIELD_ITEMS, max_size=4), st.sampled_from([1, 3, 4096]))
def test_to_zarr_holds_what_read_and_headers_give(tmp_path_factory, file, fields, per_chunk):
    pytest.importorskip("zarr")
    import dask
    import shutil

    data, facts = file
    path = put(tmp_path_factory, data, "zr.sgy")
    store = tmp_path_factory.getbasetemp() / "zr.zarr"
    shutil.rmtree(store, ignore_errors=True)
    over = {"samples": facts["ns"]} if facts["disagree"] else {}
    fv, items = fields_verdict(fields)
    if fv is None and any(field_info(f)[0] == "samples" for f in items if isinstance(f, str)):
        fv = "value"  # a header array would take the samples' name
    with dask.config.set(scheduler="sync"):
        group, e, _ = outcome(lambda: segy.to_zarr(path, store, traces_per_chunk=per_chunk, headers=fields, **over))
    if fv is not None:
        check_refusal(e, fv)
        return
    assert e is None, f"{type(e).__name__}: {e}"
    t = segy.read(path, headers=items, **over)
    np.testing.assert_array_equal(group["samples"][:], t.data)
    for f in items:
        # The 8-byte text field is stored as the integer of its bytes, first byte highest.
        want = t.headers[f].view(">u8").astype(np.uint64) if field_info(f)[2] == "S8" else t.headers[f]
        assert group[str(f)].dtype == want.dtype
        np.testing.assert_array_equal(group[str(f)][:], want)


# --- segy.read_traces (READ_SEGY_TRACES as it stands) -----------------------------------------

ROUTINE = {1: (4, None), 7: (4, None), 2: (4, ">i4"), -2: (4, "<i4"), 3: (2, ">i2"), -3: (2, "<i2"),
           4: (1, "u1"), -4: (1, "u1"), 5: (4, ">f4"), -5: (4, "<f4")}


@st.composite
def routine_cases(draw):
    data, facts = draw(segy_files())
    whole = st.one_of(st.integers(-3, 30), HUGE, WRONG_INT)
    return (data, facts, draw(st.one_of(st.sampled_from(sorted(ROUTINE)), st.sampled_from([0, 6, -1, -7]), HUGE,
                                        WRONG_INT)),
            draw(st.one_of(st.just(facts["ns"]), whole)), draw(st.one_of(st.integers(0, 8), whole)),
            draw(st.one_of(st.sampled_from([3600, 0, 3600 + 3200 * facts["ext"], -5]), whole)),
            draw(st.one_of(st.sampled_from([240, 0]), whole)), draw(st.sampled_from([0, 0, 4, -4, 2**31])),
            draw(st.booleans()))


@SETTINGS
@given(routine_cases())
def test_read_traces_gives_what_the_routine_reads(tmp_path_factory, case):
    data, facts, fmt, ns, ntr, h, t, a, int16 = case
    path = put(tmp_path_factory, data, "r.sgy")
    args = dict(format=fmt, samples=ns, traces=ntr, header_bytes=h, trace_header_bytes=t, lead_bytes=a)
    verdict = worst(*("type" if not integral(v) else None if -2**31 <= v < 2**31 else "value" for v in args.values()))
    if verdict is None and (ns < 2 or ntr < 2 or fmt not in ROUTINE):
        verdict = "value"  # the routine's statuses BAD_COUNT and BAD_FORMAT
    got, e, caught = outcome(lambda: segy.read_traces(path, int16=int16, **args))
    if verdict is not None:
        check_refusal(e, verdict)
        return
    # Where the routine reads each trace's samples as it walks the file: from 2A + H (H > 0)
    # or 0, each trace after its leading skip (A > 0) and its header (H > 0).
    size, dt = ROUTINE[fmt]
    start = 2 * a + h if h > 0 else 0
    lead = max(a, 0) + (t if h > 0 else 0)
    step = lead + ns * size
    last = len(data) - start - lead - ns * size  # where the last whole trace may start, from the first
    held = 0 if step <= 0 or last < 0 else last // step + 1
    if held and h > 0 and (start < 0 or start + max(a, 0) + t < 0):  # a positioning before the file's start
        check_refusal(e, "os")
        return
    assert e is None, f"{type(e).__name__}: {e}"
    x, ranges = got
    held = min(held, ntr)
    assert x.shape == (held, ns) and ranges.shape == (held, 2)
    assert (held < ntr) == any(issubclass(w.category, segy.SegyWarning) for w in caught)
    buf = np.frombuffer(data, np.uint8)
    raw = buf[(start + lead + np.arange(held) * step)[:, None] + np.arange(ns * size)[None, :]] if held else \
        np.zeros((0, ns * size), np.uint8)
    if fmt in (1, 7):
        w = raw.reshape(held, ns, 4)
        w = w if fmt == 1 else w[:, :, ::-1]
        want = ibm_decode(np.ascontiguousarray(w).view(">u4").reshape(held, ns), integers=True)
    else:
        want = np.ascontiguousarray(raw).view(dt).reshape(held, ns)
        if not (int16 and abs(fmt) in (3, 4)):
            want = want.astype(np.float32)
    if int16 and abs(fmt) in (3, 4):
        assert x.dtype == np.int16
        np.testing.assert_array_equal(x, want.astype(np.int16))
        u = want.astype(np.int64) & 0xFFFF  # ranged as unsigned 16-bit values
        np.testing.assert_array_equal(ranges, sequential_range(u))
    else:
        assert x.dtype == np.float32
        np.testing.assert_array_equal(x, want)
        np.testing.assert_array_equal(ranges, sequential_range(want))


# --- ibm_to_ieee and ieee_to_ibm --------------------------------------------------------------

SHAPES = hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=5)


def word_arrays():
    ints = hnp.arrays(st.sampled_from([np.uint32, np.int32, np.int64, np.uint64, np.int16, np.uint16, np.int8,
                                       np.dtype(">u4"), np.dtype("<i8")]), SHAPES)
    return st.one_of(ints, ints.filter(lambda a: a.ndim >= 1).map(lambda a: a[::-1][::2]))


def kind_of(x):
    """numpy's kind of what an argument becomes as an array ('O' where it cannot be one)."""
    try:
        return np.asarray(x).dtype.kind
    except ValueError:  # ragged
        return "O"


def to_words(a):
    """The 32-bit words of integer values (negative values as their two's complement)."""
    return (np.asarray(a).astype(np.int64) & 0xFFFFFFFF).astype(np.uint32)


@SETTINGS
@given(st.one_of(word_arrays(), st.lists(st.integers(-2**31, 2**32 - 1), max_size=6), st.integers(-2**31, 2**32 - 1),
                 st.lists(st.integers(), max_size=3),
                 st.lists(st.one_of(st.integers(-5, 5), st.floats(), st.none(), st.sampled_from(["", "7", "x"])),
                          max_size=4),
                 hnp.arrays(st.sampled_from([np.float32, np.float64, np.float16, np.complex64, np.bool_, "U3", "S4",
                                             "M8[D]", "m8[s]"]), SHAPES)),
       st.sampled_from([1, 3]))
def test_ibm_to_ieee_of_word_values(words, threads):
    got, e, _ = outcome(lambda: z.ibm_to_ieee(words, threads=threads))
    whole = isinstance(words, int) or isinstance(words, list) and all(isinstance(v, int) for v in words)
    a = np.asarray(words) if whole or kind_of(words) != "O" else None
    if a is not None and a.size == 0:
        assert e is None and got.shape == a.shape and got.dtype == np.float32
        return
    if not whole and kind_of(words) not in "iu":
        check_refusal(e, "type")
        return
    if int(a.min()) < -2**31 or int(a.max()) > 2**32 - 1:
        check_refusal(e, "value")
        return
    assert e is None, f"{type(e).__name__}: {e}"
    assert got.dtype == np.float32 and got.shape == a.shape
    np.testing.assert_array_equal(got, ibm_decode(to_words(a.astype(np.int64)), integers=True))
    assert not np.isnan(got).any()


@SETTINGS
@given(st.one_of(st.binary(max_size=24), st.binary(max_size=24).map(bytearray),
                 st.binary(max_size=24).map(memoryview),
                 hnp.arrays(np.uint8, st.tuples(st.integers(0, 6), st.sampled_from([4, 8]))).map(lambda a: a[::-1]),
                 hnp.arrays(np.uint8, st.integers(0, 24))),
       st.sampled_from([1, 2]))
def test_ibm_to_ieee_of_bytes(raw, threads):
    b = bytes(np.ascontiguousarray(raw)) if isinstance(raw, np.ndarray) else bytes(raw)
    got, e, _ = outcome(lambda: z.ibm_to_ieee(raw, threads=threads))
    if len(b) % 4:
        check_refusal(e, "value")
        return
    assert e is None, f"{type(e).__name__}: {e}"
    assert got.dtype == np.float32 and got.shape == (len(b) // 4,)
    np.testing.assert_array_equal(got, ibm_decode(np.frombuffer(b, ">u4"), integers=True))


def test_ibm_to_ieee_refuses_the_bytes_of_other_kinds():
    with pytest.raises(TypeError, match="float64"):
        z.ibm_to_ieee(memoryview(np.array([1.5])))
    np.testing.assert_array_equal(z.ibm_to_ieee(memoryview(np.array([0x41100000], np.uint32))), [1.0])
    with pytest.raises(TypeError):
        z.ibm_to_ieee([[1, 2], [3]])


# Floats that float32 holds exactly (subnormals, the smallest normal, the largest), and
# doubles beyond its range either way.
F32_EDGES = [float(np.float32(v)) for v in (1e-45, -1e-45, 1e-40, 1.1754942e-38, 1.1754944e-38, 3.4028235e38)]
FLOATS32 = st.one_of(st.floats(width=32), st.sampled_from([0.0, -0.0] + F32_EDGES))
FLOATS = st.one_of(FLOATS32, st.floats(), st.sampled_from([1e39, -1e300, 5e-324, 1e-50]))


def float_arrays():
    a = hnp.arrays(st.sampled_from([np.float16, np.int32, np.int64, np.uint8, np.bool_]), SHAPES)
    f = st.one_of(hnp.arrays(np.float32, SHAPES, elements=FLOATS32), hnp.arrays(np.float64, SHAPES, elements=FLOATS))
    return st.one_of(a, f, f.filter(lambda v: v.ndim >= 1).map(lambda v: v[::-1][::2]))


@SETTINGS
@given(st.one_of(float_arrays(), FLOATS, st.lists(FLOATS, max_size=5),
                 hnp.arrays(st.sampled_from([np.complex128, "U3", "M8[D]", "m8[s]", "S2"]), SHAPES),
                 st.sampled_from([1 + 2j, "1.5", None, [1.0, "x"], Wrong(), [[1.0], [2.0, 3.0]]])),
       st.sampled_from([1, 3]))
def test_ieee_to_ibm_words_decode_to_the_value_truncated(x, threads):
    got, e, _ = outcome(lambda: z.ieee_to_ibm(x, threads=threads))
    if kind_of(x) not in "biuf":
        check_refusal(e, "type")
        return
    assert e is None, f"{type(e).__name__}: {e}"
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        v = np.asarray(x).astype(np.float32)
    assert got.dtype == np.dtype(">u4") and got.shape == v.shape
    back = ibm_decode(got)
    fin = np.isfinite(v)
    # A word's value is the float's, its fraction truncated to the 21-24 bits that the
    # hexadecimal exponent leaves: never larger, never more than 2**-20 of it smaller.
    assert np.all(np.signbit(back[fin & (v != 0)]) == np.signbit(v[fin & (v != 0)]))
    assert np.all(np.abs(back[fin]) <= np.abs(v[fin]))
    assert np.all(np.abs(v[fin] - back[fin]) <= np.abs(v[fin]) * 2.0**-20)
    assert np.all(got[v == 0] == 0)
    # IBM floats have neither: infinities and NaNs become words of 2**128 or more, which
    # decode to an infinity of their sign.
    special = ~fin
    assert np.all(np.isinf(back[special]) & (np.signbit(back[special]) == np.signbit(v[special])))
