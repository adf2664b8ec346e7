import numpy as np
import pytest
from scipy.interpolate import CubicSpline as SciSpline

import zarnutil32 as z

X = np.array([0.0, 0.7, 1.5, 2.0, 3.2, 4.1, 5.0])
Y = np.sin(X) + 0.1 * X


@pytest.mark.parametrize("ends,slopes,bc", [
    ("not-a-knot", (0, 0), "not-a-knot"),
    ("natural", (0, 0), "natural"),
    ("clamped", (0, 0), "clamped"),
    (("slope", "second"), (0.7, -0.3), ((1, 0.7), (2, -0.3))),
    (("second", "not-a-knot"), (1.5, 0), ((2, 1.5), "not-a-knot")),
])
def test_cubic_spline_matches_scipy(ends, slopes, bc):
    s = z.CubicSpline(X, Y, ends=ends, slopes=slopes)
    ref = SciSpline(X, Y, bc_type=bc)
    t = np.linspace(X[0], X[-1], 401)
    np.testing.assert_allclose(s(t), ref(t), rtol=0, atol=1e-12)
    np.testing.assert_allclose(s.coefficients[:-1, 1], ref(X[:-1], 1), atol=1e-12)
    np.testing.assert_allclose(s.coefficients[:-1, 2], ref(X[:-1], 2), atol=1e-11)
    # Held constant outside the breaks.
    assert s(-1.0) == Y[0] and s(9.0) == Y[-1]
    assert s(1.0).shape == () and s([[1.0], [2.0]]).shape == (2, 1)
    assert np.isnan(s(np.nan))
    # Derivatives, continued end pieces, antiderivatives and integrals as scipy's.
    wide = np.linspace(X[0] - 1, X[-1] + 1, 401)
    for nu in range(4):
        np.testing.assert_allclose(s(wide, nu, extrapolate=True), ref(wide, nu), rtol=0, atol=1e-11)
        np.testing.assert_allclose(s.derivative(nu)(t), ref(t, nu), rtol=0, atol=1e-11)
    np.testing.assert_allclose(s.antiderivative()(wide, extrapolate=True), ref.antiderivative()(wide), atol=1e-12)
    np.testing.assert_allclose(s.antiderivative(2)(wide, extrapolate=True), ref.antiderivative(2)(wide), atol=1e-11)
    assert s.integrate(0.3, 4.4) == pytest.approx(ref.integrate(0.3, 4.4), abs=1e-13)
    assert s.integrate(-1.0, 6.0, extrapolate=True) == pytest.approx(ref.integrate(-1.0, 6.0), abs=1e-12)


def test_tension_spline_limits():
    t = np.linspace(X[0], X[-1], 301)
    slopes = (0.4, -0.2)
    near_cubic = z.TensionSpline(X, Y, 1e-4, slopes=slopes)
    ref = SciSpline(X, Y, bc_type=((1, 0.4), (1, -0.2)))
    np.testing.assert_allclose(near_cubic(t), ref(t), atol=1e-6)
    taut = z.TensionSpline(X, Y, 200.0)
    np.testing.assert_allclose(taut(t), np.interp(t, X, Y), atol=2e-3)
    np.testing.assert_allclose(taut(X), Y, atol=1e-12)
    assert np.all(np.isfinite(z.TensionSpline(X, Y, 1e4)(t)))


def test_interval_search():
    left, flag = z.interval(X, [-1.0, 0.0, 0.71, 5.0, 6.0])
    up, down = z.status.INTERV, z.status.RINTERV
    assert left.tolist() == [0, 0, 1, 6, 6]
    assert flag.tolist() == [up.BELOW, up.INSIDE, up.INSIDE, up.ABOVE, up.ABOVE]
    left, flag = z.interval(X[::-1], [6.0, 4.5, 0.0, -1.0], decreasing=True)
    # The lowest element belongs to the last interval.
    assert flag.tolist() == [down.ABOVE, down.INSIDE, down.INSIDE, down.BELOW]
    assert left[1] == 0


# Regression: a NaN point got some interval that depended on the calls before and on
# threads. It lies in none: left -1, flag the checks' status, however it is reached.
def test_interval_of_nan_is_rejected_whatever_the_history():
    pts = np.tile([0.3, np.nan, 4.6, np.nan, -1.0], 2000)
    nan = np.isnan(pts)
    for threads in (1, 4):
        for order in (pts, pts[::-1]):
            left, flag = z.interval(X, order, threads=threads)
            assert np.all(left[np.isnan(order)] == -1)
            assert np.all(flag[np.isnan(order)] == z.status.CHECK.NOT_FINITE)
            assert np.all(np.isin(flag[~np.isnan(order)], (-1, 0, 1)))
    assert nan.any()
    assert z.interval(X, 1.0) == (1, 0)


@pytest.mark.parametrize("x,y,err", [
    ([0.0], [1.0], "at least 2"),
    ([0.0, 1.0, 1.0], [1.0, 2.0, 3.0], "strictly increasing"),
    ([0.0, 1.0], [1.0, np.nan], "finite"),
    ([0.0, 1.0, 2.0], [1.0, 2.0], "differ"),
])
def test_bad_breaks(x, y, err):
    with pytest.raises(ValueError, match=err):
        z.CubicSpline(x, y)
    with pytest.raises(ValueError, match=err):
        z.TensionSpline(x, y, 1.0)


def test_outside_rules_of_values_derivatives_and_integrals():
    s = z.CubicSpline(X, Y, ends="natural")
    out = np.array([-2.0, 7.0])
    # Held (the default): the end values, derivatives 0, integrals growing by the end value.
    np.testing.assert_array_equal(s(out), [Y[0], Y[-1]])
    for nu in (1, 2, 3):
        np.testing.assert_array_equal(s(out, nu), 0.0)
        np.testing.assert_array_equal(s.derivative(nu)(out), 0.0)
    inside = s.integrate(X[0], X[-1])
    assert s.integrate(-2.0, 7.0) == pytest.approx(inside + 2.0 * Y[0] + 2.0 * Y[-1], abs=1e-12)
    np.testing.assert_allclose(s.antiderivative()(out), [-2.0 * Y[0], inside + 2.0 * Y[-1]], atol=1e-12)
    # extrapolate=False: NaN outside, for calls and integrals alike.
    assert np.all(np.isnan(s(out, extrapolate=False))) and np.isnan(s.integrate(0.0, 7.0, extrapolate=False))
    assert np.isnan(z.CubicSpline(X, Y, extrapolate=False).derivative()(7.0))
    # The breaks themselves: the data, and the last piece's derivatives at the end.
    assert s(X[-1], extrapolate=True) == Y[-1] and s(X[-1], 1) == s.coefficients[-1, 1]
    t = z.TensionSpline(X, Y, 3.0)
    assert t(7.0, extrapolate="hold") == Y[-1] and t(7.0, 2, extrapolate="hold") == 0.0
    assert np.isnan(t(7.0, extrapolate=False)) and np.isfinite(t(7.0))
    assert t.integrate(X[-1], 7.0, extrapolate="hold") == pytest.approx(2.0 * Y[-1])


@pytest.mark.parametrize("sigma", [0.0, 1e-300, 0.5, 1.9, 2.1, 5.0, 50.0])
def test_tension_spline_derivatives_and_integrals(sigma):
    from scipy.integrate import quad

    s = z.TensionSpline(X, Y, sigma, slopes=(0.4, -0.2))
    t = np.linspace(0.01, 4.99, 41)
    h = 1e-6
    for nu in (1, 2, 3):  # against central differences of the derivative below
        fd = (s(t + h, nu - 1) - s(t - h, nu - 1)) / (2 * h)
        np.testing.assert_allclose(s(t, nu), fd, rtol=1e-6, atol=1e-6 * (1 + np.max(np.abs(fd))))
        np.testing.assert_array_equal(s.derivative(nu)(t), s(t, nu))
    whole = quad(lambda u: float(s(u)), 0.3, 4.4, points=list(X), epsabs=1e-13, epsrel=1e-13, limit=200)[0]
    assert s.integrate(0.3, 4.4) == pytest.approx(whole, abs=1e-9)
    np.testing.assert_allclose(s.antiderivative()(t), s.integrate(X[0], t), atol=1e-14)
    assert s.antiderivative()(2.0, 1) == s(2.0)
    if sigma <= 1e-300:  # a tension too small to show is the cubic spline
        ref = SciSpline(X, Y, bc_type=((1, 0.4), (1, -0.2)))
        for nu in range(4):
            np.testing.assert_allclose(s(t, nu), ref(t, nu), atol=1e-12)


# Regressions: values near 1e300 whose working values overflowed gave NaN at the breaks;
# tensions below about 1e-160 gave NaN, and tensions whose curve is beyond the range of
# doubles did so silently.
def test_extreme_data_and_tensions():
    y = np.array([1.0, -2.0, 0.5, 3.0, 1.0, -1.0, 2.0]) * 2.0**1018
    s = z.CubicSpline(X, y)
    np.testing.assert_array_equal(s(X), y)
    ref = z.CubicSpline(X, y / 2.0**1018)
    np.testing.assert_array_equal(s.coefficients[:-1], ref.coefficients[:-1] * 2.0**1018)
    with pytest.raises(ValueError, match="range of doubles"):
        z.CubicSpline([0.0, 1e-3, 2e-3], [1e307, -1e307, 1e307])
    tiny = z.TensionSpline(X, Y, 1e-200)
    np.testing.assert_allclose(tiny(np.linspace(0, 5, 11)), z.TensionSpline(X, Y, 0.0)(np.linspace(0, 5, 11)),
                               atol=1e-13)
    assert np.all(np.isfinite(z.TensionSpline(X, Y, 1e300)(np.linspace(0, 5, 11))))
    with pytest.raises(ValueError, match="too large for these points"):
        z.TensionSpline([0.0, 1e-5, 3e-5], [0.0, 1.0, 0.0], 1e305)
    # Far outside, the continued end pieces of a taut curve are beyond any double: NaN.
    assert np.isnan(z.TensionSpline(X, Y, 1e4)(-50.0))


@pytest.mark.parametrize("call,exc,text", [
    (lambda s: s([1 + 2j]), TypeError, "complex"),
    (lambda s: s(np.array([1.0], np.complex64)), TypeError, "complex"),
    (lambda s: s("1.5"), TypeError, "real numbers"),
    (lambda s: s([1.0], 4), ValueError, "nu"),
    (lambda s: s([1.0], 1.5), ValueError, "nu"),
    (lambda s: s([1.0], extrapolate="periodic"), ValueError, "extrapolate"),
    (lambda s: s([1.0], 0, None, 2), TypeError, "positional"),
    (lambda s: s.derivative(-1), ValueError, "nu"),
    (lambda s: s.integrate(0.0, 1j), TypeError, "complex"),
])
def test_bad_calls(call, exc, text):
    for s in (z.CubicSpline(X, Y), z.TensionSpline(X, Y, 2.0)):
        with pytest.raises(exc, match=text):
            call(s)
    with pytest.raises(TypeError, match="complex"):
        z.CubicSpline(X, Y + 1j)
    with pytest.raises(ValueError, match="one antiderivative"):
        z.TensionSpline(X, Y, 2.0).antiderivative(2)
