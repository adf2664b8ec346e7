"""Property tests of the map-coordinate functions over generated arguments: shapes,
dtypes, NaN, infinities, huge and tiny values, empty and non-contiguous arrays, zones of
every kind. A call either raises TypeError or ValueError, or returns results of the
points' shape (scalars for scalars) in which a point is finite with status 0 or NaN with
a non-zero status; a point that the checks reject (beyond the routines' ranges, not
mapping back onto itself) never has status 0."""

import warnings

import numpy as np
import pytest
from hypothesis import HealthCheck, event, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z

SETTINGS = settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.too_slow],
                    derandomize=True)

# Every kind of double a user may hand in: ordinary, huge, tiny, subnormal, signed zeros,
# infinities and NaN.
EXTREME = st.one_of(
    st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0.0, -0.0, 5e-324, 1e-310, 1e-160, 1e154, 1e300, -1.7e308, 180.0, -180.0, 89.0, 90.0]),
)


def values(lo, hi, extreme=EXTREME):
    """Numbers of a quantity: mostly within (and a little beyond) its range, sometimes anything."""
    return st.one_of(st.floats(lo, hi), st.floats(lo, hi), extreme)


def parameter(lo, hi):
    """A scalar argument: rarely anything but a value in its range, so that calls of
    several arguments often pass."""
    return st.integers(0, 19).flatmap(lambda k: EXTREME if k == 19 else st.floats(lo, hi))


def _single(a):
    with np.errstate(over="ignore"):
        return a.astype(np.float32)


def points(lo, hi):
    """Per-point arguments: a scalar, or arrays of several shapes, dtypes and layouts."""
    shapes = hnp.array_shapes(min_dims=0, max_dims=2, min_side=0, max_side=4)
    floats = st.tuples(hnp.arrays(np.float64, shapes, elements=values(lo, hi)), st.booleans()).map(
        lambda a: _single(a[0]) if a[1] else a[0])
    ints = hnp.arrays(st.sampled_from([np.int32, np.int64, np.int8]), shapes,
                      elements=st.integers(int(max(lo, -128)), int(min(hi, 127))))
    strided = floats.filter(lambda a: a.ndim >= 1).map(lambda a: a[::-1][::2])
    return st.one_of(values(lo, hi), floats, ints, strided)


ZONES = st.one_of(
    st.none(), st.integers(1, 60), st.none(), st.integers(1, 60), st.none(), st.integers(1, 60),
    st.integers(-2**40, 2**70), st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0, 61, 32.7, 2**32 + 31, True, "31", 1j]),
    hnp.arrays(np.int64, hnp.array_shapes(min_dims=1, max_dims=1, max_side=3), elements=st.integers(-3, 63)),
)

PROJECTIONS = [
    z.Projection.utm(),
    z.Projection.utm("grs80", south=True),
    z.Projection("tm", "bessel1841", central_meridian=9.0, zone_width=0.0, scale=1.0),
    z.Projection("lambert", "clarke1866", central_meridian=-96.0, latitude_of_origin=23.0,
                 standard_parallels=(33.0, 45.0), false_easting=0.0),
    z.Projection("lambert", "grs80", central_meridian=170.0, latitude_of_origin=-30.0,
                 standard_parallels=(-20.0, -40.0)),
    z.Projection("albers", "grs80", central_meridian=132.0, standard_parallels=(-18.0, -36.0), false_easting=0.0),
    z.Projection("equidistant", "wgs84", central_meridian=10.0, latitude_of_origin=30.0,
                 standard_parallels=(40.0, 60.0)),
]
PROJECTION = st.sampled_from(PROJECTIONS)


def metres(lon1, lat1, lon2, lat2):
    dlon = (np.asarray(lon1) - lon2 + 180.0) % 360.0 - 180.0
    return 111320.0 * np.hypot(dlon * np.cos(np.radians(lat1)), np.asarray(lat1) - lat2)


def call(fn, *args, **kw):
    """fn's result, or None when it rejects the call with TypeError or ValueError (any
    other exception fails the test)."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # no silent casts
        try:
            return fn(*args, **kw)
        except (TypeError, ValueError) as e:
            event(f"{getattr(fn, '__name__', fn)}: {type(e).__name__}")
            return None


def shape_of(*args):
    return np.broadcast_shapes(*(np.shape(a) for a in args))


def check_points(result, shape, floats):
    """The fields of a result with a status: the points' shape (scalars for scalars),
    and finite with status 0 or NaN with a non-zero status at every point."""
    st_ = np.asarray(result.status)
    assert st_.shape == shape and st_.dtype == np.int32
    for name in floats:
        v = getattr(result, name)
        if shape == ():
            assert np.ndim(v) == 0 and not isinstance(v, np.ndarray), f"{name} of a scalar is not a scalar"
        v = np.asarray(v)
        assert v.shape == shape and v.dtype.kind == "f"
        assert np.isfinite(v[st_ == 0]).all(), f"{name}: status 0 with a value that is not finite"
        assert np.isnan(v[st_ != 0]).all(), f"{name}: a rejected point carries a number"


def checked_call(method, a, b, zone, fields):
    """A projection's method on points (a, b) in zone through call(), its result checked
    by check_points: (result or None, the points' shape)."""
    result = call(method, a, b, zone)
    if result is None:
        return None, None
    shape = shape_of(a, b, zone if zone is not None else 0)
    check_points(result, shape, fields)
    return result, shape


@SETTINGS
@given(PROJECTION, points(-200.0, 200.0), points(-95.0, 95.0), ZONES)
def test_forward(proj, lon, lat, zone):
    f, shape = checked_call(proj.forward, lon, lat, zone, ("east", "north"))
    if f is None:
        return
    if isinstance(lon, np.ndarray) and not lon.flags.c_contiguous:
        again = proj.forward(np.ascontiguousarray(lon), lat, zone)
        assert all(np.array_equal(a, b, equal_nan=True) for a, b in zip(f, again))
    lo, la = (np.broadcast_to(np.asarray(a, np.float64), shape) for a in (lon, lat))
    ok = np.asarray(f.status) == 0
    event(f"forward: {'some' if ok.any() else 'no'} point accepted")
    # What LL2EN refuses stays refused.
    assert not (ok & ~((np.abs(la) <= 89.0) & (np.abs(lo) <= 180.0))).any()
    if not ok.any():
        return
    # An accepted point maps back onto itself: within 1 m for the transverse Mercator
    # (where the inverse accepts it), within a micrometre for the refined conics away
    # from the poles.
    back = proj.inverse(np.asarray(f.east)[ok], np.asarray(f.north)[ok], None if proj.is_conic else
                        np.asarray(f.zone)[ok])
    miss = metres(back.lon, back.lat, lo[ok], la[ok])
    if proj.is_conic:
        assert (back.status == 0).all()
        assert (miss[np.abs(la[ok]) < 88.9] <= 1e-6).all()
    else:
        assert np.isin(back.status, [0, z.status.CHECK.OUT_OF_REACH]).all()
        assert (miss[back.status == 0] <= 1.0).all()


@SETTINGS
@given(PROJECTION, points(-3e7, 3e7), points(-3e7, 3e7), ZONES)
def test_inverse(proj, east, north, zone):
    inv, shape = checked_call(proj.inverse, east, north, zone, ("lon", "lat"))
    if inv is None:
        return
    ok = np.asarray(inv.status) == 0
    event(f"inverse: {'some' if ok.any() else 'no'} point accepted")
    lon, lat = np.asarray(inv.lon)[ok], np.asarray(inv.lat)[ok]
    assert (np.abs(lon) <= 180.0).all() and (np.abs(lat) <= 90.0).all()
    # An accepted result maps back onto its map point within 1 m (where the forward takes
    # it: within a degree of the poles it takes none).
    e, n = (np.broadcast_to(np.asarray(a, np.float64), shape)[ok] for a in (east, north))
    zones = None if proj.is_conic else np.broadcast_to(np.asarray(zone if zone is not None else 1), shape)[ok]
    near = np.abs(lat) <= 89.0
    fwd = proj.forward(lon[near], lat[near], None if zones is None else zones[near])
    assert (fwd.status == 0).all()
    assert (np.hypot(fwd.east - e[near], fwd.north - n[near]) <= 1.0).all()


@SETTINGS
@given(PROJECTION, hnp.arrays(np.float64, st.integers(0, 6), elements=values(-200.0, 200.0)), st.integers(0, 9),
       ZONES)
def test_lines(proj, x, seed, zone):
    x = _single(x)
    y = np.random.default_rng(seed).uniform(-95.0, 95.0, x.shape).astype(np.float32)
    f = call(proj.forward_line, x, y, zone)
    if f is not None:
        assert f.east.dtype == np.float32 and isinstance(f.zone, int)
        check_points(f, x.shape, ("east", "north"))
    with np.errstate(over="ignore", invalid="ignore"):
        e, n = x * np.float32(1e4), y * np.float32(1e5)
    inv = call(proj.inverse_line, e, n, zone)
    if inv is not None:
        assert inv.lon.dtype == np.float32
        check_points(inv, x.shape, ("lon", "lat"))


DATUM_PARAMS = st.tuples(*[parameter(-1e3, 1e3)] * 3, *[parameter(-10.0, 10.0)] * 3, parameter(-50.0, 50.0))


@SETTINGS
@given(st.sampled_from([1, 2, 12, 20, "wgs84", "Clarke 1866", 23, "x"]), st.sampled_from([20, 5, "bessel1841"]),
       DATUM_PARAMS, points(-365.0, 365.0), points(-91.0, 91.0), points(-1e4, 1e4), st.booleans())
def test_datum(source, target, params, lon, lat, height, reverse):
    d = call(z.Datum, source, target, *params)
    if d is None:
        return
    r = call(d.inverse if reverse else d.forward, lon, lat, height)
    if r is None:
        return
    check_points(r, shape_of(lon, lat, height), ("lon", "lat", "height"))
    ok = np.asarray(r.status) == 0
    assert (np.abs(np.asarray(r.lat)[ok]) <= 90.0).all() and (np.abs(np.asarray(r.lon)[ok]) <= 180.0).all()


@SETTINGS
@given(points(-100.0, 100.0), st.sampled_from(["wgs84", 3, 22]))
def test_meridian_distance(lat, ellipsoid):
    m = call(z.meridian_distance, lat, ellipsoid)
    if m is None:
        return
    assert np.shape(m) == np.shape(lat) and np.asarray(m).dtype == np.float64
    if np.ndim(lat) == 0:
        assert not isinstance(m, np.ndarray)
    with np.errstate(invalid="ignore"):
        assert np.isnan(np.asarray(m)[np.isnan(np.asarray(lat, np.float64))]).all()


@SETTINGS
@given(parameter(-1e6, 1e6), parameter(-1e6, 1e6), parameter(0.0005, 1e5), parameter(-10.0, 10.0))
def test_grid_interval(v1, v2, scale, interval):
    g = call(z.grid_interval, v1, v2, scale, interval)
    if g is None:
        return
    assert all(isinstance(v, float) for v in g)
    if np.isfinite(g.first) and np.isfinite(g.last):
        assert g.first <= g.last + abs(g.interval) * 0.02


WINDOW = st.tuples(*[parameter(-1e6, 1e6)] * 4, parameter(-180.0, 180.0), parameter(-180.0, 180.0),
                   parameter(-90.0, 90.0), parameter(-90.0, 90.0))


@SETTINGS
@given(PROJECTION, WINDOW, st.sampled_from(["easting", "northing", "latitude", "longitude", "x"]),
       points(-1e6, 1e6), points(-1e6, 1e6), parameter(-1e6, 1e6), parameter(0.0005, 1e5), ZONES)
def test_grid_crossings(proj, window, kind, fixed, v1, v2, scale, zone):
    g = call(z.grid_crossings, proj, window, kind, fixed, v1, v2, scale, zone)
    if g is None:
        return
    shape = shape_of(fixed, v1, v2, zone if zone is not None else 0)
    assert np.shape(g.v1) == shape and np.shape(g.v2) == shape and np.shape(g.zone) == shape


@SETTINGS
@given(hnp.arrays(np.float64, st.integers(0, 8), elements=parameter(-1e4, 1e4)), st.integers(0, 8),
       parameter(0.0, 100.0), parameter(0.0, 1e5), st.sampled_from(["double", "single", "half"]), st.booleans())
def test_densify(x, seed, spacing, scale, precision, continued):
    y = np.random.default_rng(seed).normal(size=x.shape) * 100.0
    d = call(z.densify, x, y, spacing, scale, z=x, offset=0.5 * spacing if continued else None,
             precision=precision)
    if d is None:
        return
    assert len(d.x) == len(d.y) == len(d.z) == len(d.distance) <= 4095
    assert all(np.isfinite(a).all() for a in d)
    assert (np.diff(d.distance) >= 0).all()


@SETTINGS
@given(points(-1e6, 1e6), points(-1e6, 1e6), st.tuples(*[parameter(-1e3, 1e3)] * 4))
def test_outcode(x, y, window):
    c = call(z.outcode, x, y, window)
    if c is None:
        return
    assert np.shape(c) == shape_of(x, y) and np.asarray(c).dtype == np.int32
    assert np.isin(c, [0, 1, 2, 4, 5, 6, 8, 9, 10]).all()


@SETTINGS
@given(hnp.arrays(np.float64, st.integers(0, 8), elements=parameter(-2e6, 2e6)), st.integers(0, 8), WINDOW,
       st.sampled_from([None] + PROJECTIONS), ZONES, st.booleans())
def test_clip_line(x, seed, window, proj, zone, geographic):
    y = np.random.default_rng(seed).uniform(-2e6, 6e6, x.shape)
    pieces = call(z.clip_line, x, y, window, proj, zone, geographic)
    if pieces is None:
        return
    for p in pieces:
        assert p.x.dtype == np.float32 and len(p.x) == len(p.y) >= 2
        assert np.isfinite(p.x).all() and np.isfinite(p.y).all()


@pytest.mark.parametrize("call", [
    lambda: z.Projection(kind=2**70), lambda: z.Projection(kind=3.5), lambda: z.Projection(ellipsoid=2**70),
    lambda: z.Projection(ellipsoid=True), lambda: z.Projection(ellipsoid=1j),
    lambda: z.Projection(central_meridian=10**400), lambda: z.Projection(scale=np.complex128(1.0)),
    lambda: z.Projection(standard_parallels=5.0), lambda: z.Projection(zone_width="6"),
    lambda: z.Projection(false_easting=[1.0]), lambda: z.Projection.utm().forward(np.array([1j]), 0.0),
    lambda: z.Datum(z.Projection.utm, 20), lambda: z.grid_crossings("utm", [0] * 8, "latitude", 1, 2, 3, 1e3),
    lambda: z.grid_crossings(PROJECTIONS[0], [0] * 8, ["latitude"], 1, 2, 3, 1e3),
    lambda: z.clip_line([0, 1], [0, 1], [0] * 8, projection="utm", geographic=True),
    lambda: z.densify([0, 1], [0, 1], 1, 1, precision=["single"]),
], ids=range(16))
def test_arguments_are_type_or_value_errors(call):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises((TypeError, ValueError)):
            call()
