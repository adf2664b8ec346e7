"""Reference models: the geomagnetic field (IGRF-14, and the library's IGRF-10), the
earth-tide gravity correction and the spherical-cap (curved Bouguer) correction. All
compute in double precision.

Positions are (lon, lat[, height]) in that order, as everywhere in the package; dates
are decimal years, numpy datetime64 values, ``datetime.datetime``/``datetime.date``
objects or ISO 8601 strings (``"2024-03-20"``, ``"2024-03-20T01:00"``, ``"today"``),
read as ``zarnu`` reads them. A scalar input gives scalars; dask arrays give dask arrays.
"""

import datetime as _dt
import functools
import numbers
from dataclasses import dataclass

import numpy as np

from . import _core, status as _status
from ._util import broadcast, dask_points, is_dask, threads_arg

__all__ = ["igrf", "IgrfResult", "tide", "Tide", "cap", "decimal_year", "IGRF14_STATUS", "IGRF10_STATUS"]

#: The words of an IGRF-14 point's status (``status.IGRF14``).
IGRF14_STATUS = _status.words("IGRF14")
#: The words of an IGRF-10 point's status: the routine's (``status.IGRF10``) and those of
#: the checks of its position and result (``status.CHECK``).
IGRF10_STATUS = {**_status.words("IGRF10"), **_status.words("CHECK", rejections=True)}

_ROUTINE = {"igrf14": "IGRF14", "igrf10": "IGRF10"}

_FIELDS = ("x", "y", "z", "h", "f", "d", "i", "dx", "dy", "dz", "dh", "df", "dd", "di")


def _out(shape, a):
    """An output of the broadcast shape: a numpy scalar for scalar inputs."""
    a = np.asarray(a).reshape(shape)
    return a[()] if shape == () else a


# --- Dates -----------------------------------------------------------------------------------

_EPOCH = _dt.datetime(1970, 1, 1)
_EPOCH_DATE = _dt.date(1970, 1, 1)
_MICROSECOND = _dt.timedelta(microseconds=1)


def _datetime64_counts(a, name):
    """(int64 counts, unit code) of a datetime64 array, in its unit without its multiple."""
    unit, step = np.datetime_data(a.dtype)
    counts = a.view(np.int64)
    if unit == "generic":  # holds nothing but NaT
        return counts, "D"
    if step != 1:
        # datetime64[10s] and the like: counted in the unit itself, where that fits.
        nat = counts == np.iinfo(np.int64).min
        live = counts[~nat]
        most = int(np.abs(live).max(initial=0))
        if most * step >= 2**63 - 1:
            raise ValueError(f"{name}: datetime64[{step}{unit}] values beyond what datetime64[{unit}] holds")
        counts = np.where(nat, counts, counts * np.int64(step))
    return counts, unit


def _date_item(v, name):
    """One date of an object array or a scalar: ('years', float), ('counts', int, unit) or
    ('text', str). Nothing is cast by numpy here, so that no object reaches a cast that
    cannot take it."""
    if isinstance(v, (bool, np.bool_, np.timedelta64)):
        raise TypeError(f"{name}: {v!r} is not a date")
    if isinstance(v, np.datetime64):
        counts, unit = _datetime64_counts(np.asarray(v).reshape(1), name)
        return "counts", int(counts[0]), unit
    if isinstance(v, _dt.datetime):
        if v.tzinfo is not None and v.utcoffset() is not None:
            v = v.astimezone(_dt.timezone.utc).replace(tzinfo=None)
        return "counts", (v.replace(tzinfo=None) - _EPOCH) // _MICROSECOND, "us"
    if isinstance(v, _dt.date):
        return "counts", (v - _EPOCH_DATE).days, "D"
    if isinstance(v, (str, np.str_)):
        return "text", str(v)
    if isinstance(v, (bytes, np.bytes_)):
        try:
            return "text", bytes(v).decode("ascii")
        except UnicodeDecodeError:
            raise ValueError(f"{name}: {bytes(v)!r} is not a date (not ASCII text)") from None
    if isinstance(v, numbers.Real):
        try:
            return "years", float(v)
        except OverflowError:
            raise ValueError(f"{name}: {v!r} is beyond the range of decimal years") from None
    raise TypeError(f"{name}: {type(v).__name__} {v!r} is not a date; give decimal years, datetime64 values, "
                    f"datetime or date objects or ISO strings")


def _dates_of_items(items, name):
    """(years, days, seconds) of a flat sequence of date items, converted kind by kind."""
    n = len(items)
    years, days, seconds = np.empty(n), np.zeros(n, np.int64), np.empty(n)
    groups = {}
    for k, v in enumerate(items):
        item = _date_item(v, name)
        key = item[0] if item[0] != "counts" else ("counts", item[2])
        groups.setdefault(key, ([], []))
        groups[key][0].append(k)
        groups[key][1].append(item[1])
    for key, (where, values) in groups.items():
        if key == "years":
            got = _core.dates_from_years(np.array(values, np.float64))
        elif key == "text":
            got = _core.parse_dates(values, name)
        else:
            got = _core.dates_from_counts(np.array(values, np.int64), key[1])
        years[where], days[where], seconds[where] = got
    return years, days, seconds


def _dates(value, name):
    """(shape, years, days, seconds) of dates of any kind the package takes: decimal years,
    days from 1970-01-01 and seconds into the day (NaN where the input names no instant:
    NaT, a decimal year beyond the calendar), flat arrays."""
    if isinstance(value, np.ndarray):
        a = value
    elif hasattr(value, "__array__") and not isinstance(value, np.generic):
        a = np.asarray(value)   # pandas, xarray and the like: their own array, not a cast
    elif isinstance(value, (list, tuple, range)):
        try:
            a = np.array(value, dtype=object)   # no casts: each item is read by _date_item
        except ValueError:
            raise ValueError(f"{name}: a ragged sequence is not an array of dates") from None
    else:
        shape, (years, days, seconds) = (), _dates_of_items([value], name)
        return shape, years, days, seconds
    kind = a.dtype.kind
    shape = a.shape
    flat = a.reshape(-1)
    if kind == "M":
        counts, unit = _datetime64_counts(flat, name)
        years, days, seconds = _core.dates_from_counts(np.ascontiguousarray(counts), unit)
    elif kind in "fiu":
        years, days, seconds = _core.dates_from_years(np.ascontiguousarray(flat, dtype=np.float64))
    elif kind in "OUS":
        years, days, seconds = _dates_of_items(flat.tolist() if kind != "O" else list(flat), name)
    else:
        raise TypeError(f"{name}: an array of {a.dtype} is not an array of dates; give decimal years, "
                        f"datetime64 values, datetime or date objects or ISO strings")
    return shape, years, days, seconds


def decimal_year(date):
    """Decimal years of dates: the year plus the elapsed fraction of it (2024-07-02 is
    2024 + 183/366).

    date : decimal years (returned as they are), numpy datetime64 values of any unit,
        ``datetime.datetime`` (aware ones are taken in UTC) or ``datetime.date`` objects,
        ISO 8601 strings (``"2024-03-20"``, ``"2024-03-20T01:00:30.5"``, an optional ``Z``;
        ``"today"``) or an array of them. NaT gives NaN.

    Returns float64 of the input's shape (a numpy scalar for a scalar). Raises TypeError
    for anything else and ValueError for strings that are not dates.

    >>> float(decimal_year("2024-07-02"))
    2024.5
    """
    shape, years, _, _ = _dates(date, "date")
    return _out(shape, years)


# --- Geomagnetic field ------------------------------------------------------------------------


@dataclass
class IgrfResult:
    """Geomagnetic elements and their yearly rates, arrays of the broadcast shape (numpy
    scalars for scalar inputs, dask arrays for dask inputs).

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
        """The status of each point in words (an object array of strings; a string for a
        scalar result)."""
        routine = _ROUTINE[self.model]
        words = np.vectorize(lambda s: _status.text(routine, s), otypes=[object])(np.asarray(self.status))
        return words[()] if words.ndim == 0 else words


def _igrf_block(date, lon, lat, height, geocentric, model, threads):
    shape_d, years, _, _ = _dates(date, "date")
    shape, flat = broadcast(("date", "lon", "lat", "height"), (years.reshape(shape_d), lon, lat, height),
                            (np.float64,) * 4)
    fn = _core.igrf14 if model == "igrf14" else _core.igrf10
    table, status = fn(*flat, geocentric, threads)
    return tuple(_out(shape, table[k]) for k in range(len(_FIELDS))) + (_out(shape, status),)


def igrf(date, lon, lat, height=0.0, *, geocentric=False, model="igrf14", threads=1):
    """Geomagnetic field elements and their yearly rates at dates and points.

    Parameters
    ----------
    date : float, datetime64, datetime.date, str or array of them
        Decimal year (2026.98), a calendar date or date and time (UTC): datetime64,
        datetime/date objects or ISO strings such as "2026-12-25" or "today".
    lon, lat : float or array
        Longitude and latitude in degrees, east and north positive; geodetic unless
        ``geocentric``.
    height : float or array, default 0
        Metres: height above the ellipsoid, or with ``geocentric=True`` the distance
        from the Earth's centre.
    geocentric : bool, default False (keyword only)
        Take lat as geocentric latitude and height as radial distance; the components
        then refer to the sphere.
    model : {"igrf14", "igrf10"}, default "igrf14" (keyword only)
        "igrf14": the 14th generation, dates 1900.0 to 2030.0 (definitive to 2020.0,
        predicted secular variation 2025-2030), geodetic positions on WGS 84.
        "igrf10": the library's IGRF10 routine, dates 1900.0 to 2015.0, on its own
        spheroid for geodetic positions.
    threads : int, default 1 (keyword only)
        Threads for large arrays (0: one per core); results do not depend on it.

    All of date, lon, lat and height broadcast together; any of them may be a dask
    array, and the result's fields are then dask arrays computed chunk by chunk.

    Returns
    -------
    IgrfResult
        Arrays of the broadcast shape, float64 (numpy scalars for scalar inputs): x, y, z
        (north, east, down), h, f in nT; d (declination, east positive) and i
        (inclination, down positive) in degrees; dx, dy, dz, dh, df in nT/yr; dd, di in
        minutes of arc per year; and ``status`` (int32, 0 where computed).

    Points outside the model (dates, latitudes beyond 90, positions inside the core, NaN
    anywhere...) come back NaN with a non-zero status: the model's (``status.IGRF14``,
    ``status.IGRF10``) or, for IGRF-10, a check's (``status.CHECK``: a height outside
    -20 km .. 630000 km, a distance beyond 637120 km, a result that is not finite), as
    ``zarnu igrf`` rejects them; ``IGRF14_STATUS`` and ``IGRF10_STATUS`` (and
    ``result.messages()``) say what each code means. No exception is raised for a point;
    arguments that do not broadcast, strings that are not dates or an unknown model raise
    ValueError, objects that are not dates or numbers TypeError.

    Examples
    --------
    >>> r = igrf(2010.0, 0.0, 45.0, 5000.0)
    >>> round(float(r.x), 1), round(float(r.y), 1), round(float(r.z), 1)
    (22829.4, -393.2, 40421.6)
    """
    if not isinstance(model, str) or model not in _ROUTINE:
        raise ValueError(f'model is "igrf14" or "igrf10", not {model!r}')
    if not isinstance(geocentric, (bool, np.bool_)) and geocentric not in (0, 1):
        raise TypeError(f"geocentric must be True or False, not {geocentric!r}")
    threads = threads_arg(threads)
    if is_dask(date, lon, lat, height):
        f = functools.partial(_igrf_block, geocentric=bool(geocentric), model=model, threads=1)
        cols = dask_points(f, [date, lon, lat, height], len(_FIELDS) + 1, [np.float64] * len(_FIELDS) + [np.int32])
    else:
        cols = _igrf_block(date, lon, lat, height, bool(geocentric), model, threads)
    return IgrfResult(*cols[:-1], status=cols[-1], model=model)


# --- Earth tide -------------------------------------------------------------------------------


@dataclass
class Tide:
    """Vertical tidal acceleration, mGal, positive upward: ``total`` = 1.2 (lunar + solar),
    the factor allowing for the Earth's yielding; within about 0.3 mGal in magnitude.
    ``status`` is 0 where computed, ``status.CHECK.NOT_FINITE`` where the formulas gave
    no finite value (the values NaN)."""

    total: np.ndarray
    solar: np.ndarray
    lunar: np.ndarray
    status: np.ndarray


def _tide_block(time, lon, lat, height, threads):
    shape_t, _, days, seconds = _dates(time, "time")
    shape, (d, s, lo, la, he) = broadcast(
        ("time", "time", "lon", "lat", "height"),
        (days.reshape(shape_t), seconds.reshape(shape_t), lon, lat, height),
        (np.int64, np.float64, np.float64, np.float64, np.float64))
    values, status = _core.tide(d, s, lo, la, he, threads)
    return tuple(_out(shape, v) for v in values) + (_out(shape, status),)


def tide(time, lon, lat, height=0.0, *, threads=1):
    """Earth-tide gravity (Longman's formulas) at times and places.

    time : universal times: datetime64 values, datetime/date objects (aware ones are
        taken in UTC), ISO strings ("2024-03-20T01:00", "today") or decimal years; years
        1901-2099.
    lon, lat : degrees, east and north positive, -360 .. 360 and -90 .. 90.
    height : metres, -20000 .. 100000.
    threads : keyword only, threads for large arrays (0: one per core).

    All broadcast together (numpy or dask arrays; dask gives dask). Returns
    ``Tide(total, solar, lunar, status)``: mGal, float64, numpy scalars for scalar inputs.
    Raises ValueError for times that are not dates (NaT included) or lie outside those
    years and for places outside those ranges, the checks ``zarnu tide`` makes, and
    TypeError for objects that are not times.

    >>> round(float(tide("2024-03-20T01:00", 151.2, -33.9).total), 4)
    0.0883
    """
    threads = threads_arg(threads)
    if is_dask(time, lon, lat, height):
        f = functools.partial(_tide_block, threads=1)
        return Tide(*dask_points(f, [time, lon, lat, height], 4, [np.float64] * 3 + [np.int32]))
    return Tide(*_tide_block(time, lon, lat, height, threads))


# --- Spherical cap ----------------------------------------------------------------------------


def cap(height, earth_radius=6371.0, cap_radius=166.7):
    """Attraction of a spherical cap of density 2.67 g/cm^3 and thickness ``height`` at a
    station of that height (the curvature-corrected Bouguer correction), mGal.

    height : km (array_like), -20 .. 100. earth_radius : km, above 0.001 and below 1e6.
    cap_radius : km along the surface, above 0.001 and below a quarter of the
    circumference. All broadcast; float64 (a numpy scalar for scalars). A value outside
    these ranges (a height in metres, say, or a radius the routine would replace by its
    default) raises ValueError, as ``zarnu cap`` refuses it."""
    shape, (h, r, s) = broadcast(("height", "earth_radius", "cap_radius"), (height, earth_radius, cap_radius),
                                 (np.float64,) * 3)
    return _out(shape, _core.cap(h, r, s))
