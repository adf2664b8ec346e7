import numpy as np
import pytest

import zarnutil32 as z


def running_mean(x, m):
    # Output j: the mean of samples j-M .. j+M-1, indices clamped to the row.
    n = x.size
    idx = np.clip(np.arange(-m, m)[None, :] + np.arange(n)[:, None], 0, n - 1)
    return x[idx].astype(np.float64).mean(axis=1)


def test_filter_matches_a_running_mean(rng):
    data = rng.integers(-30000, 30000, (3, 500)).astype(np.int16)
    out = z.filter_channels(data, 10.0, 100)  # M = 5
    assert out.shape == data.shape and out.dtype == np.float32
    for ch in range(3):
        np.testing.assert_allclose(out[ch], running_mean(data[ch], 5), rtol=1e-6, atol=1e-3)
    np.testing.assert_array_equal(z.filter_channels(data, 0.0, 100), data.astype(np.float32))
    np.testing.assert_array_equal(z.filter_channels(data[1], 0.0, 100), data[1].astype(np.float32))
    const = np.full((1, 50), 123, np.int16)
    np.testing.assert_array_equal(z.filter_channels(const, 1.0, 9), const.astype(np.float32))


BLOCKS = dict(start=[10, 300, 600], split=[150, 450, 750], end=[250, 550, 900])


def test_detrend_kinds(rng):
    nch, ns, p = 2, 1000, 64
    data = (rng.normal(size=(nch, ns)) + np.array([[5.0], [-3.0]])).astype(np.float32)
    # Constant trend: one mean over the last p//8 + 1 samples of every flagged block.
    r = z.detrend_channels(data, period=p, trend="constant", flags=[1, 0, 1], **BLOCKS)
    for ch in range(nch):
        m = np.concatenate([data[ch, e - p // 8:e + 1] for e in (250, 900)]).astype(np.float64).mean()
        np.testing.assert_allclose(r.trend[ch], m, rtol=1e-6)
        np.testing.assert_allclose(r.data[ch], data[ch] - np.float32(m), atol=1e-5)
        assert r.mean[ch] == pytest.approx(m) and r.spread[ch] == 0
    # Block trend: each block's own mean over its last p//4 + 1 samples.
    r = z.detrend_channels(data, period=p, trend="block", **BLOCKS)
    for s, e in zip(BLOCKS["start"], BLOCKS["end"]):
        v = data[:, e - p // 4:e + 1].astype(np.float64).mean(axis=1)
        np.testing.assert_allclose(r.trend[:, s:e + 1], np.broadcast_to(v[:, None], (nch, e - s + 1)), rtol=1e-6)
    untouched = np.r_[0:10, 251:300]
    np.testing.assert_array_equal(r.data[:, untouched], data[:, untouched])
    # Spline trend of a constant channel is that constant.
    flat = np.full((1, ns), 7.0, np.float32)
    r = z.detrend_channels(flat, period=p, trend="spline", **BLOCKS)
    inside = np.concatenate([np.arange(s, e + 1) for s, e in zip(BLOCKS["start"], BLOCKS["end"])])
    np.testing.assert_allclose(r.data[0, inside], 0.0, atol=1e-5)
    np.testing.assert_allclose(r.mean, 7.0, rtol=1e-6)


@pytest.mark.parametrize("change,err", [
    (dict(end=[250, 550, 1000]), "end <= 999"),
    (dict(start=[10, 200, 600]), "time order"),
    (dict(split=[249, 450, 750]), "split \\+ 2"),
    (dict(start=[10, 300, 600, 700]), r"\(nb,\)"),
])
def test_detrend_rejects_bad_blocks(change, err):
    data = np.zeros((1, 1000), np.float32)
    with pytest.raises(ValueError, match=err):
        z.detrend_channels(data, period=64, **{**BLOCKS, **change})


def test_detrend_rejects_windows_outside():
    with pytest.raises(ValueError, match="before sample 0"):
        z.detrend_channels(np.zeros((1, 1000), np.float32), period=4096, trend="block", **BLOCKS)


# Regressions: huge block numbers gave OverflowError, fractional ones were truncated in
# silence, text flags a ValueError from int(), a list as trend an unhashable-type
# TypeError, and a divisor or rate beyond 32 bits a TypeError from the binding.
@pytest.mark.parametrize("change,exc,text", [
    (dict(start=[2**70, 300, 600]), ValueError, "32-bit range"),
    (dict(start=[10.5, 300, 600]), ValueError, "whole numbers"),
    (dict(start=[None, 300, 600]), TypeError, "whole numbers"),
    (dict(flags="abc"), TypeError, "whole numbers"),
    (dict(trend=["spline"]), ValueError, "trend is one of"),
    (dict(divisor=2**40), ValueError, "1 to 2147483647"),
    (dict(data=np.zeros((1, 1000), complex)), TypeError, "real numbers"),
])
def test_detrend_argument_errors(change, exc, text):
    args = dict(data=np.zeros((1, 1000), np.float32), period=64, **BLOCKS)
    with pytest.raises(exc, match=text):
        z.detrend_channels(**{**args, **change})


def test_filter_argument_errors():
    data = np.zeros((1, 10), np.int16)
    with pytest.raises(ValueError, match="32-bit"):
        z.filter_channels(data, 1.0, 2**40)
    with pytest.raises(TypeError, match="16-bit integers, not <U3"):
        z.filter_channels("abc", 1.0, 10)
