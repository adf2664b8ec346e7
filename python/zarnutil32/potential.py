"""Potential fields: the magnetic and gravity anomaly of bodies bounded by triangles, and
the responses of single plane facets.

Coordinates are the caller's (c1, c2, c3), for example east, north, up, in metres. The
routines work in the internal frame x = c2, y = c1, z = -c3 (north, east, down for that
example): field directions, magnetisations and the magnetic components of the results
refer to it.
"""

import functools

import numpy as np

from . import _core, status as _status
from ._util import StatusError, as_array, is_dask, number, threads_arg

__all__ = ["Body", "model", "facet_response", "facet_response_v2", "MODEL_COLUMNS"]

#: Columns of ``model``'s result.
MODEL_COLUMNS = ("total_field", "b_along_field", "bx", "by", "bz", "gz")


class Body:
    """A closed body bounded by triangles.

    vertices : (nv, 3) coordinates (c1, c2, c3), metres (float32 in the model).
    faces : (nf, 3) vertex indices from 0; each triangle runs counter-clockwise seen from
        outside the body (reversing every face reverses the anomaly).
    susceptibility : SI. density : g/cm^3 (gravity in mGal).
    remanence : None, or (declination, inclination, Q): the remanence direction in
        degrees and the Koenigsberger ratio (remanent magnetisation Q k F).
    """

    def __init__(self, vertices, faces, susceptibility=0.0, density=0.0, remanence=None):
        v = as_array(vertices, np.float32, "vertices", finite=True)
        if v.ndim != 2 or v.shape[1] != 3 or v.shape[0] < 3:
            raise ValueError(f"vertices are (nv, 3) with nv >= 3, not {v.shape}")
        f = np.asarray(faces)
        if f.ndim != 2 or f.shape[1] != 3 or f.shape[0] < 1 or f.dtype.kind not in "iu":
            raise ValueError(f"faces are (nf, 3) integer vertex indices, not {f.shape} {f.dtype}")
        if f.min() < 0 or f.max() >= v.shape[0]:
            raise ValueError(f"face vertex indices must lie in 0..{v.shape[0] - 1}")
        self.vertices = np.ascontiguousarray(v)
        self.faces = np.ascontiguousarray(f, dtype=np.int32)
        self.susceptibility = number(susceptibility, "susceptibility")
        self.density = number(density, "density")
        if remanence is None:
            remanence = (0.0, 0.0, 0.0)
        try:
            dr, ir, q = remanence
        except (TypeError, ValueError):
            raise ValueError("remanence is (declination, inclination, Q)") from None
        self.remanence = (number(dr, "remanence declination"), number(ir, "remanence inclination"),
                          number(q, "Q"))

    def __repr__(self):
        return (f"Body({self.vertices.shape[0]} vertices, {self.faces.shape[0]} faces, "
                f"susceptibility={self.susceptibility}, density={self.density}, remanence={self.remanence})")


def _bodies(bodies):
    if isinstance(bodies, Body):
        bodies = [bodies]
    bodies = list(bodies)
    if not bodies or not all(isinstance(b, Body) for b in bodies):
        raise TypeError("bodies is a Body or a list of Body objects")
    props = np.array([[b.susceptibility, b.remanence[0], b.remanence[1], b.remanence[2], b.density]
                      for b in bodies], dtype=np.float32)
    nvert = np.array([b.vertices.shape[0] for b in bodies], dtype=np.int32)
    nface = np.array([b.faces.shape[0] for b in bodies], dtype=np.int32)
    verts = np.concatenate([b.vertices for b in bodies])
    faces = np.concatenate([b.faces + 1 for b in bodies]).astype(np.int32)
    return len(bodies), np.ascontiguousarray(props.T), nvert, verts, nface, faces


def _model_block(packed, field, sweeps, stations, threads=1):
    s = as_array(stations, np.float32, "stations", finite=True)
    if s.ndim != 2 or s.shape[1] != 3:
        raise ValueError(f"stations are (n, 3), not {s.shape}")
    nb, props, nvert, verts, nface, faces = packed
    res, status = _core.teskmagnet(nb, field[0], field[1], field[2], sweeps, props, nvert, verts, nface, faces,
                                   np.ascontiguousarray(s.T), threads)
    if status == _status.TESKMAGNET.NO_BODY:
        raise StatusError(status, _status.text("TESKMAGNET", status))
    if status == _status.TESKMAGNET.NO_MEMORY:
        raise MemoryError(_status.text("TESKMAGNET", status))
    return res


def model(bodies, stations, field, sweeps=0, threads=1):
    """Magnetic and gravity anomaly of bodies at stations.

    bodies : a Body or a list of them (their anomalies add; they do not act on each other).
    stations : (n, 3) station coordinates (c1, c2, c3), metres; a numpy or a dask array
        (dask: chunked along the stations, returns a dask array).
    field : (intensity nT, inclination degrees positive down, declination degrees from
        internal x towards y) of the inducing field.
    sweeps : demagnetisation sweeps (0: none; cost grows with the square of the facets).
    threads : stations split across threads (0: one per core); results do not depend on it.
        Each thread works out the demagnetisation sweeps itself, so with many sweeps on
        a large body more threads pay for them more than once.

    Returns (n, 6) float32: total-field anomaly |F + B| - |F| (nT), B along the field,
    Bx, By, Bz in the internal frame (nT), vertical gravity gz (mGal). Double precision
    inside, single-precision inputs and results. Raises ValueError for bodies without
    vertices or faces, shapes that do not fit, non-finite values.
    """
    try:
        f, inc, dec = (number(v, "field") for v in field)
    except TypeError:
        raise TypeError("field is (intensity, inclination, declination)") from None
    sweeps = number(sweeps, "sweeps", integer=True)
    if sweeps < 0:
        raise ValueError("sweeps must not be negative")
    packed = _bodies(bodies)
    threads = threads_arg(threads)
    if is_dask(stations):
        import dask.array as da

        s = da.asarray(stations)
        if s.ndim != 2 or s.shape[1] != 3:
            raise ValueError(f"stations are (n, 3), not {s.shape}")
        s = s.rechunk({1: 3})
        fn = functools.partial(_model_block, packed, (f, inc, dec), sweeps)
        return s.map_blocks(fn, dtype=np.float32, chunks=(s.chunks[0], (6,)),
                            meta=np.empty((0, 6), np.float32))
    return _model_block(packed, (f, inc, dec), sweeps, stations, threads)


def _vec3(v, name, dtype):
    a = as_array(v, dtype, name, finite=True).reshape(-1)
    if a.size != 3:
        raise ValueError(f"{name} has three components")
    return a


def facet_response(vertices, stations, magnetisation, field_direction, magnetic=True, gravity=True):
    """Gravity and magnetic term of one plane facet at stations (solid angle by
    spherical excess, line integrals along the edges), double precision.

    vertices : (nv, 3) facet corners (c1, c2, c3), counter-clockwise seen from outside.
    stations : (n, 3) (c1, c2, c3). magnetisation : the vector M in the internal frame
        (float32; no 1/(4 pi) is applied). field_direction : unit vector of the inducing
        field, internal frame.

    Returns (n, 5) float64: H along the field, vertical gravity in units of G rho,
    H along internal x, y, z. A degenerate facet gives zeros. Stations on the facet
    (its face, edges or corners) get gravity's limit and the field's from outside.
    """
    v = as_array(vertices, np.float64, "vertices", finite=True)
    s = as_array(stations, np.float64, "stations", finite=True)
    if v.ndim != 2 or v.shape[1] != 3 or v.shape[0] < 3:
        raise ValueError(f"vertices are (nv, 3) with nv >= 3, not {v.shape}")
    if s.ndim != 2 or s.shape[1] != 3 or s.shape[0] < 1:
        raise ValueError(f"stations are (n, 3), not {s.shape}")
    # Vertices enter in the internal frame, relative to the first station.
    rel = v - s[0]
    internal = np.ascontiguousarray(np.stack([rel[:, 1], rel[:, 0], -rel[:, 2]]))
    res = _core.facet_response(bool(magnetic), bool(gravity), _vec3(magnetisation, "magnetisation", np.float32),
                               _vec3(field_direction, "field_direction", np.float64), internal,
                               np.ascontiguousarray(s.T))
    return res.T.copy()


def facet_response_v2(vertices, facets, index, stations, magnetisation=0.0, density=0.0, direction=(1.0, 0.0, 0.0),
                      field_direction=(1.0, 0.0, 0.0), threads=1):
    """Gravity and magnetic term of facet ``index`` of a facet list, single precision in
    and out (solid angle over the fan of triangles from the first corner; stations on the
    facet get gravity's limit and the field's from outside).

    vertices : (nvert, 3) (c1, c2, c3). facets : (nf, nv) vertex indices from 0, nv 3..7,
        counter-clockwise seen from outside. index : the facet, from 0.
    stations : (n, 3). magnetisation : magnitude m (0: no magnetic term; columns 3..5 then
        hold the facet vector). density : g/cm^3 (0: no gravity). direction : unit
        magnetisation direction, field_direction : unit field direction, internal frame.
    threads : stations split across threads (0: one per core).

    Returns (n, 5) float32: H along the field, vertical gravity (mGal for g/cm^3 and
    metres), H along internal x, y, z. Raises ValueError for facets of more than 7
    corners or indices outside the lists.
    """
    v = as_array(vertices, np.float32, "vertices", finite=True)
    f = np.asarray(facets)
    s = as_array(stations, np.float32, "stations", finite=True)
    if v.ndim != 2 or v.shape[1] != 3:
        raise ValueError(f"vertices are (nvert, 3), not {v.shape}")
    if f.ndim != 2 or f.dtype.kind not in "iu" or not 3 <= f.shape[1] <= 7:
        raise ValueError(f"facets are (nf, nv) integer indices with 3 <= nv <= 7, not {f.shape} {f.dtype}")
    index = number(index, "index", integer=True)
    if not 0 <= index < f.shape[0]:
        raise ValueError(f"facet index {index} outside 0..{f.shape[0] - 1}")
    if f[index].min() < 0 or f[index].max() >= v.shape[0]:
        raise ValueError(f"facet {index} names a vertex outside 0..{v.shape[0] - 1}")
    if s.ndim != 2 or s.shape[1] != 3:
        raise ValueError(f"stations are (n, 3), not {s.shape}")
    res, status = _core.facet_response_v2(number(magnetisation, "magnetisation"), number(density, "density"),
                                          _vec3(direction, "direction", np.float32),
                                          _vec3(field_direction, "field_direction", np.float64),
                                          np.ascontiguousarray(v), index + 1,
                                          np.ascontiguousarray(f, dtype=np.int32), 1,
                                          np.ascontiguousarray(s.T), threads_arg(threads))
    if status != _status.CALCULATE_FACET_RESPONSE_V2.DONE:
        raise StatusError(status, _status.text("CALCULATE_FACET_RESPONSE_V2", status))
    return res.T.copy()
