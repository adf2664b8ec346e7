"""Shared fixtures of the potential-field tests: a box as 12 outward triangles, and the
closed-form attraction of a rectangular prism."""

import numpy as np


def box(x0, x1, y0, y1, z0, z1):
    """Vertices (8, 3) and faces (12, 3) of a box, each face counter-clockwise seen from
    outside (normals pointing away from the centre)."""
    v = np.array([[x, y, zz] for zz in (z0, z1) for y in (y0, y1) for x in (x0, x1)], float)
    quads = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
    centre = v.mean(axis=0)
    faces = []
    for a, b, c, d in quads:
        for tri in ((a, b, c), (a, c, d)):
            p = v[list(tri)]
            n = np.cross(p[1] - p[0], p[2] - p[0])
            faces.append(tri if n @ (p.mean(axis=0) - centre) > 0 else tri[::-1])
    return v, np.array(faces)


def prism_gz(station, x0, x1, y0, y1, z0, z1):
    """Vertical attraction (downward positive, in units of G rho) at a station of a
    prism given in east, north, up coordinates (the closed form of a rectangular prism)."""
    total = 0.0
    for i, x in enumerate((x0 - station[0], x1 - station[0])):
        for j, y in enumerate((y0 - station[1], y1 - station[1])):
            for k, zz in enumerate((station[2] - z0, station[2] - z1)):  # depth below the station
                r = np.sqrt(x * x + y * y + zz * zz)
                sign = (-1) ** (i + j + k)
                total += sign * (x * np.log(y + r) + y * np.log(x + r) - zz * np.arctan2(x * y, zz * r))
    return -total
