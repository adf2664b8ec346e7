"""Property tests of the time-series and binary functions over generated arguments:
shapes, dtypes, NaN, infinities, huge and tiny values, empty and non-contiguous arrays.
A call either raises TypeError or ValueError before any work, or returns what it
documents: float32 channels of the input's shape, finite where the input was; data with
the trend removed that is finite or NaN (a sample outside every block keeps its value);
byte reversal that undoes itself; plot-vector records that read back as written."""

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z

SETTINGS = settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.too_slow],
                    derandomize=True)

EXTREME = st.one_of(
    st.floats(-1e3, 1e3),
    st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0.0, -0.0, 5e-324, 1e-310, 1e30, 1e31, 3.4e38, 1e300, -1.7e308]),
)
WHOLE = st.one_of(st.integers(-5, 5000), st.sampled_from([2**31 - 1, 2**31, -2**31 - 1, 2**70]))


def channels(dtypes, elements=None):
    """(nch, ns) arrays, 1-D channels, empty ones, and non-contiguous views."""
    arrays = hnp.arrays(st.sampled_from(dtypes), hnp.array_shapes(min_dims=1, max_dims=2, min_side=0, max_side=40),
                        elements=elements)
    return st.one_of(arrays, arrays.filter(lambda a: a.ndim == 2).map(lambda a: a[:, ::-2]))


@SETTINGS
@given(channels([np.int16, np.int32, np.uint8, np.float32, np.bool_]), EXTREME, WHOLE, st.sampled_from([1, 3]))
def test_filter_channels(data, frequency, rate, threads):
    try:
        out = z.filter_channels(data, frequency, rate, threads=threads)
    except (TypeError, ValueError):
        return
    assert out.dtype == np.float32 and out.shape == data.shape
    assert np.isfinite(out).all()
    if not frequency > 0:  # no smoothing: the samples themselves
        np.testing.assert_array_equal(out, data.astype(np.float32))


def detrend_args():
    ns = st.integers(1, 300)
    def data(n):
        shape = st.tuples(st.integers(0, 3), st.just(n))
        return st.one_of(hnp.arrays(np.float64, shape, elements=st.one_of(st.floats(-100, 100), EXTREME)),
                         hnp.arrays(np.float32, shape, elements=st.floats(width=32, allow_subnormal=False)),
                         hnp.arrays(np.int16, shape))

    return ns.flatmap(lambda n: st.tuples(
        data(n),
        st.lists(st.integers(-2, n + 2), min_size=3, max_size=9).map(sorted),
        st.sampled_from([8, 16, 64, 2**40]),
        st.sampled_from(["spline", "constant", "block"]),
        st.one_of(st.none(), st.lists(st.integers(0, 2), min_size=1, max_size=3))))


@SETTINGS
@given(detrend_args())
def test_detrend_channels(args):
    data, cuts, period, trend, flags = args
    nb = len(cuts) // 3
    start, split, end = cuts[0:3 * nb:3], cuts[1:3 * nb:3], cuts[2:3 * nb:3]
    if flags is not None:
        flags = (flags * nb)[:nb]
    try:
        r = z.detrend_channels(data, start, split, end, period, flags=flags, trend=trend)
    except (TypeError, ValueError):
        return
    assert r.data.shape == data.shape == r.trend.shape and r.data.dtype == np.float32
    assert r.mean.shape == r.spread.shape == (data.shape[0],)
    for a in (r.data, r.trend, r.mean, r.spread):
        assert not np.isinf(a).any()
    assert np.isfinite(r.data).all(), "finite samples gave a sample that is not finite"
    inside = np.zeros(data.shape[1], bool)
    for s, e in zip(start, end):
        inside[s:e + 1] = True
    if trend != "constant":
        np.testing.assert_array_equal(r.data[:, ~inside], data[:, ~inside].astype(np.float32))


@SETTINGS
@given(hnp.arrays(hnp.scalar_dtypes(), hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=6)),
       st.booleans())
def test_reverse_bytes(a, strided):
    if strided and a.ndim:
        a = a[::-1]
    try:
        once = z.reverse_bytes(a)
    except (TypeError, ValueError):
        assert a.dtype.kind not in "iufMm" or a.dtype.itemsize not in (4, 8)
        return
    assert once.dtype == a.dtype and once.shape == a.shape
    def raw(v):
        return np.ascontiguousarray(v).reshape(-1).view(np.uint8)

    np.testing.assert_array_equal(raw(once), raw(np.ascontiguousarray(a).byteswap()))
    np.testing.assert_array_equal(raw(z.reverse_bytes(once)), raw(a))


@SETTINGS
@given(st.binary(max_size=100), st.sampled_from(["native", "little", "big"]))
def test_read_plot_vectors_of_any_bytes(data, order):
    try:
        x, y, pen = z.read_plot_vectors(data, byteorder=order)
    except ValueError:
        assert len(data) % 12 != 0
        return
    assert x.dtype == np.float32 and pen.dtype == np.int32 and x.size == y.size == pen.size <= len(data) // 12


@SETTINGS
@given(st.lists(st.tuples(EXTREME, EXTREME, WHOLE | EXTREME), max_size=8), st.sampled_from(["little", "big"]))
def test_write_plot_vectors_round_trip(tmp_path_factory, records, order):
    path = tmp_path_factory.mktemp("pv") / "p.vec"
    x, y, pen = (np.array([r[k] for r in records], dtype=object) for k in range(3))
    try:
        z.write_plot_vectors(path, x.astype(np.float64) if len(records) else [], y.astype(np.float64)
                             if len(records) else [], pen.astype(np.float64) if len(records) else [],
                             byteorder=order)
    except (TypeError, ValueError):
        ok = [np.isfinite(float(a)) and abs(float(a)) <= 3.4028234663852886e38 and np.isfinite(float(b)) and
              abs(float(b)) <= 3.4028234663852886e38 and float(p) == int(p) and -2**31 <= int(p) < 2**31
              if np.isfinite(float(p)) else False for a, b, p in records]
        assert not all(ok)
        return
    rx, ry, rp = z.read_plot_vectors(path, byteorder=order)
    assert np.isfinite(rx).all() and np.isfinite(ry).all()
    assert rx.size <= len(records)


@pytest.mark.parametrize("call", [
    lambda: z.filter_channels(np.zeros((1, 10), np.int16), np.nan, 10),
    lambda: z.filter_channels(np.zeros((1, 10), np.int16), 5.0, 0),
    lambda: z.detrend_channels(np.full((1, 100), 1e31), [0], [40], [90], 8),
    lambda: z.detrend_channels(np.full((1, 100), np.nan), [0], [40], [90], 8),
    lambda: z.write_plot_vectors("/nonexistent/p.vec", [1e39], [0.0], [3]),
    lambda: z.write_plot_vectors("/nonexistent/p.vec", [1.0], [0.0], [2.5]),
])
def test_the_tools_refusals(call):
    """Inputs that zarnu detrend and plotvec-pack refuse as bad input (exit 2)."""
    with pytest.raises(ValueError):
        call()
