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
