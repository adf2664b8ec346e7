"""The splines through both faces: data whose working values overflow and data whose
derivatives do, tensions of either sign and of extreme size, derivatives, points far
outside the data, and bad points and tensions."""

import atexit
import os
import shutil
import tempfile

import numpy as np

import zarnutil32 as z
from two_faces import ACCEPTED, CALL, POINT, Row, table_test

_DIR = tempfile.mkdtemp(prefix="zarnu-two-faces-splines-")
atexit.register(shutil.rmtree, _DIR, True)


def _data(name, x, y):
    """A two-column file for the tool, and the same points for Python."""
    path = os.path.join(_DIR, name)
    with open(path, "w") as fh:
        fh.writelines(f"{a!r},{b!r}\n" for a, b in zip(x, y))
    return path, np.asarray(x, float), np.asarray(y, float)


XY, X, Y = _data("xy.csv", [0.0, 1.0, 2.0, 3.0], [0.0, 1.0, 0.0, 1.0])
# 0.5 - x + 0.75 x^2 - 0.3 x^3 times 2^1018: finite coefficients, working values beyond
# the range of doubles.
_T = np.array([0.0, 0.6, 1.5, 1.75, 3.0, 4.5])
NEAR, NX, NY = _data("near_max.csv", _T, (0.5 - _T + 0.75 * _T**2 - 0.3 * _T**3) * 2.0**1018)
STEEP, SX, SY = _data("steep.csv", [0.0, 1e-3, 2e-3], [1e307, -1e307, 1e307])
FLAT, FX, FY = _data("unsorted.csv", [0.0, 2.0, 1.0], [0.0, 1.0, 0.0])
with open(os.path.join(_DIR, "nan.csv"), "w") as fh:
    fh.write("0,0\n1,nan\n2,0\n")
NAN = os.path.join(_DIR, "nan.csv")

ROWS = [
    Row(f"spline {XY} --at 0.5", lambda: z.CubicSpline(X, Y)(0.5), ACCEPTED),
    Row(f"spline {XY} --at 9", lambda: z.CubicSpline(X, Y)(9.0), ACCEPTED, "held at the end value"),
    Row(f"spline {XY} --nu 2 --at 1.5", lambda: z.CubicSpline(X, Y)(1.5, 2), ACCEPTED),
    Row(f"spline {NEAR} --at 0.6", lambda: z.CubicSpline(NX, NY)(0.6), ACCEPTED,
        "values near 1e307: the working values overflowed, the spline does not"),
    Row(f"spline {STEEP}", lambda: z.CubicSpline(SX, SY), CALL, "derivatives beyond the range of doubles"),
    Row(f"spline {FLAT}", lambda: z.CubicSpline(FX, FY), CALL, "x not increasing"),
    Row(f"spline {NAN}", lambda: z.CubicSpline([0.0, 1.0, 2.0], [0.0, np.nan, 0.0]), CALL, "a NaN value"),
    Row(f"spline {XY} --tension -5 --at 1.5", lambda: z.TensionSpline(X, Y, -5.0)(1.5), ACCEPTED,
        "the magnitude of a negative tension"),
    Row(f"spline {XY} --tension 1e-300 --at 1.5", lambda: z.TensionSpline(X, Y, 1e-300)(1.5), ACCEPTED,
        "a tension too small to show: the cubic spline (it was NaN)"),
    Row(f"spline {XY} --tension 1e300 --at 1.5", lambda: z.TensionSpline(X, Y, 1e300)(1.5), ACCEPTED,
        "the broken line"),
    Row(f"spline {XY} --tension 1e300 --nu 1 --at 1.5", lambda: z.TensionSpline(X, Y, 1e300)(1.5, 1), ACCEPTED),
    Row(f"spline {STEEP} --tension 1e305", lambda: z.TensionSpline(SX, SY, 1e305), CALL,
        "an effective tension beyond the range of doubles"),
    Row(f"spline {XY} --tension nan", lambda: z.TensionSpline(X, Y, np.nan), CALL),
    Row(f"spline {XY} --tension 1e4 --at -100", lambda: z.TensionSpline(X, Y, 1e4)(-100.0), POINT,
        "the continued end piece of a taut curve grows beyond any double"),
]

test_two_faces = table_test(ROWS)
