import sys

import numpy as np
import pytest

import zarnutil32 as z


@pytest.mark.parametrize("order", ["little", "big", "native"])
def test_plot_vectors_round_trip(tmp_path, rng, order):
    n = 5000  # several 4096-byte blocks of the buffered writer
    x = rng.normal(size=n).astype(np.float32)
    y = rng.normal(size=n).astype(np.float32)
    pen = np.where(np.arange(n) % 7 == 0, 3, 2).astype(np.int32)
    path = tmp_path / "p.vec"
    z.write_plot_vectors(path, x, y, pen, byteorder=order)
    e = {"little": "<", "big": ">", "native": "="}[order]
    rec = np.zeros(n, dtype=[("x", e + "f4"), ("y", e + "f4"), ("pen", e + "i4")])
    rec["x"], rec["y"], rec["pen"] = x, y, pen
    assert path.read_bytes() == rec.tobytes()
    rx, ry, rp = z.read_plot_vectors(path, byteorder=order)
    np.testing.assert_array_equal(rx, x)
    np.testing.assert_array_equal(ry, y)
    np.testing.assert_array_equal(rp, pen)
    rx2, _, _ = z.read_plot_vectors(rec.tobytes(), byteorder=order)
    np.testing.assert_array_equal(rx2, x)


def test_repeated_moves_are_dropped():
    rec = np.array([(0, 0, 3), (1, 1, 2), (1, 1, 3), (2, 2, 2), (2, 2, 3)],
                   dtype=[("x", "=f4"), ("y", "=f4"), ("pen", "=i4")])
    x, y, pen = z.read_plot_vectors(rec.tobytes())
    assert x.tolist() == [0, 1, 2, 2] and pen.tolist() == [3, 2, 2, 3]


def test_plot_vector_errors(tmp_path):
    with pytest.raises(FileNotFoundError):
        z.read_plot_vectors(tmp_path / "missing.vec")
    with pytest.raises(ValueError, match="12-byte"):
        z.read_plot_vectors(b"\0" * 13)
    with pytest.raises(ValueError, match="byteorder"):
        z.read_plot_vectors(b"", byteorder="middle")
    with pytest.raises(OSError):
        z.write_plot_vectors(tmp_path / "no" / "such" / "dir.vec", [1.0], [2.0], [3])


@pytest.mark.parametrize("dtype", [np.int32, np.float32, np.float64, np.int64, np.uint32])
def test_reverse_bytes(rng, dtype):
    a = rng.integers(-1000, 1000, (3, 1001)).astype(dtype)
    got = z.reverse_bytes(a)
    np.testing.assert_array_equal(got, a.byteswap())
    assert got.dtype == a.dtype
    b = a.copy()
    assert z.reverse_bytes(b, inplace=True) is b
    np.testing.assert_array_equal(b, a.byteswap())
    with pytest.raises(ValueError):
        z.reverse_bytes(np.zeros(3, np.int16))


# Regressions: text gave a SystemError, complex items were swapped as one 8-byte item
# (real and imaginary parts exchanged), datetimes could not be reversed at all, and an
# array of numbers was read as plot-vector bytes.
@pytest.mark.parametrize("call,exc,text", [
    (lambda: z.reverse_bytes("0"), TypeError, "integers or floats, not of <U1"),
    (lambda: z.reverse_bytes(np.array([1j], np.complex64)), TypeError, "complex64"),
    (lambda: z.reverse_bytes([object()]), TypeError, "object"),
    (lambda: z.reverse_bytes([2**70]), TypeError, "object"),
    (lambda: z.reverse_bytes([1, 2], inplace=True), TypeError, "numpy array"),
    (lambda: z.read_plot_vectors(12), TypeError, "path .* or the records' bytes"),
    (lambda: z.read_plot_vectors(np.zeros(3)), TypeError, "not float64 values"),
])
def test_binary_type_errors(call, exc, text):
    with pytest.raises(exc, match=text):
        call()


def test_reverse_datetimes_and_read_structured_records():
    a = np.array(["2020-01-01", "1970-01-02"], "datetime64[D]")
    np.testing.assert_array_equal(z.reverse_bytes(a).view(np.int64), a.byteswap().view(np.int64))
    rec = np.array([(1, 2, 3), (4, 5, 2)], dtype=[("x", "=f4"), ("y", "=f4"), ("pen", "=i4")])
    x, y, pen = z.read_plot_vectors(rec)
    assert x.tolist() == [1, 4] and pen.tolist() == [3, 2]
    assert z.read_plot_vectors(np.frombuffer(rec.tobytes(), np.uint8))[1].tolist() == [2, 5]
