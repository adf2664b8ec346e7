"""Dask arrays in, dask arrays out, equal to the in-memory calls, with the threaded
scheduler and with two worker processes on the loopback; SEG-Y files to Zarr, a sparse
one of more than 4 GiB among them."""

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
    assert isinstance(fwd.east, da.Array) and all(isinstance(c, da.Array) for c in mod)
    return (fwd.east, fwd.north, fwd.zone, fwd.status, inv.lon, inv.lat, arr, *mod)


def expected(segy_file):
    fwd = PROJ.forward(LON, LAT)
    inv = PROJ.inverse(fwd.east, fwd.north, fwd.zone)
    return (fwd.east, fwd.north, fwd.zone, fwd.status, inv.lon, inv.lat, segy.read(segy_file).data,
            *z.model(BODY, STATIONS, (50000.0, 65.0, 3.0)))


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


def write_sparse_segy(path, ns, traces, filled):
    """A revision 1 file of IEEE doubles (format 6) with `traces` traces of `ns` samples,
    data only in the traces `filled` (random samples, inline = trace number from 1); the
    rest is a hole, which costs no disk."""
    head = bytearray(3600)
    binh = np.zeros(200, ">i2")
    binh[8], binh[10], binh[12] = 1000, ns, 6
    head[3200:] = binh.tobytes()
    head[3500] = 1
    size = 240 + 8 * ns
    rng = np.random.default_rng(5)
    with open(path, "wb") as fh:
        fh.write(head)
        for k in filled:
            th = np.zeros(60, ">i4")
            th[47] = k + 1
            fh.seek(3600 + k * size)
            fh.write(th.tobytes() + rng.normal(size=ns).astype(">f8").tobytes())
        fh.truncate(3600 + traces * size)
    return path


def test_to_zarr_of_a_sparse_file_past_4_gib_on_two_processes(tmp_path):
    zarr = pytest.importorskip("zarr")
    ns = 8000
    traces = (4 * 2**30 + 2**26) // (240 + 8 * ns) + 1
    filled = [0, 1, 1000, traces - 1001, traces - 2, traces - 1]
    path = write_sparse_segy(tmp_path / "big.sgy", ns, traces, filled)
    assert path.stat().st_size > 4 * 2**30
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        group = segy.to_zarr(path, tmp_path / "big.zarr", traces_per_chunk=1000, headers=["inline", 193])
        lazy = segy.to_dask(path, traces_per_chunk=1000, dtype="native")
        end = client.compute(lazy[-1001:], sync=True)
    assert group["samples"].shape == (traces, ns) and group["samples"].chunks == (1000, ns)
    assert group.attrs["traces"] == traces and group["inline"].dtype == np.int32
    for first, count in [(0, 1001), (traces - 1001, 1001)]:
        want = segy.read(path, traces=(first, count), headers=["inline"])
        np.testing.assert_array_equal(group["samples"][first:first + count], want.data)
        np.testing.assert_array_equal(group["inline"][first:first + count], want.headers["inline"])
    np.testing.assert_array_equal(end, segy.read(path, traces=(traces - 1001, 1001), dtype="native").data)
    assert end.dtype == np.float64
    inline = group["inline"][:]
    assert set(np.flatnonzero(inline)) == set(filled) and np.all(group[193][:] == 0)


def test_to_zarr_on_threads_equals_read(tmp_path, segy_file):
    pytest.importorskip("zarr")
    import dask

    with dask.config.set(scheduler="threads"):
        group = segy.to_zarr(segy_file, tmp_path / "d.zarr", traces_per_chunk=25, headers=["trace_sequence_line"])
    t = segy.read(segy_file, headers=["trace_sequence_line"])
    np.testing.assert_array_equal(group["samples"][:], t.data)
    np.testing.assert_array_equal(group["trace_sequence_line"][:], np.arange(1, 104))
    with pytest.raises(segy.SegyError, match="not a trace-header field"):
        segy.to_zarr(segy_file, tmp_path / "e.zarr", headers=["nosuch"])
