import numpy as np
import pytest
import segyio

import zarnutil32 as z
from zarnutil32 import segy


def write_segy(path, traces, fmt=1, endian="big", ext_headers=0, interval=4000):
    spec = segyio.spec()
    spec.format = fmt
    spec.samples = np.arange(traces.shape[1]) * interval / 1000.0
    spec.tracecount = traces.shape[0]
    spec.endian = endian
    spec.ext_headers = ext_headers
    with segyio.create(str(path), spec) as f:
        for i, t in enumerate(traces):
            f.header[i] = {segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                           segyio.TraceField.TRACE_SAMPLE_COUNT: traces.shape[1],
                           segyio.TraceField.TRACE_SAMPLE_INTERVAL: interval}
            f.trace[i] = t.astype({1: np.float32, 5: np.float32, 2: np.int32, 3: np.int16}[fmt])
        f.bin.update({segyio.BinField.Samples: traces.shape[1], segyio.BinField.Interval: interval,
                      segyio.BinField.Format: fmt})
    return path


def segyio_traces(path, endian="big"):
    with segyio.open(str(path), ignore_geometry=True, endian=endian) as f:
        return f.trace.raw[:]


# (id, segyio format, endian, extended headers, sample values, reference). The reference
# is what segyio's reader makes of the file, except where segyio does not reopen its own
# file (little-endian with extended headers): there the samples it was given, which IEEE
# floats keep exactly. Trace lengths are even: segyio 1.8 writes traces of an odd number
# of 16-bit samples two bytes short.
FILES = [
    ("ibm-big", 1, "big", 0, "float", "segyio"),
    ("ibm-little", 1, "little", 0, "float", "segyio"),
    ("ieee-big-ext2", 5, "big", 2, "float", "segyio"),
    ("ieee-little-ext1", 5, "little", 1, "float", "input"),
    ("int32-little", 2, "little", 0, "int", "segyio"),
    ("int16-big-ext1", 3, "big", 1, "int", "segyio"),
    ("int16-little", 3, "little", 0, "int", "segyio"),
]


@pytest.mark.parametrize("name,fmt,endian,ext,kind,refsrc", FILES, ids=[f[0] for f in FILES])
def test_read_equals_segyio(tmp_path, rng, name, fmt, endian, ext, kind, refsrc):
    if kind == "float":
        traces = rng.normal(0.0, 100.0, (37, 250)).astype(np.float32)
    else:
        traces = rng.integers(-30000, 30000, (37, 250)).astype(np.float32)
    path = write_segy(tmp_path / f"{name}.sgy", traces, fmt, endian, ext)
    ref = segyio_traces(path, endian) if refsrc == "segyio" else traces
    got = segy.read(path)
    assert got.data.dtype == np.float32 and got.data.shape == (37, 250)
    np.testing.assert_array_equal(got.data, ref)
    np.testing.assert_array_equal(got.ranges[:, 0], ref.min(axis=1))
    np.testing.assert_array_equal(got.ranges[:, 1], ref.max(axis=1))
    lay = got.layout
    assert lay["samples"] == 250 and lay["interval_us"] == 4000 and lay["traces"] == 37
    assert lay["extended_headers"] == ext and lay["big_endian"] == (endian == "big")
    assert got.interval == pytest.approx(0.004)
    # Spans of traces, each read with one call of the reader, a single one included.
    for first, count in [(0, 1), (5, 1), (36, 1), (3, 10), (35, 2)]:
        part = segy.read(path, traces=(first, count))
        np.testing.assert_array_equal(part.data, ref[first:first + count])
    np.testing.assert_array_equal(segy.read(path, traces=slice(30, None)).data, ref[30:])
    np.testing.assert_array_equal(segy.read(path, threads=4).data, ref)


def test_ibm_round_trip_and_known_words(rng):
    x = np.array([1.0, 3.1415927, -118.625, 0.0], np.float32)
    words = z.ieee_to_ibm(x)
    assert words.dtype == np.dtype(">u4")
    assert [int(w) for w in words[:2]] == [0x41100000, 0x413243F6]
    assert words[2:].tobytes() == bytes.fromhex("C276A000") + bytes(4)
    back = z.ibm_to_ieee(words.tobytes())
    np.testing.assert_array_equal(back[[0, 2, 3]], x[[0, 2, 3]])
    assert back[1] == np.float32(3.141592) # the fraction is truncated on the way in
    np.testing.assert_array_equal(z.ibm_to_ieee(np.array([0x41100000, 0xC276A000], np.uint32)), [1.0, -118.625])
    # Word values of any integer type, Python ints and lists; floats refused.
    for words_in in ([0x41100000, 0xC276A000], np.array([0x41100000, 0xC276A000], np.int64),
                     np.array([0x41100000, -0x3D896000], np.int32), np.array([0x41100000, 0xC276A000], np.uint64)):
        np.testing.assert_array_equal(z.ibm_to_ieee(words_in), [1.0, -118.625])
    assert z.ibm_to_ieee(0x41100000) == 1.0 and z.ibm_to_ieee([]).shape == (0,)
    with pytest.raises(TypeError, match="float64 values: a float's bytes are not IBM words"):
        z.ibm_to_ieee(np.array([1.5]))
    with pytest.raises(ValueError, match="32-bit"):
        z.ibm_to_ieee([2**32])
    # IBM words carry a 24-bit fraction: values with at most 21 significant bits survive
    # the round trip exactly; others lose at most their low bits (truncation).
    big = rng.normal(0, 1e3, 100_000).astype(np.float32)
    back = z.ibm_to_ieee(z.ieee_to_ibm(big, threads=4), threads=4)
    assert np.all(np.abs(back - big) <= np.abs(big) * 2.0**-20)
    assert np.all(np.abs(back) <= np.abs(big))


def test_read_traces_as_it_stands(tmp_path, rng):
    traces = rng.integers(-1000, 1000, (4, 20)).astype(np.float32)
    path = write_segy(tmp_path / "i16.sgy", traces, fmt=3)
    data, ranges = segy.read_traces(path, format=3, samples=20, traces=4, int16=True)
    assert data.dtype == np.int16
    np.testing.assert_array_equal(data, traces.astype(np.int16))
    with pytest.raises(ValueError, match="status -4"):
        segy.read_traces(path, format=6, samples=20, traces=4)
    # More traces than the file holds: those it holds, and a word about it (this once
    # allocated and NaN-filled what was asked for).
    with pytest.warns(segy.SegyWarning, match="holds 4 traces"):
        data, ranges = segy.read_traces(path, format=3, samples=20, traces=2**31 - 1)
    assert data.shape == (4, 20) and ranges.shape == (4, 2)


def test_bad_files(tmp_path):
    with pytest.raises(FileNotFoundError):
        segy.read(tmp_path / "missing.sgy")
    with pytest.raises(OSError):
        segy.read(tmp_path)
    short = tmp_path / "short.sgy"
    short.write_bytes(b"\0" * 1000)
    with pytest.raises(segy.SegyError, match="shorter than the 3600 bytes") as e:
        segy.read(short)
    assert e.value.status == segy.Status.no_binary_header
    path = write_segy(tmp_path / "ok.sgy", np.ones((3, 10), np.float32))
    with pytest.warns(segy.SegyWarning, match="holds 3 traces"):
        assert segy.read(path, traces=(2, 5)).data.shape == (1, 10)
    with pytest.raises(segy.SegyError, match="format 4 \\(fixed point with gain\\) was withdrawn"):
        segy.read(path, format=4)
    with pytest.raises(TypeError, match="unknown argument sample"):
        segy.read(path, sample=3)
    with pytest.raises(segy.SegyError, match="no trace-header field starts at byte 190"):
        segy.headers(path, [190])
    with pytest.raises(ValueError, match="dtype"):
        segy.read(path, dtype="int8")


# Every field of the standard trace header that segyio knows, in both byte orders: the
# values written are distinct per trace and field, within each field's width. Two are
# left out: segyio 1.8 writes and reads the source water depth (bytes 61-64, four bytes
# in the standard) as two bytes, and splits the 8-byte header name (bytes 233-240) into
# two integers. In little-endian files segyio 1.8's attributes() reads 2-byte fields
# wrongly (as the top half of a 4-byte word); there its per-trace headers are compared.
@pytest.mark.parametrize("endian", ["big", "little"])
def test_headers_equal_segyio_for_every_field(tmp_path, endian):
    path = str(tmp_path / f"h-{endian}.sgy")
    ntr, ns = 30, 8
    spec = segyio.spec()
    spec.format, spec.samples, spec.tracecount, spec.endian = 5, np.arange(ns), ntr, endian
    fields = [int(f) for f in segyio.TraceField.enums() if int(f) not in (61, 115, 117)]
    with segyio.create(path, spec) as f:
        for k in range(ntr):
            f.header[k] = {fld: ((k + 1) * 37 + fld) * (-1) ** k for fld in fields}
            f.header[k] = {115: ns, 117: 4000}
            f.trace[k] = np.full(ns, k, np.float32)
        f.bin.update({segyio.BinField.Samples: ns, segyio.BinField.Interval: 4000, segyio.BinField.Format: 5})
    got = segy.headers(path)
    by_byte = {f[1]: f[0] for f in segy.fields()}
    with segyio.open(path, ignore_geometry=True, endian=endian) as f:
        for fld in map(int, segyio.TraceField.enums()):
            if fld == 61 or fld >= 233:
                continue
            if endian == "little" and got[by_byte[fld]].dtype == np.int16:
                want = np.array([f.header[k][fld] for k in range(ntr)])
            else:
                want = f.attributes(fld)[:]
            np.testing.assert_array_equal(got[by_byte[fld]], want, err_msg=str(fld))
            np.testing.assert_array_equal(segy.headers(path, [fld])[fld], want, err_msg=str(fld))


def test_headers_scaled_and_in_the_same_pass(tmp_path):
    path = str(tmp_path / "s.sgy")
    spec = segyio.spec()
    spec.format, spec.samples, spec.tracecount = 1, np.arange(10), 4
    with segyio.create(path, spec) as f:
        for k, (sc, se) in enumerate([(-100, 10), (10, -1000), (0, 0), (1, 1)]):
            f.header[k] = {71: sc, 69: se, 181: 12345 + k, 73: -5, 41: 250}
            f.trace[k] = np.zeros(10, np.float32)
    h = segy.headers(path, ["cdp_x", 73, "receiver_elevation", "scalar_coordinate"], scaled=True)
    np.testing.assert_array_equal(h["cdp_x"], [123.45, 123460.0, 12347.0, 12348.0])
    np.testing.assert_array_equal(h[73], [-0.05, -50.0, -5.0, -5.0])
    np.testing.assert_array_equal(h["receiver_elevation"], [2500.0, 0.25, 250.0, 250.0])
    assert h["scalar_coordinate"].dtype == np.int16
    t = segy.read(path, headers=["cdp_x", 71], traces=(1, 2))
    np.testing.assert_array_equal(t.headers["cdp_x"], [12346, 12347])
    np.testing.assert_array_equal(t.headers[71], [10, 0])


def test_binary_header_and_text(tmp_path):
    path = str(tmp_path / "t.sgy")
    spec = segyio.spec()
    spec.format, spec.samples, spec.tracecount, spec.ext_headers = 1, np.arange(10), 2, 1
    with segyio.create(path, spec) as f:
        f.text[0] = segyio.tools.create_text_header({1: "CLIENT ZARNU", 2: "LINE 7 ~ {}"})
        f.text[1] = b"C 1 EXTENDED HEADER IN ASCII".ljust(3200)
        f.bin.update({segyio.BinField.JobID: 42, segyio.BinField.Interval: 2000, segyio.BinField.Samples: 10})
        f.trace[0] = f.trace[1] = np.zeros(10, np.float32)
    b = segy.binary_header(path)
    assert (b["job_id"], b["interval"], b["samples"], b["format"], b["extended_headers"]) == (42, 2000, 10, 1, 1)
    texts = segy.text(path)
    assert len(texts) == 2
    lines = texts[0].split("\n")
    assert len(lines) == 40 and lines[0] == "C 1 CLIENT ZARNU" and lines[1] == "C 2 LINE 7 ~ {}"
    assert texts[1].split("\n")[0] == "C 1 EXTENDED HEADER IN ASCII"
    # Every EBCDIC byte decodes as code page 037 does (control characters as blanks).
    record = bytearray(b"\x40" * 3200)
    record[80:80 + 192] = bytes(range(0x40, 0x100))
    with open(path, "r+b") as fh:
        fh.write(record)
    want = "".join(" " if ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0 else c
                   for c in bytes(range(0x40, 0x100)).decode("cp037"))
    lines = segy.text(path)[0].split("\n")
    assert lines[1:4] == [want[:80].rstrip(" "), want[80:160].rstrip(" "), want[160:].rstrip(" ")]


# Formats 6 to 16 of revision 2.1 in both byte orders, written here: float32 by default,
# the format's own type on request, one-sample traces.
FORMATS = [(6, ">f8"), (7, None), (8, "i1"), (9, ">i8"), (10, ">u4"), (11, ">u2"), (12, ">u8"), (15, None),
           (16, "u1"), (2, ">i4"), (3, ">i2"), (5, ">f4")]


def write_rev2(path, fmt, dtype, values, big=True):
    """A revision 2.1 file of one trace header per trace, samples of `dtype`."""
    ntr, ns = values.shape
    order = ">" if big else "<"
    binh = np.zeros(200, order + "i2")
    binh[8], binh[10], binh[12] = 1000, ns, fmt
    head = bytearray(b" " * 3200) + bytearray(binh.tobytes())
    head[3500:3502] = b"\x02\x01"
    head[3296:3300] = np.array([16909060], order + "u4").tobytes()
    with open(path, "wb") as fh:
        fh.write(bytes(head))
        for k in range(ntr):
            th = np.zeros(120, order + "i2")
            th[57], th[58] = ns, 1000
            fh.write(th.tobytes())
            if dtype is None:  # 3-byte integers
                words = values[k].astype(np.int64) & 0xFFFFFF
                b = np.stack([(words >> 16) & 0xFF, (words >> 8) & 0xFF, words & 0xFF], axis=1).astype(np.uint8)
                fh.write((b if big else b[:, ::-1]).tobytes())
            else:
                fh.write(values[k].astype(dtype if big else dtype.replace(">", "<")).tobytes())


@pytest.mark.parametrize("fmt,dtype", FORMATS, ids=[str(f[0]) for f in FORMATS])
@pytest.mark.parametrize("big", [True, False], ids=["big", "little"])
@pytest.mark.parametrize("ns", [1, 33])
def test_revision_two_formats(tmp_path, rng, fmt, dtype, big, ns):
    native = {7: np.int32, 15: np.uint32}.get(fmt) or np.dtype(dtype).newbyteorder("=")
    info = np.iinfo(native) if np.dtype(native).kind in "iu" else None
    lo, hi = (-2**23, 2**23 - 1) if fmt == 7 else (0, 2**24 - 1) if fmt == 15 else \
        (info.min, info.max) if info else (-1e30, 1e30)
    if info is not None:
        values = rng.integers(lo, hi, (5, ns), dtype=np.int64 if fmt != 12 else np.uint64, endpoint=True)
        values[0, 0] = lo
        values[-1, -1] = hi
    else:
        values = rng.normal(0, 1e20, (5, ns))
    values = values.astype(native)
    path = tmp_path / "f.sgy"
    write_rev2(path, fmt, dtype, values, big)
    got = segy.read(path, dtype="native")
    assert got.data.dtype == np.dtype(native) and got.layout["revision"] == (2, 1)
    np.testing.assert_array_equal(got.data, values)
    np.testing.assert_array_equal(got.ranges, np.c_[values.min(axis=1), values.max(axis=1)])
    f32 = segy.read(path)
    assert f32.data.dtype == np.float32
    np.testing.assert_array_equal(f32.data, values.astype(np.float32))
    np.testing.assert_array_equal(segy.read(path, traces=(4, 1)).data, values[4:].astype(np.float32))


def _empty_file(tmp_path):
    """A revision 1 file header of 3 one-byte samples per trace and no trace."""
    data = bytearray(3600)
    data[3220:3222], data[3224:3226] = (3).to_bytes(2, "big"), (16).to_bytes(2, "big")
    path = tmp_path / "empty.sgy"
    path.write_bytes(bytes(data))
    return path


def _peak_bytes(call):
    """The largest memory numpy and Python held at once during call()."""
    import tracemalloc

    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


# Faults the property tests found, one row each: the call and what it must raise.
FAULTS = [
    ("an override beyond 32 bits was a RuntimeError", lambda p: segy.read(p, samples=2**40), segy.SegyError,
     "samples 1099511627776 is out of range"),
    ("a file header beyond any file overflowed the first trace's offset",
     lambda p: segy.read(p, header_bytes=2**63 - 1, lead_bytes=4), segy.SegyError, "lies beyond any file"),
    ("header fields without trace headers were read from the samples, and past the read buffer",
     lambda p: segy.read(p, header_bytes=0, format=16, samples=1, headers=["inline"]), segy.SegyError,
     "read without trace headers"),
    ("the binary header with an override that cannot be right was 'no binary header'",
     lambda p: segy.binary_header(p, format=4), segy.SegyError, "withdrawn"),
    ("the textual headers with such an override were the first record alone", lambda p: segy.text(p, format=4),
     segy.SegyError, "withdrawn"),
    ("a byte order of another kind was a ValueError", lambda p: segy.read(p, byteorder=1), TypeError, "byteorder"),
    ("header fields as bytes were read as byte positions 105, 110, ...", lambda p: segy.headers(p, b"inline"),
     TypeError, "name \\(str\\)"),
    ("a chunk length of another kind was a ValueError", lambda p: segy.to_dask(p, traces_per_chunk=2.5), TypeError,
     "whole number"),
    ("the header field 'samples' was written over the samples array",
     lambda p: segy.to_zarr(p, p.parent / "s.zarr", headers=["inline", "samples"]), ValueError, "byte position, 115"),
    ("READ_SEGY_TRACES' sample count 10.9 was read as 10", lambda p: segy.read_traces(p, 1, 10.9, 3), TypeError,
     "samples must be a whole number"),
    ("a format code beyond 32 bits was a TypeError about the binding's arguments",
     lambda p: segy.read_traces(p, 2**40, 10, 3), ValueError, "format 1099511627776 is out of range"),
    ("a memoryview of floats was decoded as IBM words", lambda p: z.ibm_to_ieee(memoryview(np.array([1.5]))),
     TypeError, "float64"),
    ("complex numbers lost their imaginary part", lambda p: z.ieee_to_ibm(np.array([1 + 2j])), TypeError, "complex"),
    ("dates were encoded as their day numbers", lambda p: z.ieee_to_ibm(np.array(["2020-01-01"], "datetime64[D]")),
     TypeError, "datetime64"),
    ("text was parsed as numbers", lambda p: z.ieee_to_ibm("1.5"), TypeError, "real numbers"),
]


@pytest.mark.parametrize("call,error,words", [f[1:] for f in FAULTS], ids=[f[0] for f in FAULTS])
def test_faults_found_by_the_property_tests(tmp_path, call, error, words):
    path = write_segy(tmp_path / "f.sgy", np.ones((3, 10), np.float32))
    with pytest.raises(error, match=words) as e:
        call(path)
    if isinstance(e.value, segy.SegyError):
        assert e.value.status in (segy.Status.bad_override, segy.Status.bad_field)


def test_faults_found_by_the_property_tests_in_results(tmp_path):
    # A file without traces gave a ZeroDivisionError in to_zarr.
    import dask

    empty = _empty_file(tmp_path)
    with dask.config.set(scheduler="sync"):
        group = segy.to_zarr(empty, tmp_path / "e.zarr", headers=["inline"])
    assert group["samples"].shape == (0, 3) and group["inline"].shape == (0,) and group.attrs["traces"] == 0
    # Subnormal floats were encoded between 2**-127 and 2**-126 (2**-149 as 5.9e-39).
    tiny = np.array([2.0**-149, -2.0**-140, 1e-40], np.float32)
    words = z.ieee_to_ibm(tiny)
    assert int(words[0]) == 0x1B800000
    np.testing.assert_array_equal(z.ibm_to_ieee(words), tiny)
    # READ_SEGY_TRACES asked for 2**31 - 1 samples of a small file allocated and NaN-filled
    # two traces of them (16 GB); a format it refuses allocated all that was asked for.
    path = write_segy(tmp_path / "r.sgy", np.ones((3, 10), np.float32))
    with pytest.warns(segy.SegyWarning, match="holds 0 traces"):
        assert _peak_bytes(lambda: segy.read_traces(path, 3, 2**31 - 1, 2)) < 2**20
    with pytest.raises(ValueError, match="status -4"):
        segy.read_traces(path, 6, 2**31 - 1, 2**31 - 1)
