"""Two faces, one verdict: each row of a table runs one input through the tool
(``zarnu ...``, as a user runs it) and through Python, and both must give the same verdict.

Verdicts:

ACCEPTED  the tool exits with status 0; Python returns finite results, with status 0
          where the result has a status.
POINT     a rejected point: the tool prints ``rejected (<tag>)`` in its place and exits
          with status 1; Python returns NaN with a non-zero status (NaN alone where the
          result has no status). Where Python gives a status, the tool's tag must name the
          same one: ``status <code>`` for a routine's code, the check's name in words
          (``out of reach``) for a ``status.CHECK`` code.
CALL      a rejected call: the tool exits with status 2; Python raises ValueError.

Python also must not mix verdicts within a result (a finite result with a non-zero
status, or NaN with status 0): that fails the row whatever the tool says.

A table file (``test_two_faces_<family>.py``) lists its rows and hands them to
``table_test``, which makes one pytest case per row::

    from two_faces import ACCEPTED, CALL, POINT, Row, table_test
    import zarnutil32 as z

    ROWS = [
        Row("project -z 31 30 10", lambda: z.Projection.utm().forward(30.0, 10.0, 31), POINT,
            "27 degrees from the zone's central meridian: the series do not map back"),
    ]
    test_two_faces = table_test(ROWS)

Each row gives one point (scalar arguments). The tool is ``$ZARNU_CLI`` (set by CTest),
else ``zarnu`` on ``PATH``; without either the tool's half is skipped.
"""

import os
import re
import shlex
import shutil
import subprocess
from dataclasses import dataclass
from typing import Callable

import numpy as np
import pytest

from zarnutil32 import status

ACCEPTED, POINT, CALL = "accepted", "rejected point", "rejected call"


@dataclass
class Row:
    tool: str                 # the tool's arguments, after "zarnu"
    python: Callable          # the same input through Python: returns its result
    verdict: str              # ACCEPTED, POINT or CALL
    why: str = ""             # what the row shows

    def __str__(self):
        return self.tool


def _tool():
    return os.environ.get("ZARNU_CLI") or shutil.which("zarnu")


def tool_verdict(args):
    """(verdict, tag) of the tool on `args`; tag is what ``rejected (...)`` names."""
    exe = _tool()
    if not exe:
        pytest.skip("the zarnu tool is not built")
    run = subprocess.run([exe, *shlex.split(args)], capture_output=True, text=True, timeout=60,
                         stdin=subprocess.DEVNULL)
    tag = re.search(r"rejected \(([^)]*)\)", run.stdout)
    if run.returncode == 0:
        return ACCEPTED, None
    if run.returncode == 1 and tag:
        return POINT, tag.group(1)
    if run.returncode == 2:
        return CALL, None
    raise AssertionError(f"zarnu {args}: exit status {run.returncode}\n{run.stdout}{run.stderr}")


def _floats(result):
    """The float arrays of a result (a named tuple, a dataclass, a tuple or an array)."""
    if isinstance(result, np.ndarray) or np.isscalar(result):
        fields = [result]
    elif hasattr(result, "_asdict"):
        fields = [v for k, v in result._asdict().items() if k not in ("status", "zone")]
    elif hasattr(result, "__dataclass_fields__"):
        fields = [getattr(result, k) for k in result.__dataclass_fields__ if k not in ("status", "model")]
    else:
        fields = list(result)
    return [np.asarray(f) for f in fields if np.asarray(f).dtype.kind == "f"]


def python_verdict(call):
    """(verdict, tag) of Python on one point; tag names the status as the tool does."""
    try:
        result = call()
    except ValueError:
        return CALL, None
    floats = _floats(result)
    assert floats, f"no float result in {result!r}"
    finite = all(np.isfinite(f).all() for f in floats)
    nan = all(np.isnan(f).all() for f in floats)
    code = getattr(result, "status", None)
    if code is None:
        assert finite or nan, f"a result both finite and NaN: {result!r}"
        return (ACCEPTED if finite else POINT), None
    code = int(np.asarray(code).reshape(-1)[0])
    assert (code == 0 and finite) or (code != 0 and nan), f"status {code} with {result!r}"
    return (ACCEPTED, None) if code == 0 else (POINT, tool_tag(code))


def tool_tag(code):
    """The tag the tool prints for a point's status."""
    if code in status.CHECK._value2member_map_ and code != status.CHECK.PASS:
        return status.CHECK(code).name.lower().replace("_", " ")
    return f"status {code}"


def check_row(row):
    py, py_tag = python_verdict(row.python)
    assert py == row.verdict, f"Python: {py}, the table says {row.verdict} ({row.why})"
    tool, tag = tool_verdict(row.tool)
    assert tool == py, f"zarnu {row.tool}: {tool}; Python: {py} ({row.why})"
    if py_tag is not None:
        assert tag == py_tag, f"zarnu {row.tool} rejects with ({tag}), Python with ({py_tag})"


def table_test(rows):
    """A pytest test function over the rows, one case per row."""

    @pytest.mark.parametrize("row", rows, ids=[r.tool for r in rows])
    def test(row):
        check_row(row)

    return test
