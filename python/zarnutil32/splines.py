"""Interpolation: cubic splines and splines under tension, callable on arrays with
derivatives, antiderivatives and integrals in scipy's manner, and the interval searches.
Double precision throughout.

Every spline is called as ``s(x, nu=0, extrapolate=None, *, threads=1)``: the nu-th
derivative at x (array_like of real numbers; a scalar gives a scalar). ``extrapolate``
says what the spline is outside its first and last abscissae: ``"hold"`` its end value
(every derivative 0 there), ``True`` its end pieces continued, ``False`` NaN; ``None``
takes the spline's own rule. A point whose value is not finite (NaN given, or a value
beyond the range of doubles far outside the data) comes back NaN.
"""

import numbers

import numpy as np

from . import _core, status
from ._util import StatusError, as_array, check, number, threads_arg
from ._util import real_array as _real, shaped as _shaped

__all__ = ["CubicSpline", "TensionSpline", "PiecewisePolynomial", "interval"]

_ENDS = {"not-a-knot": 0, "slope": 1, "clamped": 1, "second": 2, "curvature": 2, "natural": 2}

# The outside rules of extras/spline_calculus.h.
_HOLD, _EXTEND, _NAN = 0, 1, 2


def _outside(extrapolate, default):
    if extrapolate is None:
        return default
    if isinstance(extrapolate, str) and extrapolate == "hold":
        return _HOLD
    if isinstance(extrapolate, (bool, np.bool_)):
        return _EXTEND if extrapolate else _NAN
    raise ValueError(f"extrapolate is 'hold', True, False or None, not {extrapolate!r}")


_RULE_NAMES = {_HOLD: "hold", _EXTEND: True, _NAN: False}


def _points(x):
    """(flat contiguous float64 points, shape) for a spline's argument."""
    t = _real(x, "x")
    return np.ascontiguousarray(t).reshape(-1), t.shape


def _order(nu, degree):
    if isinstance(nu, (bool, np.bool_)) or not isinstance(nu, numbers.Integral) or not 0 <= nu <= degree:
        raise ValueError(f"nu is a whole number from 0 to {degree} (the derivatives this spline has), not {nu!r}")
    return int(nu)


def _bounds(a, b):
    """Integration bounds, broadcast together: ((a, b) flat, shape)."""
    try:
        a, b = np.broadcast_arrays(_real(a, "a"), _real(b, "b"))
    except ValueError:
        raise ValueError(f"a and b do not broadcast together: shapes {np.shape(a)} and {np.shape(b)}") from None
    return (np.ascontiguousarray(a).reshape(-1), np.ascontiguousarray(b).reshape(-1)), a.shape


def _breaks(x, y):
    """The spline's own copies of its points (a later change to the caller's arrays does
    not reach it), read-only."""
    x = np.array(_real(x, "x"), dtype=np.float64, order="C", copy=True)
    y = np.array(_real(y, "y"), dtype=np.float64, order="C", copy=True)
    if x.ndim != 1 or y.ndim != 1:
        raise ValueError(f"x and y are 1-D, not of shapes {x.shape} and {y.shape}")
    if x.shape != y.shape:
        raise ValueError(f"x and y differ in length ({x.size} and {y.size})")
    check(_core.spline_points_problem(x, y))
    x.flags.writeable = False
    return x, y


class PiecewisePolynomial:
    """A piecewise polynomial over the breaks ``x`` in Taylor form: on [x[i], x[i+1])
    p(t) = sum over k of rows[i, k] (t - x[i])**k / k!, and rows[-1] the last piece at
    x[-1]. The derivatives and antiderivatives of a ``CubicSpline`` are of this kind
    (made by ``derivative()`` and ``antiderivative()``); their outside is that of the
    spline they come from (a held spline's derivatives are 0 outside, its antiderivatives
    continue linearly with the end value). ``degree`` is the highest nu a call takes."""

    def __init__(self, x, rows, left, right, extrapolate):
        self.x = x
        self.rows = rows
        self.rows.flags.writeable = False
        self._left, self._right = left, right
        self.extrapolate = extrapolate

    @property
    def degree(self):
        return self.rows.shape[1] - 1

    def _outside_rows(self, extrapolate):
        """The outside rows for a call's extrapolate (None: the object's own)."""
        if extrapolate is None:
            return self._left, self._right
        rule = _outside(extrapolate, None)
        if rule == _NAN:
            return None, None
        if rule == _EXTEND:
            return self.rows[0].copy(), self.rows[-1].copy()
        held = np.zeros((2, self.rows.shape[1]))
        held[0, 0], held[1, 0] = self.rows[0, 0], self.rows[-1, 0]
        return held[0], held[1]

    def __call__(self, x, nu=0, extrapolate=None, *, threads=1):
        """The nu-th derivative (0 to the degree) at x."""
        nu = _order(nu, self.degree)
        left, right = self._outside_rows(extrapolate)
        flat, shape = _points(x)
        return _shaped(_core.taylor_eval(self.x, self.rows, left, right, flat, nu, threads_arg(threads)), shape)

    def derivative(self, nu=1):
        """The nu-th derivative, as a ``PiecewisePolynomial``."""
        nu = _order(nu, self.degree)
        if nu == 0:
            return self
        cut = (lambda r: None if r is None else r[nu:].copy())
        return PiecewisePolynomial(self.x, self.rows[:, nu:].copy(), cut(self._left), cut(self._right),
                                   self.extrapolate)

    def antiderivative(self, nu=1):
        """The nu-th antiderivative, 0 at x[0] (and its derivatives below nu there)."""
        if isinstance(nu, (bool, np.bool_)) or not isinstance(nu, numbers.Integral) or nu < 0:
            raise ValueError(f"nu is a whole number, 0 or more, not {nu!r}")
        rows, left, right = self.rows, self._left, self._right
        for _ in range(int(nu)):
            rows, left, right = _core.taylor_antiderivative(self.x, rows, left, right)
        return PiecewisePolynomial(self.x, rows, left, right, self.extrapolate)

    def integrate(self, a, b, extrapolate=None):
        """The integral from a to b (array_like, broadcast together; scalars give a
        scalar); NaN where a bound is outside the breaks under ``extrapolate=False``."""
        left, right = self._outside_rows(extrapolate)
        rows, left, right = _core.taylor_antiderivative(self.x, self.rows, left, right)
        (a, b), shape = _bounds(a, b)
        return _shaped(_core.taylor_difference(self.x, rows, left, right, a, b, 0), shape)


class CubicSpline(PiecewisePolynomial):
    """Cubic spline interpolant in piecewise-polynomial form (de Boor's method).

    CubicSpline(x, y, ends="not-a-knot", slopes=(0.0, 0.0), extrapolate="hold")

    x : strictly increasing breaks; y : the values there (finite).
    ends : the end condition, one name for both ends or a pair (start, end):
        "not-a-knot" (third derivative continuous across the second and the last but one
        break), "slope" (first derivative given; "clamped" is "slope" with 0),
        "second" (second derivative given) or "natural" (second derivative 0).
    slopes : the values of the end conditions that take one (first or second
        derivative), a pair; "natural" and "clamped" use 0.
    extrapolate : outside [x[0], x[-1]] the spline is held at its end values by
        default (``"hold"``, the library's CUBVAL), not extrapolated; ``True`` continues
        the end pieces as scipy does, ``False`` gives NaN.

    ``spline(t, nu=0, extrapolate=None, *, threads=1)`` evaluates the value or a
    derivative (nu 0 to 3); ``derivative()``, ``antiderivative()`` and
    ``integrate(a, b)`` as scipy's ``PPoly``. ``coefficients`` is (n, 4): value and first
    three derivatives at each break (the last row: the last value and slope, then
    working values). Raises ValueError for data whose spline has derivatives beyond the
    range of doubles (values too large for the spacing of their breaks).
    """

    def __init__(self, x, y, ends="not-a-knot", slopes=(0.0, 0.0), extrapolate="hold"):
        x, y = _breaks(x, y)
        try:
            pair = (ends, ends) if isinstance(ends, str) else tuple(ends)
        except TypeError:
            pair = ()
        if len(pair) != 2 or any(not isinstance(e, str) or e not in _ENDS for e in pair):
            raise ValueError(f"ends is one of {', '.join(_ENDS)}, or a pair of them")
        try:
            v = [number(s, "slopes") for s in slopes]
        except TypeError:
            raise TypeError("slopes is a pair of numbers") from None
        if len(v) != 2:
            raise ValueError("slopes is a pair of numbers")
        v = [0.0 if e in ("natural", "clamped") else s for e, s in zip(pair, v)]
        self.ends = pair
        rule = _outside(extrapolate, None)
        if rule is None:
            raise ValueError("extrapolate is 'hold', True or False")
        c = _core.cubspl(x, y, _ENDS[pair[0]], v[0], _ENDS[pair[1]], v[1])
        check(_core.cubic_spline_problem(c))
        self.coefficients = c
        self.coefficients.flags.writeable = False
        self._rule = rule
        rows, left, right = _core.cubic_rows(x, c, rule)
        super().__init__(x, rows, left, right, _RULE_NAMES[rule])

    def __call__(self, x, nu=0, extrapolate=None, *, threads=1):
        """The nu-th derivative (0 to 3) at x; float64 of x's shape, a scalar for a scalar."""
        nu = _order(nu, 3)
        rule = _outside(extrapolate, self._rule)
        flat, shape = _points(x)
        return _shaped(_core.cubic_eval(self.x, self.coefficients, flat, nu, rule, threads_arg(threads)), shape)


class TensionSpline:
    """Spline under tension through the points (Cline's method): tension 0 is the cubic
    spline, a growing tension draws the curve towards the broken line.

    TensionSpline(x, y, sigma, slopes=(None, None), extrapolate=True)

    x : strictly increasing abscissae; y : values. sigma : tension factor (its magnitude
        is used; the effective tension is |sigma| (n - 1) / (x[-1] - x[0])).
    slopes : end slopes at x[0] and x[-1]; None estimates that end from three points.
    extrapolate : outside [x[0], x[-1]] the end pieces are continued by default (``True``,
        the library's TCUBVAL); ``"hold"`` holds the end values, ``False`` gives NaN.

    ``spline(t, nu=0, extrapolate=None, *, threads=1)`` gives the value or a derivative
    (nu 0 to 3, from their closed forms); ``derivative(nu)``, ``integrate(a, b)`` and
    ``antiderivative()`` (the integral from x[0]) as for ``CubicSpline``. The curve is not
    a polynomial: it has one antiderivative here, the integral, whose closed form the
    library evaluates; repeated antiderivatives are not offered. Raises ValueError when
    the tension is too large for the points (an effective tension or second derivatives
    beyond the range of doubles).
    """

    def __init__(self, x, y, sigma, slopes=(None, None), extrapolate=True):
        self.x, y = _breaks(x, y)
        self.sigma = number(sigma, "sigma")
        check(_core.tension_problem(self.sigma))
        try:
            s1, sn = slopes
        except (TypeError, ValueError):
            raise ValueError(f"slopes is a pair (start, end), each a number or None, not {slopes!r}") from None
        given = (s1 is not None, sn is not None)
        islpsw = {(True, True): 0, (True, False): 1, (False, True): 2, (False, False): 3}[given]
        s1 = 0.0 if s1 is None else number(s1, "slopes")
        sn = 0.0 if sn is None else number(sn, "slopes")
        rule = _outside(extrapolate, None)
        if rule is None:
            raise ValueError("extrapolate is 'hold', True or False")
        c, ierr = _core.tcubspl(self.x, y, s1, sn, islpsw, self.sigma)
        if ierr != status.TCUBSPL.DONE:
            raise StatusError(ierr, status.text("TCUBSPL", ierr))
        check(_core.tension_spline_problem(c, self.sigma))
        self.coefficients = c
        self.coefficients.flags.writeable = False
        self._rule = rule
        self.extrapolate = _RULE_NAMES[rule]
        self._integrals = _core.tension_integrals(self.x, c)

    degree = 3

    def __call__(self, x, nu=0, extrapolate=None, *, threads=1):
        """The nu-th derivative (0 to 3) at x; float64 of x's shape, a scalar for a scalar."""
        nu = _order(nu, 3)
        rule = _outside(extrapolate, self._rule)
        flat, shape = _points(x)
        return _shaped(_core.tension_eval(self.x, self.coefficients, flat, nu, rule, threads_arg(threads)), shape)

    def _integral(self, t, extrapolate):
        flat, shape = _points(t)
        rule = _outside(extrapolate, self._rule)
        return _core.tension_integral(self.x, self.coefficients, self._integrals, flat, rule, 1).reshape(shape)

    def _difference(self, a, b, nu, extrapolate):
        """f(b) - f(a) for f the nu-th derivative, or for nu = -1 the integral from x[0]."""
        (a, b), shape = _bounds(a, b)
        rule = _outside(extrapolate, self._rule)
        return _shaped(_core.tension_difference(self.x, self.coefficients, self._integrals, a, b, nu, rule), shape)

    def derivative(self, nu=1):
        """The nu-th derivative (0 to 3), callable like the spline."""
        nu = _order(nu, 3)
        return self if nu == 0 else _TensionDerivative(self, nu)

    def antiderivative(self, nu=1):
        """The integral from x[0] (nu = 1; nu = 0 is the spline itself)."""
        if isinstance(nu, (bool, np.bool_)) or not isinstance(nu, numbers.Integral) or nu not in (0, 1):
            raise ValueError(f"a spline under tension has one antiderivative here (nu = 1), not nu = {nu!r}")
        return self if nu == 0 else _TensionIntegral(self)

    def integrate(self, a, b, extrapolate=None):
        """The integral from a to b (array_like, broadcast; scalars give a scalar)."""
        return self._difference(a, b, -1, extrapolate)


class _TensionDerivative:
    """The k-th derivative of a TensionSpline; its own derivatives run to the third of
    the spline's."""

    def __init__(self, spline, k):
        self._s, self._k = spline, k
        self.degree = 3 - k
        self.x, self.extrapolate = spline.x, spline.extrapolate

    def __call__(self, x, nu=0, extrapolate=None, *, threads=1):
        return self._s(x, _order(nu, self.degree) + self._k, extrapolate, threads=threads)

    def derivative(self, nu=1):
        return self._s.derivative(self._k + _order(nu, self.degree))

    def antiderivative(self, nu=1):
        if isinstance(nu, (bool, np.bool_)) or not isinstance(nu, numbers.Integral) or not 0 <= nu <= self._k + 1:
            raise ValueError(f"nu is a whole number from 0 to {self._k + 1}, not {nu!r}")
        k = self._k - int(nu)
        return self._s.antiderivative(1) if k < 0 else self._s.derivative(k)

    def integrate(self, a, b, extrapolate=None):
        return self._s._difference(a, b, self._k - 1, extrapolate)


class _TensionIntegral:
    """The integral from x[0] of a TensionSpline; its derivatives are the spline's."""

    degree = 4

    def __init__(self, spline):
        self._s = spline
        self.x, self.extrapolate = spline.x, spline.extrapolate

    def __call__(self, x, nu=0, extrapolate=None, *, threads=1):
        nu = _order(nu, 4)
        if nu > 0:
            return self._s(x, nu - 1, extrapolate, threads=threads)
        flat, shape = _points(x)
        return _shaped(self._s._integral(flat, extrapolate), shape)

    def derivative(self, nu=1):
        nu = _order(nu, 4)
        return self if nu == 0 else self._s.derivative(nu - 1)


def interval(breaks, x, decreasing=False, *, threads=1):
    """Locates points in a non-decreasing (or with ``decreasing``, non-increasing)
    sequence.

    Returns (left, flag), int32 arrays of x's shape (scalars for a scalar x): left from 0,
    with breaks[left] <= x < breaks[left + 1] and flag ``status.INTERV.INSIDE`` (0) inside;
    ``status.INTERV.BELOW`` (-1) before the first element (left 0); ``status.INTERV.ABOVE``
    (1) at or beyond the last (left n - 1). For a decreasing sequence the intervals are
    breaks[left] > x >= breaks[left + 1], and the flag is a ``status.RINTERV`` code:
    ``ABOVE`` (-1) at or above the first element, ``BELOW`` (1) below the last. A NaN point
    lies in no interval: left -1 and flag ``status.CHECK.NOT_FINITE``, whatever the calls
    before and ``threads``.
    """
    b = as_array(breaks, np.float64, "breaks", finite=True, ndim=1)
    if b.size < 1:
        raise ValueError("breaks is empty")
    d = np.diff(b)
    if np.any(d > 0 if decreasing else d < 0):
        raise ValueError("breaks must be " + ("non-increasing" if decreasing else "non-decreasing"))
    flat, shape = _points(x)
    left, flag = _core.interval(np.ascontiguousarray(b), flat, bool(decreasing), threads_arg(threads))
    return _shaped(left, shape), _shaped(flag, shape)
