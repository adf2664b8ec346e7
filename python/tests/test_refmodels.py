import ctypes

import numpy as np
import pytest

import zarnutil32 as z

# NOAA NCEI's calculator at 2010-01-01, 5 km above WGS 84: (lat, lon), (X, Y, Z) nT and
# their rates nT/yr.
NCEI = [
    ((45.0, 0.0), (22829.4, -393.2, 40421.6), (18.5, 56.4, 15.9)),
    ((-33.0, 18.0), (9572.3, -4159.0, -23725.4), (-14.5, -8.9, 50.6)),
    ((0.0, -60.0), (25899.6, -6897.1, 7187.9), (-44.4, -40.9, -175.8)),
]


def test_igrf14_matches_ncei():
    lat = np.array([c[0][0] for c in NCEI])
    lon = np.array([c[0][1] for c in NCEI])
    r = z.igrf(np.datetime64("2010-01-01"), lat, lon, 5000.0)
    assert r.model == "igrf14" and np.all(r.status == z.status.IGRF14.OK)
    xyz = np.array([c[1] for c in NCEI])
    rates = np.array([c[2] for c in NCEI])
    np.testing.assert_allclose(np.stack([r.x, r.y, r.z], axis=1), xyz, atol=0.2)
    np.testing.assert_allclose(np.stack([r.dx, r.dy, r.dz], axis=1), rates, atol=0.2)
    np.testing.assert_allclose(r.h, np.hypot(r.x, r.y), rtol=1e-12)
    np.testing.assert_allclose(r.d, np.degrees(np.arctan2(r.y, r.x)), atol=1e-9)


def test_igrf_out_of_range_points_are_nan_with_status():
    r = z.igrf([2026.98, 2030.5, 1899.0, 2000.0], [45.0, 45.0, 45.0, 91.0], 0.0, 0.0)
    igrf14 = z.status.IGRF14
    assert r.status.tolist() == [igrf14.OK, igrf14.DATE_OUT_OF_RANGE, igrf14.DATE_OUT_OF_RANGE,
                                 igrf14.LATITUDE_OUT_OF_RANGE]
    assert np.isfinite(r.f[0]) and np.isnan(r.f[1:]).all()
    assert "2030.0" in r.messages()[1]
    old = z.igrf(2020.0, 45.0, 0.0, model="igrf10")
    assert old.status == z.status.IGRF10.BAD_DATE and np.isnan(old.f)


def test_igrf10_is_the_library_routine(clib, rng):
    n = 50
    date = rng.uniform(1900.0, 2015.0, n)
    lat = rng.uniform(-90.0, 90.0, n)
    lon = rng.uniform(-359.0, 359.0, n)
    alt = rng.uniform(-1000.0, 400e3, n)
    for geocentric in (False, True):
        a = alt + 6371.2e3 if geocentric else alt
        r = z.igrf(date, lat, lon, a, geocentric=geocentric, model="igrf10", threads=3)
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
    a, b = z.igrf(2001.0, 30.0, 40.0, model="igrf10"), z.igrf(2002.0, 30.0, 40.0, model="igrf10")
    for name in "xyzh":
        assert float(getattr(a, "d" + name)) == pytest.approx(float(getattr(b, name) - getattr(a, name)), abs=0.5)


def test_tide_within_its_bound():
    times = np.arange(np.datetime64("2026-01-01T00:00"), np.datetime64("2026-02-01T00:00"), np.timedelta64(20, "m"))
    lat = np.array([[0.0], [45.0], [-60.0]])
    t = z.tide(times, lat, 10.0, 100.0)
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
