"""Reference models: the geomagnetic field (IGRF-14, and the library's IGRF-10), the
earth-tide gravity correction and the spherical-cap (curved Bouguer) correction. All
compute in double precision."""

import datetime as _dt
from dataclasses import dataclass

import numpy as np

from . import _core, status as _status
from ._util import broadcast, check, number, threads_arg

__all__ = ["igrf", "IgrfResult", "tide", "Tide", "cap", "decimal_year", "IGRF14_STATUS", "IGRF10_STATUS"]

#: The words of an IGRF-14 point's status (``status.IGRF14``).
IGRF14_STATUS = _status.words("IGRF14")
#: The words of an IGRF-10 point's status: the routine's (``status.IGRF10``) and those of
#: the checks of its position and result (``status.CHECK``).
IGRF10_STATUS = {**_status.words("IGRF10"), **_status.words("CHECK", rejections=True)}

_ROUTINE = {"igrf14": "IGRF14", "igrf10": "IGRF10"}

_FIELDS = ("x", "y", "z", "h", "f", "d", "i", "dx", "dy", "dz", "dh", "df", "dd", "di")


@dataclass
class IgrfResult:
    """Geomagnetic elements and their yearly rates, arrays of the broadcast shape.

    x, y, z : north, east, down components, nT (geodetic frame for geodetic input).
    h, f : horizontal and total intensity, nT. d : declination, degrees east of true
    north. i : inclination, degrees, positive down. dx, dy, dz, dh, df : rates, nT/yr.
    dd, di : rates of declination and inclination, minutes of arc per year.
    status : int32 per point, 0 where computed; rejected points are NaN throughout.
    model : "igrf14" or "igrf10". ``messages()`` gives the status of each point in words.
    """

    x: np.ndarray
    y: np.ndarray
    z: np.ndarray
    h: np.ndarray
    f: np.ndarray
    d: np.ndarray
    i: np.ndarray
    dx: np.ndarray
    dy: np.ndarray
    dz: np.ndarray
    dh: np.ndarray
    df: np.ndarray
    dd: np.ndarray
    di: np.ndarray
    status: np.ndarray
    model: str

    def messages(self):
        """The status of each point in words (an object array of strings)."""
        routine = _ROUTINE[self.model]
        return np.vectorize(lambda s: _status.text(routine, s), otypes=[object])(self.status)


def decimal_year(date):
    """Decimal years from numbers (returned as they are), numpy datetime64 values, or
    datetime.date/datetime objects (UTC): year plus the elapsed fraction of that year."""
    if isinstance(date, (_dt.date, _dt.datetime)):
        date = np.datetime64(date)
    a = np.asarray(date)
    if a.dtype.kind == "M":
        t = a.astype("datetime64[us]")
        y = t.astype("datetime64[Y]")
        start = y.astype("datetime64[us]")
        end = (y + 1).astype("datetime64[us]")
        return (y.astype(np.int64) + 1970) + (t - start) / (end - start)
    if a.dtype.kind == "O":
        return np.vectorize(lambda v: float(decimal_year(v)), otypes=[np.float64])(a)
    return a.astype(np.float64)


def igrf(date, lat, lon, alt=0.0, geocentric=False, model="igrf14", threads=1):
    """Geomagnetic field elements and their yearly rates at dates and points.

    Parameters
    ----------
    date : float, datetime64, datetime.date or array of them
        Decimal year (2026.98) or a calendar date (UTC).
    lat, lon : float or array
        Latitude and longitude in degrees, north and east positive; geodetic unless
        ``geocentric``.
    alt : float or array, default 0
        Metres: height above the ellipsoid, or with ``geocentric=True`` the distance
        from the Earth's centre.
    geocentric : bool, default False
        Take lat as geocentric latitude and alt as radial distance; the components then
        refer to the sphere.
    model : {"igrf14", "igrf10"}, default "igrf14"
        "igrf14": the 14th generation, dates 1900.0 to 2030.0 (definitive to 2020.0,
        predicted secular variation 2025-2030), geodetic positions on WGS 84.
        "igrf10": the library's IGRF10 routine, dates 1900.0 to 2015.0, on its own
        spheroid for geodetic positions.
    threads : int, default 1
        Threads for large arrays (0: one per core); results do not depend on it.

    Returns
    -------
    IgrfResult
        Arrays of the broadcast shape, float64: x, y, z (north, east, down), h, f in
        nT; d (declination, east positive) and i (inclination, down positive) in
        degrees; dx, dy, dz, dh, df in nT/yr; dd, di in minutes of arc per year; and
        ``status`` (int32, 0 where computed).

    Points outside the model (dates, latitudes beyond 90, positions inside the core...)
    come back NaN with a non-zero status: the model's (``status.IGRF14``,
    ``status.IGRF10``) or, for IGRF-10, a check's (``status.CHECK``: a height outside
    -20 km .. 630000 km, a distance beyond 637120 km, a result that is not finite), as
    ``zarnu igrf`` rejects them; ``IGRF14_STATUS`` and ``IGRF10_STATUS`` (and
    ``result.messages()``) say what each code means. No exception is raised for a point;
    arguments that do not broadcast or an unknown model raise ValueError.

    Examples
    --------
    >>> r = igrf(2010.0, 45.0, 0.0, 5000.0)
    >>> round(float(r.x), 1), round(float(r.y), 1), round(float(r.z), 1)
    (22829.4, -393.2, 40421.6)
    """
    if model not in ("igrf14", "igrf10"):
        raise ValueError('model is "igrf14" or "igrf10"')
    shape, flat = broadcast(("date", "lat", "lon", "alt"), (decimal_year(date), lat, lon, alt), (np.float64,) * 4)
    fn = _core.igrf14 if model == "igrf14" else _core.igrf10
    table, status = fn(*flat, bool(geocentric), threads_arg(threads))
    cols = {name: table[k].reshape(shape) for k, name in enumerate(_FIELDS)}
    return IgrfResult(**cols, status=status.reshape(shape), model=model)


@dataclass
class Tide:
    """Vertical tidal acceleration, mGal, positive upward: ``total`` = 1.2 (lunar + solar),
    the factor allowing for the Earth's yielding; within about 0.3 mGal in magnitude."""

    total: np.ndarray
    solar: np.ndarray
    lunar: np.ndarray


def tide(time, lat, lon, height=0.0, threads=1):
    """Earth-tide gravity (Longman's formulas) at times and places.

    time : numpy datetime64 values (or ISO strings, or datetime objects), universal time.
        Years 1901-2099.
    lat, lon : degrees, north and east positive, -90 .. 90 and -360 .. 360. height :
    metres, -20000 .. 100000.
    All broadcast together. Returns ``Tide(total, solar, lunar)``, mGal, float64.
    Raises ValueError for times that are not valid dates and for places outside those
    ranges (the checks ``zarnu tide`` makes).
    """
    t = np.asarray(time)
    if t.dtype.kind != "M":
        try:
            t = np.asarray(time, dtype="datetime64[us]")
        except (TypeError, ValueError):
            raise ValueError("time must be datetime64 values, ISO date strings or datetime objects") from None
    if np.any(np.isnat(t)):
        raise ValueError("time holds NaT")
    t = t.astype("datetime64[us]")
    years = t.astype("datetime64[Y]").astype(np.int64) + 1970
    for year in (years.min(initial=1901), years.max(initial=1901)):
        check(_core.tide_year_problem(int(year)))
    months = t.astype("datetime64[M]").astype(np.int64) % 12 + 1
    days = (t.astype("datetime64[D]") - t.astype("datetime64[M]")).astype(np.int64) + 1
    hours = (t.astype("datetime64[h]") - t.astype("datetime64[D]")).astype(np.int64)
    minutes = (t - t.astype("datetime64[h]")).astype(np.int64) / 60e6
    shape, flat = broadcast(("year", "month", "day", "hour", "minute", "lat", "lon", "height"),
                            (years - 1900, months, days, hours, minutes, lat, lon, height),
                            (np.int32, np.int32, np.int32, np.int32, np.float64, np.float64, np.float64, np.float64))
    y, mo, d, h, mi, la, lo, he = flat
    _core.check_tide(lo, la, he)
    out = _core.etide(y, mo, d, h, mi, np.zeros_like(mi), -lo, la, he, threads_arg(threads))
    return Tide(*(o.reshape(shape) for o in out))


def cap(height, earth_radius=6371.0, cap_radius=166.7):
    """Attraction of a spherical cap of density 2.67 g/cm^3 and thickness ``height`` at a
    station of that height (the curvature-corrected Bouguer correction), mGal.

    height : km (array_like), -20 .. 100. earth_radius : km, above 0.001 and below 1e6.
    cap_radius : km along the surface, above 0.001 and below a quarter of the
    circumference. All broadcast; float64. A value outside these ranges (a height in
    metres, say, or a radius the routine would replace by its default) raises
    ValueError, as ``zarnu cap`` refuses it."""
    shape, (h, r, s) = broadcast(("height", "earth_radius", "cap_radius"), (height, earth_radius, cap_radius),
                                 (np.float64,) * 3)
    _core.check_cap(h, r, s)
    return _core.gscap(r, s, h).reshape(shape)
