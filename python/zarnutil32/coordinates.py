"""Map coordinates and display geometry: projections, datum shifts, grid intervals and
grid-line searches, line densification and conversion, window clipping.

Everything here computes in double precision except the single-precision line routines
(``Projection.forward_line``/``inverse_line``, ``outcode``, ``clip_line`` and
``densify(..., precision="single")``), which take and return float32 arrays.
"""

import functools
from collections import namedtuple

import numpy as np

from . import _core, status
from ._util import as_array, broadcast, check, dask_points, is_dask, number, threads_arg

__all__ = ["Projection", "Datum", "ELLIPSOIDS", "Forward", "Inverse", "grid_interval", "grid_crossings",
           "densify", "outcode", "clip_line", "meridian_distance"]

#: Built-in ellipsoids by name; every code 1..22 is accepted as well (``zarnu ellipsoids``
#: lists them with their axes).
ELLIPSOIDS = {
    "international1924": 2, "clarke1866": 3, "clarke1880": 4, "bessel1841": 5, "airy1830": 6,
    "grs80": 12, "krassovsky": 15, "wgs84": 20,
}

_KINDS = {"tm": 1, "lambert": 3, "albers": 4, "equidistant": 5}

#: The words of a forward point's status: LL2EN's codes (``status.LL2EN``) and those of
#: the checks of its result (``status.CHECK``).
FORWARD_STATUS = {**status.words("LL2EN"), **status.words("CHECK", rejections=True)}
#: The words of an inverse point's status: EN2LL's codes (``status.EN2LL``) and the checks'.
INVERSE_STATUS = {**status.words("EN2LL"), **status.words("CHECK", rejections=True)}

Forward = namedtuple("Forward", "east north zone status")
Forward.__doc__ = """Result of Projection.forward: easting and northing (metres, NaN where
rejected), the zone used (int32) and the status per point (int32: ``status.LL2EN.DONE``,
``status.LL2EN.REJECTED``, or a ``status.CHECK`` code; words in ``FORWARD_STATUS``)."""
Inverse = namedtuple("Inverse", "lon lat status")
Inverse.__doc__ = """Result of Projection.inverse: longitude and latitude (degrees, NaN where
rejected) and the status per point (int32: a ``status.EN2LL`` code or a ``status.CHECK``
code; words in ``INVERSE_STATUS``)."""


def _ellipsoid_code(ellipsoid):
    if isinstance(ellipsoid, str):
        key = ellipsoid.lower().replace(" ", "").replace("-", "").replace("_", "")
        if key not in ELLIPSOIDS:
            raise ValueError(f"unknown ellipsoid {ellipsoid!r}; names: {', '.join(sorted(ELLIPSOIDS))}, "
                             "or a code 1..22")
        return ELLIPSOIDS[key]
    code = number(ellipsoid, "ellipsoid", integer=True)
    if not 1 <= code <= 22:
        raise ValueError(f"ellipsoid codes run from 1 to 22, not {code}")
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
        Mercator centred on ``central_meridian`` (use zone 1).
        "lambert", "albers", "equidistant": the conformal, equal-area and equidistant
        conics with two standard parallels (either order); ``scale`` and ``zone_width``
        are not used. An integer gives the library's projection type code directly.
    ellipsoid
        a code 1..22 or one of the names in ``ELLIPSOIDS``.

    Angles are in degrees, lengths in metres; the projection computes in double
    precision. ``block`` is the 20-element coordinate parameter block the library's
    routines read. Projections can be pickled (for dask workers).
    """

    def __init__(self, kind="tm", ellipsoid="wgs84", central_meridian=-177.0, latitude_of_origin=0.0,
                 standard_parallels=(0.0, 0.0), false_easting=500000.0, false_northing=0.0, scale=0.9996,
                 zone_width=6.0):
        if isinstance(kind, str):
            if kind not in _KINDS:
                raise ValueError(f"unknown projection kind {kind!r}; kinds: {', '.join(_KINDS)}, or a type code")
            ptype = _KINDS[kind]
        else:
            ptype = number(kind, "kind", integer=True)
            if ptype == 0:
                raise ValueError("projection type 0 means no projection")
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

    def _zone(self, zone, inverse):
        if zone is None:
            if self.is_conic:
                return 0
            if self.type >= 6:
                return 1
            if inverse:
                raise ValueError("inverse of a zoned transverse Mercator needs the zone of each point")
            return 0
        return zone

    def forward(self, lon, lat, zone=None, threads=1):
        """Geographic to map coordinates.

        lon, lat : array_like, degrees (broadcast together and with ``zone``); numpy or
            dask arrays (dask in, dask out, chunk by chunk).
        zone : array_like of int, optional. Transverse Mercator: the zone to project in
            (any positive zone is used as given); 0 or None chooses each point's zone from
            its longitude. Ignored by the conics. A single transverse Mercator
            (``zone_width=0``) uses zone 1 by default.
        threads : int, threads for large arrays (0: one per core).

        Returns ``Forward(east, north, zone, status)``: float64 metres, NaN where
        rejected; the zone used; the status, ``status.LL2EN.DONE`` (0) or why the point
        was rejected: ``status.LL2EN.REJECTED`` (latitude beyond 89 degrees, longitude
        beyond 180, zone beyond 60, NaN input) or a check of the result,
        ``status.CHECK.NOT_FINITE`` or ``status.CHECK.OUT_OF_REACH`` (a transverse
        Mercator result that does not map back onto its point within 1 m: too far from
        the zone's central meridian). ``FORWARD_STATUS`` has the words. Never raises for a
        point.
        """
        zone = self._zone(zone, False)
        threads = threads_arg(threads)
        if is_dask(lon, lat, zone):
            f = functools.partial(_forward_block, self, threads=1)
            return Forward(*dask_points(f, [lon, lat, zone], 4, [np.float64, np.float64, np.int32, np.int32]))
        return _forward_block(self, lon, lat, zone, threads=threads)

    def inverse(self, east, north, zone=None, threads=1):
        """Map coordinates back to geographic.

        east, north : array_like, metres (broadcast together and with ``zone``); numpy or
            dask arrays.
        zone : array_like of int, the zone of each point (1..60); needed for a zoned
            transverse Mercator, ignored by the conics.
        threads : int, threads for large arrays (0: one per core).

        Returns ``Inverse(lon, lat, status)``: degrees (float64, NaN where rejected); the
        status, ``status.EN2LL.DONE`` (0) or why the point was rejected: an EN2LL code
        (``BAD_ZONE_OR_BLOCK``: zone outside 1..60; ``NO_POSITION``; ``NOT_SETTLED``: the
        foot point did not converge) or a check of the result, ``status.CHECK.OUT_OF_RANGE``
        (beyond +-180, +-90) or ``status.CHECK.OUT_OF_REACH`` (a transverse Mercator
        result that does not map back within 1 m). ``INVERSE_STATUS`` has the words. Never
        raises for a point.
        """
        zone = self._zone(zone, True)
        threads = threads_arg(threads)
        if is_dask(east, north, zone):
            f = functools.partial(_inverse_block, self, threads=1)
            return Inverse(*dask_points(f, [east, north, zone], 3, [np.float64, np.float64, np.int32]))
        return _inverse_block(self, east, north, zone, threads=threads)

    def forward_line(self, lon, lat, zone=0):
        """Projects the vertices of a line in single precision (float32 in and out).

        Returns (east, north, zone): with ``zone`` 0 the first vertex that projects chooses
        the zone and every later vertex uses it. A vertex that cannot be projected keeps
        its input values (check with ``forward`` when that matters)."""
        x, y = _line_pair(lon, lat)
        return _core.line_project(self.block, x, y, int(zone), False)

    def inverse_line(self, east, north, zone=1):
        """Unprojects the vertices of a line in single precision; returns (lon, lat). A
        vertex that cannot be unprojected keeps its input values."""
        x, y = _line_pair(east, north)
        lo, la, _ = _core.line_project(self.block, x, y, int(zone), True)
        return lo, la


def _rebuild_projection(args):
    return Projection(**args)


def _line_pair(x, y):
    x = as_array(x, np.float32, "x", ndim=1)
    y = as_array(y, np.float32, "y", ndim=1)
    if x.shape != y.shape:
        raise ValueError("the two coordinate arrays of a line differ in length")
    return x, y


def _forward_block(proj, lon, lat, zone, threads=1):
    shape, (x, y, z) = broadcast(("lon", "lat", "zone"), (lon, lat, zone), (np.float64, np.float64, np.int32))
    e, n, zo, st = _core.ll2en(proj.block, x, y, z, threads)
    return Forward(e.reshape(shape), n.reshape(shape), zo.reshape(shape), st.reshape(shape))


def _inverse_block(proj, east, north, zone, threads=1):
    shape, (x, y, z) = broadcast(("east", "north", "zone"), (east, north, zone), (np.float64, np.float64, np.int32))
    lo, la, st = _core.en2ll(proj.block, x, y, z, threads)
    return Inverse(lo.reshape(shape), la.reshape(shape), st.reshape(shape))


class Datum:
    """A seven-parameter similarity transform between two datums (coordinate-frame
    rotation convention).

    Datum(source, target, dx=0, dy=0, dz=0, rx=0, ry=0, rz=0, ppm=0)

    source, target : ellipsoid codes or names (see ``ELLIPSOIDS``), or Projection objects
        (only their ellipsoids are used).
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

    def forward(self, lon, lat, height=0.0, threads=1):
        """Source to target datum. lon, lat in degrees, height (ellipsoidal) in metres,
        broadcast together; returns (lon, lat, height) float64 on the target datum
        (longitudes in -180..180). Double precision. A longitude beyond +-360, a latitude
        beyond +-90 or a height beyond +-1e8 m raises ValueError; a point whose result is
        not finite comes back NaN."""
        return self._convert(1, lon, lat, height, threads)

    def inverse(self, lon, lat, height=0.0, threads=1):
        """Target to source datum; arguments and results as for ``forward``."""
        return self._convert(-1, lon, lat, height, threads)

    def _convert(self, direction, lon, lat, height, threads):
        threads = threads_arg(threads)
        shape, (x, y, h) = broadcast(("lon", "lat", "height"), (lon, lat, height), (np.float64,) * 3)
        out = _core.convert_datum(direction, x, y, h, self.source.block, self.target.block, self.block, threads)
        return tuple(o.reshape(shape) for o in out)


def meridian_distance(lat, ellipsoid="wgs84"):
    """Distance along the meridian from the equator to latitudes ``lat`` (degrees) on a
    built-in ellipsoid, metres (negative south of the equator), by the library's
    series in the eccentricity; double precision, float64 of lat's shape."""
    block = Projection("tm", ellipsoid).block
    phi = np.radians(as_array(lat, np.float64, "lat"))
    return _core.merid(float(block[7]), float(block[10]), np.ascontiguousarray(phi).reshape(-1)).reshape(phi.shape)


def grid_interval(v1, v2, scale, interval=0.0):
    """Grid interval for the range v1..v2 and the first and last grid values in it.

    scale : line units per map unit (for metres, the map scale denominator), used in
        single precision.
    interval : 0 chooses one (1, 2, 5 times a power of ten, at most about one line per 5
        hundredths of a map unit); a negative value is a length in hundredths of a map
        unit; a positive one is used as given.

    Returns (interval, first, last); first and last are NaN when the range is shorter than
    a hundredth of a map unit (or scale below 0.001), where no grid value is placed.
    """
    return _core.setgrt(number(interval, "interval"), number(v1, "v1"), number(v2, "v2"), number(scale, "scale"))


_SEARCH = {"easting": 0, "northing": 1, "latitude": 2, "longitude": 3}


def grid_crossings(projection, window, kind, fixed, v1, v2, scale, zone=0, threads=1):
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
        ten-thousandth of a map unit).

    Returns (v1, v2, zone) arrays: the crossings found (an estimate stays where a
    projection rejects it) and the zone used. Double precision.
    """
    if kind not in _SEARCH:
        raise ValueError(f"kind is one of {', '.join(_SEARCH)}")
    w = as_array(window, np.float64, "window", finite=True).reshape(-1)
    if w.size != 8:
        raise ValueError("a map window has 8 values")
    shape, (f, a, b, z) = broadcast(("fixed", "v1", "v2", "zone"), (fixed, v1, v2, zone),
                                    (np.float64, np.float64, np.float64, np.int32))
    o1, o2, oz = _core.grid_search(_SEARCH[kind], w, number(scale, "scale"), z, projection.block, f, a, b,
                                   threads_arg(threads))
    return o1.reshape(shape), o2.reshape(shape), oz.reshape(shape)


def densify(x, y, spacing, scale, z=None, offset=None, precision="double"):
    """Resamples a line at an even spacing along a smooth curve through its vertices.

    x, y : vertex map coordinates (1-D); z : a value per vertex interpolated along (zeros
        when omitted). spacing : wanted distance between points, hundredths of a map unit;
        scale : line units per map unit. offset : continue a line, the distance along it of
        the first output point (what was left of a spacing at the end of the last piece).
    precision : "double" (float64, INTERP_LINE8) or "single" (float32 throughout).

    Returns (x, y, z, distance): the points (at most 4095; a closed line ends on its first
    vertex) and the distance of each along the line in hundredths of a map unit. Fewer
    than 4 points come back as empty arrays.
    """
    dt = {"double": np.float64, "single": np.float32}.get(precision)
    if dt is None:
        raise ValueError('precision is "double" or "single"')
    x = as_array(x, dt, "x", finite=True, ndim=1)
    y = as_array(y, dt, "y", finite=True, ndim=1)
    z = np.zeros_like(x) if z is None else as_array(z, dt, "z", finite=True, ndim=1)
    if not (x.shape == y.shape == z.shape):
        raise ValueError("x, y and z differ in length")
    spacing = number(spacing, "spacing", positive=True)
    scale = number(scale, "scale", positive=True)
    if offset is not None:
        offset = number(offset, "offset")
    fn = _core.interp_line8 if dt is np.float64 else _core.interp_line4
    return fn(x, y, z, spacing, scale, offset)


def outcode(x, y, window, threads=1):
    """Outcode of points against a window (xmin, xmax, ymin, ymax), single precision:
    0 inside (edges included), else 1 (left) or 2 (right) plus 4 (below) or 8 (above).
    x and y broadcast; returns int32."""
    w = as_array(window, np.float32, "window").reshape(-1)
    if w.size != 4:
        raise ValueError("a window has 4 values: xmin, xmax, ymin, ymax")
    shape, (a, b) = broadcast(("x", "y"), (x, y), (np.float32, np.float32))
    return _core.inwin(a, b, w, threads_arg(threads)).reshape(shape)


def clip_line(x, y, window, projection=None, zone=1, geographic=False):
    """Cuts a polyline (map coordinates, single precision) into the pieces inside a map window.

    window : 8 values as for ``grid_crossings``. geographic=False clips against the
        easting and northing ranges; True against the longitude and latitude ranges,
        testing each vertex after unprojecting it with ``projection`` in ``zone``.

    Returns a list of (x, y) float32 arrays, one per piece, with the crossing vertices
    moved onto the window's edge. A segment whose two ends both lie outside is dropped.
    """
    x, y = _line_pair(x, y)
    w = as_array(window, np.float64, "window", finite=True).reshape(-1)
    if w.size != 8:
        raise ValueError("a map window has 8 values")
    if geographic and projection is None:
        raise ValueError("geographic clipping needs the projection")
    block = projection.block if projection is not None else np.zeros(20)
    ox, oy, starts, ends, _ = _core.window_line(x, y, 2 if geographic else 1, w, int(zone), block)
    return [(ox[s:e + 1].copy(), oy[s:e + 1].copy()) for s, e in zip(starts, ends)]
