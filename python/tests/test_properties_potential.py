"""Property tests of Body, model, facet_response and facet_response_v2 over generated
arguments: shapes, dtypes, NaN, infinities, huge and tiny values, empty and non-contiguous
arrays. A call either raises TypeError or ValueError before any work, or returns named
columns of the stations' shape in which each station is finite with status 0 or NaN
throughout with a non-zero status; a call whose stations or vertices the faces' checks
refuse (not finite, beyond 1e9 m for the body model) is refused, and one whose every
argument lies in its range is not."""

import warnings

import numpy as np
from hypothesis import HealthCheck, event, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z
from bodies import box

SETTINGS = settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.too_slow],
                    derandomize=True)

EXTREME = st.one_of(
    st.floats(-1e3, 1e3),
    st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0.0, -0.0, 5e-324, -5e-324, 1e-310, 1e-40, 1e-160, 1e9, -1e9, 1.0000001e9, 3.5e38, 1e300,
                     -1.7e308]),
)
RANGES = {"field intensity": (0, 1e6), "field inclination": (-90, 90), "field declination": (-360, 360),
          "susceptibility": (-1, 100), "density": (-30, 30), "remanence declination": (-360, 360),
          "remanence inclination": (-90, 90), "Q": (0, 1e4)}
V, F = box(-50.0, 50.0, -30.0, 70.0, -200.0, -100.0)


def stations(min_dims=1):
    """Stations (..., 3): several shapes, dtypes and layouts, and now and then not (..., 3)."""
    shapes = hnp.array_shapes(min_dims=min_dims, max_dims=3, min_side=0, max_side=4).map(lambda s: s[:-1] + (3,))
    shapes = st.one_of(shapes, shapes, hnp.array_shapes(min_dims=0, max_dims=2, min_side=0, max_side=4))
    dtypes = st.sampled_from([np.float64, np.float32, np.int32, np.int8, np.bool_])
    arrays = hnp.arrays(dtypes, shapes, elements=None)
    near = hnp.arrays(np.float64, shapes, elements=st.floats(-500, 500))
    strided = near.filter(lambda a: a.ndim >= 2).map(lambda a: a[::-1][::2])
    return st.one_of(near, near, arrays, strided,
                     hnp.arrays(np.float64, shapes, elements=EXTREME))


def in_range(name, v):
    lo, hi = RANGES[name]
    return bool(np.isfinite(v) and lo <= v <= hi)


def check_columns(result, shape, dtype):
    event("computed")
    status = np.asarray(result.status)
    assert status.shape == shape and status.dtype == np.int32
    if shape == ():
        assert np.ndim(result.status) == 0 and not isinstance(result.status, np.ndarray)
    columns = [np.asarray(c) for c in result[:-1]]
    for c in columns:
        assert c.shape == shape and c.dtype == dtype
    stack = np.stack(columns) if columns else np.zeros((0,) + shape)
    finite = np.isfinite(stack).all(axis=0)
    nan = np.isnan(stack).all(axis=0)
    assert np.all(finite == (status == 0)), "a station both rejected and finite, or accepted and not finite"
    assert np.all(nan | finite), "a rejected station handed out partly as numbers"


def station_problem(s, limit):
    a = np.asarray(s)
    if a.dtype.kind not in "biuf":
        return False
    a = a.astype(np.float64)
    return bool(a.size) and not np.all(np.abs(a) <= limit)


def model_args():
    """(field, susceptibility, density, remanence, sweeps): mostly within their ranges."""
    good = st.tuples(st.tuples(st.floats(0, 1e6), st.floats(-90, 90), st.floats(-360, 360)), st.floats(-1, 100),
                     st.floats(-30, 30), st.tuples(st.floats(-360, 360), st.floats(-90, 90), st.floats(0, 1e4)),
                     st.integers(0, 3))
    wild = st.tuples(st.tuples(EXTREME, EXTREME, EXTREME), EXTREME, EXTREME, st.tuples(EXTREME, EXTREME, EXTREME),
                     st.one_of(st.integers(-3, 3), st.integers(), st.just(101)))
    return st.one_of(good, good, wild)


@SETTINGS
@given(stations(), model_args(), st.sampled_from([1, 3]))
def test_model_hands_out_named_columns_finite_or_rejected(s, args, threads):
    field, k, rho, remanence, sweeps = args
    args_ok = (all(in_range(n, v) for n, v in zip(("field intensity", "field inclination", "field declination"),
                                                  field))
               and in_range("susceptibility", k) and in_range("density", rho)
               and all(in_range(n, v) for n, v in zip(("remanence declination", "remanence inclination", "Q"),
                                                      remanence))
               and 0 <= sweeps <= 100)
    a = np.asarray(s)
    shape_ok = a.ndim >= 1 and a.shape[-1] == 3
    try:
        body = z.Body(V, F, susceptibility=k, density=rho, remanence=remanence)
        result = z.model(body, s, field, sweeps=sweeps, threads=threads)
    except (TypeError, ValueError):
        assert not (args_ok and shape_ok and not station_problem(s, 1e9)), "a call within every range refused"
        return
    assert args_ok and shape_ok
    assert not station_problem(s, 1e9), "stations the checks refuse were taken"
    check_columns(result, a.shape[:-1], np.float32)


@SETTINGS
@given(st.one_of(st.floats(-1e4, 1e4), EXTREME), st.tuples(EXTREME, EXTREME), st.booleans())
def test_bodies_of_any_size_and_place_are_taken_or_refused_never_crash(scale, offset, inward):
    with np.errstate(all="ignore"):
        v = V * scale + np.array([offset[0], offset[1], 0.0])
    f = F[:, ::-1] if inward else F
    plain = np.isfinite(v).all() and 1e-3 <= abs(scale) <= 1e6 and max(map(abs, offset)) <= 1e3
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # wound inwards (or mirrored): turned, with a warning
        try:
            body = z.Body(v, f, susceptibility=0.01, density=1.0)
        except ValueError:
            assert not plain, "a plain box refused"
            return
    assert np.all(np.abs(v) <= 1e9), "vertices beyond 1e9 m taken"
    result = z.model(body, [[0.0, 0.0, 0.0], [1e3, -2e3, 10.0]], (50000.0, 60.0, 10.0))
    check_columns(result, (2,), np.float32)
    if plain:
        assert np.all(result.status == 0) and result.gz[0] != 0


def facet_vertices():
    n = st.integers(0, 8)
    return st.one_of(
        n.flatmap(lambda k: hnp.arrays(np.float64, (k, 3), elements=st.floats(-100, 100))),
        n.flatmap(lambda k: hnp.arrays(np.float64, (k, 3), elements=EXTREME)),
        st.just(np.array([[0.0, 0.0, -1.0], [2.0, 0.0, -1.0], [0.0, 2.0, -1.0]])),
    )


UNIT = st.sampled_from([(0.0, 0.0, 1.0), (0.6, 0.0, 0.8), (-0.5, 0.5, -0.70710678)])
VEC = st.one_of(UNIT, UNIT, st.tuples(EXTREME, EXTREME, EXTREME),
                hnp.arrays(np.float64, st.integers(0, 5), elements=EXTREME))


@SETTINGS
@given(facet_vertices(), stations(), VEC, VEC, st.booleans(), st.booleans())
def test_facet_response_hands_out_named_columns_finite_or_rejected(v, s, m, fd, magnetic, gravity):
    try:
        result = z.facet_response(v, s, m, fd, magnetic=magnetic, gravity=gravity)
    except (TypeError, ValueError):
        return
    assert not station_problem(s, np.inf) and np.isfinite(v).all(), "values that are not finite were taken"
    check_columns(result, np.asarray(s).shape[:-1], np.float64)


# Facet lists over the box's vertices: its triangles, its faces as quadrilaterals, or any
# small integers (vertices that do not exist, too many corners).
QUADS = np.array([(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)])
FACET_LISTS = st.one_of(
    st.sampled_from([F, F[:, ::-1], QUADS, QUADS.astype(np.uint8)]),
    st.tuples(st.integers(1, 9), st.integers(2, 8)).flatmap(lambda shape: st.one_of(
        hnp.arrays(st.sampled_from([np.int32, np.int64, np.float64]), shape, elements=st.integers(-2, 10)),
        hnp.arrays(np.uint8, shape, elements=st.integers(0, 10)))))
VERTEX_LISTS = st.one_of(st.just(V), st.just(V.astype(np.float32)), hnp.arrays(np.float64, (8, 3), elements=EXTREME),
                         facet_vertices())


@SETTINGS
@given(VERTEX_LISTS, FACET_LISTS, st.one_of(st.integers(0, 5), st.integers(-2, 12)), stations(), st.one_of(st.floats(-10, 10), EXTREME),
       st.one_of(st.floats(-30, 30), EXTREME), VEC, VEC, st.sampled_from([1, 2]))
def test_facet_response_v2_hands_out_named_columns_finite_or_rejected(v, facets, index, s, m, rho, u, fd, threads):
    try:
        result = z.facet_response_v2(v, facets, index, s, m, rho, u, fd, threads=threads)
    except (TypeError, ValueError):
        return
    assert not station_problem(s, float(np.finfo(np.float32).max)), "stations beyond single precision taken"
    check_columns(result, np.asarray(s).shape[:-1], np.float32)
