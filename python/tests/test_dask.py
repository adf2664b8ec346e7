"""Dask arrays in, dask arrays out, equal to the in-memory calls, with the threaded
scheduler and with two worker processes on the loopback."""

import numpy as np
import pytest

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

import zarnutil32 as z
from zarnutil32 import segy
from bodies import box
from test_segy import write_segy

RNG = np.random.default_rng(11)
LON = RNG.uniform(0, 12, (300, 40))
LAT = RNG.uniform(-60, 70, (300, 40))
STATIONS = np.c_[RNG.uniform(-400, 400, 500), RNG.uniform(-400, 400, 500), np.full(500, 2.0)]
BODY = z.Body(*box(-50, 50, -30, 70, -200, -100), susceptibility=0.02, density=2.0)
PROJ = z.Projection.utm()


@pytest.fixture(scope="module")
def segy_file(tmp_path_factory):
    traces = RNG.normal(size=(103, 64)).astype(np.float32)
    return write_segy(tmp_path_factory.mktemp("dask") / "d.sgy", traces, fmt=1)


def lazy_results(segy_file):
    lon, lat = da.from_array(LON, chunks=(70, 40)), da.from_array(LAT, chunks=(70, 40))
    fwd = PROJ.forward(lon, lat)
    inv = PROJ.inverse(fwd.east, fwd.north, fwd.zone)
    arr = segy.to_dask(segy_file, traces_per_chunk=10)
    assert arr.numblocks == (11, 1) and arr.dtype == np.float32
    mod = z.model(BODY, da.from_array(STATIONS, chunks=(120, 3)), (50000.0, 65.0, 3.0))
    assert isinstance(fwd.east, da.Array) and isinstance(mod, da.Array)
    return (fwd.east, fwd.north, fwd.zone, fwd.status, inv.lon, inv.lat, arr, mod)


def expected(segy_file):
    fwd = PROJ.forward(LON, LAT)
    inv = PROJ.inverse(fwd.east, fwd.north, fwd.zone)
    return (fwd.east, fwd.north, fwd.zone, fwd.status, inv.lon, inv.lat, segy.read(segy_file).data,
            z.model(BODY, STATIONS, (50000.0, 65.0, 3.0)))


def check(got, want):
    for g, w in zip(got, want):
        assert g.dtype == w.dtype
        np.testing.assert_array_equal(g, w)


def test_threaded_scheduler(segy_file):
    import dask

    got = dask.compute(*lazy_results(segy_file), scheduler="threads")
    check(got, expected(segy_file))


def test_local_cluster_two_processes(segy_file):
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        got = client.compute(list(lazy_results(segy_file)), sync=True)
        check(got, expected(segy_file))
