"""Potential fields: the magnetic and gravity anomaly of bodies bounded by triangles, and
the responses of single plane facets.

Coordinates are east, north, up (the routines' c1, c2, c3), in metres. The routines work
in the internal frame x = c2, y = c1, z = -c3, which is north, east, down: field
directions and magnetisation vectors are given in it, and the results name their
components by it (``bx_north``, ``by_east``, ``bz_down``; ``FIELD_FRAME``).

A remanence is given as the inducing field is: (declination, inclination positive down,
Q). A remanence parallel to the inducing field with Q = 1 doubles the induced field; an
antiparallel one cancels it. (TESKMAGNET itself takes the remanence inclination with the
opposite vertical sign; the conversion is made for you.)

The arguments are checked as ``zarnu model`` checks them, with the same ranges; a station
whose result is not finite comes back NaN with the status ``status.CHECK.NOT_FINITE``.
"""

import functools
import warnings
from collections import namedtuple

import numpy as np

from . import _core, status as _status
from ._util import StatusError, check, is_dask, number, real_array, shaped, threads_arg

__all__ = ["Body", "model", "ModelResult", "facet_response", "facet_response_v2", "FacetResponse", "MODEL_COLUMNS",
           "FACET_COLUMNS", "FIELD_FRAME"]

_MODEL = _core.model_columns()
_FACET = _core.facet_columns()

#: Names of ``model``'s result columns, in the routine's order (the header of ``zarnu model``'s CSV).
MODEL_COLUMNS = tuple(name for name, _, _ in _MODEL)
#: Names of the facet responses' result columns, in the routines' order.
FACET_COLUMNS = tuple(name for name, _, _ in _FACET)
#: The frame of the field components, in words.
FIELD_FRAME = _core.FIELD_FRAME
_FLOAT32_MAX = float(np.finfo(np.float32).max)


def _column_doc(columns):
    return "\n".join(f"{name} : {words} ({unit})" for name, unit, words in columns)


ModelResult = namedtuple("ModelResult", MODEL_COLUMNS + ("status",))
ModelResult.__doc__ = f"""Result of ``model``: one float32 array per column, of the stations' shape
(scalars for one station given as a 3-vector), and the status per station (int32:
``status.CHECK.PASS``, or ``status.CHECK.NOT_FINITE`` where the values are NaN).

{_column_doc(_MODEL)}

Frame: {FIELD_FRAME}. ``ModelResult.units`` gives each column's unit."""
ModelResult.units = {name: unit for name, unit, _ in _MODEL}
ModelResult.frame = FIELD_FRAME

FacetResponse = namedtuple("FacetResponse", FACET_COLUMNS + ("status",))
FacetResponse.__doc__ = f"""Result of ``facet_response`` (float64) and ``facet_response_v2`` (float32): one
array per column, of the stations' shape (scalars for one station given as a 3-vector),
and the status per station (int32: ``status.CHECK.PASS``, or ``status.CHECK.NOT_FINITE``
where the values are NaN).

{_column_doc(_FACET)}

Frame: {FIELD_FRAME}."""
FacetResponse.frame = FIELD_FRAME


def _coordinates(a, name, *, points=False, single=False):
    """An (n, 3) float64 array of coordinates (..., 3 with `points`), finite, within the faces'
    range for the body model (single: within single precision)."""
    v = real_array(a, name)
    if v.ndim < 1 or v.shape[-1] != 3 or (not points and v.ndim != 2):
        form = "(..., 3)" if points else "(n, 3)"
        raise ValueError(f"{name} are {form} rows east, north, up, not of shape {v.shape}")
    flat = np.ascontiguousarray(v).reshape(-1)
    if single:
        bad = ~(np.abs(flat) <= _FLOAT32_MAX)
        if bad.any():
            raise ValueError(f"{name}: {flat[bad][0]!r} is not a finite number in single precision")
    else:
        check(_core.coordinates_problem(flat, name))
    return v


def _finite(a, name, single=False):
    v = real_array(a, name)
    limit = _FLOAT32_MAX if single else np.finfo(np.float64).max
    if not np.all(np.abs(v) <= limit):
        raise ValueError(f"{name} holds values that are not finite{' in single precision' if single else ''}")
    return v


def _single(value, name):
    v = number(value, name)
    if abs(v) > _FLOAT32_MAX:
        raise ValueError(f"{name}: {v!r} is beyond single precision")
    return v


class Body:
    """A closed body bounded by triangles.

    vertices : (nv, 3) coordinates east, north, up, metres, within +-1e9 (float32 in the
        model).
    faces : (nf, 3) vertex indices from 0; each triangle runs counter-clockwise seen from
        outside the body. The body must be closed: every edge shared by exactly two
        triangles running along it in opposite directions, enclosing a volume. A body
        wound inwards is turned outwards, with a warning.
    susceptibility : SI, -1 to 100. density : g/cm^3, -30 to 30 (gravity in mGal).
    remanence : None, or (declination, inclination, Q) as the inducing field is given:
        degrees from north towards east, degrees positive down (-90 to 90), and the
        Koenigsberger ratio (0 to 1e4; remanent magnetisation Q k F).
    open : take the faces as they are (no check that they close a body; reversing every
        face then reverses the anomaly), as ``zarnu model --open``.

    Raises ValueError with what is wrong (a shape, a value out of its range, an edge that
    leaves the body open), TypeError for what is not numbers.
    """

    def __init__(self, vertices, faces, susceptibility=0.0, density=0.0, remanence=None, *, open=False):
        v = _coordinates(vertices, "vertices")
        if v.shape[0] < 3:
            raise ValueError(f"vertices are (nv, 3) with nv >= 3, not {v.shape}")
        f = np.asarray(faces)
        if f.ndim != 2 or f.shape[1] != 3 or f.shape[0] < 1 or f.dtype.kind not in "iu":
            raise ValueError(f"faces are (nf, 3) integer vertex indices, not {f.shape} {f.dtype}")
        if f.min() < 0 or f.max() >= v.shape[0]:
            raise ValueError(f"face vertex indices must lie in 0..{v.shape[0] - 1}")
        k = number(susceptibility, "susceptibility")
        rho = number(density, "density")
        if remanence is None:
            remanence = (0.0, 0.0, 0.0)
        try:
            dr, ir, q = remanence
        except (TypeError, ValueError):
            raise ValueError("remanence is (declination, inclination, Q)") from None
        dr, ir, q = number(dr, "remanence declination"), number(ir, "remanence inclination"), number(q, "Q")
        check(_core.body_problem(k, rho, dr, ir, q))
        self.vertices = np.ascontiguousarray(v, dtype=np.float32)
        faces1 = np.ascontiguousarray(f.astype(np.int64) + 1, dtype=np.int32)
        if not open:
            problem, faces1, turned = _core.body_shape(self.vertices, faces1)
            check(problem)
            if turned:
                warnings.warn("the body is wound inwards; its faces were turned outwards", stacklevel=2)
        self.faces = np.ascontiguousarray(faces1 - 1, dtype=np.int32)
        self.susceptibility = k
        self.density = rho
        self.remanence = (dr, ir, q)

    def __repr__(self):
        return (f"Body({self.vertices.shape[0]} vertices, {self.faces.shape[0]} faces, "
                f"susceptibility={self.susceptibility}, density={self.density}, remanence={self.remanence})")


def _bodies(bodies):
    if isinstance(bodies, Body):
        bodies = [bodies]
    try:
        bodies = list(bodies)
    except TypeError:
        raise TypeError("bodies is a Body or a list of Body objects") from None
    if not bodies or not all(isinstance(b, Body) for b in bodies):
        raise TypeError("bodies is a Body or a list of Body objects")
    props = np.array([[b.susceptibility, b.density, *b.remanence] for b in bodies], dtype=np.float64)
    nvert = np.array([b.vertices.shape[0] for b in bodies], dtype=np.int32)
    nface = np.array([b.faces.shape[0] for b in bodies], dtype=np.int32)
    verts = np.concatenate([b.vertices for b in bodies])
    faces = np.concatenate([b.faces + 1 for b in bodies]).astype(np.int32)
    return len(bodies), props, nvert, verts, nface, faces


def _model_columns(packed, field, sweeps, flat, origin, threads):
    """((6, n) float32, (n,) int32) for stations flat (n, 3) about origin (3,)."""
    nb, props, nvert, verts, nface, faces = packed
    res, st, call = _core.teskmagnet(nb, field[0], field[1], field[2], sweeps, props, nvert, verts, nface, faces,
                                     np.ascontiguousarray(flat.T, dtype=np.float32),
                                     np.asarray(origin, dtype=np.float32).reshape(3), threads)
    if call == _status.TESKMAGNET.NO_BODY:
        raise StatusError(call, _status.text("TESKMAGNET", call))
    if call == _status.TESKMAGNET.NO_MEMORY:
        raise MemoryError(_status.text("TESKMAGNET", call))
    if call != _status.TESKMAGNET.DONE:
        raise StatusError(call, _status.text("TESKMAGNET", call))
    return res, st


def _model_block(packed, field, sweeps, block, origin):
    """A dask chunk of stations (n, 3) about the whole list's first station: (n, 7) float64,
    the six columns and the status."""
    s = _coordinates(block, "stations")
    res, st = _model_columns(packed, field, sweeps, s, origin, 1)
    return np.column_stack([res.T.astype(np.float64), st.astype(np.float64)])


def model(bodies, stations, field, sweeps=0, *, threads=1):
    """Magnetic and gravity anomaly of bodies at stations.

    bodies : a Body or a list of them (their anomalies add; they do not act on each other).
    stations : (..., 3) station coordinates east, north, up, metres, within +-1e9; a numpy
        array, or an (n, 3) dask array (chunked along the stations; the result's arrays are
        dask arrays, equal to the in-memory ones).
    field : (intensity nT, inclination degrees positive down, declination degrees from
        north towards east) of the inducing field: 0 to 1e6, -90 to 90, -360 to 360.
    sweeps : demagnetisation sweeps, 0 to 100 (0: none; the cost grows with the square of
        the facets).
    threads : stations split across threads (0: one per core); results do not depend on it.
        Each thread works out the demagnetisation sweeps itself, so with many sweeps on
        a large body more threads pay for them more than once.

    Returns a ``ModelResult``: ``total_field``, ``b_along_field``, ``bx_north``, ``by_east``,
    ``bz_down`` (nT) and ``gz`` (mGal), float32 arrays of the stations' shape without its
    last axis, and ``status`` per station. Double precision inside, single-precision inputs
    and results. Raises ValueError for arguments out of their ranges, shapes that do not fit
    and values that are not finite.
    """
    try:
        f, inc, dec = field
    except (TypeError, ValueError):
        raise TypeError("field is (intensity, inclination, declination)") from None
    f, inc, dec = number(f, "field intensity"), number(inc, "field inclination"), number(dec, "field declination")
    check(_core.field_problem(f, inc, dec))
    sweeps = number(sweeps, "sweeps", integer=True)
    check(_core.sweeps_problem(max(-2**62, min(sweeps, 2**62))))
    packed = _bodies(bodies)
    threads = threads_arg(threads)
    fld = (f, inc, dec)
    if is_dask(stations):
        import dask.array as da

        s = da.asarray(stations)
        if s.ndim != 2 or s.shape[1] != 3:
            raise ValueError(f"stations are (n, 3) rows east, north, up, not of shape {s.shape}")
        if s.shape[0] == 0:
            empty = model(bodies, np.zeros((0, 3)), fld, sweeps)
            return ModelResult(*(da.from_array(a) for a in empty))
        s = s.rechunk({1: 3})
        fn = functools.partial(_model_block, packed, fld, sweeps)
        stacked = da.map_blocks(fn, s, s[:1], dtype=np.float64, chunks=(s.chunks[0], (7,)),
                                meta=np.empty((0, 7), np.float64))
        return ModelResult(*(stacked[:, k].astype(np.float32) for k in range(6)), stacked[:, 6].astype(np.int32))
    s = _coordinates(stations, "stations", points=True)
    shape = s.shape[:-1]
    flat = s.reshape(-1, 3)
    origin = flat[0] if len(flat) else np.zeros(3)
    res, st = _model_columns(packed, fld, sweeps, flat, origin, threads)
    return ModelResult(*(shaped(res[k], shape) for k in range(6)), shaped(st, shape))


def _vec3(v, name, single):
    a = _finite(v, name, single).reshape(-1)
    if a.size != 3:
        raise ValueError(f"{name} has three components")
    return a.astype(np.float32 if single else np.float64)


def _facet_result(res, st, shape):
    return FacetResponse(*(shaped(res[k], shape) for k in range(5)), shaped(st, shape))


def facet_response(vertices, stations, magnetisation, field_direction, magnetic=True, gravity=True):
    """Gravity and magnetic term of one plane facet at stations (solid angle by
    spherical excess, line integrals along the edges), double precision.

    vertices : (nv, 3) facet corners east, north, up, counter-clockwise seen from outside.
    stations : (..., 3) east, north, up. magnetisation : the vector M in the internal frame
        north, east, down (float32; no 1/(4 pi) is applied). field_direction : unit vector
        of the inducing field, north, east, down.

    Returns a ``FacetResponse`` of float64 arrays of the stations' shape without its last
    axis: ``b_along_field`` (H . F), ``gz`` (vertical gravity in units of G rho),
    ``bx_north``, ``by_east``, ``bz_down``, and ``status`` per station. A degenerate facet
    gives zeros. Stations on the facet (its face, edges or corners) get gravity's limit
    and the field's from outside.
    """
    v = _finite(vertices, "vertices")
    if v.ndim != 2 or v.shape[1] != 3 or v.shape[0] < 3:
        raise ValueError(f"vertices are (nv, 3) with nv >= 3, not {v.shape}")
    s = _finite(stations, "stations")
    if s.ndim < 1 or s.shape[-1] != 3:
        raise ValueError(f"stations are (..., 3) rows east, north, up, not of shape {s.shape}")
    m = _vec3(magnetisation, "magnetisation", True)
    fd = _vec3(field_direction, "field_direction", False)
    shape = s.shape[:-1]
    flat = np.ascontiguousarray(s.reshape(-1, 3))
    # Vertices enter in the internal frame, relative to the first station.
    rel = v - (flat[0] if len(flat) else 0.0)
    internal = np.ascontiguousarray(np.stack([rel[:, 1], rel[:, 0], -rel[:, 2]]))
    res, st = _core.facet_response(bool(magnetic), bool(gravity), m, fd, internal, np.ascontiguousarray(flat.T))
    return _facet_result(res, st, shape)


def facet_response_v2(vertices, facets, index, stations, magnetisation=0.0, density=0.0, direction=(1.0, 0.0, 0.0),
                      field_direction=(1.0, 0.0, 0.0), *, threads=1):
    """Gravity and magnetic term of facet ``index`` of a facet list, single precision in
    and out (solid angle over the fan of triangles from the first corner; stations on the
    facet get gravity's limit and the field's from outside).

    vertices : (nvert, 3) east, north, up. facets : (nf, nv) vertex indices from 0, nv 3..7,
        counter-clockwise seen from outside. index : the facet, from 0.
    stations : (..., 3) east, north, up. magnetisation : magnitude m (0: no magnetic term;
        the field columns then hold the facet vector). density : g/cm^3 (0: no gravity).
        direction : unit magnetisation direction, field_direction : unit field direction,
        both north, east, down.
    threads : stations split across threads (0: one per core).

    Returns a ``FacetResponse`` of float32 arrays of the stations' shape without its last
    axis: ``b_along_field`` (H . F), ``gz`` (vertical gravity, mGal for g/cm^3 and metres),
    ``bx_north``, ``by_east``, ``bz_down``, and ``status`` per station. Raises ValueError
    for facets of more than 7 corners or indices outside the lists.
    """
    v = _finite(vertices, "vertices", single=True)
    f = np.asarray(facets)
    s = _coordinates(stations, "stations", points=True, single=True)
    if v.ndim != 2 or v.shape[1] != 3:
        raise ValueError(f"vertices are (nvert, 3), not {v.shape}")
    if f.ndim != 2 or f.dtype.kind not in "iu" or not 3 <= f.shape[1] <= 7:
        raise ValueError(f"facets are (nf, nv) integer indices with 3 <= nv <= 7, not {f.shape} {f.dtype}")
    index = number(index, "index", integer=True)
    if not 0 <= index < f.shape[0]:
        raise ValueError(f"facet index {index} outside 0..{f.shape[0] - 1}")
    if f[index].min() < 0 or f[index].max() >= v.shape[0]:
        raise ValueError(f"facet {index} names a vertex outside 0..{v.shape[0] - 1}")
    shape = s.shape[:-1]
    flat = s.reshape(-1, 3)
    # The one facet used, as a list of one.
    facet = np.ascontiguousarray(f[index:index + 1], dtype=np.int32)
    res, st, call = _core.facet_response_v2(_single(magnetisation, "magnetisation"), _single(density, "density"),
                                            _vec3(direction, "direction", True),
                                            _vec3(field_direction, "field_direction", False),
                                            np.ascontiguousarray(v, dtype=np.float32), 1, facet, 1,
                                            np.ascontiguousarray(flat.T, dtype=np.float32), threads_arg(threads))
    if call != _status.CALCULATE_FACET_RESPONSE_V2.DONE:
        raise StatusError(call, _status.text("CALCULATE_FACET_RESPONSE_V2", call))
    return _facet_result(res, st, shape)
