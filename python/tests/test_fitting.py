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
    assert r.method == "svd" and r.status == z.status.NLSQ.DONE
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
    with pytest.raises(ValueError, match="finite"):
        z.least_squares(residuals, [np.nan, 1.0, 0.0])
    with pytest.raises(ValueError, match="method"):
        z.least_squares(residuals, [1.0, 1.0, 0.0], method="trf")
