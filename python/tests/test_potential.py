import warnings

import numpy as np
import pytest

import zarnutil32 as z
from bodies import box, prism_gz
from zarnutil32 import status

G = 6.673e-11
CUBE = (-50.0, 50.0, -30.0, 70.0, -200.0, -100.0)  # east, north, up (metres)
STATIONS = np.array([[0.0, 0.0, 0.0], [120.0, -40.0, 5.0], [-300.0, 200.0, 0.0], [10.0, 20.0, 50.0]])
VERTICAL = (50000.0, 90.0, 0.0)


def analytic(stations):
    return np.array([prism_gz(s, *CUBE) for s in stations])


def test_single_facets_sum_to_the_prism():
    v, f = box(*CUBE)
    ref = analytic(STATIONS)
    total = sum(z.facet_response(v[tri], STATIONS, (0, 0, 0), (1, 0, 0), magnetic=False).gz for tri in f)
    np.testing.assert_allclose(total, ref, rtol=1e-9)
    total2 = sum(z.facet_response_v2(v, f, k, STATIONS, density=2.67).gz for k in range(len(f)))
    np.testing.assert_allclose(total2, ref * G * 2670.0 * 1e5, rtol=2e-3)


def test_model_gravity_and_induced_field():
    v, f = box(*CUBE)
    body = z.Body(v, f, susceptibility=0.01, density=2.67)
    res = z.model(body, STATIONS, field=VERTICAL)
    assert res._fields == z.potential.MODEL_COLUMNS + ("status",)
    assert all(c.shape == (4,) and c.dtype == np.float32 for c in res[:6]) and res.status.dtype == np.int32
    np.testing.assert_array_equal(res.status, 0)
    np.testing.assert_allclose(res.gz, analytic(STATIONS) * G * 2670.0 * 1e5, rtol=2e-3)
    # Vertical inducing field, station above the middle of a body centred below it.
    sym = z.Body(*box(-50, 50, -50, 50, -200, -100), susceptibility=0.01)
    above = z.model(sym, [0.0, 0.0, 0.0], field=VERTICAL)
    assert above.total_field > 0 and above.bz_down > 0 and above.b_along_field == above.bz_down
    assert abs(above.bx_north) < 1e-3 * above.bz_down and abs(above.by_east) < 1e-3 * above.bz_down
    # Two bodies add.
    both = z.model([body, body], STATIONS, VERTICAL)
    np.testing.assert_allclose(both.gz, 2 * res.gz, rtol=1e-6)


def test_field_columns_name_the_axes_they_lie_along():
    # A body magnetised by a horizontal field: above it the anomalous field points against
    # the magnetisation, and on the magnetisation's axis beside it, along it. Northward
    # (declination 0) that is bx_north, eastward (90) by_east.
    body = z.Body(*box(-20, 20, -20, 20, -60, -20), susceptibility=0.05)
    north = z.model(body, [[0.0, 0.0, 0.0], [0.0, -100.0, -40.0]], (50000.0, 0.0, 0.0))
    assert north.bx_north[0] < 0 and north.bx_north[1] > 0
    assert np.all(np.abs(north.by_east) < 1e-3 * np.abs(north.bx_north))
    east = z.model(body, [[0.0, 0.0, 0.0], [-100.0, 0.0, -40.0]], (50000.0, 0.0, 90.0))
    assert east.by_east[0] < 0 and east.by_east[1] > 0
    assert np.all(np.abs(east.bx_north) < 1e-3 * np.abs(east.by_east))
    # Under a northward field the field along it is bx_north.
    np.testing.assert_allclose(north.b_along_field, north.bx_north, rtol=1e-6)


def test_remanence_along_the_inducing_field_doubles_it_and_against_it_cancels_it():
    v, f = box(*CUBE)
    for inc, dec in [(90.0, 0.0), (60.0, 20.0), (-35.0, 200.0)]:
        field = (50000.0, inc, dec)
        induced = z.model(z.Body(v, f, susceptibility=0.01), STATIONS, field)
        parallel = z.model(z.Body(v, f, susceptibility=0.01, remanence=(dec, inc, 1.0)), STATIONS, field)
        anti = z.model(z.Body(v, f, susceptibility=0.01, remanence=(dec - 180.0, -inc, 1.0)), STATIONS, field)
        for name in ("b_along_field", "bx_north", "by_east", "bz_down"):
            scale = np.abs(getattr(induced, name)).max()
            np.testing.assert_allclose(getattr(parallel, name), 2 * getattr(induced, name), atol=1e-5 * scale)
            np.testing.assert_allclose(getattr(anti, name), 0.0, atol=1e-5 * scale)


def test_stations_of_any_shape_and_a_single_station_give_scalars():
    body = z.Body(*box(*CUBE), susceptibility=0.01, density=1.0)
    flat = z.model(body, STATIONS, VERTICAL)
    grid = z.model(body, STATIONS.reshape(2, 2, 3), VERTICAL)
    assert grid.gz.shape == (2, 2)
    np.testing.assert_array_equal(grid.gz.reshape(-1), flat.gz)
    one = z.model(body, STATIONS[1], VERTICAL)
    assert isinstance(one.gz, np.float32) and isinstance(one.status, np.int32)
    empty = z.model(body, np.zeros((0, 3)), VERTICAL)
    assert empty.gz.shape == (0,)
    one_facet = z.facet_response(box(*CUBE)[0][[0, 1, 3]], STATIONS[0], (0, 0, 1), (0, 0, 1))
    assert isinstance(one_facet.gz, float) and one_facet.status == 0
    with pytest.raises(TypeError):
        z.model(body, STATIONS, VERTICAL, 0, 2)  # threads is keyword-only
    with pytest.raises(TypeError):
        z.facet_response_v2(*box(*CUBE), 0, STATIONS, 1.0, 1.0, (0, 0, 1), (0, 0, 1), 2)


def test_stations_whose_facet_response_is_not_finite_are_nan_with_their_status():
    tri = np.array([[0.0, 0.0, -1.0], [2.0, 0.0, -1.0], [0.0, 2.0, -1.0]])
    # A station so far out that the routine's squared distances overflow.
    r = z.facet_response(tri, [[0.0, 0.0, 0.0], [1e300, 1e300, 1e300], [5.0, 5.0, 0.0]], (0, 0, 1), (0, 0, 1))
    np.testing.assert_array_equal(r.status, [0, status.CHECK.NOT_FINITE, 0])
    for column in r[:5]:
        assert np.isnan(column[1]) and np.isfinite(column[[0, 2]]).all()


def test_a_body_must_be_closed_unless_open_and_is_turned_outwards_with_a_warning():
    v, f = box(*CUBE)
    with pytest.raises(ValueError, match=r"not closed: edge \d+-\d+ \(vertex numbers\).*open=True"):
        z.Body(v, f[1:])
    with pytest.raises(ValueError, match="same direction"):
        z.Body(v, np.vstack([f[:1, ::-1], f[1:]]))
    outward = z.Body(v, f, susceptibility=0.01, density=2.0)
    with pytest.warns(UserWarning, match="wound inwards; its faces were turned outwards"):
        inward = z.Body(v, f[:, ::-1], susceptibility=0.01, density=2.0)
    np.testing.assert_array_equal(z.model(inward, STATIONS, VERTICAL).gz, z.model(outward, STATIONS, VERTICAL).gz)
    # Taken as they are, reversed faces reverse the anomaly.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        reversed_faces = z.Body(v, f[:, ::-1], susceptibility=0.01, density=2.0, open=True)
        z.Body(v, f[1:], open=True)
    a, b = z.model(outward, STATIONS, VERTICAL), z.model(reversed_faces, STATIONS, VERTICAL)
    for name in ("b_along_field", "bx_north", "by_east", "bz_down", "gz"):
        np.testing.assert_allclose(getattr(b, name), -getattr(a, name), rtol=1e-5, atol=1e-5)


@pytest.mark.parametrize("kwargs,err", [
    (dict(vertices=np.zeros((2, 3)), faces=[[0, 1, 2]]), "nv >= 3"),
    (dict(vertices=np.zeros((4, 3)), faces=[[0, 1, 4]]), "0..3"),
    (dict(vertices=np.zeros((4, 2)), faces=[[0, 1, 2]]), r"\(n, 3\)"),
    (dict(vertices=np.full((4, 3), np.nan), faces=[[0, 1, 2]]), "not a finite number"),
    (dict(vertices=[[2e9, 0, 0], [0, 1, 0], [0, 0, 1]], faces=[[0, 1, 2]]), r"vertices \(point 0, c1\): 2e\+09 is out"),
    (dict(vertices=np.zeros((4, 3)), faces=[[0.0, 1.0, 2.0]]), "integer"),
    (dict(susceptibility=200.0), r"susceptibility: 200 is out of range; it must lie in \[-1, 100\]"),
    (dict(density=-31.0), "density: -31 is out of range"),
    (dict(remanence=(0.0, 95.0, 1.0)), "remanence inclination: 95"),
    (dict(remanence=(400.0, 0.0, 1.0)), "remanence declination: 400"),
    (dict(remanence=(0.0, 0.0, -1.0)), "Q: -1"),
    (dict(remanence=(0.0, 0.0)), r"\(declination, inclination, Q\)"),
])
def test_bad_bodies(kwargs, err):
    args = dict(zip(("vertices", "faces"), box(*CUBE)))
    args.update(kwargs)
    with pytest.raises(ValueError, match=err):
        z.Body(**args)


def test_bad_model_calls():
    body = z.Body(*box(*CUBE), susceptibility=0.01)
    for stations, field, sweeps, err in [
        (np.zeros((4, 2)), VERTICAL, 0, r"\(\.\.\., 3\)"),
        ([[0.0, np.inf, 0.0]], VERTICAL, 0, "not a finite number"),
        ([[0.0, 1.5e9, 0.0]], VERTICAL, 0, r"stations \(point 0, c2\): 1.5e\+09 is out of range"),
        (STATIONS, VERTICAL, -1, "sweeps: -1 is out of range; it must lie in 0 to 100"),
        (STATIONS, VERTICAL, 101, "sweeps: 101"),
        (STATIONS, (2e6, 90.0, 0.0), 0, r"field intensity: 2e\+06 is out of range"),
        (STATIONS, (50000.0, 91.0, 0.0), 0, "field inclination: 91"),
        (STATIONS, (50000.0, 0.0, np.nan), 0, "field declination"),
    ]:
        with pytest.raises(ValueError, match=err):
            z.model(body, stations, field, sweeps)
    with pytest.raises(TypeError, match="field is"):
        z.model(body, STATIONS, (50000.0, 90.0))
    with pytest.raises(ValueError, match="3 <= nv <= 7"):
        z.facet_response_v2(np.zeros((9, 3)), [list(range(8))], 0, STATIONS)
    with pytest.raises(TypeError, match="complex"):
        z.facet_response(np.zeros((3, 3)) + 1j, STATIONS, (0, 0, 1), (0, 0, 1))
