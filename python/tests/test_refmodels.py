import ctypes
import datetime

import numpy as np
import pytest

import zarnutil32 as z

# NOAA NCEI's calculator at 2010-01-01, 5 km above WGS 84: (lon, lat), (X, Y, Z) nT and
# their rates nT/yr.
NCEI = [
    ((0.0, 45.0), (22829.4, -393.2, 40421.6), (18.5, 56.4, 15.9)),
    ((18.0, -33.0), (9572.3, -4159.0, -23725.4), (-14.5, -8.9, 50.6)),
    ((-60.0, 0.0), (25899.6, -6897.1, 7187.9), (-44.4, -40.9, -175.8)),
]


def test_igrf14_matches_ncei():
    lon = np.array([c[0][0] for c in NCEI])
    lat = np.array([c[0][1] for c in NCEI])
    r = z.igrf(np.datetime64("2010-01-01"), lon, lat, 5000.0)
    assert r.model == "igrf14" and np.all(r.status == z.status.IGRF14.OK)
    xyz = np.array([c[1] for c in NCEI])
    rates = np.array([c[2] for c in NCEI])
    np.testing.assert_allclose(np.stack([r.x, r.y, r.z], axis=1), xyz, atol=0.2)
    np.testing.assert_allclose(np.stack([r.dx, r.dy, r.dz], axis=1), rates, atol=0.2)
    np.testing.assert_allclose(r.h, np.hypot(r.x, r.y), rtol=1e-12)
    np.testing.assert_allclose(r.d, np.degrees(np.arctan2(r.y, r.x)), atol=1e-9)


def test_igrf_out_of_range_points_are_nan_with_status():
    r = z.igrf([2026.98, 2030.5, 1899.0, 2000.0], 0.0, [45.0, 45.0, 45.0, 91.0], 0.0)
    igrf14 = z.status.IGRF14
    assert r.status.tolist() == [igrf14.OK, igrf14.DATE_OUT_OF_RANGE, igrf14.DATE_OUT_OF_RANGE,
                                 igrf14.LATITUDE_OUT_OF_RANGE]
    assert np.isfinite(r.f[0]) and np.isnan(r.f[1:]).all()
    assert "2030.0" in r.messages()[1]
    old = z.igrf(2020.0, 0.0, 45.0, model="igrf10")
    assert old.status == z.status.IGRF10.BAD_DATE and np.isnan(old.f)


def test_igrf10_is_the_library_routine(clib, rng):
    n = 50
    date = rng.uniform(1900.0, 2015.0, n)
    lat = rng.uniform(-90.0, 90.0, n)
    lon = rng.uniform(-359.0, 359.0, n)
    alt = rng.uniform(-1000.0, 400e3, n)
    for geocentric in (False, True):
        a = alt + 6371.2e3 if geocentric else alt
        r = z.igrf(date, lon, lat, a, geocentric=geocentric, model="igrf10", threads=3)
        fn = clib.IGRF10
        d = ctypes.c_double
        for k in range(n):
            it = ctypes.c_int32(2 if geocentric else 1)
            out = [d() for _ in range(6)]
            st = ctypes.c_int32(0)
            fn(ctypes.byref(it), ctypes.byref(d(date[k])), ctypes.byref(d(lat[k])), ctypes.byref(d(lon[k])),
               ctypes.byref(d(a[k])), *[ctypes.byref(o) for o in out], ctypes.byref(st))
            assert st.value == r.status[k] == z.status.IGRF10.DONE
            got = [r.d[k], r.i[k], r.f[k], r.dd[k], r.di[k], r.df[k]]
            assert got == [o.value for o in out]  # the same routine: equal to the bit


def test_igrf_rates_match_differences():
    # The rates of X, Y, Z and H follow from D, I, F and their rates for IGRF-10: check
    # them against a one-year difference inside an interval (the field is linear there).
    a, b = z.igrf(2001.0, 40.0, 30.0, model="igrf10"), z.igrf(2002.0, 40.0, 30.0, model="igrf10")
    for name in "xyzh":
        assert float(getattr(a, "d" + name)) == pytest.approx(float(getattr(b, name) - getattr(a, name)), abs=0.5)


def test_tide_within_its_bound():
    times = np.arange(np.datetime64("2026-01-01T00:00"), np.datetime64("2026-02-01T00:00"), np.timedelta64(20, "m"))
    lat = np.array([[0.0], [45.0], [-60.0]])
    t = z.tide(times, 10.0, lat, 100.0)
    assert t.total.shape == (3, times.size)
    assert np.all(np.abs(t.total) <= 0.3)
    assert np.abs(t.total).max() > 0.15  # a month holds spring tides
    np.testing.assert_allclose(t.total, 1.2 * (t.solar + t.lunar), rtol=1e-12)
    # The moon's semi-diurnal rhythm: about two maxima per lunar day (24 h 50 min).
    s = t.total[1]
    peaks = np.sum((s[1:-1] > s[:-2]) & (s[1:-1] > s[2:]))
    assert 55 <= peaks <= 63


def test_cap_against_the_slab():
    h = np.array([0.0, 0.1, 1.0])
    g = z.cap(h)
    slab = 2 * np.pi * 6.673e-11 * 2670.0 * h * 1e3 * 1e5
    assert abs(g[0]) < 1e-9
    np.testing.assert_allclose(g[1:], slab[1:], rtol=0.02)
    assert g[2] > slab[2]


def test_help_reads_well():
    doc = z.igrf.__doc__
    for word in ("Parameters", "Returns", "geocentric", "igrf14", "igrf10", "status", "nT"):
        assert word in doc
    # The example in the docstring gives what it shows.
    import doctest

    assert doctest.testmod(z.refmodels).failed == 0


# --- Dates ------------------------------------------------------------------------------------

def reference_decimal_year(days, seconds=0.0):
    """Decimal year of a day count from 1970-01-01 by Python's own calendar, in whole
    400-year cycles (146097 days) first, so that any count is in reach."""
    cycles, rest = divmod(int(days), 146097)
    d = datetime.date(1970, 1, 1) + datetime.timedelta(days=rest)
    start = datetime.date(d.year, 1, 1)
    length = (datetime.date(d.year + 1, 1, 1) - start).days
    return 400.0 * cycles + d.year + ((d - start).days + seconds / 86400.0) / length


def test_decimal_year_of_every_kind_of_date():
    moment = 2024 + (79 + 1 / 24) / 366  # 2024-03-20T01:00, day 80 of a leap year
    same = [
        "2024-03-20T01:00", "2024-03-20 01:00:00", "2024-03-20T01:00:00.000Z", b"2024-03-20T01:00",
        np.datetime64("2024-03-20T01:00"), np.datetime64("2024-03-20T01:00:00.000000000"),
        datetime.datetime(2024, 3, 20, 1, 0),
        datetime.datetime(2024, 3, 20, 12, 0, tzinfo=datetime.timezone(datetime.timedelta(hours=11))),
        moment,
    ]
    for date in same:
        assert float(z.decimal_year(date)) == pytest.approx(moment, abs=1e-12), date
    assert z.decimal_year(datetime.date(2024, 7, 2)) == 2024.5
    mixed = np.array([2024.5, "2024-07-02", datetime.date(2024, 7, 2), np.datetime64("2024-07-02", "h")], object)
    assert z.decimal_year(mixed).tolist() == [2024.5] * 4
    assert np.isnan(z.decimal_year(np.array(["NaT", "2024-01-01"], "datetime64[s]"))[0])
    today = np.datetime64("today", "D")
    assert z.decimal_year("today") == pytest.approx(float(z.decimal_year(today)), abs=1 / 365)


@pytest.mark.parametrize("unit,count", [
    ("D", 10**15), ("D", -(10**15)), ("W", 2**62), ("W", -(2**62)), ("Y", 2**62), ("M", -(2**62)),
    ("s", 2**62), ("ns", -(2**62)), ("as", 2**62), ("D", 106_000_000),   # 292 000 years: where [us] ends
])
def test_decimal_year_does_not_wrap_far_from_1970(unit, count):
    got = float(z.decimal_year(np.array([count], f"datetime64[{unit}]"))[0])
    if unit == "Y":
        want = 1970.0 + count
    elif unit == "M":
        years, month = divmod(count, 12)
        want = 1970.0 + years + month / 12  # January: no fraction to speak of at this size
    else:
        per_day = {"W": 1 / 7, "D": 1, "s": 86400, "ns": 86400 * 10**9, "as": 86400 * 10**18}[unit]
        days, rest = divmod(count, per_day) if unit != "W" else (count * 7, 0)
        want = reference_decimal_year(days, rest / per_day * 86400 if unit != "W" else 0.0)
    assert got == pytest.approx(want, rel=1e-15, abs=1e-9)


@pytest.mark.parametrize("date,exc,text", [
    (object(), TypeError, "is not a date"),
    (np.array([1j]), TypeError, "complex128"),
    (np.array([True]), TypeError, "bool"),
    (np.timedelta64(5, "D"), TypeError, "is not a date"),
    (np.array([b"\x80"]), ValueError, "not ASCII"),   # numpy's own cast of these bytes crashes
    ("2024-02-30", ValueError, "not a calendar date"),
    ("2024-03-20T24:00", ValueError, "not a time of day"),
    ("2024-03-20T01:00+01:00", ValueError, "time zone offset"),
    ("20 March 2024", ValueError, "not a decimal year or a date"),
    (10**400, ValueError, "beyond the range"),
])
def test_what_is_not_a_date_says_so(date, exc, text):
    for call in (lambda: z.decimal_year(date), lambda: z.igrf(date, 0.0, 45.0), lambda: z.tide(date, 0.0, 45.0)):
        with pytest.raises(exc, match=text):
            call()


def test_igrf_and_tide_take_every_kind_of_date_alike():
    iso = "2024-03-20T01:00"
    for date in (np.datetime64(iso), datetime.datetime(2024, 3, 20, 1), z.decimal_year(iso)):
        assert z.igrf(date, 151.2, -33.9).f == pytest.approx(z.igrf(iso, 151.2, -33.9).f, rel=1e-12)
        assert z.tide(date, 151.2, -33.9).total == pytest.approx(z.tide(iso, 151.2, -33.9).total, abs=1e-9)
    # Longitude first, as the tool takes it: Sydney's tide at this hour.
    assert round(float(z.tide(iso, 151.2, -33.9).total), 4) == 0.0883


# --- Conventions: scalars, keyword-only arguments, dask ------------------------------------------

def test_scalars_in_give_scalars_out():
    r = z.igrf(2005.0, 0.0, 45.0)
    t = z.tide("2024-03-20T01:00", 0.0, 45.0)
    for value in (r.f, r.dd, t.total, t.lunar, z.cap(1.0), z.decimal_year("2024-03-20")):
        assert isinstance(value, np.float64)
    assert isinstance(r.status, np.int32) and isinstance(t.status, np.int32)
    assert isinstance(r.messages(), str)
    assert z.igrf([2005.0], 0.0, 45.0).f.shape == (1,)
    assert z.cap(np.array(1.0)).shape == ()


@pytest.mark.parametrize("call", [
    lambda: z.igrf(2005.0, 0.0, 45.0, 0.0, False),
    lambda: z.tide("2024-03-20", 0.0, 45.0, 0.0, 1),
    lambda: z.igrf(2005.0, 0.0, 45.0, alt=0.0),     # the height is `height` everywhere
])
def test_options_are_keywords(call):
    with pytest.raises(TypeError):
        call()


def test_dask_in_dask_out():
    da = pytest.importorskip("dask.array")
    lon = np.linspace(-180, 180, 50)
    lat = np.linspace(-89, 95, 50)   # the last points rejected
    lazy = z.igrf(2020.5, da.from_array(lon, chunks=7), lat, 1000.0)
    assert isinstance(lazy.f, da.Array) and isinstance(lazy.status, da.Array)
    eager = z.igrf(2020.5, lon, lat, 1000.0)
    np.testing.assert_array_equal(lazy.f.compute(), eager.f)
    np.testing.assert_array_equal(lazy.status.compute(), eager.status)
    times = np.arange(np.datetime64("2024-03-01"), np.datetime64("2024-03-02"), np.timedelta64(30, "m"))
    tide = z.tide(da.from_array(times, chunks=10), 7.0, 45.0)
    np.testing.assert_array_equal(tide.total.compute(), z.tide(times, 7.0, 45.0).total)
    assert tide.status.dtype == np.int32
