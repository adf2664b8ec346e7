"""Map coordinates and display geometry: projections, datum shifts, grid intervals and
grid-line searches, line densification and conversion, window clipping.

Positions are (lon, lat[, height]) in that order everywhere, degrees and metres. Results
of more than one value are named tuples; a scalar input gives scalars. A point that a
routine or a check of its result rejects is NaN with its status; an argument that no
call may take raises ``ValueError`` (``TypeError`` for something that is not a number).

Everything here computes in double precision except the single-precision line routines
(``Projection.forward_line``/``inverse_line``, ``outcode``, ``clip_line`` and
``densify(..., precision="single")``), which take and return float32 arrays.
"""

import functools
import math
from collections import namedtuple

import numpy as np

from . import _core, status
from ._util import as_array, broadcast, check, dask_points, is_dask, number, scalars, threads_arg

__all__ = ["Projection", "Datum", "ELLIPSOIDS", "ELLIPSOID_NAMES", "Forward", "Inverse", "LineForward",
           "LineInverse", "Shifted", "GridInterval", "GridCrossings", "Densified", "Piece", "grid_interval",
           "grid_crossings", "densify", "outcode", "clip_line", "meridian_distance"]

_NAMES = _core.ellipsoid_names()
#: The 22 built-in ellipsoids by key, ``{"wgs84": 20, "clarke1866": 3, ...}``. Every
#: function that takes an ellipsoid takes a key, a name as people write it ("WGS 84",
#: "Clarke 1866", any case, with or without blanks and hyphens; see ``ELLIPSOID_NAMES``)
#: or the code 1..22. ``zarnu ellipsoids`` lists them with their axes.
ELLIPSOIDS = {key: code for code, _, key, _ in _NAMES}
#: The name of each code, ``{20: "WGS 84", ...}``. Codes 1 and 16 (Australian National,
#: South American 1969) and codes 2 and 13 (International 1924, Hayford 1909) carry the
#: same axes.
ELLIPSOID_NAMES = {code: name for code, name, _, _ in _NAMES}

_KINDS = {"tm": 1, "lambert": 3, "albers": 4, "equidistant": 5}
_NONE = np.empty(0)  # no points: the zone checks without the inverse's exemption
# Integer arguments beyond this are out of every range; they reach the checks as this.
_BIG = 2**62

#: The words of a forward point's status: LL2EN's codes (``status.LL2EN``) and those of
#: the checks of its result (``status.CHECK``).
FORWARD_STATUS = {**status.words("LL2EN"), **status.words("CHECK", rejections=True)}
#: The words of an inverse point's status: EN2LL's codes (``status.EN2LL``) and the checks'.
INVERSE_STATUS = {**status.words("EN2LL"), **status.words("CHECK", rejections=True)}

Forward = namedtuple("Forward", "east north zone status")
Forward.__doc__ = """Result of Projection.forward: easting and northing (metres, NaN where
rejected), the zone used (int32; 0 for the conics, which have none) and the status per
point (int32: ``status.LL2EN.DONE``, ``status.LL2EN.REJECTED``, or a ``status.CHECK``
code; words in ``FORWARD_STATUS``)."""
Inverse = namedtuple("Inverse", "lon lat status")
Inverse.__doc__ = """Result of Projection.inverse: longitude and latitude (degrees, NaN where
rejected) and the status per point (int32: a ``status.EN2LL`` code or a ``status.CHECK``
code; words in ``INVERSE_STATUS``)."""
LineForward = namedtuple("LineForward", "east north zone status")
LineForward.__doc__ = """Result of Projection.forward_line: float32 eastings and northings
(NaN where rejected), the zone the line was projected in (int; 0 when no vertex was
projected, and for the conics) and the status per vertex as for ``Forward``."""
LineInverse = namedtuple("LineInverse", "lon lat status")
LineInverse.__doc__ = """Result of Projection.inverse_line: float32 longitudes and latitudes
(NaN where rejected) and the status per vertex as for ``Inverse``."""
Shifted = namedtuple("Shifted", "lon lat height status")
Shifted.__doc__ = """Result of Datum.forward/inverse: longitude and latitude (degrees, the
longitude within -180..180) and ellipsoidal height (metres) on the other datum, NaN where
rejected, and the status per point (int32: 0, or ``status.CHECK.NOT_FINITE`` /
``status.CHECK.OUT_OF_RANGE`` for a result with no position)."""
GridInterval = namedtuple("GridInterval", "interval first last")
GridInterval.__doc__ = """Result of grid_interval: the interval and the first and last grid
values (NaN where no grid value is placed)."""
GridCrossings = namedtuple("GridCrossings", "v1 v2 zone")
GridCrossings.__doc__ = """Result of grid_crossings: the two crossings found per grid line and
the zone used."""
Densified = namedtuple("Densified", "x y z distance")
Densified.__doc__ = """Result of densify: the points and the distance of each along the line
(hundredths of a map unit)."""
Piece = namedtuple("Piece", "x y")
Piece.__doc__ = """One piece of a clipped line: its vertices' x and y (float32)."""


def _integer(value, name):
    """A whole-number argument for the checks of extras/ (which take 64-bit integers)."""
    v = number(value, name, integer=True)
    return max(-_BIG, min(_BIG, v))


def _ellipsoid_code(ellipsoid):
    if isinstance(ellipsoid, str):
        code, problem = _core.ellipsoid_from_text(ellipsoid)
        check(problem)
        return code
    code = _integer(ellipsoid, "ellipsoid")
    check(_core.ellipsoid_code_problem(code))
    return code


class Projection:
    """A map projection on one of the 22 built-in ellipsoids.

    Projection(kind="tm", ellipsoid="wgs84", central_meridian=-177.0, latitude_of_origin=0.0,
               standard_parallels=(0.0, 0.0), false_easting=500000.0, false_northing=0.0,
               scale=0.9996, zone_width=6.0)

    kind
        "tm": transverse Mercator in zones of equal width (``central_meridian`` is the
        central meridian of zone 1, ``zone_width`` degrees wide; the defaults are the
        UTM zones of the northern hemisphere). ``zone_width=0`` gives a single transverse
        Mercator centred on ``central_meridian`` (every zone is the same; zone 1 is the
        default).
        "lambert", "albers", "equidistant": the conformal, equal-area and equidistant
        conics with two standard parallels (either order); ``scale`` and ``zone_width``
        are not used. An integer gives the library's projection type code directly.
    ellipsoid
        a code 1..22, a key of ``ELLIPSOIDS`` or a name ("WGS 84", "Clarke 1866").

    Angles are in degrees, lengths in metres; the projection computes in double
    precision. ``block`` is the 20-element coordinate parameter block the library's
    routines read. Projections can be pickled (for dask workers).

    The zone argument of the methods is a whole number 1..60 (a scalar or one per point)
    or None: the forward then chooses each point's zone from its longitude (longitude
    180 is zone 60), a single transverse Mercator uses zone 1, and the inverse of zoned
    projections needs it. Anything else raises ValueError. The conics have no zones: they
    take None, 0 (what their forward returns) or 1..60, and ignore it.
    """

    def __init__(self, kind="tm", ellipsoid="wgs84", central_meridian=-177.0, latitude_of_origin=0.0,
                 standard_parallels=(0.0, 0.0), false_easting=500000.0, false_northing=0.0, scale=0.9996,
                 zone_width=6.0):
        if isinstance(kind, str):
            if kind not in _KINDS:
                raise ValueError(f"unknown projection kind {kind!r}; kinds: {', '.join(_KINDS)}, or a type code")
            ptype = _KINDS[kind]
        else:
            ptype = _integer(kind, "kind")
        zw = number(zone_width, "zone_width")
        if ptype in (1, 2) and zw == 0:
            ptype = 6  # a single transverse Mercator: the zone is named by the caller
        try:
            sp1, sp2 = standard_parallels
        except (TypeError, ValueError):
            raise ValueError("standard_parallels is a pair of latitudes") from None
        self._args = dict(kind=kind, ellipsoid=ellipsoid, central_meridian=central_meridian,
                          latitude_of_origin=latitude_of_origin, standard_parallels=(sp1, sp2),
                          false_easting=false_easting, false_northing=false_northing, scale=scale,
                          zone_width=zone_width)
        vals = [number(v, n) for v, n in ((central_meridian, "central_meridian"),
                                          (latitude_of_origin, "latitude_of_origin"), (sp1, "standard_parallels"),
                                          (sp2, "standard_parallels"), (false_easting, "false_easting"),
                                          (false_northing, "false_northing"), (scale, "scale"))]
        self.type = ptype
        self.ellipsoid = _ellipsoid_code(ellipsoid)
        check(_core.projection_problem(self.ellipsoid, ptype, *vals, zw))
        self.block, _ = _core.crdprm(self.ellipsoid, ptype, 0, vals[0], vals[1], vals[2], vals[3], vals[4],
                                     vals[5], vals[6], zw)
        check(_core.block_problem(self.block))
        self.block.flags.writeable = False
        self.is_conic = _core.is_conic(ptype)

    @classmethod
    def utm(cls, ellipsoid="wgs84", south=False):
        """UTM zones (6 degrees wide from 180 W, scale 0.9996, false easting 500 km, false
        northing 10000 km in the southern hemisphere)."""
        return cls("tm", ellipsoid, -177.0, 0.0, (0.0, 0.0), 500000.0, 10000000.0 if south else 0.0, 0.9996, 6.0)

    def __reduce__(self):
        return (_rebuild_projection, (self._args,))

    def __repr__(self):
        args = ", ".join(f"{k}={v!r}" for k, v in self._args.items())
        return f"Projection({args})"

    def _zones(self, zone, inverse):
        """One zone for every point (None or a scalar), checked: int32."""
        if zone is None:
            if inverse:
                check(_core.zone_needed_problem(self.block))
            return np.int32(_core.default_zone(self.block))
        return self._checked(_zone_values(zone))[()]

    def _checked(self, zones, east=_NONE, north=_NONE):
        """Zones (int32, int64 or float64 values) as int32, each checked by extras/
        (ValueError with the words of the first that fails); with east and north, of the
        zones' size, a point whose easting or northing is NaN may carry any zone."""
        check_zones = {np.dtype(np.int32): _core.zones_int32, np.dtype(np.int64): _core.zones_int64}.get(
            zones.dtype, _core.zones_float)
        return check_zones(zones, self.block, east, north)

    def _points(self, names, a, b, zone, inverse):
        """Broadcasts two per-point arrays and the zones: (shape, a, b, zones), flat and
        contiguous, with a single zone for every point where one is given. In the inverse
        a point whose easting or northing is NaN (one the forward rejected) may carry any
        zone: it is rejected whatever its zone."""
        if zone is None or np.ndim(zone) == 0 and not isinstance(zone, np.ndarray):
            shape, (x, y) = broadcast(names[:2], (a, b), (np.float64, np.float64))
            return shape, x, y, np.asarray(self._zones(zone, inverse), np.int32).reshape(1)
        v = _zone_values(zone)
        shape, (x, y, z) = broadcast(names, (a, b, v), (np.float64, np.float64, v.dtype))
        return shape, x, y, self._checked(z, x, y) if inverse else self._checked(z)

    def forward(self, lon, lat, zone=None, *, threads=1):
        """Geographic to map coordinates.

        lon, lat : array_like, degrees (broadcast together and with ``zone``); numpy or
            dask arrays (dask in, dask out, chunk by chunk).
        zone : None, or whole numbers 1..60 (see the class): transverse Mercator, the zone
            to project in (used as given, whether or not the point lies in it); None
            chooses each point's zone from its longitude. The conics have none.
        threads : int, threads for large arrays (0: one per core).

        Returns ``Forward(east, north, zone, status)``: float64 metres, NaN where
        rejected; the zone used; the status, ``status.LL2EN.DONE`` (0) or why the point
        was rejected: ``status.LL2EN.REJECTED`` (latitude beyond 89 degrees, longitude
        beyond 180, NaN input) or a check of the result, ``status.CHECK.NOT_FINITE`` or
        ``status.CHECK.OUT_OF_REACH`` (a transverse Mercator result that does not map back
        onto its point within 1 m: too far from the zone's central meridian).
        ``FORWARD_STATUS`` has the words. Never raises for a point. A scalar input gives
        scalars. The conics take the longitude's difference from the central meridian
        within -180..180 degrees (200 degrees east is 160 west).
        """
        threads = threads_arg(threads)
        if is_dask(lon, lat, zone):
            if np.ndim(zone) == 0 and not is_dask(zone):
                self._zones(zone, False)  # a rejected call now, not when the chunks run
            return Forward(*_dask_points(_forward_block, self, lon, lat, zone, 4,
                                         [np.float64, np.float64, np.int32, np.int32]))
        return _forward_block(self, lon, lat, zone, threads=threads)

    def inverse(self, east, north, zone=None, *, threads=1):
        """Map coordinates back to geographic.

        east, north : array_like, metres (broadcast together and with ``zone``); numpy or
            dask arrays.
        zone : whole numbers 1..60, the zone of each point; needed for a zoned transverse
            Mercator (None raises ValueError there), not used by the conics.
        threads : int, threads for large arrays (0: one per core).

        Returns ``Inverse(lon, lat, status)``: degrees (float64, NaN where rejected); the
        status, ``status.EN2LL.DONE`` (0) or why the point was rejected: an EN2LL code
        (``NO_POSITION``; ``NOT_SETTLED``: the foot point did not converge) or a check of
        the result, ``status.CHECK.OUT_OF_RANGE`` (beyond +-180, +-90) or
        ``status.CHECK.OUT_OF_REACH`` (a result that does not map back within 1 m).
        ``INVERSE_STATUS`` has the words. Never raises for a point. A scalar input gives
        scalars. The conics' longitudes lie within -180..180, and their points are
        refined by Newton steps on the forward until they map back to within a few
        nanometres (EN2LL alone stops the Lambert latitude up to half a metre off).
        """
        threads = threads_arg(threads)
        if is_dask(east, north, zone):
            if np.ndim(zone) == 0 and not is_dask(zone):
                self._zones(zone, True)
            return Inverse(*_dask_points(_inverse_block, self, east, north, zone, 3,
                                         [np.float64, np.float64, np.int32]))
        return _inverse_block(self, east, north, zone, threads=threads)

    def forward_line(self, lon, lat, zone=None):
        """Projects the vertices of a line in single precision (float32 in and out).

        zone : as for ``forward`` but one for the whole line; with None the first vertex
            that is projected chooses the zone and every later vertex uses it.

        Returns ``LineForward(east, north, zone, status)``: a vertex that is rejected is
        NaN with its status, as in ``forward``."""
        x, y = _line_pair(lon, lat)
        z = int(self._zones(zone, False)) if np.ndim(zone) == 0 else _one_zone()
        e, n, used, st = _core.line_project(self.block, x, y, z, False)
        return LineForward(e, n, int(used), st)

    def inverse_line(self, east, north, zone=None):
        """Unprojects the vertices of a line in single precision (float32 in and out);
        zone as for ``inverse`` (one for the whole line). Returns
        ``LineInverse(lon, lat, status)``: a vertex that is rejected is NaN with its
        status."""
        x, y = _line_pair(east, north)
        z = int(self._zones(zone, True)) if np.ndim(zone) == 0 else _one_zone()
        lo, la, _, st = _core.line_project(self.block, x, y, z, True)
        return LineInverse(lo, la, st)


def _require_projection(projection):
    if not isinstance(projection, Projection):
        raise TypeError(f"projection must be a Projection, not {type(projection).__name__}")


def _one_zone():
    raise ValueError("a line is converted in one zone: give a single zone or None")


def _rebuild_projection(args):
    return Projection(**args)


_FLOAT32_MAX = float(np.finfo(np.float32).max)


def _single(a, name, *, ndim=None, reject=None):
    """An argument of the single-precision routines as float32. ValueError for finite
    values beyond the float range, which the cast would make infinite, and for the values
    ``reject`` names: "nan" (a point with no position) or "nonfinite"."""
    if isinstance(a, np.ndarray) and a.dtype == np.float32:
        d = a
    else:
        d = as_array(a, np.float64, name)
        finite = d[np.isfinite(d)]
        big = np.abs(finite) > _FLOAT32_MAX
        if big.any():
            raise ValueError(f"{name} holds a value beyond the single-precision range (3.4e38): {finite[big][0]!r}")
        d = d.astype(np.float32)
    if ndim is not None and d.ndim != ndim:
        raise ValueError(f"{name} must be {ndim}-D, not of shape {d.shape}")
    if reject == "nan" and np.isnan(d).any():
        raise ValueError(f"{name} holds NaN, which has no position")
    if reject == "nonfinite" and not np.isfinite(d).all():
        raise ValueError(f"{name} holds values that are not finite")
    return d


def _single_number(value, name, *, positive=False):
    """A scalar argument that a routine takes in single precision."""
    v = number(value, name, positive=positive)
    if abs(v) > _FLOAT32_MAX:
        raise ValueError(f"{name} must lie within the single-precision range (3.4e38), not {value!r}")
    return v


def _line_pair(x, y, reject=None):
    x = _single(x, "x", ndim=1, reject=reject)
    y = _single(y, "y", ndim=1, reject=reject)
    if x.shape != y.shape:
        raise ValueError("the two coordinate arrays of a line differ in length")
    return x, y


def _zone_values(zone):
    """The zone argument's values for the checks: int64 for integers, float64 otherwise
    (integers beyond the float range as infinities); TypeError for what is no number."""
    if isinstance(zone, (bool, np.bool_)):
        raise TypeError(f"zone must be a whole number 1 to 60 or None, not {zone!r}")
    try:
        a = np.asarray(zone)
    except (TypeError, ValueError):
        raise TypeError(f"zone must be whole numbers 1 to 60 or None, not {zone!r}") from None
    if a.dtype.kind == "i":
        return a.astype(np.int32 if a.dtype.itemsize <= 4 else np.int64, copy=False)
    if a.dtype.kind not in "ufO":
        raise TypeError(f"zone must be whole numbers 1 to 60 or None, not an array of {a.dtype}")
    try:
        return a.astype(np.float64)
    except OverflowError:
        return np.array([(math.inf if v > 0 else -math.inf) if abs(v) > 1e308 else float(v)
                         for v in a.flat]).reshape(a.shape)
    except (TypeError, ValueError):
        raise TypeError(f"zone must be whole numbers 1 to 60 or None, not {zone!r}") from None


def _dask_points(block_fn, proj, a, b, zone, nout, dtypes):
    if zone is None or not is_dask(zone) and np.ndim(zone) == 0:
        return dask_points(functools.partial(block_fn, proj, zone=zone, threads=1), [a, b], nout, dtypes)
    return dask_points(functools.partial(block_fn, proj, threads=1), [a, b, zone], nout, dtypes)


def _forward_block(proj, lon, lat, zone, threads=1):
    shape, x, y, z = proj._points(("lon", "lat", "zone"), lon, lat, zone, False)
    e, n, zo, st = _core.ll2en(proj.block, x, y, z, threads)
    return Forward(*scalars(shape, e, n, zo, st))


def _inverse_block(proj, east, north, zone, threads=1):
    shape, x, y, z = proj._points(("east", "north", "zone"), east, north, zone, True)
    lo, la, st = _core.en2ll(proj.block, x, y, z, threads)
    return Inverse(*scalars(shape, lo, la, st))


class Datum:
    """A seven-parameter similarity transform between two datums (coordinate-frame
    rotation convention).

    Datum(source, target, dx=0, dy=0, dz=0, rx=0, ry=0, rz=0, ppm=0)

    source, target : ellipsoid codes, keys or names (see ``ELLIPSOIDS``), or Projection
        objects (only their ellipsoids are used).
    dx, dy, dz : translations, metres; rx, ry, rz : rotations, arc-seconds; ppm : scale
        change, parts per million. ``block`` is the 17-element datum parameter block.
    """

    def __init__(self, source, target, dx=0.0, dy=0.0, dz=0.0, rx=0.0, ry=0.0, rz=0.0, ppm=0.0):
        self._args = (source, target, dx, dy, dz, rx, ry, rz, ppm)
        self.source = source if isinstance(source, Projection) else Projection("tm", source)
        self.target = target if isinstance(target, Projection) else Projection("tm", target)
        vals = [number(v, n) for v, n in zip((dx, dy, dz, rx, ry, rz, ppm), ("dx", "dy", "dz", "rx", "ry", "rz", "ppm"))]
        check(_core.datum_problem(*vals))
        self.block = _core.define_datum(*vals)
        self.block.flags.writeable = False

    def __reduce__(self):
        return (Datum, self._args)

    def forward(self, lon, lat, height=0.0, *, threads=1):
        """Source to target datum. lon, lat in degrees, height (ellipsoidal) in metres,
        broadcast together; returns ``Shifted(lon, lat, height, status)``, float64 on the
        target datum (longitudes in -180..180), NaN where the result has no position
        (status ``status.CHECK.NOT_FINITE`` or ``OUT_OF_RANGE``). Double precision. A
        longitude beyond +-360, a latitude beyond +-90 or a height beyond +-1e8 m raises
        ValueError. A scalar input gives scalars."""
        return self._convert(1, lon, lat, height, threads)

    def inverse(self, lon, lat, height=0.0, *, threads=1):
        """Target to source datum; arguments and result as for ``forward``."""
        return self._convert(-1, lon, lat, height, threads)

    def _convert(self, direction, lon, lat, height, threads):
        threads = threads_arg(threads)
        shape, (x, y, h) = broadcast(("lon", "lat", "height"), (lon, lat, height), (np.float64,) * 3)
        out = _core.convert_datum(direction, x, y, h, self.source.block, self.target.block, self.block, threads)
        return Shifted(*scalars(shape, *out))


def meridian_distance(lat, ellipsoid="wgs84"):
    """Distance along the meridian from the equator to latitudes ``lat`` (degrees) on a
    built-in ellipsoid, metres (negative south of the equator), by the library's
    series in the eccentricity; double precision, float64 of lat's shape (a scalar for a
    scalar)."""
    block = Projection("tm", ellipsoid).block
    phi = np.radians(as_array(lat, np.float64, "lat"))
    out = _core.merid(float(block[7]), float(block[10]), np.ascontiguousarray(phi).reshape(-1))
    return scalars(phi.shape, out)[0]


def grid_interval(v1, v2, scale, interval=0.0):
    """Grid interval for the range v1..v2 and the first and last grid values in it.

    scale : line units per map unit (for metres, the map scale denominator), used in
        single precision: 0.001 to 3.4e38. v1, v2 and interval lie within +-1e300.
    interval : 0 chooses one (1, 2, 5 times a power of ten, at most about one line per 5
        hundredths of a map unit); a negative value is a length in hundredths of a map
        unit; a positive one is used as given.

    Returns ``GridInterval(interval, first, last)``; first and last are NaN when the
    range is shorter than a hundredth of a map unit, where no grid value is placed.
    """
    interval, v1, v2, scale = (number(a, n) for a, n in ((interval, "interval"), (v1, "v1"), (v2, "v2"),
                                                         (scale, "scale")))
    check(_core.grid_problem(v1, v2, scale, interval))
    return GridInterval(*_core.setgrt(interval, v1, v2, scale))


_SEARCH = {"easting": 0, "northing": 1, "latitude": 2, "longitude": 3}


def grid_crossings(projection, window, kind, fixed, v1, v2, scale, zone=None, *, threads=1):
    """Where grid lines meet the edges of a map window, by repeated projection.

    projection : Projection. window : 8 values, the easting, northing, longitude and
        latitude ranges of the map (e1, e2, n1, n2, lon1, lon2, lat1, lat2).
    kind : "easting" (lines of constant northing ``fixed``, searching the easting where
        they meet the window's longitude limits), "northing" (constant easting, searching
        the northing at the latitude limits), "latitude" (constant longitude, searching the
        latitude at the northing limits) or "longitude" (constant latitude, searching the
        longitude at the easting limits).
    fixed, v1, v2 : per grid line (broadcast): the line's constant coordinate and first
        estimates of the two crossings. scale : line units per map unit (the tolerance is a
        ten-thousandth of a map unit), 0.001 to 3.4e38 as for ``grid_interval``.
    zone : as for ``Projection.forward`` ("latitude", "longitude") or ``inverse``
        ("easting", "northing"), per grid line.

    Returns ``GridCrossings(v1, v2, zone)``: the crossings found (an estimate stays where
    a projection rejects it) and the zone used. Double precision.
    """
    _require_projection(projection)
    if not isinstance(kind, str) or kind not in _SEARCH:
        raise ValueError(f"kind is one of {', '.join(_SEARCH)}, not {kind!r}")
    w = as_array(window, np.float64, "window", finite=True).reshape(-1)
    if w.size != 8:
        raise ValueError("a map window has 8 values")
    inverse = kind in ("easting", "northing")
    zone = projection._zones(zone, inverse) if zone is None or np.ndim(zone) == 0 else \
        projection._checked(_zone_values(zone))
    shape, (f, a, b, z) = broadcast(("fixed", "v1", "v2", "zone"), (fixed, v1, v2, zone),
                                    (np.float64, np.float64, np.float64, np.int32))
    scale = number(scale, "scale")
    check(_core.grid_problem(0.0, 0.0, scale, 0.0))
    o1, o2, oz = _core.grid_search(_SEARCH[kind], w, scale, z, projection.block, f, a, b,
                                   threads_arg(threads))
    return GridCrossings(*scalars(shape, o1, o2, oz))


def densify(x, y, spacing, scale, z=None, offset=None, precision="double"):
    """Resamples a line at an even spacing along a smooth curve through its vertices.

    x, y : vertex map coordinates (1-D); z : a value per vertex interpolated along (zeros
        when omitted). spacing : wanted distance between points, hundredths of a map unit;
        scale : line units per map unit. offset : continue a line, the distance along it of
        the first output point (what was left of a spacing at the end of the last piece).
    precision : "double" (float64, INTERP_LINE8) or "single" (float32 throughout).

    Returns ``Densified(x, y, z, distance)``: the points (at most 4095; a closed line ends
    on its first vertex) and the distance of each along the line in hundredths of a map
    unit. Fewer than 4 points come back as empty arrays; a line whose points overflow
    (its length at this scale and spacing beyond the doubles) raises ValueError.
    """
    dt = {"double": np.float64, "single": np.float32}.get(precision) if isinstance(precision, str) else None
    if dt is None:
        raise ValueError('precision is "double" or "single"')
    if dt is np.float64:
        x = as_array(x, dt, "x", finite=True, ndim=1)
        y = as_array(y, dt, "y", finite=True, ndim=1)
        z = np.zeros_like(x) if z is None else as_array(z, dt, "z", finite=True, ndim=1)
    else:
        x = _single(x, "x", ndim=1, reject="nonfinite")
        y = _single(y, "y", ndim=1, reject="nonfinite")
        z = np.zeros_like(x) if z is None else _single(z, "z", ndim=1, reject="nonfinite")
    if not (x.shape == y.shape == z.shape):
        raise ValueError("x, y and z differ in length")
    num = number if dt is np.float64 else _single_number
    spacing = num(spacing, "spacing", positive=True)
    scale = num(scale, "scale", positive=True)
    if offset is not None:
        offset = num(offset, "offset")
    fn = _core.interp_line8 if dt is np.float64 else _core.interp_line4
    return Densified(*fn(x, y, z, spacing, scale, offset))  # ValueError where the points overflow


def outcode(x, y, window, *, threads=1):
    """Outcode of points against a window (xmin, xmax, ymin, ymax), single precision:
    0 inside (edges included), else 1 (left) or 2 (right) plus 4 (below) or 8 (above).
    x and y broadcast; returns int32 (a scalar for scalars). NaN, which has no position
    and so no outcode, and values beyond the single-precision range raise ValueError."""
    w = _single(window, "window", reject="nan").reshape(-1)
    if w.size != 4:
        raise ValueError("a window has 4 values: xmin, xmax, ymin, ymax")
    shape, (a, b) = broadcast(("x", "y"), (_single(x, "x", reject="nan"), _single(y, "y", reject="nan")),
                              (np.float32, np.float32))
    return scalars(shape, _core.inwin(a, b, w, threads_arg(threads)))[0]


def clip_line(x, y, window, projection=None, zone=None, geographic=False):
    """Cuts a polyline (map coordinates, single precision) into the pieces inside a map window.

    window : 8 values as for ``grid_crossings``. geographic=False clips against the
        easting and northing ranges; True against the longitude and latitude ranges,
        testing each vertex after unprojecting it with ``projection`` in ``zone`` (as for
        ``Projection.inverse``, one zone for the line).

    Returns a list of ``Piece(x, y)`` float32 arrays, one per piece, with the crossing
    vertices moved onto the window's edge. A segment whose two ends both lie outside is
    dropped. Vertices must be finite, and in geographic clipping each must have a
    longitude and latitude (``Projection.inverse`` accepts it): ValueError otherwise.
    """
    x, y = _line_pair(x, y, reject="nonfinite")
    w = as_array(window, np.float64, "window", finite=True).reshape(-1)
    if w.size != 8:
        raise ValueError("a map window has 8 values")
    if geographic and projection is None:
        raise ValueError("geographic clipping needs the projection")
    if projection is not None:
        _require_projection(projection)
    block = projection.block if projection is not None else np.zeros(20)
    z = 0
    if projection is not None and (geographic or zone is not None):
        z = int(projection._zones(zone, geographic)) if np.ndim(zone) == 0 else _one_zone()
    ox, oy, starts, ends, _ = _core.window_line(x, y, 2 if geographic else 1, w, z, block)
    return [Piece(ox[s:e + 1].copy(), oy[s:e + 1].copy()) for s, e in zip(starts, ends)]
