"""Reference models: the geomagnetic field (IGRF-14, and the library's IGRF-10), the
earth-tide gravity correction and the spherical-cap (curved Bouguer) correction. All
compute in double precision."""

import datetime as _dt
from dataclasses import dataclass

import numpy as np

from . import _core
from ._util import broadcast, number, threads_arg

__all__ = ["igrf", "IgrfResult", "tide", "Tide", "cap", "decimal_year", "IGRF14_STATUS", "IGRF10_STATUS"]

IGRF14_STATUS = dict(_core.igrf14_messages())
IGRF10_STATUS = {0: "done", -101: "coordinate type not 1 or 2",
                 -102: "the IGRF-10 model covers dates from 1900.0 to 2015.0",
                 -103: "radial distance of 3485 km or less (inside the core)",
                 -104: "latitude outside -90 .. 90", -105: "longitude outside -360 .. 360",
                 -107: "longitude equal to -360 or 360"}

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
        table = IGRF14_STATUS if self.model == "igrf14" else IGRF10_STATUS
        return np.vectorize(lambda s: table.get(int(s), f"status {int(s)}"), otypes=[object])(self.status)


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
    come back NaN with a non-zero status; ``IGRF14_STATUS`` and ``IGRF10_STATUS`` (and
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
    lat, lon : degrees, north and east positive. height : metres.
    All broadcast together. Returns ``Tide(total, solar, lunar)``, mGal, float64.
    Raises ValueError for times that are not valid dates.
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
    if np.any((years < 1901) | (years > 2099)):
        raise ValueError("the tide's calendar covers the years 1901 to 2099")
    months = t.astype("datetime64[M]").astype(np.int64) % 12 + 1
    days = (t.astype("datetime64[D]") - t.astype("datetime64[M]")).astype(np.int64) + 1
    hours = (t.astype("datetime64[h]") - t.astype("datetime64[D]")).astype(np.int64)
    minutes = (t - t.astype("datetime64[h]")).astype(np.int64) / 60e6
    shape, flat = broadcast(("year", "month", "day", "hour", "minute", "lat", "lon", "height"),
                            (years - 1900, months, days, hours, minutes, lat, lon, height),
                            (np.int32, np.int32, np.int32, np.int32, np.float64, np.float64, np.float64, np.float64))
    y, mo, d, h, mi, la, lo, he = flat
    out = _core.etide(y, mo, d, h, mi, np.zeros_like(mi), -lo, la, he, threads_arg(threads))
    return Tide(*(o.reshape(shape) for o in out))


def cap(height, earth_radius=6371.0, cap_radius=166.7):
    """Attraction of a spherical cap of density 2.67 g/cm^3 and thickness ``height`` at a
    station of that height (the curvature-corrected Bouguer correction), mGal.

    height : km (array_like). earth_radius : km (a value <= 0.001 or >= 1e6 means 6371.0).
    cap_radius : km along the surface (<= 0.001 or beyond a quarter of the circumference
    means 166.7). All broadcast; float64."""
    shape, (h, r, s) = broadcast(("height", "earth_radius", "cap_radius"), (height, earth_radius, cap_radius),
                                 (np.float64,) * 3)
    if not (np.all(np.isfinite(h)) and np.all(np.isfinite(r)) and np.all(np.isfinite(s))):
        raise ValueError("cap: heights and radii must be finite")
    return _core.gscap(r, s, h).reshape(shape)
