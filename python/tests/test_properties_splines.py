"""Property tests of the splines and the interval search over generated arguments:
shapes, dtypes, NaN, infinities, huge and tiny values, empty and non-contiguous arrays.
A call either raises TypeError or ValueError before any work, or returns results of the
argument's shape in which every value is finite or NaN (a rejected point), never an
infinity; NaN points are rejected; the splines pass through their data."""

import numpy as np
import pytest
from hypothesis import HealthCheck, assume, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z

SETTINGS = settings(max_examples=300, deadline=None, suppress_health_check=[HealthCheck.too_slow],
                    derandomize=True)

# Every kind of double a user may hand in: ordinary, huge, tiny, subnormal, signed zeros,
# infinities and NaN.
EXTREME = st.one_of(
    st.floats(-1e3, 1e3),
    st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0.0, -0.0, 5e-324, -5e-324, 1e-310, 1e-160, 1e154, 1e300, 1.7e308, -1.7e308]),
)
FINITE = st.one_of(st.floats(-1e3, 1e3), st.floats(allow_nan=False, allow_infinity=False),
                   st.sampled_from([5e-324, 1e-300, 1e300, -1.7e308]))


def points():
    """Evaluation points: a scalar, or arrays of several shapes, dtypes and layouts."""
    arrays = hnp.arrays(st.sampled_from([np.float64, np.float32, np.int32, np.int8, np.bool_]),
                        hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=5))
    strided = arrays.filter(lambda a: a.ndim >= 1).map(lambda a: a[::-1][::2])
    return st.one_of(EXTREME, arrays, strided)


def data_points():
    """Spline data: mostly strictly increasing finite x with finite y, sometimes anything."""
    n = st.integers(2, 7)
    good = n.flatmap(lambda k: st.tuples(
        st.lists(FINITE, min_size=k, max_size=k, unique=True).map(sorted),
        st.lists(FINITE, min_size=k, max_size=k)))
    wild = st.tuples(st.lists(EXTREME, max_size=6), st.lists(EXTREME, max_size=6))  # empty, short, unsorted, NaN
    return st.one_of(good, good, good, wild)


def check_result(value, x):
    out = np.asarray(value)
    assert out.shape == np.shape(x)
    assert np.isscalar(value) or isinstance(value, np.ndarray)
    if np.ndim(x) == 0:
        assert np.ndim(value) == 0 and not isinstance(value, np.ndarray)
    assert not np.isinf(out).any(), "a value handed out as an infinity"
    xs = np.asarray(x, dtype=np.float64) if np.asarray(x).dtype.kind in "biuf" else None
    if xs is not None:
        assert np.isnan(out[np.isnan(xs)]).all(), "a NaN point came back as a number"


def build(kind, x, y, arg):
    if kind == "cubic":
        return z.CubicSpline(x, y, ends=arg)
    return z.TensionSpline(x, y, arg)


KIND = st.one_of(
    st.tuples(st.just("cubic"), st.sampled_from(["not-a-knot", "natural", "clamped", ("slope", "second")])),
    st.tuples(st.just("tension"), EXTREME))


@SETTINGS
@given(data_points(), KIND, points(), st.integers(0, 3), st.sampled_from([None, "hold", True, False]))
def test_splines_never_crash_and_hand_out_finite_or_nan(xy, kind, t, nu, extrapolate):
    x, y = xy
    try:
        s = build(kind[0], x, y, kind[1])
    except (TypeError, ValueError):
        return
    check_result(s(t, nu, extrapolate), t)
    check_result(s.derivative(nu)(t, extrapolate=extrapolate), t)
    if nu == 0:
        # Through the data: at the breaks the value is the data's (for the cubic spline to
        # the bit, the tension spline to rounding), or NaN where it is not finite.
        at = s(np.asarray(x, dtype=np.float64))
        ys = np.asarray(y, dtype=np.float64)
        if kind[0] == "cubic":
            assert np.all(at == ys)
        else:
            ok = np.isfinite(at)
            # (to rounding: in the subnormal range that is a few units of 5e-324)
            assert np.allclose(at[ok], ys[ok], rtol=1e-9, atol=max(1e-9 * np.max(np.abs(ys)), 1e-300))
    a = np.asarray(t, dtype=np.float64).reshape(-1)[:1] if np.asarray(t).dtype.kind in "biuf" else [0.0]
    a = a[0] if len(a) else 0.0
    check_result(s.integrate(a, x[-1]), a)
    check_result(s.antiderivative()(t, extrapolate=extrapolate) if extrapolate is not None else
                 s.antiderivative()(t), t)


@SETTINGS
@given(st.lists(FINITE, min_size=1, max_size=8).map(sorted), points(), st.booleans(), st.sampled_from([1, 4]))
def test_interval_locates_numbers_and_rejects_nan(breaks, x, decreasing, threads):
    b = np.asarray(breaks[::-1] if decreasing else breaks, dtype=np.float64)
    assume(np.asarray(x).dtype.kind in "biuf")
    left, flag = z.interval(b, x, decreasing, threads=threads)
    xs = np.asarray(x, dtype=np.float64)
    assert np.shape(left) == np.shape(x) == np.shape(flag)
    nan = np.isnan(xs)
    rejected = z.status.CHECK.NOT_FINITE
    assert np.all(np.asarray(left)[nan] == -1) and np.all(np.asarray(flag)[nan] == rejected)
    for xi, li, fi in zip(xs[~nan].reshape(-1), np.asarray(left)[~nan].reshape(-1),
                          np.asarray(flag)[~nan].reshape(-1)):
        if decreasing:
            above = int(np.sum(b > xi))
            want = (0, -1) if above == 0 else (b.size - 1, 1) if above == b.size else (above - 1, 0)
        else:
            below = int(np.sum(b <= xi))
            want = (0, -1) if below == 0 else (b.size - 1, 1) if below == b.size else (below - 1, 0)
        assert (int(li), int(fi)) == want, (b, xi)


@pytest.mark.parametrize("bad", ["text", [1j], np.array([1, 2], np.complex64), [object()], None])
def test_every_argument_refuses_what_is_not_real_numbers(bad):
    s = z.CubicSpline([0, 1, 2], [0, 1, 0])
    for call in (lambda: s(bad), lambda: z.TensionSpline([0, 1, 2], [0, 1, 0], 1.0)(bad),
                 lambda: z.CubicSpline(bad, [0, 1, 0]), lambda: s.integrate(bad, 1.0),
                 lambda: z.interval([0, 1, 2], bad)):
        with pytest.raises(TypeError):
            call()
