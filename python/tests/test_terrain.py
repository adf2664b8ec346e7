"""model on terrain: a gridded surface closed into a body by walls and a flat base, with
stations on its vertices and faces (and a metre above some), against a polyhedron sum of
this file's own.

The reference sums, over the facets, T = Omega n - n x P: Omega the solid angle of the
facet (fan of triangles, two-argument arctangent), P the edges' unit vectors times their
line integrals of 1/r (asinh form). On the surface it takes the routines' limits:
gravity is continuous; the field takes the value just outside the body, so a facet in
whose plane the station lies contributes the limit of Omega along its outward normal
(Richardson extrapolation from two small heights) and a station behind a facet's plane
by float rounding counts as its mirror image; an edge through the station, where the
field has no finite value, adds no line integral.
"""

import numpy as np

import zarnutil32 as z

N, SPACING, BASE = 7, 25.0, -150.0
G = 0.006670000031590462  # mGal for g/cm^3 and metres (0.00667f)


def terrain():
    """Vertices (east, north, up) and outward triangles of the closed terrain body."""
    i, j = np.meshgrid(np.arange(N), np.arange(N), indexing="ij")
    h = np.round((30 * np.sin(0.55 * i) * np.cos(0.4 * j) + 4 * i - 2.5 * j) * 64) / 64
    top = np.stack([SPACING * i, SPACING * j, h], -1).reshape(-1, 3)
    bottom = top.copy()
    bottom[:, 2] = BASE
    verts = np.concatenate([top, bottom])
    t = lambda a, b: a * N + b  # noqa: E731
    bt = lambda a, b: N * N + a * N + b  # noqa: E731
    tris = []
    for a in range(N - 1):
        for b in range(N - 1):
            tris += [(t(a, b), t(a + 1, b), t(a + 1, b + 1)), (t(a, b), t(a + 1, b + 1), t(a, b + 1)),
                     (bt(a, b), bt(a + 1, b + 1), bt(a + 1, b)), (bt(a, b), bt(a, b + 1), bt(a + 1, b + 1))]
    ring = ([(a, 0) for a in range(N - 1)] + [(N - 1, b) for b in range(N - 1)]
            + [(a, N - 1) for a in range(N - 1, 0, -1)] + [(0, b) for b in range(N - 1, 0, -1)])
    for k, (a, b) in enumerate(ring):
        c, d = ring[(k + 1) % len(ring)]
        tris += [(t(a, b), bt(a, b), bt(c, d)), (t(a, b), bt(c, d), t(c, d))]
    return verts.astype(np.float32).astype(float), np.array(tris)


def solid_angle(tri, o):
    """Solid angle of each triangle tri (3, 3) at stations o (n, 3), negative seen from
    the side the normal points to (the sign of the facet routines)."""
    r = tri[None, :, :] - o[:, None, :]
    rn = np.linalg.norm(r, axis=2)
    num = np.einsum("ij,ij->i", r[:, 0], np.cross(r[:, 1], r[:, 2]))
    den = (rn[:, 0] * rn[:, 1] * rn[:, 2] + np.einsum("ij,ij->i", r[:, 0], r[:, 1]) * rn[:, 2]
           + np.einsum("ij,ij->i", r[:, 0], r[:, 2]) * rn[:, 1] + np.einsum("ij,ij->i", r[:, 1], r[:, 2]) * rn[:, 0])
    return -2 * np.arctan2(num, den)


def facet_terms(tri, o):
    """n, h = n . (V1 - o) and T at stations o (n, 3) for one triangle, internal frame."""
    n = np.cross(tri[1] - tri[0], tri[2] - tri[0])
    n /= np.linalg.norm(n)
    h = (tri[0] - o) @ n
    reach = np.maximum(np.abs(o).max(axis=1), np.abs(tri).max())
    omega = solid_angle(tri, o)
    flat = np.abs(h) <= 1e-12 * reach
    if flat.any():
        # Omega along the outward normal, well below the station's distance from the
        # triangle's sides and corners.
        of = o[flat]
        dv = np.linalg.norm(tri[None] - of[:, None], axis=2)
        scale = np.where(dv > 1e-9, dv, np.inf).min(axis=1)
        for k in range(3):
            e = tri[(k + 1) % 3] - tri[k]
            d = np.linalg.norm(np.cross(tri[k] - of, e), axis=1) / np.linalg.norm(e)
            scale = np.where((d > 1e-9) & (d < scale), d, scale)
        dl = (1e-5 * scale)[:, None]
        omega[flat] = 2 * solid_angle(tri, of + dl * n) - solid_angle(tri, of + 2 * dl * n)
        h = np.where(flat, 0.0, h)
    behind = (h > 0) & (h <= reach / 2097152.0)
    omega[behind] = -omega[behind]
    p = np.zeros_like(o)
    for k in range(3):
        e = tri[(k + 1) % 3] - tri[k]
        length = np.linalg.norm(e)
        u = e / length
        r1, r2 = tri[k] - o, tri[(k + 1) % 3] - o
        t1, t2 = r1 @ u, r2 @ u
        d = np.linalg.norm(np.cross(r1, u), axis=1)
        on_line = d <= 1e-12 * length
        safe = np.where(on_line, 1.0, d)
        integral = np.where(on_line, 0.0, np.arcsinh(t2 / safe) - np.arcsinh(t1 / safe))
        beyond = on_line & ((t1 > 0) | (t2 < 0))
        with np.errstate(divide="ignore", invalid="ignore"):
            integral = np.where(beyond, np.abs(np.log(np.abs(t2) / np.abs(t1))), integral)
        p += integral[:, None] * u
    return n, h, omega[:, None] * n - np.cross(n, p)


def reference(verts, tris, stations, k, rho, field):
    f, inc, dec = field
    fhat = np.array([np.cos(np.radians(inc)) * np.cos(np.radians(dec)),
                     np.cos(np.radians(inc)) * np.sin(np.radians(dec)), np.sin(np.radians(inc))])
    j = k * f * fhat
    internal = lambda a: np.stack([a[..., 1], a[..., 0], -a[..., 2]], -1)  # noqa: E731
    o = internal(stations)
    b = np.zeros_like(o)
    gz = np.zeros(len(o))
    for tri in tris:
        n, h, t = facet_terms(internal(verts[tri]), o)
        b += (n @ j) * t / (4 * np.pi)
        gz -= h * t[:, 2]
    total = np.linalg.norm(f * fhat + b, axis=1) - f
    return np.column_stack([total, b @ fhat, b, G * rho * gz])


def test_stations_on_the_terrain_get_the_polyhedral_values():
    verts, tris = terrain()
    top = 2 * (N - 1) ** 2
    centroids = verts[tris[:top:5]].mean(axis=1).astype(np.float32).astype(float)
    groups = {"vertex": verts[: N * N], "face": centroids, "above": verts[: N * N : 4] + [0, 0, 1]}
    stations = np.concatenate(list(groups.values()))
    body = z.Body(verts, tris, susceptibility=0.05, density=2.0)
    field = (50000.0, 60.0, 10.0)
    result = z.model(body, stations, field=field)
    np.testing.assert_array_equal(result.status, 0)
    got = np.column_stack(result[:6])
    want = reference(verts, tris, stations, 0.05, 2.0, field)
    assert np.isfinite(got).all()
    start = 0
    for name, group in groups.items():
        g, w = got[start:start + len(group)], want[start:start + len(group)]
        start += len(group)
        # Within 1e-4 of the group's largest value, gravity and field apart.
        np.testing.assert_allclose(g[:, 5], w[:, 5], atol=1e-4 * np.abs(w[:, 5]).max(), rtol=0, err_msg=name)
        np.testing.assert_allclose(g[:, :5], w[:, :5], atol=1e-4 * np.abs(w[:, :5]).max(), rtol=0, err_msg=name)
