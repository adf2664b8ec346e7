"""The body model through both faces: the field, the bodies' properties and the sweeps at
and beyond their ranges, stations and vertices beyond the coordinates' reach, bodies that
are not closed or are wound inwards, and the remanence given positive down."""

import atexit
import os
import shutil
import tempfile
import warnings

import numpy as np

import zarnutil32 as z
from bodies import box
from two_faces import ACCEPTED, CALL, POINT, Row, table_test

_DIR = tempfile.mkdtemp(prefix="zarnu-two-faces-potential-")
atexit.register(shutil.rmtree, _DIR, True)

V, F = box(-100.0, 100.0, -100.0, 100.0, -250.0, -50.0)
FAR = V.copy()
FAR[0, 0] = -2e9


def _obj(name, vertices, faces):
    path = os.path.join(_DIR, name)
    with open(path, "w") as fh:
        fh.writelines(f"v {x!r} {y!r} {zz!r}\n" for x, y, zz in vertices)
        fh.writelines(f"f {a + 1} {b + 1} {c + 1}\n" for a, b, c in faces)
    return path


def _station(name, s):
    path = os.path.join(_DIR, name)
    with open(path, "w") as fh:
        fh.write("east,north,up\n" + ",".join(repr(float(v)) for v in s) + "\n")
    return path


# Ten square sheets 1 cm apart, taken as they are: under a strong susceptibility the
# demagnetisation sweeps (which have no convergence test) grow without bound and overflow.
SHEETS = np.array([[x, y, -100.0 - 0.01 * i] for i in range(10) for x, y in ((-50, -50), (50, -50), (50, 50), (-50, 50))])
SHEET_FACES = np.array([[b, b + 1, b + 2] for b in range(0, 40, 4)] + [[b, b + 2, b + 3] for b in range(0, 40, 4)])

CUBE, OPEN, INWARD, FARV = (_obj("cube.obj", V, F), _obj("open.obj", V, F[1:]), _obj("inward.obj", V, F[:, ::-1]),
                            _obj("far.obj", FAR, F))
STACK = _obj("sheets.obj", SHEETS, SHEET_FACES)
S = [30.0, -20.0, 0.0]
ST, ST_FAR = _station("st.csv", S), _station("far.csv", [0.0, 2e9, 0.0])


def model(vertices=V, faces=F, station=S, field=(50000.0, 60.0, 10.0), sweeps=0, open=False, **props):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # a body wound inwards is turned, with a warning
        body = z.Body(vertices, faces, open=open, **props)
    return z.model(body, station, field, sweeps)


def tool(body=CUBE, stations=ST, options=""):
    return f"model {body} {stations} --inc 60 --dec 10 {options}"


ROWS = [
    Row(tool(options="--k 0.02 --density 0.5"), lambda: model(susceptibility=0.02, density=0.5), ACCEPTED),
    Row(tool(options="--k 100 --q 1e4 --rem-inc 90 --rem-dec -360 --density -30 --field 1e6 --sweeps 100"),
        lambda: model(susceptibility=100.0, remanence=(-360.0, 90.0, 1e4), density=-30.0,
                      field=(1e6, 60.0, 10.0), sweeps=100), ACCEPTED, "every argument at an end of its range"),
    Row(tool(options="--k 0.02 --q 1 --rem-inc 60 --rem-dec 10"),
        lambda: model(susceptibility=0.02, remanence=(10.0, 60.0, 1.0)), ACCEPTED, "remanence along the field"),
    Row(tool(options="--k 200"), lambda: model(susceptibility=200.0), CALL, "susceptibility beyond 100"),
    Row(tool(options="--k -1.5"), lambda: model(susceptibility=-1.5), CALL, "1 + k/2 would come near 0"),
    Row(tool(options="--k 0.1 --q 2e4"), lambda: model(susceptibility=0.1, remanence=(0.0, 0.0, 2e4)), CALL),
    Row(tool(options="--k 0.1 --q 1 --rem-inc 95"), lambda: model(susceptibility=0.1, remanence=(0.0, 95.0, 1.0)),
        CALL, "a remanence inclination beyond 90"),
    Row(tool(options="--k 0.1 --q 1 --rem-dec 400"), lambda: model(susceptibility=0.1, remanence=(400.0, 0.0, 1.0)),
        CALL),
    Row(tool(options="--density 31"), lambda: model(density=31.0), CALL),
    Row(f"model {CUBE} {ST} --field 2e6", lambda: model(field=(2e6, 90.0, 0.0)), CALL),
    Row(f"model {CUBE} {ST} --inc -91", lambda: model(field=(50000.0, -91.0, 0.0)), CALL),
    Row(f"model {CUBE} {ST} --dec 400", lambda: model(field=(50000.0, 90.0, 400.0)), CALL),
    Row(tool(options="--sweeps 101"), lambda: model(sweeps=101), CALL),
    Row(tool(stations=ST_FAR, options="--density 1"), lambda: model(station=[0.0, 2e9, 0.0], density=1.0), CALL,
        "a station beyond 1e9 m"),
    Row(tool(body=FARV, options="--density 1"), lambda: model(vertices=FAR, density=1.0), CALL,
        "a vertex beyond 1e9 m"),
    Row(tool(body=OPEN, options="--density 1"), lambda: model(faces=F[1:], density=1.0), CALL, "a body not closed"),
    Row(tool(body=OPEN, options="--density 1 --open"), lambda: model(faces=F[1:], density=1.0, open=True), ACCEPTED,
        "facets taken as they are"),
    Row(tool(body=STACK, options="--open --k 100 --sweeps 100"),
        lambda: model(vertices=SHEETS, faces=SHEET_FACES, open=True, susceptibility=100.0, sweeps=100), POINT,
        "sweeps that grow beyond single precision: not finite"),
    Row(tool(body=INWARD, options="--density 1"), lambda: model(faces=F[:, ::-1], density=1.0), ACCEPTED,
        "a body wound inwards is turned outwards"),
]

test_two_faces = table_test(ROWS)


def test_both_faces_give_the_same_numbers_under_the_same_names():
    import subprocess

    from two_faces import _tool

    exe = _tool()
    if not exe:
        import pytest

        pytest.skip("the zarnu tool is not built")
    run = subprocess.run([exe, *tool(options="--k 0.02 --density 0.5 --q 0.5 --rem-inc -30 --rem-dec 170").split()],
                         capture_output=True, text=True, check=True)
    header, values = run.stdout.splitlines()[:2]
    got = dict(zip(header.split(","), map(float, values.split(","))))
    want = model(susceptibility=0.02, density=0.5, remanence=(170.0, -30.0, 0.5))
    assert header.split(",")[3:] == list(z.potential.MODEL_COLUMNS)
    for name in z.potential.MODEL_COLUMNS:
        np.testing.assert_allclose(got[name], getattr(want, name), rtol=1e-6, atol=1e-6, err_msg=name)
