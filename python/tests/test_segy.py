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


def test_bad_files(tmp_path):
    with pytest.raises(FileNotFoundError):
        segy.read(tmp_path / "missing.sgy")
    with pytest.raises(OSError):
        segy.read(tmp_path)
    short = tmp_path / "short.sgy"
    short.write_bytes(b"\0" * 1000)
    with pytest.raises(ValueError, match="status"):
        segy.read(short)
    path = write_segy(tmp_path / "ok.sgy", np.ones((3, 10), np.float32))
    with pytest.raises(ValueError, match="outside"):
        segy.read(path, traces=(2, 5))
