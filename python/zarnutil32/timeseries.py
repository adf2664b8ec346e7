"""Time series: running-mean filtering of 16-bit channels and block-wise trend removal,
on 2-D arrays with one row per channel (nch, ns). Samples are float32; sums and means are
double precision. Channels are independent, so ``threads`` splits them across threads."""

from dataclasses import dataclass

import numpy as np

from . import _core
from ._util import as_array, check, number, numbers_array, threads_arg

__all__ = ["filter_channels", "detrend_channels", "Detrended"]


def filter_channels(data, frequency, rate, *, threads=1):
    """Converts 16-bit channels to float32, smoothed by a running mean over one period.

    data : (nch, ns) int16 (or a 1-D single channel). frequency : A, finite; 0 or less
        (or a window below 2 samples) returns the samples unsmoothed. rate : B, samples per
        unit of 1/A (a whole number, 1 or more when smoothing); the half-window is
        M = trunc(B / A / 2) (single precision), and output j is the mean of samples
        j-M .. j+M-1, clamped at the ends.
    Returns float32 of data's shape."""
    a = np.asarray(data)
    if a.dtype != np.int16:
        if a.dtype.kind not in "biuf":
            raise TypeError(f"data must be 16-bit integers, not {a.dtype}")
        if a.dtype.kind not in "iu" or (a.size and (a.min() < -32768 or a.max() > 32767)):
            raise ValueError("data must be 16-bit integers")
        a = a.astype(np.int16)
    one = a.ndim == 1
    if one:
        a = a[np.newaxis]
    if a.ndim != 2 or a.shape[1] < 1:
        raise ValueError(f"data is (nch, ns) with ns >= 1, not {np.shape(data)}")
    if isinstance(frequency, (bool, np.bool_)):
        raise TypeError(f"frequency must be a number, not {frequency!r}")
    try:
        freq = float(frequency)
    except OverflowError:
        freq = float("inf")
    except (TypeError, ValueError):
        raise TypeError(f"frequency must be a number, not {frequency!r}") from None
    rate = number(rate, "rate", integer=True)
    if not -2**31 <= rate <= 2**31 - 1:
        raise ValueError(f"rate must be a 32-bit whole number, not {rate}")
    check(_core.smoothing_problem(freq, rate))
    out = _core.filter(np.ascontiguousarray(a.T), float(freq), rate, threads_arg(threads)).T
    return out[0].copy() if one else np.ascontiguousarray(out)


@dataclass
class Detrended:
    """Result of ``detrend_channels``: data with the trend removed and the trend
    ((nch, ns) float32; samples outside every block keep their values and a NaN trend,
    except under the constant trend), and per channel the trend's mean and spread
    (NaN for the block trend with ``statistics=False``)."""

    data: np.ndarray
    trend: np.ndarray
    mean: np.ndarray
    spread: np.ndarray


_TRENDS = {"spline": (0, 0), "constant": (0, 3), "block": (1, 0)}
# The trends as the blocks' check of extras/checks_timeseries.h names them.
_CHECKED_TRENDS = {"spline": 0, "constant": 1, "block": 2}


def _whole(v, name):
    """v as int64 sample indices or flags: whole numbers, refused when they are not."""
    a = numbers_array(v, name, "whole numbers")
    if a.dtype.kind == "f" and not (np.all(np.isfinite(a)) and np.all(a == np.trunc(a))):
        raise ValueError(f"{name} must be whole numbers")
    if a.size and (a.min() < -2**31 or a.max() > 2**31 - 1):
        raise ValueError(f"{name} holds values beyond the 32-bit range of sample numbers")
    return a.astype(np.int64)


def _table(v, nch, nb, name):
    t = _whole(v, name)
    if t.ndim == 1:
        t = np.broadcast_to(t, (nch, t.size))
    if t.ndim != 2 or t.shape != (nch, nb):
        raise ValueError(f"{name} is (nb,) or (nch, nb) = ({nch}, {nb}), not {t.shape}")
    return t


def detrend_channels(data, start, split, end, period, flags=None, divisor=1, trend="spline", *, threads=1):
    """Removes a block-wise trend from every channel.

    data : (nch, ns) float32. start, split, end : the blocks, sample indices from 0
        (inclusive), shape (nb,) for every channel or (nch, nb); at most 256 blocks in time
        order. flags : which blocks supply knots (spline) or enter the mean (constant);
        default all.
    period : P in samples; the windows are P//128, P//8 and P//4 samples long.
    trend : "spline" (a not-a-knot spline through a knot before the first block, the
        drift of a fit over split + P//128 .. split + P//4 and the mean of the last P//8
        samples of each flagged block, evaluated over start..split, then a straight line
        to end), "constant" (one mean over the last P//8 samples of the flagged blocks, for
        every sample) or "block" (per block the mean of its last P//4 samples).
    divisor : q, the time divisor of the drift fit (spline).

    Returns ``Detrended(data, trend, mean, spread)``. Raises ValueError when a block or a
    window does not lie inside the samples, or a block's split leaves fewer than 2 samples
    for the straight part (spline).
    """
    if not isinstance(trend, str) or trend not in _TRENDS:
        raise ValueError(f"trend is one of {', '.join(_TRENDS)}, not {trend!r}")
    if np.asarray(data).dtype.kind not in "biuf":
        raise TypeError(f"data must be an array of real numbers, not of {np.asarray(data).dtype}")
    wide = np.ascontiguousarray(as_array(data, np.float64, "data"))
    if wide.ndim != 2 or wide.shape[1] < 1:
        raise ValueError(f"data is (nch, ns), not {wide.shape}")
    check(_core.samples_problem(wide))
    d = wide.astype(np.float32)
    nch, ns = d.shape
    nb = np.asarray(start).shape[-1] if np.ndim(start) else 1
    if not 1 <= nb <= 256:
        raise ValueError("between 1 and 256 blocks")
    st, sp, en = (_table(v, nch, nb, n) for v, n in ((start, "start"), (split, "split"), (end, "end")))
    fl = np.ones((nch, nb), np.int64) if flags is None else _table(flags, nch, nb, "flags")
    p = number(period, "period", integer=True)
    q = number(divisor, "divisor", integer=True)
    if not (1 <= p <= 2**31 - 1 and 1 <= q <= 2**31 - 1):
        raise ValueError("period and divisor must be whole numbers from 1 to 2147483647")
    tables = [np.ascontiguousarray(t, dtype=np.int64) for t in (st, sp, en, fl)]
    check(_core.blocks_problem(_CHECKED_TRENDS[trend], p, q, ns, *tables))
    tables = []
    for t in (st, sp, en):
        full = np.zeros((256, nch), np.int32)
        full[:nb] = (t + 1).T
        tables.append(full)
    flag = np.zeros((256, nch), np.int32)
    flag[:nb] = (fl != 0).T.astype(np.int32)
    mode, typ = _TRENDS[trend]
    out, tr, mean, spread, _, _ = _core.detrend(mode, typ, p, q, np.ascontiguousarray(d.T), tables[0], tables[1],
                                                tables[2], flag, nb, threads_arg(threads))
    return Detrended(np.ascontiguousarray(out.T), np.ascontiguousarray(tr.T), mean, spread)
