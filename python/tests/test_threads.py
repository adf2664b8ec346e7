"""threads=4 gives what threads=1 gives, bit for bit, for every loop that splits."""

import numpy as np
import pytest

import zarnutil32 as z
from bodies import box

N = 40_000
RNG = np.random.default_rng(7)
LON, LAT = RNG.uniform(-10, 30, N), RNG.uniform(-80, 85, N)
STATIONS = np.c_[RNG.uniform(-500, 500, 600), RNG.uniform(-500, 500, 600), np.zeros(600)]
BODY = z.Body(*box(-50, 50, -30, 70, -200, -100), susceptibility=0.02, density=2.0, remanence=(10.0, 40.0, 0.5))
UTM = z.Projection.utm()
LCC = z.Projection("lambert", "wgs84", 10.0, 40.0, (35.0, 50.0))
SPLINE = z.CubicSpline(np.linspace(0, 10, 50), np.sin(np.linspace(0, 10, 50)))
TAUT = z.TensionSpline(np.linspace(0, 10, 50), np.cos(np.linspace(0, 10, 50)), 3.0)
DATES = RNG.uniform(1990, 2030, 3000)
TIMES = np.datetime64("2026-01-01") + RNG.integers(0, 10**7, 5000).astype("timedelta64[s]")
CHANNELS = RNG.integers(-9000, 9000, (8, 3000)).astype(np.int16)

CASES = {
    "forward": lambda t: UTM.forward(LON, LAT, threads=t),
    "inverse": lambda t: UTM.inverse(*UTM.forward(LON, LAT, 33)[:2], 33, threads=t),
    "conic": lambda t: LCC.forward(LON, LAT, threads=t),
    "datum": lambda t: z.Datum("bessel1841", "wgs84", 582, 105, 414, 1.04, 0.35, -3.08, 8.3).forward(LON, LAT,
                                                                                                   threads=t),
    "outcode": lambda t: z.outcode(LON, LAT, (0, 10, 0, 10), threads=t),
    "igrf14": lambda t: z.igrf(DATES, LON[:3000], LAT[:3000], 1000.0, threads=t).f,
    "igrf10": lambda t: z.igrf(DATES - 20, LON[:3000], LAT[:3000], 1000.0, model="igrf10", threads=t).dd,
    "tide": lambda t: z.tide(TIMES, 7.0, 45.0, threads=t).total,
    "model": lambda t: z.model(BODY, STATIONS, (48000.0, 60.0, 5.0), sweeps=1, threads=t),
    "facet_v2": lambda t: z.facet_response_v2(BODY.vertices, BODY.faces, 3, STATIONS, 2.0, 1.0, (0, 0, 1),
                                              (0.5, 0, 0.866), threads=t),
    "cubic": lambda t: SPLINE(np.linspace(-1, 11, N), threads=t),
    "tension": lambda t: TAUT(np.linspace(-1, 11, N), threads=t),
    "ibm": lambda t: z.ibm_to_ieee(z.ieee_to_ibm(LON.astype(np.float32), threads=t), threads=t),
    "filter": lambda t: z.filter_channels(CHANNELS, 5.0, 100, threads=t),
    "detrend": lambda t: z.detrend_channels(CHANNELS.astype(np.float32), [10, 1000], [500, 1500], [900, 2900],
                                            period=256, threads=t).data,
}


def flat(result):
    if isinstance(result, tuple):
        return [np.asarray(r) for r in result]
    return [np.asarray(result)]


@pytest.mark.parametrize("name", CASES)
def test_threads_equal_one_thread(name):
    one, four = flat(CASES[name](1)), flat(CASES[name](4))
    for a, b in zip(one, four):
        np.testing.assert_array_equal(a, b)


def test_threads_argument_checked():
    for bad in (-1, 1.5, "2", True):
        with pytest.raises(ValueError, match="threads"):
            UTM.forward(0.0, 0.0, threads=bad)
    assert UTM.forward(LON, LAT, threads=0).east.shape == (N,)
