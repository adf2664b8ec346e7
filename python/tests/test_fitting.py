import os
import re
import subprocess

import numpy as np
import pytest

import zarnutil32 as z

# The C example's problem: y = a exp(-x / b) + c at 30 samples with a small wobble.
XS = (0.33 * np.arange(30, dtype=np.float32)).astype(np.float32)
YS = (5.0 * np.exp(-XS / np.float32(2.5)) + 1.0 + 0.01 * ((np.arange(30) % 3) - 1)).astype(np.float32)


def residuals(p):
    a, b, c = p.astype(np.float32)
    return a * np.exp(-XS / b) + c - YS


def example_result():
    exe = os.environ.get("ZARNU_LMDIF_EXAMPLE")
    if not exe:
        return None
    out = subprocess.run([exe], capture_output=True, text=True, check=True).stdout
    last = [line for line in out.splitlines() if line.startswith("iteration")][-1]
    vals = dict(re.findall(r"(\w+) = (\S+)", last))
    return np.array([float(vals["a"]), float(vals["b"]), float(vals["c"])]), int(vals["INFO"])


def test_lm_matches_the_c_example():
    bounds = ([-np.inf, 1e-3, -np.inf], np.inf)
    r = z.least_squares(residuals, [1.0, 1.0, 0.0], bounds=bounds, typical=1.0, iterations=5)
    while r.status == z.status.LMDIF1.PAUSED:
        r = r.resume(5)
    assert r.success and r.method == "lm"
    ref = example_result()
    if ref is None:
        np.testing.assert_allclose(r.x, [5.0, 2.5, 1.0], atol=0.02)
    else:
        np.testing.assert_allclose(r.x, ref[0], rtol=1e-4)
        assert r.status == ref[1]
    np.testing.assert_allclose(r.fun, residuals(r.x), atol=1e-6)
    assert r.cost == pytest.approx(0.5 * np.sum(r.fun**2))
    assert r.nfev > r.nit > 0
    one = z.least_squares(residuals, [1.0, 1.0, 0.0], bounds=bounds, typical=1.0)
    np.testing.assert_allclose(one.x, r.x, atol=1e-3)


def test_svd_method_reaches_the_same_minimum():
    r = z.least_squares(residuals, [4.0, 2.0, 0.5], method="svd", bounds=([-np.inf, 1e-3, -np.inf], np.inf))
    assert r.method == "svd" and r.status == z.status.NLSQ.DONE and r.success and r.verdict == "converged"
    np.testing.assert_allclose(r.x, [5.0, 2.5, 1.0], atol=0.05)


def test_exceptions_and_improper_input():
    class Boom(Exception):
        pass

    def bad(p):
        raise Boom("stop")

    with pytest.raises(Boom):
        z.least_squares(bad, [1.0])
    calls = []

    def later(p):
        calls.append(1)
        if len(calls) > 3:
            raise Boom("later")
        return p - 1.0

    with pytest.raises(Boom):
        z.least_squares(lambda p: later(p) * [1.0, 2.0], [3.0, 4.0])
    with pytest.raises(ValueError, match=f"status {int(z.status.LMDIF1.IMPROPER_INPUT)}"):
        z.least_squares(lambda p: p[:1], [1.0, 2.0])
    with pytest.raises(ValueError, match="returned 1 values, expected 2"):
        n = iter([2, 1, 1, 1])
        z.least_squares(lambda p: np.ones(next(n)), [1.0, 2.0])
    with pytest.raises(ValueError, match="not a finite number"):
        z.least_squares(residuals, [np.nan, 1.0, 0.0])
    with pytest.raises(ValueError, match="method"):
        z.least_squares(residuals, [1.0, 1.0, 0.0], method="trf")


# Residuals near 1.2e7 (float32 spacing 1) for x near 1: a difference step of 0.001 |x|
# changes none of them.
T = np.linspace(0.0, 1.0, 5)


def far_line(p):
    return p[0] * T - 12345678.9 * T


@pytest.mark.parametrize("method", ["lm", "svd"])
@pytest.mark.parametrize("fun, x0, kw, verdict, x", [
    (far_line, [1.0], {}, "zero column", None),
    (far_line, [1.0], {"typical": 1e7}, "converged", 12345678.9),
    (far_line, [1.0], {"typical": 1e4}, "converged", 12345678.9),
    # The first step lands within 1.2e-7 of 0, where a step of 0.001 |x| vanished.
    (lambda p: [p[0] + 5, 2 * (p[0] + 5)], [1.0], {}, "converged", -5.0),
    (lambda p: [np.nan, p[0]], [1.0], {}, "not finite", None),
    (lambda p: [1e39 * p[0], p[0]], [1.0], {}, "not finite", None),
    (far_line, [1.0], {"typical": 1e4, "max_nfev": 5}, "budget", None),
    (lambda p: [p[0] - 1, p[0] + 1], [0.0], {}, "start is a minimum", 0.0),
])
def test_a_fit_fails_where_its_numbers_cannot_be_trusted(method, fun, x0, kw, verdict, x):
    r = z.least_squares(fun, x0, method=method, **kw)
    assert r.verdict == verdict, r.message
    assert r.success == (verdict in ("converged", "start is a minimum"))
    if r.success:
        np.testing.assert_allclose(r.x, [x], rtol=1e-7, atol=1e-6)
    else:
        assert "typical=" in r.message
    if verdict == "budget":
        assert r.nfev <= 1 + 5 + 2


def test_the_budget_bounds_the_svd_method_and_both_default_to_the_tools():
    calls = []

    def counted(p):
        calls.append(1)
        return residuals(p)

    r = z.least_squares(counted, [1.0, 1.0, 0.0], method="svd", max_nfev=40)
    assert r.verdict == "budget" and not r.success and r.nfev == len(calls) <= 1 + 40 + 2 * 3
    assert np.all(np.isfinite(r.x))
    np.testing.assert_allclose(r.fun, residuals(r.x), atol=1e-6)  # the last accepted point
    assert z.fitting._core.DEFAULT_MAX_NFEV == 100000


def test_arguments_and_results_that_are_not_single_precision_numbers_are_refused():
    cases = [
        (dict(x0=[1e39]), ValueError, "x0: 1e\\+39 is out of range"),
        (dict(x0=[1.0], typical=1e40), ValueError, "typical: 1e\\+40 is out of range"),
        (dict(x0=[np.nan]), ValueError, "x0: 'nan' is not a finite number"),
        (dict(x0=[[1.0, 2.0]]), ValueError, "1-D"),
        (dict(x0=["1.0"]), TypeError, "real numbers"),
        (dict(x0=[1 + 2j]), TypeError, "real numbers"),
        (dict(x0=[1.0], typical=-1.0), ValueError, "typical: -1 is out of range"),
        (dict(x0=[1.0], max_nfev=0), ValueError, "max_nfev"),
    ]
    for kw, error, words in cases:
        with pytest.raises(error, match=words):
            z.least_squares(lambda p: [p[0], p[0]], **kw)
    for bad, error in [(lambda p: [1 + 1j, 2.0], TypeError), (lambda p: None, TypeError),
                       (lambda p: [[p[0], p[0]]], ValueError)]:
        with pytest.raises(error):
            z.least_squares(bad, [1.0])
    # A bound beyond the one that stands for none bounds nothing.
    r = z.least_squares(lambda p: p - 3.0, [1.0], bounds=(-1e300, 1e300))
    assert r.success and r.x[0] == pytest.approx(3.0)


def test_a_missing_attribute_of_a_result_is_an_attribute_error():
    r = z.least_squares(lambda p: p - 3.0, [1.0])
    with pytest.raises(AttributeError, match="no_such"):
        r.no_such
    assert not hasattr(r, "jac") and hasattr(r, "verdict")
