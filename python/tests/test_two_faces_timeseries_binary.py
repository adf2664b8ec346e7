"""The time series and plot-vector records through both faces: samples beyond single
precision's working range, smoothing windows and their rates, records whose fields do
not fit."""

import atexit
import os
import shutil
import tempfile

import numpy as np

import zarnutil32 as z
from two_faces import ACCEPTED, CALL, Row, table_test

_DIR = tempfile.mkdtemp(prefix="zarnu-two-faces-ts-")
atexit.register(shutil.rmtree, _DIR, True)


def _file(name, text):
    path = os.path.join(_DIR, name)
    with open(path, "w") as fh:
        fh.write(text)
    return path


_I = np.arange(400)
CHANNEL = (50 * (_I / 400.0) ** 2 + np.sin(0.3 * _I)).astype(np.float32)
COUNTS = (100 + 20 * np.sin(0.1 * _I)).astype(np.int16)
CH = _file("channel.csv", "".join(f"{float(v)!r}\n" for v in CHANNEL))
CO = _file("counts.csv", "".join(f"{int(v)}\n" for v in COUNTS))
HUGE = _file("huge.csv", "1\n" * 40 + "1e31\n")


def detrend(data, blocks=4, trend="spline"):
    """What zarnu detrend does: equal blocks, every one flagged, split in the middle, the
    period the block length."""
    ns = data.shape[-1]
    n = ns // blocks
    start = np.arange(blocks) * n
    end = np.r_[start[1:] - 1, ns - 1]
    split = start + (end - start) // 2
    return z.detrend_channels(np.atleast_2d(data), start, split, end, n, trend=trend)


def record(x, y, pen):
    path = os.path.join(_DIR, "r.vec")
    z.write_plot_vectors(path, [x], [y], [pen])
    return z.read_plot_vectors(path)


ROWS = [
    Row(f"detrend {CH} --blocks 4", lambda: detrend(CHANNEL), ACCEPTED),
    Row(f"detrend {CH} --blocks 4 --trend block", lambda: detrend(CHANNEL, trend="block"), ACCEPTED),
    Row(f"detrend {HUGE} --blocks 1", lambda: detrend(np.r_[np.ones(40), 1e31]), CALL,
        "a sample beyond the working range of single precision (it came back NaN)"),
    Row(f"detrend {CO} --smooth 1 --rate 10", lambda: detrend(z.filter_channels(COUNTS, 1.0, 10)), ACCEPTED),
    Row(f"detrend {CO} --smooth 1e7 --rate 10", lambda: detrend(z.filter_channels(COUNTS, 1e7, 10)), ACCEPTED,
        "a window below 2 samples: the channel unsmoothed"),
    Row(f"detrend {CO} --smooth nan --rate 10", lambda: z.filter_channels(COUNTS, np.nan, 10), CALL,
        "a NaN frequency (it turned smoothing off in Python)"),
    Row(f"detrend {CO} --smooth 1", lambda: z.filter_channels(COUNTS, 1.0, 0), CALL, "smoothing without a rate"),
    Row(f"plotvec-pack {_file('ok.txt', '1 2 3')} {_DIR}/ok.plt", lambda: record(1.0, 2.0, 3), ACCEPTED),
    Row(f"plotvec-pack {_file('big.txt', '1 1e39 3')} {_DIR}/big.plt", lambda: record(1.0, 1e39, 3), CALL,
        "y beyond single precision (Python wrote inf)"),
    Row(f"plotvec-pack {_file('pen.txt', '1 2 2.5')} {_DIR}/pen.plt", lambda: record(1.0, 2.0, 2.5), CALL,
        "a pen code that is not whole (Python truncated it)"),
]

test_two_faces = table_test(ROWS)
