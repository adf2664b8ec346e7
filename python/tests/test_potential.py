import numpy as np
import pytest

import zarnutil32 as z
from bodies import box, prism_gz

G = 6.673e-11
CUBE = (-50.0, 50.0, -30.0, 70.0, -200.0, -100.0)  # east, north, up (metres)
STATIONS = np.array([[0.0, 0.0, 0.0], [120.0, -40.0, 5.0], [-300.0, 200.0, 0.0], [10.0, 20.0, 50.0]])


def analytic(stations):
    return np.array([prism_gz(s, *CUBE) for s in stations])


def test_single_facets_sum_to_the_prism():
    v, f = box(*CUBE)
    ref = analytic(STATIONS)
    total = sum(z.facet_response(v[tri], STATIONS, (0, 0, 0), (1, 0, 0), magnetic=False)[:, 1] for tri in f)
    np.testing.assert_allclose(total, ref, rtol=1e-9)
    total2 = sum(z.facet_response_v2(v, f, k, STATIONS, density=2.67)[:, 1] for k in range(len(f)))
    np.testing.assert_allclose(total2, ref * G * 2670.0 * 1e5, rtol=2e-3)


def test_model_gravity_and_induced_field():
    v, f = box(*CUBE)
    body = z.Body(v, f, susceptibility=0.01, density=2.67)
    res = z.model(body, STATIONS, field=(50000.0, 90.0, 0.0))
    assert res.shape == (4, 6) and res.dtype == np.float32
    np.testing.assert_allclose(res[:, 5], analytic(STATIONS) * G * 2670.0 * 1e5, rtol=2e-3)
    # Vertical inducing field, station above the middle of a body centred below it.
    sym = z.Body(*box(-50, 50, -50, 50, -200, -100), susceptibility=0.01)
    above = z.model(sym, [[0.0, 0.0, 0.0]], field=(50000.0, 90.0, 0.0))[0]
    assert above[0] > 0 and above[4] > 0
    assert abs(above[2]) < 1e-3 * above[4] and abs(above[3]) < 1e-3 * above[4]
    # Faces turned inside out reverse the anomaly; two bodies add.
    inside_out = z.Body(v, f[:, ::-1], susceptibility=0.01, density=2.67)
    np.testing.assert_allclose(z.model(inside_out, STATIONS, (50000.0, 90.0, 0.0))[:, 2:],
                               -res[:, 2:], rtol=1e-5, atol=1e-5)
    both = z.model([body, body], STATIONS, (50000.0, 90.0, 0.0))
    np.testing.assert_allclose(both[:, 5], 2 * res[:, 5], rtol=1e-6)


@pytest.mark.parametrize("kwargs,err", [
    (dict(vertices=np.zeros((2, 3)), faces=[[0, 1, 2]]), "nv >= 3"),
    (dict(vertices=np.zeros((4, 3)), faces=[[0, 1, 4]]), "0..3"),
    (dict(vertices=np.zeros((4, 2)), faces=[[0, 1, 2]]), r"\(nv, 3\)"),
    (dict(vertices=np.full((4, 3), np.nan), faces=[[0, 1, 2]]), "finite"),
    (dict(vertices=np.zeros((4, 3)), faces=[[0.0, 1.0, 2.0]]), "integer"),
])
def test_bad_bodies(kwargs, err):
    with pytest.raises(ValueError, match=err):
        z.Body(**kwargs)


def test_bad_model_calls():
    body = z.Body(*box(*CUBE), susceptibility=0.01)
    with pytest.raises(ValueError, match=r"\(n, 3\)"):
        z.model(body, np.zeros((4, 2)), (50000.0, 60.0, 0.0))
    with pytest.raises(ValueError, match="finite"):
        z.model(body, [[0.0, np.inf, 0.0]], (50000.0, 60.0, 0.0))
    with pytest.raises(ValueError, match="sweeps"):
        z.model(body, STATIONS, (50000.0, 60.0, 0.0), sweeps=-1)
    with pytest.raises(ValueError, match="3 <= nv <= 7"):
        z.facet_response_v2(np.zeros((9, 3)), [list(range(8))], 0, STATIONS)
