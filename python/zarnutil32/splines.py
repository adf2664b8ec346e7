"""Interpolation: cubic splines and splines under tension, callable on arrays, and the
interval searches. Double precision throughout."""

import numpy as np

from . import _core, status
from ._util import StatusError, as_array, number, threads_arg

__all__ = ["CubicSpline", "TensionSpline", "interval"]

_ENDS = {"not-a-knot": 0, "slope": 1, "clamped": 1, "second": 2, "curvature": 2, "natural": 2}


def _breaks(x, y):
    x = as_array(x, np.float64, "x", finite=True, ndim=1)
    y = as_array(y, np.float64, "y", finite=True, ndim=1)
    if x.size < 2:
        raise ValueError("a spline needs at least 2 points")
    if x.shape != y.shape:
        raise ValueError(f"x and y differ in length ({x.size} and {y.size})")
    if np.any(np.diff(x) <= 0):
        raise ValueError("x must be strictly increasing")
    return np.ascontiguousarray(x), np.ascontiguousarray(y)


class CubicSpline:
    """Cubic spline interpolant in piecewise-polynomial form (de Boor's method).

    CubicSpline(x, y, ends="not-a-knot", slopes=(0.0, 0.0))

    x : strictly increasing breaks; y : the values there.
    ends : the end condition, one name for both ends or a pair (start, end):
        "not-a-knot" (third derivative continuous across the second and the last but one
        break), "slope" (first derivative given; "clamped" is "slope" with 0),
        "second" (second derivative given) or "natural" (second derivative 0).
    slopes : the values of the end conditions that take one (first or second
        derivative), a pair; "natural" and "clamped" use 0.

    Calling the spline evaluates it (``spline(t, threads=1)``); it is held constant
    outside [x[0], x[-1]], not extrapolated. ``coefficients`` is (n, 4): value and first
    three derivatives at each break.
    """

    def __init__(self, x, y, ends="not-a-knot", slopes=(0.0, 0.0)):
        self.x, y = _breaks(x, y)
        pair = (ends, ends) if isinstance(ends, str) else tuple(ends)
        if len(pair) != 2 or any(e not in _ENDS for e in pair):
            raise ValueError(f"ends is one of {', '.join(_ENDS)}, or a pair of them")
        try:
            v = [number(s, "slopes") for s in slopes]
        except TypeError:
            raise TypeError("slopes is a pair of numbers") from None
        if len(v) != 2:
            raise ValueError("slopes is a pair of numbers")
        v = [0.0 if e in ("natural", "clamped") else s for e, s in zip(pair, v)]
        self.ends = pair
        self.coefficients = _core.cubspl(self.x, y, _ENDS[pair[0]], v[0], _ENDS[pair[1]], v[1])
        self.coefficients.flags.writeable = False

    def __call__(self, t, threads=1):
        """Values at t (array_like, float64 of t's shape); NaN for NaN."""
        t = as_array(t, np.float64, "t")
        flat = np.ascontiguousarray(t).reshape(-1)
        return _core.cubval(self.x, self.coefficients, flat, threads_arg(threads)).reshape(t.shape)


class TensionSpline:
    """Spline under tension through the points (Cline's method): tension 0 is the cubic
    spline, a growing tension draws the curve towards the broken line.

    TensionSpline(x, y, sigma, slopes=(None, None))

    x : strictly increasing abscissae; y : values. sigma : tension factor (its magnitude
        is used; the effective tension is |sigma| (n - 1) / (x[-1] - x[0])).
    slopes : end slopes at x[0] and x[-1]; None estimates that end from three points.

    Calling it evaluates (``spline(t, threads=1)``); outside [x[0], x[-1]] the end pieces
    are extrapolated.
    """

    def __init__(self, x, y, sigma, slopes=(None, None)):
        self.x, y = _breaks(x, y)
        self.sigma = number(sigma, "sigma")
        s1, sn = slopes
        given = (s1 is not None, sn is not None)
        islpsw = {(True, True): 0, (True, False): 1, (False, True): 2, (False, False): 3}[given]
        s1 = 0.0 if s1 is None else number(s1, "slopes")
        sn = 0.0 if sn is None else number(sn, "slopes")
        c, ierr = _core.tcubspl(self.x, y, s1, sn, islpsw, self.sigma)
        if ierr != status.TCUBSPL.DONE:
            raise StatusError(ierr, status.text("TCUBSPL", ierr))
        self.coefficients = c
        self.coefficients.flags.writeable = False

    def __call__(self, t, threads=1):
        t = as_array(t, np.float64, "t")
        flat = np.ascontiguousarray(t).reshape(-1)
        return _core.tcubval(self.x, self.coefficients, flat, threads_arg(threads)).reshape(t.shape)


def interval(breaks, x, decreasing=False, threads=1):
    """Locates points in a non-decreasing (or with ``decreasing``, non-increasing)
    sequence.

    Returns (left, flag), int32 arrays of x's shape: left from 0, with
    breaks[left] <= x < breaks[left + 1] and flag ``status.INTERV.INSIDE`` (0) inside;
    ``status.INTERV.BELOW`` (-1) before the first element (left 0); ``status.INTERV.ABOVE``
    (1) at or beyond the last (left n - 1). For a decreasing sequence the intervals are
    breaks[left] > x >= breaks[left + 1], and the flag is a ``status.RINTERV`` code:
    ``ABOVE`` (-1) at or above the first element, ``BELOW`` (1) below the last.
    """
    b = as_array(breaks, np.float64, "breaks", finite=True, ndim=1)
    if b.size < 1:
        raise ValueError("breaks is empty")
    d = np.diff(b)
    if np.any(d > 0 if decreasing else d < 0):
        raise ValueError("breaks must be " + ("non-increasing" if decreasing else "non-decreasing"))
    x = as_array(x, np.float64, "x")
    left, flag = _core.interval(np.ascontiguousarray(b), np.ascontiguousarray(x).reshape(-1), bool(decreasing),
                                threads_arg(threads))
    return left.reshape(x.shape), flag.reshape(x.shape)
