"""Two faces, one verdict on a fit: each row fits one data set with ``zarnu fit`` (as a user
runs it) and with ``least_squares`` over the same model, start, typical magnitudes, solver
and budget, and both must succeed or fail alike, for the same reason (a fit's verdict is
a success or a failure with its reason, not a point's, so these rows have their own
check). The tool's model is evaluated in float32 as the tool does it, so both faces see
the same residuals. Arguments that no fit takes are rejected calls in both faces, rows of
the common table (two_faces.py).

The tool is ``$ZARNU_CLI`` (set by CTest), else ``zarnu`` on ``PATH``; without either the
rows are skipped.
"""

import pathlib
import re
import shlex
import subprocess

import numpy as np
import pytest
from two_faces import CALL, Row, _tool, table_test

import zarnutil32 as z

F = np.float32
GAIN_X = np.arange(9, dtype=F) * F(0.25)
GAIN_Y = (GAIN_X.astype(np.float64) * 12345678.9 + 3.2).astype(F)  # counts near 1e7
DECAY_X = np.arange(20, dtype=F) * F(0.5)
DECAY_Y = (3.0 * np.exp(-DECAY_X.astype(np.float64) / 2.0) + 1.0).astype(F)


def poly(p, x):
    y = np.zeros_like(x)
    for c in p.astype(F)[::-1]:  # Horner, in float32 as the tool
        y = y * x + c
    return y


def exp_model(p, x):
    a, b, c = p.astype(F)
    return a * np.exp(-x / b) + c


MODELS = {"poly": (poly, GAIN_X, GAIN_Y, "gain"), "exp": (exp_model, DECAY_X, DECAY_Y, "decay")}

# (zarnu fit arguments after the data file, model, start, typical, method, max_nfev, why)
ROWS = [
    ("--degree 1 --start 0,1", "poly", [0.0, 1.0], None, "lm", None,
     "a slope of 1.2e7 from 1: its step 0.001 is lost in counts near 1e7 (a zero column)"),
    ("--degree 1 --start 0,1 --typical 1,1e7", "poly", [0.0, 1.0], [1.0, 1e7], "lm", None,
     "the same with the slope's scale given"),
    ("--degree 1 --start 0,1 --typical 1,1e7 --solver svd", "poly", [0.0, 1.0], [1.0, 1e7], "svd", None,
     "the same by the damped SVD solver"),
    ("--start 2,1,0", "exp", [2.0, 1.0, 0.0], None, "lm", None, "an ordinary fit"),
    ("--start 2,1,0 --solver svd --max-calls 100", "exp", [2.0, 1.0, 0.0], None, "svd", 100,
     "the damped SVD solver stopped by its budget"),
    ("--start 1e30,1e30,1e30", "exp", [1e30, 1e30, 1e30], None, "lm", None,
     "residuals whose norm overflows single precision"),
]


def tool_fit(args):
    """(success, what) of ``zarnu fit``: what is the verdict's name on success, its head
    on failure."""
    run = subprocess.run([_tool(), "fit", *shlex.split(args)], capture_output=True, text=True, timeout=60,
                         stdin=subprocess.DEVNULL)
    assert run.returncode in (0, 1), run.stdout + run.stderr
    verdict = re.search(r"^verdict   (.*)$", run.stdout, re.M).group(1)
    if run.returncode == 0:
        return True, verdict
    assert verdict.startswith("failed: ") and "--typical" in run.stderr, run.stdout + run.stderr
    return False, verdict[len("failed: "):]


@pytest.mark.parametrize("row", ROWS, ids=[r[-1] for r in ROWS])
def test_both_faces_give_a_fit_the_same_verdict(row, tmp_path):
    if not _tool():
        pytest.skip("the zarnu tool is not built")
    args, model, x0, typical, method, max_nfev, _ = row
    fun, xs, ys, name = MODELS[model]
    data = tmp_path / f"{name}.csv"
    data.write_text("x,y\n" + "".join(f"{float(a)!r},{float(b)!r}\n" for a, b in zip(xs, ys)))
    ok, what = tool_fit(f"{model} {data} {args}")
    if typical is None:  # the tool's default: the start values' magnitudes, 1 for 0
        typical = [abs(v) if v != 0 else 1.0 for v in x0]
    r = z.least_squares(lambda p: fun(p, xs) - ys, x0, method=method, typical=typical, max_nfev=max_nfev)
    assert r.success == ok, (r.message, what)
    if ok:
        assert r.verdict == what
    else:
        assert r.message.startswith(what + " ("), (r.message, what)
        assert "typical=" in r.message


DECAY_CSV = pathlib.Path(__file__).resolve().parents[2] / "examples" / "data" / "decay.csv"


def decay_fit(**kw):
    return lambda: z.least_squares(lambda p: exp_model(np.asarray(p), DECAY_X) - DECAY_Y, **kw)


test_arguments_no_fit_takes = table_test([
    Row(f"fit exp {DECAY_CSV} --start 1e39,1,0", decay_fit(x0=[1e39, 1.0, 0.0]), CALL,
        "a start beyond 1e30, the bound that stands for none (1e39 is no float32 at all)"),
    Row(f"fit exp {DECAY_CSV} --start 2,1,0 --typical=-1,1,1", decay_fit(x0=[2.0, 1.0, 0.0], typical=[-1, 1, 1]),
        CALL, "a negative typical magnitude"),
    Row(f"fit exp {DECAY_CSV} --start nan,1,0", decay_fit(x0=[np.nan, 1.0, 0.0]), CALL, "a start that is NaN"),
])
