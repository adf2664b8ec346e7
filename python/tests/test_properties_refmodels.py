"""Property tests of igrf, tide, cap and decimal_year over generated arguments: shapes,
dtypes, NaN, infinities, huge and tiny values, empty and non-contiguous arrays, and odd
objects where a date belongs. A call either raises TypeError or ValueError, or returns
results of the broadcast shape in which a point is finite with status 0 or NaN with a
non-zero status; every point outside what the faces take is rejected, and every call
the tool would refuse raises ValueError."""

import datetime
import decimal
import fractions

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import zarnutil32 as z

SETTINGS = settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.too_slow],
                    derandomize=True, database=None)

EXTREME = st.one_of(
    st.floats(-400, 400),
    st.floats(allow_nan=True, allow_infinity=True),
    st.sampled_from([0.0, -0.0, 5e-324, 1e-310, 90.0, -90.0, 360.0, -360.0, 1e300, -1.7e308, 637120e3]),
)
SHAPES = hnp.array_shapes(min_dims=0, max_dims=2, min_side=0, max_side=4)
DTYPES = st.sampled_from([np.float64, np.float32, np.int32, np.int16])


def numbers_like(elements=EXTREME):
    """A scalar, or an array of several shapes, dtypes and layouts (reversed, strided)."""
    arrays = DTYPES.flatmap(lambda dt: hnp.arrays(dt, SHAPES, elements=elements.map(lambda v: _fit(v, dt))))
    strided = arrays.filter(lambda a: a.ndim >= 1).map(lambda a: a[::-1][::2])
    return st.one_of(elements, arrays, strided)


def _fit(v, dtype):
    """v as the dtype holds it (integers clipped, NaN as 0)."""
    if np.dtype(dtype).kind == "f":
        with np.errstate(over="ignore"):
            return np.asarray(v).astype(dtype)[()]
    info = np.iinfo(dtype)
    return int(np.clip(np.nan_to_num(v), info.min, info.max))


def shape_of(*args):
    """The broadcast shape, or None where the arguments do not broadcast."""
    try:
        return np.broadcast_shapes(*(np.shape(a) for a in args))
    except ValueError:
        return None


def as_float(a):
    with np.errstate(over="ignore"):
        return np.asarray(a).astype(np.float64)


# Dates: decimal years, datetime64 of any unit (NaT and far dates included), strings,
# datetime objects; where a float belongs the same in numbers.
UNITS = ["Y", "M", "W", "D", "h", "m", "s", "ms", "us", "ns", "as"]
DATETIME64 = st.tuples(st.sampled_from(UNITS), st.lists(
    st.one_of(st.integers(-(2**63) + 1, 2**63 - 1), st.integers(-100, 100), st.just(-(2**63))),
    max_size=5)).map(lambda t: np.array(t[1], dtype=np.int64).view(f"datetime64[{t[0]}]"))
TEXTS = st.sampled_from(["2024-03-20", "2024-03-20T01:00", "2024-03-20 01:00:30.25Z", "today", "2005.5",
                         "2024-02-30", "2024-03-20T25:00", "x", "", "nan", "1e400", "2024-03-20T01:00+02:00"])
DATES = st.one_of(
    EXTREME, numbers_like(st.floats(1890, 2040) | EXTREME), DATETIME64, TEXTS, st.lists(TEXTS, max_size=3),
    st.datetimes(), st.dates(), st.binary(max_size=6), st.text(max_size=6),
    st.sampled_from([None, object(), True, 1j, np.timedelta64(3, "D"), decimal.Decimal("2005.5"),
                     fractions.Fraction(4011, 2), 10**400, {"year": 2005}, [[2005.0], [2006.0, 1.0]],
                     np.array([b"\x80"]), np.array([1 + 2j]), np.array([True])]),
)


def reference_years(date):
    """Decimal years where the input is plainly numbers or datetime64, else None."""
    a = np.asarray(date) if isinstance(date, (np.ndarray, float, int)) and not isinstance(date, bool) else None
    if a is None or a.dtype.kind not in "fiuM":
        return None
    if a.dtype.kind != "M":
        return as_float(a)
    unit = np.datetime_data(a.dtype)[0]
    counts = a.view(np.int64).astype(object)
    per_year = {"Y": 1, "M": 12, "W": 365.2425 / 7, "D": 365.2425}.get(unit)
    if per_year is None:
        return None  # the sub-day units' fractions are checked by the tests of test_refmodels
    out = np.array([np.nan if c == -(2**63) else 1970 + c / per_year for c in counts.reshape(-1)], float)
    return out.reshape(a.shape)


@SETTINGS
@given(DATES)
def test_decimal_year_reads_or_refuses_any_object(date):
    try:
        years = z.decimal_year(date)
    except (TypeError, ValueError):
        return
    assert np.asarray(years).dtype == np.float64
    want = reference_years(date)
    if want is not None:
        assert np.shape(years) == want.shape
        # Days and weeks against the mean Gregorian year: within a day of the calendar.
        tol = 0.0 if np.asarray(date).dtype.kind != "M" else 1.5 / 365
        np.testing.assert_allclose(years, want, rtol=1e-15, atol=tol)


GEOMAG_LIMITS = {"igrf14": (1900.0, 2030.0), "igrf10": (1900.0, 2015.0)}


@SETTINGS
@given(DATES, numbers_like(), numbers_like(), numbers_like(EXTREME | st.floats(-3e4, 1e7)),
       st.sampled_from(["igrf14", "igrf10"]), st.booleans())
def test_igrf_rejects_what_lies_outside_the_model(date, lon, lat, height, model, geocentric):
    try:
        r = z.igrf(date, lon, lat, height, model=model, geocentric=geocentric)
    except (TypeError, ValueError):
        plain = reference_years(date) is not None and shape_of(date, lon, lat, height) is not None
        assert not plain, "numbers or datetime64 values that broadcast refused (they are points)"
        return
    shape = np.shape(r.status)
    assert r.status.dtype == np.int32
    for name in ("x", "y", "z", "h", "f", "d", "i", "dx", "dy", "dz", "dh", "df", "dd", "di"):
        v = np.asarray(getattr(r, name))
        assert v.shape == shape and v.dtype == np.float64
        assert np.isfinite(v[r.status == 0]).all(), f"{name}: status 0 with a value that is not finite"
        assert np.isnan(v[r.status != 0]).all(), f"{name}: a rejected point with a value"
    years = np.broadcast_to(z.decimal_year(date), shape)
    lo_year, hi_year = GEOMAG_LIMITS[model]
    lon_, lat_, h_ = (np.broadcast_to(as_float(a), shape) for a in (lon, lat, height))
    outside = ~((years >= lo_year) & (years <= hi_year)) | ~(np.abs(lat_) <= 90) | ~(np.abs(lon_) <= 360)
    if geocentric:
        outside |= ~((h_ > 3485e3) & (h_ <= 637120e3))
    else:
        outside |= ~((h_ >= -20000.0) & (h_ <= 630000e3))
    assert (r.status[outside] != 0).all(), "a point outside the model with status 0"


def tide_times():
    """Universal times: datetime64 around and beyond 1901-2099, decimal years, strings."""
    seconds = st.one_of(st.integers(-2_209_000_000, 4_102_000_000), st.integers(-(2**62), 2**62))
    dt64 = st.tuples(st.sampled_from(["s", "m", "h", "D", "ns"]), st.lists(seconds, max_size=4)).map(
        lambda t: np.array(t[1], np.int64).view(f"datetime64[{t[0]}]"))
    nat = st.just(np.array(["NaT", "2024-01-01"], "datetime64[s]"))
    return st.one_of(dt64, nat, st.floats(1890, 2110) | EXTREME, TEXTS, st.datetimes(), st.sampled_from(
        [object(), np.array([b"\x80"]), None, 1j]))


def utc_years(time):
    """The years of the universal times, by Python's calendar; None where not plain."""
    a = np.asarray(time) if isinstance(time, (np.ndarray, float)) else None
    if a is None or a.dtype.kind not in "fM":
        return None
    if a.dtype.kind == "f":
        return as_float(a)
    unit = np.datetime_data(a.dtype)[0]
    per_day = {"s": 86400, "m": 1440, "h": 24, "D": 1, "ns": 86400 * 10**9}[unit]
    out = []
    for c in a.view(np.int64).reshape(-1).tolist():
        days = c // per_day
        if c == -(2**63):
            out.append(np.nan)  # NaT
        elif abs(days) <= 2_000_000:
            out.append((datetime.date(1970, 1, 1) + datetime.timedelta(days=days)).year)
        else:
            out.append(1e9 * np.sign(days))  # far beyond 1901-2099
    return np.array(out, float).reshape(a.shape)


@SETTINGS
@given(tide_times(), numbers_like(), numbers_like(), numbers_like(EXTREME | st.floats(-3e4, 2e5)))
def test_tide_refuses_every_call_the_tool_refuses(time, lon, lat, height):
    years = utc_years(time)
    shape = shape_of(time, lon, lat, height)
    refused = None
    if years is not None and shape is not None:
        # Over the broadcast points: an empty broadcast has none to refuse.
        years, lon_, lat_, h_ = np.broadcast_arrays(years, *(as_float(a) for a in (lon, lat, height)))
        in_range = lambda a, lo, hi: bool(np.all((a >= lo) & (a <= hi)))  # noqa: E731
        refused = not (in_range(np.floor(years), 1901, 2099) and in_range(lon_, -360, 360)
                       and in_range(lat_, -90, 90) and in_range(h_, -20000, 100000))
    try:
        t = z.tide(time, lon, lat, height)
    except (TypeError, ValueError):
        assert refused is not False, "a call within every range refused"
        return
    assert refused is not True, "a call outside the ranges taken"
    assert t.status.dtype == np.int32 and np.shape(t.total) == np.shape(t.status)
    for v in (t.total, t.solar, t.lunar):
        v = np.asarray(v)
        assert v.dtype == np.float64
        assert (np.abs(v[t.status == 0]) < 0.5).all() and np.isnan(v[t.status != 0]).all()


@SETTINGS
@given(numbers_like(EXTREME | st.floats(-25, 110)), numbers_like(EXTREME | st.floats(-1, 2e6)),
       numbers_like(EXTREME | st.floats(-1, 2e4)))
def test_cap_refuses_what_cannot_be_right_and_is_finite_elsewhere(height, earth_radius, cap_radius):
    shape = shape_of(height, earth_radius, cap_radius)
    try:
        g = z.cap(height, earth_radius, cap_radius)
    except (TypeError, ValueError):
        if shape is None:
            return
        h, r, s = np.broadcast_arrays(*(as_float(a) for a in (height, earth_radius, cap_radius)))
        # The cap within a quarter turn of the sphere through the station (GSCAP's 2 pi).
        with np.errstate(over="ignore", invalid="ignore"):
            quarter = 6.28318530717958 * np.minimum(r, r + h) / 4
        ok = (h >= -20) & (h <= 100) & (r > 0.001) & (r < 1e6) & (s > 0.001) & (s < quarter)
        assert not ok.all(), "a call within every range refused"
        return
    assert np.shape(g) == shape and np.asarray(g).dtype == np.float64
    assert np.isfinite(g).all(), "an accepted cap that is not finite"


def test_the_interpreter_survives_bytes_where_a_time_belongs():
    # numpy's own cast of such bytes to datetime64 crashes the interpreter; the faces read
    # the input's kind first.
    with pytest.raises(ValueError, match="not ASCII"):
        z.tide(np.array([b"\x80"]), 45.0, 7.0)
